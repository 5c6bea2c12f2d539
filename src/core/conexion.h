#pragma once
// The shared connection: opening and re-opening it, the fresh-connection
// check many handlers run first, the error trap most database handlers
// carry, and the server's clock.

#include "platform/db/connection.h"
#include "platform/db/dberror.h"

#include <QString>
#include <functional>

namespace core {

// What the program does after an opening of the shared connection failed:
// as a rule it goes on (the handler ends, the window stays); a few openers
// end it.
enum class AlFallar { Sigue, Termina };

// What an opener shows when the server cannot be reached: where the
// program then ends, "No se puede Conectar con el Servidor de Datos
// Remotos... Finalizando"; where it goes on, the words without the end that
// does not come ("No se puede Conectar con el Servidor de Datos
// Remotos...").
QString sinconexion(AlFallar alFallar = AlFallar::Termina);
// The same words with, on the line beneath, why the server could not be
// reached, as the data layer learnt it (`porque`: no answer at that
// address, a pooler whose room stayed full, a pooler that does not reach
// the server).
QString sinconexionporque(AlFallar alFallar, const QString& porque);
// After a failed opening, the shared box of the failed connection, titled
// `titulo`: "Ocurrieron Errores al Intentar Conectarse!... Finalizando el
// Sistema" where the program then ends, "Ocurrieron Errores al Intentar
// Conectarse!..." where it goes on. Ending the program is the caller's.
void cajafallaconexion(AlFallar alFallar, const QString& titulo);
// Opens the shared connection anew (abreconexion); when it cannot, shows
// after the opener's box the failed connection's (cajafallaconexion, titled
// `titulo`) and, with AlFallar::Termina, ends the program. Whether it
// opened.
bool reconecta(AlFallar alFallar, const QString& titulo);
// What an opener shows when the server refused the session (any answer of
// its own: the login, the database, too many connections, the session's
// opening): the error-details box ("Error Nro:", "Descripción:", "BASE DE
// DATOS Origen:"), critical icon, titled "Error al Abrir Conexión...(Korvast)".
void muestraaperturarechazada(const platform::db::DbError& e);

// The TCP port of the house server: "1756". The environment variable
// DUROZ_PUERTO may name another (the tests' throw-away cluster).
QString puertoservidor();

// The stored (encoded) database login and password; configuration: the
// environment variables DUROZ_DB_LOGIN and DUROZ_DB_PASSWORD may hold others,
// in the same encoded form.
QString loginalmacenado();
QString clavealmacenada();

// The connection string for `servidor`, `puerto` and a database, with the
// credentials decoded (to connect) or as stored (the text copy).
QString cadenadeconexion(const QString& servidor, const QString& puerto, const QString& basedatos,
                         bool credencialesdecodificadas);
// Rebuilds sesion().cadenaconexion from the login values.
void reconstruyecadenaconexion();

// Shows the shared message box with `mensaje` and `titulo` (critical icon)
// and keeps its answer.
void cajacompartida(const QString& mensaje, const QString& titulo);

// Replaces `conexion` with a newly opened connection to sesion()'s server,
// port and database. A server that is shutting down, starting up or
// recovering (or that nothing answers for while it restarts) is waited for
// within the data layer's bound, the program showing that it waits
// (Connection::openWaiting). When the opening fails, shows its own message
// (sinconexion(alFallar) in the shared box for a server that cannot be
// reached, the data layer's reason on the line beneath it, once within one
// action under the trap, so that its
// reconnection after a failed fresh connection does not say it again; the
// details box of muestraaperturarechazada for a refusal),
// leaves the new unopened connection in `conexion` and returns false; never
// ends the program: `alFallar` says only what its caller then does.
bool abreconexion(platform::db::Connection& conexion, int flag = 0, int cursorlocation = 3,
                  AlFallar alFallar = AlFallar::Sigue);

// At the start of a handler: an open shared connection is replaced by a
// fresh one (waiting, as abreconexion does, for a server that restarts);
// a closed one is left for the error trap to reconnect.
void renuevaconexion();

// Sets sesion().fechaactual ("dd/mm/yyyy") and horaactual ("HH:mm:ss ")
// from the server's clock. Failures go to the caller's trap.
void fechaservidor();

// The error trap of a handler. A closed connection (3704), or a session
// lost while the handler worked (it broke, or the server ended it: see
// DbError::connectionLost), is reopened and, as the variant says, the
// failing handler runs again, another handler of the window runs, or the
// handler just ends. What the lost work came to decides
// (DbError::lostWork()): the data layer hands over the answer of work that
// committed before its answer was lost, so the handler goes on as if
// nothing had happened; work that never started, or that rolled back, runs
// again; in the plain variant work that only read runs again, work that
// never started ends the handler, and work that rolled back is told with
// the general message; work whose outcome could not be learnt is never run
// again, and is told as possibly done, to be checked before it is repeated
// ("…no se pudo saber si la operación se completó: puede haber quedado
// hecha. Verifique el resultado antes de repetirla."); work known not
// done that cannot run again because the session cannot be opened anew is
// told not done (NoCompletada) after the failed reconnection; work that
// committed though its answers were lost is never run again, and is told
// done (HechaSinRespuesta). Before work the operator asked runs again, the
// operator is told once in the action that the connection was lost and the
// operation will be tried again ("Se perdió la conexión con el servidor y
// la operación no se completó; se intentará de nuevo."); a read cut while
// it read, and a window's load, run again without a word. Re-runs are
// bounded: past MaxReejecuciones the error is told instead, as a lost
// connection. Any other error is told by muestraErrorBd, in the numbered
// variant with the error number. platform::ProgramEnded always passes
// through.
class Trampa {
public:
    static constexpr int MaxReejecuciones = 3;

    // After reconnecting, the failing handler runs again from its start.
    static Trampa reejecuta();
    // After reconnecting, `otro` (another handler of the window) runs.
    static Trampa ejecuta(std::function<void()> otro);
    // After reconnecting, the handler ends.
    static Trampa simple();

    // The general message carries "ERROR NRO: " and the error number.
    Trampa& numerada();
    // A failed reconnection ends the program after its messages.
    Trampa& terminaSiNoReconecta();

private:
    friend bool manejoerrores(const Trampa&, const std::function<void()>&);
    enum class Modo { Reejecuta, Ejecuta, Simple };
    explicit Trampa(Modo modo, std::function<void()> otro = {});
    // Each true when the handler run ran to its end.
    bool ejecutar(const std::function<void()>& manejador, int reejecuciones) const;
    bool reconectar(platform::db::LostWork trabajo, const std::function<void()>& manejador,
                    int reejecuciones) const;
    bool reejecutar(const std::function<void()>& manejador, int reejecuciones) const;
    // Opens the shared connection anew; a failure is told (and ends the
    // program where the variant says so).
    bool reabre() const;

    Modo modo_;
    std::function<void()> otro_;
    bool numerada_ = false;
    bool terminaSiNoReconecta_ = false;
};

// Runs `manejador` under `trampa`; true when it (or what the trap ran in
// its place) ran to its end. The operator waits for a server that is not
// taking sessions once in it: an opening after a wait that ran out tries
// once (platform::db::OneServerWait). After a loss that left the shared connection
// closed, the handler runs on a new session: the trap opens it first (a
// failure is told as a failed reconnection, and the handler does not run).
bool manejoerrores(const Trampa& trampa, const std::function<void()>& manejador);

// Every window's load runs under the trap (re-running, numbered), so that its
// opening reads never fail for a session lost before: a window whose load
// cannot run to its end is not opened. The program installs it at start.
void installLoadTrap();

// The trap's general message: "Ha ocurrido un error probablemente por la
// perdida de conexión…", with "ERROR NRO: " and `numero` when `numerada`.
// For a lost connection only.
void muestraMensajeGeneral(int numero, bool numerada);

// What the operator is told of work known not done (it never started, or
// rolled back) when the session cannot be opened again to run it: after
// the failed reconnection's own words.
inline const QString NoCompletada = QStringLiteral(
    "Se perdió la conexión con el servidor y la operación no se completó.");

// What the operator is told of work that was done on the server though
// the connection was lost before its answer arrived: known done, so
// nothing is left to check before going on.
inline const QString HechaSinRespuesta = QStringLiteral(
    "Se perdió la conexión con el servidor cuando la operación ya se había completado: quedó hecha, "
    "pero su respuesta no llegó.");

// Tells the operator what a database error was: input a check refused
// (the server's own checks, a value longer or finer than its parameter)
// with the check's own text and "La operación no se realizó."; work done
// though its answer was lost with HechaSinRespuesta; work whose outcome
// could not be learnt (platform::db::OutcomeUnknown) as possibly done, to
// be checked before it is repeated; a connection that could not be opened
// (nothing was sent on it) as abreconexion tells it, in the shared box
// with the data layer's reason beneath (sinconexionporque), once within an
// action; a session the server refused at its opening (LoginFailed: the
// login, the database, too many connections, the login's own limit) in
// the details box, as muestraaperturarechazada; a session lost during work
// with the general message; anything
// else as "Ha ocurrido un
// error: " and its description, with "ERROR NRO: " and its number when
// `numerada`.
void muestraErrorBd(const platform::db::DbError& e, bool numerada);

// An error that escapes a handler without a trap of its own is told as
// the trap tells it (muestraErrorBd, numbered), and the program goes on. The
// program installs it at start, once its application object exists.
void installEscapedErrorReport();

} // namespace core
