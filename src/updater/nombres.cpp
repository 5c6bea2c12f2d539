#include "updater/nombres.h"

#include "platform/systemerror.h"
#include "updater/montajes.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace updater {

namespace {

QByteArray c(const QString& nombre)
{
    return QFile::encodeName(nombre);
}

QString soloNombre(const QString& nombre)
{
    return QFileInfo(nombre).fileName();
}

bool lstatEn(int carpeta, const QString& nombre, struct stat& st)
{
    return ::fstatat(carpeta, c(nombre).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

Ocupante ocupante(int carpeta, const QString& nombre)
{
    struct stat st {};
    if (!lstatEn(carpeta, nombre, st))
        return Ocupante::Nada;
    if (S_ISREG(st.st_mode))
        return Ocupante::Archivo;
    if (S_ISDIR(st.st_mode))
        return Ocupante::Carpeta;
    return Ocupante::Otro;
}

std::optional<Identidad> identidad(int carpeta, const QString& nombre)
{
    struct stat st {};
    if (!lstatEn(carpeta, nombre, st) || !S_ISREG(st.st_mode))
        return std::nullopt;
    return Identidad{quint64(st.st_dev), quint64(st.st_ino)};
}

std::optional<Identidad> identidad(const QString& ruta)
{
    return identidad(AT_FDCWD, ruta);
}

QString esCarpeta(int carpeta, const QString& nombre)
{
    return QStringLiteral("%1 es una carpeta, no un archivo: %2quítela o cámbiele el nombre")
        .arg(soloNombre(nombre), desmontaPrimero(carpeta, nombre));
}

QString queHay(int carpeta, const QString& nombre)
{
    struct stat st {};
    if (lstatEn(carpeta, nombre, st) && S_ISLNK(st.st_mode)) {
        QByteArray destino(4096, '\0');
        const ssize_t largo = ::readlinkat(carpeta, c(nombre).constData(), destino.data(),
                                           size_t(destino.size()));
        destino.truncate(qMax<ssize_t>(0, qMin<ssize_t>(largo, destino.size())));
        // Where it leads, as seen from the folder: a relative link is read
        // there, not from this process's own folder.
        struct stat alli {};
        const bool lleva = ::fstatat(carpeta, c(nombre).constData(), &alli, 0) == 0;
        // Whoever planted the link chose its target: a line break in it
        // must not break the message.
        const QString a = legible(QFile::decodeName(destino));
        return lleva ? QStringLiteral("un enlace a %1").arg(a)
                     : QStringLiteral("un enlace a %1, que no lleva a ningún archivo").arg(a);
    }
    switch (ocupante(carpeta, nombre)) {
    case Ocupante::Nada: return QStringLiteral("nada");
    case Ocupante::Archivo: return QStringLiteral("un archivo común");
    case Ocupante::Carpeta: return QStringLiteral("una carpeta");
    case Ocupante::Otro: break;
    }
    return QStringLiteral("una tubería, un conector o un dispositivo");
}

bool despeja(int carpeta, const QString& nombre, bool quitaArchivo, QString& error)
{
    switch (ocupante(carpeta, nombre)) {
    case Ocupante::Nada: return true;
    case Ocupante::Carpeta: error = esCarpeta(carpeta, nombre); return false;
    case Ocupante::Archivo:
        if (!quitaArchivo)
            return true;
        break;
    case Ocupante::Otro: break;
    }
    return borra(carpeta, nombre, error);
}

bool borra(int carpeta, const QString& nombre, QString& error)
{
    if (::unlinkat(carpeta, c(nombre).constData(), 0) == 0 || errno == ENOENT)
        return true;
    error = errno == EISDIR ? esCarpeta(carpeta, nombre)
                            : QStringLiteral("no se pudo borrar %1: %2")
                                  .arg(soloNombre(nombre), platform::systemErrorText(errno));
    return false;
}

void borraSiEs(int carpeta, const QString& nombre, const std::optional<Identidad>& cual)
{
    if (cual && identidad(carpeta, nombre) == cual)
        ::unlinkat(carpeta, c(nombre).constData(), 0);
}

bool renombra(int carpeta, const QString& origen, const QString& destino, QString& error)
{
    const QByteArray de = c(origen);
    const QByteArray a = c(destino);
    if (::renameat2(carpeta, de.constData(), carpeta, a.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system without the no-replace rename: a second name that
    // link() refuses to put over anything, then the first one removed.
    if (errno == EINVAL || errno == ENOSYS) {
        if (::linkat(carpeta, de.constData(), carpeta, a.constData(), 0) == 0) {
            if (::unlinkat(carpeta, de.constData(), 0) == 0)
                return true;
            const int numero = errno;
            ::unlinkat(carpeta, a.constData(), 0);
            errno = numero;
        }
    }
    // Read before ocupante(), whose fstatat() sets errno of its own.
    const int numero = errno;
    error = ocupante(carpeta, destino) == Ocupante::Carpeta ? esCarpeta(carpeta, destino)
                                                            : platform::systemErrorText(numero);
    return false;
}

bool reemplaza(int carpeta, const QString& origen, const QString& destino, QString& error)
{
    if (::renameat(carpeta, c(origen).constData(), carpeta, c(destino).constData()) == 0)
        return true;
    const int numero = errno;
    error = ocupante(carpeta, destino) == Ocupante::Carpeta ? esCarpeta(carpeta, destino)
                                                            : platform::systemErrorText(numero);
    return false;
}

} // namespace updater
