// The program behind a real connection pooler (pgbouncer, started by the
// test on a cluster of the suite's own) set as server/README.md tells: a
// message to every seller that waits on a lock is never cut, with room in
// the pooler or with its room full, and is answered as soon as it commits;
// the settings the program fixes reach its session though the pooler
// ignores the startup options; a pooler set otherwise (a mode where the
// session does not keep its server process, the options refused, sessions
// handed on without being cleared) is refused at login, in words that say
// what to set.

#include "agrupador.h"
#include "quizashecha.h"
#include "clusterpropio.h"
#include "cortealesperar.h"
#include "esperacorta.h"
#include "messagerecorder.h"
#include "proxycorte.h"
#include "sessiontest.h"
#include "testdb.h"
#include "ventanasprueba.h"

#include "core/conexion.h"
#include "core/form18.h"
#include "core/registerwindows.h"
#include "core/sesion.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/serverwait.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <optional>
#include <thread>
#include <vector>

using core::Form18;
using platform::ui::windowRegistry;
using testsupport::Agrupador;
using testsupport::MessageRecorder;
using testsupport::TestDatabase;

namespace {

[[maybe_unused]] const auto* const cluster = ::testing::AddGlobalTestEnvironment(
    new testsupport::ClusterPropio);

const QString Enviado = QStringLiteral("Mensaje enviado con exito!");

// A connection of the test's own through the pooler, as `usuario`.
class Cliente {
public:
    Cliente(const Agrupador& a, const QString& base, const char* usuario = testsupport::ProductRole,
            const char* clave = testsupport::ProductPassword)
        : c_(PQconnectdb(
              QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5 sslmode=disable")
                  .arg(Agrupador::host(), a.puerto(), base, QLatin1String(usuario), QLatin1String(clave))
                  .toUtf8()
                  .constData()))
    {
        if (PQstatus(c_) != CONNECTION_OK)
            throw std::runtime_error(std::string("cannot log in to the pooler: ") + PQerrorMessage(c_));
    }
    ~Cliente() { PQfinish(c_); }
    Cliente(const Cliente&) = delete;
    Cliente& operator=(const Cliente&) = delete;
    // Every row of the answer, its columns by name.
    std::vector<QHash<QString, QString>> filas(const char* sql)
    {
        PGresult* r = PQexec(c_, sql);
        std::vector<QHash<QString, QString>> filas;
        for (int i = 0; i < PQntuples(r); ++i) {
            QHash<QString, QString> fila;
            for (int j = 0; j < PQnfields(r); ++j)
                fila.insert(QString::fromUtf8(PQfname(r, j)), QString::fromUtf8(PQgetvalue(r, i, j)));
            filas.push_back(fila);
        }
        PQclear(r);
        return filas;
    }

private:
    PGconn* c_;
};

class AgrupadorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_TEST_CLUSTER();
        db_ = std::make_unique<TestDatabase>();
        db_->exec(QStringLiteral(
            "INSERT INTO vendedor (codvendedor, nombre_vend, estado_vend)"
            " SELECT lpad(g::text, 5, '0'), 'VENDEDOR ' || g, '1' FROM generate_series(1, 30) g"));
        testsupport::conectaSesion(*db_);
        core::sesion().usuarioactual = QStringLiteral("ADMIN");
        ventanasprueba::limpiaVentanas();
        core::registerWindows(windowRegistry());
    }

    void TearDown() override
    {
        ventanasprueba::limpiaVentanas();
        core::sesion() = core::Sesion();
        qunsetenv("DUROZ_PUERTO");
        qunsetenv("DUROZ_SSLMODE");
    }

    // The shared session, and every window that opens its own, through
    // the pooler (or through a proxy in front of it, at `puerto`), opened
    // anew.
    static bool conectaPorAgrupador(const Agrupador& a) { return conectaPor(a.puerto()); }
    static bool conectaPor(const QString& puerto)
    {
        qputenv("DUROZ_PUERTO", puerto.toLatin1());
        core::sesion().servidor = Agrupador::host();
        core::sesion().puerto = puerto;
        core::reconstruyecadenaconexion();
        return core::abreconexion(core::sesion().conexion, 0, 3);
    }

    // A session of the program through the pooler, or the words of its
    // refusal; `esperando`, opened as the program opens its own.
    QString refusalThrough(const Agrupador& a, bool esperando = false,
                           int segundos = platform::db::Connection::DefaultConnectionTimeout)
    {
        platform::db::Connection c;
        try {
            const QString datos =
                QStringLiteral("Provider=sqloledb;Network Library=DBMSSOCN;Data Source=%1,%2;"
                               "Initial Catalog=%3;User id=%4;Password=%5")
                    .arg(Agrupador::host(), a.puerto(), db_->name(), QLatin1String(testsupport::ProductRole),
                         QLatin1String(testsupport::ProductPassword));
            // The program's own openings wait for a server that is not
            // taking sessions yet, showing it.
            if (esperando)
                c.openWaiting(datos, segundos);
            else
                c.open(datos, segundos);
        } catch (const platform::db::DbError& e) {
            return e.description();
        }
        return {};
    }

    // The pooler's clients of the suite's database kept waiting for a
    // server connection of its room.
    int enEspera(const Agrupador& a)
    {
        Cliente admin(a, QStringLiteral("pgbouncer"), "postgres", "postgres");
        int esperan = 0;
        for (const auto& fila : admin.filas("SHOW POOLS"))
            if (fila.value(QStringLiteral("database")) == db_->name())
                esperan += fila.value(QStringLiteral("cl_waiting")).toInt();
        return esperan;
    }

    Form18* abreParaTodos()
    {
        auto* w = windowRegistry().get<Form18>(QStringLiteral("Form18"));
        if (!w)
            return nullptr;
        w->showModeless();
        w->Combo1->setCurrentIndex(w->Combo1->count() - 1);
        w->Text1->setText(QStringLiteral("Cierre temprano"));
        return w;
    }

    // Every commit waits for a synchronous standby that never connects;
    // taken by the server (a new process starts with what it took), so the
    // program's process takes it before its next statement.
    void retieneLosCommits()
    {
        db_->exec(QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = 'nadie'"));
        db_->exec(QStringLiteral("SELECT pg_reload_conf()"));
        while (db_->poll(QStringLiteral("SELECT setting FROM pg_file_settings WHERE name = "
                                        "'synchronous_standby_names' AND applied")) !=
               QStringLiteral("nadie"))
            std::this_thread::yield();
    }

    // Until the program's commit waits for the standby, or `terminado`.
    void esperaUnCommitRetenido(const std::atomic<bool>& terminado)
    {
        QString pid;
        while (pid.isEmpty() && !terminado)
            pid = db_->poll(QStringLiteral("SELECT min(pid) FROM pg_stat_activity WHERE usename = 'duroz'"
                                           " AND wait_event = 'SyncRep'"));
    }

    std::unique_ptr<TestDatabase> db_;
    MessageRecorder rec_;
};

// The room the pooler has when the message waits.
enum class Sala { ConSitio, Llena };

class AgrupadorEsperaTest : public AgrupadorTest, public ::testing::WithParamInterface<Sala> {};

// A message to every seller waits 24 s on a lock another session holds,
// behind the pooler: the program asks after the call's server process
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
    ASSERT_TRUE(conectaPorAgrupador(agrupador));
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
        while (pid.isEmpty() && !terminado)
            pid = db_->poll(
                QStringLiteral("SELECT min(pid) FROM pg_stat_activity WHERE datname = current_database()"
                               " AND usename = 'duroz' AND wait_event_type = 'Lock'"));
        const QDeadlineTimer veinticuatro(std::chrono::seconds(24));
        while (!veinticuatro.hasExpired() && !terminado)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // With the room full, the lock goes once the program's question
        // waits for a server connection.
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

// The pooler's room for the database is full (another client holds its one
// server connection): the pooler takes the program's login at once and
// holds the session's first call until the room frees. The wait for the
// server shows while the pooler holds it (the room is freed only once it
// shows), and the session then opens. Its opening is given the longest
// time, which the action's wait does not outlast: a wait that showed only
// at a new try (the first cut at its time) would show after the opening
// ended.
TEST_F(AgrupadorTest, AnOpeningThePoolerHoldsShowsTheWaitUntilTheSessionOpens)
{
    const Agrupador agrupador({QStringLiteral("default_pool_size = 1")});
    auto otro = std::make_unique<Cliente>(agrupador, db_->name());
    otro->filas("SELECT 1");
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
        otro.reset();
    });
    const QString rechazo = refusalThrough(agrupador, true, platform::db::Connection::MaxConnectionTimeout);
    terminado = true;
    sala.join();
    platform::db::setServerWaitHook(antes);
    EXPECT_TRUE(retenidaAlMostrarse);
    EXPECT_EQ(rechazo, QString());
}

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
// silence, and waits while it is at work; the lock goes 24 s after the
// message began to wait on it, once the program has asked (or once the
// message is sent again beside the waiting process, which must never be),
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
        while (pid.isEmpty() && !terminado)
            pid = db_->poll(
                QStringLiteral("SELECT min(pid) FROM pg_stat_activity WHERE datname = current_database()"
                               " AND usename = 'duroz' AND wait_event_type = 'Lock'"));
        const QDeadlineTimer veinticuatro(std::chrono::seconds(24));
        const int antes = proxy.conexionesAceptadas();
        proxy.congelaTodas();
        const QString otraEspera =
            QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                           " AND usename = 'duroz' AND wait_event_type = 'Lock' AND pid <> %1")
                .arg(pid.isEmpty() ? QStringLiteral("0") : pid);
        while ((proxy.conexionesAceptadas() == antes || !veinticuatro.hasExpired()) &&
               db_->poll(otraEspera) != QStringLiteral("1") && !terminado)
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

// The same message behind the pooler, when its commit waits (for a
// synchronous standby that never connects) and the server restarts: the
// pooler loses its server connections and the program its session; the
// program waits for the server through the pooler, learns that the message
// went and says so as if its answer had come, sending nothing again.
TEST_F(AgrupadorTest, AMessageCommittedAcrossARestartBehindThePoolerIsToldDoneAndGoesOnce)
{
    const Agrupador agrupador;
    ASSERT_TRUE(conectaPorAgrupador(agrupador));
    Form18* w = abreParaTodos();
    ASSERT_NE(w, nullptr);
    retieneLosCommits();
    std::atomic<bool> terminado = false;
    std::thread servidor([&] {
        esperaUnCommitRetenido(terminado);
        testsupport::ClusterPropio::reinicia();
        db_->reconecta();
        db_->exec(QStringLiteral("ALTER SYSTEM RESET synchronous_standby_names"));
        db_->exec(QStringLiteral("SELECT pg_reload_conf()"));
    });
    w->Command1->click();
    terminado = true;
    servidor.join();
    EXPECT_EQ(rec_.prompts(), QStringList{Enviado});
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("30"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(DISTINCT xmin::text) FROM mensajes")),
              QStringLiteral("1"));
}

// The same message behind the pooler, its commit waiting, when the server
// stops and stays down past the program's wait (shortened here): through
// the pooler, which takes the program's logins and cannot reach the
// server, the program cannot tell what became of the message; it says the
// message may have gone and is to be checked before it is sent again, and
// sends nothing again. Once the server is back the
// message is there, once.
TEST_F(AgrupadorTest, AMessageWhoseServerStaysDownBehindThePoolerIsToldLostAndNotSentAgain)
{
    const Agrupador agrupador;
    ASSERT_TRUE(conectaPorAgrupador(agrupador));
    Form18* w = abreParaTodos();
    ASSERT_NE(w, nullptr);
    retieneLosCommits();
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
    EXPECT_EQ(rec_.prompts(), QStringList{testsupport::QuizasHecha});
    EXPECT_EQ(w->Text1->text(), QStringLiteral("Cierre temprano"));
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
            EXPECT_NO_THROW(
                antes.open(QStringLiteral("Provider=sqloledb;Network Library=DBMSSOCN;Data Source=%1,%2;"
                                          "Initial Catalog=%3;User id=%4;Password=%5")
                               .arg(Agrupador::host(), agrupador.puerto(), db_->name(),
                                    QLatin1String(testsupport::ProductRole),
                                    QLatin1String(testsupport::ProductPassword))));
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

} // namespace
