// The fiscal report window on the real server: its lists, the group
// refill, which report types "Generar" runs, and the page it writes.

#include "datosfiscales.h"

#include "fiscal/registro.h"
#include "fiscal/reporfiscal.h"
#include "reports/entregareporte.h"
#include "reports/form15.h"
#include "reports/registro.h"

#include "capturas.h"
#include "etiquetas.h"
#include "tabulacion.h"

#include "platform/db/calltext.h"
#include "platform/ui/navegador/navegador.h"
#include "platform/ui/windowregistry.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

using platform::ui::windowRegistry;

namespace {

// Fixture for the reporfiscal window. After the base setup it fixes the server clock, loads the
// session's lottery and seller result sets, and registers the report and fiscal windows, so each
// test only has to call abre().
class ReporfiscalTest : public datosfiscales::Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        // After a fatal failure in the base setup there is no usable database, so the steps below,
        // which all run SQL or use the session connection, are skipped.
        if (HasFatalFailure())
            return;
        // Points DUROZ_HOME at this fixture's temporary folder; QTemporaryDir deletes that folder
        // when the fixture is destroyed, so nothing written there carries over to the next test.
        qputenv("DUROZ_HOME", carpeta_.path().toUtf8());
        // The seller groups ("dspven2 '2'") belong to the seller results;
        // a database loaded before they land gets their shape here.
        db_->exec(QStringLiteral(
            "DO $$ BEGIN IF to_regprocedure('proc.dspven2_modo2()') IS NULL THEN"
            " CREATE FUNCTION proc.dspven2_modo2() RETURNS TABLE (perteneceal varchar, nombre_vend varchar)"
            " LANGUAGE sql STABLE AS 'SELECT j.codvendedor, j.nombre_vend FROM public.vendedor j"
            " WHERE EXISTS (SELECT 1 FROM public.vendedor m WHERE m.perteneceal = j.codvendedor)"
            " ORDER BY 1'; END IF; END $$"));
        // The clock is fixed at 5 March 2026 20:00, which is why both date boxes open on 5 March
        // and the date heading reads 05/03/2026.
        db_->setServerClock(QStringLiteral("2026-03-05 20:00:00"));
        core::Sesion& s = core::sesion();
        using platform::db::callText;
        // The session result sets are filled from the server procedures xDSPLOT (with "4", "A")
        // and dspven2 (with "5") before any window opens, since abre() only runs after SetUp.
        s.rsloterias = s.conexion.execute(
            callText(QStringLiteral("xDSPLOT"), {QStringLiteral("4"), QStringLiteral("A")}));
        s.rsvendedores = s.conexion.execute(callText(QStringLiteral("dspven2"), {QStringLiteral("5")}));
        s.nombrebanca = QStringLiteral("BANCA");
        // Both registries are needed: "reporfiscal" comes from the fiscal windows, and the Form15
        // viewer that Generar leaves open is looked up by name among the report windows.
        reports::registerWindows(windowRegistry());
        fiscal::registerWindows(windowRegistry());
    }

    void TearDown() override
    {
        // Clearing the registry and then delivering the pending DeferredDelete events destroys the
        // windows scheduled with deleteLater before the base fixture tears down the database they
        // read.
        windowRegistry().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Base::TearDown();
    }

    fiscal::reporfiscal* abre()
    {
        // show() opens the window by its registered name; qobject_cast yields nullptr if the name
        // is unknown or the window is of another class, which each test catches with ASSERT_TRUE.
        auto* v = qobject_cast<fiscal::reporfiscal*>(windowRegistry().show(QStringLiteral("reporfiscal")));
        // Lets the queued events run so the window's lists are filled before a test reads them.
        platform::ui::doEvents();
        return v;
    }

    static QStringList items(const QComboBox* c)
    {
        // Gives the item texts in index order, and an empty list for an empty combo, whatever the
        // edit text says.
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }

    static QString pagina()
    {
        QFile archivo(reports::archivoReporte());
        // A page that was never written or cannot be opened reads as an empty string, which the
        // tests take as "no page".
        if (!archivo.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(archivo.readAll());
    }

    QTemporaryDir carpeta_;
};

} // namespace

TEST_F(ReporfiscalTest, OpensWithTheServerDateTheGroupsAndTheSellersOfNoGroup)
{
    fiscal::reporfiscal* v = abre();
    ASSERT_TRUE(v);
    // Both date boxes default to the server date set in SetUp.
    EXPECT_EQ(v->Desdes->date(), QDate(2026, 3, 5));
    EXPECT_EQ(v->Hastas->date(), QDate(2026, 3, 5));
    // Only 00012 is a group here and 00014 belongs to it, so the opening seller lists hold 00012
    // and 00013 but not 00014.
    EXPECT_EQ(items(v->ELGRUPO), QStringList{QStringLiteral("00012 - AGENCIA CENTRO")});
    EXPECT_EQ(items(v->VEND_DESDE), (QStringList{QStringLiteral("00012 - AGENCIA CENTRO"),
                                                 QStringLiteral("00013 - AGENCIA ORIENTE")}));
    EXPECT_EQ(items(v->VEND_HASTA), items(v->VEND_DESDE));
    EXPECT_EQ(items(v->LALOTERIA),
              (QStringList{QStringLiteral("001 - ZULIA 12M"), QStringLiteral("003 - TACHIRA 7PM")}));
    EXPECT_EQ(items(v->TIPORPT).size(), 4);
    EXPECT_EQ(items(v->Combo1).size(), 5);
    EXPECT_EQ(v->Combo2->count(), 0);
    // No combo starts with a choice made, so a Generar at once runs with no group, no seller range
    // and no type.
    for (const QComboBox* c : {v->ELGRUPO, v->VEND_DESDE, v->VEND_HASTA, v->TIPORPT})
        EXPECT_TRUE(c->currentText().isEmpty());
    EXPECT_FALSE(testsupport::saveScreenshot(v, QStringLiteral("reporfiscal")).isEmpty());

    // Choosing group 00012 and validating refills the seller lists with its one member, and Hasta
    // takes that same seller.
    v->ELGRUPO->setCurrentIndex(0);
    v->ELGRUPO_Validate();
    EXPECT_EQ(items(v->VEND_DESDE), QStringList{QStringLiteral("00014 - TAQUILLA SUELTA")});
    EXPECT_EQ(v->VEND_HASTA->currentText(), QStringLiteral("00014 - TAQUILLA SUELTA"));
    // A typed group that matches no group empties the seller lists and leaves them with no text.
    v->ELGRUPO->setEditText(QStringLiteral("99999 - NADIE"));
    v->ELGRUPO_Validate();
    EXPECT_EQ(v->VEND_DESDE->count(), 0);
    EXPECT_TRUE(v->VEND_DESDE->currentText().isEmpty());
    // An empty group restores every seller of no group, with Desde on the first (00012) and Hasta
    // on the last (00013).
    v->ELGRUPO->setEditText(QString());
    v->ELGRUPO_Validate();
    EXPECT_EQ(v->VEND_DESDE->currentText(), QStringLiteral("00012 - AGENCIA CENTRO"));
    EXPECT_EQ(v->VEND_HASTA->currentText(), QStringLiteral("00013 - AGENCIA ORIENTE"));
}

TEST_F(ReporfiscalTest, TheDatesStandInTheirFrameAboveTheSellersAndTabFollowsTheWindow)
{
    fiscal::reporfiscal* v = abre();
    ASSERT_TRUE(v);
    for (const QDateEdit* fecha : {v->Desdes, v->Hastas})
        EXPECT_EQ(testsupport::marcoDe(fecha), QStringLiteral("Defina el Rango de Fechas para el Reporte"));
    EXPECT_EQ(testsupport::etiquetaDe(v->Desdes), QStringLiteral("Desde"));
    EXPECT_EQ(testsupport::etiquetaDe(v->Hastas), QStringLiteral("Hasta"));
    EXPECT_EQ(testsupport::marcoDe(v->ELGRUPO),
              QStringLiteral("Elija el Grupo de Vendedores y los Vendedores a REPORTAR"));
    const QWidget* marcoFechas = v->Desdes->parentWidget();
    const QWidget* marcoVendedores = v->ELGRUPO->parentWidget();
    // A date-frame bottom at or above the seller-frame top means the two frames stack top to
    // bottom.
    EXPECT_LE(marcoFechas->geometry().bottom(), marcoVendedores->geometry().top()) << "top to bottom";
    EXPECT_EQ(marcoFechas->width(), marcoVendedores->width()) << "both across the width";

    // Focus starts on Desde, and Tab from there walks the dates, the sellers, the type, the
    // lottery and Combo1, then the buttons.
    EXPECT_EQ(testsupport::enfocado(), v->Desdes);
    EXPECT_EQ(testsupport::cadenaTabulacion(v->Desdes),
              (QList<QWidget*>{v->Desdes, v->Hastas, v->ELGRUPO, v->VEND_DESDE, v->VEND_HASTA, v->TIPORPT,
                               v->LALOTERIA, v->Combo1, v->Command1, v->Command2, v->Bordes, v->Combo2}));
}

// Only no type or "0.- Resumido" run the report; every other choice says
// the option is not available and writes no page.
TEST_F(ReporfiscalTest, OnlyNoTypeOrResumidoRunTheReportTheOthersSayTheyAreNotAvailable)
{
    fiscal::reporfiscal* v = abre();
    ASSERT_TRUE(v);
    const QStringList noDisponible{QStringLiteral("Esta opción no está disponible")};
    struct Caso {
        const char* tipo;
        bool corre;
    };
    // The type text is compared exactly: a lower-case letter or a trailing blank turns "0.-
    // Resumido" into another type, which is refused, while the empty text runs.
    for (const Caso& c : {Caso{"1.- Por Junta", false}, Caso{"2.- Por Alcaldia", false},
                          Caso{"5.- Global", false}, Caso{"0.- resumido", false},
                          Caso{"0.- Resumido ", false}, Caso{"0.- Resumido", true}, Caso{"", true}}) {
        // Removing the previous page first makes the file's existence prove that this click wrote
        // it.
        QFile::remove(reports::archivoReporte());
        rec_->clear();
        // setEditText sets the text as if typed, so types that are not in the list can be tried.
        v->TIPORPT->setEditText(QLatin1String(c.tipo));
        v->Command1->click();
        EXPECT_EQ(QFile::exists(reports::archivoReporte()), c.corre) << c.tipo;
        EXPECT_EQ(rec_->prompts(), c.corre ? QStringList() : noDisponible) << c.tipo;
        if (!c.corre) {
            EXPECT_EQ(rec_->boxes().value(0).style, 64);
            EXPECT_EQ(rec_->boxes().value(0).title, QStringLiteral("Atención!"));
        }
    }
    // Blanks only: the report runs with no group and both sellers set.
    QFile::remove(reports::archivoReporte());
    rec_->clear();
    v->TIPORPT->setEditText(QStringLiteral("  "));
    v->VEND_DESDE->setCurrentIndex(0);
    v->VEND_HASTA->setCurrentIndex(1);
    v->Command1->click();
    EXPECT_TRUE(QFile::exists(reports::archivoReporte()));
    EXPECT_EQ(rec_->prompts(), QStringList());
    QFile::remove(reports::archivoReporte());
    // With Hasta emptied, the same blank type is refused again, so a type of blanks alone runs
    // only with both sellers set.
    v->VEND_HASTA->setEditText(QString());
    v->Command1->click();
    EXPECT_FALSE(QFile::exists(reports::archivoReporte()));
    EXPECT_EQ(rec_->prompts(), noDisponible);
}

TEST_F(ReporfiscalTest, GenerarWritesEachSellerOnceWithTotalsAndTheSummary)
{
    // procesa must answer "0" for datosfiscales::Fecha before the report has results to list.
    ASSERT_EQ(datosfiscales::procesa(conexion(), datosfiscales::Fecha), QStringLiteral("0"));
    fiscal::reporfiscal* v = abre();
    ASSERT_TRUE(v);
    v->Command1->click();
    const QString p = pagina();
    ASSERT_FALSE(p.isEmpty()) << rec_->prompts().join(u'\n').toStdString();
    const core::Sesion& s = core::sesion();
    // With no seller chosen, both bounds of the first heading line stay empty.
    EXPECT_EQ(s.reportelinea1, QStringLiteral("Vendedor Desde:    HASTA : "));
    EXPECT_EQ(s.reportelinea2, QStringLiteral("Fecha Desde : 05/03/2026   HASTA : 05/03/2026"));
    // Each seller must head exactly one block, so a seller that is repeated or lost on the page
    // fails here.
    for (const char* vendedor :
         {"00012 - AGENCIA CENTRO", "00013 - AGENCIA ORIENTE", "00014 - TAQUILLA SUELTA"})
        EXPECT_EQ(p.count(QLatin1String(vendedor)), 1) << vendedor;
    // 176,75 is the sum of the three taxes named in the comment below: 133.00 + 42.80 + 0.95.
    EXPECT_TRUE(p.contains(QStringLiteral("TOTAL GENERAL")));
    // Sales 1660, prizes 100; taxes 00012 133.00, 00013 42.80, 00014 0.95.
    for (const char* cifra : {"1.660,00", "176,75"})
        EXPECT_TRUE(p.contains(QLatin1String(cifra))) << cifra;
    EXPECT_TRUE(p.contains(QStringLiteral("ZUL-MBO - MARACAIBO")));
    EXPECT_TRUE(p.contains(QStringLiteral("ANZ-MBO - MANEIRO BOLIVAR")));
    EXPECT_TRUE(p.contains(QStringLiteral("TABLA RESUMEN")));

    // The page in the viewer, its tax labels and summary title centred in
    // their cells.
    auto* visor = qobject_cast<reports::Form15*>(windowRegistry().find(QStringLiteral("Form15")));
    // Generar leaves the Form15 viewer registered under its name, so it is found without being
    // shown again.
    ASSERT_TRUE(visor);
    EXPECT_TRUE(visor->WebBrowser1->textoPlano().contains(QStringLiteral("TABLA RESUMEN")));
    // The viewer gets a fixed size before the screenshot, so every capture has the same frame.
    visor->resize(1100, 800);
    platform::ui::doEvents();
    EXPECT_FALSE(testsupport::saveScreenshot(visor, QStringLiteral("Form15-fiscal")).isEmpty());
}

// The seller range goes as seller codes: a code typed longer than the
// parameter is refused naming the box and no page is written (a typed
// 000130 showed seller 00013's report); an item goes as its code.
TEST_F(ReporfiscalTest, ASellerTypedLongerThanItsCodeIsRefusedNeverCut)
{
    // Without processed data no page is written, and the third case would have nothing to show.
    ASSERT_EQ(datosfiscales::procesa(conexion(), datosfiscales::Fecha), QStringLiteral("0"));
    struct Caso {
        const char* desde;
        const char* hasta;
        const char* mensaje; // nullptr: the report of seller 00013 alone
    };
    // The first two cases put six characters where the seller code allows five, first in Desde and
    // then in Hasta. The third gives 00013 once as an item and once as a bare code, and both read
    // as the code 00013.
    const Caso casos[] = {
        {"000130", "000130", "El campo Desde no puede tener más de 5 caracteres"},
        {"00013 - AGENCIA ORIENTE", "000130 - AGENCIA ORIENTE",
         "El campo Hasta no puede tener más de 5 caracteres"},
        {"00013 - AGENCIA ORIENTE", "00013", nullptr},
    };
    fiscal::reporfiscal* v = abre();
    ASSERT_TRUE(v);
    for (const Caso& c : casos) {
        rec_->clear();
        QFile::remove(reports::archivoReporte());
        v->VEND_DESDE->setEditText(QLatin1String(c.desde));
        v->VEND_HASTA->setEditText(QLatin1String(c.hasta));
        v->Command1->click();
        // A refused range must show only the message naming the box and must leave no page;
        // continue skips the page checks.
        if (c.mensaje) {
            EXPECT_EQ(rec_->prompts(), QStringList{QString::fromUtf8(c.mensaje)}) << c.hasta;
            EXPECT_FALSE(QFile::exists(reports::archivoReporte())) << c.hasta;
            continue;
        }
        // On success nothing is prompted, and the page holds 00013 but not 00012, so the range
        // went as 00013 to 00013.
        EXPECT_TRUE(rec_->prompts().isEmpty()) << rec_->prompts().join(u'\n').toStdString();
        const QString p = pagina();
        EXPECT_TRUE(p.contains(QStringLiteral("00013 - AGENCIA ORIENTE")));
        EXPECT_FALSE(p.contains(QStringLiteral("00012 - AGENCIA CENTRO")));
    }
}

TEST_F(ReporfiscalTest, AnEmptyRangeShowsTheMessageAndWritesNoPage)
{
    fiscal::reporfiscal* v = abre();
    ASSERT_TRUE(v);
    // This test processes no data, and 6 and 7 March lie after the server date, so the range has
    // nothing to report.
    v->Desdes->setDate(QDate(2026, 3, 6));
    v->Hastas->setDate(QDate(2026, 3, 7));
    v->Command1->click();
    EXPECT_EQ(rec_->prompts(), QStringList{QStringLiteral("No hay datos Para Procesar con los parametros "
                                                          "establecidos... Por favor verifique ")});
    EXPECT_FALSE(QFile::exists(reports::archivoReporte()));
    // The date heading is still filled from the boxes even though no page follows.
    EXPECT_EQ(core::sesion().reportelinea2, QStringLiteral("Fecha Desde : 06/03/2026   HASTA : 07/03/2026"));
}
