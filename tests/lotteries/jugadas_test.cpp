// The special plays (form2 / Form7) and their details (Form6 / Form8) on the
// real server: add, modify and delete each once with the server's rows
// checked, the refusals the operator is told about, and values that would
// have broken a pasted SQL text.

#include "ventanasjugadas.h"

#include "lotteries/form2.h"
#include "lotteries/form6.h"
#include "lotteries/form7.h"
#include "lotteries/form8.h"

#include "core/sesion.h"
#include "platform/messages.h"
#include "platform/ui/windowregistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace lotteries;
using platform::msg::AnswerNo;
using platform::msg::AnswerYes;
using platform::ui::windowRegistry;

using namespace Qt::StringLiterals;

namespace {

// Compared word for word with the prompts the recorder collects.
const QString Exito = QStringLiteral("La transacción ha sido realizada con éxito!");
const QString Problema = QStringLiteral("Ha ocurrido un problema tratando de realizar la transacción");
const QString Pregunta = QStringLiteral("¿Deseas Eliminar la información Seleccionada?");

class JugadasTest : public datosjugadas::ConVentanas {
protected:
    // doEvents lets pending events run before the test reads the window. qobject_cast gives
    // nullptr if the shown window is not a T.
    template <class T> T* abre(const QString& nombre)
    {
        auto* ventana = qobject_cast<T*>(windowRegistry().show(nombre));
        platform::ui::doEvents();
        return ventana;
    }

    // Runs `accion` on the modal editor `nombre` as soon as it shows; the
    // action must close it.
    template <class T> static void enEditor(const QString& nombre, std::function<void(T*)> accion)
    {
        // The zero timer runs once the event loop turns. The modal editor opened by the click that
        // follows has its own loop, so the action runs while that click is still inside it. This
        // means enEditor must be called before the click.
        QTimer::singleShot(0, [nombre, accion] {
            T* editor = qobject_cast<T*>(windowRegistry().find(nombre));
            // Without an editor the failure is reported and the action is skipped.
            if (!editor) {
                ADD_FAILURE() << "no editor " << nombre.toStdString();
                return;
            }
            EXPECT_TRUE(editor->isVisible());
            // The action must close the editor, or the click that opened it never returns.
            accion(editor);
        });
    }

    static void irAFila(core::GrillaCatalogo* grilla, int fila)
    {
        // Moves the current index to column 0 of the given row. The catalogue's boxes follow the
        // current row, as the Z check further down shows.
        grilla->setCurrentIndex(grilla->model()->index(fila, 0));
    }

    // Sends the key to the window, like a key the operator presses while that window is active.
    static void teclea(QWidget* ventana, Qt::Key tecla) { QTest::keyClick(ventana->windowHandle(), tecla); }

    // One "code|description" string per play, ordered by code; for example "T1|TRIPLETAZO".
    QStringList jugadas()
    {
        return db_->rows(QStringLiteral("SELECT especial, desc_espec FROM jugadas ORDER BY 1"));
    }
    // One "play|detail|description" string per detail, ordered by play and then detail.
    QStringList detalles()
    {
        return db_->rows(QStringLiteral("SELECT especial, jugada, desc_jugada FROM jugadeta ORDER BY 1, 2"));
    }
};

} // namespace

TEST_F(JugadasTest, SpecialPlaysAreAddedModifiedAndDeletedFromTheCatalogue)
{
    auto* catalogo = abre<form2>(QStringLiteral("form2"));
    ASSERT_NE(catalogo, nullptr);
    core::GrillaCatalogo* grilla = catalogo->grilla();
    EXPECT_EQ(grilla->model()->rowCount(), 2);
    EXPECT_EQ(grilla->titulo(0), QStringLiteral("Còdigo"));
    EXPECT_EQ(grilla->titulo(1), QStringLiteral("Nombre "));
    // The column width is compared in twips, with a tolerance of 15.
    EXPECT_NEAR(grilla->anchoTwips(1), 4200, 15);
    EXPECT_EQ(catalogo->Text1->text(), QStringLiteral("T1"));
    EXPECT_EQ(catalogo->Text2->text(), QStringLiteral("TRIPLETAZO"));

    // Add: the code box takes two typed characters.
    enEditor<Form7>(QStringLiteral("Form7"), [](Form7* e) {
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Agregando Jugadas Especiales"));
        EXPECT_EQ(e->Text1->text(), QString());
        // The box takes two characters, so "N12" leaves "N1" and the third key produces the length
        // message.
        QTest::keyClicks(e->Text1, QStringLiteral("N12"));
        // Lets the message for the refused key appear before Text2 receives its keys.
        QCoreApplication::processEvents(); // the key beyond the room is told
        QTest::keyClicks(e->Text2, QStringLiteral("NUEVA"));
        e->botonGrabar()->click();
    });
    // Returns only after the editor's action has closed it.
    catalogo->botonNuevo()->click();
    // The length message comes first, then the success message of the save.
    EXPECT_EQ(rec_->prompts(),
              (QStringList{QStringLiteral("El campo Jugada no puede tener más de 2 caracteres"), Exito}));
    EXPECT_EQ(jugadas(), (QStringList{QStringLiteral("N1|NUEVA"), QStringLiteral("T1|TRIPLETAZO"),
                                      QStringLiteral("Z|ZODIACAL")}));
    // Plays are now N1, T1 and Z.
    EXPECT_EQ(grilla->model()->rowCount(), 3) << "read again on the return";
    EXPECT_EQ(grilla->textoColumna(0), QStringLiteral("N1")) << "on the first row";
    EXPECT_NEAR(grilla->anchoTwips(1), 4200, 15);
    EXPECT_EQ(core::sesion().modoedicion, QStringLiteral("A")) << "a save keeps the mode";

    // Modify the third row with Enter in the catalogue and in the editor.
    rec_->clear();
    // Row 2 is Z in the order N1, T1, Z.
    irAFila(grilla, 2);
    EXPECT_EQ(catalogo->Text1->text(), QStringLiteral("Z"));
    enEditor<Form7>(QStringLiteral("Form7"), [](Form7* e) {
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Modificando Jugadas Especiales"));
        EXPECT_EQ(e->Text1->text(), QStringLiteral("Z"));
        EXPECT_TRUE(e->Text1->isEnabled());
        e->Text2->setText(QStringLiteral("ZODIACO"));
        // Return in the editor saves and closes it; the Return on the catalogue below is what
        // opens the editor in modify mode.
        teclea(e, Qt::Key_Return);
    });
    teclea(catalogo, Qt::Key_Return);
    EXPECT_EQ(rec_->prompts(), QStringList{Exito});
    EXPECT_EQ(jugadas().last(), QStringLiteral("Z|ZODIACO"));
    // After the save, the grid is back on its first row.
    EXPECT_EQ(grilla->textoColumna(0), QStringLiteral("N1"));

    // Delete: No sends nothing; Yes deletes the play with its details.
    rec_->clear();
    // Row 1 is T1.
    irAFila(grilla, 1);
    rec_->answerNext(AnswerNo);
    catalogo->botonEliminar()->click();
    // After No, a second message names the play, with the code appended directly: "BorrarT1".
    EXPECT_EQ(rec_->prompts(), (QStringList{Pregunta, QStringLiteral("No Quieres BorrarT1")}));
    EXPECT_EQ(rec_->boxes()[0].style, 276);
    EXPECT_EQ(rec_->boxes()[0].title, QStringLiteral("Quorvelin 2007 - BACK OFFICE"));
    // No still leaves three plays.
    EXPECT_EQ(jugadas().size(), 3);

    rec_->clear();
    rec_->answerNext(AnswerYes);
    catalogo->botonEliminar()->click();
    EXPECT_EQ(rec_->prompts(), (QStringList{Pregunta, Exito}));
    EXPECT_EQ(jugadas(), (QStringList{QStringLiteral("N1|NUEVA"), QStringLiteral("Z|ZODIACO")}));
    // T1 is gone together with its details; only Z's detail 01 remains.
    EXPECT_EQ(detalles(), QStringList{QStringLiteral("Z|01|LEO")});
    EXPECT_EQ(grilla->model()->rowCount(), 2);
}

// Z already exists, so the server refuses the add. The editor must still be closed by hand so that
// the click can return.
TEST_F(JugadasTest, TheServersRefusalIsToldAsAProblemAndKeepsTheEditorOpen)
{
    auto* catalogo = abre<form2>(QStringLiteral("form2"));
    enEditor<Form7>(QStringLiteral("Form7"), [](Form7* e) {
        e->Text1->setText(QStringLiteral("Z"));
        e->Text2->setText(QStringLiteral("REPETIDA"));
        e->botonGrabar()->click();
        EXPECT_TRUE(e->isVisible()) << "what was typed stays";
        EXPECT_EQ(e->Text2->text(), QStringLiteral("REPETIDA"));
        e->close();
    });
    catalogo->botonNuevo()->click();
    EXPECT_EQ(rec_->prompts(), QStringList{Problema});
    // The table is unchanged.
    EXPECT_EQ(jugadas(), (QStringList{QStringLiteral("T1|TRIPLETAZO"), QStringLiteral("Z|ZODIACAL")}));
}

// ABC is three characters, but the code box takes two. The stored code is shown whole, an extra
// key adds nothing, and the modify saves under ABC.
TEST_F(JugadasTest, ACodeLongerThanTheTypedLimitIsKeptWhole)
{
    db_->exec(QStringLiteral("INSERT INTO jugadas VALUES ('ABC', 'TRES LETRAS')"));
    auto* catalogo = abre<form2>(QStringLiteral("form2"));
    // ABC sorts before T1, so it is row 0.
    irAFila(catalogo->grilla(), 0);
    enEditor<Form7>(QStringLiteral("Form7"), [](Form7* e) {
        EXPECT_EQ(e->Text1->text(), QStringLiteral("ABC"));
        QTest::keyClicks(e->Text1, QStringLiteral("D"));
        EXPECT_EQ(e->Text1->text(), QStringLiteral("ABC"));
        e->Text2->setText(QStringLiteral("CAMBIADA"));
        e->botonGrabar()->click();
    });
    catalogo->botonModificar()->click();
    EXPECT_EQ(jugadas().first(), QStringLiteral("ABC|CAMBIADA"));
}

// Esc closes the editor without saving and leaves the mode at "M". Deshacer closes it and empties
// the mode. Neither one shows a message or changes the table.
TEST_F(JugadasTest, UndoEmptiesTheModeEscKeepsItAndNeitherSaves)
{
    auto* catalogo = abre<form2>(QStringLiteral("form2"));
    enEditor<Form7>(QStringLiteral("Form7"), [](Form7* e) {
        e->Text2->setText(QStringLiteral("NO SE GUARDA"));
        teclea(e, Qt::Key_Escape);
    });
    catalogo->botonModificar()->click();
    EXPECT_EQ(core::sesion().modoedicion, QStringLiteral("M"));
    enEditor<Form7>(QStringLiteral("Form7"), [](Form7* e) { e->botonDeshacer()->click(); });
    catalogo->botonModificar()->click();
    EXPECT_EQ(core::sesion().modoedicion, QString());
    EXPECT_TRUE(rec_->boxes().isEmpty());
    EXPECT_EQ(jugadas().first(), QStringLiteral("T1|TRIPLETAZO"));
}

// The seeded details are T1|01, T1|02 and Z|01. Column 3 of the grid is hidden.
TEST_F(JugadasTest, DetailsAreAddedModifiedAndDeletedFromTheirCatalogue)
{
    auto* catalogo = abre<Form6>(QStringLiteral("Form6"));
    ASSERT_NE(catalogo, nullptr);
    core::GrillaCatalogo* grilla = catalogo->grilla();
    EXPECT_EQ(grilla->model()->rowCount(), 3);
    EXPECT_EQ(grilla->titulo(2), QStringLiteral("Nombre "));
    EXPECT_TRUE(grilla->isColumnHidden(3));
    // The boxes show the first row: play code, play name, detail code and detail name.
    EXPECT_EQ(QStringList({catalogo->Text1->text(), catalogo->Text2->text(), catalogo->Text3->text(),
                           catalogo->Text4->text()}),
              (QStringList{u"T1"_s, u"TRIPLETAZO"_s, u"01"_s, u"ARIES"_s}));

    // Add a detail to Z, chosen from the list.
    enEditor<Form8>(QStringLiteral("Form8"), [](Form8* e) {
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Agregando Jugadas Especiales"));
        // The list holds both plays as "code   name"; choosing index 1 selects Z.
        EXPECT_EQ(e->Combo1->count(), 2);
        EXPECT_EQ(e->Combo1->itemText(1), QStringLiteral("Z   ZODIACAL"));
        EXPECT_TRUE(e->Text3->isEnabled());
        e->Combo1->setCurrentIndex(1);
        QTest::keyClicks(e->Text3, QStringLiteral("02"));
        QTest::keyClicks(e->Text4, QStringLiteral("VIRGO"));
        e->botonGrabar()->click();
    });
    catalogo->botonNuevo()->click();
    // The success message appends the play code.
    EXPECT_EQ(rec_->prompts(), QStringList{QStringLiteral("Se Agrego perfectamente Z")});
    EXPECT_EQ(detalles().last(), QStringLiteral("Z|02|VIRGO"));
    EXPECT_EQ(grilla->model()->rowCount(), 4);
    // A detail add leaves the mode empty, unlike the play save above, which keeps "A".
    EXPECT_EQ(core::sesion().modoedicion, QString());

    // Modify the second row: the detail code is fixed.
    rec_->clear();
    irAFila(grilla, 1);
    enEditor<Form8>(QStringLiteral("Form8"), [](Form8* e) {
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Modificando Jugadas Especiales"));
        EXPECT_EQ(e->Combo1->currentText(), QStringLiteral("T1"));
        EXPECT_EQ(e->Text3->text(), QStringLiteral("02"));
        // In modify mode the detail code box is disabled.
        EXPECT_FALSE(e->Text3->isEnabled());
        e->Text4->setText(QStringLiteral("TORO"));
        teclea(e, Qt::Key_Return);
    });
    teclea(catalogo, Qt::Key_Return);
    // Play and detail are appended with no separator: "T1" followed by "02".
    EXPECT_EQ(rec_->prompts(), QStringList{QStringLiteral("Se Actualizo perfectamente T102")});
    EXPECT_EQ(detalles()[1], QStringLiteral("T1|02|TORO"));
    EXPECT_EQ(grilla->textoColumna(1), QStringLiteral("01")) << "back on the first row";

    // Delete the last row.
    rec_->clear();
    // In the order T1|01, T1|02, Z|01, Z|02, row 3 is the VIRGO detail added earlier.
    irAFila(grilla, 3);
    rec_->answerNext(AnswerYes);
    catalogo->botonEliminar()->click();
    EXPECT_EQ(rec_->prompts(), (QStringList{Pregunta, QStringLiteral("Se Borro esto perfectamente Z")}));
    EXPECT_EQ(detalles(), (QStringList{QStringLiteral("T1|01|ARIES"), QStringLiteral("T1|02|TORO"),
                                       QStringLiteral("Z|01|LEO")}));
    // The grid is read again, so it shows three rows.
    EXPECT_EQ(grilla->model()->rowCount(), 3) << "read again on the shared connection";
    EXPECT_EQ(catalogo->Text3->text(), QStringLiteral("01"));
}

// T1 already has detail 01, so the server refuses the add. The mode stays "A" and the editor stays
// open until it is closed here.
TEST_F(JugadasTest, ARefusedDetailSaveKeepsTheEditorOpenAndWritesNothing)
{
    auto* catalogo = abre<Form6>(QStringLiteral("Form6"));
    enEditor<Form8>(QStringLiteral("Form8"), [this](Form8* e) {
        e->Combo1->setCurrentIndex(0);
        e->Text3->setText(QStringLiteral("01")); // T1 has detail 01
        e->Text4->setText(QStringLiteral("OTRO"));
        e->botonGrabar()->click();
        ASSERT_EQ(rec_->boxes().size(), 1);
        // The server's refusal in its own words, not a lost connection.
        EXPECT_TRUE(rec_->prompts()[0].endsWith(QStringLiteral("La operación no se realizó.")))
            << rec_->prompts()[0].toStdString();
        EXPECT_TRUE(e->isVisible()) << "what the operator typed stays";
        EXPECT_EQ(core::sesion().modoedicion, QStringLiteral("A"));
        e->close();
    });
    catalogo->botonNuevo()->click();
    // The existing detail keeps its name ARIES.
    EXPECT_EQ(detalles().first(), QStringLiteral("T1|01|ARIES"));
}

// The special play goes as the code of the list's text: an item is saved
// under its code, a code typed longer than the parameter is refused naming
// the list and nothing is written (a typed ABCD was saved under ABC).
TEST_F(JugadasTest, ASpecialPlayTypedLongerThanItsCodeIsRefusedNeverSavedAsAnother)
{
    // jugada is typed into the list's edit box, detalle into the detail code box; mensaje is the
    // only prompt expected.
    struct Caso {
        const char* jugada;
        const char* detalle;
        const char* mensaje;
        const char* guardado; // nullptr: nothing written
    };
    // ABCD is longer than three characters and is refused, even when followed by a name. "ABC TRES
    // LETRAS" saves under ABC, and "Z   ZODIACAL" saves under Z.
    const Caso casos[] = {
        {"ABCD", "05", "El campo Jugada no puede tener más de 3 caracteres", nullptr},
        {"ABCD TRES LETRAS", "05", "El campo Jugada no puede tener más de 3 caracteres", nullptr},
        {"ABC TRES LETRAS", "05", "Se Agrego perfectamente ABC", "ABC|05|NUEVO"},
        {"Z   ZODIACAL", "06", "Se Agrego perfectamente Z", "Z|06|NUEVO"},
    };
    // Makes ABC an existing play so that the third case can save under it.
    db_->exec(QStringLiteral("INSERT INTO jugadas VALUES ('ABC', 'TRES LETRAS')"));
    auto* catalogo = abre<Form6>(QStringLiteral("Form6"));
    ASSERT_NE(catalogo, nullptr);
    for (const Caso& c : casos) {
        rec_->clear();
        // Snapshot used to show that a refused case writes nothing.
        const QStringList antes = detalles();
        // Capturing c by reference works because the action runs inside the click of this same
        // iteration.
        enEditor<Form8>(QStringLiteral("Form8"), [&c](Form8* e) {
            e->Combo1->setFocus();
            QTest::keyClicks(e->Combo1->lineEdit(), QLatin1String(c.jugada));
            ASSERT_EQ(e->Combo1->currentText(), QLatin1String(c.jugada));
            QTest::keyClicks(e->Text3, QLatin1String(c.detalle));
            QTest::keyClicks(e->Text4, QStringLiteral("NUEVO"));
            e->botonGrabar()->click();
            if (!c.guardado) {
                EXPECT_TRUE(e->isVisible()) << c.jugada << ": the editor stays open";
                // The focus may sit on the combo or on its line edit; either one counts.
                EXPECT_TRUE(e->focusWidget() == e->Combo1 || e->focusWidget() == e->Combo1->lineEdit())
                    << c.jugada << ": the focus on the list";
                e->close();
            }
        });
        catalogo->botonNuevo()->click();
        EXPECT_EQ(rec_->prompts(), QStringList{QString::fromUtf8(c.mensaje)}) << c.jugada;
        if (c.guardado)
            EXPECT_TRUE(detalles().contains(QLatin1String(c.guardado))) << c.jugada;
        else
            EXPECT_EQ(detalles(), antes) << c.jugada << ": nothing written";
    }
}

// The seeded codes O' and 1' each contain a single quote. The modify and the delete must treat
// them as data.
TEST_F(JugadasTest, QuotesInCodesAreDataNotSql)
{
    db_->exec(QStringLiteral("INSERT INTO jugadas VALUES ('O''', 'COMILLA');"
                             "INSERT INTO jugadeta VALUES ('O''', '1''', 'UNO')"));
    auto* catalogo = abre<Form6>(QStringLiteral("Form6"));
    // O' sorts before T1, so it is row 0.
    irAFila(catalogo->grilla(), 0);
    ASSERT_EQ(catalogo->Text1->text(), QStringLiteral("O'"));
    enEditor<Form8>(QStringLiteral("Form8"), [](Form8* e) {
        e->Text4->setText(QStringLiteral("D'UNO"));
        e->botonGrabar()->click();
    });
    catalogo->botonModificar()->click();
    EXPECT_EQ(detalles().first(), QStringLiteral("O'|1'|D'UNO"));

    irAFila(catalogo->grilla(), 0);
    rec_->clear();
    rec_->answerNext(AnswerYes);
    catalogo->botonEliminar()->click();
    // The O' detail is gone and the three seeded details remain.
    EXPECT_EQ(detalles().size(), 3);
    EXPECT_FALSE(detalles().first().startsWith(QStringLiteral("O'")));
}

TEST_F(JugadasTest, ADetailThatADrawNamesIsNotDeletedAndTheOperatorIsTold)
{
    // A draw row naming T1 and 01 makes the server refuse the delete of the first detail.
    db_->exec(QStringLiteral("INSERT INTO premiar (cod_lot, fechapremio, especial, jugada) "
                             "VALUES ('001', '2026-01-05', 'T1', '01')"));
    auto* catalogo = abre<Form6>(QStringLiteral("Form6"));
    rec_->answerNext(AnswerYes);
    catalogo->botonEliminar()->click();
    // Two boxes: the question and the refusal.
    ASSERT_EQ(rec_->boxes().size(), 2);
    // The server's refusal in its own words, not a lost connection.
    EXPECT_TRUE(rec_->prompts()[1].endsWith(QStringLiteral("La operación no se realizó.")))
        << rec_->prompts()[1].toStdString();
    EXPECT_EQ(detalles().size(), 3);
    // After the refusal, the connection is not left inside a transaction.
    EXPECT_FALSE(conexion().inTransaction());
}

TEST_F(JugadasTest, TheDetailsCatalogueEndsTheProgramWhenItCannotConnect)
{
    // A database that does not exist makes the catalogue's connection fail. Opening it then throws
    // ProgramEnded, with exactly one program end recorded.
    core::sesion().basedatos = QStringLiteral("no_existe");
    EXPECT_THROW(windowRegistry().get(QStringLiteral("Form6")), platform::ProgramEnded);
    EXPECT_EQ(rec_->programEnds(), 1);
    EXPECT_TRUE(rec_->prompts().contains(
        QStringLiteral("Ocurrieron Errores al Intentar Conectarse!... Finalizando el Sistema")));
}

// The delete of a detail replaces an open shared connection by a fresh one
// before it sends, as the other deletes do.
TEST_F(JugadasTest, TheDetailDeleteRunsTheFreshConnectionCheck)
{
    auto* catalogo = abre<Form6>(QStringLiteral("Form6"));
    ASSERT_NE(catalogo, nullptr);
    // pg_backend_pid identifies the server session. A different value after the delete shows that
    // a fresh connection was used.
    const auto sesionServidor = [this] {
        return conexion().execute(QStringLiteral("SELECT pg_backend_pid()")).value(0).toString();
    };
    const QString antes = sesionServidor();
    rec_->answerNext(AnswerYes);
    catalogo->botonEliminar()->click();
    // The current detail is deleted, so three details become two.
    EXPECT_EQ(detalles().size(), 2);
    EXPECT_NE(sesionServidor(), antes);
}

// With no special play on the server the detail editor keeps its initial
// caption, an empty list and its boxes untouched.
TEST_F(JugadasTest, WithoutSpecialPlaysTheDetailEditorKeepsItsInitialState)
{
    auto* catalogo = abre<Form6>(QStringLiteral("Form6"));
    ASSERT_NE(catalogo, nullptr);
    // Runs after the catalogue has read its rows, so the grid still has rows while the server has
    // no plays. CASCADE also empties the tables that reference jugadas.
    db_->exec(QStringLiteral("TRUNCATE jugadas CASCADE"));
    // Proves the editor was actually shown.
    bool visto = false;
    enEditor<Form8>(QStringLiteral("Form8"), [&visto](Form8* e) {
        visto = true;
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Jugadas Especiales"));
        EXPECT_EQ(e->Combo1->count(), 0);
        EXPECT_EQ(e->Combo1->currentText(), QString());
        EXPECT_EQ(e->Text3->text(), QString());
        EXPECT_EQ(e->Text4->text(), QString());
        EXPECT_TRUE(e->Text3->isEnabled());
        e->botonDeshacer()->click();
    });
    irAFila(catalogo->grilla(), 1);
    catalogo->botonModificar()->click();
    EXPECT_TRUE(visto);
}

// "&Nuevo" of the special plays leaves the saved grid position as it was.
TEST_F(JugadasTest, NuevoLeavesTheSavedPositionOfTheSpecialPlays)
{
    auto* catalogo = abre<form2>(QStringLiteral("form2"));
    ASSERT_NE(catalogo, nullptr);
    // Modify followed by undo on row 1 stores the bookmark that is compared below.
    irAFila(catalogo->grilla(), 1);
    enEditor<Form7>(QStringLiteral("Form7"), [](Form7* e) { e->botonDeshacer()->click(); });
    catalogo->botonModificar()->click();
    const platform::db::Bookmark guardado = core::sesion().marcadormaestro;
    ASSERT_TRUE(guardado.isValid());
    enEditor<Form7>(QStringLiteral("Form7"), [](Form7* e) { e->botonDeshacer()->click(); });
    catalogo->botonNuevo()->click();
    EXPECT_EQ(core::sesion().marcadormaestro, guardado);
}

// After deleting a special play the boxes show the row now current.
TEST_F(JugadasTest, AfterADeleteTheSpecialPlayBoxesShowTheRowNowCurrent)
{
    // AA sorts first, so it is the current row when the catalogue opens.
    db_->exec(QStringLiteral("INSERT INTO jugadas VALUES ('AA', 'PRIMERA')"));
    auto* catalogo = abre<form2>(QStringLiteral("form2"));
    ASSERT_NE(catalogo, nullptr);
    ASSERT_EQ(catalogo->Text1->text(), QStringLiteral("AA"));
    rec_->answerNext(AnswerYes);
    catalogo->botonEliminar()->click();
    EXPECT_EQ(jugadas().size(), 2);
    // The grid's code text is trimmed before it is compared with the box. Two plays remain after
    // the delete.
    EXPECT_EQ(catalogo->Text1->text(), catalogo->grilla()->textoColumna(0).trimmed());
    EXPECT_NE(catalogo->Text1->text(), QStringLiteral("AA"));
}
