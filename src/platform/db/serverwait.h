#pragma once
// The wait for a server that cannot be reached for the moment. A session
// opened while the server restarts (Connection::openWaiting), the new
// session the data layer opens to find out what became of work a lost
// session sent (see detail::WorkOutcome), and the second session that asks
// after a call gone silent (answerwait.h) meet a server that is not taking
// sessions yet (it says so, 57P03, or nothing listens while it restarts),
// or a path that takes the connection and does not answer (a full pooler
// that queues it, a tunnel whose far side is silent, a slow login). Every
// such wait of one action shares one bound, of about a minute from the
// moment the action first meets it (ActionWait); the program shows that it
// waits through a hook the window layer installs: this layer has no
// windows.

#include <QDeadlineTimer>

#include <chrono>
#include <poll.h>
#include <functional>

namespace platform::db {

// Called with true when the wait shows and again before each new try (the
// window shows and repaints, taking no input), and with false when it
// ends, whatever its end. A call silent past its silence mark shows it too,
// from its first question (ActionWait::showSilence()).
using ServerWaitHook = std::function<void(bool waiting)>;
void setServerWaitHook(ServerWaitHook hook);
// The hook installed, or none.
ServerWaitHook serverWaitHook();

// Called about every PaintEvery while the data layer blocks on the server
// (an opening's try, a call's answers), on the thread that waits, so that
// the window layer draws its windows again (a window dragged across them,
// a notice just shown) while nothing else of the program runs.
using WaitPaintHook = std::function<void()>;
void setWaitPaintHook(WaitPaintHook hook);

// The bound of that wait: one minute unless changed (the tests shorten it
// to see it pass). Changed while an action's wait is under way, that wait
// ends by the new bound, counted from now.
inline constexpr std::chrono::milliseconds DefaultServerWaitBound{60'000};
void setServerWaitBound(std::chrono::milliseconds bound);
std::chrono::milliseconds serverWaitBound();

// One action of the operator's (a handler under the error trap, a call of
// the data layer): while one lives, every wait for the server begun in it
// ends by one deadline, set by the first (serverWaitBound() from then),
// until the server answers again (an opening gets its session, a call's
// answers or a second session's arrive), which ends that wait. Once the
// deadline has passed, an opening makes a single try of LastTrySeconds at
// most, and nothing waits again: from the first doubt to the operator's
// answer the action takes about a minute and a half, whatever the path
// does. Scopes nest; the outermost counts, and its end ends the wait.
class OneServerWait {
public:
    OneServerWait();
    ~OneServerWait();
    OneServerWait(const OneServerWait&) = delete;
    OneServerWait& operator=(const OneServerWait&) = delete;

private:
    int unwinding_; // exceptions under way when it began
};

class DbError;

namespace detail {

// The single try of an opening after the action's wait ran out.
inline constexpr int LastTrySeconds = 5;
// How long an opening or a call waits before the program shows it waits.
inline constexpr std::chrono::milliseconds ShownAfter{1000};
// How long an opening waits before it asks again a pooler that said it
// does not reach its server (DbError::toldByPoolerWithoutServer()): every
// try is a login to the pooler (a connection and a password exchange) and
// a few lines of its log, at every station that waits; the pooler itself
// tries its server again only every server_login_retry (15 s unless set).
// A server that is starting up is asked again every 100 ms.
inline constexpr std::chrono::milliseconds PoolerRetryEvery{5000};
// How often the windows are drawn again while the layer waits.
inline constexpr std::chrono::milliseconds PaintEvery{100};

// poll() that, while it waits, calls the paint hook every PaintEvery; as
// poll(), a negative `timeoutMs` waiting without bound.
int pollPainting(pollfd* fds, nfds_t count, int timeoutMs);

// The wait of the action under way (OneServerWait).
class ActionWait {
public:
    // Its deadline, begun now when no wait is under way.
    static QDeadlineTimer begin();
    // The deadline of the action's wait under way, or `own` outside every
    // action.
    static QDeadlineTimer current(const QDeadlineTimer& own);
    // Whether a wait is under way: begun, and the server has not answered
    // since.
    static bool underWay();
    // The server answered: the wait under way ends.
    static void answered();
    // The seconds a try may take from now: what is left of `deadline`, at
    // most `timeoutSeconds`; LastTrySeconds (at most `timeoutSeconds`)
    // once it has passed.
    static int trySeconds(const QDeadlineTimer& deadline, int timeoutSeconds);

    // A call silent past its silence mark (answerwait.h): the wait shows
    // now (told again, it repaints) and goes on showing, with no gap,
    // until the call's wait ends: its answers arrive (callAnswered()), or
    // the data layer's call it belongs to (the innermost OneServerWait
    // under way) ends, after the questions, the outcome check and the end
    // of the old process. A call that ends by an error (its session lost)
    // leaves the action's next opening (the error trap's reconnection) to
    // show the wait at once, from where it stopped.
    // True when this began the showing (a silent call's wait already
    // showing goes on).
    static bool showSilence();
    // The silent call whose wait began the showing got its answers: that
    // wait ends.
    static void callAnswered();
    // A session of the action was found lost (a call's connection gone):
    // the action's next opening (the outcome's check, the reconnection)
    // shows the wait at once, so that the moment the lost call waited
    // unshown and the moment that opening would wait unshown do not add
    // up to a stretch in which the operator sees no wait.
    static void sessionLost();
};

// The opening failed because the server is not taking sessions yet: it
// says it is starting up, shutting down or recovering, it ended the session
// being opened as it went down, or nothing answers (refused while it
// restarts, or a try that ran out of time). A login it refuses for any
// other reason, a setting of the program's no server takes, or a server
// name that does not resolve, is no wait. (A connection taken and then
// closed without a word is waited for: a server going down ends the
// sessions it was starting that way.)
bool serverComingBack(const DbError& e);

// What an opening is given: the seconds its try may take, and what it
// calls once the try has waited ShownAfter for the server (never when the
// wait shows already).
struct OpeningTry {
    int seconds;
    std::function<void()> slow;
};

// Runs `open` until it opens, within the action's wait (ActionWait, begun
// here when none is under way): while the server is not taking sessions
// yet it is tried again until the deadline (with `retrying`; otherwise a
// single try), every 100 ms, or every PoolerRetryEvery after a pooler's
// words that it does not reach its server, the windows drawn meanwhile;
// once it has passed, a single try. The hook shows the wait at
// once when a wait was under way before, otherwise once a try has waited a
// moment or has failed. Throws what the last try threw.
void openWithin(int timeoutSeconds, const std::function<void(const OpeningTry&)>& open, bool retrying = true);

// openWithin() for an opening of the program's, within an action of its
// own when it is not inside one already.
void openForProgram(int timeoutSeconds, const std::function<void(const OpeningTry&)>& open);

// Tells the hook once the wait shows, and again at each new try; its
// end, when it told it began and nothing else shows the wait (an outer
// scope, a silent call's wait: ActionWait::showSilence()).
class ServerWaitScope {
public:
    ServerWaitScope() = default;
    ~ServerWaitScope();
    ServerWaitScope(const ServerWaitScope&) = delete;
    ServerWaitScope& operator=(const ServerWaitScope&) = delete;
    // Shows the wait (once).
    void show();
    // A new try: shown, and told again.
    void retrying();
    bool shown() const { return told_; }

private:
    bool told_ = false;
};
} // namespace detail

} // namespace platform::db
