#pragma once
// Internal to the data-access layer: what became of the work a session
// sent when the session was lost before the work's last answer, found out
// the same way however the connection went: the server ended the session,
// crashed or restarted, or only the program's side of the connection was
// cut (a tunnel, a NAT or a pooler that drops it) while the server's
// process goes on with the work. Which answers arrived never decides.
//
// - Every session holds, from its opening, a random key of its own as an
//   advisory lock (proc.limpia_ajustes_rol): the server shows it beside the
//   process that holds it, which tells the session's server process apart
//   from a process that took its pid after a restart, from another office's
//   session of the same login and, behind a pooler, from the next client's
//   session on the same process (Session::Identity).
// - Every batch that commits what it wrote stores last in its transaction a
//   random mark made for it (proc.anota_llamada, which answers whether the
//   transaction wrote), and asks for every answer so far before the commit.
// - After the loss, a new session is opened (waiting, within
//   serverWaitBound(), for a server that is shutting down, starting up or
//   recovering; serverwait.h). While the old process still runs it is
//   ended (the login may end its own sessions) and waited for until it is
//   gone, so its transaction has ended and nothing of it can follow. Then
//   the mark tells (on the same database: another found at the same
//   address, restored or made anew meanwhile, leaves the work unknown):
//   there, the work committed; missing, it did not (or it
//   wrote nothing), and running it again does it once. The server removes
//   marks older than a day and notes the newest transaction whose mark it
//   removed: a mark missing whose work's transaction may be no newer than
//   that may have been removed, and the work's fate can never be told
//   (WorkFate::Forgotten). The work's transaction is no older than the one
//   the server was to give next at the session's opening.
// - A process its key no longer finds (the key released: by a trigger's
//   pg_advisory_unlock_all(), or by a pooler's DISCARD ALL once it handed
//   the process on) is found by its pid and start instead: gone, or idle,
//   nothing of the work can follow, and the mark tells; at work, it may
//   run the work still, or another client's: cannot tell, asked again
//   within the action's wait, never ended, the wait for the server showing
//   from the first question found so. A question is never answered by the
//   process it asks about: found to be the question's own (behind a pooler
//   that handed the old process on to the new session), the old session's
//   work has ended, and the mark tells.
// - It stays unknown only while the server cannot be reached (or the old
//   process does not end, or cannot be told, within the bound). The loss
//   then carries the mark and the old process's identity (UnknownWork), so
//   that the program asks after the work the same way later, on a session
//   of its own, once the server answers again (Connection::fateOf).
// Calls that only read pay nothing for this; a writing call pays the mark.

#include "platform/db/outcomeunknown.h"
#include "platform/db/session.h"

#include <QDeadlineTimer>

namespace platform::db::detail {

bool succeeded(const PGresult* result);

class WorkOutcome {
public:
    // For work about to be sent on `session`: keeps what identifies the
    // session's server process.
    explicit WorkOutcome(Session& session);
    // For work lost before whose outcome was not learnt then, to be asked
    // after on `session`, open.
    WorkOutcome(Session& session, const UnknownWork& work);

    // A random key: a session's, or a batch's mark.
    static qint64 randomKey();

    // Adds to a committing batch its mark, with a flush, and then its COMMIT
    // when `byStatement`.
    void addMark(std::vector<Session::Statement>& statements, bool byStatement);
    // The batch's session was lost (`answers`, what arrived; `own`, the
    // batch's statements before the mark). Committed, with every answer
    // here: its answers, on a new session. Committed without them: the
    // loss is thrown as CommittedUnanswered, the new session open.
    // Otherwise the loss is thrown with what became of it, the connection
    // closed: RolledBack (not committed, or it wrote nothing), Unknown (the
    // server could not be asked: it must not run again).
    std::vector<PgResult> afterLoss(Session::Answers answers, std::size_t own);
    // A session lost with `work`: when the work went out (its transaction
    // left open, RolledBack, or a read, NothingWritten), its old server
    // process is ended and waited for, when the server can be reached at
    // once, so that nothing it holds (locks, a snapshot) keeps the work run
    // again, or vacuum or a load, waiting. The session is left closed;
    // never throws.
    void endLost(LostWork work) const;
    // What became of the work given at construction, asked on the open
    // session: its old process is ended (or found gone, or idle) within the
    // action's wait, then its mark tells. The session lost meanwhile throws
    // (a lost connection, LostWork::NothingWritten): it only read.
    WorkFate askAfter() const;

private:
    // Everything within the action's wait (ActionWait, serverwait.h).
    WorkFate findOut() const;
    // A new session with the old one's parameters, within the action's
    // wait; while the server is not taking sessions yet (`waiting`), asked
    // again until its deadline, otherwise a single try.
    bool reopen(bool waiting) const;
    // Ends the old server process if it still runs and waits until it is
    // gone; false when it is still there at the action's deadline. A
    // process its key no longer finds counts as ended only when it is gone
    // or idle; otherwise, `waiting`, it is asked after again until the
    // action's deadline, and never ended (it may be another's by now).
    bool endOldProcess(bool waiting) const;
    // What the mark tells: Committed, NotCommitted, or Forgotten (missing,
    // its transaction maybe no newer than the newest whose mark the server
    // removed).
    WorkFate markFate() const;
    DbError lost(const Session::Answers& answers, LostWork work) const;

    Session& session_;
    Session::Identity old_;
    qint64 mark_ = 0;
    // A transaction number no newer than the work's (0: unknown).
    qint64 since_ = 0;
    std::size_t markAt_ = 0;
};

} // namespace platform::db::detail
