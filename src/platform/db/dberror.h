#pragma once
// The one error type of the data-access layer. Every failure of a
// connection, command, text call or record set reaches the caller as a
// DbError carrying the number the windows test (the same numbers the
// back office always tested), a description and a source.
//
// The numbers are decided here and nowhere else:
//   CannotConnect   -2147467259  the server cannot be reached (nothing
//                                listens, no route, no such name, no answer
//                                within the time-out) or the connection
//                                string cannot be used; also a
//                                session found gone at any statement, idle
//                                or in the middle of work: the connection
//                                broke or ended unexpectedly, or the server
//                                ended the session (an administrator's
//                                termination, a shutdown, a crash, an idle
//                                or transaction time-out: its FATAL or
//                                PANIC message, whatever the SQLSTATE). The
//                                connection is closed afterwards, so the
//                                next call fails with ConnectionClosed; the
//                                error trap reconnects on either
//   LoginFailed     -2147217843  the server was reached and opened no
//                                session: any answer of its own at login
//                                (wrong user or password, a database that
//                                does not exist, too many connections, a
//                                setting it cannot apply, a server starting
//                                up, shutting down or in recovery), or the
//                                session's opening refused it
//                                (refusedAtOpening); the description says
//                                why in the program's words, then the
//                                server's SQLSTATE and the names it quoted
//   ConnectionClosed        3704 work on a closed connection or record set
//                                (connectionLost() tells the two apart)
//   ServerError     -2147217900  any error the server reports (the
//                                description is the server's message), a
//                                call text that cannot be read, a procedure
//                                that does not exist or gets a wrong count
//                                of arguments, an amount beyond its
//                                parameter's precision
//   Timeout         -2147217871  a command ran past its time-out
//   NoCurrentRecord         3021 a record set at BOF or EOF (or on a
//                                deleted row) was asked for its current row
//   ItemNotFound            3265 no field or parameter of that name
//   WrongType               3421 a value that does not convert to the type
//                                of its parameter or field
//   TooLong                 3721 a text longer than the size of its
//                                parameter, or a number with more decimals
//                                than its parameter's scale: refused whole,
//                                never cut nor rounded, and nothing is sent
//   BadArgument             3001 arguments out of range or in conflict
//                                (a bookmark of no row, a position beyond
//                                the rows, a find criterion that cannot be
//                                read, opening an open connection…)
//
// A server error carries the server's SQLSTATE. Its description is the
// server's message, except for the waits and cancels an operator meets in
// ordinary work (57014, 55P03, 40P01, 53300), which are told in the
// program's own words and say what the operator can do. A refusal (refusal()) is
// input that a check refused, the server's own (a procedure's RAISE, class
// P0; bad data, class 22; a broken constraint, class 23) or this layer's
// (TooLong, WrongType, an overflow): its description says what was refused,
// for the operator to read.
//
// Source: "duroz base de datos" for what the server or the connection
// reports, "duroz acceso a datos" for what this layer itself refuses.
// Windows show the source next to the number in their error boxes, which
// the operator reads: in Spanish, as every word of theirs.

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace platform::db {

// What became of the work a lost session was doing (DbError::lostWork()),
// as far as this layer learnt it. Work whose transaction committed once its
// answers had arrived is no error: only the commit's answer was lost, so
// this layer reconnects, learns that it committed and hands the answers
// over as if the commit's had arrived.
enum class LostWork {
    // The session was found gone before the work was sent: none of it ran.
    NotSent,
    // Sent and cut: it could write nothing (a procedure that only reads,
    // or a transaction that wrote nothing), so running it again does it once.
    NothingWritten,
    // Sent and cut before its commit, or its transaction rolled back:
    // nothing of it stayed.
    RolledBack,
    // Sent, and whether it committed could not be learnt (the server could
    // not be reached again within the wait for it, or its old process did
    // not end): it must not run again blind.
    Unknown,
    // Sent, and committed, but its answers were lost with the session (it
    // finished on the server after the program's side of the connection
    // was cut): it is done, and must not run again; what it answered is
    // not known.
    CommittedUnanswered,
};

namespace err {
inline constexpr int CannotConnect = -2147467259;
inline constexpr int LoginFailed = -2147217843;
inline constexpr int ConnectionClosed = 3704;
inline constexpr int ServerError = -2147217900;
inline constexpr int Timeout = -2147217871;
inline constexpr int NoCurrentRecord = 3021;
inline constexpr int ItemNotFound = 3265;
inline constexpr int WrongType = 3421;
inline constexpr int TooLong = 3721;
inline constexpr int BadArgument = 3001;
} // namespace err

class DbError : public std::runtime_error {
public:
    static const QString ServerSource;
    static const QString ClientSource;

    DbError(int number, const QString& description, const QString& source = ClientSource,
            const QString& sqlState = {});

    int number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& source() const { return source_; }
    // The server's SQLSTATE ("P0001"); empty for what this layer decides.
    const QString& sqlState() const { return sqlState_; }

    // Input a check refused: the description says which and why.
    bool refusal() const;
    // The connection is gone: it broke, could not be opened, or was used
    // closed. Not a closed record set, which is the program's own doing.
    bool connectionLost() const;
    // For a lost connection: what became of the work (Unknown unless this
    // layer learnt more; NotSent for work on a closed connection).
    LostWork lostWork() const;
    // The same error, saying what became of the work.
    DbError withLostWork(LostWork work) const;

    // Errors of this layer itself, with their fixed numbers.
    // Work on a closed connection.
    static DbError closed();
    // Work on a closed record set (the same number, 3704).
    static DbError recordSetClosed();
    static DbError noCurrentRecord();
    static DbError itemNotFound(const QString& name);
    static DbError wrongType(const QString& what);
    // `value` does not fit `parameter`, which holds `size` characters.
    static DbError tooLong(const QString& value, const QString& parameter, int size);
    // `value` has more decimals than `parameter`, of scale `scale`, holds:
    // refused as a text too long is (TooLong), never rounded.
    static DbError tooManyDecimals(const QString& value, const QString& parameter, int scale);
    static DbError badArgument(const QString& what);
    // A server-side failure found by this layer before the server was asked
    // (unknown procedure, wrong count of arguments, overflow): the number the
    // server itself would have given.
    static DbError serverRule(const QString& what, const QString& sqlState = {});
    // A session the server let in and its opening then refused
    // (LoginFailed, as a refused login): `reason` says why, in the
    // program's words, for the operator to read; `sqlState` is the server's,
    // when it gave one.
    static DbError refusedAtOpening(const QString& reason, const QString& sqlState = {});
    // Refused at the opening because the login role carries settings of its
    // own that cannot be set back: the text names them and says what the
    // administrator does.
    static DbError roleSettings(const QStringList& names);
    bool refusedAtOpening() const { return refusedAtOpening_; }
    // The connection could not be opened for a setting the program was
    // given that no server takes (its connection text, DUROZ_SSLMODE):
    // CannotConnect, with `what` saying which; no wait for the server mends it.
    static DbError badSetting(const QString& what);
    bool badSetting() const { return badSetting_; }
    // The same CannotConnect, known to be no server on its way back: the
    // server's name does not resolve. No wait for the server mends it either.
    DbError noServerComing() const;
    bool noServerComingBack() const { return noServerComing_; }
    // The same CannotConnect, told by a pooler (pgbouncer) in front of the
    // server that does not reach it for the moment: the wait asks that
    // pooler again at a pace it bears (serverwait.h), not as often as a
    // server that is starting up.
    DbError toldByPooler() const;
    bool toldByPoolerWithoutServer() const { return toldByPooler_; }

private:
    int number_;
    QString description_;
    QString source_;
    QString sqlState_;
    bool refusedAtOpening_ = false;
    bool badSetting_ = false;
    bool noServerComing_ = false;
    bool toldByPooler_ = false;
    bool recordSetClosed_ = false;
    LostWork lostWork_ = LostWork::Unknown;
};

} // namespace platform::db
