#pragma once
// A cluster of the suite's own (tests/support/cluster-propio), for cases
// that restart, crash or stop the server: never the shared test cluster.
// Registered as a global environment of the test executable, it is made
// before the first case and removed after the last; meanwhile the suite's
// test databases and the program's sessions reach it instead of the shared
// cluster (PGHOST, PGPORT, PGUSER and DUROZ_TEST_TEMPLATE point at it).
// Header-only; the suite defines DUROZ_SOURCE_DIR.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace testsupport {

class ClusterPropio : public ::testing::Environment {
public:
    void SetUp() override
    {
        carpeta_ = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/duroz-cluster-XXXXXX"));
        // The server runs as its own user where the suite runs as root.
        QFile::setPermissions(carpeta_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                    QFile::ExeOther);
        directorio() = carpeta_->path() + QStringLiteral("/cluster");
        const QByteArray puerto = orden("crea").trimmed();
        qputenv("PGHOST", directorio().toUtf8());
        qputenv("PGPORT", puerto);
        qputenv("PGUSER", "postgres");
        qputenv("PGDATABASE", "postgres");
        qunsetenv("PGPASSWORD");
        qputenv("DUROZ_TEST_TEMPLATE", "duroz_template");
    }
    void TearDown() override
    {
        orden("borra");
        carpeta_.reset();
    }

    // pg_ctl: stops it (fast), starts it, restarts it (fast); each returns
    // once it is done.
    static void para() { orden("para"); }
    static void arranca() { orden("arranca"); }
    static void reinicia() { orden("reinicia"); }
    // Restarts it (fast) and leaves it recovering, answering every login
    // with 57P03 as a server starting up does, until promueve(): back once
    // it is so.
    static void reiniciaEnRecuperacion() { orden("reinicia-en-recuperacion"); }
    // Ends that recovery; back once it takes sessions.
    static void promueve() { orden("promueve"); }

private:
    static QString& directorio()
    {
        static QString d;
        return d;
    }
    static QByteArray orden(const char* que)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(DUROZ_SOURCE_DIR "/tests/support/cluster-propio"),
                {QString::fromLatin1(que), directorio()});
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw std::runtime_error(std::string("cluster-propio ") + que + " failed");
        return p.readAllStandardOutput();
    }

    std::unique_ptr<QTemporaryDir> carpeta_;
};

} // namespace testsupport
