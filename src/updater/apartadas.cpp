#include "updater/apartadas.h"

#include "platform/folderat.h"
#include "platform/regional.h"
#include "platform/systemerror.h"
#include "updater/arbol.h"
#include "updater/montajes.h"
#include "updater/nombres.h"
#include "updater/programas.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <cstdio>

namespace updater {

namespace {

const QString Sufijo = QStringLiteral(".apartada");

// "<unpacked file>.<eight hexadecimal digits>.apartada", the unpacked file
// spelled in any letter case; its first part captured.
const QRegularExpression& formaApartada()
{
    static const QRegularExpression forma = [] {
        QStringList nombres;
        for (const Programa& p : tablaprogramas())
            nombres << QRegularExpression::escape(p.desempacado);
        return QRegularExpression(QStringLiteral("^(%1)\\.[0-9a-f]{8}\\.apartada$").arg(nombres.join(u'|')),
                                  QRegularExpression::CaseInsensitiveOption);
    }();
    return forma;
}

// "1,4 MB"; "menos de 0,1 MB".
QString megas(qint64 bytes)
{
    const auto texto = [](double mb) { return platform::regional::format(mb, QStringLiteral("0.0")); };
    if (bytes < 50000)
        return QStringLiteral("menos de %1 MB").arg(texto(0.1));
    return texto(double(bytes) / 1e6) + QStringLiteral(" MB");
}

// The shell pattern of every set-aside name of `nombres`: "QT.exe.*.apartada".
QStringList patrones(const QStringList& nombres)
{
    QStringList lista;
    for (const QString& n : nombres) {
        const QString patron = formaApartada().match(n).captured(1) + QStringLiteral(".*") + Sufijo;
        if (!lista.contains(patron))
            lista << patron;
    }
    return lista;
}

QString quitadasEnPalabras(int quitadas)
{
    if (quitadas == 0)
        return {};
    if (quitadas == 1)
        return QStringLiteral("Se borró una carpeta que una actualización anterior había apartado.");
    return QStringLiteral("Se borraron %1 carpetas que actualizaciones anteriores habían apartado.")
        .arg(quitadas);
}

} // namespace

QString aparta(int carpeta, const QString& nombre, QString& error)
{
    for (int intento = 0; intento < 100; ++intento) {
        const QString aparte = nombre +
                               QStringLiteral(".%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                         QLatin1Char('0')) +
                               Sufijo;
        if (::renameat2(carpeta, QFile::encodeName(nombre).constData(), carpeta,
                        QFile::encodeName(aparte).constData(), RENAME_NOREPLACE) == 0)
            return aparte;
        if (errno != EEXIST) {
            error = platform::systemErrorText(errno);
            return {};
        }
    }
    error = platform::systemErrorText(EEXIST);
    return {};
}

QStringList apartadas(int carpeta)
{
    QStringList nombres;
    for (const QString& n : platform::entriesAt(carpeta)) {
        if (formaApartada().match(n).hasMatch() && ocupante(carpeta, n) == Ocupante::Carpeta)
            nombres << n;
    }
    std::sort(nombres.begin(), nombres.end());
    return nombres;
}

int quitaApartadas(int carpeta)
{
    const std::optional<Lugar> lugar = lugarDe(carpeta);
    if (!lugar)
        return 0;
    int quitadas = 0;
    for (const QString& n : apartadas(carpeta)) {
        QString porque;
        if (borraArbol(carpeta, n, *lugar, n, porque))
            ++quitadas;
    }
    return quitadas;
}

QString avisoApartadas(int carpeta, const QString& ruta, int quitadas, const QStringList& yaNombradas)
{
    QStringList quedan = apartadas(carpeta);
    for (const QString& n : yaNombradas)
        quedan.removeAll(n);
    const QString borradas = quitadasEnPalabras(quitadas);
    if (quedan.isEmpty())
        return borradas;
    const std::optional<Lugar> lugar = lugarDe(carpeta);
    qint64 bytes = 0;
    QStringList montajes;
    for (const QString& n : std::as_const(quedan)) {
        if (lugar)
            bytes += tamanoArbol(carpeta, n, *lugar);
        montajes << montajesEn(carpeta, n);
    }
    const bool varias = quedan.size() > 1;
    const QString cuantas =
        varias ? QStringLiteral("quedan %1 carpetas que actualizaciones anteriores apartaron porque no se "
                                "pudieron borrar (%2 en total)")
                     .arg(quedan.size())
                     .arg(megas(bytes))
               : QStringLiteral("queda una carpeta que una actualización anterior apartó porque no se pudo "
                                "borrar (%1)")
                     .arg(megas(bytes));
    QString aviso =
        QStringLiteral("En la carpeta de los programas %1 %2: %3. El actualizador no %4; para %5, %6cd %7 "
                       "&& rm -rf --one-file-system %8")
            .arg(ruta, cuantas, quedan.join(QStringLiteral(", ")),
                 varias ? QStringLiteral("las usa") : QStringLiteral("la usa"),
                 varias ? QStringLiteral("quitarlas") : QStringLiteral("quitarla"),
                 desmontaPrimero(montajes, varias), entreComillas(ruta), patrones(quedan).join(u' '));
    if (!borradas.isEmpty())
        aviso = borradas + QStringLiteral(" ") + aviso;
    return aviso;
}

} // namespace updater
