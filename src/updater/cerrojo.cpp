#include "updater/cerrojo.h"

#include "platform/folderat.h"
#include "platform/systemerror.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace updater {

QByteArray idEnProcLocks(dev_t dispositivo, ino_t inodo)
{
    return QByteArray::number(major(dispositivo), 16).rightJustified(2, '0') + ':' +
           QByteArray::number(minor(dispositivo), 16).rightJustified(2, '0') + ':' +
           QByteArray::number(quint64(inodo));
}

namespace {

// A folder put in the place of another at the same path between two looks
// is met by looking again, a few times.
constexpr int Intentos = 10;

// Why the program folder `carpeta` cannot be opened, after open() failed
// with `numero`.
QString sinCarpeta(const QString& carpeta, int numero)
{
    if (numero == ENOENT)
        return QStringLiteral("la carpeta de los programas %1 no existe").arg(carpeta);
    if (numero == ENOTDIR)
        return QStringLiteral("la carpeta de los programas %1 no existe: en esa ruta hay un archivo")
            .arg(carpeta);
    // Reached, but not to be read: a folder this user may write, maybe, and
    // not list.
    struct stat st {};
    if (numero == EACCES && ::stat(QFile::encodeName(carpeta).constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return QStringLiteral(
                   "no se puede leer la carpeta de los programas %1: este usuario no tiene permiso "
                   "para ver lo que contiene")
            .arg(carpeta);
    return QStringLiteral("no se puede llegar a la carpeta de los programas %1: %2")
        .arg(carpeta, platform::systemErrorText(numero));
}

// True while the path `ruta` leads to the folder open at `descriptor`.
bool mismaCarpeta(int descriptor, const QByteArray& ruta)
{
    struct stat abierta {};
    struct stat nombrada {};
    return ::fstat(descriptor, &abierta) == 0 && ::stat(ruta.constData(), &nombrada) == 0 &&
           abierta.st_dev == nombrada.st_dev && abierta.st_ino == nombrada.st_ino;
}

// "4242, pelvanto", as /proc/<number>/comm tells it; the bare number when
// it does not.
QString proceso(qint64 pid)
{
    QFile nombre(QStringLiteral("/proc/%1/comm").arg(pid));
    const QString comando = nombre.open(QIODevice::ReadOnly) ? QString::fromUtf8(nombre.readAll().trimmed())
                                                             : QString();
    return comando.isEmpty() ? QString::number(pid) : QStringLiteral("%1, %2").arg(pid).arg(comando);
}

// A line of /proc/locks, or of a descriptor's fdinfo after "lock:", that is
// a granted lock (not a waiter's, which has "->" after the number) on the
// file `archivo` ("08:01:131090": device and inode); the number of the
// process that took it, or 0.
qint64 tomador(const QByteArray& linea, const QByteArray& archivo)
{
    // "1: FLOCK  ADVISORY  WRITE 4242 08:01:131090 0 EOF"
    const QList<QByteArray> campos = linea.simplified().split(' ');
    if (campos.size() < 6 || campos[1] == "->" || campos[5] != archivo)
        return 0;
    bool ok = false;
    const qint64 pid = campos[4].toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

// The processes whose open descriptors of the file `st` describes hold its
// lock now, as /proc/<number>/fd and fdinfo show them to this user: a lock
// taken by one process is held by every descriptor that shares its opening
// (a child that inherited it, a process it was passed to), and lives on
// after the process that took it has ended.
QList<qint64> quienesTienen(const struct stat& st, const QByteArray& archivo)
{
    QList<qint64> procesos;
    QDirIterator procesosVistos(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (procesosVistos.hasNext()) {
        const QString numero = procesosVistos.nextFileInfo().fileName();
        bool ok = false;
        const qint64 pid = numero.toLongLong(&ok);
        if (!ok || pid <= 0)
            continue;
        const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
        // Every entry, whatever it leads to (a folder, a socket); none when
        // this user may not look.
        QDirIterator entradas(fds, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        while (entradas.hasNext()) {
            const QString fd = entradas.nextFileInfo().fileName();
            struct stat abierto {};
            if (::stat(QFile::encodeName(fds + QLatin1Char('/') + fd).constData(), &abierto) != 0 ||
                abierto.st_dev != st.st_dev || abierto.st_ino != st.st_ino)
                continue;
            QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
            if (!info.open(QIODevice::ReadOnly))
                continue;
            bool tiene = false;
            for (const QByteArray& linea : info.readAll().split('\n'))
                tiene = tiene || (linea.startsWith("lock:") && tomador(linea.mid(5), archivo) != 0);
            if (tiene && !procesos.contains(pid))
                procesos << pid;
        }
    }
    return procesos;
}

// Who holds the lock on the file `st` describes, in words to follow "la
// tiene…": the processes that hold it now when this user may see them; the
// process /proc/locks says took it, when that one has ended or no longer
// holds it, is said to be so. Empty when nobody can be named (a process of
// another process namespace, whose number is not told).
QString quienRetiene(const struct stat& st)
{
    // /proc/locks tells who took each lock, with the file's device and inode.
    const QByteArray archivo = idEnProcLocks(st.st_dev, st.st_ino);
    QList<qint64> tomadores;
    QFile cerrojos(QStringLiteral("/proc/locks"));
    if (cerrojos.open(QIODevice::ReadOnly)) {
        for (const QByteArray& linea : cerrojos.readAll().split('\n')) {
            const qint64 pid = tomador(linea, archivo);
            if (pid != 0 && !tomadores.contains(pid))
                tomadores << pid;
        }
    }
    const QList<qint64> tienen = quienesTienen(st, archivo);
    QStringList nombrados;
    for (const qint64 pid : tienen)
        nombrados << proceso(pid);
    // A taker whose descriptors this user may not look at (another user's
    // process) may hold it still: it is named as the holder, as far as this
    // user can tell.
    QStringList terminaron;
    for (const qint64 pid : std::as_const(tomadores)) {
        if (tienen.contains(pid))
            continue;
        const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
        if (!QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)))
            terminaron << QStringLiteral("la tomó el proceso %1, que ya terminó").arg(pid);
        else if (::access(QFile::encodeName(fds).constData(), R_OK | X_OK) != 0)
            nombrados << proceso(pid);
        else
            terminaron << QStringLiteral("la tomó el proceso %1, que ya no la tiene").arg(proceso(pid));
    }
    if (nombrados.isEmpty() && terminaron.isEmpty())
        return {};
    QString quien = nombrados.isEmpty() ? QStringLiteral("ningún proceso que este usuario pueda ver")
                    : nombrados.size() == 1
                        ? QStringLiteral("el proceso %1").arg(nombrados[0])
                        : QStringLiteral("los procesos %1").arg(nombrados.join(QStringLiteral("; ")));
    if (!terminaron.isEmpty())
        quien += QStringLiteral("; ") + terminaron.join(QStringLiteral("; "));
    return quien;
}

// Why the folder `carpeta`, whose lock someone holds, cannot be taken, and
// how to find who.
QString bloqueada(const QString& carpeta, const struct stat& st)
{
    // Any process that may read the folder may hold its lock, not only an
    // updater.
    const QString quien = quienRetiene(st);
    const QString dice = quien.isEmpty()
                             ? QStringLiteral(" (el administrador ve cuál con sudo lslocks)")
                             : QStringLiteral(": la %1 %2 (el administrador lo confirma con sudo lslocks)")
                                   .arg(quien.startsWith(QStringLiteral("los ")) ? QStringLiteral("tienen")
                                                                                 : QStringLiteral("tiene"),
                                        quien);
    return QStringLiteral(
               "la carpeta de los programas %1 está bloqueada por otra actualización en curso o por "
               "otro programa%2")
        .arg(carpeta, dice);
}

} // namespace

CerrojoCarpeta::~CerrojoCarpeta()
{
    suelta();
}

CerrojoCarpeta::Estado CerrojoCarpeta::toma(const QString& carpeta, QString& error)
{
    suelta();
    const QByteArray ruta = QFile::encodeName(carpeta);
    for (int intento = 0; intento < Intentos; ++intento) {
        // Reading is all a lock needs: no user who may list the folder is
        // kept out of it.
        const int fd = ::open(ruta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            error = sinCarpeta(carpeta, errno);
            return Estado::Fallo;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int numero = errno;
            struct stat retenida {};
            ::fstat(fd, &retenida);
            ::close(fd);
            if (numero == EWOULDBLOCK) {
                error = bloqueada(carpeta, retenida);
                return Estado::Ocupado;
            }
            error = QStringLiteral("no se pudo bloquear la carpeta de los programas %1: %2")
                        .arg(carpeta, platform::systemErrorText(numero));
            return Estado::Fallo;
        }
        // The folder at the path was moved away and another put there: the
        // lock must be on the one the run will write in.
        if (!mismaCarpeta(fd, ruta)) {
            ::close(fd);
            continue;
        }
        descriptor_ = fd;
        ruta_ = carpeta;
        rutaReal_ = platform::pathOf(fd);
        return Estado::Tomado;
    }
    error = QStringLiteral("la carpeta de los programas %1 cambia sin cesar").arg(carpeta);
    return Estado::Fallo;
}

QString CerrojoCarpeta::ruta() const
{
    // The path as the user gave it while it still leads there (a link on
    // the way stays in it).
    if (descriptor_ < 0 || enSuRuta())
        return ruta_;
    const QString ahora = platform::pathOf(descriptor_);
    return ahora.isEmpty() ? ruta_ : ahora;
}

bool CerrojoCarpeta::enSuRuta() const
{
    return descriptor_ >= 0 && mismaCarpeta(descriptor_, QFile::encodeName(ruta_));
}

void CerrojoCarpeta::suelta()
{
    if (descriptor_ < 0)
        return;
    ::close(descriptor_);
    descriptor_ = -1;
    rutaReal_.clear();
}

} // namespace updater
