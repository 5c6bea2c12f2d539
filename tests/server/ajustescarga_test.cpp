// The loader beside a login that changes its own settings (ALTER ROLE ...
// SET, which any role may run on itself, the program's public login
// included): every load ends well and leaves the login exactly its three
// settings. The roles and the database are the test's own: the product role
// is shared by the suites running beside this one.

#include "serverscripts.h"
#include "testdb.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QThread>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <string>
#include <thread>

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

    // Starts server/load into the test's database with its roles.
    void carga(QProcess& proceso) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DUROZ_DB_OWNER"), owner_);
        env.insert(QStringLiteral("DUROZ_DB_ROLE"), login_);
        proceso.setProcessEnvironment(env);
        serverscripts::start(proceso, QStringLiteral("server/load"), {base_});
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

    // The login's settings, "database|name=value ..." per row.
    QStringList ajustes() const
    {
        return maintenance_.rows(
            QStringLiteral("SELECT setdatabase, array_to_string(ARRAY(SELECT unnest(setconfig)"
                           " ORDER BY 1), ' ') FROM pg_db_role_setting"
                           " WHERE setrole = '%1'::regrole")
                .arg(login_));
    }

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

// A session of the login holding `cambio` open in a transaction, and
// server/load run beside it to its end (five minutes at most): what the load
// printed, its exit code, and what the login's COMMIT then got (an error
// when the load ended the session). The test never ends the transaction
// itself before the load has ended.
struct JuntoAlCambio {
    QString salida;
    int codigo = -1;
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
    QProcess carga;
    prueba.carga(carga);
    const bool termino = carga.waitForFinished(300000);
    EXPECT_TRUE(termino) << "the load did not end";
    if (!termino)
        carga.kill();
    carga.waitForFinished();
    r.salida = QString::fromUtf8(carga.readAll());
    if (termino && carga.exitStatus() == QProcess::NormalExit)
        r.codigo = carga.exitCode();
    r.commit = ejecuta(login, "COMMIT");
    return r;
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
        QProcess carga;
        prueba.carga(carga);
        ASSERT_TRUE(carga.waitForFinished(300000)) << "the load did not end";
        ASSERT_EQ(carga.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(carga.exitCode(), 0) << carga.readAll().toStdString();
    }
}
