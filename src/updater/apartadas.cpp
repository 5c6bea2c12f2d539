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
#include <sys/stat.h>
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

QString quitadasEnPalabras(const Quitadas& quitadas)
{
    QStringList dice;
    if (quitadas.carpetas == 1)
        dice << QStringLiteral("Se borró una carpeta que una actualización anterior había apartado.");
    else if (quitadas.carpetas > 1)
        dice << QStringLiteral("Se borraron %1 carpetas que actualizaciones anteriores habían apartado.")
                    .arg(quitadas.carpetas);
    if (quitadas.enlaces.size() == 1)
        dice << QStringLiteral("Se borró el enlace %1, que tenía nombre de carpeta apartada; lo que "
                               "señalaba no se tocó.")
                    .arg(quitadas.enlaces[0]);
    else if (quitadas.enlaces.size() > 1)
        dice << QStringLiteral("Se borraron los enlaces %1, que tenían nombre de carpeta apartada; lo que "
                               "señalaban no se tocó.")
                    .arg(quitadas.enlaces.join(QStringLiteral(", ")));
    return dice.join(u' ');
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

Quitadas quitaApartadas(int carpeta)
{
    Quitadas quitadas;
    if (const std::optional<Lugar> lugar = lugarDe(carpeta)) {
        for (const QString& n : apartadas(carpeta)) {
            QString porque;
            if (borraArbol(carpeta, n, *lugar, n, porque))
                ++quitadas.carpetas;
        }
    }
    // A link at a set-aside name is not the updater's: it goes, itself, and
    // what it leads to is never looked at.
    for (const QString& n : platform::entriesAt(carpeta)) {
        struct stat st {};
        QString porque;
        if (formaApartada().match(n).hasMatch() &&
            ::fstatat(carpeta, QFile::encodeName(n).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(st.st_mode) && borra(carpeta, n, porque))
            quitadas.enlaces << n;
    }
    std::sort(quitadas.enlaces.begin(), quitadas.enlaces.end());
    return quitadas;
}

QString avisoApartadas(int carpeta, const QString& ruta, const Quitadas& quitadas,
                       const QStringList& yaNombradas)
{
    QStringList quedan = apartadas(carpeta);
    for (const QString& n : yaNombradas)
        quedan.removeAll(n);
    const QString borradas = quitadasEnPalabras(quitadas);
    if (quedan.isEmpty())
        return borradas;
    const std::optional<Lugar> lugar = lugarDe(carpeta);
    const QString base = absoluta(ruta.endsWith(QLatin1Char('/')) ? ruta : ruta + QLatin1Char('/'));
    qint64 bytes = 0;
    bool montadas = false;
    QStringList ajenas;
    // One line per folder, its unmounts and its removal joined: a step
    // that fails stops the removal of that folder alone. Each names
    // exactly the folder listed, by its whole path, and nothing else that
    // may stand beside it.
    QStringList ordenes;
    for (const QString& n : std::as_const(quedan)) {
        const Medida medida = lugar ? mideArbol(carpeta, n, *lugar) : Medida{0, necesitaAdministrador()};
        bytes += medida.bytes;
        const bool ajena = medida.ajena && necesitaAdministrador();
        if (ajena)
            ajenas << n;
        const QStringList montajes = montajesEn(carpeta, n);
        montadas = montadas || !montajes.isEmpty();
        ordenes << ordenQuitar(base + n, montajes, ajena);
    }
    const bool varias = quedan.size() > 1;
    const QString cuantas =
        varias ? QStringLiteral("quedan %1 carpetas que actualizaciones anteriores apartaron porque no se "
                                "pudieron borrar enteras (%2 en total)")
                     .arg(quedan.size())
                     .arg(megas(bytes))
               : QStringLiteral("queda una carpeta que una actualización anterior apartó porque no se pudo "
                                "borrar entera (%1)")
                     .arg(megas(bytes));
    QString soloAdministrador;
    if (ajenas.size() == quedan.size())
        soloAdministrador = varias
                                ? QStringLiteral(". Solo el administrador puede borrarlas: este usuario no "
                                                 "tiene permiso para borrar todo lo que contienen")
                                : QStringLiteral(". Solo el administrador puede borrarla: este usuario no "
                                                 "tiene permiso para borrar todo lo que contiene");
    else if (!ajenas.isEmpty())
        soloAdministrador = QStringLiteral(". Solo el administrador puede borrar %1: este usuario no tiene "
                                           "permiso para borrar todo lo que %2")
                                .arg(ajenas.join(QStringLiteral(", ")), ajenas.size() > 1
                                                                            ? QStringLiteral("contienen")
                                                                            : QStringLiteral("contiene"));
    const QString desmontando =
        !montadas ? QString()
        : varias
            ? QStringLiteral(", ") + desmontaAntes(true) +
                  QStringLiteral("; la orden de cada una lo hace y no la borra mientras algo siga montado en "
                                 "ella")
            : QStringLiteral(", ") + desmontaAntes(false) +
                  QStringLiteral("; la orden lo hace y no la borra mientras algo siga montado en ella");
    QString aviso = QStringLiteral(
                        "En la carpeta de los programas %1 %2: %3. El actualizador no %4 y, en cada "
                        "actualización, borra de %5 lo que puede%6; para %7%8:\r\n%9")
                        .arg(legible(ruta), cuantas, quedan.join(QStringLiteral(", ")),
                             varias ? QStringLiteral("las usa") : QStringLiteral("la usa"),
                             varias ? QStringLiteral("ellas") : QStringLiteral("ella"), soloAdministrador,
                             varias ? QStringLiteral("quitarlas") : QStringLiteral("quitarla"), desmontando,
                             ordenesEnLineas(ordenes));
    if (!borradas.isEmpty())
        aviso = borradas + QStringLiteral(" ") + aviso;
    return aviso;
}

} // namespace updater
