#pragma once
// Work a lost session had sent, whose outcome this layer tried to learn
// and could not (the server could not be reached again within the wait
// for it, or the old server process did not end): the DbError thrown is
// of this type, LostWork::Unknown, so that the program can tell the
// operator that it may have been done and is to be checked before it is
// repeated. An error that is Unknown only because nothing was learnt (a
// failed opening, which sent nothing) is a plain DbError.
//
// It carries what identifies the work (UnknownWork), so that the program
// can ask after it later, once the server answers again
// (Connection::fateOf), instead of running it again blind.

#include "platform/db/dberror.h"

#include <QByteArray>
#include <utility>

namespace platform::db {

// The work whose outcome is unknown: the random mark its batch stored last
// in its transaction (proc.anota_llamada), and its session's server process
// (its key, its pid and its start, as the server states them), and a
// transaction number of the server no newer than the work's: 0 when not
// known. The server removes marks older than a day, and notes the newest
// transaction whose mark it removed: a mark missing that may have been
// removed is never taken for work that did not commit
// (WorkFate::Forgotten).
struct UnknownWork {
    qint64 mark = 0;
    qint64 key = 0;
    int pid = 0;
    QByteArray started;
    qint64 since = 0;
};

// What became of such work, as far as it can be learnt now: Unknown, not
// yet (the server out of reach, or the old process still at work);
// Forgotten, never (its mark is missing and may have been removed, its
// transaction no newer than the newest whose mark the server removed).
enum class WorkFate { Committed, NotCommitted, Unknown, Forgotten };

class OutcomeUnknown : public DbError {
public:
    OutcomeUnknown(const DbError& lost, UnknownWork work)
        : DbError(lost.withLostWork(LostWork::Unknown))
        , work_(std::move(work))
    {
    }
    const UnknownWork& work() const { return work_; }

private:
    UnknownWork work_;
};

// Whether `e` is such a loss (caught by reference, as thrown).
inline bool outcomeUnknown(const DbError& e)
{
    return dynamic_cast<const OutcomeUnknown*>(&e) != nullptr;
}

} // namespace platform::db
