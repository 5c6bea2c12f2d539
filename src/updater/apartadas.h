#pragma once
// The folders an installation sets aside: a folder a package left at the
// unpacked file's name that could not be removed whole is given a name of
// its own beside it ("QT.exe.1a2b3c4d.apartada"), which no look-up of the
// updater matches, so that it stands in the way of no later run. None is
// forgotten: every run removes those it now can remove whole, and what it
// can of the others, with the same removal that enters no mount and follows
// no link, and its last message names those that stay (how many, where,
// how large) with the orders that remove exactly those by hand, unmounting
// first what is mounted in them.

#include <QString>
#include <QStringList>

namespace updater {

// Gives the folder `nombre` of the folder open at `carpeta` its set-aside
// name; that name, or empty with `error` in words.
QString aparta(int carpeta, const QString& nombre, QString& error);

// The set-aside folders of the folder open at `carpeta`, sorted.
QStringList apartadas(int carpeta);

// What a sweep removed.
struct Quitadas {
    int carpetas = 0;    // set-aside folders, each removed whole
    QStringList enlaces; // links at a set-aside name, removed themselves
};

// Tries to remove every set-aside folder, with the removal that follows no
// link, enters no mount and goes at most HonduraMaxima levels deep: one it
// removes whole is gone; from one it cannot, what it could remove is gone
// and the rest stays under the same name. A link at a set-aside name is
// removed itself, never what it leads to; nothing else is touched.
Quitadas quitaApartadas(int carpeta);

// What the last message of a run says of the set-aside folders of the
// folder open at `carpeta`, whose path is `ruta`: what the sweep removed
// (`quitadas`) and the folders that stay but the ones of `yaNombradas` (the
// message names them already), with the orders that remove exactly those,
// each on a line of its own; empty when there is nothing to say.
QString avisoApartadas(int carpeta, const QString& ruta, const Quitadas& quitadas,
                       const QStringList& yaNombradas);

} // namespace updater
