#include "updater/instalacion.h"

#include "platform/processes.h"
#include "platform/systemerror.h"
#include "updater/desempaque.h"
#include "updater/nombres.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace updater {

namespace {

// Makes the package file runnable by its owner. The file is opened without
// following a link and changed through that descriptor, so only the file
// the download made is ever changed.
bool hazEjecutable(const QString& ruta, QString& error)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(),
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
QString siDiscoLleno(const QString& carpeta)
{
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(carpeta).constData(), &st) != 0)
        return {};
    const quint64 libres = quint64(st.f_bavail) * st.f_frsize;
    if (libres >= EspacioMinimo)
        return {};
    return QStringLiteral("; el disco de la carpeta %1 está lleno (le quedan %2 bytes libres)")
        .arg(carpeta)
        .arg(libres);
}

} // namespace

Instalacion::Instalacion(QString carpeta, Programa programa, std::function<void()> enUso, int esperaMs)
    : carpeta_(std::move(carpeta))
    , programa_(std::move(programa))
    , enUso_(std::move(enUso))
    , esperaMs_(esperaMs)
{
}

QString Instalacion::nombreRespaldo(const QString& archivo)
{
    return archivo + QStringLiteral(".anterior");
}

QString Instalacion::ruta(const QString& nombre) const
{
    return QDir(carpeta_).filePath(nombre);
}

Instalacion::Resultado Instalacion::instala()
{
    Resultado resultado;
    const QString encontrado = archivoaactualizar(carpeta_, programa_.archivo);
    if (encontrado.isEmpty()) {
        resultado.error = QStringLiteral("el programa ya no está en la carpeta");
        return resultado;
    }
    resultado.actualizado = encontrado;
    resultado.sinCambio = buscaarchivos(carpeta_, programa_.archivo);
    resultado.sinCambio.removeAll(encontrado);
    // Until the old program is set aside, a failure changes nothing.
    if (!nombresLibres(encontrado, resultado.error) || !quitaDesempacados(resultado.error) ||
        !apartaPrograma(encontrado, resultado.error))
        return resultado;
    if (!desempaca(resultado.error) || !colocaNuevo(resultado.error)) {
        restaura(encontrado, resultado);
        return resultado;
    }
    QString ignorado;
    borra(respaldo_, ignorado);
    resultado.instalado = true;
    return resultado;
}

bool Instalacion::nombresLibres(const QString& encontrado, QString& error) const
{
    // A folder at a name the installation writes would make it fail after
    // the old program is set aside; the user is told which, first.
    for (const QString& nombre : {programa_.archivo, nombreRespaldo(encontrado), programa_.desempacado}) {
        if (ocupante(ruta(nombre)) == Ocupante::Carpeta) {
            error = esCarpeta(ruta(nombre));
            return false;
        }
    }
    return true;
}

bool Instalacion::quitaDesempacados(QString& error) const
{
    // Links and other odd entries too: the package must write a new file,
    // never through something planted at the name.
    for (const QString& viejo : buscanombres(carpeta_, programa_.desempacado)) {
        QString porque;
        if (!borra(ruta(viejo), porque)) {
            error = QStringLiteral("no se pudo borrar el archivo %1 que quedó de una actualización "
                                   "anterior: %2")
                        .arg(viejo, porque);
            return false;
        }
    }
    return true;
}

bool Instalacion::apartaPrograma(const QString& encontrado, QString& error)
{
    const QString programa = ruta(encontrado);
    while (platform::isFileInUse(programa))
        enUso_();
    respaldo_ = ruta(nombreRespaldo(encontrado));
    // An old backup, or whatever was planted at its name, goes; the program
    // then takes the free name (a link at the program's name moves as a
    // link: nothing is written through it).
    QString porque;
    if (!despeja(respaldo_, true, porque)) {
        error = QStringLiteral("no se pudo borrar la copia anterior %1: %2")
                    .arg(nombreRespaldo(encontrado), porque);
        return false;
    }
    if (!renombra(programa, respaldo_, porque)) {
        error = QStringLiteral("no se pudo apartar el programa: %1").arg(porque);
        return false;
    }
    return true;
}

bool Instalacion::desempaca(QString& error)
{
    // Only the file the download made is run or changed, never what a
    // link at its name points to.
    QString porque;
    if (!hazEjecutable(ruta(programa_.paquete), porque)) {
        error = QStringLiteral("no se pudo preparar el paquete %1: %2").arg(programa_.paquete, porque);
        return false;
    }
    const platform::CommandOutcome fin = ejecutaDesempaque(programa_.comando, carpeta_, esperaMs_);
    if (!fin.succeeded()) {
        error = QStringLiteral("el paquete %1 %2").arg(programa_.paquete, fin.error) + siDiscoLleno(carpeta_);
        return false;
    }
    desempacado_ = buscanombres(carpeta_, programa_.desempacado).value(0);
    if (desempacado_.isEmpty()) {
        error = QStringLiteral("el paquete %1 no dejó el archivo %2")
                    .arg(programa_.paquete, programa_.desempacado) +
                siDiscoLleno(carpeta_);
        return false;
    }
    if (ocupante(ruta(desempacado_)) != Ocupante::Archivo) {
        error = QStringLiteral("el paquete %1 dejó en lugar del archivo %2 %3")
                    .arg(programa_.paquete, desempacado_, queHay(ruta(desempacado_)));
        return false;
    }
    return true;
}

bool Instalacion::colocaNuevo(QString& error)
{
    // The program's name must be free: a link or anything else planted
    // there goes, a file there stays and the rename refuses it.
    const QString destino = ruta(programa_.archivo);
    QString porque;
    if (!despeja(destino, false, porque) || !renombra(ruta(desempacado_), destino, porque)) {
        error = QStringLiteral("no se pudo dar al archivo %1 el nombre del programa: %2")
                    .arg(desempacado_, porque);
        return false;
    }
    nuevoColocado_ = true;
    if (!borra(ruta(programa_.paquete), porque)) {
        error = QStringLiteral("no se pudo borrar el paquete %1: %2").arg(programa_.paquete, porque);
        return false;
    }
    return true;
}

void Instalacion::restaura(const QString& encontrado, Resultado& resultado)
{
    // What the package left is not trusted, nor anything it put in the old
    // program's place.
    QString ignorado;
    if (nuevoColocado_)
        borra(ruta(programa_.archivo), ignorado);
    for (const QString& desempacado : buscanombres(carpeta_, programa_.desempacado))
        borra(ruta(desempacado), ignorado);
    borra(ruta(encontrado), ignorado);
    if (!renombra(respaldo_, ruta(encontrado), ignorado)) {
        resultado.restaurado = false;
        resultado.respaldo = respaldo_;
    }
}

Instalacion::Recuperacion Instalacion::recupera(const QString& carpeta)
{
    Recuperacion recuperacion;
    const QDir dir(carpeta);
    for (const Programa& p : tablaprogramas()) {
        for (const QString& respaldo : buscaarchivos(carpeta, nombreRespaldo(p.archivo))) {
            // Only a plain file is a backup; a link at its name is not.
            if (ocupante(dir.filePath(respaldo)) != Ocupante::Archivo)
                continue;
            const QString nombre = respaldo.left(respaldo.size() - nombreRespaldo(QString()).size());
            // A file at either name: the run got as far as placing the new
            // program.
            if (ocupante(dir.filePath(nombre)) == Ocupante::Archivo ||
                ocupante(dir.filePath(p.archivo)) == Ocupante::Archivo)
                continue;
            QString porque;
            if (!despeja(dir.filePath(nombre), false, porque) ||
                !renombra(dir.filePath(respaldo), dir.filePath(nombre), porque)) {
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
