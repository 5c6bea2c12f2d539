#pragma once
// The program folder taken by one updater for the length of a run: an
// advisory lock (flock) on an open lock file of the folder. The lock lives
// with the open file, so the kernel lets it go when the updater ends,
// however it ends: a lock file left behind, or any file or link planted at
// its name, never blocks a later run; only a live lock does. The file is
// never written, and never opened through a link (a link, pipe or other odd
// entry at the name is removed first). Released, the file is removed while
// still locked; a run that opened it meanwhile sees, once it holds the lock,
// that the name no longer leads to its file, and starts over.

#include <QString>

namespace updater {

class CerrojoCarpeta {
public:
    enum class Estado { Tomado, Ocupado, Fallo };

    CerrojoCarpeta() = default;
    ~CerrojoCarpeta();
    CerrojoCarpeta(const CerrojoCarpeta&) = delete;
    CerrojoCarpeta& operator=(const CerrojoCarpeta&) = delete;

    // Tries to take the lock file at `ruta` at once. Fallo: `error` says why.
    Estado toma(const QString& ruta, QString& error);
    // Lets the lock go and removes its file; done by the destructor too.
    void suelta();

    bool tomado() const { return descriptor_ >= 0; }

private:
    QString ruta_;
    int descriptor_ = -1;
};

} // namespace updater
