// Copies of the house database, made the ways an administrator makes them
// (a backup restored with or without its owners and rights, by a superuser
// or by a role of his own; a database copied as a template): a session of
// the program either opens with every procedure running as the owner role,
// or is refused, naming server/load; after server/load the session opens,
// and no procedure the login may run belongs to a superuser.

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "serverscripts.h"
#include "testdb.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::TestDatabase;

namespace {

const char* const ClaveAdministrador = "clave_del_administrador";

// Runs a program of the cluster's (pg_dump, pg_restore) as the
// cluster's superuser, or as `role`: its exit code; its output into salida.
int corre(const QString& programa, const QStringList& argumentos, const QString& role = QString(),
          QString* salida = nullptr)
{
    QProcess proceso;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!role.isEmpty()) {
        env.insert(QStringLiteral("PGUSER"), role);
        env.insert(QStringLiteral("PGPASSWORD"), QLatin1String(ClaveAdministrador));
    }
    proceso.setProcessEnvironment(env);
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    proceso.start(programa, argumentos);
    const bool fin = proceso.waitForFinished(-1);
    if (salida)
        *salida = QString::fromUtf8(proceso.readAll());
    return fin && proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
}

// A session of the program on the database: "" when it opens, else the
// program's words for its refusal.
QString abre(const QString& base)
{
    const QString conexion = QStringLiteral("Provider=sqloledb;Network Library=DBMSSOCN;Data Source=%1,%2;"
                                            "Initial Catalog=%3;User id=%4;Password=%5")
                                 .arg(TestDatabase::host(), TestDatabase::port(), base,
                                      QLatin1String(testsupport::ProductRole),
                                      QLatin1String(testsupport::ProductPassword));
    platform::db::Connection c;
    try {
        c.open(conexion);
    } catch (const platform::db::DbError& e) {
        return e.description().isEmpty() ? QStringLiteral("(refused without words)") : e.description();
    }
    return {};
}

// The routines of proc the login role may run that would run with a
// superuser's rights, by name.
QString deSuperusuario(const QString& base)
{
    return serverscripts::query(
        base,
        QStringLiteral("SELECT coalesce(string_agg(p.proname, ' ' ORDER BY p.proname), '') FROM pg_proc p"
                       " JOIN pg_roles r ON r.oid = p.proowner"
                       " WHERE p.pronamespace = to_regnamespace('proc') AND r.rolsuper"
                       " AND has_schema_privilege('%1', p.pronamespace, 'USAGE')"
                       " AND has_function_privilege('%1', p.oid, 'EXECUTE')")
            .arg(QLatin1String(testsupport::ProductRole)));
}

// How many routines of proc belong to a role other than the owner role.
QString deOtroDueno(const QString& base)
{
    return serverscripts::query(base, QStringLiteral("SELECT count(*) FROM pg_proc p"
                                                     " WHERE p.pronamespace = 'proc'::regnamespace"
                                                     " AND p.proowner <> '%1'::regrole")
                                          .arg(QLatin1String(testsupport::OwnerRole)));
}

} // namespace

TEST(ServerCopiesTest, ACopyOpensAsTheOwnerRoleOrIsRefusedNamingTheLoadWhichMakesItUsable)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    const serverscripts::EmptyDatabase casa(maintenance, QStringLiteral("_casa"));
    QString salida;
    ASSERT_EQ(serverscripts::run(QStringLiteral("server/load"), {casa.name()}, false, &salida), 0)
        << salida.toStdString();
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QString copia = carpeta.filePath(QStringLiteral("casa.dump"));
    ASSERT_EQ(corre(QStringLiteral("pg_dump"),
                    {QStringLiteral("-Fc"), QStringLiteral("-f"), copia, casa.name()}, QString(), &salida),
              0)
        << salida.toStdString();
    // An administrator's role that may make databases, not a superuser.
    const QString administrador = maintenance.name() + QStringLiteral("_admin");
    maintenance.exec(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB PASSWORD '%2'")
                         .arg(administrador, QLatin1String(ClaveAdministrador)));
    const auto quitaAdministrador = qScopeGuard(
        [&] { maintenance.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(administrador)); });

    struct Caso {
        const char* como;
        QStringList restaura; // pg_restore's options; empty: a copy by TEMPLATE
        bool porAdministrador;
    };
    const Caso casos[] = {
        {"restored without its owners", {QStringLiteral("--no-owner")}, false},
        {"restored without its rights", {QStringLiteral("--no-privileges")}, false},
        {"restored without either", {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges")}, false},
        {"restored whole", {QStringLiteral("--exit-on-error")}, false},
        {"restored by the administrator's role", {QStringLiteral("--no-owner")}, true},
        {"copied as a template", {}, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.como);
        const QString base = maintenance.name() + QStringLiteral("_copia");
        const QString dueno = caso.porAdministrador ? administrador : QString();
        // The administrator's role restores into a database of its own.
        maintenance.exec(
            caso.restaura.isEmpty()
                ? QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(base, casa.name())
                : QStringLiteral("CREATE DATABASE %1 TEMPLATE template0%2")
                      .arg(base, dueno.isEmpty() ? QString() : QStringLiteral(" OWNER ") + dueno));
        const auto quitaBase = qScopeGuard(
            [&] { maintenance.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(base)); });
        if (!caso.restaura.isEmpty()) {
            // A role that may not set owners or rights is told so for each;
            // whatever it could restore is the copy.
            corre(QStringLiteral("pg_restore"),
                  caso.restaura + QStringList{QStringLiteral("-d"), base, copia}, dueno, &salida);
            ASSERT_EQ(
                serverscripts::query(base, QStringLiteral("SELECT count(*) > 100 FROM pg_proc"
                                                          " WHERE pronamespace = to_regnamespace('proc')")),
                QStringLiteral("t"))
                << salida.toStdString();
        }

        const QString antes = abre(base);
        if (antes.isEmpty()) {
            EXPECT_EQ(deSuperusuario(base), QString());
            EXPECT_EQ(deOtroDueno(base), QStringLiteral("0"));
        } else {
            EXPECT_TRUE(antes.contains(QStringLiteral("server/load"))) << antes.toStdString();
            EXPECT_FALSE(antes.contains(QStringLiteral("permiso para conectarse"))) << antes.toStdString();
        }

        ASSERT_EQ(serverscripts::run(QStringLiteral("server/load"), {base}, false, &salida), 0)
            << salida.toStdString();
        EXPECT_EQ(abre(base), QString());
        EXPECT_EQ(deSuperusuario(base), QString());
        EXPECT_EQ(deOtroDueno(base), QStringLiteral("0"));
    }
}

// The words for a refusal of the server's (a right the login lacks, 42501)
// name the right to connect only where that is the right missing.
TEST(ServerCopiesTest, OnlyAMissingRightToConnectIsToldAsSuch)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    const QString base = maintenance.name() + QStringLiteral("_sinconexion");
    maintenance.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(base));
    const auto quitaBase = qScopeGuard(
        [&] { maintenance.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(base)); });
    maintenance.exec(QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM PUBLIC").arg(base));
    EXPECT_TRUE(abre(base).contains(QStringLiteral("no tiene permiso para conectarse")))
        << abre(base).toStdString();
    // Let in, but without the right to use schema proc.
    maintenance.exec(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO PUBLIC").arg(base));
    serverscripts::query(base, QStringLiteral("CREATE SCHEMA proc"));
    const QString sinProc = abre(base);
    EXPECT_TRUE(sinProc.contains(QStringLiteral("server/load"))) << sinProc.toStdString();
    EXPECT_FALSE(sinProc.contains(QStringLiteral("permiso para conectarse"))) << sinProc.toStdString();
}
