#include "updater/montajes.h"

#include "platform/folderat.h"

#include <QFile>

#include <algorithm>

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

QString desmonta(const QStringList& montajes, const QString& ella)
{
    if (montajes.isEmpty())
        return {};
    QStringList ordenes;
    for (const QString& m : montajes)
        ordenes << QStringLiteral("umount ") + entreComillas(m);
    return QStringLiteral("desmonte primero lo montado en %1 (%2), pues borrar sin desmontar borraría "
                          "también los archivos montados, que no son de la carpeta de los programas; "
                          "luego ")
        .arg(ella, ordenes.join(QStringLiteral("; ")));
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
        const QString punto = sinEscapes(campos[4]);
        if ((punto == ruta || punto.startsWith(dentro)) && !montajes.contains(punto))
            montajes << punto;
    }
    // The deepest first: the order they can be unmounted in.
    std::stable_sort(montajes.begin(), montajes.end(), [](const QString& a, const QString& b) {
        return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/'));
    });
    return montajes;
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

QString desmontaPrimero(const QStringList& montajes, bool varias)
{
    return desmonta(montajes, varias ? QStringLiteral("ellas") : QStringLiteral("ella"));
}

QString entreComillas(const QString& ruta)
{
    QString dentro = ruta;
    dentro.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + dentro + QLatin1Char('\'');
}

} // namespace updater
