#include "core/enduda.h"

#include "core/sesion.h"
#include "platform/programfolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace core {
namespace {

// What a doubt belongs to: the session's server, port and database.
QJsonObject destino()
{
    const Sesion& s = sesion();
    return {{QStringLiteral("servidor"), s.servidor.trimmed().toLower()},
            {QStringLiteral("puerto"), s.puerto.trimmed()},
            {QStringLiteral("basedatos"), s.basedatos.trimmed()}};
}

bool esDe(const QJsonObject& entrada, const QJsonObject& lugar)
{
    for (auto it = lugar.begin(); it != lugar.end(); ++it)
        if (entrada.value(it.key()) != it.value())
            return false;
    return true;
}

QString ruta()
{
    return platform::programFile(ArchivoEnDuda);
}

[[noreturn]] void ilegible()
{
    throw EnDudaIlegible(ruta().toStdString());
}

// Every doubt the file keeps; none when it is missing. A file that is
// there but cannot be read, or is not what the program writes, throws:
// taking it for no doubt could send a message twice.
QJsonArray entradas()
{
    QFile f(ruta());
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        ilegible();
    QJsonParseError error;
    const QJsonDocument documento = QJsonDocument::fromJson(f.readAll(), &error);
    const QJsonValue dudas = documento.object().value(QStringLiteral("dudas"));
    if (error.error != QJsonParseError::NoError || !dudas.isArray())
        ilegible();
    return dudas.toArray();
}

bool escribe(const QJsonArray& dudas)
{
    if (dudas.isEmpty())
        return !QFile::exists(ruta()) || QFile::remove(ruta());
    QSaveFile f(ruta());
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray texto = QJsonDocument(QJsonObject{{QStringLiteral("dudas"), dudas}}).toJson();
    return f.write(texto) == texto.size() && f.commit();
}

// The doubts of other places, as the file keeps them.
QJsonArray otras(const QJsonObject& lugar)
{
    QJsonArray quedan;
    for (const QJsonValue& v : entradas())
        if (!esDe(v.toObject(), lugar))
            quedan.append(v);
    return quedan;
}

std::optional<MensajeEnDuda> lee(const QJsonObject& o)
{
    bool marca = false;
    bool llave = false;
    MensajeEnDuda d;
    d.codigo = o.value(QStringLiteral("vendedor")).toString();
    d.mensaje = o.value(QStringLiteral("mensaje")).toString();
    d.trabajo.mark = o.value(QStringLiteral("marca")).toString().toLongLong(&marca);
    d.trabajo.key = o.value(QStringLiteral("llave")).toString().toLongLong(&llave);
    d.trabajo.pid = o.value(QStringLiteral("proceso")).toInt();
    d.trabajo.started = o.value(QStringLiteral("inicio")).toString().toLatin1();
    if (!marca || !llave || d.trabajo.pid <= 0 || d.trabajo.started.isEmpty())
        return std::nullopt;
    return d;
}

} // namespace

std::optional<MensajeEnDuda> mensajeEnDuda()
{
    Sesion& s = sesion();
    const QJsonObject lugar = destino();
    if (s.mensajeenduda && s.lugarenduda == lugar.toVariantMap())
        return s.mensajeenduda;
    for (const QJsonValue& v : entradas())
        if (esDe(v.toObject(), lugar)) {
            const std::optional<MensajeEnDuda> d = lee(v.toObject());
            if (!d)
                ilegible();
            s.mensajeenduda = d;
            s.lugarenduda = lugar.toVariantMap();
            return d;
        }
    return std::nullopt;
}

bool puedeHaberEnDuda()
{
    try {
        return mensajeEnDuda().has_value();
    } catch (const EnDudaIlegible&) {
        return true;
    }
}

bool guardaEnDuda(const MensajeEnDuda& duda)
{
    Sesion& s = sesion();
    const QJsonObject lugar = destino();
    s.mensajeenduda = duda;
    s.lugarenduda = lugar.toVariantMap();
    QJsonObject entrada = lugar;
    entrada.insert(QStringLiteral("vendedor"), duda.codigo);
    entrada.insert(QStringLiteral("mensaje"), duda.mensaje);
    entrada.insert(QStringLiteral("marca"), QString::number(duda.trabajo.mark));
    entrada.insert(QStringLiteral("llave"), QString::number(duda.trabajo.key));
    entrada.insert(QStringLiteral("proceso"), duda.trabajo.pid);
    entrada.insert(QStringLiteral("inicio"), QString::fromLatin1(duda.trabajo.started));
    try {
        QJsonArray dudas = otras(lugar);
        dudas.append(entrada);
        return escribe(dudas);
    } catch (const EnDudaIlegible&) {
        return false;
    }
}

void olvidaEnDuda()
{
    Sesion& s = sesion();
    const QJsonObject lugar = destino();
    s.mensajeenduda.reset();
    s.lugarenduda.clear();
    try {
        escribe(otras(lugar));
    } catch (const EnDudaIlegible&) {
    }
}

} // namespace core
