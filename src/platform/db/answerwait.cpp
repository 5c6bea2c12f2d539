#include "platform/db/answerwait.h"

#include "platform/db/dberror.h"
#include "platform/db/serverwait.h"
#include "platform/db/session.h"

#include <QByteArray>
#include <QElapsedTimer>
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

// The second session's question, answered within this bound.
constexpr qint64 ProbeAnswerMs = 10'000;
// The most a second session's opening is given (the wait's deadline gives
// it less as it draws near).
constexpr int ProbeOpenSeconds = 60;
// A second session that could not open is tried again this much later.
constexpr qint64 ProbeRetryMs = 1000;
// Answers the server sent just before its process was found idle may still
// be on their way: they are waited for this long, and as long again as the
// slower of the two paths takes: the second session's question's round
// trip, or the call's own path, which may be slower than a new session's (a
// lossy link retransmitting while a new handshake gets through): as long as
// its recent exchanges found its round trip (AnswerTimes), and CallPathMs
// one way however quick it was found, since it may have slowed since. The
// call's path is given no longer than the question's own bound, so that
// the action's whole wait keeps its bound.
constexpr qint64 LateAnswersMs = 1000;
constexpr qint64 CallPathMs = 2000;

// How the process holding that key (held as an advisory lock on a 64-bit
// key: its high and low halves, $1 and $2; Session::Identity) stands:
// 'work' when at work (running, or waiting on anything but the program),
// 'idle' otherwise. The login reads these rows of its own sessions; a state
// the server does not show (track_activities off) counts as at work, since
// nothing then tells that it is not. With no process holding the key, the
// second column states the process found by its pid and start ($3, $4):
// its state ('disabled' when not shown), NULL when it is gone. The
// question's own process is never the call's at work (a pooler handed it
// on): 'idle', found by the key or by the pid.
const QByteArray AtWorkQuery =
    "SELECT (SELECT CASE WHEN l.pid = pg_catalog.pg_backend_pid() THEN 'idle'"
    "                    WHEN a.state IS NULL OR a.state = 'disabled' THEN 'work'"
    "                    WHEN a.state = 'active' AND a.wait_event_type IS DISTINCT FROM 'Client' THEN 'work'"
    "                    ELSE 'idle' END"
    "          FROM pg_catalog.pg_locks l JOIN pg_catalog.pg_stat_activity a ON a.pid = l.pid"
    "         WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 1"
    "           AND l.classid = $1::pg_catalog.oid AND l.objid = $2::pg_catalog.oid),"
    "       (SELECT CASE WHEN a.pid = pg_catalog.pg_backend_pid() THEN 'idle' ELSE coalesce(a.state, "
    "'disabled') END"
    "          FROM pg_catalog.pg_stat_get_activity($3::pg_catalog.int4) a"
    "         WHERE EXTRACT(EPOCH FROM a.backend_start) = $4::pg_catalog.numeric)";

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
        const int ready = detail::pollPainting(&fd, 1, int(std::clamp<qint64>(ms, 0, 60'000)));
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
    Probe(const detail::Session& session, PGconn* call)
        : params_(session.params())
        , who_(session.identity())
        , call_(call)
    {
    }

    enum class Asked {
        AtWork,     // running, or waiting on anything but the program
        Idle,       // no longer at work at the call: its answers are lost
        CannotTell, // a second session opened but cannot say: asked again
        Unfound,    // its key is held by no process, and its process is at
                    // work or cannot be told: asked again within the bound
        NoSession,  // no second session could be opened
        Answered,   // the call's own answers arrived meanwhile
    };
    struct Answer {
        Asked asked;
        qint64 roundTripMs = 0; // the question's, when it was answered
    };

    // Asks once, opening within what is left of `deadline`. A second
    // session that opens tells that the server answers (ActionWait). The
    // wait shows meanwhile (ActionWait::showSilence()), repainted once the
    // opening has waited a moment.
    Answer ask(const QDeadlineTimer& deadline) const
    {
        detail::Session side;
        try {
            side.open(params_, detail::ActionWait::trySeconds(deadline, ProbeOpenSeconds),
                      {[] { detail::ActionWait::showSilence(); }, call_});
        } catch (const detail::OpeningInterrupted&) {
            return {Asked::Answered};
        } catch (const DbError&) {
            // Whatever kept it from opening (nothing answering, a session
            // held or slow to log in, or refused for want of room).
            return {Asked::NoSession};
        }
        const quint64 key = quint64(who_.key);
        try {
            QElapsedTimer took;
            took.start();
            side.bindAnswers(QDeadlineTimer(ProbeAnswerMs));
            const detail::PgResult r = side.exec(AtWorkQuery, {QByteArray::number(qint64(key >> 32)),
                                                               QByteArray::number(qint64(key & 0xffffffffu)),
                                                               QByteArray::number(who_.pid), who_.started});
            const Asked asked = read(r.get());
            // A process not found by its key leaves the action's wait
            // running: it is waited for within its bound.
            if (asked != Asked::Unfound)
                detail::ActionWait::answered();
            return {asked, took.elapsed()};
        } catch (const DbError&) {
            detail::ActionWait::answered();
            return {Asked::CannotTell};
        }
    }

private:
    static Asked read(const PGresult* r)
    {
        if (PQntuples(r) != 1)
            return Asked::CannotTell;
        if (!PQgetisnull(r, 0, 0))
            return qstrcmp(PQgetvalue(r, 0, 0), "work") == 0 ? Asked::AtWork : Asked::Idle;
        // Gone, or idle: nothing of the call can follow.
        if (PQgetisnull(r, 0, 1) || qstrcmp(PQgetvalue(r, 0, 1), "idle") == 0)
            return Asked::Idle;
        return Asked::Unfound;
    }

    ConnectionParams params_;
    detail::Session::Identity who_;
    PGconn* call_;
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

void AnswerTimes::sent()
{
    sent_.start();
}

void AnswerTimes::answered()
{
    if (!sent_.isValid())
        return;
    const qint64 took = sent_.elapsed();
    sent_.invalidate();
    if (took < SilenceMs.count())
        tookMs_[std::size_t(taken_++ % Kept)] = took;
}

qint64 AnswerTimes::roundTripMs() const
{
    if (taken_ == 0)
        return 0;
    return *std::min_element(tookMs_.begin(), tookMs_.begin() + std::min(taken_, Kept));
}

void awaitAnswers(PGconn* c, const Session& session, const std::optional<QDeadlineTimer>& bound)
{
    if (!PQisBusy(c))
        return;
    Shown shown;
    QDeadlineTimer shownAt(ShownAfter);
    QDeadlineTimer silence(SilenceMs);
    const Probe probe(session, c);
    // Whether this wait began showing the wait for the server (at its
    // silence), which its answers end.
    bool silent = false;
    // The answers of a second session's question are the layer's own: what
    // they tell decides whether the server answered (Probe::ask), so that a
    // process not found by its key never renews the action's deadline.
    const auto answered = [&silent, &session, &bound] {
        session.answerTimes().answered();
        if (!bound)
            ActionWait::answered();
        if (silent)
            ActionWait::callAnswered();
        silent = false;
    };
    while (PQisBusy(c)) {
        const QDeadlineTimer& next = bound ? *bound : silence;
        const int read = readFor(c, shown.told() || bound
                                        ? next.remainingTime()
                                        : std::min(next.remainingTime(), shownAt.remainingTime()));
        if (read < 0)
            return;
        if (read > 0) {
            answered();
            silence.setRemainingTime(SilenceMs);
            continue;
        }
        // A second session's own answers are the layer's, not the operator's.
        if (!bound && shownAt.hasExpired())
            shown.tell();
        if (!next.hasExpired())
            continue;
        if (bound) {
            giveUp(c);
            return;
        }
        // The doubt begins with the silence; it ends when the server
        // answers (the call, or a second session), or, with no second
        // session opened, at the action's deadline.
        // From here on the wait for the server shows, until the call is
        // answered or what follows its loss ends (ActionWait::showSilence()).
        const QDeadlineTimer deadline = ActionWait::begin();
        silent = ActionWait::showSilence() || silent;
        if (deadline.hasExpired()) {
            giveUp(c);
            return;
        }
        const Probe::Answer answer = probe.ask(deadline);
        switch (answer.asked) {
        case Probe::Asked::AtWork:
        case Probe::Asked::CannotTell:
        case Probe::Asked::Answered: silence.setRemainingTime(SilenceMs); continue;
        case Probe::Asked::Unfound:
        case Probe::Asked::NoSession: silence.setRemainingTime(ProbeRetryMs); continue;
        case Probe::Asked::Idle: break;
        }
        const qint64 callPath = std::min(session.answerTimes().roundTripMs(), ProbeAnswerMs);
        const int late = readFor(c, LateAnswersMs + std::max({answer.roundTripMs, CallPathMs, callPath}));
        if (late < 0)
            return;
        if (late > 0) {
            answered();
            silence.setRemainingTime(SilenceMs);
            continue;
        }
        giveUp(c);
        return;
    }
}

} // namespace detail
} // namespace platform::db
