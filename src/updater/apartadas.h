#pragma once
// The folders an installation sets aside: a folder a package left at the
// unpacked file's name that could not be removed whole is given a name of
// its own beside it ("QT.exe.1a2b3c4d.apartada"), which no look-up of the
// updater matches, so that it stands in the way of no later run. None is
// forgotten: every run removes those it now can remove whole, with the
// same removal that entered no mount and followed no link, and its last
// message names those that stay (how many, where, how large) and how to
// remove them safely by hand.

#include <QString>
#include <QStringList>

namespace updater {

// Gives the folder `nombre` of the folder open at `carpeta` its set-aside
// name; that name, or empty with `error` in words.
QString aparta(int carpeta, const QString& nombre, QString& error);

// The set-aside folders of the folder open at `carpeta`, sorted.
QStringList apartadas(int carpeta);

// Removes every set-aside folder that can now be removed whole; how many
// went.
int quitaApartadas(int carpeta);

// What the last message of a run says of the set-aside folders of the
// folder open at `carpeta`, whose path is `ruta`: those removed (`quitadas`)
// and those that stay but the ones of `yaNombradas` (the message names
// them already); empty when there is nothing to say.
QString avisoApartadas(int carpeta, const QString& ruta, int quitadas, const QStringList& yaNombradas);

} // namespace updater
