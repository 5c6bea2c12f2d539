#pragma once
// The mounts at or below an entry of the program folder, as this process's
// mount table (/proc/self/mountinfo) shows them, and the advice that goes
// with any removal by hand of such an entry: a folder that is or holds a
// mount must be unmounted first, or removing it removes the files of the
// mounted disk or folder too, which lie outside the program folder.

#include <QString>
#include <QStringList>

namespace updater {

// The mounts at the path `ruta` or below it, each by its mount point, in
// the order they can be unmounted in: the last made first. A point where
// two mounts lie one over the other is there twice.
QStringList montajesBajo(const QString& ruta);

// True when this process may not unmount (it does not run as root): the
// advice then says that only the administrator may, and its orders carry
// "sudo".
bool necesitaAdministrador();

// One "umount '/a/b'" (or "sudo umount '/a/b'") for each of `montajes`, in
// their order.
QStringList ordenesDesmontar(const QStringList& montajes);

// Orders for a shell, each on a line of its own that begins with four
// blanks: a message box shows such a line whole, never broken, and copies
// it as it is.
QString ordenesEnLineas(const QStringList& ordenes);

// The same for the entry `nombre` of the folder open at `carpeta`; empty
// when the folder's path cannot be told.
QStringList montajesEn(int carpeta, const QString& nombre);

// "desmonte primero lo montado en ella, pues …; en este orden:", the
// orders on lines of their own ("    umount '/a/b'"), then "luego ",
// to stand before the advice to remove the entry `nombre` of `carpeta` by
// hand; empty when nothing is mounted there.
QString desmontaPrimero(int carpeta, const QString& nombre);

// "desmonte primero lo montado en ella, pues …; luego bórrela", for advice
// whose orders (ordenesDesmontar) follow on lines of their own; of one
// folder (`varias` false: "ella") or of several ("ellas").
QString desmontaAntes(bool varias);

// A path for a shell: between single quotes, a quote inside it as '\''.
QString entreComillas(const QString& ruta);

} // namespace updater
