#pragma once
// Internal to the data-access layer: the libpq side of one connection, the
// statement runner and the procedure-call machinery shared by Command and
// Connection::execute().

#include "platform/db/answerwait.h"
#include "platform/db/connectionstring.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <vector>

namespace platform::db::detail {

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, ResultDeleter>;

struct Signature;

// What an opening watches besides its own connection.
struct OpeningWatch {
    // Called once the opening has waited a moment for the server
    // (ShownAfter, serverwait.h), so that the wait shows.
    std::function<void()> slow = {};
    // A connection whose answers end the opening at once, throwing
    // OpeningInterrupted: the call a second session asks after
    // (answerwait.h) answered meanwhile.
    PGconn* endedByAnswersOf = nullptr;
};
struct OpeningInterrupted {};

class Session {
public:
    Session() = default;
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens the connection; throws DbError (CannotConnect, LoginFailed).
    // Nothing of it waits longer than `timeoutSeconds`: the login, its
    // encryption and the session's first call included. What holds an
    // opening that waits past its first second is asked meanwhile
    // (poolerprobe.h): a pooler that does not reach its server ends it
    // with its words; an address that never answered is named with its
    // port.
    void open(const ConnectionParams& params, int timeoutSeconds, const OpeningWatch& watch = {});
    void close();
    bool isOpen() const { return connection_ != nullptr; }
    const ConnectionParams& params() const { return params_; }
    // params().databaseKey(), kept from open().
    const QString& databaseKey() const { return databaseKey_; }

    // One SQL statement that only reads, with its parameters bound as text
    // (nullopt: NULL; types 0: let the server infer). Throws DbError; a
    // session found gone (a broken connection, one the server ended) is
    // closed first, and every path below does the same.
    PgResult exec(const QByteArray& sql, const std::vector<std::optional<QByteArray>>& values = {},
                  const std::vector<Oid>& types = {});
    // Fixed texts of this layer (may hold several statements, no values)
    // that commit nothing.
    void run(const char* sql);

    // Statements sent together and answered in one round trip (libpq's
    // pipeline mode); their results in order. The first that fails throws,
    // after every answer was read; the ones after it did not run.
    struct Statement {
        // Text: `sql` run with `values` bound; Prepare: `sql` prepared
        // under `name` for parameters of `types`; RunPrepared: the statement
        // prepared under `name` run with `values` bound.
        enum class Kind { Text, Prepare, RunPrepared };
        QByteArray sql;
        std::vector<std::optional<QByteArray>> values = {};
        std::vector<Oid> types = {};
        Kind kind = Kind::Text;
        QByteArray name = {};
        // The server is asked to send every answer so far once it has run
        // this statement, before it goes on with the next.
        bool flush = false;
    };
    // How a batch leaves the work of its transaction, which says what
    // became of it when the session is lost before its last answer.
    enum class Ends {
        // It only reads: cut, it wrote nothing (LostWork::NothingWritten).
        Reading,
        // Its transaction goes on (the windows' own, or a call's until its
        // cursor is fetched): cut, the transaction rolls back (RolledBack).
        Open,
        // It commits what it wrote: at its end (the statements run as one
        // transaction that commits at the batch's end), or by COMMIT.
        Committing,
        CommittingByStatement,
    };
    // A committing batch stores last a mark of its own and asks for every
    // answer so far, then commits; a session lost with it sent is followed
    // by finding out, the same way whatever cut it, whether it committed
    // (WorkOutcome). It did, with every answer here: they are returned as
    // if the commit's had arrived, on a new session. It did not, or that
    // cannot be learnt: the loss is thrown, saying so (DbError::lostWork()).
    // A batch lost with its transaction open rolled back; its old server
    // process is ended first, so that nothing it holds keeps the work run
    // again waiting. A session found gone before anything was sent is
    // NotSent, whatever the batch.
    std::vector<PgResult> send(const std::vector<Statement>& statements, Ends ends);

    // A statement of the windows (SELECT, DELETE…), as it stands.
    RecordSet statement(const QString& sql);
    // The same with values bound to its $1, $2… (a null QVariant is NULL).
    RecordSet statement(const QString& sql, const QList<QVariant>& values);

    // A server procedure with its inputs, atomic (one statement, or a
    // transaction of its own around a call whose cursor must be fetched; or
    // inside the open transaction of the windows), with the statement
    // time-out given (nullopt: the session's own, 15 minutes). `outputs` holds the values of the
    // function's OUT columns by lower-case name.
    //
    // Outside the windows' transactions the session prepares each call once
    // (in the round trip of its first run) and runs it by name afterwards,
    // so the server does not parse and plan it on every call. When the
    // procedure's result columns changed since (the server side was
    // updated), the server refuses the prepared call before running it;
    // when the procedure, or one it calls, was dropped and created anew
    // while the call ran (a load committed meanwhile), the server fails the
    // call and rolls it back whole: either way the call is prepared anew
    // and run once more. Inside a transaction of the windows such a failure
    // ends the transaction and what ran before it: there every call goes as
    // its text and is never run again.
    struct CallResult {
        RecordSet rows;
        QHash<QString, QVariant> outputs;
    };
    CallResult call(const QString& procedure, const QList<QVariant>& inputs,
                    std::optional<int> timeoutSeconds);

    // Transactions the windows open around their statements.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return userTransaction_; }
    // After a failure inside a transaction: roll it back, never throwing.
    void abandonTransaction();

    // What tells the session's server process apart from any other, kept
    // after the session is lost: the random key it holds as an advisory
    // lock from its opening, which the server shows beside the process's
    // own pid (pg_locks). No other process holds it: not one that took the
    // pid after a restart, nor another session of the login, nor, behind a
    // pooler, the next client's session on the same process (the pooler
    // clears a session it hands on, which the opening checks). The pid
    // libpq reports is not the server's behind a pooler, and is never used.
    // Beside it, the server's own pid of the process and the moment it
    // started (seconds since 1970, as the server states them): a process
    // whose key is not found is found by them alone when it is gone, or
    // when it is idle (nothing of the session's work can follow); anything
    // else of it is "cannot tell" (the key was released: another client's
    // now, or the session's with its key taken away). And the transaction
    // number the server was to give next at the opening: every transaction
    // of the session that writes gets that one or a newer one. And the
    // database's number on its server: a session opened again at the same
    // address that finds another database there (restored, or made anew
    // under the same name) asks nothing of the old one's work there.
    struct Identity {
        qint64 key = 0;
        int pid = 0;
        QByteArray started;
        qint64 nextXact = 0;
        qint64 database = 0;
    };
    const Identity& identity() const { return identity_; }

    // The answers of this session's next calls are waited for until `bound`
    // and no longer: the session is a second one of this layer's own, which
    // asks after another's server process (answerwait.h).
    void bindAnswers(const QDeadlineTimer& bound) { answerBound_ = bound; }

    // How this session's own path answers, kept as its exchanges go out
    // and are answered (answerwait.h).
    AnswerTimes& answerTimes() const { return answerTimes_; }

private:
    friend class WorkOutcome;
    // The connection, for work about to be sent: a session the server ended
    // while it was idle (its message waits on the socket) is found gone
    // here, before anything is sent, and closed (CannotConnect, NotSent).
    PGconn* live();
    // Every answer a batch brought, in order, up to the first that did not
    // come (a session lost), and what went wrong.
    struct Answers {
        std::vector<PgResult> results;
        std::optional<DbError> failure;
        bool changed = false; // the failure: the server side changed underneath
        bool lost = false;    // the session is gone
        bool sent = true;     // every statement went out
    };
    Answers transmit(const std::vector<Statement>& statements);
    // The loss of a batch whose transaction did not reach its commit, as
    // the error to throw: `work` unless nothing went out (NotSent).
    DbError lostError(const Answers& answers, LostWork work) const;
    // A committing batch: its statements, then its mark with a flush, then
    // its COMMIT when `byStatement`.
    std::vector<PgResult> sendCommitting(std::vector<Statement> statements, bool byStatement);
    // The next result of the connection, once it has come; one whose
    // answers stopped is found lost (answerwait.h).
    PgResult nextResult(PGconn* c) const;
    // One statement in its own round trip.
    PgResult execOne(const Statement& statement, LostWork ifLost);
    // Sends one statement into the pipeline; false when libpq could not.
    bool queue(PGconn* c, const Statement& statement);
    // Keeps the names of the statements the server prepared.
    void notePrepared(const Statement& statement, const PGresult* result);
    // The call's statement (after the time-out and BEGIN when `own`), as
    // its text, or prepared by name when `named` (`replace`: the server's
    // statement of that name is dropped and prepared anew); its result.
    PgResult startCall(const Signature& signature, const QList<QVariant>& inputs,
                       std::optional<int> timeoutSeconds, bool own, bool named, bool replace, Ends ends);
    // The result when it succeeded; otherwise the error, after closing a
    // connection that broke (what became of its work: `ifLost`).
    PgResult checked(PGconn* c, PgResult result, LostWork ifLost);
    // The statement that gives the session the statement time-out wanted
    // (nullopt: the session's own, 15 minutes), always as its value, when
    // the session may have another one.
    void adjustTimeout(std::optional<int> seconds, std::vector<Statement>& batch);
    // Sends the batch; on failure the session's time-out is no longer known
    // and the windows' transaction (or the call's own) is rolled back.
    std::vector<PgResult> sendAbandoning(const std::vector<Statement>& batch, Ends ends);

    PGconn* connection_ = nullptr;
    Identity identity_;
    int openTimeoutSeconds_ = 0;
    // The statement time-out the session runs with, kept so that it is set
    // only when it changes, in the same round trip as the statement: outer
    // nullopt when not known (after a failure or a rollback), inner nullopt
    // for the session's own.
    std::optional<std::optional<int>> timeout_;
    ConnectionParams params_;
    QString databaseKey_;
    // Names of the statements prepared on this connection.
    QSet<QByteArray> prepared_;
    bool userTransaction_ = false;
    std::optional<QDeadlineTimer> answerBound_;
    mutable AnswerTimes answerTimes_;
};

} // namespace platform::db::detail
