// The program's calls while server/load replaces the procedures: calls
// made in a tight loop on kept sessions, through the data layer as the
// windows make them, are never refused while loads commit one after
// another.

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "serverscripts.h"
#include "testdb.h"

#include <QByteArray>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

using testsupport::TestDatabase;

namespace {

// The sessions calling at once, the administrator's sessions that make
// them plan their calls anew, and the loads made while they call.
constexpr int Sesiones = 6;
constexpr int Replanificadoras = 3;
constexpr int Cargas = 12;

} // namespace

// Each session calls xDSPLOT '4', 'A' (the lotteries' list of the windows)
// as fast as it can. Beside them, sessions of the administrator make and
// drop a schema and a function of their own over and over: every session's
// prepared call is then planned anew, its names resolved again, thousands
// of times a second, so that a call resolving the schema's name just before
// a load's commit and the procedure's just after it is likely (a load that
// drops and makes schema proc anew has a few such calls refused in every
// run, "function proc.xdsplot(...) does not exist"). None is refused.
TEST(ServerLoadCallsTest, CallsOnKeptSessionsAreNeverRefusedWhileLoadsCommit)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    const serverscripts::EmptyDatabase base(maintenance, QStringLiteral("_llamadas"));
    QString salida;
    ASSERT_EQ(serverscripts::loadDemo(base.name(), &salida), 0) << salida.toStdString();
    const QString conexion = QStringLiteral("Provider=sqloledb;Network Library=DBMSSOCN;Data Source=%1,%2;"
                                            "Initial Catalog=%3;User id=%4;Password=%5")
                                 .arg(TestDatabase::host(), TestDatabase::port(), base.name(),
                                      QLatin1String(testsupport::ProductRole),
                                      QLatin1String(testsupport::ProductPassword));

    std::atomic<bool> fin{false};
    std::atomic<long long> llamadas{0};
    std::atomic<int> listas{0};
    std::atomic<int> rechazadas{0};
    std::mutex cerrojo;
    QStringList rechazos;
    const auto rechazada = [&](const QString& como) {
        const std::lock_guard<std::mutex> guarda(cerrojo);
        rechazos << como;
        ++rechazadas;
    };
    std::vector<std::thread> hilos;
    for (int i = 0; i < Sesiones; ++i)
        hilos.emplace_back([&] {
            platform::db::Connection c;
            try {
                c.open(conexion);
            } catch (const platform::db::DbError& e) {
                rechazada(QStringLiteral("the opening: ") + e.description());
                fin = true;
            }
            ++listas;
            while (!fin) {
                try {
                    c.execute(QStringLiteral("xDSPLOT '4', 'A'"));
                    ++llamadas;
                } catch (const platform::db::DbError& e) {
                    rechazada(QString::number(e.number()) + QLatin1Char(' ') + e.description());
                }
            }
        });
    for (int i = 0; i < Replanificadoras; ++i)
        hilos.emplace_back([&, i] {
            PGconn* a = PQconnectdb(QStringLiteral("host=%1 port=%2 dbname=%3")
                                        .arg(TestDatabase::host(), TestDatabase::port(), base.name())
                                        .toUtf8()
                                        .constData());
            const QByteArray sql = QStringLiteral(
                                       "CREATE SCHEMA planes_%1; CREATE FUNCTION planes_%1.f() RETURNS"
                                       " integer LANGUAGE sql AS 'SELECT 1'; DROP SCHEMA planes_%1"
                                       " CASCADE")
                                       .arg(i)
                                       .toUtf8();
            while (!fin && PQstatus(a) == CONNECTION_OK)
                PQclear(PQexec(a, sql.constData()));
            PQfinish(a);
        });
    // Every session open, and calling; a call refused ends the wait, and
    // the test, at once (should every call be refused, none would count).
    while (listas < Sesiones || (llamadas < Sesiones && !fin && rechazadas == 0))
        std::this_thread::yield();
    if (rechazadas > 0)
        fin = true;

    const long long antes = llamadas;
    int hechas = 0;
    for (int i = 0; i < Cargas && !fin; ++i) {
        QString carga;
        const int codigo = serverscripts::run(QStringLiteral("server/load"), {base.name()}, false, &carga);
        EXPECT_EQ(codigo, 0) << carga.toStdString();
        hechas += codigo == 0;
    }
    const long long durante = llamadas - antes;
    fin = true;
    for (std::thread& t : hilos)
        t.join();

    EXPECT_EQ(hechas, Cargas);
    EXPECT_GT(durante, 0) << "no call was made during the loads";
    EXPECT_TRUE(rechazos.isEmpty()) << rechazos.size() << " calls refused of " << durante + rechazos.size()
                                    << ", the first: " << rechazos.value(0).toStdString();
    std::cout << "calls made during " << hechas << " loads: " << durante << ", refused: " << rechazos.size()
              << std::endl;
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
