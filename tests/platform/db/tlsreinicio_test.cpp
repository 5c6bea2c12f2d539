// The data layer over TLS (DUROZ_SSLMODE=require) when the server restarts
// (pg_ctl restart -m fast) under an encrypted session, in a cluster of the
// suite's own: idle, the session's next call finds it lost and nothing of
// the call ran; at work, the call is found lost when the server ends it,
// and its work rolled back once the server is back. A new session is
// encrypted again. Every case checks, on the server's side, that the
// sessions it used really are encrypted.
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "clusterpropio.h"
#include "contls.h"
#include "llamadabloqueada.h"
#include "qtprint.h"
#include "testdb.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>

using namespace platform::db;
using testsupport::TestDatabase;

namespace {

[[maybe_unused]] const auto* const cluster = ::testing::AddGlobalTestEnvironment(
    new testsupport::ClusterPropio);

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

const char* const SetupSql = R"sql(
SET ROLE duroz_dueno;
CREATE TABLE registro (n integer, texto varchar(200));
GRANT SELECT, INSERT, DELETE ON registro TO duroz;
RESET ROLE;
)sql";

class TlsReinicioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_TEST_CLUSTER();
        db_ = std::make_unique<TestDatabase>();
        db_->exec(s(SetupSql) + testsupport::LlamadaBloqueada::procedimiento());
    }

    // The server process of `c`'s session, asked through it.
    static QString pidDe(Connection& c)
    {
        return c.execute(s("SELECT pg_backend_pid() AS pid")).value(0).toString();
    }

    // Whether `c`'s session is encrypted, in its own words and in the
    // server's, asked on another session by its pid.
    void esCifrada(Connection& c)
    {
        EXPECT_EQ(c.execute(s("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")).value(0),
                  QVariant(true));
        EXPECT_EQ(testsupport::cifradaSegunServidor(*db_, pidDe(c)), s("t"));
    }

    std::unique_ptr<TestDatabase> db_;
    const testsupport::ConTls tls_;
};

} // namespace

TEST_F(TlsReinicioTest, AnIdleEncryptedSessionIsFoundLostAfterARestartAndOpensEncryptedAgain)
{
    Connection c;
    c.open(db_->connectionString());
    esCifrada(c);
    const QString pid = pidDe(c);

    testsupport::ClusterPropio::reinicia();
    db_->reconecta();

    std::optional<LostWork> perdida;
    try {
        c.execute(s("INSERT INTO registro VALUES (1, 'tras el reinicio')"));
    } catch (const DbError& e) {
        EXPECT_TRUE(e.connectionLost()) << e.description().toStdString();
        perdida = e.lostWork();
    }
    ASSERT_TRUE(perdida.has_value()) << "the session was not found lost";
    EXPECT_EQ(int(*perdida), int(LostWork::NotSent));
    EXPECT_EQ(c.state(), Connection::StateClosed);
    EXPECT_EQ(db_->rows(s("SELECT n FROM registro")), QStringList());

    c.open(db_->connectionString());
    esCifrada(c);
    EXPECT_NE(pidDe(c), pid);
    c.execute(s("INSERT INTO registro VALUES (2, 'de nuevo')"));
    EXPECT_EQ(db_->rows(s("SELECT n, texto FROM registro")), QStringList{s("2|de nuevo")});
}

// The call waits on a lock when the server restarts: the server ends its
// process, the program reads that end through TLS, and once the server is
// back it finds the work rolled back, nothing of it written.
TEST_F(TlsReinicioTest, ACallAtWorkOnAnEncryptedSessionWhenTheServerRestartsIsToldRolledBack)
{
    Connection c;
    c.open(db_->connectionString());
    esCifrada(c);
    const QString pid = pidDe(c);
    db_->exec(s("BEGIN; SELECT pg_advisory_xact_lock(7)"));
    testsupport::LlamadaBloqueada llamada(c, *db_, pid);
    testsupport::ClusterPropio::reinicia();
    llamada.espera();
    db_->reconecta();

    EXPECT_EQ(llamada.otroError(), QString());
    ASSERT_TRUE(llamada.perdida().has_value()) << "the call was not told lost";
    EXPECT_EQ(int(*llamada.perdida()), int(LostWork::RolledBack));
    EXPECT_EQ(c.state(), Connection::StateClosed);
    EXPECT_EQ(db_->rows(s("SELECT n FROM registro")), QStringList());

    c.open(db_->connectionString());
    esCifrada(c);
    EXPECT_NE(pidDe(c), pid);
}
