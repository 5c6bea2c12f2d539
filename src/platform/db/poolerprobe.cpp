#include "platform/db/poolerprobe.h"

#include "platform/db/pgerror.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform::db::detail {
namespace {

// How long one probe waits for its answers at most, and how long after it
// the next one begins while the opening waits.
constexpr qint64 ProbeMs = 3000;
constexpr qint64 ProbeEveryMs = 5000;

// The pooler's console database, and its refusal of a login that is none
// of its administrators.
constexpr const char* ConsoleDatabase = "pgbouncer";

void tell(int fd)
{
    const std::uint64_t one = 1;
    while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

// What the pooler writes to a session outside its answers (its words
// before it closes the connection).
void keepNotice(void* said, const PGresult* notice)
{
    static_cast<QStringList*>(said)->append(QString::fromUtf8(PQresultErrorMessage(notice)));
}

enum class Step { Done, Failed, Waited, Stopped };

// Waits until `c` is ready for `events`, `bound` passes or `stop` is told.
Step ready(PGconn* c, short events, const QDeadlineTimer& bound, int stop)
{
    for (;;) {
        pollfd fds[2] = {{PQsocket(c), events, 0}, {stop, POLLIN, 0}};
        const int got = ::poll(fds, 2, int(std::clamp<qint64>(bound.remainingTime(), 0, ProbeMs)));
        if (got < 0 && errno == EINTR)
            continue;
        if (fds[1].revents != 0)
            return Step::Stopped;
        if (got < 0)
            return Step::Failed;
        if (got > 0)
            return Step::Done;
        if (bound.hasExpired())
            return Step::Waited;
    }
}

Step login(PGconn* c, const QDeadlineTimer& bound, int stop)
{
    if (!c || PQstatus(c) == CONNECTION_BAD)
        return Step::Failed;
    PostgresPollingStatusType status = PGRES_POLLING_WRITING;
    while (status != PGRES_POLLING_OK && status != PGRES_POLLING_FAILED) {
        const Step step = ready(c, short(status == PGRES_POLLING_READING ? POLLIN : POLLOUT), bound, stop);
        if (step != Step::Done)
            return step;
        status = PQconnectPoll(c);
    }
    return status == PGRES_POLLING_OK ? Step::Done : Step::Failed;
}

struct Connection {
    PGconn* c;
    QStringList said;
    explicit Connection(const std::vector<const char*>& keys, const std::vector<const char*>& values)
        : c(PQconnectStartParams(keys.data(), values.data(), 0))
    {
        if (c)
            PQsetNoticeReceiver(c, keepNotice, &said);
    }
    ~Connection() { PQfinish(c); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

// What a login of the pooler's console met: a pooler's own words, other
// words (a server, or nothing listening), or no answer yet within its
// bound, which is no sign either way and is asked again.
enum class ConsoleAnswer { Pooler, Other, None };

ConsoleAnswer consoleAnswer(const std::vector<const char*>& keys, const std::vector<const char*>& values,
                            const QDeadlineTimer& bound, int stop)
{
    std::vector<const char*> console = values;
    for (std::size_t i = 0; keys[i]; ++i)
        if (qstrcmp(keys[i], "dbname") == 0)
            console[i] = ConsoleDatabase;
    Connection probe(keys, console);
    const Step step = login(probe.c, bound, stop);
    if (step == Step::Waited || step == Step::Stopped)
        return ConsoleAnswer::None;
    if (step == Step::Done)
        return QByteArray(PQparameterStatus(probe.c, "server_version")).contains("bouncer")
                   ? ConsoleAnswer::Pooler
                   : ConsoleAnswer::Other;
    static const QRegularExpression refused(QStringLiteral("FATAL:  (?:[0-9A-Z]{5}: )?not allowed(?:\n|$)"));
    return refused.match(QString::fromUtf8(PQerrorMessage(probe.c))).hasMatch() ? ConsoleAnswer::Pooler
                                                                                : ConsoleAnswer::Other;
}

// A session of the login through the same address, and a trivial
// statement on it: whether the pooler says it does not reach the server.
std::optional<DbError> notReaching(const std::vector<const char*>& keys,
                                   const std::vector<const char*>& values, const QDeadlineTimer& bound,
                                   int stop)
{
    Connection probe(keys, values);
    if (login(probe.c, bound, stop) == Step::Done && PQsendQuery(probe.c, "SELECT 1") == 1) {
        while (PQisBusy(probe.c) && ready(probe.c, POLLIN, bound, stop) == Step::Done)
            if (PQconsumeInput(probe.c) == 0)
                break;
        if (!PQisBusy(probe.c))
            while (PGresult* r = PQgetResult(probe.c)) {
                probe.said << QString::fromUtf8(PQresultErrorMessage(r));
                PQclear(r);
            }
    }
    if (probe.c)
        probe.said << QString::fromUtf8(PQerrorMessage(probe.c));
    for (const QString& words : std::as_const(probe.said))
        if (saysPoolerNotReaching(words))
            return poolerNotReaching(probe.c);
    return std::nullopt;
}

} // namespace

PoolerProbe::PoolerProbe(const char* const* keys, const char* const* values, const QDeadlineTimer& deadline,
                         Console console)
    : deadline_(deadline)
    , console_(console)
    , stop_(::eventfd(0, EFD_CLOEXEC))
    , signal_(::eventfd(0, EFD_CLOEXEC))
{
    for (std::size_t i = 0; keys[i]; ++i)
        if (qstrcmp(keys[i], "options") != 0) {
            keys_.emplace_back(keys[i]);
            values_.emplace_back(values[i]);
        }
}

PoolerProbe::~PoolerProbe()
{
    end();
    ::close(stop_);
    ::close(signal_);
}

void PoolerProbe::start(const char* hostaddr)
{
    if (thread_.joinable() || ended_)
        return;
    if (hostaddr && *hostaddr && std::find(keys_.begin(), keys_.end(), "hostaddr") == keys_.end()) {
        keys_.emplace_back("hostaddr");
        values_.emplace_back(hostaddr);
    }
    thread_ = std::thread([this] { run(); });
}

PoolerProbe::Finding PoolerProbe::end()
{
    ended_ = true;
    if (thread_.joinable()) {
        tell(stop_);
        thread_.join();
    }
    return finding_;
}

bool PoolerProbe::stopped(qint64 ms) const
{
    pollfd fd{stop_, POLLIN, 0};
    for (;;) {
        const int got = ::poll(&fd, 1, int(ms));
        if (got < 0 && errno == EINTR)
            continue;
        return got > 0;
    }
}

void PoolerProbe::run()
{
    // The pooler's words are read inside libpq's messages, in its own
    // words whatever the program's language.
    const UntranslatedMessages untranslated;
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        keys.push_back(keys_[i].constData());
        values.push_back(values_[i].constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The console answers at once, with or without a server: asked first,
    // and at each round again until something answers it.
    ConsoleAnswer console = console_ == Console::Ask ? ConsoleAnswer::None : ConsoleAnswer::Other;
    for (;;) {
        if (console == ConsoleAnswer::None) {
            console = consoleAnswer(keys, values,
                                    QDeadlineTimer(std::min(deadline_.remainingTime(), ProbeMs)), stop_);
            finding_.pooler = console == ConsoleAnswer::Pooler;
        }
        if (auto words = notReaching(keys, values,
                                     QDeadlineTimer(std::min(deadline_.remainingTime(), ProbeMs)), stop_)) {
            finding_.notReaching = std::move(words);
            tell(signal_);
            return;
        }
        if (deadline_.hasExpired() || stopped(std::min(deadline_.remainingTime(), ProbeEveryMs)))
            return;
    }
}

} // namespace platform::db::detail
