/*
 * Reads the sale point's TAQUILLA.INI and reports its user and seller to the database server
 * through a connection of the updater's own. leetaquilla walks the Claves table in order and puts
 * each value into its ValoresTaquilla field or, by key, into otros. informataquilla copies the
 * values into the single EstadoActualizador that estadoactualizador returns; cadenadeconexion
 * reads that state, so the server and database must be set there before abreconexion runs.
 * abreconexion opens a fresh connection and hands it over only on success, and llamaxedotaquilla
 * then calls the procedure on it. Port and credentials come from the environment, with built-in
 * defaults when a variable is unset or empty.
 */
#include "updater/taquilla.h"

#include "core/conexion.h"
#include "core/rutinas.h"
#include "platform/db/command.h"
#include "platform/db/dberror.h"
#include "platform/messages.h"
#include "platform/programfolder.h"
#include "platform/vbtext.h"
#include "updater/programas.h"

#include <QDir>

namespace updater {

using platform::db::Command;
using platform::db::Connection;
using platform::db::DataType;
using platform::db::DbError;
using platform::db::Direction;

namespace {

// The updater's own login, encoded; by default the product's login role.
constexpr const char* LoginCodificado = "101/119/117/115/127/";
// Both defaults are kept in stored form and pass through core::decodificacredencial only when the
// connection string is built.
constexpr const char* ClaveCodificada = "108/113/117/122/102/121/123/58/57/58/66/";
// The updater's connections waited a day to open and for each call.
constexpr int TiempoConexion = 86400;
constexpr int TiempoComando = 86400;

// Texto keeps the value as read, Numero keeps what platform::vb::val makes of it, and Descartado
// reads the key but keeps nothing.
enum class Lectura { Texto, Numero, Descartado };

struct Clave {
    const char* seccion;
    const char* clave;
    Lectura lectura;
    // Only a Texto or Numero key with a null destino goes into otros; a Descartado one is kept
    // nowhere.
    QString ValoresTaquilla::*destino; // nullptr: kept in `otros`
};

// In the order they are read.
const Clave Claves[] = {
    {"Config_Taquilla", "Direccion", Lectura::Texto, nullptr},
    {"Config_Taquilla", "PATH_TAQUILLA", Lectura::Descartado, nullptr},
    {"Impresion", "Diascaduca", Lectura::Numero, nullptr},
    {"Impresion", "MargenIzquierdo", Lectura::Numero, nullptr},
    {"Impresion", "FilasSalto", Lectura::Numero, nullptr},
    {"Impresion", "TipoLetra", Lectura::Texto, nullptr},
    {"Impresion", "PuertoPrinter", Lectura::Texto, nullptr},
    {"Impresion", "Nrocolumnas", Lectura::Numero, nullptr},
    {"Comunicaciones", "PuertoFax", Lectura::Texto, nullptr},
    {"Comunicaciones", "VelocidadFax", Lectura::Texto, nullptr},
    {"Comunicaciones", "CodTel1", Lectura::Texto, nullptr},
    {"Comunicaciones", "Nrotel1", Lectura::Texto, nullptr},
    {"Comunicaciones", "CodTel2", Lectura::Texto, nullptr},
    {"Comunicaciones", "Nrotel2", Lectura::Texto, nullptr},
    {"Comunicaciones", "LetraDisquete", Lectura::Texto, nullptr},
    {"Comunicaciones", "ModoTrabajo", Lectura::Texto, nullptr},
    {"Comunicaciones", "BDONLine", Lectura::Texto, &ValoresTaquilla::basedatosini},
    {"Comunicaciones", "DIRIP_1", Lectura::Texto, &ValoresTaquilla::servidorini},
    {"Comunicaciones", "DIRIP_2", Lectura::Texto, nullptr},
    {"Modo Local", "DIRIP_OFFLine", Lectura::Texto, nullptr},
    {"Modo Local", "BDOFFLINE", Lectura::Texto, nullptr},
    {"Modo Local", "ClaveOffLine", Lectura::Texto, nullptr},
    {"Usuario Actual", "Vendedor", Lectura::Texto, &ValoresTaquilla::vendedortaquilla},
    {"Usuario Actual", "Usuario", Lectura::Texto, &ValoresTaquilla::usuariotaquilla},
    {"Usuario Actual", "NombreUser", Lectura::Texto, nullptr},
    {"Usuario Actual", "Estado_user", Lectura::Texto, nullptr},
};

QString entornoOPorDefecto(const char* variable, const char* porDefecto)
{
    const QString valor = qEnvironmentVariable(variable);
    // An empty variable counts as unset, so PELVANTO_PUERTO set to "" still gives "1433".
    return valor.isEmpty() ? QString::fromLatin1(porDefecto) : valor;
}

QString cadenadeconexion(const EstadoActualizador& e)
{
    return QStringLiteral("Provider=sqloledb;Network Library=DBMSSOCN;Data Source=") + e.servidor +
           QLatin1Char(',') + puertoactualizador() + QStringLiteral(";Initial Catalog=") + e.basedatos +
           QStringLiteral(";User id=") + core::decodificacredencial(loginactualizador()) +
           QStringLiteral(";Password=") + core::decodificacredencial(claveactualizador());
}

// The server could not be reached: the opener's words and, beneath them,
// why, as the data layer learnt it.
void avisaFallaConexion(const QString& porque)
{
    // The message, its style and the user's answer go into the shared state's box, so the state
    // records what was shown.
    core::CajaCompartida& caja = estadoactualizador().caja;
    caja.mensaje = core::sinconexionporque(core::AlFallar::Termina, porque);
    caja.estilo = platform::msg::Critical;
    caja.titulo = QStringLiteral("QUORVELIN ON LINE - PUNTO DE VENTA");
    caja.archivoayuda.clear();
    caja.contextoayuda = 1000;
    caja.respuesta = platform::msgbox(caja.mensaje, caja.estilo, caja.titulo);
}

void llamaxedotaquilla(Connection& conexion, const ValoresTaquilla& valores)
{
    Command cmd(conexion, QStringLiteral("xedotaquilla"));
    cmd.setCommandTimeout(TiempoComando);
    // Both inputs are VarChar with size 0; the user and seller are bound as parameters rather than
    // spliced into the command text. A failure in execute is not caught here and reaches
    // informataquilla's caller.
    cmd.append(QStringLiteral("@xusuario"), DataType::VarChar, Direction::Input, 0, valores.usuariotaquilla);
    cmd.append(QStringLiteral("@xvendedor"), DataType::VarChar, Direction::Input, 0,
               valores.vendedortaquilla);
    cmd.execute(); // its rows, if any, are not read
}

} // namespace

EstadoActualizador& estadoactualizador()
{
    // Created on first call and shared by every function of the file; nothing here resets it
    // between uses.
    static EstadoActualizador estado;
    return estado;
}

ValoresTaquilla leetaquilla(const QString& archivo)
{
    ValoresTaquilla valores;
    // otros is keyed by the bare key, without its section; the table's key names are all distinct,
    // so no value overwrites another.
    for (const Clave& c : Claves) {
        const QString clave = QString::fromLatin1(c.clave);
        const QString valor = core::leeini(archivo, QString::fromLatin1(c.seccion), clave);
        if (c.destino)
            valores.*c.destino = valor;
        else if (c.lectura == Lectura::Numero)
            valores.otros.insert(clave, platform::vb::val(valor));
        else if (c.lectura == Lectura::Texto)
            valores.otros.insert(clave, valor);
    }
    return valores;
}

QString puertoactualizador()
{
    return entornoOPorDefecto("PELVANTO_PUERTO", "1433");
}

QString loginactualizador()
{
    return entornoOPorDefecto("PELVANTO_DB_LOGIN", LoginCodificado);
}

QString claveactualizador()
{
    return entornoOPorDefecto("PELVANTO_DB_PASSWORD", ClaveCodificada);
}

bool abreconexion(Connection& conexion, int flag, int cursorlocation)
{
    // Only client-side cursors exist here; the arguments stay for the
    // callers' sake.
    Q_UNUSED(flag);
    Q_UNUSED(cursorlocation);
    try {
        // The open goes into a local so `conexion` stays as it was when the open throws; it is
        // replaced only after the open succeeds.
        Connection nueva;
        // Opened as the back office opens its sessions: a server that is not
        // taking sessions for the moment is waited for, and the wait shows
        // from its first second.
        nueva.openWaiting(cadenadeconexion(estadoactualizador()), TiempoConexion);
        conexion = nueva;
        return true;
    } catch (const DbError& e) {
        // A server that cannot be reached ends the updater after its
        // message; a refusal of the server's own says why and the updater
        // goes on.
        if (e.number() != platform::db::err::CannotConnect) {
            core::muestraaperturarechazada(e);
            return false;
        }
        avisaFallaConexion(e.description());
        platform::endProgram();
        return false;
    }
}

std::optional<ValoresTaquilla> leetaquillaDe(const QString& argumentos, int carpeta)
{
    // Only the exact text "/1" counts: " /1" or "/1 x" report nothing.
    if (argumentos != QStringLiteral("/1"))
        return std::nullopt;
    // The name found is then read through /proc/self/fd, the Linux path that reaches the folder
    // open at the descriptor even if its path now leads elsewhere; a blank result means no such
    // file, and nothing is read.
    const QString miArchivo = buscaarchivo(carpeta, QStringLiteral("TAQUILLA.INI"));
    if (miArchivo.trimmed().isEmpty())
        return std::nullopt;
    // Through the folder's descriptor, never its path.
    return leetaquilla(QStringLiteral("/proc/self/fd/%1/%2").arg(carpeta).arg(miArchivo));
}

void informataquilla(const ValoresTaquilla& valores)
{
    EstadoActualizador& e = estadoactualizador();
    // The values go into the state first: cadenadeconexion reads servidor and basedatos from it,
    // so abreconexion below depends on this order.
    e.taquilla = valores;
    e.basedatos = e.taquilla.basedatosini;
    e.servidor = e.taquilla.servidorini;
    // abreconexion ignores the 0 and 3; a failed open returns here, after its message, without
    // calling the procedure or thanking the user.
    if (!abreconexion(e.conexion, 0, 3))
        return;
    llamaxedotaquilla(e.conexion, e.taquilla);
    platform::msgbox(QStringLiteral("Gracias por utilizar Quorvelin On Line!"), platform::msg::Information,
                     QStringLiteral("El Equipo de Quorvelin"));
}

void verificaedotaquilla(const QString& argumentos)
{
    if (argumentos != QStringLiteral("/1"))
        return;
    // This reaches the folder by its path, not a descriptor, and joins it with the name the
    // look-up found, whatever its letter case.
    const QString carpeta = platform::programFolder();
    const QString miArchivo = buscaarchivo(carpeta, QStringLiteral("TAQUILLA.INI"));
    if (miArchivo.trimmed().isEmpty())
        return;
    informataquilla(leetaquilla(QDir(carpeta).filePath(miArchivo)));
}

} // namespace updater
