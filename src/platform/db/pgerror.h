#pragma once
// Internal to the data-access layer: what libpq reports, turned into the
// DbError numbers of dberror.h. Every PostgreSQL condition is mapped here and
// nowhere else.

#include "platform/db/dberror.h"

#include <libpq-fe.h>

namespace platform::db::detail {

// A connection attempt that failed. The attempt must have run with
// PQERRORS_VERBOSE so the server's SQLSTATE is in the message: a refused
// login (class 28) is LoginFailed, everything else CannotConnect.
DbError connectError(PGconn* connection);
// A connection attempt that did not finish within its time-out.
DbError connectTimeout(int seconds);
// The session is gone, whenever that is found: the connection broke or
// cannot be reached, or the server ended the session: its FATAL or PANIC
// message, whatever the SQLSTATE (an administrator's termination or a
// shutdown, 57P0x; a time-out, 25P03 or 57P05). That notice may come before
// libpq sees the connection closed. An ERROR never ends the session, its
// SQLSTATE whatever: a procedure's own refusal is never taken for a loss.
bool connectionLost(PGconn* connection, const PGresult* result);
// A statement that failed: CannotConnect when the session is gone
// (connectionLost), Timeout for a cancelled statement, otherwise
// ServerError with the server's message.
DbError statementError(PGconn* connection, const PGresult* result);
// The server refused to run a statement it had prepared because, planned
// again, its result columns came out different (what it returns changed
// since it was prepared). Nothing of it ran.
bool resultChangedSincePrepared(const PGresult* result);
// The call met a procedure dropped and created anew after the call had found
// it (a load of the server side committed meanwhile): the server fails it
// with an internal error naming the old function. Its statement did not
// finish.
bool procedureRecreated(const PGresult* result);

} // namespace platform::db::detail
