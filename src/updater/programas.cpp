/*
 * Holds the fixed table of programs the updater handles and finds files of the program folder by
 * name, without regard to letter case. Every public look-up goes through buscaentradas. It lists
 * the folder through its open descriptor, keeps the non-hidden names that match, filters them by
 * kind with fstatat and sorts them, so an answer depends only on the folder the descriptor holds.
 * buscaarchivo takes the first match, archivoaactualizar prefers the exact spelling, and
 * programaspresentes keeps the table rows whose program file the folder holds.
 */
#include "updater/programas.h"

#include "core/listaservidores.h"
#include "platform/folderat.h"

#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace updater {

namespace {

// Builds one row; the command is the package name with "./" in front, so "upqt.exe" gives
// "./upqt.exe".
Programa fila(const char* archivo, const char* rutapaquete, const char* paquete, const char* desempacado)
{
    const QString nombrePaquete = QString::fromLatin1(paquete);
    // The interpreter runs the package from the program folder, as
    // "command.com /c upqt.exe" ran it from the current folder.
    return {QString::fromLatin1(archivo), QString::fromLatin1(rutapaquete), nombrePaquete,
            QStringLiteral("./") + nombrePaquete, QString::fromLatin1(desempacado)};
}

enum class Clase { Archivos, Nombres, Carpetas };

// The entries of `carpeta` named `nombre` without regard to case, hidden
// ones left out, of the class asked for: a plain file or a link to one; all
// but folders; folders.
QStringList buscaentradas(int carpeta, const QString& nombre, Clase clase)
{
    QStringList encontrados;
    // A blank or all-space name matches nothing, so it is never compared against every entry.
    if (nombre.trimmed().isEmpty())
        return encontrados;
    for (const QString& entrada : platform::entriesAt(carpeta)) {
        // Hidden entries are skipped before the case-blind compare: "a.exe" and "A.EXE" both match
        // "a.exe", but ".a.exe" is skipped as hidden before any compare.
        if (entrada.startsWith(QLatin1Char('.')) || entrada.compare(nombre, Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray n = QFile::encodeName(entrada);
        struct stat propio {};
        // This reads the entry's own kind, not its target's; an entry that vanished between the
        // listing and this call is skipped.
        if (::fstatat(carpeta, n.constData(), &propio, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        bool es = false;
        switch (clase) {
        case Clase::Archivos: {
            struct stat alli {};
            // A link counts only when following it reaches a plain file, so a dangling link or a
            // link to a folder is left out of Archivos.
            es = S_ISREG(propio.st_mode) ||
                 (S_ISLNK(propio.st_mode) && ::fstatat(carpeta, n.constData(), &alli, 0) == 0 &&
                  S_ISREG(alli.st_mode));
            break;
        }
        case Clase::Nombres: es = !S_ISDIR(propio.st_mode); break;
        case Clase::Carpetas: es = S_ISDIR(propio.st_mode); break;
        }
        if (es)
            encontrados << entrada;
    }
    // Sorting by code unit puts upper case first: "A.EXE" comes before "a.exe", and is the one
    // buscaarchivo then returns.
    std::sort(encontrados.begin(), encontrados.end());
    return encontrados;
}

} // namespace

const QList<Programa>& tablaprogramas()
{
    static const QList<Programa> tabla = {
        fila("Quorvelin Taquilla.exe", "/update/QUORVET.EXE", "upqt.exe", "QT.exe"),
        fila("Quorvelin Consulta.exe", "/update/QUORVEC.EXE", "upqc.exe", "QC.exe"),
        fila("Quorvelin Duroz.exe", "/update/QUORVEB.EXE", "upqb.exe", "QB.exe"),
    };
    return tabla;
}

QStringList buscaarchivos(int carpeta, const QString& nombre)
{
    return buscaentradas(carpeta, nombre, Clase::Archivos);
}

QStringList buscanombres(int carpeta, const QString& nombre)
{
    return buscaentradas(carpeta, nombre, Clase::Nombres);
}

QStringList buscacarpetas(int carpeta, const QString& nombre)
{
    return buscaentradas(carpeta, nombre, Clase::Carpetas);
}

QString buscaarchivo(int carpeta, const QString& nombre)
{
    return buscaarchivos(carpeta, nombre).value(0);
}

QString buscaarchivo(const QString& carpeta, const QString& nombre)
{
    // A folder that cannot be opened gives the same empty answer as no match; the descriptor is
    // closed once the look-up is done.
    const int fd = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const QString encontrado = buscaarchivo(fd, nombre);
    ::close(fd);
    return encontrado;
}

QString archivoaactualizar(int carpeta, const QString& nombre)
{
    const QStringList encontrados = buscaarchivos(carpeta, nombre);
    // With "a.exe" and "A.EXE" both present, asking for "a.exe" gives "a.exe" although "A.EXE"
    // sorts first; asking for "A.exe" gives "A.EXE".
    return encontrados.contains(nombre) ? nombre : encontrados.value(0);
}

QList<Programa> programaspresentes(int carpeta)
{
    QList<Programa> presentes;
    // Walks the table in its order, so the result keeps the order every run walks.
    for (const Programa& p : tablaprogramas())
        if (!buscaarchivo(carpeta, p.archivo).isEmpty())
            presentes << p;
    return presentes;
}

QUrl urlpaquete(const Programa& programa)
{
    return core::urlsitioactualizacion(programa.rutapaquete);
}

} // namespace updater
