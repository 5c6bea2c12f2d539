#include "platform/db/pgerror.h"

#include <QRegularExpression>
#include <QStringList>

namespace platform::db::detail {
namespace {

// SQLSTATE codes and classes this layer tells apart.
const QLatin1String QueryCanceled("57014");
const QLatin1String InvalidAuthorizationClass("28");
const QLatin1String FeatureNotSupported("0A000");
// A server procedure dropped and created anew while a call that had
// already found it was running (an elog message: never translated).
const QLatin1String InternalError("XX000");
const QLatin1String FunctionLookupFailed("cache lookup failed for function ");
// The server's routine that plans a prepared statement again and refuses
// it when its result changed (its message depends on the server's language,
// the routine does not).
const QLatin1String Replanning("RevalidateCachedQuery");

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
    const auto match = sqlStateInMessage().match(message);
    const bool refused = match.hasMatch() && match.captured(2).startsWith(InvalidAuthorizationClass);
    return {refused ? err::LoginFailed : err::CannotConnect, withoutVerboseParts(message),
            DbError::ServerSource};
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
    const QString description = QString::fromUtf8(primary ? primary : PQerrorMessage(connection)).trimmed();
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
