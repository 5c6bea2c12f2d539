#include "platform/systemerror.h"

#include <cerrno>

namespace platform {

QString systemErrorText(int number)
{
    switch (number) {
    case EPERM:
    case EACCES: return QStringLiteral("no hay permiso para hacerlo");
    case ENOENT: return QStringLiteral("no existe el archivo o la carpeta");
    case EEXIST: return QStringLiteral("ya hay algo con ese nombre");
    case EISDIR: return QStringLiteral("es una carpeta, no un archivo");
    case ENOTDIR: return QStringLiteral("una parte de la ruta no es una carpeta");
    case ENOTEMPTY: return QStringLiteral("la carpeta no está vacía");
    case ENOSPC: return QStringLiteral("no queda espacio en el disco");
    case EDQUOT: return QStringLiteral("se agotó el espacio de disco permitido al usuario");
    case EFBIG: return QStringLiteral("el archivo es demasiado grande");
    case EROFS: return QStringLiteral("el disco es de solo lectura");
    case EIO: return QStringLiteral("falló la lectura o escritura del disco");
    case EBUSY: return QStringLiteral("está en uso");
    case ETXTBSY: return QStringLiteral("el programa está en ejecución");
    case ENAMETOOLONG: return QStringLiteral("el nombre es demasiado largo");
    case ELOOP: return QStringLiteral("hay un enlace donde se esperaba un archivo");
    case EXDEV: return QStringLiteral("el destino está en otro disco");
    case EMLINK: return QStringLiteral("hay demasiados enlaces a ese archivo");
    case EMFILE:
    case ENFILE: return QStringLiteral("hay demasiados archivos abiertos");
    case ENOMEM: return QStringLiteral("no hay memoria suficiente");
    case EAGAIN: return QStringLiteral("el sistema no tiene recursos libres en este momento");
    case EINTR: return QStringLiteral("la operación se interrumpió");
    case EINVAL: return QStringLiteral("el sistema no aceptó la operación");
    case ENOSYS:
    case EOPNOTSUPP: return QStringLiteral("el sistema no admite esta operación");
    case ENXIO:
    case ENODEV: return QStringLiteral("el dispositivo no está disponible");
    case ESTALE: return QStringLiteral("el archivo de la red ya no está disponible");
    default: return QStringLiteral("error del sistema número %1").arg(number);
    }
}

} // namespace platform
