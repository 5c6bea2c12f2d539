// The data-access layer against a path to the server that goes silent and
// closes nothing (tests/support/proxycorte.h): an answer frozen while the
// server still writes it, a freeze inside the program's own transaction or
// at the rollback after a failed statement, and the second sessions that
// ask after a long call, none of them left behind.
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/serverwait.h"
#include "databasetest.h"
#include "esperacorta.h"
#include "esperavisible.h"
#include "proxycorte.h"

#include <QDir>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

using namespace platform::db;
using testsupport::ProxyCorte;
using testsupport::TestDatabase;
using Corte = ProxyCorte::Corte;
using Fin = ProxyCorte::Fin;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Beyond every bound the layer keeps on these paths (the silence before the
// first question, the second session's opening and answer, the answers that
// may still come, the outcome's own), and short of a minute and a half: a
// layer that waits on for a process no longer at work makes the guard cut,
// whether it waits for good or gives up only at such a bound of the wait as
// a whole, and the test fails instead of hanging.
constexpr std::chrono::seconds Guardia{75};

// Short of the minute a second session's opening held by the path is given
// from the silence (the action's wait for the server), and far beyond a
// call of 25 s: a call answered while such an opening waits, if its answer
// is read only once that opening gives up, makes the guard cut.
constexpr std::chrono::seconds AntesDelPlazoDeLaApertura{50};

// An answer of 128 MB, far more than the sockets' buffers on the way hold:
// frozen on its way, the server's process is left blocked writing it. The
// procedure only reads.
const char* const SetupSql = R"sql(
SET ROLE duroz_dueno;
CREATE TABLE registro (n integer, texto varchar(200));
GRANT SELECT, INSERT, DELETE ON registro TO duroz;
CREATE FUNCTION proc.prueba_grande() RETURNS TABLE (n integer, texto text)
LANGUAGE sql STABLE AS $$ SELECT g, repeat('x', 1048576) FROM generate_series(1, 128) g $$;
RESET ROLE;
)sql";

// How many of this process's TCP sockets are connected to `puerto` on the
// local machine: the sessions the program holds open through the proxy.
int socketsHacia(quint16 puerto)
{
    int cuantos = 0;
    const QStringList fds =
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System);
    for (const QString& nombre : fds) {
        sockaddr_in otro{};
        socklen_t largo = sizeof otro;
        if (getpeername(nombre.toInt(), reinterpret_cast<sockaddr*>(&otro), &largo) == 0 &&
            otro.sin_family == AF_INET && ntohs(otro.sin_port) == puerto)
            ++cuantos;
    }
    return cuantos;
}

class SendaSilenciosaTest : public testsupport::DatabaseTest {
protected:
    void siembra(TestDatabase& db) override { db.exec(s(SetupSql)); }

    // The program's connection-string text, through the proxy.
    QString porProxy(const ProxyCorte& proxy) { return db().connectionStringAt(proxy.puerto()); }

    static QString pidDe(Connection& c)
    {
        return c.execute(s("SELECT pg_backend_pid() AS pid")).value(0).toString();
    }

    QString registro() { return db().rows(s("SELECT n, texto FROM registro ORDER BY n")).join(s(";")); }

    // Waits until a statement about the server's state answers `valor`.
    void esperaQue(const QString& sql, const QString& valor)
    {
        while (db().poll(sql) != valor)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // Runs `trabajo` under the proxy's guard; the text of the error it
    // threw, and the loss it told.
    struct Resultado {
        bool cortada = false; // the guard had to cut
        QString error;
        std::optional<LostWork> perdida;
    };
    static Resultado corre(ProxyCorte& proxy, std::chrono::seconds guardia,
                           const std::function<void()>& trabajo)
    {
        Resultado fin;
        fin.cortada = proxy.cortaSiTarda(guardia, [&] {
            try {
                trabajo();
            } catch (const DbError& e) {
                fin.error = e.description();
                if (e.connectionLost())
                    fin.perdida = e.lostWork();
            }
        });
        return fin;
    }
};

} // namespace

// A call that only reads, whose answer of many megabytes freezes on its way
// while the server still writes it: the server's process waits on the
// program (blocked writing), so the second session finds it no longer at
// work, and the call is lost at the first question, told as every loss of
// work that wrote nothing; that process is ended first, so that its
// snapshot and locks hold back neither vacuum nor a load. The pointer shows
// the wait, and comes back.
TEST_F(SendaSilenciosaTest, UnaRespuestaGrandeCongeladaMientrasElServidorLaEscribeSeDaPorPerdida)
{
    testsupport::AvisosDeRespuesta avisos;
    ProxyCorte proxy;
    Connection c;
    c.open(porProxy(proxy));
    const QString pid = pidDe(c);
    ASSERT_FALSE(pid.isEmpty());
    // Inside the answer's third megabyte.
    proxy.congelaTodasTras(2 * 1048576 + 524288);
    std::optional<LostWork> perdida;
    int filas = -1;
    EXPECT_FALSE(proxy.cortaSiTarda(Guardia, [&] {
        try {
            filas = c.execute(s("prueba_grande")).recordCount();
        } catch (const DbError& e) {
            EXPECT_TRUE(e.connectionLost()) << e.description().toStdString();
            perdida = e.lostWork();
        }
    })) << "the layer waited on for a process blocked writing to it";
    ASSERT_TRUE(perdida.has_value()) << filas << " rows arrived through a frozen path";
    EXPECT_EQ(int(*perdida), int(LostWork::NothingWritten));
    EXPECT_EQ(c.state(), Connection::StateClosed);
    EXPECT_EQ(proxy.conexionesCongeladas(), 1);
    // The process the answer froze on, blocked writing it, holding its
    // snapshot and locks, was ended before the loss was told.
    EXPECT_EQ(db().poll(s("SELECT count(*) FROM pg_stat_activity WHERE pid = ") + pid), s("0"));
    // The pointer showed for the call's wait and came back. Ending the old
    // process is a wait of its own, which on a busy machine may take a
    // moment, and show the pointer again and end it again.
    const QList<bool>& dichos = avisos.avisos();
    ASSERT_FALSE(dichos.isEmpty());
    for (qsizetype i = 0; i < dichos.size(); ++i)
        EXPECT_EQ(dichos[i], i % 2 == 0) << i;
    EXPECT_FALSE(dichos.last());
    EXPECT_LE(dichos.size(), 4);
}

// Inside the program's own transaction, a statement's answer freezes on
// its way once the server ran it: the server's process sits idle in the
// transaction, which the second session finds no longer at work. The
// session is lost, its transaction rolled back: that process is ended
// before the loss is told, and nothing of the transaction is stored, the
// statement the server ran included.
TEST_F(SendaSilenciosaTest, UnaSendaCongeladaDentroDeLaTransaccionDelProgramaLaDeshace)
{
    ProxyCorte proxy;
    Connection c;
    c.open(porProxy(proxy));
    const QString pid = pidDe(c);
    ASSERT_FALSE(pid.isEmpty());
    c.beginTrans();
    c.execute(s("INSERT INTO registro VALUES (1, 'antes')"));

    // The next statement waits on a lock the test holds; the path freezes
    // while it waits, then the lock goes and the server runs it.
    db().exec(s("BEGIN; SELECT pg_advisory_xact_lock(7)"));
    std::atomic<bool> terminado = false;
    std::thread congela([&] {
        const QString espera = s("SELECT wait_event_type FROM pg_stat_activity WHERE pid = ") + pid;
        while (!terminado && db().poll(espera) != s("Lock"))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        proxy.congelaTodas();
        db().exec(s("COMMIT"));
    });
    std::optional<LostWork> perdida;
    EXPECT_FALSE(proxy.cortaSiTarda(Guardia, [&] {
        try {
            c.execute(s("INSERT INTO registro SELECT 2, 'después' FROM pg_advisory_xact_lock(7)"));
        } catch (const DbError& e) {
            EXPECT_TRUE(e.connectionLost()) << e.description().toStdString();
            perdida = e.lostWork();
        }
        terminado = true;
    })) << "the layer waited on for a process idle in its transaction";
    congela.join();
    ASSERT_TRUE(perdida.has_value());
    EXPECT_EQ(int(*perdida), int(LostWork::RolledBack));
    EXPECT_EQ(c.state(), Connection::StateClosed);
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(db().poll(s("SELECT count(*) FROM pg_stat_activity WHERE pid = ") + pid), s("0"));
    EXPECT_EQ(registro(), QString());

    c.open(porProxy(proxy));
    EXPECT_EQ(c.execute(s("SELECT count(*) AS n FROM registro")).value(0).toString(), s("0"));
}

// A statement fails inside the windows' transaction, and the path freezes
// right as the rollback that follows is sent: it never reaches the server.
// The program does not hang on it: the rollback's answer is waited for as
// every call's, the statement's own failure is told, the session is found
// lost and its old process, idle in the failed transaction, ended; the next
// call finds it closed. Nothing is stored.
TEST_F(SendaSilenciosaTest, UnaSendaCongeladaAlDeshacerTrasUnFalloNoDetieneAlPrograma)
{
    // The freeze reads the program's messages: no encryption.
    qputenv("DUROZ_SSLMODE", "disable");
    ProxyCorte proxy;
    Connection c;
    c.open(porProxy(proxy));
    const QString pid = pidDe(c);
    ASSERT_FALSE(pid.isEmpty());
    c.beginTrans();
    c.execute(s("INSERT INTO registro VALUES (1, 'antes')"));
    proxy.congelaAlEnviar("ROLLBACK");
    std::optional<DbError> fallo;
    EXPECT_FALSE(proxy.cortaSiTarda(Guardia, [&] {
        try {
            c.execute(s("INSERT INTO registro VALUES (1 / 0, 'falla')"));
        } catch (const DbError& e) {
            fallo = e;
        }
    })) << "the program waited for good on a rollback that never got an answer";
    qunsetenv("DUROZ_SSLMODE");
    ASSERT_TRUE(fallo.has_value());
    EXPECT_FALSE(fallo->connectionLost()) << fallo->description().toStdString();
    EXPECT_EQ(proxy.conexionesCongeladas(), 1) << "the rollback was not frozen on its way";
    EXPECT_FALSE(c.inTransaction());
    // Its old process, idle in the failed transaction, was ended.
    EXPECT_EQ(db().poll(s("SELECT count(*) FROM pg_stat_activity WHERE pid = ") + pid), s("0"));

    // The next call finds the session lost (or closed), and nothing of it
    // was sent.
    std::optional<DbError> siguiente;
    try {
        c.execute(s("SELECT 1 AS n"));
    } catch (const DbError& e) {
        siguiente = e;
    }
    ASSERT_TRUE(siguiente.has_value()) << "the next call went through a frozen path";
    EXPECT_TRUE(siguiente->connectionLost() || siguiente->number() == err::ConnectionClosed)
        << siguiente->description().toStdString();
    if (siguiente->connectionLost()) {
        EXPECT_EQ(int(siguiente->lostWork()), int(LostWork::NotSent));
    }
    EXPECT_EQ(c.state(), Connection::StateClosed);
    EXPECT_EQ(registro(), QString());
}

// A call at work longer than two silences: the layer asks after it on a
// second session each time, one at a time, and closes each: the server never
// holds more of the program's sessions than the call's own and the one
// asking, and once the call is done only its own is left.
TEST_F(SendaSilenciosaTest, NingunaSegundaSesionQuedaAbierta)
{
    ProxyCorte proxy;
    Connection c;
    c.open(porProxy(proxy));
    const QString sesiones = s("SELECT count(*) FROM pg_stat_activity WHERE usename = 'duroz' "
                               "AND application_name = 'duroz' AND datname = '%1'")
                                 .arg(db().name());
    ASSERT_EQ(db().poll(sesiones), s("1"));
    std::atomic<bool> terminado = false;
    int maximo = 0;
    std::thread cuenta([&] {
        while (!terminado) {
            maximo = std::max(maximo, db().poll(sesiones).toInt());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    QString error;
    try {
        c.execute(s("SELECT pg_sleep(40)"));
    } catch (const DbError& e) {
        error = e.description();
    }
    terminado = true;
    cuenta.join();
    EXPECT_EQ(error, QString());
    EXPECT_GE(maximo, 1);
    EXPECT_LE(maximo, 2) << "sessions of the program on the server at once";
    // The call's own, and a question after each silence.
    EXPECT_GE(proxy.conexionesAceptadas(), 3);
    // Each question's session closed by the program itself: only the
    // call's own socket is left (before the wait for the server to see
    // the others go, which a session kept open would make endless).
    const quint16 puerto = proxy.puerto().toUShort();
    ASSERT_EQ(socketsHacia(puerto), 1);
    esperaQue(sesiones, s("1"));
    c.close();
    EXPECT_EQ(socketsHacia(puerto), 0);
}

// A path slow one way (the server's bytes arrive 1.5 s late, as over a long
// tunnel): a call that ends just as the silence is reached, its answers
// still on their way while its process is asked after, completes with its
// answer; it is never found lost.
TEST_F(SendaSilenciosaTest, UnaRespuestaEnCaminoPorUnaSendaLentaLlegaYNoSeDaPorPerdida)
{
    ProxyCorte proxy;
    Connection c;
    c.open(porProxy(proxy));
    proxy.retrasaServidor(std::chrono::milliseconds(1500));
    QString respuesta;
    QString error;
    EXPECT_FALSE(proxy.cortaSiTarda(Guardia, [&] {
        try {
            respuesta = c.execute(s("SELECT 7 AS n FROM pg_sleep(15.3)")).value(0).toString();
        } catch (const DbError& e) {
            error = e.description();
        }
    }));
    EXPECT_EQ(error, QString());
    EXPECT_EQ(respuesta, s("7"));
    EXPECT_EQ(c.state(), Connection::StateOpen);
    // A second session did ask meanwhile: the answers were on their way.
    EXPECT_GE(proxy.conexionesAceptadas(), 2);
}

// The path freezes right after the login, as the session's first call (the
// one that sets back the login role's settings) goes out: the opening waits
// for its answer no longer than its own time-out, and fails as a server
// that cannot be reached, instead of waiting for good.
TEST_F(SendaSilenciosaTest, UnaAperturaCongeladaTrasElIngresoTerminaEnSuPlazo)
{
    // The freeze reads the program's messages: no encryption.
    qputenv("DUROZ_SSLMODE", "disable");
    ProxyCorte proxy;
    proxy.congelaAlEnviar("limpia_ajustes_rol");
    Connection c;
    int numero = 0;
    EXPECT_FALSE(proxy.cortaSiTarda(Guardia, [&] {
        try {
            c.open(porProxy(proxy), 3);
        } catch (const DbError& e) {
            numero = e.number();
        }
    })) << "the opening waited for good on its first call";
    qunsetenv("DUROZ_SSLMODE");
    EXPECT_EQ(proxy.conexionesCongeladas(), 1) << "the first call was not frozen on its way";
    EXPECT_EQ(numero, err::CannotConnect);
    EXPECT_EQ(c.state(), Connection::StateClosed);
}

// A call's own path slow one way (the server's bytes on the call's
// connection arrive late, as over a lossy link that retransmits), while a
// new session passes at once: a call that ends just before the silence,
// its answers still on their way when the second session finds its process
// idle, completes with its answer; it is never found lost, however quick
// the second session's own round trip. Up to two seconds one way whatever
// the session found of its path before; slower, as long as its recent
// exchanges found it.
struct CasoSendaPropia {
    const char* nombre;
    std::chrono::milliseconds retraso;
    const char* segundos; // the call's sleep
    bool medida;          // a quick exchange on the slow path first
};

class SendaPropiaLentaTest : public SendaSilenciosaTest,
                             public ::testing::WithParamInterface<CasoSendaPropia> {};

TEST_P(SendaPropiaLentaTest, UnaLlamadaHechaPorSuSendaLentaNoSeDaPorPerdida)
{
    const CasoSendaPropia caso = GetParam();
    // The second session opens and is answered at once (no encryption to
    // negotiate): its round trip says nothing of the call's path.
    qputenv("DUROZ_SSLMODE", "disable");
    ProxyCorte proxy;
    Connection c;
    c.open(porProxy(proxy));
    proxy.retrasaServidorDeLasAbiertas(caso.retraso);
    if (caso.medida) {
        ASSERT_FALSE(pidDe(c).isEmpty());
    }
    QString respuesta;
    const Resultado fin = corre(proxy, Guardia, [&] {
        respuesta = c.execute(s("SELECT 7 AS n FROM pg_sleep(%1)").arg(s(caso.segundos))).value(0).toString();
    });
    qunsetenv("DUROZ_SSLMODE");
    EXPECT_FALSE(fin.cortada);
    EXPECT_EQ(fin.error, QString());
    EXPECT_EQ(respuesta, s("7"));
    EXPECT_EQ(c.state(), Connection::StateOpen);
    // A second session did ask meanwhile, on a path without the delay.
    EXPECT_GE(proxy.conexionesAceptadas(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Sendas, SendaPropiaLentaTest,
    ::testing::Values(CasoSendaPropia{"UnSegundoYMedio", std::chrono::milliseconds(1500), "14.8", false},
                      CasoSendaPropia{"DosSegundos", std::chrono::milliseconds(2000), "14.8", false},
                      CasoSendaPropia{"CuatroSegundosMedidos", std::chrono::milliseconds(4000), "14.6",
                                      true}),
    [](const ::testing::TestParamInfo<CasoSendaPropia>& caso) { return std::string(caso.param.nombre); });

// The same path slow one way, its delay counted from a state instead of
// the clock: the call's answer, sent at once (its process idle long before
// the question), is held on its way until the second session that asks
// after the call has ended, and arrives 2.2 s after that end. The question
// found the process idle, quickly, and the session knows nothing of its
// path's round trip: the answers on their way are still given two seconds
// one way, and the call completes with its answer, whatever the machine's
// load (a load that slows the question only leaves the answer more time).
TEST_F(SendaSilenciosaTest, UnaRespuestaRetenidaHastaLaPreguntaLlegaPorSuSendaLenta)
{
    qputenv("DUROZ_SSLMODE", "disable");
    ProxyCorte proxy;
    Connection c;
    c.open(porProxy(proxy));
    proxy.retieneServidorDeLasAbiertasHastaOtroCierre(std::chrono::milliseconds(2200));
    QString respuesta;
    const Resultado fin = corre(proxy, Guardia,
                                [&] { respuesta = c.execute(s("SELECT 7 AS n")).value(0).toString(); });
    qunsetenv("DUROZ_SSLMODE");
    EXPECT_FALSE(fin.cortada);
    EXPECT_EQ(fin.error, QString());
    EXPECT_EQ(respuesta, s("7"));
    EXPECT_EQ(c.state(), Connection::StateOpen);
    // One question, whose end let the answer go.
    EXPECT_EQ(proxy.conexionesAceptadas(), 2);
}

// From the moment the layer begins asking after a silent call, the wait
// for the server shows its words ("Esperando al servidor de datos…"), not
// only the pointer, with no gap, until the call's wait ends: the call's
// answers (a call at work), or, on a frozen path, the end of what follows
// its loss (the questions, the outcome check, the end of its old process),
// whether new sessions pass or not. No question's session is opened before
// the words show.
struct CasoPalabras {
    const char* nombre;
    std::optional<Fin> congela; // none: nothing freezes, the call is at work
    std::optional<LostWork> perdida;
};

class PalabrasDeLaEsperaTest : public SendaSilenciosaTest,
                               public ::testing::WithParamInterface<CasoPalabras> {};

TEST_P(PalabrasDeLaEsperaTest, LaEsperaMuestraSusPalabrasDesdeLaPrimeraPreguntaHastaSuFin)
{
    const CasoPalabras caso = GetParam();
    // The freeze reads the program's messages: no encryption.
    qputenv("DUROZ_SSLMODE", "disable");
    // Where no new session passes, the layer waits its whole bound for the
    // server: shortened there, so that the test sees it pass soon.
    std::optional<testsupport::EsperaCorta> corta;
    if (caso.congela == Fin::CongelaNuevas)
        corta.emplace(std::chrono::seconds(2));
    ProxyCorte proxy;
    Connection c;
    c.open(porProxy(proxy));
    QString sql = s("SELECT 7 AS n FROM pg_sleep(16)");
    if (caso.congela) {
        proxy.arma(Corte::AntesDelCommit, "registro", {}, *caso.congela);
        sql = s("INSERT INTO registro VALUES (1, 'congelada')");
    }
    int reanudadas = -1;
    bool siempre = false;
    Resultado fin;
    {
        const testsupport::EsperaVisible visible([&proxy] { return proxy.conexionesAceptadas(); });
        fin = corre(proxy, std::chrono::seconds(150), [&] { c.execute(sql); });
        siempre = visible.palabrasSiempre(1, &reanudadas);
    }
    qunsetenv("DUROZ_SSLMODE");
    EXPECT_FALSE(fin.cortada);
    EXPECT_EQ(fin.perdida.has_value(), caso.perdida.has_value()) << fin.error.toStdString();
    if (fin.perdida && caso.perdida) {
        EXPECT_EQ(int(*fin.perdida), int(*caso.perdida));
    }
    EXPECT_GE(proxy.conexionesAceptadas(), 2) << "no second session was asked";
    EXPECT_TRUE(siempre) << "a session was opened while the wait's words did not show";
    EXPECT_EQ(reanudadas, 0) << "the words went off and on again";
    EXPECT_EQ(registro(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Esperas, PalabrasDeLaEsperaTest,
    ::testing::Values(CasoPalabras{"UnaLlamadaEnTrabajo", std::nullopt, std::nullopt},
                      CasoPalabras{"UnaSendaCongelada", Fin::Congela, LostWork::RolledBack},
                      CasoPalabras{"UnaSendaCongeladaSinSesionesNuevas", Fin::CongelaNuevas,
                                   LostWork::Unknown}),
    [](const ::testing::TestParamInfo<CasoPalabras>& caso) { return std::string(caso.param.nombre); });

// Two calls longer than the silence in one action, while the path holds
// every new connection (no second session opens): the first call's answers
// end the action's wait for the server, so the second has the whole bound
// again from its own silence, and is not found lost at the first's
// deadline.
TEST_F(SendaSilenciosaTest, LasRespuestasDeUnaLlamadaTerminanLaEsperaDeLaAccion)
{
    const testsupport::EsperaCorta corta(std::chrono::seconds(20));
    ProxyCorte proxy;
    Connection c;
    c.open(porProxy(proxy));
    proxy.retieneNuevas(true);
    QStringList respuestas;
    const Resultado fin = corre(proxy, Guardia * 2, [&] {
        const OneServerWait unaAccion;
        for (int i = 1; i <= 2; ++i)
            respuestas << c.execute(s("SELECT %1 AS n FROM pg_sleep(25)").arg(i)).value(0).toString();
    });
    EXPECT_FALSE(fin.cortada);
    EXPECT_EQ(fin.error, QString());
    EXPECT_EQ(respuestas, (QStringList{s("1"), s("2")}));
    EXPECT_GE(proxy.conexionesRetenidas(), 2) << "no second session was tried for each call";
}

// A second session whose opening the path holds (a tunnel or a full pooler
// that takes connections and never answers them) is ended by the call's
// own answers: a call answered while it waits completes at once, not once
// that opening gives up.
TEST_F(SendaSilenciosaTest, LasRespuestasDeLaLlamadaTerminanLaAperturaRetenidaDeLaSegundaSesion)
{
    ProxyCorte proxy;
    Connection c;
    c.open(porProxy(proxy));
    proxy.retieneNuevas(true);
    QString respuesta;
    const Resultado fin = corre(proxy, AntesDelPlazoDeLaApertura, [&] {
        respuesta = c.execute(s("SELECT 7 AS n FROM pg_sleep(25)")).value(0).toString();
    });
    EXPECT_FALSE(fin.cortada) << "the answer waited for the held opening's own time-out";
    EXPECT_EQ(fin.error, QString());
    EXPECT_EQ(respuesta, s("7"));
    EXPECT_EQ(proxy.conexionesRetenidas(), 1);
}

// A login the path takes and never answers (a tunnel whose far side is
// silent): the opening shows the wait while its try still hangs, after a
// moment, not only once the try has failed; it ends within the bound.
TEST_F(SendaSilenciosaTest, UnIngresoSinRespuestaMuestraLaEsperaMientrasCuelga)
{
    const testsupport::EsperaCorta corta(std::chrono::seconds(3));
    ProxyCorte proxy;
    proxy.retieneNuevas(true);
    struct Aviso {
        bool esperando;
        int aceptadas;
        int retenidas;
    };
    QList<Aviso> avisos;
    const ServerWaitHook antes = serverWaitHook();
    setServerWaitHook([&](bool esperando) {
        avisos << Aviso{esperando, proxy.conexionesAceptadas(), proxy.conexionesRetenidas()};
    });
    Connection c;
    int numero = 0;
    const bool cortada = proxy.cortaSiTarda(Guardia, [&] {
        try {
            c.openWaiting(porProxy(proxy), 30);
        } catch (const DbError& e) {
            numero = e.number();
        }
    });
    setServerWaitHook(antes);
    EXPECT_FALSE(cortada);
    EXPECT_EQ(numero, err::CannotConnect);
    ASSERT_EQ(avisos.size(), 2);
    // Shown while the first try hung on the held connection.
    EXPECT_TRUE(avisos[0].esperando);
    EXPECT_EQ(avisos[0].aceptadas, 1);
    EXPECT_EQ(avisos[0].retenidas, 1);
    EXPECT_FALSE(avisos[1].esperando);
}

// A statement of the layer's own (the windows' BEGIN, COMMIT, ROLLBACK)
// whose path freezes as it goes out: its answer is waited for as every
// call's, so the session is found lost within the layer's bound (its
// server process, idle, or idle in the transaction, is found no longer at
// work), never waited for for good; nothing of the transaction stays.
struct CasoSentencia {
    const char* nombre;
    const char* marca; // the statement the path freezes on
    std::function<void(Connection&)> antes;
    std::function<void(Connection&)> sentencia;
};

class SentenciaCongeladaTest : public SendaSilenciosaTest,
                               public ::testing::WithParamInterface<CasoSentencia> {};

TEST_P(SentenciaCongeladaTest, UnaSentenciaDeLaCapaCongeladaSeDaPorPerdidaEnSuPlazo)
{
    const CasoSentencia caso = GetParam();
    // The freeze reads the program's messages: no encryption.
    qputenv("DUROZ_SSLMODE", "disable");
    ProxyCorte proxy;
    Connection c;
    c.open(porProxy(proxy));
    caso.antes(c);
    proxy.congelaAlEnviar(caso.marca);
    const Resultado fin = corre(proxy, Guardia, [&] { caso.sentencia(c); });
    qunsetenv("DUROZ_SSLMODE");
    EXPECT_FALSE(fin.cortada) << "the layer waited for good on a statement frozen on its way";
    EXPECT_EQ(proxy.conexionesCongeladas(), 1) << "the statement was not frozen on its way";
    EXPECT_TRUE(fin.perdida.has_value()) << fin.error.toStdString();
    EXPECT_EQ(c.state(), Connection::StateClosed);
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(registro(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Sentencias, SentenciaCongeladaTest,
    ::testing::Values(CasoSentencia{"Begin", "BEGIN", [](Connection&) {},
                                    [](Connection& c) { c.beginTrans(); }},
                      CasoSentencia{"Commit", "COMMIT",
                                    [](Connection& c) {
                                        c.beginTrans();
                                        c.execute(s("INSERT INTO registro VALUES (1, 'antes')"));
                                    },
                                    [](Connection& c) { c.commitTrans(); }},
                      CasoSentencia{"Rollback", "ROLLBACK",
                                    [](Connection& c) {
                                        c.beginTrans();
                                        c.execute(s("INSERT INTO registro VALUES (1, 'antes')"));
                                    },
                                    [](Connection& c) { c.rollbackTrans(); }}),
    [](const ::testing::TestParamInfo<CasoSentencia>& caso) { return std::string(caso.param.nombre); });
