// The head-office parameters: dsppb and ACTPARAM on the real server, and
// the window that reads and stores them.

#include "core/form1.h"
#include "core/form43.h"
#include "core/registerwindows.h"
#include "reports/registro.h"
#include "reports/reportespuntoventa.h"
#include "core/sesion.h"
#include "platform/db/calltext.h"
#include "platform/db/dberror.h"
#include "platform/vbtext.h"
#include "../reports/registros.h"
#include "messagerecorder.h"
#include "esperacorta.h"
#include "pegado.h"
#include "textosnumero.h"
#include "sessiontest.h"
#include "sinconexion.h"
#include "testdb.h"
#include "ventanasprueba.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using core::Form43;
using platform::db::DbError;
using platform::ui::windowRegistry;
using testsupport::MessageRecorder;
using testsupport::TestDatabase;

namespace {

// The information prompt a successful save is expected to raise; tests compare the recorded
// prompts against it to tell a stored row from a refused one.
const QString Grabado = QStringLiteral("Registro grabado sin Problemas!");
// Reads the whole parameter row as one pipe-joined text so a single comparison checks every
// column; NULL texts appear as the word NULL, and the three numeric columns come back with three
// decimals, so a stored 2 reads 2.000 in the expected strings.
const QString Fila = QStringLiteral(
    "SELECT concat_ws('|', coalesce(msgticket, 'NULL'), coalesce(tiempo_anula::text, 'NULL'), "
    "coalesce(name_duroz, 'NULL'), tasa_venta, tasa_premio, montom) FROM parametrosbanca");

// Turns a brace list of UTF-8 literals into a QStringList, so the table cases written as const
// char* can be compared with what cajas() reads from the boxes.
QStringList lista(std::initializer_list<const char*> textos)
{
    QStringList l;
    for (const char* t : textos)
        l << QString::fromUtf8(t);
    return l;
}

// Fixture giving each test its own home directory, a session connected to a test database and
// fresh window registrations; rec_ collects the prompts and boxes the window raises during the
// test.
class Form43Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_TEST_CLUSTER();
        ASSERT_TRUE(home_.isValid());
        // DUROZ_HOME points at the temporary directory; the report test later looks there for the
        // page the report writes.
        qputenv("DUROZ_HOME", home_.path().toUtf8());
        db_ = std::make_unique<TestDatabase>();
        testsupport::conectaSesion(*db_);
        // Windows left by an earlier test are cleared before the core and report windows are
        // registered again, so the registry holds only this test's windows.
        ventanasprueba::limpiaVentanas();
        core::registerWindows(windowRegistry());
        reports::registerWindows(windowRegistry());
    }

    void TearDown() override
    {
        // Windows are cleared and DUROZ_HOME unset so nothing from this test, which owns the
        // temporary home, reaches the next one.
        ventanasprueba::limpiaVentanas();
        qunsetenv("DUROZ_HOME");
    }

    // Inserts the row with id 1 directly by SQL, without ACTPARAM; valores is spliced in as SQL
    // text, so callers pass quoted literals in column order: message, minutes, house name, sales
    // rate, prize rate, minimum.
    void guardaFila(const QString& valores)
    {
        db_->exec(QStringLiteral("INSERT INTO parametrosbanca (id, msgticket, tiempo_anula, name_duroz, "
                                 "tasa_venta, tasa_premio, montom) VALUES (1, %1)")
                      .arg(valores));
    }

    // The current row in the pipe-joined form of Fila, read through the test database rather than
    // the session's connection.
    QString fila() { return db_->scalar(Fila); }

    // Calls the server procedure ACTPARAM on the session's connection with six texts in that same
    // column order; a refusal surfaces as DbError, which the refusal test expects.
    static void actparam(const QStringList& valores)
    {
        core::sesion().conexion.execute(platform::db::callText(QStringLiteral("ACTPARAM"), valores));
    }

    // Takes Form43 from the registry and shows it modeless; a null result means the window could
    // not be created, which the failed-load test relies on, and then nothing is shown.
    static Form43* abre()
    {
        auto* w = windowRegistry().get<Form43>(QStringLiteral("Form43"));
        if (w)
            w->showModeless();
        return w;
    }

    // Reads the six boxes in order Text1 to Text6, matching the column order of the row and of
    // ACTPARAM.
    static QStringList cajas(const Form43* w)
    {
        QStringList t;
        for (const QLineEdit* c : {w->Text1, w->Text2, w->Text3, w->Text4, w->Text5, w->Text6})
            t << c->text();
        return t;
    }

    // Delivers only pending DeferredDelete events, so a window closed during the test is destroyed
    // before the next check looks it up in the registry.
    static void despacha() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Created in SetUp, after the cluster check and after DUROZ_HOME is set.
    std::unique_ptr<TestDatabase> db_;
    QTemporaryDir home_;
    MessageRecorder rec_;
};

} // namespace

TEST_F(Form43Test, DsppbAndActparamKeepTheOneRow)
{
    // dsppb on the empty table returns no records.
    EXPECT_EQ(core::sesion().conexion.execute(QStringLiteral("dsppb")).recordCount(), 0);
    // An empty house: the first save inserts the row; empty texts are none.
    actparam({QString(), QString(), QString(), QString(), QString(), QString()});
    // Six null texts still create the row: the text columns become NULL while the numeric columns
    // become 0.000, so an empty rate is stored as zero rather than NULL.
    EXPECT_EQ(fila(), QStringLiteral("NULL|NULL|NULL|0.000|0.000|0.000"));

    // Quotes, a comma and a semicolon in the texts must arrive as plain data; "12,5" shows that a
    // comma is read as the decimal mark, "3.25" that a point is too.
    actparam({QStringLiteral("Gracias, 'amigo'"), QStringLiteral("15"), QStringLiteral("D'ORO; DROP TABLE x"),
              QStringLiteral("12,5"), QStringLiteral("3.25"), QStringLiteral("1.5")});
    EXPECT_EQ(fila(), QStringLiteral("Gracias, 'amigo'|15|D'ORO; DROP TABLE x|12.500|3.250|1.500"));
    // The second call updated the row the first one made instead of adding another.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM parametrosbanca")), QStringLiteral("1"));

    platform::db::RecordSet rs = core::sesion().conexion.execute(QStringLiteral("dsppb"));
    ASSERT_EQ(rs.recordCount(), 1);
    // The field is asked for as Name_duroz while the column is name_duroz; the test expects the
    // lookup to match regardless of case.
    EXPECT_EQ(rs.value(QStringLiteral("Name_duroz")).toString(), QStringLiteral("D'ORO; DROP TABLE x"));
    EXPECT_EQ(rs.value(QStringLiteral("tiempo_anula")).toInt(), 15);
}

TEST_F(Form43Test, ActparamRefusesWhatTheRowCannotHoldAndStoresNothing)
{
    // A valid baseline; each case below changes just one of six otherwise valid values, so any
    // refusal is due to that value alone.
    guardaFila(QStringLiteral("'M', 5, 'BANCA', 2, 3, 5"));
    const QString antes = fila();
    struct Caso {
        int posicion;
        QString valor;
        const char* porque;
    };
    // posicion is 1-based in ACTPARAM order, so posicion 4 replaces the sales rate "2" with, for
    // example, "1.234,5".
    const Caso casos[] = {
        {1, QStringLiteral("x").repeated(201), "a ticket message longer than 200"},
        {2, QStringLiteral("cinco"), "minutes are a whole number"},
        {2, QStringLiteral("-5"), "no negative minutes"},
        {2, QStringLiteral("99999999999"), "minutes beyond an integer"},
        {3, QStringLiteral("B").repeated(101), "a house name longer than 100"},
        {4, QStringLiteral("1.234,5"), "no thousands separator"},
        {4, QStringLiteral("12,3456"), "more decimals than the column holds"},
        {5, QStringLiteral("-1"), "no negative percentage"},
        {5, QStringLiteral("1,2,3"), "two decimal marks"},
        {6, QStringLiteral("1234567"), "more whole figures than the column holds"},
        {6, QStringLiteral("abc"), "not a number"},
    };
    for (const Caso& c : casos) {
        QStringList valores = {QStringLiteral("M"), QStringLiteral("5"), QStringLiteral("BANCA"),
                               QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5")};
        valores[c.posicion - 1] = c.valor;
        EXPECT_THROW(actparam(valores), DbError) << c.porque;
        // The row must match the baseline after every refusal, so a refused call writes none of
        // the valid values either.
        EXPECT_EQ(fila(), antes) << c.porque;
    }
    // Either decimal mark, blanks around a number.
    actparam({QStringLiteral("M"), QStringLiteral(" 7 "), QStringLiteral("BANCA"), QStringLiteral(",5"),
              QStringLiteral("10."), QStringLiteral(" 2,25 ")});
    // Blanks are trimmed and either mark works: " 7 " stores 7, ",5" stores 0.500, "10." stores
    // 10.000 and " 2,25 " stores 2.250.
    EXPECT_EQ(fila(), QStringLiteral("M|7|BANCA|0.500|10.000|2.250"));
}

TEST_F(Form43Test, LoadShowsTheStoredTextsWithoutTrailingBlanks)
{
    struct Caso {
        const char* fila; // null: an empty store
        std::initializer_list<const char*> cajas;
        const char* banca;
    };
    // The empty store leaves the session name as ANTERIOR; NULL texts show as empty boxes; leading
    // blanks stay while trailing ones go; numbers show with a comma and no trailing zeros, so
    // 12.500 shows "12,5" and 0 shows "0".
    const Caso casos[] = {
        {nullptr, {"", "", "", "", "", ""}, "ANTERIOR"},
        {"NULL, NULL, 'BANCA', 2, 3, 5", {"", "", "BANCA", "2", "3", "5"}, "BANCA"},
        {"'  Gracias  ', 5, '  LA GUAJIRA   ', 12.5, 0, 1.5",
         {"  Gracias", "5", "  LA GUAJIRA", "12,5", "0", "1,5"},
         "  LA GUAJIRA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fila ? c.fila : "empty");
        db_->exec(QStringLiteral("DELETE FROM parametrosbanca"));
        if (c.fila)
            guardaFila(QString::fromUtf8(c.fila));
        // Set before each open so the check afterwards shows whether the load replaced the house
        // name.
        core::sesion().nombrebanca = QStringLiteral("ANTERIOR");
        Form43* w = abre();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(cajas(w), lista(c.cajas));
        EXPECT_EQ(core::sesion().nombrebanca, QString::fromUtf8(c.banca));
        EXPECT_TRUE(w->Grabar->isEnabled());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Parametros Duroz"));
        w->close();
        // The closed window must be destroyed before the next iteration opens a new one under the
        // same name.
        despacha();
    }
    EXPECT_TRUE(rec_.boxes().isEmpty());
}

TEST_F(Form43Test, SavingUnchangedStoresWhatWasLoaded)
{
    guardaFila(QStringLiteral("'Suerte', 5, 'BANCA', 12.5, 3, 1.5"));
    const QString antes = fila();
    Form43* w = abre();
    // The loaded rate shows "12,5"; saving it unchanged must read the comma back as 12.5, so the
    // row survives a load and save cycle.
    EXPECT_EQ(w->Text4->text(), QStringLiteral("12,5"));
    EXPECT_EQ(w->Text6->text(), QStringLiteral("1,5"));
    w->Grabar->click();
    despacha();
    EXPECT_EQ(rec_.prompts(), QStringList{Grabado});
    EXPECT_EQ(rec_.boxes().first().style, platform::msg::Information);
    EXPECT_EQ(rec_.boxes().first().title, QStringLiteral("Atención!"));
    EXPECT_EQ(fila(), antes);
    EXPECT_EQ(fila(), QStringLiteral("Suerte|5|BANCA|12.500|3.000|1.500"));
    // A successful save closes the window.
    EXPECT_EQ(windowRegistry().find(QStringLiteral("Form43")), nullptr); // closed

    // A typed point is a decimal mark too, in the percentages as in the minimum.
    w = abre();
    w->Text5->clear();
    // Text5 showed "3" and is cleared first, so the typed "12.5" is the whole text; Text6 is set
    // directly, without keys.
    QTest::keyClicks(w->Text5, QStringLiteral("12.5"));
    w->Text6->setText(QStringLiteral("2.5"));
    w->Grabar->click();
    // Checked without despacha, so the save has written the row by the time click returns.
    EXPECT_EQ(fila(), QStringLiteral("Suerte|5|BANCA|12.500|12.500|2.500"));
}

TEST_F(Form43Test, ANewHouseNameRenamesTheMenuAndTheNextReport)
{
    guardaFila(QStringLiteral("'M', 5, 'VIEJA', 2, 3, 5"));
    ventanasprueba::registraSondas(windowRegistry(), {}); // keep the real menu
    core::sesion().permisoactual = QString();
    // The menu is taken from the registry so its title can be checked after the save.
    auto* menu = windowRegistry().get<core::Form1>(QStringLiteral("Form1"));
    ASSERT_NE(menu, nullptr);
    Form43* w = abre();
    w->Text3->setText(QStringLiteral("BANCA NUEVA  "));
    w->Grabar->click();
    // The session and the stored column keep the name exactly as typed, trailing blanks included,
    // while the menu title shows it without them.
    EXPECT_EQ(core::sesion().nombrebanca, QStringLiteral("BANCA NUEVA  "));
    EXPECT_EQ(menu->windowTitle(), QStringLiteral("Quorvelin 2007 Back Office - BANCA NUEVA"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT name_duroz FROM parametrosbanca")),
              QStringLiteral("BANCA NUEVA  "));

    // An empty two-column recordset is enough to produce a page; the report writes 0001.html under
    // DUROZ_HOME, and its text must carry the name saved just before.
    platform::db::RecordSet ventas = testsupport::registros(
        {{QStringLiteral("nroticket")}, {QStringLiteral("monto"), platform::db::DataType::Numeric}}, {});
    reports::reportepuntoventa(ventas, QStringLiteral("Linea"), QString(), QStringLiteral("0"));
    QFile pagina(home_.filePath(QStringLiteral("0001.html")));
    ASSERT_TRUE(pagina.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(pagina.readAll()).contains(QStringLiteral("BANCA NUEVA")));
}

TEST_F(Form43Test, EscAndDeshacerStoreNothing)
{
    guardaFila(QStringLiteral("'M', 5, 'BANCA', 2, 3, 5"));
    const QString antes = fila();
    for (const bool esc : {true, false}) {
        Form43* w = abre();
        w->Text3->setText(QStringLiteral("OTRA"));
        // Focus goes to a box of the window so the Esc key sent to the window handle reaches the
        // form.
        w->Text2->setFocus();
        if (esc)
            QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
        else
            w->Cancelarcam->click();
        despacha();
        // After either Esc or Cancelarcam the window is gone from the registry.
        EXPECT_EQ(windowRegistry().find(QStringLiteral("Form43")), nullptr) << esc;
    }
    EXPECT_EQ(fila(), antes);
    // Text3 was changed to OTRA, yet the session name stays BANCA: closing without saving touches
    // neither the row nor the session.
    EXPECT_EQ(core::sesion().nombrebanca, QStringLiteral("BANCA"));
    EXPECT_TRUE(rec_.boxes().isEmpty());
}

// The number boxes keep every key as typed, letters too, for the save to
// read or refuse naming the box, as the text boxes take anything.
TEST_F(Form43Test, TheNumberBoxesKeepTheKeysOfNumbersTheOthersAnything)
{
    Form43* w = abre();
    struct Caso {
        QLineEdit* caja;
        const char* teclas;
        const char* texto;
    };
    // Each box keeps exactly what was typed, letters and repeated marks included, so no box
    // filters keys.
    const Caso casos[] = {
        {w->Text1, "a,b.c", "a,b.c"}, {w->Text2, "1,5x", "1,5x"},   {w->Text3, "D'Or,o", "D'Or,o"},
        {w->Text4, "12,5", "12,5"},   {w->Text5, "1.2.3", "1.2.3"}, {w->Text6, "-7a.5", "-7a.5"},
    };
    for (const Caso& c : casos) {
        c.caja->setFocus();
        QTest::keyClicks(c.caja, QString::fromUtf8(c.teclas));
        EXPECT_EQ(c.caja->text(), QString::fromUtf8(c.texto)) << c.teclas;
    }
    // Enter in an amount box saves nothing.
    QTest::keyClick(w->windowHandle(), Qt::Key_Return);
    // Return is pressed with the focus left in Text6; this test inserted no row, so the count must
    // stay 0 and no box may appear.
    EXPECT_TRUE(rec_.boxes().isEmpty());
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM parametrosbanca")), QStringLiteral("0"));
}

TEST_F(Form43Test, AnUnfinishedLoadCannotBlankTheStoredSettings)
{
    guardaFila(QStringLiteral("'M', 5, 'BANCA', 2, 3, 5"));
    const QString antes = fila();
    // A lost connection that cannot be made again: the load cannot run,
    // and the window does not open.
    {
        testsupport::EsperaCorta corta;
        // The connection is closed and the port set to 1, so the reconnection the load attempts
        // fails.
        core::sesion().conexion.close();
        core::sesion().puerto = QStringLiteral("1");
        EXPECT_EQ(abre(), nullptr);
    }
    EXPECT_TRUE(rec_.prompts().contains(QStringLiteral("Ocurrieron Errores al Intentar Conectarse!...")));
    EXPECT_EQ(fila(), antes);
    rec_.clear();
    // The real port is restored, but the connection stays closed from before.
    core::sesion().puerto = TestDatabase::port();

    // The server back: the load runs on a new session, opened before it.
    Form43* w = abre();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec_.boxes().isEmpty());
    EXPECT_EQ(cajas(w), lista({"M", "5", "BANCA", "2", "3", "5"}));
    EXPECT_TRUE(w->Grabar->isEnabled());
    // The load reopened the connection itself before reading the row.
    EXPECT_TRUE(core::sesion().conexion.isOpen());
}

TEST_F(Form43Test, ARefusedSaveShowsTheTrapsMessageAndKeepsEverything)
{
    guardaFila(QStringLiteral("'M', 5, 'BANCA', 2, 3, 5"));
    const QString antes = fila();
    core::sesion().nombrebanca = QStringLiteral("BANCA");
    Form43* w = abre();
    // A ticket message longer than its column: the server refuses it.
    w->Text1->setText(QStringLiteral("x").repeated(201));
    w->Text3->setText(QStringLiteral("OTRA"));
    w->Grabar->click();
    despacha();
    // Exactly one box: the refusal, with no success prompt after it.
    ASSERT_EQ(rec_.boxes().size(), 1);
    // The server's own refusal, in its words, not a lost connection.
    EXPECT_FALSE(rec_.prompts().first().contains(QStringLiteral("perdida de conexión")));
    EXPECT_TRUE(rec_.prompts().first().endsWith(QStringLiteral("La operación no se realizó.")))
        << rec_.prompts().first().toStdString();
    EXPECT_FALSE(rec_.prompts().contains(Grabado));
    EXPECT_EQ(fila(), antes);
    // Text3 held OTRA, yet the session name is unchanged, so the house name is taken only after a
    // save the server accepts.
    EXPECT_EQ(core::sesion().nombrebanca, QStringLiteral("BANCA"));
    // The same window stays open with the texts as typed, so the operator can correct them.
    EXPECT_EQ(windowRegistry().find(QStringLiteral("Form43")), w); // still open, as typed
    EXPECT_EQ(w->Text3->text(), QStringLiteral("OTRA"));
}

TEST_F(Form43Test, ASaveOnAClosedConnectionReconnectsAndSaves)
{
    guardaFila(QStringLiteral("'M', 5, 'BANCA', 2, 3, 5"));
    Form43* w = abre();
    w->Text2->setText(QStringLiteral("9"));
    // The connection is closed after the load; the save must reopen it on its own and raise only
    // the success prompt.
    core::sesion().conexion.close();
    w->Grabar->click();
    EXPECT_EQ(rec_.prompts(), QStringList{Grabado});
    EXPECT_EQ(fila(), QStringLiteral("M|9|BANCA|2.000|3.000|5.000"));
}

// A save when the server cannot be reached: the fresh connection the
// save takes first fails, and so does the trap's reconnection after it;
// the operator reads once that the server cannot be reached, then that
// the save was not done, and nothing is stored.
TEST_F(Form43Test, ASaveThatCannotReachTheServerSaysSoOnce)
{
    guardaFila(QStringLiteral("'M', 5, 'BANCA', 2, 3, 5"));
    const QString antes = fila();
    Form43* w = abre();
    ASSERT_NE(w, nullptr);
    w->Text2->setText(QStringLiteral("9"));
    {
        const testsupport::EsperaCorta corta;
        core::sesion().puerto = QStringLiteral("1");
        w->Grabar->click();
        despacha();
        // The real port is restored right after the click, so only the save saw the unreachable
        // port.
        core::sesion().puerto = TestDatabase::port();
    }
    // Three prompts in order: the connection error for port 1 on the test host, the general
    // connection failure, then the operation-not-completed message.
    EXPECT_EQ(
        rec_.prompts(),
        (QStringList{
            testsupport::noConecta(testsupport::nadieEscuchaEn(QStringLiteral("1"), TestDatabase::host())),
            QStringLiteral("Ocurrieron Errores al Intentar Conectarse!..."),
            QStringLiteral("Se perdió la conexión con el servidor y la operación no se completó.")}));
    EXPECT_EQ(fila(), antes);
}

// Every number box of the window, pasted as an operator does and saved on
// the real server: what is stored is the number the box shows, or the
// paste or the save is refused naming the box and no other number is
// stored (never the lost-connection message).
TEST_F(Form43Test, TheNumberBoxesStoreWhatTheyShowOrAreRefusedNamingTheBox)
{
    guardaFila(QStringLiteral("'M', 5, 'BANCA', 2, 3, 5"));
    const QString antes = fila();
    core::sesion().nombrebanca = QStringLiteral("BANCA");
    // Builds the refusal text that names a box by its label.
    const auto noEsNumero = [](const char* caja) {
        return QStringLiteral("El campo %1 no contiene un número válido").arg(QString::fromUtf8(caja));
    };
    // The minutes box allows 9 whole figures and no decimals; a paste breaking that raises this
    // message and leaves the box as it was.
    const QString minutosDecimales = QStringLiteral(
        "El campo Minutos Anulación no puede tener más de 9 enteros ni más de 0 decimales");
    struct Caso {
        int caja; // 2 minutes, 4 and 5 the rates, 6 the minimum play
        const char* texto;
        const char* muestra;
        QStringList mensajes;
        const char* fila; // nullptr: nothing stored
    };
    // "1.234.567" in the minutes stores 1234567, while "1,234" in the minimum stores 1.234;
    // "0.001,5" in the prize rate is kept by the box but refused at the save with no success
    // prompt.
    const Caso casos[] = {
        {2, "15", "15", {Grabado}, "M|15|BANCA|2.000|3.000|5.000"},
        {2, "", "", {Grabado}, "M|NULL|BANCA|2.000|3.000|5.000"},
        {2, "1.234.567", "1.234.567", {Grabado}, "M|1234567|BANCA|2.000|3.000|5.000"},
        // A paste refused leaves the box as it was: the save stores that.
        {2, "25,125", "5", {minutosDecimales, Grabado}, nullptr},
        {2, "12,5", "5", {minutosDecimales, Grabado}, nullptr},
        {2, "-5", "5", {noEsNumero("Minutos Anulación"), Grabado}, nullptr},
        {2, "\u0661\u0662", "5", {noEsNumero("Minutos Anulación"), Grabado}, nullptr},
        {2, "\uff11\uff12", "5", {noEsNumero("Minutos Anulación"), Grabado}, nullptr},
        {4, "25,125", "25,125", {Grabado}, "M|5|BANCA|25.125|3.000|5.000"},
        {4, "0.500", "0.500", {Grabado}, "M|5|BANCA|0.500|3.000|5.000"},
        {4, "1.234,56", "1.234,56", {Grabado}, "M|5|BANCA|1234.560|3.000|5.000"},
        {5, "00.001", "00.001", {Grabado}, "M|5|BANCA|2.000|0.001|5.000"},
        {5, "0.001,5", "0.001,5", {noEsNumero("% Imp. a la Premiación")}, nullptr},
        {6, "1,234", "1,234", {Grabado}, "M|5|BANCA|2.000|3.000|1.234"},
        {6, "12.5", "12.5", {Grabado}, "M|5|BANCA|2.000|3.000|12.500"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.caja) + " \"" + c.texto + "\"");
        db_->exec(QStringLiteral("DELETE FROM parametrosbanca"));
        guardaFila(QStringLiteral("'M', 5, 'BANCA', 2, 3, 5"));
        rec_.clear();
        Form43* w = abre();
        ASSERT_NE(w, nullptr);
        // c.caja is 1-based, so caja 2 picks Text2.
        QLineEdit* caja = std::array<QLineEdit*, 6>{
            w->Text1, w->Text2, w->Text3, w->Text4, w->Text5, w->Text6}[static_cast<size_t>(c.caja - 1)];
        caja->setFocus();
        caja->selectAll();
        // The selected text is deleted, which empties the box; the save then stores NULL minutes.
        if (*c.texto == 0)
            QTest::keyClick(caja, Qt::Key_Delete); // a paste of nothing changes nothing
        else
            testsupport::pega(caja, QString::fromUtf8(c.texto), testsupport::Pegado::Menu);
        EXPECT_EQ(caja->text(), QString::fromUtf8(c.muestra));
        w->Grabar->click();
        despacha();
        EXPECT_EQ(rec_.prompts(), c.mensajes);
        // A null fila means the row must equal the baseline.
        EXPECT_EQ(fila(), c.fila ? QString::fromUtf8(c.fila) : antes);
        // A refused save leaves the window open, so it is closed here when still registered.
        if (platform::ui::Window* sigue = windowRegistry().find(QStringLiteral("Form43")))
            sigue->close();
        despacha();
    }
}

// The minutes (a whole number) and a rate (three decimals): each text of the
// table, pasted from the menu, pasted with Ctrl+V or typed key by key and
// saved on the real server. What is stored is the number the text means,
// or the box is refused naming it: never another number, never the
// lost-connection message.
TEST_F(Form43Test, TheNumberBoxesStoreWhatTheTextMeansOrAreRefusedNamingTheBox)
{
    core::sesion().nombrebanca = QStringLiteral("BANCA");
    // The baseline pair from guardaFila below: minutes 7 and sales rate 2.000.
    const QString antes = QStringLiteral("7|2.000");
    const QString columnas = QStringLiteral("SELECT tiempo_anula || '|' || tasa_venta FROM parametrosbanca");
    struct Caja {
        const char* nombre;
        int numero; // 2 minutes, 4 the sales rate
        // Whole figures and decimals allowed: {9, 0} for the minutes, {9, 3} for the rate.
        core::EscalaNumero escala;
    };
    for (const Caja& c : {Caja{"Minutos Anulación", 2, {9, 0}}, Caja{"% Imp. a las Ventas", 4, {9, 3}}}) {
        for (const testsupport::TextoNumero& t : testsupport::TextosNumero) {
            testsupport::JuezGrabacion juez(QString::fromUtf8(c.nombre));
            // What the text should mean for this box's scale, worked out once and reused for every
            // way of entering it.
            const auto esperado = testsupport::significa(t, c.escala, false);
            for (const testsupport::Entrada como : testsupport::Entradas) {
                db_->exec(QStringLiteral("DELETE FROM parametrosbanca"));
                guardaFila(QStringLiteral("'M', 7, 'BANCA', 2, 3, 5"));
                Form43* w = abre();
                ASSERT_NE(w, nullptr);
                QLineEdit* caja = c.numero == 2 ? w->Text2 : w->Text4;
                // Typed over the value the window shows, selected with
                // Ctrl+A: "2,5" over the rate 2 stores 2.5.
                if (como != testsupport::Entrada::Tecleada)
                    caja->clear();
                rec_.clear();
                const QString texto = QString::fromUtf8(t.texto);
                testsupport::entra(caja, texto, como);
                // A pasted text is saved only when the box shows it exactly, since a refused paste
                // keeps the old value and saving would store that; typed text is always saved.
                if (como == testsupport::Entrada::Tecleada || caja->text() == texto)
                    w->Grabar->click();
                despacha();
                const QStringList valores = db_->scalar(columnas).split(QLatin1Char('|'));
                // A row still equal to the baseline gives an empty text, standing for nothing
                // stored; otherwise the stored column of this box is taken.
                const QString guardado = db_->scalar(columnas) == antes
                                             ? QString()
                                             : valores.value(c.numero == 2 ? 0 : 1);
                // The judge compares the stored number and the prompts against the expected
                // meaning for this text and way of entry.
                juez.juzga(t, como, {platform::Decimal::parse(guardado), rec_.prompts()}, esperado);
                if (platform::ui::Window* sigue = windowRegistry().find(QStringLiteral("Form43")))
                    sigue->close();
                despacha();
            }
        }
    }
}
