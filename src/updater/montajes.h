#pragma once
// The mounts at or below an entry of the program folder, as this process's
// mount table (/proc/self/mountinfo) shows them, and the advice that goes
// with any removal by hand of such an entry: a folder that is or holds a
// mount must be unmounted first, or removing it removes the files of the
// mounted disk or folder too, which lie outside the program folder.

#include <QString>
#include <QStringList>

namespace updater {

// The mount points at the path `ruta` or below it, the deepest first.
QStringList montajesBajo(const QString& ruta);

// The same for the entry `nombre` of the folder open at `carpeta`; empty
// when the folder's path cannot be told.
QStringList montajesEn(int carpeta, const QString& nombre);

// "desmonte primero lo montado en ella (umount '/a/b'), pues …; luego ",
// to stand before the advice to remove the entry `nombre` of `carpeta` by
// hand; empty when nothing is mounted there.
QString desmontaPrimero(int carpeta, const QString& nombre);

// The same for the mounts `montajes` of one folder (`varias` false: "ella")
// or of several ("ellas").
QString desmontaPrimero(const QStringList& montajes, bool varias);

// A path for a shell: between single quotes, a quote inside it as '\''.
QString entreComillas(const QString& ruta);

} // namespace updater
