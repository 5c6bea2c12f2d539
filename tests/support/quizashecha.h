#pragma once
// What the error trap says of work sent when the connection was lost and
// what became of it could not be learnt: it may have been done, and is to
// be checked before it is repeated.

#include <QString>

namespace testsupport {

inline const QString QuizasHecha = QStringLiteral(
    "Se perdió la conexión con el servidor y no se pudo saber si la operación se completó: puede haber "
    "quedado hecha. Verifique el resultado antes de repetirla.");

} // namespace testsupport
