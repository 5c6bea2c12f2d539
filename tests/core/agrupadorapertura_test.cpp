// The program's login behind a real connection pooler (pgbouncer) set
// otherwise than server/README.md tells: the words name what its
// administrator sets, the same at every login, and a refused login leaves
// nothing behind on the server processes the pooler hands on; a pool
// without room for the program's two sessions is told as such; a library
// the login role makes the server load is named; and a session the pooler
// moves between server processes is refused at a window's opening, where
// the pooler's mode is not asked again.

#include "agrupadorprueba.h"
#include "loginrechazado.h"

using namespace agrupadorprueba;

namespace {

// The advisory locks held on the server's processes of the case's database
// (the program's shared session, straight to the server, holds its key).
QString llavesRetenidas(TestDatabase& db)
{
    return db.scalar(
        QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND database = "
                       "(SELECT oid FROM pg_database WHERE datname = current_database())"));
}

bool refusedByThePooler(const QString& dice)
{
    return dice.startsWith(QStringLiteral("El agrupador de conexiones "));
}

// Transaction mode: two logins one after the other are both refused
// naming pool_mode = session (a refused login once left its key on the
// server process the next login got, which was then told as a session not
// cleared); nothing is left on the server's processes; once the mode is
// set to session and the pooler reloaded, the next login goes in at once
// though the pooler kept its server connections.
TEST_F(AgrupadorTest, ATransactionModeIsToldTheSameAtEveryLoginAndLeavesNothingBehind)
{
    Agrupador agrupador({QStringLiteral("pool_mode = transaction")});
    const QString antes = llavesRetenidas(*db_);
    for (int intento = 1; intento <= 2; ++intento) {
        SCOPED_TRACE(intento);
        const QString dice = refusalThrough(agrupador);
        EXPECT_TRUE(refusedByThePooler(dice)) << qPrintable(dice);
        EXPECT_TRUE(dice.contains(QLatin1String("pool_mode = session"))) << qPrintable(dice);
        EXPECT_EQ(llavesRetenidas(*db_), antes);
    }
    agrupador.recarga({QStringLiteral("pool_mode = session")});
    EXPECT_EQ(refusalThrough(agrupador), QString());
}

// A login refused for how the pooler is set, tried twice, as an operator
// tries again: each time the login window's box names the setting that is
// wrong first, and the refused login leaves nothing of its own on the
// server process the pooler hands on, so the next try is told the same.
// Sessions handed on without being cleared (a session of the program
// opened and closed before left its key on the process the next login
// gets): the box names server_reset_query = DISCARD ALL, and each refused
// login takes its own key away with it. Transaction mode while a server
// process holds a lock another client left on it: the process holds a key
// not the session's, but the mode comes first, and the box names
// pool_mode = session, not server_reset_query.
TEST_F(AgrupadorTest, ALoginRefusedForThePoolersSettingsIsToldTheSameAtEachTryAndLeavesNoKey)
{
    struct Caso {
        const char* nombre;
        QStringList ajustes;
        const char* dice;
        const char* noDice;
    };
    const Caso casos[] = {
        {"sessions not cleared",
         {QStringLiteral("server_reset_query = ")},
         "server_reset_query = DISCARD ALL",
         "pool_mode"},
        {"transaction mode, a process holding another client's lock",
         {QStringLiteral("pool_mode = transaction")},
         "pool_mode = session",
         "server_reset_query"},
    };
    // The shared session's server processes, the database's only ones of
    // the login before any pooler starts: once closed, its key goes only
    // when its process ends, which the count must wait for.
    const QString compartida = db_->poll(
        QStringLiteral("SELECT string_agg(pid::text, ',') FROM pg_stat_activity WHERE datname = "
                       "current_database() AND usename = 'duroz'"));
    ASSERT_FALSE(compartida.isEmpty());
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const Agrupador agrupador(caso.ajustes);
        std::optional<Cliente> otro;
        if (caso.ajustes.first().startsWith(QLatin1String("server_reset_query"))) {
            platform::db::Connection antes;
            ASSERT_NO_THROW(antes.open(cadenaPor(agrupador)));
        } else {
            otro.emplace(agrupador, db_->name());
            otro->filas("SELECT pg_advisory_lock(104105)");
        }
        // The program's shared session, straight to the server, goes at
        // the first try: its key is not counted.
        core::sesion().conexion.close();
        while (db_->poll(QStringLiteral("SELECT count(*) FROM pg_locks WHERE pid = ANY ('{%1}'::int[])")
                             .arg(compartida)) != QLatin1String("0"))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const QString llaves = llavesRetenidas(*db_);
        for (int intento = 1; intento <= 2; ++intento) {
            SCOPED_TRACE(intento);
            rec_.clear();
            EXPECT_FALSE(conectaPorAgrupador(agrupador));
            ASSERT_EQ(rec_.boxes().size(), 1) << rec_.prompts().join(QLatin1Char('|')).toStdString();
            testsupport::esCajaDeRechazo(rec_.boxes()[0], QLatin1String(caso.dice));
            EXPECT_TRUE(refusedByThePooler(rec_.prompts()[0].section(QStringLiteral("Descripción:"), 1)))
                << rec_.prompts()[0].toStdString();
            EXPECT_FALSE(rec_.prompts()[0].contains(QLatin1String(caso.noDice)))
                << rec_.prompts()[0].toStdString();
            EXPECT_EQ(llavesRetenidas(*db_), llaves);
        }
    }
}

// Two poolers on the same machine, the first set as server/README.md
// tells and the second in transaction mode: a login through the first
// goes in, and one through the second is still checked, and refused in the
// login window's box naming pool_mode = session.
TEST_F(AgrupadorTest, ASecondPoolerOnTheSameMachineIsCheckedAtItsOwnLogin)
{
    const Agrupador bien;
    const Agrupador otro({QStringLiteral("pool_mode = transaction")});
    EXPECT_TRUE(conectaPorAgrupador(bien));
    EXPECT_EQ(rec_.prompts(), QStringList());
    EXPECT_FALSE(conectaPorAgrupador(otro));
    ASSERT_EQ(rec_.boxes().size(), 1) << rec_.prompts().join(QLatin1Char('|')).toStdString();
    testsupport::esCajaDeRechazo(rec_.boxes()[0], QStringLiteral("pool_mode = session"));
}

// A pool without room for the program's short second session (its room
// of one), one full through the whole login (its one server connection
// held by another client), or one that takes no more clients: the login
// is refused, within its time, naming the setting the administrator
// raises, never told as a server that did not answer.
TEST_F(AgrupadorTest, APoolWithoutRoomIsToldAtLoginNamingItsSetting)
{
    struct Caso {
        const char* nombre;
        QStringList ajustes;
        bool llena; // another client holds the room's one server connection
        const char* dice;
        // The other cause of the same wait, named beside it: the pooler's
        // own login to the server failing.
        const char* tambien;
    };
    const Caso casos[] = {
        {"a room of one",
         {QStringLiteral("default_pool_size = 1")},
         false,
         "default_pool_size",
         "CONNECTION LIMIT"},
        {"a room of one, full",
         {QStringLiteral("default_pool_size = 1")},
         true,
         "default_pool_size",
         "CONNECTION LIMIT"},
        {"one client", {QStringLiteral("max_client_conn = 1")}, false, "max_client_conn", nullptr},
    };
    const QString antes = llavesRetenidas(*db_);
    // The shared session's server processes, the database's only ones of
    // the login before any pooler starts: once closed, its key goes only
    // when its process ends, which the count must wait for.
    const QString compartida = db_->poll(
        QStringLiteral("SELECT string_agg(pid::text, ',') FROM pg_stat_activity WHERE datname = "
                       "current_database() AND usename = 'duroz'"));
    ASSERT_FALSE(compartida.isEmpty());
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const Agrupador agrupador(caso.ajustes);
        std::optional<Cliente> otro;
        if (caso.llena) {
            otro.emplace(agrupador, db_->name());
            otro->filas("SELECT 1");
        }
        // The opening's time, short: a full room is told at its end.
        const QString dice = refusalThrough(agrupador, 3);
        EXPECT_TRUE(refusedByThePooler(dice) || caso.llena) << qPrintable(dice);
        EXPECT_FALSE(dice.contains(QLatin1String("no respondió"))) << qPrintable(dice);
        EXPECT_TRUE(dice.contains(QLatin1String(caso.dice))) << qPrintable(dice);
        if (caso.tambien) {
            EXPECT_TRUE(dice.contains(QLatin1String(caso.tambien))) << qPrintable(dice);
            EXPECT_TRUE(
                dice.contains(QStringLiteral("%1, puerto %2").arg(Agrupador::host(), agrupador.puerto())))
                << qPrintable(dice);
        }
        EXPECT_EQ(llavesRetenidas(*db_), antes);
    }
}

// A library the login role makes the server load at every login (which
// the startup options keep out straight to the server, but the pooler
// does not pass them on) stops every server login of the pooler: the
// refusal names the settings that load it, not a failed communication.
TEST_F(AgrupadorTest, ALibraryOnTheLoginRoleIsNamedBehindThePooler)
{
    db_->exec(QStringLiteral("ALTER ROLE duroz IN DATABASE %1 SET local_preload_libraries = 'nohay'")
                  .arg(db_->name()));
    const Agrupador agrupador;
    const QString dice = refusalThrough(agrupador);
    EXPECT_TRUE(dice.contains(QLatin1String("local_preload_libraries"))) << qPrintable(dice);
    EXPECT_TRUE(dice.contains(QLatin1String("session_preload_libraries"))) << qPrintable(dice);
    EXPECT_TRUE(dice.contains(QLatin1String("nohay"))) << qPrintable(dice);
}

// The pooler's mode is asked at the login alone: a window's opening
// afterwards is one straight opening. When the pooler starts moving
// sessions between its server processes after the login (set to
// transaction mode, handing its idle processes round), the window's
// opening finds that the process running its last statement does not hold
// its key, and refuses it naming pool_mode = session.
TEST_F(AgrupadorTest, AWindowsSessionThePoolerMovesBetweenProcessesIsRefused)
{
    Agrupador agrupador;
    platform::db::Connection ingreso;
    ASSERT_NO_THROW(ingreso.open(cadenaPor(agrupador)));
    {
        // Two more idle server connections in the pooler's room.
        Cliente a(agrupador, db_->name());
        Cliente b(agrupador, db_->name());
        a.filas("SELECT 1");
        b.filas("SELECT 1");
    }
    agrupador.recarga({QStringLiteral("pool_mode = transaction"), QStringLiteral("server_round_robin = 1")});
    const QString dice = refusalThrough(agrupador);
    EXPECT_TRUE(refusedByThePooler(dice)) << qPrintable(dice);
    EXPECT_TRUE(dice.contains(QLatin1String("pool_mode = session"))) << qPrintable(dice);
}

} // namespace
