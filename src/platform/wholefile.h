#pragma once
// A file the program relies on (DUROZ.INI, ENDUDA.DAT), replaced whole or
// not at all. The new text is written to a file of its own beside it, every
// write's result looked at, flushed to the disk (fsync) and read back to
// its size before it is renamed over the old one: a full disk, which may
// let a buffered write and QSaveFile's commit report success over an empty
// file, fails here and leaves the old file as it was.
//
// The file of its own (".NAME.<hex>.nuevo") is locked by its writer while
// it lives (an open file's lock, which the system frees however the writer
// ends): one left by a writer killed in the middle is removed by the next
// write of the same file, and one whose writer still runs never is.

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace platform {

// Replaces the file at `path` with `bytes`; true once the new text is on
// the disk under that name. False, the old file untouched and nothing left
// beside it, when any step failed (the rename too: a folder where only a
// file's owner may replace it). A link at `path` is followed: the file it
// names is replaced. The new file keeps the old one's rights; with no old
// one, it is given `newFileMode` when given, else the umask's for 0644.
bool writeWholeFile(const QString& path, const QByteArray& bytes,
                    std::optional<mode_t> newFileMode = std::nullopt);

// A new file of its own beside `target` (named as writeWholeFile names
// them, its name in `name`), open for reading and writing, locked by this
// open while it stays open; -1 when it cannot be made. Its rights are
// `mode` when given, else the umask's for 0644. What was left beside
// `target` by writers that ended is removed first.
int createSideFile(const QString& target, QByteArray* name, std::optional<mode_t> mode = std::nullopt);

} // namespace platform
