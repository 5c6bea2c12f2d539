#include "updater/cerrojo.h"

#include "platform/systemerror.h"
#include "updater/nombres.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace updater {

namespace {

// Changes at the name between two looks (a file removed, a link planted)
// are met by looking again, a few times.
constexpr int Intentos = 10;

bool mismoArchivo(int descriptor, const QByteArray& ruta)
{
    struct stat abierto {};
    struct stat nombrado {};
    return ::fstat(descriptor, &abierto) == 0 && ::lstat(ruta.constData(), &nombrado) == 0 &&
           abierto.st_dev == nombrado.st_dev && abierto.st_ino == nombrado.st_ino;
}

// Why the program folder `carpeta` cannot hold the lock file, when it is
// missing or no folder; empty when it is a folder.
QString sinCarpeta(const QString& carpeta)
{
    struct stat st {};
    const bool existe = ::stat(QFile::encodeName(carpeta).constData(), &st) == 0;
    const int numero = errno;
    if (existe && S_ISDIR(st.st_mode))
        return {};
    if (existe || numero == ENOTDIR)
        return QStringLiteral("la carpeta de los programas %1 no existe: en esa ruta hay un archivo")
            .arg(carpeta);
    if (numero == ENOENT)
        return QStringLiteral("la carpeta de los programas %1 no existe").arg(carpeta);
    return QStringLiteral("no se puede llegar a la carpeta de los programas %1: %2")
        .arg(carpeta, platform::systemErrorText(numero));
}

// The lock file at `ruta`, open without following a link; -1 with errno
// set when it cannot be. A new file is readable by all, so that an updater
// run by another user can lock it too: locking needs no writing.
int abre(const QByteArray& ruta)
{
    const int nuevo = ::open(ruta.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (nuevo >= 0) {
        ::fchmod(nuevo, 0644);
        return nuevo;
    }
    if (errno != EEXIST)
        return -1;
    const int existente = ::open(ruta.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (existente >= 0 || errno != EACCES)
        return existente;
    return ::open(ruta.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

} // namespace

CerrojoCarpeta::~CerrojoCarpeta()
{
    suelta();
}

CerrojoCarpeta::Estado CerrojoCarpeta::toma(const QString& ruta, QString& error)
{
    suelta();
    const QByteArray nombre = QFile::encodeName(ruta);
    const QString carpeta = QFileInfo(ruta).absolutePath();
    for (int intento = 0; intento < Intentos; ++intento) {
        // Only a plain file may stay at the name.
        if (!despeja(ruta, false, error))
            return Estado::Fallo;
        const int fd = abre(nombre);
        if (fd < 0) {
            const int numero = errno;
            if (numero == ENOENT || numero == ENOTDIR) {
                // Either the file went between two looks, or there is no
                // folder to hold it.
                error = sinCarpeta(carpeta);
                if (!error.isEmpty())
                    return Estado::Fallo;
                continue;
            }
            if (numero == EEXIST || numero == ELOOP)
                continue; // the name changed meanwhile
            if (numero == EACCES && ocupante(ruta) == Ocupante::Archivo) {
                // No updater made a file nobody may read: it is planted.
                if (!borra(ruta, error))
                    return Estado::Fallo;
                continue;
            }
            error = QStringLiteral("no se puede escribir en la carpeta %1: %2")
                        .arg(carpeta, platform::systemErrorText(numero));
            return Estado::Fallo;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            continue; // a pipe or a device planted meanwhile: removed above
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int numero = errno;
            ::close(fd);
            if (numero == EWOULDBLOCK)
                return Estado::Ocupado;
            error = QStringLiteral("no se pudo bloquear el archivo %1: %2")
                        .arg(QFileInfo(ruta).fileName(), platform::systemErrorText(numero));
            return Estado::Fallo;
        }
        // The run that held the lock removed the file before letting it go:
        // a lock on a file that no longer has the name guards nothing.
        if (!mismoArchivo(fd, nombre)) {
            ::close(fd);
            continue;
        }
        ruta_ = ruta;
        descriptor_ = fd;
        return Estado::Tomado;
    }
    error = QStringLiteral("el archivo %1 cambia sin cesar").arg(QFileInfo(ruta).fileName());
    return Estado::Fallo;
}

void CerrojoCarpeta::suelta()
{
    if (descriptor_ < 0)
        return;
    const QByteArray nombre = QFile::encodeName(ruta_);
    if (mismoArchivo(descriptor_, nombre))
        ::unlink(nombre.constData());
    ::close(descriptor_);
    descriptor_ = -1;
    ruta_.clear();
}

} // namespace updater
