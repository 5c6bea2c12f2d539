#include "core/enduda.h"

#include "core/sesion.h"
#include "platform/db/calltext.h"
#include "platform/db/dberror.h"
#include "platform/programfolder.h"
#include "platform/wholefile.h"

#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace core {
namespace {

using Duda = DudasDeLaCopia::Duda;

QString ruta()
{
    return platform::programFile(ArchivoEnDuda);
}

// The rights of a file made in the program folder (ENDUDA.DAT, ENDUDA.LCK),
// whatever the umask of the copy that makes it: read by whoever may read
// the folder, written by whoever may write in it (a folder a group shares,
// mode 2775: the group's members); none known when the folder cannot be
// looked at.
std::optional<mode_t> derechosDeLaCarpeta()
{
    struct stat st {};
    if (::stat(QFile::encodeName(QFileInfo(ruta()).absolutePath()).constData(), &st) != 0)
        return std::nullopt;
    return mode_t(0600 | (st.st_mode & 0066));
}

[[noreturn]] void ilegible()
{
    throw EnDudaIlegible(ruta().toStdString());
}

// ENDUDA.LCK, open. Each copy of the program holds a byte of its own in it
// (its number) while it runs, and a copy reads, changes and writes
// ENDUDA.DAT holding byte 0: locks of open files of their own (not of the
// process), which the system frees when the copy ends however it ends, and
// which two opens in one process do not share.
//
// Every system user who may use the program folder takes and tests them,
// whoever made the file:
// - It is made with the folder's rights (derechosDeLaCarpeta), not the
//   umask's, as ENDUDA.DAT is, and it appears at its name with them (made
//   beside it and linked there), so that no copy finds it with fewer.
// - A copy's own byte is a read lock, and another's is tested for any lock
//   (F_OFD_GETLK): both need only the right to read the file, so a copy
//   that may not write it (made by an earlier release with the umask's
//   rights) still shows that it runs and sees which others do. Byte 0 is a
//   write lock, which needs the file open for writing: without that right
//   ENDUDA.DAT is not changed, and the window says so.
// - flock would need no right to write either, but on a network folder
//   (NFS) it becomes a lock of this kind over the whole file, which would
//   meet every copy's byte: so locks on bytes.
// A copy that cannot open the file at all cannot tell whether another copy
// runs: it says so (CerrojoInaccesible) rather than take them for ended.
class Cerrojo {
public:
    // Made when missing, unless only to look at others' locks (none when
    // missing).
    enum class Uso { Toma, Mira };
    explicit Cerrojo(Uso uso = Uso::Toma)
    {
        const QString ruta = platform::programFile(CerrojoEnDuda);
        const QByteArray nombre = QFile::encodeName(ruta);
        if (uso == Uso::Toma)
            crea(ruta);
        fd_ = ::open(nombre.constData(), O_RDWR | O_CLOEXEC);
        if (fd_ < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
            fd_ = ::open(nombre.constData(), O_RDONLY | O_CLOEXEC);
        falta_ = fd_ < 0 && errno == ENOENT;
    }
    ~Cerrojo()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Cerrojo(const Cerrojo&) = delete;
    Cerrojo& operator=(const Cerrojo&) = delete;

    bool abierto() const { return fd_ >= 0; }
    // Not there: no copy holds anything in it.
    bool falta() const { return falta_; }
    // Takes byte 0, to change ENDUDA.DAT, waiting for it.
    bool cambia() const { return pone(0, F_WRLCK, true); }
    // Takes the copy's own byte.
    bool vive(qint64 copia) const { return pone(copia, F_RDLCK, false); }
    // Whether another open of the file holds byte `en`; none when that
    // cannot be learnt.
    std::optional<bool> tomado(qint64 en) const
    {
        struct flock f = cerrojo(en, F_WRLCK);
        if (fd_ < 0 || ::fcntl(fd_, F_OFD_GETLK, &f) != 0)
            return std::nullopt;
        return f.l_type != F_UNLCK;
    }
    // The open file, handed on (this one is left closed).
    int suelta() { return std::exchange(fd_, -1); }

private:
    static struct flock cerrojo(qint64 en, short tipo)
    {
        struct flock f {};
        f.l_type = tipo;
        f.l_whence = SEEK_SET;
        f.l_start = off_t(en);
        f.l_len = 1;
        return f;
    }

    bool pone(qint64 en, short tipo, bool espera) const
    {
        struct flock f = cerrojo(en, tipo);
        int r;
        do
            r = ::fcntl(fd_, espera ? F_OFD_SETLKW : F_OFD_SETLK, &f);
        while (r < 0 && errno == EINTR);
        return r == 0;
    }

    // The file made, when missing, with the folder's rights: made beside it
    // and linked at its name, left to the copy that made it meanwhile; where
    // the file system has no links, made at its name and given them at once.
    static void crea(const QString& ruta)
    {
        const QByteArray nombre = QFile::encodeName(ruta);
        struct stat st {};
        const std::optional<mode_t> modo = derechosDeLaCarpeta();
        if (::lstat(nombre.constData(), &st) == 0 || errno != ENOENT || !modo)
            return;
        QByteArray aparte;
        const int fd = platform::createSideFile(ruta, &aparte, modo);
        if (fd < 0)
            return;
        if (::link(aparte.constData(), nombre.constData()) != 0 && errno != EEXIST) {
            const int directo = ::open(nombre.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (directo >= 0) {
                ::fchmod(directo, *modo);
                ::close(directo);
            }
        }
        ::unlink(aparte.constData());
        ::close(fd);
    }

    int fd_ = -1;
    bool falta_ = false;
};

// This copy's number, and its byte of ENDUDA.LCK held from its first doubt
// on, while it runs.
qint64 copiaViva()
{
    DudasDeLaCopia& c = sesion().enduda;
    if (c.copia == 0)
        c.copia = qint64(QRandomGenerator::system()->bounded(quint64(1) << 62)) + 1;
    if (!c.vive) {
        Cerrojo cerrojo;
        if (cerrojo.abierto() && cerrojo.vive(c.copia))
            c.vive = std::shared_ptr<const int>(new int(cerrojo.suelta()), [](const int* fd) {
                ::close(*fd);
                delete fd;
            });
    }
    return c.copia;
}

// Every entry the file keeps; none when nothing is there. Anything there
// that cannot be read (not a file, its rights, a text cut or edited)
// throws: taking it for no doubt could send a message twice.
QJsonArray entradas()
{
    const QByteArray nombre = QFile::encodeName(ruta());
    struct stat st {};
    if (::stat(nombre.constData(), &st) != 0) {
        // Nothing by that name, not even a link to nothing; or no folder
        // where it could be.
        const auto nada = [] { return errno == ENOENT || errno == ENOTDIR; };
        if (nada() && ::lstat(nombre.constData(), &st) != 0 && nada())
            return {};
        ilegible();
    }
    QFile f(ruta());
    if (!S_ISREG(st.st_mode) || !f.open(QIODevice::ReadOnly))
        ilegible();
    const QByteArray texto = f.readAll();
    if (f.error() != QFileDevice::NoError)
        ilegible();
    QJsonParseError error;
    const QJsonDocument documento = QJsonDocument::fromJson(texto, &error);
    const QJsonValue dudas = documento.object().value(QStringLiteral("dudas"));
    if (error.error != QJsonParseError::NoError || !dudas.isArray())
        ilegible();
    return dudas.toArray();
}

bool escribe(const QJsonArray& dudas)
{
    // The last doubt decided takes the file away; a link in its place stays,
    // and the file it names is left with no doubt, as another program folder
    // linked to it reads it.
    if (dudas.isEmpty() && !QFileInfo(ruta()).isSymLink())
        return ::unlink(QFile::encodeName(ruta()).constData()) == 0 || errno == ENOENT;
    return platform::writeWholeFile(
        ruta(), QJsonDocument(QJsonObject{{QStringLiteral("dudas"), dudas}}).toJson(), derechosDeLaCarpeta());
}

// What the session was given to reach its database.
QJsonObject direccion()
{
    const Sesion& s = sesion();
    return {{QStringLiteral("servidor"), s.servidor.trimmed().toLower()},
            {QStringLiteral("puerto"), s.puerto.trimmed()},
            {QStringLiteral("basedatos"), s.basedatos.trimmed()}};
}

// An entry as the file keeps it.
struct Entrada {
    Duda duda;
    qint64 copia = 0;
    // Kept before doubts belonged to their database's identity: by the
    // address the session was given (servidor, puerto, basedatos).
    QJsonObject direccion;
};

QString texto(const QJsonObject& o, const char* campo, bool* hay)
{
    const QJsonValue v = o.value(QLatin1String(campo));
    *hay = *hay && v.isString();
    return v.toString();
}

qint64 numero(const QJsonObject& o, const char* campo, bool* hay)
{
    bool es = false;
    const qint64 n = o.value(QLatin1String(campo)).toString().toLongLong(&es);
    *hay = *hay && es;
    return n;
}

// The entry, or ilegible() when it lacks anything the program writes.
Entrada lee(const QJsonValue& v)
{
    const QJsonObject o = v.toObject();
    bool hay = v.isObject();
    Entrada e;
    MensajeEnDuda& d = e.duda.mensaje;
    d.codigo = texto(o, "vendedor", &hay);
    d.mensaje = texto(o, "mensaje", &hay);
    d.trabajo.mark = numero(o, "marca", &hay);
    d.trabajo.key = numero(o, "llave", &hay);
    d.trabajo.pid = o.value(QStringLiteral("proceso")).toInt();
    d.trabajo.started = texto(o, "inicio", &hay).toLatin1();
    hay = hay && d.trabajo.pid > 0 && !d.trabajo.started.isEmpty();
    if (o.contains(QStringLiteral("base"))) {
        e.duda.base = texto(o, "base", &hay);
        e.copia = numero(o, "copia", &hay);
        d.trabajo.since = numero(o, "desde", &hay);
        d.fecha = QDateTime::fromString(texto(o, "fecha", &hay), Qt::ISODate);
        hay = hay && !e.duda.base.isEmpty() && e.copia > 0 && d.fecha.isValid();
        // Kept before its press stored a witness: none (and no operator
        // told yet in a copy of its database).
        if (o.contains(QStringLiteral("testigo"))) {
            d.testigo = numero(o, "testigo", &hay);
            d.testigoDesde = numero(o, "testigo_desde", &hay);
            d.testigoHora = numero(o, "testigo_hora", &hay);
        }
        if (o.contains(QStringLiteral("avisos"))) {
            const QJsonValue avisos = o.value(QStringLiteral("avisos"));
            hay = hay && avisos.isArray();
            for (const QJsonValue& a : avisos.toArray()) {
                const QJsonObject ao = a.toObject();
                hay = hay && a.isObject();
                MensajeEnDuda::Aviso aviso{texto(ao, "base", &hay), numero(ao, "testigo", &hay),
                                           numero(ao, "desde", &hay)};
                hay = hay && !aviso.base.isEmpty();
                d.avisos.push_back(aviso);
            }
        }
    } else {
        for (const char* campo : {"servidor", "puerto", "basedatos"})
            e.direccion.insert(QLatin1String(campo), texto(o, campo, &hay));
    }
    if (!hay)
        ilegible();
    return e;
}

// Whether the entry is of the session's database (any, while its identity
// is not known yet).
bool deLaBase(const Entrada& e, const QString& base)
{
    if (base.isEmpty())
        return true;
    if (!e.direccion.isEmpty())
        return e.direccion == direccion();
    return e.duda.base == base;
}

// Whether a doubt of the database `suya` is of another database from which
// the session's (`base`) came, or which came from the session's: the
// identity made once the same, the number on its server another (a
// restore, a copy by template).
bool deSuOrigen(const QString& suya, const QString& base)
{
    const QString identidad = base.section(QLatin1Char('/'), 0, 0);
    return !base.isEmpty() && suya != base && !identidad.isEmpty() &&
           suya.section(QLatin1Char('/'), 0, 0) == identidad;
}

QJsonArray avisos(const MensajeEnDuda& d)
{
    QJsonArray a;
    for (const MensajeEnDuda::Aviso& aviso : d.avisos)
        a.append(QJsonObject{{QStringLiteral("base"), aviso.base},
                             {QStringLiteral("testigo"), QString::number(aviso.testigo)},
                             {QStringLiteral("desde"), QString::number(aviso.desde)}});
    return a;
}

QJsonObject entrada(const Duda& duda, qint64 copia)
{
    const MensajeEnDuda& d = duda.mensaje;
    QJsonObject o = direccion();
    o.insert(QStringLiteral("base"), duda.base);
    o.insert(QStringLiteral("copia"), QString::number(copia));
    o.insert(QStringLiteral("fecha"), d.fecha.toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("vendedor"), d.codigo);
    o.insert(QStringLiteral("mensaje"), d.mensaje);
    o.insert(QStringLiteral("marca"), QString::number(d.trabajo.mark));
    o.insert(QStringLiteral("llave"), QString::number(d.trabajo.key));
    o.insert(QStringLiteral("proceso"), d.trabajo.pid);
    o.insert(QStringLiteral("inicio"), QString::fromLatin1(d.trabajo.started));
    o.insert(QStringLiteral("desde"), QString::number(d.trabajo.since));
    o.insert(QStringLiteral("testigo"), QString::number(d.testigo));
    o.insert(QStringLiteral("testigo_desde"), QString::number(d.testigoDesde));
    o.insert(QStringLiteral("testigo_hora"), QString::number(d.testigoHora));
    o.insert(QStringLiteral("avisos"), avisos(d));
    return o;
}

void agrega(std::vector<MensajeEnDuda>& dudas, const MensajeEnDuda& d)
{
    if (std::none_of(dudas.begin(), dudas.end(),
                     [&](const MensajeEnDuda& o) { return o.trabajo.mark == d.trabajo.mark; }))
        dudas.push_back(d);
}

// Changes the file under its lock: `cambia` is given every entry and
// gives those to keep. False when the file cannot be locked, read or
// written; the file is left as it was then.
template <typename Cambio> bool cambiaArchivo(Cambio cambia)
{
    const Cerrojo cerrojo;
    if (!cerrojo.abierto() || !cerrojo.cambia())
        return false;
    try {
        const QJsonArray antes = entradas();
        const QJsonArray despues = cambia(antes);
        return despues == antes || escribe(despues);
    } catch (const EnDudaIlegible&) {
        return false;
    }
}

// The doubts of these marks forgotten, in memory and in the file (one
// change of it), every other doubt kept; false when the file keeps any of
// them and could not be changed.
bool olvida(const std::vector<qint64>& marcas)
{
    if (marcas.empty())
        return true;
    const auto decidida = [&marcas](qint64 marca) {
        return std::find(marcas.begin(), marcas.end(), marca) != marcas.end();
    };
    std::erase_if(sesion().enduda.dudas, [&](const Duda& d) { return decidida(d.mensaje.trabajo.mark); });
    const auto deUnaDecidida = [&](const QJsonValue& v) {
        return decidida(lee(v).duda.mensaje.trabajo.mark);
    };
    try {
        // Kept in memory alone: nothing to change.
        const QJsonArray dudas = entradas();
        if (std::none_of(dudas.begin(), dudas.end(), deUnaDecidida))
            return true;
    } catch (const EnDudaIlegible&) {
        return false;
    }
    return cambiaArchivo([&](const QJsonArray& dudas) {
        QJsonArray quedan;
        for (const QJsonValue& v : dudas)
            if (!deUnaDecidida(v))
                quedan.append(v);
        return quedan;
    });
}

// Whether the copy `copia` still runs, by its lock. With no lock file, none
// does; one that cannot be opened or tested throws CerrojoInaccesible.
bool sigueAbierta(const Cerrojo& cerrojo, qint64 copia)
{
    if (cerrojo.falta())
        return false;
    const std::optional<bool> tomado = cerrojo.tomado(copia);
    if (!tomado)
        throw CerrojoInaccesible(platform::programFile(CerrojoEnDuda).toStdString());
    return *tomado;
}

} // namespace

QString identidadBase()
{
    // A random mark, as the marks of the program's calls are.
    const qint64 testigo = qint64(QRandomGenerator::system()->generate64());
    platform::db::RecordSet rs = sesion().conexion.execute(
        platform::db::callText(QStringLiteral("identidad_base"), {QString::number(testigo)}));
    const QString base = rs.recordCount() == 1 ? rs.value(QStringLiteral("identidad_base")).toString()
                                               : QString();
    const qint64 desde = rs.recordCount() == 1 ? rs.value(QStringLiteral("testigo_desde")).toLongLong() : 0;
    const qint64 ahora = rs.recordCount() == 1 ? rs.value(QStringLiteral("ahora")).toLongLong() : 0;
    if (base.isEmpty() || desde <= 0 || ahora <= 0)
        throw platform::db::DbError::serverRule(
            QStringLiteral(
                "La base de datos %1 no tiene su identidad: el administrador la carga con server/load.")
                .arg(sesion().basedatos));
    DudasDeLaCopia& c = sesion().enduda;
    c.base = base;
    c.testigo = testigo;
    c.testigoDesde = desde;
    c.ahora = ahora;
    return base;
}

DudasPorDecidir dudasPorDecidir(const QString& codigo, const QString& mensaje)
{
    const DudasDeLaCopia& c = sesion().enduda;
    DudasPorDecidir porDecidir;
    std::vector<MensajeEnDuda>& dudas = porDecidir.dudas;
    const auto mismoMensaje = [&](const MensajeEnDuda& d) {
        return d.codigo == codigo && d.mensaje == mensaje;
    };
    for (const Duda& d : c.dudas)
        if (c.base.isEmpty() || d.base == c.base)
            agrega(dudas, d.mensaje);
        else if (deSuOrigen(d.base, c.base) && mismoMensaje(d.mensaje))
            agrega(porDecidir.deOtraBase, d.mensaje);
    std::vector<MensajeEnDuda> ajenas;
    const Cerrojo cerrojo(Cerrojo::Uso::Mira);
    for (const QJsonValue& v : entradas()) {
        const Entrada e = lee(v);
        if (e.direccion.isEmpty() && deSuOrigen(e.duda.base, c.base)) {
            if (mismoMensaje(e.duda.mensaje))
                agrega(porDecidir.deOtraBase, e.duda.mensaje);
            continue;
        }
        if (!deLaBase(e, c.base))
            continue;
        if (c.copia != 0 && e.copia == c.copia)
            agrega(dudas, e.duda.mensaje);
        else if (!mismoMensaje(e.duda.mensaje))
            continue;
        else if (e.copia > 0 && sigueAbierta(cerrojo, e.copia))
            porDecidir.enOtraCopia = true;
        else
            agrega(ajenas, e.duda.mensaje);
    }
    for (const MensajeEnDuda& d : ajenas)
        agrega(dudas, d);
    return porDecidir;
}

bool puedeHaberEnDuda(const QString& codigo, const QString& mensaje)
{
    try {
        const DudasPorDecidir porDecidir = dudasPorDecidir(codigo, mensaje);
        return !porDecidir.dudas.empty() || !porDecidir.deOtraBase.empty() || porDecidir.enOtraCopia;
    } catch (const EnDudaIlegible&) {
        return true;
    }
}

bool guardaEnDuda(const MensajeEnDuda& duda)
{
    DudasDeLaCopia& c = sesion().enduda;
    const qint64 copia = copiaViva();
    Duda nueva{c.base, duda};
    nueva.mensaje.testigo = c.testigo;
    nueva.mensaje.testigoDesde = c.testigoDesde;
    nueva.mensaje.testigoHora = c.ahora;
    c.dudas.push_back(nueva);
    // Its database not known (never, as the press learns it first): it
    // could not be told whose it is. Without its byte of ENDUDA.LCK held,
    // another copy would take this one for ended and decide it meanwhile.
    if (c.base.isEmpty() || !c.vive)
        return false;
    return cambiaArchivo([&](QJsonArray dudas) {
        dudas.append(entrada(nueva, copia));
        return dudas;
    });
}

bool avisadaEnDuda(const MensajeEnDuda& duda)
{
    const DudasDeLaCopia& c = sesion().enduda;
    const MensajeEnDuda::Aviso aviso{c.base, c.testigo, c.testigoDesde};
    const qint64 marca = duda.trabajo.mark;
    for (Duda& d : sesion().enduda.dudas)
        if (d.mensaje.trabajo.mark == marca)
            d.mensaje.avisos.push_back(aviso);
    return cambiaArchivo([&](const QJsonArray& dudas) {
        QJsonArray quedan;
        for (const QJsonValue& v : dudas) {
            Entrada e = lee(v);
            if (!e.direccion.isEmpty() || e.duda.mensaje.trabajo.mark != marca) {
                quedan.append(v);
                continue;
            }
            QJsonObject o = v.toObject();
            e.duda.mensaje.avisos.push_back(aviso);
            o.insert(QStringLiteral("avisos"), avisos(e.duda.mensaje));
            quedan.append(o);
        }
        return quedan;
    });
}

bool olvidaEnDuda(const MensajeEnDuda& duda)
{
    return olvida({duda.trabajo.mark});
}

bool olvidaEnDuda()
{
    std::vector<qint64> marcas;
    for (const Duda& d : sesion().enduda.dudas)
        marcas.push_back(d.mensaje.trabajo.mark);
    return olvida(marcas);
}

} // namespace core
