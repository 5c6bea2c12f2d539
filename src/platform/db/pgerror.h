#pragma once
// Internal to the data-access layer: what libpq reports, turned into the
// DbError numbers of dberror.h. Every PostgreSQL condition is mapped here and
// nowhere else.

#include "platform/db/dberror.h"

#include <QByteArray>
#include <libpq-fe.h>
#include <locale.h>
#include <optional>

namespace platform::db::detail {

// A connection attempt that failed. The attempt must have run with
// PQERRORS_VERBOSE so the server's SQLSTATE is in the message: any answer of
// the server's own (a wrong password, a database that does not exist, too
// many connections, a setting of the database it cannot apply, a server
// starting up, shutting down or in recovery) is LoginFailed, told in the
// program's words for its SQLSTATE (openingWords) followed by the server's
// reason: the SQLSTATE and the names its message quotes, never its
// sentence, which is in the server's language. A server that never answered
// (nothing listens, no route, no such name) is CannotConnect.
DbError connectError(PGconn* connection);
// The program's sentence for a session the server did not open, by its
// SQLSTATE: the code's own, else its class's (08, 28, 3D, 53, 57, 58, F0),
// else a general one. Never empty.
QString openingWords(const QString& sqlState);
// The session's opening work (a function call on a session just let in)
// failed: the session is refused (DbError::refusedAtOpening) in the
// program's words with the server's reason, as connectError tells it; a
// procedure's own refusal (its RAISE) keeps its text. A right the session
// lacks there (42501) is no right to connect: the database is told not
// ready for the program, which server/load mends.
DbError openingRefusal(const PGresult* result);
// A failed answer of a pooler between the program and the server
// (pgbouncer) in words of its own (no server routine raised it) to the
// session's first calls, after it logged the session in itself: told as
// its words at login are (connectError); nothing for any other answer.
std::optional<DbError> poolerAnswer(PGconn* connection, const PGresult* result);
// A failed answer that tells of a library the server must load at every
// login and cannot (a pooler passes on its own login's failure so): the
// refusal naming the settings that load it.
std::optional<DbError> libraryRefusal(const PGresult* result);
// The program's own words for a condition the operator meets in ordinary
// work and can do something about (a time-out, a cancel, a row another
// station holds, a deadlock, a server without room for another session),
// by its SQLSTATE; empty for any other, whose server message is kept. A
// procedure's own error (its RAISE, `routine` exec_stmt_raise) keeps its own
// text whatever its SQLSTATE. `message` tells a statement time-out from a
// cancel (both 57014).
QString operatorWords(const QString& sqlState, const QString& message, const QString& routine);
// A connection attempt that did not finish within its time-out: the
// server's address and port did not answer.
DbError connectTimeout(PGconn* connection, int seconds);
// A pooler (pgbouncer) at the connection's address and port that does not
// reach the server behind it for the moment (CannotConnect, waited for as a
// server that does not answer, asked again at a pooler's pace:
// DbError::toldByPoolerWithoutServer()), naming both causes (its server
// down, or refusing its own login) and where its administrator reads which.
// A refusal of its own login the pooler passes on (08P01 with the server's
// words) is told by connectError naming its cause instead.
DbError poolerNotReaching(PGconn* connection);
// What may hold a session a pooler (pgbouncer) took and gives no server
// process, in the program's words: its room full, or its own logins to the
// server failing (the login's connection limit, pg_hba.conf, its list's
// password), which nothing on the wire tells apart; and what tells them
// apart (SHOW POOLS on its console, its log), never asserting one.
QString poolerHeldWords();
// "host, puerto port" of the connection, as the boxes name an address.
QString hostAndPortOf(PGconn* connection);
// Whether `text` (a message of the pooler's, or libpq's holding one) holds
// the words of a pooler that does not reach its server.
bool saysPoolerNotReaching(const QString& text);
// A connection attempt that failed while it set up TLS with a server it
// reached, under `sslMode` (DUROZ_SSLMODE), read from libpq's message (in
// its own words, untranslated: see UntranslatedMessages): under a mode
// that requires TLS, a refusal no wait mends (the server offers no TLS, a
// root certificate missing, a certificate not matching…) as a bad setting
// (DbError::badSetting) that says so in the program's words with libpq's;
// nullopt for any other failure, and for a connection only closed
// meanwhile (a server going down, a tunnel whose far side is away).
std::optional<DbError> tlsRefusal(PGconn* connection, const QByteArray& sslMode);

// While one lives, libpq's own messages on this thread are its untranslated
// ones, whatever the program's language, so that tlsRefusal can read them.
class UntranslatedMessages {
public:
    UntranslatedMessages();
    ~UntranslatedMessages();
    UntranslatedMessages(const UntranslatedMessages&) = delete;
    UntranslatedMessages& operator=(const UntranslatedMessages&) = delete;

private:
    locale_t plain_;
    locale_t before_;
};
// The session is gone, whenever that is found: the connection broke or
// cannot be reached, or the server ended the session: its FATAL or PANIC
// message, whatever the SQLSTATE (an administrator's termination or a
// shutdown, 57P0x; a time-out, 25P03 or 57P05). That notice may come before
// libpq sees the connection closed. An ERROR of the server's never ends the
// session, its SQLSTATE whatever: a procedure's own refusal is never taken
// for a loss. A pooler's own error of class 08, which no server routine
// raised, does: the pooler lost the session's server connection and closes
// the session's.
bool connectionLost(PGconn* connection, const PGresult* result);
// A statement that failed: CannotConnect when the session is gone
// (connectionLost), Timeout for a cancelled statement, otherwise
// ServerError; the description is the server's message, or the program's
// own words where operatorWords has some.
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
