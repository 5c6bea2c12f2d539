// Prize processing behind a real connection pooler (pgbouncer,
// tests/support/agrupador.h) whose server stops after it served logins, on
// a cluster of the suite's own (tests/support/cluster-propio): the run's
// own connection is told as the login window tells it.

#include "form37prueba.h"

#include "agrupador.h"
#include "clusterpropio.h"
#include "esperacorta.h"
#include "sinconexion.h"

#include <QListWidget>
#include <QPushButton>

using namespace form37prueba;
using testsupport::Agrupador;

namespace {

[[maybe_unused]] const auto* const cluster = ::testing::AddGlobalTestEnvironment(
    new testsupport::ClusterPropio);

} // namespace

// The pooler served logins, and the server behind it stops. The run's own
// connection (the window's session is open) goes through the pooler, which
// takes its login and holds its first call without a word. Once the wait
// (shortened here to its one try) is over, the box says it cannot connect
// and, beneath, names the pooler and says it does not reach the server,
// never its room. Nothing ran, and the window stays for another try.
TEST_F(Form37Test, ARunWhoseServerStoppedBehindThePoolerNamesThePooler)
{
    const Agrupador agrupador;
    ASSERT_NO_THROW(testsupport::Cliente(agrupador, db_->name()));
    draws::Form37* v = abre();
    ASSERT_TRUE(v);
    v->LALOTERIA->item(1)->setSelected(true);
    core::sesion().servidor = Agrupador::host();
    core::sesion().puerto = agrupador.puerto();
    testsupport::ClusterPropio::para();
    {
        const testsupport::EsperaCorta corta;
        v->Command1->click();
    }
    testsupport::ClusterPropio::arranca();
    db_->reconecta();
    EXPECT_EQ(rec_->prompts(),
              (QStringList{QStringLiteral("Desea procesar resultados?"),
                           testsupport::noConecta(testsupport::agrupadorNoLlega(agrupador.puerto()))}));
    EXPECT_FALSE(v->isUnloaded());
}
