#include "updater/instalacion.h"

#include "platform/processes.h"
#include "platform/systemerror.h"
#include "updater/apartadas.h"
#include "updater/arbol.h"
#include "updater/cerrojo.h"
#include "updater/desempaque.h"
#include "updater/montajes.h"
#include "updater/nombres.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace updater {

namespace {

// Makes the package file runnable by its owner. The file is opened without
// following a link and changed through that descriptor, so only the file
// the download made is ever changed.
bool hazEjecutable(int carpeta, const QString& nombre, QString& error)
{
    const int fd = ::openat(carpeta, QFile::encodeName(nombre).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        error = QStringLiteral("no es un archivo común");
        return false;
    }
    const bool hecho = ::fchmod(fd, st.st_mode | S_IRUSR | S_IXUSR) == 0;
    const int numero = errno;
    ::close(fd);
    if (!hecho)
        error = platform::systemErrorText(numero);
    return hecho;
}

// Less room than this left on the program folder's disk is a full disk: no
// program of the network fits in it.
constexpr quint64 EspacioMinimo = 1024 * 1024;

// "; el disco de la carpeta … está lleno (…)" when the disk that holds
// `carpeta` is full, else nothing: said beside a failed unpacking, whose
// exit code alone would not tell why.
QString siDiscoLleno(const CerrojoCarpeta& carpeta)
{
    struct statvfs st {};
    if (::fstatvfs(carpeta.descriptor(), &st) != 0)
        return {};
    const quint64 libres = quint64(st.f_bavail) * st.f_frsize;
    if (libres >= EspacioMinimo)
        return {};
    return QStringLiteral("; el disco de la carpeta %1 está lleno (le quedan %2 bytes libres)")
        .arg(legible(carpeta.ruta()))
        .arg(libres);
}

// What stands at `nombre`, without following a link; none when nothing
// does.
std::optional<Instalacion::Estado> estadoDe(int carpeta, const QString& nombre)
{
    struct stat st {};
    if (::fstatat(carpeta, QFile::encodeName(nombre).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return Instalacion::Estado{quint64(st.st_dev), quint64(st.st_ino),
                               qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec,
                               qint64(st.st_size), quint32(st.st_mode)};
}

// Copies the bytes of `origen` into `destino` from where each stands.
bool copiaBytes(int origen, int destino)
{
    for (;;) {
        const ssize_t copiados = ::copy_file_range(origen, nullptr, destino, nullptr, 1 << 20, 0);
        if (copiados == 0)
            return true;
        if (copiados > 0)
            continue;
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return false;
        break; // a file system that cannot: by hand
    }
    char tramo[64 * 1024];
    for (;;) {
        const ssize_t leidos = ::read(origen, tramo, sizeof tramo);
        if (leidos < 0 && errno == EINTR)
            continue;
        if (leidos <= 0)
            return leidos == 0;
        for (ssize_t hechos = 0; hechos < leidos;) {
            const ssize_t escritos = ::write(destino, tramo + hechos, size_t(leidos - hechos));
            if (escritos < 0 && errno == EINTR)
                continue;
            if (escritos <= 0)
                return false;
            hechos += escritos;
        }
    }
}

// Makes at `destino`, a free name, a copy of the entry at `origen` as it
// is: a plain file's bytes and mode in a new file, a link as a link to the
// same target; never anything through a link. `copiado` is the entry the
// copy was made from. False, with `error` in words, when it cannot be
// made; nothing is left at `destino` then.
bool copiaEntrada(int carpeta, const QString& origen, const QString& destino, Instalacion::Estado& copiado,
                  QString& error)
{
    const QByteArray de = QFile::encodeName(origen);
    const QByteArray a = QFile::encodeName(destino);
    const auto falla = [&error](int numero) {
        error = platform::systemErrorText(numero);
        return false;
    };
    const std::optional<Instalacion::Estado> antes = estadoDe(carpeta, origen);
    if (!antes)
        return falla(errno);
    copiado = *antes;
    if (S_ISLNK(antes->modo)) {
        QByteArray destinoEnlace(4096, '\0');
        const ssize_t largo = ::readlinkat(carpeta, de.constData(), destinoEnlace.data(),
                                           size_t(destinoEnlace.size()));
        if (largo < 0 || largo >= destinoEnlace.size())
            return falla(largo < 0 ? errno : ENAMETOOLONG);
        destinoEnlace.truncate(largo);
        return ::symlinkat(destinoEnlace.constData(), carpeta, a.constData()) == 0 || falla(errno);
    }
    const int entrada = ::openat(carpeta, de.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (entrada < 0)
        return falla(errno);
    struct stat st {};
    if (::fstat(entrada, &st) != 0 || !S_ISREG(st.st_mode) || quint64(st.st_ino) != antes->nodo ||
        quint64(st.st_dev) != antes->dispositivo) {
        ::close(entrada);
        error = QStringLiteral("el programa cambió mientras se copiaba");
        return false;
    }
    // The mode without set-user or set-group bits: the copy is this user's.
    const int salida = ::openat(carpeta, a.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                0600);
    bool hecho = salida >= 0 && ::fchmod(salida, st.st_mode & 0777) == 0 && copiaBytes(entrada, salida) &&
                 ::fsync(salida) == 0;
    int numero = errno;
    ::close(entrada);
    if (salida >= 0) {
        if (::close(salida) != 0 && hecho) {
            hecho = false;
            numero = errno;
        }
        if (!hecho)
            ::unlinkat(carpeta, a.constData(), 0);
    }
    return hecho || falla(numero);
}

} // namespace

Instalacion::Instalacion(const CerrojoCarpeta& carpeta, Programa programa, std::function<void()> enUso,
                         int esperaMs)
    : carpeta_(carpeta)
    , dir_(carpeta.descriptor())
    , programa_(std::move(programa))
    , enUso_(std::move(enUso))
    , esperaMs_(esperaMs)
{
}

QString Instalacion::nombreRespaldo(const QString& archivo)
{
    return archivo + QStringLiteral(".anterior");
}

Instalacion::Resultado Instalacion::instala()
{
    Resultado resultado;
    const QString encontrado = archivoaactualizar(dir_, programa_.archivo);
    if (encontrado.isEmpty()) {
        resultado.error = QStringLiteral("el programa ya no está en la carpeta");
        return resultado;
    }
    resultado.actualizado = encontrado;
    resultado.sinCambio = buscaarchivos(dir_, programa_.archivo);
    resultado.sinCambio.removeAll(encontrado);
    if (!nombresLibres(encontrado, resultado.error) || !quitaDesempacados(resultado.error))
        return resultado;
    // The file in the folder held, through its descriptor.
    while (platform::isFileInUse(QStringLiteral("/proc/self/fd/%1/%2").arg(dir_).arg(encontrado)))
        enUso_();
    // Until the package runs, a failure changes nothing.
    if (!respalda(encontrado, resultado.error))
        return resultado;
    QString porque;
    if (!desempaca(resultado.error) || !quitaPaquete(resultado.error) ||
        !colocaNuevo(encontrado, resultado.error)) {
        restaura(encontrado, resultado);
        return resultado;
    }
    borra(dir_, respaldo_, porque);
    resultado.instalado = true;
    return resultado;
}

bool Instalacion::nombresLibres(const QString& encontrado, QString& error) const
{
    // A folder at a name the installation writes would make it fail once
    // the package has run; the user is told which, first.
    for (const QString& nombre : {programa_.archivo, nombreRespaldo(encontrado), programa_.desempacado}) {
        if (ocupante(dir_, nombre) == Ocupante::Carpeta) {
            error = esCarpeta(dir_, nombre);
            return false;
        }
    }
    return true;
}

bool Instalacion::quitaDesempacados(QString& error) const
{
    // Links and other odd entries too: the package must write a new file,
    // never through something planted at the name.
    for (const QString& viejo : buscanombres(dir_, programa_.desempacado)) {
        QString porque;
        if (!borra(dir_, viejo, porque)) {
            error = QStringLiteral("no se pudo borrar el archivo %1 que quedó de una actualización "
                                   "anterior: %2")
                        .arg(viejo, porque);
            return false;
        }
    }
    return true;
}

bool Instalacion::respalda(const QString& encontrado, QString& error)
{
    respaldo_ = nombreRespaldo(encontrado);
    // An old backup, or whatever was planted at its name, goes; the copy
    // is a new file at the free name.
    QString porque;
    if (!despeja(dir_, respaldo_, true, porque)) {
        error = QStringLiteral("no se pudo borrar la copia anterior %1: %2").arg(respaldo_, porque);
        return false;
    }
    if (!copiaEntrada(dir_, encontrado, respaldo_, viejo_, porque)) {
        error =
            QStringLiteral("no se pudo guardar una copia del programa como %1: %2").arg(respaldo_, porque) +
            siDiscoLleno(carpeta_);
        return false;
    }
    return true;
}

bool Instalacion::desempaca(QString& error)
{
    // Only the file the download made is run or changed, never what a
    // link at its name points to.
    // Any folder at the unpacked file's name from here on is the package's.
    carpetasAntes_ = buscacarpetas(dir_, programa_.desempacado);
    QString porque;
    if (!hazEjecutable(dir_, programa_.paquete, porque)) {
        error = QStringLiteral("no se pudo preparar el paquete %1: %2").arg(programa_.paquete, porque);
        return false;
    }
    const platform::CommandOutcome fin = ejecutaDesempaque(programa_.comando, dir_, esperaMs_);
    if (!fin.succeeded()) {
        error = QStringLiteral("el paquete %1 %2").arg(programa_.paquete, fin.error) + siDiscoLleno(carpeta_);
        return false;
    }
    // What it left, seen in the folder it ran in.
    desempacado_ = buscanombres(dir_, programa_.desempacado).value(0);
    if (desempacado_.isEmpty()) {
        // A folder of the package's making, at the name: told for what it is.
        for (const QString& nueva : buscacarpetas(dir_, programa_.desempacado)) {
            if (!carpetasAntes_.contains(nueva)) {
                error = dejado(nueva);
                return false;
            }
        }
        error = QStringLiteral("el paquete %1 no dejó el archivo %2")
                    .arg(programa_.paquete, programa_.desempacado) +
                siDiscoLleno(carpeta_);
        return false;
    }
    if (ocupante(dir_, desempacado_) != Ocupante::Archivo) {
        error = dejado(desempacado_);
        return false;
    }
    return true;
}

QString Instalacion::dejado(const QString& nombre) const
{
    // The package runs as this process's user: what another user owns, the
    // package did not make.
    struct stat st {};
    if (::fstatat(dir_, QFile::encodeName(nombre).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        st.st_uid != ::geteuid())
        return QStringLiteral("en lugar del archivo %1 hay %2, del usuario número %3, no del que corrió el "
                              "paquete %4")
            .arg(nombre, queHay(dir_, nombre))
            .arg(st.st_uid)
            .arg(programa_.paquete);
    return QStringLiteral("el paquete %1 dejó en lugar del archivo %2 %3")
        .arg(programa_.paquete, nombre, queHay(dir_, nombre));
}

bool Instalacion::quitaPaquete(QString& error) const
{
    QString porque;
    if (borra(dir_, programa_.paquete, porque))
        return true;
    error = QStringLiteral("no se pudo borrar el paquete %1: %2").arg(programa_.paquete, porque);
    return false;
}

bool Instalacion::intacto(const QString& encontrado) const
{
    return estadoDe(dir_, encontrado) == viejo_;
}

bool Instalacion::colocaNuevo(const QString& encontrado, QString& error)
{
    QString porque;
    const auto falla = [&](const QString& motivo) {
        error = QStringLiteral("no se pudo dar al archivo %1 el nombre del programa: %2")
                    .arg(desempacado_, motivo);
        return false;
    };
    // What the package put in the old program's place, or wrote into it,
    // is not trusted.
    if (!intacto(encontrado))
        return falla(QStringLiteral("el programa anterior cambió mientras se desempacaba el paquete"));
    if (encontrado == programa_.archivo) {
        // One rename: the name holds the old program until it holds the new.
        if (!reemplaza(dir_, desempacado_, programa_.archivo, porque))
            return falla(porque);
        return true;
    }
    // Another spelling: the new program takes the table's name, which must
    // be free (a link or anything else planted there goes, a file there
    // stays and the rename refuses it), and only then the old one goes.
    if (!despeja(dir_, programa_.archivo, false, porque) ||
        !renombra(dir_, desempacado_, programa_.archivo, porque))
        return falla(porque);
    borra(dir_, encontrado, porque);
    return true;
}

void Instalacion::restaura(const QString& encontrado, Resultado& resultado)
{
    // What the package left is not trusted: every entry at the unpacked
    // file's name goes, and any folder it made there.
    QString ignorado;
    for (const QString& desempacado : buscanombres(dir_, programa_.desempacado))
        borra(dir_, desempacado, ignorado);
    const std::optional<Lugar> lugar = lugarDe(dir_);
    for (const QString& carpeta : buscacarpetas(dir_, programa_.desempacado)) {
        if (carpetasAntes_.contains(carpeta))
            continue;
        QString porque;
        if (!lugar)
            porque = QStringLiteral("no se pudo saber en qué disco está");
        else if (borraArbol(dir_, carpeta, *lugar, carpeta, porque))
            continue;
        // What stays of it is moved out of the way of later runs, and the
        // user is told where.
        QString error;
        const QString aparte = aparta(dir_, carpeta, error);
        const bool ajena = aparte.isEmpty() && necesitaAdministrador() &&
                           (!lugar || mideArbol(dir_, carpeta, *lugar).ajena);
        if (!aparte.isEmpty())
            resultado.apartadas << aparte;
        resultado.error +=
            aparte.isEmpty()
                ? QStringLiteral("; la carpeta %1 no se pudo borrar entera (%2) ni apartar (%3): %4")
                      .arg(carpeta, porque, error, quitaAMano(dir_, carpeta, ajena))
                : QStringLiteral("; la carpeta %1 no se pudo borrar entera (%2) y quedó apartada como %3")
                      .arg(carpeta, porque, aparte);
    }
    // The old program stays where it is while it is as it was; else the
    // backup takes its place in one rename, over whatever stands there.
    if (intacto(encontrado) || reemplaza(dir_, respaldo_, encontrado, ignorado)) {
        borra(dir_, respaldo_, ignorado);
        return;
    }
    resultado.restaurado = false;
    if (ocupante(dir_, respaldo_) != Ocupante::Nada)
        resultado.respaldo = QDir(carpeta_.ruta()).filePath(respaldo_);
}

Instalacion::Recuperacion Instalacion::recupera(int carpeta)
{
    Recuperacion recuperacion;
    for (const Programa& p : tablaprogramas()) {
        for (const QString& respaldo : buscaarchivos(carpeta, nombreRespaldo(p.archivo))) {
            // Only a plain file is a backup; a link at its name is not.
            if (ocupante(carpeta, respaldo) != Ocupante::Archivo)
                continue;
            const QString nombre = respaldo.left(respaldo.size() - nombreRespaldo(QString()).size());
            QString porque;
            // A file at either name: the program, old or new, stands there.
            if (ocupante(carpeta, nombre) == Ocupante::Archivo ||
                ocupante(carpeta, p.archivo) == Ocupante::Archivo) {
                borra(carpeta, respaldo, porque);
                continue;
            }
            if (!despeja(carpeta, nombre, false, porque) || !renombra(carpeta, respaldo, nombre, porque)) {
                recuperacion.error =
                    QStringLiteral("no se pudo devolver %1 a su nombre %2: %3").arg(respaldo, nombre, porque);
                return recuperacion;
            }
            recuperacion.devueltos << nombre;
        }
    }
    return recuperacion;
}

} // namespace updater
