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

#include <QString>

namespace updater {

class CerrojoCarpeta {
public:
    enum class Estado { Tomado, Ocupado, Fallo };

    CerrojoCarpeta() = default;
    ~CerrojoCarpeta();
    CerrojoCarpeta(const CerrojoCarpeta&) = delete;
    CerrojoCarpeta& operator=(const CerrojoCarpeta&) = delete;

    // Tries to take the folder `carpeta` at once. Fallo: `error` says why.
    Estado toma(const QString& carpeta, QString& error);
    // Lets the folder go; done by the destructor too.
    void suelta();

    bool tomado() const { return descriptor_ >= 0; }

private:
    int descriptor_ = -1;
};

} // namespace updater
