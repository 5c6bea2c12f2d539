// The program behind a real connection pooler (pgbouncer, set as
// server/README.md says) whose own login to the server behind it fails or
// finds no server (on a cluster of the suite's own, tests/support/
// cluster-propio: its roles, its pg_hba.conf and the server itself are the
// case's to change): the login window names the pooler, the cause and what
// its administrator changes; where nothing on the wire tells two causes
// apart it names both and what tells them apart; and a station waiting for
// a pooler that does not reach its server asks it at a pace it bears.

#include "agrupadorprueba.h"
#include "clusterpropio.h"
#include "loginrechazado.h"
#include "sinconexion.h"

#include <functional>

using namespace agrupadorprueba;
using core::Form21;

namespace {

[[maybe_unused]] const auto* const cluster = ::testing::AddGlobalTestEnvironment(
    new testsupport::ClusterPropio);

// pg_hba.conf lines put first: the program's role refused from the
// pooler's address (this machine's), or asked for its password there.
const QString Rechazo = QStringLiteral("host all duroz 127.0.0.1/32 reject");
const QString ConClave = QStringLiteral("host all duroz 127.0.0.1/32 scram-sha-256");

// A statement of the cluster's superuser, outside the case's database.
void comoAdministrador(TestDatabase& db, const char* sql)
{
    db.exec(QString::fromLatin1(sql));
}

// Until a login of the program's role straight to the server at
// 127.0.0.1 is refused (`rechazado`) or let in: the server has read its
// pg_hba.conf again.
void esperaQueElServidorLea(TestDatabase& db, bool rechazado)
{
    const QByteArray conexion = QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=%3 password=%4 "
                                               "sslmode=disable")
                                    .arg(TestDatabase::port(), db.name(),
                                         QLatin1String(testsupport::ProductRole),
                                         QLatin1String(testsupport::ProductPassword))
                                    .toUtf8();
    for (;;) {
        PGconn* c = PQconnectdb(conexion.constData());
        const bool dentro = PQstatus(c) == CONNECTION_OK;
        const bool porHba = QByteArray(PQerrorMessage(c)).contains("pg_hba.conf");
        PQfinish(c);
        if (rechazado ? porHba : dentro)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

// The server refuses the pooler's own login (the login role's connection
// limit, set by an administrator who forgot the pooler's connections; a
// pg_hba.conf line that shuts out the pooler's address; a password that is
// no longer the role's), and the pooler, restarted, passes the refusal on
// to the program's login as an error of its own. The login's box names the
// pooler with its address and port, the cause and what the administrator
// changes, never a communication failure and never a full room; no wait
// for the server comes first.
TEST_F(AgrupadorIngresoTest, TheServerRefusingThePoolersOwnLoginIsNamedWithItsCause)
{
    struct Caso {
        const char* nombre;
        std::function<void(TestDatabase&)> aplica;
        std::function<void(TestDatabase&)> deshace;
        QString causa;
        QString nombres; // what the server's message quotes
    };
    const Caso casos[] = {
        {"the login's connection limit",
         [](TestDatabase& db) { comoAdministrador(db, "ALTER ROLE duroz CONNECTION LIMIT 0"); },
         [](TestDatabase& db) { comoAdministrador(db, "ALTER ROLE duroz CONNECTION LIMIT -1"); },
         QStringLiteral("el usuario de la base de datos con que se conecta llegó a su límite de conexiones "
                        "(ALTER ROLE … CONNECTION LIMIT), que cuenta también las conexiones del agrupador al "
                        "servidor. El administrador le da un límite que cuente las del agrupador "
                        "(default_pool_size por cada base de datos) y las demás, con ALTER ROLE … CONNECTION "
                        "LIMIT, o lo quita (CONNECTION LIMIT -1)."),
         QStringLiteral("\"duroz\"")},
        {"pg_hba.conf shuts out the pooler's address",
         [](TestDatabase& db) {
             testsupport::ClusterPropio::antepone(Rechazo);
             esperaQueElServidorLea(db, true);
         },
         [](TestDatabase& db) {
             testsupport::ClusterPropio::quita(Rechazo);
             esperaQueElServidorLea(db, false);
         },
         QStringLiteral(
             "pg_hba.conf del servidor rechaza las conexiones desde la dirección del agrupador. El "
             "administrador pone en pg_hba.conf, antes de la línea que la rechaza, una línea host "
             "para esa dirección, la base de datos y el usuario, con scram-sha-256, y recarga el "
             "servidor (server/README.md)."),
         QStringLiteral("\"127.0.0.1\", \"duroz\", \"%1\"")},
        {"a password the server no longer takes",
         [](TestDatabase& db) {
             // The cluster trusts every login: its password is asked for
             // from the pooler's address.
             testsupport::ClusterPropio::antepone(ConClave);
             comoAdministrador(db, "ALTER ROLE duroz PASSWORD 'otra clave'");
         },
         [](TestDatabase& db) {
             db.exec(QStringLiteral("ALTER ROLE duroz PASSWORD '%1'")
                         .arg(QLatin1String(testsupport::ProductPassword)));
             testsupport::ClusterPropio::quita(ConClave);
         },
         QStringLiteral(
             "el servidor no acepta la clave con que el agrupador se conecta: la clave del usuario "
             "cambió en el servidor y la lista de usuarios del agrupador (auth_file) guarda la "
             "anterior, o la clave venció (VALID UNTIL). El administrador pone en esa lista la "
             "línea del usuario de nuevo (pasos 1 y 2 de server/README.md) y recarga el "
             "agrupador, o le quita el vencimiento con ALTER ROLE … VALID UNTIL 'infinity' (o una "
             "fecha por venir)."),
         QStringLiteral("\"duroz\"")},
        {"a password past its expiry",
         [](TestDatabase& db) {
             // The cluster trusts every login: its password is asked for
             // from the pooler's address.
             testsupport::ClusterPropio::antepone(ConClave);
             comoAdministrador(db, "ALTER ROLE duroz VALID UNTIL '2001-01-01'");
         },
         [](TestDatabase& db) {
             comoAdministrador(db, "ALTER ROLE duroz VALID UNTIL 'infinity'");
             testsupport::ClusterPropio::quita(ConClave);
         },
         QStringLiteral(
             "el servidor no acepta la clave con que el agrupador se conecta: la clave del usuario "
             "cambió en el servidor y la lista de usuarios del agrupador (auth_file) guarda la "
             "anterior, o la clave venció (VALID UNTIL). El administrador pone en esa lista la "
             "línea del usuario de nuevo (pasos 1 y 2 de server/README.md) y recarga el "
             "agrupador, o le quita el vencimiento con ALTER ROLE … VALID UNTIL 'infinity' (o una "
             "fecha por venir)."),
         QStringLiteral("\"duroz\"")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        rec_.clear();
        core::sesion().servidor.clear();
        caso.aplica(*db_);
        Form21* login = nullptr;
        {
            // Started after the change, as a pooler restarted: it has not
            // met the server yet.
            const Agrupador agrupador;
            const testsupport::AvisosDeEspera avisos;
            login = ingresaPor(agrupador);
            testsupport::esRechazoYFallaDeConexion(
                rec_,
                QStringLiteral(
                    "Descripción:El agrupador de conexiones en %1, puerto %2 no puede iniciar su "
                    "propia sesión en el servidor de datos: %3 (código del servidor: 08P01; %4)\r\n")
                    .arg(Agrupador::host(), agrupador.puerto(), caso.causa, caso.nombres.arg(db_->name())),
                QStringLiteral("08P01"));
            EXPECT_FALSE(avisos.avisos().contains(true)) << "waited for the server first";
        }
        caso.deshace(*db_);
        ASSERT_NE(login, nullptr);
        EXPECT_TRUE(login->isVisible());
        EXPECT_EQ(windowRegistry().find(QStringLiteral("Form1")), nullptr);
        login->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The pooler already holds a server connection (another station's), and
// the server refuses its new logins for the login role's connection limit:
// the pooler takes the program's login itself and holds its first call,
// without a word, as it holds one in a full room. Once the wait (shortened
// here) is over, the login's box names the pooler's address and port and
// both causes, the full room and the pooler's own login to the server,
// with what tells them apart, never the full room alone.
TEST_F(AgrupadorIngresoTest, AWaitTheServersRefusalOfThePoolerHoldsNamesBothCauses)
{
    const Agrupador agrupador;
    std::optional<Cliente> otraEstacion;
    otraEstacion.emplace(agrupador, db_->name());
    ASSERT_EQ(otraEstacion->filas("SELECT 1").size(), 1u);
    // Every login of the role now refused by the server: the other
    // station's holds the room's only server connection.
    comoAdministrador(*db_, "ALTER ROLE duroz CONNECTION LIMIT 0");
    Form21* login = nullptr;
    {
        const testsupport::EsperaCorta corta(std::chrono::seconds(3));
        login = ingresaPor(agrupador);
    }
    otraEstacion.reset();
    comoAdministrador(*db_, "ALTER ROLE duroz CONNECTION LIMIT -1");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(rec_.prompts(), (QStringList{testsupport::noConecta(sinAtender(agrupador, 3)), FallaConexion}));
    EXPECT_TRUE(login->isVisible());
}

// The server stops behind a pooler that served logins: the pooler takes
// each login and answers its first call at once that its own login to the
// server has been failing. A login waits for the server within its one
// bound (shortened here, still many tries long), the wait shown from its
// first moment, and asks the pooler again every PoolerRetryEvery, not as
// often as a server that is starting up: the pooler's log counts the
// logins, at most one per PoolerRetryEvery of the bound and the last try.
// The box then names the pooler that does not reach the server.
TEST_F(AgrupadorIngresoTest, ALoginWaitingForAPoolerWithoutItsServerAsksItEveryFewSeconds)
{
    constexpr std::chrono::milliseconds Cota{12'000};
    const Agrupador agrupador;
    {
        Cliente otraEstacion(agrupador, db_->name());
        ASSERT_EQ(otraEstacion.filas("SELECT 1").size(), 1u);
    }
    testsupport::ClusterPropio::para();
    const int antes = agrupador.ingresos(db_->name());
    Form21* login = nullptr;
    QList<bool> dichos;
    {
        const testsupport::EsperaCorta corta(Cota);
        const testsupport::AvisosDeEspera avisos;
        login = ingresaPor(agrupador);
        dichos = avisos.avisos();
    }
    const int ingresos = agrupador.ingresos(db_->name()) - antes;
    testsupport::ClusterPropio::arranca();
    db_->reconecta();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(rec_.prompts(), (QStringList{testsupport::noConecta(noLlega(agrupador)), FallaConexion}));
    // Shown at the first try's failure, and ended.
    EXPECT_TRUE(!dichos.isEmpty() && dichos.first());
    EXPECT_TRUE(!dichos.isEmpty() && !dichos.last());
    // Each try is one login (a first try at once, one per pause, the last
    // after the bound), and a probe's at most now and then.
    EXPECT_GE(ingresos, 2);
    EXPECT_LE(ingresos, int(Cota / platform::db::detail::PoolerRetryEvery) + 3);
}
