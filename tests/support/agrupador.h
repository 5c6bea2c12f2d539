#pragma once
// A real connection pooler (Debian's pgbouncer) of the test's own in front
// of the test cluster: started on a free port with a configuration and a
// list of logins of its own (the packaged service is never used), in session
// mode, with room for three server connections to each database, the
// startup parameter `options` ignored, the sessions it hands on cleared
// (DISCARD ALL) and its server tried again 5 s after a failed login, as
// server/README.md tells an administrator to set it.
// `ajustes` replace or add settings of its own ("pool_mode = transaction");
// `bases`, the databases it leads to the cluster (every one, "*", unless
// told), at the cluster's port or at `puertoServidor` (where nothing
// listens, a server that is down).
// The program's login and the cluster's superuser log in to it with their
// passwords. Stopped, and its folder removed, at its end.
// Header-only; the suite defines DUROZ_SOURCE_DIR.

#include "testdb.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <libpq-fe.h>
#include <poll.h>
#include <sys/syscall.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

class Agrupador {
public:
    explicit Agrupador(const QStringList& ajustes = {}, const QString& bases = QStringLiteral("*"),
                       const QString& puertoServidor = TestDatabase::port())
        : carpeta_(std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/duroz-agrupador-XXXXXX")))
        , bases_(bases)
        , puertoServidor_(puertoServidor)
    {
        // It runs as the server's user where the suite runs as root.
        QFile::setPermissions(carpeta_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                    QFile::ExeOther | QFile::WriteOther);
        // The script's path as an argument of its own: a checkout whose path
        // holds blanks or quotes finds it as any other.
        puerto_ = salida(QStringLiteral("bash"),
                         {QStringLiteral("-c"), QStringLiteral("source \"$1\" && puerto_libre"),
                          QStringLiteral("bash"), QStringLiteral(DUROZ_SOURCE_DIR "/scripts/puerto-libre")})
                      .trimmed();
        valores_ = {
            {QStringLiteral("listen_addr"), QStringLiteral("127.0.0.1")},
            {QStringLiteral("listen_port"), puerto_},
            {QStringLiteral("unix_socket_dir"), QStringLiteral("")},
            {QStringLiteral("auth_type"), QStringLiteral("scram-sha-256")},
            {QStringLiteral("auth_file"), ruta("usuarios.txt")},
            {QStringLiteral("admin_users"), QStringLiteral("postgres")},
            {QStringLiteral("pool_mode"), QStringLiteral("session")},
            {QStringLiteral("default_pool_size"), QStringLiteral("3")},
            {QStringLiteral("max_client_conn"), QStringLiteral("100")},
            {QStringLiteral("ignore_startup_parameters"), QStringLiteral("options")},
            {QStringLiteral("server_reset_query"), QStringLiteral("DISCARD ALL")},
            {QStringLiteral("server_login_retry"), QStringLiteral("5")},
            {QStringLiteral("logfile"), ruta("registro")},
            {QStringLiteral("pidfile"), ruta("pid")},
        };
        escribeConfiguracion(ajustes);
        escribeUsuarios(ProductPassword);
        QStringList orden{QStringLiteral("pgbouncer"), QStringLiteral("-d"), ruta("pgbouncer.ini")};
        if (::geteuid() == 0)
            orden = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} +
                    orden;
        salida(::geteuid() == 0 ? QStringLiteral("runuser") : orden.takeFirst(), orden);
        // Listening once its console answers a login.
        while (PQping(consola().constData()) == PQPING_NO_RESPONSE)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~Agrupador()
    {
        QFile archivo(ruta("pid"));
        if (!archivo.open(QIODevice::ReadOnly))
            return;
        const pid_t pid = pid_t(archivo.readAll().trimmed().toLong());
        // Waited for until it has ended, without spinning: its process's
        // descriptor becomes readable then.
        const int fd = pid > 0 ? int(::syscall(SYS_pidfd_open, pid, 0)) : -1;
        if (pid > 0 && ::kill(pid, SIGTERM) == 0) {
            pollfd fin{fd, POLLIN, 0};
            if (fd >= 0)
                ::poll(&fin, 1, -1);
            else
                while (::kill(pid, 0) == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (fd >= 0)
            ::close(fd);
    }
    // Sets its settings anew (`ajustes` as the constructor takes them) and
    // has it read them again (RELOAD on its console): the clients after
    // take them, and its idle server connections stay.
    void recarga(const QStringList& ajustes)
    {
        escribeConfiguracion(ajustes);
        consolaOrden("RELOAD");
    }
    // Keeps `clave` as the program's login's password in its list of
    // logins (none: the login left out of it), and reads the list again:
    // with another than the login's own (an old one, left after the login's
    // password changed), or none, it refuses the program's login itself.
    void claveDelPrograma(const char* clave)
    {
        escribeUsuarios(clave);
        consolaOrden("RELOAD");
    }
    // Runs `orden` on its console (as the cluster's superuser).
    void consolaOrden(const char* orden) const
    {
        PGconn* c = PQconnectdb(consola().constData());
        PGresult* r = PQexec(c, orden);
        const bool hecho = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
        PQfinish(c);
        if (!hecho)
            throw std::runtime_error(std::string("the pooler's console refused: ") + orden);
    }
    Agrupador(const Agrupador&) = delete;
    Agrupador& operator=(const Agrupador&) = delete;

    // The logins to `base` it has taken so far (its log's "login attempt"
    // lines, which it writes as each login comes).
    int ingresos(const QString& base) const
    {
        QFile registro(ruta("registro"));
        if (!registro.open(QIODevice::ReadOnly))
            return 0;
        return int(registro.readAll().count(QStringLiteral("login attempt: db=%1 ").arg(base).toUtf8()));
    }

    const QString& puerto() const { return puerto_; }
    static QString host() { return QStringLiteral("127.0.0.1"); }

private:
    QByteArray consola() const
    {
        return QStringLiteral("host=127.0.0.1 port=%1 dbname=pgbouncer user=postgres password=postgres "
                              "connect_timeout=5")
            .arg(puerto_)
            .toUtf8();
    }
    void escribeConfiguracion(const QStringList& ajustes)
    {
        for (const QString& a : ajustes) {
            const qsizetype igual = a.indexOf(QLatin1Char('='));
            valores_[a.left(igual).trimmed()] = a.mid(igual + 1).trimmed();
        }
        QString ini = QStringLiteral("[databases]\n%1 = host=127.0.0.1 port=%2\n[pgbouncer]\n")
                          .arg(bases_, puertoServidor_);
        for (auto it = valores_.cbegin(); it != valores_.cend(); ++it)
            ini += it.key() + QStringLiteral(" = ") + it.value() + QLatin1Char('\n');
        escribe("pgbouncer.ini", ini.toUtf8());
    }
    void escribeUsuarios(const char* claveDelPrograma) const
    {
        const QByteArray programa = claveDelPrograma
                                        ? QByteArray("\"") + ProductRole + "\" \"" + claveDelPrograma + "\"\n"
                                        : QByteArray();
        escribe("usuarios.txt", programa + "\"postgres\" \"postgres\"\n");
    }
    QString ruta(const char* nombre) const { return carpeta_->filePath(QString::fromLatin1(nombre)); }
    void escribe(const char* nombre, const QByteArray& texto) const
    {
        QFile f(ruta(nombre));
        if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size())
            throw std::runtime_error("cannot write the pooler's files");
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    static QString salida(const QString& programa, const QStringList& argumentos)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(programa, argumentos);
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw std::runtime_error("cannot start the pooler: " + programa.toStdString());
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    std::unique_ptr<QTemporaryDir> carpeta_;
    QString bases_;
    QString puertoServidor_;
    QString puerto_;
    QMap<QString, QString> valores_;
};

// A connection of the test's own through the pooler, as `usuario`.
class Cliente {
public:
    Cliente(const Agrupador& a, const QString& base, const char* usuario = testsupport::ProductRole,
            const char* clave = testsupport::ProductPassword)
        : c_(PQconnectdb(
              QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5 sslmode=disable")
                  .arg(Agrupador::host(), a.puerto(), base, QLatin1String(usuario), QLatin1String(clave))
                  .toUtf8()
                  .constData()))
    {
        if (PQstatus(c_) != CONNECTION_OK)
            throw std::runtime_error(std::string("cannot log in to the pooler: ") + PQerrorMessage(c_));
    }
    ~Cliente() { PQfinish(c_); }
    Cliente(const Cliente&) = delete;
    Cliente& operator=(const Cliente&) = delete;
    // Every row of the answer, its columns by name.
    std::vector<QHash<QString, QString>> filas(const char* sql)
    {
        PGresult* r = PQexec(c_, sql);
        std::vector<QHash<QString, QString>> filas;
        for (int i = 0; i < PQntuples(r); ++i) {
            QHash<QString, QString> fila;
            for (int j = 0; j < PQnfields(r); ++j)
                fila.insert(QString::fromUtf8(PQfname(r, j)), QString::fromUtf8(PQgetvalue(r, i, j)));
            filas.push_back(fila);
        }
        PQclear(r);
        return filas;
    }

private:
    PGconn* c_;
};

} // namespace testsupport
