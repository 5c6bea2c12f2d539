// Every entry of the main menu whose window is built opens it, through the
// registration the program starts with (app::registerAllWindows): a window
// that is built but not registered, or registered under another name, fails
// here.
#include "accounts/mastergastos.h"
#include "accounts/menugastos.h"
#include "app/registerallwindows.h"
#include "core/conexion.h"
#include "core/masteredita.h"
#include "core/form1.h"
#include "platform/db/dberror.h"
#include "core/sesion.h"
#include "platform/ui/windowregistry.h"
#include "platform/ui/window.h"
#include "sessiontest.h"
#include "quizashecha.h"
#include "recorridomenu.h"
#include "ventanasprueba.h"
#include "serverscripts.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using platform::ui::windowRegistry;

// The windows of the subsystems built so far that the menu opens.
const QStringList VentanasConstruidas = {
    QStringLiteral("Form5"),        QStringLiteral("Form6"),          QStringLiteral("Form23"),
    QStringLiteral("Form14"),       QStringLiteral("Form33"),         QStringLiteral("caducados"),
    QStringLiteral("Form25"),       QStringLiteral("Form48"),         QStringLiteral("registroserial"),
    QStringLiteral("Form4"),        QStringLiteral("Form32"),         QStringLiteral("mastercuenta"),
    QStringLiteral("mastergastos"), QStringLiteral("rptgastojugada"), QStringLiteral("rptcuenta")};

class MenuTest : public testsupport::SessionTest {
protected:
    // Windows that list the sellers (or the lotteries) refuse to open on a
    // house without any; the serial registry tells an empty registry.
    void siembra(testsupport::TestDatabase& db) override
    {
        db.exec(QStringLiteral(
            "INSERT INTO vendedor (codvendedor, nombre_vend) VALUES ('00001', 'AGENCIA UNO')"));
        db.exec(QStringLiteral("INSERT INTO loterias (cod_lot, desc_lot) VALUES ('001', 'LOTERIA UNO')"));
        db.exec(QStringLiteral("INSERT INTO seriales (serial, codvendedor) VALUES ('QV-1', '00001')"));
    }

    void SetUp() override
    {
        SessionTest::SetUp();
        if (HasFatalFailure())
            return;
        ventanasprueba::limpiaVentanas();
        app::registerAllWindows(windowRegistry());
        core::sesion().permisoactual = recorridomenu::todosLosPermisos();
    }

    void TearDown() override
    {
        ventanasprueba::limpiaVentanas();
        SessionTest::TearDown();
    }
};

// The main menu over the demo data (server/load --demo): every entry opens
// its window, and every report window's "Generar" writes its page, one run
// for each report it chooses among, and shows it in the viewer.
class MenuDemoTest : public MenuTest {
protected:
    void siembra(testsupport::TestDatabase& db) override
    {
        QString salida;
        ASSERT_EQ(serverscripts::loadDemo(db.name(), &salida), 0) << salida.toStdString();
    }

    void SetUp() override
    {
        ASSERT_TRUE(carpeta_.isValid());
        qputenv("DUROZ_HOME", carpeta_.path().toUtf8());
        MenuTest::SetUp();
    }

    void TearDown() override
    {
        MenuTest::TearDown();
        qunsetenv("DUROZ_HOME");
    }

    QTemporaryDir carpeta_;
};

} // namespace

TEST_F(MenuDemoTest, EveryEntryOpensItsWindowAndEveryReportShowsItsPage)
{
    QStringList abiertas;
    recorridomenu::todosLosInformes(*db_, *rec_, 3, &abiertas);
    for (const QString& ventana : VentanasConstruidas)
        EXPECT_TRUE(abiertas.contains(ventana)) << ventana.toStdString() << " is not reached from the menu";
}

// "29 .- Historico de Tickets Caducados" on the demo data, with the sellers'
// own five days to collect a prize: over the demo's days and every seller
// it shows the six prizes nobody collected, and neither the prizes paid in
// time nor the tickets that won nothing.
TEST_F(MenuDemoTest, TheExpiredTicketsHistoryShowsTheDemosUncollectedPrizes)
{
    auto* v = qobject_cast<draws::caducados*>(windowRegistry().show(QStringLiteral("caducados")));
    ASSERT_NE(v, nullptr);
    platform::ui::doEvents();
    v->Desdes->setDate(
        QDate::fromString(db_->scalar(QStringLiteral("SELECT min(fechaticket) FROM tickets")), Qt::ISODate));
    v->Combo1->setCurrentIndex(v->Combo1->count() - 1); // every seller
    rec_->clear();
    v->Command1->click();
    platform::ui::doEvents();
    EXPECT_EQ(rec_->prompts(), QStringList());
    QFile pagina(reports::archivoReporte());
    ASSERT_TRUE(pagina.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(pagina.readAll());
    EXPECT_EQ(texto.count(QStringLiteral("0000000901")), 6);
    EXPECT_FALSE(texto.contains(QStringLiteral("0000000902")));
    EXPECT_FALSE(texto.contains(QStringLiteral("0000000903")));
}

TEST_F(MenuTest, EveryEntryOfABuiltWindowOpensIt)
{
    const QStringList abiertas = recorridomenu::recorreMenu(*rec_);
    for (const QString& ventana : VentanasConstruidas)
        EXPECT_TRUE(abiertas.contains(ventana)) << ventana.toStdString() << " is not reached from the menu";
}

// A loss whose outcome cannot be learnt (the answer of an expense's save
// is lost once it committed, while the server refuses new logins, so the
// program cannot ask what became of it) leaves the shared connection
// closed. Once the server takes logins again, "14 . - Premiación" and the
// expenses of a seller ("Gastos", from "18 .- Egresos Diarios Por
// Vendedor") open through the main menu on a new session, without a word.
TEST_F(MenuTest, AfterALossWhoseOutcomeCannotBeLearntTheNextWindowsOpenOnANewSession)
{
    core::Form1* menu = windowRegistry().get<core::Form1>(QStringLiteral("Form1"));
    ASSERT_NE(menu, nullptr);
    menu->showModeless();
    testsupport::ProxyCorte proxy;
    testsupport::conectaPorProxy(proxy);
    // A message to a seller whose answer is lost once the server committed
    // it, while the server refuses new logins.
    const auto pierdeSinSaberQuePaso = [&](const QString& mensaje) {
        db_->exec(QStringLiteral("ALTER DATABASE %1 CONNECTION LIMIT 0").arg(db_->name()));
        proxy.arma(testsupport::ProxyCorte::Corte::TrasCommit, mensaje.toLatin1());
        rec_->clear();
        core::manejoerrores(core::Trampa::reejecuta().numerada(), [&] {
            platform::db::Command cmd = core::comandoact(QStringLiteral("mensajessp1"));
            using platform::db::DataType;
            using platform::db::Direction;
            cmd.append(QStringLiteral("@xcodigo_vend"), DataType::VarChar, Direction::Input, 5,
                       QStringLiteral("00001"));
            cmd.append(QStringLiteral("@mensaje"), DataType::VarChar, Direction::Input, 200, mensaje);
            cmd.append(QStringLiteral("@vend_envia"), DataType::VarChar, Direction::Input, 5,
                       QStringLiteral("*****"));
            cmd.append(QStringLiteral("@xmodo"), DataType::VarChar, Direction::Input, 1, QStringLiteral("0"));
            cmd.execute();
        });
        proxy.esperaCorte();
        db_->exec(QStringLiteral("ALTER DATABASE %1 CONNECTION LIMIT -1").arg(db_->name()));
        // It may have been sent: the operator is to check before sending again.
        EXPECT_EQ(rec_->prompts(), QStringList{testsupport::QuizasHecha});
        EXPECT_EQ(
            db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes WHERE mensaje = '%1'").arg(mensaje)),
            QStringLiteral("1"));
        EXPECT_FALSE(core::sesion().conexion.isOpen());
        rec_->clear();
    };
    const auto abiertaSinPalabras = [&](const QString& nombre) {
        platform::ui::doEvents();
        platform::ui::Window* w = windowRegistry().find(nombre);
        EXPECT_NE(w, nullptr) << nombre.toStdString();
        EXPECT_TRUE(w && w->isVisible()) << nombre.toStdString();
        EXPECT_EQ(rec_->prompts(), QStringList()) << nombre.toStdString();
        EXPECT_TRUE(core::sesion().conexion.isOpen());
        return w;
    };

    pierdeSinSaberQuePaso(QStringLiteral("Sin saber 1"));
    menu->boton(QStringLiteral("Command28"))->click();
    if (auto* premiacion = abiertaSinPalabras(QStringLiteral("Form38")))
        premiacion->close();

    pierdeSinSaberQuePaso(QStringLiteral("Sin saber 2"));
    menu->boton(QStringLiteral("XPButton21"))->click();
    auto* vendedores = qobject_cast<accounts::mastergastos*>(
        abiertaSinPalabras(QStringLiteral("mastergastos")));
    ASSERT_NE(vendedores, nullptr);
    vendedores->Command1->click();
    auto* gastos = qobject_cast<accounts::menugastos*>(abiertaSinPalabras(QStringLiteral("menugastos")));
    ASSERT_NE(gastos, nullptr);
    EXPECT_EQ(gastos->windowTitle(), QStringLiteral("Gastos"));
    testsupport::dejaElProxy();
}

// Every registered window opens on a connection a loss left closed: its
// opening reads run on a new session, and no window tells a lost
// connection or a closed one (3704) while the server is up. The main menu
// is opened only by the login, on the connection it has just opened.
TEST_F(MenuDemoTest, EveryWindowOpensAfterALossWhileTheServerIsUp)
{
    core::Form1* menu = windowRegistry().get<core::Form1>(QStringLiteral("Form1"));
    ASSERT_NE(menu, nullptr);
    for (const QString& nombre : windowRegistry().names()) {
        if (nombre == QLatin1String("Form1"))
            continue;
        SCOPED_TRACE(nombre.toStdString());
        core::sesion().conexion.close();
        rec_->clear();
        core::sesion().modoedicion.clear();
        try {
            windowRegistry().show(nombre);
        } catch (const platform::db::DbError& e) {
            ADD_FAILURE() << e.what();
        }
        platform::ui::doEvents();
        for (const QString& mensaje : rec_->prompts()) {
            EXPECT_FALSE(mensaje.contains(QStringLiteral("ERROR NRO: 3704"))) << mensaje.toStdString();
            EXPECT_FALSE(mensaje.contains(QStringLiteral("perdida de conexión"))) << mensaje.toStdString();
            EXPECT_FALSE(mensaje.contains(QStringLiteral("Ocurrieron Errores"))) << mensaje.toStdString();
        }
        if (platform::ui::Window* w = windowRegistry().find(nombre))
            w->close();
        platform::ui::doEvents();
    }
}

TEST(RegistroTest, TheProgramRegistersTheLoginTheMenuAndTheViewer)
{
    platform::ui::WindowRegistry registro;
    app::registerAllWindows(registro);
    for (const char* nombre : {"Form21", "Form1", "Form15", "Form39", "Form24", "Form5", "Form6", "Form23",
                               "Form14", "Form33", "caducados", "MDIForm1", "Form25"})
        EXPECT_TRUE(registro.isRegistered(QString::fromLatin1(nombre))) << nombre;
}
