#include "core/conexion.h"
#include "core/conexionproceso.h"
#include "core/rutinas.h"
#include "core/sesion.h"
#include "ajustespropios.h"
#include "cortealesperar.h"
#include "databasetest.h"
#include "esperacorta.h"
#include "esperavisible.h"
#include "loginpropio.h"
#include "loginrechazado.h"
#include "proxycorte.h"
#include "servidorenespera.h"
#include "platform/ui/window.h"
#include "quizashecha.h"
#include "sessiontest.h"
#include "sinconexion.h"
#include "platform/db/command.h"
#include "platform/db/dberror.h"
#include "platform/db/serverwait.h"
#include "platform/messages.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>

using namespace core;
using platform::db::Connection;
using testsupport::MessageRecorder;
using testsupport::TestDatabase;

namespace {

// What a failed opening tells where the program goes on, and where it
// then ends.
// Nothing listens at port 1, where the cases that cannot connect point.
const QString NoConecta = testsupport::noConecta(testsupport::nadieEscuchaEn(QStringLiteral("1")));
const QString FallaReconexion = QStringLiteral("Ocurrieron Errores al Intentar Conectarse!...");
const QString NoConectaYTermina = testsupport::noConecta(testsupport::nadieEscuchaEn(QStringLiteral("1")),
                                                         true);
const QString FallaReconexionYTermina = QStringLiteral(
    "Ocurrieron Errores al Intentar Conectarse!... Finalizando el Sistema");
const QString MensajeGeneral = QStringLiteral(
    "Ha ocurrido un error probablemente por la perdida de conexión con el servidor por favor, "
    "salga de la aplicacion y vuelva a ingresar si el error persiste, Gracias!");
using testsupport::Reintento;

// The session points at the suite's database but is left unopened: each
// test opens it its own way.
class ConexionTest : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        Sesion& s = sesion();
        s = Sesion();
        s.servidor = TestDatabase::host();
        s.puerto = TestDatabase::port();
        s.basedatos = db_->name();
    }

    // The session points at a server that takes no session.
    static void apuntaA(const testsupport::ServidorEnEspera& servidor)
    {
        sesion().servidor = testsupport::ServidorEnEspera::host();
        sesion().puerto = servidor.puerto();
    }

    static QString backendPid()
    {
        return sesion()
            .conexion.execute(QStringLiteral("SELECT pg_backend_pid() AS pid"))
            .value(0)
            .toString();
    }

    void TearDown() override
    {
        DatabaseTest::TearDown();
        sesion() = Sesion();
    }
};

} // namespace

TEST(CredencialesTest, StoredCredentialsDecodeToTheProductRole)
{
    EXPECT_EQ(decodificacredencial(loginalmacenado()), QLatin1String(testsupport::ProductRole));
    EXPECT_EQ(decodificacredencial(clavealmacenada()), QLatin1String(testsupport::ProductPassword));
}

TEST_F(ConexionTest, CadenaconexionKeepsTheCredentialsAsStored)
{
    reconstruyecadenaconexion();
    EXPECT_EQ(sesion().cadenaconexion,
              QStringLiteral("Provider=sqloledb;Network Library=DBMSSOCN;Data Source=") +
                  TestDatabase::host() + QLatin1Char(',') + TestDatabase::port() +
                  QStringLiteral(";Initial Catalog=") + db_->name() +
                  QStringLiteral(";User id=101/119/117/115/127/;Password=") + clavealmacenada());
}

TEST_F(ConexionTest, EveryOpeningReplacesTheConnectionEvenAWorkingOne)
{
    ASSERT_TRUE(abreconexion(sesion().conexion, 0, 3));
    const QString primera = backendPid();
    ASSERT_TRUE(abreconexion(sesion().conexion, 0, 3));
    EXPECT_NE(backendPid(), primera);

    renuevaconexion();
    EXPECT_NE(backendPid(), primera);
    EXPECT_TRUE(rec_->boxes().isEmpty());
}

TEST_F(ConexionTest, UnreachableServerShowsTheSharedBoxAndGoesOn)
{
    testsupport::EsperaCorta corta;
    sesion().servidor = QStringLiteral("127.0.0.1");
    sesion().puerto = QStringLiteral("1"); // nothing listens there
    EXPECT_FALSE(abreconexion(sesion().conexion, 0, 3));
    ASSERT_EQ(rec_->boxes().size(), 1);
    EXPECT_EQ(rec_->boxes()[0].prompt, NoConecta);
    EXPECT_EQ(rec_->boxes()[0].title, QStringLiteral("Quorvelin 2007 - BACK OFFICE"));
    EXPECT_EQ(rec_->boxes()[0].style, 16);
    EXPECT_EQ(rec_->programEnds(), 0);
}

// A session lost while its opening's last statement runs (the path closed
// both ways once the server had let it in): the shared box of a server
// that cannot be reached, and beneath it, in the program's words, that the
// connection was lost while the session opened; none of the words libpq
// or the server write in their own language.
TEST_F(ConexionTest, ASessionLostWhileItOpensIsToldInTheProgramsWords)
{
    testsupport::ProxyCorte proxy;
    testsupport::conectaPorProxy(proxy);
    proxy.congelaAlEnviar("pg_stat_get_activity");
    std::atomic<bool> terminado = false;
    std::thread corte([&] {
        while (proxy.conexionesCongeladas() == 0 && !terminado)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        proxy.cortaTodas();
    });
    {
        testsupport::EsperaCorta corta;
        EXPECT_FALSE(abreconexion(sesion().conexion, 0, 3));
    }
    terminado = true;
    corte.join();
    testsupport::dejaElProxy();
    EXPECT_EQ(rec_->prompts(),
              QStringList{testsupport::noConecta(QStringLiteral(
                  "Se perdió la conexión con el servidor de datos mientras se abría la sesión."))});
}

// A session the server let in and its opening refused is a refusal, not a
// server out of reach: the error-details box says why (for the login role's
// own settings, which and what the administrator does).
TEST_F(ConexionTest, ASessionRefusedAtItsOpeningShowsTheServersReason)
{
    struct Caso {
        void (*rechaza)(TestDatabase&);
        QString razon;
    };
    const Caso casos[] = {{testsupport::rechazaPorAjustesPropios, testsupport::AjustesPropiosRechazados},
                          {testsupport::rechazaEnLaApertura, testsupport::AperturaRechazada}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.razon.toStdString());
        rec_->clear();
        caso.rechaza(*db_);
        EXPECT_FALSE(abreconexion(sesion().conexion, 0, 3));
        ASSERT_EQ(rec_->boxes().size(), 1);
        testsupport::esCajaDeRechazo(rec_->boxes()[0], caso.razon);
        EXPECT_EQ(rec_->programEnds(), 0);
        EXPECT_EQ(sesion().conexion.state(), Connection::StateClosed);
    }
}

// A login role that is a member of another role (pg_read_all_data here),
// whose rights its session would have with the password the program
// ships, is refused at the opening: the error-details box names the roles
// and what the administrator does.
TEST_F(ConexionTest, ALoginThatIsAMemberOfAnotherRoleIsRefusedNamingTheRoles)
{
    const testsupport::LoginPropio login(*db_, QString(), QStringLiteral("GRANT pg_read_all_data TO %1"));
    EXPECT_FALSE(abreconexion(sesion().conexion, 0, 3));
    ASSERT_EQ(rec_->boxes().size(), 1);
    testsupport::esCajaDeRechazo(
        rec_->boxes()[0],
        QStringLiteral("El usuario de la base de datos es miembro de otros roles, cuyos permisos "
                       "tendría: pg_read_all_data. El administrador se los quita con server/load."));
    EXPECT_EQ(rec_->programEnds(), 0);
    EXPECT_EQ(sesion().conexion.state(), Connection::StateClosed);
}

// A login role with an attribute the program never gives it (a superuser
// has every right; one that makes roles may grant itself the owner role)
// is refused at the opening, naming each attribute and the statement that
// takes them away; that statement, run as written, lets the program in.
TEST_F(ConexionTest, ALoginWithAttributesBeyondThoseItNeedsIsRefusedNamingThem)
{
    const testsupport::LoginPropio login(
        *db_, QStringLiteral("SUPERUSER CREATEROLE CREATEDB REPLICATION BYPASSRLS"));
    EXPECT_FALSE(abreconexion(sesion().conexion, 0, 3));
    ASSERT_EQ(rec_->boxes().size(), 1);
    const QString dicho = QStringLiteral(
        "El usuario de la base de datos tiene atributos que el programa no necesita, que le "
        "darían otros permisos: SUPERUSER, CREATEROLE, CREATEDB, REPLICATION, BYPASSRLS. El "
        "administrador se los quita con server/load, o como superusuario con: ");
    const QString sentencia = QStringLiteral(
                                  "ALTER ROLE %1 NOSUPERUSER NOCREATEROLE NOCREATEDB NOREPLICATION "
                                  "NOBYPASSRLS")
                                  .arg(login.nombre());
    testsupport::esCajaDeRechazo(rec_->boxes()[0], dicho + sentencia);
    EXPECT_EQ(rec_->programEnds(), 0);
    EXPECT_EQ(sesion().conexion.state(), Connection::StateClosed);

    // One attribute alone is named alone; the statement given, run as
    // written, lets the program in.
    db_->exec(
        QStringLiteral("ALTER ROLE %1 NOSUPERUSER NOCREATEDB NOREPLICATION NOBYPASSRLS").arg(login.nombre()));
    rec_->clear();
    EXPECT_FALSE(abreconexion(sesion().conexion, 0, 3));
    ASSERT_EQ(rec_->boxes().size(), 1);
    const QString soloUno = rec_->boxes()[0].prompt;
    EXPECT_TRUE(soloUno.contains(QStringLiteral("otros permisos: CREATEROLE. El administrador")))
        << soloUno.toStdString();
    const QString dada =
        soloUno.section(QStringLiteral("como superusuario con: "), 1).section(u'\n', 0, 0).trimmed();
    EXPECT_EQ(dada, QStringLiteral("ALTER ROLE %1 NOCREATEROLE").arg(login.nombre()));
    db_->exec(dada);
    rec_->clear();
    EXPECT_TRUE(abreconexion(sesion().conexion, 0, 3))
        << rec_->prompts().join(QLatin1Char('|')).toStdString();
}

// Any answer of the server's own at login is a refusal: the error-details
// box gives its reason, never the text of a server out of reach.
TEST_F(ConexionTest, ALoginTheServerRefusesShowsItsReasonInTheDetailsBox)
{
    for (const testsupport::LoginRechazado& caso : testsupport::LoginsRechazados) {
        SCOPED_TRACE(caso.porque);
        rec_->clear();
        testsupport::aplica(*db_, caso.prepara);
        sesion().basedatos = testsupport::basedatosDe(caso, *db_);
        const bool abierta = abreconexion(sesion().conexion, 0, 3);
        testsupport::aplica(*db_, caso.deshace);
        EXPECT_FALSE(abierta);
        ASSERT_EQ(rec_->boxes().size(), 1);
        testsupport::esCajaDeRechazo(rec_->boxes()[0], caso.razon, caso.sqlState);
        EXPECT_EQ(rec_->programEnds(), 0);
    }
    sesion().basedatos = db_->name();
    EXPECT_TRUE(abreconexion(sesion().conexion, 0, 3));
}

TEST_F(ConexionTest, RefusedLoginShowsTheErrorDetails)
{
    qputenv("DUROZ_DB_PASSWORD", "98/99/100/"); // "aaa": wrong
    const bool abierta = abreconexion(sesion().conexion, 0, 3);
    qunsetenv("DUROZ_DB_PASSWORD");
    EXPECT_FALSE(abierta);
    ASSERT_EQ(rec_->boxes().size(), 1);
    testsupport::esCajaDeRechazo(rec_->boxes()[0], testsupport::ClaveRechazada, QStringLiteral("28P01"));
}

// A password past its expiry (VALID UNTIL) is refused by the server as a
// wrong one is (28P01): the box names both causes, each with its remedy,
// never one alone.
TEST_F(ConexionTest, AnExpiredPasswordIsNamedBesideAWrongOneInTheDetailsBox)
{
    const testsupport::LoginPropio vencido(*db_, QStringLiteral("VALID UNTIL '2001-01-01'"));
    EXPECT_FALSE(abreconexion(sesion().conexion, 0, 3));
    ASSERT_EQ(rec_->boxes().size(), 1) << rec_->prompts().join(QLatin1Char('|')).toStdString();
    testsupport::esCajaDeRechazo(rec_->boxes()[0], testsupport::claveRechazada(vencido.nombre()),
                                 QStringLiteral("28P01"));
    EXPECT_EQ(rec_->programEnds(), 0);
}

// A server that takes no session now (a standby without hot standby
// answers as one starting up, shutting down or recovering does: 57P03) is
// told in the program's words with the server's code, at an opening and at
// the trap's reconnection, which then tells the failed reconnection.
TEST_F(ConexionTest, AServerNotTakingSessionsIsToldInSpanishAtAnOpeningAndInTheTrap)
{
    testsupport::ServidorEnEspera servidor;
    testsupport::EsperaCorta corta;
    apuntaA(servidor);
    EXPECT_FALSE(abreconexion(sesion().conexion, 0, 3));
    ASSERT_EQ(rec_->boxes().size(), 1) << rec_->prompts().join(QLatin1Char('|')).toStdString();
    testsupport::esCajaDeRechazo(rec_->boxes()[0], testsupport::ServidorNoDisponible,
                                 QStringLiteral("57P03"));

    rec_->clear();
    int corridas = 0;
    manejoerrores(Trampa::reejecuta().numerada(), [&] {
        ++corridas;
        fechaservidor();
    });
    EXPECT_EQ(corridas, 0);
    testsupport::esRechazoYFallaDeConexion(*rec_, testsupport::ServidorNoDisponible, QStringLiteral("57P03"));
}

TEST_F(ConexionTest, RenuevaconexionLeavesAClosedConnectionForTheTrap)
{
    renuevaconexion();
    EXPECT_EQ(sesion().conexion.state(), Connection::StateClosed);
}

// Once the operator is in, a connection a loss left closed is opened
// anew before the next handler runs: the handler runs once, on the new
// session, and nothing is said (nothing of it was lost).
TEST_F(ConexionTest, AConnectionALossLeftClosedIsOpenedBeforeTheNextHandlerRuns)
{
    for (const Trampa& trampa : {Trampa::reejecuta(), Trampa::simple()}) {
        sesion().conexion.close();
        rec_->clear();
        int corridas = 0;
        QString fecha;
        manejoerrores(trampa, [&] {
            ++corridas;
            fechaservidor();
            fecha = sesion().fechaactual;
        });
        EXPECT_EQ(corridas, 1);
        EXPECT_FALSE(fecha.isEmpty());
        EXPECT_TRUE(rec_->boxes().isEmpty());
        EXPECT_EQ(sesion().conexion.state(), Connection::StateOpen);
    }
}

// A connection found closed while the handler works (3704) is opened again
// and the handler runs again from its start, said once before it runs.
TEST_F(ConexionTest, TrapReconnectsAndRunsTheHandlerAgainFromItsStart)
{
    ASSERT_TRUE(abreconexion(sesion().conexion, 0, 3));
    int corridas = 0;
    QString fecha;
    manejoerrores(Trampa::reejecuta(), [&] {
        if (++corridas == 1)
            sesion().conexion.close();
        fechaservidor(); // closed at first: 3704
        fecha = sesion().fechaactual;
    });
    EXPECT_EQ(corridas, 2);
    EXPECT_FALSE(fecha.isEmpty());
    EXPECT_EQ(rec_->prompts(), QStringList{Reintento});
    EXPECT_EQ(rec_->boxes().value(0).style, 64);
    EXPECT_EQ(rec_->boxes().value(0).title, QStringLiteral("Atención!"));
}

// Work the operator asked, cut after it may have written, is said before
// it runs again, in an information box; a window's load that runs again
// says nothing, whatever its work: opening a window is no operation the
// operator asked.
TEST_F(ConexionTest, AWindowsLoadRunAgainSaysNothingWorkTheOperatorAskedIsSaid)
{
    // Its work is cut once, after it may have written.
    const auto cortaUnaVez = [](int& corridas) {
        if (++corridas == 1)
            sesion().conexion.execute(
                QStringLiteral("SELECT pg_terminate_backend(pg_backend_pid()), pg_sleep(60)"));
        fechaservidor();
    };
    ASSERT_TRUE(abreconexion(sesion().conexion, 0, 3));
    int corridas = 0;
    manejoerrores(Trampa::reejecuta().numerada(), [&] { cortaUnaVez(corridas); });
    EXPECT_EQ(corridas, 2);
    EXPECT_EQ(rec_->prompts(), QStringList{Reintento});
    EXPECT_EQ(rec_->boxes().value(0).style, 64);
    EXPECT_EQ(rec_->boxes().value(0).title, QStringLiteral("Atención!"));

    class Cortada : public platform::ui::Window {
    public:
        explicit Cortada(const std::function<void()>& carga) : carga_(carga) {}

    protected:
        void onLoad() override { carga_(); }

    private:
        std::function<void()> carga_;
    };
    rec_->clear();
    installLoadTrap();
    corridas = 0;
    const QPointer<Cortada> ventana = new Cortada([&] { cortaUnaVez(corridas); });
    ventana->showModeless();
    EXPECT_EQ(corridas, 2);
    EXPECT_TRUE(rec_->boxes().isEmpty());
    ASSERT_FALSE(ventana.isNull());
    delete ventana.data();
}

TEST_F(ConexionTest, TrapVariantsAfterReconnecting)
{
    ASSERT_TRUE(abreconexion(sesion().conexion, 0, 3));
    int otro = 0;
    int corridas = 0;
    manejoerrores(Trampa::ejecuta([&] { ++otro; }), [&] {
        ++corridas;
        sesion().conexion.close();
        fechaservidor();
    });
    EXPECT_EQ(corridas, 1);
    EXPECT_EQ(otro, 1);
    EXPECT_EQ(rec_->prompts(), QStringList{Reintento});

    rec_->clear();
    corridas = 0;
    manejoerrores(Trampa::simple(), [&] {
        ++corridas;
        sesion().conexion.close();
        fechaservidor();
    });
    EXPECT_EQ(corridas, 1);
    EXPECT_EQ(sesion().conexion.state(), Connection::StateOpen);
    EXPECT_TRUE(rec_->boxes().isEmpty());
}

TEST_F(ConexionTest, ReRunsAreBoundedWhenTheConnectionKeepsClosing)
{
    int corridas = 0;
    manejoerrores(Trampa::reejecuta().numerada(), [&] {
        ++corridas;
        sesion().conexion.close();
        fechaservidor();
    });
    EXPECT_EQ(corridas, Trampa::MaxReejecuciones + 1);
    // The run again is said once, whatever the count of runs.
    EXPECT_EQ(rec_->prompts(),
              (QStringList{Reintento, MensajeGeneral + QChar(13) + QStringLiteral("ERROR NRO: 3704")}));
}

// A session the server ends (an administrator's termination, as a fast
// shutdown does), found idle or while the handler's statement runs, is a lost
// connection, never the server's words: the trap reconnects and runs the
// handler again. In the plain variant the handler ends at once only when its
// work never started (the session was found gone before anything was sent);
// a cut call that only read runs again, and a cut statement that may have
// written (and rolled back) is told with the general message.
TEST_F(ConexionTest, ASessionTheServerEndsIsReconnectedAndTheHandlerRunsAgain)
{
    // Owned by the owner role, as server/load makes every procedure (the
    // opening refuses a database where one would run as a superuser), and
    // run as the login, which may end its own session.
    db_->exec(QStringLiteral(
        "SET ROLE duroz_dueno;"
        "CREATE SEQUENCE public.corte_lectura;"
        "GRANT USAGE ON SEQUENCE public.corte_lectura TO duroz;"
        "CREATE FUNCTION proc.lectura_cortada() RETURNS TABLE (n integer) LANGUAGE plpgsql STABLE"
        " AS $$ BEGIN"
        "  IF nextval('public.corte_lectura') % 2 = 1 THEN"
        "    PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(60);"
        "  END IF; RETURN QUERY SELECT 1; END $$;"
        "GRANT EXECUTE ON FUNCTION proc.lectura_cortada() TO duroz;"
        "RESET ROLE"));
    enum class Corte { Ocioso, Escribiendo, Leyendo };
    struct Caso {
        const char* nombre;
        Corte corte;
        bool reejecuta;
        int corridas;
        bool contado;
    };
    // A run again is said before it runs, but for a read cut while it
    // read, which runs again without a word; a plain handler that ends
    // after reconnecting runs nothing again and says so only when its work
    // may have written.
    const Caso casos[] = {
        {"idle, re-running", Corte::Ocioso, true, 2, false},
        {"writing, re-running", Corte::Escribiendo, true, 2, false},
        {"reading, re-running", Corte::Leyendo, true, 2, false},
        {"idle, plain", Corte::Ocioso, false, 1, false},
        {"writing, plain", Corte::Escribiendo, false, 1, true},
        {"reading, plain", Corte::Leyendo, false, 2, false},
    };
    const QString perdida = MensajeGeneral + QChar(13) + QStringLiteral("ERROR NRO: ") +
                            QString::number(platform::db::err::CannotConnect);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        rec_->clear();
        ASSERT_TRUE(abreconexion(sesion().conexion, 0, 3));
        const QString pid = backendPid();
        if (c.corte == Corte::Ocioso) {
            ASSERT_EQ(db_->scalar(QStringLiteral("SELECT pg_terminate_backend(%1, 60000)").arg(pid)),
                      QStringLiteral("t"));
        }
        int corridas = 0;
        QString fecha;
        manejoerrores(c.reejecuta ? Trampa::reejecuta().numerada() : Trampa::simple().numerada(), [&] {
            ++corridas;
            if (c.corte == Corte::Escribiendo && corridas == 1)
                sesion().conexion.execute(
                    QStringLiteral("SELECT pg_terminate_backend(pg_backend_pid()), pg_sleep(60)"));
            if (c.corte == Corte::Leyendo)
                sesion().conexion.execute(QStringLiteral("lectura_cortada"));
            fechaservidor();
            fecha = sesion().fechaactual;
        });
        EXPECT_EQ(corridas, c.corridas);
        EXPECT_EQ(fecha.isEmpty(), c.corridas == 1);
        EXPECT_EQ(rec_->prompts(), c.contado                                      ? QStringList{perdida}
                                   : c.corridas == 2 && c.corte != Corte::Leyendo ? QStringList{Reintento}
                                                                                  : QStringList());
        EXPECT_EQ(sesion().conexion.state(), Connection::StateOpen);
        EXPECT_NE(backendPid(), pid);
    }
}

// A session ended on every run: the re-runs are bounded and the operator then
// reads the lost-connection text, as also where no trap catches the loss.
TEST_F(ConexionTest, ASessionEndedOnEveryRunEndsInTheLostConnectionText)
{
    ASSERT_TRUE(abreconexion(sesion().conexion, 0, 3));
    const QString perdida = MensajeGeneral + QChar(13) + QStringLiteral("ERROR NRO: ") +
                            QString::number(platform::db::err::CannotConnect);
    const auto corta = [] {
        sesion().conexion.execute(
            QStringLiteral("SELECT pg_terminate_backend(pg_backend_pid()), pg_sleep(60)"));
    };
    int corridas = 0;
    manejoerrores(Trampa::reejecuta().numerada(), [&] {
        ++corridas;
        corta();
    });
    EXPECT_EQ(corridas, Trampa::MaxReejecuciones + 1);
    EXPECT_EQ(rec_->prompts(), (QStringList{Reintento, perdida}));

    rec_->clear();
    ASSERT_TRUE(abreconexion(sesion().conexion, 0, 3));
    try {
        corta();
        ADD_FAILURE() << "the session was not ended";
    } catch (const platform::db::DbError& e) {
        muestraErrorBd(e, true);
    }
    EXPECT_EQ(rec_->prompts(), QStringList{perdida});
}

// A connection that cannot be opened again, found closed at the handler's
// start or while it works: the opener's message, then the trap's, then that
// the operation was not done, and the handler does not run (again).
TEST_F(ConexionTest, FailedReconnectionShowsBothMessagesAndGoesOnUnlessAskedToEnd)
{
    ASSERT_TRUE(abreconexion(sesion().conexion, 0, 3));
    testsupport::EsperaCorta corta;
    sesion().servidor = QStringLiteral("127.0.0.1");
    sesion().puerto = QStringLiteral("1");
    int corridas = 0;
    manejoerrores(Trampa::reejecuta(), [&] {
        ++corridas;
        sesion().conexion.close();
        fechaservidor();
    });
    EXPECT_EQ(corridas, 1);
    EXPECT_EQ(rec_->prompts(), (QStringList{NoConecta, FallaReconexion, NoCompletada}));
    EXPECT_EQ(rec_->boxes()[1].title, QStringLiteral("Quorvelin 2007 - PUNTO DE VENTA"));
    EXPECT_EQ(rec_->programEnds(), 0);

    rec_->clear();
    corridas = 0;
    manejoerrores(Trampa::reejecuta(), [&] { ++corridas; });
    EXPECT_EQ(corridas, 0);
    EXPECT_EQ(rec_->prompts(), (QStringList{NoConecta, FallaReconexion}));

    // Only where the program then ends is the operator told so.
    rec_->clear();
    EXPECT_THROW(manejoerrores(Trampa::reejecuta().terminaSiNoReconecta(), [] { fechaservidor(); }),
                 platform::ProgramEnded);
    EXPECT_EQ(rec_->programEnds(), 1);
    EXPECT_EQ(rec_->prompts(), (QStringList{NoConectaYTermina, FallaReconexionYTermina}));
}

// A handler's call whose path freezes before its commit, new sessions
// passing: from the data layer's first question after the silence, the
// wait for the server shows its words, and goes on showing them through
// the outcome check and the end of the old process into the trap's
// reconnection: every session the path took meanwhile was taken while they
// showed (they go off and on again at most once, between the data layer's
// end and the reconnection, with nothing taken between), and they are gone
// before the operator reads that the work runs again. It runs again, once.
TEST_F(ConexionTest, AFrozenCallShowsTheWaitsWordsUntilTheTrapHasReconnected)
{
    using Corte = testsupport::ProxyCorte::Corte;
    using Fin = testsupport::ProxyCorte::Fin;
    db_->exec(QStringLiteral("SET ROLE duroz_dueno; CREATE TABLE public.espera_palabras (n integer);"
                             " GRANT SELECT, INSERT ON public.espera_palabras TO duroz; RESET ROLE"));
    testsupport::ProxyCorte proxy;
    testsupport::conectaPorProxy(proxy);
    proxy.arma(Corte::AntesDelCommit, "espera_palabras", {}, Fin::Congela);
    int corridas = 0;
    bool palabras = false;
    int reanudadas = -1;
    // What the wait for the server shows when each box is shown.
    bool muestra = false;
    QList<bool> alDecirlo;
    platform::db::setServerWaitHook([&muestra](bool esperando) { muestra = esperando; });
    rec_->onShow([&](const testsupport::RecordedBox&) { alDecirlo << muestra; });
    {
        const testsupport::EsperaVisible visible([&proxy] { return proxy.conexionesAceptadas(); });
        EXPECT_FALSE(proxy.cortaSiTarda(std::chrono::seconds(150), [&] {
            manejoerrores(Trampa::reejecuta(), [&] {
                ++corridas;
                sesion().conexion.execute(QStringLiteral("INSERT INTO espera_palabras VALUES (1)"));
            });
        }));
        palabras = visible.palabrasSiempre(1, &reanudadas);
    }
    platform::db::setServerWaitHook({});
    rec_->onShow({});
    testsupport::dejaElProxy();
    EXPECT_EQ(alDecirlo, QList<bool>{false});
    EXPECT_GE(proxy.conexionesAceptadas(), 4) << "the call, a question, the outcome check, the reconnection";
    EXPECT_TRUE(palabras) << "a session was opened while the wait's words did not show";
    EXPECT_LE(reanudadas, 1);
    EXPECT_EQ(corridas, 2);
    EXPECT_EQ(rec_->prompts(),
              QStringList{QStringLiteral("Se perdió la conexión con el servidor y la operación "
                                         "no se completó; se intentará de nuevo.")});
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM espera_palabras")), QStringLiteral("1"));
}

// An opening that meets a server not taking sessions (it starts up, shuts
// down or recovers) waits for it, telling the wait's hook (the window that
// says so) when the wait begins and before each new try, and that it ended;
// past the bound, the server's refusal is told as at any opening.
TEST_F(ConexionTest, AnOpeningWaitsForAServerNotTakingSessionsWithinTheBound)
{
    testsupport::ServidorEnEspera servidor;
    apuntaA(servidor);
    const testsupport::AvisosDeEspera aviso(2);
    const QList<bool>& avisos = aviso.avisos();
    const bool abierta = abreconexion(sesion().conexion, 0, 3);
    EXPECT_FALSE(abierta);
    ASSERT_GE(avisos.size(), 2);
    EXPECT_TRUE(avisos.first());
    EXPECT_EQ(avisos.count(false), 1);
    EXPECT_FALSE(avisos.last());
    ASSERT_EQ(rec_->boxes().size(), 1) << rec_->prompts().join(QLatin1Char('|')).toStdString();
    testsupport::esCajaDeRechazo(rec_->boxes()[0], testsupport::ServidorNoDisponible,
                                 QStringLiteral("57P03"));
    EXPECT_EQ(rec_->programEnds(), 0);
}

// The connection of the long runs (prize and tax processing) waits for a
// server not taking sessions as the shared one does; past the bound, its
// refusal goes to the caller's trap.
TEST_F(ConexionTest, TheLongRunsConnectionWaitsForAServerNotTakingSessionsToo)
{
    testsupport::ServidorEnEspera servidor;
    apuntaA(servidor);
    const testsupport::AvisosDeEspera aviso(2);
    const QList<bool>& avisos = aviso.avisos();
    QString estado;
    try {
        abreconexionproceso();
    } catch (const platform::db::DbError& e) {
        estado = e.sqlState();
    }
    EXPECT_EQ(estado, QStringLiteral("57P03"));
    ASSERT_GE(avisos.size(), 2);
    EXPECT_TRUE(avisos.first());
    EXPECT_FALSE(avisos.last());
    EXPECT_EQ(conexionproceso().state(), Connection::StateClosed);
}

// A setting of the program's own that no server takes (DUROZ_SSLMODE) is
// told at the first try: no wait for the server mends it.
TEST_F(ConexionTest, AnOpeningRefusedForTheProgramsOwnSettingWaitsForNothing)
{
    const QByteArray antes = qgetenv("DUROZ_SSLMODE");
    qputenv("DUROZ_SSLMODE", "siempre");
    bool abierta = true;
    QList<bool> avisos;
    {
        const testsupport::EsperaCorta espera(std::chrono::seconds(10));
        const testsupport::AvisosDeEspera aviso;
        abierta = abreconexion(sesion().conexion, 0, 3);
        avisos = aviso.avisos();
    }
    antes.isNull() ? qunsetenv("DUROZ_SSLMODE") : qputenv("DUROZ_SSLMODE", antes);
    EXPECT_FALSE(abierta);
    EXPECT_TRUE(avisos.isEmpty());
    ASSERT_EQ(rec_->boxes().size(), 1);
    EXPECT_TRUE(rec_->boxes()[0].prompt.contains(QStringLiteral("DUROZ_SSLMODE")))
        << rec_->boxes()[0].prompt.toStdString();
}

// An error that is no lost connection says what happened, plain or
// numbered, never that the connection was lost.
TEST_F(ConexionTest, OtherErrorsSayWhatHappenedPlainOrNumbered)
{
    ASSERT_TRUE(abreconexion(sesion().conexion, 0, 3));
    const auto falla = [] { sesion().conexion.execute(QStringLiteral("procedimiento_que_no_existe")); };
    manejoerrores(Trampa::reejecuta(), falla);
    manejoerrores(Trampa::reejecuta().numerada(), falla);
    ASSERT_EQ(rec_->boxes().size(), 2);
    const QString que = QStringLiteral("Ha ocurrido un error: No existe el procedimiento "
                                       "\"procedimiento_que_no_existe\".");
    EXPECT_EQ(rec_->boxes()[0].prompt, que);
    EXPECT_EQ(rec_->boxes()[1].prompt, que + QChar(13) + QStringLiteral("ERROR NRO: ") +
                                           QString::number(platform::db::err::ServerError));
    EXPECT_EQ(rec_->boxes()[1].style, 64);
    EXPECT_EQ(rec_->boxes()[1].title, QStringLiteral("Atención!"));
}

// A refusal of a procedure's own checks, through the trap, shows the
// procedure's own text, in either variant; the connection stays as it was
// and the handler is not run again.
TEST_F(ConexionTest, AServerRefusalShowsItsOwnTextNotTheLostConnection)
{
    ASSERT_TRUE(abreconexion(sesion().conexion, 0, 3));
    int corridas = 0;
    const auto rechazada = [&] {
        ++corridas;
        sesion().conexion.execute(QStringLiteral("Grabapremios '9', '05/03/2026', '123', '', '', '', '', '', "
                                                 "'', '', '', '', '', '', '', '', '001'"));
    };
    manejoerrores(Trampa::reejecuta(), rechazada);
    manejoerrores(Trampa::reejecuta().numerada(), rechazada);
    EXPECT_EQ(corridas, 2);
    const QString texto = QStringLiteral("Grabapremios: modo desconocido \"9\"") + QChar(13) +
                          QStringLiteral("La operación no se realizó.");
    EXPECT_EQ(rec_->prompts(), (QStringList{texto, texto}));
    EXPECT_EQ(rec_->boxes().value(0).style, 16);
    EXPECT_EQ(sesion().conexion.state(), Connection::StateOpen);
}

// A text the data layer refuses for its length is told as what it is, with
// the value and the parameter, in either variant of the trap; nothing runs.
TEST_F(ConexionTest, ATextLongerThanItsParameterIsToldWithTheValueAndTheParameter)
{
    ASSERT_TRUE(abreconexion(sesion().conexion, 0, 3));
    const auto graba = [] {
        platform::db::Command c(sesion().conexion, QStringLiteral("mensajessp1"));
        c.append(QStringLiteral("@xvendedor"), platform::db::DataType::VarChar,
                 platform::db::Direction::Input, 5, QStringLiteral("000019"));
        c.execute();
        FAIL() << "sent";
    };
    manejoerrores(Trampa::reejecuta(), graba);
    manejoerrores(Trampa::reejecuta().numerada(), graba);
    const QString mensaje = QStringLiteral(
                                "Valor demasiado largo: \"000019\" para el parámetro @xvendedor, que "
                                "admite 5 caracteres.") +
                            QChar(13) + QStringLiteral("La operación no se realizó.");
    EXPECT_EQ(rec_->prompts(), (QStringList{mensaje, mensaje}));
    EXPECT_EQ(rec_->boxes()[0].style, 16);
    EXPECT_EQ(rec_->boxes()[0].title, QStringLiteral("Atención!"));
}

TEST_F(ConexionTest, FechaservidorFollowsTheServerClockNotTheWorkstation)
{
    db_->setServerClock(QStringLiteral("2031-02-28 23:59:58"));
    ASSERT_TRUE(abreconexion(sesion().conexion, 0, 3));
    fechaservidor();
    EXPECT_EQ(sesion().fechaactual, QStringLiteral("28/02/2031"));
    EXPECT_EQ(sesion().horaactual, QStringLiteral("23:59:58 "));
    fechaservidor(); // twice in the same second: the same texts
    EXPECT_EQ(sesion().fechaactual, QStringLiteral("28/02/2031"));
    EXPECT_EQ(sesion().horaactual, QStringLiteral("23:59:58 "));

    db_->setServerClock(QStringLiteral("2031-03-01 00:00:01")); // past midnight on the server
    ASSERT_TRUE(abreconexion(sesion().conexion, 0, 3));
    fechaservidor();
    EXPECT_EQ(sesion().fechaactual, QStringLiteral("01/03/2031"));
    EXPECT_EQ(sesion().horaactual, QStringLiteral("00:00:01 "));
}

// The session the program holds is killed on the server, and the server
// refuses new connections to the database: the fresh-connection check fails,
// leaves the new unopened connection, and the statement that follows goes to
// the trap as a closed connection, which reports the failed reconnection.
TEST_F(ConexionTest, AFailedRenewalLeavesAnUnopenedConnectionAndTheTrapReportsIt)
{
    ASSERT_TRUE(abreconexion(sesion().conexion, 0, 3));
    const QString pid = backendPid();
    db_->exec(QStringLiteral("ALTER DATABASE \"%1\" CONNECTION LIMIT 0").arg(db_->name()));
    ASSERT_EQ(db_->scalar(QStringLiteral("SELECT pg_terminate_backend(%1, 60000)").arg(pid)),
              QStringLiteral("t"));

    int corridas = 0;
    manejoerrores(Trampa::reejecuta().numerada(), [&] {
        ++corridas;
        renuevaconexion();
        fechaservidor();
    });
    db_->exec(QStringLiteral("ALTER DATABASE \"%1\" CONNECTION LIMIT -1").arg(db_->name()));

    EXPECT_EQ(corridas, 1);
    EXPECT_EQ(sesion().conexion.state(), Connection::StateClosed);
    // The opener's message at the renewal and at the reconnection, then the
    // trap's, then that the operation was not done; never the general
    // message of a lost connection.
    ASSERT_EQ(rec_->boxes().size(), 4);
    EXPECT_EQ(rec_->boxes()[0].prompt, rec_->boxes()[1].prompt);
    EXPECT_EQ(rec_->boxes()[2].prompt, FallaReconexion);
    EXPECT_EQ(rec_->boxes()[2].title, QStringLiteral("Quorvelin 2007 - PUNTO DE VENTA"));
    EXPECT_EQ(rec_->boxes()[3].prompt, NoCompletada);
    EXPECT_EQ(rec_->programEnds(), 0);

    // The server takes connections again: the next handler runs on a new
    // session, opened before it, once and without a word.
    rec_->clear();
    corridas = 0;
    manejoerrores(Trampa::reejecuta().numerada(), [&] {
        ++corridas;
        renuevaconexion();
        fechaservidor();
    });
    EXPECT_EQ(corridas, 1);
    EXPECT_TRUE(rec_->boxes().isEmpty());
    EXPECT_EQ(sesion().conexion.state(), Connection::StateOpen);
}

// A writing call cut on the program's side while it waits on a lock, when
// the server refuses the new session that would ask what became of it: the
// outcome cannot be learnt. Every variant of the trap says the work may
// have been done and is to be checked before it is repeated (never the
// general lost-connection text), runs neither the handler nor another one
// again; the old process, left waiting, writes once the lock is
// free, so the work is done once.
TEST_F(ConexionTest, WorkWhoseOutcomeCannotBeLearntIsToldLostAndRunAgainByNoVariantOfTheTrap)
{
    db_->exec(QStringLiteral(
        "INSERT INTO vendedor (codvendedor, nombre_vend, estado_vend) VALUES ('00001', 'UNO', '1')"));
    testsupport::ProxyCorte proxy;
    int otras = 0;
    struct Caso {
        const char* nombre;
        Trampa trampa;
        QString mensaje;
    };
    const Caso casos[] = {
        {"running the handler again", Trampa::reejecuta().numerada(), testsupport::QuizasHecha},
        {"running another handler", Trampa::ejecuta([&] { ++otras; }).numerada(), testsupport::QuizasHecha},
        {"plain", Trampa::simple(), testsupport::QuizasHecha},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        db_->exec(QStringLiteral("DELETE FROM mensajes"));
        testsupport::conectaPorProxy(proxy);
        rec_->clear();
        int corridas = 0;
        {
            testsupport::CorteAlEsperar corte(*db_, proxy,
                                              QStringLiteral("LOCK TABLE mensajes IN SHARE MODE"),
                                              testsupport::CorteAlEsperar::Sesiones::Rechazadas);
            manejoerrores(caso.trampa, [&] {
                ++corridas;
                platform::db::Command c(sesion().conexion, QStringLiteral("mensajessp1"));
                using platform::db::DataType;
                using platform::db::Direction;
                c.append(QStringLiteral("@xcodigo_vend"), DataType::VarChar, Direction::Input, 5,
                         QStringLiteral("00001"));
                c.append(QStringLiteral("@mensaje"), DataType::VarChar, Direction::Input, 200,
                         QStringLiteral("sin saber"));
                c.append(QStringLiteral("@vend_envia"), DataType::VarChar, Direction::Input, 5,
                         QStringLiteral("*****"));
                c.append(QStringLiteral("@xmodo"), DataType::VarChar, Direction::Input, 1,
                         QStringLiteral("0"));
                c.execute();
                platform::msgbox(QStringLiteral("hecho"));
            });
        }
        EXPECT_EQ(corridas, 1);
        EXPECT_EQ(otras, 0);
        EXPECT_EQ(rec_->prompts(), QStringList{caso.mensaje});
        EXPECT_EQ(sesion().conexion.state(), Connection::StateClosed);
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("1"));
    }
    testsupport::dejaElProxy();
}
