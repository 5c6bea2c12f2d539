#include "updater/montajes.h"

#include "platform/folderat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <unistd.h>

namespace updater {

namespace {

// A path as the mount table writes it: blank, tab, line break and
// backslash as three octal digits after a backslash.
QString sinEscapes(const QByteArray& campo)
{
    QByteArray texto;
    for (qsizetype i = 0; i < campo.size(); ++i) {
        if (campo[i] == '\\' && i + 3 < campo.size()) {
            bool ok = false;
            const int codigo = campo.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                texto += char(codigo);
                i += 3;
                continue;
            }
        }
        texto += campo[i];
    }
    return QFile::decodeName(texto);
}

const QString PorQue = QStringLiteral("pues borrar sin desmontar borraría también los archivos montados, que "
                                      "no son de la carpeta de los programas");

// Said where this process may not unmount: "; desmontar lo puede hacer
// solo el administrador".
QString soloAdministrador()
{
    return necesitaAdministrador() ? QStringLiteral("; desmontar lo puede hacer solo el administrador")
                                   : QString();
}

// One mount of the table.
struct Montaje {
    QByteArray id;
    QByteArray padre;
    QString punto;
};

QList<Montaje> tablaMontajes()
{
    QList<Montaje> montajes;
    QFile tabla(QStringLiteral("/proc/self/mountinfo"));
    if (!tabla.open(QIODevice::ReadOnly))
        return montajes;
    // The table is read whole: it is the kernel's, and may be read only once.
    for (const QByteArray& linea : tabla.readAll().split('\n')) {
        // id, parent, device, root, mount point, …
        const QList<QByteArray> campos = linea.split(' ');
        if (campos.size() >= 5)
            montajes << Montaje{campos[0], campos[1], sinEscapes(campos[4])};
    }
    return montajes;
}

// `montajes` in an order they can be unmounted in: each time, of those
// that no other still left lies on, the last the table lists (the last
// made).
QStringList enOrdenDeDesmontar(QList<Montaje> montajes)
{
    QStringList orden;
    while (!montajes.isEmpty()) {
        qsizetype libre = montajes.size() - 1;
        for (qsizetype i = montajes.size() - 1; i >= 0; --i) {
            const bool cubierto = std::any_of(montajes.cbegin(), montajes.cend(),
                                              [&](const Montaje& m) { return m.padre == montajes[i].id; });
            if (!cubierto) {
                libre = i;
                break;
            }
        }
        orden << montajes.takeAt(libre).punto;
    }
    return orden;
}

// The start of an unmount order: by sudo where this process may not
// unmount.
QString desmontador()
{
    return necesitaAdministrador() ? QStringLiteral("sudo umount ") : QStringLiteral("umount ");
}

// awk's statements that write the path in `p` as the mount table writes
// a path, into `e`: blank, tab, line break and backslash as a backslash
// and three octal digits, every other byte as it is (a letter outside
// ASCII as its UTF-8 bytes, read byte by byte under LC_ALL=C).
const char* const ComoLaTabla = "for (i = 1; i <= length(p); i++) { c = substr(p, i, 1); e = e ("
                                "c == \" \" ? \"\\\\040\" : c == \"\\t\" ? \"\\\\011\" : "
                                "c == \"\\n\" ? \"\\\\012\" : c == \"\\\\\" ? \"\\\\134\" : c) }";

// A shell's test that fails while anything is mounted at the folder at
// `ruta` or below it, as the mount table says when it runs. The table
// holds real paths only, each written its own way (ComoLaTabla): so the
// folder's real path is taken when the test runs (realpath, through any
// link on the way) and written the table's way before it is compared. A
// folder whose real path cannot be told (gone, or behind a folder this
// user may not pass) fails the test, as does a table that cannot be read.
// The shell cuts every line break at the end of what realpath prints, a
// folder's own included, so a "/" follows it there and awk takes both
// away. A test that fails says so on the shell, one line naming the
// folder (as the message names it, `D`, a line break in it as "\n") and
// why it is kept: pasted among other lines, a removal that stops is not
// taken for one done.
QString nadaMontado(const QString& ruta)
{
    return QStringLiteral(
               "P=\"$(realpath -e -- %1 && echo /)\" D=%2 LC_ALL=C awk 'BEGIN { p = ENVIRON[\"P\"]; "
               "if (p == \"\") h = m = 1; else p = substr(p, 1, length(p) - 2); %3 } "
               "index($5 \"/\", e \"/\") == 1 { m = 1 } END { if (m) "
               "printf \"%s %s; no se borró\\n\", (h ? \"no se pudo hallar\" : \"algo sigue montado en\"), "
               "ENVIRON[\"D\"] > \"/dev/stderr\"; exit m }' /proc/self/mountinfo")
        .arg(entreComillas(ruta), entreComillas(legible(ruta)), QLatin1String(ComoLaTabla));
}

// A shell's step that unmounts the mount point `punto` (as the mount
// table names it) only while the table, when the step runs, still lists a
// mount there: pasted again after a cut, or after the administrator
// unmounted it himself, the step passes without a word where umount would
// fail ("not mounted") and stop its line. A busy or refused umount still
// fails the step; a table that cannot be read leaves the umount to run.
QString desmonta(const QString& punto)
{
    return QStringLiteral("{ P=%1 LC_ALL=C awk 'BEGIN { p = ENVIRON[\"P\"]; %2 } $5 == e { m = 1 } "
                          "END { exit m }' /proc/self/mountinfo || %3%1; }")
        .arg(entreComillas(punto), QLatin1String(ComoLaTabla), desmontador());
}

// A shell's test that holds only when the folder at `ruta` is gone: its
// parent is a folder this user may pass (so that nothing else keeps the
// folder from being seen) and holds nothing of that name, not even a link
// that leads nowhere. A removal pasted again (the orders of a message
// pasted twice) then says the folder is gone and succeeds, where its
// unmounting and its check would fail for a folder they cannot find.
QString yaNoEsta(const QString& ruta)
{
    const qsizetype barra = ruta.lastIndexOf(QLatin1Char('/'));
    const QString padre = entreComillas(barra > 0 ? ruta.left(barra) : QStringLiteral("/"));
    const QString carpeta = entreComillas(ruta);
    return QStringLiteral("[ -d %1 ] && [ -x %1 ] && [ ! -e %2 ] && [ ! -L %2 ]").arg(padre, carpeta);
}

} // namespace

QStringList montajesBajo(const QString& ruta)
{
    if (ruta.isEmpty())
        return {};
    const QString dentro = ruta.endsWith(QLatin1Char('/')) ? ruta : ruta + QLatin1Char('/');
    // One point may be listed more than once: a mount over another at the
    // same place (a tmpfs over a bind mount). Each is a mount of its own,
    // and each must go.
    QList<Montaje> bajo;
    for (const Montaje& m : tablaMontajes()) {
        if (m.punto == ruta || m.punto.startsWith(dentro))
            bajo << m;
    }
    return enOrdenDeDesmontar(bajo);
}

bool necesitaAdministrador()
{
    return ::geteuid() != 0;
}

QString ordenDesmontar(const QStringList& montajes)
{
    QStringList pasos;
    for (const QString& m : montajes)
        pasos << desmonta(m);
    return pasos.join(QStringLiteral(" && "));
}

QString ordenQuitar(const QString& ruta, const QStringList& montajes, bool porAdministrador)
{
    // Whatever the unmounting did, the check that follows it guards the
    // removal, and says why it keeps the folder.
    const QString desmontaAntes = montajes.isEmpty() ? QString()
                                                     : ordenDesmontar(montajes) + QStringLiteral("; ");
    const QString nombre = entreComillas(legible(ruta));
    return QStringLiteral("if %1; then %2; else %3%4 && %5rm -rf --one-file-system %6 && %7; fi")
        .arg(yaNoEsta(ruta), QStringLiteral("printf '%s ya no existe; no hay nada que borrar\\n' ") + nombre,
             desmontaAntes, nadaMontado(ruta), porAdministrador ? QStringLiteral("sudo ") : QString(),
             entreComillas(ruta), QStringLiteral("printf '%s se borró\\n' ") + nombre);
}

QString ordenesEnLineas(const QStringList& ordenes)
{
    QStringList lineas;
    for (const QString& o : ordenes)
        lineas << QStringLiteral("    ") + o;
    return lineas.join(QStringLiteral("\r\n"));
}

QStringList montajesEn(int carpeta, const QString& nombre)
{
    const QString donde = platform::pathOf(carpeta);
    if (donde.isEmpty())
        return {};
    return montajesBajo(donde + QLatin1Char('/') + nombre);
}

QString desmontaPrimero(int carpeta, const QString& nombre)
{
    const QStringList montajes = montajesEn(carpeta, nombre);
    if (montajes.isEmpty())
        return {};
    return QStringLiteral("desmonte primero lo montado en ella, %1%2; con esta orden:\r\n%3\r\nluego ")
        .arg(PorQue, soloAdministrador(), ordenesEnLineas({ordenDesmontar(montajes)}));
}

QString quitaAMano(int carpeta, const QString& nombre, bool porAdministrador)
{
    const QString donde = platform::pathOf(carpeta);
    if (donde.isEmpty())
        return QStringLiteral("quítela a mano");
    const QStringList montajes = montajesBajo(donde + QLatin1Char('/') + nombre);
    const QString desmonta = montajes.isEmpty()
                                 ? QString()
                                 : QStringLiteral(", que desmonta primero lo montado en ella (%1%2)")
                                       .arg(PorQue, soloAdministrador());
    return QStringLiteral("quítela a mano%1 con esta orden%2:\r\n%3\r\nque no borra nada mientras algo siga "
                          "montado en ella")
        .arg(porAdministrador ? QStringLiteral(" (solo el administrador puede borrarla)") : QString(),
             desmonta,
             ordenesEnLineas({ordenQuitar(donde + QLatin1Char('/') + nombre, montajes, porAdministrador)}));
}

QString desmontaAntes(bool varias)
{
    return QStringLiteral("desmonte primero lo montado en %1, %2%3")
        .arg(varias ? QStringLiteral("ellas") : QStringLiteral("ella"), PorQue, soloAdministrador());
}

namespace {

bool esControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// A control character as an escape: "\n", "\t", "\x1b".
QString escapado(QChar c)
{
    if (c == QLatin1Char('\n'))
        return QStringLiteral("\\n");
    if (c == QLatin1Char('\t'))
        return QStringLiteral("\\t");
    return QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
}

} // namespace

QString entreComillas(const QString& ruta)
{
    if (std::none_of(ruta.cbegin(), ruta.cend(), esControl)) {
        QString dentro = ruta;
        dentro.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
        return QLatin1Char('\'') + dentro + QLatin1Char('\'');
    }
    QString dentro;
    for (const QChar c : ruta) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('\''))
            dentro += QLatin1Char('\\') + c;
        else
            dentro += esControl(c) ? escapado(c) : QString(c);
    }
    return QStringLiteral("$'") + dentro + QLatin1Char('\'');
}

QString legible(const QString& texto)
{
    QString dicho;
    for (const QChar c : texto)
        dicho += esControl(c) ? escapado(c) : QString(c);
    return dicho;
}

QString absoluta(const QString& ruta)
{
    return QDir::isAbsolutePath(ruta) ? ruta : QDir::cleanPath(QDir::currentPath() + QLatin1Char('/') + ruta);
}

} // namespace updater
