// dspmov, ACTMOV, DSPcuentas, ACTcuentas, dspgastos, ACTGastos,
// RPTGASTOSALDO and RPTcuentamov on the real server.

#include "datoscuentas.h"

#include "accounts/llamadas.h"

#include "core/masteredita.h"
#include "platform/db/calltext.h"
#include "platform/db/dberror.h"
#include "platform/regional.h"

#include <array>

using namespace accounts;
namespace db = platform::db;
namespace regional = platform::regional;

namespace {

// Formats any field value through the regional settings, so decimals in the expected strings carry
// a comma (25,5) and whole amounts show no decimals (1000). Texts read with db().rows keep the raw
// database form (1234.500, 2026-03-15), so the two styles are never compared to each other.
QString texto(const QVariant& v)
{
    return regional::toText(v);
}

// Each row's columns, by position, joined with "|".
QStringList filas(db::RecordSet rs, const QList<int>& columnas)
{
    QStringList salida;
    // A closed record set, or one with no rows, gives an empty list without any cursor moves, so a
    // call that matches nothing compares equal to an empty QStringList.
    if (rs.state() != db::RecordSet::StateOpen || rs.recordCount() == 0)
        return salida;
    // Walks the rows from the first; each row becomes one string of the asked columns in the asked
    // order, so a test pins both the values and the row order the server returns.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList fila;
        // Column numbers are positions in the record set, not names, and each value is trimmed so
        // padding on fixed-width fields never reaches the expected texts.
        for (int c : columnas)
            fila << texto(rs.field(c).value()).trimmed();
        salida << fila.join(QLatin1Char('|'));
    }
    return salida;
}

// Keeps the five texts in the order of Lista::totales, so a case's expected totals compare
// directly with what dspmov reads.
QStringList lista(const std::array<const char*, 5>& textos)
{
    QStringList salida;
    for (const char* t : textos)
        salida << QString::fromLatin1(t);
    return salida;
}

// Each helper builds one server call with the accounts command builders, executes it and reads
// core::respuesta(c). There "0" means done and any other number is a refusal code that the tests
// check one by one.
class CuentasServidorTest : public datoscuentas::Fixture {
protected:
    // One dspmov answer: its listed rows, the answer code and the five totals.
    struct Lista {
        QStringList filas;
        QString respuesta;
        QStringList totales; // paid to the house, to the seller, loans, instalments, lottery balance
    };
    // Mode "0" lists the seller's movements of the date, and mode "1" deletes `documento` and then
    // lists what is left. The fixed columns give rows such as the seeded "D1|15/03/2026|0.- Pago
    // Vendedor a Duroz|300|08:15:00|CAJA1|Caja Chica|1 - Cheque".
    Lista dspmov(const char* modo, const QString& vendedor,
                 const QString& fecha = QStringLiteral("15/03/2026"),
                 const QString& documento = QStringLiteral("0"))
    {
        db::Command c = comandodspmov(QString::fromLatin1(modo), fecha, vendedor, documento);
        db::RecordSet rs = c.execute();
        // The totals and the answer are read from the command only after execute, so they belong
        // to this call.
        const TotalesMovimientos t = totales(c);
        return {filas(rs, {1, 2, 3, 4, 6, 7, 9, 10}),
                core::respuesta(c),
                {texto(t.pagoabanca), texto(t.pagoavendedor), texto(t.prestamo), texto(t.pagocuota),
                 texto(t.saldoloteria)}};
    }
    // The insert, modify or refusal is judged by the answer code alone; callers read the table
    // afterwards to see what was stored.
    QString actmov(Movimiento m)
    {
        db::Command c = comandoactmov(m);
        c.execute();
        return core::respuesta(c);
    }
    // Amounts go in as text the way the editor sends them, with comma decimals and dot grouping.
    // The date is always 15/03/2026 and the seller always 00001, so every movement lands in the
    // day dspmov lists by default.
    static Movimiento movimiento(const char* modo, const char* documento, const char* tipo, const char* monto)
    {
        return {QString::fromLatin1(modo),    QString::fromLatin1(documento),
                QString::fromUtf8(tipo),      QString::fromLatin1(monto),
                QStringLiteral("15/03/2026"), QStringLiteral("11:00:00 "),
                QStringLiteral("00001"),      QString(),
                QStringLiteral("001"),        QStringLiteral("0")};
    }
    // Mode "1" adds, "2" modifies and "3" deletes. A test that passes only a code gets the banco
    // "B" and numero "N" defaults, which never decide its expected answer code.
    QString actcuentas(const char* modo, const QString& codigo, const QString& banco = QStringLiteral("B"),
                       const QString& numero = QStringLiteral("N"))
    {
        db::Command c = comandoactcuentas(QString::fromLatin1(modo), codigo, banco, numero, 900);
        c.execute();
        return core::respuesta(c);
    }
    // Returns the answer with the rows the call lists; after a delete those are the seller's
    // expenses still on that date.
    std::pair<QString, QStringList> actgastos(const Gasto& g)
    {
        db::Command c = comandoactgastos(g);
        db::RecordSet rs = c.execute();
        return {core::respuesta(c), filas(rs, {1, 2, 3, 4, 5})};
    }
    // A snapshot of the whole movements table, ordered by number, taken before and after refused
    // calls to show they stored nothing.
    QStringList movimientos()
    {
        return db().rows(
            QStringLiteral("SELECT nromov, descri_mov, monto_mov, fecha_mov, hora_mov, codvendedor,"
                           " observa_mov, codigo_cuenta, tipo_pago_mov FROM movimientos ORDER BY 1"));
    }
};

} // namespace

TEST_F(CuentasServidorTest, DspmovListsTheDayWithTheSellersTotals)
{
    const Lista l = dspmov("0", QStringLiteral("00001"));
    EXPECT_EQ(l.filas,
              QStringList{QStringLiteral("D1|15/03/2026|0.- Pago Vendedor a Duroz|300|08:15:00|CAJA1|"
                                         "Caja Chica|1 - Cheque")});
    // 300 paid today; the loan of 1000 less the daily instalment of 50; the
    // lottery accounts 1000 + 300 + 200 less the 300 paid.
    EXPECT_EQ(l.totales, (QStringList{QStringLiteral("300"), QStringLiteral("0"), QStringLiteral("1000"),
                                      QStringLiteral("50"), QStringLiteral("1200")}));
    // A plain listing answers "0" even when rows come back.
    EXPECT_EQ(l.respuesta, QStringLiteral("0"));
    // The day before: the instalment only; nothing paid that day.
    const Lista ayer = dspmov("0", QStringLiteral("00001"), QStringLiteral("14/03/2026"));
    // The one row on the 14th is the seeded instalment C1, so the instalments total stays 50 while
    // the paid totals drop to 0 and the balance is the 1000 of that day.
    EXPECT_EQ(ayer.filas.size(), 1);
    EXPECT_EQ(ayer.totales, (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1000"),
                                         QStringLiteral("50"), QStringLiteral("1000")}));
    // Seller 00003 has no rows at all, yet each total still comes back as "0" rather than empty.
    const Lista nadie = dspmov("0", QStringLiteral("00003"));
    EXPECT_TRUE(nadie.filas.isEmpty());
    EXPECT_EQ(nadie.totales, (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                          QStringLiteral("0"), QStringLiteral("0")}));
    // An impossible date and an unknown mode are not answered with a code; the server raises an
    // error that reaches the test as db::DbError.
    EXPECT_THROW(dspmov("0", QStringLiteral("00001"), QStringLiteral("31/02/2026")), db::DbError);
    EXPECT_THROW(dspmov("7", QStringLiteral("00001")), db::DbError);
}

TEST_F(CuentasServidorTest, EachTypeOfMovementAddedModifiedAndDeletedMovesItsTotals)
{
    // Totals after the add of 100, after its change to 80, after its delete:
    // paid to the house, to the seller, loans, instalments, lottery balance.
    const struct {
        const char* tipo;
        std::array<const char*, 5> tras100, tras80;
    } casos[] = {
        {"0.- Pago Vendedor a Duroz", {"400", "0", "1000", "50", "1100"}, {"380", "0", "1000", "50", "1120"}},
        {"1.- Pago Duroz a Vendedor",
         {"300", "100", "1000", "50", "1300"},
         {"300", "80", "1000", "50", "1280"}},
        {"2.- Prestamo", {"300", "0", "1100", "50", "1200"}, {"300", "0", "1080", "50", "1200"}},
        {"3.- Pago Couta Prestamo", {"300", "0", "1000", "150", "1200"}, {"300", "0", "1000", "130", "1200"}},
        {"4.- Couta diaria Presamo", {"300", "0", "1000", "50", "1200"}, {"300", "0", "1000", "50", "1200"}},
        {"5.- Pago Cuota Diaria", {"300", "0", "1000", "150", "1200"}, {"300", "0", "1000", "130", "1200"}},
    };
    // Taken once before the loop; each case ends with a delete, so every case starts from these
    // same totals.
    const QStringList inicial = dspmov("0", QStringLiteral("00001")).totales;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        // From 300/0/1000/50/1200: paying the house 100 gives 400 and a balance of 1100, and
        // paying the seller 100 gives 100 and 1300. A loan gives 1100 loaned, while instalment
        // payments (types 3 and 5) give 150. The daily instalment type moves no total.
        ASSERT_EQ(actmov(movimiento("0", "N1", c.tipo, "100")), QStringLiteral("0"));
        EXPECT_EQ(dspmov("0", QStringLiteral("00001")).totales, lista(c.tras100));
        // Mode "1" rewrites the same document, so the totals must show 80 in place of 100, for
        // example 380 and 1120 for a payment to the house.
        Movimiento m = movimiento("1", "N1", c.tipo, "80");
        m.observaciones = QStringLiteral("corregido");
        ASSERT_EQ(actmov(m), QStringLiteral("0"));
        const Lista l = dspmov("0", QStringLiteral("00001"));
        EXPECT_EQ(l.totales, lista(c.tras80));
        // The day lists the seeded D1 and the changed N1, with no duplicate left by the change.
        EXPECT_EQ(l.filas.size(), 2);
        // Delete through dspmov with the number padded by spaces; the server trims it, removes N1
        // and answers the day as it was, with D1 alone.
        const Lista borrado = dspmov("1", QStringLiteral("00001"), QStringLiteral("15/03/2026"),
                                     QStringLiteral(" N1 "));
        EXPECT_EQ(borrado.respuesta, QStringLiteral("0"));
        EXPECT_EQ(borrado.totales, inicial);
        EXPECT_EQ(borrado.filas.size(), 1);
    }
    // A delete of a document that is not there (or not of that seller and
    // date) deletes nothing and says so.
    const QStringList antes = movimientos();
    // N1 was already deleted by the last case, so answer "2".
    EXPECT_EQ(
        dspmov("1", QStringLiteral("00001"), QStringLiteral("15/03/2026"), QStringLiteral("N1")).respuesta,
        QStringLiteral("2"));
    // D1 exists but belongs to seller 00001, so for 00002 it is not found.
    EXPECT_EQ(
        dspmov("1", QStringLiteral("00002"), QStringLiteral("15/03/2026"), QStringLiteral("D1")).respuesta,
        QStringLiteral("2"));
    // D1 is dated the 15th; the same seller on the 14th still finds nothing.
    EXPECT_EQ(
        dspmov("1", QStringLiteral("00001"), QStringLiteral("14/03/2026"), QStringLiteral("D1")).respuesta,
        QStringLiteral("2"));
    // None of the three refused deletes touched any row.
    EXPECT_EQ(movimientos(), antes);
}

TEST_F(CuentasServidorTest, ActmovStoresWhatTheEditorSendsAndKeepsALoansRow)
{
    // Document " N2 " and amount "1.234,5" arrive as typed; the stored row has N2, 1234.500, the
    // time without its trailing space and the observation without its trailing spaces.
    Movimiento m = movimiento("0", " N2 ", "2.- Prestamo", "1.234,5");
    m.cuenta = QStringLiteral("CAJA1");
    m.observaciones = QStringLiteral("a la quincena  ");
    m.tipopago = QStringLiteral("2");
    ASSERT_EQ(actmov(m), QStringLiteral("0"));
    EXPECT_TRUE(movimientos().contains(
        QStringLiteral("N2|2.- Prestamo|1234.500|2026-03-15|11:00:00|00001|a la quincena|CAJA1|2")));
    // A loan movement also creates a prestamos row under the same number and amount.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT monto_prestamo FROM prestamos WHERE nroprestamo = 'N2'")),
              QStringLiteral("1234.500"));
    // The daily instalment of the latest loan, then the loan made a payment.
    ASSERT_EQ(actmov(movimiento("0", "N3", "4.- Couta diaria Presamo", "61,7")), QStringLiteral("0"));
    // The daily instalment of 61,7 goes onto N2, the loan made on the 15th, not onto P1 of the
    // 10th.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT cuota_diaria FROM prestamos WHERE nroprestamo = 'N2'")),
              QStringLiteral("61.700"));
    // Changing N2 from a loan into an instalment payment removes its prestamos row.
    ASSERT_EQ(actmov(movimiento("1", "N2", "3.- Pago Couta Prestamo", "10")), QStringLiteral("0"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM prestamos WHERE nroprestamo = 'N2'")),
              QStringLiteral("0"));
}

TEST_F(CuentasServidorTest, ActmovRefusesWithItsCodesAndChangesNothing)
{
    // The snapshot every refused case is checked against at the end.
    const QStringList antes = movimientos();
    // Each case differs from an accepted movement in one or two values and names the answer code
    // the server must give for it.
    const struct {
        Movimiento m;
        const char* respuesta;
    } casos[] = {
        {movimiento("0", "D1", "1.- Pago Duroz a Vendedor", "5"), "55"}, // number used already
        {movimiento("1", "XX", "1.- Pago Duroz a Vendedor", "5"), "2"},  // nothing to modify
        {movimiento("0", "  ", "1.- Pago Duroz a Vendedor", "5"), "3"},
        {movimiento("0", "N4", "9.- Otro", "5"), "7"},
        {movimiento("0", "N4", "1.- Pago Duroz a Vendedor", "-5"), "7"},
        {{QStringLiteral("0"),
          QStringLiteral("N4"),
          QStringLiteral("1.- Pago"),
          5,
          QStringLiteral("31/02/2026"),
          QStringLiteral("11:00:00 "),
          QStringLiteral("00001"),
          {},
          QStringLiteral("001"),
          QStringLiteral("0")},
         "7"},
        {{QStringLiteral("0"),
          QStringLiteral("N4"),
          QStringLiteral("1.- Pago"),
          5,
          QStringLiteral("15/03/2026"),
          QStringLiteral("11:00:00 "),
          QStringLiteral("00009"),
          {},
          QStringLiteral("001"),
          QStringLiteral("0")},
         "6"},
        {{QStringLiteral("0"),
          QStringLiteral("N4"),
          QStringLiteral("1.- Pago"),
          5,
          QStringLiteral("15/03/2026"),
          QStringLiteral("11:00:00 "),
          QStringLiteral("00001"),
          {},
          QStringLiteral("999"),
          QStringLiteral("0")},
         "6"},
        {{QStringLiteral("0"),
          QStringLiteral("N4"),
          QStringLiteral("1.- Pago"),
          5,
          QStringLiteral("15/03/2026"),
          QStringLiteral("11:00:00 "),
          QStringLiteral("00001"),
          {},
          QStringLiteral("001"),
          QStringLiteral("7")},
         "7"},
    };
    // The document is printed on a failure to tell the cases apart; several share N4.
    for (const auto& c : casos)
        EXPECT_EQ(actmov(c.m), QString::fromLatin1(c.respuesta)) << c.m.documento.toStdString();
    // A refusal must store nothing, so the table matches the snapshot exactly.
    EXPECT_EQ(movimientos(), antes);
    // Mode "2" is not refused with a code; it raises a DbError.
    EXPECT_THROW(actmov(movimiento("2", "N4", "1.- Pago Duroz a Vendedor", "5")), db::DbError);
}

// The seeded accounts include both CAJ and CAJA1, so a movement on CAJA1 that ended up on CAJ
// would show here as codigo_cuenta CAJ.
TEST_F(CuentasServidorTest, AFiveCharacterAccountIsBookedWholeNeverOnTheAccountOfItsFirstThree)
{
    Movimiento m = movimiento("0", "N5", "0.- Pago Vendedor a Duroz", "10");
    m.cuenta = QStringLiteral("CAJA1");
    ASSERT_EQ(actmov(m), QStringLiteral("0"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT codigo_cuenta FROM movimientos WHERE nromov = 'N5'")),
              QStringLiteral("CAJA1"));
}

TEST_F(CuentasServidorTest, DspcuentasAnswersWithOneArgumentOrTwo)
{
    // Ordered by code, which puts CAJ before CAJA1.
    const QStringList esperado{QStringLiteral("001|Banco de Venezuela|0102-1"),
                               QStringLiteral("002|Banesco|0134-2"), QStringLiteral("CAJ|Caja Vieja|Otro"),
                               QStringLiteral("CAJA1|Caja Chica|Efectivo")};
    // Two arguments with an empty second one, a lowercase name with a trailing space, and one
    // argument must all give the same rows.
    for (const QString& llamada : {QStringLiteral("DSPcuentas '0',''"), QStringLiteral("dspcuentas '0' "),
                                   QStringLiteral("DSPcuentas '0'")}) {
        db::RecordSet rs = core::sesion().conexion.execute(llamada);
        EXPECT_EQ(filas(rs, {0, 1, 2}), esperado) << llamada.toStdString();
        // filas leaves the cursor at the end, so it is moved back before reading the first row by
        // column name.
        rs.moveFirst();
        EXPECT_EQ(texto(rs.value(QStringLiteral("banco_cuenta"))), QStringLiteral("Banco de Venezuela"));
    }
    // Mode "1" is not a listing mode and raises a DbError.
    EXPECT_THROW(core::sesion().conexion.execute(QStringLiteral("DSPcuentas '1'")), db::DbError);
}

TEST_F(CuentasServidorTest, ActcuentasAddsModifiesDeletesAndRefusesWithItsCodes)
{
    auto cuentas = [this] { return db().rows(QStringLiteral("SELECT * FROM cuentas ORDER BY 1")); };
    // Code, bank and number padded with spaces are stored trimmed: "004|Provincial|0108".
    ASSERT_EQ(
        actcuentas("1", QStringLiteral(" 004 "), QStringLiteral("Provincial  "), QStringLiteral("0108 ")),
        QStringLiteral("0"));
    EXPECT_TRUE(cuentas().contains(QStringLiteral("004|Provincial|0108")));
    ASSERT_EQ(actcuentas("2", QStringLiteral("004"), QStringLiteral("BBVA"), QStringLiteral("0108-9")),
              QStringLiteral("0"));
    EXPECT_TRUE(cuentas().contains(QStringLiteral("004|BBVA|0108-9")));
    // After the delete the table is back to the seeded accounts; that state is the snapshot for
    // the refusals.
    ASSERT_EQ(actcuentas("3", QStringLiteral("004"), QString(), QString()), QStringLiteral("0"));
    const QStringList antes = cuentas();
    // Expected codes: 1 for an existing code, 2 for a code missing on modify or delete, 3 for a
    // blank code or bank, 5 for an account with movements (D1 is booked on CAJA1), and 7 for a tab
    // inside the code.
    const struct {
        const char* modo;
        const char* codigo;
        const char* banco;
        const char* respuesta;
    } casos[] = {
        {"1", "001", "Otro", "1"}, {"2", "009", "Otro", "2"}, {"3", "009", "", "2"}, {"1", " ", "Otro", "3"},
        {"1", "005", "  ", "3"},   {"3", "CAJA1", "", "5"}, // movements booked on it
        {"1", "A\tB", "x", "7"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(actcuentas(c.modo, QString::fromLatin1(c.codigo), QString::fromLatin1(c.banco)),
                  QString::fromLatin1(c.respuesta))
            << c.modo << " " << c.codigo;
    EXPECT_EQ(cuentas(), antes);
    // Mode "4" raises a DbError rather than answering a code.
    EXPECT_THROW(actcuentas("4", QStringLiteral("001")), db::DbError);
}

TEST_F(CuentasServidorTest, ExpensesAreListedAddedModifiedAndDeleted)
{
    // The command builder takes the date first and the seller second, and rows show the amount
    // regionally, so the seeded 25.5 reads 25,5.
    auto lista = [](const char* vendedor, const char* fecha) {
        db::Command c = comandodspgastos(QString::fromLatin1(fecha), QString::fromLatin1(vendedor));
        return filas(c.execute(), {1, 2, 3, 4, 5});
    };
    EXPECT_EQ(lista("00001", "15/03/2026"), QStringList{QStringLiteral("G1|15/03/2026|Papel|25,5|rollos")});
    Gasto g{QStringLiteral("0"),       QStringLiteral("G3"),         QStringLiteral("Agua"),
            QStringLiteral("12"),      QStringLiteral("15/03/2026"), QStringLiteral("00001"),
            QStringLiteral("botellon")};
    // The first add of G3 answers "0" and the identical second add answers "1", because number G3
    // is now taken for 00001.
    EXPECT_EQ(actgastos(g).first, QStringLiteral("0"));
    EXPECT_EQ(actgastos(g).first, QStringLiteral("1")); // the seller has that number already
    g.modo = QStringLiteral("1");
    g.monto = QStringLiteral("13");
    g.fecha = QStringLiteral("14/03/2026");
    // A modify may move the expense to another date; G3 then lists on the 14th beside G2, with the
    // new amount 13.
    EXPECT_EQ(actgastos(g).first, QStringLiteral("0"));
    EXPECT_EQ(lista("00001", "14/03/2026"), (QStringList{QStringLiteral("G2|14/03/2026|Internet|40|"),
                                                         QStringLiteral("G3|14/03/2026|Agua|13|botellon")}));
    // The amount is a whole number: decimals are refused, never dropped.
    g.monto = QStringLiteral("13,5");
    // The refused decimal amount raises an error, and the next line shows the stored row still
    // holds 13.
    EXPECT_THROW(actgastos(g), db::DbError);
    EXPECT_EQ(lista("00001", "14/03/2026").value(1), QStringLiteral("G3|14/03/2026|Agua|13|botellon"));
    // The delete answers the seller's expenses left on that date.
    g = {QStringLiteral("2"),          QStringLiteral(" G3 "),  {}, 0,
         QStringLiteral("14/03/2026"), QStringLiteral("00001"), {}};
    // Delete with the number padded; the answer lists what remains on the 14th, G2 alone.
    const auto [respuesta, quedan] = actgastos(g);
    EXPECT_EQ(respuesta, QStringLiteral("0"));
    EXPECT_EQ(quedan, QStringList{QStringLiteral("G2|14/03/2026|Internet|40|")});
    // A second delete of G3 finds nothing and answers "2".
    EXPECT_EQ(actgastos(g).first, QStringLiteral("2"));
    // The other seller's expense of the same number is left alone.
    EXPECT_EQ(lista("00002", "15/03/2026"), QStringList{QStringLiteral("G1|15/03/2026|Luz|60|")});
}

TEST_F(CuentasServidorTest, ActgastosRefusesWithItsCodesAndChangesNothing)
{
    // Ordered by the first two columns, so the two G1 rows of different sellers keep a fixed
    // order.
    auto gastos = [this] { return db().rows(QStringLiteral("SELECT * FROM gastosvendedor ORDER BY 1, 2")); };
    const QStringList antes = gastos();
    // Expected codes: 2 to modify a missing number or delete G1 on a date it is not on, 3 for a
    // blank number, 7 for a negative amount or an impossible date, and 6 for an unknown seller.
    const struct {
        const char* modo;
        const char* numero;
        const char* monto;
        const char* fecha;
        const char* vendedor;
        const char* respuesta;
    } casos[] = {
        {"1", "G9", "1", "15/03/2026", "00001", "2"},  {"0", " ", "1", "15/03/2026", "00001", "3"},
        {"0", "G9", "-1", "15/03/2026", "00001", "7"}, {"0", "G9", "1", "00/00/0000", "00001", "7"},
        {"0", "G9", "1", "15/03/2026", "00009", "6"},  {"2", "G1", "0", "14/03/2026", "00001", "2"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(actgastos({QString::fromLatin1(c.modo),
                             QString::fromLatin1(c.numero),
                             QStringLiteral("x"),
                             QString::fromLatin1(c.monto),
                             QString::fromLatin1(c.fecha),
                             QString::fromLatin1(c.vendedor),
                             {}})
                      .first,
                  QString::fromLatin1(c.respuesta))
            << c.modo << " " << c.numero << " " << c.vendedor;
    EXPECT_EQ(gastos(), antes);
    // Mode "3" raises a DbError, and the table is checked again after the throw.
    EXPECT_THROW(actgastos({QStringLiteral("3"),
                            QStringLiteral("G1"),
                            {},
                            0,
                            QStringLiteral("15/03/2026"),
                            QStringLiteral("00001"),
                            {}}),
                 db::DbError);
    EXPECT_EQ(gastos(), antes);
}

TEST_F(CuentasServidorTest, AnAccountsSummaryBalanceIsTheSignedSumOfItsDetailedRows)
{
    // With these two movements the 001 balance is -1000 (loan P1), -70,25 (N6) and +20 (N7), which
    // gives -1050,25. CAJA1 holds the 300 of D1.
    ASSERT_EQ(actmov(movimiento("0", "N6", "1.- Pago Duroz a Vendedor", "70,25")), QStringLiteral("0"));
    ASSERT_EQ(actmov(movimiento("0", "N7", "3.- Pago Couta Prestamo", "20")), QStringLiteral("0"));
    // The arguments are the first and last account, the date range and the detail flag; empty
    // bounds take every account.
    const auto llamada = [](const char* detalle, const char* desde = "", const char* hasta = "") {
        return core::sesion().conexion.execute(db::callText(
            QStringLiteral("RPTcuentamov"),
            {QString::fromLatin1(desde), QString::fromLatin1(hasta), QStringLiteral("01/03/2026"),
             QStringLiteral("15/03/2026"), QString::fromLatin1(detalle)}));
    };
    const QStringList resumen = filas(llamada("0"), {0, 1, 2, 3});
    EXPECT_EQ(resumen,
              (QStringList{QStringLiteral("001|Banco de Venezuela|0102-1|-1050,25"),
                           QStringLiteral("002|Banesco|0134-2|0"), QStringLiteral("CAJ|Caja Vieja|Otro|0"),
                           QStringLiteral("CAJA1|Caja Chica|Efectivo|300")}));
    db::RecordSet detalle = llamada("1");
    // Sums each account's detail amounts by its code in column 0, parsing the regional text with
    // ',' as decimal and '.' as grouping.
    QMap<QString, platform::Decimal> sumas;
    QStringList columnas;
    for (detalle.moveFirst(); !detalle.eof(); detalle.moveNext()) {
        columnas << texto(detalle.value(QStringLiteral("vendedor"))) + QLatin1Char('|') +
                        texto(detalle.value(QStringLiteral("nombre_vend"))) + QLatin1Char('|') +
                        texto(detalle.value(QStringLiteral("fecha_mov")));
        const QString cuenta = texto(detalle.field(0).value());
        sumas[cuenta] = sumas.value(cuenta) +
                        *platform::Decimal::parse(texto(detalle.value(QStringLiteral("montocuenta"))),
                                                  QLatin1Char(','), QLatin1Char('.'));
    }
    // The first detail row is the earliest movement, the loan P1 of seller 00001 on the 10th.
    EXPECT_EQ(columnas.first(), QStringLiteral("00001|AGENCIA NORTE|10/03/2026"));
    // Each summary balance, formatted the same way, must equal the sum of that account's detail
    // rows; accounts with no rows sum to 0.
    for (const QString& fila : resumen) {
        const QStringList c = fila.split(QLatin1Char('|'));
        EXPECT_EQ(regional::toText(QVariant::fromValue(sumas.value(c[0]))), c[3]) << c[0].toStdString();
    }
    // The account range: only 002 to CAJ.
    EXPECT_EQ(filas(llamada("0", "002", "CAJ"), {0}),
              (QStringList{QStringLiteral("002"), QStringLiteral("CAJ")}));
}

TEST_F(CuentasServidorTest, ASellersDetailRowsAddUpToItsSummaryRowEachExpenseCountedOnce)
{
    const auto llamada = [](const char* detalle, const char* desde = "", const char* hasta = "") {
        return core::sesion().conexion.execute(db::callText(
            QStringLiteral("RPTGASTOSALDO"),
            {QString::fromLatin1(desde), QString::fromLatin1(hasta), QStringLiteral("14/03/2026"),
             QStringLiteral("15/03/2026"), QString::fromLatin1(detalle)}));
    };
    // 00001: lottery 1000 on the 14th and 300 + 200 on the 15th; expenses 40
    // and 25,5. 00002: 400 and 60 on the 15th.
    EXPECT_EQ(filas(llamada("1"), {0, 1, 2, 3}), (QStringList{QStringLiteral("00001|14/03/2026|1000|40"),
                                                              QStringLiteral("00001|15/03/2026|500|25,5"),
                                                              QStringLiteral("00002|15/03/2026|400|60")}));
    // 00001 sums 1000 + 500 = 1500 with expenses 40 + 25,5 = 65,5. The 25,5 of the 15th is counted
    // once, although two saldosdias rows (300 and 200) fall on that day.
    db::RecordSet resumen = llamada("0");
    EXPECT_EQ(filas(resumen, {0, 1, 2}),
              (QStringList{QStringLiteral("00001|1500|65,5"), QStringLiteral("00002|400|60")}));
    // Rewound after filas to read the seller's name by column.
    resumen.moveFirst();
    EXPECT_EQ(texto(resumen.value(QStringLiteral("nombre_vend"))), QStringLiteral("AGENCIA NORTE"));
    // A lower bound alone keeps 00002 and after, and an upper bound alone keeps up to 00001.
    EXPECT_EQ(filas(llamada("0", "00002", ""), {0}), QStringList{QStringLiteral("00002")});
    EXPECT_EQ(filas(llamada("0", "", "00001"), {0}), QStringList{QStringLiteral("00001")});
    // A detail flag of "2" raises a DbError.
    EXPECT_THROW(llamada("2"), db::DbError);
}
