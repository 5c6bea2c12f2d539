// The program's login behind a real connection pooler (pgbouncer) set
// otherwise than server/README.md tells: the words name what its
// administrator sets, the same at every login, and a refused login leaves
// nothing behind on the server processes the pooler hands on; a pool
// without room for the program's two sessions is told as such; a library
// the login role makes the server load is named; and a session the pooler
// moves between server processes is refused at a window's opening, where
// the pooler's mode is not asked again.

#include "agrupadorprueba.h"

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
    return dice.startsWith(QStringLiteral("El agrupador de conexiones entre el programa y el servidor"));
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
    };
    const Caso casos[] = {
        {"a room of one", {QStringLiteral("default_pool_size = 1")}, false, "default_pool_size"},
        {"a room of one, full", {QStringLiteral("default_pool_size = 1")}, true, "default_pool_size"},
        {"one client", {QStringLiteral("max_client_conn = 1")}, false, "max_client_conn"},
    };
    const QString antes = llavesRetenidas(*db_);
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
