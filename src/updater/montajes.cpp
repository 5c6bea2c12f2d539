#include "updater/montajes.h"

#include "platform/folderat.h"

#include <QFile>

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

// Said where this process may not unmount.
QString soloAdministrador()
{
    return necesitaAdministrador() ? QStringLiteral(": desmontar lo puede hacer solo el administrador")
                                   : QString();
}

// The orders stand on lines of their own, where a message box shows each
// whole and copies it as it is typed.
QString desmonta(const QStringList& montajes, const QString& ella)
{
    if (montajes.isEmpty())
        return {};
    QString administrador = soloAdministrador();
    if (!administrador.isEmpty())
        administrador[0] = QLatin1Char(';');
    return QStringLiteral("desmonte primero lo montado en %1, %2%3; en este orden:\r\n%4\r\nluego ")
        .arg(ella, PorQue, administrador, ordenesEnLineas(ordenesDesmontar(montajes)));
}

} // namespace

QStringList montajesBajo(const QString& ruta)
{
    QStringList montajes;
    QFile tabla(QStringLiteral("/proc/self/mountinfo"));
    if (ruta.isEmpty() || !tabla.open(QIODevice::ReadOnly))
        return montajes;
    const QString dentro = ruta.endsWith(QLatin1Char('/')) ? ruta : ruta + QLatin1Char('/');
    // The table is read whole: it is the kernel's, and may be read only once.
    for (const QByteArray& linea : tabla.readAll().split('\n')) {
        // id, parent, device, root, mount point, …
        const QList<QByteArray> campos = linea.split(' ');
        if (campos.size() < 5)
            continue;
        // One point may be listed more than once: a mount over another at
        // the same place (a tmpfs over a bind mount). Each is a mount of its
        // own, and each must go.
        const QString punto = sinEscapes(campos[4]);
        if (punto == ruta || punto.startsWith(dentro))
            montajes << punto;
    }
    // The table lists a namespace's mounts in the order they were made: the
    // last made first is an order they can all be unmounted in (a mount
    // over a folder that holds another is the first to go, and uncovers it).
    std::reverse(montajes.begin(), montajes.end());
    return montajes;
}

bool necesitaAdministrador()
{
    return ::geteuid() != 0;
}

QStringList ordenesDesmontar(const QStringList& montajes)
{
    const QString orden = necesitaAdministrador() ? QStringLiteral("sudo umount ")
                                                  : QStringLiteral("umount ");
    QStringList ordenes;
    for (const QString& m : montajes)
        ordenes << orden + entreComillas(m);
    return ordenes;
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
    return desmonta(montajesEn(carpeta, nombre), QStringLiteral("ella"));
}

QString desmontaAntes(bool varias)
{
    QString administrador = soloAdministrador();
    if (!administrador.isEmpty())
        administrador[0] = QLatin1Char(';');
    return QStringLiteral("desmonte primero lo montado en %1, %2%3; luego %4")
        .arg(varias ? QStringLiteral("ellas") : QStringLiteral("ella"), PorQue, administrador,
             varias ? QStringLiteral("bórrelas") : QStringLiteral("bórrela"));
}

QString entreComillas(const QString& ruta)
{
    QString dentro = ruta;
    dentro.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + dentro + QLatin1Char('\'');
}

} // namespace updater
