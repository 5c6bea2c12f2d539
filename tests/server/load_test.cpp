// The loader on an empty database: the schema and the demo data load, and a
// second load applies nothing again and keeps the data. It runs as the
// cluster's superuser and makes everything the owner role's, also in a
// database an earlier load left to the login role.

#include "cargaprueba.h"
#include "serverscripts.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

#include <memory>
#include <utility>
#include <vector>

using cargaprueba::Carga;
using cargaprueba::catalogoDeProc;
using cargaprueba::CopiaDelServidor;
using cargaprueba::SesionesAbren;
using testsupport::TestDatabase;

namespace {

int sqlFiles(const QString& folder)
{
    return QDir(QStringLiteral(DUROZ_SOURCE_DIR "/server/") + folder)
        .entryList({QStringLiteral("*.sql")}, QDir::Files)
        .size();
}

const char* const Counts =
    "SELECT (SELECT count(*) FROM loterias) || '/' || (SELECT count(*) FROM vendedor) || '/' || "
    "(SELECT count(*) FROM tickets) || '/' || (SELECT count(*) FROM jugadasticket) || '/' || "
    "(SELECT count(*) FROM operador) || '/' || (SELECT count(*) FROM migraciones)";

// Starts server/load into each database at once, with the owner and login
// roles named; waits for all. Each database's exit code and output.
std::vector<Carga> cargaALaVez(const QStringList& databases, const QString& owner, const QString& login)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DUROZ_DB_OWNER"), owner);
    env.insert(QStringLiteral("DUROZ_DB_ROLE"), login);
    // A suite beside this one holds a change of its own login role open
    // until its own load ends it: these loads, which change the roles, may
    // wait for that longer than the load's usual lock time-out.
    env.insert(QStringLiteral("DUROZ_LOAD_LOCK_TIMEOUT"), QStringLiteral("60"));
    std::vector<std::unique_ptr<QProcess>> cargas;
    for (const QString& db : databases) {
        cargas.push_back(std::make_unique<QProcess>());
        cargas.back()->setProcessEnvironment(env);
        cargas.back()->setProcessChannelMode(QProcess::MergedChannels);
        cargas.back()->start(QStringLiteral(DUROZ_SOURCE_DIR "/server/load"), {db});
    }
    std::vector<Carga> hechas;
    for (auto& carga : cargas) {
        const bool ended = carga->waitForFinished(-1);
        hechas.push_back({ended && carga->exitStatus() == QProcess::NormalExit ? carga->exitCode() : -1,
                          QString::fromUtf8(carga->readAll())});
    }
    return hechas;
}

} // namespace

TEST(ServerLoadTest, SchemaAndDemoDataLoadTwiceIntoAnEmptyDatabase)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    const QString empty = maintenance.name() + QStringLiteral("_vacia");
    maintenance.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 OWNER %2")
                         .arg(empty, QLatin1String(testsupport::OwnerRole)));

    QString output;
    ASSERT_EQ(serverscripts::loadDemo(empty, &output), 0) << output.toStdString();
    // No notice of its own housekeeping (a constraint dropped if it exists).
    EXPECT_FALSE(output.contains(QStringLiteral("NOTICE"))) << output.toStdString();
    const QString first = serverscripts::query(empty, QLatin1String(Counts));
    ASSERT_EQ(serverscripts::loadDemo(empty, &output), 0) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("applying"))) << output.toStdString();
    EXPECT_EQ(serverscripts::query(empty, QLatin1String(Counts)), first);

    const QStringList counts = first.split(QLatin1Char('/'));
    ASSERT_EQ(counts.size(), 6);
    EXPECT_EQ(counts[0], QStringLiteral("12"));
    EXPECT_EQ(counts[1], QStringLiteral("30"));
    EXPECT_GT(counts[2].toInt(), 0);
    EXPECT_GT(counts[3].toInt(), counts[2].toInt());
    EXPECT_EQ(counts[4], QStringLiteral("2"));
    EXPECT_EQ(counts[5].toInt(), sqlFiles(QStringLiteral("schema")) + sqlFiles(QStringLiteral("demo")));

    // The demo's sales end on the day of loading.
    EXPECT_EQ(
        serverscripts::query(empty, QStringLiteral("SELECT max(fechaticket) = current_date FROM tickets")),
        QStringLiteral("t"));
    // Three days before them, a day whose six uncollected prizes are past
    // their sellers' five days to collect them: the expired tickets'
    // history lists them, and verifying one answers 7 (expired).
    EXPECT_EQ(serverscripts::query(
                  empty, QStringLiteral(
                             "SELECT count(DISTINCT fechaticket) || '|' || (current_date - min(fechaticket))"
                             " FROM tickets")),
              QStringLiteral("5|6"));
    EXPECT_EQ(serverscripts::query(
                  empty, QStringLiteral("SELECT string_agg(nroticket, ',') FROM proc.hcaduca('1', "
                                        "'01/01/2000', to_char(current_date, 'DD/MM/YYYY'), '*****')")),
              QStringLiteral("0000000901,0000000901,0000000901,0000000901,0000000901,0000000901"));
    EXPECT_EQ(serverscripts::query(
                  empty, QStringLiteral("SELECT string_agg(DISTINCT (proc.PAGATICKETnew(serial, "
                                        "codvendedor, 'ADMIN', '0', nroticket)).return_value::text, "
                                        "',') FROM tickets WHERE nroticket = '0000000901'")),
              QStringLiteral("7"));
    // The operator with every entry of the main menu.
    EXPECT_EQ(
        serverscripts::query(
            empty,
            QStringLiteral(
                "SELECT permisooperador FROM operador WHERE operador = 'ADMIN' AND claveope = 'admin2007'")),
        QStringLiteral("01-02-03-04-05-06-07-08-09-10-11-12-13-14-15-16-17-18-19-20-21-22-23-24-"
                       "25-26-27-28-29-30-31-F1-"));

    maintenance.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(empty));
}

// The roles are the test's own: every load hands what the login role owns
// to the owner role, so a load of another test running beside this one
// would otherwise take the database from the product's login role before
// this test's set-up had made its table.
TEST(ServerLoadTest, ADatabaseTheLoginRoleOwnedPassesToTheOwnerRole)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    const QString owner = maintenance.name() + QStringLiteral("_dueno");
    const QString login = maintenance.name() + QStringLiteral("_login");
    const QString old = maintenance.name() + QStringLiteral("_vieja");
    maintenance.exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(login));
    maintenance.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 OWNER %2").arg(old, login));
    // What an earlier load, run as the login role, left behind.
    serverscripts::query(old, QStringLiteral("SET ROLE %1; CREATE TABLE public.migraciones ("
                                             "archivo varchar(200) PRIMARY KEY, aplicada timestamp)")
                                  .arg(login));
    ASSERT_EQ(serverscripts::query(
                  old, QStringLiteral(
                           "SELECT pg_get_userbyid(relowner) FROM pg_class WHERE relname = 'migraciones'")),
              login);

    const Carga carga = cargaALaVez({old}, owner, login).front();
    ASSERT_EQ(carga.codigo, 0) << carga.salida.toStdString();
    EXPECT_EQ(
        serverscripts::query(
            old, QStringLiteral("SELECT string_agg(DISTINCT pg_get_userbyid(relowner), ' ') FROM pg_class "
                                "WHERE relnamespace = 'public'::regnamespace")),
        owner);
    EXPECT_EQ(
        serverscripts::query(
            old, QStringLiteral(
                     "SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = current_database()")),
        owner);

    maintenance.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(old));
    maintenance.exec(QStringLiteral("DROP ROLE %1").arg(login));
    maintenance.exec(QStringLiteral("DROP ROLE %1").arg(owner));
}

namespace {

struct CasoDosVeces {
    const char* porque;
    const char* texto; // after a first line of comment
    int linea;         // the line psql names, the statement's last
};
const CasoDosVeces CasosDosVeces[] = {
    {"lowercase", "create function proc.caso() RETURNS integer LANGUAGE sql AS 'SELECT 1';\n", 2},
    {"indented, a blank more", "  CREATE  VIEW proc.caso AS SELECT 1 AS a;\n", 2},
    {"the kind on the next line", "CREATE\n  PROCEDURE proc.caso() LANGUAGE sql AS 'SELECT 1';\n", 3},
    {"a blank line between", "CREATE\n\nFUNCTION proc.caso() RETURNS integer LANGUAGE sql AS 'SELECT 1';\n",
     4},
    {"a block comment between",
     "CREATE /* OR REPLACE */ FUNCTION proc.caso() RETURNS integer LANGUAGE sql AS 'SELECT 1';\n", 2},
    {"a line comment between",
     "CREATE -- OR REPLACE\nFUNCTION proc.caso() RETURNS integer LANGUAGE sql AS 'SELECT 1';\n", 3},
    {"after another statement on its line",
     "DROP FUNCTION IF EXISTS proc.caso_antes(); CREATE FUNCTION proc.caso() RETURNS integer LANGUAGE sql"
     " AS 'SELECT 1';\n",
     2},
    {"a recursive view",
     "CREATE RECURSIVE VIEW proc.caso (n) AS VALUES (1) UNION ALL SELECT n + 1 FROM caso WHERE n < 3;\n", 2},
    {"an aggregate", "CREATE AGGREGATE proc.caso(numeric) (SFUNC = numeric_add, STYPE = numeric);\n", 2},
};

// Sound files, whatever their text reads like line by line. Each makes one
// routine or view named after its letter ("caso" stands for "casoa",
// "casob"...), so that all load in one release.
struct CasoSano {
    const char* porque;
    const char* texto; // after a first line of comment
};
const CasoSano CasosSanos[] = {
    {"an EXECUTE over lines, one of which begins CREATE FUNCTION",
     "CREATE OR REPLACE FUNCTION proc.caso() RETURNS integer LANGUAGE plpgsql AS $f$\n"
     "BEGIN\n"
     "  EXECUTE '\n"
     "CREATE FUNCTION pg_temp.caso_temporal() RETURNS integer LANGUAGE sql AS ''SELECT 1''';\n"
     "  RETURN 1;\n"
     "END $f$;\n"},
    {"a dollar-quoted string with a line that begins CREATE VIEW",
     "CREATE OR REPLACE FUNCTION proc.caso() RETURNS text LANGUAGE sql AS $f$ SELECT $t$\n"
     "CREATE VIEW proc.no_es AS SELECT 1\n"
     "$t$::text $f$;\n"},
    {"a procedure", "CREATE OR REPLACE PROCEDURE proc.caso() LANGUAGE sql AS 'SELECT 1';\n"},
    {"a temporary table and a pg_temp helper of its own, made at its top level",
     "CREATE TEMPORARY TABLE caso_temporal (a integer);\n"
     "CREATE FUNCTION pg_temp.caso_ayuda() RETURNS integer LANGUAGE sql AS 'SELECT 1';\n"
     "CREATE OR REPLACE FUNCTION proc.caso() RETURNS integer LANGUAGE sql AS 'SELECT 1';\n"},
    {"a block comment with a line that begins create view",
     "/*\ncreate view proc.no_es AS SELECT 1;\n*/\nCREATE OR REPLACE VIEW proc.caso AS SELECT 1 AS a;\n"},
};

// What a case's file made in proc (its routines and views whose names
// begin with `nombre`): how many, and their identities.
QString hechosEnProc(const QString& base, const QString& nombre)
{
    return serverscripts::query(
        base, QStringLiteral("SELECT (SELECT count(*) FROM pg_proc WHERE pronamespace = 'proc'::regnamespace"
                             " AND proname LIKE '%1%')"
                             " + (SELECT count(*) FROM pg_class WHERE relnamespace = 'proc'::regnamespace"
                             " AND relname LIKE '%1%')")
                  .arg(nombre));
}
QString identidadesEnProc(const QString& base, const QString& nombre)
{
    return serverscripts::query(
        base, QStringLiteral("SELECT string_agg(oid::text, ',' ORDER BY oid) FROM (SELECT oid FROM pg_proc"
                             " WHERE pronamespace = 'proc'::regnamespace AND proname LIKE '%1%' UNION ALL"
                             " SELECT oid FROM pg_class WHERE relnamespace = 'proc'::regnamespace"
                             " AND relname LIKE '%1%') o")
                  .arg(nombre));
}

class CargaDosVecesTest : public ::testing::TestWithParam<CasoDosVeces> {};

} // namespace

// Every load replaces the server procedures in place, so each file of
// server/procedures must load again over what it made. The load tries the
// next load before it commits: a file that loads once and would make the
// next load fail, however it is spelt, is refused, naming the file and the
// line, into a database at its first load and into a loaded one alike, and
// the load is rolled back.
TEST_P(CargaDosVecesTest, AProcedureFileThatCannotLoadTwiceIsRefusedBeforeTheLoadCommits)
{
    REQUIRE_TEST_CLUSTER();
    const CopiaDelServidor copia;
    const QString archivo = QStringLiteral("procedures/core/zz_caso.sql");
    const QString nombre = copia.ruta(archivo);
    // A database the release without the case's file loaded (a copy of the
    // house template), and one at its first load's procedure step: its
    // migrations applied, no schema proc yet.
    TestDatabase cargada;
    TestDatabase vacia;
    vacia.exec(QStringLiteral("DROP SCHEMA proc CASCADE"));

    const CasoDosVeces& caso = GetParam();
    SCOPED_TRACE(caso.porque);
    ASSERT_TRUE(copia.escribe(archivo, QByteArray("-- A file of the release.\n") + caso.texto));
    for (const QString& base : {vacia.name(), cargada.name()}) {
        SCOPED_TRACE(base.toStdString());
        const Carga hecha = copia.carga({base});
        EXPECT_NE(hecha.codigo, 0) << hecha.salida.toStdString();
        EXPECT_TRUE(hecha.salida.contains(
            QStringLiteral("server/load: %1:%2: loads once but not twice").arg(nombre).arg(caso.linea)))
            << hecha.salida.toStdString();
        // Rolled back: nothing of the load is there.
        if (base == vacia.name()) {
            EXPECT_EQ(serverscripts::query(base, QStringLiteral("SELECT to_regnamespace('proc') IS NULL")),
                      QStringLiteral("t"));
        } else {
            EXPECT_EQ(hechosEnProc(base, QStringLiteral("caso")), QStringLiteral("0"));
        }
    }
    ASSERT_TRUE(copia.quita(archivo));
    // The database loaded before loads again without the file.
    const Carga sin = copia.carga({cargada.name()});
    ASSERT_EQ(sin.codigo, 0) << sin.salida.toStdString();
}

// Each case its own entry: every one loads the release three times (the
// procedure step, over copies of the house template).
INSTANTIATE_TEST_SUITE_P(ServerLoadTest, CargaDosVecesTest, ::testing::ValuesIn(CasosDosVeces));

// A sound file, whatever its text reads like line by line, loads, into a
// database at its first load and into a loaded one alike, and loads
// again, what it made replaced in place (a procedure as a function). The
// sound files of the table load together, in one release.
TEST(ServerLoadTest, SoundProcedureFilesLoadAndLoadAgainReplacedInPlace)
{
    REQUIRE_TEST_CLUSTER();
    const CopiaDelServidor copia;
    QStringList nombres;
    for (const CasoSano& caso : CasosSanos) {
        nombres << QStringLiteral("caso") + QChar(char16_t(u'a' + nombres.size()));
        const QByteArray texto = QByteArray(caso.texto).replace("caso", nombres.back().toUtf8());
        ASSERT_TRUE(copia.escribe(QStringLiteral("procedures/core/zz_%1.sql").arg(nombres.back()),
                                  QByteArray("-- A file of the release.\n") + texto));
    }
    TestDatabase cargada;
    TestDatabase vacia;
    vacia.exec(QStringLiteral("DROP SCHEMA proc CASCADE"));
    for (const QString& base : {vacia.name(), cargada.name()}) {
        SCOPED_TRACE(base.toStdString());
        const Carga hecha = copia.carga({base});
        ASSERT_EQ(hecha.codigo, 0) << hecha.salida.toStdString();
        QStringList antes;
        for (int i = 0; i < nombres.size(); ++i) {
            SCOPED_TRACE(CasosSanos[i].porque);
            EXPECT_EQ(hechosEnProc(base, nombres[i]), QStringLiteral("1"));
            antes << identidadesEnProc(base, nombres[i]);
        }
        const Carga otra = copia.carga({base});
        ASSERT_EQ(otra.codigo, 0) << otra.salida.toStdString();
        // Replaced in place: the same routine or view.
        for (int i = 0; i < nombres.size(); ++i) {
            SCOPED_TRACE(CasosSanos[i].porque);
            EXPECT_EQ(identidadesEnProc(base, nombres[i]), antes[i]);
        }
    }
}

// The central server's database keeps schema proc from one load to the
// next as a house's does: a procedure of it that an earlier release wrote
// otherwise than a replacement can change (a parameter renamed) is made
// anew, and the load succeeds.
TEST(ServerLoadTest, AMasterLoadOverAnEarlierReleaseReplacesWhatCannotBeReplacedInPlace)
{
    REQUIRE_TEST_CLUSTER();
    // The one case that loads the central server's database from empty.
    TestDatabase maintenance;
    const serverscripts::EmptyDatabase central(maintenance, QStringLiteral("_central"));
    QString salida;
    ASSERT_EQ(serverscripts::run(QStringLiteral("server/load"), {QStringLiteral("--master"), central.name()},
                                 false, &salida),
              0)
        << salida.toStdString();
    serverscripts::query(
        central.name(),
        QStringLiteral("DROP FUNCTION proc.obternerip(varchar, varchar);"
                       "CREATE FUNCTION proc.obternerip(nombre varchar, INOUT dir_ipdevuelta varchar,"
                       " OUT return_value integer) LANGUAGE sql AS 'SELECT NULL::varchar, 1'"));
    ASSERT_EQ(serverscripts::run(QStringLiteral("server/load"), {QStringLiteral("--master"), central.name()},
                                 false, &salida),
              0)
        << salida.toStdString();
    EXPECT_EQ(
        serverscripts::query(central.name(),
                             QStringLiteral("SELECT pg_get_function_identity_arguments("
                                            "'proc.obternerip(varchar, varchar)'::regprocedure)")),
        QStringLiteral(
            "server character varying, INOUT dir_ipdevuelta character varying, OUT return_value integer"));
}

TEST(ServerLoadTest, TheLoginRoleCannotRunTheLoader)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase db;
    QString output;
    EXPECT_NE(serverscripts::run(QStringLiteral("server/load"), {db.name()}, true, &output), 0);
    EXPECT_TRUE(output.contains(QStringLiteral("superuser"))) << output.toStdString();
}

// Loads into several databases of one cluster at the same moment all succeed,
// two of them into one database.
// The roles are the test's own, so that the cluster-wide first step has work
// to do in every round: the first round finds neither role (each load wants
// to make them and set the login role's settings); the later ones find
// databases the login role still owns (each load wants to hand them over).
TEST(ServerLoadTest, LoadsAtOnceIntoSeveralDatabasesOfOneClusterAllSucceed)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    const QString owner = maintenance.name() + QStringLiteral("_dueno");
    const QString login = maintenance.name() + QStringLiteral("_login");
    constexpr int Rounds = 3;
    constexpr int AtOnce = 4;
    QStringList all;
    for (int round = 0; round < Rounds; ++round) {
        QStringList databases;
        for (int i = 0; i < AtOnce; ++i) {
            databases << QStringLiteral("%1_r%2_%3").arg(maintenance.name()).arg(round).arg(i);
            maintenance.exec(
                QStringLiteral("CREATE DATABASE %1 TEMPLATE template0%2")
                    .arg(databases.back(), round == 0 ? QString() : QStringLiteral(" OWNER ") + login));
        }
        all << databases;
        databases << databases.back(); // and two loads into one database
        const std::vector<Carga> cargas = cargaALaVez(databases, owner, login);
        for (int i = 0; i < databases.size(); ++i) {
            EXPECT_EQ(cargas[i].codigo, 0) << "round " << round << ", " << databases[i].toStdString() << ":\n"
                                           << cargas[i].salida.toStdString();
            EXPECT_EQ(serverscripts::query(databases[i], QStringLiteral("SELECT pg_get_userbyid(datdba) FROM "
                                                                        "pg_database WHERE datname = "
                                                                        "current_database()")),
                      owner);
        }
    }
    EXPECT_EQ(
        maintenance.scalar(QStringLiteral("SELECT array_to_string(setconfig, ' ') FROM pg_db_role_setting "
                                          "WHERE setdatabase = 0 AND setrole = '%1'::regrole")
                               .arg(login)),
        QStringLiteral("search_path=proc, public DateStyle=ISO, DMY statement_timeout=15min"));

    for (const QString& db : all)
        maintenance.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(db));
    maintenance.exec(QStringLiteral("DROP ROLE %1").arg(login));
    maintenance.exec(QStringLiteral("DROP ROLE %1").arg(owner));
}

// A login role may put settings on itself, for every database or for one;
// the load leaves it with exactly its own three, and says what it removed.
// The roles are the test's own: the product role is shared by the suites
// running beside this one.
TEST(ServerLoadTest, TheLoadLeavesTheLoginRoleOnlyItsOwnSettings)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    const QString owner = maintenance.name() + QStringLiteral("_dueno");
    const QString login = maintenance.name() + QStringLiteral("_login");
    const QString fresh = maintenance.name() + QStringLiteral("_ajustes");
    maintenance.exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(login));
    maintenance.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(fresh));
    for (const char* ajuste :
         {"SET statement_timeout = '1ms'", "SET default_transaction_read_only = on", "SET work_mem = '64kB'",
          "SET plpgsql.extra_errors = 'all'", "IN DATABASE @maintenance SET TimeZone = 'Etc/GMT-14'",
          "IN DATABASE @fresh SET lock_timeout = '1ms'", "IN DATABASE @fresh SET search_path = public"})
        maintenance.exec(QStringLiteral("ALTER ROLE %1 %2")
                             .arg(login, QString::fromLatin1(ajuste)
                                             .replace(QStringLiteral("@maintenance"), maintenance.name())
                                             .replace(QStringLiteral("@fresh"), fresh)));

    const Carga carga = cargaALaVez({fresh}, owner, login).front();
    ASSERT_EQ(carga.codigo, 0) << carga.salida.toStdString();
    EXPECT_EQ(
        maintenance.rows(QStringLiteral("SELECT setdatabase, array_to_string(ARRAY(SELECT unnest(setconfig)"
                                        " ORDER BY 1), ' ') FROM pg_db_role_setting"
                                        " WHERE setrole = '%1'::regrole")
                             .arg(login)),
        QStringList{QStringLiteral("0|DateStyle=ISO, DMY search_path=proc, public statement_timeout=15min")});
    for (const QString& quitado :
         {QStringLiteral("statement_timeout=1ms"), QStringLiteral("default_transaction_read_only=on"),
          QStringLiteral("work_mem=64kB"), QStringLiteral("plpgsql.extra_errors=all"),
          QStringLiteral("in database %1: TimeZone=Etc/GMT-14").arg(maintenance.name()),
          QStringLiteral("in database %1: lock_timeout=1ms").arg(fresh),
          QStringLiteral("in database %1: search_path=public").arg(fresh)})
        EXPECT_TRUE(carga.salida.contains(quitado)) << quitado.toStdString() << " in:\n"
                                                    << carga.salida.toStdString();

    // A second load finds nothing to remove.
    const Carga otra = cargaALaVez({fresh}, owner, login).front();
    ASSERT_EQ(otra.codigo, 0) << otra.salida.toStdString();
    EXPECT_FALSE(otra.salida.contains(QStringLiteral("carried"))) << otra.salida.toStdString();

    maintenance.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(fresh));
    maintenance.exec(QStringLiteral("DROP ROLE %1").arg(login));
    maintenance.exec(QStringLiteral("DROP ROLE %1").arg(owner));
}

// The marks of the program's writing calls outlive a load: a call lost
// across it is found committed afterwards, never taken for work that did
// not commit and run again. The database as the release that brought the
// marks left it (its migrations up to 270, marks stored as its calls stored
// them), and as this release leaves it (marks stored by anota_llamada):
// after a load, every mark is there and found.
TEST(ServerLoadTest, ALoadKeepsEveryMarkOfTheProgramsCalls)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    struct Caso {
        const char* desde;
        QStringList carga;
        const char* anota;
    };
    const Caso casos[] = {
        {"the release that brought the marks",
         {QStringLiteral("--hasta"), QStringLiteral("270")},
         "INSERT INTO marcas_llamadas (marca) SELECT 7000000000 + g FROM generate_series(1, 50) g"},
        {"this release",
         {},
         "SELECT pg_current_xact_id(); SELECT count(*) FROM generate_series(1, 50) g,"
         " proc.anota_llamada(7000000000 + g)"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.desde);
        // The earlier release's database loaded from empty; this release's, a
        // copy of the house template.
        const serverscripts::EmptyDatabase vacia(maintenance, QStringLiteral("_marcas"));
        TestDatabase copia;
        const QString& base = caso.carga.isEmpty() ? copia.name() : vacia.name();
        QString salida;
        if (!caso.carga.isEmpty()) {
            ASSERT_EQ(serverscripts::run(QStringLiteral("server/load"), QStringList{base} + caso.carga, false,
                                         &salida),
                      0)
                << salida.toStdString();
        }
        serverscripts::query(base, QLatin1String(caso.anota));
        ASSERT_EQ(serverscripts::query(base, QStringLiteral("SELECT count(*) FROM marcas_llamadas")),
                  QStringLiteral("50"));
        ASSERT_EQ(serverscripts::run(QStringLiteral("server/load"), {base}, false, &salida), 0)
            << salida.toStdString();
        EXPECT_EQ(
            serverscripts::query(
                base, QStringLiteral("SELECT count(*) FILTER (WHERE proc.llamada_anotada(7000000000 + g))"
                                     " FROM generate_series(1, 50) g")),
            QStringLiteral("50"));
    }
}

// A load over a database an earlier release loaded leaves schema proc as a
// load into an empty database makes it: the routines the earlier release
// had and this one has not are gone (a function, a view, a sequence, a
// type); those whose result, parameter names or columns changed are this
// release's; a body changed is this release's; rights given since on a
// routine, a view or the schema are taken back, an owner changed since
// given back. Every routine this release keeps unchanged in its signature
// keeps its identity, so that calls made while the load commits find it.
TEST(ServerLoadTest, ALoadOverAnEarlierReleaseLeavesProcAsALoadIntoAnEmptyDatabase)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    // Copies of the house template, which a load into an empty database made.
    TestDatabase nueva;
    TestDatabase anterior;
    const QString otro = maintenance.name() + QStringLiteral("_otro");
    maintenance.exec(QStringLiteral("CREATE ROLE %1").arg(otro));
    const auto quitaOtro = qScopeGuard([&] {
        maintenance.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(anterior.name()));
        maintenance.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(otro));
    });
    QString salida;
    const QString identidades = QStringLiteral("SELECT string_agg(oid::text, ',' ORDER BY oid) FROM pg_proc "
                                               "WHERE pronamespace = 'proc'::regnamespace"
                                               " AND proname NOT IN ('xdsplot', 'lee_fecha')");
    const QString antes = serverscripts::query(anterior.name(), identidades);
    // The earlier release.
    serverscripts::query(
        anterior.name(),
        QStringLiteral(
            "CREATE FUNCTION proc.vieja_llamada() RETURNS integer LANGUAGE sql AS 'SELECT 1';"
            "GRANT EXECUTE ON FUNCTION proc.vieja_llamada() TO %2;"
            "CREATE VIEW proc.vista_vieja AS SELECT 1 AS a;"
            "CREATE SEQUENCE proc.secuencia_vieja;"
            "CREATE TYPE proc.tipo_viejo AS ENUM ('a');"
            "DROP FUNCTION proc.xdsplot(varchar, varchar);"
            "CREATE FUNCTION proc.xdsplot(xmodo varchar, xestado varchar) RETURNS TABLE (cod_lot varchar)"
            " LANGUAGE sql AS 'SELECT cod_lot FROM public.loterias';"
            "DROP FUNCTION proc.lee_fecha(varchar, text);"
            "CREATE FUNCTION proc.lee_fecha(otro varchar, xcampo text) RETURNS date LANGUAGE sql"
            " AS 'SELECT current_date';"
            "CREATE OR REPLACE FUNCTION proc.dsppb() RETURNS TABLE (msgticket varchar, tiempo_anula integer,"
            " name_duroz varchar, tasa_venta numeric, tasa_premio numeric, montom numeric) LANGUAGE sql"
            " AS 'SELECT NULL::varchar, 1, NULL::varchar, 1::numeric, 1::numeric, 1::numeric';"
            "ALTER VIEW proc.saldosdias_impuestos RENAME COLUMN vendedor TO vendedor_viejo;"
            "ALTER FUNCTION proc.signo_cuenta OWNER TO %1;"
            "GRANT EXECUTE ON FUNCTION proc.parametros_escribe TO PUBLIC;"
            "GRANT EXECUTE ON FUNCTION proc.parametros_escribe TO %1 WITH GRANT OPTION;"
            "GRANT USAGE, CREATE ON SCHEMA proc TO %1;"
            "GRANT SELECT ON proc.tasas_vigentes TO %2;"
            "GRANT SELECT ON proc.tasas_vigentes TO PUBLIC;"
            "GRANT SELECT ON proc.tasas_vigentes TO %1 WITH GRANT OPTION")
            .arg(otro, QLatin1String(testsupport::ProductRole)));
    ASSERT_NE(catalogoDeProc(anterior.name()), catalogoDeProc(nueva.name()));

    ASSERT_EQ(serverscripts::run(QStringLiteral("server/load"), {anterior.name()}, false, &salida), 0)
        << salida.toStdString();
    // The rights it took back, which the load does not give, named (those it
    // gives the login again are not).
    const QString escribe = QStringLiteral("function proc.parametros_escribe(pg_catalog.text,pg_catalog.text,"
                                           "pg_catalog.text[],pg_catalog.text[])");
    const QString login = QLatin1String(testsupport::ProductRole);
    for (const QString& derecho :
         {QStringLiteral("USAGE on schema proc from %1").arg(otro),
          QStringLiteral("CREATE on schema proc from %1").arg(otro),
          QStringLiteral("EXECUTE on %1 from PUBLIC").arg(escribe),
          QStringLiteral("EXECUTE (with grant option) on %1 from %2").arg(escribe, otro),
          QStringLiteral("SELECT on view proc.tasas_vigentes from %1").arg(login),
          QStringLiteral("SELECT on view proc.tasas_vigentes from PUBLIC"),
          QStringLiteral("SELECT (with grant option) on view proc.tasas_vigentes from %1").arg(otro)})
        EXPECT_TRUE(salida.contains(QStringLiteral("rights on schema proc taken back")) &&
                    salida.contains(derecho))
            << derecho.toStdString() << " in:\n"
            << salida.toStdString();
    EXPECT_FALSE(salida.contains(QStringLiteral("USAGE on schema proc from %1").arg(login)))
        << salida.toStdString();
    const QString esperado = catalogoDeProc(nueva.name());
    const QString hallado = catalogoDeProc(anterior.name());
    EXPECT_EQ(hallado.count(QLatin1Char('\n')), esperado.count(QLatin1Char('\n')));
    EXPECT_TRUE(hallado == esperado) << "after a load over the earlier release:\n"
                                     << hallado.toStdString() << "\n\nafter a load into an empty database:\n"
                                     << esperado.toStdString();
    EXPECT_EQ(serverscripts::query(anterior.name(), identidades), antes);
}

// What a load split by a procedure file left before the load refused such
// files (schema proc set aside as proc_de_antes, committed, and a new proc
// part made without rights, which locks every session out) is mended by
// the next load: the procedures the office used, with their identities,
// loaded again.
TEST(ServerLoadTest, WhatASplitLoadLeftIsMendedByTheNextLoad)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase base;
    QString salida;
    const QString identidades = QStringLiteral("SELECT string_agg(oid::text, ',' ORDER BY oid) FROM pg_proc "
                                               "WHERE pronamespace = 'proc'::regnamespace");
    const QString antes = serverscripts::query(base.name(), identidades);
    const QString catalogo = catalogoDeProc(base.name());
    serverscripts::query(
        base.name(),
        QStringLiteral("SET ROLE %1; ALTER SCHEMA proc RENAME TO proc_de_antes; CREATE SCHEMA proc;"
                       " CREATE FUNCTION proc.xdsplot() RETURNS integer LANGUAGE sql AS 'SELECT 1'")
            .arg(QLatin1String(testsupport::OwnerRole)));
    ASSERT_EQ(serverscripts::query(base.name(),
                                   QStringLiteral("SELECT has_schema_privilege('duroz', 'proc', 'USAGE')")),
              QStringLiteral("f"));

    ASSERT_EQ(serverscripts::run(QStringLiteral("server/load"), {base.name()}, false, &salida), 0)
        << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("proc_de_antes"))) << salida.toStdString();
    EXPECT_EQ(serverscripts::query(base.name(), QLatin1String(SesionesAbren)), QStringLiteral("t"));
    EXPECT_EQ(serverscripts::query(base.name(), identidades), antes);
    EXPECT_TRUE(catalogoDeProc(base.name()) == catalogo);
}

// A load that would drop an administrator's object outside proc (his view
// over a procedure whose result the release changes) refuses, naming it
// and what to do, with nothing loaded; once he has dropped it, the release
// loads.
TEST(ServerLoadTest, ALoadThatWouldDropAnAdministratorsViewRefusesNamingIt)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase base;
    QString salida;
    // The earlier release's xDSPLOT answered one column; the view reads it.
    serverscripts::query(
        base.name(),
        QStringLiteral(
            "DROP FUNCTION proc.xdsplot(varchar, varchar);"
            "CREATE FUNCTION proc.xdsplot(xmodo varchar, xestado varchar) RETURNS TABLE"
            " (cod_lot varchar) LANGUAGE sql AS 'SELECT cod_lot FROM public.loterias';"
            "CREATE VIEW public.informe_loterias AS SELECT * FROM proc.xdsplot('4', 'A');"
            "CREATE VIEW public.informe_activas AS SELECT * FROM proc.xdsplot('4', 'B');"
            "CREATE VIEW public.informe_resumen AS SELECT count(*) AS n FROM public.informe_loterias"));
    const QString resultado = QStringLiteral(
        "SELECT pg_get_function_result('proc.xdsplot(varchar, varchar)'::regprocedure)");
    const QString viejo = serverscripts::query(base.name(), resultado);

    ASSERT_NE(serverscripts::run(QStringLiteral("server/load"), {base.name()}, false, &salida), 0)
        << salida.toStdString();
    // Each named, the view over another among them.
    EXPECT_TRUE(
        salida.contains(QStringLiteral("server/load: view public.informe_activas, view "
                                       "public.informe_loterias, view public.informe_resumen depend on")))
        << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("nothing was loaded"))) << salida.toStdString();
    EXPECT_EQ(serverscripts::query(base.name(), QStringLiteral("SELECT to_regclass('public.informe_loterias')"
                                                               " IS NOT NULL")),
              QStringLiteral("t"));
    EXPECT_EQ(serverscripts::query(base.name(), resultado), viejo);

    serverscripts::query(
        base.name(),
        QStringLiteral("DROP VIEW public.informe_resumen, public.informe_loterias, public.informe_activas"));
    ASSERT_EQ(serverscripts::run(QStringLiteral("server/load"), {base.name()}, false, &salida), 0)
        << salida.toStdString();
    EXPECT_NE(serverscripts::query(base.name(), resultado), viejo);
}

// An object of schema public that another role owns (an administrator's
// table and view for a report) is his: the load leaves it as it is, owner
// and columns, and names it with the statement that gives it to the owner
// role.
TEST(ServerLoadTest, AnObjectOfPublicAnotherRoleOwnsIsLeftAsItIsAndNamed)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    TestDatabase base;
    const QString otro = maintenance.name() + QStringLiteral("_informes");
    maintenance.exec(QStringLiteral("CREATE ROLE %1").arg(otro));
    const auto quitaOtro = qScopeGuard([&] {
        maintenance.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(base.name()));
        maintenance.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(otro));
    });
    QString salida;
    serverscripts::query(
        base.name(),
        QStringLiteral("CREATE TABLE public.informe_tabla (codigo varchar PRIMARY KEY, importe numeric);"
                       "CREATE VIEW public.informe_vista AS SELECT count(*) AS n FROM loterias;"
                       "ALTER TABLE public.informe_tabla OWNER TO %1;"
                       "ALTER VIEW public.informe_vista OWNER TO %1")
            .arg(otro));

    ASSERT_EQ(serverscripts::run(QStringLiteral("server/load"), {base.name()}, false, &salida), 0)
        << salida.toStdString();
    for (const QString& orden : {QStringLiteral("ALTER TABLE public.informe_tabla OWNER TO duroz_dueno"),
                                 QStringLiteral("ALTER VIEW public.informe_vista OWNER TO duroz_dueno")})
        EXPECT_TRUE(salida.contains(orden)) << orden.toStdString() << " in:\n" << salida.toStdString();
    EXPECT_EQ(serverscripts::query(
                  base.name(),
                  QStringLiteral("SELECT string_agg(DISTINCT pg_get_userbyid(relowner), ' ')"
                                 " FROM pg_class WHERE relname IN ('informe_tabla', 'informe_vista')")),
              otro);
    EXPECT_EQ(serverscripts::query(base.name(),
                                   QStringLiteral("SELECT count(*) FROM pg_constraint WHERE conrelid ="
                                                  " 'public.informe_tabla'::regclass AND contype = 'c'")),
              QStringLiteral("0"));
}

// The central server's load tries the next load as the house's does, and
// keeps its one transaction whole: a file of server/master/procedures that
// loads once but not twice, or that ends the load's transaction, is
// refused, naming it, and nothing is loaded.
TEST(ServerLoadTest, TheMasterLoadRefusesAProcedureFileTheNextLoadWouldFailOn)
{
    REQUIRE_TEST_CLUSTER();
    struct Caso {
        const char* texto;
        const char* dicho; // after the file's path
    };
    const Caso casos[] = {
        {"CREATE FUNCTION proc.caso() RETURNS integer LANGUAGE sql AS 'SELECT 1';\n",
         ":2: loads once but not twice"},
        {"BEGIN;\nCREATE OR REPLACE FUNCTION proc.caso() RETURNS integer LANGUAGE sql AS 'SELECT "
         "1';\nCOMMIT;\n",
         ":4: ends the load's transaction here"},
    };
    const CopiaDelServidor copia;
    const QString archivo = QStringLiteral("master/procedures/zz_caso.sql");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto);
        ASSERT_TRUE(copia.quita(archivo) || !QFile::exists(copia.ruta(archivo)));
        TestDatabase central(true);
        ASSERT_TRUE(copia.escribe(archivo, QByteArray("-- A file of the release.\n") + caso.texto));
        const Carga hecha = copia.carga({QStringLiteral("--master"), central.name()});
        EXPECT_NE(hecha.codigo, 0) << hecha.salida.toStdString();
        EXPECT_TRUE(hecha.salida.contains(copia.ruta(archivo) + QLatin1String(caso.dicho)))
            << hecha.salida.toStdString();
        EXPECT_EQ(serverscripts::query(central.name(),
                                       QStringLiteral("SELECT to_regprocedure('proc.caso()') IS NULL"
                                                      " AND to_regnamespace('proc_de_antes') IS NULL")),
                  QStringLiteral("t"));
    }
}

// A Ctrl+C in the load's first moments, before it has reached the server
// (its first temporary folder, which a mktemp of the test's makes wait
// meanwhile), stops it saying so, and that nothing was loaded; the load's
// process group takes the interrupt, as a terminal's Ctrl+C gives it.
TEST(ServerLoadTest, AnInterruptInTheLoadsFirstMomentsIsToldNothingLoaded)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase base;
    const QString antes = catalogoDeProc(base.name());
    QTemporaryDir programas;
    ASSERT_TRUE(programas.isValid());
    const QString llego = programas.filePath(QStringLiteral("llego"));
    {
        QFile mktemp(programas.filePath(QStringLiteral("mktemp")));
        ASSERT_TRUE(mktemp.open(QIODevice::WriteOnly));
        mktemp.write(QStringLiteral("#!/bin/sh\ntouch '%1'\nexec sleep 100000\n").arg(llego).toUtf8());
        mktemp.close();
        mktemp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("PATH"),
                   programas.path() + QLatin1Char(':') + entorno.value(QStringLiteral("PATH")));
    QProcess carga;
    carga.setProcessEnvironment(entorno);
    carga.setProcessChannelMode(QProcess::MergedChannels);
    // A process group of its own, led by the load.
    carga.start(QStringLiteral("setsid"), {QStringLiteral(DUROZ_SOURCE_DIR "/server/load"), base.name()});
    ASSERT_TRUE(carga.waitForStarted(-1));
    const auto sinRestos = qScopeGuard([&carga] {
        if (carga.state() != QProcess::NotRunning)
            ::kill(-static_cast<pid_t>(carga.processId()), SIGKILL);
    });
    while (!QFile::exists(llego) && carga.state() != QProcess::NotRunning)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(llego)) << carga.readAll().toStdString();
    ASSERT_EQ(::kill(-static_cast<pid_t>(carga.processId()), SIGINT), 0);
    carga.waitForFinished(-1);
    const QString salida = QString::fromUtf8(carga.readAll());
    EXPECT_EQ(carga.exitStatus(), QProcess::NormalExit) << salida.toStdString();
    EXPECT_EQ(carga.exitCode(), 130) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("server/load: stopped by an interrupt; nothing was loaded")))
        << salida.toStdString();
    EXPECT_TRUE(catalogoDeProc(base.name()) == antes);
}
