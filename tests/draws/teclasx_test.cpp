// Number boxes under real X key events (xdotool through XTest, on the X
// screen xvfb-run gives the test), as an operator's keyboard sends them:
// Ctrl+A selects the old value, the keys typed replace it, and the real
// save stores what the whole text means or refuses it naming the box.

#include "ventanassorteos.h"

#include "teclasx.h"

#include "core/form43.h"
#include "core/registerwindows.h"
#include "core/sesion.h"

#include <QLineEdit>
#include <QPushButton>

using namespace datossorteos;
using platform::ui::windowRegistry;

namespace {

class TeclasXTest : public ConVentanas {};

} // namespace

// "% Imp. a las Ventas" holds 2: Ctrl+A, then "2,5", then "Grabar" stores
// 2.5, never 22.5.
TEST_F(TeclasXTest, Form43sRateTakesCtrlAAndTheRetypedNumber)
{
    core::registerWindows(windowRegistry());
    core::sesion().nombrebanca = QStringLiteral("BANCA");
    db_->exec(QStringLiteral("DELETE FROM parametrosbanca;"
                             "INSERT INTO parametrosbanca (id, msgticket, tiempo_anula, name_duroz, "
                             "tasa_venta, tasa_premio, montom) VALUES (1, 'M', 7, 'BANCA', 2, 3, 5)"));
    auto* w = windowRegistry().get<core::Form43>(QStringLiteral("Form43"));
    ASSERT_NE(w, nullptr);
    w->showModeless();
    ASSERT_FALSE(w->Text4->text().isEmpty());
    testsupport::teclasX(w->Text4, {QStringLiteral("key"), QStringLiteral("ctrl+a")},
                         [w] { return w->Text4->selectedText() == w->Text4->text(); });
    testsupport::teclasX(w->Text4, {QStringLiteral("type"), QStringLiteral("2,5")},
                         [w] { return w->Text4->text().endsWith(QStringLiteral("2,5")); });
    EXPECT_EQ(w->Text4->text(), QStringLiteral("2,5"));
    rec_->clear();
    w->Grabar->click();
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT tasa_venta FROM parametrosbanca")), QStringLiteral("2.500"));
    EXPECT_EQ(rec_->prompts(), QStringList{QStringLiteral("Registro grabado sin Problemas!")});
    w->close();
}

// A result 123 / 456 / 789 with its terminals recorded; then in "1er
// Terminal", Ctrl+A and "1,5": the save refuses it naming the box and the
// recorded result stays as it was.
TEST_F(TeclasXTest, Form17sTerminalKeepsEveryKeyAndTheSaveRefusesIt)
{
    const QString columnas = QStringLiteral("pri_triple, pri_terminal, seg_terminal, prem_digito");
    const auto guarda = [this](const std::function<void(draws::Form17&)>& llena) {
        draws::Form38* v = abreCatalogo();
        ASSERT_TRUE(v);
        EXPECT_TRUE(enLaEntrada(*v, 1, [&](draws::Form17& e) {
            e.Text2->setText(QStringLiteral("123"));
            e.Text3->setText(QStringLiteral("456"));
            e.Text4->setText(QStringLiteral("789"));
            e.Text7->setText(QStringLiteral("89"));
            llena(e);
        }));
        v->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    guarda([this](draws::Form17& e) {
        rec_->clear();
        e.Premiar->click();
        EXPECT_EQ(rec_->prompts(), QStringList{QStringLiteral("Premios registrados sin problemas")});
    });
    const QString resultado = premiar(QStringLiteral("014"), columnas);
    ASSERT_EQ(resultado, QStringLiteral("123|23|12|3"));
    guarda([this](draws::Form17& e) {
        testsupport::teclasX(e.Text5, {QStringLiteral("key"), QStringLiteral("ctrl+a")},
                             [&e] { return e.Text5->selectedText() == e.Text5->text(); });
        testsupport::teclasX(e.Text5, {QStringLiteral("type"), QStringLiteral("1,5")},
                             [&e] { return e.Text5->text().endsWith(QStringLiteral("5")); });
        EXPECT_EQ(e.Text5->text(), QStringLiteral("1,5"));
        rec_->clear();
        e.Premiar->click();
        EXPECT_FALSE(e.isUnloaded());
        EXPECT_EQ(rec_->prompts(),
                  QStringList{QStringLiteral("El campo 1er Terminal no contiene un número válido")});
    });
    EXPECT_EQ(premiar(QStringLiteral("014"), columnas), resultado);
}
