#include "platform/db/serverwait.h"

#include "platform/db/dberror.h"

#include <QStringList>

#include <algorithm>
#include <thread>

namespace platform::db {
namespace {

// How long to wait before asking a server that is not taking sessions again.
constexpr std::chrono::milliseconds RetryInterval(100);

ServerWaitHook& hook()
{
    static ServerWaitHook h;
    return h;
}

std::chrono::milliseconds& bound()
{
    static std::chrono::milliseconds b = DefaultServerWaitBound;
    return b;
}

// The OneServerWait scopes alive, and whether a wait ran out under them.
int oneWaitScopes = 0;
bool waitRanOut = false;

} // namespace

OneServerWait::OneServerWait()
{
    ++oneWaitScopes;
}

OneServerWait::~OneServerWait()
{
    if (--oneWaitScopes == 0)
        waitRanOut = false;
}

void setServerWaitHook(ServerWaitHook h)
{
    hook() = std::move(h);
}

void setServerWaitBound(std::chrono::milliseconds b)
{
    bound() = b;
}

std::chrono::milliseconds serverWaitBound()
{
    return bound();
}

namespace detail {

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

void openWithin(const QDeadlineTimer& bound, int timeoutSeconds, const std::function<void(int seconds)>& open)
{
    ServerWaitScope wait;
    for (;;) {
        try {
            // A try ends by the bound too, but never within less than a second.
            const qint64 left = (bound.remainingTime() + 999) / 1000;
            open(int(std::clamp<qint64>(left, 1, timeoutSeconds)));
            return;
        } catch (const DbError& e) {
            if (!serverComingBack(e) || bound.hasExpired())
                throw;
        }
        wait.retrying();
        std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(
            RetryInterval, std::chrono::milliseconds(std::max<qint64>(bound.remainingTime(), 0))));
    }
}

void openForProgram(int timeoutSeconds, const std::function<void(int seconds)>& open)
{
    try {
        // Once a wait ran out, a single try, with the caller's whole time
        // for its connection, encryption and login.
        if (waitRanOut)
            open(timeoutSeconds);
        else
            openWithin(QDeadlineTimer(serverWaitBound()), timeoutSeconds, open);
        waitRanOut = false;
    } catch (const DbError& e) {
        if (oneWaitScopes > 0 && serverComingBack(e))
            waitRanOut = true;
        throw;
    }
}

ServerWaitScope::~ServerWaitScope()
{
    if (told_ && hook())
        hook()(false);
}

void ServerWaitScope::retrying()
{
    told_ = true;
    if (hook())
        hook()(true);
}

} // namespace detail
} // namespace platform::db
