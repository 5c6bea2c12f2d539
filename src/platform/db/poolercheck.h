#pragma once
// Internal to the data-access layer: the opening's checks of a connection
// pooler between the program and the server (server/README.md, "A
// connection pooler in front of the server").
//
// - The session's server process must be the session's alone for its whole
//   life. The opening's last statement finds whether the process running it
//   holds the session's key (the pooler moved the session between its
//   calls) and whether it holds another's (the pooler handed it on
//   uncleared); the second is told only after the mode check below, since
//   a key left behind by a pooler in transaction mode would otherwise be
//   told as a session not cleared.
// - Once per login (the first opening of a login, host, port and database
//   in this process that passes it), a second connection opened through
//   the pooler asks whether it runs on the process that holds the
//   session's key: in session mode it never does. Landing there, it
//   releases the key, so that the refused login leaves nothing behind on a
//   process the pooler hands on. The check is the program's short second
//   session in miniature: a pooler that gives it no room within
//   ModeCheckMs, or refuses it for its number of clients, is told at login
//   naming the setting its administrator raises. Later openings (the
//   windows' own sessions) cost one straight opening and nothing more.
// - A refused opening releases its key on its way out (releaseKey), within
//   a short bound, whatever refused it.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <functional>
#include <libpq-fe.h>
#include <vector>

namespace platform::db {
class DbError;
namespace detail {

// The condition on pg_locks (alias l) of the advisory lock on `key`, as the
// session's opening takes it.
QByteArray keyLock(qint64 key);
// Whether the server process running the statement holds `key`.
QByteArray holdsKey(qint64 key);

DbError sessionNotKept();
DbError sessionsNotCleared();
// The session's own first call got no answer within the opening's time
// although the login was answered, and no probe heard a pooler say
// meanwhile that it does not reach the server (poolerprobe.h): a pooler
// that keeps it waiting for a server connection of its full room, or a
// path that stopped passing data (CannotConnect, waited for as a server
// that does not answer, in words that name the address of `c`, the
// pooler's room and its own logins to the server, poolerHeldWords()).
DbError poolFull(PGconn* c, int seconds);

// Behind a pooler, the login's check of its mode and room (above), with
// the connection's keywords (`keys`, `values`, null-ended; the startup
// options are left out), within `deadline`; `slow` is called once it has
// waited a moment, so that the wait shows. Throws the refusal.
void checkPoolerAtLogin(const char* const* keys, const char* const* values, qint64 key,
                        const QDeadlineTimer& deadline, const std::function<void()>& slow);

// Releases `key` on the refused session's connection, waiting for the
// answer until `bound` at most; never throws.
void releaseKey(PGconn* c, qint64 key, const QDeadlineTimer& bound);

} // namespace detail
} // namespace platform::db
