// The expired-tickets report window on the real server: its lists and
// dates, the seller check, the call for one seller or for all of them, the
// header lines, the page in the viewer and the empty-result message.

#include "ventanascontrol.h"

#include "core/acceso.h"
#include "draws/caducados.h"
#include "draws/registro.h"
#include "reports/registro.h"

#include "capturas.h"

#include "platform/programfolder.h"
#include "platform/ui/windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

using namespace datossorteos;
using draws::caducados;
using platform::ui::windowRegistry;

namespace {

// The exact message expected when the chosen seller has no expired tickets in the date range;
// tests compare the prompt list against it word for word.
const QString SinDatos = QStringLiteral(
    "No hay datos Para Procesar con los parametros establecidos... Por favor verifique ");

class CaducadosTest : public ventanascontrol::ConVentanas {
protected:
    // The steps run in a set order. The folder is checked, `DUROZ_HOME` is set, and results are
    // loaded. One ticket, 0000000007, is then added for seller 00001 and processed for `Fecha`.
    // Only after that is the server clock set.
    void prepara() override
    {
        ASSERT_TRUE(carpeta_.isValid());
        qputenv("DUROZ_HOME", carpeta_.path().toUtf8());
        resultados();
        ticket(*db_, QStringLiteral("00001"), QStringLiteral("0000000007"),
               {{QStringLiteral("001"), QStringLiteral("123")}}, QStringLiteral("K7"));
        // Processing must answer "0". If it does not, `ASSERT_EQ` returns from `prepara` and the
        // test stops before any window opens.
        ASSERT_EQ(procesa(conexion(), Fecha), QStringLiteral("0"));
        // This clock value is the date the window opens on; the first test expects both date boxes
        // to show 5 March 2026.
        db_->setServerClock(QStringLiteral("2026-03-05 18:00:00"));
    }

    // The base teardown runs before `DUROZ_HOME` is cleared, so the next test does not inherit the
    // variable.
    void TearDown() override
    {
        ConVentanas::TearDown();
        qunsetenv("DUROZ_HOME");
    }

    caducados* abre() { return abreVentana<caducados>(QStringLiteral("caducados")); }

    // Returns an empty string when the page cannot be opened, so a missing page and an empty page
    // look the same. Tests delete the file before a run to tell fresh output from old.
    QString pagina()
    {
        QFile f(platform::programFile(QStringLiteral("0001.html")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // `QTemporaryDir` deletes its folder when the fixture is destroyed.
    QTemporaryDir carpeta_;
};

} // namespace

TEST_F(CaducadosTest, OpensOnTheServerDateWithTheFirstSeller)
{
    caducados* v = abre();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Historico de Tickets Caducados"));
    // Both range ends start on the server date, not the local clock.
    EXPECT_EQ(v->Desdes->date(), QDate(2026, 3, 5));
    EXPECT_EQ(v->Hastas->date(), QDate(2026, 3, 5));
    EXPECT_EQ(v->Combo1->currentText(), QStringLiteral("00000 - AGENCIA 00000"));
    // The all-sellers option is the last item, after every seller.
    EXPECT_EQ(v->Combo1->itemText(v->Combo1->count() - 1), caducados::TodosLosVendedores);
    EXPECT_EQ(v->Combo2->count(), 4);
    // Index -1 means the second list opens with nothing chosen.
    EXPECT_EQ(v->Combo2->currentIndex(), -1);
    EXPECT_FALSE(testsupport::saveScreenshot(v, QStringLiteral("caducados")).isEmpty());
}

TEST_F(CaducadosTest, ReportsTheExpiredTicketsOfTheChosenSellers)
{
    // The clock moves to 20 March, after the 5–9 March range, before the window opens.
    db_->setServerClock(QStringLiteral("2026-03-20 09:00:00"));
    caducados* v = abre();
    v->Desdes->setDate(QDate(2026, 3, 5));
    v->Hastas->setDate(QDate(2026, 3, 9));
    v->Combo1->setCurrentIndex(v->Combo1->findText(QStringLiteral("00001 - AGENCIA 00001")));
    v->Bordes->setChecked(true);
    v->Command1->click();
    EXPECT_EQ(rec_->prompts(), QStringList());
    const core::Sesion& s = core::sesion();
    EXPECT_EQ(s.reportelinea1, QStringLiteral("Vendedor: 00001 - AGENCIA 00001"));
    // Dates print as dd/MM/yyyy, with fixed spacing before "Hasta".
    EXPECT_EQ(s.reportelinea2, QStringLiteral("Fecha Desde: 05/03/2026            Hasta: 09/03/2026"));
    EXPECT_TRUE(pagina().contains(QStringLiteral("0000000007")));
    // Either border spelling counts as ticked.
    EXPECT_TRUE(pagina().contains(QStringLiteral("<table border=1")) ||
                pagina().contains(QStringLiteral("<table border= 1")))
        << "the border box is ticked";
    // The report opens in the window registered as `Form15`, which must be visible.
    platform::ui::Window* visor = windowRegistry().find(QStringLiteral("Form15"));
    ASSERT_TRUE(visor);
    EXPECT_TRUE(visor->isVisible());

    // Every seller, typed: the header shows what the box holds.
    QFile::remove(platform::programFile(QStringLiteral("0001.html")));
    // A typed `*****` goes through, and the header echoes exactly what the box holds.
    v->Combo1->setEditText(QStringLiteral("*****"));
    v->Command1->click();
    EXPECT_EQ(s.reportelinea1, QStringLiteral("Vendedor: *****"));
    EXPECT_TRUE(pagina().contains(QStringLiteral("0000000007")));

    // A seller without expired tickets: the message and no page.
    QFile::remove(platform::programFile(QStringLiteral("0001.html")));
    // Index 0 is seller 00000, who owns no ticket, so the message shows and no new page is
    // written.
    v->Combo1->setCurrentIndex(0);
    v->Command1->click();
    EXPECT_EQ(rec_->prompts(), QStringList{SinDatos});
    EXPECT_EQ(pagina(), QString());
}

TEST_F(CaducadosTest, TheSellerCheck)
{
    caducados* v = abre();
    // A marker value; if it survives the click, no report was sent.
    core::sesion().reportelinea1 = QStringLiteral("antes");
    // Five blanks and an x are not a seller, so the selection message is shown instead.
    v->Combo1->setEditText(QStringLiteral("     x"));
    v->Command1->click();
    EXPECT_EQ(rec_->prompts(),
              QStringList{QStringLiteral("Debera Seleccionar un Vendedor o la Opcion TODOS LOS VENDEDORES")});
    EXPECT_EQ(core::sesion().reportelinea1, QStringLiteral("antes")) << "nothing was sent";

    // A code longer than a seller's is refused, never cut to one.
    rec_->clear();
    v->Combo1->setEditText(QStringLiteral("000010"));
    v->Command1->click();
    EXPECT_EQ(rec_->prompts(),
              QStringList{QStringLiteral("El campo Vendedor no puede tener más de 5 caracteres")});
    EXPECT_EQ(core::sesion().reportelinea1, QStringLiteral("antes")) << "nothing was sent";

    // A blank before the code: the seller of that code.
    rec_->clear();
    db_->setServerClock(QStringLiteral("2026-03-20 09:00:00"));
    v->Hastas->setDate(QDate(2026, 3, 9));
    // The leading blank is kept, which is why the header shows two spaces after the colon.
    v->Combo1->setEditText(QStringLiteral(" 00001"));
    v->Command1->click();
    EXPECT_EQ(rec_->prompts(), QStringList());
    EXPECT_EQ(core::sesion().reportelinea1, QStringLiteral("Vendedor:  00001"));
    EXPECT_TRUE(pagina().contains(QStringLiteral("0000000007")));
}
