// The bank accounts (mastercuenta, editacuenta), the daily expenses
// (mastergastos, menugastos, editagasto) and the two reports (rptcuenta,
// rptgastojugada) on the real server.

#include "capturas.h"
#include "datoscuentas.h"
#include "esperacorta.h"
#include "esperavisible.h"
#include "proxycorte.h"
#include "sessiontest.h"
#include "sinconexion.h"
#include "tabulacion.h"
#include "textosnumero.h"

#include "accounts/editagasto.h"
#include "accounts/mastercuenta.h"
#include "accounts/mastergastos.h"
#include "accounts/menugastos.h"
#include "accounts/reportescuentas.h"
#include "core/conexion.h"

#include "platform/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace accounts;
using platform::ui::windowRegistry;

namespace {

const QString Exito = QStringLiteral("La transacción ha sido realizada con éxito!");
const QString Problema = QStringLiteral("Ha ocurrido un problema tratando de realizar la transacción");
const QString Grabado = QStringLiteral("Movimiento Grabado Correctamente");
const QString FallaConexion = QStringLiteral("Ocurrieron Errores al Intentar Conectarse!...");

class VentanasTest : public datoscuentas::FixtureVentanas {
protected:
    QStringList cuentas() { return db().rows(QStringLiteral("SELECT * FROM cuentas ORDER BY 1")); }
    QStringList gastos()
    {
        return db().rows(
            QStringLiteral("SELECT codvendedor, nrogasto, fecha_gasto, descri_gasto, monto_gasto,"
                           " coalesce(observa_gasto, '') FROM gastosvendedor ORDER BY 1, 2"));
    }
    // Enter typed in the list's code box, through the window.
    static void enterEnCodigo(mastercuenta* lista, const QString& codigo)
    {
        lista->Text1->setText(codigo);
        lista->activateWindow();
        lista->Text1->setFocus();
        QTest::keyClick(lista->windowHandle(), Qt::Key_Return);
    }
    QString pagina()
    {
        QFile f(carpeta_.filePath(QStringLiteral("0001.html")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace

TEST_F(VentanasTest, AnAccountIsAddedModifiedAndDeleted)
{
    auto* lista = abre<mastercuenta>(QStringLiteral("mastercuenta"));
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->grilla()->model()->rowCount(), 4);
    EXPECT_EQ(lista->grilla()->titulo(1), QStringLiteral("Banco"));
    EXPECT_EQ(lista->Text1->text(), QStringLiteral("001"));

    // Add, modeless; a blank box is refused and keeps what was typed.
    lista->botonNuevo()->click();
    auto* editor = qobject_cast<editacuenta*>(windowRegistry().find(QStringLiteral("editacuenta")));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Agregando Cuenta"));
    testsupport::saveScreenshot(lista, QStringLiteral("mastercuenta"));
    testsupport::saveScreenshot(editor, QStringLiteral("editacuenta"));
    QTest::keyClicks(editor->Text1, QStringLiteral("BANC01"));
    EXPECT_EQ(editor->Text1->text(), QStringLiteral("BANC0")) << "five characters at most";
    editor->Text2->setText(QStringLiteral("Provincial  "));
    editor->botonGrabar()->click();
    EXPECT_EQ(rec().prompts(),
              QStringList{QStringLiteral("Debe rellenar todos los campor, por favor verifique!")});
    EXPECT_EQ(editor->Text2->text(), QStringLiteral("Provincial  "));
    // Another window turning the shared mode to "modify" meanwhile does not
    // make this addition a change.
    core::sesion().modoedicion = QStringLiteral("M");
    editor->Text3->setText(QStringLiteral("0108-5"));
    rec().clear();
    editor->botonGrabar()->click();
    EXPECT_EQ(rec().prompts(), QStringList{Exito});
    EXPECT_TRUE(cuentas().contains(QStringLiteral("BANC0|Provincial|0108-5")));
    lista->activateWindow();
    platform::ui::doEvents();
    EXPECT_EQ(lista->grilla()->model()->rowCount(), 5) << "read again on the return";

    // Modify the third row, modal: the list comes back to it.
    lista->grilla()->setCurrentIndex(lista->grilla()->model()->index(2, 0));
    rec().clear();
    enModal<editacuenta>(QStringLiteral("editacuenta"), [](editacuenta* e) {
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Modificando Cuentas"));
        EXPECT_FALSE(e->Text1->isEnabled());
        EXPECT_EQ(e->Text1->text(), QStringLiteral("BANC0"));
        e->Text2->setText(QStringLiteral("BBVA Provincial"));
        e->botonGrabar()->click();
    });
    lista->botonModificar()->click();
    platform::ui::doEvents();
    EXPECT_EQ(rec().prompts(), QStringList{Exito});
    EXPECT_TRUE(cuentas().contains(QStringLiteral("BANC0|BBVA Provincial|0108-5")));
    EXPECT_EQ(lista->grilla()->textoColumna(0), QStringLiteral("BANC0"));

    // Delete: an account movements are booked on is refused, a free one goes.
    rec().clear();
    enterEnCodigo(lista, QStringLiteral("CAJA1"));
    EXPECT_EQ(lista->grilla()->textoColumna(0), QStringLiteral("CAJA1"))
        << "Enter in the code finds the account";
    lista->botonEliminar()->click();
    EXPECT_EQ(rec().prompts().value(1), Problema);
    EXPECT_EQ(rec().boxes().first().title, QStringLiteral("DOVEV UZ ARAR"));
    rec().clear();
    enterEnCodigo(lista, QStringLiteral("BANC0"));
    lista->botonEliminar()->click();
    EXPECT_EQ(rec().prompts().value(1), Exito);
    EXPECT_EQ(cuentas().size(), 4);
    rec().clear();
    enterEnCodigo(lista, QStringLiteral("ZZZ"));
    EXPECT_EQ(rec().prompts(),
              QStringList{QStringLiteral("El Código Ingresado no existe... Verifique por favor...")});
}

TEST_F(VentanasTest, TheAccountListsButtonsStandAndTabInTheirOrder)
{
    auto* lista = abre<mastercuenta>(QStringLiteral("mastercuenta"));
    ASSERT_NE(lista, nullptr);
    const QList<QPushButton*> botones = {lista->botonNuevo(), lista->botonEliminar(), lista->botonModificar(),
                                         lista->botonRegresar()};
    QStringList izquierdaADerecha;
    for (QPushButton* b : botones) {
        if (!izquierdaADerecha.isEmpty()) {
            const QPushButton* anterior = botones[izquierdaADerecha.size() - 1];
            EXPECT_GT(b->x(), anterior->x()) << b->text().toStdString();
            EXPECT_EQ(b->y(), anterior->y()) << "one row";
        }
        izquierdaADerecha << b->text();
    }
    EXPECT_EQ(izquierdaADerecha, (QStringList{QStringLiteral("&Nuevo"), QStringLiteral("&Eliminar"),
                                              QStringLiteral("&Modificar"), QStringLiteral("&Regresar")}));
    EXPECT_EQ(testsupport::enfocado(), lista->grilla()) << "the grid has the focus when the list opens";
    EXPECT_EQ(testsupport::cadenaTabulacion(lista->grilla()),
              (QList<QWidget*>{lista->grilla(), lista->botonNuevo(), lista->botonEliminar(),
                               lista->botonModificar(), lista->botonRegresar(), lista->Text1, lista->Text2,
                               lista->Text3}));
}

TEST_F(VentanasTest, AnExpenseIsAddedModifiedAndDeletedUnderTheSellerTheWindowLists)
{
    auto* picker = abre<mastergastos>(QStringLiteral("mastergastos"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->DataGrid1->model()->rowCount(), 3);
    EXPECT_EQ(picker->DataGrid1->titulo(1), QStringLiteral("Descripción"));
    picker->Command1->click(); // 00001, the first row
    platform::ui::doEvents();
    auto* lista = qobject_cast<menugastos*>(windowRegistry().find(QStringLiteral("menugastos")));
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->Label7->text(), QStringLiteral("00001 - AGENCIA NORTE"));
    testsupport::saveScreenshot(picker, QStringLiteral("mastergastos"));
    testsupport::saveScreenshot(lista, QStringLiteral("menugastos"));
    EXPECT_EQ(lista->Hastas->date(), QDate(2026, 3, 15));
    EXPECT_EQ(lista->DataGrid1->model()->rowCount(), 1);
    EXPECT_EQ(lista->DataGrid1->textoColumna(3), QStringLiteral("Papel"));

    // The picker moves to another seller meanwhile: the expense still goes
    // to the seller the list shows, as the whole number the box takes.
    picker->DataGrid1->setCurrentIndex(picker->DataGrid1->model()->index(1, 0));
    enModal<editagasto>(QStringLiteral("editagasto"), [](editagasto* e) {
        testsupport::saveScreenshot(e, QStringLiteral("editagasto"));
        EXPECT_EQ(e->Label2->text(), QStringLiteral("00001 - AGENCIA NORTE"));
        EXPECT_EQ(e->desdes->text(), QStringLiteral("15/03/2026"));
        e->txtnomov->setText(QStringLiteral("G7"));
        e->txtdescri_mov->setText(QStringLiteral("Agua"));
        // Typed keys stay as typed: the save refuses what is no number of
        // the box, naming it, and keeps the editor open.
        QTest::keyClicks(e->txtmonto_mov, QStringLiteral("12.5.0"));
        EXPECT_EQ(e->txtmonto_mov->text(), QStringLiteral("12.5.0"));
        e->Grabar->click();
        EXPECT_TRUE(e->isVisible());
        e->txtmonto_mov->selectAll();
        QTest::keyClicks(e->txtmonto_mov, QStringLiteral("12"));
        e->Grabar->click();
    });
    lista->Grabar->click();
    platform::ui::doEvents();
    EXPECT_EQ(
        rec().prompts(),
        (QStringList{QStringLiteral("El campo Monto Egreso Bs. no contiene un número válido"), Grabado}));
    EXPECT_TRUE(gastos().contains(QStringLiteral("00001|G7|2026-03-15|Agua|12.000|")));
    EXPECT_EQ(lista->DataGrid1->model()->rowCount(), 2) << "listed again when the editor closed";

    // A number the seller has already: refused, the editor keeps what was typed.
    rec().clear();
    enModal<editagasto>(QStringLiteral("editagasto"), [this](editagasto* e) {
        e->txtnomov->setText(QStringLiteral("G1"));
        e->txtmonto_mov->setText(QStringLiteral("5"));
        e->Grabar->click();
        EXPECT_EQ(rec().prompts(), QStringList{QStringLiteral("Hubo problemas para actualizar registro")});
        EXPECT_EQ(e->txtnomov->text(), QStringLiteral("G1"));
        EXPECT_EQ(e->txtmonto_mov->text(), QStringLiteral("5"));
        e->Cancelarcam->click();
    });
    lista->Grabar->click();
    platform::ui::doEvents();

    // Modifying an expense of an earlier day keeps its date.
    lista->Hastas->setDate(QDate(2026, 3, 14));
    EXPECT_EQ(lista->DataGrid1->textoColumna(1), QStringLiteral("G2"));
    rec().clear();
    enModal<editagasto>(QStringLiteral("editagasto"), [](editagasto* e) {
        EXPECT_FALSE(e->txtnomov->isEnabled());
        EXPECT_EQ(e->desdes->text(), QStringLiteral("14/03/2026"));
        EXPECT_EQ(e->txtmonto_mov->text(), QStringLiteral("40"));
        e->txtmonto_mov->setText(QStringLiteral("41"));
        e->Grabar->click();
    });
    lista->Command1->click();
    platform::ui::doEvents();
    EXPECT_EQ(rec().prompts(), QStringList{Grabado});
    EXPECT_TRUE(gastos().contains(QStringLiteral("00001|G2|2026-03-14|Internet|41.000|")));

    // Delete: success only when the server deleted it.
    EXPECT_EQ(lista->Hastas->date(), QDate(2026, 3, 15)) << "back on the server date";
    rec().clear();
    lista->DataGrid1->setCurrentIndex(lista->DataGrid1->model()->index(1, 0)); // G7
    lista->Command2->click();
    EXPECT_EQ(rec().prompts(), (QStringList{QStringLiteral("Desea en realidad eliminar el Documento G7?"),
                                            QStringLiteral("Registro Eliminado con Exito!")}));
    EXPECT_FALSE(gastos().contains(QStringLiteral("00001|G7|2026-03-15|Agua|12.500|")));
    EXPECT_EQ(lista->DataGrid1->model()->rowCount(), 1);
    db().exec(QStringLiteral("DELETE FROM gastosvendedor WHERE nrogasto = 'G1' AND codvendedor = '00001'"));
    rec().clear();
    lista->Command2->click();
    EXPECT_EQ(rec().prompts().value(1), Problema);
    EXPECT_FALSE(lista->Command2->isEnabled());
}

// The server ends the editor's session (as an administrator's termination
// or a fast restart does) before "Grabar", or while the save runs: the
// editor reconnects and saves again, once, and the operator reads only that
// it was saved, never the server's words.
TEST_F(VentanasTest, AnExpenseSavedAfterTheServerEndedTheSessionIsSavedOnceAfterReconnecting)
{
    menugastos* lista = gastosDelPrimero();
    ASSERT_NE(lista, nullptr);
    // The first expense written after it is set ends its own session while
    // it is written.
    const QString corteAlGrabar = QStringLiteral(
        "CREATE SEQUENCE public.corte_gasto;"
        "CREATE FUNCTION public.corta_gasto() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER"
        " AS $$ BEGIN"
        "  IF nextval('public.corte_gasto') = 1 THEN"
        "    PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(60);"
        "  END IF; RETURN NEW; END $$;"
        "CREATE TRIGGER corta BEFORE INSERT ON public.gastosvendedor FOR EACH ROW"
        " EXECUTE FUNCTION public.corta_gasto()");
    for (const bool mientrasGraba : {false, true}) {
        SCOPED_TRACE(mientrasGraba ? "while saving" : "idle");
        const QString numero = mientrasGraba ? QStringLiteral("C2") : QStringLiteral("C1");
        if (mientrasGraba) {
            db().exec(corteAlGrabar);
        }
        rec().clear();
        enModal<editagasto>(QStringLiteral("editagasto"), [&](editagasto* e) {
            e->txtnomov->setText(numero);
            e->txtdescri_mov->setText(QStringLiteral("Agua"));
            e->txtmonto_mov->setText(QStringLiteral("12"));
            if (!mientrasGraba) {
                const QString pid = core::sesion()
                                        .conexion.execute(QStringLiteral("SELECT pg_backend_pid() AS pid"))
                                        .value(0)
                                        .toString();
                EXPECT_EQ(db().scalar(QStringLiteral("SELECT pg_terminate_backend(%1, 60000)").arg(pid)),
                          QStringLiteral("t"));
            }
            e->Grabar->click();
        });
        lista->Grabar->click();
        platform::ui::doEvents();
        EXPECT_EQ(rec().prompts(), (QStringList{testsupport::Reintento, Grabado}));
        EXPECT_EQ(gastos().filter(QStringLiteral("00001|%1|").arg(numero)),
                  QStringList{QStringLiteral("00001|%1|2026-03-15|Agua|12.000|").arg(numero)});
    }
}

// The answer of a save is lost around its commit (an administrator ends
// the session while the commit waits for a standby, or the connection drops
// once the commit is through): the editor learns what became of the save.
// Committed: the operator reads that it was saved and the editor closes, as
// if the answer had arrived, never "Hubo problemas" beside a stored row.
// Not committed: it is saved again, once. Either way one row is stored.
TEST_F(VentanasTest, AnExpenseWhoseAnswerIsLostAroundItsCommitIsStoredOnceAndToldSaved)
{
    menugastos* lista = gastosDelPrimero();
    ASSERT_NE(lista, nullptr);
    testsupport::ProxyCorte proxy;
    testsupport::conectaPorProxy(proxy);
    using Corte = testsupport::ProxyCorte::Corte;
    for (const Corte corte : {Corte::TrasCommit, Corte::AntesDelCommit}) {
        const bool tras = corte == Corte::TrasCommit;
        SCOPED_TRACE(tras ? "after the commit" : "before the commit");
        const QString numero = tras ? QStringLiteral("T1") : QStringLiteral("T2");
        rec().clear();
        proxy.arma(corte, QByteArrayLiteral("Luz del local"));
        bool abierto = true;
        enModal<editagasto>(QStringLiteral("editagasto"), [&](editagasto* e) {
            e->txtnomov->setText(numero);
            e->txtdescri_mov->setText(QStringLiteral("Luz del local"));
            e->txtmonto_mov->setText(QStringLiteral("30"));
            e->Grabar->click();
            abierto = e->isVisible();
        });
        lista->Grabar->click();
        platform::ui::doEvents();
        EXPECT_TRUE(proxy.cortado());
        EXPECT_FALSE(abierto);
        // The mark is in the save's call, before its commit: it is saved
        // again, said first.
        EXPECT_EQ(rec().prompts(), (QStringList{testsupport::Reintento, Grabado}));
        EXPECT_EQ(gastos().filter(QStringLiteral("Luz del local")),
                  QStringList{QStringLiteral("00001|%1|2026-03-15|Luz del local|30.000|").arg(numero)});
        db().exec(QStringLiteral("DELETE FROM gastosvendedor WHERE descri_gasto = 'Luz del local'"));
    }
    testsupport::dejaElProxy();
}

// The path to the server freezes while the editor's save waits in its
// transaction (the server has the call, never its commit), and it holds
// every new connection, as a tunnel or forwarder that stopped: no second
// session opens, which proves nothing, so the program asks again until the
// bound of its wait; then the save, rolled back with its transaction, is
// known not done, and with no server to save it again the operator reads,
// after the failed reconnection, that it was not done: all within about a
// minute and a half of the press. The editor stays open; the wait showed
// all along after its first moment; nothing is stored.
TEST_F(VentanasTest, AnExpenseFrozenInItsTransactionWithNoWayToTheServerIsToldNotSaved)
{
    using Corte = testsupport::ProxyCorte::Corte;
    using Fin = testsupport::ProxyCorte::Fin;
    menugastos* lista = gastosDelPrimero();
    ASSERT_NE(lista, nullptr);
    testsupport::ProxyCorte proxy;
    testsupport::conectaPorProxy(proxy);
    proxy.arma(Corte::AntesDelCommit, QByteArrayLiteral("Gas del local"), {}, Fin::CongelaNuevas);
    rec().clear();
    bool abierto = false;
    bool siempreVisible = false;
    qint64 tardo = 0;
    QStringList dichos;
    enModal<editagasto>(QStringLiteral("editagasto"), [&](editagasto* e) {
        e->txtnomov->setText(QStringLiteral("G1"));
        e->txtdescri_mov->setText(QStringLiteral("Gas del local"));
        e->txtmonto_mov->setText(QStringLiteral("40"));
        {
            const testsupport::EsperaVisible visible([&proxy] { return proxy.conexionesAceptadas(); });
            QElapsedTimer reloj;
            reloj.start();
            EXPECT_FALSE(proxy.cortaSiTarda(std::chrono::seconds(150), [e] { e->Grabar->click(); }));
            tardo = reloj.elapsed();
            siempreVisible = visible.siempreVisible();
        }
        dichos = rec().prompts();
        abierto = e->isVisible();
        proxy.cortaTodas();
        if (abierto)
            e->Cancelarcam->click();
    });
    lista->Grabar->click();
    platform::ui::doEvents();
    EXPECT_TRUE(proxy.cortado());
    EXPECT_TRUE(abierto);
    ASSERT_EQ(dichos.size(), 3) << dichos.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(testsupport::esNoConecta(dichos[0])) << dichos[0].toStdString();
    EXPECT_EQ(dichos.mid(1), (QStringList{FallaConexion, core::NoCompletada}));
    EXPECT_LE(tardo, 95'000);
    EXPECT_TRUE(siempreVisible);
    EXPECT_EQ(gastos().filter(QStringLiteral("Gas del local")), QStringList());
    testsupport::dejaElProxy();
}

// The daily expense's amount box takes a whole number of up to nine
// figures. Each text of the table is pasted from the box's menu, pasted
// with Ctrl+V or typed key by key, and saved through the real editor: what
// is stored is the number the text means ("25,125" is a decimal the box has
// no room for, never 25125), and anything else is refused naming the box,
// never sent, with the editor left open and nothing stored. Typed, the text
// replaces a "5" typed before it, selected with Ctrl+A: "7" stores 7.
TEST_F(VentanasTest, TheExpenseAmountIsStoredAsTheTextMeansOrRefusedNamingTheBox)
{
    menugastos* lista = gastosDelPrimero();
    ASSERT_NE(lista, nullptr);
    const QString decimales = QStringLiteral(
        "El campo Monto Egreso Bs. no puede tener más de 9 enteros ni más de 0 decimales");
    int n = 0;
    for (const testsupport::TextoNumero& t : testsupport::TextosNumero) {
        testsupport::JuezGrabacion juez(QStringLiteral("Monto Egreso Bs."));
        const auto esperado = testsupport::significa(t, {9, 0}, false);
        for (const testsupport::Entrada como : testsupport::Entradas) {
            const QString numero = QStringLiteral("E%1").arg(++n);
            rec().clear();
            const MontoGrabado grabado = grabaMonto<editagasto>(
                QStringLiteral("editagasto"), lista->Grabar,
                [&numero, como](editagasto* e) {
                    e->txtnomov->setText(numero);
                    e->txtdescri_mov->setText(QStringLiteral("Caso"));
                    // Typed over a "5" typed first, which Ctrl+A selects.
                    if (como == testsupport::Entrada::Tecleada) {
                        e->txtmonto_mov->setFocus();
                        testsupport::teclea(e->txtmonto_mov, QStringLiteral("5"));
                    }
                },
                QString::fromUtf8(t.texto), como);
            const QString guardado = db().scalar(QStringLiteral("SELECT coalesce(max(monto_gasto)::text, '')"
                                                                " FROM gastosvendedor WHERE nrogasto = '%1'")
                                                     .arg(numero));
            juez.juzga(t, como, {platform::Decimal::parse(guardado), rec().prompts()}, esperado);
            EXPECT_EQ(grabado.abierto, guardado.isEmpty()) << "a refused amount keeps the editor open";
            if (!guardado.isEmpty()) {
                EXPECT_EQ(rec().prompts(), QStringList{Grabado});
            }
        }
    }

    // "5", Ctrl+A, "7" stores 7.
    rec().clear();
    grabaMonto<editagasto>(
        QStringLiteral("editagasto"), lista->Grabar,
        [](editagasto* e) {
            e->txtnomov->setText(QStringLiteral("E7"));
            e->txtdescri_mov->setText(QStringLiteral("Caso"));
            e->txtmonto_mov->setFocus();
            testsupport::teclea(e->txtmonto_mov, QStringLiteral("5"));
        },
        QStringLiteral("7"), testsupport::Entrada::Tecleada);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT monto_gasto::text FROM gastosvendedor WHERE nrogasto = 'E7'")),
        QStringLiteral("7.000"));
    EXPECT_EQ(rec().prompts(), QStringList{Grabado});

    // An expense kept with decimals shows them as the list writes them, and
    // is refused until its amount is a whole number: never stored as another.
    rec().clear();
    const int filas = lista->DataGrid1->model()->rowCount();
    for (int fila = 0; fila < filas && lista->DataGrid1->textoColumna(1) != QStringLiteral("G1"); ++fila)
        lista->DataGrid1->setCurrentIndex(lista->DataGrid1->model()->index(fila, 0));
    ASSERT_EQ(lista->DataGrid1->textoColumna(1), QStringLiteral("G1"));
    enModal<editagasto>(QStringLiteral("editagasto"), [](editagasto* e) {
        EXPECT_EQ(e->txtmonto_mov->text(), QStringLiteral("25,5"));
        e->Grabar->click();
        EXPECT_TRUE(e->isVisible());
        e->Cancelarcam->click();
    });
    lista->Command1->click();
    platform::ui::doEvents();
    EXPECT_EQ(rec().prompts(), QStringList{decimales});
    EXPECT_TRUE(gastos().contains(QStringLiteral("00001|G1|2026-03-15|Papel|25.500|rollos")));
}

TEST_F(VentanasTest, TheAccountReportWritesItsPageAndQuotesWhatWasTyped)
{
    auto* w = abre<rptcuenta>(QStringLiteral("rptcuenta"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Bordes->isChecked());
    testsupport::saveScreenshot(w, QStringLiteral("rptcuenta"));
    EXPECT_EQ(w->VEND->count(), 4);
    EXPECT_EQ(w->VEND->currentText(), QStringLiteral("001 - Banco de Venezuela"));
    w->Desdes->setDate(QDate(2026, 3, 1));
    w->vendh->setEditText(QStringLiteral("CAJA1 - Caja Chica  "));
    w->Command1->click();
    EXPECT_EQ(core::sesion().reportelinea1, QStringLiteral("Fecha Desde : 01/03/2026 Hasta: 15/03/2026"));
    EXPECT_EQ(core::sesion().reportelinea2,
              QStringLiteral("Desde Cuenta: 001 - Banco de Venezuela Hasta Cuenta: CAJA1 - Caja Chica"));
    EXPECT_TRUE(pagina().contains(QStringLiteral("0134-2")));
    EXPECT_TRUE(rec().prompts().isEmpty());
    // A quote in a typed account cannot end the call text early: the range
    // simply holds no account.
    w->VEND->setEditText(QStringLiteral("Z'Z"));
    w->vendh->setEditText(QStringLiteral("Z'Z"));
    w->Command1->click();
    EXPECT_EQ(rec().prompts(), QStringList{QStringLiteral("No hay datos Para Procesar con los parametros "
                                                          "establecidos... Por favor verifique ")});
}

TEST_F(VentanasTest, ThePlayAndExpenseReportWritesOneLinePerSellerOrPerDate)
{
    auto* w = abre<rptgastojugada>(QStringLiteral("rptgastojugada"));
    ASSERT_NE(w, nullptr);
    testsupport::saveScreenshot(w, QStringLiteral("rptgastojugada"));
    EXPECT_EQ(w->VEND->count(), 3);
    EXPECT_TRUE(w->VEND->currentText().isEmpty());
    w->Desdes->setDate(QDate(2026, 3, 14));
    w->Command1->click();
    EXPECT_TRUE(core::sesion().reportelinea2.isEmpty());
    EXPECT_TRUE(pagina().contains(QStringLiteral("TAQUILLA SUR")));
    w->VEND->setCurrentIndex(1);
    w->Check1->setChecked(true);
    w->Command1->click();
    EXPECT_EQ(core::sesion().reportelinea2,
              QStringLiteral("Desde Vendedor: 00002 - TAQUILLA SUR Hasta Vendedor: "));
    EXPECT_FALSE(pagina().contains(QStringLiteral("AGENCIA NORTE")));
    EXPECT_TRUE(pagina().contains(QStringLiteral("15/03/2026")));
}
