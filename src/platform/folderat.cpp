#include "platform/folderat.h"

#include <QByteArray>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

QStringList entriesAt(int folder)
{
    QStringList names;
    // A description of its own, so that reading never moves another's
    // position in the folder.
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..")
            names << QFile::decodeName(name);
    }
    ::closedir(dir);
    return names;
}

QString pathOf(int folder)
{
    QByteArray target(4096, '\0');
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(folder);
    const ssize_t length = ::readlink(link.constData(), target.data(), size_t(target.size()));
    if (length <= 0 || length >= target.size())
        return {};
    target.truncate(length);
    // The kernel's mark of a folder that was removed while open.
    if (target.endsWith(" (deleted)"))
        return {};
    return QFile::decodeName(target);
}

} // namespace platform
