#pragma once
// A PostgreSQL cluster of the test's own that is a standby without hot
// standby: it runs and answers every login with 57P03 ("the database system
// is not accepting connections"), as a server does while it starts up,
// shuts down or recovers. The shared test cluster is never touched. It
// listens on 127.0.0.1 only, on a port found free, and is stopped and
// removed when the object goes.

#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace testsupport {

class ServidorEnEspera {
public:
    ServidorEnEspera()
    {
        carpeta_.setAutoRemove(true);
        QFile::setPermissions(carpeta_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                   QFile::ExeOther);
        if (::geteuid() == 0)
            corre({QStringLiteral("chown"), QStringLiteral("postgres"), carpeta_.path()}, false);
        puerto_ = puertoLibre();
        const QString bin = binarios();
        corre({bin + QStringLiteral("/initdb"), QStringLiteral("-D"), datos(), QStringLiteral("-U"),
               QStringLiteral("postgres"), QStringLiteral("--auth=trust"), QStringLiteral("--no-sync"),
               QStringLiteral("--no-instructions")});
        corre({QStringLiteral("touch"), datos() + QStringLiteral("/standby.signal")});
        const QString opciones =
            QStringLiteral("-c port=%1 -c listen_addresses=127.0.0.1 -c unix_socket_directories=%2 "
                           "-c hot_standby=off -c shared_buffers=8MB -c max_connections=10 -c huge_pages=off "
                           "-c fsync=off")
                .arg(puerto_, carpeta_.path());
        // -w: back once the server is up as a standby.
        corre({bin + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), datos(), QStringLiteral("-w"),
               QStringLiteral("-l"), carpeta_.path() + QStringLiteral("/servidor.log"), QStringLiteral("-o"),
               opciones, QStringLiteral("start")});
        arrancado_ = true;
    }

    ~ServidorEnEspera()
    {
        if (arrancado_)
            corre({binarios() + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), datos(),
                   QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"),
                   QStringLiteral("stop")});
    }

    ServidorEnEspera(const ServidorEnEspera&) = delete;
    ServidorEnEspera& operator=(const ServidorEnEspera&) = delete;

    static QString host() { return QStringLiteral("127.0.0.1"); }
    const QString& puerto() const { return puerto_; }

private:
    QString datos() const { return carpeta_.path() + QStringLiteral("/datos"); }

    // The newest installed server's programs.
    static QString binarios()
    {
        QStringList versiones =
            QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versiones.begin(), versiones.end(),
                  [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        return QStringLiteral("/usr/lib/postgresql/") + versiones.value(versiones.size() - 1) +
               QStringLiteral("/bin");
    }

    static QString puertoLibre()
    {
        QTcpServer sonda;
        sonda.listen(QHostAddress::LocalHost, 0);
        return QString::number(sonda.serverPort());
    }

    // Runs a program to its end, as the server's own user when the test
    // runs as root (initdb refuses root); a failure fails the test's setup.
    static void corre(QStringList argumentos, bool comoServidor = true)
    {
        if (comoServidor && ::geteuid() == 0)
            argumentos = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"),
                                     QStringLiteral("postgres"), QStringLiteral("--")} +
                         argumentos;
        QProcess p;
        p.setWorkingDirectory(QStringLiteral("/"));
        p.setProcessChannelMode(QProcess::MergedChannels);
        const QString programa = argumentos.takeFirst();
        p.start(programa, argumentos);
        p.waitForFinished(-1);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw std::runtime_error(QString(programa + QLatin1Char(' ') + argumentos.join(QLatin1Char(' ')) +
                                             QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll()))
                                         .toStdString());
    }

    QTemporaryDir carpeta_{QDir::tempPath() + QStringLiteral("/duroz-espera-XXXXXX")};
    QString puerto_;
    bool arrancado_ = false;
};

} // namespace testsupport
