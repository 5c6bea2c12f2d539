#pragma once
// A folder on a small file system of its own (a tmpfs of 16 kB, mounted by
// the test, which needs the right to mount: root), filled up to its last
// byte once asked: a program folder on a full disk. Unmounted at its end.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class DiscoLleno {
public:
    DiscoLleno()
    {
        QDir().mkpath(ruta());
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=16k"), QStringLiteral("tmpfs"), ruta()});
        montado_ = mount.waitForFinished(-1) && mount.exitStatus() == QProcess::NormalExit &&
                   mount.exitCode() == 0;
    }
    ~DiscoLleno()
    {
        if (montado_)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), ruta()});
    }
    DiscoLleno(const DiscoLleno&) = delete;
    DiscoLleno& operator=(const DiscoLleno&) = delete;

    // Whether the file system could be mounted.
    bool montado() const { return montado_; }
    QString ruta() const { return base_.filePath(QStringLiteral("lleno")); }

    // Fills the file system: a file that takes every byte left. Whether it
    // is full (a write of one more byte refused).
    bool llena() const
    {
        QFile relleno(ruta() + QStringLiteral("/relleno"));
        if (!relleno.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return false;
        const QByteArray bloque(512, 'x');
        while (relleno.write(bloque) == bloque.size()) {
        }
        while (relleno.write("x", 1) == 1) {
        }
        relleno.close();
        QFile otro(ruta() + QStringLiteral("/prueba"));
        const bool lleno = otro.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && otro.write("x", 1) != 1;
        otro.close();
        otro.remove();
        return lleno;
    }

private:
    QTemporaryDir base_;
    bool montado_ = false;
};

} // namespace testsupport
