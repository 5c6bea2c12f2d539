#include "platform/db/pgerror.h"

#include <QRegularExpression>
#include <optional>
#include <QStringList>

namespace platform::db::detail {
namespace {

// SQLSTATE codes and classes this layer tells apart.
const QLatin1String QueryCanceled("57014");
const QLatin1String LockNotAvailable("55P03");
const QLatin1String DeadlockDetected("40P01");
const QLatin1String TooManyConnections("53300");
const QLatin1String FeatureNotSupported("0A000");
const QLatin1String RefusedPassword("28P01");
// A server procedure dropped and created anew while a call that had
// already found it was running (an elog message: never translated).
const QLatin1String InternalError("XX000");
const QLatin1String FunctionLookupFailed("cache lookup failed for function ");
// The server's routine that plans a prepared statement again and refuses
// it when its result changed (its message depends on the server's language,
// the routine does not).
const QLatin1String Replanning("RevalidateCachedQuery");
// The server's routine that raises a procedure's own error (RAISE … USING
// ERRCODE): its text is the procedure's, written for the operator.
const QLatin1String ProcedureRaise("exec_stmt_raise");
// How the server's message tells a statement time-out from a cancel, both
// 57014 (PostgreSQL's own text, left untranslated by the server).
const QLatin1String StatementTimeoutWords("statement timeout");

// The program's words for a server without room for another session, at
// login or later.
const char* const NoRoomWords = "El servidor no admite más conexiones en este momento. Intente de nuevo en "
                                "unos minutos; si sigue igual, avise al administrador.";
// A session the server could not prepare for a fault of its own setup (a
// file it lacks, a setting it cannot read).
const char* const ServerSetupWords = "El servidor de datos no pudo preparar la sesión por un problema de su "
                                     "configuración. Avise al administrador.";

// Verbose messages read "FATAL:  28P01: password authentication failed…"
// followed by a "LOCATION:" line: the code is taken out of the first.
const QRegularExpression& sqlStateInMessage()
{
    static const QRegularExpression re(QStringLiteral("\\b(FATAL|ERROR|PANIC):  ([0-9A-Z]{5}): "));
    return re;
}

// A FATAL or PANIC message ends the session that receives it, whatever its
// SQLSTATE.
bool endsSession(const char* severity)
{
    return severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0);
}

// A pooler between the program and the server (pgbouncer) tells of the
// loss of the server connection it gave the session ("server conn
// crashed?", a login or a wait that failed) as an error of class 08 of its
// own, not the server's (no server routine raised it), and then closes the
// session's connection: the session is gone, as when the server ends it.
bool poolerLostServer(const PGresult* result)
{
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    return state && qstrncmp(state, "08", 2) == 0 && !PQresultErrorField(result, PG_DIAG_SOURCE_FUNCTION);
}

} // namespace

QString operatorWords(const QString& sqlState, const QString& message, const QString& routine)
{
    // A statement time-out and a cancel share 57014: the key of the first is
    // the code and the server's words that tell it.
    struct Words {
        QLatin1String key;
        const char* text;
    };
    static const Words words[] = {
        {QLatin1String("57014 timeout"),
         "El servidor tardó demasiado en responder (otra estación puede estar usando los mismos datos) y la "
         "operación se canceló; no se realizó. Intente de nuevo."},
        {QueryCanceled, "La operación se canceló en el servidor antes de terminar; no se realizó. Intente de "
                        "nuevo."},
        {LockNotAvailable,
         "Otra estación está usando los mismos datos y la operación no pudo esperarla; no se "
         "realizó. Intente de nuevo en unos momentos."},
        {DeadlockDetected,
         "La operación se cruzó con otra que usaba los mismos datos y el servidor la canceló; "
         "no se realizó. Intente de nuevo."},
        {TooManyConnections, NoRoomWords},
    };
    if (routine == ProcedureRaise)
        return {};
    const QString key = sqlState == QueryCanceled && message.contains(StatementTimeoutWords)
                            ? sqlState + QStringLiteral(" timeout")
                            : sqlState;
    for (const Words& w : words) {
        if (key == w.key)
            return QString::fromUtf8(w.text);
    }
    return {};
}

bool connectionLost(PGconn* connection, const PGresult* result)
{
    if (!connection || PQstatus(connection) == CONNECTION_BAD)
        return true;
    if (!result)
        return false;
    return endsSession(PQresultErrorField(result, PG_DIAG_SEVERITY_NONLOCALIZED)) || poolerLostServer(result);
}

QString openingWords(const QString& sqlState)
{
    // By the whole code first, then by its class; "" stands for the general
    // sentence.
    struct Words {
        QLatin1String key;
        const char* text;
    };
    static const Words words[] = {
        {QLatin1String("57P03"),
         "El servidor de datos se está iniciando, se está deteniendo o se está recuperando, y todavía no "
         "acepta conexiones. Intente de nuevo en unos momentos."},
        {TooManyConnections, NoRoomWords},
        // The server answers so a wrong password and one past its expiry
        // (VALID UNTIL) alike, and a pooler passing on its refusal too: both
        // named, each with its remedy.
        {RefusedPassword,
         "El servidor de datos no aceptó el usuario o la clave con que el programa se conecta a la base de "
         "datos: la clave no es la que el servidor tiene para ese usuario, o está vencida (pasó su fecha "
         "VALID UNTIL); el servidor no dice cuál. Avise al administrador: devuelve la clave del programa con "
         "ALTER ROLE … PASSWORD (con un agrupador de conexiones, también en la lista de usuarios de éste, su "
         "auth_file), y quita el vencimiento con ALTER ROLE … VALID UNTIL 'infinity' (o una fecha por "
         "venir)."},
        {QLatin1String("55000"),
         "La base de datos no acepta conexiones en este momento. Avise al administrador."},
        {QLatin1String("42501"),
         "El usuario de la base de datos no tiene permiso para conectarse a esta base de "
         "datos. Avise al administrador."},
        {QLatin1String("08"),
         "Falló la comunicación con el servidor de datos mientras se abría la sesión. Intente "
         "de nuevo; si sigue igual, avise al administrador."},
        {QLatin1String("28"),
         "El servidor de datos no autoriza la conexión de este equipo o de este usuario de la "
         "base de datos. Avise al administrador."},
        {QLatin1String("3D"),
         "La base de datos pedida no existe en el servidor de datos. Verifique su nombre."},
        {QLatin1String("53"),
         "El servidor de datos no tiene recursos suficientes para abrir otra sesión en este "
         "momento. Intente de nuevo en unos minutos; si sigue igual, avise al administrador."},
        {QLatin1String("57"),
         "El servidor de datos interrumpió la conexión mientras se abría la sesión (se está "
         "deteniendo o reiniciando). Intente de nuevo en unos momentos."},
        {QLatin1String("58"), ServerSetupWords},
        {QLatin1String("F0"), ServerSetupWords},
        {QLatin1String(""), "El servidor de datos no abrió la sesión. Avise al administrador."},
    };
    for (const Words& w : words) {
        if (sqlState == w.key || (w.key.size() == 2 && sqlState.startsWith(w.key)) || w.key.isEmpty())
            return QString::fromUtf8(w.text);
    }
    return {};
}

namespace {

// The names the server's message quotes ("no_existe", "nohay", "duroz"):
// what it refused, whatever the language of the words around them and of
// the quotes (a server speaking Spanish writes «duroz»). Each given back in
// double quotes.
QStringList quotedNames(const QString& message)
{
    static const QRegularExpression quoted(QStringLiteral("\"([^\"\n]*)\"|«\\s*([^«»\n]*?)\\s*»"));
    QStringList names;
    for (auto it = quoted.globalMatch(message); it.hasNext();) {
        const QRegularExpressionMatch found = it.next();
        const QString name = QLatin1Char('"') +
                             (found.hasCaptured(1) ? found.captured(1) : found.captured(2)) +
                             QLatin1Char('"');
        if (!names.contains(name))
            names << name;
    }
    return names;
}

// The program's sentence for a session the server let not in (`words`,
// else openingWords), then the server's own reason: its SQLSTATE and the
// names its message quotes.
QString openingDescription(const QString& sqlState, const QString& serverMessage,
                           const QString& words = QString())
{
    QString reason = QStringLiteral(" (código del servidor: ") + sqlState;
    const QStringList names = quotedNames(serverMessage);
    if (!names.isEmpty())
        reason += QStringLiteral("; ") + names.join(QStringLiteral(", "));
    return (words.isEmpty() ? openingWords(sqlState) : words) + reason + QLatin1Char(')');
}

// The server's routine that raised a refusal at login, from the line of
// libpq's verbose message that names it ("LOCATION:  InitPostgres,
// postinit.c:948"): the same in every language of the server's, where its
// words are not. "" when the message names none (a pooler's own words).
QString routineOf(const QString& message)
{
    static const QRegularExpression location(
        QStringLiteral("\n[^\n]*:  ([A-Za-z_][A-Za-z0-9_]*), [^\n,]+:[0-9]+(?:\n|$)"));
    return location.match(message).captured(1);
}

// The login's own limit of sessions reached (ALTER ROLE … CONNECTION
// LIMIT; 53300, as the server's and the database's limits). Told by the
// server's routine that refused it, which checks the role's limit and
// nothing else of 53300 (the database's limit, the server's slots are
// others'), whatever the language of the message: the login's and the
// database's name may well be the same (duroz), so the name the message
// quotes tells nothing. Without the routine, by the server's untranslated
// words.
const char* const LoginLimitWords =
    "El usuario de la base de datos con que el programa se conecta llegó a su límite de conexiones: otras "
    "sesiones con ese usuario las ocupan todas. Intente de nuevo en unos minutos; si sigue igual, el "
    "administrador le da más con ALTER ROLE … CONNECTION LIMIT.";
const QLatin1String RoleLimitRoutine("InitializeSessionUserId");

bool loginLimitReached(const QString& sqlState, const QString& message)
{
    if (sqlState != TooManyConnections)
        return false;
    if (const QString routine = routineOf(message); !routine.isEmpty())
        return routine == RoleLimitRoutine;
    return message.contains(QLatin1String("too many connections for role"));
}

// A right a session already let in lacks for its opening's work (schema
// proc, the opening's procedure, what that reads) is no right to connect:
// the database was restored without its rights or its owners, or never
// loaded.
const QLatin1String InsufficientPrivilege("42501");
const char* const NotReadyWords =
    "La base de datos no está lista para el programa: el usuario de la base de "
    "datos no tiene permiso para usar sus procedimientos (una copia restaurada "
    "sin sus permisos o sin sus dueños, o que no se cargó). El administrador la "
    "carga con server/load.";

// The first line of the message after the server's severity and code.
QString primaryLine(const QString& message, qsizetype from)
{
    const qsizetype end = message.indexOf(QLatin1Char('\n'), from);
    return message.mid(from, end < 0 ? -1 : end - from);
}

QString hostAndPort(PGconn* connection)
{
    const char* host = connection ? PQhost(connection) : nullptr;
    const char* port = connection ? PQport(connection) : nullptr;
    return QStringLiteral("%1, puerto %2")
        .arg(QString::fromUtf8(host ? host : ""), QString::fromUtf8(port ? port : ""));
}

// The words of a pooler (pgbouncer) that cannot reach the server behind
// it for the moment: its connection to the server lost, its own login to
// the server failing (it refuses new sessions meanwhile, for a while after
// each failure), a login it gave up at its own login time ("server down").
// At the start of `text` (`atStart`), or anywhere in it (libpq's message,
// with its severity before).
bool saysNotReaching(const QString& text, bool atStart)
{
    for (const char* unreachable : {"server login has been failing", "pgbouncer cannot connect to server",
                                    "server conn crashed", "client_login_timeout (server down)"})
        if (atStart ? text.startsWith(QLatin1String(unreachable)) : text.contains(QLatin1String(unreachable)))
            return true;
    return false;
}

// The server's refusal of a pooler's own login to it (pgbouncer), which the
// pooler passes on to the logins it holds as its own error (08P01, the
// server's words, and no server routine): the pooler at the connection's
// address cannot log in to the server behind it, and the server said why.
// Told naming the pooler, the cause and what its administrator changes,
// never as a line that failed: no new try of the program's mends it.
std::optional<DbError> serverRefusedPooler(const QString& primary, const QString& sqlState,
                                           PGconn* connection)
{
    if (sqlState != QLatin1String("08P01"))
        return std::nullopt;
    struct Cause {
        const char* words; // the server's, at the start of its message
        const char* text;
    };
    static const Cause causes[] = {
        {"too many connections for role",
         "el usuario de la base de datos con que se conecta llegó a su límite de conexiones (ALTER ROLE … "
         "CONNECTION LIMIT), que cuenta también las conexiones del agrupador al servidor. El administrador "
         "le da un límite que cuente las del agrupador (default_pool_size por cada base de datos) y las "
         "demás, con ALTER ROLE … CONNECTION LIMIT, o lo quita (CONNECTION LIMIT -1)"},
        {"too many connections for database",
         "la base de datos llegó a su límite de conexiones (ALTER DATABASE … CONNECTION LIMIT), que cuenta "
         "también las conexiones del agrupador al servidor. El administrador le da un límite que las "
         "cuente, con ALTER DATABASE … CONNECTION LIMIT"},
        {"sorry, too many clients already",
         "el servidor no admite más conexiones (max_connections). Intente de nuevo en unos minutos; si "
         "sigue igual, el administrador sube max_connections en el servidor o baja default_pool_size en el "
         "agrupador"},
        {"remaining connection slots are reserved",
         "el servidor no admite más conexiones (max_connections). Intente de nuevo en unos minutos; si "
         "sigue igual, el administrador sube max_connections en el servidor o baja default_pool_size en el "
         "agrupador"},
        {"pg_hba.conf rejects connection",
         "pg_hba.conf del servidor rechaza las conexiones desde la dirección del agrupador. El "
         "administrador pone en pg_hba.conf, antes de la línea que la rechaza, una línea host para esa "
         "dirección, la base de datos y el usuario, con scram-sha-256, y recarga el servidor "
         "(server/README.md)"},
        {"no pg_hba.conf entry",
         "pg_hba.conf del servidor no tiene una línea para la dirección del agrupador. El administrador "
         "agrega una línea host para esa dirección, la base de datos y el usuario, con scram-sha-256, y "
         "recarga el servidor (server/README.md)"},
        {"password authentication failed for user",
         "el servidor no acepta la clave con que el agrupador se conecta: la clave del usuario cambió en "
         "el servidor y la lista de usuarios del agrupador (auth_file) guarda la anterior, o la clave "
         "venció (VALID UNTIL). El administrador pone en esa lista la línea del usuario de nuevo (pasos 1 "
         "y 2 de server/README.md) y recarga el agrupador, o le quita el vencimiento con ALTER ROLE … "
         "VALID UNTIL 'infinity' (o una fecha por venir)"},
    };
    for (const Cause& cause : causes)
        if (primary.startsWith(QLatin1String(cause.words)))
            return DbError(
                err::LoginFailed,
                openingDescription(sqlState, primary,
                                   QStringLiteral("El agrupador de conexiones en %1 no puede "
                                                  "iniciar su propia sesión en el servidor de "
                                                  "datos: %2.")
                                       .arg(hostAndPort(connection), QString::fromUtf8(cause.text))),
                DbError::ServerSource, sqlState);
    return std::nullopt;
}

// What a pooler between the program and the server (pgbouncer) says at
// login in words of its own. A parameter of the session's startup it
// refuses (the options with which the program fixes its settings): told at
// once, naming what its administrator sets (it ignores them once told to,
// and the session's opening sets them itself). Its own login to the server
// failing for the moment (a server restarting or stopped): a server that
// does not answer, waited for as one.
std::optional<DbError> poolerWords(const QString& primary, const QString& sqlState, PGconn* connection)
{
    if (auto refused = serverRefusedPooler(primary, sqlState, connection))
        return refused;
    // Its own check of the program's password failed (with SQLSTATE 08P01,
    // a protocol violation's): a password its list of logins does not
    // take, as an old one left there after the role's password changed.
    // Told as the server's refusal of the password, which it is.
    for (const char* refusedPassword : {"password authentication failed", "SASL authentication failed"})
        if (primary.startsWith(QLatin1String(refusedPassword)))
            return DbError(err::LoginFailed,
                           openingDescription(sqlState, primary, openingWords(RefusedPassword)),
                           DbError::ServerSource, sqlState);
    // Its room full longer than it lets a session wait for a server
    // connection: the session's first call given up. A wait for the
    // server, as a room full through the opening's time.
    if (primary.startsWith(QLatin1String("query_wait_timeout")))
        return DbError(err::CannotConnect,
                       QStringLiteral("El agrupador de conexiones en %1 aceptó la sesión pero no le dio un "
                                      "proceso del servidor en su tiempo de espera (query_wait_timeout): %2")
                           .arg(hostAndPort(connection), poolerHeldWords()),
                       DbError::ServerSource);
    // Its number of clients reached: the program's session, or its short
    // second one, finds no room.
    if (primary.contains(QLatin1String("(max_client_conn)")))
        return DbError::refusedAtOpening(QStringLiteral(
            "El agrupador de conexiones entre el programa y el servidor no admite más clientes: el "
            "administrador le da lugar para la sesión de cada estación y otra corta más por cada una con "
            "max_client_conn en su configuración (server/README.md)."));
    // A database its list does not name (it lists the house's alone): it
    // refuses the login itself, as the server refuses a database it lacks.
    if (primary.startsWith(QLatin1String("no such database")))
        return DbError(
            err::LoginFailed,
            QStringLiteral("El agrupador de conexiones entre el programa y el servidor no conoce la base "
                           "de datos pedida (\"%1\"): verifique su nombre; si es la correcta, el "
                           "administrador la agrega en [databases] de su configuración "
                           "(server/README.md). (código del servidor: %2)")
                .arg(QString::fromUtf8(connection ? PQdb(connection) : ""), sqlState),
            DbError::ServerSource, sqlState);
    static const QRegularExpression refused(QStringLiteral("^unsupported startup parameter: *([A-Za-z_]+)"));
    if (const auto found = refused.match(primary); found.hasMatch())
        return DbError::refusedAtOpening(
            QStringLiteral(
                "El agrupador de conexiones entre el programa y el servidor no admite el parámetro "
                "de inicio %1 de la sesión: el administrador pone ignore_startup_parameters = %1 en "
                "su configuración (server/README.md).")
                .arg(found.captured(1)));
    // It holds a login until it has a server connection: one it gives up
    // at its own login time says so ("server down").
    if (saysNotReaching(primary, true))
        return poolerNotReaching(connection);
    return std::nullopt;
}

// A library the server must load at every login and cannot: set on the
// login role (local_preload_libraries, which the startup options keep out
// straight to the server but a pooler does not pass on; or
// session_preload_libraries), or in the server's configuration. Named, with
// the file the server quotes, whoever tells it (the server, or a pooler
// passing on its own login's failure).
std::optional<DbError> libraryWords(const QString& primary, const QString& sqlState)
{
    if (!primary.contains(QLatin1String("could not access file")) &&
        !primary.contains(QLatin1String("could not load library")))
        return std::nullopt;
    return DbError::refusedAtOpening(
        QStringLiteral("El servidor de datos no carga una biblioteca que se le pide al iniciar cada sesión "
                       "(%1): el administrador la quita de local_preload_libraries o "
                       "session_preload_libraries, puestos en el usuario de la base de datos (ALTER ROLE … "
                       "RESET) o en la configuración del servidor (código del servidor: %2).")
            .arg(quotedNames(primary).join(QStringLiteral(", ")), sqlState),
        sqlState);
}

} // namespace

DbError connectError(PGconn* connection)
{
    const QString message = QString::fromUtf8(connection ? PQerrorMessage(connection) : "out of memory");
    // Only an answer of the server's own carries a SQLSTATE: without one the
    // server was never reached (refused, no route, no such name).
    const auto match = sqlStateInMessage().match(message);
    if (!match.hasMatch())
        return {err::CannotConnect,
                QStringLiteral("No se pudo llegar al servidor de datos en %1: no responde, o esa dirección "
                               "no existe.")
                    .arg(hostAndPort(connection)),
                DbError::ServerSource};
    const QString sqlState = match.captured(2);
    if (const auto pooler = poolerWords(primaryLine(message, match.capturedEnd()), sqlState, connection))
        return *pooler;
    if (const auto library = libraryWords(primaryLine(message, match.capturedEnd()), sqlState))
        return *library;
    const QString primary = primaryLine(message, match.capturedEnd());
    return {err::LoginFailed,
            openingDescription(sqlState, primary,
                               loginLimitReached(sqlState, message.mid(match.capturedStart()))
                                   ? QString::fromUtf8(LoginLimitWords)
                                   : QString()),
            DbError::ServerSource, sqlState};
}

std::optional<DbError> tlsRefusal(PGconn* connection, const QByteArray& sslMode)
{
    if (!connection || (sslMode != "require" && sslMode != "verify-ca" && sslMode != "verify-full"))
        return std::nullopt;
    const QString message = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    // libpq's words for a connection the other side closed or cut: that
    // may mend.
    static const QLatin1String closed[] = {QLatin1String("closed the connection unexpectedly"),
                                           QLatin1String("EOF detected"),
                                           QLatin1String("unexpected eof"),
                                           QLatin1String("Connection reset"),
                                           QLatin1String("Broken pipe"),
                                           QLatin1String("could not receive data"),
                                           QLatin1String("could not send data"),
                                           QLatin1String("has been closed unexpectedly")};
    for (const QLatin1String& words : closed)
        if (message.contains(words, Qt::CaseInsensitive))
            return std::nullopt;
    struct Reason {
        QLatin1String words;
        const char* text;
    };
    static const Reason reasons[] = {
        {QLatin1String("does not support SSL"), "el servidor no ofrece conexiones cifradas."},
        {QLatin1String("root certificate"),
         "falta el certificado raíz con que verificar al servidor, o no se puede leer (PGSSLROOTCERT, o "
         "~/.postgresql/root.crt)."},
        {QLatin1String("does not match host name"),
         "el certificado del servidor no corresponde al nombre con que se le llama."},
        {QLatin1String("host name from server certificate"),
         "el certificado del servidor no corresponde al nombre con que se le llama."},
        {QLatin1String("certificate verify failed"),
         "el certificado del servidor no está firmado por la autoridad del certificado raíz."},
    };
    QString reason = QStringLiteral("el servidor o este equipo rechazó el cifrado.");
    for (const Reason& r : reasons)
        if (message.contains(r.words, Qt::CaseInsensitive)) {
            reason = QString::fromUtf8(r.text);
            break;
        }
    return DbError::badSetting(
        QStringLiteral("DUROZ_SSLMODE=%1 exige una conexión cifrada (TLS) con el servidor de datos en %2, y "
                       "no se pudo establecer: %3 Revise DUROZ_SSLMODE y los certificados, o avise al "
                       "administrador. (%4)")
            .arg(QString::fromLatin1(sslMode), hostAndPort(connection), reason,
                 primaryLine(message, 0).trimmed()));
}

UntranslatedMessages::UntranslatedMessages()
    : plain_(newlocale(LC_ALL_MASK, "C", locale_t(nullptr)))
    , before_(plain_ ? uselocale(plain_) : locale_t(nullptr))
{
}

UntranslatedMessages::~UntranslatedMessages()
{
    if (!plain_)
        return;
    uselocale(before_);
    freelocale(plain_);
}

std::optional<DbError> poolerAnswer(PGconn* connection, const PGresult* result)
{
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (primary) {
        if (PQresultErrorField(result, PG_DIAG_SOURCE_FUNCTION))
            return std::nullopt;
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        return poolerWords(QString::fromUtf8(primary).trimmed(), QString::fromLatin1(state ? state : ""),
                           connection);
    }
    // The pooler closes the connection right after its words: libpq then
    // keeps them in its message alone ("FATAL:  query_wait_timeout").
    static const QRegularExpression said(
        QStringLiteral("(?:^|\n)(?:FATAL|ERROR):  (?:([0-9A-Z]{5}): )?([^\n]*)"));
    const auto found = said.match(QString::fromUtf8(connection ? PQerrorMessage(connection) : ""));
    if (!found.hasMatch())
        return std::nullopt;
    return poolerWords(found.captured(2).trimmed(), found.captured(1), connection);
}

std::optional<DbError> libraryRefusal(const PGresult* result)
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return libraryWords(QString::fromUtf8(primary ? primary : "").trimmed(),
                        QString::fromLatin1(state ? state : ""));
}

DbError openingRefusal(const PGresult* result)
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const char* routine = result ? PQresultErrorField(result, PG_DIAG_SOURCE_FUNCTION) : nullptr;
    const QString message = QString::fromUtf8(primary ? primary : "").trimmed();
    // A procedure's own refusal is written for the operator.
    if (routine && QLatin1String(routine) == ProcedureRaise)
        return DbError::refusedAtOpening(message, QString::fromLatin1(state ? state : ""));
    const QString sqlState = QString::fromLatin1(state ? state : "");
    if (const auto library = libraryRefusal(result))
        return *library;
    if (sqlState == InsufficientPrivilege)
        return DbError::refusedAtOpening(
            openingDescription(sqlState, message, QString::fromUtf8(NotReadyWords)), sqlState);
    return DbError::refusedAtOpening(openingDescription(sqlState, message), sqlState);
}

DbError connectTimeout(PGconn* connection, int seconds)
{
    return {err::CannotConnect,
            QStringLiteral("El servidor de datos en %1 no respondió en %2 segundos.")
                .arg(hostAndPort(connection))
                .arg(seconds),
            DbError::ServerSource};
}

DbError poolerNotReaching(PGconn* connection)
{
    return DbError(err::CannotConnect,
                   QStringLiteral("El agrupador de conexiones en %1 no llega al servidor de datos por el "
                                  "momento: el servidor está detenido o reiniciándose, o no acepta la sesión "
                                  "del propio agrupador. Intente de nuevo en unos minutos; si sigue igual, "
                                  "avise al administrador: el registro del agrupador dice cuál (\"connect "
                                  "failed\": el servidor no responde; \"login failed\": lo rechaza, y por "
                                  "qué).")
                       .arg(hostAndPort(connection)),
                   DbError::ServerSource)
        .toldByPooler();
}

QString poolerHeldWords()
{
    return QStringLiteral(
        "o su sala está llena (el administrador le da más lugar con default_pool_size y max_client_conn en "
        "su configuración, server/README.md), o no logra iniciar sus propias sesiones en el servidor de "
        "datos (el límite de conexiones del usuario, ALTER ROLE … CONNECTION LIMIT, que cuenta las del "
        "agrupador; pg_hba.conf del servidor; la clave de su lista de usuarios). SHOW POOLS en su consola "
        "lo distingue: con tantos procesos del servidor (sv_active, sv_idle) como default_pool_size su "
        "sala está llena; con menos y clientes en espera (cl_waiting), su registro dice por qué no inicia "
        "sesión (sus líneas \"login failed\").");
}

QString hostAndPortOf(PGconn* connection)
{
    return hostAndPort(connection);
}

bool saysPoolerNotReaching(const QString& text)
{
    return saysNotReaching(text, false);
}

namespace {

// Why the server ended the session, in the program's words, by its code:
// the server's own words are in its language ("terminating connection due
// to administrator command", when an administrator ends the program's
// sessions to restore the database or stops the server). "" for another
// cause, which the description leaves unsaid (the code goes with it).
QString lostSessionReason(const QString& sqlState)
{
    if (sqlState == QLatin1String("57P01"))
        return QStringLiteral("el administrador terminó la sesión o detuvo el servidor");
    if (sqlState == QLatin1String("57P02"))
        return QStringLiteral("el servidor se reinicia tras una falla de otro de sus procesos");
    if (sqlState == QLatin1String("57P05"))
        return QStringLiteral("la sesión estuvo inactiva más tiempo del que el servidor admite");
    if (sqlState == QLatin1String("25P03"))
        return QStringLiteral("una transacción quedó abierta sin uso más tiempo del que el servidor admite");
    return {};
}

} // namespace

DbError statementError(PGconn* connection, const PGresult* result)
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const QString sqlState = QString::fromLatin1(state ? state : "");
    if (connectionLost(connection, result)) {
        const QString reason = lostSessionReason(sqlState);
        return {err::CannotConnect,
                reason.isEmpty() ? QStringLiteral("Se perdió la conexión con el servidor.")
                                 : QStringLiteral("Se perdió la conexión con el servidor: %1.").arg(reason),
                DbError::ServerSource, sqlState};
    }
    const char* routine = result ? PQresultErrorField(result, PG_DIAG_SOURCE_FUNCTION) : nullptr;
    const QString serverWords = QString::fromUtf8(primary ? primary : PQerrorMessage(connection)).trimmed();
    const QString own = operatorWords(sqlState, serverWords, QString::fromLatin1(routine ? routine : ""));
    const QString description = own.isEmpty() ? serverWords : own;
    if (sqlState == QueryCanceled)
        return {err::Timeout, description, DbError::ServerSource, sqlState};
    return {err::ServerError, description, DbError::ServerSource, sqlState};
}

bool resultChangedSincePrepared(const PGresult* result)
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* routine = result ? PQresultErrorField(result, PG_DIAG_SOURCE_FUNCTION) : nullptr;
    return state && routine && QLatin1String(state) == FeatureNotSupported &&
           QLatin1String(routine) == Replanning;
}

bool procedureRecreated(const PGresult* result)
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return state && primary && QLatin1String(state) == InternalError &&
           QLatin1String(primary).startsWith(FunctionLookupFailed);
}

} // namespace platform::db::detail
