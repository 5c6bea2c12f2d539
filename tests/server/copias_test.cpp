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

// The routines of public the login role may run, by name.
QString dePublicParaElLogin(const QString& base)
{
    return serverscripts::query(
        base,
        QStringLiteral("SELECT coalesce(string_agg(p.proname, ' ' ORDER BY p.proname), '') FROM pg_proc p"
                       " WHERE p.pronamespace = 'public'::regnamespace"
                       " AND has_function_privilege('%1', p.oid, 'EXECUTE')")
            .arg(QLatin1String(testsupport::ProductRole)));
}

// The owners of the objects of public a copy's administrator made for his
// reports, each as owner:name.
const char* const DuenosDeLosInformes =
    "SELECT coalesce(string_agg(pg_get_userbyid(c.relowner) || ':' || c.relname, ' ' ORDER BY c.relname), '')"
    " FROM pg_class c WHERE c.relnamespace = 'public'::regnamespace AND c.relname LIKE 'informe\\_%'";

} // namespace

// A backup of the house database holds a superuser's SECURITY DEFINER
// function an administrator made in public, which PostgreSQL lets every
// role run. After the load, whatever way the copy came, the login runs no
// routine of public (not that one, nor those of the program's a restore
// without rights gave back to PUBLIC), and what a third role (the
// administrator's reports) owns in public stays his beside the restorer's,
// which the owner role takes. A database closed to the login before its
// restore (CONNECT taken from PUBLIC, as server/README.md says) lets it in
// only once loaded.
TEST(ServerCopiesTest, ACopyOpensAsTheOwnerRoleOrIsRefusedNamingTheLoadWhichMakesItUsable)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    // The house database, as loaded, with no session on it.
    const QString casa = maintenance.name() + QStringLiteral("_casa");
    maintenance.exec(
        QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 OWNER %3")
            .arg(casa, qEnvironmentVariable("DUROZ_TEST_TEMPLATE"), QLatin1String(testsupport::OwnerRole)));
    const auto quitaCasa = qScopeGuard(
        [&] { maintenance.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(casa)); });
    serverscripts::query(casa, QStringLiteral("CREATE FUNCTION public.quien_soy() RETURNS text LANGUAGE sql"
                                              " SECURITY DEFINER AS 'SELECT current_user::text'"));
    ASSERT_TRUE(dePublicParaElLogin(casa).split(QLatin1Char(' ')).contains(QStringLiteral("quien_soy")));
    QString salida;
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QString copia = carpeta.filePath(QStringLiteral("casa.dump"));
    ASSERT_EQ(corre(QStringLiteral("pg_dump"), {QStringLiteral("-Fc"), QStringLiteral("-f"), copia, casa},
                    QString(), &salida),
              0)
        << salida.toStdString();
    // An administrator's role that may make databases, not a superuser,
    // and a role his reports belong to.
    const QString administrador = maintenance.name() + QStringLiteral("_admin");
    const QString informes = maintenance.name() + QStringLiteral("_informes");
    maintenance.exec(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB PASSWORD '%2'; CREATE ROLE %3")
                         .arg(administrador, QLatin1String(ClaveAdministrador), informes));
    const auto quitaRoles = qScopeGuard(
        [&] { maintenance.exec(QStringLiteral("DROP ROLE IF EXISTS %1, %2").arg(administrador, informes)); });

    struct Caso {
        const char* como;
        QStringList restaura; // pg_restore's options; empty: a copy by TEMPLATE
        bool porAdministrador;
        bool cerrada; // CONNECT taken from PUBLIC before the restore
    };
    const Caso casos[] = {
        {"restored without its owners", {QStringLiteral("--no-owner")}, false, false},
        {"restored without its rights", {QStringLiteral("--no-privileges")}, false, false},
        {"restored without either, closed to the login until its load",
         {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges")},
         false,
         true},
        {"restored whole", {QStringLiteral("--exit-on-error")}, false, false},
        {"restored by the administrator's role", {QStringLiteral("--no-owner")}, true, false},
        {"copied as a template", {}, false, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.como);
        const QString base = maintenance.name() + QStringLiteral("_copia");
        const QString dueno = caso.porAdministrador ? administrador : QString();
        // The administrator's role restores into a database of its own.
        maintenance.exec(
            caso.restaura.isEmpty()
                ? QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(base, casa)
                : QStringLiteral("CREATE DATABASE %1 TEMPLATE template0%2")
                      .arg(base, dueno.isEmpty() ? QString() : QStringLiteral(" OWNER ") + dueno));
        const auto quitaBase = qScopeGuard(
            [&] { maintenance.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(base)); });
        if (caso.cerrada)
            maintenance.exec(QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM PUBLIC").arg(base));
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
        // The administrator's reports, made in the copy before its load.
        serverscripts::query(base, QStringLiteral("CREATE TABLE public.informe_tabla (codigo varchar);"
                                                  "CREATE VIEW public.informe_vista AS SELECT count(*) AS n"
                                                  " FROM public.loterias;"
                                                  "ALTER TABLE public.informe_tabla OWNER TO %1;"
                                                  "ALTER VIEW public.informe_vista OWNER TO %1")
                                       .arg(informes));

        const QString antes = abre(base);
        if (caso.cerrada) {
            EXPECT_TRUE(antes.contains(QStringLiteral("no tiene permiso para conectarse")))
                << antes.toStdString();
        } else if (antes.isEmpty()) {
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
        EXPECT_EQ(dePublicParaElLogin(base), QString());
        EXPECT_EQ(serverscripts::query(base, QLatin1String(DuenosDeLosInformes)),
                  QStringLiteral("%1:informe_tabla %1:informe_vista").arg(informes));
        EXPECT_TRUE(salida.contains(QStringLiteral("ALTER VIEW public.informe_vista OWNER TO %1")
                                        .arg(QLatin1String(testsupport::OwnerRole))))
            << salida.toStdString();
    }
}

// A load whose owner role is a superuser (DUROZ_DB_OWNER naming one, or
// the owner role made one since) would run every procedure with a
// superuser's rights: every routine of proc belongs to the owner role, as
// the load made it, and still the opening refuses the session, naming the
// superuser and the load.
TEST(ServerCopiesTest, AnOwnerRoleThatIsASuperuserIsRefusedAtTheOpening)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase base;
    const QString dueno = base.name() + QStringLiteral("_superdueno");
    base.exec(QStringLiteral("CREATE ROLE %1 SUPERUSER NOLOGIN").arg(dueno));
    const auto quitaDueno = qScopeGuard(
        [&] { base.exec(QStringLiteral("DROP OWNED BY %1; DROP ROLE %1").arg(dueno)); });
    // As a load with that owner role leaves proc: the role the load was
    // made for, and every routine of proc its own.
    base.exec(QStringLiteral(
                  "CREATE OR REPLACE FUNCTION proc.dueno_de_la_carga() RETURNS name"
                  " LANGUAGE sql IMMUTABLE AS 'SELECT ''%1''::name';"
                  "DO $$DECLARE r regprocedure; BEGIN"
                  "  FOR r IN SELECT p.oid FROM pg_proc p WHERE p.pronamespace = 'proc'::regnamespace LOOP"
                  "    EXECUTE format('ALTER ROUTINE %s OWNER TO %I', r, '%1');"
                  "  END LOOP;"
                  " END$$")
                  .arg(dueno));
    ASSERT_EQ(
        base.scalar(QStringLiteral("SELECT count(*) FROM pg_proc WHERE pronamespace = 'proc'::regnamespace"
                                   " AND proowner <> '%1'::regrole")
                        .arg(dueno)),
        QStringLiteral("0"));
    const QString dice = abre(base.name());
    EXPECT_TRUE(dice.contains(QStringLiteral("con los derechos del superusuario %1").arg(dueno)))
        << dice.toStdString();
    EXPECT_TRUE(dice.contains(QStringLiteral("server/load"))) << dice.toStdString();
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
