// Sound stored values, one table per rule, against the server: amounts
// without NaN or infinities, times of day before 24:00, codes without
// control or invisible characters, dates of the calendar, amount texts with
// either decimal mark; and the indexes the look-ups rely on.

#include "serverscripts.h"
#include "testdb.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using testsupport::TestDatabase;

namespace {

// Every ValuesTest case starts from this catalogue. It adds one row each to the lottery,
// special-play, seller, cashier, seller-lottery, ticket and daily-result tables. The UPDATE cases
// below therefore reach a row, and RETURNING 1 answers "1" whenever the server accepts the change.
const char* const Catalogue = R"SQL(
INSERT INTO loterias (cod_lot, desc_lot, dia_1, hora_1) VALUES ('001', 'TRIPLE PRUEBA', 'S', '12:30');
INSERT INTO jugadas VALUES ('01', 'TRIPLE ZODIACAL');
INSERT INTO jugadeta VALUES ('01', '01', 'ARIES');
INSERT INTO lotespec (cod_lot, especial) VALUES ('001', '01');
INSERT INTO vendedor (codvendedor, nombre_vend) VALUES ('00001', 'Agencia Uno');
INSERT INTO usuarios (codvendedor, usuario, nombre_usua) VALUES ('00001', 'TAQ01', 'Cajero uno');
INSERT INTO ven_lot (codvendedor, cod_lot) VALUES ('00001', '001');
INSERT INTO tickets (codvendedor, nroticket, serial, usuario, fechaticket, horaticket, montoticket)
  VALUES ('00001', '0000000001', 'A1B2C3', 'TAQ01', '2026-03-02', '10:15', 30);
INSERT INTO saldosdias (vendedor, fecha, cod_lot, tipo_jugada) VALUES ('00001', '2026-03-02', '001', '1');
)SQL";

// ACTLOT adding lottery 777 with every amount `monto`, closing hour `hora`
// on every day and code `codigo`; its return code.
std::string actlot(const std::string& codigo, const std::string& monto, const std::string& hora)
{
    // Only builds the SQL text; nothing runs here. The values are pasted in as SQL, so callers
    // pass quoted literals ("'NaN'", "'12:00'") or bare numbers ("1.5"). For example,
    // actlot("'777'", "1.5", "'12:00'") gives "SELECT proc.actlot('1', '777', 'NUEVA', 1.5, ...".
    std::string sql = "SELECT proc.actlot('1', " + codigo + ", 'NUEVA'";
    // The 22 amounts come first, then seven 'S' sale-day flags and seven closing hours, one per
    // day. The argument order must match the procedure's signature exactly.
    for (int i = 0; i < 22; ++i)
        sql += ", " + monto;
    for (int i = 0; i < 7; ++i)
        sql += ", 'S'";
    for (int i = 0; i < 7; ++i)
        sql += ", " + hora;
    // Seven fixed flags, then the amount twice more, so `monto` appears 24 times and the call has
    // 48 arguments. Each case runs in its own rolled-back transaction, so every case can add
    // lottery 777 again.
    sql += ", 'A', 'N', 'N', 'N', 'N', 'S', 'N', " + monto + ", " + monto + ")";
    return sql;
}

// One row of a table-driven check. `expected` is searched for as a substring of what outcome()
// returns, so it can be a return code, a stored value or a fragment of the server's refusal.
struct Case {
    const char* name;
    std::string sql;
    const char* expected; // the first value it answers, or part of the server's refusal
};

// Each test gets a database of its own, filled with Catalogue before the test body runs.
class ValuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the database is made, so the fixture creates nothing unless the test
        // cluster check passes.
        REQUIRE_TEST_CLUSTER();
        db_ = std::make_unique<TestDatabase>();
        db_->exec(QString::fromUtf8(Catalogue));
    }
    // Runs the cases one by one through outcome(), each in a transaction rolled back afterwards.
    // No case sees another's changes, and their order does not matter. EXPECT rather than ASSERT
    // reports every failing case by name instead of stopping at the first.
    void check(const Case* begin, const Case* end)
    {
        for (const Case* c = begin; c != end; ++c) {
            const std::string result = serverscripts::outcome(*db_, c->sql);
            EXPECT_NE(result.find(c->expected), std::string::npos)
                << c->name << ": expected \"" << c->expected << "\", got \"" << result << '"';
        }
    }
    // Made in SetUp; each test reaches the server only through this object or through outcome() on
    // it.
    std::unique_ptr<TestDatabase> db_;
};

// The part of PostgreSQL's message for a failed CHECK that names no table or constraint, so one
// text fits every refused case.
const char* const Refused = "violates check constraint";

} // namespace

// NaN is refused by the checks. Infinities fail earlier: a numeric column with a declared scale
// cannot hold them, so the server reports "numeric field overflow". For ACTLOT, "7" is the refusal
// code and "0" is success. An accepted 12.5 reads back as "12.500" because of the column's three
// decimals.
TEST_F(ValuesTest, AmountsAreFinite)
{
    const Case cases[] = {
        {"ticket amount NaN", "UPDATE tickets SET montoticket = 'NaN' RETURNING 1", Refused},
        {"ticket prize NaN", "UPDATE tickets SET montopremio = 'NaN', premiado = 'S' RETURNING 1", Refused},
        {"daily result NaN", "UPDATE saldosdias SET total_venta = 'NaN', subtotal = 'NaN' RETURNING 1",
         Refused},
        {"processed tax sum NaN",
         "INSERT INTO impuestos_sumas VALUES ('2026-03-05', '00001', 1, 0, 0, 'NaN', 0, 1) RETURNING 1",
         Refused},
        {"processed seller rate NaN",
         "INSERT INTO impuestos_dia VALUES ('2026-03-05', '00001', NULL, NULL, 0, 'NaN', 0, 0, 0, 0, 0) "
         "RETURNING 1",
         Refused},
        {"processed lottery rate NaN",
         "INSERT INTO impuestos_loterias VALUES ('2026-03-05', '001', NULL, 'NaN', NULL, 0) RETURNING 1",
         Refused},
        {"processed rate combination NaN",
         "INSERT INTO impuestos_tasas (codigo_junta, tasa_junta, codigo_operadora, tasa_operadora, "
         "codigo_alcaldia,"
         " codigo_gobernacion, tasa_alcaldia, tasa_venta, tasa_premio) VALUES ('', 0, '', 0, '', '', 0, 0, "
         "'NaN')"
         " RETURNING 1",
         Refused},
        {"processed month sum NaN",
         "INSERT INTO impuestos_sumas_mes VALUES ('2026-03-01', '00001', 1, 0, 0, 0, 'NaN', 1, 1) RETURNING "
         "1",
         Refused},
        {"processed tax sum infinite",
         "INSERT INTO impuestos_sumas VALUES ('2026-03-05', '00001', 1, 'Infinity', 0, 0, 0, 1) RETURNING 1",
         "numeric field overflow"},
        {"daily result sales minus infinite",
         "UPDATE saldosdias SET total_venta = '-Infinity', subtotal = '-Infinity' RETURNING 1",
         "numeric field overflow"},
        {"a sound processed tax sum",
         "INSERT INTO impuestos_sumas VALUES ('2026-03-05', '00001', 1, 0, 0, 1.5, 0, 1) RETURNING premios",
         "1.500"},
        {"lottery parameter NaN", "UPDATE loterias SET lim_tri = 'NaN' RETURNING 1", Refused},
        {"lottery digit limit NaN", "UPDATE loterias SET lim_digito = 'NaN' RETURNING 1", Refused},
        {"special-play parameter NaN", "UPDATE lotespec SET p_tri_1 = 'NaN' RETURNING 1", Refused},
        {"seller parameter NaN", "UPDATE ven_lot SET comi_ter = 'NaN' RETURNING 1", Refused},
        {"seller chief commission NaN", "UPDATE vendedor SET comision_jefe = 'NaN' RETURNING 1", Refused},
        {"a sound amount", "UPDATE loterias SET lim_tri = 12.5 RETURNING lim_tri", "12.500"},
        {"ACTLOT with NaN amounts", actlot("'777'", "'NaN'", "'12:00'"), "7"},
        {"ACTLOT with infinite amounts", actlot("'777'", "'Infinity'", "'12:00'"), "7"},
        {"ACTLOT with minus infinite amounts", actlot("'777'", "'-Infinity'", "'12:00'"), "7"},
        {"ACTLOT with sound amounts", actlot("'777'", "1.5", "'12:00'"), "0"},
    };
    // The whole table goes through check(), which reports each mismatch with its case name.
    check(std::begin(cases), std::end(cases));
}

// The query lists "table.column" for each numeric column of an ordinary public table that no CHECK
// constraint named "..._finito" covers. string_agg over no rows is NULL, which scalar() gives as
// "NULL". The C++ "\\_" becomes "\_" in SQL, a literal underscore in LIKE. attnum > 0 skips system
// columns.
TEST_F(ValuesTest, EveryAmountColumnCarriesTheCheck)
{
    // A numeric column of any table, new ones included, refuses NaN and
    // infinities by a check the loader adds, or one a table holds for
    // several of its columns.
    EXPECT_EQ(db_->scalar(QStringLiteral(
                  "SELECT string_agg(c.relname || '.' || a.attname, ' ') FROM pg_attribute a "
                  "JOIN pg_class c ON c.oid = a.attrelid "
                  "WHERE c.relnamespace = 'public'::regnamespace AND c.relkind = 'r' AND a.attnum > 0 "
                  "AND a.atttypid = 'numeric'::regtype AND NOT EXISTS (SELECT FROM pg_constraint k "
                  "WHERE k.conrelid = c.oid AND k.contype = 'c' AND k.conname LIKE '%\\_finito' "
                  "AND a.attnum = ANY (k.conkey))")),
              QStringLiteral("NULL"));
}

// CROSS JOIN pairs every column of parametrosventa with each of the five tables. The LEFT JOIN
// leaves a.attname NULL when a table lacks that column. A column is listed when it is missing,
// differs in type, typmod or NOT NULL, or has a default other than '0'. IS DISTINCT FROM also
// counts a missing default as different. Only the stated exception may be listed.
TEST_F(ValuesTest, TheSaleParametersAreThoseOfTheTemplate)
{
    // Each of the five parameter tables holds the twelve sale parameters as
    // the template declares them (but a lottery's first terminal prize).
    EXPECT_EQ(db_->scalar(QStringLiteral(
                  "SELECT string_agg(c.relname || '.' || t.attname, ' ' ORDER BY c.relname, t.attnum) "
                  "FROM pg_attribute t CROSS JOIN pg_class c "
                  "LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attname = t.attname "
                  "WHERE t.attrelid = 'parametrosventa'::regclass AND t.attnum > 0 "
                  "AND c.oid IN ('loterias'::regclass, 'lotespec'::regclass, 'vendedor'::regclass, "
                  "'ven_lot'::regclass, 'vendespec'::regclass) "
                  "AND (a.attname IS NULL OR (a.atttypid, a.atttypmod, a.attnotnull) "
                  "IS DISTINCT FROM (t.atttypid, t.atttypmod, t.attnotnull) "
                  "OR pg_get_expr((SELECT d.adbin FROM pg_attrdef d WHERE d.adrelid = c.oid AND d.adnum = "
                  "a.attnum), c.oid) "
                  "IS DISTINCT FROM '0'::text)")),
              QStringLiteral("loterias.p_ter_1"));
}

// PostgreSQL's time type accepts both '24:00:00' and '23:59:60', so only the checks refuse them.
// The last second of the day, 23:59:59, must still be stored and read back unchanged.
TEST_F(ValuesTest, TimesOfDayEndBeforeMidnight)
{
    const Case cases[] = {
        {"closing hour 24:00:00", "UPDATE loterias SET hora_1 = '24:00:00' RETURNING 1", Refused},
        {"closing hour 23:59:60", "UPDATE loterias SET hora_2 = '23:59:60' RETURNING 1", Refused},
        {"sale hour 24:00", "UPDATE tickets SET horaticket = '24:00' RETURNING 1", Refused},
        {"closing hour 23:59:59", "UPDATE loterias SET hora_1 = '23:59:59' RETURNING hora_1", "23:59:59"},
        {"ACTLOT closing at 24:00:00", actlot("'777'", "1", "'24:00:00'"), "7"},
        {"ACTLOT closing at 23:59:60", actlot("'777'", "1", "'23:59:60'"), "7"},
        {"ACTLOT closing at 24:00", actlot("'777'", "1", "'24:00'"), "7"},
        {"ACTLOT closing at 23:59:59", actlot("'777'", "1", "'23:59:59'"), "0"},
    };
    check(std::begin(cases), std::end(cases));
}

// In the C++ text "\\t" and "\\n" reach the server as E'' escapes, and "\\200B" or "\\+01F600" as
// U& escapes (four or six hex digits). Accented Latin letters and punctuation pass; control
// characters, invisible characters, emoji, another script and a blank sender are refused. The ACT
// procedures answer 7 on refusal.
TEST_F(ValuesTest, CodesHoldNoControlOrInvisibleCharacters)
{
    const Case cases[] = {
        {"special play with a tab", "INSERT INTO jugadas VALUES (E'0\\t2', 'X') RETURNING 1", Refused},
        {"special play with a newline", "INSERT INTO jugadas VALUES (E'02\\n', 'X') RETURNING 1", Refused},
        {"special play with a zero-width space", "INSERT INTO jugadas VALUES (U&'02\\200B', 'X') RETURNING 1",
         Refused},
        {"special play with a left-to-right mark",
         "INSERT INTO jugadas VALUES (U&'\\200E02', 'X') RETURNING 1", Refused},
        {"special play with a right-to-left override",
         "INSERT INTO jugadas VALUES (U&'0\\202E2', 'X') RETURNING 1", Refused},
        {"special play with a byte-order mark", "INSERT INTO jugadas VALUES (U&'\\FEFF02', 'X') RETURNING 1",
         Refused},
        {"seller with a zero-width space",
         "INSERT INTO vendedor (codvendedor, nombre_vend) VALUES (U&'0000\\200B', 'X') RETURNING 1", Refused},
        {"cashier with a tab",
         "INSERT INTO usuarios (codvendedor, usuario, nombre_usua) VALUES ('00001', E'T\\t1', 'X') RETURNING "
         "1",
         Refused},
        {"ticket number with a newline", "UPDATE tickets SET nroticket = E'0000000001\\n' RETURNING 1",
         Refused},
        {"daily result board with a tab", "UPDATE saldosdias SET codigo_junta = E'0\\t1' RETURNING 1",
         Refused},
        {"daily result municipality with a zero-width space",
         "UPDATE saldosdias SET codigo_alcaldia = U&'MC\\200B', codigo_gobernacion = 'ZUL' RETURNING 1",
         Refused},
        {"special play with an emoji", "INSERT INTO jugadas VALUES (U&'0\\+01F600', 'X') RETURNING 1",
         Refused},
        {"special play in another script", "INSERT INTO jugadas VALUES ('ЖЖ', 'X') RETURNING 1", Refused},
        {"seller with an emoji",
         "INSERT INTO vendedor (codvendedor, nombre_vend) VALUES (U&'0000\\+01F600', 'X') RETURNING 1",
         Refused},
        {"message sender with a tab",
         "INSERT INTO mensajes (codvendedor, mensaje, vend_envia, fechahora) "
         "VALUES ('00001', 'x', E'A\\tB', '2026-03-02 10:00') RETURNING 1",
         Refused},
        {"message sender with an emoji",
         "INSERT INTO mensajes (codvendedor, mensaje, vend_envia, fechahora) "
         "VALUES ('00001', 'x', U&'\\+01F600', '2026-03-02 10:00') RETURNING 1",
         Refused},
        {"blank message sender",
         "INSERT INTO mensajes (codvendedor, mensaje, vend_envia, fechahora) "
         "VALUES ('00001', 'x', '  ', '2026-03-02 10:00') RETURNING 1",
         Refused},
        {"a plain code with accents", "INSERT INTO jugadas VALUES ('Ñá', 'X') RETURNING especial", "Ñá"},
        {"a code with punctuation", "INSERT INTO jugadas VALUES ('*-/', 'X') RETURNING especial", "*-/"},
        {"ACTJUG with an emoji", "SELECT proc.actjug('1', U&'\\+01F600', 'X')", "7"},
        {"ACTOPR with an emoji", "SELECT proc.actopr('1', U&'A\\+01F600', 'X', 'c', '')", "7"},
        {"ACTJUG with a zero-width space", "SELECT proc.actjug('1', U&'0\\200B', 'X')", "7"},
        {"ACTLOT with a tab", actlot("E'7\\t7'", "1", "'12:00'"), "7"},
    };
    // The ACT cases reach the procedures inside the same rolled-back transactions as the direct
    // inserts.
    check(std::begin(cases), std::end(cases));
}

// Messages stored before a message's sender had to be a code, loaded again:
// each keeps its row, a sender that is no code becomes "?", and the checks
// then hold for every row, so each can still be marked read.
TEST(ValuesMigrationTest, AMessageWhoseSenderIsNoCodeKeepsItsRow)
{
    // Needs the cluster because the loader is run as an external script against real databases.
    REQUIRE_TEST_CLUSTER();
    // Used only as the database that the empty one is made beside, and to name it.
    TestDatabase fresca;
    // Dropped with this object at the end of the test, even when an ASSERT returns early.
    const serverscripts::EmptyDatabase anterior(fresca, QStringLiteral("_antes"));
    const QString& vieja = anterior.name();

    // Collects the loader's output so a failed load shows what it printed.
    QString salida;
    // With "--hasta 250" the loader stops at 250. The stored senders below are accepted, as the
    // six-row count at the next assertion shows.
    ASSERT_EQ(serverscripts::run(QStringLiteral("server/load"),
                                 {vieja, QStringLiteral("--hasta"), QStringLiteral("250")}, false, &salida),
              0)
        << salida.toStdString();
    // Six senders: two codes ('*****' and 'ADMIN') and four that are not (tab, emoji, blanks,
    // right-to-left override). query() fails the test if the server refuses any of them.
    serverscripts::query(
        vieja,
        QStringLiteral(
            "INSERT INTO vendedor (codvendedor, nombre_vend) VALUES ('00001', 'UNO');"
            "INSERT INTO mensajes (codvendedor, mensaje, vend_envia, fechahora) VALUES "
            "('00001', 'a', '*****', '2026-03-02 10:00'), ('00001', 'b', 'ADMIN', '2026-03-02 10:00'),"
            "('00001', 'c', E'A\\tB', '2026-03-02 10:00'), ('00001', 'd', U&'\\+01F600', '2026-03-02 10:00'),"
            "('00001', 'e', '   ', '2026-03-02 10:00'), ('00001', 'f', U&'AD\\202EM', '2026-03-02 10:00')"));
    // Ordered by idmensaje, so the answer lists the messages a to f in the order they were
    // inserted.
    const QString mensajes = QStringLiteral(
        "SELECT string_agg(mensaje || '|' || vend_envia, ',' ORDER BY idmensaje) FROM mensajes");
    // Confirms the old rules took all six rows before the second load runs.
    ASSERT_EQ(serverscripts::query(vieja, QStringLiteral("SELECT count(*) FROM mensajes")),
              QStringLiteral("6"));

    // Loading again without "--hasta" brings the rest of the server side onto the same data.
    ASSERT_EQ(serverscripts::run(QStringLiteral("server/load"), {vieja}, false, &salida), 0)
        << salida.toStdString();
    // The two codes keep their senders and the four others become "?"; no message row is lost.
    EXPECT_EQ(serverscripts::query(vieja, mensajes), QStringLiteral("a|*****,b|ADMIN,c|?,d|?,e|?,f|?"));
    // The UPDATE rewrites every row, so each row must now pass the checks. The CTE counts the rows
    // RETURNING gave back, and all six must be updated.
    EXPECT_EQ(
        serverscripts::query(
            vieja,
            QStringLiteral("WITH u AS (UPDATE mensajes SET leido = 'S' RETURNING 1) SELECT count(*) FROM u")),
        QStringLiteral("6"));
    // A new tab-laden sender is now refused. PostgreSQL's check message names the relation, so the
    // refusal contains "mensajes".
    EXPECT_TRUE(serverscripts::refusal(
                    vieja, QStringLiteral("INSERT INTO mensajes (codvendedor, mensaje, vend_envia, "
                                          "fechahora) VALUES ('00001', 'g', E'A\\tB', "
                                          "'2026-03-02 10:00')"))
                    .contains(QStringLiteral("mensajes")));
    // The refused insert left the table at its six rows.
    EXPECT_EQ(serverscripts::query(vieja, QStringLiteral("SELECT count(*) FROM mensajes")),
              QStringLiteral("6"));
}

// lee_fecha takes day/month/year with one- or two-figure day and month and a four-figure year,
// ignoring surrounding blanks. It accepts only real calendar days from 01/01/1900 to 31/12/2200
// inclusive. For example, 29/02 passes in 2028 but not in 2026. Refusals contain "fecha invalida",
// including those raised through xmuestraticket.
TEST_F(ValuesTest, DatesAreDaysOfTheCalendar)
{
    const char* const invalid = "fecha invalida";
    const Case cases[] = {
        {"00/00/0000", "SELECT proc.lee_fecha('00/00/0000')", invalid},
        {"31/02/2026", "SELECT proc.lee_fecha('31/02/2026')", invalid},
        {"29/02/2026, not a leap year", "SELECT proc.lee_fecha('29/02/2026')", invalid},
        {"32/01/2026", "SELECT proc.lee_fecha('32/01/2026')", invalid},
        {"a thirteenth month", "SELECT proc.lee_fecha('05/13/2026')", invalid},
        {"year 0000", "SELECT proc.lee_fecha('01/01/0000')", invalid},
        {"ISO order", "SELECT proc.lee_fecha('2026-03-05')", invalid},
        {"two-figure year", "SELECT proc.lee_fecha('05/03/26')", invalid},
        {"empty", "SELECT proc.lee_fecha('')", invalid},
        {"trailing text", "SELECT proc.lee_fecha('05/03/2026x')", invalid},
        {"before 1900", "SELECT proc.lee_fecha('31/12/1899')", invalid},
        {"after 2200", "SELECT proc.lee_fecha('01/01/2201')", invalid},
        {"year 9999", "SELECT proc.lee_fecha('31/12/9999')", invalid},
        {"infinity", "SELECT proc.lee_fecha('infinity')", invalid},
        {"minus infinity", "SELECT proc.lee_fecha('-infinity')", invalid},
        {"the first day of 1900", "SELECT proc.lee_fecha('01/01/1900')", "1900-01-01"},
        {"the last day of 2200", "SELECT proc.lee_fecha('31/12/2200')", "2200-12-31"},
        {"29/02/2028, a leap year", "SELECT proc.lee_fecha('29/02/2028')", "2028-02-29"},
        {"one-figure day and month", "SELECT proc.lee_fecha('5/3/2026')", "2026-03-05"},
        {"surrounding blanks", "SELECT proc.lee_fecha(' 05/03/2026 ')", "2026-03-05"},
        {"the ticket look-up, 00/00/0000",
         "SELECT count(*) FROM proc.xmuestraticket('00/00/0000', '', '0000000001', '2')", invalid},
        {"the ticket look-up, 31/02/2026",
         "SELECT count(*) FROM proc.xmuestraticket('31/02/2026', '', '0000000001', '2')", invalid},
        {"the ticket look-up, a sound date",
         "SELECT count(*) FROM proc.xmuestraticket('02/03/2026', '', '0000000001', '2')", "0"},
    };
    check(std::begin(cases), std::end(cases));
}

// lee_importe takes one ',' or '.' as the decimal mark, with digits on at least one side. For
// example, ',5' gives 0.5 and '12,' gives 12. It refuses grouping marks, a second mark, spaces
// inside, signs, exponents, NaN and Infinity. parametroslotespec stores '12,5' as 12.500 and names
// the refused parameter in its message.
TEST_F(ValuesTest, AmountTextsTakeEitherDecimalMark)
{
    const char* const invalid = "no es un número";
    const Case cases[] = {
        {"12,5", "SELECT proc.lee_importe('12,5')", "12.5"},
        {"12.5", "SELECT proc.lee_importe('12.5')", "12.5"},
        {",5", "SELECT proc.lee_importe(',5')", "0.5"},
        {"12,", "SELECT proc.lee_importe('12,')", "12"},
        {"blanks around", "SELECT proc.lee_importe(' 7 ')", "7"},
        {"1.234,5", "SELECT proc.lee_importe('1.234,5')", invalid},
        {"1,234.5", "SELECT proc.lee_importe('1,234.5')", invalid},
        {"1.2.3", "SELECT proc.lee_importe('1.2.3')", invalid},
        {"1 000", "SELECT proc.lee_importe('1 000')", invalid},
        {"letters", "SELECT proc.lee_importe('12a')", invalid},
        {"a sign", "SELECT proc.lee_importe('-1')", invalid},
        {"an exponent", "SELECT proc.lee_importe('1e3')", invalid},
        {"NaN", "SELECT proc.lee_importe('NaN')", invalid},
        {"Infinity", "SELECT proc.lee_importe('Infinity')", invalid},
        {"empty", "SELECT proc.lee_importe('')", invalid},
        {"a mark alone", "SELECT proc.lee_importe(',')", invalid},
        {"special-play parameters store 12,5",
         "SELECT proc.parametroslotespec('M', '001', '01', '12,5', '1', '1', '1', '1', '1', '1', '1', "
         "'1', '1', '1', '1'); SELECT minimo_tri FROM lotespec",
         "12.500"},
        {"special-play parameters refuse 1.234,5",
         "SELECT proc.parametroslotespec('M', '001', '01', '1.234,5', '1', '1', '1', '1', '1', '1', '1', "
         "'1', '1', '1', '1')",
         "Minimo_tri no es un número"},
    };
    check(std::begin(cases), std::end(cases));
}

// suma() answers what sum() answers, to the decimals shown: the amounts of
// one key, NULLs among them, none, signs that cancel out.
TEST_F(ValuesTest, SumaAddsUpAsSumDoes)
{
    // Each row holds an array literal and the text both aggregates must give. ARRAY[NULL] and
    // ARRAY[] give NULL, shown as "" through coalesce. ARRAY[10.000, -4.5, -5.500] gives 0.000,
    // keeping the widest scale of the inputs. The largest row checks that no precision is lost
    // past fifteen integer digits.
    const char* const sumas[][2] = {
        {"ARRAY[12.500, 3]", "15.500"},
        {"ARRAY[1.5, 2.25, NULL, 0.125]", "3.875"},
        {"ARRAY[7]", "7"},
        {"ARRAY[0.000]", "0.000"},
        {"ARRAY[10.000, -4.5, -5.500]", "0.000"},
        {"ARRAY[999999999999999.999, 0.001]", "1000000000000000.000"},
        {"ARRAY[NULL]", ""},
        {"ARRAY[]", ""},
    };
    // Each sum is asked in one query as "suma|sum", so a mismatch shows both answers side by side.
    for (const auto& c : sumas) {
        const QString valores = QLatin1String(c[0]);
        EXPECT_EQ(
            db_->scalar(QStringLiteral("SELECT coalesce(suma(x)::text, '') || '|' || coalesce(sum(x)::text, "
                                       "'') FROM unnest(%1::numeric[]) x")
                            .arg(valores)),
            QLatin1String(c[1]) + QLatin1Char('|') + QLatin1String(c[1]))
            << c[0];
    }
}

// Each look-up is paired with the index name its EXPLAIN plan must mention.
TEST_F(ValuesTest, LookUpsUseTheirIndexes)
{
    struct Lookup {
        const char* query;
        const char* index;
    };
    const Lookup lookups[] = {
        {"SELECT * FROM tickets WHERE fechaticket = '2026-03-02' AND nroticket = '0000000001'",
         "tickets_fecha_numero"},
        {"SELECT * FROM saldosdias WHERE codigo_junta = '001'", "saldosdias_junta"},
        {"SELECT * FROM saldosdias WHERE codigo_operadora = '001'", "saldosdias_operadora"},
        {"SELECT * FROM saldosdias WHERE codigo_alcaldia = 'MCB' AND codigo_gobernacion = 'ZUL'",
         "saldosdias_alcaldia"},
        {"SELECT * FROM jugadasticket WHERE fechaticket = '2026-03-02'", "jugadasticket_fecha"},
    };
    // With sequential scans off, the planner uses a matching index even on these few catalogue
    // rows. Without it a sequential scan could win, and the plan would not name the index.
    db_->exec(QStringLiteral("SET enable_seqscan = off"));
    // Each plan is read line by line through rows() and joined. Only the presence of the index
    // name is checked, not the kind of index scan.
    for (const Lookup& l : lookups) {
        const QString plan =
            db_->rows(QStringLiteral("EXPLAIN ") + QLatin1String(l.query)).join(QLatin1Char('\n'));
        EXPECT_TRUE(plan.contains(QLatin1String(l.index))) << l.query << '\n' << plan.toStdString();
    }
}
