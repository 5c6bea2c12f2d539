// The program behind a real connection pooler when the server behind it
// restarts or stops (on a cluster of the suite's own, tests/support/
// cluster-propio): a message whose commit waits is told done once the
// server is back, or told possibly sent while it stays down, and never
// sent again.

#include "agrupadorprueba.h"
#include "clusterpropio.h"

using namespace agrupadorprueba;

namespace {

[[maybe_unused]] const auto* const cluster = ::testing::AddGlobalTestEnvironment(
    new testsupport::ClusterPropio);

// The same message behind the pooler, when its commit waits (for a
// synchronous standby that never connects) and the server restarts: the
// pooler loses its server connections and the program its session; the
// program waits for the server through the pooler, learns that the message
// went and says so as if its answer had come, sending nothing again.
TEST_F(AgrupadorTest, AMessageCommittedAcrossARestartBehindThePoolerIsToldDoneAndGoesOnce)
{
    const Agrupador agrupador;
    Form18* w = abreConLosCommitsRetenidos(agrupador);
    ASSERT_NE(w, nullptr);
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

} // namespace
