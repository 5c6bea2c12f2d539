#include "platform/db/workoutcome.h"

#include "platform/db/outcomeunknown.h"
#include "platform/db/pgerror.h"
#include "platform/db/serverwait.h"

#include <QRandomGenerator>
#include <algorithm>

namespace platform::db::detail {
namespace {

// The procedures of the marks (server/procedures/core/marcas.sql), and the
// name the mark's statement is prepared under, once per session.
const char* const MarkProcedure = "anota_llamada";
const char* const MarkQueryProcedure = "llamada_anotada";
const char* const RemovedUpToProcedure = "marcas_quitadas_hasta";
const QByteArray MarkStatement = "duroz_anota_llamada";
constexpr Oid Int8Oid = 20;

QByteArray callOf(const char* procedure)
{
    return QByteArray("SELECT proc.") + procedure + "($1::pg_catalog.int8)";
}

// Whether the mark $1 is there ('t'); missing, whether it may have been
// removed, its work's transaction (no older than $2) no newer than the
// newest whose mark was removed ('removed'), or not ('f'). One statement:
// what was removed and what is left are read together.
QByteArray markQuery()
{
    return QByteArray("SELECT CASE WHEN proc.") + MarkQueryProcedure +
           "($1::pg_catalog.int8) THEN 't' WHEN proc." + RemovedUpToProcedure +
           "() >= $2::pg_catalog.xid8 THEN 'removed' ELSE 'f' END";
}

// The old process, found by the key it holds (Session::Identity), is ended
// and waited for (at most $3 milliseconds): 'true' once it ended, 'false'
// when it did not end in time. With no process holding the key, the process
// found by its pid and start ($4, $5): 'gone', or its state ('disabled'
// when not shown). A lock on a 64-bit key shows its high and low halves.
// The question's own process is never the one at work: when the key, or
// (no process holding it) the pid, is this process's (a pooler handed the
// old session's process on to the question's session), the old session's
// work has ended: 'self'.
const QByteArray EndOldProcessQuery =
    "SELECT CASE WHEN k.pid = pg_catalog.pg_backend_pid()"
    "              OR (k.pid IS NULL AND $4::pg_catalog.int4 = pg_catalog.pg_backend_pid()) THEN 'self'"
    "            WHEN k.pid IS NOT NULL THEN pg_catalog.pg_terminate_backend(k.pid, "
    "$3::pg_catalog.int8)::text"
    "            ELSE coalesce((SELECT coalesce(a.state, 'disabled')"
    "                             FROM pg_catalog.pg_stat_get_activity($4::pg_catalog.int4) a"
    "                            WHERE EXTRACT(EPOCH FROM a.backend_start) = $5::pg_catalog.numeric), "
    "'gone') END"
    "  FROM (SELECT (SELECT l.pid FROM pg_catalog.pg_locks l"
    "                 WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 1"
    "                   AND l.classid = $1::pg_catalog.oid AND l.objid = $2::pg_catalog.oid LIMIT 1) AS pid) "
    "k";

// How often a process not found by its key is asked after again.
constexpr int UnfoundRetryMs = 250;

QByteArray number(qint64 n)
{
    return QByteArray::number(n);
}

bool answerIs(const PgResult& r, const char* value)
{
    return r && PQntuples(r.get()) == 1 && !PQgetisnull(r.get(), 0, 0) &&
           qstrcmp(PQgetvalue(r.get(), 0, 0), value) == 0;
}

} // namespace

bool succeeded(const PGresult* result)
{
    const auto status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

WorkOutcome::WorkOutcome(Session& session) : session_(session), old_(session.identity()) {}

WorkOutcome::WorkOutcome(Session& session, const UnknownWork& work)
    : session_(session)
    , old_{work.key, work.pid, work.started}
    , mark_(work.mark)
    , since_(work.since)
{
}

qint64 WorkOutcome::randomKey()
{
    return qint64(QRandomGenerator::system()->generate64());
}

void WorkOutcome::addMark(std::vector<Session::Statement>& statements, bool byStatement)
{
    using Statement = Session::Statement;
    mark_ = randomKey();
    // The work's transaction is no older than the one the server was to
    // give next at the session's opening.
    since_ = session_.identity().nextXact;
    if (!session_.prepared_.contains(MarkStatement))
        statements.push_back({callOf(MarkProcedure), {}, {Int8Oid}, Statement::Kind::Prepare, MarkStatement});
    markAt_ = statements.size();
    Statement mark{{}, {number(mark_)}, {}, Statement::Kind::RunPrepared, MarkStatement};
    mark.flush = true;
    statements.push_back(std::move(mark));
    if (byStatement)
        statements.push_back({"COMMIT"});
}

std::vector<PgResult> WorkOutcome::afterLoss(Session::Answers answers, std::size_t own)
{
    if (!answers.sent)
        throw lost(answers, LostWork::NotSent);
    // Every answer up to the mark's arrived: the batch's own are whole.
    bool answered = answers.results.size() > markAt_;
    for (std::size_t i = 0; answered && i <= markAt_; ++i)
        answered = succeeded(answers.results[i].get());
    // A transaction that wrote nothing: nothing to find out.
    if (answered && answerIs(answers.results[markAt_], "f")) {
        if (!reopen(false))
            session_.close();
        answers.results.resize(own);
        return std::move(answers.results);
    }
    const WorkFate outcome = findOut();
    if (outcome == WorkFate::Committed && answered) {
        answers.results.resize(own);
        return std::move(answers.results);
    }
    // Committed without its answers: done, told so, on the new session.
    if (outcome == WorkFate::Committed)
        throw lost(answers, LostWork::CommittedUnanswered);
    session_.close();
    if (outcome == WorkFate::NotCommitted)
        throw lost(answers, LostWork::RolledBack);
    throw OutcomeUnknown(lost(answers, LostWork::Unknown), {mark_, old_.key, old_.pid, old_.started, since_});
}

void WorkOutcome::endLost(LostWork work) const
{
    const bool sideSession = session_.answerBound_.has_value();
    session_.close();
    // Work that went out may still hold its server process: a transaction
    // open (its locks), or a read blocked writing its answer (its snapshot
    // and locks hold back vacuum and a load). A second session of the
    // layer's own asks nothing that matters and is left to end by itself.
    if ((work != LostWork::RolledBack && work != LostWork::NothingWritten) || sideSession)
        return;
    if (reopen(false))
        endOldProcess(false);
    session_.close();
}

WorkFate WorkOutcome::findOut() const
{
    if (!reopen(true))
        return WorkFate::Unknown;
    // Another database at the same address (restored, or made anew under
    // the same name, meanwhile): its marks tell nothing of the work.
    if (old_.database != 0 && session_.identity().database != old_.database)
        return WorkFate::Unknown;
    if (!endOldProcess(true))
        return WorkFate::Unknown;
    try {
        // A mark that may have been removed is told on the next question,
        // whose session asks after it again.
        const WorkFate fate = markFate();
        return fate == WorkFate::Forgotten ? WorkFate::Unknown : fate;
    } catch (const DbError&) {
        return WorkFate::Unknown;
    }
}

WorkFate WorkOutcome::askAfter() const
{
    if (!endOldProcess(true)) {
        // The question's own session was lost: asked again on a new one.
        if (!session_.isOpen()) {
            ActionWait::sessionLost();
            throw DbError(err::CannotConnect, QStringLiteral("Se perdió la conexión con el servidor."),
                          DbError::ServerSource)
                .withLostWork(LostWork::NothingWritten);
        }
        return WorkFate::Unknown;
    }
    return markFate();
}

bool WorkOutcome::reopen(bool waiting) const
{
    const ConnectionParams params = session_.params_;
    try {
        openWithin(
            session_.openTimeoutSeconds_,
            [&](const OpeningTry& t) { session_.open(params, t.seconds, {t.slow}); }, waiting);
        return true;
    } catch (const DbError&) {
        session_.close();
        return false;
    }
}

bool WorkOutcome::endOldProcess(bool waiting) const
{
    const quint64 key = quint64(old_.key);
    const QDeadlineTimer deadline = ActionWait::begin();
    // Asked within the action's wait, the wait for the server shows from
    // the first question, however long it takes.
    ServerWaitScope wait;
    if (waiting)
        wait.show();
    for (;;) {
        const qint64 waitMs = std::max<qint64>(deadline.remainingTime(), 1);
        QByteArray found;
        try {
            const PgResult ended = session_.execOne(
                {EndOldProcessQuery,
                 {number(qint64(key >> 32)), number(qint64(key & 0xffffffffu)), number(waitMs),
                  number(old_.pid), old_.started}},
                LostWork::NothingWritten);
            if (PQntuples(ended.get()) == 1 && !PQgetisnull(ended.get(), 0, 0))
                found = PQgetvalue(ended.get(), 0, 0);
        } catch (const DbError&) {
            return false;
        }
        // Ended, gone, idle, or the question's own: nothing of its work can
        // follow. Found otherwise without its key, it may still run the
        // work (its key taken away from it) or run another client's: cannot
        // tell, and never ended; asked again within the action's wait.
        if (found == "true" || found == "gone" || found == "idle" || found == "self")
            return true;
        if (found == "false" || !waiting || deadline.hasExpired())
            return false;
        pollPainting(nullptr, 0, UnfoundRetryMs);
    }
}

WorkFate WorkOutcome::markFate() const
{
    const PgResult r = session_.execOne({markQuery(), {number(mark_), number(since_)}},
                                        LostWork::NothingWritten);
    if (answerIs(r, "t"))
        return WorkFate::Committed;
    if (answerIs(r, "f"))
        return WorkFate::NotCommitted;
    return WorkFate::Forgotten;
}

DbError WorkOutcome::lost(const Session::Answers& answers, LostWork work) const
{
    return session_.lostError(answers, work);
}

} // namespace platform::db::detail
