// The proxy that loses a chosen batch's answer (tests/support/proxycorte.h),
// against the real server with plain libpq: what passes through it
// unchanged, and where each cut leaves the server's work and the client.
#include "databasetest.h"
#include "proxycorte.h"

#include <QByteArray>
#include <cerrno>
#include <chrono>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using testsupport::ProxyCorte;
using testsupport::TestDatabase;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The statement the armed batches run; its table's name is the mark, in
// another case than the statement's text.
const char* const Insercion = "INSERT INTO ProxyCorte_Filas VALUES (7)";
const char* const Preparada = "ins_proxycorte_filas";
const QByteArray Marca = QByteArrayLiteral("PROXYCORTE_FILAS");

class ProxyCorteTest : public testsupport::DatabaseTest {
protected:
    void siembra(TestDatabase& db) override
    {
        db.exec(s("SET ROLE duroz_dueno; CREATE TABLE public.proxycorte_filas (n integer); "
                  "GRANT SELECT, INSERT ON public.proxycorte_filas TO duroz; RESET ROLE"));
    }

    void TearDown() override
    {
        for (PGconn* c : abiertas_)
            PQfinish(c);
        abiertas_.clear();
        DatabaseTest::TearDown();
    }

    // A session of the program's role through the proxy.
    PGconn* conecta(const char* cifrado = "sslmode=disable gssencmode=disable")
    {
        const QByteArray info = QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=%3 password=%4 %5")
                                    .arg(proxy_.puerto(), db().name(),
                                         QLatin1String(testsupport::ProductRole),
                                         QLatin1String(testsupport::ProductPassword), QLatin1String(cifrado))
                                    .toUtf8();
        PGconn* c = PQconnectdb(info.constData());
        abiertas_.push_back(c);
        EXPECT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
        return c;
    }

    // First value of a statement run outside pipeline mode; "" on failure.
    static QString valor(PGconn* c, const char* sql)
    {
        PGresult* r = PQexec(c, sql);
        QString v;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0)
            v = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
        return v;
    }

    // Waits until the server process of a session has ended (the state its
    // transaction's fate depends on).
    void esperaFinDe(const QString& pid)
    {
        while (db().poll(s("SELECT 1 FROM pg_stat_activity WHERE pid = ") + pid) == s("1"))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // Waits until a statement about the server's state answers `valor`.
    void esperaQue(const QString& sql, const QString& valor)
    {
        while (db().poll(sql) != valor)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    QString estadoDe(const QString& pid)
    {
        return db().poll(s("SELECT state FROM pg_stat_activity WHERE pid = ") + pid);
    }

    ProxyCorte proxy_;
    std::vector<PGconn*> abiertas_;
};

// A plain TCP connection to the proxy; its descriptor.
int conectaCrudo(const QString& puerto)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    direccion.sin_port = htons(puerto.toUShort());
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion), 0);
    return fd;
}

// What the socket has for its reader right now, without waiting: 0 when
// nothing came and it is not at its end.
short pendiente(int fd)
{
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 ? p.revents : short(0);
}

// Sends, in pipeline mode, [BEGIN] the insert, the transaction's id, a
// Flush, [COMMIT] and a Sync: a call as the data layer sends one that may
// write. Returns how many results come before the Flush.
int enviaLlamada(PGconn* c, bool explicita, bool preparada)
{
    EXPECT_EQ(PQenterPipelineMode(c), 1);
    int antes = 0;
    const auto envia = [&](const char* sql) {
        EXPECT_EQ(PQsendQueryParams(c, sql, 0, nullptr, nullptr, nullptr, nullptr, 0), 1)
            << PQerrorMessage(c);
    };
    if (explicita) {
        envia("BEGIN");
        ++antes;
    }
    if (preparada)
        EXPECT_EQ(PQsendQueryPrepared(c, Preparada, 0, nullptr, nullptr, nullptr, 0), 1);
    else
        envia(Insercion);
    envia("SELECT pg_current_xact_id_if_assigned()");
    antes += 2;
    EXPECT_EQ(PQsendFlushRequest(c), 1);
    if (explicita)
        envia("COMMIT");
    EXPECT_EQ(PQpipelineSync(c), 1);
    return antes;
}

// Reads the results before the Flush; returns the transaction's id (the
// last of them).
QString leeAntesDelFlush(PGconn* c, int cuantos)
{
    QString xid;
    for (int i = 0; i < cuantos; ++i) {
        PGresult* r = PQgetResult(c);
        EXPECT_NE(r, nullptr) << "result " << i;
        if (!r)
            return xid;
        const bool ultimo = i == cuantos - 1;
        EXPECT_EQ(PQresultStatus(r), ultimo ? PGRES_TUPLES_OK : PGRES_COMMAND_OK)
            << "result " << i << ": " << PQresultErrorMessage(r);
        if (ultimo && PQntuples(r) == 1)
            xid = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
        EXPECT_EQ(PQgetResult(c), nullptr) << "result " << i;
    }
    return xid;
}

} // namespace

// A session through the proxy works as a direct one, whatever encryption
// its client asks for, and a result of several megabytes (messages split
// across reads) arrives whole.
TEST_F(ProxyCorteTest, PasaTodoSinCambio)
{
    for (const char* cifrado : {"sslmode=disable gssencmode=disable", "sslmode=prefer gssencmode=prefer"}) {
        SCOPED_TRACE(cifrado);
        PGconn* c = conecta(cifrado);
        PGresult* r = PQexec(c, "SELECT g, repeat('x', 100000 + g) FROM generate_series(1, 60) g");
        ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
        ASSERT_EQ(PQntuples(r), 60);
        for (int i = 0; i < 60; ++i)
            EXPECT_EQ(PQgetlength(r, i, 1), 100001 + i);
        PQclear(r);
        EXPECT_EQ(valor(c, "SELECT current_user"), s("duroz"));
        // A batch of the pipeline mode passes whole when nothing is armed.
        const int antes = enviaLlamada(c, true, false);
        EXPECT_FALSE(leeAntesDelFlush(c, antes).isEmpty());
        r = PQgetResult(c);
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK);
        PQclear(r);
        EXPECT_EQ(PQgetResult(c), nullptr);
        r = PQgetResult(c);
        EXPECT_EQ(PQresultStatus(r), PGRES_PIPELINE_SYNC);
        PQclear(r);
        EXPECT_EQ(PQexitPipelineMode(c), 1);
    }
    EXPECT_EQ(db().scalar(s("SELECT count(*) FROM proxycorte_filas")), s("2"));
    EXPECT_EQ(proxy_.conexionesAceptadas(), 2);
    EXPECT_FALSE(proxy_.cortado());
}

struct CasoCorte {
    const char* nombre;
    ProxyCorte::Corte corte;
    bool explicita;     // BEGIN … COMMIT, else the transaction the Sync commits
    bool preparada;     // the insert as a prepared statement named after the table
    const char* estado; // pg_xact_status of the call's transaction
    const char* filas;  // rows the call left
};

class ProxyCorteCasos : public ProxyCorteTest, public ::testing::WithParamInterface<CasoCorte> {};

// The armed cut loses the answer after the call's own answers: the client
// gets the insert's and the id's results, then its connection ends; the
// server committed (TrasCommit) or rolled back (AntesDelCommit). Batches
// before it that lack the mark, or hold it without an Execute (the
// statement's preparation), pass; so does the same call once the cut is
// spent.
TEST_P(ProxyCorteCasos, CortaElLoteMarcado)
{
    const CasoCorte caso = GetParam();
    PGconn* c = conecta();
    proxy_.arma(caso.corte, Marca);
    const QString pid = valor(c, "SELECT pg_backend_pid()");
    ASSERT_FALSE(pid.isEmpty());
    if (caso.preparada) {
        PGresult* r = PQprepare(c, Preparada, Insercion, 0, nullptr);
        ASSERT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
        PQclear(r);
    }
    EXPECT_FALSE(proxy_.cortado());

    const QString xid = leeAntesDelFlush(c, enviaLlamada(c, caso.explicita, caso.preparada));
    ASSERT_FALSE(xid.isEmpty());
    // What follows the Flush (the commit, the Sync's answer) never arrives:
    // the connection is lost instead.
    PGresult* r = PQgetResult(c);
    ASSERT_NE(r, nullptr);
    const auto estado = PQresultStatus(r);
    PQclear(r);
    // (Before waiting for the cut: one that never comes would block.)
    ASSERT_EQ(estado, PGRES_FATAL_ERROR) << PQresStatus(estado);
    ASSERT_EQ(PQstatus(c), CONNECTION_BAD);
    proxy_.esperaCorte();
    EXPECT_TRUE(proxy_.cortado());
    esperaFinDe(pid);

    EXPECT_EQ(db().scalar(s("SELECT pg_xact_status('%1'::xid8)").arg(xid)), s(caso.estado));
    EXPECT_EQ(db().scalar(s("SELECT count(*) FROM proxycorte_filas")), s(caso.filas));

    // The cut is spent: the same call on a new session goes through.
    PGconn* otra = conecta();
    if (caso.preparada)
        PQclear(PQprepare(otra, Preparada, Insercion, 0, nullptr));
    const QString xid2 = leeAntesDelFlush(otra, enviaLlamada(otra, caso.explicita, caso.preparada));
    EXPECT_FALSE(xid2.isEmpty());
    if (caso.explicita) {
        r = PQgetResult(otra);
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK);
        PQclear(r);
        EXPECT_EQ(PQgetResult(otra), nullptr);
    }
    r = PQgetResult(otra);
    EXPECT_EQ(PQresultStatus(r), PGRES_PIPELINE_SYNC) << PQerrorMessage(otra);
    PQclear(r);
    EXPECT_EQ(db().scalar(s("SELECT pg_xact_status('%1'::xid8)").arg(xid2)), s("committed"));
    EXPECT_EQ(proxy_.conexionesAceptadas(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cortes, ProxyCorteCasos,
    ::testing::Values(
        CasoCorte{"ImplicitaTrasCommit", ProxyCorte::Corte::TrasCommit, false, false, "committed", "1"},
        CasoCorte{"ImplicitaAntesDelCommit", ProxyCorte::Corte::AntesDelCommit, false, false, "aborted", "0"},
        CasoCorte{"ExplicitaTrasCommit", ProxyCorte::Corte::TrasCommit, true, false, "committed", "1"},
        CasoCorte{"ExplicitaAntesDelCommit", ProxyCorte::Corte::AntesDelCommit, true, false, "aborted", "0"},
        CasoCorte{"PreparadaTrasCommit", ProxyCorte::Corte::TrasCommit, false, true, "committed", "1"},
        CasoCorte{"PreparadaAntesDelCommit", ProxyCorte::Corte::AntesDelCommit, true, true, "aborted", "0"}),
    [](const ::testing::TestParamInfo<CasoCorte>& caso) { return std::string(caso.param.nombre); });

// cortaTodas ends idle sessions as the server ends them: the next call
// finds its connection lost, the server process is gone, and new sessions
// still pass.
TEST_F(ProxyCorteTest, CortaTodasTerminaLasSesiones)
{
    PGconn* a = conecta();
    PGconn* b = conecta();
    const QString pidA = valor(a, "SELECT pg_backend_pid()");
    const QString pidB = valor(b, "SELECT pg_backend_pid()");
    ASSERT_FALSE(pidA.isEmpty());
    ASSERT_FALSE(pidB.isEmpty());

    proxy_.cortaTodas();
    for (PGconn* c : {a, b}) {
        PGresult* r = PQexec(c, "SELECT 1");
        EXPECT_EQ(PQresultStatus(r), PGRES_FATAL_ERROR);
        PQclear(r);
        EXPECT_EQ(PQstatus(c), CONNECTION_BAD);
    }
    esperaFinDe(pidA);
    esperaFinDe(pidB);
    EXPECT_FALSE(proxy_.cortado());

    PGconn* nueva = conecta();
    EXPECT_EQ(valor(nueva, "SELECT 41 + 1"), s("42"));
    EXPECT_EQ(proxy_.conexionesAceptadas(), 3);
}

// While new connections are held, one that comes is accepted and nothing
// more: no byte reaches the server or comes back, and it is not closed.
// Connections open before go on both ways. Turned off, later connections
// pass; the one held stays held until cortaTodas() closes it.
TEST_F(ProxyCorteTest, RetieneLasNuevasSinCerrarlasNiPasarlas)
{
    PGconn* antes = conecta();
    ASSERT_EQ(valor(antes, "SELECT 1"), s("1"));
    const QString sesiones =
        s("SELECT count(*) FROM pg_stat_activity WHERE usename = 'duroz' AND datname = '%1'")
            .arg(db().name());
    ASSERT_EQ(db().poll(sesiones), s("1"));

    proxy_.retieneNuevas(true);
    const int retenida = conectaCrudo(proxy_.puerto());
    ASSERT_GE(retenida, 0);
    // A startup packet, as a client sends first: it goes nowhere.
    const char inicio[] = {0, 0, 0, 8, 4, char(0xd2), 0x16, 0x2f};
    ASSERT_EQ(::send(retenida, inicio, sizeof inicio, MSG_NOSIGNAL), ssize_t(sizeof inicio));
    while (proxy_.conexionesRetenidas() != 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(proxy_.conexionesAceptadas(), 2);

    // The open one passes both ways meanwhile.
    EXPECT_EQ(valor(antes, "SELECT 41 + 1"), s("42"));
    EXPECT_EQ(db().poll(sesiones), s("1"));
    EXPECT_EQ(pendiente(retenida), 0) << "the held connection got bytes or its end";

    proxy_.retieneNuevas(false);
    PGconn* despues = conecta();
    EXPECT_EQ(valor(despues, "SELECT 41 + 1"), s("42"));
    EXPECT_EQ(db().poll(sesiones), s("2"));
    EXPECT_EQ(proxy_.conexionesRetenidas(), 1);
    EXPECT_EQ(pendiente(retenida), 0) << "the held connection got bytes or its end";

    proxy_.cortaTodas();
    EXPECT_EQ(proxy_.conexionesRetenidas(), 0);
    // Closed with what it sent unread: its end, or a reset.
    char byte = 0;
    const ssize_t leido = ::recv(retenida, &byte, 1, 0);
    EXPECT_TRUE(leido == 0 || (leido < 0 && errno == ECONNRESET)) << leido;
    ::close(retenida);
}

// congelaTodas freezes every open connection both ways and closes none: an
// answer the server sent after it never arrives (over TLS too), a statement
// sent after it never reaches the server, both sessions stay. Connections
// opened later pass; cortaTodas ends the frozen ones.
TEST_F(ProxyCorteTest, CongelaTodasEnAmbosSentidosSinCerrar)
{
    PGconn* envia = conecta();
    PGconn* espera = conecta("sslmode=prefer gssencmode=disable");
    const QString pidEnvia = valor(envia, "SELECT pg_backend_pid()");
    const QString pidEspera = valor(espera, "SELECT pg_backend_pid()");
    ASSERT_FALSE(pidEnvia.isEmpty());
    ASSERT_FALSE(pidEspera.isEmpty());

    // The answer comes once the test lets the lock go, after the freeze.
    db().exec(s("BEGIN; SELECT pg_advisory_xact_lock(42)"));
    ASSERT_EQ(PQsendQuery(espera, "SELECT pg_advisory_xact_lock(42), 'hecho'"), 1);
    esperaQue(s("SELECT wait_event_type FROM pg_stat_activity WHERE pid = ") + pidEspera, s("Lock"));

    proxy_.congelaTodas();
    EXPECT_EQ(proxy_.conexionesCongeladas(), 2);
    db().exec(s("COMMIT"));
    esperaQue(s("SELECT state FROM pg_stat_activity WHERE pid = ") + pidEspera, s("idle"));
    ASSERT_EQ(PQsendQuery(envia, "INSERT INTO proxycorte_filas VALUES (7)"), 1);

    // A new connection passes, both ways.
    PGconn* nueva = conecta();
    EXPECT_EQ(valor(nueva, "SELECT 41 + 1"), s("42"));
    EXPECT_EQ(proxy_.conexionesCongeladas(), 2);
    EXPECT_EQ(db().scalar(s("SELECT count(*) FROM proxycorte_filas")), s("0"));
    EXPECT_EQ(estadoDe(pidEnvia), s("idle"));
    for (PGconn* c : {envia, espera}) {
        EXPECT_EQ(PQconsumeInput(c), 1) << PQerrorMessage(c);
        EXPECT_EQ(PQisBusy(c), 1) << "an answer passed the freeze";
        EXPECT_EQ(PQstatus(c), CONNECTION_OK);
    }

    proxy_.cortaTodas();
    for (PGconn* c : {envia, espera}) {
        PGresult* r = PQgetResult(c);
        EXPECT_EQ(PQresultStatus(r), PGRES_FATAL_ERROR);
        PQclear(r);
        EXPECT_EQ(PQstatus(c), CONNECTION_BAD);
    }
    esperaFinDe(pidEnvia);
    esperaFinDe(pidEspera);
    EXPECT_EQ(proxy_.conexionesCongeladas(), 0);
    EXPECT_EQ(db().scalar(s("SELECT count(*) FROM proxycorte_filas")), s("0"));
}

// The freeze armed for a number of the server's bytes lands inside an
// answer of many megabytes: the rows whole within those bytes arrive, and
// the server's process is left blocked writing the rest, its connection
// open. Every connection open freezes with it.
TEST_F(ProxyCorteTest, CongelaTodasTrasLosBytesDados)
{
    PGconn* grande = conecta();
    PGconn* quieta = conecta();
    const QString pid = valor(grande, "SELECT pg_backend_pid()");
    ASSERT_FALSE(pid.isEmpty());
    ASSERT_EQ(valor(quieta, "SELECT 1"), s("1"));

    // Three rows of a megabyte and part of the fourth; the 64 MB of the
    // answer are far more than the sockets' buffers hold.
    proxy_.congelaTodasTras(3 * 1048576 + 524288);
    ASSERT_EQ(PQsendQuery(grande, "SELECT g, repeat('x', 1048576) FROM generate_series(1, 64) g"), 1);
    ASSERT_EQ(PQsetSingleRowMode(grande), 1);
    // (The server waits to write now and then while the answer passes too.)
    while (proxy_.conexionesCongeladas() != 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    esperaQue(s("SELECT wait_event FROM pg_stat_activity WHERE pid = ") + pid, s("ClientWrite"));

    int filas = 0;
    while (filas < 3) {
        ASSERT_EQ(PQconsumeInput(grande), 1) << PQerrorMessage(grande);
        while (filas < 3 && !PQisBusy(grande)) {
            PGresult* r = PQgetResult(grande);
            ASSERT_EQ(PQresultStatus(r), PGRES_SINGLE_TUPLE) << PQresultErrorMessage(r);
            ++filas;
            EXPECT_EQ(QByteArray(PQgetvalue(r, 0, 0)), QByteArray::number(filas));
            EXPECT_EQ(PQgetlength(r, 0, 1), 1048576);
            PQclear(r);
        }
        if (filas < 3) {
            pollfd p{PQsocket(grande), POLLIN, 0};
            ::poll(&p, 1, -1);
        }
    }
    ASSERT_EQ(PQconsumeInput(grande), 1);
    EXPECT_EQ(PQisBusy(grande), 1) << "a row beyond the freeze arrived";
    EXPECT_EQ(PQstatus(grande), CONNECTION_OK);
    EXPECT_EQ(db().poll(s("SELECT wait_event FROM pg_stat_activity WHERE pid = ") + pid), s("ClientWrite"));
}

// A freeze armed for a client's message: the first one that holds the mark
// never reaches the server (its transaction stays open, nothing rolls it
// back), nothing comes back, nothing is closed; other connections, and the
// same message afterwards, pass.
TEST_F(ProxyCorteTest, CongelaAlEnviarLaMarca)
{
    PGconn* c = conecta();
    const QString pid = valor(c, "SELECT pg_backend_pid()");
    ASSERT_FALSE(pid.isEmpty());
    proxy_.congelaAlEnviar("rollback");
    PQclear(PQexec(c, "BEGIN"));
    PQclear(PQexec(c, Insercion));
    ASSERT_EQ(PQsendQuery(c, "ROLLBACK"), 1);
    while (proxy_.conexionesCongeladas() != 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    PGconn* otra = conecta();
    PQclear(PQexec(otra, "BEGIN"));
    EXPECT_EQ(valor(otra, "SELECT 41 + 1"), s("42"));
    PGresult* r = PQexec(otra, "ROLLBACK");
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
    PQclear(r);
    EXPECT_EQ(estadoDe(pid), s("idle in transaction"));
    EXPECT_EQ(PQconsumeInput(c), 1);
    EXPECT_EQ(PQisBusy(c), 1);
    EXPECT_EQ(PQstatus(c), CONNECTION_OK);

    proxy_.cortaTodas();
    esperaFinDe(pid);
    EXPECT_EQ(db().scalar(s("SELECT count(*) FROM proxycorte_filas")), s("0"));
}

// A slow path from the server: every answer comes at least the delay after
// its question, a result of several megabytes arrives whole and in order,
// and the client's bytes reach the server at once (with a delay of an
// hour, the server has done the work while its answer is still held).
TEST_F(ProxyCorteTest, RetrasaSoloLoQueEnviaElServidor)
{
    using namespace std::chrono_literals;
    PGconn* c = conecta("sslmode=prefer gssencmode=disable");
    ASSERT_EQ(valor(c, "SELECT 1"), s("1"));

    proxy_.retrasaServidor(1500ms);
    const auto antes = std::chrono::steady_clock::now();
    EXPECT_EQ(valor(c, "SELECT 41 + 1"), s("42"));
    EXPECT_GE(std::chrono::steady_clock::now() - antes, 1500ms);
    PGresult* r = PQexec(c, "SELECT g, repeat('x', 100000 + g) FROM generate_series(1, 60) g ORDER BY g");
    ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
    ASSERT_EQ(PQntuples(r), 60);
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(QByteArray(PQgetvalue(r, i, 0)), QByteArray::number(i + 1));
        EXPECT_EQ(PQgetlength(r, i, 1), 100001 + i);
    }
    PQclear(r);

    proxy_.retrasaServidor(1h);
    ASSERT_EQ(PQsendQuery(c, Insercion), 1);
    esperaQue(s("SELECT count(*) FROM proxycorte_filas"), s("1"));
    EXPECT_EQ(PQconsumeInput(c), 1);
    EXPECT_EQ(PQisBusy(c), 1) << "the answer passed before its time";
    EXPECT_EQ(PQstatus(c), CONNECTION_OK);
}
