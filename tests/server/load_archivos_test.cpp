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
void cargaRechazada(const std::vector<std::pair<QString, QByteArray>>& archivos, const QString& dicho)
{
    const CopiaDelServidor copia;
    TestDatabase base;
    const QString antes = catalogoDeProc(base.name());
    const QString publico = serverscripts::query(base.name(), QLatin1String(CatalogoDePublic));
    for (const auto& [archivo, texto] : archivos)
        ASSERT_TRUE(copia.escribe(archivo, QByteArray("-- A file of the release.\n") + texto));
    const Carga hecha = copia.carga({base.name()});
    EXPECT_NE(hecha.codigo, 0) << hecha.salida.toStdString();
    EXPECT_TRUE(hecha.salida.contains(copia.ruta(archivos.front().first) + dicho))
        << hecha.salida.toStdString();
    EXPECT_FALSE(hecha.salida.contains(QStringLiteral("server/load: %1 loaded").arg(base.name())))
        << hecha.salida.toStdString();
    EXPECT_EQ(serverscripts::query(base.name(), QLatin1String(SesionesAbren)), QStringLiteral("t"));
    // Of this database: the cases beside it hold transactions of their own
    // prepared in theirs.
    EXPECT_EQ(serverscripts::query(base.name(), QStringLiteral("SELECT count(*) FROM pg_prepared_xacts "
                                                               "WHERE database = current_database()")),
              QStringLiteral("0"));
    EXPECT_TRUE(catalogoDeProc(base.name()) == antes);
    EXPECT_EQ(serverscripts::query(base.name(), QLatin1String(CatalogoDePublic)), publico);
    for (const auto& archivo : archivos)
        ASSERT_TRUE(copia.quita(archivo.first));
    const Carga sin = copia.carga({base.name()});
    EXPECT_EQ(sin.codigo, 0) << sin.salida.toStdString();
    EXPECT_TRUE(catalogoDeProc(base.name()) == antes);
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
