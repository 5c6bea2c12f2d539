#pragma once
// The wait for a server that is shutting down, starting up or recovering.
// A session opened while the server restarts (Connection::openWaiting), and
// the new session the data layer opens to find out what became of work a
// lost session sent (see detail::WorkOutcome), meet a server that is not
// taking sessions yet (it says so, 57P03, or nothing listens while it
// restarts): it is asked again until it does, within a bound of about a
// minute. The program shows that it waits through a hook the window layer
// installs: this layer has no windows.

#include <QDeadlineTimer>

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

// While one lives, the operator waits for the server once: after a wait
// of an opening (Connection::openWaiting) has run out, the openings that
// follow try once and do not wait again; an opening that gets its session
// leaves the next one its whole bound. Scopes nest; the outermost counts.
// The error trap holds one around a handler, so that a handler whose fresh
// connection could not be opened does not wait a second time at its
// reconnection.
class OneServerWait {
public:
    OneServerWait();
    ~OneServerWait();
    OneServerWait(const OneServerWait&) = delete;
    OneServerWait& operator=(const OneServerWait&) = delete;
};

class DbError;

namespace detail {
// The opening failed because the server is not taking sessions yet: it
// says it is starting up, shutting down or recovering, it ended the session
// being opened as it went down, or nothing answers (refused while it
// restarts). A login it refuses for any other reason, a setting of the
// program's no server takes, or a server name that does not resolve, is no
// wait. (A connection taken and then closed without a word is waited for:
// a server going down ends the sessions it was starting that way.)
bool serverComingBack(const DbError& e);

// Runs `open` (given the seconds its try may take: what is left of `bound`,
// at least one, at most `timeoutSeconds`) until it opens; while the server
// is not taking sessions yet it is tried again, through the hook, until
// `bound`. Throws what the last try threw.
void openWithin(const QDeadlineTimer& bound, int timeoutSeconds,
                const std::function<void(int seconds)>& open);

// openWithin() for an opening of the program's: within serverWaitBound(),
// or a single try once a wait has run out under a OneServerWait.
void openForProgram(int timeoutSeconds, const std::function<void(int seconds)>& open);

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
