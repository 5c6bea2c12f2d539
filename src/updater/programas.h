#pragma once
// The programs the updater keeps up to date, in the order every run walks
// them, and the look-up of a file of the program folder by name.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace updater {

struct Programa {
    QString archivo;     // the program file: "Quorvelin Taquilla.exe"
    QString rutapaquete; // the package's path on the update site
    QString paquete;     // the package file it is downloaded into
    QString comando;     // what the command interpreter runs to unpack it
    QString desempacado; // the file the package leaves: the new program
};

// Point of sale, query program, back office; in this order.
const QList<Programa>& tablaprogramas();

// The look-ups below read the folder open at the descriptor `carpeta` (the
// folder the run holds), never a path.

// The names of the ordinary files of `carpeta` (no folders, no hidden
// files; a link to a plain file counts) whose name is `nombre` without
// regard to letter case, as the workstations' file system matched them;
// sorted, empty when none.
QStringList buscaarchivos(int carpeta, const QString& nombre);
// The first of them; empty when none.
QString buscaarchivo(int carpeta, const QString& nombre);
// The same in the folder at the path `carpeta` (a file read, not written).
QString buscaarchivo(const QString& carpeta, const QString& nombre);
// The one of them an update replaces: the one spelled exactly `nombre` when
// there is one (the new program takes that name, which must be free), else
// the first; empty when none.
QString archivoaactualizar(int carpeta, const QString& nombre);
// The names of every entry of `carpeta` but its folders (plain files, links,
// a dangling one too, pipes, sockets, devices) whose name is `nombre`
// without regard to letter case: whatever stands at a name the updater
// writes; sorted, empty when none.
QStringList buscanombres(int carpeta, const QString& nombre);
// The names of the folders of `carpeta` (not links to one) named `nombre`
// without regard to letter case; sorted, empty when none.
QStringList buscacarpetas(int carpeta, const QString& nombre);

// The rows of the table whose program file is in `carpeta`.
QList<Programa> programaspresentes(int carpeta);

// The package's address: the path on the update site that the environment
// variable DUROZ_SERVIDOR_ACTUALIZACION names ("host", "host:port" or a
// URL), "http://127.0.0.1" when unset; the same site the back office
// downloads its server list from.
QUrl urlpaquete(const Programa& programa);

} // namespace updater
