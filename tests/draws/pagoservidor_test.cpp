// The server side of ticket verification and payment: every return code,
// who may be paid, the expiry boundary, and two operators paying one ticket
// at the same moment.

#include "datossorteos.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"

#include <atomic>
#include <thread>

using namespace datossorteos;

namespace {

// Fixture for every test below. On top of ConBase it sets up five tickets for the test date,
// processes that date, records the neighbouring days' results and pays one ticket. Each test
// therefore starts from the same mix of prized, prizeless, annulled, paid and foreign tickets,
// with the server clock on the last payable second.
class PagoServidorTest : public ConBase {
protected:
    // Builds a result for another date. Every lottery passed gets the same triples, pairs and last
    // field, so only the lottery code and fecha tell these results apart.
    static Resultado otroDia(const QString& loteria, const QString& fecha)
    {
        Resultado r{loteria,
                    {QStringLiteral("555"), QStringLiteral("600"), QStringLiteral("700")},
                    {QStringLiteral("55"), QStringLiteral("12"), QStringLiteral("00")},
                    QStringLiteral("5")};
        // Only the date separates these results from the test date's. The same lotteries on other
        // days must not reach tickets sold on the test date, and the expectations below rely on
        // that.
        r.fecha = fecha;
        return r;
    }

    void SetUp() override
    {
        ConBase::SetUp();
        // Returning on a fatal failure from ConBase::SetUp keeps the inserts below from running on
        // a setup that already failed; gtest still reports that failure.
        if (HasFatalFailure())
            return;
        resultados();
        // Seller 00000 with serial AB12 and seller 00001 with serial CD34 both hold number
        // 0000000001 and the same bet. The case table uses this pair to show that a serial is
        // matched together with its seller, not with the number alone.
        ticket(*db_, QStringLiteral("00000"), QStringLiteral("0000000001"),
               {{QStringLiteral("001"), QStringLiteral("123")}}, QStringLiteral("AB12"));
        ticket(*db_, QStringLiteral("00001"), QStringLiteral("0000000001"),
               {{QStringLiteral("001"), QStringLiteral("123")}}, QStringLiteral("CD34"));
        // EF56 bets 999 on 001, which the cases expect to win nothing (code 3).
        ticket(*db_, QStringLiteral("00000"), QStringLiteral("0000000002"),
               {{QStringLiteral("001"), QStringLiteral("999")}}, QStringLiteral("EF56"));
        // GH78 is the only ticket created with the trailing true, and the cases expect it to
        // answer 9 in both modes.
        ticket(*db_, QStringLiteral("00000"), QStringLiteral("0000000003"),
               {{QStringLiteral("001"), QStringLiteral("123")}}, QStringLiteral("GH78"), true);
        ticket(*db_, QStringLiteral("00000"), QStringLiteral("0000000004"),
               {{QStringLiteral("001"), QStringLiteral("123")}}, QStringLiteral("IJ90"));
        // Processes the test date's results before any payment. Tickets of an unprocessed lottery
        // answer 10 instead of their prize.
        ASSERT_EQ(procesa(conexion(), Fecha), QStringLiteral("0"));
        // The lotteries drawn on other dates too: 001 and 020 the day before,
        // processed; 001 the day after, not processed yet. A ticket is
        // judged by the results of its own date only.
        for (const char* lot : {"001", "020"})
            grabapremios(conexion(), otroDia(QLatin1String(lot), QStringLiteral("04/03/2026")));
        // The day before is processed and the day after is not. If a ticket were judged by another
        // date's results, the test date's tickets would get 10 from the day after or a different
        // prize from the day before.
        ASSERT_EQ(procesa(conexion(), QStringLiteral("04/03/2026")), QStringLiteral("0"));
        grabapremios(conexion(), otroDia(QStringLiteral("001"), QStringLiteral("06/03/2026")));
        // Seller 00000 keeps tickets 5 days: the 5th of March is payable up to the 10th.
        db_->setServerClock(QStringLiteral("2026-03-10 23:59:59"));
        // Paying IJ90 at this clock checks that the last second of its seller's days is still
        // payable. It also leaves one ticket already paid, which later tests expect to answer 55
        // on verification and 6 on payment.
        ASSERT_EQ(pagaticket(conexion(), QStringLiteral("IJ90"), QStringLiteral("00000"), QStringLiteral("1"),
                             QStringLiteral("0000000004"))
                      .codigo,
                  QStringLiteral("0"));
    }
};

} // namespace

TEST_F(PagoServidorTest, VerificationAndPaymentAnswerTheirCodes)
{
    // Each case is one call. modo "0" verifies and "1" pays; codigo is the expected return code;
    // filas is the number of ticket rows returned, 1 when seller, number and serial match a ticket
    // and 0 otherwise.
    struct Caso {
        const char* serial;
        const char* vendedor;
        const char* modo;
        const char* numero;
        const char* codigo;
        int filas;
        const char* porque;
    };
    // The cases share the fixture's state and none of them may pay. Every mode-1 case hits a
    // ticket that is prizeless, annulled, already paid or not found, so pagado stays unchanged
    // whatever the order.
    const Caso casos[] = {
        {"AB12", "00000", "0", "0000000001", "0", 1, "a prized, unpaid ticket"},
        {"AB12", "00000", "0", " 0000000001 ", "0", 1, "the number is trimmed"},
        {"EF56", "00000", "0", "0000000002", "3", 1, "no prize"},
        {"EF56", "00000", "1", "0000000002", "3", 1, "no prize, paying"},
        {"GH78", "00000", "0", "0000000003", "9", 1, "annulled"},
        {"GH78", "00000", "1", "0000000003", "9", 1, "annulled, paying"},
        {"IJ90", "00000", "0", "0000000004", "55", 1, "paid: verification shows the row"},
        {"IJ90", "00000", "1", "0000000004", "6", 1, "paid: a second payment"},
        {"XX99", "00000", "0", "0000000001", "8", 0, "wrong serial"},
        {"XX99", "00000", "1", "0000000001", "8", 0, "wrong serial, paying"},
        {"CD34", "00000", "1", "0000000001", "8", 0, "another seller's serial for this number"},
        {"AB12", "00002", "0", "0000000001", "8", 0, "a seller with no such ticket"},
        {"AB12", "00000", "0", "0000000099", "8", 0, "no such number"},
    };
    // Failures are reported with porque instead of asserted, so every case runs and all mismatches
    // show in one run.
    for (const Caso& c : casos) {
        const Respuesta r = pagaticket(conexion(), QLatin1String(c.serial), QLatin1String(c.vendedor),
                                       QLatin1String(c.modo), QLatin1String(c.numero));
        EXPECT_EQ(r.codigo, QLatin1String(c.codigo)) << c.porque;
        EXPECT_EQ(r.filas, c.filas) << c.porque;
    }
    // Only IJ90, paid in SetUp, may be marked paid; a mode-1 case that paid would add a second
    // row.
    EXPECT_EQ(db_->rows(QStringLiteral("SELECT codvendedor, nroticket FROM tickets WHERE pagado = 'S'")),
              (QStringList{QStringLiteral("00000|0000000004")}))
        << "none of these paid anything";
}

TEST_F(PagoServidorTest, PaymentRecordsTheOperatorAndShowsAsPaidAfterwards)
{
    // Seller 00001 does have number 0000000001, but under serial CD34. AB12 belongs to 00000, so
    // this pair is not found (8). ASSERT stops the test if the wrong pair answered otherwise,
    // since the checks below assume nothing was paid yet.
    const Respuesta r = pagaticket(conexion(), QStringLiteral("AB12"), QStringLiteral("00001"),
                                   QStringLiteral("1"), QStringLiteral("0000000001"),
                                   QStringLiteral("CAJA1"));
    ASSERT_EQ(r.codigo, QStringLiteral("8")) << "the right number of another seller";
    EXPECT_EQ(pagaticket(conexion(), QStringLiteral("AB12"), QStringLiteral("00000"), QStringLiteral("1"),
                         QStringLiteral("0000000001"), QStringLiteral("CAJA1"))
                  .codigo,
              QStringLiteral("0"));
    // The concatenation reads S, then the operator passed, then the server clock from SetUp,
    // 2026-03-10 23:59:59. One comparison thus checks the flag, who paid and when.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT pagado || operadorpago || fechapago FROM tickets"
                                         " WHERE codvendedor = '00000' AND nroticket = '0000000001'")),
              QStringLiteral("SCAJA12026-03-10 23:59:59"));
    // The other seller's ticket with the same number stays unpaid, because the payment touched
    // only seller 00000's row.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT pagado FROM tickets WHERE codvendedor = '00001'")),
              QStringLiteral("N"));
    // Once paid, verification answers 55 instead of 0, the same code the case table expects for
    // IJ90.
    EXPECT_EQ(pagaticket(conexion(), QStringLiteral("AB12"), QStringLiteral("00000"), QStringLiteral("0"),
                         QStringLiteral("0000000001"))
                  .codigo,
              QStringLiteral("55"));
}

TEST_F(PagoServidorTest, ATicketExpiresTheDayAfterItsSellersLastDay)
{
    // This is one second past the clock set in SetUp. Sold on the 5th with 5 days, the ticket is
    // payable through the 10th and expired from 00:00:00 on the 11th.
    db_->setServerClock(QStringLiteral("2026-03-11 00:00:00"));
    // Expiry answers 7 in both modes even though the ticket still has its prize and is unpaid.
    EXPECT_EQ(pagaticket(conexion(), QStringLiteral("AB12"), QStringLiteral("00000"), QStringLiteral("0"),
                         QStringLiteral("0000000001"))
                  .codigo,
              QStringLiteral("7"));
    EXPECT_EQ(pagaticket(conexion(), QStringLiteral("AB12"), QStringLiteral("00000"), QStringLiteral("1"),
                         QStringLiteral("0000000001"))
                  .codigo,
              QStringLiteral("7"));
    // ticket_caducado takes the sale date, the days and the day judged. 5 March plus 5 days
    // reaches 10 March, giving false, and 11 March gives true; the ::text casts join both into one
    // string.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT ticket_caducado('2026-03-05', 5, '2026-03-10')::text ||"
                                         " ticket_caducado('2026-03-05', 5, '2026-03-11')::text")),
              QStringLiteral("falsetrue"));
    // The refused payment left the ticket unpaid.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT pagado FROM tickets WHERE nroticket = '0000000001'"
                                         " AND codvendedor = '00000'")),
              QStringLiteral("N"));
}

TEST_F(PagoServidorTest, AnUnknownModeIsAnError)
{
    // A mode other than "0" or "1" gets no return code; it raises DbError.
    EXPECT_THROW(pagaticket(conexion(), QStringLiteral("AB12"), QStringLiteral("00000"), QStringLiteral("2"),
                            QStringLiteral("0000000001")),
                 platform::db::DbError);
    // An explicit null QString as operator raises DbError. The fixture's call without an operator
    // argument pays, so omitting the argument and passing a null one are not the same.
    EXPECT_THROW(pagaticket(conexion(), QStringLiteral("AB12"), QStringLiteral("00000"), QStringLiteral("1"),
                            QStringLiteral("0000000001"), QString()),
                 platform::db::DbError)
        << "a payment names its operator";
}

TEST_F(PagoServidorTest, APaymentByAnOperatorThatIsNoneIsRefusedAndPaysNothing)
{
    const char* const operadores[] = {
        "NADIE",              // names no operator
        "admin",              // codes compare as stored
        "AD\xF0\x9F\x98\x80", // an emoji
        "CAJA\xE2\x80\x8B",   // a zero-width space
        " ",                  // blank
    };
    // Each value must raise DbError. One that was accepted would mark the ticket paid, which the
    // check after the loop would show.
    for (const char* operador : operadores) {
        EXPECT_THROW(pagaticket(conexion(), QStringLiteral("AB12"), QStringLiteral("00000"),
                                QStringLiteral("1"), QStringLiteral("0000000001"),
                                QString::fromUtf8(operador)),
                     platform::db::DbError)
            << operador;
    }
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT pagado FROM tickets WHERE codvendedor = '00000'"
                                         " AND nroticket = '0000000001'")),
              QStringLiteral("N"));
}

// Operator A pays inside an open transaction and holds the ticket; B pays
// the same ticket from another connection and waits for A's row; A commits.
// No timing: B is known to wait once the server shows it waiting on a lock.
TEST_F(PagoServidorTest, TwoOperatorsPayingOneTicketAtOnceRecordOnePayment)
{
    // These two connections are separate from conexion() and db_. A's open transaction and B's
    // blocked call are therefore distinct server sessions that db_ can watch.
    platform::db::Connection a;
    platform::db::Connection b;
    a.open(db_->connectionString());
    b.open(db_->connectionString());
    // B's backend pid lets the main thread find B's session in pg_stat_activity.
    const QString pidB = b.execute(QStringLiteral("SELECT pg_backend_pid()")).value(0).toString();

    // The transaction keeps A's payment uncommitted until t.commit(), so the ticket row stays
    // locked while B tries to pay.
    platform::db::Transaction t(a);
    // This call answers 0 at once, but its change is visible to no other session until the commit.
    const Respuesta primero = pagaticket(a, QStringLiteral("AB12"), QStringLiteral("00000"),
                                         QStringLiteral("1"), QStringLiteral("0000000001"),
                                         QStringLiteral("OPA"));
    Respuesta segundo;
    std::string fallo;
    // Exceptions are caught inside the thread because one escaping a std::thread terminates the
    // process. The message goes to fallo and is checked after join.
    std::thread otro([&] {
        try {
            segundo = pagaticket(b, QStringLiteral("AB12"), QStringLiteral("00000"), QStringLiteral("1"),
                                 QStringLiteral("0000000001"), QStringLiteral("OPB"));
        } catch (const std::exception& e) {
            fallo = e.what();
        }
    });
    // Polls through db_ until B's session shows wait_event_type Lock, which proves B reached A's
    // row and is blocked. Committing earlier would let B run after A with no overlap tested; yield
    // only gives up the CPU between polls.
    while (db_->scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1"
                                      " AND wait_event_type = 'Lock'")
                           .arg(pidB)) != QStringLiteral("1"))
        std::this_thread::yield();
    // Releasing A's row lets B read the ticket as paid, so B answers 6 instead of paying again.
    t.commit();
    // join makes the thread's writes to segundo and fallo visible to the reads below.
    otro.join();

    EXPECT_TRUE(fallo.empty()) << fallo;
    EXPECT_EQ(primero.codigo, QStringLiteral("0"));
    EXPECT_EQ(segundo.codigo, QStringLiteral("6"));
    // The recorded operator is A's, so B's call left the row as A committed it.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT operadorpago FROM tickets WHERE codvendedor = '00000'"
                                         " AND nroticket = '0000000001'")),
              QStringLiteral("OPA"));
}

// A ticket plays 001 and 020 of one date; 020 is drawn later. Paid when only
// 001 is processed, it would lose 020's prize: until every lottery it plays
// has a processed result for its date, both calls answer 10 and nothing is
// paid, whether 020's result is not recorded yet or recorded and not
// processed. Processed, the ticket is paid both prizes.
TEST_F(PagoServidorTest, ATicketIsPaidOnlyWhenEveryLotteryItPlaysIsProcessed)
{
    // KL12 plays two lotteries on the test date: 123 on 001 and 555 on 020.
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("0000000005"),
           {{QStringLiteral("001"), QStringLiteral("123")}, {QStringLiteral("020"), QStringLiteral("555")}},
           QStringLiteral("KL12"));
    // Processing only 001 covers the new ticket's 001 play; 020 has no result for this date yet.
    ASSERT_EQ(procesa(conexion(), Fecha, QStringLiteral("001")), QStringLiteral("0"));
    // responde returns KL12's code for a given mode, so each step checks both verification and
    // payment.
    const auto responde = [this](const char* modo) {
        return pagaticket(conexion(), QStringLiteral("KL12"), QStringLiteral("00000"), QLatin1String(modo),
                          QStringLiteral("0000000005"))
            .codigo;
    };
    EXPECT_EQ(responde("0"), QStringLiteral("10")) << "020 has no result recorded yet";
    EXPECT_EQ(responde("1"), QStringLiteral("10")) << "020 has no result recorded yet";
    // The wait is judged per ticket. AB12, of the same seller and date but playing only 001, is
    // answered normally.
    EXPECT_EQ(pagaticket(conexion(), QStringLiteral("AB12"), QStringLiteral("00000"), QStringLiteral("0"),
                         QStringLiteral("0000000001"))
                  .codigo,
              QStringLiteral("0"))
        << "a ticket of the same seller and day that plays only 001";

    // Unlike otroDia, this result sets no fecha; the calls after it treat it as the ticket's
    // date's 020 result, recorded but not processed. Its first triple, 555, matches the ticket's
    // play.
    grabapremios(conexion(), Resultado{QStringLiteral("020"),
                                       {QStringLiteral("555"), QStringLiteral("600"), QStringLiteral("700")},
                                       {QStringLiteral("55"), QStringLiteral("55"), QStringLiteral("00")},
                                       QStringLiteral("5")});
    EXPECT_EQ(responde("0"), QStringLiteral("10")) << "020 recorded, not processed";
    EXPECT_EQ(responde("1"), QStringLiteral("10")) << "020 recorded, not processed";
    // Mode 1 answered 10 and left the ticket unpaid.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT pagado FROM tickets WHERE nroticket = '0000000005'")),
              QStringLiteral("N"));

    // Processing 020 for the test date completes the ticket's lotteries, so both calls now answer
    // 0 and mode 1 pays.
    ASSERT_EQ(procesa(conexion(), Fecha, QStringLiteral("020")), QStringLiteral("0"));
    EXPECT_EQ(responde("0"), QStringLiteral("0"));
    EXPECT_EQ(responde("1"), QStringLiteral("0"));
    // 6000 for 123 on 001 plus 6000 for 555 on 020 makes 12000, and montopremio prints with three
    // decimals.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT pagado || montopremio FROM tickets"
                                         " WHERE nroticket = '0000000005'")),
              QStringLiteral("S12000.000"))
        << "both prizes (10 x 600 each) paid";
    // saldosdias holds the seller's 020 share on its own: 6000 of the 12000.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT premios FROM saldosdias WHERE vendedor = '00000'"
                                         " AND cod_lot = '020'")),
              QStringLiteral("6000.000"))
        << "the seller's result of 020 holds the prize";
}

// 001's first triple is corrected after the ticket won by it: the result is
// no longer processed, so the old prize is neither verified nor paid (10);
// processed again, the ticket has no prize (3). A ticket paid before the
// correction stays paid.
TEST_F(PagoServidorTest, ACorrectedResultPaysNothingUntilItIsProcessedAgain)
{
    // responde fixes seller 00000 and varies serial, mode and number.
    const auto responde = [this](const char* serial, const char* modo, const char* numero) {
        return pagaticket(conexion(), QLatin1String(serial), QStringLiteral("00000"), QLatin1String(modo),
                          QLatin1String(numero))
            .codigo;
    };
    // AB12's prize is checked before the new result is recorded, so the later 10 is the effect of
    // that result.
    ASSERT_EQ(responde("AB12", "0", "0000000001"), QStringLiteral("0"));
    // A new 001 result for the test date is recorded without calling procesa; 123 appears in none
    // of its triples.
    grabapremios(conexion(), Resultado{QStringLiteral("001"),
                                       {QStringLiteral("321"), QStringLiteral("456"), QStringLiteral("789")},
                                       {QStringLiteral("21"), QStringLiteral("32"), QStringLiteral("89")},
                                       QStringLiteral("1")});
    // AB12 answered 0 a moment ago and now answers 10, so the earlier prize is neither verified
    // nor paid.
    EXPECT_EQ(responde("AB12", "0", "0000000001"), QStringLiteral("10"));
    EXPECT_EQ(responde("AB12", "1", "0000000001"), QStringLiteral("10"));
    // A paid ticket's answers take precedence over 10: IJ90 still answers 55 and 6.
    EXPECT_EQ(responde("IJ90", "0", "0000000004"), QStringLiteral("55")) << "paid before the correction";
    EXPECT_EQ(responde("IJ90", "1", "0000000004"), QStringLiteral("6")) << "paid before the correction";

    // Once processed, 123 matches none of 321, 456 or 789, so AB12 has no prize (3).
    ASSERT_EQ(procesa(conexion(), Fecha, QStringLiteral("001")), QStringLiteral("0"));
    EXPECT_EQ(responde("AB12", "0", "0000000001"), QStringLiteral("3"));
    EXPECT_EQ(responde("AB12", "1", "0000000001"), QStringLiteral("3"));
    // Only IJ90 stays paid; the mode-1 calls paid nothing.
    EXPECT_EQ(db_->rows(QStringLiteral("SELECT nroticket FROM tickets WHERE pagado = 'S'")),
              QStringList{QStringLiteral("0000000004")});
}

// The operator verified a ticket and was shown its prize; before he
// confirms, 001's first and second triples are corrected (swapped) and
// processed again, so a ticket of 123 goes from 6000 to 600 and one of 456
// from 600 to 6000. A payment naming the prize shown pays only if it is
// still the ticket's prize: otherwise 11, nothing paid, and the row shows
// the prize as it now stands. The call of five arguments judges afresh.
TEST_F(PagoServidorTest, APaymentPaysOnlyThePrizeTheOperatorConfirmed)
{
    // MN34 and OP56 both play 456, which wins 600 before the correction and 6000 after it.
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("0000000005"),
           {{QStringLiteral("001"), QStringLiteral("456")}}, QStringLiteral("MN34"));
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("0000000006"),
           {{QStringLiteral("001"), QStringLiteral("456")}}, QStringLiteral("OP56"));
    // Processing 001 again gives the new tickets their 600 prize before anything is verified.
    ASSERT_EQ(procesa(conexion(), Fecha, QStringLiteral("001")), QStringLiteral("0"));
    // verifica returns the prize a verification shows, the amount an operator would confirm.
    const auto verifica = [this](const char* serial, const char* numero) {
        return pagaticket(conexion(), QLatin1String(serial), QStringLiteral("00000"), QStringLiteral("0"),
                          QLatin1String(numero))
            .premio;
    };
    ASSERT_EQ(verifica("AB12", "0000000001"), QStringLiteral("6000"));
    ASSERT_EQ(verifica("MN34", "0000000005"), QStringLiteral("600"));
    // Swaps the first two triples, so 123 drops from 6000 to 600 and 456 rises from 600 to 6000.
    grabapremios(conexion(), Resultado{QStringLiteral("001"),
                                       {QStringLiteral("456"), QStringLiteral("123"), QStringLiteral("789")},
                                       {QStringLiteral("23"), QStringLiteral("12"), QStringLiteral("89")},
                                       QStringLiteral("3")});
    // This processing is committed before the cases run, so every case sees the swapped prizes.
    ASSERT_EQ(procesa(conexion(), Fecha, QStringLiteral("001")), QStringLiteral("0"));

    struct Caso {
        const char* serial;
        const char* numero;
        const char* mostrado; // nullptr: the call of five arguments
        const char* codigo;
        const char* premio; // the row's prize after the call
        const char* pagado;
        const char* porque;
    };
    // The cases run in order and depend on each other. MN34 is refused at 600 and then paid at
    // 6000, as if verified again. AB12, refused at 6000, is then paid at "600,00", which the
    // server takes as equal to 600.
    const Caso casos[] = {
        {"AB12", "0000000001", "6000", "11", "600", "N", "shown 6000, now 600"},
        {"MN34", "0000000005", "600", "11", "6000", "N", "shown 600, now 6000"},
        {"MN34", "0000000005", "6000", "0", "6000", "S", "verified again: the prize shown is the prize"},
        {"AB12", "0000000001", "600,00", "0", "600", "S", "the same amount with decimals"},
        {"OP56", "0000000006", nullptr, "0", "6000", "S", "no prize named: judged afresh"},
    };
    // Every call pays as CAJA1. A null mostrado becomes a null QString, giving the behaviour of
    // the call with no prize named.
    for (const Caso& c : casos) {
        const Respuesta r = pagaticket(conexion(), QLatin1String(c.serial), QStringLiteral("00000"),
                                       QStringLiteral("1"), QLatin1String(c.numero), QStringLiteral("CAJA1"),
                                       c.mostrado ? QString::fromLatin1(c.mostrado) : QString());
        EXPECT_EQ(r.codigo, QLatin1String(c.codigo)) << c.porque;
        // Even on 11, premio carries the ticket's current prize, which is what the operator would
        // be shown to confirm next.
        EXPECT_EQ(r.premio, QLatin1String(c.premio)) << c.porque;
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT pagado FROM tickets WHERE codvendedor = '00000'"
                                             " AND nroticket = '%1'")
                                  .arg(QLatin1String(c.numero))),
                  QLatin1String(c.pagado))
            << c.porque;
    }
    // The paid check comes before the prize comparison: IJ90 answers 6 with a prize named.
    EXPECT_EQ(pagaticket(conexion(), QStringLiteral("IJ90"), QStringLiteral("00000"), QStringLiteral("1"),
                         QStringLiteral("0000000004"), QStringLiteral("CAJA1"), QStringLiteral("6000"))
                  .codigo,
              QStringLiteral("6"))
        << "a paid ticket is paid once, whatever prize is named";
}

// Operator A confirmed a ticket shown at 6000; meanwhile 001 was corrected
// and its processing, in an open transaction, holds the ticket's row with
// the new prize of 600. A's payment waits for the processing and judges the
// prize it leaves: 11, nothing paid. No timing: A is known to wait once the
// server shows it waiting on a lock.
TEST_F(PagoServidorTest, APaymentWaitsForAProcessingThatChangesThePrizeAndRefusesIt)
{
    // The corrected 001 result is recorded before the transaction opens, so only the processing
    // runs inside it.
    grabapremios(conexion(), Resultado{QStringLiteral("001"),
                                       {QStringLiteral("456"), QStringLiteral("123"), QStringLiteral("789")},
                                       {QStringLiteral("23"), QStringLiteral("12"), QStringLiteral("89")},
                                       QStringLiteral("3")});
    platform::db::Connection proceso;
    platform::db::Connection cajero;
    proceso.open(db_->connectionString());
    cajero.open(db_->connectionString());
    const QString pidCajero = cajero.execute(QStringLiteral("SELECT pg_backend_pid()")).value(0).toString();

    // The transaction keeps the processing uncommitted. AB12's row then holds the new 600 prize
    // under a lock that the cashier's payment must wait for.
    platform::db::Transaction t(proceso);
    ASSERT_EQ(procesa(proceso, Fecha, QStringLiteral("001")), QStringLiteral("0"));
    Respuesta pago;
    std::string fallo;
    // The thread writes respondido while the polling loop reads it, hence atomic. It ends the loop
    // if the payment answers without blocking, which would otherwise spin forever.
    std::atomic<bool> respondido = false;
    std::thread otro([&] {
        try {
            pago = pagaticket(cajero, QStringLiteral("AB12"), QStringLiteral("00000"), QStringLiteral("1"),
                              QStringLiteral("0000000001"), QStringLiteral("OPA"), QStringLiteral("6000"));
        } catch (const std::exception& e) {
            fallo = e.what();
        }
        // Set after pago or fallo has been written, on both paths.
        respondido = true;
    });
    // Stops at whichever comes first: the cashier's session waiting on a lock, or the call having
    // returned.
    while (!respondido && db_->scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1"
                                                     " AND wait_event_type = 'Lock'")
                                          .arg(pidCajero)) != QStringLiteral("1"))
        std::this_thread::yield();
    EXPECT_FALSE(respondido) << "the payment answered without waiting for the processing";
    // Committing the processing lets the waiting payment compare 6000 with the committed 600 and
    // refuse it.
    t.commit();
    otro.join();

    EXPECT_TRUE(fallo.empty()) << fallo;
    // The prize judged is the one the processing left, not the 6000 the operator saw before.
    EXPECT_EQ(pago.codigo, QStringLiteral("11"));
    EXPECT_EQ(pago.premio, QStringLiteral("600"));
    // N with 600.000: nothing was paid and the row keeps the processed prize.
    EXPECT_EQ(
        db_->scalar(QStringLiteral("SELECT pagado || montopremio FROM tickets WHERE codvendedor = '00000'"
                                   " AND nroticket = '0000000001'")),
        QStringLiteral("N600.000"));
}
