// What the opening learns of a pooler that holds its login without a word
// (platform/db/poolerprobe.h), or refuses it passing on the server's
// refusal of its own login, against a stand-in for such a pooler
// (tests/support/agrupadorfingido.h) that answers each login as a case
// needs: its console asked again until something answers it, the
// opening's wait ended by the probe's finding and told by it, and each
// refusal of the server's named with its cause.

#include "agrupadorfingido.h"
#include "esperacorta.h"
#include "qtprint.h"
#include "sinconexion.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/serverwait.h"

#include <gtest/gtest.h>

namespace {

using testsupport::AgrupadorFingido;

const QByteArray Base("duroz_sonda");
const QByteArray Consola("pgbouncer");
const QByteArray NoLlega("server login has been failing, try again later (server_login_retry)");

QString cadena(const AgrupadorFingido& a)
{
    return QStringLiteral("Provider=sqloledb;Network Library=DBMSSOCN;Data Source=%1,%2;"
                          "Initial Catalog=%3;User id=duroz;Password=korvast2007")
        .arg(AgrupadorFingido::host(), a.puerto(), QString::fromLatin1(Base));
}

// The words the operator reads of a pooler that does not reach its server.
QString noLlega(const AgrupadorFingido& a)
{
    return testsupport::agrupadorNoLlega(a.puerto(), AgrupadorFingido::host());
}

// The description of the refusal of a session opened at `a` (a single try
// of `segundos`, or `esperando` for the server as the program does).
QString rechazo(const AgrupadorFingido& a, int segundos, bool esperando = false)
{
    platform::db::Connection c;
    try {
        if (esperando)
            c.openWaiting(cadena(a), segundos);
        else
            c.open(cadena(a), segundos);
    } catch (const platform::db::DbError& e) {
        return e.description();
    }
    return QStringLiteral("(opened)");
}

} // namespace

// A pooler freshly started while its server is away holds every login of
// the database, and its console's first login too (busy, or slow to
// answer); the console answers as a pooler's from its second login on. The
// opening's probe asks the console again at its next round, learns that a
// pooler holds the login, and the opening, held to its end, is told as a
// pooler that does not reach its server, never as an address that did not
// answer.
TEST(SondaAgrupadorTest, ThePoolersConsoleIsAskedAgainUntilItAnswers)
{
    const AgrupadorFingido agrupador([](const QByteArray& base, int n) {
        return base == Consola && n > 1 ? QByteArray("not allowed") : QByteArray();
    });
    EXPECT_EQ(rechazo(agrupador, 15), noLlega(agrupador));
    EXPECT_GE(agrupador.ingresos(Consola), 2);
}

// The opening's login is held without a word, and a later login of the
// same database is told by the pooler that it does not reach its server
// (its console says nothing: no pooler is learnt of there). A single try
// is told by the probe's finding, not as an address that did not answer.
// Waiting for the server as the program does, each try ends at the
// probe's words, and the next comes within the one bound, at the pooler's
// pace: more than one try, and not more than one every PoolerRetryEvery.
TEST(SondaAgrupadorTest, TheLoginsWaitEndsAtTheProbesWordsAndIsToldByThem)
{
    const auto responde = [](const QByteArray& base, int n) {
        return base == Base && n > 1 ? NoLlega : QByteArray();
    };
    {
        SCOPED_TRACE("a single try");
        const AgrupadorFingido agrupador(responde);
        EXPECT_EQ(rechazo(agrupador, 10), noLlega(agrupador));
    }
    {
        SCOPED_TRACE("waiting for the server");
        constexpr std::chrono::milliseconds Cota{10'000};
        const AgrupadorFingido agrupador(responde);
        QList<bool> dichos;
        {
            const testsupport::EsperaCorta corta(Cota);
            const testsupport::AvisosDeEspera avisos;
            EXPECT_EQ(rechazo(agrupador, 15, true), noLlega(agrupador));
            dichos = avisos.avisos();
        }
        // The first try, the probe's login, and at least one try after.
        EXPECT_GE(agrupador.ingresos(Base), 3);
        EXPECT_LE(agrupador.ingresos(Base), int(Cota / platform::db::detail::PoolerRetryEvery) + 3);
        EXPECT_GE(dichos.count(true), 2);
        EXPECT_TRUE(!dichos.isEmpty() && !dichos.last());
    }
}

// The server refuses the pooler's own login for a cause the real pooler's
// cases do not meet (tests/core/agrupadorservidor_test.cpp has the login
// role's limit, pg_hba.conf's refusal and a password), and the pooler
// passes the server's words on as its own error (08P01): the opening names
// the pooler, the cause and what its administrator changes, with the names
// the server quoted, never a failed communication; it is no wait.
TEST(SondaAgrupadorTest, TheServersRefusalsOfThePoolersLoginAreNamedWithTheirCause)
{
    struct Caso {
        const char* dice; // the server's words
        const char* causa;
        const char* nombres;
    };
    const Caso casos[] = {
        {"too many connections for database \"duroz_sonda\"",
         "la base de datos llegó a su límite de conexiones (ALTER DATABASE … CONNECTION LIMIT), que cuenta "
         "también las conexiones del agrupador al servidor. El administrador le da un límite que las cuente, "
         "con ALTER DATABASE … CONNECTION LIMIT",
         "; \"duroz_sonda\""},
        {"sorry, too many clients already",
         "el servidor no admite más conexiones (max_connections). Intente de nuevo en unos minutos; si sigue "
         "igual, el administrador sube max_connections en el servidor o baja default_pool_size en el "
         "agrupador",
         ""},
        {"remaining connection slots are reserved for roles with the SUPERUSER attribute",
         "el servidor no admite más conexiones (max_connections). Intente de nuevo en unos minutos; si sigue "
         "igual, el administrador sube max_connections en el servidor o baja default_pool_size en el "
         "agrupador",
         ""},
        {"no pg_hba.conf entry for host \"127.0.0.1\", user \"duroz\", database \"duroz_sonda\", no "
         "encryption",
         "pg_hba.conf del servidor no tiene una línea para la dirección del agrupador. El administrador "
         "agrega "
         "una línea host para esa dirección, la base de datos y el usuario, con scram-sha-256, y recarga el "
         "servidor (server/README.md)",
         "; \"127.0.0.1\", \"duroz\", \"duroz_sonda\""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.dice);
        const AgrupadorFingido agrupador([&caso](const QByteArray&, int) { return QByteArray(caso.dice); });
        const testsupport::AvisosDeEspera avisos;
        EXPECT_EQ(
            rechazo(agrupador, 15, true),
            QStringLiteral("El agrupador de conexiones en %1, puerto %2 no puede iniciar su propia sesión "
                           "en el servidor de datos: %3. (código del servidor: 08P01%4)")
                .arg(AgrupadorFingido::host(), agrupador.puerto(), QString::fromUtf8(caso.causa),
                     QString::fromUtf8(caso.nombres)));
        EXPECT_EQ(agrupador.ingresos(Base), 1);
        EXPECT_FALSE(avisos.avisos().contains(true));
    }
}
