#pragma once
// Internal to the data-access layer: what holds an opening that waits.
//
// An opening whose address took the connection and then keeps it waiting
// (its login unanswered, or its first calls) may be held by a pooler
// (pgbouncer) between the program and the server: one whose room is full
// keeps the session waiting for a server connection, and so does one that
// cannot reach the server behind it, without a word to the waiting session.
// The pooler says the second only to a login that comes after a failed try
// of its own ("server login has been failing"), and never once it has not
// yet reached the server since it started (it holds every login, and tells
// none before its own login time). Once the opening has waited ShownAfter
// (start()), a probe asks on a thread of its own, again every ProbeEveryMs
// while the opening waits:
// - a second connection of the same login that runs a trivial statement:
//   the pooler's words that it does not reach the server end the opening
//   at once with them (signal());
// - once, when the opening's login is what waits (Console::Ask), a
//   connection of the same login to the pooler's own console
//   database ("pgbouncer"): a pooler refuses a login that is none of its
//   administrators in words of its own ("not allowed"), with or without a
//   server behind it; a server refuses it as a database it lacks. So an
//   opening whose login stayed unanswered is told as a pooler that does not
//   reach the server only when a pooler answered there.

#include "platform/db/dberror.h"

#include <QDeadlineTimer>
#include <QByteArray>
#include <optional>
#include <thread>
#include <vector>

namespace platform::db::detail {

class PoolerProbe {
public:
    // Whether the console is asked too (Finding::pooler): only what is
    // learnt of a login that waits reads it.
    enum class Console { Ask, Skip };
    // Probes with the connection's keywords (`keys`, `values`, null-ended;
    // copied; the startup options are left out), once started, until end()
    // or `deadline`.
    PoolerProbe(const char* const* keys, const char* const* values, const QDeadlineTimer& deadline,
                Console console);
    ~PoolerProbe();
    PoolerProbe(const PoolerProbe&) = delete;
    PoolerProbe& operator=(const PoolerProbe&) = delete;

    // Starts probing, once, at `hostaddr`, the numeric address the
    // opening's connection uses (PQhostaddr; "" for none, a local socket):
    // the probe's connections resolve no name, so that nothing of theirs
    // waits for a resolver where end() could not stop it.
    void start(const char* hostaddr);
    // Readable once a probe heard the pooler say it does not reach the
    // server.
    int signal() const { return signal_; }

    struct Finding {
        // The pooler's words that it does not reach the server, as the
        // opening tells them.
        std::optional<DbError> notReaching;
        // A pooler answered at the address in words of its own (asked
        // under Console::Ask only).
        bool pooler = false;
    };
    // Stops probing (at once) and tells what was learnt.
    Finding end();

private:
    void run();
    // Waits `ms` at most; true when told to stop meanwhile.
    bool stopped(qint64 ms) const;

    std::vector<QByteArray> keys_;
    std::vector<QByteArray> values_;
    QDeadlineTimer deadline_;
    Console console_;
    int stop_;
    int signal_;
    Finding finding_;
    bool ended_ = false;
    std::thread thread_;
};

} // namespace platform::db::detail
