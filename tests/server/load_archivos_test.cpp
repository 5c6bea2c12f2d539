// Procedure files of a release that the loader refuses, naming the file,
// before anything of the load commits: a file that ends the load's
// transaction, and one that leaves the session otherwise than it found it
// (its settings, its search path, what it made or dropped outside proc).

#include "cargaprueba.h"
#include "serverscripts.h"
#include "testdb.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using cargaprueba::Carga;
using cargaprueba::catalogoDeProc;
using cargaprueba::CopiaDelServidor;
using cargaprueba::SesionesAbren;
using testsupport::TestDatabase;

namespace {

const char* const Definicion =
    "CREATE OR REPLACE FUNCTION proc.caso() RETURNS integer LANGUAGE sql AS 'SELECT 1';\n";

// What the load does not change in schema public: its routines, relations
// and types.
const char* const CatalogoDePublic =
    "SELECT (SELECT count(*) FROM pg_proc WHERE pronamespace = 'public'::regnamespace) || '/'"
    " || (SELECT count(*) FROM pg_class WHERE relnamespace = 'public'::regnamespace) || '/'"
    " || (SELECT count(*) FROM pg_type WHERE typnamespace = 'public'::regnamespace)";

// A release with procedure files of the case's own (a path under the
// server folder, and its text after a first line of comment), loaded over
// a copy of the house template: refused, its output holding the first
// file's path followed by `dicho`; nothing of it loaded (schema proc and
// public as before, the program's sessions still open, no prepared
// transaction left); and the release without them loads, leaving proc as
// before.
// What the refused load printed goes to `salida` when one is given.
// `prepara`, when given, runs on the database first (committed); the rows
// of every table of schema public are then the same after the refused load,
// and so is what `lectura` reads (one value), when one is given.
void cargaRechazada(const std::vector<std::pair<QString, QByteArray>>& archivos, const QString& dicho,
                    QString* salida = nullptr, const char* prepara = nullptr, const char* lectura = nullptr)
{
    const CopiaDelServidor copia;
    TestDatabase base;
    if (prepara != nullptr)
        base.exec(QLatin1String(prepara));
    const QString antes = catalogoDeProc(base.name());
    const QString publico = serverscripts::query(base.name(), QLatin1String(CatalogoDePublic));
    const QString filas = serverscripts::fingerprint(base.name());
    const QString leido = lectura != nullptr ? base.scalar(QLatin1String(lectura)) : QString();
    for (const auto& [archivo, texto] : archivos)
        ASSERT_TRUE(copia.escribe(archivo, QByteArray("-- A file of the release.\n") + texto));
    const Carga hecha = copia.carga({base.name()});
    EXPECT_NE(hecha.codigo, 0) << hecha.salida.toStdString();
    EXPECT_TRUE(hecha.salida.contains(copia.ruta(archivos.front().first) + dicho))
        << hecha.salida.toStdString();
    EXPECT_FALSE(hecha.salida.contains(QStringLiteral("server/load: %1 loaded").arg(base.name())))
        << hecha.salida.toStdString();
    // In the load's words alone: no report of the shell's on a killed job
    // (which shows the load's own command), no context of its functions.
    EXPECT_FALSE(hecha.salida.contains(QStringLiteral("Killed"))) << hecha.salida.toStdString();
    EXPECT_FALSE(hecha.salida.contains(QStringLiteral("CONTEXT:"))) << hecha.salida.toStdString();
    EXPECT_EQ(serverscripts::query(base.name(), QLatin1String(SesionesAbren)), QStringLiteral("t"));
    // Of this database: the cases beside it hold transactions of their own
    // prepared in theirs.
    EXPECT_EQ(serverscripts::query(base.name(), QStringLiteral("SELECT count(*) FROM pg_prepared_xacts "
                                                               "WHERE database = current_database()")),
              QStringLiteral("0"));
    EXPECT_TRUE(catalogoDeProc(base.name()) == antes);
    EXPECT_EQ(serverscripts::query(base.name(), QLatin1String(CatalogoDePublic)), publico);
    EXPECT_TRUE(serverscripts::fingerprint(base.name()) == filas);
    if (lectura != nullptr) {
        EXPECT_EQ(base.scalar(QLatin1String(lectura)), leido) << lectura;
    }
    for (const auto& archivo : archivos)
        ASSERT_TRUE(copia.quita(archivo.first));
    const Carga sin = copia.carga({base.name()});
    EXPECT_EQ(sin.codigo, 0) << sin.salida.toStdString();
    EXPECT_TRUE(catalogoDeProc(base.name()) == antes);
    if (salida != nullptr)
        *salida = hecha.salida;
}

// A procedure file of a case at `ruta` (under the server folder), its text
// with each @ standing for a sound definition.
std::pair<QString, QByteArray> archivoDelCaso(const char* ruta, const char* texto)
{
    return {QLatin1String(ruta), QByteArray(texto).replace("@", Definicion)};
}

struct CasoPartida {
    const char* texto; // after a first line of comment; @ stands for a sound definition
    const char* dicho; // after the file's path
};
const CasoPartida CasosPartida[] = {
    {"BEGIN;\n@COMMIT;\n", ":4: ends the load's transaction here"},
    {"@COMMIT;\n", ":3: ends the load's transaction here"},
    {"@END;\n", ":3: ends the load's transaction here"},
    {"@COMMIT AND CHAIN;\n", ":3: ends the load's transaction here"},
    {"@ROLLBACK;\n", ": ends the load's transaction, or rolls it back"},
    {"@ROLLBACK TO SAVEPOINT procedimientos_a_prueba;\n", ": ends the load's transaction, or rolls it back"},
    {"@RELEASE SAVEPOINT carga_siguiente;\n", ":3: releases a savepoint of the load's"},
    {"ABORT;\n@", ":3: runs outside the load's transaction"},
    {"\\connect\n@", ":3: runs outside the load's transaction"},
    {"@PREPARE TRANSACTION 'caso';\n", ":3:"},
    // Cut from outside: its psql killed, its session ended (as when the
    // server stops).
    {"\\! kill -KILL $PPID\n@",
     ": the load was cut while it ran this file: its psql was ended from outside (signal KILL); its "
     "transaction did not commit: nothing was loaded"},
    {"RESET ROLE;\nSELECT pg_terminate_backend(pg_backend_pid());\n",
     ": the load was cut while it ran this file: its connection to the server was lost (the server stopped, "
     "or ended the load's session); its transaction did not commit: nothing was loaded"},
};

class CargaPartidaTest : public ::testing::TestWithParam<CasoPartida> {};

} // namespace

// A procedure file that ends the load's one transaction (its own BEGIN ...
// COMMIT, a bare COMMIT or END, a ROLLBACK or ABORT, \connect, PREPARE
// TRANSACTION), or plays with the load's savepoints, would commit part of the load, or run the rest of it
// outside any transaction: it is refused, naming the file, and nothing is loaded; the database keeps what it
// had, the program's sessions still open, and the release without the file loads.
TEST_P(CargaPartidaTest, AProcedureFileThatEndsTheLoadsTransactionIsRefusedBeforeAnythingCommits)
{
    REQUIRE_TEST_CLUSTER();
    const CasoPartida& caso = GetParam();
    SCOPED_TRACE(caso.texto);
    cargaRechazada({archivoDelCaso("procedures/core/zz_caso.sql", caso.texto)}, QLatin1String(caso.dicho));
}

// Each case its own entry: every one loads the release twice.
INSTANTIATE_TEST_SUITE_P(ServerLoadTest, CargaPartidaTest, ::testing::ValuesIn(CasosPartida));

namespace {

struct CasoSesion {
    const char* porque;
    const char* texto;   // first in the load's order, after a line of comment; @: a sound definition
    const char* despues; // a later file (nullptr: none)
    const char* dicho;   // after the first file's path
};
const CasoSesion CasosSesion[] = {
    {"a search path of its own", "SET search_path = public;\n@", nullptr,
     ": leaves search_path set to public, not proc, public (SET)"},
    {"a search path of its own for the transaction", "SET LOCAL search_path = public, proc;\n@", nullptr,
     ": leaves search_path set to public, proc, not proc, public (SET)"},
    {"the search path reset with every setting", "RESET ALL;\n@", nullptr,
     ": leaves search_path at its default, not proc, public (RESET, RESET ALL)"},
    {"a setting of its own", "@SET work_mem = '1MB';\n", nullptr, ": leaves work_mem set to 1MB (SET)"},
    {"the superuser's role, then a routine", "RESET ROLE;\n@", nullptr, ": leaves the role "},
    {"the login's role", "RESET ROLE;\nSET ROLE duroz;\n", nullptr,
     ": leaves the role duroz, not duroz_dueno"},
    {"psql's stop on error turned off, a later file that does not parse", "\\set ON_ERROR_STOP off\n@",
     "CREATE OR REPLACE FUNCTION proc.caso_roto( RETURNS integer;\n",
     ": turns psql's stop on error (ON_ERROR_STOP) off: "},
    {"psql's stop on error turned off around a statement that fails",
     "\\set ON_ERROR_STOP off\nSELECT 1/0;\n\\set ON_ERROR_STOP on\n@", nullptr,
     ": turns psql's stop on error (ON_ERROR_STOP) off, and a statement failed"},
    {"a routine outside proc",
     "@CREATE OR REPLACE FUNCTION public.caso_fuera() RETURNS integer LANGUAGE sql"
     " AS 'SELECT 1';\n",
     nullptr, ": makes function public.caso_fuera(), outside schema proc"},
    {"the savepoint of the load's trial released", "@RELEASE SAVEPOINT procedimientos_a_prueba;\n", nullptr,
     ": releases a savepoint of the load's"},
    // A view of a later file over it would be made temporary, gone with
    // the load's session.
    {"a temporary table named as a program's table", "CREATE TEMP TABLE loterias (cod_lot integer);\n@",
     nullptr,
     ": makes table pg_temp.loterias, which hides table public.loterias from every statement after it"},
    {"a routine made as the superuser, the role set back after", "RESET ROLE;\n@SET ROLE duroz_dueno;\n",
     nullptr, ": makes function proc.caso() as role postgres, not as the owner role duroz_dueno"},
    {"a view over a temporary table of its own",
     "CREATE TEMP TABLE caso_temporal (a integer);\nCREATE OR REPLACE VIEW caso_vista AS SELECT a FROM "
     "caso_temporal;\n@",
     nullptr,
     ": makes view pg_temp.caso_vista, a temporary view (it reads a temporary relation), gone with the "
     "load's "
     "session"},
    {"a policy on a program's table", "@CREATE POLICY caso ON public.loterias USING (true);\n", nullptr,
     ": makes or changes policy caso on public.loterias, outside schema proc"},
    // Changed as the superuser: the owner role may not read the catalogue
    // of roles, which the check reads as the role the file left.
    {"a role changed between a RESET ROLE and a SET ROLE back",
     "@RESET ROLE;\nALTER ROLE duroz_dueno CONNECTION LIMIT 50;\nSET ROLE duroz_dueno;\n", nullptr,
     ": makes or changes a role (a row of pg_catalog.pg_authid), outside schema proc"},
    {"the settings of every role",
     "@RESET ROLE;\nALTER ROLE ALL SET work_mem = '1MB';\nSET ROLE duroz_dueno;\n", nullptr,
     ": makes or changes the settings of every role (ALTER ROLE ALL SET), outside schema proc"},
    // Rows it then writes would go uncounted.
    {"the counting of rows turned off for the transaction, then a row written",
     "@RESET ROLE;\nSELECT set_config('track_counts', 'off', true);\nSET ROLE duroz_dueno;\n"
     "UPDATE public.loterias SET desc_lot = desc_lot;\n",
     nullptr, ": leaves track_counts set to off, not on (SET)"},
    // It would run at the load's commit, after every check of the file.
    {"a deferred trigger left pending",
     "@CREATE OR REPLACE FUNCTION proc.caso_disparo() RETURNS trigger LANGUAGE plpgsql"
     " AS $$BEGIN UPDATE public.loterias SET desc_lot = 'Otra'; RETURN NULL; END$$;\n"
     "CREATE TEMP TABLE caso_t (a integer);\n"
     "CREATE CONSTRAINT TRIGGER caso AFTER INSERT ON caso_t DEFERRABLE INITIALLY DEFERRED"
     " FOR EACH ROW EXECUTE FUNCTION proc.caso_disparo();\nINSERT INTO caso_t VALUES (1);\n",
     nullptr,
     ": leaves events of a deferred trigger pending at its end, which would run at the load's commit, after "
     "the "
     "file's checks (on table pg_temp.caso_t)"},
    {"ON_ERROR_ROLLBACK on around a definition that fails",
     "\\set ON_ERROR_ROLLBACK on\n\\set ON_ERROR_STOP off\n"
     "CREATE OR REPLACE FUNCTION proc.caso_roto() RETURNS integer LANGUAGE sql AS 'SELECT nada';\n"
     "\\set ON_ERROR_STOP on\n\\set ON_ERROR_ROLLBACK off\n@",
     nullptr, ": a statement failed (column \"nada\" does not exist), and psql went on past it"},
};

class CargaSesionTest : public ::testing::TestWithParam<CasoSesion> {};

// The same, the file last in the load's order (`texto` there): after
// files the check found sound, whose picture of the session it is checked
// against, the names of the objects outside proc among it.
const CasoSesion CasosSesionAlFinal[] = {
    {"a search path of its own", "SET search_path = public;\n@", nullptr,
     ": leaves search_path set to public, not proc, public (SET)"},
    {"a table dropped outside proc", "@DROP TABLE public.migraciones;\n", nullptr,
     ": drops table public.migraciones, outside schema proc"},
    {"a routine made outside proc",
     "@CREATE OR REPLACE FUNCTION public.caso_fuera() RETURNS integer LANGUAGE sql AS 'SELECT 1';\n", nullptr,
     ": makes function public.caso_fuera(), outside schema proc"},
    {"a view made temporary by the temporary table it reads",
     "@CREATE TEMP TABLE caso_t (a integer);\nCREATE OR REPLACE VIEW caso_v AS SELECT a FROM caso_t;\n",
     nullptr,
     ": makes view pg_temp.caso_v, a temporary view (it reads a temporary relation), gone with the load's "
     "session"},
    {"a routine of public made to depend on an extension",
     "@RESET ROLE;\nALTER FUNCTION public.codigo_valido(text) DEPENDS ON EXTENSION plpgsql;\nSET ROLE "
     "duroz_dueno;\n",
     nullptr,
     ": makes or changes a dependency of function public.codigo_valido(pg_catalog.text), outside schema "
     "proc"},
    {"a trigger of a program's table dropped",
     "@RESET ROLE;\nDROP TRIGGER ventas_dia_vacia ON public.tickets;\nSET ROLE duroz_dueno;\n", nullptr,
     ": drops 1 row of pg_catalog.pg_trigger, outside schema proc"},
};

class CargaSesionAlFinalTest : public ::testing::TestWithParam<CasoSesion> {};

} // namespace

// A procedure file that leaves the load's session otherwise than it found
// it (a search path of its own would make the release in another schema; a
// role of its own, routines of another role; psql's stop on error turned
// off, a load that commits nothing said to have loaded), or that makes a
// routine outside proc, is refused, naming it, the first in the load's
// order; nothing is loaded, and the release without it loads.
TEST_P(CargaSesionTest, AProcedureFileThatLeavesTheSessionOtherwiseIsRefusedNamingIt)
{
    REQUIRE_TEST_CLUSTER();
    const CasoSesion& caso = GetParam();
    SCOPED_TRACE(caso.porque);
    std::vector<std::pair<QString, QByteArray>> archivos{
        archivoDelCaso("procedures/00_caso.sql", caso.texto)};
    if (caso.despues != nullptr)
        archivos.emplace_back(QStringLiteral("procedures/zz_caso.sql"), QByteArray(caso.despues));
    cargaRechazada(archivos, QLatin1String(caso.dicho));
}

INSTANTIATE_TEST_SUITE_P(ServerLoadTest, CargaSesionTest, ::testing::ValuesIn(CasosSesion));

TEST_P(CargaSesionAlFinalTest, AProcedureFileAfterSoundOnesThatLeavesTheSessionOtherwiseIsRefusedNamingIt)
{
    REQUIRE_TEST_CLUSTER();
    const CasoSesion& caso = GetParam();
    SCOPED_TRACE(caso.porque);
    cargaRechazada({archivoDelCaso("procedures/zz_ultimo.sql", caso.texto)}, QLatin1String(caso.dicho));
}

INSTANTIATE_TEST_SUITE_P(ServerLoadTest, CargaSesionAlFinalTest, ::testing::ValuesIn(CasosSesionAlFinal));

namespace {

struct CasoFilas {
    const char* porque;
    const char* prepara; // on the database, before the load
    const char* texto;   // @: a sound definition
    const char* dicho;   // after the file's path
};
const char* const UnaLoteria = "INSERT INTO public.loterias (cod_lot, desc_lot) VALUES ('901', 'Caso')";
const CasoFilas CasosFilas[] = {
    {"a row of the lotteries updated", UnaLoteria,
     "@UPDATE public.loterias SET desc_lot = 'Otra' WHERE cod_lot = '901';\n",
     ": writes rows of table public.loterias, outside schema proc"},
    {"an operator with every permission inserted", nullptr,
     "@INSERT INTO public.operador (operador, nombreope, claveope, permisooperador)"
     " VALUES ('caso', 'Caso', 'x', 'AA-BB-');\n",
     ": writes rows of table public.operador, outside schema proc"},
    {"a row deleted", UnaLoteria, "DELETE FROM public.loterias WHERE cod_lot = '901';\n@",
     ": writes rows of table public.loterias, outside schema proc"},
    {"rows copied in", nullptr,
     "@COPY public.operador (operador, nombreope, claveope) FROM STDIN;\ncaso\tCaso\tx\n\\.\n",
     ": writes rows of table public.operador, outside schema proc"},
    {"a row written by a routine of proc the file runs", UnaLoteria,
     "@CREATE OR REPLACE FUNCTION proc.caso_escribe() RETURNS void LANGUAGE sql"
     " AS $$UPDATE public.loterias SET desc_lot = 'Otra'$$;\nSELECT proc.caso_escribe();\n",
     ": writes rows of table public.loterias, outside schema proc"},
    {"a row written and rolled back to a savepoint of the file's own", UnaLoteria,
     "@SAVEPOINT caso;\nUPDATE public.loterias SET desc_lot = 'Otra';\nROLLBACK TO SAVEPOINT caso;\n",
     ": writes rows of table public.loterias, outside schema proc"},
    // The owner role has no right there: told in the load's words.
    {"a row of an administrator's own table",
     "CREATE SCHEMA caso_adm; CREATE TABLE caso_adm.notas (a integer)",
     "@INSERT INTO caso_adm.notas VALUES (1);\n",
     ":3: reaches schema caso_adm, where the owner role has no right (permission denied): every file of "
     "server/procedures runs as the owner role"},
    // Another server's rows, which no tally of this one counts (here the
    // same database's, reached as another server's).
    {"a row of a foreign table written",
     "CREATE EXTENSION postgres_fdw SCHEMA public;"
     "DO $$BEGIN"
     " EXECUTE format('CREATE SERVER caso_otro FOREIGN DATA WRAPPER postgres_fdw OPTIONS (dbname %L, port %L,"
     " host %L)', current_database(), current_setting('port'),"
     " split_part(current_setting('unix_socket_directories'), ',', 1));"
     " EXECUTE format('CREATE USER MAPPING FOR duroz_dueno SERVER caso_otro OPTIONS (user %L,"
     " password_required ''false'')', current_user); END$$;"
     "CREATE TABLE public.caso_notas (a integer);"
     "CREATE FOREIGN TABLE public.caso_remota (a integer) SERVER caso_otro"
     " OPTIONS (schema_name 'public', table_name 'caso_notas');"
     "GRANT ALL ON public.caso_remota TO duroz_dueno",
     "@INSERT INTO public.caso_remota VALUES (1);\n",
     ": writes rows of foreign table public.caso_remota (or makes a routine of SQL that writes them), "
     "outside "
     "schema proc"},
    {"a materialized view refreshed",
     "CREATE MATERIALIZED VIEW public.caso_mv AS SELECT 1 AS a;"
     "CREATE UNIQUE INDEX caso_mv_a ON public.caso_mv (a);"
     "ALTER MATERIALIZED VIEW public.caso_mv OWNER TO duroz_dueno",
     "@REFRESH MATERIALIZED VIEW CONCURRENTLY public.caso_mv;\n",
     ": changes materialized view public.caso_mv, outside schema proc"},
    {"a table emptied",
     "INSERT INTO public.operador (operador, nombreope, claveope) VALUES ('caso', 'Caso', 'x')",
     "@TRUNCATE public.operador;\n", ": changes table public.operador, outside schema proc"},
};

class CargaFilasTest : public ::testing::TestWithParam<CasoFilas> {};

} // namespace

// A procedure file that writes rows of a table outside proc (the
// program's own: a lottery's row changed, an operator with every
// permission added), itself or through a routine it runs, whatever the
// statement, is refused, naming the file and the table; nothing is
// loaded, and every table holds the rows it held.
TEST_P(CargaFilasTest, AProcedureFileThatWritesRowsOfATableIsRefusedNamingTheFileAndTheTable)
{
    REQUIRE_TEST_CLUSTER();
    const CasoFilas& caso = GetParam();
    SCOPED_TRACE(caso.porque);
    cargaRechazada({archivoDelCaso("procedures/core/zz_caso.sql", caso.texto)}, QLatin1String(caso.dicho),
                   nullptr, caso.prepara);
}

INSTANTIATE_TEST_SUITE_P(ServerLoadTest, CargaFilasTest, ::testing::ValuesIn(CasosFilas));

namespace {

// A program's sequence as a working office leaves it: values given out.
const char* const SecuenciaUsada = "SELECT setval('public.impuestos_tasas_id_seq', 57)";
const char* const EstadoDeLaSecuencia =
    "SELECT last_value || ' ' || is_called FROM public.impuestos_tasas_id_seq";

struct CasoSecuencia {
    const char* porque;
    const char* texto; // @: a sound definition
    const char* dicho; // after the file's path
    bool igual;        // the sequence as it was after the refused load
};
const CasoSecuencia CasosSecuencia[] = {
    {"set back", "@SELECT setval('public.impuestos_tasas_id_seq', 1);\n",
     ": sets sequence public.impuestos_tasas_id_seq back (to 1, from 57; set again as it was), outside "
     "schema "
     "proc",
     true},
    // The load stops at the failure, before the file's check: the
    // sequence is set again as it was all the same.
    {"set back, then a statement of the file fails",
     "@SELECT setval('public.impuestos_tasas_id_seq', 1);\nSELECT 1/0;\n",
     ": sets sequence public.impuestos_tasas_id_seq back (to 1, from 57; set again as it was), outside "
     "schema "
     "proc",
     true},
    {"set back before its next value", "@SELECT setval('public.impuestos_tasas_id_seq', 1, false);\n",
     ": sets sequence public.impuestos_tasas_id_seq back (to 1, from 57", true},
    {"set back by a routine of proc the file runs",
     "@CREATE OR REPLACE FUNCTION proc.caso_s() RETURNS bigint LANGUAGE sql"
     " AS $$SELECT setval('public.impuestos_tasas_id_seq', 3)$$;\nSELECT proc.caso_s();\n",
     ": sets sequence public.impuestos_tasas_id_seq back (to 3, from 57; set again as it was)", true},
    {"restarted", "@ALTER SEQUENCE public.impuestos_tasas_id_seq RESTART;\n",
     ": changes sequence public.impuestos_tasas_id_seq, outside schema proc", true},
    // A value drawn is not given back, as after any transaction rolled
    // back: a gap, never a value given out twice.
    {"drawn from", "@SELECT nextval('public.impuestos_tasas_id_seq');\n",
     ": draws values from sequence public.impuestos_tasas_id_seq or sets it (nextval, setval), outside "
     "schema proc",
     false},
    {"drawn from in a DO block, the session's record of it discarded",
     "@DO $$BEGIN PERFORM nextval('public.impuestos_tasas_id_seq'); END$$;\nDISCARD SEQUENCES;\n",
     ": draws values from sequence public.impuestos_tasas_id_seq or sets it (nextval, setval; or another "
     "session drew from it while the file cleared the session's record of that, DISCARD), outside schema "
     "proc",
     false},
};

class CargaSecuenciaTest : public ::testing::TestWithParam<CasoSecuencia> {};

} // namespace

// A procedure file that draws from a sequence outside proc or sets it
// (which no rollback undoes), itself or through a routine or a block it
// runs, is refused naming the file and the sequence; one it set back is
// as it was before the load (the next value given out would have been one
// given out already), and nothing is loaded.
TEST_P(CargaSecuenciaTest, AProcedureFileThatMovesASequenceIsRefusedNamingItAndASequenceSetBackIsAsBefore)
{
    REQUIRE_TEST_CLUSTER();
    const CasoSecuencia& caso = GetParam();
    SCOPED_TRACE(caso.porque);
    cargaRechazada({archivoDelCaso("procedures/core/zz_caso.sql", caso.texto)}, QLatin1String(caso.dicho),
                   nullptr, SecuenciaUsada, caso.igual ? EstadoDeLaSecuencia : nullptr);
}

INSTANTIATE_TEST_SUITE_P(ServerLoadTest, CargaSecuenciaTest, ::testing::ValuesIn(CasosSecuencia));

namespace {

// What a file makes or changes outside proc, one of each kind, and the
// load's words for each (after "makes or changes ", but the first).
const char* const FueraDeProc =
    "CREATE OR REPLACE FUNCTION proc.caso_disparo() RETURNS trigger LANGUAGE plpgsql"
    " AS $$BEGIN RETURN NEW; END$$;\n"
    "CREATE OR REPLACE FUNCTION proc.caso_evento() RETURNS event_trigger LANGUAGE plpgsql AS $$BEGIN END$$;\n"
    "RESET ROLE;\n"
    "CREATE SCHEMA caso;\n"
    "CREATE OPERATOR public.=== (FUNCTION = int4eq, LEFTARG = integer, RIGHTARG = integer);\n"
    "COMMENT ON TABLE public.loterias IS 'caso';\n"
    "CREATE OR REPLACE TRIGGER caso BEFORE INSERT ON public.loterias FOR EACH ROW"
    " EXECUTE FUNCTION proc.caso_disparo();\n"
    "ALTER DEFAULT PRIVILEGES FOR ROLE duroz_dueno GRANT SELECT ON TABLES TO duroz;\n"
    "CREATE EVENT TRIGGER caso ON ddl_command_start EXECUTE FUNCTION proc.caso_evento();\n"
    "CREATE CAST (integer AS interval) WITH INOUT;\n"
    "ALTER DATABASE :\"DBNAME\" SET default_transaction_read_only = on;\n"
    "SET ROLE duroz_dueno;\n";
const char* const FueraDeProcDichos[] = {
    "cast (integer AS interval)",
    "default acl for role duroz_dueno on tables",
    "event trigger caso",
    "operator public.===(integer,integer)",
    "schema caso",
    "the settings of database ",
    "trigger caso on public.loterias",
};

} // namespace

// Whatever a procedure file changes outside proc, of any kind (a schema,
// an operator, a comment, a trigger on a program's table, default
// privileges, an event trigger, a cast, the database's settings), is
// refused, each named, and nothing is loaded.
TEST(ServerLoadTest, AProcedureFileThatChangesAnyKindOfObjectOutsideProcIsRefusedNamingEach)
{
    REQUIRE_TEST_CLUSTER();
    QString salida;
    cargaRechazada({archivoDelCaso("procedures/zz_ultimo.sql", FueraDeProc)},
                   QStringLiteral(": makes comment on table public.loterias, outside schema proc; "),
                   &salida);
    for (const char* dicho : FueraDeProcDichos)
        EXPECT_TRUE(salida.contains(QStringLiteral("makes or changes ") + QLatin1String(dicho)))
            << dicho << "\n"
            << salida.toStdString();
}

namespace {

struct CasoSinLlamada {
    const char* porque;
    const char* quita;   // a file of the release taken out (nullptr: none)
    const char* escribe; // a last file of the case's (nullptr: none)
    const char* faltan;  // the routines named
};
const CasoSinLlamada CasosSinLlamada[] = {
    {"a file of the release missing", "procedures/core/listas.sql", nullptr, "dspjugadeta, dspven2, xdsplot"},
    {"a last file that drops a routine", nullptr, "DROP FUNCTION IF EXISTS proc.xdsplot(varchar, varchar);\n",
     "xdsplot"},
};

class CargaSinLlamadaTest : public ::testing::TestWithParam<CasoSinLlamada> {};

} // namespace

// A release that would leave a procedure the program or the updater calls
// (server/llamadas.txt) missing, or not the login's to run, is refused
// before it commits, naming each, and nothing is loaded.
TEST_P(CargaSinLlamadaTest, AReleaseWithoutARoutineTheProgramCallsIsRefusedNamingIt)
{
    REQUIRE_TEST_CLUSTER();
    const CasoSinLlamada& caso = GetParam();
    SCOPED_TRACE(caso.porque);
    const CopiaDelServidor copia;
    TestDatabase base;
    const QString antes = catalogoDeProc(base.name());
    if (caso.quita != nullptr) {
        ASSERT_TRUE(copia.quita(QLatin1String(caso.quita)));
    }
    if (caso.escribe != nullptr) {
        ASSERT_TRUE(copia.escribe(QStringLiteral("procedures/zz_ultimo.sql"), QByteArray(caso.escribe)));
    }
    const Carga hecha = copia.carga({base.name()});
    EXPECT_NE(hecha.codigo, 0) << hecha.salida.toStdString();
    EXPECT_TRUE(hecha.salida.contains(
        QStringLiteral(
            "server/load: procedures the program and the updater call (server/llamadas.txt) that the "
            "login role duroz could not run once loaded, not being routines of schema proc it may "
            "execute: %1; nothing was loaded")
            .arg(QLatin1String(caso.faltan))))
        << hecha.salida.toStdString();
    EXPECT_FALSE(hecha.salida.contains(QStringLiteral("server/load: %1 loaded").arg(base.name())));
    EXPECT_TRUE(catalogoDeProc(base.name()) == antes);
    EXPECT_EQ(serverscripts::query(base.name(), QLatin1String(SesionesAbren)), QStringLiteral("t"));
}

INSTANTIATE_TEST_SUITE_P(ServerLoadTest, CargaSinLlamadaTest, ::testing::ValuesIn(CasosSinLlamada));

// A database whose every transaction is read-only (an administrator's
// ALTER DATABASE ... SET default_transaction_read_only) is told as such,
// with the statement that takes the setting away, never as a file that
// ended the load's transaction; nothing is loaded.
TEST(ServerLoadTest, AReadOnlyDatabaseIsToldAsSuch)
{
    REQUIRE_TEST_CLUSTER();
    const CopiaDelServidor copia;
    TestDatabase base;
    const QString antes = catalogoDeProc(base.name());
    base.exec(QStringLiteral("ALTER DATABASE %1 SET default_transaction_read_only = on").arg(base.name()));
    const Carga hecha = copia.carga({base.name()});
    EXPECT_NE(hecha.codigo, 0) << hecha.salida.toStdString();
    EXPECT_TRUE(hecha.salida.contains(
        QStringLiteral(
            "server/load: %1 is read-only: every transaction is read-only there "
            "(default_transaction_read_only on, set for the database %1 (ALTER DATABASE ... SET, or "
            "ALTER ROLE ALL IN DATABASE ... SET)); nothing was loaded.\nTake it away, as the "
            "cluster's superuser, from where this load ran, with:\n")
            .arg(base.name())))
        << hecha.salida.toStdString();
    EXPECT_FALSE(hecha.salida.contains(QStringLiteral("ROLLBACK"))) << hecha.salida.toStdString();
    EXPECT_TRUE(catalogoDeProc(base.name()) == antes);

    // The command the load gives, run as written, lets the next load in.
    QString dicho;
    EXPECT_EQ(cargaprueba::corre(cargaprueba::ultimaLinea(hecha.salida), &dicho), 0) << dicho.toStdString();
    const Carga otra = copia.carga({base.name()});
    EXPECT_EQ(otra.codigo, 0) << otra.salida.toStdString();
}
