#pragma once
// A folder of the program folder with all it holds, on the program folder's
// own mount only: removed, or measured. Neither follows a link (a link is
// removed itself, or counted as a link) nor enters a mount (another file
// system, or a bind mount of the same one: each folder's mount is compared
// by the kernel's mount number), so neither ever reaches a file outside.

#include <QString>

#include <optional>
#include <sys/types.h>

namespace updater {

// The deepest a folder the removal enters lies below the one removed.
inline constexpr int HonduraMaxima = 64;

// Where a removal may go: one file system, and on it one mount (a bind
// mount shows the same file system at another place, and is another
// mount).
struct Lugar {
    dev_t disco = 0;
    std::optional<quint64> montaje;
};

// The place of the folder open at `carpeta`; none when the kernel does not
// tell it.
std::optional<Lugar> lugarDe(int carpeta);

// Removes the folder `nombre` of the folder open at `padre` with all it
// holds, on the mount `lugar` only, and no deeper than HonduraMaxima.
// False when something stays; `porque` then says what first, naming it by
// `donde`, its path below the program folder.
bool borraArbol(int padre, const QString& nombre, const Lugar& lugar, const QString& donde, QString& porque);

// What a folder takes and who may remove it.
struct Medida {
    qint64 bytes = 0;   // on the disk, what could be read
    bool ajena = false; // holds a folder this user may not empty (or read)
};

// The folder `nombre` of the folder open at `padre`, with all it holds on
// the mount `lugar` (at any depth), measured: the bytes it takes on the
// disk, and whether a folder in it (itself included) is one this user may
// not read, enter or write, so that only the administrator can remove it
// whole.
Medida mideArbol(int padre, const QString& nombre, const Lugar& lugar);

} // namespace updater
