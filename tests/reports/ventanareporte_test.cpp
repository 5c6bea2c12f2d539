// The report parameter window, through a probe member whose report is the
// server's date: its dates, the border text, the empty-result message, the
// error trap after a closed connection, and the keys that close it.

#include "core/sesion.h"
#include "messagerecorder.h"
#include "platform/ui/windowregistry.h"
#include "reports/ventanareporte.h"
#include "sessiontest.h"
#include "testdb.h"

#include <gtest/gtest.h>
#include <utility>
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>

using platform::db::RecordSet;
using platform::ui::windowRegistry;

namespace {

QString s(const char* texto)
{
    return QString::fromUtf8(texto);
}

// A member with a range of dates; its report is the server's date, or no
// rows when asked.
class Sonda : public reports::VentanaReporte {
public:
    // `reejecuta` becomes the base class's reejecutaTrasReconectar, and bordes is set to true,
    // which is why Bordes starts checked.
    explicit Sonda(bool reejecuta = false)
        : VentanaReporte({.titulo = s("Sonda"), .bordes = true, .reejecutaTrasReconectar = reejecuta})
    {
    }

    // When set, the query still runs against the server, but an empty result is handed back.
    bool vacio = false;
    // The next report's read finds the connection closed (3704).
    bool cierra = false;
    // 1 after a normal Generar; 2 when the window runs Generar again after a reconnection.
    int llamadas = 0;
    QStringList escritos; // border text and row position of each writer call

protected:
    RecordSet consulta() override
    {
        ++llamadas;
        // std::exchange clears the flag, so only one read finds the connection closed and the
        // repeated run reads normally.
        if (std::exchange(cierra, false))
            core::sesion().conexion.close();
        RecordSet rs = core::sesion().conexion.execute(s("Retornafecha"));
        if (!vacio)
            return rs;
        return {};
    }

    void fijaEncabezados() override
    {
        core::sesion().reportelinea1 = s("Fecha Desde : ") + fechatexto(Desdes->date());
        core::sesion().reportelinea2 = QString();
    }

    void escribe(RecordSet& rs, const QString& borde) override
    {
        // Records, for example, "1 1": border text "1" (Bordes checked) and the set already on its
        // first row.
        escritos << borde + s(" ") + QString::number(rs.absolutePosition());
    }
};

class VentanaReporteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::haveTestCluster()) << "needs the test cluster: run scripts/test";
        db_ = std::make_unique<testsupport::TestDatabase>();
        // Both date boxes open on 5 May 2031, the server's date, whatever the machine's clock
        // says.
        db_->setServerClock(s("2031-05-05 23:59:00"));
        testsupport::conectaSesion(*db_);
        windowRegistry().clear();
        windowRegistry().add(s("Sonda"), [] { return new Sonda; });
        // The same probe under a second name, with re-running after a reconnection turned on.
        windowRegistry().add(s("SondaReejecuta"), [] { return new Sonda(true); });
    }

    void TearDown() override
    {
        windowRegistry().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::sesion() = core::Sesion();
    }

    // After a window has been closed and deleted, asking again by name gives a new one, as the Esc
    // test relies on.
    static Sonda* sonda(const char* nombre = "Sonda") { return windowRegistry().get<Sonda>(s(nombre)); }

    std::unique_ptr<testsupport::TestDatabase> db_;
    testsupport::MessageRecorder rec_;
};

} // namespace

TEST(VentanaReporteFechas, TheDateTextHasTwoDigitDaysAndMonths)
{
    // Day 5 and month 3 get a leading zero.
    EXPECT_EQ(reports::VentanaReporte::fechatexto(QDate(2008, 3, 5)), s("05/03/2008"));
    EXPECT_EQ(reports::VentanaReporte::fechatexto(QDate(2008, 12, 15)), s("15/12/2008"));
}

TEST_F(VentanaReporteTest, ItOpensOnTheServersDate)
{
    Sonda* v = sonda();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Desdes->date(), QDate(2031, 5, 5));
    EXPECT_EQ(v->Hastas->date(), QDate(2031, 5, 5));
    EXPECT_TRUE(v->Bordes->isChecked());
    EXPECT_TRUE(rec_.boxes().isEmpty());
}

TEST_F(VentanaReporteTest, GenerarHandsTheRowsOnTheirFirstRowAndTheBorderText)
{
    Sonda* v = sonda();
    v->Command1->click();
    v->Bordes->setChecked(false);
    v->Command1->click();
    // The second click, with Bordes unchecked, passes border text "0"; both calls start on row 1.
    EXPECT_EQ(v->escritos, QStringList({s("1 1"), s("0 1")}));
    EXPECT_EQ(core::sesion().reportelinea1, s("Fecha Desde : 05/05/2031"));
    EXPECT_TRUE(rec_.boxes().isEmpty());
}

TEST_F(VentanaReporteTest, NoRowsShowTheEmptyResultMessageAndCallNoWriter)
{
    Sonda* v = sonda();
    v->vacio = true;
    v->Command1->click();
    EXPECT_TRUE(v->escritos.isEmpty());
    ASSERT_EQ(rec_.boxes().size(), 1);
    EXPECT_EQ(rec_.boxes()[0].prompt,
              s("No hay datos Para Procesar con los parametros establecidos... Por favor "
                "verifique "));
    EXPECT_EQ(rec_.boxes()[0].style, 16);
    EXPECT_EQ(rec_.boxes()[0].title, s("Quorvelin 2007 - BACK OFFICE"));
}

// A connection found closed at "Generar"'s read is reopened; the handler
// then ends, except in a member that runs "Generar" again, which says so
// first.
TEST_F(VentanaReporteTest, AfterAReconnectionGenerarEndsOrRunsAgainAsTheMemberSays)
{
    struct Caso {
        const char* ventana;
        int llamadas;
        qsizetype escritos;
        QStringList mensajes;
    };
    for (const Caso& c :
         {Caso{"Sonda", 1, 0, {}}, Caso{"SondaReejecuta", 2, 1, QStringList{testsupport::Reintento}}}) {
        Sonda* v = sonda(c.ventana);
        rec_.clear();
        v->cierra = true;
        v->Command1->click();
        EXPECT_EQ(v->llamadas, c.llamadas) << c.ventana;
        EXPECT_EQ(v->escritos.size(), c.escritos) << c.ventana;
        // The handler leaves the connection open again in both cases.
        EXPECT_EQ(core::sesion().conexion.state(), platform::db::Connection::StateOpen);
        EXPECT_EQ(rec_.prompts(), c.mensajes) << c.ventana;
    }
}

TEST_F(VentanaReporteTest, EscAndRegresarCloseTheWindow)
{
    Sonda* v = sonda();
    v->showModeless();
    QTest::keyClick(v->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(v->isUnloaded());
    // The closed window is really deleted before the name is asked for again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    Sonda* otra = sonda();
    ASSERT_NE(otra, nullptr);
    otra->showModeless();
    otra->Command2->click();
    EXPECT_TRUE(otra->isUnloaded());
}
