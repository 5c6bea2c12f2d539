// server/load on a cluster of the suite's own (tests/support/cluster-propio),
// for what changes the whole cluster or stops its server: every way a
// database can be read-only for the load (a setting of every role, of the
// load's own superuser, of the database, of both, the server's
// configuration by ALTER SYSTEM or by its file, the connection's options),
// each told with the command that takes it away, which, run as written,
// lets the next load in; a load whose server stops under it; and the
// program's login made a superuser, refused by the program and mended by
// the load.

#include "cargaprueba.h"
#include "clusterpropio.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "serverscripts.h"
#include "testdb.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

using cargaprueba::catalogoDeProc;
using cargaprueba::CopiaDelServidor;
using testsupport::TestDatabase;

namespace {

[[maybe_unused]] const auto* const cluster = ::testing::AddGlobalTestEnvironment(
    new testsupport::ClusterPropio);

// How the case makes the database read-only.
enum class Como {
    Sentencia, // `prepara`, a statement on the database
    Sistema,   // `prepara`, then the configuration reloaded
    Archivo,   // a line at the end of postgresql.conf (and `prepara`, when given), then reloaded
    Opciones,  // PGOPTIONS of the load's environment
};

struct CasoSoloLectura {
    const char* porque;
    Como como;
    const char* prepara; // %1: the database
    const char* lugar;   // where the load says it is set (after "set "); %1: the database
};

const CasoSoloLectura CasosSoloLectura[] = {
    {"every role's setting", Como::Sentencia, "ALTER ROLE ALL SET default_transaction_read_only = on",
     "for every role (ALTER ROLE ALL SET)"},
    {"the setting of the superuser that runs the load", Como::Sentencia,
     "ALTER ROLE postgres SET default_transaction_read_only = on",
     "for the role postgres, which runs the load (ALTER ROLE ... SET)"},
    {"the database's setting", Como::Sentencia, "ALTER DATABASE %1 SET default_transaction_read_only = on",
     "for the database %1 (ALTER DATABASE ... SET, or ALTER ROLE ALL IN DATABASE ... SET)"},
    {"the superuser's setting in the database", Como::Sentencia,
     "ALTER ROLE postgres IN DATABASE %1 SET default_transaction_read_only = on",
     "for the role postgres in the database %1 (ALTER ROLE ... IN DATABASE ... SET)"},
    {"the database's and every role's at once", Como::Sentencia,
     "ALTER DATABASE %1 SET default_transaction_read_only = on;"
     "ALTER ROLE ALL SET default_transaction_read_only = yes",
     "for the database %1 (ALTER DATABASE ... SET, or ALTER ROLE ALL IN DATABASE ... SET); for every role "
     "(ALTER ROLE ALL SET)"},
    {"ALTER SYSTEM", Como::Sistema, "ALTER SYSTEM SET default_transaction_read_only = on",
     "in the server's configuration by ALTER SYSTEM ("},
    {"a line of postgresql.conf", Como::Archivo, nullptr, "in the server's configuration, line "},
    {"the database's setting and a line of postgresql.conf", Como::Archivo,
     "ALTER DATABASE %1 SET default_transaction_read_only = on",
     "for the database %1 (ALTER DATABASE ... SET, or ALTER ROLE ALL IN DATABASE ... SET); in the server's "
     "configuration, line "},
    {"every role's setting, ALTER SYSTEM's and a line of postgresql.conf", Como::Archivo,
     "ALTER ROLE ALL SET default_transaction_read_only = on;"
     "ALTER SYSTEM SET default_transaction_read_only = on",
     "for every role (ALTER ROLE ALL SET); in the server's configuration, line "},
    {"the connection's options", Como::Opciones, nullptr,
     "by the connection's options (PGOPTIONS, a service file or the connection string)"},
};

class CargaSoloLecturaTest : public ::testing::TestWithParam<CasoSoloLectura> {};

const char* const SoloLectura = "SELECT current_setting('default_transaction_read_only')::boolean";
const char* const Escribible = "SELECT NOT current_setting('default_transaction_read_only')::boolean";
// No place holds the setting any more: the settings of roles and
// databases, the lines of the configuration files (as they are now, read
// or not).
const char* const EnNingunLugar =
    "SELECT NOT EXISTS (SELECT FROM pg_db_role_setting r CROSS JOIN unnest(r.setconfig) c"
    "                    WHERE lower(c) LIKE 'default\\_transaction\\_read\\_only=%')"
    "   AND NOT EXISTS (SELECT FROM pg_file_settings f WHERE f.name = 'default_transaction_read_only'"
    "                      AND lower(f.setting) NOT IN ('off', 'false', 'no', '0'))";

} // namespace

// Each way a database is read-only for the load is told as such, naming
// where the setting is, with the command that takes it away; that command,
// run as written from where the load ran, lets the next load in.
TEST_P(CargaSoloLecturaTest, TheCommandTheLoadGivesForAReadOnlyDatabaseRunAsWrittenLetsTheNextLoadIn)
{
    REQUIRE_TEST_CLUSTER();
    const CasoSoloLectura& caso = GetParam();
    SCOPED_TRACE(caso.porque);
    TestDatabase base;
    const QString antes = catalogoDeProc(base.name());
    QString archivo;
    switch (caso.como) {
    case Como::Sentencia: base.exec(QLatin1String(caso.prepara).arg(base.name())); break;
    case Como::Sistema:
        base.exec(QLatin1String(caso.prepara));
        base.exec(QStringLiteral("SELECT pg_reload_conf()"));
        ASSERT_TRUE(serverscripts::waitFor(base, QLatin1String(SoloLectura)));
        break;
    case Como::Archivo: {
        if (caso.prepara != nullptr)
            for (const QString& sentencia :
                 QLatin1String(caso.prepara).arg(base.name()).split(QLatin1Char(';')))
                base.exec(sentencia);
        archivo = base.scalar(QStringLiteral("SHOW config_file"));
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("default_transaction_read_only = on\n");
        f.close();
        base.exec(QStringLiteral("SELECT pg_reload_conf()"));
        ASSERT_TRUE(serverscripts::waitFor(base, QLatin1String(SoloLectura)));
        break;
    }
    case Como::Opciones: qputenv("PGOPTIONS", "-c default_transaction_read_only=on -c work_mem=8MB"); break;
    }
    const auto sinOpciones = qScopeGuard([] { qunsetenv("PGOPTIONS"); });

    QString salida;
    EXPECT_NE(serverscripts::run(QStringLiteral("server/load"), {base.name()}, false, &salida), 0)
        << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("server/load: %1 is read-only: every transaction is read-only "
                                               "there (default_transaction_read_only on, set %2")
                                    .arg(base.name(), QLatin1String(caso.lugar).arg(base.name()))))
        << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("; nothing was loaded.\n"))) << salida.toStdString();
    EXPECT_TRUE(catalogoDeProc(base.name()) == antes);

    if (caso.como == Como::Archivo) {
        // The line named is the one written, whose file the command edits.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("configuration, line (\\d+) of ([^;)]+)[;)]")).match(salida);
        ASSERT_TRUE(m.hasMatch()) << salida.toStdString();
        EXPECT_EQ(m.captured(2), archivo);
        QFile f(m.captured(2));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lineas = f.readAll().split('\n');
        const int n = m.captured(1).toInt();
        ASSERT_TRUE(n >= 1 && n <= lineas.size());
        EXPECT_EQ(lineas[n - 1], QByteArray("default_transaction_read_only = on"));
    }
    QString dicho;
    EXPECT_EQ(cargaprueba::corre(cargaprueba::ultimaLinea(salida), &dicho), 0) << salida.toStdString() << "\n"
                                                                               << dicho.toStdString();
    if (caso.como == Como::Opciones) {
        // The command given was the load again, without the setting.
        EXPECT_TRUE(dicho.contains(QStringLiteral("server/load: %1 loaded").arg(base.name())))
            << dicho.toStdString();
        return;
    }
    // Every place is cleared at once by the command, which reloads the
    // configuration when a file held the setting: a place misread fails
    // here, never in a wait for what would not come.
    ASSERT_EQ(base.scalar(QLatin1String(EnNingunLugar)), QStringLiteral("t")) << salida.toStdString();
    if (caso.como == Como::Sistema || caso.como == Como::Archivo) {
        ASSERT_TRUE(cargaprueba::ultimaLinea(salida).contains(QStringLiteral("pg_reload_conf()")))
            << salida.toStdString();
    }
    // A reload reaches the server's processes in their own time; a session
    // of the database opened now takes no setting of the database's.
    base.reconecta();
    ASSERT_TRUE(serverscripts::waitFor(base, QLatin1String(Escribible)));
    QString otra;
    EXPECT_EQ(serverscripts::run(QStringLiteral("server/load"), {base.name()}, false, &otra), 0)
        << otra.toStdString();
    EXPECT_TRUE(otra.contains(QStringLiteral("server/load: %1 loaded").arg(base.name())))
        << otra.toStdString();
}

INSTANTIATE_TEST_SUITE_P(ServerLoadTest, CargaSoloLecturaTest, ::testing::ValuesIn(CasosSoloLectura));

namespace {

// Writes of a program's rows, in a procedure file, on a server that counts
// no rows (track_counts off in its configuration).
struct CasoSinCuentas {
    const char* porque;
    const char* texto;
};
const CasoSinCuentas CasosSinCuentas[] = {
    {"an UPDATE", "UPDATE public.loterias SET desc_lot = 'Otra' WHERE cod_lot = '901';\n"},
    {"a MERGE", "MERGE INTO public.loterias l USING (SELECT '901' AS cod) s ON l.cod_lot = s.cod"
                " WHEN MATCHED THEN UPDATE SET desc_lot = 'Otra';\n"},
    {"a DO block", "DO $$BEGIN UPDATE public.loterias SET desc_lot = 'Otra'; END$$;\n"},
    {"a routine of proc the file runs",
     "CREATE OR REPLACE FUNCTION proc.caso_escribe() RETURNS void LANGUAGE sql"
     " AS $$UPDATE public.loterias SET desc_lot = 'Otra'$$;\nSELECT proc.caso_escribe();\n"},
};

class CargaSinCuentasTest : public ::testing::TestWithParam<CasoSinCuentas> {};

const char* const Cuenta = "SELECT current_setting('track_counts')::boolean";
const char* const NoCuenta = "SELECT NOT current_setting('track_counts')::boolean";

} // namespace

// A server whose configuration turns the counting of rows off: the load
// counts the rows of its own session all the same, and a procedure file
// that writes a program's rows is refused naming the file and the table;
// the rows are as they were.
TEST_P(CargaSinCuentasTest, AProcedureFileThatWritesRowsIsRefusedOnAServerThatCountsNone)
{
    REQUIRE_TEST_CLUSTER();
    const CasoSinCuentas& caso = GetParam();
    SCOPED_TRACE(caso.porque);
    const CopiaDelServidor copia;
    TestDatabase base;
    base.exec(QStringLiteral("INSERT INTO public.loterias (cod_lot, desc_lot) VALUES ('901', 'Caso')"));
    base.exec(QStringLiteral("ALTER SYSTEM SET track_counts = off"));
    const auto deVuelta = qScopeGuard([&base] {
        base.exec(QStringLiteral("ALTER SYSTEM RESET track_counts"));
        base.exec(QStringLiteral("SELECT pg_reload_conf()"));
        EXPECT_TRUE(serverscripts::waitFor(base, QLatin1String(Cuenta)));
    });
    base.exec(QStringLiteral("SELECT pg_reload_conf()"));
    ASSERT_TRUE(serverscripts::waitFor(base, QLatin1String(NoCuenta)));
    const QString filas = serverscripts::fingerprint(base.name());
    const QString antes = catalogoDeProc(base.name());
    ASSERT_TRUE(copia.escribe(QStringLiteral("procedures/core/zz_caso.sql"),
                              QByteArray("CREATE OR REPLACE FUNCTION proc.caso() RETURNS integer LANGUAGE sql"
                                         " AS 'SELECT 1';\n") +
                                  caso.texto));
    const cargaprueba::Carga hecha = copia.carga({base.name()});
    EXPECT_NE(hecha.codigo, 0) << hecha.salida.toStdString();
    EXPECT_TRUE(
        hecha.salida.contains(copia.ruta(QStringLiteral("procedures/core/zz_caso.sql")) +
                              QStringLiteral(": writes rows of table public.loterias, outside schema proc")))
        << hecha.salida.toStdString();
    EXPECT_EQ(serverscripts::fingerprint(base.name()), filas);
    EXPECT_TRUE(catalogoDeProc(base.name()) == antes);
}

INSTANTIATE_TEST_SUITE_P(ServerLoadTest, CargaSinCuentasTest, ::testing::ValuesIn(CasosSinCuentas));

// A load run by a role that may not turn the counting of rows on for its
// own session (no superuser) is refused at once, naming the setting.
TEST(ServerLoadTest, ALoadByARoleThatMayNotCountRowsIsRefusedNamingTheSetting)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase base;
    const QString antes = catalogoDeProc(base.name());
    base.exec(QStringLiteral("CREATE ROLE caso_admin LOGIN CREATEROLE"));
    base.exec(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO caso_admin").arg(base.name()));
    const auto sinRol = qScopeGuard([&base] {
        base.exec(QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM caso_admin").arg(base.name()));
        base.exec(QStringLiteral("DROP ROLE caso_admin"));
    });
    const CopiaDelServidor copia;
    const QByteArray usuario = qgetenv("PGUSER");
    qputenv("PGUSER", "caso_admin");
    const cargaprueba::Carga hecha = copia.carga({base.name()});
    qputenv("PGUSER", usuario);
    EXPECT_EQ(hecha.codigo, 1) << hecha.salida.toStdString();
    EXPECT_TRUE(hecha.salida.contains(
        QStringLiteral("server/load must run as a superuser of the cluster (PGUSER): it counts the rows each "
                       "procedure file writes in its own session (track_counts, which only a superuser may "
                       "set); nothing was loaded")))
        << hecha.salida.toStdString();
    EXPECT_TRUE(catalogoDeProc(base.name()) == antes);
}

namespace {

// server/load of `copia` into `base`, whose server is stopped (a fast
// shutdown) once the load waits for the advisory lock 4242, which the test
// holds meanwhile, and started again once the load has ended: its exit
// code and what it printed. The load waits for it past any bound of its
// own (DUROZ_LOAD_LOCK_TIMEOUT); the server's stop ends the wait.
cargaprueba::Carga cargaParada(const CopiaDelServidor& copia, TestDatabase& base)
{
    base.exec(QStringLiteral("SELECT pg_advisory_lock(4242)"));
    qputenv("DUROZ_LOAD_LOCK_TIMEOUT", "9999");
    QProcess carga;
    carga.setProcessChannelMode(QProcess::MergedChannels);
    carga.start(copia.ruta(QStringLiteral("load")), {base.name()});
    qunsetenv("DUROZ_LOAD_LOCK_TIMEOUT");
    if (!carga.waitForStarted(-1))
        return {-1, carga.errorString()};
    const bool espera = serverscripts::waitFor(
        base,
        QStringLiteral("SELECT EXISTS (SELECT FROM pg_locks WHERE locktype = 'advisory' AND NOT granted"
                       " AND objid = 4242 AND database = (SELECT oid FROM pg_database"
                       " WHERE datname = current_database()))"),
        &carga);
    if (espera)
        testsupport::ClusterPropio::para();
    carga.waitForFinished(-1);
    const QString salida = QString::fromUtf8(carga.readAll());
    if (espera)
        testsupport::ClusterPropio::arranca();
    base.reconecta();
    EXPECT_TRUE(espera) << "the load never waited for the lock:\n" << salida.toStdString();
    return {carga.exitStatus() == QProcess::NormalExit ? carga.exitCode() : -1, salida};
}

// In the load's words alone: none of the server's (its FATAL, the context
// of the statement it ended) or psql's.
void soloSusPalabras(const QString& salida)
{
    for (const char* ajena : {"FATAL", "CONTEXT", "psql:", "server closed", "PL/pgSQL"})
        EXPECT_FALSE(salida.contains(QLatin1String(ajena))) << ajena << "\n" << salida.toStdString();
}

} // namespace

// The server stopped (a fast shutdown) while a procedure file of the load
// runs, before its commit was ever sent: the load names the file and says
// its connection was lost and its transaction did not commit, which it
// knows without the server (it never sent the commit); nothing was
// loaded, as the server shows once it is back.
TEST(ServerLoadTest, AServerStoppedWhileAFileRunsIsToldNothingCommitted)
{
    REQUIRE_TEST_CLUSTER();
    const CopiaDelServidor copia;
    TestDatabase base;
    const QString antes = catalogoDeProc(base.name());
    // The file waits for the lock the test holds, until the server stops.
    ASSERT_TRUE(copia.escribe(QStringLiteral("procedures/zz_espera.sql"),
                              "DO $$BEGIN PERFORM pg_advisory_xact_lock(4242); END $$;\n"));
    const cargaprueba::Carga hecha = cargaParada(copia, base);
    EXPECT_NE(hecha.codigo, 0) << hecha.salida.toStdString();
    EXPECT_TRUE(hecha.salida.contains(
        copia.ruta(QStringLiteral("procedures/zz_espera.sql")) +
        QStringLiteral(
            ": the load was cut while it ran this file: its connection to the server was lost (the "
            "server stopped, or ended the load's session); its transaction did not commit: nothing "
            "was loaded")))
        << hecha.salida.toStdString();
    soloSusPalabras(hecha.salida);
    EXPECT_TRUE(catalogoDeProc(base.name()) == antes);
}

// The server stopped while the load commits (a deferred trigger of a
// migration of the release's waits at the commit for the lock the test
// holds): the load says its connection was lost and that whether it
// committed is not known while the server is down, in its own words,
// none of the server's before them; run again once the server is back,
// as it says, it loads.
TEST(ServerLoadTest, AServerStoppedWhileTheLoadCommitsIsToldInTheLoadsWordsAlone)
{
    REQUIRE_TEST_CLUSTER();
    const CopiaDelServidor copia;
    TestDatabase base;
    ASSERT_TRUE(
        copia.escribe(QStringLiteral("schema/999_caso.sql"),
                      "CREATE FUNCTION public.caso_espera() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                      "BEGIN\n  PERFORM pg_advisory_xact_lock(4242);\n  RETURN NULL;\nEND $$;\n"
                      "CREATE TABLE public.caso_espera (a integer PRIMARY KEY);\n"
                      "CREATE CONSTRAINT TRIGGER caso_espera AFTER INSERT ON public.caso_espera\n"
                      "  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION public.caso_espera();\n"
                      "INSERT INTO public.caso_espera VALUES (1);\n"));
    const cargaprueba::Carga hecha = cargaParada(copia, base);
    EXPECT_NE(hecha.codigo, 0) << hecha.salida.toStdString();
    EXPECT_TRUE(hecha.salida.contains(
        QStringLiteral(
            "server/load: %1: the load was cut: its connection to the server was lost (the server "
            "stopped, or ended the load's session); whether its transaction committed is not known "
            "(the server cannot tell now): run server/load again once it can")
            .arg(base.name())))
        << hecha.salida.toStdString();
    soloSusPalabras(hecha.salida);
    const cargaprueba::Carga otra = copia.carga({base.name()});
    EXPECT_EQ(otra.codigo, 0) << otra.salida.toStdString();
    EXPECT_TRUE(otra.salida.contains(QStringLiteral("server/load: %1 loaded").arg(base.name())))
        << otra.salida.toStdString();
}

// The program's login made a superuser that makes roles (an
// administrator's mistake, or a role made so on a server restored into):
// the program refuses its session, naming both and the statement that
// takes them away; the load names both and takes them away, and the
// program's session then opens. The owner role, as whom every procedure
// runs, given the right to log in and make roles (its procedures would
// make roles): the program refuses too, naming it, and the statement it
// names, run as written, lets the program in. (The owner role made a
// superuser the opening's procedure refuses already, naming the database
// as not ready.)
TEST(ServerLoadTest, ALoginMadeSuperuserIsRefusedByTheProgramUntilTheLoadTakesItAwayNamingIt)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase base;
    base.exec(QStringLiteral("ALTER ROLE duroz SUPERUSER CREATEROLE"));
    base.exec(QStringLiteral("ALTER ROLE duroz_dueno LOGIN CREATEDB"));
    const auto abre = [&base]() -> QString {
        platform::db::Connection c;
        try {
            c.open(base.connectionString());
        } catch (const platform::db::DbError& e) {
            return e.description().isEmpty() ? QStringLiteral("(refused without words)") : e.description();
        }
        return {};
    };
    EXPECT_EQ(abre(), QStringLiteral(
                          "El usuario de la base de datos tiene atributos que el programa no necesita, que "
                          "le darían otros permisos: SUPERUSER, CREATEROLE. El administrador se los quita "
                          "con server/load, o como superusuario con: ALTER ROLE duroz NOSUPERUSER "
                          "NOCREATEROLE"));
    QString salida;
    EXPECT_EQ(serverscripts::run(QStringLiteral("server/load"), {base.name()}, false, &salida), 0)
        << salida.toStdString();
    EXPECT_TRUE(
        salida.contains(QStringLiteral("server/load: attributes the login role duroz had beyond what the "
                                       "program needs, taken from it: CREATEROLE, SUPERUSER\n")))
        << salida.toStdString();
    EXPECT_TRUE(
        salida.contains(QStringLiteral("server/load: attributes the owner role duroz_dueno had beyond what "
                                       "the program needs, taken from it: CREATEDB, LOGIN\n")))
        << salida.toStdString();
    EXPECT_EQ(base.scalar(
                  QStringLiteral("SELECT bool_or(rolsuper OR rolcreaterole OR (rolcanlogin AND rolname ="
                                 " 'duroz_dueno')) FROM pg_roles WHERE rolname IN ('duroz', 'duroz_dueno')")),
              QStringLiteral("f"));
    EXPECT_EQ(abre(), QString());

    base.exec(QStringLiteral("ALTER ROLE duroz_dueno LOGIN CREATEROLE"));
    const QString dueno = abre();
    const QString dicho = QStringLiteral(
        "El dueño de los procedimientos del programa, duroz_dueno, tiene atributos que "
        "el programa no necesita, que darían otros permisos a cada procedimiento: "
        "CREATEROLE, LOGIN. El administrador se los quita con server/load, o como "
        "superusuario con: ");
    EXPECT_EQ(dueno, dicho + QStringLiteral("ALTER ROLE duroz_dueno NOCREATEROLE NOLOGIN"));
    base.exec(dueno.section(QStringLiteral("como superusuario con: "), 1));
    EXPECT_EQ(abre(), QString());
}

// The login's password past its expiry (VALID UNTIL), which the server
// refuses at every login of the program as a wrong one: the load loads
// nothing, says so naming the date and the statement that lifts it, and
// ends with status 1, never "loaded"; the statement, run as written, lets
// the next load end "loaded" without a word of it. An expiry ahead is named
// with its date, and the load ends "loaded". The load leaves the expiry
// as it found it.
TEST(ServerLoadTest, ALoginsPasswordExpiryIsNamedAndOneGoneByFailsTheLoad)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase base;
    const auto sinVencimiento = qScopeGuard(
        [&base] { base.exec(QStringLiteral("ALTER ROLE duroz VALID UNTIL 'infinity'")); });
    const QString cargada = QStringLiteral("server/load: %1 loaded").arg(base.name());
    const QString vencimiento = QStringLiteral(
        "SELECT rolvaliduntil::date FROM pg_roles WHERE rolname = 'duroz'");

    base.exec(QStringLiteral("ALTER ROLE duroz VALID UNTIL '2099-06-15 12:00+00'"));
    QString salida;
    EXPECT_EQ(serverscripts::run(QStringLiteral("server/load"), {base.name()}, false, &salida), 0)
        << salida.toStdString();
    EXPECT_TRUE(salida.contains(
        QStringLiteral("server/load: warning: the password of the login role duroz expires on 2099-06-15 ")))
        << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral(
        "Lift the expiry before then, as the cluster's superuser, with: psql -c \"ALTER ROLE duroz VALID "
        "UNTIL 'infinity'\"")))
        << salida.toStdString();
    EXPECT_TRUE(salida.contains(cargada)) << salida.toStdString();
    EXPECT_EQ(base.scalar(vencimiento), QStringLiteral("2099-06-15"));

    base.exec(QStringLiteral("ALTER ROLE duroz VALID UNTIL '2001-01-02 12:00+00'"));
    EXPECT_EQ(serverscripts::run(QStringLiteral("server/load"), {base.name()}, false, &salida), 1)
        << salida.toStdString();
    const QString dicho = QStringLiteral(
                              "server/load: %1: the password of the login role duroz expired on 2001-01-02 ")
                              .arg(base.name());
    EXPECT_TRUE(salida.contains(dicho)) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("nothing was loaded"))) << salida.toStdString();
    EXPECT_FALSE(salida.contains(cargada)) << salida.toStdString();
    EXPECT_FALSE(salida.contains(QStringLiteral("in one transaction"))) << salida.toStdString();
    EXPECT_EQ(base.scalar(vencimiento), QStringLiteral("2001-01-02"));
    static const QRegularExpression orden(QStringLiteral("with: (psql -c \"[^\"]*\")"));
    const QString levanta = orden.match(salida).captured(1);
    ASSERT_EQ(levanta, QStringLiteral("psql -c \"ALTER ROLE duroz VALID UNTIL 'infinity'\""))
        << salida.toStdString();
    QProcess bash;
    bash.setProcessChannelMode(QProcess::MergedChannels);
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), levanta});
    ASSERT_TRUE(bash.waitForFinished(-1));
    ASSERT_EQ(bash.exitCode(), 0) << bash.readAll().toStdString();
    EXPECT_EQ(serverscripts::run(QStringLiteral("server/load"), {base.name()}, false, &salida), 0)
        << salida.toStdString();
    EXPECT_TRUE(salida.contains(cargada)) << salida.toStdString();
    EXPECT_FALSE(salida.contains(QStringLiteral("password"))) << salida.toStdString();
}

namespace {

// Whether the process `pid` has ended (gone, or a zombie no one reaped).
bool termino(pid_t pid)
{
    if (::kill(pid, 0) != 0)
        return errno == ESRCH;
    QFile estado(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!estado.open(QIODevice::ReadOnly))
        return true;
    const QByteArray linea = estado.readAll();
    const qsizetype fin = linea.lastIndexOf(')');
    return fin >= 0 && linea.mid(fin + 2, 1) == "Z";
}

// The number on the first line of a file (0 when none).
pid_t numeroEn(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? static_cast<pid_t>(f.readLine().trimmed().toLong()) : 0;
}

} // namespace

// A test process killed (kill -9, as a time-out ends it) while a cluster
// of its own is up leaves no server behind: the cluster's guardian stops
// the server and removes its folder once the process has gone.
TEST(ClusterPropioTest, AClusterOfATestProcessKilledIsStoppedAndRemovedByItsGuardian)
{
    QTemporaryDir carpeta(QStringLiteral("/tmp/duroz-cluster-XXXXXX"));
    ASSERT_TRUE(carpeta.isValid());
    QFile::setPermissions(carpeta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                              QFile::ExeOther);
    const QString directorio = carpeta.path() + QStringLiteral("/cluster");
    // The test process: makes its cluster, then waits on its input.
    QProcess prueba;
    prueba.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    prueba.start(QStringLiteral("bash"),
                 {QStringLiteral("-c"), QStringLiteral("\"$0\" crea-vacio \"$1\" && echo hecho && exec cat"),
                  QStringLiteral(DUROZ_SOURCE_DIR "/tests/support/cluster-propio"), directorio});
    // Should the guardian fail, the cluster goes with the test all the same.
    const auto sinServidor = qScopeGuard([&directorio] {
        if (QFile::exists(directorio))
            QProcess::execute(QStringLiteral(DUROZ_SOURCE_DIR "/tests/support/cluster-propio"),
                              {QStringLiteral("borra"), directorio});
    });
    QByteArray dicho;
    while (!dicho.contains("hecho") && prueba.waitForReadyRead(-1))
        dicho += prueba.readAllStandardOutput();
    ASSERT_TRUE(dicho.contains("hecho")) << dicho.toStdString();
    const pid_t servidor = numeroEn(directorio + QStringLiteral("/datos/postmaster.pid"));
    const pid_t guardian = numeroEn(directorio + QStringLiteral("/guardian"));
    ASSERT_GT(servidor, 0);
    ASSERT_GT(guardian, 0);
    ASSERT_FALSE(termino(servidor));

    ASSERT_EQ(::kill(static_cast<pid_t>(prueba.processId()), SIGKILL), 0);
    prueba.waitForFinished(-1);
    // The guardian ends once its work is done.
    while (!termino(guardian))
        QThread::msleep(20);
    EXPECT_TRUE(termino(servidor));
    EXPECT_FALSE(QFile::exists(directorio));
}
