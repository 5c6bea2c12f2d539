// The program's calls while server/load replaces the procedures: calls
// made in a tight loop on kept sessions, through the data layer as the
// windows make them, are never refused while loads commit one after
// another.

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "serverscripts.h"
#include "testdb.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

using testsupport::TestDatabase;

namespace {

// The sessions calling at once (more than the machine has cores: a call
// set aside between its two lookups widens the moment a commit can meet),
// the administrator's sessions that make them plan their calls anew, and
// the loads made while they call.
constexpr int Sesiones = 16;
constexpr int Replanificadoras = 3;
constexpr int Cargas = 12;

// The last change a load makes before its commit (server/acceso.sql),
// after its trial of the next load: the test makes the same change in a
// transaction of its own, which holds the load there until it is rolled
// back.
const char* const UltimoCambio =
    "GRANT EXECUTE ON FUNCTION pg_catalog.pg_show_all_file_settings() TO duroz_dueno";

// The threads' work, done only while a load commits: the threads wait,
// idle, between one load's commit and the next. Each round is opened, the
// test waits until every thread is at its work (a call that waits for the
// load may not end before the load goes on), and closed, the test waiting
// until every thread is idle again.
class Compuerta {
public:
    explicit Compuerta(int hilos) : hilos_(hilos) {}

    // A thread's life: its work done over and over in each round, until
    // the end.
    void trabaja(const std::function<void()>& trabajo)
    {
        int vista = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> l(m_);
                ++parados_;
                cambio_.notify_all();
                cambio_.wait(l, [&] { return fin_ || (abierta_ && ronda_ != vista); });
                --parados_;
                if (fin_)
                    return;
                vista = ronda_;
            }
            {
                const std::lock_guard<std::mutex> g(m_);
                ++dentro_;
                cambio_.notify_all();
            }
            while (abierta_)
                trabajo();
        }
    }
    // Opens a round; returns once every thread is at its work.
    void abre()
    {
        std::unique_lock<std::mutex> l(m_);
        ++ronda_;
        dentro_ = 0;
        abierta_ = true;
        cambio_.notify_all();
        cambio_.wait(l, [&] { return dentro_ == hilos_; });
    }
    // Closes the round; returns once every thread is idle.
    void cierra()
    {
        std::unique_lock<std::mutex> l(m_);
        abierta_ = false;
        cambio_.wait(l, [&] { return parados_ == hilos_; });
    }
    void termina()
    {
        const std::lock_guard<std::mutex> g(m_);
        fin_ = true;
        cambio_.notify_all();
    }

private:
    const int hilos_;
    std::mutex m_;
    std::condition_variable cambio_;
    std::atomic<bool> abierta_{false};
    bool fin_ = false;
    int ronda_ = 0;
    int dentro_ = 0;
    int parados_ = 0;
};

} // namespace

// Each session calls xDSPLOT '4', 'A' (the lotteries' list of the windows)
// as fast as it can while a load commits. Beside them, sessions of the
// administrator make and drop a schema and a function of their own over
// and over: every session's prepared call is then planned anew, its names
// resolved again, thousands of times a second, so that a call resolving
// the schema's name just before a load's commit and the procedure's just
// after it is likely (a load that drops and makes schema proc anew has a
// few such calls refused in every run, "function proc.xdsplot(...) does
// not exist"). None is refused. Only a load's commit can refuse a call:
// each load is held at its last change, past its trial of the next load,
// until every thread is at work, and they work until its transaction has
// ended; between loads they wait, idle, on the sessions they keep.
TEST(ServerLoadCallsTest, CallsOnKeptSessionsAreNeverRefusedWhileLoadsCommit)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase db;
    const QString conexion = db.connectionString();

    std::atomic<long long> llamadas{0};
    std::atomic<int> abiertas{0};
    std::mutex cerrojo;
    QStringList rechazos;
    const auto rechazada = [&](const QString& como) {
        const std::lock_guard<std::mutex> guarda(cerrojo);
        rechazos << como;
    };
    Compuerta compuerta(Sesiones + Replanificadoras);
    std::vector<std::thread> hilos;
    for (int i = 0; i < Sesiones; ++i)
        hilos.emplace_back([&] {
            platform::db::Connection c;
            try {
                c.open(conexion);
            } catch (const platform::db::DbError& e) {
                rechazada(QStringLiteral("the opening: ") + e.description());
            }
            ++abiertas;
            compuerta.trabaja([&] {
                try {
                    c.execute(QStringLiteral("xDSPLOT '4', 'A'"));
                    ++llamadas;
                } catch (const platform::db::DbError& e) {
                    rechazada(QString::number(e.number()) + QLatin1Char(' ') + e.description());
                }
            });
        });
    for (int i = 0; i < Replanificadoras; ++i)
        hilos.emplace_back([&, i] {
            PGconn* a = PQconnectdb(QStringLiteral("host=%1 port=%2 dbname=%3")
                                        .arg(TestDatabase::host(), TestDatabase::port(), db.name())
                                        .toUtf8()
                                        .constData());
            const QByteArray sql = QStringLiteral(
                                       "CREATE SCHEMA planes_%1; CREATE FUNCTION planes_%1.f() RETURNS"
                                       " integer LANGUAGE sql AS 'SELECT 1'; DROP SCHEMA planes_%1"
                                       " CASCADE")
                                       .arg(i)
                                       .toUtf8();
            compuerta.trabaja([&] {
                if (PQstatus(a) == CONNECTION_OK)
                    PQclear(PQexec(a, sql.constData()));
            });
            PQfinish(a);
        });
    const auto fin = qScopeGuard([&] {
        compuerta.termina();
        for (std::thread& t : hilos)
            t.join();
    });
    while (abiertas < Sesiones)
        std::this_thread::yield();
    ASSERT_TRUE(rechazos.isEmpty()) << rechazos.value(0).toStdString();

    // The test's rollback ends the hold at once, however slow the machine;
    // the load's lock time-out must not end it first.
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("DUROZ_LOAD_LOCK_TIMEOUT"), QStringLiteral("600"));
    const QString retenedor = db.scalar(QStringLiteral("SELECT pg_backend_pid()"));
    int hechas = 0;
    for (int i = 0; i < Cargas; ++i) {
        db.exec(QStringLiteral("BEGIN; %1").arg(QLatin1String(UltimoCambio)));
        QProcess carga;
        carga.setProcessEnvironment(entorno);
        serverscripts::start(carga, QStringLiteral("server/load"), {db.name()});
        ASSERT_TRUE(carga.waitForStarted());
        const bool retenida = serverscripts::waitFor(
            db,
            QStringLiteral(
                "SELECT EXISTS (SELECT FROM pg_stat_activity WHERE application_name = 'server/load %1'"
                " AND %2 = ANY (pg_blocking_pids(pid)))")
                .arg(carga.processId())
                .arg(retenedor),
            &carga);
        if (retenida)
            compuerta.abre();
        db.exec(QStringLiteral("ROLLBACK"));
        // The threads work on until the load's transaction has ended
        // (committed, or rolled back should the load fail).
        serverscripts::waitFor(
            db,
            QStringLiteral("SELECT NOT EXISTS (SELECT FROM pg_stat_activity WHERE application_name ="
                           " 'server/load %1' AND backend_xid IS NOT NULL)")
                .arg(carga.processId()),
            &carga);
        compuerta.cierra();
        const bool terminada = carga.waitForFinished(-1);
        const QString salida = QString::fromUtf8(carga.readAll());
        ASSERT_TRUE(retenida) << "the load never reached its last change: " << salida.toStdString();
        const bool bien = terminada && carga.exitStatus() == QProcess::NormalExit && carga.exitCode() == 0;
        EXPECT_TRUE(bien) << salida.toStdString();
        hechas += bien;
    }

    EXPECT_EQ(hechas, Cargas);
    EXPECT_GT(llamadas.load(), 0) << "no call was made during the loads";
    EXPECT_TRUE(rechazos.isEmpty()) << rechazos.size() << " calls refused of "
                                    << llamadas.load() + rechazos.size()
                                    << ", the first: " << rechazos.value(0).toStdString();
    std::cout << "calls made during " << hechas << " loads: " << llamadas.load()
              << ", refused: " << rechazos.size() << std::endl;
}

// A copy of the office's database made with CREATE DATABASE ... TEMPLATE
// (for a rehearsal, a test) belongs to whoever made it, and the
// procedures, which run as the owner role, cannot reach its tables there:
// the program's session is refused at its opening, in Spanish, saying why
// and what the administrator does, never with the server's English at
// every call. Loaded with server/load, or given to the owner role, the copy
// serves the program's calls.
TEST(ServerLoadCallsTest, ACopyOfTheDatabaseSaysWhyItCannotServeUntilItIsLoadedOrGivenToTheOwner)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    const serverscripts::EmptyDatabase original(maintenance, QStringLiteral("_original"));
    QString salida;
    ASSERT_EQ(serverscripts::loadDemo(original.name(), &salida), 0) << salida.toStdString();
    // The lotteries' list of the windows, as the loaded database gives it.
    const int lista = serverscripts::query(original.name(),
                                           QStringLiteral("SELECT count(*) FROM proc.xdsplot('4', 'A')"))
                          .toInt();
    ASSERT_GT(lista, 0);
    struct Caso {
        const char* como;
        bool carga; // server/load, else the database given to the owner role
    };
    for (const Caso& caso : {Caso{"loaded", true}, Caso{"given to the owner role", false}}) {
        SCOPED_TRACE(caso.como);
        const QString copia = maintenance.name() + QStringLiteral("_copia");
        maintenance.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(copia, original.name()));
        const auto quita = qScopeGuard(
            [&] { maintenance.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(copia)); });
        const QString conexion =
            QStringLiteral("Provider=sqloledb;Network Library=DBMSSOCN;Data Source=%1,%2;"
                           "Initial Catalog=%3;User id=%4;Password=%5")
                .arg(TestDatabase::host(), TestDatabase::port(), copia,
                     QLatin1String(testsupport::ProductRole), QLatin1String(testsupport::ProductPassword));
        {
            platform::db::Connection c;
            try {
                c.open(conexion);
                c.execute(QStringLiteral("xDSPLOT '4', 'A'"));
                ADD_FAILURE() << "the copy served a call before it was loaded";
            } catch (const platform::db::DbError& e) {
                EXPECT_EQ(e.number(), platform::db::err::LoginFailed) << e.description().toStdString();
                EXPECT_EQ(
                    e.description(),
                    QStringLiteral("La base de datos %1 no está lista para el programa: sus procedimientos "
                                   "no llegan a sus tablas (una copia de otra base que no se cargó, o que "
                                   "no pertenece a %2). El administrador la carga con server/load.")
                        .arg(copia, QLatin1String(testsupport::OwnerRole)));
            }
        }
        if (caso.carga) {
            ASSERT_EQ(serverscripts::run(QStringLiteral("server/load"), {copia}, false, &salida), 0)
                << salida.toStdString();
        } else {
            maintenance.exec(QStringLiteral("ALTER DATABASE %1 OWNER TO %2")
                                 .arg(copia, QLatin1String(testsupport::OwnerRole)));
        }
        platform::db::Connection c;
        c.open(conexion);
        EXPECT_EQ(c.execute(QStringLiteral("xDSPLOT '4', 'A'")).recordCount(), lista);
    }
}
