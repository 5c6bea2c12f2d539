// Number boxes, and a text box with a room, under real X key events
// (xdotool through XTest, on the X screen of the test's own), as an
// operator's keyboard sends them: Ctrl+A selects the old value, the keys
// typed replace it, and the real save stores what the whole text means or
// refuses it naming the box.

#include "ventanassorteos.h"

#include "teclasx.h"

#include "core/form21.h"
#include "core/form43.h"
#include "core/registerwindows.h"
#include "core/sesion.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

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
    ASSERT_NO_FATAL_FAILURE(
        testsupport::teclasX(w->Text4, {QStringLiteral("key"), QStringLiteral("ctrl+a")}));
    ASSERT_EQ(w->Text4->selectedText(), w->Text4->text());
    ASSERT_NO_FATAL_FAILURE(testsupport::teclasX(w->Text4, {QStringLiteral("type"), QStringLiteral("2,5")}));
    EXPECT_EQ(w->Text4->text(), QStringLiteral("2,5"));
    rec_->clear();
    w->Grabar->click();
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT tasa_venta FROM parametrosbanca")), QStringLiteral("2.500"));
    EXPECT_EQ(rec_->prompts(), QStringList{QStringLiteral("Registro grabado sin Problemas!")});
    w->close();
}

// A result 123 / 456 / 789 with its terminals recorded; then in "1er
// Terminal", Ctrl+A and a text that is no terminal ("1,5", three blanks):
// the save refuses it naming the box and the recorded result stays as it
// was, so prize processing pays what it paid.
TEST_F(TeclasXTest, Form17sTerminalKeepsEveryKeyAndTheSaveRefusesIt)
{
    ticket(*db_, QStringLiteral("00001"), QStringLiteral("1"),
           {Jugada{QStringLiteral("014"), QStringLiteral("23")},
            Jugada{QStringLiteral("014"), QStringLiteral("123")}});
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
    const auto premios = [this] {
        EXPECT_EQ(procesa(conexion(), Fecha, QStringLiteral("014")), QStringLiteral("0"));
        return db_->scalar(QStringLiteral("SELECT sum(montopremio) FROM tickets"));
    };
    guarda([this](draws::Form17& e) {
        rec_->clear();
        e.Premiar->click();
        EXPECT_EQ(rec_->prompts(), QStringList{QStringLiteral("Premios registrados sin problemas")});
    });
    const QString resultado = premiar(QStringLiteral("014"), columnas);
    ASSERT_EQ(resultado, QStringLiteral("123|23|12|3"));
    const QString pagado = premios();
    ASSERT_NE(pagado.toDouble(), 0.0);
    for (const char* texto : {"1,5", "   "}) {
        SCOPED_TRACE(std::string("\"") + texto + "\"");
        guarda([this, texto](draws::Form17& e) {
            const QString tecleado = QLatin1String(texto);
            ASSERT_NO_FATAL_FAILURE(
                testsupport::teclasX(e.Text5, {QStringLiteral("key"), QStringLiteral("ctrl+a")}));
            ASSERT_EQ(e.Text5->selectedText(), e.Text5->text());
            ASSERT_NO_FATAL_FAILURE(testsupport::teclasX(e.Text5, {QStringLiteral("type"), tecleado}));
            ASSERT_EQ(e.Text5->text(), tecleado);
            rec_->clear();
            e.Premiar->click();
            EXPECT_FALSE(e.isUnloaded());
            EXPECT_EQ(rec_->prompts(),
                      QStringList{QStringLiteral("El campo 1er Terminal no contiene un número válido")});
        });
        EXPECT_EQ(premiar(QStringLiteral("014"), columnas), resultado);
        EXPECT_EQ(premios(), pagado);
    }
}

// "Usuario" of the login window holds an operator's five characters:
// "ADMINZ" typed with real keys leaves ADMIN and tells the sixth key naming
// the box, never cutting it without a word.
TEST_F(TeclasXTest, TheLoginsUserBoxTellsAKeyBeyondItsRoomNamingTheBox)
{
    QTemporaryDir casa; // the program folder: no settings, nothing written
    ASSERT_TRUE(casa.isValid());
    const QByteArray antes = qgetenv("DUROZ_HOME");
    qputenv("DUROZ_HOME", casa.path().toUtf8());
    core::registerWindows(windowRegistry());
    auto* login = qobject_cast<core::Form21*>(windowRegistry().show(QStringLiteral("Form21")));
    ASSERT_NE(login, nullptr);
    rec_->clear();
    ASSERT_NO_FATAL_FAILURE(
        testsupport::teclasX(login->Text1, {QStringLiteral("type"), QStringLiteral("ADMINZ")}));
    EXPECT_EQ(login->Text1->text(), QStringLiteral("ADMIN"));
    EXPECT_EQ(rec_->prompts(),
              QStringList{QStringLiteral("El campo Usuario no puede tener más de 5 caracteres")});
    qputenv("DUROZ_HOME", antes);
}
