// The bulk adjustment Form48 on the real server, and the parameter lists of
// the two row stores: the lists it shows per tab, the texts it builds (the
// example of the adjustment and every box filled), the adjustment of
// several sellers and lotteries on both tabs with the rows checked on the
// server, its checks and messages, and Cancelar-like answers that change
// nothing.

#include "capturas.h"
#include "pegado.h"
#include "datosparametros.h"

#include "sellerparams/comun.h"
#include "sellerparams/form48.h"

#include "core/sesion.h"
#include "platform/messages.h"
#include "platform/ui/windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace sellerparams;
using namespace Qt::StringLiterals;
using platform::msg::AnswerNo;
using platform::msg::AnswerYes;
using platform::ui::windowRegistry;

namespace {

// Fixture for Form48 built on FixtureVentanas, which supplies db_, rec_, tabla, fila and conexion;
// the helpers open the window through the registry, read and select list rows, and flush deferred
// deletions.
class AjusteTest : public datosparametros::FixtureVentanas {
protected:
    // qobject_cast yields nullptr when the registry shows something that is not a Form48, which is
    // why the tests assert on the pointer before using it.
    Form48* abre() { return qobject_cast<Form48*>(windowRegistry().show(u"Form48"_s)); }
    // Returns the texts in row order, so comparing against a literal list checks both the content
    // and the order the window loaded.
    static QStringList items(const QListWidget* lista)
    {
        QStringList textos;
        for (int i = 0; i < lista->count(); ++i)
            textos << lista->item(i)->text();
        return textos;
    }
    // Adds each given row to the current selection without clearing rows already selected, so
    // calls accumulate.
    static void selecciona(QListWidget* lista, const QList<int>& filas)
    {
        for (int f : filas)
            lista->item(f)->setSelected(true);
    }
    // Delivers pending DeferredDelete events for every object, so a window closed with a deferred
    // delete is really gone before a test asks the registry for it.
    static void cierra() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// The parameters of a command as "name size value".
QStringList parametros(platform::db::Command& c)
{
    // Renders each parameter as "name size value"; a parameter with no value prints an empty
    // value, which is why @RETURN_VALUE reads "@RETURN_VALUE 0 " with a trailing space.
    QStringList lista;
    for (int i = 0; i < c.parameterCount(); ++i) {
        const platform::db::Parameter& p = c.parameter(i);
        lista << u"%1 %2 %3"_s.arg(p.name()).arg(p.size()).arg(p.value().toString());
    }
    return lista;
}

} // namespace

// Builds the two store commands from one filled row and checks their parameter names, sizes and
// values in order.
TEST_F(AjusteTest, TheStoresParameterListsAreInTheirOrderWithTheirSizesAndConversions)
{
    FilaParametros fila;
    fila.vendedor = u"00002"_s;
    fila.loteria = u"001"_s;
    fila.especial = u"T1"_s;
    // Numbers every amount of the Venta, Digito and Pares groups in that order as "1,5", "2,5" up
    // to "22,5"; the keys are lowercased field names and the comma is the decimal mark the boxes
    // use.
    int n = 1;
    for (const QStringList* grupo : {&core::campos::Venta, &core::campos::Digito, &core::campos::Pares})
        for (const QString& campo : *grupo)
            fila.montos.insert(campo.toLower(), u"%1,5"_s.arg(n++));
    fila.pagacomodin = u"S"_s;
    fila.montocomodin = u"3,25"_s;
    fila.comisionjefe = u"2,5"_s;
    fila.tipopago = u"2"_s;
    fila.impuesto = u"12,5"_s;
    fila.modo = u"1"_s;
    // Every amount goes as the number its box reads, in the plain form the
    // server reads.

    platform::db::Command lote = comandoactvendlote(fila);
    EXPECT_EQ(lote.commandText(), u"ACTVENDLOTE"_s);
    EXPECT_EQ(lote.commandTimeout(), 900);
    // ACTVENDLOTE's list: seller code size 5, lottery code size 3, the 22 amounts at size 10 with
    // the comma turned into a point ("3,25" becomes "3.25"), and one-character flags for comodin,
    // pay type and mode.
    const QStringList esperado{
        u"@RETURN_VALUE 0 "_s,         u"@T_CODVENDEDOR 5 00002"_s, u"@T_COD_LOT 3 001"_s,
        u"@T_Minimo_tri 10 1.5"_s,     u"@T_Minimo_ter 10 2.5"_s,   u"@T_Lim_Tri 10 3.5"_s,
        u"@T_Lim_ter 10 4.5"_s,        u"@T_Comi_Tri 10 5.5"_s,     u"@T_Comi_Ter 10 6.5"_s,
        u"@T_P_tri_1 10 7.5"_s,        u"@T_P_tri_2 10 8.5"_s,      u"@T_P_tri_3 10 9.5"_s,
        u"@T_P_ter_1 10 10.5"_s,       u"@T_P_ter_2 10 11.5"_s,     u"@T_P_ter_3 10 12.5"_s,
        u"@T_Montom_digito 10 13.5"_s, u"@T_Lim_digito 10 14.5"_s,  u"@T_Comi_digito 10 15.5"_s,
        u"@T_Premio_digito 10 16.5"_s, u"@T_Lim_NumA 10 17.5"_s,    u"@T_Lim_numB 10 18.5"_s,
        u"@T_Montom_par 10 19.5"_s,    u"@T_Comispar 10 20.5"_s,    u"@T_PremioPar 10 21.5"_s,
        u"@T_Sencillo_Par 10 22.5"_s,  u"@T_Pagacomodin 1 S"_s,     u"@T_Montocomodin 10 3.25"_s,
        u"@T_Comision_Jefe 10 2.5"_s,  u"@T_tipode_pago 1 2"_s,     u"@T_MODOUSOS 1 1"_s,
        u"@T_IMPUESTO 10 12.5"_s};
    EXPECT_EQ(parametros(lote), esperado);

    // Mode is changed only to show that ACTVENDJUGES passes it through as @T_MODOUSOS.
    fila.modo = u"2"_s;
    platform::db::Command juges = comandoactvendjuges(fila);
    EXPECT_EQ(juges.commandText(), u"ACTVENDJUGES"_s);
    // ACTVENDJUGES takes the same first three parameters plus @T_ESPECIAL, then esperado.mid(3,
    // 12), the twelve triple and terminal amounts Minimo_tri to P_ter_3, then pay type, the chief
    // commission under the name @comis_jefe, and mode; no digit, pair, comodin or tax amounts.
    EXPECT_EQ(parametros(juges),
              (QStringList{u"@RETURN_VALUE 0 "_s, u"@T_CODVENDEDOR 5 00002"_s, u"@T_COD_LOT 3 001"_s,
                           u"@T_ESPECIAL 3 T1"_s} +
               esperado.mid(3, 12) +
               QStringList{u"@T_tipode_pago 1 2"_s, u"@comis_jefe 10 2.5"_s, u"@T_MODOUSOS 1 2"_s}));
}

TEST_F(AjusteTest, TheTextsCarryTheTypedBoxesInTableOrder)
{
    Form48* ventana = abre();
    ASSERT_NE(ventana, nullptr);
    // The example: 10 in Text13, 12.5 in Text17, "2.- Seco".
    ventana->normal()->caja(u"Minimo_tri"_s)->setText(u"10"_s);
    ventana->normal()->caja(u"Comi_Tri"_s)->setText(u"12.5"_s);
    // A box holding only spaces counts as empty, so lim_tri is absent from all three texts.
    ventana->normal()->caja(u"Lim_Tri"_s)->setText(u"   "_s);
    // Combo1 index 2 is what makes tipode_pago '2' in the texts.
    ventana->Combo1->setCurrentIndex(2);
    TextosAjuste t = ventana->textosAjuste();
    // The spacing before the value is fixed per field: minimo_tri and minimo_ter get one space
    // after "=", every other field two, whatever their position.
    EXPECT_EQ(t.cadenaajuste, u"minimo_tri = '10', comi_tri =  '12.5', tipode_pago =  '2'"_s);
    // campos and valores list the same fields in the same order, one quoted value per name.
    EXPECT_EQ(t.campos, u"minimo_tri, comi_tri, tipode_pago"_s);
    EXPECT_EQ(t.valores, u"'10', '12.5', '2'"_s);

    // Every box of both tabs filled, each with its own number.
    int n = 1;
    // Fills each normal box with its position in the block's own order, so the values reveal how
    // the request reorders them.
    for (const QString& campo : ventana->normal()->campos())
        ventana->normal()->caja(campo)->setText(QString::number(n++));
    ventana->COMISJEFE->setText(u"18"_s);
    ventana->impuesto->setText(u"19"_s);
    // Index 3 gives the last value, tipode_pago '3'.
    ventana->Combo1->setCurrentIndex(3);
    // Table order; for example p_ter_1 holds "10" because the block numbers the three p_tri boxes
    // (7, 8, 9) before the p_ter ones.
    const QStringList normal{u"minimo_tri"_s,    u"minimo_ter"_s,    u"lim_tri"_s,    u"lim_ter"_s,
                             u"comi_tri"_s,      u"comi_ter"_s,      u"P_tri_1"_s,    u"p_ter_1"_s,
                             u"p_tri_2"_s,       u"p_ter_2"_s,       u"p_tri_3"_s,    u"p_ter_3"_s,
                             u"montocomodin"_s,  u"montom_digito"_s, u"Lim_digito"_s, u"comi_digito"_s,
                             u"premio_digito"_s, u"comision_jefe"_s, u"impuesto"_s,   u"tipode_pago"_s};
    // The block numbers its boxes in its own order: normal (12), comodin,
    // digit (4); the request visits them in the table's.
    const QStringList valores{u"1"_s,  u"2"_s,  u"3"_s,  u"4"_s,  u"5"_s,  u"6"_s,  u"7"_s,
                              u"10"_s, u"8"_s,  u"11"_s, u"9"_s,  u"12"_s, u"13"_s, u"14"_s,
                              u"15"_s, u"16"_s, u"17"_s, u"18"_s, u"19"_s, u"3"_s};
    t = ventana->textosAjuste();
    QStringList asignaciones, comillas;
    // Rebuilds the expected texts: the first two fields take one space after "=", the rest two,
    // matching the rule seen in the first example.
    for (int i = 0; i < normal.size(); ++i) {
        asignaciones << normal[i] + (i < 2 ? u" = '"_s : u" =  '"_s) + valores[i] + u"'"_s;
        comillas << u"'"_s + valores[i] + u"'"_s;
    }
    EXPECT_EQ(t.cadenaajuste, asignaciones.join(u", "_s));
    EXPECT_EQ(t.campos, normal.join(u", "_s));
    EXPECT_EQ(t.valores, comillas.join(u", "_s));

    // Switching to the second tab makes the adjustment type 2; the special block's boxes are still
    // empty, so there is nothing to send.
    ventana->TabStrip1->setCurrentIndex(1);
    EXPECT_EQ(ventana->tipoajuste(), 2);
    EXPECT_EQ(ventana->textosAjuste().campos, QString()) << "the other tab's boxes are not sent";
    n = 1;
    for (const QString& campo : ventana->especial()->campos())
        ventana->especial()->caja(campo)->setText(QString::number(n++));
    // Text29 supplies comision_jefe on this tab, as '13'.
    ventana->Text29->setText(u"13"_s);
    // Combo2 index 0 gives tipode_pago '0', the last value.
    ventana->Combo2->setCurrentIndex(0);
    t = ventana->textosAjuste();
    // The special tab sends only the twelve triple and terminal amounts, the chief commission and
    // the pay type; the same 7, 10, 8, 11, 9, 12 reordering of the p_tri and p_ter values appears.
    EXPECT_EQ(t.campos,
              u"minimo_tri, minimo_ter, lim_tri, lim_ter, comi_tri, comi_ter, p_tri_1, p_ter_1, p_tri_2,"
              " p_ter_2, p_tri_3, p_ter_3, comision_jefe, tipode_pago"_s);
    EXPECT_EQ(t.valores, u"'1', '2', '3', '4', '5', '6', '7', '10', '8', '11', '9', '12', '13', '0'"_s);
    EXPECT_TRUE(t.cadenaajuste.startsWith(u"minimo_tri = '1', minimo_ter = '2', lim_tri =  '3', "_s));
}

TEST_F(AjusteTest, TheListsFollowTheTabAndTheHeadingsInvertTheSelection)
{
    Form48* ventana = abre();
    EXPECT_EQ(ventana->windowTitle(), u"Parámetros de Vendedores"_s);
    // On the normal tab List1 holds the sellers and List2 the lotteries 002 and 003; the special
    // tab reloads List2 with 001 only.
    EXPECT_EQ(items(ventana->List1), (QStringList{u"00001 - GRUPO NORTE"_s, u"00002 - AGENCIA LA FORTUNA"_s,
                                                  u"00003 - TAQUILLA SUR"_s}));
    EXPECT_EQ(items(ventana->List2), (QStringList{u"002 - CARACAS 4PM"_s, u"003 - ORIENTE 7PM"_s}));
    EXPECT_EQ(ventana->Combo3->count(), 2);
    EXPECT_EQ(ventana->Combo1->currentText(), QString());

    // With row 1 selected, clicking Label26 inverts the selection, leaving rows 0 and 2, so
    // vendedores() is "00001" followed by "00003", five-character codes with no separator.
    selecciona(ventana->List1, {1});
    QTest::mouseClick(ventana->Label26, Qt::LeftButton);
    EXPECT_EQ(ventana->vendedores(), u"0000100003"_s);
    // The lottery selected here is lost when the tab switch reloads List2.
    selecciona(ventana->List2, {0});
    ventana->TabStrip1->setCurrentIndex(1);
    EXPECT_EQ(items(ventana->List2), QStringList{u"001 - ZULIA 12M"_s});
    EXPECT_EQ(ventana->loterias(), QString()) << "a tab switch clears the lottery selection";
    EXPECT_TRUE(ventana->Frame4->isVisibleTo(ventana));
    EXPECT_FALSE(ventana->Frame1->isVisibleTo(ventana));
    // Label27 inverts an empty lottery selection, which selects every row: here only "001".
    QTest::mouseClick(ventana->Label27, Qt::LeftButton);
    EXPECT_EQ(ventana->loterias(), u"001"_s);
    // The seller selection survives the tab switch.
    EXPECT_EQ(ventana->vendedores(), u"0000100003"_s);
}

TEST_F(AjusteTest, TheNormalAdjustmentChangesOnlyTheTypedColumnsOfTheSelectedRows)
{
    Form48* ventana = abre();
    // Targets sellers 00001 and 00002 on lottery 002; 00003 on 002 and every other row must stay
    // as they were.
    selecciona(ventana->List1, {0, 1});
    selecciona(ventana->List2, {0});
    ventana->normal()->caja(u"Minimo_tri"_s)->setText(u"10"_s);
    // Typed with the three decimals the column keeps: all three are stored.
    QTest::keyClicks(ventana->normal()->caja(u"Comi_Tri"_s), u"12.125"_s);
    ventana->impuesto->setText(u"7.25"_s);
    ventana->Combo1->setCurrentIndex(2);
    // Checked, yet pagacomodin is part of the snapshot expected unchanged after the apply.
    ventana->normal()->pagaComodin()->setChecked(true);

    // Rows outside the target set, snapshotted before and compared after, show that nothing else
    // was touched.
    const QString fuera = u"NOT (codvendedor IN ('00001', '00002') AND cod_lot = '002')"_s;
    const QStringList otras = fila(u"ven_lot"_s, fuera);
    const QStringList antes = db_->rows(u"SELECT codvendedor, lim_tri, pagacomodin, p_tri_1 FROM ven_lot"
                                        " WHERE cod_lot = '002' ORDER BY 1"_s);
    // No: nothing is sent.
    const QStringList todo = tabla(u"ven_lot"_s);
    // The recorder answers No to the confirmation: the table stays identical and the window stays
    // open.
    rec_->answerNext(AnswerNo);
    ventana->XPButton1->click();
    EXPECT_EQ(tabla(u"ven_lot"_s), todo);
    EXPECT_EQ(windowRegistry().find(u"Form48"_s), ventana);

    // With no queued answer the adjustment goes ahead, giving the question then the success
    // message.
    rec_->clear();
    ventana->XPButton1->click();
    cierra();
    EXPECT_EQ(rec_->prompts(), (QStringList{u"Desea en realidar aplicar los ajustes?"_s,
                                            u"Ajuste de parámetros realizada sin problemas"_s}));
    EXPECT_EQ(rec_->boxes()[0].style, 36);
    EXPECT_EQ(windowRegistry().find(u"Form48"_s), nullptr) << "a success closes the window";
    // The typed columns are stored with the column's scale, 10 as 10.000 and 7.25 as 7.25; 00003
    // keeps its zeros.
    EXPECT_EQ(db_->rows(u"SELECT codvendedor, minimo_tri, comi_tri, impuesto, tipode_pago FROM ven_lot"
                        " WHERE cod_lot = '002' ORDER BY 1"_s),
              (QStringList{u"00001|10.000|12.125|7.25|2"_s, u"00002|10.000|12.125|7.25|2"_s,
                           u"00003|0.000|0.000|0.00|0"_s}));
    EXPECT_EQ(db_->rows(u"SELECT codvendedor, lim_tri, pagacomodin, p_tri_1 FROM ven_lot"
                        " WHERE cod_lot = '002' ORDER BY 1"_s),
              antes)
        << "Pagacomodin and the columns left empty stay";
    EXPECT_EQ(fila(u"ven_lot"_s, fuera), otras);
}

TEST_F(AjusteTest, TheSpecialAdjustmentChangesTheRowsOfItsSpecialPlay)
{
    Form48* ventana = abre();
    // On the special tab List1 rows 1 and 2 are 00002 and 00003, and List2 row 0 is the only
    // lottery, 001.
    ventana->TabStrip1->setCurrentIndex(1);
    selecciona(ventana->List1, {1, 2});
    selecciona(ventana->List2, {0});
    QTest::keyClicks(ventana->especial()->caja(u"P_ter_2"_s), u"45.505"_s);
    ventana->Text29->setText(u"1.5"_s);

    // No special play chosen.
    ventana->XPButton1->click();
    // The refusal is the second prompt: the confirmation is asked first, and the check only runs
    // once it is answered.
    EXPECT_EQ(rec_->prompts().value(1), u"Debe seleccionar al menos una jugada especial!"_s);
    EXPECT_EQ(windowRegistry().find(u"Form48"_s), ventana);

    // A special play typed longer than its code is refused, naming the box.
    rec_->clear();
    const QStringList todas = tabla(u"vendespec"_s);
    // "Z123" is four characters; the apply is refused after the question and vendespec is
    // unchanged.
    ventana->Combo3->setEditText(u"Z123"_s);
    ventana->XPButton1->click();
    EXPECT_EQ(rec_->prompts(),
              (QStringList{u"Desea en realidar aplicar los ajustes?"_s,
                           u"El campo Jugada Especial no puede tener más de 3 caracteres"_s}));
    EXPECT_EQ(windowRegistry().find(u"Form48"_s), ventana);
    EXPECT_EQ(tabla(u"vendespec"_s), todas);

    const QString fuera = u"NOT (codvendedor IN ('00002', '00003') AND especial = 'Z')"_s;
    const QStringList otras = fila(u"vendespec"_s, fuera);
    rec_->clear();
    // Combo3 row 1 is the special play Z, so only Z rows of 00002 and 00003 change; 00001 keeps
    // 0.000 and a NULL commission.
    ventana->Combo3->setCurrentIndex(1);
    ventana->XPButton1->click();
    cierra();
    EXPECT_EQ(rec_->prompts().value(1), u"Ajuste de parámetros realizada sin problemas"_s);
    EXPECT_EQ(
        db_->rows(
            u"SELECT codvendedor, p_ter_2, comision_jefe FROM vendespec WHERE especial = 'Z' ORDER BY 1"_s),
        (QStringList{u"00001|0.000|NULL"_s, u"00002|45.505|1.50"_s, u"00003|45.505|1.50"_s}));
    EXPECT_EQ(fila(u"vendespec"_s, fuera), otras);
}

TEST_F(AjusteTest, WithoutValuesOrSelectionNothingIsSent)
{
    Form48* ventana = abre();
    const QStringList antes = tabla(u"ven_lot"_s);
    selecciona(ventana->List1, {0});
    selecciona(ventana->List2, {0});
    // The only typed box holds a space, so there is nothing to adjust: after the question no
    // message follows and nothing is sent.
    ventana->normal()->caja(u"Lim_Tri"_s)->setText(u" "_s);
    ventana->XPButton1->click();
    EXPECT_EQ(rec_->prompts(), QStringList{u"Desea en realidar aplicar los ajustes?"_s}) << "silent";

    rec_->clear();
    // Now a value is typed but no lottery is selected, so the apply is refused with the selection
    // message.
    ventana->List2->item(0)->setSelected(false);
    ventana->normal()->caja(u"Lim_Tri"_s)->setText(u"5"_s);
    ventana->XPButton1->click();
    EXPECT_EQ(rec_->prompts().value(1), u"Debe seleccionar al menos un Vendedor y una Lotería!"_s);
    EXPECT_EQ(tabla(u"ven_lot"_s), antes);
    EXPECT_EQ(windowRegistry().find(u"Form48"_s), ventana);
}

TEST_F(AjusteTest, TheWindowOpensWithEveryValueShownOnBothTabs)
{
    Form48* ventana = abre();
    // Fills every normal box with a wide value so the layout is checked at its widest, on each tab
    // in turn.
    for (const QString& campo : ventana->normal()->campos())
        ventana->normal()->caja(campo)->setText(u"123456.125"_s);
    ventana->Combo1->setCurrentIndex(1);
    EXPECT_EQ(testsupport::cutControls(ventana), QStringList());
    EXPECT_FALSE(testsupport::saveScreenshot(ventana, u"Form48"_s).isEmpty());
    ventana->TabStrip1->setCurrentIndex(1);
    ventana->Combo3->setCurrentIndex(0);
    EXPECT_EQ(testsupport::cutControls(ventana), QStringList());
    EXPECT_FALSE(testsupport::saveScreenshot(ventana, u"Form48-especial"_s).isEmpty());
}

TEST_F(AjusteTest, ASelectionOfMoreThanAThousandSellersReachesTheServerWhole)
{
    // Adds 1100 sellers (00010 to 01109) and calls the server function to create their ven_lot
    // rows for lottery 003, then reloads the shared lists so the new window sees 1103 sellers.
    db_->exec(u"INSERT INTO vendedor (codvendedor, nombre_vend, codigo_alcaldia, codigo_gobernacion)"
              "  SELECT lpad(n::text, 5, '0'), 'V' || n, 'LIB', 'DCA' FROM generate_series(10, 1109) n;"
              "SELECT proc.parametrosvendedor_ven_lot(NULL, '003')"_s);
    core::cargalistascompartidas(conexion());
    Form48* ventana = abre();
    QTest::mouseClick(ventana->Label26, Qt::LeftButton);
    // Label26 on an empty selection selects all 1103 sellers; at five characters each that is 5515
    // characters sent in one piece.
    ASSERT_EQ(ventana->vendedores().size(), 1103 * 5);
    ventana->List2->item(1)->setSelected(true);
    ventana->normal()->caja(u"Lim_ter"_s)->setText(u"321"_s);
    ventana->XPButton1->click();
    EXPECT_EQ(rec_->prompts().value(1), u"Ajuste de parámetros realizada sin problemas"_s);
    EXPECT_EQ(db_->rows(u"SELECT count(*) FROM ven_lot WHERE cod_lot = '003' AND lim_ter = 321"_s),
              QStringList{u"1103"_s});
}

// The adjustment's number boxes, pasted as an operator does and applied on
// the real server: what is stored is the number the box shows, or the paste
// or the apply is refused naming the box and nothing changes.
TEST_F(AjusteTest, TheAdjustmentStoresWhatItsBoxesShowOrRefusesNamingTheBox)
{
    const QString impuestoDecimales =
        u"El campo % de Impuesto no puede tener más de 16 enteros ni más de 2 decimales"_s;
    const QString impuestoNoEsNumero = u"El campo % de Impuesto no contiene un número válido"_s;
    const QString pregunta = u"Desea en realidar aplicar los ajustes?"_s;
    const QString hecho = u"Ajuste de parámetros realizada sin problemas"_s;
    // texto is what is pasted, muestra what the box shows afterwards (empty when the paste is
    // refused), guardado what the server holds after the apply.
    struct Caso {
        const char* caja; // a box of the normal block, or "impuesto"
        const char* texto;
        const char* muestra;
        const char* guardado; // comi_tri or impuesto of 00001, nullptr: nothing changes
    };
    // For example "1.234,56" reads the point as thousands and the comma as decimals and stores
    // 1234.560; "0.001,5" has four decimals and is refused at apply; "25,125" in impuesto has
    // three decimals and is refused at paste.
    const Caso casos[] = {
        {"Comi_Tri", "25,125", "25,125", "25.125"},    {"Comi_Tri", "0,500", "0,500", "0.500"},
        {"Comi_Tri", "0.500", "0.500", "0.500"},       {"Comi_Tri", "1,234", "1,234", "1.234"},
        {"Comi_Tri", "00.001", "00.001", "0.001"},     {"Comi_Tri", "1.234,56", "1.234,56", "1234.560"},
        {"Comi_Tri", "12.5", "12.5", "12.500"},        {"Comi_Tri", "0.001,5", "0.001,5", nullptr},
        {"Comi_Tri", "\u0661\u0662", "", nullptr},     {"impuesto", "12,5", "12,5", "12.50"},
        {"impuesto", "1.234,5", "1.234,5", "1234.50"}, {"impuesto", "25,125", "", nullptr},
        {"impuesto", "\uff11\uff12", "", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.caja) + " \"" + c.texto + "\"");
        // Both columns are reset to 7 and the table snapshotted before each case, so a stored
        // value proves the apply ran and a refusal can be checked as no change.
        db_->exec(u"UPDATE ven_lot SET comi_tri = 7, impuesto = 7"_s);
        const QStringList todo = tabla(u"ven_lot"_s);
        rec_->clear();
        // A fresh window for each case, because a success closes the previous one.
        Form48* ventana = abre();
        ASSERT_NE(ventana, nullptr);
        selecciona(ventana->List1, {0});
        selecciona(ventana->List2, {0});
        const bool esImpuesto = QLatin1String(c.caja) == "impuesto"_L1;
        QLineEdit* caja = esImpuesto ? ventana->impuesto : ventana->normal()->caja(QLatin1String(c.caja));
        caja->setFocus();
        caja->selectAll();
        // Pastes through the context-menu path over the selected text; the prompts of the paste
        // are kept apart from those of the apply.
        testsupport::pega(caja, QString::fromUtf8(c.texto), testsupport::Pegado::Menu);
        EXPECT_EQ(caja->text(), QString::fromUtf8(c.muestra));
        const QStringList pegado = rec_->prompts();
        rec_->clear();
        ventana->XPButton1->click();
        cierra();
        const QString columna = esImpuesto ? u"impuesto"_s : u"comi_tri"_s;
        if (c.guardado) {
            EXPECT_EQ(pegado, QStringList());
            EXPECT_EQ(rec_->prompts(), (QStringList{pregunta, hecho}));
            EXPECT_EQ(
                db_->scalar(
                    u"SELECT %1 FROM ven_lot WHERE codvendedor = '00001' AND cod_lot = '002'"_s.arg(columna)),
                QLatin1String(c.guardado));
        } else {
            // A refusal must leave every row as it was and must not be reported as a lost
            // connection.
            EXPECT_EQ(tabla(u"ven_lot"_s), todo) << "nothing changes";
            const QStringList todos = pegado + rec_->prompts();
            ASSERT_FALSE(todos.isEmpty());
            for (const QString& m : todos)
                EXPECT_FALSE(m.contains(u"perdida de conexión"_s)) << m.toStdString();
            // Tax refusals come at paste with one of two exact messages; for a normal box the
            // refusal may come at paste or at apply, so all messages are searched together.
            if (esImpuesto)
                EXPECT_TRUE(pegado == QStringList{impuestoDecimales} ||
                            pegado == QStringList{impuestoNoEsNumero})
                    << pegado.join(u'\n').toStdString();
            else
                EXPECT_TRUE(todos.join(u'\n').contains(u"no contiene un número válido"_s))
                    << todos.join(u'\n').toStdString();
        }
        // Closes the window a refused case leaves open and flushes its deletion, so the next case
        // opens a new one.
        if (auto* sigue = windowRegistry().find(u"Form48"_s))
            sigue->close();
        cierra();
    }
}
