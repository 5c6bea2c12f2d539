#pragma once
// The program folder taken by one updater for the length of a run: an
// advisory lock (flock) on an open descriptor of the folder itself. No file
// stands for it, so nothing put in the folder (a file of any mode or owner,
// a link, a pipe, a folder, at any name) can fake, block or take it, and
// the updater never removes anything to get it. The lock lives with the
// open descriptor: the kernel lets it go when the updater ends, however it
// ends. Any user who may read the folder may take it, as every user who can
// run the updater there must.
//
// flock on a folder holds between the processes of one machine on every
// local file system; on a folder shared over the network (NFS, SMB) it is
// seen only by the processes of the machine that took it.
//
// The open descriptor is also the folder the run works in: every step of a
// run reaches the folder's files through it, never through the path, so a
// folder moved away or replaced at the path during a run is written only by
// the run that holds it, wherever it now is.

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace updater {

// A file as /proc/locks names it: its device and inode ("08:01:131090").
QByteArray idEnProcLocks(dev_t dispositivo, ino_t inodo);

class CerrojoCarpeta {
public:
    enum class Estado { Tomado, Ocupado, Fallo };

    CerrojoCarpeta() = default;
    ~CerrojoCarpeta();
    CerrojoCarpeta(const CerrojoCarpeta&) = delete;
    CerrojoCarpeta& operator=(const CerrojoCarpeta&) = delete;

    // Tries to take the folder `carpeta` at once. Ocupado or Fallo: `error`
    // says why, in words; Ocupado names the processes confirmed to hold the
    // folder's lock now (their descriptors' fdinfo in /proc, and their
    // /proc/<pid>/comm), and, where this user may not look at every
    // process, the administrator's order that lists all that have the
    // folder open (sudo fuser -v), never a number it cannot confirm.
    Estado toma(const QString& carpeta, QString& error);
    // Lets the folder go; done by the destructor too.
    void suelta();

    bool tomado() const { return descriptor_ >= 0; }
    // The folder taken, open; -1 when none is.
    int descriptor() const { return descriptor_; }
    // Where the folder taken is now: its path when it was taken, or where
    // it was moved since.
    QString ruta() const;
    // True while the path it was taken by still leads to it.
    bool enSuRuta() const;
    // The path it was taken by.
    const QString& rutaTomada() const { return ruta_; }
    // The folder's own path when it was taken, as the kernel told it (with
    // no link in it); empty when the kernel did not tell.
    const QString& rutaReal() const { return rutaReal_; }

private:
    int descriptor_ = -1;
    QString ruta_;
    QString rutaReal_;
};

} // namespace updater
