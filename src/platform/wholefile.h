#pragma once
// A file the program relies on (DUROZ.INI, ENDUDA.DAT), replaced whole or
// not at all. The new text is written to a file of its own beside it, every
// write's result looked at, flushed to the disk (fsync) and read back to
// its size before it is renamed over the old one: a full disk, which may
// let a buffered write and QSaveFile's commit report success over an empty
// file, fails here and leaves the old file as it was.

#include <QByteArray>
#include <QString>

namespace platform {

// Replaces the file at `path` with `bytes`; true once the new text is on
// the disk under that name. False, the old file untouched and nothing left
// beside it, when any step failed. A link at `path` is followed: the file
// it names is replaced.
bool writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace platform
