#include "core/conexion.h"

#include "core/rutinas.h"
#include "core/sesion.h"
#include "platform/db/dberror.h"
#include "platform/db/outcomeunknown.h"
#include "platform/db/serverwait.h"
#include "platform/messages.h"
#include "platform/ui/application.h"
#include "platform/ui/window.h"

#include <QDateTime>

namespace core {

using platform::db::Connection;
using platform::db::DbError;
using platform::db::LostWork;
namespace err = platform::db::err;

namespace {

// The product's login role, encoded as the program has always held it.
constexpr const char* LoginCodificado = "101/119/117/115/127/";
constexpr const char* ClaveCodificada = "108/113/117/122/102/121/123/58/57/58/66/";
// Connections were opened with a one-day time-out; the data layer caps it.
constexpr int TiempoConexion = 86400;
// What a C++ failure that is no database error shows as its number.
constexpr int ErrorInterno = 0;

// The handler met no connection: a closed one (3704, a closed record set
// included), or a session that broke or that the server ended while the
// handler worked. The trap reconnects either way.
bool sinConexion(const DbError& e)
{
    return e.number() == err::ConnectionClosed || e.connectionLost();
}

// A connection that could not be opened: the server could not be reached,
// and nothing was sent on it. A session lost during work always says what
// became of its work (or is an OutcomeUnknown); an opening learns nothing
// of any work, and stays Unknown.
bool aperturaFallida(const DbError& e)
{
    return e.number() == err::CannotConnect && e.lostWork() == LostWork::Unknown &&
           !platform::db::outcomeUnknown(e);
}

// Work that may run again after reconnecting: it never started, or nothing
// of it stayed. Work whose outcome could not be learnt, or that is done
// though its answers were lost, never runs again.
bool puedeReejecutarse(LostWork trabajo)
{
    return trabajo != LostWork::Unknown && trabajo != LostWork::CommittedUnanswered;
}

// Once the operator is in, the shared connection is closed only by a loss
// the trap could not mend (what became of the work could not be learnt,
// the server could not be reached again) or by an error that escaped a
// handler: the next action opens a new session before its own work, so
// that it runs as it would have.
bool sesionPerdida()
{
    const Sesion& s = sesion();
    return !s.servidor.isEmpty() && !s.conexion.isOpen();
}

// What the operator is told of work sent when the connection was lost and
// what became of it could not be learnt (the server could not be reached
// to ask, platform::db::OutcomeUnknown): it may have been done, and a
// repeat may do it twice.
const QString QuizasHecha = QStringLiteral(
    "Se perdió la conexión con el servidor y no se pudo saber si la operación se completó: puede haber "
    "quedado hecha. Verifique el resultado antes de repetirla.");

// The handlers under the trap running now, one inside another (one action
// of the operator's), the window loads among them, and what the action
// already told: that the server cannot be reached (the handler's fresh
// connection, then the trap's reconnection, each failing, say it once),
// and that the operation will be tried again (said once).
int accionesEnCurso = 0;
int cargasEnCurso = 0;
bool sinConexionDicho = false;
bool reintentoDicho = false;

class UnaAccion {
public:
    UnaAccion() { ++accionesEnCurso; }
    ~UnaAccion()
    {
        if (--accionesEnCurso > 0)
            return;
        sinConexionDicho = false;
        reintentoDicho = false;
    }
    UnaAccion(const UnaAccion&) = delete;
    UnaAccion& operator=(const UnaAccion&) = delete;
};

class UnaCarga {
public:
    UnaCarga() { ++cargasEnCurso; }
    ~UnaCarga() { --cargasEnCurso; }
    UnaCarga(const UnaCarga&) = delete;
    UnaCarga& operator=(const UnaCarga&) = delete;
};

// Tells that the server cannot be reached, once within an action, and
// beneath it why, as the data layer learnt it: no answer at that address,
// a pooler whose room stayed full, a pooler that does not reach the
// server.
void diceSinConexion(AlFallar alFallar, const QString& porque)
{
    if (sinConexionDicho)
        return;
    sinConexionDicho = accionesEnCurso > 0;
    cajacompartida(sinconexionporque(alFallar, porque), QStringLiteral("Quorvelin 2007 - BACK OFFICE"));
}

// Before work the operator asked runs again, says so once in the action:
// a question the handler asks again is then not taken for a second click.
// A read cut while it read left nothing undone the operator should hear
// of, and a window's load is no operation the operator asked: both run
// again without a word.
void avisaReintento(LostWork trabajo)
{
    if (reintentoDicho || cargasEnCurso > 0 || trabajo == LostWork::NothingWritten)
        return;
    reintentoDicho = true;
    platform::msgbox(QStringLiteral("Se perdió la conexión con el servidor y la operación no se "
                                    "completó; se intentará de nuevo."),
                     platform::msg::Information, QStringLiteral("Atención!"));
}

QString entornoOPorDefecto(const char* variable, const char* porDefecto)
{
    const QString valor = qEnvironmentVariable(variable);
    return valor.isEmpty() ? QString::fromLatin1(porDefecto) : valor;
}

QString detallesDelError(const DbError& e)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Error Nro:") + QString::number(e.number()) + crlf +
           QStringLiteral("Descripción:") + e.description() + crlf + QStringLiteral("BASE DE DATOS Origen:") +
           e.source() + crlf;
}

// Input a check refused (a text longer than its parameter, a number with
// more decimals than it holds, a value the server's own checks refuse) is
// told as what it is: the value and the rule, in the words of the check.
void muestraRechazo(const DbError& e)
{
    platform::msgbox(e.description() + QChar(13) + QStringLiteral("La operación no se realizó."),
                     platform::msg::Critical, QStringLiteral("Atención!"));
}

// A failure that is neither a refusal nor a lost connection (a fault of
// the program, a time-out): what happened, never the lost connection.
void muestraFalla(const QString& descripcion, int numero, bool numerada)
{
    QString mensaje = QStringLiteral("Ha ocurrido un error: ") + descripcion;
    if (numerada)
        mensaje += QChar(13) + QStringLiteral("ERROR NRO: ") + QString::number(numero);
    platform::msgbox(mensaje, platform::msg::Information, QStringLiteral("Atención!"));
}

void muestraFallaInterna(bool numerada)
{
    muestraFalla(QStringLiteral("falla interna del programa."), ErrorInterno, numerada);
}

} // namespace

QString sinconexion(AlFallar alFallar)
{
    const QString texto = QStringLiteral("No se puede Conectar con el Servidor de Datos Remotos...");
    return alFallar == AlFallar::Termina ? texto + QStringLiteral(" Finalizando") : texto;
}

QString sinconexionporque(AlFallar alFallar, const QString& porque)
{
    return sinconexion(alFallar) + QStringLiteral("\r\n") + porque;
}

void cajafallaconexion(AlFallar alFallar, const QString& titulo)
{
    const QString texto = QStringLiteral("Ocurrieron Errores al Intentar Conectarse!...");
    cajacompartida(alFallar == AlFallar::Termina ? texto + QStringLiteral(" Finalizando el Sistema") : texto,
                   titulo);
}

bool reconecta(AlFallar alFallar, const QString& titulo)
{
    if (abreconexion(sesion().conexion, 0, 3, alFallar))
        return true;
    cajafallaconexion(alFallar, titulo);
    if (alFallar == AlFallar::Termina)
        platform::endProgram();
    return false;
}

void muestraaperturarechazada(const DbError& e)
{
    platform::msgbox(detallesDelError(e), platform::msg::Critical,
                     QStringLiteral("Error al Abrir Conexión...(Korvast)"));
}

QString puertoservidor()
{
    return entornoOPorDefecto("DUROZ_PUERTO", "1756");
}

QString loginalmacenado()
{
    return entornoOPorDefecto("DUROZ_DB_LOGIN", LoginCodificado);
}

QString clavealmacenada()
{
    return entornoOPorDefecto("DUROZ_DB_PASSWORD", ClaveCodificada);
}

QString cadenadeconexion(const QString& servidor, const QString& puerto, const QString& basedatos,
                         bool credencialesdecodificadas)
{
    const QString login = credencialesdecodificadas ? decodificacredencial(loginalmacenado())
                                                    : loginalmacenado();
    const QString clave = credencialesdecodificadas ? decodificacredencial(clavealmacenada())
                                                    : clavealmacenada();
    return QStringLiteral("Provider=sqloledb;Network Library=DBMSSOCN;Data Source=") + servidor +
           QLatin1Char(',') + puerto + QStringLiteral(";Initial Catalog=") + basedatos +
           QStringLiteral(";User id=") + login + QStringLiteral(";Password=") + clave;
}

void reconstruyecadenaconexion()
{
    Sesion& s = sesion();
    s.cadenaconexion = cadenadeconexion(s.servidor, s.puerto, s.basedatos, false);
}

void cajacompartida(const QString& mensaje, const QString& titulo)
{
    CajaCompartida& caja = sesion().caja;
    caja.mensaje = mensaje;
    caja.titulo = titulo;
    caja.estilo = platform::msg::Critical;
    caja.archivoayuda.clear();
    caja.contextoayuda = 1000;
    caja.respuesta = platform::msgbox(caja.mensaje, caja.estilo, caja.titulo);
}

bool abreconexion(Connection& conexion, int flag, int cursorlocation, AlFallar alFallar)
{
    // Only client-side cursors exist here; the arguments stay for the
    // callers' sake.
    Q_UNUSED(flag);
    Q_UNUSED(cursorlocation);
    const Sesion& s = sesion();
    // The variable holds the new object whatever the outcome: after a failed
    // opening it is unopened, so the next statement fails with 3704 and the
    // error trap's reconnection takes over, instead of going on with an old
    // connection that may be dead.
    conexion = Connection();
    try {
        conexion.openWaiting(cadenadeconexion(s.servidor, s.puerto, s.basedatos, true), TiempoConexion);
        return true;
    } catch (const DbError& e) {
        // A server that cannot be reached gets the shared box, with the
        // reason beneath; any refusal of the server's own, or a setting of
        // the program's no server takes, the details box.
        if (e.number() == err::CannotConnect && !e.badSetting())
            diceSinConexion(alFallar, e.description());
        else
            muestraaperturarechazada(e);
        return false;
    }
}

void renuevaconexion()
{
    Sesion& s = sesion();
    if (s.conexion.state() == Connection::StateOpen)
        abreconexion(s.conexion, 0, 3);
}

void fechaservidor()
{
    Sesion& s = sesion();
    platform::db::RecordSet rsfecha = s.conexion.execute(QStringLiteral("Retornafecha"));
    const QDateTime fecha = rsfecha.value(QStringLiteral("FECHA")).toDateTime();
    s.fechaactual = fecha.toString(QStringLiteral("dd/MM/yyyy"));
    s.horaactual = fecha.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ');
    rsfecha.close();
}

Trampa::Trampa(Modo modo, std::function<void()> otro) : modo_(modo), otro_(std::move(otro)) {}

Trampa Trampa::reejecuta()
{
    return Trampa(Modo::Reejecuta);
}

Trampa Trampa::ejecuta(std::function<void()> otro)
{
    return Trampa(Modo::Ejecuta, std::move(otro));
}

Trampa Trampa::simple()
{
    return Trampa(Modo::Simple);
}

Trampa& Trampa::numerada()
{
    numerada_ = true;
    return *this;
}

Trampa& Trampa::terminaSiNoReconecta()
{
    terminaSiNoReconecta_ = true;
    return *this;
}

bool Trampa::ejecutar(const std::function<void()>& manejador, int reejecuciones) const
{
    try {
        manejador();
        return true;
    } catch (const platform::ProgramEnded&) {
        throw;
    } catch (const DbError& e) {
        if (sinConexion(e) && puedeReejecutarse(e.lostWork()) && reejecuciones < MaxReejecuciones)
            return reconectar(e.lostWork(), manejador, reejecuciones);
        muestraErrorBd(e, numerada_);
    } catch (const std::exception&) {
        muestraFallaInterna(numerada_);
    }
    return false;
}

bool Trampa::reabre() const
{
    reconstruyecadenaconexion();
    return reconecta(terminaSiNoReconecta_ ? AlFallar::Termina : AlFallar::Sigue,
                     QStringLiteral("Quorvelin 2007 - PUNTO DE VENTA"));
}

bool Trampa::reejecutar(const std::function<void()>& manejador, int reejecuciones) const
{
    return ejecutar(manejador, reejecuciones + 1);
}

bool Trampa::reconectar(LostWork trabajo, const std::function<void()>& manejador, int reejecuciones) const
{
    if (!reabre()) {
        // Only work known not done comes here: the operator reads so, not
        // only that the server cannot be reached.
        platform::msgbox(NoCompletada, platform::msg::Information, QStringLiteral("Atención!"));
        return false;
    }
    switch (modo_) {
    case Modo::Reejecuta: avisaReintento(trabajo); return reejecutar(manejador, reejecuciones);
    case Modo::Ejecuta: avisaReintento(trabajo); return reejecutar(otro_, reejecuciones);
    case Modo::Simple:
        // The handler ends at once only when its work never started; work
        // cut that only read runs again, and work cut that may have written
        // (and rolled back) is told.
        if (trabajo == LostWork::NothingWritten)
            return reejecutar(manejador, reejecuciones);
        if (trabajo == LostWork::RolledBack)
            muestraMensajeGeneral(platform::db::err::CannotConnect, numerada_);
        return false;
    }
    return false;
}

void muestraMensajeGeneral(int numero, bool numerada)
{
    QString mensaje = QStringLiteral(
        "Ha ocurrido un error probablemente por la perdida de conexión con el servidor por "
        "favor, salga de la aplicacion y vuelva a ingresar si el error persiste, Gracias!");
    if (numerada)
        mensaje += QChar(13) + QStringLiteral("ERROR NRO: ") + QString::number(numero);
    platform::msgbox(mensaje, platform::msg::Information, QStringLiteral("Atención!"));
}

void muestraErrorBd(const DbError& e, bool numerada)
{
    if (e.refusal())
        muestraRechazo(e);
    else if (e.connectionLost() && e.lostWork() == LostWork::CommittedUnanswered)
        platform::msgbox(HechaSinRespuesta, platform::msg::Information, QStringLiteral("Atención!"));
    else if (platform::db::outcomeUnknown(e))
        platform::msgbox(QuizasHecha, platform::msg::Information, QStringLiteral("Atención!"));
    else if (aperturaFallida(e))
        diceSinConexion(AlFallar::Sigue, e.description());
    // A session the server refused at its opening (a run's own connection,
    // a window's): told as every opener tells it, in the details box.
    else if (e.number() == err::LoginFailed)
        muestraaperturarechazada(e);
    else if (e.connectionLost())
        muestraMensajeGeneral(e.number(), numerada);
    else
        muestraFalla(e.description(), e.number(), numerada);
}

void installEscapedErrorReport()
{
    platform::ui::setEscapedErrorReport([](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const DbError& e) {
            muestraErrorBd(e, true);
        } catch (const platform::ProgramEnded&) {
            throw;
        } catch (...) {
            muestraFallaInterna(true);
        }
    });
}

bool manejoerrores(const Trampa& trampa, const std::function<void()>& manejador)
{
    // A handler whose opening waited for the server in vain does not wait
    // again at its reconnection: the operator waits once.
    const platform::db::OneServerWait unaEspera;
    const UnaAccion accion;
    if (sesionPerdida() && !trampa.reabre())
        return false;
    return trampa.ejecutar(manejador, 0);
}

void installLoadTrap()
{
    platform::ui::Window::setLoadRunner([](const std::function<void()>& carga) {
        const UnaCarga enCarga;
        return manejoerrores(Trampa::reejecuta().numerada(), carga);
    });
}

} // namespace core
