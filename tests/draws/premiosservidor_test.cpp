// The server side of a draw: recording a result, listing the date, awarding
// it by the rules of server/README.md, and what the award leaves in the
// tickets and the daily results.

#include "datossorteos.h"

#include "platform/db/dberror.h"

using namespace datossorteos;

namespace {

// Fixture over ConBase, whose db_ connection every helper queries. It adds four helpers: premio
// reads one ticket's prize, estado snapshots what an award writes, sumasDescuadradas counts kept
// sums that disagree with a recount, and refusal captures the message of a request the server
// turns down.
class PremiosServidorTest : public ConBase {
protected:
    // Returns the ticket's montopremio as numeric(18,2) text, with NULL read as 0, so a ticket the
    // award never touched reads "0.00" and a winner reads e.g. "6000.00". Both codes are spliced
    // into the SQL between quotes, so they must hold no quote; the tests only pass fixed seller
    // and ticket codes.
    QString premio(const QString& vendedor, const QString& numero)
    {
        return db_->scalar(QStringLiteral("SELECT coalesce(montopremio, 0)::numeric(18,2) FROM tickets"
                                          " WHERE codvendedor = '%1' AND nroticket = '%2'")
                               .arg(vendedor, numero));
    }

    // Everything the award writes, to compare two runs.
    QStringList estado()
    {
        // Four row lists joined in a fixed order: tickets, plays, processed tax results and the
        // premiar flags. Each is ordered by its key, so two snapshots are equal only when every
        // written value and every procesado flag is the same; a re-run that flips a flag or moves
        // a cent shows up.
        return db_->rows(QStringLiteral("SELECT codvendedor, nroticket, montopremio, premiado, pagado FROM "
                                        "tickets ORDER BY 1, 2")) +
               db_->rows(QStringLiteral("SELECT codvendedor, nroticket, linea, premio FROM jugadasticket"
                                        " ORDER BY 1, 2, 3")) +
               db_->rows(QStringLiteral("SELECT vendedor, fecha, cod_lot, tipo_jugada, total_venta, comision,"
                                        " premios, subtotal, impuesto_venta FROM proc.saldosdias_impuestos"
                                        " ORDER BY 1, 2, 3, 4")) +
               db_->rows(QStringLiteral("SELECT cod_lot, fechapremio, procesado FROM premiar ORDER BY 1, 2"));
    }

    // How many kept sums differ from those counted afresh from the daily
    // results: saldosdias_dia, saldosdias_importes_dia and _mes (each kept
    // row against its recount, both ways).
    QString sumasDescuadradas()
    {
        // Each kept row and its recount become one text line tagged by table ('dia', 'idia',
        // 'imes'), and lines that do not occur exactly twice are counted. A matching pair gives 2
        // and passes. A wrong kept subtotal leaves two lone lines and counts 2. A row missing on
        // either side counts 1. Rows whose sales, commission and prizes are all zero (importe
        // false) still feed the 'dia' subtotal recount but not the importe sums or their filas
        // counts. Because the lines are compared as text, a value with another numeric scale also
        // counts as a mismatch.
        return db_->scalar(QStringLiteral(
            "WITH f AS (SELECT s.*,"
            "  (s.total_venta, s.comision, s.premios) <> (0, 0, 0) AS importe FROM saldosdias s),"
            " a AS (SELECT 'dia' AS t, concat_ws(' ', vendedor, fecha, subtotal) AS l FROM saldosdias_dia"
            "  UNION ALL SELECT 'dia', concat_ws(' ', vendedor, fecha, sum(subtotal)) FROM f GROUP BY "
            "vendedor, fecha"
            "  UNION ALL SELECT 'idia', concat_ws(' ', vendedor, fecha, total_venta, comision, premios, "
            "filas)"
            "   FROM saldosdias_importes_dia"
            "  UNION ALL SELECT 'idia', concat_ws(' ', vendedor, fecha, sum(total_venta), sum(comision), "
            "sum(premios),"
            "   count(*)) FROM f WHERE importe GROUP BY vendedor, fecha"
            "  UNION ALL SELECT 'imes', concat_ws(' ', mes, vendedor, cod_lot, tipo_jugada, total_venta, "
            "comision,"
            "   premios, filas) FROM saldosdias_importes_mes"
            "  UNION ALL SELECT 'imes', concat_ws(' ', date_trunc('month', fecha)::date, vendedor, cod_lot, "
            "tipo_jugada,"
            "   sum(total_venta), sum(comision), sum(premios), count(*)) FROM f WHERE importe"
            "   GROUP BY date_trunc('month', fecha), vendedor, cod_lot, tipo_jugada)"
            " SELECT count(*) FROM (SELECT t, l FROM a GROUP BY t, l HAVING count(*) <> 2) x"));
    }

    // Runs the call and returns the DbError description. If nothing is thrown, it records a
    // non-fatal failure and returns an empty string, so a caller's isEmpty or contains check fails
    // as well and a loop goes on to its next case. Exceptions of any other type pass through to
    // gtest.
    template <class F> static QString refusal(F&& llamada)
    {
        try {
            llamada();
        } catch (const platform::db::DbError& e) {
            return e.description();
        }
        ADD_FAILURE() << "the server accepted the request";
        return {};
    }
};

} // namespace

// Each row prices one play of amount 10, so an expected prize is 10 times the factor that applies.
// For seller 00000 on 001, the first triple 123 gives 6000 (factor 600), the terminal 23 gives 700
// (factor 70) and the digit 3 gives 80 (factor 8).
TEST_F(PremiosServidorTest, EachPlayTypeAndPaymentModeWinsAndLosesByTheRules)
{
    // The listing test below expects these results for 001: triples 123/456/789, terminals
    // 23/12/89, digit 3, special play 345 with 01 and T1. The prizes in the table are priced
    // against them.
    resultados();
    // 020: first triple with "*".
    grabapremios(conexion(), Resultado{QStringLiteral("020"),
                                       {QStringLiteral("12*"), QString(), QString()},
                                       {QStringLiteral("2*"), QStringLiteral("12"), QString()},
                                       QStringLiteral("*")});
    // One case is one single-play ticket. especial and jugada are empty for a normal play. premio
    // is the expected montopremio as premio() formats it.
    struct Caso {
        const char* vendedor; // his row for the lottery pays by the mode of his last figure
        const char* loteria;
        const char* numero;
        const char* especial;
        const char* jugada;
        const char* premio;
    };
    // Ticket numbers are given by position, 1 to n, in this order. The check loop counts n the
    // same way, so rows must not be reordered between the two loops. The 020 result has its "*" in
    // the third figure of the first triple, the first terminal "2*" and the digit "*".
    const Caso casos[] = {
        // Punta y Cola
        {"00000", "001", "123", "", "", "6000.00"},
        {"00000", "001", "456", "", "", "600.00"},
        {"00000", "001", "789", "", "", "60.00"},
        {"00000", "001", "124", "", "", "0.00"},
        {"00000", "001", "23", "", "", "700.00"},
        {"00000", "001", "12", "", "", "70.00"},
        {"00000", "001", "89", "", "", "50.00"},
        {"00000", "001", "22", "", "", "0.00"},
        {"00000", "001", "3", "", "", "80.00"},
        {"00000", "001", "4", "", "", "0.00"},
        // Aproximaciones: no wrap between 00 and 99
        {"00001", "001", "23", "", "", "700.00"},
        {"00001", "001", "22", "", "", "70.00"},
        {"00001", "001", "24", "", "", "50.00"},
        {"00001", "001", "12", "", "", "0.00"},
        {"00001", "001", "456", "", "", "600.00"},
        {"00001", "014", "01", "", "", "50.00"},
        {"00001", "014", "99", "", "", "0.00"},
        // Seco
        {"00002", "001", "123", "", "", "6000.00"},
        {"00002", "001", "456", "", "", "0.00"},
        {"00002", "001", "23", "", "", "700.00"},
        {"00002", "001", "12", "", "", "0.00"},
        {"00002", "001", "3", "", "", "80.00"},
        // Comodines
        {"00003", "001", "12", "", "", "70.00"},
        {"00003", "001", "43", "", "", "20.00"},
        {"00003", "001", "44", "", "", "0.00"},
        {"00003", "001", "456", "", "", "600.00"},
        // Special plays, by the seller's row for the lottery and special
        // play (triples 500, terminales 40/4/3): 00000 Aproximaciones,
        // 00001 Punta y Cola, 00002 Comodines (no comodin for special
        // plays), 00003 Seco
        {"00000", "001", "345", "T1", "01", "5000.00"},
        {"00000", "001", "45", "T1", "01", "400.00"},
        {"00000", "001", "44", "T1", "01", "40.00"},
        {"00000", "001", "46", "T1", "01", "30.00"},
        {"00000", "001", "34", "T1", "01", "0.00"},
        {"00000", "001", "345", "T1", "02", "0.00"},
        {"00001", "001", "45", "T1", "01", "400.00"},
        {"00001", "001", "34", "T1", "01", "40.00"},
        {"00001", "001", "44", "T1", "01", "0.00"},
        {"00002", "001", "34", "T1", "01", "40.00"},
        {"00002", "001", "35", "T1", "01", "0.00"},
        {"00003", "001", "45", "T1", "01", "400.00"},
        {"00003", "001", "34", "T1", "01", "0.00"},
        // A seller with no row for the lottery nor the special play: his
        // defaults (Aproximaciones, triples 400/40/4, terminales 30/3/2,
        // digit 6)
        {"00009", "001", "123", "", "", "4000.00"},
        {"00009", "001", "456", "", "", "400.00"},
        {"00009", "001", "23", "", "", "300.00"},
        {"00009", "001", "22", "", "", "30.00"},
        {"00009", "001", "12", "", "", "0.00"},
        {"00009", "001", "3", "", "", "60.00"},
        {"00009", "001", "345", "T1", "01", "4000.00"},
        {"00009", "001", "44", "T1", "01", "30.00"},
        // "*": its positions pay nobody, the others pay
        {"00000", "020", "123", "", "", "0.00"},
        {"00000", "020", "23", "", "", "0.00"},
        {"00000", "020", "12", "", "", "70.00"},
        {"00000", "020", "3", "", "", "0.00"},
        {"00001", "020", "21", "", "", "0.00"},
    };
    // n is one running counter across sellers, so each ticket number is unique in the whole table,
    // and premio(vendedor, n) finds exactly the ticket the case made.
    int n = 0;
    for (const Caso& c : casos)
        ticket(*db_, QLatin1String(c.vendedor), QString::number(++n),
               {Jugada{QLatin1String(c.loteria), QLatin1String(c.numero), QStringLiteral("10"),
                       QLatin1String(c.especial), QLatin1String(c.jugada)}});
    // A ticket marked annulled by the trailing true flag, holding the winning 123. After
    // processing it must keep a NULL montopremio and a zero play prize, so annulled tickets are
    // passed over.
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("ANULADO"),
           {Jugada{QStringLiteral("001"), QStringLiteral("123")}}, QStringLiteral("SER-1"), true);

    // The answer "0" is required before any prize is read. The other codes the server returns are
    // checked in ProcessingAnswersItsCodes.
    ASSERT_EQ(procesa(conexion(), Fecha), QStringLiteral("0"));
    n = 0;
    for (const Caso& c : casos) {
        // Rebuilds the same ticket number the creation loop gave this case.
        const QString nro = QString::number(++n);
        // The message prints the case's seller, lottery, number and special play, so a failing row
        // can be found in the table.
        EXPECT_EQ(premio(QLatin1String(c.vendedor), nro), QLatin1String(c.premio))
            << c.vendedor << " " << c.loteria << " " << c.numero << " " << c.especial << c.jugada;
    }
    // scalar() renders SQL NULL as the text "NULL", which is how an untouched montopremio shows
    // here.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT montopremio FROM tickets WHERE nroticket = 'ANULADO'")),
              QStringLiteral("NULL"));
    // A play's premio is kept with three decimals, so a zero prize reads "0.000", not "0.00".
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT premio FROM jugadasticket WHERE nroticket = 'ANULADO'")),
              QStringLiteral("0.000"));
}

TEST_F(PremiosServidorTest, AResultWithoutItsSpecialPlayDetailPaysNoSpecialPlay)
{
    // Results recorded before the detail was kept have the special play but
    // no detail: no detail wins, the normal plays still do.
    resultados();
    // Clears the special play detail of the 001 result. Without that clearing, ticket 1 (345, T1,
    // 01) would win 5000, as it does in the table of the first test.
    db_->exec(QStringLiteral("UPDATE premiar SET jugada = NULL WHERE cod_lot = '001'"));
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("1"),
           {Jugada{QStringLiteral("001"), QStringLiteral("345"), QStringLiteral("10"), QStringLiteral("T1"),
                   QStringLiteral("01")}});
    // A normal play on the same result. It must still win 6000, so only the special play depends
    // on the detail.
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("2"),
           {Jugada{QStringLiteral("001"), QStringLiteral("123"), QStringLiteral("10")}});
    ASSERT_EQ(procesa(conexion(), Fecha), QStringLiteral("0"));
    EXPECT_EQ(premio(QStringLiteral("00000"), QStringLiteral("1")), QStringLiteral("0.00"));
    EXPECT_EQ(premio(QStringLiteral("00000"), QStringLiteral("2")), QStringLiteral("6000.00"));
}

// The empty premiar table is checked first, while nothing is recorded yet.
TEST_F(PremiosServidorTest, ProcessingAnswersItsCodes)
{
    EXPECT_EQ(procesa(conexion(), Fecha), QStringLiteral("55")) << "no result on the date";
    resultados();
    // Even with results recorded, a lottery with no result on the date gets the same 55 as an
    // empty date.
    EXPECT_EQ(procesa(conexion(), Fecha, QStringLiteral("020")), QStringLiteral("55"))
        << "the chosen lottery has no result";
    // An unknown lottery code, a list whose length is not a whole number of three-character codes
    // (compare "001014" in the next test), and a date that does not exist. These get the codes
    // asserted here, and none of them may mark anything processed.
    EXPECT_EQ(procesa(conexion(), Fecha, QStringLiteral("999")), QStringLiteral("6"));
    EXPECT_EQ(procesa(conexion(), Fecha, QStringLiteral("0010")), QStringLiteral("7"));
    EXPECT_EQ(procesa(conexion(), QStringLiteral("31/02/2026")), QStringLiteral("7"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM premiar WHERE procesado = 'S'")),
              QStringLiteral("0"));
    // An empty list means every lottery with a result. The count then shows both results of the
    // date marked processed.
    EXPECT_EQ(procesa(conexion(), Fecha, QStringLiteral("")), QStringLiteral("0")) << "empty list: all";
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM premiar WHERE procesado = 'S'")),
              QStringLiteral("2"));
}

TEST_F(PremiosServidorTest, OneProcessedDateAgreesAcrossTablesAndReprocessingIsStable)
{
    resultados();
    // A 020 result is recorded on purpose, so that leaving 020 out of the list below can be seen:
    // its play earns nothing and its premiar row stays 'N'.
    grabapremios(conexion(), Resultado{QStringLiteral("020"),
                                       {QStringLiteral("555"), QString(), QString()},
                                       {QStringLiteral("55"), QString(), QString()},
                                       QStringLiteral("5")});
    // Plays written without an amount are sold at 10. The daily results below show 20.000 of
    // triple sales for the two triples 123 and 999. The plays given an amount (014 100 at 2, the
    // special 45 at 4) are priced by that amount.
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("A"),
           {{QStringLiteral("001"), QStringLiteral("123")},
            {QStringLiteral("001"), QStringLiteral("12")},
            {QStringLiteral("014"), QStringLiteral("100"), QStringLiteral("2")},
            {QStringLiteral("020"), QStringLiteral("555")},
            {QStringLiteral("001"), QStringLiteral("999")},
            {QStringLiteral("001"), QStringLiteral("45"), QStringLiteral("4"), QStringLiteral("T1"),
             QStringLiteral("01")}});
    ticket(*db_, QStringLiteral("00001"), QStringLiteral("B"),
           {{QStringLiteral("001"), QStringLiteral("24")}, {QStringLiteral("001"), QStringLiteral("3")}});
    ticket(*db_, QStringLiteral("00001"), QStringLiteral("C"),
           {{QStringLiteral("014"), QStringLiteral("77")}});
    // An annulled ticket of seller 00002. Seller 00002 has no daily result row at all, so annulled
    // tickets add neither sales nor prizes.
    ticket(*db_, QStringLiteral("00002"), QStringLiteral("X"),
           {{QStringLiteral("001"), QStringLiteral("123")}}, QStringLiteral("S"), true);

    // "001014" is read as the two codes 001 and 014. Only their results are awarded and marked
    // processed.
    ASSERT_EQ(procesa(conexion(), Fecha, QStringLiteral("001014")), QStringLiteral("0"));
    // Each ticket's prize is the sum of its plays' prizes.
    EXPECT_EQ(db_->rows(QStringLiteral(
                  "SELECT t.nroticket FROM tickets t WHERE coalesce(t.montopremio, 0) <>"
                  " (SELECT sum(premio) FROM jugadasticket j WHERE j.codvendedor = t.codvendedor"
                  "  AND j.nroticket = t.nroticket)")),
              QStringList());
    // The special play's own factor is 40 at amount 4, which gives 160. This matches the kind-5
    // daily result row below.
    EXPECT_EQ(premio(QStringLiteral("00000"), QStringLiteral("A")), QStringLiteral("7430.00"))
        << "6000 + 70 + 2*600 + 0 (020 not processed) + 0 + 4*40 (the special play's own factor)";
    // Only 001 and 014 were touched.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT premio FROM jugadasticket WHERE cod_lot = '020'")),
              QStringLiteral("0.000"));
    // 020 keeps procesado 'N' because it was left out of the list, even though it has a result.
    EXPECT_EQ(db_->rows(QStringLiteral("SELECT cod_lot, procesado FROM premiar ORDER BY 1")),
              (QStringList{QStringLiteral("001|S"), QStringLiteral("014|S"), QStringLiteral("020|N")}));
    // Likewise, 020 gets no daily result rows.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM saldosdias WHERE cod_lot = '020'")),
              QStringLiteral("0"));
    // The daily results are the sums of the active tickets' plays.
    EXPECT_EQ(db_->rows(QStringLiteral(
                  "SELECT vendedor, cod_lot, tipo_jugada, total_venta, comision, premios, subtotal"
                  " FROM saldosdias ORDER BY 1, 2, 3")),
              (QStringList{
                  QStringLiteral("00000|001|1|20.000|2.000|6000.000|-5982.000"),
                  QStringLiteral("00000|001|2|10.000|1.200|70.000|-61.200"),
                  QStringLiteral("00000|001|5|4.000|0.440|160.000|-156.440"),
                  QStringLiteral("00000|014|1|2.000|0.200|1200.000|-1198.200"),
                  QStringLiteral("00001|001|2|10.000|1.200|50.000|-41.200"),
                  QStringLiteral("00001|001|3|10.000|1.500|80.000|-71.500"),
                  QStringLiteral("00001|014|2|10.000|1.200|0.000|8.800"),
              }));
    // The prizes of the daily results must equal those of the active tickets' plays in the
    // processed lotteries, so annulled ticket X adds nothing.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT sum(premios) FROM saldosdias")),
              db_->scalar(QStringLiteral("SELECT sum(j.premio) FROM jugadasticket j JOIN tickets t USING"
                                         " (codvendedor, nroticket) WHERE t.anulado = 'N'"
                                         " AND j.cod_lot IN ('001', '014')")));

    // A re-run leaves everything as it was, the day's processed taxes too.
    ASSERT_EQ(db_->scalar(QStringLiteral("SELECT proc.Proceseimpuestos('05/03/2026')")), QStringLiteral("0"));
    // The snapshot is taken after the tax processing. A re-run therefore also has to leave
    // proc.saldosdias_impuestos as the taxes left it.
    const QStringList antes = estado();
    ASSERT_EQ(procesa(conexion(), Fecha, QStringLiteral("001014")), QStringLiteral("0"));
    EXPECT_EQ(estado(), antes);
}

TEST_F(PremiosServidorTest, ACorrectedResultMovesPrizesAmongUnpaidTicketsOnly)
{
    resultados();
    // PAGADO and VIEJO both hold the winning 123. Only PAGADO gets paid, so the corrected result's
    // effect on a paid and an unpaid winner can be told apart.
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("PAGADO"),
           {{QStringLiteral("001"), QStringLiteral("123")}});
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("VIEJO"),
           {{QStringLiteral("001"), QStringLiteral("123")}});
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("NUEVO"),
           {{QStringLiteral("001"), QStringLiteral("321")}});
    // The server clock is set to an evening of the draw day before the ticket is paid.
    db_->setServerClock(QStringLiteral("2026-03-05 20:00:00"));
    ASSERT_EQ(procesa(conexion(), Fecha), QStringLiteral("0"));
    // Pays PAGADO through the server. The "0" code is required, because the rest of the test
    // depends on it being paid.
    ASSERT_EQ(pagaticket(conexion(), QStringLiteral("SER-1"), QStringLiteral("00000"), QStringLiteral("1"),
                         QStringLiteral("PAGADO"))
                  .codigo,
              QStringLiteral("0"));

    // The first triple becomes 321, so 123 no longer wins and NUEVO's 321 does. No special play is
    // given.
    Resultado corregido{QStringLiteral("001"),
                        {QStringLiteral("321"), QStringLiteral("456"), QStringLiteral("789")},
                        {QStringLiteral("21"), QStringLiteral("32"), QStringLiteral("89")},
                        QStringLiteral("1")};
    grabapremios(conexion(), corregido);
    // "NT101" reads procesado 'N', especial 'T1' and jugada '01'. Recording a changed result
    // reopens it, and the empty special play keeps the values already stored.
    EXPECT_EQ(db_->scalar(QStringLiteral(
                  "SELECT procesado || especial || jugada FROM premiar WHERE cod_lot = '001'")),
              QStringLiteral("NT101"))
        << "a changed result is no longer processed; an empty special play keeps the recorded one";
    ASSERT_EQ(procesa(conexion(), Fecha), QStringLiteral("0"));
    // The paid ticket keeps its 6000, in the ticket and in its play, even though its number no
    // longer wins.
    EXPECT_EQ(premio(QStringLiteral("00000"), QStringLiteral("PAGADO")), QStringLiteral("6000.00"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT premio FROM jugadasticket WHERE nroticket = 'PAGADO'")),
              QStringLiteral("6000.000"));
    // The unpaid old winner loses its prize.
    EXPECT_EQ(premio(QStringLiteral("00000"), QStringLiteral("VIEJO")), QStringLiteral("0.00"));
    EXPECT_EQ(premio(QStringLiteral("00000"), QStringLiteral("NUEVO")), QStringLiteral("6000.00"));
    // 12000 = 6000 paid to PAGADO + 6000 to NUEVO. The daily result counts both prizes.
    EXPECT_EQ(db_->scalar(QStringLiteral(
                  "SELECT premios FROM saldosdias WHERE tipo_jugada = '1' AND cod_lot = '001'")),
              QStringLiteral("12000.000"))
        << "the paid prize and the new winner's";
}

TEST_F(PremiosServidorTest, GrabapremiosRefusesMalformedNumbersAndStoresNothing)
{
    // campo indexes the campos array built in the loop. Each case spoils one field of an otherwise
    // valid result.
    struct Caso {
        int campo; // 0-2 triples, 3-5 terminals, 6 digit
        const char* valor;
    };
    // The bad values cover wrong lengths, a letter, a "*" where the first-triple rule forbids it
    // or in the second and third triples, a two-figure digit, and an empty first triple. Every one
    // must be refused.
    const Caso casos[] = {{0, "12"}, {0, "1**"}, {1, "12*"}, {1, "1a3"}, {2, "*89"}, {3, "2"}, {3, "123"},
                          {3, "**"}, {4, "**"},  {5, "8*"},  {6, "12"},  {6, "x"},   {0, ""}};
    for (const Caso& c : casos) {
        // A fresh valid result for each case, so only the one spoiled field differs.
        Resultado r{QStringLiteral("001"),
                    {QStringLiteral("123"), QStringLiteral("456"), QStringLiteral("789")},
                    {QStringLiteral("23"), QStringLiteral("12"), QStringLiteral("89")},
                    QStringLiteral("3")};
        // Pointers to the seven fields in the order the campo comment gives (0-2 triples, 3-5
        // terminals, 6 digit), so the case picks which one to overwrite.
        QString* campos[] = {&r.triples[0],    &r.triples[1],    &r.triples[2], &r.terminales[0],
                             &r.terminales[1], &r.terminales[2], &r.digito};
        *campos[c.campo] = QLatin1String(c.valor);
        // The refusal message must be non-empty. The message printed on failure names the field
        // and its value.
        EXPECT_FALSE(refusal([&] { grabapremios(conexion(), r); }).isEmpty()) << c.campo << " " << c.valor;
    }
    // A result for lottery 999 with only a first triple. The refusal must name the lottery code.
    Resultado otra{QStringLiteral("999"), {QStringLiteral("123")}};
    EXPECT_TRUE(refusal([&] { grabapremios(conexion(), otra); }).contains(QStringLiteral("999")));
    // Checked once after every refused call: not one of them left a row.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM premiar")), QStringLiteral("0"));
}

// A "*" in a terminal or the digit stands only where the figure of the
// first triple it comes from is "*" (the first terminal is figures 2-3, the
// second 1-2, the digit 3): elsewhere it would record a number that pays
// nobody where the draw paid. Refused with a message naming the number and
// nothing recorded; where the triple has the "*", recorded.
TEST_F(PremiosServidorTest, GrabapremiosRefusesAStarWhereTheFirstTripleHasNone)
{
    // rechazo is the phrase the refusal must contain. A null rechazo means the result is recorded
    // as sent.
    struct Caso {
        const char* triple;
        const char* terminal1;
        const char* terminal2;
        const char* digito;
        const char* rechazo; // the number named, or null when recorded
    };
    // For example, "1*3" with terminals "*3" and "1*" is recorded: the star in each comes from
    // figure 2, which is "*". "123" with first terminal "*5" is refused, because figure 2 of the
    // triple has no star. "12*" with terminals "25"/"12" and digit "5" shows that the terminals
    // need not repeat the triple when they carry no "*".
    const Caso casos[] = {
        {"123", "*5", "12", "3", "el 1er terminal \"*5\""},
        {"123", "1*", "12", "3", "el 1er terminal \"1*\""},
        {"123", "23", "1*", "3", "el 2do terminal \"1*\""},
        {"123", "23", "*2", "3", "el 2do terminal \"*2\""},
        {"123", "23", "12", "*", "el dígito \"*\""},
        {"*23", "*3", "*2", "3", "el 1er terminal \"*3\""},
        {"1*3", "*3", "1*", "*", "el dígito \"*\""},
        {"12*", "2*", "*2", "*", "el 2do terminal \"*2\""},
        {"*23", "23", "*2", "3", nullptr},
        {"1*3", "*3", "1*", "3", nullptr},
        {"12*", "2*", "12", "*", nullptr},
        {"12*", "25", "12", "5", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.triple + std::string(" ") + c.terminal1 + " " + c.terminal2 + " " + c.digito);
        // Empties premiar for each case, so the count check and the single-row read see only this
        // case.
        db_->exec(QStringLiteral("DELETE FROM premiar"));
        const Resultado r{QStringLiteral("020"),
                          {QLatin1String(c.triple), QStringLiteral("456"), QStringLiteral("789")},
                          {QLatin1String(c.terminal1), QLatin1String(c.terminal2), QStringLiteral("89")},
                          QLatin1String(c.digito)};
        // Accepted cases are checked field by field: what is stored, joined by '|', must equal
        // what was sent.
        if (!c.rechazo) {
            EXPECT_NO_THROW(grabapremios(conexion(), r));
            EXPECT_EQ(
                db_->scalar(QStringLiteral("SELECT concat_ws('|', pri_triple, pri_terminal, seg_terminal,"
                                           " prem_digito) FROM premiar")),
                QStringList({QLatin1String(c.triple), QLatin1String(c.terminal1), QLatin1String(c.terminal2),
                             QLatin1String(c.digito)})
                    .join(u'|'));
            continue;
        }
        // Refused cases must name the offending number and store nothing.
        const QString rechazo = refusal([&] { grabapremios(conexion(), r); });
        // fromUtf8 keeps the accented "dígito" intact when it is compared with the server's
        // message.
        EXPECT_TRUE(rechazo.contains(QString::fromUtf8(c.rechazo))) << rechazo.toStdString();
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM premiar")), QStringLiteral("0"));
    }
}

// A "*" in each position of the first triple, with the terminals and the
// digit derived from it as the entry window derives them: recorded as sent,
// and each number holding it pays nobody while the others pay (the rule in
// server/README.md, "Awarding a draw and paying a ticket").
TEST_F(PremiosServidorTest, AStarInEachPositionOfTheFirstTriplePaysByTheRule)
{
    // Seller codes pick the payment mode each seller's row uses for 020, as given in the field
    // comment.
    struct Jugada1 {
        const char* vendedor; // 00000 Punta y Cola, 00001 Aproximaciones, 00003 Comodines
        const char* numero;
    };
    // Every play is on 020, and ticket numbers are given by position, as in the first test.
    const Jugada1 jugadas[] = {
        {"00000", "123"}, {"00000", "023"}, {"00000", "456"}, {"00000", "23"}, {"00000", "13"},
        {"00000", "12"},  {"00000", "89"},  {"00000", "3"},   {"00001", "22"}, {"00001", "24"},
        {"00001", "12"},  {"00003", "43"},  {"00003", "22"},
    };
    struct Caso {
        const char* triple;
        const char* derivados; // 1st terminal, 2nd terminal, digit
        const char* premios;   // of the plays above, in their order
    };
    // Worked for "*23": the first terminal is 23 and the second *2. So 123 and 023 pay 0 (star
    // position of the first triple), 456 pays 600, 23 pays 700, 13 and 12 pay 0, 89 pays 50 and 3
    // pays 80. Seller 00001's 22 and 24 pay 70 and 50, and 00003's 43 pays 20 while 22 pays 0.
    const Caso casos[] = {
        {"*23", "23|*2|3", "0|0|600|700|0|0|50|80|70|50|0|20|0"},
        {"1*3", "*3|1*|3", "0|0|600|0|0|0|50|80|0|0|0|20|0"},
        {"12*", "2*|12|*", "0|0|600|0|0|70|50|0|0|0|0|0|0"},
    };
    int n = 0;
    for (const Jugada1& j : jugadas)
        ticket(*db_, QLatin1String(j.vendedor), QString::number(++n),
               {Jugada{QStringLiteral("020"), QLatin1String(j.numero)}});
    for (const Caso& c : casos) {
        const QString triple = QLatin1String(c.triple);
        // Derives the terminals as figures 2-3 and 1-2 of the triple, and the digit as its last
        // figure. For "1*3" this gives "*3", "1*" and "3".
        grabapremios(conexion(), Resultado{QStringLiteral("020"),
                                           {triple, QStringLiteral("456"), QStringLiteral("789")},
                                           {triple.mid(1, 2), triple.left(2), QStringLiteral("89")},
                                           triple.right(1)});
        // The stored terminals and digit must equal the derived ones, since each carries its star
        // only where the triple has one.
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT concat_ws('|', pri_terminal, seg_terminal, prem_digito)"
                                             " FROM premiar WHERE cod_lot = '020'")),
                  QLatin1String(c.derivados));
        // Each case re-records and re-awards 020 on the same tickets. A case's prizes must replace
        // the previous case's: 00000's 23 pays 700 under "*23" and 0 under "1*3".
        ASSERT_EQ(procesa(conexion(), Fecha, QStringLiteral("020")), QStringLiteral("0")) << c.triple;
        QStringList premios;
        n = 0;
        for (const Jugada1& j : jugadas)
            premios << QString::number(premio(QLatin1String(j.vendedor), QString::number(++n)).toDouble());
        EXPECT_EQ(premios.join(u'|'), QLatin1String(c.premios)) << c.triple;
    }
}

TEST_F(PremiosServidorTest, PremiappalListsTheDrawsOfTheDateWithOrWithoutResult)
{
    resultados();
    // A 030 result with a single triple, no terminals or digit, and a three-element list at the
    // end. The listing shows that list in the three columns before procesado.
    grabapremios(conexion(), Resultado{QStringLiteral("030"),
                                       {QStringLiteral("777")},
                                       {},
                                       QString(),
                                       QString(),
                                       QString(),
                                       QString(),
                                       QString(),
                                       {QStringLiteral("12"), QStringLiteral("34"), QStringLiteral("5")}});
    // Runs premiappal with the date between quotes, as one text command.
    platform::db::RecordSet rs = conexion().execute(QStringLiteral("premiappal '") + Fecha +
                                                    QStringLiteral("'"));
    QStringList filas;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList celdas;
        // Reads all 17 columns of each row, so a row that lacks a value shows as adjacent '|'.
        for (int c = 0; c < 17; ++c)
            celdas << rs.value(c).toString();
        filas << celdas.join(QLatin1Char('|'));
    }
    EXPECT_EQ(filas, (QStringList{
                         QStringLiteral("001|ZULIA 12M|123|456|789|23|12|89|345|01|T1|3||||N|45"),
                         QStringLiteral("014|CARACAS 4PM|100|200|300|00|10|99||||0||||N|"),
                         QStringLiteral("030|MARGARITA|777||||||||||12|34|5|N|"),
                     }))
        << "Thursday: 001 and 014 draw; 020 does not; 030 has a result; the special terminal last";
}

// What the processing reads instead of every play: the plays of each day
// summed per seller, lottery, daily-result kind and special play, whoever
// writes them. Every play counts, annulled or not (the processing takes the
// annulled tickets' plays away).
TEST_F(PremiosServidorTest, TheKeptSalesFollowEveryChangeOfThePlays)
{
    // One text line per aggregate, ordered by its key. coalesce turns an empty table into an empty
    // string, so a table with no rows compares equal to QString() at the end.
    const QString filas = QStringLiteral(
        "SELECT coalesce(string_agg(concat_ws(' ', fechaticket, cod_lot, codvendedor, tipo_jugada, especial,"
        " jugadas, venta), ', ' ORDER BY fechaticket, cod_lot, codvendedor, tipo_jugada, especial), '')"
        " FROM %1");
    // Reads the kept sums from ventas_jugadas.
    const QString guardadas = filas.arg(QStringLiteral("ventas_jugadas"));
    // Recounts the same sums straight from the plays. The kind is 1, 2 or 3 for a normal triple,
    // terminal or digit, and 4 or 5 for a special triple or terminal. For example, a special "45"
    // is kind 5, and a normal "7" is kind 3.
    const QString directas = filas.arg(QStringLiteral(
        "(SELECT fechaticket, cod_lot, codvendedor,"
        "  CASE WHEN tipo_jugada = '1' THEN CASE length(numero) WHEN 3 THEN '1' WHEN 2 THEN '2' ELSE '3' END"
        "       ELSE CASE length(numero) WHEN 3 THEN '4' ELSE '5' END END AS tipo_jugada,"
        "  coalesce(especial, '') AS especial, count(*) AS jugadas, sum(monto) AS venta"
        " FROM jugadasticket GROUP BY 1, 2, 3, 4, 5) x"));
    // Ticket A mixes a triple, a terminal of 2.5 and a special triple, giving three kinds in one
    // lottery.
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("A"),
           {{QStringLiteral("001"), QStringLiteral("123")},
            {QStringLiteral("001"), QStringLiteral("12"), QStringLiteral("2.5")},
            {QStringLiteral("001"), QStringLiteral("345"), QStringLiteral("4"), QStringLiteral("T1"),
             QStringLiteral("01")}});
    // An annulled ticket. Its plays must still be counted, because the kept sums include annulled
    // plays.
    ticket(*db_, QStringLiteral("00001"), QStringLiteral("B"), {{QStringLiteral("014"), QStringLiteral("3")}},
           QStringLiteral("SER-1"), true);
    // A ticket on the next day, so the sums hold more than one date.
    ticket(*db_, QStringLiteral("00001"), QStringLiteral("C"),
           {{QStringLiteral("001"), QStringLiteral("45")}}, QStringLiteral("SER-1"), false,
           QStringLiteral("'2026-03-06'"));
    // Non-empty, so the comparison that follows cannot pass as two empty strings.
    ASSERT_NE(db_->scalar(guardadas), QString());
    EXPECT_EQ(db_->scalar(guardadas), db_->scalar(directas));
    // The recount a rebuild reads counts them alike.
    EXPECT_EQ(db_->scalar(filas.arg(QStringLiteral("ventas_jugadas_recuento"))), db_->scalar(directas));
    // Each statement below is followed by a comparison of the kept sums with the recount. They
    // cover inserts across days and lotteries, changes of amount, number kind, lottery and prize,
    // an annulment, deletions and a truncation.
    const char* const cambios[] = {
        // Plays of several tickets, days, lotteries and kinds in one statement.
        "INSERT INTO jugadasticket (codvendedor, nroticket, linea, fechaticket, cod_lot, tipo_jugada, numero,"
        " monto, especial, jugada) VALUES"
        " ('00000', 'A', 10, '2026-03-05', '001', '1', '124', 3, NULL, NULL),"
        " ('00000', 'A', 11, '2026-03-05', '014', '1', '7', 1.25, NULL, NULL),"
        " ('00000', 'A', 12, '2026-03-05', '001', '2', '44', 2, 'T1', '02'),"
        " ('00000', 'A', 13, '2026-03-05', '001', '2', '4', 2, 'T1', '01'),"
        " ('00001', 'B', 10, '2026-03-05', '014', '1', '300', 6, NULL, NULL),"
        " ('00001', 'C', 10, '2026-03-06', '001', '1', '45', 8, NULL, NULL)",
        // A new amount, a number of another kind, another lottery, a prize.
        "UPDATE jugadasticket SET monto = monto + 1 WHERE cod_lot = '001' AND fechaticket = '2026-03-05'",
        "UPDATE jugadasticket SET numero = '77' WHERE nroticket = 'A' AND numero = '124'",
        "UPDATE jugadasticket SET cod_lot = '020' WHERE nroticket = 'B' AND linea = 1",
        "UPDATE jugadasticket SET premio = 5 WHERE nroticket = 'A'",
        // An annulment changes no play.
        "UPDATE tickets SET estadoticket = 'ELI', anulado = 'S' WHERE nroticket = 'C'",
        // Deleting plays, then a ticket with its plays, then everything.
        "DELETE FROM jugadasticket WHERE nroticket = 'A' AND linea IN (1, 12)",
        "DELETE FROM tickets WHERE nroticket = 'B'",
        "TRUNCATE tickets CASCADE",
    };
    for (const char* cambio : cambios) {
        db_->exec(QString::fromUtf8(cambio));
        EXPECT_EQ(db_->scalar(guardadas), db_->scalar(directas)) << cambio;
    }
    // After TRUNCATE tickets CASCADE no play remains, and the kept sums must be empty too.
    EXPECT_EQ(db_->scalar(guardadas), QString());
}

// The processing prices only the plays that can win and takes the sales
// from the kept sums: its prizes equal pricing every play, and its daily
// results a recount of every play of the active tickets, through annulments,
// later sales, a seller's new rate and a corrected result.
TEST_F(PremiosServidorTest, DailyResultsFromTheKeptSalesEqualAFullRecount)
{
    resultados();
    // Seller 00000's ticket wins in several kinds and in 014, so annulling it later moves many
    // sums at once.
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("A"),
           {{QStringLiteral("001"), QStringLiteral("123")},
            {QStringLiteral("001"), QStringLiteral("12"), QStringLiteral("3")},
            {QStringLiteral("001"), QStringLiteral("43"), QStringLiteral("7")},
            {QStringLiteral("001"), QStringLiteral("345"), QStringLiteral("4"), QStringLiteral("T1"),
             QStringLiteral("01")},
            {QStringLiteral("014"), QStringLiteral("01"), QStringLiteral("5")}});
    ticket(*db_, QStringLiteral("00001"), QStringLiteral("B"),
           {{QStringLiteral("001"), QStringLiteral("22")}, {QStringLiteral("001"), QStringLiteral("456")}});
    ticket(*db_, QStringLiteral("00003"), QStringLiteral("C"),
           {{QStringLiteral("001"), QStringLiteral("53")}, {QStringLiteral("001"), QStringLiteral("3")}});
    // D is annulled from the start and is un-annulled later.
    ticket(*db_, QStringLiteral("00002"), QStringLiteral("D"),
           {{QStringLiteral("001"), QStringLiteral("123")}, {QStringLiteral("014"), QStringLiteral("999")}},
           QStringLiteral("SER-1"), true);
    // Four digits of 0.003 at 15 %: 0.00045 each, 0.0018 together.
    ticket(*db_, QStringLiteral("00002"), QStringLiteral("E"),
           {{QStringLiteral("001"), QStringLiteral("3"), QStringLiteral("0.003")},
            {QStringLiteral("001"), QStringLiteral("5"), QStringLiteral("0.003")},
            {QStringLiteral("001"), QStringLiteral("6"), QStringLiteral("0.003")},
            {QStringLiteral("001"), QStringLiteral("7"), QStringLiteral("0.003")}});
    // Seller 00009 has no row for the lottery, so he is paid and charged at his defaults.
    ticket(*db_, QStringLiteral("00009"), QStringLiteral("F"),
           {{QStringLiteral("014"), QStringLiteral("100")}});
    // Beside annulled plays of the same seller, lottery and kind (D now, A later).
    ticket(*db_, QStringLiteral("00002"), QStringLiteral("H"),
           {{QStringLiteral("001"), QStringLiteral("124")}});
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("I"),
           {{QStringLiteral("001"), QStringLiteral("999"), QStringLiteral("2")}});
    // Other sellers' tickets of the annulled tickets' numbers (D now, A
    // later), with plays of the same lotteries and kinds: a ticket number is
    // a seller's own, so theirs stay sold.
    ticket(*db_, QStringLiteral("00001"), QStringLiteral("D"),
           {{QStringLiteral("001"), QStringLiteral("111")}, {QStringLiteral("014"), QStringLiteral("888")}});
    ticket(*db_, QStringLiteral("00002"), QStringLiteral("A"),
           {{QStringLiteral("001"), QStringLiteral("111")}, {QStringLiteral("001"), QStringLiteral("55")}});

    // The daily results of the date as one string, ordered by seller, lottery and kind.
    const QString guardados = QStringLiteral(
        "SELECT coalesce(string_agg(concat_ws(' ', vendedor, cod_lot, tipo_jugada, total_venta, comision,"
        " premios, subtotal), ', ' ORDER BY vendedor, cod_lot, tipo_jugada), '') FROM saldosdias"
        " WHERE fecha = '2026-03-05'");
    // Sales, commission at the seller's rates now on the row's sales, rounded
    // once, prizes the plays keep: every play of the active tickets read.
    const QString recuento = QStringLiteral(
        "SELECT coalesce(string_agg(concat_ws(' ', v, l, c, venta, comision, premios,"
        " venta - comision - premios), ', ' ORDER BY v, l, c), '') FROM ("
        " SELECT p.codvendedor AS v, p.cod_lot AS l, k.c, sum(p.monto) AS venta,"
        "  round(sum(p.monto * CASE k.c WHEN '1' THEN coalesce(vl.comi_tri, d.comi_tri)"
        "   WHEN '2' THEN coalesce(vl.comi_ter, d.comi_ter) WHEN '3' THEN coalesce(vl.comi_digito, "
        "d.comi_digito)"
        "   WHEN '4' THEN coalesce(ve.comi_tri, d.comi_tri) ELSE coalesce(ve.comi_ter, d.comi_ter) END) / "
        "100,"
        "   3) AS comision, sum(p.premio) AS premios"
        " FROM jugadasticket p JOIN tickets t USING (codvendedor, nroticket)"
        " JOIN premiar r ON r.cod_lot = p.cod_lot AND r.fechapremio = p.fechaticket AND r.procesado = 'S'"
        " JOIN vendedor d ON d.codvendedor = p.codvendedor"
        " LEFT JOIN ven_lot vl ON vl.codvendedor = p.codvendedor AND vl.cod_lot = p.cod_lot"
        " LEFT JOIN vendespec ve ON ve.codvendedor = p.codvendedor AND ve.cod_lot = p.cod_lot"
        "  AND ve.especial = p.especial"
        " CROSS JOIN LATERAL (SELECT CASE WHEN p.tipo_jugada = '1' THEN CASE length(p.numero) WHEN 3 THEN '1'"
        "  WHEN 2 THEN '2' ELSE '3' END ELSE CASE length(p.numero) WHEN 3 THEN '4' ELSE '5' END END AS c) k"
        " WHERE t.anulado = 'N' AND p.fechaticket = '2026-03-05' GROUP BY 1, 2, 3) x");
    // Plays whose stored prize is not what pricing every play gives.
    const QString malPremiadas = QStringLiteral(
        "SELECT count(*) FROM proc.jugadas_premiadas('2026-03-05', ARRAY['001', '014']::varchar[]) j"
        " JOIN tickets t USING (codvendedor, nroticket) WHERE t.pagado = 'N' AND j.premio_nuevo <> j.premio");
    // The ASSERT inside the lambda only leaves the lambda. The test goes on to its next step, and
    // the paso message names the step that failed.
    const auto comprueba = [&](const char* paso) {
        ASSERT_EQ(procesa(conexion(), Fecha), QStringLiteral("0")) << paso;
        EXPECT_EQ(db_->scalar(guardados), db_->scalar(recuento)) << paso;
        EXPECT_EQ(db_->scalar(malPremiadas), QStringLiteral("0")) << paso;
        EXPECT_EQ(sumasDescuadradas(), QStringLiteral("0")) << paso << ": the kept sums against a recount";
        EXPECT_EQ(
            db_->scalar(QStringLiteral("SELECT count(*) FROM tickets t WHERE coalesce(montopremio, 0)"
                                       " <> (SELECT sum(premio) FROM jugadasticket j WHERE"
                                       " j.codvendedor = t.codvendedor AND j.nroticket = t.nroticket)")),
            QStringLiteral("0"))
            << paso;
    };

    comprueba("first processing");
    // E's four digits at 0.003 each carry 15 %, which is 0.0018 for the row and rounds to 0.002.
    // Rounding each play's 0.00045 first would give 0.000.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT comision FROM saldosdias WHERE vendedor = '00002'"
                                         " AND tipo_jugada = '3'")),
              QStringLiteral("0.002"))
        << "the row's commission is rounded once, not each play's";
    // E's 0.024 is the winning digit 3 at 0.003 times the factor 8 (80 for an amount of 10 in the
    // first test).
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT sum(premios) FROM saldosdias")), QStringLiteral("12791.024"))
        << "A 6000 + 21 + 2000, B 70 + 600, C 20 (comodin) + 80, E 0.024, F 4000 (defaults); D is annulled";

    // Annulling a winning ticket after processing. The next processing must take away its sales
    // and prizes.
    db_->exec(
        QStringLiteral("UPDATE tickets SET estadoticket = 'ELI', anulado = 'S' WHERE codvendedor = '00000'"
                       " AND nroticket = 'A'"));
    comprueba("a winning ticket annulled");
    // A sale made after the first processing, in both lotteries.
    ticket(*db_, QStringLiteral("00001"), QStringLiteral("G"),
           {{QStringLiteral("001"), QStringLiteral("123")}, {QStringLiteral("014"), QStringLiteral("10")}});
    db_->exec(
        QStringLiteral("UPDATE tickets SET estadoticket = 'ACT', anulado = 'N' WHERE codvendedor = '00002'"
                       " AND nroticket = 'D'"));
    comprueba("a sale after processing, an annulment undone");
    // Rates changed after processing. The recount reads the current rates, so the daily results
    // must follow them.
    db_->exec(QStringLiteral("UPDATE ven_lot SET comi_tri = 12.345 WHERE codvendedor = '00001';"
                             "UPDATE vendedor SET comi_ter = 9.5 WHERE codvendedor = '00009'"));
    comprueba("new commission rates");
    // Changes the 001 result, so prizes move to the plays that now win.
    grabapremios(conexion(), Resultado{QStringLiteral("001"),
                                       {QStringLiteral("321"), QStringLiteral("123"), QStringLiteral("789")},
                                       {QStringLiteral("53"), QStringLiteral("32"), QStringLiteral("22")},
                                       QStringLiteral("7")});
    comprueba("a corrected result");
    // Ticket C is seller 00003's only ticket. Deleting it must remove every daily result row of
    // that seller.
    db_->exec(QStringLiteral("DELETE FROM jugadasticket WHERE nroticket = 'G' AND cod_lot = '014';"
                             "DELETE FROM tickets WHERE nroticket = 'C'"));
    comprueba("plays and a ticket deleted");
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM saldosdias WHERE vendedor = '00003'")),
              QStringLiteral("0"));
    // A second processing with no change in between must agree exactly as well.
    comprueba("processed again, nothing changed");

    // After the taxes: a result no longer sold loses its row, the day's
    // processed taxes stay where the tax processing keeps them, and the
    // kept sums follow.
    ASSERT_EQ(db_->scalar(QStringLiteral("SELECT return_value FROM proc.Proceseimpuestos('05/03/2026')")),
              QStringLiteral("0"));
    // The tax processing must leave the kept sums in step with the daily results.
    EXPECT_EQ(sumasDescuadradas(), QStringLiteral("0")) << "after the taxes";
    // F is seller 00009's only ticket on 014, so annulling it leaves that result with no sales.
    db_->exec(QStringLiteral("UPDATE tickets SET estadoticket = 'ELI', anulado = 'S' WHERE nroticket = 'F'"));
    ASSERT_EQ(procesa(conexion(), Fecha), QStringLiteral("0"));
    EXPECT_EQ(sumasDescuadradas(), QStringLiteral("0")) << "a ticket annulled after the taxes";
    // The row of a result no longer sold is removed from the daily results.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM saldosdias"
                                         " WHERE vendedor = '00009' AND cod_lot = '014'")),
              QStringLiteral("0"));
    // The day's processed tax row of seller 00009 stays, even though one of its daily results went
    // away.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM impuestos_dia"
                                         " WHERE vendedor = '00009' AND fecha = '2026-03-05'")),
              QStringLiteral("1"));
    // Restoring F, after the taxes, brings its daily result back, and every check must hold again.
    db_->exec(QStringLiteral("UPDATE tickets SET estadoticket = 'ACT', anulado = 'N' WHERE nroticket = 'F'"));
    comprueba("the annulment undone after the taxes");
}

// A new daily result carries the codes of its taxing bodies (the board and
// operator of its lottery, the seller's municipality) as the tax processing
// derives them; the taxes of a processed seller-day keep what they stored.
TEST_F(PremiosServidorTest, DailyResultsCarryTheirTaxingBodiesAsTaxProcessingDerivesThem)
{
    // Two boards, one operator, one region and one municipality. Lottery 001 gets board J1 and
    // operator O1. Seller 00000 gets the municipality and region, and 00001 only the region.
    db_->exec(QStringLiteral(
        "INSERT INTO juntas (codigo_junta, descripcion_junta, tasa_junta) VALUES ('J1', 'JUNTA 1', 5),"
        " ('J2', 'JUNTA 2', 4);"
        "INSERT INTO operadoras (codigo_operadora, descripcion_operadora) VALUES ('O1', 'OPERADORA');"
        "INSERT INTO gobernacion (codigo_gobernacion, descri_gobernacion) VALUES ('ZUL', 'ZULIA');"
        "INSERT INTO alcaldia (codigo_alcaldia, codigo_gobernacion, descri_alcaldia, tasa_alcaldia)"
        " VALUES ('MBO', 'ZUL', 'MARACAIBO', 0.9);"
        "UPDATE loterias SET codigo_junta = 'J1', codigo_operadora = 'O1' WHERE cod_lot = '001';"
        "UPDATE vendedor SET codigo_alcaldia = 'MBO', codigo_gobernacion = 'ZUL' WHERE codvendedor = '00000';"
        "UPDATE vendedor SET codigo_gobernacion = 'ZUL' WHERE codvendedor = '00001'"));
    resultados();
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("A"),
           {{QStringLiteral("001"), QStringLiteral("123")}, {QStringLiteral("014"), QStringLiteral("12")}});
    ticket(*db_, QStringLiteral("00001"), QStringLiteral("B"),
           {{QStringLiteral("001"), QStringLiteral("45")}});
    // One line per daily result, with '-' for a missing code, so the expected strings show where a
    // body is absent.
    const QString codigos = QStringLiteral(
        "SELECT string_agg(concat_ws('|', vendedor, cod_lot, tipo_jugada, coalesce(codigo_junta, '-'),"
        " coalesce(codigo_operadora, '-'), coalesce(codigo_alcaldia, '-'), coalesce(codigo_gobernacion, "
        "'-')),"
        " ', ' ORDER BY vendedor, cod_lot, tipo_jugada) FROM saldosdias");
    // Counts daily results whose four codes differ from those tasas_vigentes gives for the same
    // seller and lottery. IS DISTINCT FROM treats two NULLs as equal.
    const QString comoImpuestos = QStringLiteral(
        "SELECT count(*) FROM saldosdias s JOIN tasas_vigentes t ON t.vendedor = s.vendedor"
        " AND t.cod_lot = s.cod_lot WHERE (s.codigo_junta, s.codigo_operadora, s.codigo_alcaldia,"
        " s.codigo_gobernacion) IS DISTINCT FROM (t.codigo_junta, t.codigo_operadora, t.codigo_alcaldia,"
        " t.codigo_gobernacion)");

    ASSERT_EQ(procesa(conexion(), Fecha), QStringLiteral("0"));
    // 014 has no board or operator. Seller 00001 has a region but no municipality, and both of
    // those show '-'.
    EXPECT_EQ(db_->scalar(codigos), QStringLiteral("00000|001|1|J1|O1|MBO|ZUL, 00000|014|2|-|-|MBO|ZUL,"
                                                   " 00001|001|2|J1|O1|-|-"))
        << "a seller with a region and no municipality owes no municipality";
    EXPECT_EQ(db_->scalar(comoImpuestos), QStringLiteral("0"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM saldosdias WHERE impuestos_procesados = 'S'")),
              QStringLiteral("0"))
        << "the codes are set, the taxes are not processed";
    ASSERT_EQ(db_->scalar(QStringLiteral("SELECT return_value FROM proc.Proceseimpuestos('05/03/2026')")),
              QStringLiteral("0"));
    EXPECT_EQ(db_->scalar(codigos), QStringLiteral("00000|001|1|J1|O1|MBO|ZUL, 00000|014|2|-|-|MBO|ZUL,"
                                                   " 00001|001|2|J1|O1|-|-"))
        << "the tax processing finds the same codes";

    // The board changes: the daily results get the new one from prize
    // processing; the taxes of a processed seller-day keep the bodies they
    // stored, for a row it gains later too; a seller-day not processed
    // shows its rows' own.
    db_->exec(QStringLiteral("DELETE FROM impuestos_dia WHERE vendedor = '00001';"
                             "UPDATE loterias SET codigo_junta = 'J2' WHERE cod_lot = '001'"));
    // A new digit play gives seller 00000 a kind-3 row that the taxes never saw.
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("C"),
           {{QStringLiteral("001"), QStringLiteral("123")}, {QStringLiteral("001"), QStringLiteral("3")}});
    ASSERT_EQ(procesa(conexion(), Fecha), QStringLiteral("0"));
    // After prize processing, every 001 daily result carries the new board, J2.
    EXPECT_EQ(db_->scalar(codigos), QStringLiteral("00000|001|1|J2|O1|MBO|ZUL, 00000|001|3|J2|O1|MBO|ZUL,"
                                                   " 00000|014|2|-|-|MBO|ZUL, 00001|001|2|J2|O1|-|-"));
    // The same query, read from proc.saldosdias_impuestos instead. Seller 00000's processed day,
    // including the new kind-3 row, keeps J1, while the unprocessed 00001 shows J2.
    QString procesados = codigos;
    procesados.replace(QStringLiteral("FROM saldosdias"), QStringLiteral("FROM proc.saldosdias_impuestos"));
    EXPECT_EQ(db_->scalar(procesados), QStringLiteral("00000|001|1|J1|O1|MBO|ZUL, 00000|001|3|J1|O1|MBO|ZUL,"
                                                      " 00000|014|2|-|-|MBO|ZUL, 00001|001|2|J2|O1|-|-"));
}

// A day whose sales came in after the last ANALYZE is one the statistics do
// not hold: the processings plan it without nested loops, for their own
// statements only (the caller's transaction gets its planner settings
// back), and award it as any other day.
TEST_F(PremiosServidorTest, ADayTheStatisticsLackIsAwardedAndTheCallersPlanningIsKept)
{
    const QString nuevo = QStringLiteral("'2026-03-06'");
    // Asks proc.estadisticas_con_dia whether the table's statistics on the column hold the given
    // day, given as a quoted date literal. It answers 't' or 'f'.
    const QString sabe = QStringLiteral("SELECT proc.estadisticas_con_dia('%1', '%2', %3)");
    EXPECT_EQ(db_->scalar(sabe.arg(QStringLiteral("jugadasticket"), QStringLiteral("fechaticket"), FechaSql)),
              QStringLiteral("f"))
        << "a table never analysed holds no day";
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("A"),
           {{QStringLiteral("001"), QStringLiteral("123")}});
    ticket(*db_, QStringLiteral("00001"), QStringLiteral("C"),
           {{QStringLiteral("014"), QStringLiteral("77")}});
    // The statistics are taken while only the date's two tickets exist.
    db_->exec(QStringLiteral("ANALYZE tickets, jugadasticket, ventas_jugadas"));
    // A ticket on 2026-03-06, sold after the ANALYZE, so no table's statistics hold that day.
    ticket(*db_, QStringLiteral("00001"), QStringLiteral("B"),
           {{QStringLiteral("001"), QStringLiteral("123")}}, QStringLiteral("SER-1"), false, nuevo);
    for (const char* tabla : {"jugadasticket", "tickets", "ventas_jugadas"}) {
        EXPECT_EQ(db_->scalar(sabe.arg(QLatin1String(tabla), QStringLiteral("fechaticket"), FechaSql)),
                  QStringLiteral("t"))
            << tabla;
        EXPECT_EQ(db_->scalar(sabe.arg(QLatin1String(tabla), QStringLiteral("fechaticket"), nuevo)),
                  QStringLiteral("f"))
            << tabla;
    }

    Resultado r{QStringLiteral("001"),
                {QStringLiteral("123"), QStringLiteral("456"), QStringLiteral("789")},
                {QStringLiteral("23"), QStringLiteral("12"), QStringLiteral("89")},
                QStringLiteral("3")};
    // Records the result for the new day, not for Fecha.
    r.fecha = QStringLiteral("06/03/2026");
    grabapremios(conexion(), r);
    // A transaction on db_ with nested loops on and plan_cache_mode auto. Both processings run on
    // db_ inside it, so the settings they leave behind can be read in the same transaction.
    db_->exec(QStringLiteral("BEGIN; SET LOCAL enable_nestloop = on; SET LOCAL plan_cache_mode = auto"));
    const QString planes = QStringLiteral(
        "SELECT current_setting('enable_nestloop') || ' ' || current_setting('plan_cache_mode')");
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT proc.Procesepremios2('06/03/2026')")), QStringLiteral("0"));
    // After the prize processing, the caller's settings read "on auto" again, as they were set.
    EXPECT_EQ(db_->scalar(planes), QStringLiteral("on auto"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT proc.Proceseimpuestos('06/03/2026')")), QStringLiteral("0"));
    EXPECT_EQ(db_->scalar(planes), QStringLiteral("on auto"));
    // Commits, so the award and the taxes of the new day stay for the checks below.
    db_->exec(QStringLiteral("COMMIT"));

    // Awarded as the same day analysed is.
    EXPECT_EQ(db_->scalar(
                  QStringLiteral("SELECT premiado || ' ' || montopremio FROM tickets WHERE nroticket = 'B'")),
              db_->scalar(QStringLiteral("SELECT 'S ' || premio FROM jugadasticket WHERE nroticket = 'B'")));
    // Requires B to have won, so the equality above cannot pass with both sides unawarded.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT premiado FROM tickets WHERE nroticket = 'B'")),
              QStringLiteral("S"));
    EXPECT_EQ(sumasDescuadradas(), QStringLiteral("0"));
}
