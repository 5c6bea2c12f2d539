#include "core/filtros.h"
#include "messagerecorder.h"
#include "pegado.h"
#include "qtprint.h"

#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace core;

namespace {

// One key typed into a box that starts with `antes`, selected whole or not.
struct CasoTecla {
    const char* antes;
    bool seleccionado;
    Qt::Key tecla;
    const char* despues;
};

enum class Filtro { Decimal, Entero };

QString escribe(Filtro filtro, const CasoTecla& caso)
{
    QLineEdit caja;
    filtro == Filtro::Decimal ? conectafiltrodecimal(&caja) : conectafiltroentero(&caja);
    caja.setText(QString::fromUtf8(caso.antes));
    if (caso.seleccionado)
        caja.selectAll();
    else
        caja.end(false);
    QTest::keyClick(&caja, caso.tecla);
    return caja.text();
}

} // namespace

class FiltroDecimalTest : public ::testing::TestWithParam<CasoTecla> {};
class FiltroEnteroTest : public ::testing::TestWithParam<CasoTecla> {};

TEST_P(FiltroDecimalTest, TakesDigitsOnePointBackspaceAndEnter)
{
    EXPECT_EQ(escribe(Filtro::Decimal, GetParam()), QString::fromUtf8(GetParam().despues))
        << "antes " << GetParam().antes << " tecla " << GetParam().tecla;
}

TEST_P(FiltroEnteroTest, TakesDigitsBackspaceAndEnter)
{
    EXPECT_EQ(escribe(Filtro::Entero, GetParam()), QString::fromUtf8(GetParam().despues))
        << "antes " << GetParam().antes << " tecla " << GetParam().tecla;
}

INSTANTIATE_TEST_SUITE_P(
    Teclas, FiltroDecimalTest,
    ::testing::Values(CasoTecla{"", false, Qt::Key_1, "1"}, CasoTecla{"1", false, Qt::Key_Period, "1."},
                      CasoTecla{"1.", false, Qt::Key_5, "1.5"},
                      CasoTecla{"1.5", false, Qt::Key_Period, "1.5"},  // a second point
                      CasoTecla{"12.5", true, Qt::Key_Period, "12.5"}, // the selection counts
                      CasoTecla{"12.5", true, Qt::Key_7, "7"}, CasoTecla{"12", false, Qt::Key_Comma, "12"},
                      CasoTecla{"12,5", false, Qt::Key_Comma, "12,5"},
                      CasoTecla{"12,5", false, Qt::Key_Backspace, "12,"},
                      CasoTecla{"12", false, Qt::Key_Minus, "12"}, CasoTecla{"12", false, Qt::Key_Plus, "12"},
                      CasoTecla{"12", false, Qt::Key_A, "12"}, CasoTecla{"12", false, Qt::Key_Space, "12"},
                      CasoTecla{"12", false, Qt::Key_Return, "12"}));

INSTANTIATE_TEST_SUITE_P(
    Teclas, FiltroEnteroTest,
    ::testing::Values(CasoTecla{"", false, Qt::Key_5, "5"}, CasoTecla{"5", false, Qt::Key_Period, "5"},
                      CasoTecla{"5", false, Qt::Key_Comma, "5"}, CasoTecla{"5", false, Qt::Key_Minus, "5"},
                      CasoTecla{"5", false, Qt::Key_E, "5"}, CasoTecla{"58", false, Qt::Key_Backspace, "5"},
                      CasoTecla{"5", false, Qt::Key_Return, "5"}));

TEST(FiltrosTest, ControlCharactersOtherThanBackspaceAndEnterAreDropped)
{
    for (int tecla : {1, 3, 9, 22, TeclaEsc, 127}) {
        EXPECT_EQ(filtrodecimal(QString(), tecla), 0) << tecla;
        EXPECT_EQ(filtroentero(tecla), 0) << tecla;
    }
    EXPECT_EQ(filtrodecimal(QStringLiteral("1,5"), TeclaBackspace), TeclaBackspace);
    EXPECT_EQ(filtroentero(TeclaEnter), TeclaEnter);
}

TEST(FiltrosTest, TextSetByTheWindowIsNotFiltered)
{
    QLineEdit caja;
    conectafiltroentero(&caja);
    caja.setText(QStringLiteral("2,5x"));
    EXPECT_EQ(caja.text(), QStringLiteral("2,5x"));
}

TEST(FiltrosTest, SeleccionatodoSelectsTheWholeTextOnFocus)
{
    QWidget ventana;
    auto* layout = new QVBoxLayout(&ventana);
    auto* primera = new QLineEdit;
    auto* llena = new QLineEdit(QStringLiteral("12.5"));
    auto* vacia = new QLineEdit;
    for (QLineEdit* caja : {primera, llena, vacia})
        layout->addWidget(caja);
    conectaseleccionatodo(llena);
    conectaseleccionatodo(vacia);
    ventana.show();
    QApplication::setActiveWindow(&ventana);

    llena->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(llena->selectedText(), QStringLiteral("12.5"));
    vacia->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(vacia->selectedText().isEmpty());
    EXPECT_EQ(vacia->selectionStart(), -1);
}

TEST(FiltrosTest, TeclasventanaClosesOnEscAndRunsTheMainActionOnEnter)
{
    int cierres = 0;
    int acciones = 0;
    const auto cerrar = [&] { ++cierres; };
    const auto grabar = [&] { ++acciones; };
    struct Caso {
        Qt::Key tecla;
        int cierres;
        int acciones;
    };
    const Caso casos[] = {{Qt::Key_Escape, 1, 0},
                          {Qt::Key_Return, 1, 1},
                          {Qt::Key_Enter, 1, 2},
                          {Qt::Key_A, 1, 2},
                          {Qt::Key_F5, 1, 2}};
    for (const Caso& caso : casos) {
        QKeyEvent evento(QEvent::KeyPress, caso.tecla, Qt::NoModifier,
                         caso.tecla == Qt::Key_A ? QStringLiteral("a") : QString());
        EXPECT_FALSE(teclasventana(evento, cerrar, grabar)) << "the key goes on to the control";
        EXPECT_EQ(cierres, caso.cierres) << caso.tecla;
        EXPECT_EQ(acciones, caso.acciones) << caso.tecla;
    }
    // A window without a main action: Enter does nothing.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    teclasventana(enter, cerrar);
    EXPECT_EQ(acciones, 2);
}

struct CasoImporte {
    const char* texto;
    int precision;
    int escala;
    bool cabe;
};

class CabeImporteTest : public ::testing::TestWithParam<CasoImporte> {};

TEST_P(CabeImporteTest, WholeDigitsAndDecimalsWithinThePrecisionAndScale)
{
    EXPECT_EQ(cabeImporte(QString::fromUtf8(GetParam().texto), GetParam().precision, GetParam().escala),
              GetParam().cabe)
        << GetParam().texto << " " << GetParam().precision << "," << GetParam().escala;
}

INSTANTIATE_TEST_SUITE_P(
    Importes, CabeImporteTest,
    ::testing::Values(CasoImporte{"999999", 9, 3, true}, CasoImporte{"9999999", 9, 3, false},
                      CasoImporte{"999999.999", 9, 3, true}, CasoImporte{"1.2345", 9, 3, false},
                      CasoImporte{"0000001", 9, 3, true}, // leading zeros take no room
                      CasoImporte{"12,5", 9, 3, true}, CasoImporte{".5", 9, 3, true},
                      CasoImporte{"", 9, 3, true}, CasoImporte{"1.2.3", 9, 3, true}, // thousands, on the way
                      CasoImporte{"25,125", 9, 0, false}, CasoImporte{"1.234,5", 5, 1, true},
                      CasoImporte{"\u0661\u0662", 9, 3, false}, CasoImporte{"-1", 9, 3, false},
                      CasoImporte{"123456789012345", 18, 3, true},
                      CasoImporte{"1234567890123456", 18, 3, false}, CasoImporte{"1.5", 9, 0, false}));

// What the operator types into an amount box is read as what the operator
// pastes: every key that changes a number stays as typed, also where it
// makes the text unfit, so the keys after it never form another number
// from what is left ("25,125" in a whole-number box never ends as 25125);
// the save refuses such a text naming the box. Letters are still dropped,
// and Backspace mends the text.
TEST(FiltrosTest, AnAmountBoxKeepsTheKeysAsTypedAndTheSaveRefusesWhatDoesNotFit)
{
    testsupport::MessageRecorder mensajes;
    QWidget ventana;
    auto* layout = new QFormLayout(&ventana);
    auto* caja = new QLineEdit;
    layout->addRow(QStringLiteral("Monto Egreso Bs."), caja);
    conectafiltroentero(caja);
    conectaLimiteImporte(caja, 9, 0);
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    caja->setFocus();
    const QString decimales = QStringLiteral(
        "El campo Monto Egreso Bs. no puede tener más de 9 enteros ni más de 0 decimales");
    const QString noEsNumero = QStringLiteral("El campo Monto Egreso Bs. no contiene un número válido");
    struct Caso {
        const char* tecleado;
        const char* queda;
        const char* mensaje; // nullptr: read as "numero"
        const char* numero;
    };
    const Caso casos[] = {
        {"25,125", "25,125", "decimales", nullptr},
        {"0.500", "0.500", "decimales", nullptr},
        {"1a2b", "1a2b", "noEsNumero", nullptr},
        {"12a", "12a", "noEsNumero", nullptr},
        {"\u22125", "\u22125", "noEsNumero", nullptr},
        {"   ", "   ", "noEsNumero", nullptr},
        {"1234567890", "1234567890", "decimales", nullptr},
        {"1.234.567", "1.234.567", nullptr, "1234567"},
        {"-5", "-5", "noEsNumero", nullptr},
        {"12 5", "12 5", "noEsNumero", nullptr},
        {"\u0661\u0662", "\u0661\u0662", "noEsNumero", nullptr},
    };
    for (const Caso& c : casos) {
        caja->clear();
        mensajes.clear();
        testsupport::teclea(caja, QString::fromUtf8(c.tecleado));
        EXPECT_EQ(caja->text(), QString::fromUtf8(c.queda)) << c.tecleado;
        EXPECT_TRUE(mensajes.boxes().isEmpty()) << c.tecleado << ": typing tells nothing yet";
        const std::optional<platform::Decimal> leido = importeDe(caja);
        if (c.mensaje) {
            EXPECT_FALSE(leido) << c.tecleado;
            EXPECT_EQ(
                mensajes.prompts(),
                QStringList{QLatin1String(c.mensaje) == QLatin1String("decimales") ? decimales : noEsNumero})
                << c.tecleado;
        } else {
            EXPECT_EQ(leido, platform::Decimal::parse(QString::fromLatin1(c.numero))) << c.tecleado;
        }
    }
    // Backspace mends a text the box cannot take.
    caja->clear();
    QTest::keyClicks(caja, QStringLiteral("25,125"));
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(caja, Qt::Key_Backspace);
    EXPECT_EQ(caja->text(), QStringLiteral("25"));
    mensajes.clear();
    EXPECT_TRUE(cabenLimites(&ventana));
    EXPECT_EQ(importeDe(caja).value_or(0).toString(), QStringLiteral("25"));
    // Typing over a selection replaces it, the selection made by the
    // operator's own keys too; a blank of blanks only is refused naming
    // the box, an empty box is the window's to say.
    caja->selectAll();
    QTest::keyClick(caja, Qt::Key_7);
    EXPECT_EQ(caja->text(), QStringLiteral("7"));
    QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(caja, Qt::Key_8);
    EXPECT_EQ(caja->text(), QStringLiteral("8"));
    QTest::keyClick(caja, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(caja, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(caja->text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("8"));
    mensajes.clear();
    EXPECT_TRUE(cabenLimites(&ventana));
    QTest::keyClicks(caja, QStringLiteral("   "));
    EXPECT_FALSE(cabenLimites(&ventana));
    EXPECT_EQ(mensajes.prompts(), QStringList{noEsNumero});
    // Ctrl+V and Shift+Insert paste through the paste's check.
    for (const QKeyCombination pegar : {QKeyCombination(Qt::ControlModifier, Qt::Key_V),
                                        QKeyCombination(Qt::ShiftModifier, Qt::Key_Insert)}) {
        mensajes.clear();
        caja->clear();
        QApplication::clipboard()->setText(QStringLiteral("1.234.567"));
        QTest::keyClick(caja, pegar.key(), pegar.keyboardModifiers());
        EXPECT_EQ(caja->text(), QStringLiteral("1.234.567"));
        QApplication::clipboard()->setText(QStringLiteral("25,125"));
        caja->selectAll();
        QTest::keyClick(caja, pegar.key(), pegar.keyboardModifiers());
        QCoreApplication::processEvents();
        EXPECT_EQ(caja->text(), QStringLiteral("1.234.567"));
        EXPECT_EQ(mensajes.prompts(), QStringList{decimales});
    }
}

// The room an amount takes, while the operator edits it: thousands marks
// and a sign take none; a lone mark is a decimal mark, so "25,125" in a
// whole-number box is three decimals it has no room for.
TEST(FiltrosTest, AnAmountFitsItsScaleByTheOneReading)
{
    const FormatoImporte signo{.signo = true};
    struct Caso {
        const char* texto;
        EscalaNumero escala;
        bool cabe;
    };
    const Caso casos[] = {
        {"1.902,75", {18, 3}, true},
        {"1.902,751", {18, 3}, true},
        {"1.902,7515", {18, 3}, false},
        {"-250,00", {18, 3}, true},
        {"123.456.789.012.345", {18, 3}, true},
        {"1.234.567.890.123.456", {18, 3}, false},
        {"-12.125", {18, 3}, true},
        {"12.1255", {18, 3}, false},
        {"25,125", {9, 0}, false},
        {"0.500", {9, 0}, false},
        {"1.234.567", {9, 0}, true},
        {"12,5,1", {18, 3}, true}, // thousands on their way: the save judges the groups
        {"1,2.3", {18, 3}, true},
        {"1.2,3.4", {18, 3}, false}, // the last mark twice: no reading makes it a number
    };
    for (const Caso& c : casos)
        EXPECT_EQ(cabeImporte(QString::fromLatin1(c.texto), c.escala, signo), c.cabe) << c.texto;
}

// One reading of an amount in every box, as the program writes numbers
// ("1.902,75", "0,5") and a keypad types ".": a thousands mark only where
// the text cannot be read otherwise, a lone mark a decimal mark, a sign
// only where the box takes one and only at the start; anything else is no
// number, never another number.
TEST(FiltrosTest, AnAmountIsReadOneWayOrIsNoNumber)
{
    const FormatoImporte sinSigno;
    const FormatoImporte conSigno{.signo = true};
    struct Caso {
        const char* texto;
        const char* numero; // the number read, nullptr: no number
        const char* conSigno;
    };
    const Caso casos[] = {
        {"240,00", "240.00", "240.00"},
        {"12,5", "12.5", "12.5"},
        {"12.5", "12.5", "12.5"},
        {"25,125", "25.125", "25.125"},
        {"0,500", "0.500", "0.500"},
        {"0.500", "0.500", "0.500"},
        {"1,234", "1.234", "1.234"},
        {"1.234", "1.234", "1.234"},
        {"00.001", "0.001", "0.001"},
        {"0.001,5", nullptr, nullptr},
        {"1.234,56", "1234.56", "1234.56"},
        {"1,234.5", "1234.5", "1234.5"},
        {"1,234,567", "1234567", "1234567"},
        {"1234,567", "1234.567", "1234.567"},
        {"1,2,3.4", nullptr, nullptr},
        {"--5", nullptr, nullptr},
        {"5-", nullptr, nullptr},
        {"-5", nullptr, "-5"},
        {"+5", nullptr, nullptr},
        {"", nullptr, nullptr},
        {" 12 ", nullptr, nullptr},
        {"12,", "12", "12"},
        {",5", "0.5", "0.5"},
        {"-", nullptr, nullptr},
        {"1e3", nullptr, nullptr},
        {"\u0665", nullptr, nullptr},       // an Arabic-Indic five
        {"\u0661\u0662", nullptr, nullptr}, // Arabic-Indic twelve
        {"\uff11\uff12", nullptr, nullptr}, // fullwidth twelve
    };
    const auto lee = [](const char* texto, const FormatoImporte& formato) {
        const auto numero = leeImporte(QString::fromUtf8(texto), formato);
        return numero ? numero->toString() : QStringLiteral("ninguno");
    };
    const auto esperado = [](const char* numero) {
        return numero ? QString::fromLatin1(numero) : QStringLiteral("ninguno");
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(lee(c.texto, sinSigno), esperado(c.numero)) << "\"" << c.texto << "\"";
        EXPECT_EQ(lee(c.texto, conSigno), esperado(c.conSigno)) << "\"" << c.texto << "\" with a sign";
    }
}

// A value the window put in beyond the box's scale stays whole, and the
// save refuses it naming the box and giving it the focus; a paste beyond
// it is refused whole with the same message.
TEST(FiltrosTest, TheSaveRefusesAnAmountBeyondItsScaleNamingTheBox)
{
    testsupport::MessageRecorder mensajes;
    QWidget ventana;
    auto* layout = new QFormLayout(&ventana);
    auto* monto = new QLineEdit;
    auto* libre = new QLineEdit;
    layout->addRow(QStringLiteral("Monto Movimiento"), monto);
    layout->addRow(QStringLiteral("Otro"), libre);
    conectaLimiteImporte(monto, EscalaNumero{18, 3}, FormatoImporte{.signo = true});
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    const QString mensaje = QStringLiteral(
        "El campo Monto Movimiento no puede tener más de 15 enteros ni más de 3 decimales");

    monto->setText(QStringLiteral("1.902,75150"));
    QCoreApplication::processEvents();
    EXPECT_EQ(monto->text(), QStringLiteral("1.902,75150")) << "the window's own text is not cut";
    EXPECT_TRUE(mensajes.boxes().isEmpty()) << "setting a text tells nothing";
    libre->setFocus();
    EXPECT_FALSE(cabenLimites(&ventana));
    EXPECT_EQ(mensajes.prompts(), QStringList{mensaje});
    EXPECT_EQ(QApplication::focusWidget(), monto);

    mensajes.clear();
    monto->setText(QStringLiteral("1.902,75"));
    EXPECT_TRUE(cabenLimites(&ventana));
    EXPECT_EQ(importeDe(monto).value_or(0).toString(), QStringLiteral("1902.75"));
    monto->selectAll();
    testsupport::pega(monto, QStringLiteral("1902,7515"), testsupport::Pegado::Teclado);
    EXPECT_EQ(monto->text(), QStringLiteral("1.902,75"));
    EXPECT_EQ(mensajes.prompts(), QStringList{mensaje});

    // A text that is no number of the box, put in by the window, is refused
    // by the save naming the box; a blank box passes the check, and is
    // refused where a number is read from it.
    const QString noEsNumero = QStringLiteral("El campo Monto Movimiento no contiene un número válido");
    for (const char* texto : {"0.001,5", "-", "1.2,5"}) {
        mensajes.clear();
        monto->setText(QString::fromLatin1(texto));
        libre->setFocus();
        EXPECT_FALSE(cabenLimites(&ventana)) << texto;
        EXPECT_EQ(mensajes.prompts(), QStringList{noEsNumero}) << texto;
        EXPECT_EQ(QApplication::focusWidget(), monto);
        mensajes.clear();
        EXPECT_FALSE(importeDe(monto).has_value()) << texto;
        EXPECT_EQ(mensajes.prompts(), QStringList{noEsNumero}) << texto;
    }
    mensajes.clear();
    monto->clear();
    EXPECT_TRUE(cabenLimites(&ventana));
    EXPECT_TRUE(mensajes.boxes().isEmpty());
    EXPECT_FALSE(importeDe(monto).has_value());
    EXPECT_EQ(mensajes.prompts(), QStringList{noEsNumero});
}

// The one length limit: typing stops at the limit, a selection counts as
// room, and a longer text the window puts in stays whole.
TEST(FiltrosTest, TheLengthLimitBindsOnlyWhatIsTyped)
{
    QLineEdit caja;
    conectaLimite(&caja, 2);
    conectaseleccionatodo(&caja);
    QTest::keyClicks(&caja, QStringLiteral("ABC"));
    EXPECT_EQ(caja.text(), QStringLiteral("AB"));
    QTest::keyClick(&caja, Qt::Key_Backspace);
    QTest::keyClicks(&caja, QStringLiteral("Z"));
    EXPECT_EQ(caja.text(), QStringLiteral("AZ"));
    caja.setSelection(1, 1);
    QTest::keyClicks(&caja, QStringLiteral("Q"));
    EXPECT_EQ(caja.text(), QStringLiteral("AQ"));
    caja.setText(QStringLiteral("LARGO"));
    EXPECT_EQ(caja.text(), QStringLiteral("LARGO"));
    QTest::keyClicks(&caja, QStringLiteral("X"));
    EXPECT_EQ(caja.text(), QStringLiteral("LARGO"));
}

namespace {

// A box of each kind the windows have, pasted into: `antes` selected whole
// when `seleccionado`, then `pegado`.
enum class Caja { Codigo, Nombre, ImporteComoTexto, Importe };

struct CasoPegado {
    Caja caja;
    const char* antes;
    bool seleccionado;
    const char* pegado;
    const char* despues;
    const char* mensaje; // "" when the paste goes in, or is refused without one
};

void prepara(QLineEdit& caja, Caja tipo)
{
    switch (tipo) {
    case Caja::Codigo:
        conectaseleccionatodo(&caja);
        conectaLimite(&caja, 3, QStringLiteral("Còdigo"));
        break;
    case Caja::Nombre: conectaLimite(&caja, 25, QStringLiteral("Nombre")); break;
    case Caja::ImporteComoTexto: // numeric(18,2) sent as a text of ten characters
        conectafiltrodecimal(&caja);
        conectaLimiteImporte(&caja, 18, 2);
        conectaLimite(&caja, 10, QStringLiteral("Comi. Jefe"));
        break;
    case Caja::Importe: // decimal(9,3), named by its caption
        caja.setAccessibleName(QStringLiteral("Limites Triples"));
        conectafiltrodecimal(&caja);
        conectaLimiteImporte(&caja, 9, 3);
        break;
    }
}

} // namespace

class PegadoTest : public ::testing::TestWithParam<CasoPegado> {};

// Whatever way a text is pasted, the box holds no more than its parameter:
// a paste that would not fit is refused whole, never cut, and the operator
// is told why; one that fits goes in as it is.
TEST_P(PegadoTest, APasteThatWouldNotFitIsRefusedWholeAndTold)
{
    const CasoPegado& caso = GetParam();
    for (testsupport::Pegado como : {testsupport::Pegado::Teclado, testsupport::Pegado::Menu}) {
        testsupport::MessageRecorder mensajes;
        QWidget ventana;
        auto* caja = new QLineEdit(&ventana);
        prepara(*caja, caso.caja);
        caja->setText(QString::fromUtf8(caso.antes));
        ventana.show();
        caja->setFocus();
        if (caso.seleccionado)
            caja->selectAll();
        else
            caja->end(false);
        testsupport::pega(caja, QString::fromUtf8(caso.pegado), como);
        EXPECT_EQ(caja->text(), QString::fromUtf8(caso.despues)) << caso.pegado << " by " << nombre(como);
        const QString mensaje = QString::fromUtf8(caso.mensaje);
        EXPECT_EQ(mensajes.prompts(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje})
            << caso.pegado << " by " << nombre(como);
        if (!mensaje.isEmpty()) {
            EXPECT_EQ(mensajes.boxes().value(0).style, platform::msg::Critical);
            EXPECT_EQ(mensajes.boxes().value(0).title, QStringLiteral("Atención!"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cajas, PegadoTest,
    ::testing::Values(
        CasoPegado{Caja::Codigo, "", false, "0042", "", "El campo Còdigo no puede tener más de 3 caracteres"},
        CasoPegado{Caja::Codigo, "", false, "042", "042", ""},
        CasoPegado{Caja::Codigo, "12", false, "34", "12",
                   "El campo Còdigo no puede tener más de 3 caracteres"},
        CasoPegado{Caja::Codigo, "123", true, "456", "456", ""}, // the selection is replaced: room
        CasoPegado{Caja::Nombre, "", false, "VENDEDOR DE NOMBRE MUY LARGO", "",
                   "El campo Nombre no puede tener más de 25 caracteres"},
        CasoPegado{Caja::Nombre, "", false, "LOTERIA DEL ZULIA", "LOTERIA DEL ZULIA", ""},
        CasoPegado{Caja::ImporteComoTexto, "", false, "12345678901.5", "",
                   "El campo Comi. Jefe no puede tener más de 10 caracteres"},
        CasoPegado{Caja::ImporteComoTexto, "", false, "0000000001.50", "",
                   "El campo Comi. Jefe no puede tener más de 10 caracteres"},
        CasoPegado{Caja::ImporteComoTexto, "", false, "1234567.89", "1234567.89", ""},
        // An amount the parameter cannot hold is refused whole and told,
        // with the limit that holds in a box of ten characters; so is a text
        // that is no number.
        CasoPegado{Caja::ImporteComoTexto, "", false, "12.345", "",
                   "El campo Comi. Jefe no puede tener más de 10 enteros ni más de 2 decimales"},
        CasoPegado{Caja::ImporteComoTexto, "", false, "1O", "",
                   "El campo Comi. Jefe no contiene un número válido"},
        // The last of two marks twice: no reading makes a number of it.
        CasoPegado{Caja::ImporteComoTexto, "1", false, "2.5,5,", "1",
                   "El campo Comi. Jefe no contiene un número válido"},
        CasoPegado{Caja::Importe, "", false, "1234567", "",
                   "El campo Limites Triples no puede tener más de 6 enteros ni más de 3 decimales"},
        CasoPegado{Caja::Importe, "", false, "1.2345", "",
                   "El campo Limites Triples no puede tener más de 6 enteros ni más de 3 decimales"},
        CasoPegado{Caja::Importe, "5", false, "00.125", "500.125", ""}));

// A text the window itself puts in is never cut, however long; the save
// check finds it, names the box, gives it the focus and refuses; typing
// cannot make it longer.
TEST(FiltrosTest, TheSaveRefusesATextTheWindowPutInBeyondItsParameter)
{
    testsupport::MessageRecorder mensajes;
    QWidget ventana;
    auto* layout = new QVBoxLayout(&ventana);
    auto* codigo = new QLineEdit;
    auto* nombre = new QLineEdit;
    auto* libre = new QLineEdit;
    for (QLineEdit* caja : {codigo, nombre, libre})
        layout->addWidget(caja);
    conectaLimite(codigo, 2, QStringLiteral("Jugada"), 3);
    conectaLimite(nombre, 20, QStringLiteral("Nombre"), 25);
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    libre->setText(QString(300, QLatin1Char('x')));

    codigo->setText(QStringLiteral("ABC")); // what the parameter holds
    nombre->setText(QString(25, QLatin1Char('N')));
    EXPECT_TRUE(cabenLimites(&ventana));
    EXPECT_TRUE(mensajes.boxes().isEmpty()) << mensajes.prompts().join(u'|').toStdString();

    nombre->setText(QString(26, QLatin1Char('N')));
    QCoreApplication::processEvents();
    EXPECT_EQ(nombre->text().size(), 26) << "the window's own text is not cut";
    EXPECT_TRUE(mensajes.boxes().isEmpty()) << "setting a text tells nothing";
    libre->setFocus();
    EXPECT_FALSE(cabenLimites(&ventana));
    EXPECT_EQ(mensajes.prompts(),
              QStringList{QStringLiteral("El campo Nombre no puede tener más de 25 caracteres")});
    EXPECT_EQ(QApplication::focusWidget(), nombre);

    nombre->end(false);
    QTest::keyClicks(nombre, QStringLiteral("Z"));
    EXPECT_EQ(nombre->text(), QString(26, QLatin1Char('N')));
    QTest::keyClick(nombre, Qt::Key_Backspace);
    EXPECT_EQ(nombre->text(), QString(25, QLatin1Char('N')));
    EXPECT_TRUE(cabenLimites(&ventana));
}

// An editable list whose code goes to a text parameter: items longer than
// the parameter pass, as their code fits; a typed or picked code beyond it
// is refused by the save, naming the list (by the name given or by its
// label) and giving it the focus; the one-list check refuses the same.
TEST(FiltrosTest, TheSaveRefusesAListsCodeBeyondItsParameter)
{
    testsupport::MessageRecorder mensajes;
    QWidget ventana;
    auto* layout = new QVBoxLayout(&ventana);
    auto* grupo = new QComboBox;
    auto* detalle = new QComboBox;
    auto* etiqueta = new QLabel(QStringLiteral("&Detalle"));
    etiqueta->setBuddy(detalle);
    auto* libre = new QLineEdit;
    for (QComboBox* lista : {grupo, detalle}) {
        lista->setEditable(true);
        lista->setInsertPolicy(QComboBox::NoInsert);
    }
    grupo->addItems({QStringLiteral("00001 .- GRUPO NORTE"), QStringLiteral("000019 .- OTRO")});
    layout->addWidget(grupo);
    layout->addWidget(etiqueta);
    layout->addWidget(detalle);
    layout->addWidget(libre);
    conectaLimiteCodigo(grupo, 5, QStringLiteral("Grupo al Que Pertenece"));
    conectaLimiteCodigo(detalle, 2);
    ventana.show();
    QApplication::setActiveWindow(&ventana);

    struct Caso {
        QString grupo;
        QString detalle;
        QString mensaje; // empty: it fits
        QWidget* enfocado;
    };
    const QString largoGrupo = QStringLiteral(
        "El campo Grupo al Que Pertenece no puede tener más de 5 caracteres");
    const Caso casos[] = {
        {QStringLiteral("00001 .- GRUPO NORTE"), QStringLiteral("01 - ARIES"), {}, nullptr},
        {QStringLiteral("00001"), QString(), {}, nullptr},
        {QStringLiteral("000019"), QStringLiteral("01"), largoGrupo, grupo},
        {QStringLiteral("000019 .- OTRO"), QStringLiteral("01"), largoGrupo, grupo},
        {QStringLiteral("00001"), QStringLiteral("012"),
         QStringLiteral("El campo Detalle no puede tener más de 2 caracteres"), detalle},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.grupo.toStdString() + " / " + c.detalle.toStdString());
        mensajes.clear();
        grupo->setEditText(c.grupo);
        detalle->setEditText(c.detalle);
        libre->setFocus();
        EXPECT_EQ(cabenLimites(&ventana), c.mensaje.isEmpty());
        EXPECT_EQ(mensajes.prompts(), c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje});
        if (c.enfocado) {
            QWidget* foco = QApplication::focusWidget();
            EXPECT_TRUE(foco == c.enfocado || c.enfocado->isAncestorOf(foco)) << "the list has the focus";
        }
        EXPECT_EQ(grupo->currentText(), c.grupo) << "never cut";
    }
    mensajes.clear();
    grupo->setEditText(QStringLiteral("000019"));
    detalle->setEditText(QStringLiteral("02 - TAURO"));
    EXPECT_FALSE(cabeLimite(grupo));
    EXPECT_EQ(mensajes.prompts(), QStringList{largoGrupo});
    EXPECT_TRUE(cabeLimite(detalle));
}
