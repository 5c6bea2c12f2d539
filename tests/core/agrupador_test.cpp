// The program behind a real connection pooler (pgbouncer, started by the
// test in front of the suite's shared cluster) set as server/README.md
// tells: a
// message to every seller that waits on a lock is never cut, with room in
// the pooler or with its room full, and is answered as soon as it commits;
// the settings the program fixes reach its session though the pooler
// ignores the startup options; a pooler set otherwise (a mode where the
// session does not keep its server process, the options refused, sessions
// handed on without being cleared) is refused at login, in words that say
// what to set.

#include "agrupadorprueba.h"

using namespace agrupadorprueba;

namespace {

// The room the pooler has when the message waits.
enum class Sala { ConSitio, Llena };

class AgrupadorEsperaTest : public AgrupadorTest, public ::testing::WithParamInterface<Sala> {};

// A message to every seller waits on a lock another session holds, behind
// the pooler, until the program has asked after it: the program asks after
// the call's server process
// (found by the key it holds, not by the pooler's own number for it) and
// finds it at work, so the call is never cut and never run again beside
// it. With the pooler's room full (two other clients hold the rest), the
// session that would ask waits inside the pooler for a server connection:
// the call's own answer ends that wait once the lock goes. Either way the
// window says "Mensaje enviado con exito!" alone, after the lock went and
// at once (the session that asks is left at once, not after its own
// opening's time: a minute), and the thirty rows are one transaction's.
TEST_P(AgrupadorEsperaTest, AMessageWaitingOnALockGoesOnceAndIsAnsweredAsSoonAsItCommits)
{
    const Agrupador agrupador;
    // Through a proxy that counts the program's connections that ended.
    testsupport::ProxyCorte proxy(Agrupador::host(), agrupador.puerto());
    ASSERT_TRUE(conectaPor(proxy.puerto()));
    Form18* w = abreParaTodos();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Combo1->count(), 31);
    std::vector<std::unique_ptr<Cliente>> otros;
    if (GetParam() == Sala::Llena)
        for (int i = 0; i < 2; ++i) {
            otros.push_back(std::make_unique<Cliente>(agrupador, db_->name()));
            otros.back()->filas("SELECT 1");
        }
    db_->exec(QStringLiteral("BEGIN; LOCK TABLE mensajes IN SHARE MODE"));
    // Each wait of the server's side also ends once the window's handler
    // has returned, so that a window that went another way fails the test
    // instead of holding it.
    std::atomic<bool> terminado = false;
    std::atomic<bool> liberado = false;
    std::optional<bool> esperabaSala;
    QElapsedTimer desdeLiberado;
    std::thread servidor([&] {
        QString pid;
        while (pid.isEmpty() && !terminado) {
            pid = db_->poll(
                QStringLiteral("SELECT min(pid) FROM pg_stat_activity WHERE datname = current_database()"
                               " AND usename = 'duroz' AND wait_event_type = 'Lock'"));
            if (pid.isEmpty())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // With room, the lock goes once the program's question has been
        // answered (the call at work) and its session closed; with the
        // room full, once the question waits for a server connection.
        const int cerradas = proxy.conexionesTerminadas();
        if (GetParam() == Sala::ConSitio)
            while (proxy.conexionesTerminadas() == cerradas && !terminado)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (GetParam() == Sala::Llena) {
            while (enEspera(agrupador) == 0 && !terminado)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            esperabaSala = enEspera(agrupador) > 0;
        }
        liberado = true;
        desdeLiberado.start();
        db_->exec(QStringLiteral("COMMIT"));
    });
    std::optional<bool> trasLiberar;
    qint64 tras = -1;
    rec_.onShow([&](const testsupport::RecordedBox&) {
        trasLiberar = liberado.load();
        if (liberado)
            tras = desdeLiberado.elapsed();
    });
    w->Command1->click();
    terminado = true;
    servidor.join();
    rec_.onShow({});
    if (GetParam() == Sala::Llena) {
        EXPECT_EQ(esperabaSala, std::optional<bool>(true));
    }
    EXPECT_EQ(rec_.prompts(), QStringList{Enviado});
    EXPECT_EQ(trasLiberar, std::optional<bool>(true));
    // At once: the question's opening, left to its own time, would have
    // held the answer some fifty seconds past the lock's end; half a minute
    // leaves a loaded machine its slowness either way.
    EXPECT_GE(tras, 0);
    EXPECT_LT(tras, 30'000);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("30"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(DISTINCT codvendedor) FROM mensajes")),
              QStringLiteral("30"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(DISTINCT xmin::text) FROM mensajes")),
              QStringLiteral("1"));
    EXPECT_TRUE(w->Text1->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Sala, AgrupadorEsperaTest, ::testing::Values(Sala::ConSitio, Sala::Llena),
                         [](const auto& caso) {
                             return std::string(caso.param == Sala::ConSitio ? "ConSitio" : "Llena");
                         });

// The same message behind the pooler, when only the program's side of its
// connection is cut while it waits on a lock (a proxy between the program
// and the pooler drops it; the pooler's side and the server's process go
// on): the program ends that process, found by its key, before it sends
// the message again, so every seller gets it once, in one transaction.
TEST_F(AgrupadorTest, AMessageCutOnTheProgramsSideBehindThePoolerGoesOnceToEverySeller)
{
    const Agrupador agrupador;
    testsupport::ProxyCorte proxy(Agrupador::host(), agrupador.puerto());
    qputenv("DUROZ_SSLMODE", "disable"); // the proxy reads the wire protocol in the clear
    ASSERT_TRUE(conectaPor(proxy.puerto()));
    Form18* w = abreParaTodos();
    ASSERT_NE(w, nullptr);
    {
        testsupport::CorteAlEsperar corte(*db_, proxy, QStringLiteral("LOCK TABLE mensajes IN SHARE MODE"));
        w->Command1->click();
        corte.termina();
    }
    EXPECT_EQ(rec_.prompts(), (QStringList{testsupport::Reintento, Enviado}));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("30"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(DISTINCT xmin::text) FROM mensajes")),
              QStringLiteral("1"));
    proxy.cortaTodas();
}

// The same message behind the pooler, when the path between the program and
// the pooler freezes while the message waits on a lock (nothing passes
// either way, nothing is closed; new connections pass). The program asks
// after the call's process through the pooler, by its key, every 15 s of
// silence, and waits while it is at work; the lock goes once the program
// has asked and closed its question's session (or once the message is
// sent again beside the waiting process, which must never be),
// the process commits and its answers never arrive: the program learns
// that the message went and says so, sending nothing again. Every seller
// gets it once.
TEST_F(AgrupadorTest, AMessageWhosePathFreezesBehindThePoolerIsToldDoneAndGoesOnce)
{
    const Agrupador agrupador;
    testsupport::ProxyCorte proxy(Agrupador::host(), agrupador.puerto());
    qputenv("DUROZ_SSLMODE", "disable");
    ASSERT_TRUE(conectaPor(proxy.puerto()));
    Form18* w = abreParaTodos();
    ASSERT_NE(w, nullptr);
    db_->exec(QStringLiteral("BEGIN; LOCK TABLE mensajes IN SHARE MODE"));
    // Each wait of the server's side also ends once the window's handler
    // has returned, so that a window that went another way fails the test
    // instead of holding it.
    std::atomic<bool> terminado = false;
    std::thread servidor([&] {
        QString pid;
        while (pid.isEmpty() && !terminado) {
            pid = db_->poll(
                QStringLiteral("SELECT min(pid) FROM pg_stat_activity WHERE datname = current_database()"
                               " AND usename = 'duroz' AND wait_event_type = 'Lock'"));
            if (pid.isEmpty())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const int cerradas = proxy.conexionesTerminadas();
        proxy.congelaTodas();
        const QString otraEspera =
            QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                           " AND usename = 'duroz' AND wait_event_type = 'Lock' AND pid <> %1")
                .arg(pid.isEmpty() ? QStringLiteral("0") : pid);
        while (proxy.conexionesTerminadas() == cerradas && db_->poll(otraEspera) != QStringLiteral("1") &&
               !terminado)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        db_->exec(QStringLiteral("COMMIT"));
    });
    EXPECT_FALSE(proxy.cortaSiTarda(std::chrono::seconds(150), [w] { w->Command1->click(); }));
    terminado = true;
    servidor.join();
    proxy.cortaTodas();
    EXPECT_EQ(rec_.prompts(), QStringList{core::HechaSinRespuesta});
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("30"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(DISTINCT xmin::text) FROM mensajes")),
              QStringLiteral("1"));
}

// An administrator's trigger on the messages takes every advisory lock of
// the process away (pg_advisory_unlock_all(): the session's key too) and
// then works a while (here it waits on a lock the test holds). The message
// goes silent; the program's question finds no process holding the
// session's key, which tells nothing (the process is at work without it):
// it is asked again within the action's wait, never taken for finished, and
// nothing is sent again. The lock goes once the program has asked twice
// (or has given up and opened a session to find out, which must never be):
// the message commits once and the window says so.
TEST_F(AgrupadorTest, AMessageWhoseProcessLostItsKeyIsWaitedForAndGoesOnce)
{
    trabajaSinLlaves();
    const Agrupador agrupador;
    testsupport::ProxyCorte proxy(Agrupador::host(), agrupador.puerto());
    ASSERT_TRUE(conectaPor(proxy.puerto()));
    Form18* w = abreParaTodos();
    ASSERT_NE(w, nullptr);
    db_->exec(QStringLiteral("SELECT pg_advisory_lock(104104)"));
    std::atomic<bool> terminado = false;
    std::thread servidor([&] {
        esperanLaLlave(1, terminado);
        const int antes = proxy.conexionesAceptadas();
        while (!terminado && proxy.conexionesAceptadas() < antes + 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        db_->exec(QStringLiteral("SELECT pg_advisory_unlock(104104)"));
    });
    w->Command1->click();
    terminado = true;
    servidor.join();
    db_->exec(QStringLiteral("SELECT pg_advisory_unlock_all()"));
    EXPECT_EQ(rec_.prompts(), QStringList{Enviado});
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("30"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(DISTINCT xmin::text) FROM mensajes")),
              QStringLiteral("1"));
}

// The same trigger, when only the program's side of the message's
// connection is cut while the trigger waits (the server's process goes on
// without its key): the program cannot find its process by the key, finds
// it by its pid and start at work still, and cannot tell whether it will
// commit. It never takes it for gone: within its wait (shortened here) it
// says it cannot tell whether the message went (the next press finds out
// first), and sends nothing again. The lock goes once the program's handler has
// returned (or once a second message waits on it, which must never be);
// the message then commits, once.
TEST_F(AgrupadorTest, AMessageCutWhileItsProcessHasNoKeyIsToldMaybeSentAndNotSentAgain)
{
    trabajaSinLlaves();
    const Agrupador agrupador;
    testsupport::ProxyCorte proxy(Agrupador::host(), agrupador.puerto());
    ASSERT_TRUE(conectaPor(proxy.puerto()));
    Form18* w = abreParaTodos();
    ASSERT_NE(w, nullptr);
    db_->exec(QStringLiteral("SELECT pg_advisory_lock(104104)"));
    std::atomic<bool> terminado = false;
    std::thread servidor([&] {
        esperanLaLlave(1, terminado);
        proxy.cortaLadoPrograma();
        esperanLaLlave(2, terminado);
        db_->exec(QStringLiteral("SELECT pg_advisory_unlock(104104)"));
    });
    {
        const testsupport::EsperaCorta corta(std::chrono::seconds(3));
        w->Command1->click();
    }
    terminado = true;
    servidor.join();
    db_->exec(QStringLiteral("SELECT pg_advisory_unlock_all()"));
    // Until the message's process has ended its transaction.
    while (db_->poll(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                    " AND usename = 'duroz' AND state <> 'idle'")) != QStringLiteral("0"))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    proxy.cortaTodas();
    EXPECT_EQ(rec_.prompts(), QStringList{testsupport::MensajeEnDuda});
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("30"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(DISTINCT xmin::text) FROM mensajes")),
              QStringLiteral("1"));
}

// Settings a holder of the login puts on it for the suite's database,
// made before the pooler's first server connection: behind a pooler that
// ignores the startup options, the program's session runs with its own
// values all the same, as it does straight to the server.
TEST_F(AgrupadorTest, SettingsPlantedOnTheLoginRoleDoNotReachTheSessionBehindThePooler)
{
    const char* const nombres[] = {"search_path",
                                   "DateStyle",
                                   "standard_conforming_strings",
                                   "statement_timeout",
                                   "lock_timeout",
                                   "idle_in_transaction_session_timeout",
                                   "idle_session_timeout",
                                   "default_transaction_read_only",
                                   "default_transaction_isolation",
                                   "synchronous_commit",
                                   "extra_float_digits",
                                   "plpgsql.extra_errors"};
    const auto valores = [&] {
        auto& c = core::sesion().conexion;
        c.execute(QStringLiteral("Retornafecha"));
        QStringList v;
        for (const char* n : nombres)
            v << QLatin1String(n) + QLatin1Char('=') +
                     c.execute(QStringLiteral("SELECT current_setting($1, true)"), {QString::fromLatin1(n)})
                         .value(0)
                         .toString();
        return v;
    };
    const QStringList propios = valores();
    for (const char* ajuste :
         {"search_path = public", "DateStyle = 'SQL, MDY'", "standard_conforming_strings = off",
          "statement_timeout = '5min'", "lock_timeout = '1ms'", "idle_in_transaction_session_timeout = '1ms'",
          "idle_session_timeout = '1h'", "default_transaction_read_only = on",
          "default_transaction_isolation = 'serializable'", "synchronous_commit = off",
          "extra_float_digits = -15", "plpgsql.extra_errors = 'all'"})
        db_->exec(
            QStringLiteral("ALTER ROLE duroz IN DATABASE %1 SET %2").arg(db_->name(), QLatin1String(ajuste)));
    const Agrupador agrupador;
    ASSERT_TRUE(conectaPorAgrupador(agrupador));
    EXPECT_EQ(valores(), propios);
    // A call writes.
    auto* w = abreParaTodos();
    ASSERT_NE(w, nullptr);
    w->Command1->click();
    EXPECT_EQ(rec_.prompts(), QStringList{Enviado});
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("30"));
}

// A pooler set otherwise than server/README.md tells is refused at login,
// in words that name what its administrator sets: a mode that gives the
// session's server process to others between its transactions or
// statements, the startup options refused, or sessions handed on without
// being cleared (a session of the program opened and closed before leaves
// its key on the server process the next one gets).
TEST_F(AgrupadorTest, APoolerSetOtherwiseIsRefusedAtLoginNamingWhatToSet)
{
    struct Caso {
        const char* nombre;
        QStringList ajustes;
        const char* dice;
        bool antesOtra;
    };
    const Caso casos[] = {
        {"transaction mode", {QStringLiteral("pool_mode = transaction")}, "pool_mode = session", false},
        {"statement mode", {QStringLiteral("pool_mode = statement")}, "pool_mode = session", false},
        {"the options refused",
         {QStringLiteral("ignore_startup_parameters = ")},
         "ignore_startup_parameters = options",
         false},
        {"sessions not cleared",
         {QStringLiteral("server_reset_query = ")},
         "server_reset_query = DISCARD ALL",
         true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const Agrupador agrupador(caso.ajustes);
        if (caso.antesOtra) {
            platform::db::Connection antes;
            EXPECT_NO_THROW(antes.open(cadenaPor(agrupador)));
        }
        const QString dice = refusalThrough(agrupador);
        EXPECT_TRUE(
            dice.startsWith(QStringLiteral("El agrupador de conexiones entre el programa y el servidor")))
            << qPrintable(dice);
        EXPECT_TRUE(dice.contains(QLatin1String(caso.dice))) << qPrintable(dice);
    }
    // Set as server/README.md tells, it lets the session in.
    const Agrupador agrupador;
    EXPECT_EQ(refusalThrough(agrupador), QString());
}

// The pooler's room for the database is full (other clients hold both its
// server connections): the pooler takes the program's login at once and
// holds the session's first call until the room frees. The wait for the
// server shows while the pooler holds it (the room is freed only once it
// shows), and the session then opens, its short second session at the
// login finding room too. Its opening is given the longest time, which the
// action's wait does not outlast: a wait that showed only at a new try (the
// first cut at its time) would show after the opening ended.
TEST_F(AgrupadorTest, AnOpeningThePoolerHoldsShowsTheWaitUntilTheSessionOpens)
{
    const Agrupador agrupador({QStringLiteral("default_pool_size = 2")});
    auto uno = std::make_unique<Cliente>(agrupador, db_->name());
    auto dos = std::make_unique<Cliente>(agrupador, db_->name());
    uno->filas("BEGIN");
    dos->filas("BEGIN");
    std::atomic<bool> mostrada = false;
    std::atomic<bool> terminado = false;
    bool retenidaAlMostrarse = false;
    const platform::db::ServerWaitHook antes = platform::db::serverWaitHook();
    platform::db::setServerWaitHook([&](bool esperando) {
        if (esperando)
            mostrada = true;
    });
    std::thread sala([&] {
        while (enEspera(agrupador) == 0 && !terminado)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        while (!mostrada && !terminado)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        retenidaAlMostrarse = mostrada && !terminado && enEspera(agrupador) > 0;
        uno.reset();
        dos.reset();
    });
    const QString rechazo = refusalThrough(agrupador, platform::db::Connection::MaxConnectionTimeout, true);
    terminado = true;
    sala.join();
    platform::db::setServerWaitHook(antes);
    EXPECT_TRUE(retenidaAlMostrarse);
    EXPECT_EQ(rechazo, QString());
}

} // namespace
