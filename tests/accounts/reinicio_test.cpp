// Work whose commit waits (for a synchronous standby that is down) when the
// server crashes (kill -9 of the waiting process) or restarts (pg_ctl
// restart -m fast), through the real windows, in a cluster of the suite's
// own: the program waits for the server to come back, saying so, learns
// that the work committed and tells it done, never running it again. A
// server kept down past the wait's bound is told as a lost connection and
// nothing runs again.

#include "clusterpropio.h"
#include "datoscuentas.h"

#include "accounts/editagasto.h"
#include "accounts/mastergastos.h"
#include "accounts/menugastos.h"
#include "core/form18.h"
#include "core/registerwindows.h"
#include "platform/db/serverwait.h"
#include "platform/ui/serverwaitwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <libpq-fe.h>
#include <thread>

using namespace accounts;
using platform::ui::windowRegistry;

namespace {

[[maybe_unused]] const auto* const cluster = ::testing::AddGlobalTestEnvironment(
    new testsupport::ClusterPropio);

const QString Grabado = QStringLiteral("Movimiento Grabado Correctamente");
const QString Enviado = QStringLiteral("Mensaje enviado con exito!");
const QString Perdida = QStringLiteral(
    "Ha ocurrido un error probablemente por la perdida de conexión con el servidor por favor, salga de la "
    "aplicacion y vuelva a ingresar si el error persiste, Gracias!");

enum class Caida { Crash, Reinicio, Detenido };

class ReinicioTest : public datoscuentas::FixtureVentanas {
protected:
    void SetUp() override
    {
        FixtureVentanas::SetUp();
        if (HasFatalFailure())
            return;
        core::registerWindows(windowRegistry());
        platform::ui::installServerWaitWindow();
        db().exec(QStringLiteral("CREATE TABLE public.sonda (n integer)"));
        db().exec(QStringLiteral(
            "INSERT INTO vendedor (codvendedor, nombre_vend, estado_vend)"
            " SELECT lpad(g::text, 5, '0'), 'VENDEDOR ' || g, '1' FROM generate_series(11, 40) g"
            " ON CONFLICT DO NOTHING"));
    }
    void TearDown() override
    {
        platform::db::setServerWaitHook({});
        platform::db::setServerWaitBound(platform::db::DefaultServerWaitBound);
        FixtureVentanas::TearDown();
    }

    // Every commit from now on waits for a standby that never connects:
    // set, then a commit of the suite's own that wrote seen waiting (the
    // server takes the setting in a process of its own, a moment after the
    // reload).
    void losCommitsEsperan()
    {
        db().exec(QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = 'nadie'"));
        db().exec(QStringLiteral("SELECT pg_reload_conf()"));
        for (bool espera = false; !espera;) {
            PGconn* c = PQconnectdb(QStringLiteral("dbname=%1").arg(db().name()).toUtf8().constData());
            PQsendQuery(c, "INSERT INTO public.sonda VALUES (1)");
            const QString pid = QString::number(PQbackendPID(c));
            for (;;) {
                PQconsumeInput(c);
                if (!PQisBusy(c))
                    break;
                if (db().poll(
                        QStringLiteral("SELECT wait_event FROM pg_stat_activity WHERE pid = %1").arg(pid)) ==
                    QStringLiteral("SyncRep")) {
                    db().poll(QStringLiteral("SELECT pg_cancel_backend(%1)").arg(pid));
                    espera = true;
                    break;
                }
                std::this_thread::yield();
            }
            while (PGresult* r = PQgetResult(c))
                PQclear(r);
            PQfinish(c);
        }
    }

    // Commits go through again, on the server as it now stands.
    void losCommitsSiguen()
    {
        while (PQping("") != PQPING_OK)
            std::this_thread::yield();
        db().reconecta();
        db().exec(QStringLiteral("ALTER SYSTEM RESET synchronous_standby_names"));
        db().exec(QStringLiteral("SELECT pg_reload_conf()"));
    }

    // Once a session of the program waits for the standby, the server
    // falls as `caida` says; when it restarts, commits go through again.
    std::thread cae(Caida caida)
    {
        return std::thread([this, caida] {
            QString pid;
            while (pid.isEmpty()) {
                pid = db().poll(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE usename = 'duroz'"
                                               " AND wait_event = 'SyncRep'"));
                std::this_thread::yield();
            }
            switch (caida) {
            case Caida::Crash: {
                // The server answers as before for a moment after the kill,
                // until it sees the process gone and ends every other: a
                // session of the test's own, ended with them, tells that the
                // server has begun its recovery, which it finishes before it
                // takes a connection again.
                PGconn* testigo = PQconnectdb(
                    QStringLiteral("dbname=%1").arg(db().name()).toUtf8().constData());
                const bool conTestigo = PQstatus(testigo) == CONNECTION_OK &&
                                        PQsendQuery(testigo,
                                                    "SET statement_timeout = 0; SELECT pg_sleep(86400)") == 1;
                EXPECT_TRUE(conTestigo) << PQerrorMessage(testigo);
                ::kill(pid.toInt(), SIGKILL);
                while (PGresult* r = conTestigo ? PQgetResult(testigo) : nullptr)
                    PQclear(r);
                PQfinish(testigo);
                losCommitsSiguen();
                break;
            }
            case Caida::Reinicio:
                testsupport::ClusterPropio::reinicia();
                losCommitsSiguen();
                break;
            case Caida::Detenido: testsupport::ClusterPropio::para(); break;
            }
        });
    }

    // Whether the wait's window showed, with its text, while `accion` ran.
    static bool conVentanaDeEspera(const std::function<void()>& accion)
    {
        bool vista = false;
        QTimer mira;
        QObject::connect(&mira, &QTimer::timeout, [&vista] {
            if (QWidget* w = platform::ui::serverWaitWindow())
                for (const QLabel* l : w->findChildren<QLabel*>())
                    vista = vista ||
                            (w->isVisible() && l->text() == QString::fromUtf8(platform::ui::ServerWaitText));
        });
        mira.start(0);
        accion();
        return vista;
    }

    // Saves an expense through the editor; whether the editor stayed open
    // after the save (it is then closed).
    bool grabaGasto(menugastos* lista, const QString& numero)
    {
        bool abierto = false;
        enModal<editagasto>(QStringLiteral("editagasto"), [&](editagasto* e) {
            e->txtnomov->setText(numero);
            e->txtdescri_mov->setText(QStringLiteral("Agua"));
            e->txtmonto_mov->setText(QStringLiteral("12"));
            e->Grabar->click();
            abierto = e->isVisible();
            if (abierto)
                e->Cancelarcam->click();
        });
        lista->Grabar->click();
        platform::ui::doEvents();
        return abierto;
    }

    QString gastosDe(const QString& numero)
    {
        return db().scalar(
            QStringLiteral("SELECT count(*) FROM gastosvendedor WHERE nrogasto = '%1'").arg(numero));
    }
};

} // namespace

TEST_F(ReinicioTest, WorkCommittedAcrossACrashOrARestartIsToldDoneAndNotRunAgain)
{
    menugastos* lista = gastosDelPrimero();
    ASSERT_NE(lista, nullptr);
    auto* mensajeria = windowRegistry().get<core::Form18>(QStringLiteral("Form18"));
    ASSERT_NE(mensajeria, nullptr);
    mensajeria->showModeless();
    const int vendedores = mensajeria->Combo1->count() - 1;
    ASSERT_GE(vendedores, 30);
    for (const Caida caida : {Caida::Crash, Caida::Reinicio}) {
        const bool reinicio = caida == Caida::Reinicio;
        SCOPED_TRACE(reinicio ? "pg_ctl restart -m fast" : "kill -9");
        const QString numero = reinicio ? QStringLiteral("R1") : QStringLiteral("K1");

        // The expense editor.
        rec().clear();
        losCommitsEsperan();
        std::thread servidor = cae(caida);
        bool abierto = true;
        const bool espera = conVentanaDeEspera([&] { abierto = grabaGasto(lista, numero); });
        servidor.join();
        EXPECT_TRUE(espera || !reinicio);
        EXPECT_FALSE(abierto);
        EXPECT_EQ(rec().prompts(), QStringList{Grabado});
        EXPECT_EQ(gastosDe(numero), QStringLiteral("1"));

        // F10 to every seller.
        rec().clear();
        db().exec(QStringLiteral("DELETE FROM mensajes"));
        losCommitsEsperan();
        servidor = cae(caida);
        mensajeria->Combo1->setCurrentIndex(vendedores);
        mensajeria->Text1->setText(QStringLiteral("Tras la caída"));
        mensajeria->Command1->click();
        servidor.join();
        EXPECT_EQ(rec().prompts(), QStringList{Enviado});
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QString::number(vendedores));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(DISTINCT codvendedor) FROM mensajes")),
                  QString::number(vendedores));
    }
}

TEST_F(ReinicioTest, AServerKeptDownPastTheBoundIsToldLostAndNothingRunsAgain)
{
    menugastos* lista = gastosDelPrimero();
    ASSERT_NE(lista, nullptr);
    platform::db::setServerWaitBound(std::chrono::seconds(2));
    losCommitsEsperan();
    std::thread servidor = cae(Caida::Detenido);
    bool abierto = false;
    const bool espera = conVentanaDeEspera([&] { abierto = grabaGasto(lista, QStringLiteral("D1")); });
    servidor.join();
    EXPECT_TRUE(espera);
    // Told lost, never saved; what the list then meets with the server down
    // follows.
    EXPECT_TRUE(abierto);
    EXPECT_EQ(rec().prompts().value(0), Perdida + QChar(13) + QStringLiteral("ERROR NRO: -2147467259"));
    EXPECT_FALSE(rec().prompts().contains(Grabado));
    testsupport::ClusterPropio::arranca();
    losCommitsSiguen();
    // Stored once, by the commit that waited: never run again.
    EXPECT_EQ(gastosDe(QStringLiteral("D1")), QStringLiteral("1"));
}
