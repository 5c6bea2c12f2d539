// The lottery catalogue and its editor on the real server: the main road
// (add, modify, delete), the refused save, the short code, what the
// catalogue shows and what the editor takes from it.

#include "datosloterias.h"
#include "pegado.h"

#include "lotteries/form5.h"
#include "lotteries/form9.h"
#include "lotteries/registro.h"

#include "core/sesion.h"

#include "platform/ui/windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>

using namespace lotteries;
using platform::msg::AnswerYes;

namespace {

// Drives the lottery catalogue (Form5) and its modal editor (Form9) against the real database,
// checking what is stored, what the windows show and which messages are recorded. Each test opens
// the catalogue through the window registry, picks a grid row, and queues an action with
// enElEditor before calling nuevo, modificar or eliminar. That call opens the editor modally, so
// it blocks until the queued action has run and the editor has closed. Results are read back three
// ways: through rec() for message boxes, through fila or db().scalar for stored rows, and through
// the catalogue's own widgets.
const QString Exito = QStringLiteral("La transacción ha sido realizada con éxito!");
const QString Problema = QStringLiteral("Ha ocurrido un problema tratando de realizar la transacción");
const QString CodigoCorto = QStringLiteral("El código de la loteria debe tener 3 caracteres");

// Stands in for the special plays of a lottery: what the catalogue hands it.
class Form46Prueba : public platform::ui::Window {
public:
    // Replaces the special-plays window, so the test can read which lottery the catalogue passed
    // to it.
    Form46Prueba()
    {
        // Combo4 already exists here, because the member initializer below runs before the
        // constructor body.
        Combo4->setObjectName(QStringLiteral("Combo4"));
        // Editable, so a text that is in no list item still reads back through currentText.
        Combo4->setEditable(true);
        (new QVBoxLayout(this))->addWidget(Combo4);
    }
    QComboBox* Combo4 = new QComboBox;
};

// The base fixture supplies db(), rec() and IsSkipped(); this fixture adds helpers that open the
// catalogue, move its grid and drive the modal editor.
class LoteriasTest : public datosloterias::FixtureVentanas {
protected:
    void SetUp() override
    {
        // Form46Prueba is registered only when the base fixture has not skipped the test.
        FixtureVentanas::SetUp();
        if (!IsSkipped())
            platform::ui::windowRegistry().add<Form46Prueba>(QStringLiteral("Form46"));
    }

    // The menu's click: the catalogue, loaded and shown.
    Form5* abreCatalogo()
    {
        // dynamic_cast yields nullptr if the registry shows a window that is not a Form5; the
        // tests assert on that before using it.
        return dynamic_cast<Form5*>(platform::ui::windowRegistry().show(QStringLiteral("Form5")));
    }
    static void vaAFila(Form5& catalogo, int fila)
    {
        // Moving the current index is what makes the catalogue refill its detail boxes, as the
        // tests after each vaAFila show.
        catalogo.grilla()->setCurrentIndex(catalogo.grilla()->model()->index(fila, 0));
    }
    // Runs `accion` in the editor once the catalogue has opened it (modal).
    static void enElEditor(const std::function<void(Form9&)>& accion)
    {
        // A zero-delay timer runs inside the modal loop that nuevo, modificar or a grid key
        // starts, so the action runs while the caller is still blocked.
        QTimer::singleShot(0, [accion] {
            auto* editor = dynamic_cast<Form9*>(platform::ui::windowRegistry().find(QStringLiteral("Form9")));
            ASSERT_NE(editor, nullptr);
            ASSERT_TRUE(editor->isVisible());
            // A successful grabar unloads the editor, so a guarded pointer is needed before
            // touching it again.
            const QPointer<Form9> vigilado(editor);
            accion(*editor);
            // Closing the editor ends the modal loop, which lets the blocked catalogue call
            // return; an editor already unloaded is left alone.
            if (vigilado && !vigilado->isUnloaded())
                vigilado->close();
        });
    }
    QString fila(const QString& codigo, const QString& columnas)
    {
        // concat_ws joins the listed columns with '|' and skips NULLs, so a NULL column leaves no
        // empty slot. The column list is inserted as given.
        return db().scalar(QStringLiteral("SELECT concat_ws('|', %1) FROM loterias WHERE cod_lot = '%2'")
                               .arg(columnas, codigo));
    }
};

// Clears the box and types through key events, so the text goes in the way an operator would type
// it rather than through setText.
void teclea(QLineEdit* caja, const QString& texto)
{
    caja->setFocus();
    caja->selectAll();
    QTest::keyClick(caja, Qt::Key_Backspace);
    QTest::keyClicks(caja, texto);
}

} // namespace

// The first row is 001, and its detail is filled as soon as the catalogue opens.
TEST_F(LoteriasTest, TheCatalogueShowsTheListAndTheSelectedLottery)
{
    Form5* catalogo = abreCatalogo();
    ASSERT_NE(catalogo, nullptr);
    EXPECT_EQ(catalogo->windowTitle(), QStringLiteral("Actualizaciòn de Loterias"));
    core::GrillaCatalogo* grilla = catalogo->grilla();
    // The three seeded lotteries are 001, 002 and 003.
    EXPECT_EQ(grilla->model()->rowCount(), 3);
    EXPECT_EQ(grilla->titulo(0), QStringLiteral("Còdigo"));
    EXPECT_EQ(grilla->titulo(1), QStringLiteral("Nombre "));
    EXPECT_NEAR(grilla->anchoTwips(1), 3000, 15);
    // Only code and name are visible; every other column of the record set is hidden.
    for (int c = 2; c < grilla->model()->columnCount(); ++c)
        EXPECT_TRUE(grilla->isColumnHidden(c)) << c;

    // Lottery 001, as stored.
    EXPECT_EQ(catalogo->Text1->text(), QStringLiteral("001"));
    EXPECT_EQ(catalogo->Text2->text(), QStringLiteral("ZULIA 12M"));
    // The catalogue shows amounts with a decimal comma; the editor shows the same value as 12.5,
    // as checked in the add test.
    EXPECT_EQ(catalogo->bloque().texto(QStringLiteral("Comi_Ter")), QStringLiteral("12,5"));
    EXPECT_EQ(catalogo->bloque().texto(QStringLiteral("Lim_NumB")), QStringLiteral("12"))
        << "the hidden pair boxes are filled too";
    EXPECT_EQ(catalogo->Text33->text(), QStringLiteral("12,5"));
    EXPECT_EQ(catalogo->Text34->text(), QStringLiteral("001 - Beneficencia Zulia"));
    EXPECT_EQ(catalogo->Text35->text(), QStringLiteral("002 - Azar Capital"));
    // Index 2 of the day and hour lists is the third day; 001 plays only there among the two days
    // checked.
    EXPECT_EQ(catalogo->horas[2]->text(), QStringLiteral("21:05:00"));
    EXPECT_EQ(catalogo->horas[1]->text(), QString());
    EXPECT_TRUE(catalogo->dias[2]->isChecked());
    EXPECT_FALSE(catalogo->dias[1]->isChecked());
    EXPECT_TRUE(catalogo->Check11->isChecked());
    EXPECT_TRUE(catalogo->Check12()->isChecked());

    // 002: no board, no operator, no hours.
    vaAFila(*catalogo, 1);
    // Moving to row 1 refills every detail box from 002, including clearing the ones 001 had
    // filled.
    EXPECT_EQ(catalogo->Text1->text(), QStringLiteral("002"));
    EXPECT_EQ(catalogo->Text34->text(), QString());
    EXPECT_EQ(catalogo->horas[2]->text(), QString());
    EXPECT_FALSE(catalogo->Check11->isChecked());
}

TEST_F(LoteriasTest, MainRoadAddModifyAndDelete)
{
    Form5* catalogo = abreCatalogo();
    // Add starts from the selected row, so row 0 (001) is the source of the copy.
    vaAFila(*catalogo, 0);

    // Add: a copy of lottery 001 with an empty code and name.
    enElEditor([](Form9& editor) {
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Agregando Loterias"));
        EXPECT_TRUE(editor.Text1->isEnabled());
        EXPECT_EQ(editor.Text1->text(), QString());
        // The copy keeps 001's amounts, the hidden Lim_NumB box included, and its hours and board.
        EXPECT_EQ(editor.bloque().texto(QStringLiteral("Comi_Ter")), QStringLiteral("12.5"));
        EXPECT_EQ(editor.bloque().texto(QStringLiteral("Lim_NumB")), QStringLiteral("12"));
        EXPECT_EQ(editor.horas[2]->time(), QTime(21, 5));
        EXPECT_EQ(editor.Combo5->currentText(), QStringLiteral("001 - Beneficencia Zulia"));
        EXPECT_FALSE(editor.Check11->isChecked()) << "special plays are not copied to add";

        teclea(editor.Text1, QStringLiteral("NUE"));
        teclea(editor.Text2, QStringLiteral("NUEVA LOTERIA"));
        int n = 1;
        // The Venta and Digito fields get 1.5, 2.5, 3.5 and so on in order. The expected row shows
        // minimo_tri 1.500, minimo_ter 2.500, lim_tri 3.500, p_tri_3 9.500, p_ter_3 12.500,
        // montom_digito 13.500 and premio_digito 16.500.
        for (const QString& campo : core::campos::Venta + core::campos::Digito)
            teclea(editor.bloque().caja(campo), QString::number(n++) + QStringLiteral(".5"));
        teclea(editor.bloque().caja(core::campos::MontoComodin), QStringLiteral("4"));
        teclea(editor.Text33, QStringLiteral("7.25"));
        // Days 0 to 4 are checked and day d gets 13+d:15. That gives dia_1 S, dia_6 N, hora_1
        // 13:15 and hora_7 19:15.
        for (int d = 0; d < 7; ++d) {
            editor.dias[d]->setChecked(d < 5);
            editor.horas[d]->setTime(QTime(13 + d, 15));
        }
        editor.Check8->setChecked(false);
        editor.Check10->setChecked(true);
        editor.Check11->setChecked(true);
        editor.Check12()->setChecked(false);
        // Combo5 index 1 is stored as codigo_junta 002, and Combo1 index 0 as codigo_operadora
        // 001.
        editor.Combo5->setCurrentIndex(1);
        editor.Combo1->setCurrentIndex(0);
        editor.grabar();
    });
    catalogo->nuevo(); // returns once the editor has closed
    // prompts() lists every message box shown so far, so this checks that the add showed exactly
    // one, the success message.
    EXPECT_EQ(rec().prompts(), QStringList{Exito});
    // lim_numb stays 12.000 from the copy because no box for it was typed. impuesto 7.250 comes
    // from Text33, juegaespecial S from Check11 and pagacomodin N from Check12.
    EXPECT_EQ(fila(QStringLiteral("NUE"),
                   QStringLiteral("desc_lot, minimo_tri, minimo_ter, lim_tri, p_tri_3, p_ter_3,"
                                  " montom_digito, premio_digito, lim_numb, montocomodin, impuesto,"
                                  " dia_1, dia_6, hora_1, hora_7, juegaespecial, juegadigito,"
                                  " jueganormal, pagacomodin, codigo_junta, codigo_operadora")),
              QStringLiteral("NUEVA LOTERIA|1.500|2.500|3.500|9.500|12.500|13.500|16.500|12.000|4.000"
                             "|7.250|S|N|13:15:00|19:15:00|S|N|S|N|002|001"));
    // The grid is reloaded and now holds four rows.
    EXPECT_EQ(catalogo->grilla()->model()->rowCount(), 4);
    EXPECT_EQ(catalogo->Text1->text(), QStringLiteral("001")) << "after an add: the first row";

    // Modify the new lottery: the grid comes back to it.
    vaAFila(*catalogo, 3);
    enElEditor([](Form9& editor) {
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Modificando Loterias"));
        // In modify mode the code is the key and cannot be edited.
        EXPECT_FALSE(editor.Text1->isEnabled());
        EXPECT_EQ(editor.Text1->text(), QStringLiteral("NUE"));
        EXPECT_TRUE(editor.Check11->isChecked());
        teclea(editor.Text2, QStringLiteral("LOTERIA CAMBIADA"));
        teclea(editor.bloque().caja(QStringLiteral("Lim_Tri")), QStringLiteral("750"));
        // An empty board is stored as NULL; concat_ws then drops it, which is why the expected row
        // holds three values for four columns.
        editor.Combo5->setEditText(QString()); // no board
        editor.grabar();
    });
    rec().clear();
    catalogo->modificar();
    EXPECT_EQ(rec().prompts(), QStringList{Exito});
    EXPECT_EQ(fila(QStringLiteral("NUE"), QStringLiteral("desc_lot, lim_tri, minimo_tri, codigo_junta")),
              QStringLiteral("LOTERIA CAMBIADA|750.000|1.500"));
    // After a modify the grid returns to the row just saved, unlike after an add.
    EXPECT_EQ(catalogo->grilla()->textoColumna(0), QStringLiteral("NUE"));
    EXPECT_EQ(catalogo->Text2->text(), QStringLiteral("LOTERIA CAMBIADA"));
    EXPECT_EQ(catalogo->bloque().texto(QStringLiteral("Lim_Tri")), QStringLiteral("750"));

    // Delete it after the confirmation.
    rec().clear();
    // The next box is answered Yes, so the confirmation lets the delete go ahead.
    rec().answerNext(AnswerYes);
    catalogo->eliminar();
    // Two boxes are shown: the confirmation, then the success message.
    ASSERT_EQ(rec().boxes().size(), 2);
    EXPECT_EQ(rec().boxes()[0].prompt, QStringLiteral("¿Deseas Eliminar la información Seleccionada?"));
    EXPECT_EQ(rec().boxes()[0].style, 276);
    EXPECT_EQ(rec().boxes()[1].prompt, Exito);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM loterias WHERE cod_lot = 'NUE'")),
              QStringLiteral("0"));
    EXPECT_EQ(catalogo->grilla()->model()->rowCount(), 3);
    // The reloaded grid has its name column at about 2800 twips, against the 3000 seen at first
    // load.
    EXPECT_NEAR(catalogo->grilla()->anchoTwips(1), 2800, 15);
}

TEST_F(LoteriasTest, TheEditorStartsFromTheCatalogueCheckBoxesAsTheOperatorLeftThem)
{
    Form5* catalogo = abreCatalogo();
    vaAFila(*catalogo, 0); // 001: Tuesday off, special plays and comodin on
    // Four check boxes are compared at once so that a failure shows the whole state.
    struct Estado {
        bool martes, miercoles, especiales, comodin;
        bool operator==(const Estado&) const = default;
    };
    const auto estadoDe = [](const QList<QCheckBox*>& dias, const QCheckBox* especiales,
                             const QCheckBox* comodin) {
        return Estado{dias[1]->isChecked(), dias[2]->isChecked(), especiales->isChecked(),
                      comodin->isChecked()};
    };
    // Each call toggles the second day, the special plays and the comodin in the catalogue,
    // without saving.
    const auto clicEnCatalogo = [catalogo] {
        for (QCheckBox* casilla : {catalogo->dias[1], catalogo->Check11, catalogo->Check12()})
            casilla->click();
    };

    // Modify: the editor shows the clicked boxes; closing it saves nothing
    // and the catalogue shows the stored lottery again.
    clicEnCatalogo();
    Estado enEditor{};
    // The lambda runs before modificar returns, so capturing enEditor by reference is valid.
    enElEditor([&](Form9& editor) { enEditor = estadoDe(editor.dias, editor.Check11, editor.Check12()); });
    catalogo->modificar();
    // 001 starts as false, true, true, true; after the clicks the editor shows true, true, false,
    // false.
    EXPECT_EQ(enEditor, (Estado{true, true, false, false}));
    // Closing the editor without grabar leaves the stored N|S|S|S untouched, and the catalogue
    // shows it again.
    EXPECT_EQ(fila(QStringLiteral("001"), QStringLiteral("dia_2, dia_3, juegaespecial, pagacomodin")),
              QStringLiteral("N|S|S|S"));
    EXPECT_EQ(estadoDe(catalogo->dias, catalogo->Check11, catalogo->Check12()),
              (Estado{false, true, true, true}));

    // Add: the same copy, but the special plays are never copied.
    clicEnCatalogo();
    enElEditor([&](Form9& editor) { enEditor = estadoDe(editor.dias, editor.Check11, editor.Check12()); });
    catalogo->nuevo();
    // This matches modify only because the clicks had already turned the special plays off; add
    // never copies them anyway.
    EXPECT_EQ(enEditor, (Estado{true, true, false, false}));

    // A row shown anew drops the clicks: the editor starts from what is stored.
    clicEnCatalogo();
    // Leaving the row and coming back reloads 001 from the stored record, dropping the clicks.
    vaAFila(*catalogo, 1);
    vaAFila(*catalogo, 0);
    enElEditor([&](Form9& editor) { enEditor = estadoDe(editor.dias, editor.Check11, editor.Check12()); });
    catalogo->modificar();
    EXPECT_EQ(enEditor, (Estado{false, true, true, true}));
    // None of the three editor openings showed any message.
    EXPECT_TRUE(rec().boxes().isEmpty());
}

TEST_F(LoteriasTest, ARefusedSaveTellsTheProblemKeepsTheEditorOpenWithWhatWasTypedAndKeepsTheList)
{
    Form5* catalogo = abreCatalogo();
    // The catalogue's list is kept so that its count and position can be compared after the
    // refused save.
    const platform::db::RecordSet antes = catalogo->lista();
    enElEditor([](Form9& editor) {
        // The add is refused because code 001 is already stored.
        teclea(editor.Text1, QStringLiteral("001")); // exists already
        teclea(editor.Text2, QStringLiteral("DUPLICADA"));
        editor.grabar();
        EXPECT_FALSE(editor.isUnloaded());
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.Text1->text(), QStringLiteral("001"));
        EXPECT_EQ(editor.Text2->text(), QStringLiteral("DUPLICADA"));
    });
    catalogo->nuevo();
    // The save shows a single problem message, titled as checked next, and the stored 001 keeps
    // its name.
    EXPECT_EQ(rec().prompts(), QStringList{Problema});
    EXPECT_EQ(rec().boxes()[0].title, QStringLiteral("Atención!"));
    EXPECT_EQ(fila(QStringLiteral("001"), QStringLiteral("desc_lot")), QStringLiteral("ZULIA 12M"));
    EXPECT_EQ(catalogo->lista().recordCount(), antes.recordCount());
    // Neither a row nor the current position of the catalogue's list changes after the refusal.
    EXPECT_EQ(catalogo->lista().bookmark(), antes.bookmark());
}

TEST_F(LoteriasTest, ACodeShorterThanThreeCharactersIsRefusedBeforeAnything)
{
    Form5* catalogo = abreCatalogo();
    // Row 2 is 003.
    vaAFila(*catalogo, 2); // 003: its boxes are all zero, not empty; empty one box
    enElEditor([](Form9& editor) {
        editor.bloque().ponTexto(QStringLiteral("Lim_Tri"), QString());
        teclea(editor.Text1, QStringLiteral("AB"));
        // Enter on the editor's window runs the save.
        QTest::keyClick(editor.windowHandle(), Qt::Key_Return); // Enter saves
        // The short-code check runs before empty amount boxes would be set to 0, so the emptied
        // box stays empty.
        EXPECT_EQ(editor.bloque().texto(QStringLiteral("Lim_Tri")), QString()) << "nothing set to 0";
        EXPECT_FALSE(editor.isUnloaded()) << "the editor stays open";
    });
    catalogo->nuevo();
    ASSERT_EQ(rec().boxes().size(), 1);
    EXPECT_EQ(rec().boxes()[0].prompt, CodigoCorto);
    EXPECT_EQ(rec().boxes()[0].style, 16);
    // No lottery is added; the table still holds the three seeded rows.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM loterias")), QStringLiteral("3"));
}

TEST_F(LoteriasTest, ClosingTheEditorSendsNothingAndReturnsToTheSavedRow)
{
    Form5* catalogo = abreCatalogo();
    // Row 1 is 002, whose stored name is checked at the end of the test.
    vaAFila(*catalogo, 1);
    enElEditor([](Form9& editor) {
        teclea(editor.Text2, QStringLiteral("NO SE GUARDA"));
        // Escape closes the editor without saving.
        QTest::keyClick(editor.windowHandle(), Qt::Key_Escape);
    });
    catalogo->grilla()->setFocus();
    // Enter in the grid opens the editor in modify mode; the action queued above runs in it.
    QTest::keyClick(catalogo->windowHandle(), Qt::Key_Return); // Enter in the grid modifies
    EXPECT_TRUE(rec().boxes().isEmpty());
    // The session's edit mode is M even though the editor was closed without saving.
    EXPECT_EQ(core::sesion().modoedicion, QStringLiteral("M"));
    // The grid stays on 002 and its stored name is unchanged.
    EXPECT_EQ(catalogo->grilla()->textoColumna(0), QStringLiteral("002"));
    EXPECT_EQ(fila(QStringLiteral("002"), QStringLiteral("desc_lot")), QStringLiteral("CARACAS 4PM"));
}

TEST_F(LoteriasTest, F5HandsTheSelectedLotteryToItsSpecialPlays)
{
    Form5* catalogo = abreCatalogo();
    vaAFila(*catalogo, 1);
    // Shift+F5 works whichever catalogue control has the focus.
    catalogo->Text33->setFocus(); // whichever control has the focus
    QTest::keyClick(catalogo->windowHandle(), Qt::Key_F5, Qt::ShiftModifier);
    auto* especiales = dynamic_cast<Form46Prueba*>(
        platform::ui::windowRegistry().find(QStringLiteral("Form46")));
    ASSERT_NE(especiales, nullptr);
    EXPECT_TRUE(especiales->isVisible());
    // The special-plays window receives code and name as one "code - name" item.
    EXPECT_EQ(especiales->Combo4->currentText(), QStringLiteral("002 - CARACAS 4PM"));

    // Back in the catalogue, the grid returns to that row wherever it was left.
    vaAFila(*catalogo, 0);
    // Showing the catalogue again moves the grid back to the lottery handed to Form46, not to the
    // row left selected.
    catalogo->showModeless();
    EXPECT_EQ(catalogo->grilla()->textoColumna(0), QStringLiteral("002"));
}

// After a loss that left the connection closed, the pop-up delete runs on
// a new session opened before it: asked once, done once.
TEST_F(LoteriasTest, ThePopUpDeleteOnALostConnectionReconnectsAndAsksOnce)
{
    Form5* catalogo = abreCatalogo();
    vaAFila(*catalogo, 2);
    // The session's connection is closed before the delete, which must then run on a new one.
    core::sesion().conexion.close();
    rec().answerNext(AnswerYes);
    // The context menu's second action is the delete.
    catalogo->menuContextual()->actions().at(1)->trigger();
    // Exactly two boxes: one confirmation and one success, so the reconnection neither asks twice
    // nor deletes twice.
    EXPECT_EQ(rec().prompts(),
              (QStringList{QStringLiteral("¿Deseas Eliminar la información Seleccionada?"), Exito}));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM loterias WHERE cod_lot = '003'")),
              QStringLiteral("0"));
}

// No amount box sends more digits than its ACTLOT parameter holds: typing
// 99999999999 stays as typed, and the save refuses what a decimal 9,3
// cannot hold (18,3 for the first terminales prize) naming the box, and
// stores nothing; the whole digits it holds go through.
TEST_F(LoteriasTest, AmountBoxesSendNoMoreThanTheirParametersHold)
{
    Form5* catalogo = abreCatalogo();
    vaAFila(*catalogo, 1);
    enElEditor([this](Form9& editor) {
        struct Caso {
            QLineEdit* caja;
            // The digits this box can hold: six whole digits for the 9,3 boxes and eleven for the
            // 18,3 prize.
            const char* cabe;
        };
        const Caso casos[] = {{editor.bloque().caja(QStringLiteral("Lim_Tri")), "999999"},
                              {editor.bloque().caja(QStringLiteral("P_ter_1")), "99999999999"},
                              {editor.bloque().caja(core::campos::MontoComodin), "999999"},
                              {editor.bloque().caja(QStringLiteral("Lim_NumA")), "999999"},
                              {editor.Text33, "999999"}};
        for (const Caso& caso : casos) {
            // Eleven nines fit P_ter_1 but overflow every other box in the list.
            teclea(caso.caja, QStringLiteral("99999999999"));
            EXPECT_EQ(caso.caja->text(), QStringLiteral("99999999999"))
                << caso.caja->objectName().toStdString();
        }
        rec().clear();
        editor.grabar();
        EXPECT_FALSE(editor.isUnloaded());
        // A single message is shown for the first box that overflows, and the save stops there.
        ASSERT_EQ(rec().prompts().size(), 1);
        EXPECT_TRUE(rec().prompts().constFirst().contains(
            QStringLiteral(" no puede tener más de 6 enteros ni más de 3 decimales")))
            << rec().prompts().constFirst().toStdString();
        for (const Caso& caso : casos)
            teclea(caso.caja, QString::fromLatin1(caso.cabe));
        rec().clear();
        editor.grabar();
        EXPECT_TRUE(editor.isUnloaded());
    });
    catalogo->modificar();
    EXPECT_EQ(rec().prompts(), QStringList{Exito});
    // Stored values have three decimals; impuesto is the Text33 box.
    EXPECT_EQ(fila(QStringLiteral("002"), QStringLiteral("lim_tri, p_ter_1, montocomodin, impuesto")),
              QStringLiteral("999999.000|99999999999.000|999999.000|999999.000"));
}

// A code or a name pasted into the editor is held to what ACTLOT takes:
// "0042" pasted into the code box is refused whole, so that no lottery 004
// is made (with a row for every seller); the operator is told, by Ctrl+V
// and by the box's menu alike, and a paste that fits goes in.
TEST_F(LoteriasTest, APastedCodeOrNameThatWouldNotFitIsRefusedNeverCut)
{
    using testsupport::Pegado;
    Form5* catalogo = abreCatalogo();
    vaAFila(*catalogo, 1);
    enElEditor([](Form9& editor) {
        // Each paste is tried twice, once by Ctrl+V and once by the box's menu, and both are
        // refused the same way.
        for (Pegado como : {Pegado::Teclado, Pegado::Menu}) {
            editor.Text1->setFocus();
            testsupport::pega(editor.Text1, QStringLiteral("0042"), como);
            // The add editor starts with an empty code, so an empty box after the paste means the
            // paste put nothing in.
            EXPECT_EQ(editor.Text1->text(), QString()) << nombre(como);
            // The pasted name is 28 characters, over the 25 the name box takes.
            testsupport::pega(editor.Text2, QStringLiteral("LOTERIA DEL ZULIA DE LAS 4PM"), como);
            EXPECT_EQ(editor.Text2->text(), QString()) << nombre(como);
        }
        // With the code still empty the save shows the short-code message and the editor stays
        // open.
        editor.grabar();
        ASSERT_FALSE(editor.isUnloaded());
        testsupport::pega(editor.Text1, QStringLiteral("042"), Pegado::Menu);
        testsupport::pega(editor.Text2, QStringLiteral("ZULIA 4PM"), Pegado::Teclado);
        editor.grabar();
        EXPECT_TRUE(editor.isUnloaded());
    });
    catalogo->nuevo();
    const QString codigo = QStringLiteral("El campo Còdigo no puede tener más de 3 caracteres");
    const QString nombre = QStringLiteral("El campo Nombre no puede tener más de 25 caracteres");
    // Trace: code and name are refused once for each paste route, the empty code is refused at the
    // first save, then the fitting paste saves.
    EXPECT_EQ(rec().prompts(), (QStringList{codigo, nombre, codigo, nombre, CodigoCorto, Exito}));
    EXPECT_EQ(rec().boxes().value(0).style, 16);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT string_agg(cod_lot, ',' ORDER BY cod_lot) FROM loterias")),
              QStringLiteral("001,002,003,042"));
    EXPECT_EQ(fila(QStringLiteral("042"), QStringLiteral("desc_lot")), QStringLiteral("ZULIA 4PM"));
}

// After a delete the detail shows the row now current, so that "&Nuevo"
// starts from a lottery that exists.
TEST_F(LoteriasTest, AfterADeleteNuevoCopiesTheRowNowCurrent)
{
    Form5* catalogo = abreCatalogo();
    vaAFila(*catalogo, 2);
    rec().answerNext(AnswerYes);
    // Row 2 (003) is deleted after a Yes.
    catalogo->eliminar();
    ASSERT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM loterias WHERE cod_lot = '003'")),
              QStringLiteral("0"));
    const QString actual = catalogo->grilla()->textoColumna(0);
    EXPECT_EQ(catalogo->Text1->text(), actual);
    // After the delete, the detail boxes and the loaded record both follow the row the grid now
    // shows.
    EXPECT_EQ(catalogo->registro().codigo, actual);
    QString impuesto;
    enElEditor([&impuesto](Form9& editor) { impuesto = editor.Text33->text(); });
    catalogo->nuevo();
    // The add editor copies its tax from that current row.
    EXPECT_EQ(impuesto, catalogo->Text33->text());
}

// The board and the operator go as the codes of their lists' texts: an item
// ("002 - …") is saved as its code, a code typed longer than the parameter
// is refused naming the list, with the focus on it, and nothing is written
// (a typed 0012 was saved as board 001 with success reported).
TEST_F(LoteriasTest, ABoardOrOperatorTypedLongerThanItsCodeIsRefusedNeverSavedAsAnother)
{
    struct Caso {
        // A pointer to the Form9 member holding the list, so each case can pick Combo5 or Combo1
        // of the editor it is given.
        QComboBox* Form9::*lista;
        const char* texto;
        const char* columna;
        const char* guardado; // nullptr: refused
        const char* mensaje;
    };
    const Caso casos[] = {
        {&Form9::Combo5, "0012", "codigo_junta", nullptr,
         "El campo Junta de Beneficencia no puede tener más de 3 caracteres"},
        {&Form9::Combo1, "0021", "codigo_operadora", nullptr,
         "El campo Operadora del Sorteo no puede tener más de 3 caracteres"},
        {&Form9::Combo5, "0012 - Beneficencia Zulia", "codigo_junta", nullptr,
         "El campo Junta de Beneficencia no puede tener más de 3 caracteres"},
        {&Form9::Combo5, "002 - Beneficencia Capital", "codigo_junta", "002",
         "La transacción ha sido realizada con éxito!"},
        {&Form9::Combo1, "001 - Sorteos del Lago", "codigo_operadora", "001",
         "La transacción ha sido realizada con éxito!"},
        {&Form9::Combo1, "002", "codigo_operadora", "002", "La transacción ha sido realizada con éxito!"},
    };
    Form5* catalogo = abreCatalogo();
    ASSERT_NE(catalogo, nullptr);
    for (const Caso& c : casos) {
        // Each case restarts from 002 and reads its stored codes anew, because an earlier case may
        // have saved them.
        vaAFila(*catalogo, 1); // 002: no board, no operator
        const QString antes = fila(QStringLiteral("002"), QStringLiteral("codigo_junta, codigo_operadora"));
        rec().clear();
        bool visto = false;
        enElEditor([&](Form9& editor) {
            visto = true;
            QComboBox* lista = editor.*c.lista;
            lista->setFocus();
            // Typing into the list's line edit gives a text that need not match any item.
            lista->lineEdit()->clear();
            QTest::keyClicks(lista->lineEdit(), QString::fromUtf8(c.texto));
            ASSERT_EQ(lista->currentText(), QString::fromUtf8(c.texto));
            // The focus is moved away before saving, so the check below shows that the refusal
            // itself moved it back to the list.
            editor.Text2->setFocus();
            editor.grabar();
            if (!c.guardado) {
                EXPECT_FALSE(editor.isUnloaded()) << c.texto << ": the editor stays open";
                // Either widget counts, since a combo box's focus may rest on its line edit.
                EXPECT_TRUE(editor.focusWidget() == lista || editor.focusWidget() == lista->lineEdit())
                    << c.texto << ": the focus on the list";
                EXPECT_EQ(lista->currentText(), QString::fromUtf8(c.texto)) << "kept as typed";
            }
        });
        catalogo->modificar();
        // visto shows that the queued action really ran in this case's editor.
        ASSERT_TRUE(visto) << c.texto;
        // Each case shows exactly one message: the refusal naming the list, or the success
        // message.
        EXPECT_EQ(rec().prompts(), QStringList{QString::fromUtf8(c.mensaje)}) << c.texto;
        if (c.guardado)
            EXPECT_EQ(fila(QStringLiteral("002"), QLatin1String(c.columna)), QLatin1String(c.guardado))
                << c.texto;
        else
            EXPECT_EQ(fila(QStringLiteral("002"), QStringLiteral("codigo_junta, codigo_operadora")), antes)
                << c.texto << ": nothing written";
    }
}
