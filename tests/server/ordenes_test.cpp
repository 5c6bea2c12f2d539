// The commands README.md and server/README.md give the administrator of a
// head office's server, taken from the READMEs' text and run as he pastes
// them, on servers of the test's own over TLS, from a checkout whose path
// holds accents, blanks and a link: the server set up from nothing (and the
// same block pasted again, or failing), copies of the database, its
// backups, the one-line restore on the same server and on a new one with
// and without the old one's roles (all of it, or nothing when a step
// fails), the restore over the database in use (a backup cut short changes
// nothing), the login's password given back, an administrator's routine
// taken from it, its sessions ended, and the statements for the house
// database (a day's sales sums rebuilt, the vacuum, the question whether a
// session is encrypted). After each the program's login opens its session
// where the README says it does.
//
// Not run here, and why:
// - README.md's `scripts/run` and `scripts/test`: the set-up of a fresh
//   machine (they install packages; the second is this very suite, the
//   first opens the back office for a person);
// - README.md's demo-cluster commands (`scripts/demo-cluster start`, `stop`,
//   `reset`, `DUROZ_PUERTO=1757 scripts/run`) and its volume block: they
//   act on the checkout's own demo database, at the fixed port 1756 in the
//   block, and the block fills it with a million plays (minutes);
//   tests/scripts/demo_cluster_test.sh runs the demo cluster's commands on
//   a private copy, and the volume tests the generator on the small preset;
// - README.md's try of the updater: a fixed port (8080) and folder
//   (/tmp/prueba) on a shared machine, and a person pressing "Actualizar";
//   the updater's tests run a download and install from a site and folder
//   of their own (tests/updater/sitiopaquetes.h);
// - the orders inside the updater's messages that README.md shows (`rm`,
//   `umount`, `fuser`): the updater's output, which its tests run as it
//   prints them (tests/updater/actualizacionapartadas_test.cpp);
// - server/README.md's pooler, steps 3 and 4 (`/etc/pgbouncer`,
//   `systemctl reload pgbouncer`): Debian's packaged service, which the
//   tests never start; the pooler of tests/support/agrupador.h has step 3's
//   settings in a folder of its own and is read again by RELOAD on its
//   console (server_ordenesagrupador_test runs steps 1 and 2 as written).

#include "clusterpropio.h"
#include "loginrechazado.h"
#include "ordenesreadme.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "testdb.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>

using namespace ordenesreadme;
using testsupport::ServidorNuevo;

namespace {

const QString Principal = QStringLiteral("README.md");
const QString DelServidor = QStringLiteral("server/README.md");

// ordenesreadme's consulta and corre on a server of the test's own, as its
// superuser.
QString pide(const QString& puerto, const QString& base, const QString& sql)
{
    return consulta(puerto, QLatin1String(ServidorNuevo::ClaveDelSuperusuario), base, sql);
}
Salida ejecuta(const QString& orden, const Copia& copia, const QString& puerto, QStringList entorno = {})
{
    entorno << QStringLiteral("PGPASSWORD=") + QLatin1String(ServidorNuevo::ClaveDelSuperusuario);
    return corre(orden, copia.ruta(), puerto, entorno);
}

QString cadena(const QString& puerto, const QString& base)
{
    return QStringLiteral("Provider=sqloledb;Network Library=DBMSSOCN;Data Source=localhost,%1;"
                          "Initial Catalog=%2;User id=%3;Password=%4")
        .arg(puerto, base, QLatin1String(testsupport::ProductRole),
             QLatin1String(testsupport::ProductPassword));
}

// A session of the program's login on `base`: "" when it opens, else the
// program's words for its refusal.
QString abre(const QString& puerto, const QString& base)
{
    platform::db::Connection c;
    try {
        c.open(cadena(puerto, base));
    } catch (const platform::db::DbError& e) {
        return e.description().isEmpty() ? QStringLiteral("(refused without words)") : e.description();
    }
    return {};
}

// How a load left `base`: whether proc holds the program's procedures, and
// how many of its routines belong to a role other than the owner role.
QString cargada(const QString& puerto, const QString& base)
{
    return pide(puerto, base,
                QStringLiteral("SELECT count(*) > 100, count(*) FILTER (WHERE proowner <> '%1'::regrole)"
                               " FROM pg_proc WHERE pronamespace = to_regnamespace('proc')")
                    .arg(QLatin1String(testsupport::OwnerRole)));
}

bool existe(const QString& puerto, const QString& base)
{
    return pide(puerto, QStringLiteral("postgres"),
                QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'").arg(base)) ==
           QStringLiteral("1");
}

// The head office's server (README.md, "A head office's own server") set
// up on a new server as the README's block does it, the server's name and
// port being this one's, then backed up as server/README.md says ("Backups
// and restores"): duroz.dump, master.dump and roles.sql in the checkout's
// folder.
class OrdenesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qputenv("DUROZ_SSLMODE", "require");
        viejo_ = new ServidorNuevo;
        copia_ = new Copia;
        montaje_ = new Salida(monta(viejo_->puerto()));
        respaldo_ = new Salida(respalda(*copia_));
    }
    static void TearDownTestSuite()
    {
        delete respaldo_;
        delete montaje_;
        delete copia_;
        delete viejo_;
    }
    void SetUp() override
    {
        REQUIRE_TEST_CLUSTER();
        ASSERT_EQ(montaje_->codigo, 0) << montaje_->texto.toStdString();
        ASSERT_EQ(respaldo_->codigo, 0) << respaldo_->texto.toStdString();
    }

    // README.md's block that sets up a head office's server, pasted whole
    // from the checkout's folder, with the name and port of the server at
    // `puerto`.
    static Salida monta(const QString& puerto, const QStringList& entorno = {})
    {
        QString b = bloque(Principal, QStringLiteral("export PGHOST=db.example PGPORT=1756 PGUSER=postgres"));
        b.replace(QStringLiteral("PGHOST=db.example PGPORT=1756"),
                  QStringLiteral("PGHOST=localhost PGPORT=") + puerto);
        return ejecuta(b, *copia_, puerto, entorno);
    }
    // server/README.md's three backups, run in `copia`'s folder.
    static Salida respalda(const Copia& copia)
    {
        const QString orden = enLinea(DelServidor, QStringLiteral("pg_dump -Fc -f duroz.dump")) +
                              QStringLiteral(" && ") +
                              enLinea(DelServidor, QStringLiteral("pg_dump -Fc -f master.dump")) +
                              QStringLiteral(" && ") +
                              enLinea(DelServidor, QStringLiteral("pg_dumpall --roles-only -f roles.sql"));
        return ejecuta(orden, copia, viejo_->puerto());
    }
    // server/README.md's one-line restore, in `copia`'s folder, on the
    // server at `puerto`.
    static Salida restaura(const Copia& copia, const QString& puerto, const QStringList& entorno = {})
    {
        return ejecuta(enLinea(DelServidor, QStringLiteral("source scripts/db-roles && create_product_role &&"
                                                           " createdb duroz_nueva")),
                       copia, puerto, entorno);
    }

    static ServidorNuevo* viejo_;
    static Copia* copia_;
    static Salida* montaje_;
    static Salida* respaldo_;
};

ServidorNuevo* OrdenesTest::viejo_ = nullptr;
Copia* OrdenesTest::copia_ = nullptr;
Salida* OrdenesTest::montaje_ = nullptr;
Salida* OrdenesTest::respaldo_ = nullptr;

} // namespace

// The block leaves the house database loaded with the house and its first
// operator, the central server's loaded, and the program's login opens its
// session in the house's; pasted again it changes nothing, and where a
// load fails it leaves no database to trip its next paste. A copy made as either README says is refused to
// the program, naming server/load, until its load, and then opens; one
// made for the owner role opens at once.
TEST_F(OrdenesTest, AServerSetUpAsTheReadmeSaysTakesTheLoginAndItsCopiesOnceLoaded)
{
    const QString puerto = viejo_->puerto();
    EXPECT_EQ(abre(puerto, QStringLiteral("duroz")), QString());
    EXPECT_EQ(cargada(puerto, QStringLiteral("duroz")), QStringLiteral("t|0"));
    EXPECT_EQ(
        pide(puerto, QStringLiteral("duroz"),
             QStringLiteral("SELECT p.name_duroz || '|' || o.permisooperador FROM parametrosbanca p,"
                            " operador o WHERE o.operador = 'ADMIN'")),
        QStringLiteral("BANCA EJEMPLO|01-02-03-04-05-06-07-08-09-10-11-12-13-14-15-16-17-18-19-20-21-22-23-"
                       "24-25-26-27-28-29-30-31-F1-"));
    EXPECT_EQ(
        pide(puerto, QStringLiteral("master"),
             QStringLiteral("SELECT count(*) > 0 FROM pg_proc WHERE pronamespace = to_regnamespace('proc')")),
        QStringLiteral("t"));

    // Pasted again over the server that has both databases, it changes
    // nothing there: the house and its operators stay as the office left
    // them.
    pide(puerto, QStringLiteral("duroz"),
         QStringLiteral("UPDATE parametrosbanca SET name_duroz = 'BANCA REAL', tasa_venta = 16;"
                        " UPDATE operador SET claveope = 'otra', permisooperador = '14-'"));
    const QString casa = QStringLiteral(
        "SELECT p.name_duroz || '|' || p.tasa_venta || '|' || o.claveope || '|' || o.permisooperador"
        " FROM parametrosbanca p, operador o WHERE o.operador = 'ADMIN'");
    const QString laCasa = pide(puerto, QStringLiteral("duroz"), casa);
    const Salida otraVez = monta(puerto);
    EXPECT_TRUE(otraVez.texto.contains(QStringLiteral("database \"duroz\" already exists")))
        << otraVez.texto.toStdString();
    EXPECT_EQ(pide(puerto, QStringLiteral("duroz"), casa), laCasa);
    EXPECT_EQ(laCasa, QStringLiteral("BANCA REAL|16.000|otra|14-"));

    // On a server where the loads fail, it leaves neither database.
    {
        const ServidorNuevo nuevo;
        const Salida fallida = monta(nuevo.puerto(), {QStringLiteral("DUROZ_LOAD_LOCK_TIMEOUT=0")});
        EXPECT_NE(fallida.codigo, 0) << fallida.texto.toStdString();
        EXPECT_FALSE(existe(nuevo.puerto(), QStringLiteral("duroz")));
        EXPECT_FALSE(existe(nuevo.puerto(), QStringLiteral("master")));
    }

    struct Caso {
        const QString& archivo;
        const char* hace;
        const char* carga; // nullptr: the copy opens before any load
        const char* base;
    };
    const Caso casos[] = {
        {Principal, "createdb -T duroz ensayo", "server/load ensayo", "ensayo"},
        {DelServidor, "createdb -T duroz copia", "server/load copia", "copia"},
        {DelServidor, "createdb -O duroz_dueno -T duroz copia", nullptr, "copia"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.hace);
        pide(puerto, QStringLiteral("postgres"),
             QStringLiteral("DROP DATABASE IF EXISTS %1").arg(QLatin1String(caso.base)));
        const Salida hecha = ejecuta(enLinea(caso.archivo, QLatin1String(caso.hace)), *copia_, puerto);
        ASSERT_EQ(hecha.codigo, 0) << hecha.texto.toStdString();
        const QString antes = abre(puerto, QLatin1String(caso.base));
        if (!caso.carga) {
            EXPECT_EQ(antes, QString());
            continue;
        }
        EXPECT_TRUE(antes.contains(QStringLiteral("server/load"))) << antes.toStdString();
        const Salida carga = ejecuta(enLinea(caso.archivo, QLatin1String(caso.carga)), *copia_, puerto);
        ASSERT_EQ(carga.codigo, 0) << carga.texto.toStdString();
        EXPECT_EQ(abre(puerto, QLatin1String(caso.base)), QString());
    }
}

// A copy of the house database made while a session of the program is
// open there: createdb alone is refused, as README.md says; its line that
// closes the office for the copy makes it, and lets the program in again;
// the copy then loads and opens as any.
TEST_F(OrdenesTest, ACopyOfTheDatabaseInUseIsMadeWithTheOfficeClosedAsTheReadmeSays)
{
    const QString puerto = viejo_->puerto();
    pide(puerto, QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS ensayo"));
    platform::db::Connection abierta;
    abierta.open(cadena(puerto, QStringLiteral("duroz")));
    const Salida sola = ejecuta(enLinea(Principal, QStringLiteral("createdb -T duroz ensayo")), *copia_,
                                puerto);
    EXPECT_NE(sola.codigo, 0) << sola.texto.toStdString();
    EXPECT_TRUE(sola.texto.contains(QStringLiteral("is being accessed by other users")))
        << sola.texto.toStdString();
    EXPECT_FALSE(existe(puerto, QStringLiteral("ensayo")));

    const Salida hecha = ejecuta(
        enLinea(Principal, QStringLiteral("psql -X -v ON_ERROR_STOP=1 -d postgres -c 'REVOKE CONNECT ON "
                                          "DATABASE duroz FROM PUBLIC, duroz'")),
        *copia_, puerto);
    ASSERT_EQ(hecha.codigo, 0) << hecha.texto.toStdString();
    EXPECT_TRUE(existe(puerto, QStringLiteral("ensayo"))) << hecha.texto.toStdString();
    EXPECT_TRUE(hecha.texto.contains(QStringLiteral("server/load: duroz loaded")))
        << hecha.texto.toStdString();
    EXPECT_EQ(abre(puerto, QStringLiteral("duroz")), QString());
    const Salida carga = ejecuta(enLinea(Principal, QStringLiteral("server/load ensayo")), *copia_, puerto);
    ASSERT_EQ(carga.codigo, 0) << carga.texto.toStdString();
    EXPECT_EQ(abre(puerto, QStringLiteral("ensayo")), QString());

    // The line stopped after the office was closed: the README's own
    // order lets the program in again.
    pide(puerto, QStringLiteral("postgres"), QStringLiteral("REVOKE CONNECT ON DATABASE duroz FROM duroz"));
    EXPECT_NE(abre(puerto, QStringLiteral("duroz")), QString());
    const Salida vuelta = ejecuta(
        enLinea(Principal,
                QStringLiteral("psql -X -d postgres -c 'GRANT CONNECT ON DATABASE duroz TO duroz'")),
        *copia_, puerto);
    ASSERT_EQ(vuelta.codigo, 0) << vuelta.texto.toStdString();
    EXPECT_EQ(abre(puerto, QStringLiteral("duroz")), QString());

    // How the copy stands after a Ctrl+C stopped the line, as README.md
    // reads it: no copy at work, the copy made; the README's command takes
    // it away, and the reading says so.
    const QString como = enLinea(Principal,
                                 QStringLiteral("psql -X -d postgres -Atc \"SELECT (SELECT count(*) "
                                                "FROM pg_stat_activity"));
    const Salida hecho = ejecuta(como, *copia_, puerto);
    ASSERT_EQ(hecho.codigo, 0) << hecho.texto.toStdString();
    EXPECT_EQ(hecho.texto.trimmed(), QStringLiteral("0 1"));
    const Salida quitada = ejecuta(enLinea(Principal, QStringLiteral("dropdb --if-exists ensayo")), *copia_,
                                   puerto);
    ASSERT_EQ(quitada.codigo, 0) << quitada.texto.toStdString();
    EXPECT_FALSE(existe(puerto, QStringLiteral("ensayo")));
    const Salida sin = ejecuta(como, *copia_, puerto);
    ASSERT_EQ(sin.codigo, 0) << sin.texto.toStdString();
    EXPECT_EQ(sin.texto.trimmed(), QStringLiteral("0 0"));
}

// The one-line restore on the server the backup came from, and on a new
// server that has none of its roles: the copy ends loaded, every routine
// of proc the owner role's, and the login opens its session in it (on the
// new server with the program's password, which the line gives the login
// it makes).
TEST_F(OrdenesTest, TheOneLineRestoreLoadsTheCopyOnTheSameServerAndOnANewOneWithoutTheRoles)
{
    for (const bool nuevo : {false, true}) {
        SCOPED_TRACE(nuevo ? "a new server without the roles" : "the same server");
        std::unique_ptr<ServidorNuevo> otro = nuevo ? std::make_unique<ServidorNuevo>() : nullptr;
        const QString puerto = nuevo ? otro->puerto() : viejo_->puerto();
        const Salida hecha = restaura(*copia_, puerto);
        ASSERT_EQ(hecha.codigo, 0) << hecha.texto.toStdString();
        EXPECT_TRUE(hecha.texto.contains(QStringLiteral("server/load: duroz_nueva loaded")))
            << hecha.texto.toStdString();
        EXPECT_EQ(cargada(puerto, QStringLiteral("duroz_nueva")), QStringLiteral("t|0"));
        EXPECT_EQ(abre(puerto, QStringLiteral("duroz_nueva")), QString());
        EXPECT_EQ(pide(puerto, QStringLiteral("duroz_nueva"),
                       QStringLiteral("SELECT name_duroz FROM parametrosbanca")),
                  QStringLiteral("BANCA EJEMPLO"));
    }
}

// A backup holding a report of an administrator's own role: on a new
// server without the old one's roles, the line is refused naming that role
// and leaves no database; once roles.sql is restored there as the README
// says (its one harmless error, the superuser that every cluster has), the
// same line restores and loads the copy, the report still the role's, and
// the login opens its session with the old server's password.
TEST_F(OrdenesTest, TheOneLineRestoreOnANewServerTakesTheOldRolesOnceRestoredAndIsRefusedWithoutThem)
{
    const QString puerto = viejo_->puerto();
    pide(puerto, QStringLiteral("duroz"),
         QStringLiteral("CREATE ROLE informes_del_jefe; CREATE VIEW public.informe_ventas AS SELECT 1 AS n;"
                        " ALTER VIEW public.informe_ventas OWNER TO informes_del_jefe"));
    const Copia copia;
    const Salida respaldo = respalda(copia);
    ASSERT_EQ(respaldo.codigo, 0) << respaldo.texto.toStdString();

    const ServidorNuevo nuevo;
    const Salida sinRoles = restaura(copia, nuevo.puerto());
    EXPECT_NE(sinRoles.codigo, 0);
    EXPECT_TRUE(sinRoles.texto.contains(QStringLiteral("role \"informes_del_jefe\" does not exist")))
        << sinRoles.texto.toStdString();
    EXPECT_FALSE(existe(nuevo.puerto(), QStringLiteral("duroz_nueva")));

    const Salida roles = ejecuta(enLinea(DelServidor, QStringLiteral("psql -f roles.sql")), copia,
                                 nuevo.puerto());
    EXPECT_EQ(roles.codigo, 0) << roles.texto.toStdString();
    EXPECT_TRUE(roles.texto.contains(QStringLiteral("ERROR:  role \"postgres\" already exists")))
        << roles.texto.toStdString();
    const Salida hecha = restaura(copia, nuevo.puerto());
    ASSERT_EQ(hecha.codigo, 0) << hecha.texto.toStdString();
    EXPECT_EQ(cargada(nuevo.puerto(), QStringLiteral("duroz_nueva")), QStringLiteral("t|0"));
    EXPECT_EQ(pide(nuevo.puerto(), QStringLiteral("duroz_nueva"),
                   QStringLiteral("SELECT pg_get_userbyid(relowner) FROM pg_class"
                                  " WHERE oid = 'public.informe_ventas'::regclass")),
              QStringLiteral("informes_del_jefe"));
    EXPECT_EQ(abre(nuevo.puerto(), QStringLiteral("duroz_nueva")), QString());
}

// Whatever step of the line fails, it leaves no database of its own
// behind, so that it may run again once the cause is mended, and says it
// failed; a database of that name already there is left as it was.
TEST_F(OrdenesTest, TheOneLineRestoreLeavesNothingWhenAStepFails)
{
    const ServidorNuevo nuevo;
    const Copia sinRespaldo;
    struct Caso {
        const char* como;
        const Copia& copia;
        QStringList entorno;
    };
    const Caso casos[] = {
        {"no backup in the folder", sinRespaldo, {}},
        {"a load that refuses to run", *copia_, {QStringLiteral("DUROZ_LOAD_LOCK_TIMEOUT=0")}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.como);
        const Salida hecha = restaura(caso.copia, nuevo.puerto(), caso.entorno);
        EXPECT_NE(hecha.codigo, 0) << hecha.texto.toStdString();
        EXPECT_FALSE(existe(nuevo.puerto(), QStringLiteral("duroz_nueva")));
    }

    pide(nuevo.puerto(), QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE duroz_nueva"));
    pide(nuevo.puerto(), QStringLiteral("duroz_nueva"), QStringLiteral("CREATE TABLE lo_que_habia (n int)"));
    const Salida hecha = restaura(*copia_, nuevo.puerto());
    EXPECT_NE(hecha.codigo, 0) << hecha.texto.toStdString();
    EXPECT_EQ(
        pide(nuevo.puerto(), QStringLiteral("duroz_nueva"),
             QStringLiteral("SELECT count(*) FROM pg_class WHERE relnamespace = 'public'::regnamespace")),
        QStringLiteral("1"));
}

// Over the database in use: the first command ends the login's session
// and closes the database to it, the second restores the backup over it
// and loads it; the login then opens its session again, the data as the
// backup held them. A backup cut short on its way to the server (its last
// table's rows missing) is refused and changes nothing: every row stays,
// and the load lets the login in again.
TEST_F(OrdenesTest, TheRestoreOverTheDatabaseInUseEndsTheLoginsSessionsAndLetsItInAgain)
{
    const QString puerto = viejo_->puerto();
    const QString cierra = enLinea(DelServidor,
                                   QStringLiteral("psql -d postgres -c 'REVOKE CONNECT ON DATABASE duroz"));
    const QString restauraEncima = enLinea(DelServidor, QStringLiteral("pg_restore --clean --if-exists"));
    ASSERT_TRUE(restauraEncima.contains(QStringLiteral(" duroz.dump && server/load duroz")))
        << restauraEncima.toStdString();

    // A backup whose last rows are its own table's (the last by name), cut
    // a little before its end.
    pide(puerto, QStringLiteral("duroz"),
         QStringLiteral("CREATE TABLE public.zz_historial AS SELECT g AS n, md5(g::text) AS m"
                        " FROM generate_series(1, 5000) g;"
                        " ALTER TABLE public.zz_historial OWNER TO duroz_dueno"));
    const Copia cortada;
    ASSERT_EQ(respalda(cortada).codigo, 0);
    QFile respaldo(cortada.archivo(QStringLiteral("duroz.dump")));
    ASSERT_TRUE(respaldo.resize(respaldo.size() - 1000));
    const QString filas = QStringLiteral("SELECT (SELECT count(*) FROM public.zz_historial) || '|' ||"
                                         " (SELECT string_agg(operador, ' ') FROM operador)");
    ASSERT_EQ(pide(puerto, QStringLiteral("duroz"), filas), QStringLiteral("5000|ADMIN"));
    ASSERT_EQ(ejecuta(cierra, cortada, puerto).codigo, 0);
    const Salida refusada = ejecuta(restauraEncima, cortada, puerto);
    EXPECT_NE(refusada.codigo, 0) << refusada.texto.toStdString();
    EXPECT_EQ(pide(puerto, QStringLiteral("duroz"), filas), QStringLiteral("5000|ADMIN"));
    const Salida reabierta = ejecuta(enLinea(Principal, QStringLiteral("server/load duroz")), cortada,
                                     puerto);
    ASSERT_EQ(reabierta.codigo, 0) << reabierta.texto.toStdString();
    EXPECT_EQ(abre(puerto, QStringLiteral("duroz")), QString());

    // The whole backup, over the database in use.
    platform::db::Connection abierta;
    abierta.open(cadena(puerto, QStringLiteral("duroz")));
    pide(puerto, QStringLiteral("duroz"), QStringLiteral("DELETE FROM operador"));
    const Salida cerrada = ejecuta(cierra, *copia_, puerto);
    ASSERT_EQ(cerrada.codigo, 0) << cerrada.texto.toStdString();
    EXPECT_EQ(pide(puerto, QStringLiteral("duroz"),
                   QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = 'duroz'")),
              QStringLiteral("0"));
    EXPECT_TRUE(abre(puerto, QStringLiteral("duroz")).contains(QStringLiteral("permiso para conectarse")));
    const Salida hecha = ejecuta(restauraEncima, *copia_, puerto);
    ASSERT_EQ(hecha.codigo, 0) << hecha.texto.toStdString();
    EXPECT_EQ(pide(puerto, QStringLiteral("duroz"),
                   QStringLiteral("SELECT string_agg(operador, ' ') FROM operador")),
              QStringLiteral("ADMIN"));
    EXPECT_EQ(cargada(puerto, QStringLiteral("duroz")), QStringLiteral("t|0"));
    EXPECT_EQ(abre(puerto, QStringLiteral("duroz")), QString());
}

// The login's password, changed by anyone who holds it, is given back by
// either README's command (its placeholder the program's password): the
// login opens again. A password past its expiry is refused naming the
// expiry, and either README's command that lifts it, run as written, lets
// the login in again. The statement that takes an administrator's routine
// in public from every role takes it from the login. The command that ends
// the login's sessions ends one held open.
TEST_F(OrdenesTest, TheLoginsPasswordRightsAndSessionsAreSetAsTheReadmesSay)
{
    const QString puerto = viejo_->puerto();
    struct Caso {
        const QString& archivo;
        const char* orden;
        // The placeholder the program's password replaces, if any.
        const char* marcador;
        // What locks the login out.
        const char* cierra;
    };
    const char* const OtraClave = "ALTER ROLE duroz PASSWORD 'otra clave'";
    const char* const Vencida = "ALTER ROLE duroz VALID UNTIL '2001-01-01'";
    const Caso casos[] = {
        {Principal, "psql -c \"ALTER ROLE duroz PASSWORD '...'\"", "...", OtraClave},
        {DelServidor, "psql -c \"ALTER ROLE duroz PASSWORD 'the program''s password'\"",
         "the program''s password", OtraClave},
        {Principal, "psql -c \"ALTER ROLE duroz VALID UNTIL", nullptr, Vencida},
        {DelServidor, "psql -c \"ALTER ROLE duroz VALID UNTIL", nullptr, Vencida},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.orden);
        pide(puerto, QStringLiteral("postgres"), QLatin1String(caso.cierra));
        const QString rechazo = abre(puerto, QStringLiteral("duroz"));
        ASSERT_NE(rechazo, QString());
        EXPECT_TRUE(rechazo.startsWith(testsupport::PalabrasClaveRechazada)) << rechazo.toStdString();
        QString orden = enLinea(caso.archivo, QLatin1String(caso.orden));
        if (caso.marcador) {
            ASSERT_EQ(orden.count(QLatin1String(caso.marcador)), 1);
            orden.replace(QLatin1String(caso.marcador), QLatin1String(testsupport::ProductPassword));
        }
        const Salida hecha = ejecuta(orden, *copia_, puerto);
        ASSERT_EQ(hecha.codigo, 0) << hecha.texto.toStdString();
        EXPECT_EQ(abre(puerto, QStringLiteral("duroz")), QString());
    }

    // A routine an administrator makes in public after the load, taken
    // from every role as the README says.
    pide(puerto, QStringLiteral("duroz"),
         QStringLiteral("CREATE FUNCTION public.informe() RETURNS int LANGUAGE sql AS 'SELECT 1'"));
    const QString informe = QStringLiteral(
        "SELECT has_function_privilege('duroz', 'public.informe()', 'EXECUTE')");
    ASSERT_EQ(pide(puerto, QStringLiteral("duroz"), informe), QStringLiteral("t"));
    const Salida quitada = ejecuta(
        QStringLiteral("psql -d duroz -c '%1'")
            .arg(enLinea(DelServidor, QStringLiteral("REVOKE EXECUTE ON FUNCTION public.informe()"))),
        *copia_, puerto);
    ASSERT_EQ(quitada.codigo, 0) << quitada.texto.toStdString();
    EXPECT_EQ(pide(puerto, QStringLiteral("duroz"), informe), QStringLiteral("f"));

    platform::db::Connection abierta;
    abierta.open(cadena(puerto, QStringLiteral("duroz")));
    const Salida hecha = ejecuta(
        enLinea(DelServidor, QStringLiteral("psql -c \"SELECT pg_terminate_backend(pid)")), *copia_, puerto);
    ASSERT_EQ(hecha.codigo, 0) << hecha.texto.toStdString();
    EXPECT_EQ(pide(puerto, QStringLiteral("duroz"),
                   QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = 'duroz'")),
              QStringLiteral("0"));
}

// The statements server/README.md gives for the house database, pasted into
// psql on it: the block that rebuilds a day's sales sums runs whole, the
// vacuum after migration 210 runs, and the question whether a session is
// encrypted answers that this one is.
TEST_F(OrdenesTest, TheStatementsForTheHouseDatabaseRunInPsql)
{
    const QString sql = bloque(DelServidor, QStringLiteral("BEGIN;")) +
                        enLinea(DelServidor, QStringLiteral("VACUUM ANALYZE saldosdias")) +
                        QStringLiteral(";\n") +
                        enLinea(DelServidor, QStringLiteral("SELECT ssl FROM pg_stat_ssl")) +
                        QStringLiteral(";\n");
    QFile f(copia_->archivo(QStringLiteral("sentencias.sql")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(sql.toUtf8());
    f.close();
    const Salida hecha = ejecuta(QStringLiteral("psql -X -At -v ON_ERROR_STOP=1 -d duroz < sentencias.sql"),
                                 *copia_, viejo_->puerto());
    ASSERT_EQ(hecha.codigo, 0) << hecha.texto.toStdString();
    EXPECT_TRUE(hecha.texto.endsWith(QStringLiteral("COMMIT\nVACUUM\nt\n"))) << hecha.texto.toStdString();
}
