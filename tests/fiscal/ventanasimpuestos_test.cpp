// The tax catalogue (masterimpuesto, editaimpuesto), a seller's taxes
// (masterven_imp, editaimpuestovend, opened from the seller catalogue) and
// the fiscal monitor (Form36) on the real server, connected as the
// program's login role: the rows they write, the messages they show, the
// figures they list, and how each window looks.

#include "datosfiscales.h"

#include "fiscal/form36.h"
#include "fiscal/masterimpuesto.h"
#include "fiscal/masterven_imp.h"
#include "fiscal/monitorfiscal.h"
#include "fiscal/registro.h"
#include "reports/form24.h"
#include "sellers/form3.h"
#include "sellers/registro.h"

#include "capturas.h"
#include "pegado.h"

#include "platform/messages.h"
#include "platform/ui/windowregistry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using platform::msg::AnswerNo;
using platform::ui::windowRegistry;

namespace {

// Message texts as the windows show them, compared word for word with what the message recorder
// captured.
const QString Exito = QStringLiteral("La transacción ha sido realizada con éxito!");
const QString Problema = QStringLiteral("Ha ocurrido un problema tratando de realizar la transacción");
const QString Pregunta = QStringLiteral("¿Deseas Eliminar la información Seleccionada?");
const QString Llenar = QStringLiteral("Debe llenar todos los campos");
const QString Repetido = QStringLiteral(
    "Este Impuesto ya ha sido agregado para este vendedor, por favor verifique!");
const QString Agregado = QStringLiteral("El Impuesto ha sido agregado con exito!");
const QString PreguntaVendedor = QStringLiteral("Desea realmente eliminar el Impuesto?");
const QString Eliminado = QStringLiteral("Registro eliminado con exito!");

// Fixture for the tax windows. The seed adds a tax catalogue, seller taxes and one more daily
// result, and SetUp fixes the server clock and registers the fiscal windows. The seller windows
// are registered only when abreDelVendedor needs them.
class VentanasImpuestosTest : public datosfiscales::Base {
protected:
    // Seeds three catalogue taxes (IVA 12, ISLR 16.5, IMUN 1), a seller 00015 with no results, the
    // sellers' own rates, and a 6 March result for 00012 of 200 sold and 50 in prizes. At IVA 1.5
    // % and ISLR 16 % that result gives the monitor's 3.00 and 8.00.
    void siembra(testsupport::TestDatabase& db) override
    {
        // Runs the base seed first, so the rows added here come on top of it.
        Base::siembra(db);
        db.exec(QStringLiteral(
            "INSERT INTO impuesto (codigo_impuesto, descri_impuesto, observa_impuesto, aplica_impuesto,"
            "  porcentaje_impuesto) VALUES ('IVA', 'VALOR AGREGADO', 'NACIONAL', 'Ventas', 12),"
            "  ('ISLR', 'IMPUESTO SOBRE LA RENTA', 'PREMIOS', 'Premiación', 16.5), ('IMUN', 'MUNICIPAL', '', "
            "'Ventas', 1);"
            // 00015, with no daily results, holds the same taxes as 00012.
            "INSERT INTO vendedor (codvendedor, nombre_vend) VALUES ('00015', 'AGENCIA GEMELA');"
            "INSERT INTO vend_imp VALUES ('00012', 'IVA', 1.5, '1', 'Venta'), ('00012', 'ISLR', 16, '1', "
            "'Premio'),"
            "  ('00013', 'IVA', 2, '1', 'Venta'), ('00015', 'IVA', 1.5, '1', 'Venta'),"
            "  ('00015', 'ISLR', 16, '1', 'Premio');"
            "INSERT INTO saldosdias (vendedor, fecha, cod_lot, tipo_jugada, total_venta, comision, premios, "
            "subtotal)"
            "  VALUES ('00012', '2026-03-06', '001', '1', 200, 20, 50, 130);"));
    }

    void SetUp() override
    {
        Base::SetUp();
        if (HasFatalFailure())
            return;
        // Fixes the server clock at 5 March 2026 20:00, the date the monitor's pickers open on.
        db_->setServerClock(QStringLiteral("2026-03-05 20:00:00"));
        fiscal::registerWindows(windowRegistry());
    }

    void TearDown() override
    {
        // Clearing the registry and then delivering the DeferredDelete events destroys the closed
        // windows before the base fixture tears down the database.
        windowRegistry().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Base::TearDown();
    }

    template <class T> T* abre(const QString& nombre)
    {
        // Shows the window by name and lets queued events run; the result is nullptr if the name
        // is unknown or the window is of another class.
        auto* v = qobject_cast<T*>(windowRegistry().show(nombre));
        platform::ui::doEvents();
        return v;
    }
    template <class T> static T* abierta(const QString& nombre)
    {
        // Finds an open window without showing it; the result is nullptr if no window of that name
        // and class is open.
        return qobject_cast<T*>(windowRegistry().find(nombre));
    }

    // Runs `accion` on the modal editor `nombre` as soon as it shows.
    template <class T> static void enEditor(const QString& nombre, std::function<void(T*)> accion)
    {
        // A zero-time timer runs once the event loop turns. Scheduled just before the click that
        // opens a modal editor, it runs inside the editor's own loop, while the click itself is
        // still blocked waiting for the editor to close.
        QTimer::singleShot(0, [nombre, accion] {
            // If no editor is open when the timer fires, the test fails instead of waiting on a
            // modal loop nobody closes.
            if (T* editor = abierta<T>(nombre))
                accion(editor);
            else
                ADD_FAILURE() << "no editor " << nombre.toStdString();
        });
    }

    static void irAFila(core::GrillaCatalogo* grilla, const QString& codigo)
    {
        for (int fila = 0; fila < grilla->model()->rowCount(); ++fila)
            if (grilla->model()->index(fila, 0).data().toString().trimmed() == codigo) {
                grilla->setCurrentIndex(grilla->model()->index(fila, 0));
                return;
            }
        // A code that is not in the grid fails the test and leaves the current row as it was.
        ADD_FAILURE() << "no row " << codigo.toStdString();
    }

    QStringList impuestos()
    {
        // Each row comes back as one string with its columns joined by '|', in code order, which
        // is the form the assertions compare.
        return db_->rows(QStringLiteral("SELECT codigo_impuesto, descri_impuesto, porcentaje_impuesto,"
                                        " observa_impuesto, aplica_impuesto FROM impuesto ORDER BY 1"));
    }
    QStringList delVendedor(const QString& vendedor)
    {
        // The seller code goes into the SQL text through arg, so only the fixed codes the tests
        // pass ever reach it.
        return db_->rows(QStringLiteral("SELECT codigo_impuesto, porcentaje_impuesto, muestramonitor,"
                                        " aplica_impuesto FROM vend_imp WHERE codvendedor = '%1' ORDER BY 1")
                             .arg(vendedor));
    }

    // Saves a screenshot to look at and checks the frame and that every
    // value shows whole.
    static void revisa(platform::ui::Window* v, const QString& nombre)
    {
        EXPECT_FALSE(testsupport::saveScreenshot(v, nombre).isEmpty()) << nombre.toStdString();
        // Checks that the window has a fixed border and is centred, and that cutControls reports
        // no control whose value is cut.
        EXPECT_TRUE(v->frame().fixedBorder) << nombre.toStdString();
        EXPECT_TRUE(v->frame().centred) << nombre.toStdString();
        EXPECT_EQ(testsupport::cutControls(v), QStringList()) << nombre.toStdString();
    }

    // masterven_imp for `vendedor` as the seller catalogue opens it.
    fiscal::masterven_imp* abreDelVendedor(const QString& vendedor)
    {
        // Registers the seller windows here, because only this path opens the seller catalogue.
        sellers::registerWindows(windowRegistry());
        auto* catalogo = abre<sellers::Form3>(QStringLiteral("Form3"));
        if (!catalogo)
            return nullptr;
        irAFila(catalogo->grilla(), vendedor);
        // With the seller's row current, Command3 opens that seller's taxes; doEvents lets that
        // window appear before it is looked up.
        catalogo->Command3->click();
        platform::ui::doEvents();
        return abierta<fiscal::masterven_imp>(QStringLiteral("masterven_imp"));
    }
};

} // namespace

TEST_F(VentanasImpuestosTest, TheCatalogueAddsModifiesAndDeletesTheHighlightedTax)
{
    auto* lista = abre<fiscal::masterimpuesto>(QStringLiteral("masterimpuesto"));
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->windowTitle(), QStringLiteral("Actualizaciòn de Informaciòn de Impuestos"));
    core::GrillaCatalogo* grilla = lista->grilla();
    // The three taxes seeded for this fixture.
    EXPECT_EQ(grilla->model()->rowCount(), 3);
    EXPECT_EQ(grilla->titulo(2), QStringLiteral("%Porc."));
    irAFila(grilla, QStringLiteral("ISLR"));
    // In the list, Text5 shows the percentage 16.5 with a decimal comma and Text4 shows where the
    // tax applies. In the editor, by contrast, Text4 is the percentage.
    EXPECT_EQ(lista->Text5->text(), QStringLiteral("16,5"));
    EXPECT_EQ(lista->Text4->text(), QStringLiteral("Premiación"));
    revisa(lista, QStringLiteral("masterimpuesto"));

    // Add, modeless: typing is limited, the percentage keeps its decimals,
    // and the list rewriting the shared mode does not turn it into a modify.
    lista->botonNuevo()->click();
    // The add editor is modeless, so it is already open when the click returns and can be filled
    // directly.
    auto* editor = abierta<fiscal::editaimpuesto>(QStringLiteral("editaimpuesto"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Agregando Impuesto"));
    // The percentage keeps every key as typed, a letter and a second mark
    // too: the save refuses it, naming the box, never drops them. A key
    // beyond the code's room is told, naming the box.
    QTest::keyClicks(editor->Text1, QStringLiteral("IDEPX"));
    // Delivers the events so the refusal of the fifth key is recorded before the prompts are
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(rec_->prompts(),
              QStringList{QStringLiteral("El campo Código no puede tener más de 4 caracteres")});
    rec_->clear();
    QTest::keyClicks(editor->Text4, QStringLiteral("1x.5."));
    // The code keeps its first four characters, while the percentage keeps every key, even the
    // letter and the second point.
    EXPECT_EQ(editor->Text1->text(), QStringLiteral("IDEP"));
    EXPECT_EQ(editor->Text4->text(), QStringLiteral("1x.5."));
    // The description keeps its blanks: the stored row reads "  DEPORTE".
    editor->Text2->setText(QStringLiteral("  DEPORTE  "));
    editor->Text3->setText(QStringLiteral("LEY DEL DEPORTE"));
    editor->Combo1->setEditText(QStringLiteral("Ventas"));
    revisa(editor, QStringLiteral("editaimpuesto"));
    // Writing "M" into the shared edit mode before saving checks that the add still inserts a row
    // and does not modify one.
    core::sesion().modoedicion = QStringLiteral("M");
    editor->botonGrabar()->click();
    // The save refuses the percentage naming the box, and the editor stays open with what was
    // typed.
    EXPECT_EQ(rec_->prompts(),
              QStringList{QStringLiteral("El campo %Porcentaje no contiene un número válido")});
    EXPECT_FALSE(editor->isUnloaded());
    rec_->clear();
    editor->Text4->selectAll();
    // Replaced by 1.255, the percentage is stored with its three decimals, as 1.255.
    QTest::keyClicks(editor->Text4, QStringLiteral("1.255"));
    editor->botonGrabar()->click();
    EXPECT_EQ(rec_->prompts(), QStringList{Exito});
    EXPECT_TRUE(impuestos().contains(QStringLiteral("IDEP|  DEPORTE|1.255|LEY DEL DEPORTE|Ventas")));
    EXPECT_TRUE(editor->isUnloaded());
    // After the save the list reads the catalogue again and shows the fourth tax.
    EXPECT_EQ(grilla->model()->rowCount(), 4) << "the list is read again";

    // Texts longer than their columns are refused, never cut: nothing is
    // written and the editor keeps what was typed.
    struct Largo {
        QString campo;
        std::function<void(fiscal::editaimpuesto*)> llena;
        int ancho;
    };
    // Each case goes one past its column's width: 31 characters for 30, 61 for 60, and
    // "Premiaciones", 12 characters, for 10.
    const QList<Largo> largos = {
        {QStringLiteral("Descripción"), [](auto* e) { e->Text2->setText(QString(31, u'D')); }, 30},
        {QStringLiteral("Observaciones"), [](auto* e) { e->Text3->setText(QString(61, u'O')); }, 60},
        {QStringLiteral("Se Aplica"), [](auto* e) { e->Combo1->setEditText(QStringLiteral("Premiaciones")); },
         10},
    };
    for (const Largo& l : largos) {
        rec_->clear();
        lista->botonNuevo()->click();
        editor = abierta<fiscal::editaimpuesto>(QStringLiteral("editaimpuesto"));
        ASSERT_NE(editor, nullptr);
        editor->Text1->setText(QStringLiteral("LRG"));
        editor->Text2->setText(QStringLiteral("LARGO"));
        l.llena(editor);
        editor->botonGrabar()->click();
        EXPECT_EQ(
            rec_->prompts(),
            QStringList{
                QStringLiteral("El campo %1 no puede tener más de %2 caracteres").arg(l.campo).arg(l.ancho)});
        EXPECT_FALSE(editor->isUnloaded()) << l.campo.toStdString();
        // Undo closes the refused editor, so the next round opens a new one.
        editor->botonDeshacer()->click();
    }
    // Still four rows: none of the over-long saves wrote anything.
    EXPECT_EQ(impuestos().size(), 4);

    // Modify the highlighted tax, modal.
    rec_->clear();
    irAFila(grilla, QStringLiteral("ISLR"));
    // Modify opens the editor modally, so its checks and its save are queued before the click that
    // opens it.
    enEditor<fiscal::editaimpuesto>(QStringLiteral("editaimpuesto"), [](fiscal::editaimpuesto* e) {
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Modificando Impuesto"));
        EXPECT_FALSE(e->Text1->isEnabled());
        EXPECT_EQ(e->Text1->text(), QStringLiteral("ISLR"));
        // The editor shows the percentage with a point, 16.5, where the list showed 16,5, and the
        // code box cannot be changed.
        EXPECT_EQ(e->Text4->text(), QStringLiteral("16.5"));
        EXPECT_EQ(e->Combo1->currentText(), QStringLiteral("Premiación"));
        // Pasted with a decimal comma: the save reads it as the box does.
        e->Text4->selectAll();
        // Pasted through the context menu, the comma text 17,75 is stored as 17.750.
        testsupport::pega(e->Text4, QStringLiteral("17,75"), testsupport::Pegado::Menu);
        EXPECT_EQ(e->Text4->text(), QStringLiteral("17,75"));
        e->botonGrabar()->click();
    });
    lista->botonModificar()->click();
    EXPECT_EQ(rec_->prompts(), QStringList{Exito});
    EXPECT_TRUE(
        impuestos().contains(QStringLiteral("ISLR|IMPUESTO SOBRE LA RENTA|17.750|PREMIOS|Premiación")));
    // After the modal save the list comes back on the modified row.
    EXPECT_EQ(lista->Text1->text(), QStringLiteral("ISLR")) << "back on the modified row";

    // Delete the highlighted row: No keeps it, a tax sellers have is
    // refused, a free one goes.
    rec_->clear();
    irAFila(grilla, QStringLiteral("IDEP"));
    // Only the next question is answered No. The later questions are not, and those deletes go
    // ahead or fail on their own.
    rec_->answerNext(AnswerNo);
    lista->botonEliminar()->click();
    EXPECT_EQ(impuestos().size(), 4);
    irAFila(grilla, QStringLiteral("IVA"));
    // IVA is held by sellers in vend_imp, so its delete fails and shows the problem message after
    // the question.
    lista->botonEliminar()->click();
    irAFila(grilla, QStringLiteral("IDEP"));
    lista->botonEliminar()->click();
    // Five prompts: the question answered No, then the question and the failure for IVA, then the
    // question and the success for IDEP.
    EXPECT_EQ(rec_->prompts(), (QStringList{Pregunta, Pregunta, Problema, Pregunta, Exito}));
    EXPECT_EQ(impuestos().size(), 3);
    EXPECT_FALSE(impuestos().join(u';').contains(QStringLiteral("IDEP")));
    EXPECT_EQ(grilla->model()->rowCount(), 3);
}

TEST_F(VentanasImpuestosTest, TheSellerCatalogueOpensTheSellersTaxesWhichAreAddedAndDeleted)
{
    // Opens the seller's taxes the way the seller catalogue does, with 00012 as the current row.
    fiscal::masterven_imp* lista = abreDelVendedor(QStringLiteral("00012"));
    ASSERT_NE(lista, nullptr);
    ASSERT_TRUE(lista->isVisible());
    EXPECT_EQ(lista->windowTitle(), QStringLiteral("Impuestos"));
    EXPECT_EQ(lista->Label2->text(), QStringLiteral("00012 - AGENCIA CENTRO"));
    // This list has no modify button, and its new button reads Agregar.
    EXPECT_FALSE(lista->botonModificar()->isVisibleTo(lista)) << "no modify";
    EXPECT_EQ(lista->botonNuevo()->text(), QStringLiteral("&Agregar"));
    core::GrillaCatalogo* grilla = lista->grilla();
    // The two taxes seeded for 00012, IVA and ISLR.
    EXPECT_EQ(grilla->model()->rowCount(), 2);
    revisa(lista, QStringLiteral("masterven_imp"));

    lista->botonNuevo()->click();
    auto* editor = abierta<fiscal::editaimpuestovend>(QStringLiteral("editaimpuestovend"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Edita Impuestos"));
    EXPECT_EQ(editor->Label2->text(), QStringLiteral("00012 - AGENCIA CENTRO"));
    // The editor's grid lists the whole tax catalogue, three taxes, not just the seller's own.
    EXPECT_EQ(editor->DataGrid1->model()->rowCount(), 3) << "the whole catalogue";
    EXPECT_TRUE(editor->Text4->text().isEmpty());

    // Refusals: nothing is written and the editor stays open.
    struct Caso {
        const char* impuesto;
        const char* porcentaje;
        const char* aplica;
        QString mensaje;
    };
    // Each case must refuse with one message: an empty percentage, a lone point that is no number,
    // 0.0 taken as empty, an empty application, a 12-character application, and IVA, which 00012
    // already has.
    const Caso casos[] = {
        {"IMUN", "", "Venta", Llenar},
        {"IMUN", ".", "Venta", QStringLiteral("El campo %Porcentaje no contiene un número válido")},
        {"IMUN", "0.0", "Premio", Llenar},
        {"IMUN", "2", "", Llenar},
        {"IMUN", "2", "Premiaciones",
         QStringLiteral("El campo Se Aplica no puede tener más de 10 caracteres")},
        {"IVA", "2", "Venta", Repetido},
    };
    for (const Caso& c : casos) {
        rec_->clear();
        irAFila(editor->DataGrid1, QLatin1String(c.impuesto));
        editor->Text4->setText(QLatin1String(c.porcentaje));
        editor->Combo1->setEditText(QLatin1String(c.aplica));
        editor->botonGrabar()->click();
        EXPECT_EQ(rec_->prompts(), QStringList{c.mensaje}) << c.porcentaje << " " << c.aplica;
        EXPECT_FALSE(editor->isUnloaded());
    }
    // None of the refusals wrote a row: 00012 still has two taxes.
    EXPECT_EQ(delVendedor(QStringLiteral("00012")).size(), 2);

    // A tax of the catalogue is added with the typed percentage's decimals.
    rec_->clear();
    irAFila(editor->DataGrid1, QStringLiteral("IMUN"));
    editor->Text4->setText(QString());
    // Typed as .5, the percentage is stored as 0.500, and the three rows come back in code order.
    QTest::keyClicks(editor->Text4, QStringLiteral(".5"));
    editor->Combo1->setEditText(QStringLiteral("Premio"));
    revisa(editor, QStringLiteral("editaimpuestovend"));
    editor->botonGrabar()->click();
    EXPECT_EQ(rec_->prompts(), QStringList{Agregado});
    // A successful add closes the editor.
    EXPECT_TRUE(editor->isUnloaded());
    EXPECT_EQ(delVendedor(QStringLiteral("00012")),
              (QStringList{QStringLiteral("IMUN|0.500|1|Premio"), QStringLiteral("ISLR|16.000|1|Premio"),
                           QStringLiteral("IVA|1.500|1|Venta")}));
    // Bringing the list back to the front makes it read its rows again, now three.
    lista->activateWindow();
    platform::ui::doEvents();
    EXPECT_EQ(grilla->model()->rowCount(), 3) << "read again on the return";

    // Delete the highlighted row only, and say so only when it went; the
    // other sellers' rows stay, the same tax of 00015 too.
    const auto otrosVendedores = [this] {
        // Rows of every seller other than 00012, used to check that deleting from 00012 leaves
        // them as they were.
        return db_->rows(
            QStringLiteral("SELECT codvendedor, codigo_impuesto, porcentaje_impuesto FROM vend_imp"
                           " WHERE codvendedor <> '00012' ORDER BY 1, 2"));
    };
    const QStringList otros = otrosVendedores();
    // 00015 holds the same ISLR rate, so a delete that went by tax code alone would show up here.
    ASSERT_TRUE(otros.contains(QStringLiteral("00015|ISLR|16.000")));
    rec_->clear();
    irAFila(grilla, QStringLiteral("ISLR"));
    // The first question is answered No and the row stays: 00012 still has three taxes.
    rec_->answerNext(AnswerNo);
    lista->botonEliminar()->click();
    EXPECT_EQ(delVendedor(QStringLiteral("00012")).size(), 3);
    irAFila(grilla, QStringLiteral("ISLR"));
    lista->botonEliminar()->click();
    EXPECT_EQ(rec_->prompts(), (QStringList{PreguntaVendedor, PreguntaVendedor, Eliminado}));
    // The second box asks Yes/No with the critical style.
    EXPECT_EQ(rec_->boxes().at(1).style, platform::msg::YesNo + platform::msg::Critical) << "Yes the default";
    EXPECT_EQ(delVendedor(QStringLiteral("00012")),
              (QStringList{QStringLiteral("IMUN|0.500|1|Premio"), QStringLiteral("IVA|1.500|1|Venta")}));
    // The other sellers' rows, 00015's ISLR included, still match the snapshot taken before the
    // deletes.
    EXPECT_EQ(otrosVendedores(), otros) << "the other sellers' rows stay";

    rec_->clear();
    irAFila(grilla, QStringLiteral("IMUN"));
    // The row is deleted behind the window's back, so the window's own delete removes nothing and
    // reports the problem after its question.
    db_->exec(QStringLiteral("DELETE FROM vend_imp WHERE codigo_impuesto = 'IMUN'"));
    lista->botonEliminar()->click();
    EXPECT_EQ(rec_->prompts(), (QStringList{PreguntaVendedor, Problema})) << "nothing was deleted";
}

TEST_F(VentanasImpuestosTest, AnAddNamingATaxDeletedMeanwhileWritesNothingAndTheProgramGoesOn)
{
    fiscal::masterven_imp* lista = abreDelVendedor(QStringLiteral("00013"));
    ASSERT_NE(lista, nullptr);
    lista->botonNuevo()->click();
    auto* editor = abierta<fiscal::editaimpuestovend>(QStringLiteral("editaimpuestovend"));
    ASSERT_NE(editor, nullptr);
    irAFila(editor->DataGrid1, QStringLiteral("IMUN"));
    // IMUN leaves the catalogue after it was chosen in the grid, so the add names a tax that no
    // longer exists.
    db_->exec(QStringLiteral("DELETE FROM impuesto WHERE codigo_impuesto = 'IMUN'"));
    editor->Text4->setText(QStringLiteral("3"));
    editor->Combo1->setEditText(QStringLiteral("Venta"));
    editor->botonGrabar()->click();
    EXPECT_EQ(rec_->prompts(), QStringList{Problema});
    // The failure shows the problem message without ending the program, and the editor stays open.
    EXPECT_EQ(rec_->programEnds(), 0);
    EXPECT_FALSE(editor->isUnloaded());
    // 00013 keeps only its seeded IVA row.
    EXPECT_EQ(delVendedor(QStringLiteral("00013")), QStringList{QStringLiteral("IVA|2.000|1|Venta")});
}

TEST_F(VentanasImpuestosTest, TheFiscalMonitorTaxesEachSellerDayWithItsOwnRows)
{
    auto* v = abre<fiscal::Form36>(QStringLiteral("Form36"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Monitor Fiscal - SENIAT"));
    // Both dates open on the server date, 5 March 2026.
    EXPECT_EQ(v->DTPicker1->date(), QDate(2026, 3, 5));
    EXPECT_EQ(v->Desdes->date(), QDate(2026, 3, 5));
    EXPECT_EQ(v->Combo1->count(), 2);
    EXPECT_EQ(v->Combo3->count(), 2);
    EXPECT_EQ(v->Combo5->count(), 0);

    const QString t = QStringLiteral("\t");
    const QString regla(80, u'-');
    // Seller labels are padded with blanks to 40 characters.
    const auto vendedor = [](const char* texto) { return QString::fromUtf8(texto).leftJustified(40, u' '); };
    const QStringList cabecera = {
        QStringLiteral("Monitor Fiscal - SENIAT"),
        QStringLiteral("Impuestos Calculados en base a Ventas y Premios - Quorvelin 2007"),
        QStringLiteral(" "), QStringLiteral(" ")};
    const QString columnas = QStringLiteral("     Vendedor      \t\t\tVenta\t\tPremios");
    // Hand-computed: 00012 sold 1250 and paid 100 on the 5th (IVA 1.5 % of
    // the sales 18.75, ISLR 16 % of the prizes 16.00), sold 200 and paid 50
    // on the 6th (3.00 and 8.00); 00013 sold 400 (IVA 2 % 8.00); 00014 has
    // no taxes.
    const QStringList dia5_12 = {t + QStringLiteral("IMPUESTO S") + t + QStringLiteral("(16% por Premio)") +
                                     t + QStringLiteral("16,00"),
                                 t + QStringLiteral("VALOR AGRE") + t + QStringLiteral("(1,5% por Venta)") +
                                     t + QStringLiteral("18,75"),
                                 t + t + QStringLiteral("Total Bs. ") + t + t + QStringLiteral("34,75"),
                                 regla};
    // 00013's one tax: IVA 2 % of 400 is 8.00.
    const QStringList dia5_13 = {
        t + QStringLiteral("VALOR AGRE") + t + QStringLiteral("(2% por Venta)") + t + QStringLiteral("8,00"),
        t + t + QStringLiteral("Total Bs. ") + t + t + QStringLiteral("8,00"), regla};
    // On opening, the list shows the header, the column line and then each seller-day: 00012 on
    // the 5th and on the 6th, then 00013 and 00014 on the 5th.
    QStringList alCargar = cabecera + QStringList{columnas, regla};
    alCargar << vendedor("00012 - AGENCIA CENTRO") + t + QStringLiteral("1.250,00") + t + t +
                    QStringLiteral("100,00")
             << regla << dia5_12;
    alCargar << vendedor("00012 - AGENCIA CENTRO") + t + QStringLiteral("200,00") + t + t +
                    QStringLiteral("50,00")
             << regla
             << t + QStringLiteral("IMPUESTO S") + t + QStringLiteral("(16% por Premio)") + t +
                    QStringLiteral("8,00")
             << t + QStringLiteral("VALOR AGRE") + t + QStringLiteral("(1,5% por Venta)") + t +
                    QStringLiteral("3,00")
             << t + t + QStringLiteral("Total Bs. ") + t + t + QStringLiteral("11,00") << regla;
    alCargar << vendedor("00013 - AGENCIA ORIENTE") + t + QStringLiteral("400,00") + t + t +
                    QStringLiteral("0")
             << regla << dia5_13;
    // 00014 has no taxes, so its block is just the sales line and a rule.
    alCargar << vendedor("00014 - TAQUILLA SUELTA") + t + QStringLiteral("10,00") + t + t +
                    QStringLiteral("0")
             << regla;
    // The grand total adds the day totals: 34.75 + 11.00 + 8.00 = 53.75.
    alCargar << t + QStringLiteral("Total Gral. Bs. ") + t + t + QStringLiteral("53,75");
    QStringList lineas;
    for (int i = 0; i < v->List1->count(); ++i)
        lineas << v->List1->item(i)->text();
    EXPECT_EQ(lineas, alCargar);
    // 00012 counts twice, once per day, which gives four items for three sellers.
    EXPECT_EQ(v->Combo7->count(), 4) << "one item per seller-day";
    EXPECT_EQ(v->Combo7->itemText(0), QStringLiteral("00012 - AGENCIA CENTRO"));
    revisa(v, QStringLiteral("Form36"));

    // The period of the 5th, its dates sent as dd/mm/yyyy.
    v->Command1->click();
    // The period list adds a Fecha column and shows each date as dd/mm/yyyy.
    QStringList periodo = cabecera + QStringList{columnas + t + QStringLiteral("Fecha"), regla};
    periodo << vendedor("00012 - AGENCIA CENTRO") + t + QStringLiteral("1.250,00") + t + t +
                   QStringLiteral("100,00") + t + QStringLiteral("05/03/2026")
            << regla << dia5_12;
    periodo << vendedor("00013 - AGENCIA ORIENTE") + t + QStringLiteral("400,00") + t + t +
                   QStringLiteral("0") + t + QStringLiteral("05/03/2026")
            << regla << dia5_13;
    periodo << vendedor("00014 - TAQUILLA SUELTA") + t + QStringLiteral("10,00") + t + t +
                   QStringLiteral("0") + t + QStringLiteral("05/03/2026")
            << regla;
    // The 5th alone: 34.75 + 8.00 = 42.75.
    periodo << t + QStringLiteral("Total Gral. Bs. ") + t + t + QStringLiteral("42,75");
    lineas.clear();
    for (int i = 0; i < v->List1->count(); ++i)
        lineas << v->List1->item(i)->text();
    EXPECT_EQ(lineas, periodo);
    EXPECT_EQ(v->Combo6->count(), 7);

    // A first day after the last lists nothing.
    v->DTPicker1->setDate(QDate(2026, 3, 7));
    v->Command1->click();
    // Six lines: the four header lines, the column line and the rule, with no seller block, no
    // total and no prompt.
    EXPECT_EQ(v->List1->count(), 6);
    EXPECT_EQ(rec_->prompts(), QStringList());
    v->Command2->click();
    // Command2 closes the monitor.
    EXPECT_TRUE(v->isUnloaded());
}

TEST(MonitorFiscalTest, AmountsLabelsAndBases)
{
    using platform::Decimal;
    namespace m = fiscal::monitor;
    // Amounts print with a comma for decimals and points for thousands. They show a bare 0 for 0,
    // 0.004 and 0.49, two decimals from 0.99 up, and a leading minus for negatives.
    const struct {
        const char* valor;
        const char* texto;
    } importes[] = {{"0", "0"},    {"0.004", "0"},         {"0.49", "0"},  {"0.99", "0,99"},
                    {"1", "1,00"}, {"1234.5", "1.234,50"}, {"-3", "-3,00"}};
    for (const auto& i : importes)
        EXPECT_EQ(m::textoImporte(*Decimal::parse(QLatin1String(i.valor))), QLatin1String(i.texto))
            << i.valor;
    // An empty name leaves "00001 -" padded to 40 characters; a 50-character name is cut, so the
    // label stays 40 long.
    EXPECT_EQ(m::etiquetaVendedor(QStringLiteral("00001"), QString()),
              QStringLiteral("00001 -").leftJustified(40));
    EXPECT_EQ(m::etiquetaVendedor(QStringLiteral("00001"), QString(50, u'N')).size(), 40);
    const m::Grupo g{QStringLiteral("00001"), {}, Decimal(1000), Decimal(10), {}};
    const struct {
        const char* aplica;
        const char* importe;
    } bases[] = {{"Venta", "15.00"}, {"Ventas", "0.15"}, {"venta", "0.15"}, {"Premio", "0.15"}};
    // g has sales 1000 and prizes 10. Only the exact text "Venta" taxes the sales: 1.5 % of 1000 =
    // 15.00. "Ventas", "venta" and "Premio" all tax the prizes: 1.5 % of 10 = 0.15.
    for (const auto& b : bases)
        EXPECT_EQ(m::importe(g, {QString(), QLatin1String(b.aplica), *Decimal::parse(QStringLiteral("1.5"))})
                      .toString(2),
                  QLatin1String(b.importe))
            << b.aplica;
}

// Two taxes of half a cent each (0.5 % of 2,001.00 is 10.005): each line
// shows 10,01, but the total adds the taxes as computed, 20.01, not the
// rounded lines (20.02).
TEST_F(VentanasImpuestosTest, TheFiscalMonitorAddsTheTaxesBeforeRoundingThem)
{
    // Gives 00014 two 0.5 % sales taxes and a sale of 2001 on 7 March, the only result on that
    // day.
    db_->exec(QStringLiteral("INSERT INTO vend_imp VALUES ('00014', 'IVA', 0.5, '1', 'Venta'), ('00014', "
                             "'IMUN', 0.5, '1', 'Venta');"
                             "INSERT INTO saldosdias (vendedor, fecha, cod_lot, tipo_jugada, total_venta, "
                             "comision, premios, subtotal)"
                             "  VALUES ('00014', '2026-03-07', '003', '1', 2001, 0, 0, 2001)"));
    auto* v = abre<fiscal::Form36>(QStringLiteral("Form36"));
    ASSERT_NE(v, nullptr);
    // Setting both dates to the 7th makes the period that single day.
    v->DTPicker1->setDate(QDate(2026, 3, 7));
    v->Desdes->setDate(QDate(2026, 3, 7));
    v->Command1->click();

    const QString t = QStringLiteral("\t");
    const QString regla(80, u'-');
    QStringList lineas;
    for (int i = 0; i < v->List1->count(); ++i)
        lineas << v->List1->item(i)->text();
    ASSERT_GE(lineas.size(), 6);
    // From the seventh line on comes the 00014 block after the header. Each tax name is its
    // description cut or padded to 10 characters, so MUNICIPAL takes a trailing blank.
    EXPECT_EQ(lineas.mid(6),
              (QStringList{QStringLiteral("00014 - TAQUILLA SUELTA").leftJustified(40, u' ') + t +
                               QStringLiteral("2.001,00") + t + t + QStringLiteral("0") + t +
                               QStringLiteral("07/03/2026"),
                           regla,
                           t + QStringLiteral("MUNICIPAL ") + t + QStringLiteral("(0,5% por Venta)") + t +
                               QStringLiteral("10,01"),
                           t + QStringLiteral("VALOR AGRE") + t + QStringLiteral("(0,5% por Venta)") + t +
                               QStringLiteral("10,01"),
                           t + t + QStringLiteral("Total Bs. ") + t + t + QStringLiteral("20,01"), regla,
                           t + QStringLiteral("Total Gral. Bs. ") + t + t + QStringLiteral("20,01")}));
}

// The seller's tax percentage, pasted as an operator does: what is stored
// is the number the box shows (a lone mark a decimal mark, "12," is 12),
// or the paste is refused naming the box and nothing is stored; the text is
// never sent as it is (the server reads no "12,5").
TEST_F(VentanasImpuestosTest, ASellersTaxPercentageIsStoredAsTheBoxShowsItOrRefusedNamingTheBox)
{
    // Opens 00013's taxes; each round below adds IMUN with a pasted percentage.
    fiscal::masterven_imp* lista = abreDelVendedor(QStringLiteral("00013"));
    ASSERT_NE(lista, nullptr);
    const QString noEsNumero = QStringLiteral("El campo %Porcentaje no contiene un número válido");
    const QString largo = QStringLiteral("El campo %Porcentaje no puede tener más de 5 caracteres");
    struct Caso {
        const char* texto;
        const char* muestra;
        QStringList mensajes;
        const char* guardado; // nullptr: nothing stored
    };
    // Some pastes are refused by the box itself: the box stays empty, and the save then asks for
    // every field. The longer-than-5 text and the two escaped-character texts go this way. Other
    // pastes are shown, and then accepted or refused by the save.
    const Caso casos[] = {
        {"12,5", "12,5", {Agregado}, "12.500"},
        {"12,", "12,", {Agregado}, "12.000"},
        {",5", ",5", {Agregado}, "0.500"},
        {"0,500", "0,500", {Agregado}, "0.500"},
        {"1,125", "1,125", {Agregado}, "1.125"},
        {"0.500", "0.500", {Agregado}, "0.500"},
        {"1.234,56", "", {largo, Llenar}, nullptr},
        {"\u0661\u0662", "", {noEsNumero, Llenar}, nullptr},
        {"\uff11\uff12", "", {noEsNumero, Llenar}, nullptr},
        {"1,2,3", "1,2,3", {noEsNumero}, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // Removing IMUN first lets every round add it anew, instead of meeting the already-added
        // refusal.
        db_->exec(
            QStringLiteral("DELETE FROM vend_imp WHERE codvendedor = '00013' AND codigo_impuesto = 'IMUN'"));
        rec_->clear();
        lista->botonNuevo()->click();
        auto* editor = abierta<fiscal::editaimpuestovend>(QStringLiteral("editaimpuestovend"));
        ASSERT_NE(editor, nullptr);
        irAFila(editor->DataGrid1, QStringLiteral("IMUN"));
        editor->Combo1->setEditText(QStringLiteral("Premio"));
        // Focus and select-all make the paste replace the box's whole text.
        editor->Text4->setFocus();
        editor->Text4->selectAll();
        testsupport::pega(editor->Text4, QString::fromUtf8(c.texto), testsupport::Pegado::Menu);
        EXPECT_EQ(editor->Text4->text(), QString::fromUtf8(c.muestra));
        editor->botonGrabar()->click();
        // The paste's own refusal is recorded first, then the save's.
        EXPECT_EQ(rec_->prompts(), c.mensajes);
        const QStringList filas = delVendedor(QStringLiteral("00013"));
        if (c.guardado)
            EXPECT_TRUE(filas.contains(QStringLiteral("IMUN|%1|1|Premio").arg(QLatin1String(c.guardado))))
                << filas.join(u' ').toStdString();
        else
            EXPECT_EQ(filas, QStringList{QStringLiteral("IVA|2.000|1|Venta")});
        // A refused editor stays open; it is closed here so the next round opens a fresh one.
        if (auto* sigue = abierta<fiscal::editaimpuestovend>(QStringLiteral("editaimpuestovend")))
            sigue->close();
        platform::ui::doEvents();
    }
}
