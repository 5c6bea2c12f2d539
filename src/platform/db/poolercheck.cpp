#include "platform/db/poolercheck.h"

#include "platform/db/dberror.h"
#include "platform/db/pgerror.h"
#include "platform/db/serverwait.h"
#include "platform/db/session.h"

#include <QMutex>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <poll.h>

namespace platform::db::detail {
namespace {

// How long the login's check of the pooler waits for its answer at most:
// a pooler with room answers it in a round trip and a server's login.
constexpr qint64 ModeCheckMs = 5000;

// The logins (host, port, database, user) whose pooler passed the check in
// this process.
QMutex checkedMutex;
QSet<QByteArray>& checkedLogins()
{
    static QSet<QByteArray> logins;
    return logins;
}

QByteArray loginOf(const std::vector<const char*>& keys, const std::vector<const char*>& values)
{
    QByteArray login;
    for (std::size_t i = 0; keys[i]; ++i)
        for (const char* part : {"host", "port", "dbname", "user"})
            if (qstrcmp(keys[i], part) == 0)
                login += QByteArray(values[i]) + '\x1f';
    return login;
}

void noNotice(void*, const PGresult*) {}

const char* valueOf(const std::vector<const char*>& keys, const std::vector<const char*>& values,
                    const char* key)
{
    for (std::size_t i = 0; keys[i]; ++i)
        if (qstrcmp(keys[i], key) == 0)
            return values[i];
    return "";
}

// The words of a session refused for how the pooler between the program
// and the server is set, naming what its administrator sets.
DbError poolerRefusal(const QString& what)
{
    return DbError::refusedAtOpening(QStringLiteral("El agrupador de conexiones entre el programa y el "
                                                    "servidor %1 (server/README.md).")
                                         .arg(what));
}

QByteArray unlock(qint64 key)
{
    return "SELECT pg_catalog.pg_advisory_unlock(" + QByteArray::number(key) + "::pg_catalog.int8)";
}

// Waits until `c` has its answers, or `bound` passes (false), drawing the
// windows meanwhile and calling `slow` once it has waited a moment.
bool answersWithin(PGconn* c, const QDeadlineTimer& bound, const std::function<void()>& slow)
{
    QDeadlineTimer shownAt(slow ? QDeadlineTimer(ShownAfter) : QDeadlineTimer(QDeadlineTimer::Forever));
    while (PQisBusy(c)) {
        if (bound.hasExpired())
            return false;
        pollfd fd{PQsocket(c), POLLIN, 0};
        const qint64 wait = std::min(bound.remainingTime(),
                                     shownAt.isForever() ? ModeCheckMs : shownAt.remainingTime());
        const int ready = pollPainting(&fd, 1, int(std::clamp<qint64>(wait, 0, ModeCheckMs)));
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready > 0 && PQconsumeInput(c) == 0)
            return true; // broken: libpq tells it with the next result
        if (!shownAt.isForever() && shownAt.hasExpired()) {
            slow();
            shownAt = QDeadlineTimer(QDeadlineTimer::Forever);
        }
    }
    return true;
}

// Logs in `c` until `bound`, as answersWithin waits.
bool loginWithin(PGconn* c, const QDeadlineTimer& bound, const std::function<void()>& slow)
{
    QDeadlineTimer shownAt(slow ? QDeadlineTimer(ShownAfter) : QDeadlineTimer(QDeadlineTimer::Forever));
    PostgresPollingStatusType status = PGRES_POLLING_WRITING;
    while (status != PGRES_POLLING_OK && status != PGRES_POLLING_FAILED) {
        if (bound.hasExpired())
            return false;
        pollfd fd{PQsocket(c), short(status == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const qint64 wait = std::min(bound.remainingTime(),
                                     shownAt.isForever() ? ModeCheckMs : shownAt.remainingTime());
        const int ready = pollPainting(&fd, 1, int(std::clamp<qint64>(wait, 0, ModeCheckMs)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (!shownAt.isForever() && shownAt.hasExpired()) {
            slow();
            shownAt = QDeadlineTimer(QDeadlineTimer::Forever);
        }
        if (ready > 0)
            status = PQconnectPoll(c);
    }
    return status == PGRES_POLLING_OK;
}

enum class Landing {
    Elsewhere,      // on another process: the pooler keeps sessions apart
    OnSession,      // on the session's own process, whose key it released
    NoRoom,         // logged in, but no server connection within the bound
    TooManyClients, // refused for the pooler's number of clients
    Unknown,        // failed otherwise: it tells nothing
};

// Where a second connection of the login, opened through the pooler now,
// runs its statement. In session mode never on the session's process,
// which is the session's alone while it lasts; a pooler that gives a
// server process back to its room between transactions hands the idle one
// it used last, the session's, to the next.
Landing secondConnection(const std::vector<const char*>& keys, const std::vector<const char*>& values,
                         qint64 key, const QDeadlineTimer& bound, const std::function<void()>& slow)
{
    PGconn* c = PQconnectStartParams(keys.data(), values.data(), 0);
    Landing landing = Landing::Unknown;
    if (c && PQstatus(c) != CONNECTION_BAD) {
        PQsetNoticeReceiver(c, noNotice, nullptr);
        const bool in = loginWithin(c, bound, slow);
        if (!in && PQstatus(c) == CONNECTION_BAD && QByteArray(PQerrorMessage(c)).contains("max_client_conn"))
            landing = Landing::TooManyClients;
        else if (in && PQsendQuery(c, unlock(key).constData()) == 1) {
            if (!answersWithin(c, bound, slow))
                landing = Landing::NoRoom;
            else
                while (const PgResult r{PQgetResult(c)})
                    if (PQresultStatus(r.get()) == PGRES_TUPLES_OK && PQntuples(r.get()) == 1)
                        landing = qstrcmp(PQgetvalue(r.get(), 0, 0), "t") == 0 ? Landing::OnSession
                                                                               : Landing::Elsewhere;
        }
    }
    PQfinish(c);
    return landing;
}

} // namespace

QByteArray keyLock(qint64 key)
{
    const quint64 k = quint64(key);
    return "l.locktype OPERATOR(pg_catalog.=) 'advisory' AND l.granted AND l.objsubid OPERATOR(pg_catalog.=) "
           "1"
           " AND l.classid OPERATOR(pg_catalog.=) " +
           QByteArray::number(k >> 32) + "::pg_catalog.oid AND l.objid OPERATOR(pg_catalog.=) " +
           QByteArray::number(k & 0xffffffffu) + "::pg_catalog.oid";
}

QByteArray holdsKey(qint64 key)
{
    return "EXISTS (SELECT FROM pg_catalog.pg_locks l WHERE l.pid OPERATOR(pg_catalog.=) "
           "pg_catalog.pg_backend_pid() AND " +
           keyLock(key) + ')';
}

DbError sessionNotKept()
{
    return poolerRefusal(QStringLiteral(
        "no deja la sesión en un mismo proceso del servidor (modo transaction o statement), y el programa "
        "necesita que su sesión dure entera: el administrador pone pool_mode = session en su configuración"));
}

DbError sessionsNotCleared()
{
    return poolerRefusal(QStringLiteral("entrega sesiones sin limpiar lo que dejó en ellas otro cliente: el "
                                        "administrador pone server_reset_query = DISCARD ALL en su "
                                        "configuración"));
}

DbError poolFull(PGconn* c, int seconds)
{
    // A path that stopped passing data right after the login looks the
    // same: a wait for the server, as one that does not answer.
    return {
        err::CannotConnect,
        QStringLiteral("El servidor de datos en %1 aceptó la sesión pero no la atendió en %2 segundos. Si "
                       "es un agrupador de conexiones (entre el programa y el servidor): %3 Si no, la red "
                       "dejó de pasar datos.")
            .arg(hostAndPortOf(c))
            .arg(seconds)
            .arg(poolerHeldWords()),
        DbError::ServerSource};
}

void checkPoolerAtLogin(const char* const* allKeys, const char* const* allValues, qint64 key,
                        const QDeadlineTimer& deadline, const std::function<void()>& slow)
{
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (std::size_t i = 0; allKeys[i]; ++i)
        if (qstrcmp(allKeys[i], "options") != 0) {
            keys.push_back(allKeys[i]);
            values.push_back(allValues[i]);
        }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    const QByteArray login = loginOf(keys, values);
    {
        const QMutexLocker lock(&checkedMutex);
        if (checkedLogins().contains(login))
            return;
    }
    const qint64 boundMs = std::min(deadline.remainingTime(), ModeCheckMs);
    const QDeadlineTimer bound(boundMs);
    switch (secondConnection(keys, values, key, bound, slow)) {
    case Landing::OnSession: throw sessionNotKept();
    case Landing::NoRoom:
        // Its room without a connection more, or its own login to the
        // server for one failing: the same wait.
        throw DbError::refusedAtOpening(
            QStringLiteral(
                "El agrupador de conexiones en %1, puerto %2 no dio lugar en %3 segundos a la segunda "
                "sesión corta con que el programa pregunta por una llamada que tarda: o su sala no tiene "
                "una conexión más por estación (el administrador se la da con default_pool_size en su "
                "configuración, server/README.md), o no logra iniciar otra sesión propia en el servidor de "
                "datos (el límite de conexiones del usuario, ALTER ROLE … CONNECTION LIMIT, que cuenta las "
                "del agrupador). SHOW POOLS en su consola lo distingue: con tantos procesos del servidor "
                "(sv_active, sv_idle) como default_pool_size su sala está llena; con menos, su registro "
                "dice por qué no inicia sesión (sus líneas \"login failed\").")
                .arg(QString::fromUtf8(valueOf(keys, values, "host")),
                     QString::fromUtf8(valueOf(keys, values, "port")))
                .arg(std::max<qint64>((boundMs + 500) / 1000, 1)));
    case Landing::TooManyClients:
        throw poolerRefusal(QStringLiteral(
            "no admite más clientes para la segunda sesión corta con que el programa pregunta por una "
            "llamada que tarda: el administrador le da uno más por estación con max_client_conn en su "
            "configuración"));
    case Landing::Elsewhere: {
        const QMutexLocker lock(&checkedMutex);
        checkedLogins().insert(login);
        return;
    }
    case Landing::Unknown: return;
    }
}

void releaseKey(PGconn* c, qint64 key, const QDeadlineTimer& bound)
{
    if (!c || PQstatus(c) != CONNECTION_OK || PQtransactionStatus(c) != PQTRANS_IDLE ||
        PQsendQuery(c, unlock(key).constData()) != 1)
        return;
    if (answersWithin(c, bound, {}))
        while (const PgResult r{PQgetResult(c)}) {
        }
}

} // namespace platform::db::detail
