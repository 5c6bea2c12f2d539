#include "updater/cerrojo.h"

#include "platform/folderat.h"
#include "platform/systemerror.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace updater {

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

// The processes that hold a lock on the file `st` describes, each as
// "4242, pelvanto", as /proc/locks (its holder's number and the file's
// device and inode) and /proc/<number>/comm tell them; a process of another
// process namespace, whose number is not told, is left out.
QStringList quienesRetienen(const struct stat& st)
{
    QStringList procesos;
    QFile cerrojos(QStringLiteral("/proc/locks"));
    if (!cerrojos.open(QIODevice::ReadOnly))
        return procesos;
    // "1: FLOCK  ADVISORY  WRITE 4242 08:01:131090 0 EOF"; a waiter's line
    // has "->" after the number.
    const QByteArray archivo = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':' +
                               QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':' +
                               QByteArray::number(quint64(st.st_ino));
    for (const QByteArray& linea : cerrojos.readAll().split('\n')) {
        const QList<QByteArray> campos = linea.simplified().split(' ');
        if (campos.size() < 6 || campos[1] == "->" || campos[5] != archivo)
            continue;
        bool ok = false;
        const qint64 pid = campos[4].toLongLong(&ok);
        if (!ok || pid <= 0)
            continue;
        QFile nombre(QStringLiteral("/proc/%1/comm").arg(pid));
        const QString comando = nombre.open(QIODevice::ReadOnly)
                                    ? QString::fromUtf8(nombre.readAll().trimmed())
                                    : QString();
        const QString proceso = comando.isEmpty() ? QString::number(pid)
                                                  : QStringLiteral("%1, %2").arg(pid).arg(comando);
        if (!procesos.contains(proceso))
            procesos << proceso;
    }
    return procesos;
}

// Why the folder `carpeta`, whose lock someone holds, cannot be taken, and
// how to find who.
QString bloqueada(const QString& carpeta, const struct stat& st)
{
    // Any process that may read the folder may hold its lock, not only an
    // updater.
    const QStringList procesos = quienesRetienen(st);
    const QString quien =
        procesos.isEmpty() ? QStringLiteral(" (el administrador ve cuál con sudo lslocks)")
        : procesos.size() == 1
            ? QStringLiteral(": la tiene el proceso %1 (el administrador lo confirma con sudo lslocks)")
                  .arg(procesos[0])
            : QStringLiteral(": la tienen los procesos %1 (el administrador lo confirma con sudo lslocks)")
                  .arg(procesos.join(QStringLiteral("; ")));
    return QStringLiteral(
               "la carpeta de los programas %1 está bloqueada por otra actualización en curso o por "
               "otro programa%2")
        .arg(carpeta, quien);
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
