// The loader beside a login that changes its own settings (ALTER ROLE ...
// SET, which any role may run on itself, the program's public login
// included): every load ends well and leaves the login exactly its three
// settings. Beside a session holding what the load replaces, the load ends
// it when it is the login's, and otherwise stops within its lock time-out
// naming it. The roles and the database are the test's own: the product
// role is shared by the suites running beside this one.

#include "serverscripts.h"
#include "testdb.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <signal.h>
#include <sys/types.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>

using testsupport::TestDatabase;

namespace {

const char* const Clave = "carga2026";

// The test's owner and login roles and an empty database, dropped with it.
class CargaYLogin {
public:
    explicit CargaYLogin(TestDatabase& maintenance)
        : maintenance_(maintenance)
        , owner_(maintenance.name() + QStringLiteral("_dueno"))
        , login_(maintenance.name() + QStringLiteral("_login"))
        , base_(maintenance.name() + QStringLiteral("_carga"))
    {
        maintenance_.exec(
            QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(login_, QLatin1String(Clave)));
        maintenance_.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(base_));
    }
    ~CargaYLogin()
    {
        maintenance_.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(base_));
        maintenance_.exec(
            QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1'")
                .arg(login_));
        maintenance_.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(login_));
        maintenance_.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(owner_));
    }

    // Starts server/load into the test's database with its roles (and
    // further arguments), its lock time-out `espera` seconds ("" for the
    // load's own); with suGrupo, in a process group of its own, as a
    // terminal runs it (Ctrl-C reaches the whole group).
    void carga(QProcess& proceso, const QStringList& mas, const QString& espera, bool suGrupo = false) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DUROZ_DB_OWNER"), owner_);
        env.insert(QStringLiteral("DUROZ_DB_ROLE"), login_);
        if (!espera.isEmpty())
            env.insert(QStringLiteral("DUROZ_LOAD_LOCK_TIMEOUT"), espera);
        proceso.setProcessEnvironment(env);
        const QStringList argumentos = QStringList{base_} + mas;
        if (suGrupo)
            serverscripts::start(proceso, QStringLiteral("server/load"), argumentos,
                                 QStringLiteral("setsid"));
        else
            serverscripts::start(proceso, QStringLiteral("server/load"), argumentos);
    }

    // A libpq session of the login into the test's database.
    PGconn* sesionDelLogin() const
    {
        return PQconnectdb(
            QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                .arg(TestDatabase::host(), TestDatabase::port(), base_, login_, QLatin1String(Clave))
                .toUtf8()
                .constData());
    }

    // A libpq session of the cluster's superuser (the PG* variables) into
    // the test's database, named `nombre` in pg_stat_activity.
    PGconn* sesionDeAdministrador(const QString& nombre) const
    {
        return PQconnectdb(QStringLiteral("host=%1 port=%2 dbname=%3 application_name='%4'")
                               .arg(TestDatabase::host(), TestDatabase::port(), base_, nombre)
                               .toUtf8()
                               .constData());
    }

    // The login's settings, "database|name=value ..." per row.
    QStringList ajustes() const
    {
        return maintenance_.rows(
            QStringLiteral("SELECT setdatabase, array_to_string(ARRAY(SELECT unnest(setconfig)"
                           " ORDER BY 1), ' ') FROM pg_db_role_setting"
                           " WHERE setrole = '%1'::regrole")
                .arg(login_));
    }

    // The roles, their settings and the database as a load leaves them, so
    // that the next load's first step has nothing to change in the
    // cluster's catalogues of roles.
    void rolesListos() const
    {
        maintenance_.exec(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(owner_));
        maintenance_.exec(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(base_, owner_));
        for (const char* ajuste :
             {"search_path = proc, public", "DateStyle = 'ISO, DMY'", "statement_timeout = '15min'"})
            maintenance_.exec(QStringLiteral("ALTER ROLE %1 SET %2").arg(login_, QLatin1String(ajuste)));
    }

    const QString& owner() const { return owner_; }
    const QString& login() const { return login_; }
    const QString& base() const { return base_; }

private:
    TestDatabase& maintenance_;
    QString owner_, login_, base_;
};

const QStringList SusTres{
    QStringLiteral("0|DateStyle=ISO, DMY search_path=proc, public statement_timeout=15min")};

std::string ejecuta(PGconn* c, const char* sql)
{
    PGresult* r = PQexec(c, sql);
    const auto estado = PQresultStatus(r);
    const std::string error = estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK
                                  ? std::string()
                                  : PQresultErrorMessage(r);
    PQclear(r);
    return error;
}

// server/load run to its own end (a lock it cannot get within its lock
// time-out ends it too): what it printed and its exit code (-1 when it did
// not exit by itself).
struct Cargada {
    QString salida;
    int codigo = -1;
};

// The lock time-out of a load that changes the roles: the suites beside
// this one change roles of their own, and a test of this one holds a change
// of its login's open until its own load ends it; a load that waits for
// that is not the fault under test, and its time-out bounds the test when
// the load does not end its own login's session.
const QString EsperaJuntoAOtros = QStringLiteral("30");

// How long past its bound a load may take to end by itself (its rollback,
// its watchdog's end) before the test takes it for one that waits without
// bound.
constexpr qint64 MasAllaDelLimiteMs = 90 * 1000;

// A load started in a process group of its own (CargaYLogin::carga),
// followed to its end. A load that waits beyond its bound is ended with
// its sessions' programs, and the test fails, rather than hanging the
// suite: as soon as it says it still waits for holders past a bound shorter
// than its first such notice (20 s), or at the latest MasAllaDelLimiteMs
// after its bound.
Cargada hastaSuFin(QProcess& carga, const QString& espera, QByteArray salida = {})
{
    const qint64 limite = (espera.isEmpty() ? 5 : espera.toInt()) * 1000LL;
    QElapsedTimer reloj;
    reloj.start();
    while (carga.state() != QProcess::NotRunning && !carga.waitForFinished(100)) {
        salida += carga.readAll();
        const bool sigueEsperando = limite < 20000 && salida.contains("server/load: waiting for ");
        if (sigueEsperando || reloj.elapsed() > limite + MasAllaDelLimiteMs) {
            ADD_FAILURE() << "the load waited beyond its bound of " << limite / 1000 << " s:\n"
                          << salida.toStdString();
            ::kill(-static_cast<pid_t>(carga.processId()), SIGKILL);
            carga.waitForFinished(-1);
            return {QString::fromUtf8(salida + carga.readAll()), -1};
        }
    }
    salida += carga.readAll();
    return {QString::fromUtf8(salida), carga.exitStatus() == QProcess::NormalExit ? carga.exitCode() : -1};
}

Cargada cargaHastaSuFin(const CargaYLogin& prueba, const QStringList& mas = {},
                        const QString& espera = EsperaJuntoAOtros)
{
    QProcess carga;
    prueba.carga(carga, mas, espera, true);
    if (!carga.waitForStarted(-1))
        return {carga.errorString(), -1};
    return hastaSuFin(carga, espera);
}

// A session of the login holding `cambio` open in a transaction, and
// server/load run beside it to its end: what the load printed, its exit
// code, and what the login's COMMIT then got (an error when the load ended
// the session). The test never ends the transaction itself before the load
// has ended.
struct JuntoAlCambio : Cargada {
    std::string commit;
};

JuntoAlCambio cargaJuntoAlCambio(const CargaYLogin& prueba, const QString& cambio)
{
    JuntoAlCambio r;
    PGconn* login = prueba.sesionDelLogin();
    const auto cierra = qScopeGuard([&] { PQfinish(login); });
    EXPECT_EQ(PQstatus(login), CONNECTION_OK) << PQerrorMessage(login);
    EXPECT_EQ(ejecuta(login, "BEGIN"), std::string());
    EXPECT_EQ(ejecuta(login, cambio.arg(prueba.login()).toUtf8().constData()), std::string());
    static_cast<Cargada&>(r) = cargaHastaSuFin(prueba);
    r.commit = ejecuta(login, "COMMIT");
    return r;
}

// What the load printed tells nothing in psql's own words: neither its
// English for a lock time-out or an interrupt nor the load's temporary
// script and a line of it.
void sinPalabrasDePsql(const QString& salida)
{
    for (const char* palabras : {"canceling statement", "Cancel request", "psql:", "/tmp"})
        EXPECT_FALSE(salida.contains(QLatin1String(palabras))) << palabras << " in:\n"
                                                               << salida.toStdString();
}

QString terminadas(const CargaYLogin& prueba, int cuantas)
{
    return QStringLiteral("server/load: sessions of the login role %1 ended, which held a change of the "
                          "roles open: %2")
        .arg(prueba.login())
        .arg(cuantas);
}

} // namespace

// The login holds a change of its own password open in a transaction, which
// the test does not end (any role may change its own). The load ends that
// session, says so, and ends well.
TEST(ServerLoadLoginTest, ALoadEndsALoginSessionHoldingAPasswordChangeOpenAndSaysSo)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    const CargaYLogin prueba(maintenance);
    const JuntoAlCambio r = cargaJuntoAlCambio(prueba, QStringLiteral("ALTER ROLE %1 PASSWORD 'otra2026'"));
    EXPECT_EQ(r.codigo, 0) << r.salida.toStdString();
    EXPECT_TRUE(r.salida.contains(terminadas(prueba, 1))) << r.salida.toStdString();
    EXPECT_NE(r.commit, std::string()) << "the login's session was not ended";
    EXPECT_EQ(prueba.ajustes(), SusTres);
}

// The login changes its settings beside the loads. First its change is
// caught in the middle: it holds the row the load changes, in a transaction
// the test leaves open; the load ends that session, says so, and leaves
// another that only read them (as every opening of the program's sessions
// does).
// Then it puts settings on itself and takes them off as fast as it can, from
// a new session whenever a load ended its last one, while loads run one
// after another. Every load ends well and leaves the login its three
// settings.
TEST(ServerLoadLoginTest, LoadsEndWellWhileTheLoginChangesItsOwnSettings)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    const CargaYLogin prueba(maintenance);
    // Something for the load to remove, and to name: a value 5,000
    // characters long is named cut.
    maintenance.exec(QStringLiteral("ALTER ROLE %1 SET work_mem = '64kB'").arg(prueba.login()));
    maintenance.exec(
        QStringLiteral("ALTER ROLE %1 SET application_name = '%2'").arg(prueba.login(), QString(5000, u'y')));
    {
        PGconn* lector = prueba.sesionDelLogin();
        const auto cierraLector = qScopeGuard([&] { PQfinish(lector); });
        ASSERT_EQ(ejecuta(lector, "BEGIN"), std::string());
        ASSERT_EQ(ejecuta(lector, "SELECT FROM pg_db_role_setting"), std::string());

        const JuntoAlCambio r = cargaJuntoAlCambio(prueba,
                                                   QStringLiteral("ALTER ROLE %1 SET enable_seqscan = off"));
        const QString& salida = r.salida;
        EXPECT_EQ(r.codigo, 0) << salida.toStdString();
        EXPECT_NE(r.commit, std::string()) << "the login's session was not ended";
        EXPECT_TRUE(salida.contains(terminadas(prueba, 1))) << salida.toStdString();
        EXPECT_EQ(prueba.ajustes(), SusTres);
        EXPECT_TRUE(
            salida.contains(QStringLiteral("application_name=") + QString(83, u'y') + QStringLiteral("...")))
            << salida.toStdString();
        EXPECT_FALSE(salida.contains(QString(84, u'y'))) << salida.toStdString();
        EXPECT_EQ(ejecuta(lector, "COMMIT"), std::string()) << "the session that read the settings goes on";
    }

    const QByteArray cambios =
        QStringLiteral(
            "ALTER ROLE %1 SET work_mem = '64kB'; ALTER ROLE %1 IN DATABASE %2 SET enable_seqscan = off;"
            "ALTER ROLE %1 RESET work_mem; ALTER ROLE %1 IN DATABASE %2 RESET enable_seqscan")
            .arg(prueba.login(), prueba.base())
            .toUtf8();
    std::atomic<bool> fin{false};
    std::atomic<int> vueltas{0};
    std::atomic<bool> sinSesion{false};
    std::thread alterna([&] {
        while (!fin && !sinSesion) {
            PGconn* c = prueba.sesionDelLogin();
            sinSesion = PQstatus(c) != CONNECTION_OK;
            while (PQstatus(c) == CONNECTION_OK && !fin)
                if (ejecuta(c, cambios.constData()).empty())
                    ++vueltas;
            PQfinish(c);
        }
    });
    const auto termina = qScopeGuard([&] {
        fin = true;
        if (alterna.joinable())
            alterna.join();
    });
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The login toggles before each load.
        const int antes = vueltas;
        while (vueltas == antes && !sinSesion)
            QThread::msleep(1);
        ASSERT_FALSE(sinSesion) << "the login could not open a session";
        const Cargada r = cargaHastaSuFin(prueba);
        EXPECT_EQ(r.codigo, 0) << r.salida.toStdString();
    }
}

namespace {

// The load's line for the login's sessions its watchdog ended.
QString terminadasPorLaCarga(const CargaYLogin& prueba, int cuantas)
{
    return QStringLiteral("server/load: sessions of the login role %1 ended, which held a lock the load "
                          "needed: %2")
        .arg(prueba.login())
        .arg(cuantas);
}

// The test's database loaded with the demo data, and a session (`sesion`)
// that has run prize processing of a day of them in a transaction it leaves
// open: it holds locks on what the load replaces (the view of the rates in
// force of schema proc, the tables it wrote).
void premiaSinTerminar(const CargaYLogin& prueba, PGconn* sesion)
{
    const Cargada demo = cargaHastaSuFin(prueba, {QStringLiteral("--demo")});
    ASSERT_EQ(demo.codigo, 0) << demo.salida.toStdString();
    ASSERT_EQ(PQstatus(sesion), CONNECTION_OK) << PQerrorMessage(sesion);
    const QString dia = serverscripts::query(
        prueba.base(), QStringLiteral("SELECT to_char(proc.reloj_servidor()::date - 1, 'DD/MM/YYYY')"));
    ASSERT_EQ(ejecuta(sesion, "BEGIN"), std::string());
    ASSERT_EQ(ejecuta(sesion,
                      QStringLiteral("SELECT proc.procesepremios2('%1', '')").arg(dia).toUtf8().constData()),
              std::string());
    ASSERT_EQ(serverscripts::query(prueba.base(),
                                   QStringLiteral("SELECT EXISTS (SELECT FROM pg_locks WHERE pid = %1"
                                                  " AND relation = 'proc.tasas_vigentes'::regclass)")
                                       .arg(PQbackendPID(sesion))),
              QStringLiteral("t"));
}

} // namespace

// The login, after prize processing in a transaction it leaves open, holds
// what the load replaces: the load ends that session, says so, and ends well.
TEST(ServerLoadLoginTest, ALoadEndsALoginSessionIdleInATransactionAfterPrizeProcessing)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    const CargaYLogin prueba(maintenance);
    PGconn* login = prueba.sesionDelLogin();
    const auto cierra = qScopeGuard([&] { PQfinish(login); });
    premiaSinTerminar(prueba, login);
    if (HasFatalFailure())
        return;
    // The roles are ready: the load takes no lock on them, and runs with its
    // own lock time-out.
    const Cargada r = cargaHastaSuFin(prueba, {}, QString());
    EXPECT_EQ(r.codigo, 0) << r.salida.toStdString();
    EXPECT_TRUE(r.salida.contains(terminadasPorLaCarga(prueba, 1))) << r.salida.toStdString();
    EXPECT_NE(ejecuta(login, "COMMIT"), std::string()) << "the login's session was not ended";
}

// The same locks held by a session of the cluster's superuser, which the
// load may not end: the load stops within its lock time-out, rolled back,
// naming the session (its process, user, application and state), and the
// session goes on.
TEST(ServerLoadLoginTest, ALoadBesideASessionItMayNotEndStopsNamingIt)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    const CargaYLogin prueba(maintenance);
    PGconn* administrador = prueba.sesionDeAdministrador(QStringLiteral("retenedor"));
    const auto cierra = qScopeGuard([&] { PQfinish(administrador); });
    premiaSinTerminar(prueba, administrador);
    if (HasFatalFailure())
        return;
    // The procedures as they are: a load that commits replaces them (a new
    // version of the catalogue's row, in place).
    const QString procedimiento = QStringLiteral(
        "SELECT oid || ' ' || xmin FROM pg_proc WHERE oid = to_regprocedure('proc.procesepremios2(varchar, "
        "varchar)')");
    const QString antes = serverscripts::query(prueba.base(), procedimiento);
    const Cargada r = cargaHastaSuFin(prueba, {}, QString());
    EXPECT_NE(r.codigo, 0) << r.salida.toStdString();
    sinPalabrasDePsql(r.salida);
    const QString nombrada = QStringLiteral("server/load: stopped after waiting 5 s, its bound "
                                            "(DUROZ_LOAD_LOCK_TIMEOUT), for a lock held by %1 of ")
                                 .arg(PQbackendPID(administrador));
    EXPECT_TRUE(r.salida.contains(nombrada)) << r.salida.toStdString();
    EXPECT_TRUE(r.salida.contains(QStringLiteral("(retenedor, idle in transaction for ")))
        << r.salida.toStdString();
    EXPECT_FALSE(r.salida.contains(QStringLiteral("ended, which held"))) << r.salida.toStdString();
    EXPECT_EQ(ejecuta(administrador, "COMMIT"), std::string()) << "the superuser's session was ended";
    EXPECT_EQ(serverscripts::query(prueba.base(), procedimiento), antes);
}

namespace {

// The load's lock on its turn in a database, which any role may take.
const char* const ElTurno = "SELECT pg_advisory_xact_lock(hashtext('server/load'))";

// The shortest lock time-out: the load stops beside what it may not end as
// soon as it may.
const QString UnSegundo = QStringLiteral("1");

// A prepared transaction of the test's, rolled back at the end of the
// scope whatever became of the test (the database cannot be dropped while
// one is left), in the session that prepared it.
class Preparada {
public:
    Preparada(PGconn* sesion, QString gid) : sesion_(sesion), gid_(std::move(gid)) {}
    ~Preparada()
    {
        ejecuta(sesion_, (QStringLiteral("ROLLBACK PREPARED ") + literal()).toUtf8().constData());
    }
    Preparada(const Preparada&) = delete;
    Preparada& operator=(const Preparada&) = delete;
    QString literal() const
    {
        return QLatin1Char('\'') + QString(gid_).replace(u'\'', QStringLiteral("''")) + u'\'';
    }
    bool sigue(const QString& base) const
    {
        return serverscripts::query(
                   base,
                   QStringLiteral("SELECT count(*) FROM pg_prepared_xacts WHERE gid = %1").arg(literal())) ==
               QStringLiteral("1");
    }

private:
    PGconn* sesion_;
    QString gid_;
};

// A session of the administrator named "retenedor" that holds, in a
// transaction it leaves open, what `sql` takes; closed with this object.
// A refusal fails the test.
class Retenedor {
public:
    Retenedor(const CargaYLogin& prueba, const char* sql)
        : sesion_(prueba.sesionDeAdministrador(QStringLiteral("retenedor")))
    {
        EXPECT_EQ(PQstatus(sesion_), CONNECTION_OK) << PQerrorMessage(sesion_);
        EXPECT_EQ(ejecuta(sesion_, "BEGIN"), std::string());
        EXPECT_EQ(ejecuta(sesion_, sql), std::string());
    }
    ~Retenedor() { PQfinish(sesion_); }
    Retenedor(const Retenedor&) = delete;
    Retenedor& operator=(const Retenedor&) = delete;
    PGconn* sesion() const { return sesion_; }

private:
    PGconn* sesion_;
};

} // namespace

// The load's turn in its database held by what the load may not end: an
// administrator's open transaction; a session that only names itself as a
// load does, idle in its transaction or running a statement that does not
// end; one named so beside a session named as a load's watchdog, idle in
// its transaction for more than a second (as a load stopped with Ctrl-Z);
// and a prepared transaction of the administrator (which has no
// process). Each time the load stops within its lock time-out, rolled back,
// naming the holder (the prepared one by its gid, owner, database and age,
// with the statement that ends it), and the holder is left as it was.
TEST(ServerLoadLoginTest, ALoadWhoseTurnIsHeldByWhatItMayNotEndStopsNamingIt)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    const CargaYLogin prueba(maintenance);
    enum class Como { Abierta, Ocupada, Preparada };
    struct Caso {
        const char* retenedor;
        const char* aplicacion;
        Como como;
        bool conVigia = false; // beside a session named as its watchdog
    };
    for (const Caso& caso : {Caso{"an open transaction", "retenedor", Como::Abierta},
                             Caso{"a session named as a load", "server/load 1", Como::Abierta},
                             Caso{"a session named as a load, at work", "server/load 1", Como::Ocupada},
                             Caso{"a session named as a load, with a watchdog, idle in its transaction",
                                  "server/load 1", Como::Abierta, true},
                             Caso{"a prepared transaction", "retenedor", Como::Preparada}}) {
        SCOPED_TRACE(caso.retenedor);
        PGconn* administrador = prueba.sesionDeAdministrador(QLatin1String(caso.aplicacion));
        PGconn* vigia = caso.conVigia ? prueba.sesionDeAdministrador(QLatin1String(caso.aplicacion) +
                                                                     QStringLiteral(" vigia"))
                                      : nullptr;
        const auto cierra = qScopeGuard([&] {
            PQfinish(administrador);
            if (vigia != nullptr)
                PQfinish(vigia);
        });
        ASSERT_EQ(PQstatus(administrador), CONNECTION_OK) << PQerrorMessage(administrador);
        if (vigia != nullptr) {
            ASSERT_EQ(PQstatus(vigia), CONNECTION_OK) << PQerrorMessage(vigia);
        }
        ASSERT_EQ(ejecuta(administrador, "BEGIN"), std::string());
        ASSERT_EQ(ejecuta(administrador, ElTurno), std::string());
        if (vigia != nullptr) {
            // Past the moment a load between two statements is still taken
            // for one at work.
            const QString quieta = QStringLiteral(
                                       "SELECT clock_timestamp() - state_change > interval '1 s' FROM "
                                       "pg_stat_activity WHERE pid = %1 AND state = 'idle in "
                                       "transaction'")
                                       .arg(PQbackendPID(administrador));
            while (serverscripts::query(prueba.base(), quieta) != QStringLiteral("t"))
                QThread::msleep(50);
        }
        std::unique_ptr<Preparada> preparada;
        if (caso.como == Como::Preparada) {
            preparada = std::make_unique<Preparada>(administrador,
                                                    QStringLiteral("it's %1").arg(prueba.base()));
            ASSERT_EQ(
                ejecuta(
                    administrador,
                    QStringLiteral("PREPARE TRANSACTION %1").arg(preparada->literal()).toUtf8().constData()),
                std::string());
        } else if (caso.como == Como::Ocupada) {
            ASSERT_EQ(PQsendQuery(administrador, "SELECT pg_sleep(3600)"), 1)
                << PQerrorMessage(administrador);
        }
        const Cargada r = cargaHastaSuFin(prueba, {}, UnSegundo);
        EXPECT_NE(r.codigo, 0) << r.salida.toStdString();
        EXPECT_TRUE(r.salida.contains(QStringLiteral("server/load: stopped after waiting ")))
            << r.salida.toStdString();
        sinPalabrasDePsql(r.salida);
        const QString usuario = QString::fromUtf8(PQuser(administrador));
        const QString nombrado =
            caso.como == Como::Preparada
                ? QStringLiteral("for its turn to load this database, held by the prepared transaction %1 of "
                                 "%2 in database %3, prepared ")
                      .arg(preparada->literal(), usuario, prueba.base())
                : QStringLiteral("for its turn to load this database, held by %1 of %2 (%3, %4 for ")
                      .arg(PQbackendPID(administrador))
                      .arg(usuario, QLatin1String(caso.aplicacion),
                           caso.como == Como::Ocupada ? QStringLiteral("active")
                                                      : QStringLiteral("idle in transaction"));
        EXPECT_TRUE(r.salida.contains(nombrado)) << r.salida.toStdString();
        EXPECT_FALSE(r.salida.contains(QStringLiteral("another load"))) << r.salida.toStdString();
        switch (caso.como) {
        case Como::Preparada:
            EXPECT_TRUE(r.salida.contains(
                QStringLiteral("(once checked, ROLLBACK PREPARED %1 in database %2 ends it)")
                    .arg(preparada->literal(), prueba.base())))
                << r.salida.toStdString();
            EXPECT_TRUE(preparada->sigue(prueba.base())) << "the load ended the administrator's transaction";
            break;
        case Como::Ocupada: {
            // The statement that does not end is cancelled; the session is
            // still there.
            PGcancel* cancela = PQgetCancel(administrador);
            char error[256];
            EXPECT_EQ(PQcancel(cancela, error, sizeof error), 1) << error;
            PQfreeCancel(cancela);
            while (PGresult* resultado = PQgetResult(administrador))
                PQclear(resultado);
            EXPECT_EQ(ejecuta(administrador, "ROLLBACK"), std::string()) << "the load ended the session";
            break;
        }
        case Como::Abierta:
            EXPECT_EQ(ejecuta(administrador, "COMMIT"), std::string()) << "the load ended the session";
            break;
        }
    }
}

// A prepared transaction of the login holding the load's turn is ended as
// the login's sessions are: the load rolls it back, says so, and ends well.
TEST(ServerLoadLoginTest, ALoadRollsBackAPreparedTransactionOfTheLoginHoldingItsTurnAndSaysSo)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    const CargaYLogin prueba(maintenance);
    PGconn* login = prueba.sesionDelLogin();
    const auto cierra = qScopeGuard([&] { PQfinish(login); });
    ASSERT_EQ(PQstatus(login), CONNECTION_OK) << PQerrorMessage(login);
    ASSERT_EQ(ejecuta(login, "BEGIN"), std::string());
    ASSERT_EQ(ejecuta(login, ElTurno), std::string());
    const Preparada preparada(login, QStringLiteral("de %1").arg(prueba.login()));
    ASSERT_EQ(ejecuta(login,
                      QStringLiteral("PREPARE TRANSACTION %1").arg(preparada.literal()).toUtf8().constData()),
              std::string());
    const Cargada r = cargaHastaSuFin(prueba);
    EXPECT_EQ(r.codigo, 0) << r.salida.toStdString();
    EXPECT_TRUE(r.salida.contains(
        QStringLiteral(
            "server/load: prepared transactions of the login role %1 rolled back, which held a lock "
            "the load needed: the prepared transaction %2 of %1 in database %3, prepared ")
            .arg(prueba.login(), preparada.literal(), prueba.base())))
        << r.salida.toStdString();
    EXPECT_FALSE(preparada.sigue(prueba.base()));
}

// An administrator's change of the login role left open in a transaction
// (a new password, a setting) holds the catalogues of roles the load's first
// step changes, past the load's lock time-out: the load stops within it,
// naming the session by its process, user, application and state, and
// prints no part of its statement (a password among them).
TEST(ServerLoadLoginTest, ALoadBesideAnAdministratorsOpenRoleChangeStopsNamingItWithoutItsStatement)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    const CargaYLogin prueba(maintenance);
    for (const char* cambio :
         {"ALTER ROLE %1 PASSWORD 'secreta-2026'", "ALTER ROLE %1 SET work_mem = '64kB'"}) {
        SCOPED_TRACE(cambio);
        PGconn* administrador = prueba.sesionDeAdministrador(QStringLiteral("retenedor"));
        const auto cierra = qScopeGuard([&] { PQfinish(administrador); });
        ASSERT_EQ(PQstatus(administrador), CONNECTION_OK) << PQerrorMessage(administrador);
        ASSERT_EQ(ejecuta(administrador, "BEGIN"), std::string());
        ASSERT_EQ(
            ejecuta(administrador, QString::fromLatin1(cambio).arg(prueba.login()).toUtf8().constData()),
            std::string());
        const Cargada r = cargaHastaSuFin(prueba, {}, UnSegundo);
        EXPECT_NE(r.codigo, 0) << r.salida.toStdString();
        EXPECT_TRUE(r.salida.contains(QStringLiteral("server/load: stopped after waiting ")))
            << r.salida.toStdString();
        // Named among the holders (an autovacuum worker of a catalogue may
        // be one for a moment).
        EXPECT_TRUE(r.salida.contains(QStringLiteral("for the catalogues of roles, held by ")))
            << r.salida.toStdString();
        EXPECT_TRUE(r.salida.contains(QStringLiteral("%1 of %2 (retenedor, idle in transaction for ")
                                          .arg(PQbackendPID(administrador))
                                          .arg(QString::fromUtf8(PQuser(administrador)))))
            << r.salida.toStdString();
        for (const char* parte : {"ALTER", "PASSWORD", "secreta", "work_mem", "64kB"})
            EXPECT_FALSE(r.salida.contains(QLatin1String(parte))) << parte << " in:\n"
                                                                  << r.salida.toStdString();
        sinPalabrasDePsql(r.salida);
        EXPECT_EQ(ejecuta(administrador, "ROLLBACK"), std::string()) << "the load ended the session";
    }
}

// Ctrl-C while the load waits for its turn: the load stops, rolled back,
// and says it was interrupted, never that it waited its whole bound.
TEST(ServerLoadLoginTest, AnInterruptedLoadSaysItWasInterrupted)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    const CargaYLogin prueba(maintenance);
    const Retenedor retenedor(prueba, ElTurno);
    ASSERT_FALSE(HasFailure());
    PGconn* administrador = retenedor.sesion();
    QProcess carga;
    prueba.carga(carga, {}, EsperaJuntoAOtros, true);
    ASSERT_TRUE(carga.waitForStarted(-1));
    // Once the load's session is seen waiting for the lock.
    const QString esperando =
        QStringLiteral(
            "SELECT EXISTS (SELECT FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid"
            " WHERE NOT l.granted AND l.locktype = 'advisory' AND a.application_name = 'server/load %1')")
            .arg(carga.processId());
    while (serverscripts::answerIfAny(prueba.base(), esperando) != QStringLiteral("t")) {
        ASSERT_EQ(carga.state(), QProcess::Running) << carga.readAll().toStdString();
        QThread::msleep(20);
    }
    ASSERT_EQ(::kill(-static_cast<pid_t>(carga.processId()), SIGINT), 0);
    ASSERT_TRUE(carga.waitForFinished(-1));
    const QString salida = QString::fromUtf8(carga.readAll());
    EXPECT_NE(carga.exitCode(), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("server/load: stopped by an interrupt")))
        << salida.toStdString();
    EXPECT_FALSE(salida.contains(QStringLiteral("at most"))) << salida.toStdString();
    EXPECT_FALSE(salida.contains(QStringLiteral("its bound"))) << salida.toStdString();
    sinPalabrasDePsql(salida);
    EXPECT_EQ(ejecuta(administrador, "COMMIT"), std::string());
}

// An administrator's transaction holds, before the load starts, a lock the
// load's statements need (the catalogue of comments, which the load's
// first step meets). The watchdog starts and looks before the load's first
// step: its looking statement began before the session of the load's first
// step opened (the server's own times, compared in order, not against a
// bound of time). The load stops at its bound naming the holder, and the
// holder's times read as they were at the stop, not as at the start of the
// wait.
TEST(ServerLoadLoginTest, ALoadStartsAtItsWatchdogsFirstLookAndNamesAHolderAsItIsAtTheStop)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    const CargaYLogin prueba(maintenance);
    // The roles as the load leaves them: its first step changes none, and
    // takes no lock on the catalogues of roles, which the cluster shares:
    // it waits for the holder's lock alone, never for another load's beside
    // it.
    prueba.rolesListos();
    const Retenedor retenedor(prueba, "LOCK TABLE pg_catalog.pg_description IN ACCESS EXCLUSIVE MODE");
    ASSERT_FALSE(HasFailure());
    PGconn* administrador = retenedor.sesion();
    const QString espera = QStringLiteral("3");
    QProcess carga;
    prueba.carga(carga, {}, espera, true);
    ASSERT_TRUE(carga.waitForStarted(-1)) << carga.errorString().toStdString();
    const QByteArray primerPaso = QStringLiteral("server/load: %1: the roles").arg(prueba.base()).toUtf8();
    QByteArray salida;
    QElapsedTimer reloj;
    reloj.start();
    while (!salida.contains(primerPaso) && carga.state() == QProcess::Running) {
        if (reloj.elapsed() > espera.toInt() * 1000LL + MasAllaDelLimiteMs) {
            ADD_FAILURE() << "the load's first step did not come within its bound:\n" << salida.toStdString();
            ::kill(-static_cast<pid_t>(carga.processId()), SIGKILL);
            carga.waitForFinished(-1);
            return;
        }
        carga.waitForReadyRead(100);
        salida += carga.readAll();
    }
    ASSERT_TRUE(salida.contains(primerPaso)) << salida.toStdString();
    // The load waits for the lock until its bound: its watchdog is there,
    // and was looking before the session of the load's first step opened.
    // Read then, by the server's clock: how long the holder will have been
    // idle and in its transaction when the bound has run from the start of
    // the wait (the earliest the load can stop). Asked on a session kept
    // open, so that the look takes a round trip, well within the bound.
    const QString orden =
        QStringLiteral("SELECT (v.query_start < c.backend_start) || '|'"
                       " || floor(extract(epoch FROM l.waitstart + interval '%2 s' - h.state_change)) || '|'"
                       " || floor(extract(epoch FROM l.waitstart + interval '%2 s' - h.xact_start))"
                       " FROM pg_stat_activity v, pg_stat_activity c, pg_locks l, pg_stat_activity h"
                       " WHERE v.application_name = 'server/load %1 vigia'"
                       " AND c.application_name = 'server/load %1' AND c.wait_event_type = 'Lock'"
                       " AND l.pid = c.pid AND NOT l.granted AND l.waitstart IS NOT NULL AND h.pid = %3")
            .arg(carga.processId())
            .arg(espera)
            .arg(PQbackendPID(administrador));
    QString alEsperar;
    while ((alEsperar = maintenance.poll(orden)).isEmpty() && carga.state() == QProcess::Running) {
        if (reloj.elapsed() > espera.toInt() * 1000LL + MasAllaDelLimiteMs) {
            ADD_FAILURE() << "the load's first step was not seen waiting:\n" << salida.toStdString();
            ::kill(-static_cast<pid_t>(carga.processId()), SIGKILL);
            carga.waitForFinished(-1);
            return;
        }
        QThread::msleep(20);
    }
    ASSERT_FALSE(alEsperar.isEmpty()) << "no watchdog or no waiting step seen beside the load";
    const QStringList visto = alEsperar.split(QLatin1Char('|'));
    ASSERT_EQ(visto.size(), 3) << alEsperar.toStdString();
    EXPECT_EQ(visto[0], QStringLiteral("true")) << "the load's first step began before its watchdog looked";

    const Cargada r = hastaSuFin(carga, espera, salida);
    // The holder's times now, the load ended: the stop came before.
    const QStringList ahora = maintenance
                                  .scalar(QStringLiteral(
                                              "SELECT floor(extract(epoch FROM now() - state_change)) || '|'"
                                              " || floor(extract(epoch FROM now() - xact_start))"
                                              " FROM pg_stat_activity WHERE pid = %1")
                                              .arg(PQbackendPID(administrador)))
                                  .split(QLatin1Char('|'));
    ASSERT_EQ(ahora.size(), 2);
    EXPECT_NE(r.codigo, 0) << r.salida.toStdString();
    sinPalabrasDePsql(r.salida);
    const QRegularExpression nombrado(
        QStringLiteral(
            "server/load: stopped after waiting 3 s, its bound \\(DUROZ_LOAD_LOCK_TIMEOUT\\), for a "
            "lock held by %1 of [^ ]+ \\(retenedor, idle in transaction for 00:00:(\\d\\d), in a "
            "transaction for 00:00:(\\d\\d)\\)")
            .arg(PQbackendPID(administrador)));
    const QRegularExpressionMatch m = nombrado.match(r.salida);
    ASSERT_TRUE(m.hasMatch()) << r.salida.toStdString();
    // Named as at the stop, which came between the bound's end and now:
    // not older than now, and within a second or two of the bound's end
    // (the watchdog names it again at its looks, ten a second, in whole
    // seconds), not the 3 s of the bound less, as at the start of the wait.
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i == 1 ? "idle in transaction" : "in a transaction");
        EXPECT_GE(m.captured(i).toInt(), visto[i].toInt() - 2) << r.salida.toStdString();
        EXPECT_LE(m.captured(i).toInt(), ahora[i - 1].toInt()) << r.salida.toStdString();
    }
    EXPECT_EQ(ejecuta(administrador, "COMMIT"), std::string()) << "the load ended the session";
}

// The login made a member of other roles (the owner role, pg_read_all_data,
// an administrator's reporting role that may run a superuser's SECURITY
// DEFINER function of public): the load takes every membership away,
// naming each, and the login then runs none of what they gave it.
TEST(ServerLoadLoginTest, ALoadTakesEveryMembershipOfTheLoginNamingEach)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    const QString informes = maintenance.name() + QStringLiteral("_informes");
    maintenance.exec(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(informes));
    const auto sinInformes = qScopeGuard(
        [&] { maintenance.exec(QStringLiteral("DROP ROLE %1").arg(informes)); });
    const CargaYLogin prueba(maintenance);
    prueba.rolesListos();
    PGconn* administrador = prueba.sesionDeAdministrador(QStringLiteral("miembros"));
    const auto cierra = qScopeGuard([&] { PQfinish(administrador); });
    ASSERT_EQ(ejecuta(administrador,
                      QStringLiteral(
                          "CREATE FUNCTION public.corre_como() RETURNS text LANGUAGE sql SECURITY DEFINER"
                          " AS 'SELECT current_user::text';"
                          "REVOKE ALL ON FUNCTION public.corre_como() FROM PUBLIC;"
                          "GRANT EXECUTE ON FUNCTION public.corre_como() TO %1;"
                          "GRANT %1, %2, pg_read_all_data TO %3")
                          .arg(informes, prueba.owner(), prueba.login())
                          .toUtf8()
                          .constData()),
              std::string());
    const Cargada r = cargaHastaSuFin(prueba);
    EXPECT_EQ(r.codigo, 0) << r.salida.toStdString();
    EXPECT_TRUE(r.salida.contains(
        QStringLiteral("server/load: roles the login role %1 was a member of, whose rights it "
                       "would have, taken from it: pg_read_all_data, %2, %3")
            .arg(prueba.login(), prueba.owner(), informes)))
        << r.salida.toStdString();
    EXPECT_EQ(maintenance.rows(
                  QStringLiteral("SELECT roleid::regrole FROM pg_auth_members WHERE member = '%1'::regrole")
                      .arg(prueba.login())),
              QStringList());
    PGconn* login = prueba.sesionDelLogin();
    const auto cierraLogin = qScopeGuard([&] { PQfinish(login); });
    ASSERT_EQ(PQstatus(login), CONNECTION_OK) << PQerrorMessage(login);
    EXPECT_NE(ejecuta(login, "SELECT public.corre_como()"), std::string()) << "the superuser's function ran";
    EXPECT_NE(ejecuta(login, "SELECT count(*) FROM public.loterias"), std::string()) << "a table was read";
}

// The login given attributes beyond those the program needs (a superuser
// has every right; one that makes roles grants itself the owner role and
// reads every table), and the owner role made a superuser that logs in
// (every procedure would run as a superuser): the load takes each away,
// naming each, and the login then cannot make itself a member of the owner
// role.
TEST(ServerLoadLoginTest, ALoadTakesTheAttributesOfTheLoginAndOwnerBeyondTheirOwnNamingEach)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase maintenance;
    const CargaYLogin prueba(maintenance);
    prueba.rolesListos();
    maintenance.exec(QStringLiteral("ALTER ROLE %1 SUPERUSER CREATEROLE").arg(prueba.login()));
    maintenance.exec(
        QStringLiteral("ALTER ROLE %1 LOGIN SUPERUSER CREATEDB REPLICATION BYPASSRLS").arg(prueba.owner()));
    const Cargada r = cargaHastaSuFin(prueba);
    EXPECT_EQ(r.codigo, 0) << r.salida.toStdString();
    EXPECT_TRUE(r.salida.contains(
        QStringLiteral("server/load: attributes the login role %1 had beyond what the program needs, taken "
                       "from it: CREATEROLE, SUPERUSER\n")
            .arg(prueba.login())))
        << r.salida.toStdString();
    EXPECT_TRUE(r.salida.contains(
        QStringLiteral("server/load: attributes the owner role %1 had beyond what the program needs, taken "
                       "from it: BYPASSRLS, CREATEDB, LOGIN, REPLICATION, SUPERUSER\n")
            .arg(prueba.owner())))
        << r.salida.toStdString();
    const QString atributos = QStringLiteral(
        "SELECT rolsuper || ' ' || rolcreaterole || ' ' || rolcreatedb || ' ' || rolreplication || ' ' ||"
        " rolbypassrls || ' ' || rolcanlogin || ' ' || rolinherit FROM pg_roles WHERE rolname = '%1'");
    EXPECT_EQ(maintenance.rows(atributos.arg(prueba.login())),
              QStringList{QStringLiteral("false false false false false true true")});
    EXPECT_EQ(maintenance.rows(atributos.arg(prueba.owner())),
              QStringList{QStringLiteral("false false false false false false true")});
    PGconn* login = prueba.sesionDelLogin();
    const auto cierraLogin = qScopeGuard([&] { PQfinish(login); });
    ASSERT_EQ(PQstatus(login), CONNECTION_OK) << PQerrorMessage(login);
    EXPECT_NE(
        ejecuta(login,
                QStringLiteral("GRANT %1 TO %2").arg(prueba.owner(), prueba.login()).toUtf8().constData()),
        std::string())
        << "the login made itself a member of the owner role";

    // The next load finds nothing to take.
    const Cargada otra = cargaHastaSuFin(prueba);
    EXPECT_EQ(otra.codigo, 0) << otra.salida.toStdString();
    EXPECT_FALSE(otra.salida.contains(QStringLiteral("attributes"))) << otra.salida.toStdString();
}
