#pragma once
// A cluster of the suite's own (tests/support/cluster-propio), for cases
// that restart, crash or stop the server: never the shared test cluster.
// Registered as a global environment of the test executable, it is made
// before the first case and removed after the last; meanwhile the suite's
// test databases and the program's sessions reach it instead of the shared
// cluster (PGHOST, PGPORT, PGUSER and DUROZ_TEST_TEMPLATE point at it).
// ServidorNuevo: a server of the test's own with nothing of the house.
// Header-only; the suite defines DUROZ_SOURCE_DIR.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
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
    // Puts `linea` first in pg_hba.conf ("host all duroz 127.0.0.1/32
    // reject"), or takes it out again; the server is told to read it again,
    // which it does a moment later (not waited for).
    static void antepone(const QString& linea) { orden("antepone", linea); }
    static void quita(const QString& linea) { orden("quita", linea); }

    // A physical copy of the cluster as it is now (pg_basebackup), started
    // as a server of its own, listening on localhost at puerto(), as a
    // rehearsal server is; removed with this object.
    class CopiaFisica {
    public:
        CopiaFisica() : carpeta_(std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/duroz-cluster-XXXXXX")))
        {
            QFile::setPermissions(carpeta_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                        QFile::ReadGroup | QFile::ExeGroup |
                                                        QFile::ReadOther | QFile::ExeOther);
            puerto_ = QString::fromLatin1(orden("copia-fisica", destino()).trimmed());
        }
        ~CopiaFisica()
        {
            try {
                ClusterPropio::orden("borra", destino(), false);
            } catch (...) {
                // Its folder goes with the temporary folder all the same.
            }
        }
        CopiaFisica(const CopiaFisica&) = delete;
        CopiaFisica& operator=(const CopiaFisica&) = delete;

        const QString& puerto() const { return puerto_; }

    private:
        QString destino() const { return carpeta_->path() + QStringLiteral("/cluster"); }

        std::unique_ptr<QTemporaryDir> carpeta_;
        QString puerto_;
    };

private:
    static QString& directorio()
    {
        static QString d;
        return d;
    }
    // The order on the suite's cluster, or (`otro`, `deLaSuite` false) on
    // the cluster in `otro`; with `otro` and `deLaSuite`, on the suite's,
    // `otro` its second argument.
    static QByteArray orden(const char* que, const QString& otro = {}, bool deLaSuite = true)
    {
        QStringList argumentos{QString::fromLatin1(que)};
        if (deLaSuite)
            argumentos << directorio();
        if (!otro.isEmpty())
            argumentos << otro;
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(DUROZ_SOURCE_DIR "/tests/support/cluster-propio"), argumentos);
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw std::runtime_error(std::string("cluster-propio ") + que + " failed");
        return p.readAllStandardOutput();
    }

    std::unique_ptr<QTemporaryDir> carpeta_;
};

// A cluster of the suite's own whose messages are in Spanish, as an office
// that speaks it may set its server: lc_messages = 'es_ES.UTF-8' in its
// configuration (ALTER SYSTEM), where it holds from a session's first
// message on, before any setting of the role or the database applies. The
// machine must have the locale (scripts/deps makes it): without it the
// server refuses the setting and the suite fails.
class ClusterEnEspanol : public ClusterPropio {
public:
    static constexpr const char* Idioma = "es_ES.UTF-8";

    void SetUp() override
    {
        ClusterPropio::SetUp();
        psql(QStringLiteral("ALTER SYSTEM SET lc_messages = '%1'").arg(QLatin1String(Idioma)));
        psql(QStringLiteral("SELECT pg_reload_conf()"));
        // A session started once the server has read its configuration
        // again has the setting.
        while (psql(QStringLiteral("SHOW lc_messages")) != QLatin1String(Idioma))
            QThread::msleep(20);
    }

private:
    // A statement of the cluster's superuser: its answer, as psql -At
    // prints it.
    static QString psql(const QString& sql)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral("psql"), {QStringLiteral("-XAtq"), QStringLiteral("-v"),
                                         QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"), sql});
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw std::runtime_error("psql failed on the cluster of the suite's own: " + sql.toStdString());
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
};

// A server as a new head office's is before anything of the house reaches
// it (tests/support/cluster-propio crea-vacio): a cluster of the test's own,
// started, with TLS, listening on localhost at puerto(), with none of the
// house's roles or databases; its superuser postgres logs in over TCP with
// the password ClaveDelSuperusuario. Removed with this object. The test's
// own environment is left as it is.
class ServidorNuevo {
public:
    static constexpr const char* ClaveDelSuperusuario = "postgres";

    ServidorNuevo() : carpeta_(std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/duroz-cluster-XXXXXX")))
    {
        QFile::setPermissions(carpeta_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                    QFile::ExeOther);
        puerto_ = QString::fromLatin1(orden("crea-vacio").trimmed());
    }
    ~ServidorNuevo()
    {
        try {
            orden("borra");
        } catch (...) {
            // Its folder goes with the temporary folder all the same.
        }
    }
    ServidorNuevo(const ServidorNuevo&) = delete;
    ServidorNuevo& operator=(const ServidorNuevo&) = delete;

    const QString& puerto() const { return puerto_; }

private:
    QByteArray orden(const char* que) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(DUROZ_SOURCE_DIR "/tests/support/cluster-propio"),
                {QString::fromLatin1(que), carpeta_->path() + QStringLiteral("/cluster")});
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw std::runtime_error(std::string("cluster-propio ") + que + " failed");
        return p.readAllStandardOutput();
    }

    std::unique_ptr<QTemporaryDir> carpeta_;
    QString puerto_;
};

} // namespace testsupport
