/*
 * Removes or measures a folder tree below an open parent descriptor without leaving one file
 * system and one mount. lugarDe records the program folder's device and kernel mount number.
 * enElLugar checks each folder opened later against that Lugar and refuses mount roots. borraDesde
 * walks by descriptors with openat, fdopendir and unlinkat, one recursion per subfolder. mideArbol
 * hands nftw a /proc/self/fd path and sums through thread_local state, which it sets before the
 * walk and clears after it.
 */
#include "updater/arbol.h"

#include "platform/systemerror.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace updater {

namespace {

// The kernel's number of the mount the file open at `fd` lies on.
std::optional<quint64> montajeDe(int fd)
{
    struct statx sx {};
    // The mount number is taken from statx only when the kernel sets STATX_MNT_ID in the returned
    // mask, since a kernel that does not know the field leaves it unfilled.
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &sx) == 0 &&
        (sx.stx_mask & STATX_MNT_ID) != 0)
        return sx.stx_mnt_id;
    // A kernel whose statx() does not tell it tells it here.
    QFile info(QStringLiteral("/proc/self/fdinfo/%1").arg(fd));
    if (!info.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The fdinfo line reads like "mnt_id:\t42": mid(7) skips the seven-character key, trimmed()
    // drops the tab, and 42 is returned.
    for (const QByteArray& linea : info.readAll().split('\n')) {
        if (!linea.startsWith("mnt_id:"))
            continue;
        bool ok = false;
        const quint64 id = linea.mid(7).trimmed().toULongLong(&ok);
        if (ok)
            return id;
    }
    return std::nullopt;
}

// True when the folder open at `fd` is the root of a mount.
bool esRaizDeMontaje(int fd)
{
    struct statx sx {};
    // True only when the kernel both reports the mount-root attribute in the mask and sets it; a
    // kernel that does not report it gives false, leaving the mount number comparison as the
    // check.
    return ::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, 0, &sx) == 0 &&
           (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
           (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

} // namespace

std::optional<Lugar> lugarDe(int carpeta)
{
    struct stat st {};
    const std::optional<quint64> montaje = montajeDe(carpeta);
    // Fails when the mount number is unknown, so every Lugar carries one and enElLugar never
    // matches two unknown mounts as equal.
    if (::fstat(carpeta, &st) != 0 || !montaje)
        return std::nullopt;
    return Lugar{st.st_dev, montaje};
}

namespace {

// Whether the folder open at `fd` lies at `lugar` and is no mount's root.
bool enElLugar(int fd, const Lugar& lugar)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_dev == lugar.disco && montajeDe(fd) == lugar.montaje &&
           !esRaizDeMontaje(fd);
}

bool borraDesde(int padre, const QString& nombre, const Lugar& lugar, const QString& donde, QString& porque,
                int hondura)
{
    // porque is shared by reference through the whole recursion, so only the first reason is kept;
    // returning false lets each failure be written as return queda(...).
    const auto queda = [&porque](const QString& motivo) {
        if (porque.isEmpty())
            porque = motivo;
        return false;
    };
    // Depth is 0 at the folder borraArbol names, so with HonduraMaxima 64 a folder 65 levels down
    // is refused and its branch stays.
    if (hondura > HonduraMaxima)
        return queda(QStringLiteral("tiene más de %1 niveles de carpetas").arg(HonduraMaxima));
    const QByteArray n = QFile::encodeName(nombre);
    // With O_NOFOLLOW, a link at this name fails to open instead of leading elsewhere.
    const int fd = ::openat(padre, n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return queda(QStringLiteral("no se pudo abrir %1: %2").arg(donde, platform::systemErrorText(errno)));
    if (!enElLugar(fd, lugar)) {
        ::close(fd);
        return queda(QStringLiteral("en %1 está montada otra unidad o carpeta").arg(donde));
    }
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return queda(QStringLiteral("no se pudo leer %1: %2").arg(donde, platform::systemErrorText(errno)));
    }
    bool todo = true;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        const QString dentro = QFile::decodeName(e->d_name);
        const QString ruta = donde + QLatin1Char('/') + dentro;
        struct stat es {};
        if (::fstatat(fd, e->d_name, &es, AT_SYMLINK_NOFOLLOW) != 0)
            todo = queda(QStringLiteral("no se pudo ver %1: %2").arg(ruta, platform::systemErrorText(errno)));
        else if (S_ISDIR(es.st_mode))
            todo = borraDesde(fd, dentro, lugar, ruta, porque, hondura + 1) && todo;
        else if (::unlinkat(fd, e->d_name, 0) != 0)
            todo = queda(
                QStringLiteral("no se pudo borrar %1: %2").arg(ruta, platform::systemErrorText(errno)));
    }
    ::closedir(dir);
    // A folder is unlinked only when all it held is gone; otherwise it stays under its name with
    // what remains.
    if (!todo)
        return false;
    if (::unlinkat(padre, n.constData(), AT_REMOVEDIR) != 0)
        return queda(QStringLiteral("no se pudo borrar %1: %2").arg(donde, platform::systemErrorText(errno)));
    return true;
}

// What one measure adds up: nftw() calls a plain function.
thread_local Medida sumada;
// Points at the caller's Lugar only while mideArbol runs; sumaEntrada dereferences it.
thread_local const Lugar* medido = nullptr;

int sumaEntrada(const char* ruta, const struct stat* st, int tipo, struct FTW*)
{
    // nftw gives a path, so the folder is reopened without following a link and checked against
    // the mount; a folder elsewhere is skipped with its subtree, neither counted nor marked.
    if (tipo == FTW_D) {
        const int fd = ::open(ruta, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const bool dentro = fd >= 0 && enElLugar(fd, *medido);
        if (fd >= 0)
            ::close(fd);
        if (!dentro)
            return FTW_SKIP_SUBTREE;
        // Emptied by this user only where it may list, enter and write.
        if (::faccessat(AT_FDCWD, ruta, R_OK | W_OK | X_OK, AT_EACCESS) != 0)
            sumada.ajena = true;
    }
    // An unreadable folder or an entry whose stat failed marks the tree as foreign; its bytes are
    // not added, since st is not valid then.
    if (tipo == FTW_DNR || tipo == FTW_NS)
        sumada.ajena = true;
    if (tipo == FTW_F || tipo == FTW_D || tipo == FTW_SL || tipo == FTW_SLN)
        sumada.bytes += qint64(st->st_blocks) * 512;
    return FTW_CONTINUE;
}

} // namespace

bool borraArbol(int padre, const QString& nombre, const Lugar& lugar, const QString& donde, QString& porque)
{
    return borraDesde(padre, nombre, lugar, donde, porque, 0);
}

Medida mideArbol(int padre, const QString& nombre, const Lugar& lugar)
{
    // Reset here because thread_local state outlives each call.
    sumada = {};
    medido = &lugar;
    // Through the folder held, by its descriptor's name in /proc.
    const QByteArray ruta = "/proc/self/fd/" + QByteArray::number(padre) + '/' + QFile::encodeName(nombre);
    ::nftw(ruta.constData(), sumaEntrada, 16, FTW_PHYS | FTW_MOUNT | FTW_ACTIONRETVAL);
    medido = nullptr;
    return sumada;
}

} // namespace updater
