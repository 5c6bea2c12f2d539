#pragma once
// The names of the program folder the updater writes: what stands at one,
// seen without following a link; a name cleared of what must not be
// written through; a file given a new name without replacing anything, or
// in one step in place of what stood there.
//
// Every name is a name in the folder open at the descriptor `carpeta` (the
// folder the run holds), reached through it and never through the folder's
// path; AT_FDCWD takes `nombre` as a path.
//
// Whoever may write the folder may plant a link at any of these names, and
// the updater may run as a user who can write far more than the folder: so
// nothing is ever opened, copied or renamed through a link. A link (dangling
// or not), a pipe, a socket or a device at a name the updater needs is
// removed; a folder is never removed, and the error says it is one.

#include <QString>

#include <optional>

namespace updater {

enum class Ocupante {
    Nada,    // the name is free
    Archivo, // a plain file
    Carpeta, // a folder
    Otro,    // a link, a pipe, a socket, a device
};

// What stands at `nombre`, without following a link.
Ocupante ocupante(int carpeta, const QString& nombre);

// Which plain file stands at a name: equal for two names of one file.
struct Identidad {
    quint64 dispositivo = 0;
    quint64 nodo = 0;
    bool operator==(const Identidad&) const = default;
};

// The plain file at `nombre`, without following a link; none when no plain
// file stands there.
std::optional<Identidad> identidad(int carpeta, const QString& nombre);
// The same at the path `ruta`.
std::optional<Identidad> identidad(const QString& ruta);

// The words for a folder standing at the name `nombre` (or at a path's last
// name) of `carpeta`, with the advice to remove it or rename it; when it is
// or holds a mount, first to unmount what is mounted there (which).
QString esCarpeta(int carpeta, const QString& nombre);

// What stands at `nombre`, in words, when it is not a plain file: "un enlace
// a /x/y, que no lleva a ningún archivo", "un enlace a /x/y", "una carpeta",
// "una tubería, un conector o un dispositivo"; "nada" when the name is free.
QString queHay(int carpeta, const QString& nombre);

// Removes what stands at `nombre` unless it is a folder (error) or, when
// `quitaArchivo` is false, a plain file (left where it is). True when the
// name holds no folder and nothing but, maybe, a plain file that was kept.
bool despeja(int carpeta, const QString& nombre, bool quitaArchivo, QString& error);

// Removes the entry at `nombre` itself (a link, not what it points to); true
// when nothing stands there afterwards.
bool borra(int carpeta, const QString& nombre, QString& error);

// Removes the name `nombre` only while the file `cual` stands there; a
// folder, a link or another file at the name stays.
void borraSiEs(int carpeta, const QString& nombre, const std::optional<Identidad>& cual);

// Gives the entry at `origen` (a link moves as a link) the name `destino`,
// which must be free: nothing standing there, not even a dangling link, is
// ever replaced or followed.
bool renombra(int carpeta, const QString& origen, const QString& destino, QString& error);

// Gives the entry at `origen` (a link moves as a link) the name `destino`
// in one rename that replaces what stands there (a file, or a link itself,
// never what it leads to); a folder there is refused.
bool reemplaza(int carpeta, const QString& origen, const QString& destino, QString& error);

} // namespace updater
