#include "updater/cerrojo.h"

#include "platform/folderat.h"
#include "platform/systemerror.h"
#include "updater/montajes.h"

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
        return QStringLiteral("la carpeta de los programas %1 no existe").arg(legible(carpeta));
    if (numero == ENOTDIR)
        return QStringLiteral("la carpeta de los programas %1 no existe: en esa ruta hay un archivo")
            .arg(legible(carpeta));
    // Reached, but not to be read: a folder this user may write, maybe, and
    // not list.
    struct stat st {};
    if (numero == EACCES && ::stat(QFile::encodeName(carpeta).constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return QStringLiteral(
                   "no se puede leer la carpeta de los programas %1: este usuario no tiene permiso "
                   "para ver lo que contiene")
            .arg(legible(carpeta));
    return QStringLiteral("no se puede llegar a la carpeta de los programas %1: %2")
        .arg(legible(carpeta), platform::systemErrorText(numero));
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
    // Any process may give itself any name, a line break included.
    return comando.isEmpty() ? QString::number(pid) : QStringLiteral("%1, %2").arg(pid).arg(legible(comando));
}

// A line of a descriptor's fdinfo after "lock:" that is a granted lock (not
// a waiter's, which has "->" after the number) on the file `archivo`
// ("08:01:131090": device and inode).
bool cerrojoDe(const QByteArray& linea, const QByteArray& archivo)
{
    // "1: FLOCK  ADVISORY  WRITE 4242 08:01:131090 0 EOF"
    const QList<QByteArray> campos = linea.simplified().split(' ');
    return campos.size() >= 6 && campos[1] != "->" && campos[5] == archivo;
}

// The processes that hold a lock on a file, as far as this user may look.
struct Retenedores {
    QList<qint64> vistos; // each confirmed to hold it now
    bool ciego = false;   // some process's descriptors this user may not look at
};

// True when the process `pid`'s descriptor `fd` is an opening of the file
// `st` describes that holds its lock now.
bool retiene(qint64 pid, const QString& fd, const struct stat& st, const QByteArray& archivo)
{
    struct stat abierto {};
    const QString ruta = QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(fd);
    if (::stat(QFile::encodeName(ruta).constData(), &abierto) != 0 || abierto.st_dev != st.st_dev ||
        abierto.st_ino != st.st_ino)
        return false;
    QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
    if (!info.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& linea : info.readAll().split('\n')) {
        if (linea.startsWith("lock:") && cerrojoDe(linea.mid(5), archivo))
            return true;
    }
    return false;
}

// The processes whose open descriptors of the file `st` describes hold its
// lock now, as /proc/<number>/fd and fdinfo show them to this user: a lock
// taken by one process is held by every descriptor that shares its opening
// (a child that inherited it, a process it was passed to), and lives on
// after the process that took it has ended. Only what fdinfo shows is
// taken: the number /proc/locks gives is the taker's, which may have ended
// and may now be another process's.
Retenedores quienesTienen(const struct stat& st)
{
    const QByteArray archivo = idEnProcLocks(st.st_dev, st.st_ino);
    Retenedores retenedores;
    QDirIterator procesosVistos(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (procesosVistos.hasNext()) {
        const QString numero = procesosVistos.nextFileInfo().fileName();
        bool ok = false;
        const qint64 pid = numero.toLongLong(&ok);
        if (!ok || pid <= 0)
            continue;
        const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
        if (::access(QFile::encodeName(fds).constData(), R_OK | X_OK) != 0) {
            // A process that ended meanwhile holds nothing.
            retenedores.ciego = retenedores.ciego || errno == EACCES || errno == EPERM;
            continue;
        }
        // Every entry, whatever it leads to (a folder, a socket).
        QDirIterator entradas(fds, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        while (entradas.hasNext()) {
            if (retiene(pid, entradas.nextFileInfo().fileName(), st, archivo) &&
                !retenedores.vistos.contains(pid))
                retenedores.vistos << pid;
        }
    }
    return retenedores;
}

// Why the folder `carpeta`, whose lock someone holds, cannot be taken, and
// who holds it: the processes confirmed to hold it now, and, where this
// user may not look at every process, the administrator's order that
// lists every process that has the folder open, the holders among them.
QString bloqueada(const QString& carpeta, const struct stat& st)
{
    // Any process that may read the folder may hold its lock, not only an
    // updater.
    const Retenedores retenedores = quienesTienen(st);
    QStringList nombrados;
    for (const qint64 pid : retenedores.vistos)
        nombrados << proceso(pid);
    QString quien =
        nombrados.isEmpty() ? QStringLiteral("la tiene un proceso que este usuario no puede ver")
        : nombrados.size() == 1
            ? QStringLiteral("la tiene el proceso %1").arg(nombrados[0])
            : QStringLiteral("la tienen los procesos %1").arg(nombrados.join(QStringLiteral("; ")));
    if (retenedores.ciego || nombrados.isEmpty()) {
        if (!nombrados.isEmpty())
            quien += QStringLiteral(", y quizá otros que este usuario no puede ver");
        quien += QStringLiteral(
                     ". El administrador ve todos los procesos que tienen abierta la carpeta, entre "
                     "ellos los que la bloquean, con la orden\r\n%1\r\nque da el usuario, el número y "
                     "el nombre de cada uno")
                     .arg(ordenesEnLineas({(necesitaAdministrador() ? QStringLiteral("sudo fuser -v ")
                                                                    : QStringLiteral("fuser -v ")) +
                                           entreComillas(absoluta(carpeta))}));
    }
    return QStringLiteral(
               "la carpeta de los programas %1 está bloqueada por otra actualización en curso o por "
               "otro programa: %2")
        .arg(legible(carpeta), quien);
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
                        .arg(legible(carpeta), platform::systemErrorText(numero));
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
    error = QStringLiteral("la carpeta de los programas %1 cambia sin cesar").arg(legible(carpeta));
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
