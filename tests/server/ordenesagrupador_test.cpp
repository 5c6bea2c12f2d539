// server/README.md's pooler, "How the pooler logs the program's login in":
// steps 1 and 2 taken from its text and run as written, as the test
// cluster's superuser over TLS, from a checkout whose path holds accents,
// blanks and a link; the line step 1 prints is the pooler's user list, read
// with auth_type = scram-sha-256 (step 3) by a real pgbouncer in session
// mode (tests/support/agrupador.h). Steps 3 and 4 name Debian's packaged
// service (`/etc/pgbouncer`, `systemctl reload pgbouncer`), which the tests
// never start: the pooler here has the same settings in a folder of its own.

#include "agrupador.h"
#include "ordenesreadme.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "testdb.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace ordenesreadme;
using testsupport::Agrupador;
using testsupport::TestDatabase;

// Step 1 writes the login's SCRAM verifier in the form pgbouncer reads
// (`"duroz" "SCRAM-SHA-256$…"`, as the README shows it); with that line
// alone for the login, the program's session opens through the pooler,
// which logs in to the server with SCRAM itself.
TEST(OrdenesAgrupadorTest, TheLoginOpensThroughThePoolerWithTheLineStepOnePrints)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase db;
    const Copia copia;
    QString orden = enLinea(QStringLiteral("server/README.md"), QStringLiteral("psql -XAtc "));
    ASSERT_FALSE(orden.isEmpty());
    orden += QStringLiteral(" > userlist.txt");
    // Step 2 hands the file to the pooler's user, which only root may do.
    if (::geteuid() == 0)
        orden += QStringLiteral(" && ") +
                 enLinea(QStringLiteral("server/README.md"), QStringLiteral("chown postgres: userlist.txt"));
    const Salida hecha = corre(orden, copia.ruta(), TestDatabase::port(),
                               {QStringLiteral("PGPASSWORD=") + qEnvironmentVariable("PGPASSWORD")});
    ASSERT_EQ(hecha.codigo, 0) << hecha.texto.toStdString();
    QFile lista(copia.archivo(QStringLiteral("userlist.txt")));
    ASSERT_TRUE(lista.open(QIODevice::ReadOnly));
    const QString linea = QString::fromUtf8(lista.readAll());
    EXPECT_TRUE(linea.startsWith(QStringLiteral("\"duroz\" \"SCRAM-SHA-256$4096:"))) << linea.toStdString();

    // Step 3's settings as the README writes them, the list being ours.
    const QString tipo = enLinea(QStringLiteral("server/README.md"), QStringLiteral("auth_type = scram"));
    ASSERT_EQ(tipo, QStringLiteral("auth_type = scram-sha-256"));
    const Agrupador agrupador(
        {tipo, QStringLiteral("auth_file = ") + copia.archivo(QStringLiteral("userlist.txt"))});
    platform::db::Connection c;
    QString rechazo;
    try {
        c.open(QStringLiteral("Provider=sqloledb;Network Library=DBMSSOCN;Data Source=%1,%2;"
                              "Initial Catalog=%3;User id=%4;Password=%5")
                   .arg(Agrupador::host(), agrupador.puerto(), db.name(),
                        QLatin1String(testsupport::ProductRole),
                        QLatin1String(testsupport::ProductPassword)));
    } catch (const platform::db::DbError& e) {
        rechazo = e.description() + QStringLiteral(" (refused)");
    }
    EXPECT_EQ(rechazo, QString());
}
