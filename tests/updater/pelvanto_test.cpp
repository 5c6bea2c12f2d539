// The real updater started offscreen, as a sale point starts it: it opens
// its window and nothing else happens until a button is pressed.
#include "qtprint.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Salida {
    int codigo = -1;
    QString salida;
    QString errores;
};

// Runs pelvanto with "/1" in `home` until its start-up check ends it.
Salida arranca(const QString& home, QProcessEnvironment env)
{
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("DUROZ_HOME"), home);
    env.insert(QStringLiteral("DUROZ_SMOKE_CHECK"), QStringLiteral("1"));
    QProcess programa;
    programa.setProcessEnvironment(env);
    programa.start(QStringLiteral(PELVANTO_PROGRAM), {QStringLiteral("/1")});
    Salida s;
    if (!programa.waitForStarted()) {
        ADD_FAILURE() << programa.errorString().toStdString();
        return s;
    }
    // Its own end, however long the machine's load makes the start take (a
    // hang is ended by the time limit of the test's CTest entry).
    if (!programa.waitForFinished(-1))
        ADD_FAILURE() << "the program did not end";
    s.codigo = programa.exitCode();
    s.salida = QString::fromLocal8Bit(programa.readAllStandardOutput());
    s.errores = QString::fromLocal8Bit(programa.readAllStandardError());
    return s;
}

TEST(PelvantoTest, StartsOffscreenToItsWindow)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const Salida s = arranca(home.path(), QProcessEnvironment::systemEnvironment());

    EXPECT_EQ(s.codigo, 0) << s.errores.toStdString();
    EXPECT_EQ(s.salida.trimmed(), QStringLiteral("Form1: Actualización de Quorvelin"))
        << s.salida.toStdString() << s.errores.toStdString();
    EXPECT_TRUE(QDir(home.path()).isEmpty());
}

TEST(PelvantoTest, StartedOutsideADesktopSessionItWarnsNothing)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    const Salida s = arranca(home.path(), env);

    EXPECT_EQ(s.codigo, 0) << s.errores.toStdString();
    EXPECT_EQ(s.salida.trimmed(), QStringLiteral("Form1: Actualización de Quorvelin"));
    EXPECT_EQ(s.errores, QString());
    EXPECT_TRUE(QDir(home.path()).isEmpty());
}

} // namespace
