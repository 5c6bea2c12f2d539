#include "platform/db/serverwait.h"

#include "platform/db/dberror.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <optional>

namespace platform::db {
namespace {

// How long to wait before asking a server that is not taking sessions again.
constexpr std::chrono::milliseconds RetryInterval(100);

ServerWaitHook& hook()
{
    static ServerWaitHook h;
    return h;
}

WaitPaintHook& paintHook()
{
    static WaitPaintHook h;
    return h;
}

std::chrono::milliseconds& bound()
{
    static std::chrono::milliseconds b = DefaultServerWaitBound;
    return b;
}

// The OneServerWait scopes alive, and the deadline of the wait under way
// in the outermost.
int actionScopes = 0;
std::optional<QDeadlineTimer> actionDeadline;

// What shows the wait now: the ServerWaitScopes that told it, and a silent
// call's wait, which the end of the OneServerWait at depth `silenceScope`
// ends (0: no silent call shows it).
int showing = 0;
int silenceScope = 0;
// A silent call's wait ended by an error, or a session of the action was
// found lost: the action's next opening shows the wait at once.
bool silenceGoesOn = false;

void tell(bool waiting)
{
    if (hook())
        hook()(waiting);
}

void unshown()
{
    if (--showing == 0)
        tell(false);
}

void endSilence()
{
    if (silenceScope == 0)
        return;
    silenceScope = 0;
    unshown();
}

} // namespace

OneServerWait::OneServerWait() : unwinding_(std::uncaught_exceptions())
{
    ++actionScopes;
}

OneServerWait::~OneServerWait()
{
    if (silenceScope > --actionScopes) {
        silenceGoesOn = std::uncaught_exceptions() > unwinding_;
        endSilence();
    }
    if (actionScopes == 0) {
        actionDeadline.reset();
        silenceGoesOn = false;
    }
}

void setServerWaitHook(ServerWaitHook h)
{
    hook() = std::move(h);
}

ServerWaitHook serverWaitHook()
{
    return hook();
}

void setWaitPaintHook(WaitPaintHook h)
{
    paintHook() = std::move(h);
}

void setServerWaitBound(std::chrono::milliseconds b)
{
    bound() = b;
    if (actionDeadline)
        actionDeadline = QDeadlineTimer(b);
}

std::chrono::milliseconds serverWaitBound()
{
    return bound();
}

namespace detail {

QDeadlineTimer ActionWait::begin()
{
    if (actionDeadline)
        return *actionDeadline;
    const QDeadlineTimer deadline(serverWaitBound());
    // Outside every action the wait is its caller's alone.
    if (actionScopes > 0)
        actionDeadline = deadline;
    return deadline;
}

QDeadlineTimer ActionWait::current(const QDeadlineTimer& own)
{
    return actionDeadline ? *actionDeadline : own;
}

bool ActionWait::underWay()
{
    return actionDeadline.has_value();
}

void ActionWait::answered()
{
    actionDeadline.reset();
}

int ActionWait::trySeconds(const QDeadlineTimer& deadline, int timeoutSeconds)
{
    if (deadline.hasExpired())
        return std::min(LastTrySeconds, timeoutSeconds);
    // A try ends by the deadline too, but never within less than a second.
    const qint64 left = (deadline.remainingTime() + 999) / 1000;
    return int(std::clamp<qint64>(left, 1, timeoutSeconds));
}

bool ActionWait::showSilence()
{
    const bool begins = silenceScope == 0;
    if (begins) {
        silenceScope = std::max(actionScopes, 1);
        ++showing;
    }
    tell(true);
    return begins;
}

void ActionWait::callAnswered()
{
    silenceGoesOn = false;
    endSilence();
}

void ActionWait::sessionLost()
{
    if (actionScopes > 0)
        silenceGoesOn = true;
}

int pollPainting(pollfd* fds, nfds_t count, int timeoutMs)
{
    if (!paintHook())
        return ::poll(fds, count, timeoutMs);
    const QDeadlineTimer end = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                             : QDeadlineTimer(qint64(timeoutMs));
    for (;;) {
        const qint64 left = end.remainingTime();
        const int slice = int(left < 0 ? PaintEvery.count() : std::min<qint64>(left, PaintEvery.count()));
        const int ready = ::poll(fds, count, slice);
        if (ready != 0 || end.hasExpired())
            return ready;
        paintHook()();
    }
}

bool serverComingBack(const DbError& e)
{
    // 57P03: not taking sessions yet; 57P01 and 57P02: the session being
    // opened was ended as the server shut down (or crashed), before any work
    // was sent on it.
    static const QStringList goingDown = {QStringLiteral("57P03"), QStringLiteral("57P01"),
                                          QStringLiteral("57P02")};
    return (e.number() == err::CannotConnect && !e.badSetting() && !e.noServerComingBack()) ||
           goingDown.contains(e.sqlState());
}

void openWithin(int timeoutSeconds, const std::function<void(const OpeningTry&)>& open, bool retrying)
{
    const bool waitedBefore = ActionWait::underWay() || silenceGoesOn;
    silenceGoesOn = false;
    const QDeadlineTimer deadline = ActionWait::begin();
    ServerWaitScope wait;
    if (waitedBefore)
        wait.show();
    std::chrono::milliseconds pause = RetryInterval;
    for (;;) {
        try {
            open({ActionWait::trySeconds(ActionWait::current(deadline), timeoutSeconds),
                  [&wait] { wait.show(); }});
            ActionWait::answered();
            return;
        } catch (const DbError& e) {
            if (!retrying || !serverComingBack(e) || ActionWait::current(deadline).hasExpired())
                throw;
            pause = e.toldByPoolerWithoutServer() ? PoolerRetryEvery : RetryInterval;
        }
        wait.retrying();
        pollPainting(nullptr, 0,
                     int(std::min<qint64>(
                         pause.count(), std::max<qint64>(ActionWait::current(deadline).remainingTime(), 0))));
    }
}

void openForProgram(int timeoutSeconds, const std::function<void(const OpeningTry&)>& open)
{
    const OneServerWait action;
    openWithin(timeoutSeconds, open);
}

ServerWaitScope::~ServerWaitScope()
{
    if (told_)
        unshown();
}

void ServerWaitScope::show()
{
    if (!told_)
        retrying();
}

void ServerWaitScope::retrying()
{
    if (!told_)
        ++showing;
    told_ = true;
    tell(true);
}

} // namespace detail
} // namespace platform::db
