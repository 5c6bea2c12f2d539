#include "platform/db/answerwait.h"

#include "platform/db/dberror.h"
#include "platform/db/serverwait.h"
#include "platform/db/session.h"

#include <QByteArray>
#include <algorithm>
#include <cerrno>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

namespace platform::db {
namespace {

AnswerWaitHook& hook()
{
    static AnswerWaitHook h;
    return h;
}

// How long a call waits for its answers before the pointer says it waits.
constexpr qint64 ShownAfterMs = 1000;
// The second session's opening and each of its answers.
constexpr int ProbeOpenSeconds = 10;
constexpr qint64 ProbeAnswerMs = 5000;
// Answers the server sent just before its process was found idle may still
// be on their way: they are waited for this long before the loss is decided.
constexpr int LateAnswersMs = 1000;

// Whether the process of that pid holding that key (held as an advisory
// lock on a 64-bit key: its high and low halves) is at work: running, or
// waiting on anything but the program (a lock, a standby's confirmation);
// no row when it is gone. The login reads these rows of its own sessions;
// a state the server does not show (track_activities off) counts as at
// work, since nothing then tells that it is not.
const QByteArray AtWorkQuery =
    "SELECT CASE WHEN a.state IS NULL OR a.state = 'disabled' THEN true"
    "            ELSE a.state = 'active' AND a.wait_event_type IS DISTINCT FROM 'Client' END"
    "  FROM pg_catalog.pg_locks l JOIN pg_catalog.pg_stat_activity a ON a.pid = l.pid"
    " WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 1 AND l.pid = $1::pg_catalog.int4"
    "   AND l.classid = $2::pg_catalog.oid AND l.objid = $3::pg_catalog.oid";

// Tells the hook once the wait has lasted a moment, and its end.
class Shown {
public:
    Shown() = default;
    ~Shown()
    {
        if (told_ && hook())
            hook()(false);
    }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;
    void tell()
    {
        if (told_)
            return;
        told_ = true;
        if (hook())
            hook()(true);
    }
    bool told() const { return told_; }

private:
    bool told_ = false;
};

// Reads what arrived; false when the connection broke meanwhile (libpq
// then reports it with the next result).
bool consume(PGconn* c)
{
    return PQconsumeInput(c) == 1;
}

// Waits up to `ms` for bytes on the connection's socket: 1 when some came
// (read), 0 when none, -1 when the connection broke.
int readFor(PGconn* c, qint64 ms)
{
    // Answers libpq's TLS already decrypted and holds leave nothing more on
    // the socket: they are read first, as libpq's own wait does.
    if (PQsslInUse(c)) {
        const auto* ssl = static_cast<const SSL*>(PQsslStruct(c, "OpenSSL"));
        if (ssl && SSL_pending(ssl) > 0)
            return consume(c) ? 1 : -1;
    }
    for (;;) {
        pollfd fd{PQsocket(c), POLLIN, 0};
        const int ready = ::poll(&fd, 1, int(std::clamp<qint64>(ms, 0, 60'000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return 0;
        return consume(c) ? 1 : -1;
    }
}

// The answers are lost: the connection is ended on the program's side and
// libpq reads that end, so that it reports the connection lost.
void giveUp(PGconn* c)
{
    ::shutdown(PQsocket(c), SHUT_RDWR);
    consume(c);
}

// The second session that asks after the call's server process, opened
// anew for each question and closed after it: it is never held beside a
// long call.
class Probe {
public:
    explicit Probe(const detail::Session& session) : params_(session.params()), who_(session.identity()) {}

    // False when the process is no longer at work, or the server cannot be
    // reached to ask; true while it is at work, or while a server that
    // answers cannot tell (a session refused for want of room, a question
    // refused or slow to be answered): nothing is cut that may still be
    // running.
    bool atWork() const
    {
        detail::Session side;
        try {
            side.open(params_, ProbeOpenSeconds);
        } catch (const DbError& e) {
            return !detail::serverComingBack(e);
        }
        // The server answered and the path works: a question that fails or
        // runs out cannot tell, and is asked again next round.
        const quint64 key = quint64(who_.key);
        try {
            side.bindAnswers(QDeadlineTimer(ProbeAnswerMs));
            const detail::PgResult r = side.exec(
                AtWorkQuery, {QByteArray::number(who_.pid), QByteArray::number(qint64(key >> 32)),
                              QByteArray::number(qint64(key & 0xffffffffu))});
            return PQntuples(r.get()) == 1 && qstrcmp(PQgetvalue(r.get(), 0, 0), "t") == 0;
        } catch (const DbError&) {
            return true;
        }
    }

private:
    ConnectionParams params_;
    detail::Session::Identity who_;
};

} // namespace

void setAnswerWaitHook(AnswerWaitHook h)
{
    hook() = std::move(h);
}

AnswerWaitHook answerWaitHook()
{
    return hook();
}

namespace detail {

void awaitAnswers(PGconn* c, const Session& session, const std::optional<QDeadlineTimer>& bound)
{
    if (!PQisBusy(c))
        return;
    Shown shown;
    QDeadlineTimer shownAt(ShownAfterMs);
    QDeadlineTimer silence(SilenceMs);
    std::optional<Probe> probe;
    while (PQisBusy(c)) {
        const QDeadlineTimer& next = bound ? *bound : silence;
        const int read = readFor(c, shown.told() || bound
                                        ? next.remainingTime()
                                        : std::min(next.remainingTime(), shownAt.remainingTime()));
        if (read < 0)
            return;
        if (read > 0) {
            silence.setRemainingTime(SilenceMs);
            continue;
        }
        // A second session's own answers are the layer's, not the operator's.
        if (!bound && shownAt.hasExpired())
            shown.tell();
        if (!next.hasExpired())
            continue;
        if (!bound) {
            if (!probe)
                probe.emplace(session);
            if (probe->atWork()) {
                silence.setRemainingTime(SilenceMs);
                continue;
            }
            const int late = readFor(c, LateAnswersMs);
            if (late < 0)
                return;
            if (late > 0) {
                silence.setRemainingTime(SilenceMs);
                continue;
            }
        }
        giveUp(c);
        return;
    }
}

} // namespace detail
} // namespace platform::db
