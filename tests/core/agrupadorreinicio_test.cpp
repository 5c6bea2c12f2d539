// The program behind a real connection pooler when the server behind it
// restarts or stops (on a cluster of the suite's own, tests/support/
// cluster-propio): a message whose commit waits is told done once the
// server is back, or told possibly sent while it stays down, and never
// sent again; a login while the server is down names the pooler that does
// not reach it.

#include "agrupadorprueba.h"
#include "clusterpropio.h"
#include "esperavisible.h"
#include "sinconexion.h"

#include "platform/ui/serverwaitwindow.h"

using namespace agrupadorprueba;
using core::Form21;

namespace {

[[maybe_unused]] const auto* const cluster = ::testing::AddGlobalTestEnvironment(
    new testsupport::ClusterPropio);

// The longest an operator may look at the program after a press without
// the wait cursor or the wait window saying that it waits.
constexpr qint64 SinEsperaMs = 2000;

// The program's wait cursor and window, installed for a case and taken
// away at its end.
struct EsperaDelPrograma {
    EsperaDelPrograma() { platform::ui::installServerWaitWindow(); }
    ~EsperaDelPrograma()
    {
        platform::db::setServerWaitHook({});
        platform::db::setAnswerWaitHook({});
        platform::db::setWaitPaintHook({});
    }
};

// The same message behind the pooler, when its commit waits (for a
// synchronous standby that never connects) and the server restarts: the
// pooler loses its server connections and the program its session; the
// program waits for the server through the pooler, learns that the message
// went and says so as if its answer had come, sending nothing again. From
// the press to that answer, no stretch of more than two seconds passes
// without the wait cursor or the wait window.
TEST_F(AgrupadorTest, AMessageCommittedAcrossARestartBehindThePoolerIsToldDoneAndGoesOnce)
{
    const Agrupador agrupador;
    Form18* w = abreConLosCommitsRetenidos(agrupador);
    ASSERT_NE(w, nullptr);
    const EsperaDelPrograma programa;
    const testsupport::EsperaVisible visible([] { return 0; });
    qint64 respuesta = -1;
    rec_.onShow([&](const testsupport::RecordedBox&) {
        if (respuesta < 0)
            respuesta = visible.ahora();
    });
    std::atomic<bool> terminado = false;
    std::thread servidor([&] {
        esperaUnCommitRetenido(terminado);
        testsupport::ClusterPropio::reinicia();
        db_->reconecta();
        db_->exec(QStringLiteral("ALTER SYSTEM RESET synchronous_standby_names"));
        db_->exec(QStringLiteral("SELECT pg_reload_conf()"));
    });
    const qint64 pulsado = visible.ahora();
    w->Command1->click();
    terminado = true;
    servidor.join();
    rec_.onShow({});
    EXPECT_LE(visible.mayorTramoSinEspera(pulsado, respuesta < 0 ? visible.ahora() : respuesta), SinEsperaMs);
    EXPECT_EQ(rec_.prompts(), QStringList{Enviado});
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("30"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(DISTINCT xmin::text) FROM mensajes")),
              QStringLiteral("1"));
}

// The same message behind the pooler, its commit waiting, when the server
// stops and stays down past the program's wait (shortened here): through
// the pooler, which takes the program's logins and cannot reach the
// server, the program cannot tell what became of the message; it says so
// (the next press, once the server answers, finds out first), and sends
// nothing again. Once the server is back the
// message is there, once.
TEST_F(AgrupadorTest, AMessageWhoseServerStaysDownBehindThePoolerIsToldLostAndNotSentAgain)
{
    const Agrupador agrupador;
    Form18* w = abreConLosCommitsRetenidos(agrupador);
    ASSERT_NE(w, nullptr);
    std::atomic<bool> terminado = false;
    std::thread servidor([&] {
        esperaUnCommitRetenido(terminado);
        testsupport::ClusterPropio::para();
    });
    {
        const testsupport::EsperaCorta corta(std::chrono::seconds(3));
        w->Command1->click();
    }
    terminado = true;
    servidor.join();
    testsupport::ClusterPropio::arranca();
    db_->reconecta();
    db_->exec(QStringLiteral("ALTER SYSTEM RESET synchronous_standby_names"));
    db_->exec(QStringLiteral("SELECT pg_reload_conf()"));
    EXPECT_EQ(rec_.prompts(), QStringList{testsupport::MensajeEnDuda});
    EXPECT_EQ(w->Text1->text(), QStringLiteral("Cierre temprano"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("30"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(DISTINCT xmin::text) FROM mensajes")),
              QStringLiteral("1"));
}

// The operator logs in while the server restarts behind the pooler: the
// server runs and refuses every login as one starting up (recovering)
// until the program shows that it waits, and then takes sessions. The
// pooler takes the program's login and holds its first calls until it
// reaches the server. The login then opens; from its start to its end no
// stretch of more than two seconds passes without the wait cursor or the
// wait window.
TEST_F(AgrupadorTest, ALoginWhileTheServerRestartsBehindThePoolerShowsTheWaitAllAlong)
{
    const Agrupador agrupador;
    // The pooler has met the server once, as it has in an office.
    ASSERT_TRUE(conectaPorAgrupador(agrupador));
    core::sesion().conexion.close();
    testsupport::ClusterPropio::reiniciaEnRecuperacion();
    const EsperaDelPrograma programa;
    const testsupport::EsperaVisible visible([] { return 0; });
    std::atomic<bool> mostrada = false;
    std::atomic<bool> terminado = false;
    const platform::db::ServerWaitHook antes = platform::db::serverWaitHook();
    platform::db::setServerWaitHook([&](bool esperando) {
        mostrada = mostrada || esperando;
        antes(esperando);
    });
    std::thread servidor([&] {
        while (!mostrada && !terminado)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        testsupport::ClusterPropio::promueve();
    });
    const qint64 desde = visible.ahora();
    const bool abierta = conectaPorAgrupador(agrupador);
    const qint64 hasta = visible.ahora();
    terminado = true;
    servidor.join();
    platform::db::setServerWaitHook(antes);
    db_->reconecta();
    EXPECT_TRUE(abierta);
    EXPECT_TRUE(mostrada);
    EXPECT_LE(visible.mayorTramoSinEspera(desde, hasta), SinEsperaMs);
    EXPECT_TRUE(rec_.prompts().isEmpty()) << qPrintable(rec_.prompts().join(QLatin1Char('\n')));
}

// The server behind the pooler is away: stopped after the pooler served
// logins, stopped before the pooler ever reached it (the pooler started
// while the server was down), or restarting and refusing every login for
// longer than the wait, the pooler set as server/README.md says, its own
// times left as they come: it takes the login and then holds the login,
// or its first call, without a word to it. Once the wait (shortened here
// to its one try) is over, the login window's box says it cannot connect
// and, beneath, names the pooler and says that it does not reach the
// server, never its room; then the window's own message. The window
// stays.
TEST_F(AgrupadorIngresoTest, AServerAwayBehindThePoolerIsToldAsThePoolerNotReachingIt)
{
    struct Caso {
        const char* nombre;
        bool servidas; // the pooler served logins before
        void (*aleja)();
        void (*vuelve)();
    };
    const Caso casos[] = {
        {"stopped after serving logins", true, testsupport::ClusterPropio::para,
         testsupport::ClusterPropio::arranca},
        {"stopped before the pooler started", false, testsupport::ClusterPropio::para,
         testsupport::ClusterPropio::arranca},
        {"restarting after serving logins", true, testsupport::ClusterPropio::reiniciaEnRecuperacion,
         testsupport::ClusterPropio::promueve},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        rec_.clear();
        // As a program just started: no session of the operator's yet.
        core::sesion().servidor.clear();
        std::optional<Agrupador> agrupador;
        if (caso.servidas) {
            agrupador.emplace();
            Cliente otraEstacion(*agrupador, db_->name());
            ASSERT_EQ(otraEstacion.filas("SELECT 1").size(), 1u);
        }
        caso.aleja();
        if (!caso.servidas)
            agrupador.emplace();
        Form21* login = nullptr;
        {
            const testsupport::EsperaCorta corta;
            login = ingresaPor(*agrupador);
        }
        caso.vuelve();
        db_->reconecta();
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(rec_.prompts(), (QStringList{testsupport::noConecta(noLlega(*agrupador)), FallaConexion}));
        EXPECT_FALSE(rec_.prompts().join(QLatin1Char('|')).contains(QLatin1String("default_pool_size")));
        EXPECT_TRUE(login->isVisible());
        login->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
