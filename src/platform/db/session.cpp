#include "platform/db/session.h"

#include "platform/db/answerwait.h"
#include "platform/db/dberror.h"
#include "platform/db/pgerror.h"
#include "platform/db/poolercheck.h"
#include "platform/db/poolerprobe.h"
#include "platform/db/resultdecoder.h"
#include "platform/db/serverwait.h"
#include "platform/db/sessionsettings.h"
#include "platform/db/signatures.h"
#include "platform/db/workoutcome.h"

#include <QDeadlineTimer>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <functional>
#include <list>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <thread>

namespace platform::db::detail {
namespace {

// How long a refused opening waits at most for its key's release (one
// round trip on a session that has just answered), past its own time if
// need be.
constexpr qint64 KeyReleaseMs = 2000;

// What the server tells the session beside its answers (notices and
// warnings), which libpq would otherwise print whole on standard error.
// During the opening they are of the login's making: the server applies
// the role's settings at login and tells of each it refuses, quoting the
// value (a megabyte-long value comes back whole), so they go nowhere.
void noNotice(void*, const PGresult*) {}

// Once the session is the program's, the first line of each, cut at
// NoticeBytes (never inside a character), goes to standard error, where the
// program writes what it cannot show.
constexpr int NoticeBytes = 200;

void noticeLine(void*, const PGresult* notice)
{
    const char* message = PQresultErrorMessage(notice);
    int length = 0;
    while (message[length] != '\0' && message[length] != '\n' && length < NoticeBytes)
        ++length;
    if (message[length] != '\0' && message[length] != '\n')
        while (length > 0 && (static_cast<unsigned char>(message[length]) & 0xC0) == 0x80)
            --length;
    std::fprintf(stderr, "%.*s\n", length, message);
}

// Whether the host name resolves to an address (a socket's folder, or no
// name, is not looked up).
bool resolves(const QByteArray& host)
{
    if (host.isEmpty() || host.startsWith('/') || host.startsWith('@'))
        return true;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int failed = ::getaddrinfo(host.constData(), nullptr, &hints, &found);
    if (found)
        ::freeaddrinfo(found);
    // A failure of the look-up itself (the name server not answering for a
    // moment) says nothing of the name.
    return failed == 0 || failed == EAI_AGAIN || failed == EAI_SYSTEM || failed == EAI_MEMORY;
}

// How an attempt's wait for the server ended.
enum class Waited { Ended, Deadline, Probe };

// Waits for the socket as libpq asks until the attempt ends (Ended), the
// deadline passes first (Deadline), or `probe` learns that a pooler holds
// it without reaching the server (Probe). `stage` receives the stage the
// attempt was last in (PQstatus before its last step). Tells `watch` once
// the attempt has waited a moment, and starts `probe` then; ends it at
// once (OpeningInterrupted) when the connection `watch` names has answers.
Waited pollConnection(PGconn* c, const QDeadlineTimer& deadline, const OpeningWatch& watch,
                      ConnStatusType* stage, PoolerProbe* probe)
{
    // A failure is read from libpq's message (tlsRefusal), in its own words.
    const UntranslatedMessages untranslated;
    QDeadlineTimer shownAt = watch.slow || probe ? QDeadlineTimer(ShownAfter)
                                                 : QDeadlineTimer(QDeadlineTimer::Forever);
    PostgresPollingStatusType status = PGRES_POLLING_WRITING;
    while (status != PGRES_POLLING_OK && status != PGRES_POLLING_FAILED) {
        pollfd fds[3] = {{PQsocket(c), short(status == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0},
                         {watch.endedByAnswersOf ? PQsocket(watch.endedByAnswersOf) : -1, POLLIN, 0},
                         {probe ? probe->signal() : -1, POLLIN, 0}};
        const auto remaining = deadline.remainingTime();
        if (remaining == 0)
            return Waited::Deadline;
        const qint64 untilShown = shownAt.isForever() ? remaining : shownAt.remainingTime();
        const int ready = pollPainting(fds, 3, int(std::min(remaining, untilShown)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (fds[1].revents != 0)
            throw OpeningInterrupted();
        if (fds[2].revents != 0)
            return Waited::Probe;
        if (ready == 0) {
            if (!shownAt.isForever() && shownAt.hasExpired()) {
                if (watch.slow)
                    watch.slow();
                if (probe)
                    probe->start(PQhostaddr(c));
                shownAt = QDeadlineTimer(QDeadlineTimer::Forever);
            }
            continue;
        }
        // The stage the attempt was in when it failed.
        *stage = PQstatus(c);
        status = PQconnectPoll(c);
    }
    return Waited::Ended;
}

// Runs `work`, the session's first calls, on a thread of its own while
// this one waits for it as every exchange with the server is waited for
// (pollPainting: the program's windows are served meanwhile, and nothing
// else of it runs), telling `watch` once it has waited a moment, so that
// the wait shows whatever holds the answers: libpq blocks on a function
// call until it is answered, and a pooler takes the login at once and then
// keeps the first call waiting for a connection to the server. What `work`
// throws is thrown here. `probe` is started then too, at the address of
// `c`, the session's connection.
void awaitedAside(PGconn* c, const OpeningWatch& watch, PoolerProbe* probe, const std::function<void()>& work)
{
    const int done = ::eventfd(0, EFD_CLOEXEC);
    std::exception_ptr failure;
    std::thread aside([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        const std::uint64_t one = 1;
        while (::write(done, &one, sizeof one) < 0 && errno == EINTR) {
        }
    });
    // However this thread leaves (watch.slow() may throw), the other ends first.
    struct Joined {
        std::thread& thread;
        int done;
        void operator()() const
        {
            if (thread.joinable()) {
                thread.join();
                ::close(done);
            }
        }
        ~Joined() { (*this)(); }
    } joined{aside, done};
    const QDeadlineTimer shownAt(ShownAfter);
    bool told = !watch.slow && !probe;
    for (;;) {
        pollfd fd{done, POLLIN, 0};
        const int ready = pollPainting(&fd, 1, told ? -1 : int(std::max<qint64>(shownAt.remainingTime(), 0)));
        if (ready > 0 || (ready < 0 && errno != EINTR))
            break;
        if (!told && shownAt.hasExpired()) {
            told = true;
            if (probe)
                probe->start(PQhostaddr(c));
            if (watch.slow)
                watch.slow();
        }
    }
    joined();
    if (failure)
        std::rethrow_exception(failure);
}

// Shuts the connection's socket down at `deadline` unless it is ended
// before, and at once when the `watched` socket has something to read (the
// answers of the call a second session asks after): what blocks on the
// socket meanwhile (a function call, which libpq waits for without bound,
// as a pooler that logged the session in waits for a server connection
// of its room) then fails as a lost connection, and end() tells why.
class CutAtDeadline {
public:
    // Probe: the pooler's probe learnt that the pooler does not reach the
    // server (`probe` readable).
    enum class Cut { No, AtDeadline, Answered, Probe };
    CutAtDeadline(int socket, const QDeadlineTimer& deadline, int watched = -1, int probe = -1)
        : wake_(::eventfd(0, EFD_CLOEXEC))
        , thread_([this, socket, deadline, watched, probe] { watch(socket, deadline, watched, probe); })
    {
    }
    ~CutAtDeadline() { end(); }
    CutAtDeadline(const CutAtDeadline&) = delete;
    CutAtDeadline& operator=(const CutAtDeadline&) = delete;
    // Ends the guard; whether it cut the socket, and why.
    Cut end()
    {
        if (thread_.joinable()) {
            const std::uint64_t one = 1;
            while (::write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
            }
            thread_.join();
            ::close(wake_);
        }
        return cut_;
    }

private:
    void watch(int socket, const QDeadlineTimer& deadline, int watched, int probe)
    {
        for (;;) {
            pollfd fds[3] = {{wake_, POLLIN, 0}, {watched, POLLIN, 0}, {probe, POLLIN, 0}};
            const int ready = ::poll(fds, 3, int(std::clamp<qint64>(deadline.remainingTime(), 0, 60'000)));
            if (ready < 0 && errno == EINTR)
                continue;
            if (fds[0].revents != 0)
                return;
            if (fds[1].revents != 0 || fds[2].revents != 0 || (ready == 0 && deadline.hasExpired())) {
                cut_ = fds[1].revents != 0   ? Cut::Answered
                       : fds[2].revents != 0 ? Cut::Probe
                                             : Cut::AtDeadline;
                ::shutdown(socket, SHUT_RDWR);
                return;
            }
        }
    }

    int wake_;
    Cut cut_ = Cut::No;
    std::thread thread_;
};

QByteArray quotedIdentifier(const QByteArray& name)
{
    QByteArray quoted = name;
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

constexpr Oid RefcursorOid = 1790;

// A result the record set's columns share until each has read its values.
std::shared_ptr<const PGresult> shared(PgResult result)
{
    return {result.release(), [](const PGresult* r) { PQclear(const_cast<PGresult*>(r)); }};
}

int refcursorColumn(const PGresult* r)
{
    for (int column = 0; column < PQnfields(r); ++column)
        if (PQftype(r, column) == RefcursorOid)
            return column;
    return -1;
}

// Texts travel to the server NUL-terminated, and the server keeps no NUL
// in a text: a text holding one is refused whole, never cut there (a
// statement cut at a NUL may do something else than the one written).
// `what` names the text, built only for the refusal.
template <class What> void refuseNul(const QString& text, What what)
{
    if (text.contains(QChar(0)))
        throw DbError::serverRule(
            QStringLiteral("%1 contiene un carácter nulo (U+0000), que el servidor no admite.").arg(what()));
}

template <class What> QByteArray withoutNul(const QString& text, What what)
{
    refuseNul(text, what);
    return text.toUtf8();
}

std::vector<std::optional<QByteArray>> boundValues(const QList<QVariant>& inputs)
{
    std::vector<std::optional<QByteArray>> values;
    values.reserve(std::size_t(inputs.size()));
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        const QVariant& input = inputs.at(i);
        if (!input.isValid() || input.isNull())
            values.emplace_back();
        else
            values.emplace_back(
                withoutNul(sqlText(input), [i] { return QStringLiteral("El argumento %1").arg(i + 1); }));
    }
    return values;
}

std::vector<const char*> valuePointers(const std::vector<std::optional<QByteArray>>& values)
{
    std::vector<const char*> pointers;
    pointers.reserve(values.size());
    for (const auto& value : values)
        pointers.push_back(value ? value->constData() : nullptr);
    return pointers;
}

// A call the server failed for a change of the server side since the call
// was prepared or found (its result changed, or its procedure was created
// anew), before anything of it could stay: the caller may prepare it anew
// and run it once more, when nothing else was rolled back with it.
struct ChangedUnderneath : DbError {
    explicit ChangedUnderneath(const DbError& error) : DbError(error) {}
};

bool changedUnderneath(const PGresult* result)
{
    return resultChangedSincePrepared(result) || procedureRecreated(result);
}

// The server wrote to an idle session: a notice, or the message with which
// it ended the session before closing it. What waits is read, so libpq
// knows whether the connection is gone; a few reads at most, never waiting.
bool endedWhileIdle(PGconn* c)
{
    for (int reads = 0; reads < 4 && PQstatus(c) != CONNECTION_BAD; ++reads) {
        pollfd ready{PQsocket(c), POLLIN, 0};
        if (poll(&ready, 1, 0) <= 0)
            break;
        if (PQconsumeInput(c) == 0)
            break;
    }
    return PQstatus(c) == CONNECTION_BAD;
}

void throwFailure(const std::optional<DbError>& failure, bool changed)
{
    if (failure && changed)
        throw ChangedUnderneath(*failure);
    if (failure)
        throw *failure;
}

} // namespace

Session::~Session()
{
    close();
}

void Session::open(const ConnectionParams& params, int timeoutSeconds, const OpeningWatch& watch)
{
    close();
    QString sslError;
    const auto sslMode = sslModeFromEnvironment(&sslError);
    if (!sslMode)
        throw DbError::badSetting(sslError);
    const QByteArray host = params.host.toUtf8();
    const QByteArray port = QByteArray::number(params.port);
    const QByteArray dbname = params.database.toUtf8();
    const QByteArray user = params.user.toUtf8();
    const QByteArray password = params.password.toUtf8();
    const QByteArray options = sessionOptions(qint64(timeoutSeconds) * 1000);
    // A connection dropped without a word (a NAT or a tunnel that forgets
    // it, a cable pulled) is found lost within about a minute, like one
    // the other side closed, rather than after the system's two hours of
    // silence: the server's machine must answer a probe after 20 s without
    // traffic, and what was sent must be acknowledged within 60 s. The
    // server's process answering slowly is no silence: its machine answers.
    // A path whose near end answers the probes itself (a local tunnel) is
    // watched while a call waits for its answers (answerwait.h).
    const char* const keys[] = {"host",
                                "port",
                                "dbname",
                                "user",
                                "password",
                                "options",
                                "client_encoding",
                                "application_name",
                                "sslmode",
                                "keepalives",
                                "keepalives_idle",
                                "keepalives_interval",
                                "keepalives_count",
                                "tcp_user_timeout",
                                nullptr};
    const char* const values[] = {host.constData(),
                                  port.constData(),
                                  dbname.constData(),
                                  user.constData(),
                                  password.constData(),
                                  options.constData(),
                                  "UTF8",
                                  "duroz",
                                  sslMode->constData(),
                                  "1",
                                  "20",
                                  "5",
                                  "8",
                                  "60000",
                                  nullptr};
    const QDeadlineTimer deadline(qint64(timeoutSeconds) * 1000);
    // What holds an opening that waits is asked meanwhile (poolerprobe.h);
    // a second session of this layer's, opened within a call's wait, has
    // no time for it.
    std::optional<PoolerProbe> probe;
    if (!watch.endedByAnswersOf)
        probe.emplace(keys, values, deadline, PoolerProbe::Console::Ask);
    PGconn* c = PQconnectStartParams(keys, values, 0);
    ConnStatusType stage = CONNECTION_STARTED;
    if (c && PQstatus(c) != CONNECTION_BAD) {
        // Before the first answer is read: the role's settings are applied,
        // and refused with a message, during the login itself.
        PQsetNoticeReceiver(c, noNotice, nullptr);
        // The server's SQLSTATE is needed to tell a refused login apart.
        PQsetErrorVerbosity(c, PQERRORS_VERBOSE);
        try {
            const Waited waited = pollConnection(c, deadline, watch, &stage, probe ? &*probe : nullptr);
            if (waited != Waited::Ended) {
                const PoolerProbe::Finding found = probe ? probe->end() : PoolerProbe::Finding();
                // The address took the connection and then held its login:
                // a pooler there holds it while it does not reach the
                // server behind it.
                const DbError error = found.notReaching ? *found.notReaching
                                      : found.pooler && PQstatus(c) != CONNECTION_STARTED
                                          ? poolerNotReaching(c)
                                          : connectTimeout(c, timeoutSeconds);
                PQfinish(c);
                throw error;
            }
        } catch (const OpeningInterrupted&) {
            PQfinish(c);
            throw;
        }
    }
    if (probe)
        probe->end();
    if (!c || PQstatus(c) != CONNECTION_OK) {
        // Failed while it set up TLS with a server it reached: a refusal
        // no wait mends, unless the connection was only closed meanwhile.
        const std::optional<DbError> tls = stage == CONNECTION_SSL_STARTUP ? tlsRefusal(c, *sslMode)
                                                                           : std::nullopt;
        DbError error = tls ? *tls : connectError(c);
        PQfinish(c);
        // Without a server's word, and a name that does not resolve: no
        // server there to come back.
        if (error.number() == err::CannotConnect && c && !resolves(host))
            error = error.noServerComing();
        throw error;
    }
    PQsetErrorVerbosity(c, PQERRORS_DEFAULT);
    const qint64 key = WorkOutcome::randomKey();
    Settled settled;
    try {
        // The session's first calls are waited for within the opening's
        // time as well: libpq would wait for their answers without bound (a
        // pooler logs the session in itself, and then keeps its first call
        // waiting while its room is full). The watched call's answers end
        // them too.
        // A probe of its own for them, the login's having ended; the login
        // answered, so whether a pooler holds it is not asked again.
        std::optional<PoolerProbe> callsProbe;
        if (probe)
            callsProbe.emplace(keys, values, deadline, PoolerProbe::Console::Skip);
        CutAtDeadline guard(PQsocket(c), deadline,
                            watch.endedByAnswersOf ? PQsocket(watch.endedByAnswersOf) : -1,
                            callsProbe ? callsProbe->signal() : -1);
        bool answered = false;
        try {
            // What they learn is read once the thread that ran them ended.
            awaitedAside(c, watch, callsProbe ? &*callsProbe : nullptr, [c, key, &answered, &settled] {
                clearRoleSettings(c, key, &answered);
                settled = settleSession(c, key);
            });
        } catch (const DbError&) {
            if (guard.end() == CutAtDeadline::Cut::No)
                throw;
        }
        const CutAtDeadline::Cut cut = guard.end();
        const PoolerProbe::Finding found = callsProbe ? callsProbe->end() : PoolerProbe::Finding();
        switch (cut) {
        // The login answered and not one call since: a pooler keeps the
        // session waiting for a server connection, its room full or its own
        // logins to the server refused (told with both causes), unless it
        // said meanwhile that it does not reach the server.
        case CutAtDeadline::Cut::AtDeadline:
        case CutAtDeadline::Cut::Probe:
            if (found.notReaching)
                throw *found.notReaching;
            throw answered ? connectTimeout(c, timeoutSeconds) : poolFull(c, timeoutSeconds);
        case CutAtDeadline::Cut::Answered: throw OpeningInterrupted();
        case CutAtDeadline::Cut::No: break;
        }
        // A number of libpq's other than the server's own: a pooler stands
        // between, which must keep the session on its process. A second
        // session of this layer's, opened within a call's wait, leaves
        // that to the session it asks after.
        if (settled.identity.pid != PQbackendPID(c) && !watch.endedByAnswersOf)
            checkPoolerAtLogin(keys, values, key, deadline, watch.slow);
        if (settled.othersKey)
            throw sessionsNotCleared();
    } catch (const DbError&) {
        // A refused session leaves nothing behind on the server process a
        // pooler hands on.
        releaseKey(c, key, QDeadlineTimer(KeyReleaseMs));
        PQfinish(c);
        throw;
    } catch (const OpeningInterrupted&) {
        PQfinish(c);
        throw;
    }
    PQsetNoticeReceiver(c, noticeLine, nullptr);
    connection_ = c;
    identity_ = settled.identity;
    openTimeoutSeconds_ = timeoutSeconds;
    params_ = params;
    databaseKey_ = params.databaseKey();
    prepared_.clear();
    userTransaction_ = false;
    timeout_ = std::optional<int>();
}

void Session::close()
{
    if (connection_)
        PQfinish(connection_);
    connection_ = nullptr;
    prepared_.clear();
    userTransaction_ = false;
}

PGconn* Session::live()
{
    if (!connection_)
        throw DbError::closed();
    if (endedWhileIdle(connection_)) {
        const DbError lost = statementError(connection_, nullptr).withLostWork(LostWork::NotSent);
        close();
        throw lost;
    }
    return connection_;
}

PgResult Session::exec(const QByteArray& sql, const std::vector<std::optional<QByteArray>>& values,
                       const std::vector<Oid>& types)
{
    return execOne({sql, values, types}, LostWork::NothingWritten);
}

PgResult Session::execOne(const Statement& statement, LostWork ifLost)
{
    const OneServerWait action;
    PGconn* c = live();
    if (!queue(c, statement))
        return checked(c, nullptr, LostWork::NotSent);
    PgResult result = nextResult(c);
    while (PgResult extra = nextResult(c)) {
    }
    notePrepared(statement, result.get());
    return checked(c, std::move(result), ifLost);
}

bool Session::queue(PGconn* c, const Statement& s)
{
    const auto pointers = valuePointers(s.values);
    const Oid* types = s.types.empty() ? nullptr : s.types.data();
    bool queued = false;
    switch (s.kind) {
    case Statement::Kind::Text:
        queued = PQsendQueryParams(c, s.sql.constData(), int(s.values.size()), types, pointers.data(),
                                   nullptr, nullptr, 0) == 1;
        break;
    case Statement::Kind::Prepare:
        queued = PQsendPrepare(c, s.name.constData(), s.sql.constData(), int(s.types.size()), types) == 1;
        break;
    case Statement::Kind::RunPrepared:
        queued = PQsendQueryPrepared(c, s.name.constData(), int(s.values.size()), pointers.data(), nullptr,
                                     nullptr, 0) == 1;
        break;
    }
    answerTimes_.sent();
    return queued && (!s.flush || PQsendFlushRequest(c) == 1);
}

void Session::notePrepared(const Statement& statement, const PGresult* result)
{
    if (statement.kind == Statement::Kind::Prepare && result && PQresultStatus(result) == PGRES_COMMAND_OK)
        prepared_.insert(statement.name);
}

void Session::run(const char* sql)
{
    const OneServerWait action;
    PGconn* c = live();
    if (PQsendQuery(c, sql) != 1)
        checked(c, nullptr, LostWork::NotSent);
    answerTimes_.sent();
    // As PQexec gives it: the first failure, else the last result.
    PgResult result;
    while (PgResult next = nextResult(c))
        if (succeeded(result.get()) || !result)
            result = std::move(next);
    checked(c, std::move(result), LostWork::RolledBack);
}

PgResult Session::nextResult(PGconn* c) const
{
    awaitAnswers(c, *this, answerBound_);
    return PgResult(PQgetResult(c));
}

PgResult Session::checked(PGconn* c, PgResult result, LostWork ifLost)
{
    if (succeeded(result.get()))
        return result;
    const DbError error = statementError(c, result.get());
    if (connectionLost(c, result.get())) {
        ActionWait::sessionLost();
        WorkOutcome(*this).endLost(ifLost);
        throw error.withLostWork(ifLost);
    }
    if (changedUnderneath(result.get()))
        throw ChangedUnderneath(error);
    throw error;
}

Session::Answers Session::transmit(const std::vector<Statement>& statements)
{
    PGconn* c = live();
    Answers answers;
    if (PQenterPipelineMode(c) != 1)
        throw statementError(c, nullptr);
    for (const Statement& s : statements)
        answers.sent = answers.sent && queue(c, s);
    answers.sent = answers.sent && PQpipelineSync(c) == 1;

    // Every answer is read, up to the end of the batch, before any error is
    // thrown: the connection must be out of pipeline mode for what follows.
    // A session found gone ends the reading: nothing more will come.
    if (!answers.sent)
        answers.failure = statementError(c, nullptr);
    bool reading = answers.sent;
    for (std::size_t i = 0; reading && i < statements.size(); ++i) {
        PgResult result = nextResult(c);
        while (PgResult extra = nextResult(c)) {
        }
        notePrepared(statements[i], result.get());
        if (!answers.failure && !succeeded(result.get())) {
            answers.failure = statementError(c, result.get());
            answers.changed = changedUnderneath(result.get());
        }
        answers.lost = connectionLost(c, result.get());
        answers.results.push_back(std::move(result));
        reading = !answers.lost;
    }
    if (reading) {
        const PgResult end = nextResult(c);
        if (!end || PQresultStatus(end.get()) != PGRES_PIPELINE_SYNC)
            if (!answers.failure)
                answers.failure = statementError(c, end.get());
        answers.lost = connectionLost(c, end.get());
    }
    if (answers.lost || connectionLost(c, nullptr)) {
        answers.lost = true;
        ActionWait::sessionLost();
        close();
        return answers;
    }
    PQexitPipelineMode(c);
    return answers;
}

DbError Session::lostError(const Answers& answers, LostWork work) const
{
    const DbError lost = answers.failure && answers.failure->connectionLost()
                             ? *answers.failure
                             : DbError(err::CannotConnect,
                                       QStringLiteral("Se perdió la conexión con el servidor."),
                                       DbError::ServerSource);
    return lost.withLostWork(answers.sent ? work : LostWork::NotSent);
}

std::vector<PgResult> Session::send(const std::vector<Statement>& statements, Ends ends)
{
    const OneServerWait action;
    if (ends == Ends::Committing || ends == Ends::CommittingByStatement)
        return sendCommitting(statements, ends == Ends::CommittingByStatement);
    const LostWork ifLost = ends == Ends::Reading ? LostWork::NothingWritten : LostWork::RolledBack;
    std::vector<PgResult> results;
    if (statements.size() == 1) {
        results.push_back(execOne(statements[0], ifLost));
        return results;
    }
    const WorkOutcome outcome(*this);
    Answers answers = transmit(statements);
    if (answers.lost) {
        outcome.endLost(answers.sent ? ifLost : LostWork::NotSent);
        throw lostError(answers, ifLost);
    }
    throwFailure(answers.failure, answers.changed);
    return std::move(answers.results);
}

std::vector<PgResult> Session::sendCommitting(std::vector<Statement> statements, bool byStatement)
{
    const std::size_t own = statements.size();
    WorkOutcome outcome(*this);
    outcome.addMark(statements, byStatement);
    Answers answers = transmit(statements);
    if (answers.lost)
        return outcome.afterLoss(std::move(answers), own);
    throwFailure(answers.failure, answers.changed);
    answers.results.resize(own);
    return std::move(answers.results);
}

void Session::adjustTimeout(std::optional<int> seconds, std::vector<Statement>& batch)
{
    if (timeout_ && *timeout_ == seconds)
        return;
    batch.push_back({"SET statement_timeout = " +
                     QByteArray::number(seconds ? qint64(*seconds) * 1000 : SessionTimeoutMs)});
    timeout_ = seconds;
}

std::vector<PgResult> Session::sendAbandoning(const std::vector<Statement>& batch, Ends ends)
{
    try {
        return send(batch, ends);
    } catch (const DbError&) {
        timeout_.reset();
        abandonTransaction();
        throw;
    }
}

RecordSet Session::statement(const QString& sql)
{
    return statement(sql, {});
}

RecordSet Session::statement(const QString& sql, const QList<QVariant>& values)
{
    live();
    // Everything that may be refused before the time-out is counted as set.
    Statement run{withoutNul(sql, [] { return QStringLiteral("El texto de la sentencia"); }),
                  boundValues(values)};
    std::vector<Statement> batch;
    adjustTimeout(std::nullopt, batch);
    batch.push_back(std::move(run));
    auto results = sendAbandoning(batch, userTransaction_ ? Ends::Open : Ends::Committing);
    if (PQresultStatus(results.back().get()) == PGRES_TUPLES_OK)
        return makeRecordSet(decodeResult(shared(std::move(results.back()))));
    return RecordSet();
}

Session::CallResult Session::call(const QString& procedure, const QList<QVariant>& inputs,
                                  std::optional<int> timeoutSeconds)
{
    live();
    refuseNul(procedure, [] { return QStringLiteral("El nombre del procedimiento"); });
    const Signature& signature = signatureFor(*this, procedure, int(inputs.size()));

    // One statement is atomic as it stands; a cursor lives only as long as
    // the transaction that opened it, so a call returning one gets a
    // transaction of its own, begun in the same round trip as the call and
    // ended in the same one as the fetch.
    const bool named = !userTransaction_;
    const bool own = signature.returnsCursor && named;
    // A call that may write and commits on its own learns, when its session
    // is lost, whether it committed (send()); one inside the windows'
    // transaction leaves that to the transaction's commit.
    const Ends ends = !named                ? Ends::Open
                      : !signature.mayWrite ? Ends::Reading
                      : own                 ? Ends::Open
                                            : Ends::Committing;
    PgResult first;
    try {
        first = startCall(signature, inputs, timeoutSeconds, own, named, false, ends);
    } catch (const ChangedUnderneath&) {
        if (!named)
            throw;
        first = startCall(signature, inputs, timeoutSeconds, own, named, true, ends);
    }
    const auto kept = shared(std::move(first));
    const PGresult* result = kept.get();

    CallResult out;
    const auto table = decodeResult(kept);
    if (!signature.returnsSet && table->storedRows == 1)
        for (const Column& column : table->columns)
            out.outputs.insert(column.info().name.toLower(), column.get(0));

    const int cursorColumn = refcursorColumn(result);
    const bool fetch = cursorColumn >= 0 && PQntuples(result) > 0 && !PQgetisnull(result, 0, cursorColumn);
    std::vector<Statement> end;
    if (fetch)
        end.push_back({"FETCH ALL FROM " + quotedIdentifier(PQgetvalue(result, 0, cursorColumn))});
    // The call's own transaction ends here: one that may have written
    // commits learning whether it did (send()), one that only read by COMMIT.
    const bool commits = own && signature.mayWrite;
    if (own && !commits)
        end.push_back({"COMMIT"});
    if (commits || !end.empty()) {
        auto fetched = sendAbandoning(end, commits ? Ends::CommittingByStatement
                                           : own   ? Ends::Reading
                                                   : Ends::Open);
        if (fetch)
            out.rows = makeRecordSet(decodeResult(shared(std::move(fetched.front()))));
    }
    if (cursorColumn < 0 && (signature.returnsSet || (!signature.hasOutputs() && !signature.returnsVoid)))
        out.rows = makeRecordSet(table);
    return out;
}

PgResult Session::startCall(const Signature& signature, const QList<QVariant>& inputs,
                            std::optional<int> timeoutSeconds, bool own, bool named, bool replace, Ends ends)
{
    const Signature::Call& how = signature.call(int(inputs.size()));
    // Everything that may be refused before the time-out is counted as set.
    auto values = boundValues(inputs);
    std::vector<Statement> batch;
    adjustTimeout(timeoutSeconds, batch);
    if (own)
        batch.push_back({"BEGIN"});
    if (!named) {
        batch.push_back({how.sql, std::move(values), how.types});
    } else {
        if (replace)
            batch.push_back({"DEALLOCATE " + quotedIdentifier(how.statement)});
        if (replace || !prepared_.contains(how.statement))
            batch.push_back({how.sql, {}, how.types, Statement::Kind::Prepare, how.statement});
        batch.push_back({{}, std::move(values), {}, Statement::Kind::RunPrepared, how.statement});
    }
    return std::move(sendAbandoning(batch, ends).back());
}

void Session::begin()
{
    if (userTransaction_)
        throw DbError::badArgument(QStringLiteral("ya hay una transacción abierta"));
    run("BEGIN");
    userTransaction_ = true;
}

void Session::commit()
{
    live();
    if (!userTransaction_)
        throw DbError::badArgument(QStringLiteral("no hay una transacción abierta"));
    userTransaction_ = false;
    sendAbandoning({}, Ends::CommittingByStatement);
}

void Session::rollback()
{
    live();
    if (!userTransaction_)
        throw DbError::badArgument(QStringLiteral("no hay una transacción abierta"));
    userTransaction_ = false;
    timeout_.reset();
    run("ROLLBACK");
}

void Session::abandonTransaction()
{
    const OneServerWait action;
    if (userTransaction_)
        timeout_.reset(); // what the transaction set goes with it
    userTransaction_ = false;
    // Its answer is waited for as every call's. A path that froze leaves
    // the connection broken: the session is lost, its old process (idle in
    // the failed transaction) ended, and the next call finds it closed.
    if (connection_ && PQtransactionStatus(connection_) != PQTRANS_IDLE &&
        PQsendQuery(connection_, "ROLLBACK") == 1) {
        answerTimes_.sent();
        while (const PgResult result = nextResult(connection_)) {
        }
        if (connectionLost(connection_, nullptr))
            WorkOutcome(*this).endLost(LostWork::RolledBack);
    }
}

} // namespace platform::db::detail
