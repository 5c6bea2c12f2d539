#include "platform/runtimefolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A folder (not a link) of `uid`, readable by it alone.
bool privateFolder(const QByteArray& path, uid_t uid)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid)
        return false;
    return (st.st_mode & 07777) == 0700 || ::chmod(path.constData(), 0700) == 0;
}

QByteArray userName(uid_t uid)
{
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QByteArray(found->pw_name);
    return QByteArray::number(uid);
}

} // namespace

void nameRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const uid_t uid = ::geteuid();
    QByteArray folder = "/run/user/" + QByteArray::number(uid);
    if (!privateFolder(folder, uid)) {
        folder = QFile::encodeName(QDir::tempPath()) + "/runtime-" + userName(uid);
        ::mkdir(folder.constData(), 0700);
        if (!privateFolder(folder, uid))
            return;
    }
    qputenv("XDG_RUNTIME_DIR", folder);
}

} // namespace platform
