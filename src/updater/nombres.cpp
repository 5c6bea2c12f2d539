#include "updater/nombres.h"

#include "platform/systemerror.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace updater {

namespace {

QString nombre(const QString& ruta)
{
    return QFileInfo(ruta).fileName();
}

} // namespace

Ocupante ocupante(const QString& ruta)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0)
        return Ocupante::Nada;
    if (S_ISREG(st.st_mode))
        return Ocupante::Archivo;
    if (S_ISDIR(st.st_mode))
        return Ocupante::Carpeta;
    return Ocupante::Otro;
}

std::optional<Identidad> identidad(const QString& ruta)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return Identidad{quint64(st.st_dev), quint64(st.st_ino)};
}

QString esCarpeta(const QString& ruta)
{
    return QStringLiteral("%1 es una carpeta, no un archivo: quítela o cámbiele el nombre").arg(nombre(ruta));
}

QString queHay(const QString& ruta)
{
    const QFileInfo info(ruta);
    if (info.isSymLink()) {
        const QString destino = QFile::symLinkTarget(ruta);
        return info.exists() ? QStringLiteral("un enlace a %1").arg(destino)
                             : QStringLiteral("un enlace a %1, que no lleva a ningún archivo").arg(destino);
    }
    switch (ocupante(ruta)) {
    case Ocupante::Nada: return QStringLiteral("nada");
    case Ocupante::Archivo: return QStringLiteral("un archivo común");
    case Ocupante::Carpeta: return QStringLiteral("una carpeta");
    case Ocupante::Otro: break;
    }
    return QStringLiteral("una tubería, un conector o un dispositivo");
}

bool despeja(const QString& ruta, bool quitaArchivo, QString& error)
{
    switch (ocupante(ruta)) {
    case Ocupante::Nada: return true;
    case Ocupante::Carpeta: error = esCarpeta(ruta); return false;
    case Ocupante::Archivo:
        if (!quitaArchivo)
            return true;
        break;
    case Ocupante::Otro: break;
    }
    return borra(ruta, error);
}

bool borra(const QString& ruta, QString& error)
{
    if (::unlink(QFile::encodeName(ruta).constData()) == 0 || errno == ENOENT)
        return true;
    error =
        errno == EISDIR
            ? esCarpeta(ruta)
            : QStringLiteral("no se pudo borrar %1: %2").arg(nombre(ruta), platform::systemErrorText(errno));
    return false;
}

void borraSiEs(const QString& ruta, const std::optional<Identidad>& cual)
{
    if (cual && identidad(ruta) == cual)
        ::unlink(QFile::encodeName(ruta).constData());
}

bool renombra(const QString& origen, const QString& destino, QString& error)
{
    const QByteArray de = QFile::encodeName(origen);
    const QByteArray a = QFile::encodeName(destino);
    if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, a.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system without the no-replace rename: a second name that
    // link() refuses to put over anything, then the first one removed.
    if (errno == EINVAL || errno == ENOSYS) {
        if (::link(de.constData(), a.constData()) == 0) {
            if (::unlink(de.constData()) == 0)
                return true;
            const int numero = errno;
            ::unlink(a.constData());
            errno = numero;
        }
    }
    // Read before ocupante(), whose lstat() sets errno of its own.
    const int numero = errno;
    error = ocupante(destino) == Ocupante::Carpeta ? esCarpeta(destino) : platform::systemErrorText(numero);
    return false;
}

bool reemplaza(const QString& origen, const QString& destino, QString& error)
{
    if (::rename(QFile::encodeName(origen).constData(), QFile::encodeName(destino).constData()) == 0)
        return true;
    const int numero = errno;
    error = ocupante(destino) == Ocupante::Carpeta ? esCarpeta(destino) : platform::systemErrorText(numero);
    return false;
}

} // namespace updater
