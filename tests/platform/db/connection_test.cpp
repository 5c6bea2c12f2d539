// The data-access layer against the real server: typed calls, text calls,
// statements, transactions, errors, time-outs and the signature cache.
#include "conexionprueba.h"
#include "platform/db/calltext.h"
#include "platform/db/command.h"

#include <QDateTime>

using namespace platform::db;
using namespace conexionprueba;
using platform::Decimal;
using testsupport::TestDatabase;

namespace {

// prueba_forma replaced as the loader replaces a procedure whose result
// changes: dropped and made again, here with `columns` result columns.
QString prueba_forma(int columns)
{
    // Both arrays are indexed by the column count, so columns must be 1 or 2. Index 1 gives a
    // single n column, and index 2 adds doble, computed as xn * 2.
    const char* const forms[] = {"", "xn", "xn, xn * 2"};
    const char* const tables[] = {"", "n integer", "n integer, doble integer"};
    // The function is rebuilt as the owner role, like the one SetupSql made, and the role is reset
    // afterwards. %1 takes the column list and %2 the selected expressions. With columns 2 this
    // gives RETURNS TABLE (n integer, doble integer) and SELECT xn, xn * 2.
    return QStringLiteral("SET ROLE duroz_dueno; DROP FUNCTION proc.prueba_forma(integer);"
                          "CREATE FUNCTION proc.prueba_forma(xn integer) RETURNS TABLE (%1) "
                          "LANGUAGE plpgsql AS $$ BEGIN RETURN QUERY SELECT %2; END $$; RESET ROLE")
        .arg(QLatin1String(tables[columns]), QLatin1String(forms[columns]));
}

} // namespace

TEST_F(ConnectionTest, TypedCallFillsReturnValueAndInOutParameter)
{
    // The procedure is named in upper case, and the parameters carry an @ and mixed case, while
    // the function is proc.prueba_suma with lower-case names. The call works only if the layer
    // matches names regardless of case and of the @, and @XTOTAL is later set as @xtotal.
    Command cmd(conn_, s("PRUEBA_SUMA"));
    cmd.setCommandTimeout(900);
    cmd.append(s("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
    cmd.append(s("@xtexto"), DataType::VarChar, Direction::Input, 5);
    cmd.appendDecimal(s("@xmonto"), DataType::Decimal, Direction::Input, 9, 3);
    cmd.appendDecimal(s("@XTOTAL"), DataType::Numeric, Direction::InputOutput, 12, 3);
    cmd.setValue(s("@xtexto"), s("abcde"));
    // The text uses a dot for thousands and a comma for decimals, so it is 1234.567. Added to the
    // total of 0.5 it gives 1235.067, and the return value is the length of abcde, 5.
    cmd.setValue(s("@xmonto"), s("1.234,567"));
    cmd.setValue(s("@xtotal"), QVariant::fromValue(*Decimal::parse(s("0.5"))));
    const RecordSet rows = cmd.execute();

    EXPECT_EQ(cmd.value(s("@RETURN_VALUE")).toString().trimmed(), s("5"));
    EXPECT_EQ(cmd.value(s("@xtotal")).value<Decimal>(), *Decimal::parse(s("1235.067")));
    // The function returns no table, so the record set is empty and the results come back only
    // through the parameters.
    EXPECT_EQ(rows.recordCount(), 0);
    EXPECT_EQ(registro(), s("5|abcde"));
}

TEST_F(ConnectionTest, InOutTextParameterComesBackByName)
{
    Command cmd(conn_, s("prueba_ip"));
    cmd.append(s("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
    // @server does not match the function's xserver, yet the value still arrives. casa has length
    // 4, which gives 10.0.0.4.
    cmd.append(s("@server"), DataType::VarChar, Direction::Input, 20, s("casa"));
    cmd.append(s("@dir_ipdevuelta"), DataType::VarChar, Direction::InputOutput, 20, s("0"));
    cmd.execute();
    EXPECT_EQ(cmd.value(s("@dir_ipdevuelta")), QVariant(s("10.0.0.4")));
    // Integer results come back as qint64 here and in the other cases, whatever DataType was
    // declared.
    EXPECT_EQ(cmd.value(s("@RETURN_VALUE")), QVariant(qint64(0)));
}

TEST_F(ConnectionTest, TextCallArgumentsArriveIntactAndChangeNothingElse)
{
    // Each value holds quotes, a backslash or a statement tail. callText must quote them so the
    // procedure receives exactly that text and nothing else runs.
    for (const char* value : {"O'Brien", "'; DROP TABLE victima; --", "a\\b", "x', 'y"}) {
        SCOPED_TRACE(value);
        RecordSet rs = conn_.execute(callText(s("prueba_eco"), {s(value)}));
        ASSERT_EQ(rs.recordCount(), 1);
        EXPECT_EQ(rs.value(s("TEXTO")), QVariant(s(value)));
    }
    // Pasted by hand without quoting: refused, not run.
    EXPECT_EQ(errorOf([&] { conn_.execute(s("prueba_eco ''; DROP TABLE victima; --'")); }), err::ServerError);
    EXPECT_EQ(db_->scalar(s("SELECT count(*) FROM victima")), s("1"));
}

TEST_F(ConnectionTest, TextCallFormsAndUnquotedNumbers)
{
    // The exec prefix, an upper-case name and an unquoted number are all accepted. Rows run from 3
    // to 5, which makes three records.
    RecordSet rs = conn_.execute(s("exec PRUEBA_CURSOR 3"));
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.value(s("numero")), QVariant(qint64(3)));
    rs = conn_.execute(s("prueba_eco 'a'"));
    EXPECT_EQ(rs.value(s("largo")), QVariant(qint64(1)));
    // An unquoted negative decimal with a trailing semicolon reaches the varchar parameter as the
    // same text, -12.50, not as a reformatted number.
    rs = conn_.execute(s("exec prueba_eco -12.50;"));
    EXPECT_EQ(rs.value(s("texto")), QVariant(s("-12.50")));
}

TEST_F(ConnectionTest, WrongArgumentCountsAndUnknownProceduresAreServerErrors)
{
    QString description;
    // prueba_eco takes one argument, so the server refuses two, and its message names the
    // procedure.
    EXPECT_EQ(errorOf([&] { conn_.execute(s("prueba_eco 'a','b'")); }, &description), err::ServerError);
    EXPECT_TRUE(description.contains(s("prueba_eco"))) << description.toStdString();
    EXPECT_EQ(errorOf([&] { conn_.execute(s("no_existe '1'")); }, &description), err::ServerError);
    EXPECT_TRUE(description.contains(s("no_existe"))) << description.toStdString();

    // Only the return value is appended, so xtexto is missing and the typed call fails at the
    // server too.
    Command cmd(conn_, s("prueba_eco"));
    cmd.append(s("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
    EXPECT_EQ(errorOf([&] { cmd.execute(); }), err::ServerError);
}

TEST_F(ConnectionTest, FailureHalfWayLeavesNoRowsBehind)
{
    QString description;
    Command cmd(conn_, s("prueba_mitad"));
    cmd.append(s("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
    // With xn = 3 the function inserts three rows before it raises. The empty registro afterwards
    // shows those inserts went back with the failed call.
    cmd.append(s("@xn"), DataType::Integer, Direction::Input, 0, 3);
    EXPECT_EQ(errorOf([&] { cmd.execute(); }, &description), err::ServerError);
    EXPECT_EQ(description, s("falla a mitad de camino"));
    EXPECT_EQ(errorOf([&] { conn_.execute(s("prueba_mitad '3'")); }), err::ServerError);
    EXPECT_EQ(registro(), s(""));

    // Inside a transaction of the windows the failure takes it all back.
    conn_.beginTrans();
    conn_.execute(s("INSERT INTO registro VALUES (1, 'antes')"));
    // A server failure ends the window's transaction. The earlier antes row goes with it,
    // inTransaction turns false, and a commit with no transaction open is a BadArgument error.
    EXPECT_EQ(errorOf([&] { conn_.execute(s("prueba_mitad '2'")); }), err::ServerError);
    EXPECT_FALSE(conn_.inTransaction());
    EXPECT_EQ(errorOf([&] { conn_.commitTrans(); }), err::BadArgument);
    EXPECT_EQ(registro(), s(""));
    // The connection goes on working.
    EXPECT_EQ(conn_.execute(s("SELECT 1 AS uno")).value(0), QVariant(qint64(1)));
}

TEST_F(ConnectionTest, TransactionsOfTheWindowsCommitOrRollBack)
{
    conn_.beginTrans();
    conn_.execute(s("prueba_nada 'dentro'"));
    // registro() reads through db_, a separate session, so conn_'s uncommitted row cannot be seen
    // until the commit.
    EXPECT_EQ(registro(), s("")); // not visible outside yet
    conn_.commitTrans();
    EXPECT_EQ(registro(), s("0|dentro"));
    {
        // t guards conn_ for the block only. The DELETE must be undone when t is destroyed without
        // a commit.
        Transaction t(conn_);
        conn_.execute(s("DELETE FROM registro"));
    } // no commit: rolled back
    EXPECT_EQ(registro(), s("0|dentro"));
}

TEST_F(ConnectionTest, RefcursorRowsAndReturnValue)
{
    Command cmd(conn_, s("prueba_cursor"));
    cmd.append(s("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
    // The Integer parameter gets its value as the text 2. Rows 2 to 5 make four records, and the
    // last one reads fila 5.
    cmd.append(s("@xdesde"), DataType::Integer, Direction::Input, 0, s("2"));
    RecordSet rs = cmd.execute();
    // Appended as @RETURN_VALUE and read as @return_value, so the lookup ignores case.
    EXPECT_EQ(cmd.value(s("@return_value")), QVariant(qint64(7)));
    ASSERT_EQ(rs.recordCount(), 4);
    // Field names come from the cursor's SELECT aliases, not from the function's declared outputs.
    EXPECT_EQ(rs.field(0).name(), s("numero"));
    rs.moveLast();
    EXPECT_EQ(rs.value(s("NOMBRE")), QVariant(s("fila 5")));
}

TEST_F(ConnectionTest, RefcursorCallsInsideAndOutsideTheWindowsTransaction)
{
    Command cmd(conn_, s("prueba_cursor"));
    cmd.append(s("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
    cmd.append(s("@xdesde"), DataType::Integer, Direction::Input, 0, s("4"));
    // Running the call twice checks that the cursor can be read again outside any transaction.
    // Starting from 4 gives rows 4 and 5.
    for (int i = 0; i < 2; ++i) // the call's own transaction ends each time
        EXPECT_EQ(cmd.execute().recordCount(), 2);
    conn_.beginTrans();
    conn_.execute(s("INSERT INTO registro VALUES (1, 'dentro')"));
    EXPECT_EQ(cmd.execute().recordCount(), 2);
    // Inside the window's transaction, both the typed and the text cursor call work and leave the
    // transaction open. Starting from 5 gives a single row.
    EXPECT_EQ(conn_.execute(s("prueba_cursor '5'")).recordCount(), 1);
    EXPECT_TRUE(conn_.inTransaction());
    conn_.rollbackTrans();
    EXPECT_EQ(registro(), s(""));
    // A cursor call that fails leaves no transaction behind.
    cmd.setValue(s("@xdesde"), s("x"));
    EXPECT_EQ(errorOf([&] { cmd.execute(); }), err::WrongType);
    EXPECT_EQ(errorOf([&] { conn_.execute(s("prueba_cursor 'x'")); }), err::ServerError);
    // After both failures a new transaction begins and commits normally. Only luego is left,
    // because the rollback above removed dentro.
    conn_.beginTrans();
    conn_.execute(s("INSERT INTO registro VALUES (2, 'luego')"));
    conn_.commitTrans();
    EXPECT_EQ(registro(), s("2|luego"));
}

TEST_F(ConnectionTest, TextLongerThanItsParameterOrWithANulIsRefusedAndNothingIsWritten)
{
    Command cmd(conn_, s("prueba_suma"));
    cmd.append(s("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
    cmd.append(s("@xtexto"), DataType::VarChar, Direction::Input, 5);
    cmd.appendDecimal(s("@xmonto"), DataType::Decimal, Direction::Input, 9, 3, 1);
    cmd.appendDecimal(s("@xtotal"), DataType::Numeric, Direction::InputOutput, 12, 3, 0);
    // Exactly the parameter's size, counted as the server counts: sent whole.
    cmd.setValue(s("@xtexto"), s("ab\U0001F600\U0001F600\U0001F600"));
    cmd.execute();
    // The return value is the server's length of the text, 5, which confirms it arrived uncut.
    EXPECT_EQ(cmd.value(s("@RETURN_VALUE")), QVariant(qint64(5)));
    EXPECT_EQ(registro(), s("5|ab\U0001F600\U0001F600\U0001F600"));
    // Cleared through db_ so the following checks start from an empty table.
    db_->exec(s("DELETE FROM registro"));

    // One character more, as VarChar or Char: refused, not cut, not sent.
    for (const DataType type : {DataType::VarChar, DataType::Char}) {
        Command larga(conn_, s("prueba_suma"));
        larga.append(s("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
        larga.append(s("@xtexto"), type, Direction::Input, 5,
                     s("ab\U0001F600\U0001F600\U0001F600\U0001F600"));
        larga.appendDecimal(s("@xmonto"), DataType::Decimal, Direction::Input, 9, 3, 1);
        larga.appendDecimal(s("@xtotal"), DataType::Numeric, Direction::InputOutput, 12, 3, 0);
        QString description;
        EXPECT_EQ(errorOf([&] { larga.execute(); }, &description), err::TooLong);
        EXPECT_TRUE(description.contains(s("@xtexto"))) << description.toStdString();
        EXPECT_EQ(larga.value(s("@xtotal")), QVariant(0));
    }
    EXPECT_EQ(registro(), s(""));
    // A number with more decimals than its parameter: refused as well, not
    // rounded, not sent.
    {
        Command decimales(conn_, s("prueba_suma"));
        decimales.append(s("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
        decimales.append(s("@xtexto"), DataType::VarChar, Direction::Input, 5, s("ab"));
        // 1,2345 carries four decimals against a scale of 3.
        decimales.appendDecimal(s("@xmonto"), DataType::Decimal, Direction::Input, 9, 3, s("1,2345"));
        decimales.appendDecimal(s("@xtotal"), DataType::Numeric, Direction::InputOutput, 12, 3, 0);
        QString description;
        EXPECT_EQ(errorOf([&] { decimales.execute(); }, &description), err::TooLong);
        EXPECT_TRUE(description.contains(s("@xmonto"))) << description.toStdString();
    }
    EXPECT_EQ(registro(), s(""));
    // Inside a transaction of the windows: the refused call adds nothing,
    // and the window decides about what it did before.
    conn_.beginTrans();
    conn_.execute(s("INSERT INTO registro VALUES (1, 'antes')"));
    // abcdef is six characters against size 5, on the command reused from the start of the case.
    cmd.setValue(s("@xtexto"), s("abcdef"));
    EXPECT_EQ(errorOf([&] { cmd.execute(); }), err::TooLong);
    // Unlike the server failure in the earlier case, a refusal by the layer leaves the window's
    // transaction open.
    EXPECT_TRUE(conn_.inTransaction());
    conn_.commitTrans();
    EXPECT_EQ(registro(), s("1|antes"));
    db_->exec(s("DELETE FROM registro"));

    // The NUL is placed in a typed value, a text-call argument, a plain statement and a procedure
    // name. Each must be refused with a description that names U+0000.
    const QString nul = s("a") + QChar(0) + s("b");
    const std::function<void()> refused[] = {
        [&] {
            cmd.setValue(s("@xtexto"), nul);
            cmd.execute();
        },
        [&] { conn_.execute(s("prueba_nada '") + nul + s("'")); },
        [&] { conn_.execute(s("DELETE FROM victima") + QChar(0) + s(" WHERE x = 2")); },
        [&] { Command(conn_, s("prueba_nada") + QChar(0) + s("x")).execute(); },
    };
    for (const auto& action : refused) {
        QString description;
        EXPECT_EQ(errorOf(action, &description), err::ServerError);
        EXPECT_TRUE(description.contains(s("U+0000"))) << description.toStdString();
    }
    EXPECT_EQ(registro(), s(""));
    // If the statement were cut at the NUL, the DELETE would lose its WHERE and empty victima. A
    // count of 1 shows it never ran.
    EXPECT_EQ(db_->scalar(s("SELECT count(*) FROM victima")), s("1"));
}

TEST_F(ConnectionTest, ReturnsTableRowsWithTypedValues)
{
    // A text call with no arguments, for a function that returns a table.
    RecordSet rs = conn_.execute(s("prueba_tipos"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(s("entero")), QVariant(qint64(42)));
    EXPECT_EQ(rs.value(s("grande")), QVariant(qint64(9000000000)));
    // numeric(12,2) keeps its scale, so 1234.5 reads back as 1234.50.
    EXPECT_EQ(rs.value(s("monto")).value<Decimal>().toString(), s("1234.50"));
    EXPECT_EQ(rs.value(s("doble")), QVariant(0.25));
    EXPECT_EQ(rs.value(s("texto")), QVariant(s("ñandú")));
    // char(5) comes back padded with blanks, so ab becomes ab followed by three spaces.
    EXPECT_EQ(rs.value(s("fijo")), QVariant(s("ab   ")));
    // The literal 31/01/2026 is read as 31 January, which requires the session's date style to
    // take the day first.
    EXPECT_EQ(rs.value(s("dia")), QVariant(QDate(2026, 1, 31)));
    EXPECT_EQ(rs.value(s("hora")), QVariant(QTime(23, 59, 58)));
    EXPECT_EQ(rs.value(s("momento")).toDateTime().toString(s("dd/MM/yyyy HH:mm:ss")),
              s("31/01/2026 23:59:58"));
    EXPECT_EQ(rs.value(s("logico")), QVariant(true));
    // A NULL column gives a null field, not an empty text.
    EXPECT_TRUE(rs.field(s("NULO")).isNull());
    EXPECT_EQ(rs.field(s("entero")).type(), DataType::Integer);
    EXPECT_EQ(rs.field(s("fijo")).type(), DataType::Char);
}

TEST_F(ConnectionTest, VoidProcedureGivesAnEmptySetAndReturnValueZero)
{
    Command cmd(conn_, s("prueba_nada"));
    cmd.append(s("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
    cmd.append(s("@xtexto"), DataType::VarChar, Direction::Input, 5, s("vacío"));
    RecordSet rs = cmd.execute();
    // An empty set has bof and eof both true, with no current row.
    EXPECT_TRUE(rs.bof() && rs.eof());
    // A void function gives no return value from the server, and the command reports 0.
    EXPECT_EQ(cmd.value(s("@RETURN_VALUE")), QVariant(qint64(0)));
    EXPECT_EQ(registro(), s("0|vacío"));
}

TEST_F(ConnectionTest, StatementsRunAsTheyStandWithTheSessionSettings)
{
    // retornafecha is not made by SetupSql, so this relies on it already being in the database
    // TestDatabase provides.
    RecordSet rs = conn_.execute(s("SELECT '31/01/2026'::date AS d, fecha FROM retornafecha()"));
    EXPECT_EQ(rs.value(s("D")), QVariant(QDate(2026, 1, 31)));
    // Statements without a result give a set with no records and no fields.
    EXPECT_EQ(conn_.execute(s("INSERT INTO registro VALUES (9, 'x')")).recordCount(), 0);
    EXPECT_EQ(conn_.execute(s("Delete From registro Where n = 9")).fieldCount(), 0);
    EXPECT_EQ(registro(), s(""));
    // One statement per text.
    EXPECT_EQ(errorOf([&] { conn_.execute(s("SELECT 1; DELETE FROM victima")); }), err::ServerError);
    EXPECT_EQ(db_->scalar(s("SELECT count(*) FROM victima")), s("1"));
}

TEST_F(ConnectionTest, ServerErrorsCarryTheFixedNumberAndTheServersMessage)
{
    QString description;
    EXPECT_EQ(errorOf([&] { conn_.execute(s("SELECT * FROM no_existe")); }, &description), err::ServerError);
    EXPECT_TRUE(description.contains(s("no_existe"))) << description.toStdString();
    try {
        // Division by zero is raised by the server, so the error must report the server as its
        // source.
        conn_.execute(s("SELECT 1/0"));
    } catch (const DbError& e) {
        EXPECT_EQ(e.source(), DbError::ServerSource);
    }
}

TEST_F(ConnectionTest, CommandTimeOutCancelsTheCall)
{
    Command cmd(conn_, s("prueba_lenta"));
    // A limit of one second against the procedure's five-second sleep.
    cmd.setCommandTimeout(1);
    cmd.append(s("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
    EXPECT_EQ(errorOf([&] { cmd.execute(); }), err::Timeout);
    // Only that call had the limit: statements have the login role's own.
    EXPECT_EQ(conn_.execute(s("SELECT current_setting('statement_timeout') AS t")).value(0),
              QVariant(s("15min")));

    // A limit set inside a transaction of the windows that is rolled back
    // goes with it; the next call still gets its own.
    Command rapida(conn_, s("prueba_eco"));
    rapida.setCommandTimeout(1);
    rapida.append(s("@xtexto"), DataType::VarChar, Direction::Input, 0, s("x"));
    conn_.beginTrans();
    // rapida sets its one-second limit inside the window's transaction. After both the rollback
    // and the commit, cmd still times out, and the session value reads 15min again.
    rapida.execute();
    conn_.rollbackTrans();
    EXPECT_EQ(errorOf([&] { cmd.execute(); }), err::Timeout);
    conn_.beginTrans();
    rapida.execute();
    conn_.commitTrans();
    EXPECT_EQ(errorOf([&] { cmd.execute(); }), err::Timeout);
    EXPECT_EQ(conn_.execute(s("SELECT current_setting('statement_timeout') AS t")).value(0),
              QVariant(s("15min")));
}

// A call or statement refused before anything was sent (a NUL in a value)
// sends no time-out either: the next one still gets the time-out it asks
// for.
TEST_F(ConnectionTest, ARefusedCallLeavesTheNextItsTimeOut)
{
    const QString nul = s("a") + QChar(0) + s("b");
    Command espera(conn_, s("prueba_espera"));
    espera.setCommandTimeout(1);
    espera.append(s("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
    // The procedure sleeps 1.5 seconds against a one-second limit.
    espera.append(s("@xsegundos"), DataType::Decimal, Direction::Input, 0, 1.5);
    Command nula(conn_, s("prueba_eco"));
    nula.setCommandTimeout(1);
    nula.append(s("@xtexto"), DataType::VarChar, Direction::Input, 0, nul);

    // Starts from the session's own limit before the refused call.
    conn_.execute(s("SELECT 1")); // the login role's time-out
    EXPECT_EQ(errorOf([&] { nula.execute(); }), err::ServerError);
    // espera must still be held to its own one-second limit after nula was refused.
    EXPECT_EQ(errorOf([&] { espera.execute(); }), err::Timeout);

    nula.setValue(s("@xtexto"), s("x"));
    // prueba_eco returns at once, so the one-second limit set with this call is not reached.
    nula.execute(); // one second
    EXPECT_EQ(errorOf([&] { conn_.execute(s("SELECT '%1' AS t").arg(nul)); }), err::ServerError);
    // After the refused statement, a 1.5-second sleep must pass, so the one-second limit from nula
    // is not left in force.
    EXPECT_EQ(errorOf([&] { conn_.execute(s("SELECT pg_sleep(1.5)")); }), 0);
}

// Calls outside the windows' transactions run as statements the connection
// prepared: a failed first call, a new connection and a procedure whose
// result changed on the server all leave the calls working, each call
// prepared once.
TEST_F(ConnectionTest, PreparedCallsOutliveFailuresReconnectionAndChangedProcedures)
{
    // Counts the prepared statements in conn_'s session whose text names prueba_forma. By the end
    // of the case exactly one is expected.
    const QString prepared = s("SELECT count(*) AS n FROM pg_prepared_statements WHERE statement LIKE "
                               "'%prueba_forma%'");
    const auto forma = [&](int n) { return conn_.execute(s("prueba_forma %1").arg(n)); };
    QString description;
    // The first call fails at the server with negativo, and the calls after it must still work.
    EXPECT_EQ(errorOf([&] { forma(-1); }, &description), err::ServerError);
    EXPECT_EQ(description, s("negativo"));
    EXPECT_EQ(forma(2).value(s("n")), QVariant(qint64(2)));
    conn_.close();
    // A new session has none of the earlier prepared statements, and the next call must prepare
    // again without failing.
    conn_.open(db_->connectionString());
    EXPECT_EQ(forma(3).value(s("n")), QVariant(qint64(3)));

    // The procedure is replaced with two columns, so the same call text now returns doble. For 4
    // that is 8, and for 5 it is 10.
    db_->exec(prueba_forma(2));
    RecordSet rs = forma(4);
    ASSERT_EQ(rs.fieldCount(), 2);
    EXPECT_EQ(rs.value(s("doble")), QVariant(qint64(8)));
    EXPECT_EQ(forma(5).value(s("doble")), QVariant(qint64(10)));

    // Inside a transaction of the windows the changed procedure is called as
    // it stands and the transaction goes on.
    db_->exec(prueba_forma(1));
    conn_.beginTrans();
    conn_.execute(s("INSERT INTO registro VALUES (1, 'dentro')"));
    // Within the transaction the single-column form, recreated by the preceding exec, is called as
    // it now stands.
    EXPECT_EQ(forma(6).fieldCount(), 1);
    conn_.commitTrans();
    EXPECT_EQ(registro(), s("1|dentro"));
    Command cmd(conn_, s("prueba_forma"));
    cmd.append(s("@xn"), DataType::Integer, Direction::Input, 0, 7);
    rs = cmd.execute();
    EXPECT_EQ(rs.fieldCount(), 1);
    EXPECT_EQ(rs.value(s("n")), QVariant(qint64(7)));
    // Exactly one prepared statement for prueba_forma is left in this session after the failure,
    // the reconnection and both replacements.
    EXPECT_EQ(conn_.execute(prepared).value(0), QVariant(qint64(1)));
}

// The login role may put a statement time-out on itself; it holds nowhere:
// statements and call texts run with the session's own (15 minutes), and a
// command with a time-out of its own is held to that one. The time-out goes
// on a login role of this test's own, with the product role's rights: a
// setting on the product role would reach the suites running beside it.
TEST_F(ConnectionTest, TheLoginRolesTimeOutHoldsNowhere)
{
    // The role name comes from the database name, so suites running side by side each get their
    // own role.
    const QString rol = db_->name() + s("_espera");
    db_->exec(s("CREATE ROLE %1 LOGIN PASSWORD 'espera'").arg(rol));
    db_->grantProductRightsTo(rol);
    db_->exec(s("ALTER ROLE %1 SET statement_timeout = '1s'").arg(rol));
    Connection c;
    // The user and password of the suite's connection string are swapped for the new role's. The
    // replaced text must match the string exactly for c to log in as that role.
    c.open(QString(db_->connectionString())
               .replace(s("User id=duroz;Password=korvast2007"), s("User id=%1;Password=espera").arg(rol)));
    // The role's one-second limit does not apply, so the 1.5-second wait finishes.
    EXPECT_EQ(errorOf([&] { c.execute(s("prueba_espera 1.5")); }), 0);
    EXPECT_EQ(errorOf([&] { c.execute(s("SELECT pg_sleep(1.5)")); }), 0);
    EXPECT_EQ(c.execute(s("SELECT current_setting('statement_timeout') AS t")).value(0),
              QVariant(s("15min")));
    Command corta(c, s("prueba_espera"));
    corta.setCommandTimeout(1);
    corta.append(s("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
    corta.append(s("@xsegundos"), DataType::Decimal, Direction::Input, 0, 1.5);
    // A command's own limit still applies on this login.
    EXPECT_EQ(errorOf([&] { corta.execute(); }), err::Timeout);
    c.close();
    // DROP OWNED BY removes what the role owns and its grants, which lets DROP ROLE succeed.
    db_->exec(s("DROP OWNED BY %1; DROP ROLE %1").arg(rol));
}

TEST_F(ConnectionTest, SignaturesAreReadOncePerDatabaseAcrossConnections)
{
    // This first call has the signature of prueba_eco read, so the count is taken after it.
    conn_.execute(s("prueba_eco 'uno'"));
    const long long before = signatureLookupCount();
    for (int i = 0; i < 3; ++i) {
        Connection fresh;
        fresh.open(db_->connectionString());
        fresh.execute(s("PRUEBA_ECO 'otra vez'"));
        Command cmd(fresh, s("prueba_eco"));
        cmd.append(s("@xtexto"), DataType::VarChar, Direction::Input, 10, s("x"));
        cmd.execute();
    }
    // Three fresh connections, each making a text call and a typed call with a differently cased
    // name, add no lookups. The signatures are therefore kept per database, not per connection.
    EXPECT_EQ(signatureLookupCount(), before);
}

TEST_F(ConnectionTest, AHundredThousandRowsLoadWithExactCount)
{
    RecordSet rs = conn_.execute(
        s("SELECT g AS n, 'vendedor ' || g AS nombre, (g / 100.0)::numeric(12,2) AS monto "
          "FROM generate_series(1, 100000) g"));
    // The set holds all rows at once, so its count is exact before any scrolling.
    ASSERT_EQ(rs.recordCount(), 100000);
    rs.moveLast();
    EXPECT_EQ(rs.value(s("n")), QVariant(qint64(100000)));
    EXPECT_EQ(rs.value(s("nombre")), QVariant(s("vendedor 100000")));
    // 100000 / 100.0 cast to numeric(12,2) gives 1000.00, which equals Decimal(1000).
    EXPECT_EQ(rs.value(s("monto")).value<Decimal>(), Decimal(1000));
    rs.moveFirst();
    // The pattern is in upper case while the data is lower case, so find compares without regard
    // to case. Row 99999 is reported at absolutePosition 99999, so positions count from 1.
    EXPECT_TRUE(rs.find(s("nombre = 'VENDEDOR 99999'")));
    EXPECT_EQ(rs.absolutePosition(), 99999);
}
