#pragma once
// Internal to the data-access layer: the settings a session of the
// program's runs under, fixed at its opening whatever the login role, the
// database or a pooler between would have it run under
// (sessionsettings.cpp says which and why).

#include "platform/db/session.h"

#include <QByteArray>

typedef struct pg_conn PGconn;

namespace platform::db::detail {

// A statement of the session that names no time-out of its own ends after
// 15 minutes, the longest the program waits on its shared connection.
constexpr qint64 SessionTimeoutMs = 15 * 60 * 1000;

// The options of the startup packet; the opening runs under a statement
// time-out of `openingMs`, the connection's deadline, and sets the
// session's own at its end.
QByteArray sessionOptions(qint64 openingMs);

// On a session just opened, its one piece of work before it is handed
// over: every setting the login role put on itself set back, the session's
// statement time-out set, and its `key` taken as an advisory lock the
// session holds (WorkOutcome). Two function calls, no statement;
// `answered` is set once the first is.
void clearRoleSettings(PGconn* c, qint64 key, bool* answered);

// The opening's last piece of work, one statement once the role's settings
// are set back (so that none of them acts on it but the fixed ones, against
// which every name in it is qualified): it sets every fixed setting the
// session keeps to the program's value, for the startup options may not
// have reached the server (a pooler that ignores them, which logs in to the
// server on its own), and asks the server what the program then relies
// on. Refused when the role made the server load a library of its choosing
// at login (which the options would have kept from loading; one the
// administrator's configuration names is the administrator's), when the
// login role is a member of another role (whose rights it would have), or
// when the process running it does not hold the session's `key` (a pooler
// that moves the session between the server's processes). Whether it holds a
// key of another (a pooler that hands on a session without clearing it:
// that other session's key would find this process) is told only after
// the pooler's mode is checked (poolercheck.h).
struct Settled {
    Session::Identity identity;
    bool othersKey = false;
};

Settled settleSession(PGconn* c, qint64 key);

} // namespace platform::db::detail
