/*
 * Connection methods hand the work to a shared detail::Session and check first that it is open
 * where the work needs a live session. Before opening, the connection text is parsed into
 * parameters and the time-out is capped. execute() runs SQL statements directly and parses any
 * other text into a procedure and arguments for a call. Transaction begins in its constructor and,
 * unless commit() was called, rolls back in its destructor.
 */
#include "platform/db/connection.h"

#include "platform/db/calltext.h"
#include "platform/db/dberror.h"
#include "platform/db/serverwait.h"
#include "platform/db/session.h"
#include "platform/db/workoutcome.h"

namespace platform::db {
namespace {

// A text that does not parse throws badSetting, which is CannotConnect with the badSetting flag
// set, so a wait for the server does not retry it.
ConnectionParams paramsOf(const QString& connectionString)
{
    QString error;
    const auto params = parseConnectionString(connectionString, &error);
    if (!params)
        throw DbError::badSetting(error);
    return *params;
}

// Zero, negative and oversized values all become MaxConnectionTimeout: 0 gives 60, 86400 gives 60,
// and 20 stays 20.
int cappedTimeout(int seconds)
{
    return seconds <= 0 || seconds > Connection::MaxConnectionTimeout ? Connection::MaxConnectionTimeout
                                                                      : seconds;
}

} // namespace

Connection::Connection() : d_(std::make_shared<detail::Session>()) {}

Connection::~Connection() = default;

void Connection::open(const QString& connectionString, int connectionTimeoutSeconds)
{
    if (d_->isOpen())
        throw DbError::badArgument(QStringLiteral("la conexión ya está abierta"));
    // paramsOf runs before the session is touched, so an unusable text throws before any
    // connection attempt.
    d_->open(paramsOf(connectionString), cappedTimeout(connectionTimeoutSeconds));
}

void Connection::openWaiting(const QString& connectionString, int connectionTimeoutSeconds)
{
    if (d_->isOpen())
        throw DbError::badArgument(QStringLiteral("la conexión ya está abierta"));
    const ConnectionParams params = paramsOf(connectionString);
    // The parameters are parsed once, outside the loop, and openForProgram calls the lambda once
    // per try, passing that try's seconds and slow flag.
    detail::openForProgram(cappedTimeout(connectionTimeoutSeconds),
                           [&](const detail::OpeningTry& t) { d_->open(params, t.seconds, {t.slow}); });
}

void Connection::close()
{
    d_->close();
}

Connection::State Connection::state() const
{
    return d_->isOpen() ? StateOpen : StateClosed;
}

ConnectionParams Connection::params() const
{
    return d_->params();
}

RecordSet Connection::execute(const QString& text)
{
    if (!d_->isOpen())
        throw DbError::closed();
    if (isSqlStatement(text))
        return d_->statement(text);
    QString error;
    const auto call = parseCallText(text, &error);
    if (!call)
        throw DbError::serverRule(error);
    // Only the rows of the call's result are returned; the nullopt third argument is passed on
    // unchanged.
    return d_->call(call->procedure, call->arguments, std::nullopt).rows;
}

RecordSet Connection::execute(const QString& statement, const QList<QVariant>& values)
{
    if (!d_->isOpen())
        throw DbError::closed();
    if (!isSqlStatement(statement))
        throw DbError::serverRule(QStringLiteral("No es una sentencia: ") + statement);
    return d_->statement(statement, values);
}

void Connection::beginTrans()
{
    d_->begin();
}

void Connection::commitTrans()
{
    d_->commit();
}

void Connection::rollbackTrans()
{
    d_->rollback();
}

bool Connection::inTransaction() const
{
    return d_->inTransaction();
}

WorkFate Connection::fateOf(const UnknownWork& work)
{
    if (!d_->isOpen())
        throw DbError::closed();
    const OneServerWait action;
    // Asked after work lost before: a wait for the server, shown from its
    // start, however short.
    detail::ServerWaitScope wait;
    // Shown before askAfter() starts, so the wait is visible from the start of the question even
    // when the answer comes quickly.
    wait.show();
    return detail::WorkOutcome(*d_, work).askAfter();
}

Transaction::Transaction(Connection& connection) : connection_(connection)
{
    connection_.beginTrans();
}

Transaction::~Transaction()
{
    // The inTransaction() check skips a transaction that a failed statement has already rolled
    // back and ended, where rollbackTrans() would throw BadArgument.
    if (!done_ && connection_.inTransaction()) {
        try {
            connection_.rollbackTrans();
        } catch (const DbError&) {
            // The connection broke: the server dropped the transaction.
        }
    }
}

void Transaction::commit()
{
    // done_ is set before the commit, so the destructor does not try a rollback even when
    // commitTrans() throws.
    done_ = true;
    connection_.commitTrans();
}

} // namespace platform::db
