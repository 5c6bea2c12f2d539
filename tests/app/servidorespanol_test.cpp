// The program on a server whose messages are in Spanish (lc_messages =
// 'es_ES.UTF-8', on a cluster of the suite's own): a session refused for
// the login's own limit of sessions is told as the login's limit wherever
// the program opens one (the login, prize and tax processing), also where
// the login and the database share the name duroz, as in the standard
// install; the database's own limit, as the server without room. Each case
// first sees the server refuse in Spanish, so that none passes on a server
// that speaks English.

#include "form30prueba.h"
#include "form37prueba.h"

#include "clusterpropio.h"
#include "loginpropio.h"
#include "loginrechazado.h"
#include "sessiontest.h"

#include "core/conexion.h"
#include "core/sesion.h"
#include "platform/db/connection.h"

#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <optional>

using form30prueba::Form30Test;
using form37prueba::Form37Test;
using testsupport::TestDatabase;

namespace {

[[maybe_unused]] const auto* const cluster = ::testing::AddGlobalTestEnvironment(
    new testsupport::ClusterEnEspanol);

// The server's own words for a login of `login` to `base` (the cluster
// takes it without a password): libpq's message, "" when it opened.
QString dice(const QString& base, const QString& login)
{
    const QByteArray info = QStringLiteral("host='%1' port=%2 dbname='%3' user='%4'")
                                .arg(TestDatabase::host(), TestDatabase::port(), base, login)
                                .toUtf8();
    PGconn* c = PQconnectdb(info.constData());
    const QString mensaje = PQstatus(c) == CONNECTION_OK ? QString() : QString::fromUtf8(PQerrorMessage(c));
    PQfinish(c);
    return mensaje;
}

class IngresoTest : public testsupport::SessionTest {};

} // namespace

// The login window's opening refused for a limit of sessions: the login's
// own, its name other than the database's and the same (duroz, as the
// standard install names both), each told as the login's limit naming it;
// the database's own, where both are named duroz, as the server without
// room.
TEST_F(IngresoTest, TheLoginsOwnLimitIsToldAsSuchOnAServerThatSpeaksSpanish)
{
    db_->exec(QStringLiteral("CREATE DATABASE duroz TEMPLATE duroz_template"));
    const auto sinDuroz = qScopeGuard([this] {
        db_->exec(QStringLiteral("ALTER ROLE duroz CONNECTION LIMIT -1"));
        db_->exec(QStringLiteral("DROP DATABASE IF EXISTS duroz WITH (FORCE)"));
    });
    struct Caso {
        const char* porque;
        // Run as superuser before the login (%1: the login role's name),
        // and after it.
        const char* prepara;
        const char* deshace;
        bool propio;          // a login role of the test's own, the suite's database
        const char* palabras; // the server's own, in Spanish
        bool delLogin;
    };
    const Caso casos[] = {
        {"the login's limit, its name not the database's", "ALTER ROLE %1 CONNECTION LIMIT 0", "", true,
         "demasiadas conexiones para el rol", true},
        {"the login's limit, login and database both duroz", "ALTER ROLE %1 CONNECTION LIMIT 0",
         "ALTER ROLE %1 CONNECTION LIMIT -1", false, "demasiadas conexiones para el rol", true},
        {"the database's limit, login and database both duroz", "ALTER DATABASE duroz CONNECTION LIMIT 0",
         "ALTER DATABASE duroz CONNECTION LIMIT -1", false, "demasiadas conexiones para la base de datos",
         false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.porque);
        rec_->clear();
        std::optional<testsupport::LoginPropio> propio;
        if (caso.propio)
            propio.emplace(*db_, QString());
        const QString login = propio ? propio->nombre() : QStringLiteral("duroz");
        const QString base = propio ? db_->name() : QStringLiteral("duroz");
        db_->exec(QString::fromLatin1(caso.prepara).arg(login));
        EXPECT_TRUE(dice(base, login).contains(QString::fromUtf8(caso.palabras)))
            << dice(base, login).toStdString();
        core::sesion().basedatos = base;
        platform::db::Connection otra;
        const bool abierta = core::abreconexion(otra, 0, 3);
        core::sesion().basedatos = db_->name();
        if (*caso.deshace)
            db_->exec(QString::fromLatin1(caso.deshace).arg(login));
        EXPECT_FALSE(abierta);
        ASSERT_EQ(rec_->boxes().size(), 1) << rec_->prompts().join(QLatin1Char('|')).toStdString();
        if (caso.delLogin)
            testsupport::esCajaDeLimiteDelLogin(rec_->boxes()[0], login);
        else
            testsupport::esCajaDeRechazo(rec_->boxes()[0],
                                         testsupport::SinCupo +
                                             QStringLiteral(" (código del servidor: 53300; \"duroz\")"),
                                         QStringLiteral("53300"));
    }
}

// Prize processing's own connection refused for the login's own limit on
// a server that speaks Spanish: the details box names the login's limit,
// never a server without room. Nothing ran.
TEST_F(Form37Test, ARunRefusedForTheLoginsOwnLimitNamesItOnAServerThatSpeaksSpanish)
{
    draws::Form37* v = abre();
    ASSERT_TRUE(v);
    v->LALOTERIA->item(1)->setSelected(true);
    {
        const testsupport::LoginPropio limitado(*db_, QStringLiteral("CONNECTION LIMIT 0"));
        EXPECT_TRUE(dice(db_->name(), limitado.nombre()).contains(QStringLiteral("demasiadas conexiones")));
        v->Command1->click();
        ASSERT_EQ(rec_->boxes().size(), 2) << rec_->prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(rec_->prompts()[0], QStringLiteral("Desea procesar resultados?"));
        testsupport::esCajaDeLimiteDelLogin(rec_->boxes()[1], limitado.nombre());
    }
    EXPECT_EQ(premio(QStringLiteral("2")), QStringLiteral("0"));
    EXPECT_FALSE(v->isUnloaded());
}

// Tax processing's own connection, likewise.
TEST_F(Form30Test, ARunRefusedForTheLoginsOwnLimitNamesItOnAServerThatSpeaksSpanish)
{
    fiscal::Form30* v = abre();
    ASSERT_TRUE(v);
    {
        const testsupport::LoginPropio limitado(*db_, QStringLiteral("CONNECTION LIMIT 0"));
        EXPECT_TRUE(dice(db_->name(), limitado.nombre()).contains(QStringLiteral("demasiadas conexiones")));
        v->XPButton4->click();
        ASSERT_EQ(rec_->boxes().size(), 2) << rec_->prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(rec_->prompts()[0], QStringLiteral("Desea procesar impuestos?"));
        testsupport::esCajaDeLimiteDelLogin(rec_->boxes()[1], limitado.nombre());
    }
    EXPECT_EQ(procesadas(), QStringLiteral("0"));
    EXPECT_FALSE(v->isUnloaded());
}
