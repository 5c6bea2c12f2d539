#include "platform/db/pgerror.h"

#include <QRegularExpression>
#include <QStringList>

namespace platform::db::detail {
namespace {

// SQLSTATE codes and classes this layer tells apart.
const QLatin1String QueryCanceled("57014");
const QLatin1String LockNotAvailable("55P03");
const QLatin1String DeadlockDetected("40P01");
const QLatin1String TooManyConnections("53300");
const QLatin1String FeatureNotSupported("0A000");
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

// Verbose messages read "FATAL:  28P01: password authentication failed…"
// followed by a "LOCATION:" line: the code is taken out, the rest kept
// as the description.
const QRegularExpression& sqlStateInMessage()
{
    static const QRegularExpression re(QStringLiteral("\\b(FATAL|ERROR|PANIC):  ([0-9A-Z]{5}): "));
    return re;
}

QString withoutVerboseParts(QString message)
{
    message.replace(sqlStateInMessage(), QStringLiteral("\\1:  "));
    QStringList lines = message.split(QLatin1Char('\n'));
    lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("LOCATION:")); });
    return lines.join(QLatin1Char('\n')).trimmed();
}

// A FATAL or PANIC message ends the session that receives it, whatever its
// SQLSTATE.
bool endsSession(const char* severity)
{
    return severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0);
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
        {TooManyConnections, "El servidor no admite más conexiones en este momento. Intente de nuevo en unos "
                             "minutos; si sigue igual, avise al administrador."},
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
    return endsSession(PQresultErrorField(result, PG_DIAG_SEVERITY_NONLOCALIZED));
}

DbError connectError(PGconn* connection)
{
    const QString message = QString::fromUtf8(connection ? PQerrorMessage(connection) : "out of memory");
    // Only an answer of the server's own carries a SQLSTATE: without one the
    // server was never reached (refused, no route, no such name).
    const auto match = sqlStateInMessage().match(message);
    if (!match.hasMatch())
        return {err::CannotConnect, withoutVerboseParts(message), DbError::ServerSource};
    const QString sqlState = match.captured(2);
    const QString own = operatorWords(sqlState, message, {});
    return {err::LoginFailed, own.isEmpty() ? withoutVerboseParts(message) : own, DbError::ServerSource,
            sqlState};
}

DbError connectTimeout(int seconds)
{
    return {err::CannotConnect, QStringLiteral("El servidor no respondió en %1 segundos.").arg(seconds),
            DbError::ServerSource};
}

DbError statementError(PGconn* connection, const PGresult* result)
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const QString sqlState = QString::fromLatin1(state ? state : "");
    if (connectionLost(connection, result))
        return {err::CannotConnect,
                QStringLiteral("Se perdió la conexión con el servidor: %1")
                    .arg(QString::fromUtf8(primary      ? primary
                                           : connection ? PQerrorMessage(connection)
                                                        : "")
                             .trimmed()),
                DbError::ServerSource, sqlState};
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
