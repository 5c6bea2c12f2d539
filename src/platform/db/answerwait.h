#pragma once
// Internal to the data-access layer: the wait for a call's answers, which
// finds out a silence nothing else would. The socket's probes and its
// deadline for what was sent (session.cpp) find a path that died without a
// word, but not one whose near end still answers them: a tunnel, a proxy or
// a pooler on the program's own machine whose far side stops passing data
// and closes nothing. The session then waits as long as that process lives.
//
// So, while a call waits for answers and no byte has come for a while, a
// second session asks after the call's server process, found by the key
// it holds (Session::identity(), as WorkOutcome finds it):
// - at work (running, or waiting on a lock or on a standby's confirmation):
//   the call runs long, nothing is lost; the wait goes on and asks again,
//   so that a lock wait or a 15-minute report is never cut;
// - idle, idle in a transaction, waiting on the program (for its bytes, or
//   for it to read what it writes), or gone: its answers are lost on the
//   way. Once the answers already on their way have had time to arrive
//   (a moment, and as long again as the slower path takes: the second
//   session's question's round trip, or a call path slow by up to two
//   seconds one way), the session is found lost, as if the connection had
//   been cut, and what
//   became of the work is found out the way every loss is (WorkOutcome:
//   done, not done, or cannot tell);
// - no process holds the key (released on it: an administrator's trigger
//   calling pg_advisory_unlock_all()), and the process found by its pid
//   and start (Session::Identity) is at work: that tells nothing; it is
//   asked again a moment later, within the bound of the action's wait
//   (which its question does not end), and past it the session is found
//   lost, its work's outcome found out as every loss's (WorkOutcome, which
//   never takes such a process for gone); found gone or idle instead, it
//   is as above;
// - a second session that opens but cannot say (its question fails or is
//   not answered in time): the server answers and the path works, so
//   nothing says the call is lost; the wait goes on and asks again next
//   round;
// - no second session opens (refused, for want of room or otherwise, or
//   held without an answer, as a full pooler or a tunnel that takes
//   connections holds them; or a login slow to be answered): that proves
//   nothing, and it is asked again. Only when
//   none could be opened for the whole bound of the action's wait
//   (serverwait.h), which begins with the silence, is the session found
//   lost, and the work's outcome, with no server to ask, is unknown:
//   nothing runs again.
// Each question opens its own second session and closes it, so none is
// held beside the call; the call's answers arriving while a second session
// opens end that opening at once. Any answer of the server (the call's, a
// second session's) ends the action's wait. From the first question on,
// the wait for the server shows (serverwait.h), until the call's answers
// arrive or what follows its loss has ended (ActionWait::showSilence()).

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <array>
#include <chrono>
#include <functional>
#include <optional>

typedef struct pg_conn PGconn;

namespace platform::db {

// Called with true once a call has waited a moment for its answers (the
// pointer shows the program waits; the window takes no input meanwhile and
// is only drawn again (serverwait.h's paint hook): nothing else of the
// program runs while the call waits), and
// with false when the wait ends, whatever its end. The window layer
// installs it: this layer has no windows.
using AnswerWaitHook = std::function<void(bool waiting)>;
void setAnswerWaitHook(AnswerWaitHook hook);
// The hook installed, or none.
AnswerWaitHook answerWaitHook();

namespace detail {

class Session;

// How long a call's answers may stay silent before its server process is
// asked after.
inline constexpr std::chrono::milliseconds SilenceMs{15'000};

// How a session's own path answers: how long its last few exchanges took
// from their sending to their first answer, the server's work included.
// The least of them is the round trip of that path as found lately, which
// answers still on their way after the server's process was found idle
// are given too (a path that has been slower than a new session's).
class AnswerTimes {
public:
    // An exchange went out.
    void sent();
    // Its first answer arrived (an answer that took the silence or longer
    // is the server's work, not the path's, and is not kept).
    void answered();
    // The least of the last few; 0 before any.
    qint64 roundTripMs() const;

private:
    static constexpr int Kept = 4;
    QElapsedTimer sent_;
    std::array<qint64, Kept> tookMs_{};
    int taken_ = 0;
};

// Waits until libpq can give the next result of `session`'s connection `c`
// without blocking. Answers found lost (above) leave the connection broken,
// so that the result libpq gives next says the connection was lost. With
// `bound`, the session is a second session of the layer's own: its answers
// are waited for until `bound` alone, nobody is asked after it, and the
// hook is not told of the wait.
void awaitAnswers(PGconn* c, const Session& session, const std::optional<QDeadlineTimer>& bound);

} // namespace detail
} // namespace platform::db
