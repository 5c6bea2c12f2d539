#pragma once
// The mounts at or below an entry of the program folder, as this process's
// mount table (/proc/self/mountinfo) shows them, and the orders that go with
// any removal by hand of such an entry: a folder that is or holds a mount
// must be unmounted first, or removing it removes the files of the mounted
// disk or folder too, which lie outside the program folder.
//
// Every order stands on a line of its own. Each of its umount steps runs
// only while the mount table still lists a mount at its point, so that a
// line pasted again after a cut (or after the administrator unmounted by
// hand) goes on where umount would fail for what is no longer mounted; the
// steps are joined by "&&", so that one that fails (a busy or refused
// umount, sudo refused or missing) stops the unmounting. A removal then
// checks the mount table again, whatever the unmounting did, and removes
// nothing while anything is still mounted at or below the folder, not even
// a mount made after the message was shown, and says so on the shell,
// naming the folder kept and why. A removal whose folder is gone already
// (the orders pasted a second time) says so and succeeds, running none of
// its steps.

#include <QString>
#include <QStringList>

namespace updater {

// The mounts at the path `ruta` or below it, each by its mount point, in
// an order they can be unmounted in: by the mount tree (each mount's
// parent), a mount before the mount it lies on, and of two that lie on the
// same one the last made first (it may cover the other). A point where
// two mounts lie one over the other is there twice.
QStringList montajesBajo(const QString& ruta);

// True when this process may not unmount (it does not run as root): the
// advice then says that only the administrator may, and its orders carry
// "sudo".
bool necesitaAdministrador();

// One line that unmounts each of `montajes`, in their order, each only
// while the mount table lists it: "{ P='/a/b' … awk … || umount '/a/b'; }
// && …" ("sudo umount" where needed); empty when there is nothing to
// unmount.
QString ordenDesmontar(const QStringList& montajes);

// One line that unmounts each of `montajes`, in their order
// (ordenDesmontar), then removes the folder at the path `ruta` only while
// nothing is mounted at or below it; its removal by "sudo" when
// `porAdministrador`. Once removed, it says "<folder> se borró"; where the
// folder is gone already, "<folder> ya no existe; no hay nada que borrar"
// instead, and succeeds.
QString ordenQuitar(const QString& ruta, const QStringList& montajes, bool porAdministrador);

// Orders for a shell, each on a line of its own that begins with four
// blanks: a message box shows such lines apart, whole, and copies them as
// they are.
QString ordenesEnLineas(const QStringList& ordenes);

// The same for the entry `nombre` of the folder open at `carpeta`; empty
// when the folder's path cannot be told.
QStringList montajesEn(int carpeta, const QString& nombre);

// "desmonte primero lo montado en ella, pues …; con esta orden:", the
// order on a line of its own, then "luego ", to stand before the advice to
// remove or rename the entry `nombre` of `carpeta` by hand; empty when
// nothing is mounted there.
QString desmontaPrimero(int carpeta, const QString& nombre);

// "para quitarla a mano, …:", then on a line of its own the order that
// unmounts what is mounted in the entry `nombre` of `carpeta` and removes
// it (by the administrator when `porAdministrador`), then words that end
// the advice.
QString quitaAMano(int carpeta, const QString& nombre, bool porAdministrador);

// "desmonte primero lo montado en ella, pues …", for advice whose orders
// (ordenQuitar) follow on lines of their own; of one folder (`varias`
// false: "ella") or of several ("ellas").
QString desmontaAntes(bool varias);

// A path as one word for a shell, whatever it holds: between single quotes
// (a quote inside it as '\''), or, when it holds a line break or another
// control character, as $'…' with that character escaped, so that an
// order stays on one line.
QString entreComillas(const QString& ruta);

// `texto` (a path, a link's target, a process's command: what another user
// may name) as words of a message: a line break or another control
// character in it shown as "\n", "\t", "\x1b", so that it can neither
// break the message's lines nor stand as an order on a line of its own.
QString legible(const QString& texto);

// `ruta` made absolute (from this process's folder), links left as they
// are: an order must mean the same from any folder.
QString absoluta(const QString& ruta);

} // namespace updater
