#pragma once
// Helpers of the updater's tests: an update site on 127.0.0.1 serving
// packages over http or https, packages that are shell scripts, and a
// program folder.

#include "qtprint.h"
#include "updater/cerrojo.h"
#include "updater/form1.h"
#include "updater/programas.h"
#include "ventanasprueba.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sitiopaquetes {

// A listening socket that speaks TLS once given a certificate and its key.
class Servidor : public QTcpServer {
public:
    void cifra(const QSslCertificate& certificado, const QSslKey& clave)
    {
        tls_ = QSslConfiguration::defaultConfiguration();
        tls_.setLocalCertificate(certificado);
        tls_.setPrivateKey(clave);
        tls_.setPeerVerifyMode(QSslSocket::VerifyNone);
        cifrado_ = true;
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        if (!cifrado_) {
            QTcpServer::incomingConnection(descriptor);
            return;
        }
        auto* s = new QSslSocket(this);
        s->setSocketDescriptor(descriptor);
        s->setSslConfiguration(tls_);
        // A client that refuses the certificate just goes away.
        QObject::connect(s, &QSslSocket::errorOccurred, s, [s] { s->deleteLater(); });
        s->startServerEncryption();
        addPendingConnection(s);
    }

private:
    QSslConfiguration tls_;
    bool cifrado_ = false;
};

// An HTTP site: each path answers its raw response (or 404), then the
// connection closes. It notes the paths asked for, in order. Given a
// certificate, it is an https site.
class Sitio {
public:
    Sitio()
    {
        servidor_.listen(QHostAddress::LocalHost);
        QObject::connect(&servidor_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = servidor_.nextPendingConnection())
                atiende(s);
        });
    }

    void sirve(const QString& ruta, const QByteArray& respuestaCruda)
    {
        respuestas_[ruta] = respuestaCruda;
        despacio_.remove(ruta);
    }
    // 200 OK with the body and its exact Content-Length.
    void sirveCuerpo(const QString& ruta, const QByteArray& cuerpo)
    {
        sirve(ruta, respuesta("200 OK", cuerpo));
    }

    // Answers `ruta` slowly: the first `inicio` bytes of `respuestaCruda` at
    // once, then `tanda` bytes every `cadaMs`, and the connection closes
    // after the last.
    void sirveDespacio(const QString& ruta, const QByteArray& respuestaCruda, qsizetype inicio,
                       qsizetype tanda, int cadaMs)
    {
        sirve(ruta, respuestaCruda);
        despacio_[ruta] = {inicio, tanda, cadaMs};
    }
    // Answers `ruta` with the first `inicio` bytes of `respuestaCruda` at
    // once, then one more a second, so that the download neither stalls nor
    // ends, until suelta(ruta) sends the rest and closes; asked after that,
    // it answers at once.
    void sirveRetenido(const QString& ruta, const QByteArray& respuestaCruda, qsizetype inicio)
    {
        sirve(ruta, respuestaCruda);
        retenido_[ruta] = inicio;
    }
    void suelta(const QString& ruta)
    {
        retenido_.remove(ruta);
        for (const std::function<void()>& acaba : retenidos_.take(ruta))
            acaba();
    }

    // The head of an answer that announces a body of `largo` bytes.
    static QByteArray cabecera(qint64 largo)
    {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(largo) +
               "\r\nConnection: close\r\n\r\n";
    }

    static QByteArray respuesta(const char* estado, const QByteArray& cuerpo)
    {
        return QByteArray("HTTP/1.1 ") + estado + "\r\nContent-Length: " + QByteArray::number(cuerpo.size()) +
               "\r\nConnection: close\r\n\r\n" + cuerpo;
    }

    QString direccion() const { return QStringLiteral("127.0.0.1:%1").arg(servidor_.serverPort()); }
    void cifra(const QSslCertificate& certificado, const QSslKey& clave)
    {
        servidor_.cifra(certificado, clave);
    }
    const QStringList& pedidos() const { return pedidos_; }

private:
    void atiende(QTcpSocket* s)
    {
        auto recibido = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, recibido] {
            *recibido += s->readAll();
            if (!recibido->contains("\r\n\r\n"))
                return;
            const QList<QByteArray> linea = recibido->left(recibido->indexOf("\r\n")).split(' ');
            const QString ruta = QString::fromLatin1(linea.value(1));
            pedidos_ << ruta;
            const QByteArray todo = respuestas_.value(ruta, respuesta("404 Not Found", "no existe"));
            if (retenido_.contains(ruta)) {
                retiene(s, ruta, todo);
                return;
            }
            if (!despacio_.contains(ruta)) {
                s->write(todo);
                s->disconnectFromHost();
                return;
            }
            const Despacio d = despacio_[ruta];
            s->write(todo.left(d.inicio));
            auto enviados = std::make_shared<qsizetype>(qMin(d.inicio, todo.size()));
            // The timer goes with the socket, when the client leaves.
            auto* reloj = new QTimer(s);
            QObject::connect(reloj, &QTimer::timeout, s, [s, reloj, todo, d, enviados] {
                s->write(todo.mid(*enviados, d.tanda));
                *enviados += d.tanda;
                if (*enviados < todo.size())
                    return;
                reloj->stop();
                s->disconnectFromHost();
            });
            reloj->start(d.cadaMs);
        });
    }

    void retiene(QTcpSocket* s, const QString& ruta, const QByteArray& todo)
    {
        const qsizetype inicio = qMin(retenido_[ruta], todo.size() - 1);
        s->write(todo.left(inicio));
        auto enviados = std::make_shared<qsizetype>(inicio);
        auto* reloj = new QTimer(s);
        QObject::connect(reloj, &QTimer::timeout, s, [s, todo, enviados] {
            if (*enviados + 1 < todo.size())
                s->write(todo.mid((*enviados)++, 1));
        });
        reloj->start(1000);
        retenidos_[ruta].append([s = QPointer<QTcpSocket>(s), reloj, todo, enviados] {
            if (!s)
                return;
            reloj->stop();
            s->write(todo.mid(*enviados));
            s->disconnectFromHost();
        });
    }

    struct Despacio {
        qsizetype inicio;
        qsizetype tanda;
        int cadaMs;
    };

    Servidor servidor_;
    QHash<QString, QByteArray> respuestas_;
    QHash<QString, Despacio> despacio_;
    QHash<QString, qsizetype> retenido_;
    QHash<QString, QList<std::function<void()>>> retenidos_;
    QStringList pedidos_;
};

// A self-signed certificate for `nombre` (an address or a host name) and
// its key, as PEM files in `carpeta`, made by the openssl command.
struct Certificado {
    QString archivo; // the certificate
    QSslCertificate certificado;
    QSslKey clave;
};

inline Certificado certificadoPropio(const QString& carpeta, const QString& nombre)
{
    const QString cert = QDir(carpeta).filePath(nombre + QStringLiteral(".crt"));
    const QString clave = QDir(carpeta).filePath(nombre + QStringLiteral(".key"));
    const bool esDireccion = !QHostAddress(nombre).isNull();
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=") + nombre, QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=") +
                       (esDireccion ? QStringLiteral("IP:") : QStringLiteral("DNS:")) + nombre,
                   QStringLiteral("-keyout"), clave, QStringLiteral("-out"), cert});
    Certificado c;
    if (!openssl.waitForFinished(-1) || openssl.exitCode() != 0) {
        ADD_FAILURE() << "openssl could not make a certificate: " << openssl.errorString().toStdString()
                      << openssl.readAllStandardError().toStdString();
        return c;
    }
    QFile pemCert(cert);
    QFile pemClave(clave);
    if (!pemCert.open(QIODevice::ReadOnly) || !pemClave.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no certificate files";
        return c;
    }
    c.archivo = cert;
    c.certificado = QSslCertificate(pemCert.readAll(), QSsl::Pem);
    c.clave = QSslKey(pemClave.readAll(), QSsl::Ec, QSsl::Pem);
    EXPECT_FALSE(c.certificado.isNull());
    EXPECT_FALSE(c.clave.isNull());
    return c;
}

// A port of 127.0.0.1 where nobody listens.
inline QString direccionSinSitio()
{
    QTcpServer cerrado;
    cerrado.listen(QHostAddress::LocalHost);
    const quint16 puerto = cerrado.serverPort();
    cerrado.close();
    return QStringLiteral("127.0.0.1:%1").arg(puerto);
}

// A package: a shell script that runs `orden` and ends, padded with bytes of
// every value (after its exit, where the shell never reads) to `largo`.
inline QByteArray paquete(const QByteArray& orden, qsizetype largo = 0)
{
    QByteArray cuerpo = "#!/bin/sh\n" + orden + "\nexit $?\n";
    for (int i = 0; cuerpo.size() < largo; ++i)
        cuerpo += char(i % 256);
    return cuerpo;
}

// A package that leaves a copy of itself as the program's unpacked file: the
// new program then holds exactly the bytes served.
inline QByteArray paqueteQueSeCopia(const updater::Programa& p, qsizetype largo = 0)
{
    return paquete("cp \"$0\" '" + p.desempacado.toLatin1() + "'", largo);
}

inline const updater::Programa& programa(int fila)
{
    return updater::tablaprogramas().at(fila);
}

inline QByteArray lee(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
}

inline void escribe(const QString& ruta, const QByteArray& contenido)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << ruta.toStdString();
    f.write(contenido);
}

// A folder outside the program folder with files of its own, at its top
// and one level down ("suyo", "honda/suyo"), which no removal of the
// updater's, nor its advice followed to the letter, may reach.
inline void llenaAjena(const QString& carpeta)
{
    ASSERT_TRUE(QDir().mkpath(carpeta + QStringLiteral("/honda")));
    escribe(carpeta + QStringLiteral("/suyo"), "de otro");
    escribe(carpeta + QStringLiteral("/honda/suyo"), "de otro");
}

// "Actualizar", then the event loop until the run is over (downloads, then
// the installation inside the last download's handler).
inline void actualiza(updater::Form1& ventana)
{
    ventana.actualizar();
    ASSERT_TRUE(ventanasprueba::espera([&] { return !ventana.descargando(); }))
        << "the downloads never ended";
}

const QString Exito = QStringLiteral("La actualizacion se ha descargado sin problemas");
// The name the kernel gives a test's updater process (its first 15 bytes).
const QString ComandoUpdater = QStringLiteral("actualiza_una_v");
// True when this process may look at every process's open descriptors
// (/proc/<pid>/fd): a refused run then names every holder of the lock.
inline bool vePorTodos()
{
    for (const QString& n : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numero = false;
        n.toLongLong(&numero);
        if (numero &&
            ::access(QFile::encodeName(QStringLiteral("/proc/%1/fd").arg(n)).constData(), R_OK | X_OK) != 0 &&
            (errno == EACCES || errno == EPERM))
            return false;
    }
    return true;
}

// The order that removes the folder `ruta` (a path between single quotes
// for the shell) while nothing is mounted at or below its real path, by
// sudo when `sudo`, after the steps `antes` (its unmounting, with "; "
// after it), saying so, and else says why it keeps it; where the folder
// is gone already, it says so and succeeds.
inline QString ordenQuita(const QString& ruta, bool sudo = false, const QString& antes = {})
{
    const QString padre = ruta.left(ruta.lastIndexOf(QLatin1Char('/')));
    return QStringLiteral("if [ -d '%1' ] && [ -x '%1' ] && [ ! -e '%2' ] && [ ! -L '%2' ]; then printf '%s "
                          "ya no existe; no hay nada que borrar\\n' '%2'; else ")
               .arg(padre, ruta) +
           antes +
           QStringLiteral(
               "P=\"$(realpath -e -- '%1' && echo /)\" D='%1' LC_ALL=C awk 'BEGIN { p = ENVIRON[\"P\"]; if "
               "(p "
               "== \"\") "
               "h = m = 1; else p = substr(p, 1, length(p) - 2); "
               "for (i = 1; i <= length(p); i++) { c = substr(p, i, 1); e = e (c == \" \" ? "
               "\"\\\\040\" : c == \"\\t\" ? \"\\\\011\" : c == \"\\n\" ? \"\\\\012\" : c == "
               "\"\\\\\" ? \"\\\\134\" : c) } } index($5 \"/\", e \"/\") == 1 { m = 1 } END { if (m) "
               "printf \"%s %s; no se borró\\n\", (h ? \"no se pudo hallar\" : \"algo sigue montado en\"), "
               "ENVIRON[\"D\"] > \"/dev/stderr\"; exit m }' /proc/self/mountinfo && %2rm -rf "
               "--one-file-system '%1' && printf '%s se borró\\n' '%1'; fi")
               .arg(ruta, sudo ? QStringLiteral("sudo ") : QString());
}

// The step of an order that unmounts the mount point `punto` (a path
// between single quotes for the shell) only while the mount table lists a
// mount there, by sudo when `sudo`.
inline QString desmontaPaso(const QString& punto, bool sudo = false)
{
    return QStringLiteral(
               "{ P='%1' LC_ALL=C awk 'BEGIN { p = ENVIRON[\"P\"]; for (i = 1; i <= length(p); i++) { "
               "c = substr(p, i, 1); e = e (c == \" \" ? \"\\\\040\" : c == \"\\t\" ? \"\\\\011\" : c "
               "== \"\\n\" ? \"\\\\012\" : c == \"\\\\\" ? \"\\\\134\" : c) } } $5 == e { m = 1 } END "
               "{ exit m }' /proc/self/mountinfo || %2umount '%1'; }")
        .arg(punto, sudo ? QStringLiteral("sudo ") : QString());
}

// What a refused run says after naming the holders it saw, when it may not
// look at every process (`ciego`): the administrator's order that lists
// every process that has the folder `carpeta` open.
inline QString ordenDelAdministrador(const QString& carpeta, bool ciego, bool sudo)
{
    if (!ciego)
        return {};
    return QStringLiteral(". El administrador ve todos los procesos que tienen abierta la carpeta, entre "
                          "ellos los que la bloquean, con la orden\r\n    %1fuser -v '%2'\r\nque da el "
                          "usuario, el número y el nombre de cada uno")
        .arg(sudo ? QStringLiteral("sudo ") : QString(), carpeta);
}

// A run refused because the process `pid`, whose command is `comando`,
// holds the folder `carpeta`, by a root updater that sees it.
inline QString enCurso(const QString& carpeta, qint64 pid, const QString& comando = ComandoUpdater)
{
    const bool ciego = !vePorTodos();
    return QStringLiteral(
               "No se pudo comenzar la actualización: la carpeta de los programas %1 está bloqueada "
               "por otra actualización en curso o por otro programa: la tiene el proceso %2, %3%4%5."
               "\r\nNingún programa ha cambiado.")
        .arg(carpeta)
        .arg(pid)
        .arg(comando, ciego ? QStringLiteral(", y quizá otros que este usuario no puede ver") : QString(),
             ordenDelAdministrador(carpeta, ciego, ::geteuid() != 0));
}

// A run refused because a process this user may not look at holds the
// folder `carpeta`.
inline QString enCursoAjeno(const QString& carpeta)
{
    return QStringLiteral(
               "No se pudo comenzar la actualización: la carpeta de los programas %1 está bloqueada "
               "por otra actualización en curso o por otro programa: la tiene un proceso que este usuario no "
               "puede ver%2.\r\nNingún programa ha cambiado.")
        .arg(carpeta, ordenDelAdministrador(carpeta, true, true));
}

// A guard against a hang that waits for a state, not for a time: until it is
// dismissed (destroyed), it watches /proc/locks, and once some process
// waits there for the lock on `carpeta` (a waiter's "->" line on the
// folder's device and inode), it runs `accion` on a thread of its own, so
// that a run that waits for the folder instead of refusing at once returns
// and its test fails. A run that never waits never sets it off, however
// slowly the machine runs it. `accion` must be safe to run from another
// thread (a system call: a lock let go, a process killed).
class SiEsperaLaCarpeta {
public:
    SiEsperaLaCarpeta(const QString& carpeta, std::function<void()> accion)
        : archivo_(idCerrojos(carpeta))
        , hilo_([this, accion = std::move(accion)] {
            std::unique_lock<std::mutex> espera(cerrojo_);
            // Looks again every few milliseconds: a poll of the state, with
            // no deadline.
            while (!aviso_.wait_for(espera, std::chrono::milliseconds(10), [this] { return despedido_; })) {
                if (alguienEspera()) {
                    accion();
                    return;
                }
            }
        })
    {
    }
    ~SiEsperaLaCarpeta()
    {
        {
            const std::lock_guard<std::mutex> despide(cerrojo_);
            despedido_ = true;
        }
        aviso_.notify_all();
        hilo_.join();
    }
    SiEsperaLaCarpeta(const SiEsperaLaCarpeta&) = delete;
    SiEsperaLaCarpeta& operator=(const SiEsperaLaCarpeta&) = delete;

private:
    // The folder as /proc/locks names it.
    static QByteArray idCerrojos(const QString& carpeta)
    {
        struct stat st {};
        if (::stat(QFile::encodeName(carpeta).constData(), &st) != 0)
            throw std::runtime_error("no folder to watch: " + carpeta.toStdString());
        return updater::idEnProcLocks(st.st_dev, st.st_ino);
    }
    // "1: -> FLOCK  ADVISORY  WRITE 4242 08:01:131090 0 EOF"
    bool alguienEspera() const
    {
        QFile cerrojos(QStringLiteral("/proc/locks"));
        if (!cerrojos.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& linea : cerrojos.readAll().split('\n')) {
            const QList<QByteArray> campos = linea.simplified().split(' ');
            if (campos.size() >= 7 && campos[1] == "->" && campos[6] == archivo_)
                return true;
        }
        return false;
    }

    const QByteArray archivo_;
    std::mutex cerrojo_;
    std::condition_variable aviso_;
    bool despedido_ = false;
    std::thread hilo_; // last: it starts once the rest is ready
};

// Names `carpeta` the program folder and `sitio` the update site.
inline void apunta(const QTemporaryDir& carpeta, const Sitio& sitio)
{
    qputenv("DUROZ_HOME", carpeta.path().toUtf8());
    qputenv("DUROZ_SERVIDOR_ACTUALIZACION", sitio.direccion().toLatin1());
}

// Whether a process of this machine may mount in a mount namespace of its
// own, as root of a user namespace of its own.
inline bool puedeMontar()
{
    QProcess prueba;
    prueba.start(QStringLiteral("unshare"),
                 {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                  QStringLiteral("sh"), QStringLiteral("-c"),
                  QStringLiteral("d=$(mktemp -d) || exit 1; mount --bind \"$d\" \"$d\"; r=$?; umount \"$d\"; "
                                 "rmdir \"$d\"; exit $r")});
    return prueba.waitForFinished(-1) && prueba.exitStatus() == QProcess::NormalExit &&
           prueba.exitCode() == 0;
}

// Every entry of a folder: hidden ones, links (dangling ones too), folders;
// sorted.
inline QStringList entradas(const QString& carpeta)
{
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                   QDir::Name);
}

// The partial file of the download into `paquete` that is in course in
// `carpeta`, once it holds `bytes` or more; empty until then.
inline QString parcial(const QString& carpeta, const QString& paquete, qint64 bytes)
{
    const QStringList patron{QLatin1Char('.') + paquete + QStringLiteral(".*.descarga")};
    for (const QFileInfo& f : QDir(carpeta).entryInfoList(patron, QDir::Files | QDir::Hidden))
        if (f.size() >= bytes)
            return f.filePath();
    return {};
}

// Runs the event loop until the download into `paquete` that `updater`
// began in `carpeta` holds 1000 bytes or more, and returns its partial
// file; empty when `updater` ended first.
inline QString esperaParcial(const QString& carpeta, const QString& paquete, const QProcess& updater)
{
    QString enCurso;
    ventanasprueba::espera([&] {
        enCurso = parcial(carpeta, paquete, 1000);
        return !enCurso.isEmpty() || updater.state() == QProcess::NotRunning;
    });
    return enCurso;
}

// The messages an actualiza_una_vez process that ended wrote.
inline QStringList mensajes(QProcess& proceso)
{
    QStringList lista;
    const QList<QByteArray> partes = proceso.readAllStandardOutput().split('\0');
    for (qsizetype i = 0; i + 1 < partes.size(); ++i) // the last one is followed by its NUL
        lista << QString::fromUtf8(partes[i]);
    return lista;
}

// Users of this machine other than the tests' own: numbers no account
// uses, which is all the kernel needs.
constexpr uid_t UsuarioA = 40601;
constexpr uid_t UsuarioB = 40602;
constexpr uid_t UsuarioC = 40603;

// The hidden file that earlier versions of the updater locked to hold the
// folder: now a name like any other.
const QString ArchivoCerrojoAnterior = QStringLiteral(".pelvanto.cerrojo");

enum class Planta {
    Archivo,        // a file, as an earlier version left it
    ArchivoPrivado, // the same, mode 0600, of the user `dueno`
    ArchivoTomado,  // the same, held locked (flock) by this process
    Enlace,         // a link to `destino`
    Tubo,           // a named pipe
    Carpeta,        // a folder with a file in it
};

// Every kind of thing planted at the old lock file's name, `ajeno` and
// `noExiste` the targets of a link there (a file outside and a name with
// nothing).
struct Plantacion {
    const char* porque;
    Planta planta;
    QString destino; // of a link
};
inline QList<Plantacion> plantaciones(const QString& ajeno, const QString& noExiste)
{
    return {
        {"a lock file left behind", Planta::Archivo, {}},
        {"a lock file of another user that only he may open", Planta::ArchivoPrivado, {}},
        {"a lock file held locked", Planta::ArchivoTomado, {}},
        {"a link to a file outside", Planta::Enlace, ajeno},
        {"a dangling link", Planta::Enlace, noExiste},
        {"a named pipe", Planta::Tubo, {}},
        {"a folder", Planta::Carpeta, {}},
    };
}

// Something planted at the old lock file's name of a program folder, which
// no run may change.
class Plantado {
public:
    Plantado(const QString& carpeta, Planta planta, const QString& destino = {}, uid_t dueno = 0)
        : ruta_(QDir(carpeta).filePath(ArchivoCerrojoAnterior))
        , planta_(planta)
        , destino_(destino)
    {
        const QByteArray nombre = QFile::encodeName(ruta_);
        switch (planta) {
        case Planta::Archivo:
        case Planta::ArchivoPrivado:
        case Planta::ArchivoTomado:
            escribe(ruta_, Contenido);
            if (planta == Planta::ArchivoPrivado) {
                EXPECT_EQ(::chmod(nombre.constData(), 0600), 0);
                if (dueno != ::geteuid()) {
                    EXPECT_EQ(::chown(nombre.constData(), dueno, dueno), 0);
                }
            }
            if (planta == Planta::ArchivoTomado) {
                tomado_ = ::open(nombre.constData(), O_RDONLY | O_CLOEXEC);
                EXPECT_EQ(::flock(tomado_, LOCK_EX | LOCK_NB), 0);
            }
            break;
        case Planta::Enlace: EXPECT_TRUE(QFile::link(destino, ruta_)); break;
        case Planta::Tubo: EXPECT_EQ(::mkfifo(nombre.constData(), 0644), 0); break;
        case Planta::Carpeta:
            EXPECT_TRUE(QDir(carpeta).mkdir(ArchivoCerrojoAnterior));
            escribe(ruta_ + QStringLiteral("/dentro"), Contenido);
            break;
        }
        EXPECT_EQ(::lstat(nombre.constData(), &antes_), 0);
    }
    ~Plantado()
    {
        if (tomado_ >= 0)
            ::close(tomado_);
    }
    Plantado(const Plantado&) = delete;
    Plantado& operator=(const Plantado&) = delete;

    // The same entry, of the same kind, owner and mode, holding the same.
    void sigueIgual() const
    {
        struct stat ahora {};
        ASSERT_EQ(::lstat(QFile::encodeName(ruta_).constData(), &ahora), 0) << "it was removed";
        EXPECT_EQ(ahora.st_ino, antes_.st_ino);
        EXPECT_EQ(ahora.st_mode, antes_.st_mode);
        EXPECT_EQ(ahora.st_uid, antes_.st_uid);
        switch (planta_) {
        case Planta::Archivo:
        case Planta::ArchivoPrivado:
        case Planta::ArchivoTomado: EXPECT_EQ(lee(ruta_), Contenido); break;
        case Planta::Enlace: EXPECT_EQ(QFile::symLinkTarget(ruta_), destino_); break;
        case Planta::Tubo: break;
        case Planta::Carpeta:
            EXPECT_EQ(entradas(ruta_), QStringList{QStringLiteral("dentro")});
            EXPECT_EQ(lee(ruta_ + QStringLiteral("/dentro")), Contenido);
            break;
        }
    }

private:
    static constexpr const char* Contenido = "4194301\nPelvanto\notro-equipo\n";

    QString ruta_;
    Planta planta_;
    QString destino_;
    struct stat antes_ {};
    int tomado_ = -1;
};

} // namespace sitiopaquetes
