#include "platform/wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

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

} // namespace

bool writeWholeFile(const QString& path, const QByteArray& bytes)
{
    // A link is followed to its end, through a chain of links too, so that
    // the file it names is replaced and every link stays.
    const QFileInfo info(path);
    const QString target = !info.isSymLink()                    ? info.absoluteFilePath()
                           : info.canonicalFilePath().isEmpty() ? info.symLinkTarget()
                                                                : info.canonicalFilePath();
    const QString folder = QFileInfo(target).absolutePath();
    const QString temporary = QStringLiteral("%1/.%2.%3.nuevo")
                                  .arg(folder, QFileInfo(target).fileName())
                                  .arg(QRandomGenerator::system()->generate64(), 0, 16);
    const QByteArray temporaryName = QFile::encodeName(temporary);
    const int fd = ::open(temporaryName.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // The old file's rights go to the new one.
    struct stat old {};
    if (::stat(QFile::encodeName(target).constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0 && holds(fd, bytes);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed ||
        ::rename(temporaryName.constData(), QFile::encodeName(target).constData()) != 0) {
        ::unlink(temporaryName.constData());
        return false;
    }
    syncFolder(folder);
    return true;
}

} // namespace platform
