// Work whose commit waits (for a synchronous standby that is down) when the
// server crashes (kill -9 of the waiting process) or restarts (pg_ctl
// restart -m fast), through the real windows, in a cluster of the suite's
// own: the program waits for the server to come back, saying so, learns
// that the work committed and tells it done, never running it again. A
// server kept down past the wait's bound is told as a lost connection and
// nothing runs again.
// A save or a login begun while the server restarts or is stopped for a
// moment waits for it, saying so, and then does its work once; past the
// bound it is told in words that never say the program ends.

#include "clusterpropio.h"
#include "datoscuentas.h"
#include "esperacorta.h"
#include "quizashecha.h"
#include "sinconexion.h"

#include "accounts/editagasto.h"
#include "accounts/mastergastos.h"
#include "accounts/menugastos.h"
#include "core/conexion.h"
#include "core/form1.h"
#include "core/form18.h"
#include "core/form21.h"
#include "core/form43.h"
#include "core/registerwindows.h"
#include "platform/db/serverwait.h"
#include "platform/ui/serverwaitwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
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

const QString ParametrosGrabados = QStringLiteral("Registro grabado sin Problemas!");
const QString FallaConexion = QStringLiteral("Ocurrieron Errores al Intentar Conectarse!...");
const QString SeIntentaraDeNuevo = QStringLiteral(
    "Se perdió la conexión con el servidor y la operación no se completó; se intentará de nuevo.");

enum class Caida { Crash, Reinicio, Detenido };

// How the server is away when a handler begins: restarted (pg_ctl restart
// -m fast) and still recovering, or stopped.
enum class Ausencia { Reinicio, Detenido };

// The windows' saves a server away meets.
enum class Grabacion { Parametros, Gasto };

// What clicks a save's button, given the click: at once, or around what
// the server goes through.
using Clic = std::function<void(const std::function<void()>& clic)>;

bool diceFinalizando(const QStringList& prompts)
{
    return std::any_of(prompts.begin(), prompts.end(),
                       [](const QString& p) { return p.contains(QStringLiteral("Finalizando")); });
}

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

    // Whether the wait's window showed, with its text, while `accion` ran,
    // looked at each time the wait tells it shows (nothing else of the
    // program runs while it waits); `alVerla` runs once it first shows.
    static bool conVentanaDeEspera(const std::function<void()>& accion,
                                   const std::function<void()>& alVerla = {})
    {
        bool vista = false;
        struct Gancho {
            platform::db::ServerWaitHook antes = platform::db::serverWaitHook();
            ~Gancho() { platform::db::setServerWaitHook(antes); }
        } gancho;
        platform::db::setServerWaitHook([&](bool esperando) {
            if (gancho.antes)
                gancho.antes(esperando);
            if (!esperando)
                return;
            if (QWidget* w = platform::ui::serverWaitWindow())
                for (const QLabel* l : w->findChildren<QLabel*>()) {
                    const bool ahora = w->isVisible() &&
                                       l->text() == QString::fromUtf8(platform::ui::ServerWaitText);
                    if (ahora && !vista && alVerla)
                        alVerla();
                    vista = vista || ahora;
                }
        });
        accion();
        return vista;
    }

    // How many times the program waited for the server while `accion` ran
    // (each wait tells its end once); the wait's window is put back after.
    static int esperasDurante(const std::function<void()>& accion)
    {
        int esperas = 0;
        {
            const testsupport::AvisosDeEspera aviso;
            accion();
            esperas = int(aviso.avisos().count(false));
        }
        platform::ui::installServerWaitWindow();
        return esperas;
    }

    // The server is made away as `ausencia` says; `accion` runs, and once
    // the program shows that it waits, the server comes back (in a thread
    // of its own, while the program keeps asking). Whether the wait's
    // window showed. The server is back when it returns.
    bool mientrasVuelve(Ausencia ausencia, const std::function<void()>& accion)
    {
        const bool reinicio = ausencia == Ausencia::Reinicio;
        reinicio ? testsupport::ClusterPropio::reiniciaEnRecuperacion() : testsupport::ClusterPropio::para();
        const auto vuelve = [reinicio] {
            reinicio ? testsupport::ClusterPropio::promueve() : testsupport::ClusterPropio::arranca();
        };
        std::thread servidor;
        const bool vista = conVentanaDeEspera(accion, [&] { servidor = std::thread(vuelve); });
        if (servidor.joinable())
            servidor.join();
        else
            vuelve();
        db().reconecta();
        return vista;
    }

    static void clicSolo(const std::function<void()>& clic) { clic(); }

    // The head-office parameters (Form43) saved with `nombre` as the
    // network's name, Grabar clicked through `graba`; the window closes
    // after its save.
    static void grabaParametros(const QString& nombre, const Clic& graba)
    {
        auto* w = windowRegistry().get<core::Form43>(QStringLiteral("Form43"));
        ASSERT_NE(w, nullptr);
        w->showModeless();
        platform::ui::doEvents();
        w->Text3->setText(nombre);
        graba([w] { w->Grabar->click(); });
    }

    QString parametrosCon(const QString& nombre)
    {
        return db().scalar(
            QStringLiteral("SELECT count(*) FROM parametrosbanca WHERE name_duroz = '%1'").arg(nombre));
    }

    // Saves an expense through the editor, its Grabar clicked through
    // `graba` (given the click); whether the editor stayed open after the
    // save (it is then closed).
    bool grabaGasto(menugastos* lista, const QString& numero, const Clic& graba = clicSolo)
    {
        bool abierto = false;
        enModal<editagasto>(QStringLiteral("editagasto"), [&](editagasto* e) {
            e->txtnomov->setText(numero);
            e->txtdescri_mov->setText(QStringLiteral("Agua"));
            e->txtmonto_mov->setText(QStringLiteral("12"));
            graba([e] { e->Grabar->click(); });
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
    // Told it may have been saved and is to be checked (no server to ask),
    // never saved; what the list then meets with the server down follows.
    EXPECT_TRUE(abierto);
    EXPECT_EQ(rec().prompts().value(0), testsupport::QuizasHecha);
    EXPECT_FALSE(rec().prompts().contains(Grabado));
    testsupport::ClusterPropio::arranca();
    losCommitsSiguen();
    // Stored once, by the commit that waited: never run again.
    EXPECT_EQ(gastosDe(QStringLiteral("D1")), QStringLiteral("1"));
}

// A save begun while the server restarts (fast, and still recovering) or
// is stopped for a moment waits for it, showing "Esperando al servidor de
// datos…", and then saves once, telling its own success; the operator is
// never told that the program ends. Form43 renews its connection before
// its call; the expense editor's call finds its session lost and the trap
// reconnects.
TEST_F(ReinicioTest, ASaveWhileTheServerRestartsOrIsStoppedWaitsAndSavesOnce)
{
    db().exec(
        QStringLiteral("INSERT INTO parametrosbanca (id, msgticket, tiempo_anula, name_duroz, tasa_venta, "
                       "tasa_premio, montom) VALUES (1, 'M', 5, 'BANCA', 2, 3, 5)"));
    menugastos* lista = gastosDelPrimero();
    ASSERT_NE(lista, nullptr);
    struct Caso {
        Ausencia ausencia;
        Grabacion grabacion;
        const char* valor;
    };
    const Caso casos[] = {{Ausencia::Reinicio, Grabacion::Parametros, "TRAS EL REINICIO"},
                          {Ausencia::Detenido, Grabacion::Parametros, "TRAS LA PARADA"},
                          {Ausencia::Reinicio, Grabacion::Gasto, "R2"},
                          {Ausencia::Detenido, Grabacion::Gasto, "D2"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.valor);
        rec().clear();
        const QString valor = QString::fromLatin1(caso.valor);
        bool abierto = true;
        bool espera = false;
        // The window is open, filled, when the server goes.
        const Clic graba = [&](const std::function<void()>& clic) {
            espera = mientrasVuelve(caso.ausencia, clic);
        };
        if (caso.grabacion == Grabacion::Parametros)
            grabaParametros(valor, graba);
        else
            abierto = grabaGasto(lista, valor, graba);
        EXPECT_TRUE(espera);
        EXPECT_FALSE(diceFinalizando(rec().prompts()))
            << rec().prompts().join(QLatin1Char('|')).toStdString();
        if (caso.grabacion == Grabacion::Parametros) {
            EXPECT_EQ(rec().prompts(), QStringList{ParametrosGrabados});
            EXPECT_EQ(parametrosCon(valor), QStringLiteral("1"));
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM parametrosbanca")),
                      QStringLiteral("1"));
        } else {
            EXPECT_FALSE(abierto);
            // Its session went with the server: it is told lost and tried
            // again, once the server is back.
            EXPECT_EQ(rec().prompts(), (QStringList{SeIntentaraDeNuevo, Grabado}));
            EXPECT_EQ(gastosDe(valor), QStringLiteral("1"));
        }
    }
}

// The login waits for a server that restarts and then logs in.
TEST_F(ReinicioTest, ALoginWhileTheServerRestartsWaitsAndLogsIn)
{
    db().exec(QStringLiteral("INSERT INTO operador (operador, nombreope, claveope, permisooperador) VALUES "
                             "('ADMIN', 'Administrador', 'admin2007', '01-02-')"));
    auto* login = qobject_cast<core::Form21*>(windowRegistry().show(QStringLiteral("Form21")));
    ASSERT_NE(login, nullptr);
    platform::ui::doEvents();
    login->Text1->setText(QStringLiteral("ADMIN"));
    login->Text2->setText(QStringLiteral("admin2007"));
    login->Text3->setEditText(QStringLiteral("127.0.0.1"));
    login->Text4->setText(db().name());
    rec().clear();
    const bool espera = mientrasVuelve(Ausencia::Reinicio, [login] { login->conectar(); });
    EXPECT_TRUE(espera);
    EXPECT_TRUE(rec().boxes().isEmpty()) << rec().prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_NE(windowRegistry().find(QStringLiteral("Form1")), nullptr);
    EXPECT_EQ(core::sesion().usuarioactual, QStringLiteral("ADMIN"));
    EXPECT_TRUE(core::sesion().conexion.isOpen());
}

// A server kept down past the bound: the save waits for it once, then the
// failed opening is told in words that do not say the program ends (it
// goes on), and nothing is stored.
TEST_F(ReinicioTest, ASaveWhileTheServerStaysDownIsToldTrulyAndStoresNothing)
{
    db().exec(
        QStringLiteral("INSERT INTO parametrosbanca (id, msgticket, tiempo_anula, name_duroz, tasa_venta, "
                       "tasa_premio, montom) VALUES (1, 'M', 5, 'BANCA', 2, 3, 5)"));
    menugastos* lista = gastosDelPrimero();
    ASSERT_NE(lista, nullptr);
    platform::db::setServerWaitBound(std::chrono::seconds(1));
    for (const Grabacion grabacion : {Grabacion::Parametros, Grabacion::Gasto}) {
        const bool parametros = grabacion == Grabacion::Parametros;
        SCOPED_TRACE(parametros ? "Form43" : "editagasto");
        rec().clear();
        bool abierto = false;
        int esperas = 0;
        // The window is open, filled, when the server stops.
        const Clic graba = [&](const std::function<void()>& clic) {
            testsupport::ClusterPropio::para();
            esperas = esperasDurante(clic);
        };
        if (parametros)
            grabaParametros(QStringLiteral("NUNCA"), graba);
        else
            abierto = grabaGasto(lista, QStringLiteral("N1"), graba);
        const QStringList dichos = rec().prompts();
        testsupport::ClusterPropio::arranca();
        db().reconecta();
        // Form43 opens twice: its renewal waits the bound, its trap's
        // reconnection, in the same action, only tries once, shown as the
        // wait it is. The editor opens once. The server that cannot be
        // reached is told once, then the trap's failed reconnection, then
        // that the save was not done.
        // What the list meets afterwards with the server down follows, told
        // the same way.
        EXPECT_EQ(esperas, parametros ? 2 : 1);
        EXPECT_TRUE(testsupport::esNoConecta(dichos.value(0))) << dichos.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(dichos.value(1), FallaConexion) << dichos.join(QLatin1Char('|')).toStdString();
        // The save was not done, and the operator reads so.
        EXPECT_EQ(dichos.value(2), core::NoCompletada);
        EXPECT_FALSE(diceFinalizando(dichos));
        EXPECT_EQ(rec().programEnds(), 0);
        if (parametros) {
            EXPECT_EQ(parametrosCon(QStringLiteral("NUNCA")), QStringLiteral("0"));
        } else {
            EXPECT_TRUE(abierto);
            EXPECT_EQ(gastosDe(QStringLiteral("N1")), QStringLiteral("0"));
        }
    }
}
