// The data layer over TLS, as an office with DUROZ_SSLMODE=require runs it:
// calls, statements, a commit and an answer of several megabytes on an
// encrypted session, and a path that freezes under an encrypted session.
// Every case checks, on the server's side, that the session it used really
// is encrypted.
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "contls.h"
#include "llamadabloqueada.h"
#include "esperacorta.h"
#include "proxycorte.h"
#include "qtprint.h"
#include "testdb.h"

#include <QStringList>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>

#include <dlfcn.h>
#include <openssl/ssl.h>

using namespace platform::db;
using platform::Decimal;
using testsupport::TestDatabase;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Created as the owner role, as the loader does; the product's role may
// use them.
const char* const SetupSql = R"sql(
SET ROLE duroz_dueno;
CREATE TABLE registro (n integer, texto varchar(200));
GRANT SELECT, INSERT, DELETE ON registro TO duroz;

CREATE FUNCTION proc.prueba_suma(xtexto varchar, xmonto numeric, INOUT xtotal numeric,
                                 OUT return_value integer)
LANGUAGE plpgsql AS $$
BEGIN
  xtotal := xtotal + xmonto;
  return_value := length(xtexto);
  INSERT INTO registro VALUES (return_value, xtexto);
END $$;

CREATE FUNCTION proc.prueba_cursor(xdesde integer, OUT return_value integer,
                                   OUT resultado refcursor)
LANGUAGE plpgsql AS $$
BEGIN
  OPEN resultado FOR SELECT g AS numero, 'fila ' || g AS nombre
                     FROM generate_series(xdesde, 5) g ORDER BY g;
  return_value := 7;
END $$;

-- xfilas rows of about 200 characters each: row g holds the letter of g
-- (A to Z, over again) 200 times.
CREATE FUNCTION proc.prueba_grande(xfilas integer)
RETURNS TABLE (numero integer, texto text)
LANGUAGE sql AS $$ SELECT g, repeat(chr(65 + g % 26), 200) FROM generate_series(1, xfilas) g $$;

RESET ROLE;
)sql";

class TlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!testsupport::haveTestCluster())
            return;
        db_ = std::make_unique<TestDatabase>();
        db_->exec(s(SetupSql) + testsupport::LlamadaBloqueada::procedimiento());
    }
    static void TearDownTestSuite() { db_.reset(); }

    void SetUp() override
    {
        REQUIRE_TEST_CLUSTER();
        db_->exec(s("DELETE FROM registro"));
    }

    static QString registro()
    {
        return db_->rows(s("SELECT n, texto FROM registro ORDER BY n")).join(s(";"));
    }

    // The server process of `c`'s session, asked through it.
    static QString pidDe(Connection& c)
    {
        return c.execute(s("SELECT pg_backend_pid() AS pid")).value(0).toString();
    }

    // Whether `c`'s session is encrypted, in its own words and in the
    // server's, asked on another session by its pid.
    static void esCifrada(Connection& c)
    {
        EXPECT_EQ(c.execute(s("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")).value(0),
                  QVariant(true));
        EXPECT_EQ(testsupport::cifradaSegunServidor(*db_, pidDe(c)), s("t"));
    }

    // How the path of a call freezes, and what the server does meanwhile.
    struct Congelada {
        bool tambienNuevas;  // no new session passes either
        bool terminaProceso; // the server ends the call's process
        LostWork perdida;
        QString escrito;
    };
    static void llamadaCongelada(const Congelada& caso);

    static std::unique_ptr<TestDatabase> db_;
    const testsupport::ConTls tls_;
};

std::unique_ptr<TestDatabase> TlsTest::db_;

// The test cluster's server sends TLS records no larger than the room
// libpq reads into, so libpq takes each record whole and OpenSSL holds
// nothing decrypted once a read is done. A server, pooler or tunnel that
// sends larger records leaves the rest of a record decrypted and held by
// OpenSSL after libpq's read, with nothing more for it on the socket:
// answers a call must read before it waits on the socket again. While a
// LecturasTlsCortas lives, every read of TLS in this process (libpq's
// SSL_read, replaced below) takes at most LecturaTlsMaxima bytes, so that
// every record longer is held in part, as those larger records are.
constexpr int LecturaTlsMaxima = 100;
std::atomic<bool> lecturasCortas = false;
std::atomic<int> lecturasRetenidas = 0;

class LecturasTlsCortas {
public:
    LecturasTlsCortas()
    {
        lecturasRetenidas = 0;
        lecturasCortas = true;
    }
    ~LecturasTlsCortas() { lecturasCortas = false; }
    LecturasTlsCortas(const LecturasTlsCortas&) = delete;
    LecturasTlsCortas& operator=(const LecturasTlsCortas&) = delete;
    // Reads after which OpenSSL held decrypted bytes libpq had not taken.
    int retenidas() const { return lecturasRetenidas; }
};

} // namespace

// libpq's reads of TLS: OpenSSL's own, shortened while a LecturasTlsCortas
// lives (libpq takes what it is given and reads again for more).
extern "C" int SSL_read(SSL* ssl, void* buf, int num)
{
    using Lee = int (*)(SSL*, void*, int);
    static const auto real = reinterpret_cast<Lee>(dlsym(RTLD_NEXT, "SSL_read"));
    if (!lecturasCortas)
        return real(ssl, buf, num);
    const int n = real(ssl, buf, std::min(num, LecturaTlsMaxima));
    if (n > 0 && SSL_pending(ssl) > 0)
        ++lecturasRetenidas;
    return n;
}

// The program's session under require is encrypted; a session that does
// not ask for TLS still opens on the same server, in the clear; and the
// server's certificate is one a full check (its authority, its name)
// accepts.
TEST_F(TlsTest, TheProgramsSessionIsEncryptedAndOneInTheClearStillOpens)
{
    Connection c;
    c.open(db_->connectionString());
    esCifrada(c);
    {
        const testsupport::ConTls claro("disable");
        Connection plana;
        plana.open(db_->connectionString());
        EXPECT_EQ(plana.execute(s("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")).value(0),
                  QVariant(false));
    }
    const QString raiz = qEnvironmentVariable("DUROZ_TEST_TLS_RAIZ");
    ASSERT_FALSE(raiz.isEmpty()) << "DUROZ_TEST_TLS_RAIZ names the test cluster's certificate authority "
                                    "(scripts/test)";
    const bool habia = qEnvironmentVariableIsSet("PGSSLROOTCERT");
    const QByteArray antes = qgetenv("PGSSLROOTCERT");
    qputenv("PGSSLROOTCERT", raiz.toUtf8());
    {
        const testsupport::ConTls completa("verify-full");
        Connection verificada;
        verificada.open(db_->connectionString());
        esCifrada(verificada);
    }
    habia ? qputenv("PGSSLROOTCERT", antes) : qunsetenv("PGSSLROOTCERT");
}

// A typed call, a call returning a cursor, a statement with values and the
// windows' transaction with its commit, one after another on one encrypted
// session, which stays the same session throughout: with TLS records read
// whole, and read in part (LecturasTlsCortas), the rest held decrypted.
TEST_F(TlsTest, CallsStatementsAndACommitRunOverTls)
{
    for (const bool cortas : {false, true}) {
        SCOPED_TRACE(cortas ? "records read in part" : "records read whole");
        db_->exec(s("DELETE FROM registro"));
        Connection c;
        c.open(db_->connectionString());
        esCifrada(c);
        const QString pid = pidDe(c);
        std::optional<LecturasTlsCortas> lecturas;
        if (cortas)
            lecturas.emplace();

        Command suma(c, s("prueba_suma"));
        suma.append(s("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
        suma.append(s("@xtexto"), DataType::VarChar, Direction::Input, 10, s("tipada"));
        suma.appendDecimal(s("@xmonto"), DataType::Decimal, Direction::Input, 9, 3, s("2"));
        suma.appendDecimal(s("@xtotal"), DataType::Numeric, Direction::InputOutput, 12, 3, s("5"));
        suma.execute();
        EXPECT_EQ(suma.value(s("@RETURN_VALUE")).toString().trimmed(), s("6"));
        EXPECT_EQ(suma.value(s("@xtotal")).value<Decimal>(), *Decimal::parse(s("7")));

        RecordSet cursor = c.execute(s("prueba_cursor 2"));
        ASSERT_EQ(cursor.recordCount(), 4);
        cursor.moveLast();
        EXPECT_EQ(cursor.value(s("nombre")), QVariant(s("fila 5")));

        c.execute(s("INSERT INTO registro VALUES (8, $1)"), {s("sentencia")});

        c.beginTrans();
        c.execute(s("prueba_suma 'en la transacción', 1, 0"));
        EXPECT_EQ(db_->poll(s("SELECT count(*) FROM registro WHERE n = 17")), s("0")); // not yet committed
        c.commitTrans();

        if (lecturas) {
            EXPECT_GT(lecturas->retenidas(), 0) << "no answer was held by TLS";
        }
        lecturas.reset();
        EXPECT_EQ(registro(), s("6|tipada;8|sentencia;17|en la transacción"));
        EXPECT_EQ(pidDe(c), pid);
        EXPECT_EQ(testsupport::cifradaSegunServidor(*db_, pid), s("t"));
    }
}

// An answer of several megabytes: hundreds of TLS records, each read while
// the call waits for the rest. Every row arrives, whole and in order, as a
// call's rows and as a statement's single value: with the records read
// whole, and read in part (LecturasTlsCortas), the rest of each held
// decrypted.
TEST_F(TlsTest, AnAnswerOfSeveralMegabytesArrivesWholeOverTls)
{
    constexpr int Filas = 40000;           // about 8 MB
    constexpr int Largo = 3 * 1024 * 1024; // 6 MB in UTF-8
    for (const bool cortas : {false, true}) {
        SCOPED_TRACE(cortas ? "records read in part" : "records read whole");
        Connection c;
        c.open(db_->connectionString());
        esCifrada(c);
        std::optional<LecturasTlsCortas> lecturas;
        if (cortas)
            lecturas.emplace();
        RecordSet rs = c.execute(s("prueba_grande %1").arg(Filas));
        const RecordSet uno = c.execute(s("SELECT repeat('ñ', %1) AS texto").arg(Largo));
        if (lecturas) {
            EXPECT_GT(lecturas->retenidas(), 0) << "no answer was held by TLS";
        }
        lecturas.reset();

        ASSERT_EQ(rs.recordCount(), Filas);
        int leidas = 0;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            ++leidas;
            const QString esperado(200, QChar(u'A' + leidas % 26));
            if (rs.value(s("numero")).toInt() != leidas || rs.value(s("texto")).toString() != esperado) {
                ADD_FAILURE() << "row " << leidas << " differs";
                break;
            }
        }
        EXPECT_EQ(leidas, Filas);
        EXPECT_EQ(uno.value(0).toString(), QString(Largo, QChar(u'ñ')));
    }
}

// A typed call on an encrypted session, through a path that freezes while
// the call waits on a lock (ProxyCorte::congelaTodas: the proxy cannot see
// the batches inside TLS, so it freezes the whole connection): nothing
// passes any more, either way, and nothing is closed. The lock then goes,
// and the call's process commits (its answers stop on the way), or the
// server ends that process first; with no new session passing either, the
// lock is kept until the program has told the call's end. The program
// finds the silence out and tells what became of the work as over a path
// in the clear: committed, though its answers never came, it is done and
// must not run again; ended before its commit, rolled back; with no session
// that can reach the server, unknown. The pointer shows the wait
// meanwhile, and comes back.
void TlsTest::llamadaCongelada(const Congelada& caso)
{
    QStringList espera;
    const testsupport::AvisosDeRespuesta avisos(
        [&](bool esperando, const AnswerWaitHook&) { espera << (esperando ? s("espera") : s("fin")); });
    const testsupport::EsperaCorta corta(std::chrono::seconds(2));
    testsupport::ProxyCorte proxy;
    const QString porProxy = db_->connectionStringAt(proxy.puerto());
    Connection c;
    c.open(porProxy);
    esCifrada(c);
    const QString pid = pidDe(c);
    db_->exec(s("BEGIN; SELECT pg_advisory_xact_lock(7)"));
    testsupport::LlamadaBloqueada llamada(c, *db_, pid);
    proxy.congelaTodas(caso.tambienNuevas);
    if (caso.terminaProceso) {
        EXPECT_EQ(db_->poll(s("SELECT pg_terminate_backend(%1, 60000)").arg(pid)), s("t"));
    }
    if (!caso.tambienNuevas)
        db_->exec(s("COMMIT"));
    EXPECT_FALSE(proxy.cortaSiTarda(std::chrono::seconds(150), [&] { llamada.espera(); }));
    if (caso.tambienNuevas) {
        // The call's process, still at work, goes on once the lock goes.
        db_->exec(s("COMMIT"));
        while (db_->poll(s("SELECT count(*) FROM registro")) != s("1"))
            std::this_thread::yield();
    }
    EXPECT_EQ(llamada.otroError(), QString());
    ASSERT_TRUE(llamada.perdida().has_value()) << "the call was not told lost";
    EXPECT_EQ(int(*llamada.perdida()), int(caso.perdida));
    EXPECT_EQ(c.state(), caso.perdida == LostWork::CommittedUnanswered ? Connection::StateOpen
                                                                       : Connection::StateClosed);
    EXPECT_EQ(registro(), caso.escrito);
    EXPECT_EQ(espera, (QStringList{s("espera"), s("fin")}));
}

TEST_F(TlsTest, AFrozenEncryptedPathWhoseCallCommitsIsToldDoneAndUnanswered)
{
    llamadaCongelada({false, false, LostWork::CommittedUnanswered, s("5|recargada")});
}

TEST_F(TlsTest, AFrozenEncryptedPathWhoseCallTheServerEndsIsToldRolledBack)
{
    llamadaCongelada({false, true, LostWork::RolledBack, QString()});
}

TEST_F(TlsTest, AFrozenEncryptedPathThatTakesNoNewSessionIsToldUnknown)
{
    llamadaCongelada({true, false, LostWork::Unknown, s("5|recargada")});
}

// A session the server ended while it was idle: its end (the server's last
// message, then the connection's) waits on the socket, encrypted. The next
// call finds the session lost before it sends anything: nothing of it ran.
// With TLS records read whole, and read in part (LecturasTlsCortas).
TEST_F(TlsTest, ASessionEndedWhileIdleIsFoundLostBeforeTheCallIsSent)
{
    for (const bool cortas : {false, true}) {
        SCOPED_TRACE(cortas ? "records read in part" : "records read whole");
        db_->exec(s("DELETE FROM registro"));
        Connection c;
        c.open(db_->connectionString());
        esCifrada(c);
        ASSERT_EQ(db_->poll(s("SELECT pg_terminate_backend(%1, 60000)").arg(pidDe(c))), s("t"));
        std::optional<LecturasTlsCortas> lecturas;
        if (cortas)
            lecturas.emplace();
        std::optional<LostWork> perdida;
        try {
            c.execute(s("prueba_suma 'ociosa', 1, 0"));
        } catch (const DbError& e) {
            EXPECT_TRUE(e.connectionLost()) << e.description().toStdString();
            perdida = e.lostWork();
        }
        lecturas.reset();
        ASSERT_TRUE(perdida.has_value()) << "the session was not found lost";
        EXPECT_EQ(int(*perdida), int(LostWork::NotSent));
        EXPECT_EQ(c.state(), Connection::StateClosed);
        EXPECT_EQ(registro(), QString());
    }
}
