#include "platform/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Runs `step` (a read or a write of what is left, from byte `done` on)
// until `size` bytes are through; false at an error or at the file's end.
template <typename Step> bool through(qsizetype size, Step step)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = step(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    return through(bytes.size(), [&](qsizetype done) {
        return ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    });
}

// What the file holds, read back from the disk.
bool holds(int fd, const QByteArray& bytes)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size != bytes.size() || ::lseek(fd, 0, SEEK_SET) != 0)
        return false;
    QByteArray back(bytes.size(), '\0');
    return through(
               back.size(),
               [&](qsizetype done) { return ::read(fd, back.data() + done, size_t(back.size() - done)); }) &&
           back == bytes;
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Locks the whole file open as `fd` for that open alone (an open file's
// lock: freed when the last descriptor of that open closes, however the
// process ends): F_WRLCK by its writer, F_RDLCK by whoever would remove it.
// 0, or the error.
int lockWhole(int fd, short type)
{
    struct flock f {};
    f.l_type = type;
    f.l_whence = SEEK_SET;
    f.l_start = 0;
    f.l_len = 0;
    return ::fcntl(fd, F_OFD_SETLK, &f) == 0 ? 0 : errno;
}

// Another open holds the lock.
bool heldElsewhere(int error)
{
    return error == EAGAIN || error == EACCES;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The files writers of `fileName` left in `folder` when they ended in the
// middle (killed, the machine off): each removed once its lock is taken,
// which proves that no writer holds it. One whose lock cannot be taken (its
// writer still at work, a file of another user this one may not open, a
// file system without locks) is left.
void removeLeftovers(const QString& folder, const QString& fileName)
{
    const QString prefix = QStringLiteral(".%1.").arg(fileName);
    const QString suffix = QStringLiteral(".nuevo");
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System |
                                                     QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString middle = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (!name.startsWith(prefix) || !name.endsWith(suffix) || middle.isEmpty() ||
            !std::all_of(middle.begin(), middle.end(),
                         [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); }))
            continue;
        const QByteArray path = QFile::encodeName(folder + u'/' + name);
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat now {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && lockWhole(fd, F_RDLCK) == 0 &&
            ::lstat(path.constData(), &now) == 0 && sameFile(opened, now))
            ::unlink(path.constData());
        ::close(fd);
    }
}

} // namespace

int createSideFile(const QString& target, QByteArray* name, std::optional<mode_t> mode)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    removeLeftovers(folder, info.fileName());
    // Another writer's clean-up may find the new file before it is locked:
    // then it takes its lock first, or has removed it, and a new one is
    // made.
    for (int attempt = 0; attempt < 8; ++attempt) {
        *name = QFile::encodeName(QStringLiteral("%1/.%2.%3.nuevo")
                                      .arg(folder, info.fileName())
                                      .arg(QRandomGenerator::system()->generate64(), 0, 16));
        const int fd = ::open(name->constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return -1;
        // Where the file system keeps no locks, nobody removes it either.
        const int locked = lockWhole(fd, F_WRLCK);
        struct stat opened {};
        struct stat now {};
        if (!heldElsewhere(locked) && ::fstat(fd, &opened) == 0 && ::stat(name->constData(), &now) == 0 &&
            sameFile(opened, now)) {
            if (mode)
                ::fchmod(fd, *mode);
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, std::optional<mode_t> newFileMode)
{
    // A link is followed to its end, through a chain of links too, so that
    // the file it names is replaced and every link stays.
    const QFileInfo info(path);
    const QString target = !info.isSymLink()                    ? info.absoluteFilePath()
                           : info.canonicalFilePath().isEmpty() ? info.symLinkTarget()
                                                                : info.canonicalFilePath();
    const QString folder = QFileInfo(target).absolutePath();
    const QByteArray targetName = QFile::encodeName(target);
    // The old file's rights go to the new one.
    struct stat old {};
    const bool hasOld = ::stat(targetName.constData(), &old) == 0;
    QByteArray temporaryName;
    const int fd = createSideFile(target, &temporaryName,
                                  hasOld ? std::optional<mode_t>(old.st_mode & 07777) : newFileMode);
    if (fd < 0)
        return false;
    // A second descriptor of the same open keeps its lock until the new
    // file has its name, while the close of the first, looked at, tells a
    // write the file system could only report then.
    const int keeper = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0 && holds(fd, bytes);
    const bool closed = ::close(fd) == 0;
    // The rename's own result too: a folder where only a file's owner may
    // replace it (the sticky bit) refuses another user's.
    const bool replaced = keeper >= 0 && written && closed &&
                          ::rename(temporaryName.constData(), targetName.constData()) == 0;
    if (!replaced)
        ::unlink(temporaryName.constData());
    if (keeper >= 0)
        ::close(keeper);
    if (!replaced)
        return false;
    syncFolder(folder);
    return true;
}

} // namespace platform
