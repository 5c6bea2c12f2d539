// What the program's login role may do on a house database: run the
// procedures the program and the updater call, nothing else. Each case is a
// statement run as the login role, in a transaction rolled back afterwards.

#include "testdb.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using testsupport::TestDatabase;

namespace {

// One row of the privilege table: a statement the login role runs and, in `refusal`, a piece of
// the message the server must answer with; the piece is looked for with find, so any message
// containing it passes, and nullptr means the statement must be accepted with no message at all.
struct Case {
    const char* name;
    const char* sql;
    const char* refusal; // part of the server's message; nullptr: accepted
};

// The cases run in this order, each in a transaction of its own that is rolled back, so an
// accepted write (agrega_vend_imp adding a tax) never reaches a later case; every name a case
// reads or writes by key ('001', '01', '00001', 'IVA') is a row SetUp puts in.
const Case Cases[] = {
    {"creating a table", "CREATE TABLE public.intrusa (x int)", "permission denied"},
    {"creating a table in proc", "CREATE TABLE proc.intrusa (x int)", "permission denied"},
    {"creating a temporary table", "CREATE TEMP TABLE intrusa (x int)", "permission denied"},
    {"creating a schema", "CREATE SCHEMA intrusa", "permission denied"},
    {"dropping a table", "DROP TABLE public.operador", "must be owner"},
    {"emptying a table", "TRUNCATE public.loterias CASCADE", "permission denied"},
    {"altering a table", "ALTER TABLE public.operador ADD COLUMN x int", "must be owner"},
    {"creating a function in proc", "CREATE FUNCTION proc.intrusa() RETURNS int LANGUAGE sql AS 'SELECT 1'",
     "permission denied"},
    {"replacing a procedure",
     "CREATE OR REPLACE FUNCTION proc.reloj_servidor() RETURNS timestamp(0) LANGUAGE sql "
     "AS 'SELECT timestamp ''2000-01-01'''",
     "permission denied"},
    {"dropping a procedure", "DROP FUNCTION proc.retornafecha()", "must be owner"},
    {"reading the operators", "SELECT claveope FROM public.operador", "permission denied"},
    {"writing the operators", "UPDATE public.operador SET claveope = 'x'", "permission denied"},
    {"reading the sellers", "SELECT * FROM public.vendedor", "permission denied"},
    {"writing tickets", "DELETE FROM public.tickets", "permission denied"},
    {"pinning the server clock", "INSERT INTO public.relojprueba (momento) VALUES ('2000-01-01')",
     "permission denied"},
    {"making itself superuser", "ALTER ROLE duroz SUPERUSER", "must be superuser"},
    {"giving itself a role", "GRANT duroz_dueno TO duroz", "must have admin option"},
    {"acting as the owner", "SET ROLE duroz_dueno", "permission denied"},
    {"changing the owner role", "ALTER ROLE duroz_dueno LOGIN", "permission denied"},
    {"changing every role's settings", "ALTER ROLE ALL SET search_path = public", "must be superuser"},
    // No right on any table: a window's statement is a procedure bound to
    // the key it names.
    {"emptying the special-play parameters", "DELETE FROM public.lotespec", "permission denied"},
    {"emptying a seller's lottery parameters", "DELETE FROM public.ven_lot", "permission denied"},
    {"emptying a seller's special-play parameters", "DELETE FROM public.vendespec", "permission denied"},
    {"emptying the sellers' taxes", "DELETE FROM public.vend_imp", "permission denied"},
    {"emptying the special-play details", "DELETE FROM public.jugadeta", "permission denied"},
    {"deleting one row by its key", "DELETE FROM lotespec WHERE cod_lot = '001' AND especial = '01'",
     "permission denied"},
    {"reading the special-play parameters", "SELECT * FROM lotespec", "permission denied"},
    {"reading the special plays", "SELECT * FROM jugadas", "permission denied"},
    {"reading the sellers' taxes", "SELECT codvendedor FROM vend_imp", "permission denied"},
    {"adding a seller's tax by hand",
     "INSERT INTO vend_imp (codvendedor, codigo_impuesto, porcentaje_impuesto) VALUES ('00001', 'IVA', -5)",
     "permission denied"},
    {"reading the daily results", "SELECT vendedor FROM saldosdias", "permission denied"},
    {"writing special plays", "UPDATE public.jugadas SET desc_espec = 'x'", "permission denied"},
    {"changing a seller's tax", "UPDATE public.vend_imp SET porcentaje_impuesto = 99", "permission denied"},
    {"changing the tax catalogue", "DELETE FROM public.impuesto", "permission denied"},
    {"reading the sellers' passwords", "SELECT clave_vend FROM public.vendedor", "permission denied"},
    {"reading the daily results' taxes", "SELECT impuesto_junta FROM proc.saldosdias_impuestos",
     "permission denied"},
    {"reading the processed taxes", "SELECT tasas FROM public.impuestos_sumas", "permission denied"},
    {"writing the daily results", "UPDATE public.saldosdias SET premios = 0", "permission denied"},
    // Helpers the procedures call, which skip their callers' checks.
    {"storing a parameter column directly",
     "SELECT proc.parametros_escribe('ven_lot', '2', ARRAY['00001', '001'], ARRAY['-1'])",
     "permission denied"},
    {"walking the months from minus infinity", "SELECT proc.resultados_tramos('-infinity', 'infinity')",
     "permission denied"},
    {"adding up amounts with the reports' sum", "SELECT public.suma(x) FROM unnest(ARRAY[1, 2]::numeric[]) x",
     "permission denied"},
    {"collecting instalments dated infinity", "SELECT proc.lineup_cobra_cuotas('infinity')",
     "permission denied"},
    // What the program does.
    {"running a procedure", "SELECT * FROM proc.retornafecha()", nullptr},
    {"running a procedure through the search path", "SELECT * FROM dsplot('0', '')", nullptr},
    {"reading special-play parameters (Form10)", "SELECT * FROM lee_lotespec('001', '01')", nullptr},
    {"a lottery's special plays (Form17)", "SELECT * FROM especiales_loteria('001')", nullptr},
    {"a special play's name (Form17)", "SELECT * FROM lee_jugada('01')", nullptr},
    {"a special play's details (Form17)", "SELECT * FROM detalles_jugada('01')", nullptr},
    {"every special play (paramvendespe)", "SELECT * FROM lista_jugadas()", nullptr},
    {"a seller's taxes (masterven_imp)", "SELECT * FROM impuestos_vendedor('00001')", nullptr},
    {"the tax catalogue (editaimpuestovend)", "SELECT * FROM catalogo_impuestos()", nullptr},
    {"looking for a seller's tax (editaimpuestovend)", "SELECT * FROM busca_vend_imp('00001', 'IVA')",
     nullptr},
    {"adding a seller's tax (editaimpuestovend)",
     "SELECT * FROM agrega_vend_imp('00001', 'IVA', 1.5, 'Venta')", nullptr},
    {"the fiscal monitor (Form36)",
     "SELECT * FROM monitor_fiscal_dias('01/03/2026', '31/03/2026'), monitor_fiscal_regiones(),"
     " monitor_fiscal_municipios(), monitor_fiscal_impuestos()",
     nullptr},
};

// Lets a unique_ptr close the connection; PQfinish is called whether or not the connection
// succeeded, as libpq asks of any PGconn that PQconnectdb returned.
struct PgConnDeleter {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using Connection = std::unique_ptr<PGconn, PgConnDeleter>;

// Opens a libpq connection as the product's login role to `database` on the test cluster; the
// pointer is returned even when the server refused, so the caller reads PQstatus and
// PQerrorMessage from it before anything else.
Connection connectAsLoginRole(const QString& database)
{
    const QString info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                             .arg(TestDatabase::host(), TestDatabase::port(), database,
                                  QLatin1String(testsupport::ProductRole),
                                  QLatin1String(testsupport::ProductPassword));
    // The UTF-8 bytes are a temporary that lives until PQconnectdb returns, which is all the call
    // needs.
    return Connection(PQconnectdb(info.toUtf8().constData()));
}

// "" when the statement was accepted, else the server's message.
std::string run(PGconn* c, const char* sql)
{
    // Runs one statement and returns its error message; the result is cleared before returning, so
    // only the copied text leaves this function.
    PGresult* r = PQexec(c, sql);
    const auto status = PQresultStatus(r);
    std::string refusal;
    // COMMAND_OK covers BEGIN, SET and writes, TUPLES_OK covers SELECT; any other status is a
    // refusal, and its message is what the cases search, so an accepted statement always gives "".
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        refusal = PQresultErrorMessage(r);
    PQclear(r);
    return refusal;
}

// The first value a statement answers ("" for none), or the server's
// message prefixed with "ERROR".
std::string firstValue(PGconn* c, const std::string& sql)
{
    // Same run as `run`, but keeps the first cell: "SHOW statement_timeout" answers "15min", a
    // refused call answers "ERROR " plus the message, and an accepted statement with no row or no
    // column answers "".
    PGresult* r = PQexec(c, sql.c_str());
    const auto status = PQresultStatus(r);
    std::string value;
    // The "ERROR " prefix is what the date test looks for with rfind("ERROR", 0).
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        value = std::string("ERROR ") + PQresultErrorMessage(r);
    else if (PQntuples(r) > 0 && PQnfields(r) > 0)
        value = PQgetvalue(r, 0, 0);
    PQclear(r);
    return value;
}

// The names of server procedures the program's and the updater's sources
// call: every string literal of src/ whose first word (after an optional
// "exec ") is the name of a routine of `catalogue`, in lower case. Literals
// are where every call helper takes its procedure's name: a typed Command
// ("Command cmd(conexion, "ACTALD")"), a call text (callText("xDSPLOT", …),
// "dspven2 '5'"), the catalogue and report bases that take a name.
QSet<QString> calledProcedures(const QSet<QString>& catalogue)
{
    // Matches a double quote, an optional "exec " and an identifier followed by a blank or a
    // quote: in "dspven2 '5'" it takes dspven2, in "ACTALD" it takes ACTALD. The pattern also
    // fires after a closing quote or on plain words of any literal, so only names found in
    // `catalogue` are kept.
    static const QRegularExpression literal(
        QStringLiteral(R"re("(?:exec\s+)?([A-Za-z_][A-Za-z0-9_]*)(?=[\s"]))re"),
        QRegularExpression::CaseInsensitiveOption);
    QSet<QString> called;
    // Every .cpp and .h under src/, at any depth; other file kinds are never read.
    QDirIterator it(QStringLiteral(DUROZ_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // A file that cannot be opened adds no names and raises no failure.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = literal.globalMatch(text); m.hasNext();) {
            // Lowered because the catalogue's names come lowered from the query (lower(p.proname))
            // while the sources write them as ACTALD or xDSPLOT.
            const QString name = m.next().captured(1).toLower();
            if (catalogue.contains(name))
                called.insert(name);
        }
    }
    return called;
}

// The names server/llamadas.txt lists, in lower case.
QSet<QString> grantList()
{
    // An absent list gives an empty set, so the test's check of listed names against the catalogue
    // then passes with nothing to compare.
    QFile file(QStringLiteral(DUROZ_SOURCE_DIR "/server/llamadas.txt"));
    QSet<QString> names;
    if (!file.open(QIODevice::ReadOnly))
        return names;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Text after '#' is a comment and blanks around a name are dropped: "actald   # x" gives
        // "actald", and a line that is only a comment gives "" and is skipped.
        const QString name = line.section(QLatin1Char('#'), 0, 0).trimmed().toLower();
        if (!name.isEmpty())
            names.insert(name);
    }
    return names;
}

// Sorted and joined by blanks so a failure message lists the names in a fixed order, and an empty
// set gives exactly "", which is what the tests compare against.
std::string joined(QSet<QString> names)
{
    QStringList list(names.begin(), names.end());
    list.sort();
    return list.join(QLatin1Char(' ')).toStdString();
}

// Each test gets a fresh database with a few seeded rows and a connection as the login role; the
// seeding goes through db_, since the login role may write no table.
class PrivilegeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before anything is built, so a test without a cluster touches no database.
        REQUIRE_TEST_CLUSTER();
        // Built here rather than as a plain member so that nothing is created before the cluster
        // check.
        db_ = std::make_unique<TestDatabase>();
        // One row per key the cases name: lottery 001, play 01 with detail 99, an operator with a
        // password to refuse reading, sellers 00001 and 00002, and tax IVA.
        db_->exec(QStringLiteral(
            "INSERT INTO loterias (cod_lot, desc_lot) VALUES ('001', 'PRUEBA');"
            "INSERT INTO jugadas VALUES ('01', 'ZODIACAL');"
            "INSERT INTO jugadeta VALUES ('01', '99', 'NINGUNO');"
            "INSERT INTO lotespec (cod_lot, especial) VALUES ('001', '01');"
            "INSERT INTO operador (operador, nombreope, claveope) VALUES ('ADMIN', 'A', 'secreta');"
            "INSERT INTO vendedor (codvendedor, nombre_vend) VALUES ('00001', 'AGENCIA'), ('00002', 'OTRA');"
            "INSERT INTO impuesto (codigo_impuesto, descri_impuesto) VALUES ('IVA', 'VALOR AGREGADO')"));
        // Opened only after the seed, so the login role's session sees the rows.
        login_ = connectAsLoginRole(db_->name());
        // A fatal failure in SetUp keeps gtest from running the test body on a dead connection.
        ASSERT_EQ(PQstatus(login_.get()), CONNECTION_OK) << PQerrorMessage(login_.get());
    }
    // Declared before login_, so members are destroyed in reverse: the login connection closes
    // before the database object goes.
    std::unique_ptr<TestDatabase> db_;
    Connection login_;
};

} // namespace

// Every row of Cases against the same login connection, one transaction each.
TEST_F(PrivilegeTest, TheLoginRoleMayRunTheProceduresAndNothingElse)
{
    for (const Case& c : Cases) {
        // A failed BEGIN means the connection itself is gone, so the loop stops instead of
        // reporting every case.
        ASSERT_EQ(run(login_.get(), "BEGIN"), "");
        const std::string refusal = run(login_.get(), c.sql);
        // Needed after a refusal as much as after an acceptance: a refused statement leaves the
        // transaction aborted, and the next BEGIN would fail without the rollback.
        ASSERT_EQ(run(login_.get(), "ROLLBACK"), "");
        if (c.refusal)
            EXPECT_NE(refusal.find(c.refusal), std::string::npos)
                << c.name << ": expected \"" << c.refusal << "\", got \"" << refusal << '"';
        else
            EXPECT_EQ(refusal, "") << c.name;
    }
}

// A session's own setting must not change what the server clock procedure answers.
TEST_F(PrivilegeTest, ASessionCannotMoveTheServerClock)
{
    // The setting that once pinned the clock is no longer read.
    ASSERT_EQ(run(login_.get(), "SET duroz.reloj_prueba = '2000-01-01 00:00:00'"), "");
    PGresult* r = PQexec(login_.get(), "SELECT fecha::date = current_date FROM proc.retornafecha()");
    ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
    // "t" means the procedure's date is today's, not the one the setting named.
    EXPECT_STREQ(PQgetvalue(r, 0, 0), "t");
    PQclear(r);
}

// The query names every routine of proc that breaks a rule; none breaking any gives SQL NULL from
// string_agg, which the expectation reads as "NULL".
TEST_F(PrivilegeTest, EveryProcedureRunsAsTheOwnerWithAFixedSearchPath)
{
    // A procedure another file adds gets the same: the loader gives them to
    // every routine of proc, and nobody but the login role may execute one.
    // Beside its search path a procedure sets only planner and memory
    // settings of its own (tests/server/ajustes_test.cpp); the sessions'
    // opening sets every one (below).
    EXPECT_EQ(
        db_->scalar(QStringLiteral(
            "SELECT string_agg(p.proname, ' ') FROM pg_proc p "
            "WHERE p.pronamespace = 'proc'::regnamespace AND NOT ("
            "  p.prosecdef AND pg_get_userbyid(p.proowner) = 'duroz_dueno'"
            "  AND 'search_path=proc, public, pg_temp' = ANY (p.proconfig)"
            "  AND (p.proname = 'limpia_ajustes_rol' OR NOT EXISTS (SELECT FROM unnest(p.proconfig) c"
            "   LEFT JOIN pg_settings s ON s.name = split_part(c, '=', 1)"
            "   WHERE split_part(c, '=', 1) <> 'search_path' AND coalesce(s.category NOT LIKE 'Query Tuning%'"
            "    AND s.category NOT LIKE 'Resource Usage%', true)))"
            "  AND NOT coalesce(p.proacl::text[] && ARRAY['=X/duroz_dueno'], true))")),
        QStringLiteral("NULL"));
    // Without this guard an empty proc schema would pass the check above.
    EXPECT_NE(
        db_->scalar(QStringLiteral("SELECT count(*) FROM pg_proc WHERE pronamespace = 'proc'::regnamespace")),
        QStringLiteral("0"));
}

// The statements of the sessions' opening run with every parameter a role
// may set at PostgreSQL's own default (those set per transaction and those
// without a default aside), as the server lists them: nothing the login
// role put on itself acts on them.
TEST_F(PrivilegeTest, TheSessionsOpeningRunsWithEveryParameterARoleMaySetAtItsDefault)
{
    // Lists each parameter a plain user may set (context 'user', with a boot value, not
    // search_path, not flagged NO_RESET_ALL) that limpia_ajustes_rol does not set; for bool,
    // integer, real and enum it must also set the boot value itself, while for other types any
    // entry counts, their written form being free.
    EXPECT_EQ(db_->scalar(QStringLiteral(
                  "SELECT string_agg(s.name, ' ' ORDER BY s.name) FROM pg_settings s"
                  " WHERE s.context = 'user' AND s.boot_val IS NOT NULL AND s.name <> 'search_path'"
                  "   AND NOT 'NO_RESET_ALL' = ANY (pg_settings_get_flags(s.name))"
                  "   AND NOT EXISTS (SELECT FROM pg_proc p, unnest(p.proconfig) c"
                  "    WHERE p.oid = 'proc.limpia_ajustes_rol(text, integer, bigint)'::regprocedure"
                  "      AND lower(split_part(c, '=', 1)) = lower(s.name)"
                  "      AND (s.vartype NOT IN ('bool', 'integer', 'real', 'enum')"
                  "           OR substr(c, strpos(c, '=') + 1) = s.boot_val))")),
              QStringLiteral("NULL"));
    // Guards against the list above being empty because the procedure sets nothing: it must carry
    // more than 100 entries.
    EXPECT_GT(db_->scalar(QStringLiteral(
                              "SELECT cardinality(proconfig) FROM pg_proc"
                              " WHERE oid = 'proc.limpia_ajustes_rol(text, integer, bigint)'::regprocedure"))
                  .toInt(),
              100);
}

// Compares three sets: what the sources call, what the login role may execute, and what
// server/llamadas.txt names.
TEST_F(PrivilegeTest, TheLoginRoleExecutesExactlyTheProceduresTheProgramCalls)
{
    // Each row reads "name|t" or "name|f" after the '|' join; DISTINCT folds overloads that agree.
    const QString procedures = QStringLiteral(
        "SELECT DISTINCT lower(p.proname), has_function_privilege('duroz', p.oid, 'EXECUTE') FROM pg_proc p "
        "WHERE p.pronamespace = 'proc'::regnamespace");
    // A second TestDatabase, built with true, whose proc routines join the catalogue; a name the
    // login role may execute in either database counts as granted.
    TestDatabase master(true);
    QSet<QString> catalogue;
    QSet<QString> granted;
    for (const QString& row : db_->rows(procedures) + master.rows(procedures)) {
        const QString name = row.section(QLatin1Char('|'), 0, 0);
        catalogue.insert(name);
        if (row.endsWith(QLatin1String("|t")))
            granted.insert(name);
    }
    const QSet<QString> called = calledProcedures(catalogue);
    // Guards the scan itself: if the regular expression or the source path found fewer than 51
    // calls, the differences below would mean nothing.
    ASSERT_GT(called.size(), 50) << "the sources' calls were not found";
    // A name called but not granted, then one granted but not called; each direction fails with
    // its own message.
    EXPECT_EQ(joined(called - granted), "")
        << "procedures the program calls that the login role may not execute: give each a line in "
           "server/llamadas.txt";
    EXPECT_EQ(joined(granted - called), "")
        << "procedures the login role may execute that no source calls: take them out of server/llamadas.txt";
    // Only the list's names are checked against the catalogue; that they are granted shows through
    // the granted set above.
    EXPECT_EQ(joined(grantList() - catalogue), "") << "names in server/llamadas.txt that are no procedure";
}

// Calls each function of proc the login role may not execute and expects the server to refuse it
// for want of the right.
TEST_F(PrivilegeTest, EveryOtherRoutineIsRefused)
{
    // format builds one call per function with a typed NULL per input: f(text, integer) becomes
    // "SELECT proc.f(NULL::text, NULL::integer)"; with no inputs string_agg is NULL, which %s
    // prints as nothing, giving "SELECT proc.f()". prokind 'f' keeps out procedures and
    // aggregates.
    const QStringList calls = db_->rows(QStringLiteral(
        "SELECT format('SELECT proc.%I(%s)', p.proname, (SELECT string_agg('NULL::' || format_type(t, NULL), "
        "', ')"
        "                                                FROM unnest(p.proargtypes::oid[]) t)) "
        "FROM pg_proc p WHERE p.pronamespace = 'proc'::regnamespace AND p.prokind = 'f'"
        " AND NOT has_function_privilege('duroz', p.oid, 'EXECUTE') ORDER BY 1"));
    // Guards against an empty list making the loop pass.
    EXPECT_GT(calls.size(), 30);
    for (const QString& call : calls) {
        ASSERT_EQ(run(login_.get(), "BEGIN"), "");
        const std::string refusal = run(login_.get(), call.toUtf8().constData());
        ASSERT_EQ(run(login_.get(), "ROLLBACK"), "");
        // The privilege check comes before the body runs, so the NULL arguments never reach it.
        EXPECT_NE(refusal.find("permission denied for function"), std::string::npos)
            << call.toStdString() << ": " << refusal;
    }
}

// The kinds are ordinary and partitioned tables, views, materialized views, sequences and foreign
// tables; any table right, or any right on one column, puts the name in the list.
TEST_F(PrivilegeTest, TheLoginRoleHasNoRightOnAnyTable)
{
    EXPECT_EQ(
        db_->scalar(QStringLiteral(
            "SELECT string_agg(c.relname, ' ') FROM pg_class c "
            "WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'p', 'v', 'm', 'S', 'f')"
            " AND (has_table_privilege('duroz', c.oid, 'SELECT, INSERT, UPDATE, DELETE, TRUNCATE, "
            "REFERENCES, TRIGGER')"
            "      OR has_any_column_privilege('duroz', c.oid, 'SELECT, INSERT, UPDATE, REFERENCES'))")),
        QStringLiteral("NULL"));
}

// Nor any routine of public: the program's own there (which its tables'
// checks and the procedures use, as the owner role) are the owner's alone.
TEST_F(PrivilegeTest, TheLoginRoleRunsNoRoutineOfPublic)
{
    // Every routine of public the login role may execute, named with its argument types so
    // overloads are told apart; none gives NULL.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT string_agg(p.oid::regprocedure::text, ' ') FROM pg_proc p"
                                         " WHERE p.pronamespace = 'public'::regnamespace"
                                         " AND has_function_privilege('duroz', p.oid, 'EXECUTE')")),
              QStringLiteral("NULL"));
}

// Every row has a twin of another seller, lottery or special play, so that
// a delete missing a condition of its key shows.
TEST_F(PrivilegeTest, TheWindowsDeletesTakeOneRowByItsKey)
{
    // Each seeded key has a twin differing in one part (seller, lottery or play), so a delete that
    // ignores one condition of its key removes a twin and the listing shows it.
    db_->exec(QStringLiteral(
        "INSERT INTO loterias (cod_lot, desc_lot) VALUES ('002', 'OTRA');"
        "INSERT INTO jugadas VALUES ('02', 'OTRA');"
        "INSERT INTO jugadeta VALUES ('01', '98', 'OTRO'), ('02', '99', 'NINGUNO');"
        "INSERT INTO lotespec (cod_lot, especial) VALUES ('002', '01'), ('001', '02');"
        "INSERT INTO ven_lot (codvendedor, cod_lot) SELECT v, l FROM unnest(ARRAY['00001', '00002']) v,"
        "  unnest(ARRAY['001', '002']) l;"
        "INSERT INTO vendespec (codvendedor, cod_lot, especial) SELECT v, l, e"
        "  FROM unnest(ARRAY['00001', '00002']) v, unnest(ARRAY['001', '002']) l, unnest(ARRAY['01', '02']) "
        "e;"
        "INSERT INTO impuesto (codigo_impuesto, descri_impuesto) VALUES ('ISLR', 'SOBRE LA RENTA');"
        "INSERT INTO vend_imp (codvendedor, codigo_impuesto, porcentaje_impuesto) SELECT v, i, 1"
        "  FROM unnest(ARRAY['00001', '00002']) v, unnest(ARRAY['IVA', 'ISLR']) i"));
    // One call of a delete procedure and the rows its table must hold afterwards, each written as
    // its key.
    struct Borrado {
        const char* call;  // as the login role
        const char* left;  // the rows of the table afterwards
        const char* table; // its key, for the listing
    };
    // The calls run in order without rollback, so each listing follows the ones before: ven_lot
    // starts with 2 sellers × 2 lotteries, borra_ven_lot('001', '00001') leaves three; the later
    // '%' call and the repeated vend_imp delete must leave those listings unchanged.
    const Borrado cases[] = {
        {"SELECT borra_vendespec('001', '01', '00001')",
         "00001 001 02,00001 002 01,00001 002 02,00002 001 01,00002 001 02,00002 002 01,00002 002 02",
         "vendespec"},
        {"SELECT borra_lotespec('001', '01')", "001 02,002 01", "lotespec"},
        {"SELECT borra_jugadeta('01', '99')", "01 98,02 99", "jugadeta"},
        {"SELECT borra_ven_lot('001', '00001')", "00001 002,00002 001,00002 002", "ven_lot"},
        {"SELECT * FROM borra_vend_imp('00001', 'IVA')", "00001 ISLR,00002 ISLR,00002 IVA", "vend_imp"},
        // A key of no row, or a pattern, deletes nothing.
        {"SELECT borra_ven_lot('%', '%')", "00001 002,00002 001,00002 002", "ven_lot"},
        {"SELECT * FROM borra_vend_imp('00001', 'IVA')", "00001 ISLR,00002 ISLR,00002 IVA", "vend_imp"},
    };
    // The key of each table in the order `left` writes it; any table not named falls to vend_imp's
    // key.
    const auto key = [](const std::string& table) {
        if (table == "vendespec")
            return QStringLiteral("codvendedor || ' ' || cod_lot || ' ' || especial");
        if (table == "lotespec")
            return QStringLiteral("cod_lot || ' ' || especial");
        if (table == "jugadeta")
            return QStringLiteral("especial || ' ' || jugada");
        if (table == "ven_lot")
            return QStringLiteral("codvendedor || ' ' || cod_lot");
        return QStringLiteral("codvendedor || ' ' || codigo_impuesto");
    };
    for (const Borrado& c : cases) {
        // Accepted means run answered "", so the delete ran as the login role.
        EXPECT_EQ(run(login_.get(), c.call), "") << c.call;
        // COLLATE "C" orders by bytes, so the listing does not depend on the database's collation.
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT string_agg(%1, ',' ORDER BY %1 COLLATE \"C\") FROM %2")
                                  .arg(key(c.table), QLatin1String(c.table)))
                      .toStdString(),
                  c.left)
            << c.call;
    }
}

// The procedures the program calls that take a date, as the catalogue
// lists them (an input named fecha…, desde or hasta, or of a date type),
// each with arguments a window could send; "@F" stands for a date.
struct LlamadaConFecha {
    // The name as the catalogue lowers it and every input in order; each "@F" marks a date input,
    // every other value is passed as a quoted literal.
    const char* procedure;
    std::vector<const char*> arguments;
};

// Each procedure the login role may execute that takes a date must have a row here, or the test
// below fails naming it.
const LlamadaConFecha LlamadasConFecha[] = {
    {"actgastos", {"0", "G1", "GASTO", "1", "@F", "00001", "", "0"}},
    {"actmov", {"0", "M1", "0 - PAGO", "1", "@F", "10:00:00", "00001", "", "", "0"}},
    {"dspgastos", {"@F", "00001", "0"}},
    {"dsplupcap", {"@F"}},
    {"dspmov", {"0", "@F", "00001", "0", "0", "0", "0", "0", ""}},
    {"grabapremios",
     {"0", "@F", "123", "456", "789", "23", "56", "89", "3", "", "", "", "", "", "", "", "001"}},
    {"hcaduca", {"1", "@F", "@F", "00001"}},
    {"historicolup", {"00001", "@F", "@F"}},
    {"monitor_fiscal_dias", {"@F", "@F"}},
    {"monitoronline", {"@F", "1", "001", "", "", "00001"}},
    {"premiappal", {"@F"}},
    {"proceseimpuestos", {"@F"}},
    {"procesepremios2", {"@F", "001"}},
    {"reportepremionumero", {"001", "123", "", "", "@F", "00001"}},
    {"rpt_res_ven_grupos", {"@F", "@F", "", "", "00001", ""}},
    {"rpt_res_ven_loteria", {"@F", "@F", "", "", "", "000"}},
    {"rpt_res_ven_resumido_loteria", {"@F", "@F", "", "", ""}},
    {"rpt_res_ven_total_gral", {"@F", "@F"}},
    {"rpt_res_ven_totales", {"@F", "@F", "", ""}},
    {"rpt_res_ven_totales_fecha", {"@F", "@F", "", ""}},
    {"rpt_res_ven_totales_fiscal", {"@F", "@F", "", ""}},
    {"rptcuentamov", {"", "", "@F", "@F", "1"}},
    {"rptgastosaldo", {"", "", "@F", "@F", "1"}},
    {"rptlistas", {"@F", "1", "001", "", "", "00001"}},
    {"rptmov", {"0", "@F", "@F", "00001", "0"}},
    {"rptptovta", {"@F", "00001", "1", "@F"}},
    {"rpttaquillatotales", {"@F", "@F", "00001"}},
    {"xmuestraticket", {"@F", "00001", "0000000001", "2"}},
};

// Each date input of each executable procedure gets, one at a time, a date that must be accepted
// and six that must be refused.
TEST_F(PrivilegeTest, EveryProcedureTakingADateRefusesInfiniteAndOutOfRangeDates)
{
    // name|takes return_value|positions (from 0) of its date inputs
    const QStringList listed = db_->rows(QStringLiteral(
        "SELECT lower(p.proname), 'return_value' = ANY (p.proargnames), string_agg((u.i - 1)::text, ' ' "
        "ORDER BY u.i) "
        "FROM pg_proc p, unnest(p.proargnames[1:p.pronargs], p.proargtypes::oid[]) WITH ORDINALITY u (n, t, "
        "i) "
        "WHERE p.pronamespace = 'proc'::regnamespace AND has_function_privilege('duroz', p.oid, 'EXECUTE') "
        "  AND (u.n ~* 'fecha|desde|hasta' OR u.t IN ('date'::regtype, 'timestamp'::regtype, "
        "'timestamptz'::regtype)) "
        "GROUP BY p.oid ORDER BY 1"));
    // Guards against the catalogue query finding nothing and the loop passing empty.
    ASSERT_GT(listed.size(), 20);
    const char* const goodDate = "15/03/2026";
    // Unbounded dates and dates on each side of the accepted span, close by and far out.
    const char* const badDates[] = {"infinity",   "-infinity",  "31/12/1899",
                                    "01/01/2201", "01/01/0001", "31/12/9999"};
    for (const QString& row : listed) {
        const QStringList parts = row.split(QLatin1Char('|'));
        const std::string name = parts[0].toStdString();
        // The test's row of arguments for this procedure, found by its lowered name.
        const auto c = std::find_if(std::begin(LlamadasConFecha), std::end(LlamadasConFecha),
                                    [&](const LlamadaConFecha& l) { return name == l.procedure; });
        if (c == std::end(LlamadasConFecha)) {
            ADD_FAILURE() << name << " takes a date: give it a row of LlamadasConFecha";
            continue;
        }
        // For hcaduca {"1", "@F", "@F", "00001"} with bad = 1 and "infinity" this gives SELECT
        // count(*) FROM proc.hcaduca('1', 'infinity', '15/03/2026', '00001'); a procedure with a
        // return_value column is read through that column instead.
        const auto call = [&](int bad, const char* date) {
            std::string sql = parts[1] == QLatin1String("t") ? "SELECT return_value FROM proc." + name + "("
                                                             : "SELECT count(*) FROM proc." + name + "(";
            int i = 0;
            for (const char* a : c->arguments) {
                const std::string arg = std::string(a) == "@F" ? (i == bad ? date : goodDate) : a;
                sql += (i ? ", '" : "'") + arg + "'";
                ++i;
            }
            // The transaction keeps procedures that write (actgastos, grabapremios) from leaving
            // rows between calls.
            run(login_.get(), "BEGIN");
            const std::string value = firstValue(login_.get(), sql + ")");
            run(login_.get(), "ROLLBACK");
            return value;
        };
        for (const QString& position : parts[2].split(QLatin1Char(' '))) {
            const int at = position.toInt();
            // A catalogue position past the table's arguments would index out of range, so the
            // test stops there.
            ASSERT_LT(std::size_t(at), c->arguments.size()) << name;
            // The table must mark with "@F" every input the catalogue calls a date.
            EXPECT_EQ(std::string(c->arguments[std::size_t(at)]), "@F")
                << name << ": input " << at << " is a date";
            const std::string good = call(at, goodDate);
            // The good date must neither fail nor answer "7", the value the refusal check below
            // accepts.
            EXPECT_TRUE(good.rfind("ERROR", 0) != 0 && good != "7")
                << name << " with " << goodDate << ": " << good;
            for (const char* bad : badDates) {
                const std::string refused = call(at, bad);
                // A bad date passes either by answering "7" or by a message containing "de 1900 a
                // 2200".
                EXPECT_TRUE(refused == "7" || refused.find("de 1900 a 2200") != std::string::npos)
                    << name << " input " << at << " = " << bad << ": " << refused;
            }
        }
    }
}

// What PostgreSQL gives every role by default is taken from it: large
// objects in the house database, and connecting to (and making temporary
// tables in) the cluster's own databases.
TEST_F(PrivilegeTest, TheLoginRoleMakesNoLargeObjectAndReachesNoOtherDatabase)
{
    // Each large-object function, called with any arguments, must be refused for want of EXECUTE,
    // not for a bad argument.
    for (const char* sql : {"SELECT lo_from_bytea(0, 'x')", "SELECT lo_create(0)", "SELECT lo_creat(-1)",
                            "SELECT lo_open(1, 262144)", "SELECT lo_unlink(1)"}) {
        ASSERT_EQ(run(login_.get(), "BEGIN"), "");
        EXPECT_NE(run(login_.get(), sql).find("permission denied for function"), std::string::npos) << sql;
        ASSERT_EQ(run(login_.get(), "ROLLBACK"), "");
    }
    // Read through db_, so it sees any large object a call might have left.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata")),
              QStringLiteral("0"));
    // Connecting to postgres or template1 must fail for want of the right, not for any other
    // reason.
    for (const char* other : {"postgres", "template1"}) {
        const Connection c = connectAsLoginRole(QLatin1String(other));
        EXPECT_NE(PQstatus(c.get()), CONNECTION_OK) << other;
        EXPECT_NE(std::string(PQerrorMessage(c.get())).find("permission denied for database"),
                  std::string::npos)
            << other << ": " << PQerrorMessage(c.get());
        // The rights themselves, so a database that allowed connection through another route would
        // still show.
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT has_database_privilege('duroz', '%1', 'CONNECT') OR "
                                             "has_database_privilege('duroz', '%1', 'TEMPORARY')")
                                  .arg(QLatin1String(other))),
                  QStringLiteral("f"));
    }
    // The house database grants no TEMPORARY either, which is why the temporary table case fails.
    EXPECT_EQ(db_->scalar(
                  QStringLiteral("SELECT has_database_privilege('duroz', current_database(), 'TEMPORARY')")),
              QStringLiteral("f"));
}

// The value comes from the role's own setting, which the settings check below lists.
TEST_F(PrivilegeTest, TheLoginRolesStatementsEndAfterFifteenMinutes)
{
    EXPECT_EQ(firstValue(login_.get(), "SHOW statement_timeout"), "15min");
}

TEST_F(PrivilegeTest, TheLoginRoleOwnsNothingAndOnlyItCarriesTheSessionSettings)
{
    // Counts owner dependencies of duroz: shared objects (dbid 0) and this database's objects, and
    // among database rows only this one's; objects in other databases are left out.
    EXPECT_EQ(
        // This database and the cluster-wide objects (of the databases, only
        // this one: another the login role still owns is its own load's to
        // mend).
        db_->scalar(
            QStringLiteral("SELECT count(*) FROM pg_shdepend d JOIN pg_roles r ON r.oid = d.refobjid "
                           "WHERE r.rolname = 'duroz' AND d.deptype = 'o' AND CASE"
                           " WHEN d.classid = 'pg_database'::regclass"
                           "  THEN d.objid = (SELECT oid FROM pg_database WHERE datname = current_database())"
                           " ELSE d.dbid IN (0, (SELECT oid FROM pg_database"
                           "  WHERE datname = current_database())) END")),
        QStringLiteral("0"));
    // The database belongs to the owner role, which must not be able to log in.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database "
                                         "WHERE datname = current_database()")),
              QStringLiteral("duroz_dueno"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT rolcanlogin FROM pg_roles WHERE rolname = 'duroz_dueno'")),
              QStringLiteral("f"));
    // search_path and DateStyle are set for the login role, for no other role
    // and not for every role at once. (The loader tests load with roles of
    // their own, named after their test database "t_...", which get the
    // login role's settings while they run.)
    EXPECT_EQ(
        db_->scalar(QStringLiteral(
            "SELECT string_agg(coalesce(r.rolname, 'ALL') || ':' || array_to_string(s.setconfig, ','), ' ') "
            "FROM pg_db_role_setting s LEFT JOIN pg_roles r ON r.oid = s.setrole "
            "WHERE s.setdatabase = 0 AND coalesce(r.rolname, '') NOT LIKE 't\\_%'")),
        QStringLiteral("duroz:search_path=proc, public,DateStyle=ISO, DMY,statement_timeout=15min"));
    // No CREATE on either schema or on the database, so the login role can add no object where the
    // procedures look.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT has_schema_privilege('duroz', 'public', 'CREATE') OR "
                                         "has_schema_privilege('duroz', 'proc', 'CREATE') OR "
                                         "has_database_privilege('duroz', current_database(), 'CREATE')")),
              QStringLiteral("f"));
}
