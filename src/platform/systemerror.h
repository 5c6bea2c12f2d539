#pragma once
// The operating system's error numbers (errno) in the operator's words.
// The C library's own texts are English and are never shown: every message
// that carries a system error takes its words from here.

#include <QString>

namespace platform {

// The words for `number`, lower case and without a closing period, to
// follow a colon ("no se pudo borrar upqt.exe: es una carpeta"). An
// unusual number is given as a number.
QString systemErrorText(int number);

} // namespace platform
