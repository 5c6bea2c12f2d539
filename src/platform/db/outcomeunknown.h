#pragma once
// Work a lost session had sent, whose outcome this layer tried to learn
// and could not (the server could not be reached again within the wait
// for it, or the old server process did not end): the DbError thrown is
// of this type, LostWork::Unknown, so that the program can tell the
// operator that it may have been done and is to be checked before it is
// repeated. An error that is Unknown only because nothing was learnt (a
// failed opening, which sent nothing) is a plain DbError.

#include "platform/db/dberror.h"

namespace platform::db {

class OutcomeUnknown : public DbError {
public:
    explicit OutcomeUnknown(const DbError& lost) : DbError(lost.withLostWork(LostWork::Unknown)) {}
};

// Whether `e` is such a loss (caught by reference, as thrown).
inline bool outcomeUnknown(const DbError& e)
{
    return dynamic_cast<const OutcomeUnknown*>(&e) != nullptr;
}

} // namespace platform::db
