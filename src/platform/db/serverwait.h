#pragma once
// The wait for a server that is shutting down, starting up or recovering.
// When a session is lost with work sent that may have committed, the data
// layer opens a new session to find out what became of the work (see
// detail::WorkOutcome); a server that is not taking sessions yet (it says
// so, 57P03, or nothing listens while it restarts) is asked again until it
// does, within a bound of about a minute. The program shows that it waits
// through a hook the window layer installs: this layer has no windows.

#include <chrono>
#include <functional>

namespace platform::db {

// Called with true when the wait begins and again before each new try
// (the window shows and repaints, taking no input), and with false when it
// ends, whatever its end.
using ServerWaitHook = std::function<void(bool waiting)>;
void setServerWaitHook(ServerWaitHook hook);

// The bound of that wait, from the loss: one minute unless changed (the
// tests shorten it to see it pass).
inline constexpr std::chrono::milliseconds DefaultServerWaitBound{60'000};
void setServerWaitBound(std::chrono::milliseconds bound);
std::chrono::milliseconds serverWaitBound();

namespace detail {
// Tells the hook, once the first retry begins and at each one after; its
// end, when it told it began.
class ServerWaitScope {
public:
    ServerWaitScope() = default;
    ~ServerWaitScope();
    ServerWaitScope(const ServerWaitScope&) = delete;
    ServerWaitScope& operator=(const ServerWaitScope&) = delete;
    void retrying();

private:
    bool told_ = false;
};
} // namespace detail

} // namespace platform::db
