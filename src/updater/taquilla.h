#pragma once
// The sale-point report after an update: on a sale point whose updater was
// started with "/1", the sale point's settings file TAQUILLA.INI names the
// database server, and the server is told which user and seller work there
// (server procedure xedotaquilla). The updater opens its own connection for
// it, with its own credentials.

#include "core/sesion.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

namespace updater {

// What the updater keeps of TAQUILLA.INI: the four values it uses, and the
// others by key (the numeric keys as numbers).
struct ValoresTaquilla {
    QString usuariotaquilla;  // [Usuario Actual] Usuario
    QString vendedortaquilla; // [Usuario Actual] Vendedor
    QString servidorini;      // [Comunicaciones] DIRIP_1
    QString basedatosini;     // [Comunicaciones] BDONLine
    QHash<QString, QVariant> otros;
};

// The updater's own state: its connection and the values its opener uses.
struct EstadoActualizador {
    QString servidor;
    QString basedatos;
    platform::db::Connection conexion;
    core::CajaCompartida caja;
    ValoresTaquilla taquilla;
};

EstadoActualizador& estadoactualizador();

// The settings file's keys, read in their order; missing keys are empty
// (numbers 0).
ValoresTaquilla leetaquilla(const QString& archivo);

// The database server's port: "1433", unless the environment variable
// PELVANTO_PUERTO names another.
QString puertoactualizador();
// The updater's database login and password as stored (encoded as the back
// office stores its own); the environment variables PELVANTO_DB_LOGIN and
// PELVANTO_DB_PASSWORD may hold others in the same form.
QString loginactualizador();
QString claveactualizador();

// Puts a newly opened connection to the state's server and database into
// `conexion`, waiting as the back office does for a server that is not
// taking sessions for the moment (Connection::openWaiting: the wait shows
// from its first second). A server that cannot be reached shows "No se puede Conectar
// con el Servidor de Datos Remotos... Finalizando", with the data layer's
// reason on the line beneath, and ends the program; a
// session the server refused (the login, the database, the session's
// opening) shows the error-details box with the server's reason and returns
// false.
bool abreconexion(platform::db::Connection& conexion, int flag = 0, int cursorlocation = 3);

// The settings of the sale point the "/1" start reports: with exactly "/1"
// in `argumentos`, the TAQUILLA.INI of the folder open at `carpeta` (the
// folder the run held, whatever stands at its path now); none without "/1"
// or without the file.
std::optional<ValoresTaquilla> leetaquillaDe(const QString& argumentos, int carpeta);

// Connects to the server `valores` name and calls xedotaquilla with their
// user and seller as bound values, then thanks the user; a failure of the
// call is thrown (platform::db::DbError) to the caller's trap.
void informataquilla(const ValoresTaquilla& valores);

// After a completed update. `argumentos` is the command line after the
// program's name. Only with exactly "/1", and a TAQUILLA.INI in the program
// folder: reads it, connects and calls xedotaquilla with the user and seller
// as bound values, then thanks the user. A failure of the call is thrown
// (platform::db::DbError) to the caller's trap.
void verificaedotaquilla(const QString& argumentos);

} // namespace updater
