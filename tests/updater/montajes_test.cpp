// The updater's orders for a removal by hand, pasted whole as a block into
// a real shell (bash -c) where the folders hold mounts, in a mount
// namespace of the test's own: a block pasted again after a cut (Ctrl+C
// during a removal, after its umount; between two umounts; the
// administrator's own umount) finishes what its message says, and says
// nothing; pasted once more, each removal says its folder is gone, and
// the block succeeds. Nothing outside is ever removed. The program
// folder's path holds letters outside ASCII and blanks, or a link.

#include "sitiopaquetes.h"
#include "updater/montajes.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sitiopaquetes;

namespace {

// A program folder, as the updater is given it (below a base folder).
struct Carpeta {
    const char* porque;
    QString ruta;   // as the message names it
    QString real;   // the folder it leads to
    QString enlace; // a link made at this name, to "datos"
};

// How far the block pasted before was cut, as a shell's steps in the
// namespace ($Q: the folder QT.exe, a mount at its name; $A: the folder
// set aside, two mounts stacked at $A/m).
struct Corte {
    const char* porque;
    const char* hecho;
};

const QString Aparte = QStringLiteral("QT.exe.0123abcd.apartada");

// A path as /proc/self/mountinfo writes it: a blank, a tab, a line break
// and a backslash as octal escapes.
QString comoMountinfo(QString ruta)
{
    return ruta.replace(QLatin1Char('\\'), QLatin1String("\\134"))
        .replace(QLatin1Char(' '), QLatin1String("\\040"))
        .replace(QLatin1Char('\t'), QLatin1String("\\011"))
        .replace(QLatin1Char('\n'), QLatin1String("\\012"));
}

} // namespace

TEST(MontajesTest, ABlockOfRemovalOrdersCutAndPastedAgainFinishesAndThenSaysTheFolderIsGone)
{
    if (!puedeMontar())
        GTEST_SKIP() << "no process may mount here, in a namespace of its own "
                        "(unshare --user --map-root-user --mount): a mount in the folder cannot be made";
    const Carpeta carpetas[] = {
        {"letters outside ASCII and blanks",
         QStringLiteral("Administración de  lotería"),
         QStringLiteral("Administración de  lotería"),
         {}},
        {"a symbolic link on the way", QStringLiteral("srv/quorvelin"), QStringLiteral("datos/quorvelin"),
         QStringLiteral("srv")},
    };
    const Corte cortes[] = {
        {"pasted the first time", ":"},
        {"cut between the removal's two umounts", "umount \"$A/m\""},
        {"cut during the removal, after its umounts, the unmounting of QT.exe done by hand",
         "umount \"$Q\" && umount \"$A/m\" && umount \"$A/m\" && rm -rf \"$A/m\""},
    };
    for (const Carpeta& carpeta : carpetas) {
        for (const Corte& corte : cortes) {
            SCOPED_TRACE(std::string(carpeta.porque) + ", " + corte.porque);
            QTemporaryDir base;
            QTemporaryDir fuera;
            QTemporaryDir marcas;
            ASSERT_NO_FATAL_FAILURE(llenaAjena(fuera.path()));
            const QString real = base.filePath(carpeta.real);
            ASSERT_TRUE(QDir().mkpath(real + QStringLiteral("/QT.exe")));
            ASSERT_TRUE(QDir().mkpath(real + QLatin1Char('/') + Aparte + QStringLiteral("/m")));
            escribe(real + QLatin1Char('/') + Aparte + QStringLiteral("/propio"), "del programa");
            if (!carpeta.enlace.isEmpty()) {
                ASSERT_TRUE(
                    QFile::link(base.filePath(QStringLiteral("datos")), base.filePath(carpeta.enlace)));
            }
            const QString dir = base.filePath(carpeta.ruta);
            // The mount points as the mount table names them: real paths.
            const QString puntoQ = QFileInfo(real + QStringLiteral("/QT.exe")).canonicalFilePath();
            const QString puntoM =
                QFileInfo(real + QLatin1Char('/') + Aparte + QStringLiteral("/m")).canonicalFilePath();
            const QString aparte = dir + QLatin1Char('/') + Aparte;
            // As a message box copies them: each order on a line of its own.
            const QString bloque = updater::ordenDesmontar({puntoQ}) + QLatin1Char('\n') +
                                   updater::ordenQuitar(aparte, {puntoM, puntoM}, false) + QLatin1Char('\n');

            // The block's umount is the namespace's root's own (a sudo
            // there, should the orders carry one, runs the order as it is).
            const QString sudo = marcas.filePath(QStringLiteral("sudo"));
            escribe(sudo, "#!/bin/sh\nexec \"$@\"\n");
            ASSERT_TRUE(QFile::setPermissions(sudo, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            const QString guion =
                QStringLiteral(
                    "PATH=\"$M:$PATH\"; export PATH\n"
                    "bajo() { awk 'index($5, ENVIRON[\"BASE\"]) == 1 { n++ } END { print n + 0 }' "
                    "/proc/self/mountinfo; }\n"
                    "antes=$(bajo)\n"
                    "mount --bind \"$FUERA\" \"$Q\" && mount --bind \"$FUERA\" \"$A/m\" && "
                    "mount -t tmpfs tmpfs \"$A/m\" || exit 90\n"
                    "[ \"$(bajo)\" = $((antes + 3)) ] || exit 92\n"
                    "%1 || exit 91\n"
                    "for vez in 1 2; do bash -c \"$BLOQUE\" > \"$M/dijo$vez\" 2>&1; echo $? > \"$M/rc$vez\"; "
                    "done\n"
                    "[ \"$(bajo)\" = \"$antes\" ] && echo nada > \"$M/montado\"\n"
                    "exit 0\n")
                    .arg(QString::fromUtf8(corte.hecho));
            QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
            entorno.insert(QStringLiteral("FUERA"), fuera.path());
            entorno.insert(QStringLiteral("M"), marcas.path());
            entorno.insert(QStringLiteral("Q"), dir + QStringLiteral("/QT.exe"));
            entorno.insert(QStringLiteral("A"), aparte);
            entorno.insert(QStringLiteral("BLOQUE"), bloque);
            // Only the mounts below the case's own folder count: the host's
            // own come and go meanwhile (a folder removed there takes its
            // mount away from every namespace).
            entorno.insert(QStringLiteral("BASE"),
                           comoMountinfo(QFileInfo(base.path()).canonicalFilePath()) + QLatin1Char('/'));
            QProcess espacio;
            espacio.setProcessEnvironment(entorno);
            espacio.setProcessChannelMode(QProcess::MergedChannels);
            espacio.start(QStringLiteral("unshare"),
                          {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                           QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"), guion});
            ASSERT_TRUE(espacio.waitForFinished(-1));
            ASSERT_EQ(espacio.exitCode(), 0) << espacio.readAll().toStdString();
            const auto marca = [&](const char* nombre) {
                return QString::fromUtf8(lee(marcas.filePath(QString::fromLatin1(nombre))));
            };

            // Pasted again, it unmounts what is left and removes the folder
            // set aside, says so, and succeeds.
            EXPECT_EQ(marca("dijo1"), QStringLiteral("%1 se borró\n").arg(aparte)) << bloque.toStdString();
            EXPECT_EQ(marca("rc1"), QStringLiteral("0\n"));
            EXPECT_EQ(entradas(real), QStringList{QStringLiteral("QT.exe")});
            EXPECT_EQ(marca("montado"), QStringLiteral("nada\n"));
            // Once more: the removal says its folder is gone, and succeeds.
            EXPECT_EQ(marca("dijo2"),
                      QStringLiteral("%1 ya no existe; no hay nada que borrar\n").arg(aparte));
            EXPECT_EQ(marca("rc2"), QStringLiteral("0\n"));
            // Nothing outside was removed.
            EXPECT_EQ(entradas(fuera.path()), (QStringList{QStringLiteral("honda"), QStringLiteral("suyo")}));
            EXPECT_EQ(lee(fuera.filePath(QStringLiteral("honda/suyo"))), QByteArray("de otro"));
        }
    }
}
