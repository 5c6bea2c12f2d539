// The data-access layer against the real server when the server or the
// path to it fails: a server going down or coming back, TLS refused, a
// session lost or ended, work whose answer is lost around its commit, a
// path that freezes, a procedure made anew under a call.
#include "conexionprueba.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/answerwait.h"
#include "platform/db/dberror.h"
#include "platform/db/serverwait.h"
#include "esperacorta.h"
#include "proxycorte.h"
#include "qtprint.h"
#include "testdb.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace platform::db;
using namespace conexionprueba;
using platform::Decimal;
using testsupport::TestDatabase;

// Which failures of an opening are a server going down or coming back,
// waited for, and which are told at once.
TEST(ServerComingBack, WaitsOnlyForAServerGoingDownOrComingBack)
{
    using platform::db::DbError;
    struct Case {
        const char* what;
        DbError error;
        bool waits;
    };
    const Case cases[] = {
        {"nothing answers", DbError(err::CannotConnect, s("no responde"), DbError::ServerSource), true},
        {"starting up, shutting down, recovering",
         DbError::refusedAtOpening(s("no acepta sesiones"), s("57P03")), true},
        {"ended as the server shut down", DbError::refusedAtOpening(s("terminada"), s("57P01")), true},
        {"ended as the server crashed", DbError::refusedAtOpening(s("terminada"), s("57P02")), true},
        {"password refused", DbError::refusedAtOpening(s("clave"), s("28P01")), false},
        {"no such database", DbError::refusedAtOpening(s("base"), s("3D000")), false},
        {"too many sessions", DbError::refusedAtOpening(s("llena"), s("53300")), false},
        {"a setting of the program's", DbError::badSetting(s("DUROZ_SSLMODE")), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::db::detail::serverComingBack(c.error), c.waits) << c.what;
}

// Every wait of one action shares one deadline, from its first: once it
// has passed, an opening makes a single short try, never a fresh wait; an
// opening that gets its session ends the wait, and the next has the whole
// bound again. Outside an action each opening has its own.
TEST(ServerComingBack, TheWaitsOfOneActionShareOneDeadline)
{
    using platform::db::DbError;
    using platform::db::detail::openForProgram;
    using platform::db::detail::OpeningTry;
    const testsupport::EsperaCorta corta(std::chrono::seconds(2));
    QList<int> segundos;
    const auto falla = [&](const OpeningTry& t) {
        segundos << t.seconds;
        throw DbError(err::CannotConnect, QStringLiteral("no responde"), DbError::ServerSource);
    };
    const auto abre = [&](const OpeningTry& t) { segundos << t.seconds; };
    {
        const platform::db::OneServerWait unaAccion;
        EXPECT_THROW(openForProgram(30, falla), DbError);
        ASSERT_FALSE(segundos.isEmpty());
        EXPECT_EQ(segundos.first(), 2);
        segundos.clear();
        EXPECT_THROW(openForProgram(30, falla), DbError);
        openForProgram(30, abre);
        openForProgram(30, abre);
        const int ultimo = platform::db::detail::LastTrySeconds;
        EXPECT_EQ(segundos, (QList<int>{ultimo, ultimo, 2}));
    }
    segundos.clear();
    EXPECT_THROW(openForProgram(30, falla), DbError);
    openForProgram(30, abre);
    ASSERT_FALSE(segundos.isEmpty());
    EXPECT_EQ(segundos.first(), 2);
    EXPECT_EQ(segundos.last(), 2);
}

// The wait shows while an opening waits, not only once a try failed: a try
// that hangs shows once it has waited a moment, and an opening after a wait
// of the same action shows at once; an opening answered at once shows
// nothing.
TEST(ServerComingBack, AnOpeningThatWaitsShowsFromItsFirstMoment)
{
    using platform::db::DbError;
    using platform::db::detail::openForProgram;
    using platform::db::detail::OpeningTry;
    const testsupport::EsperaCorta corta(std::chrono::seconds(1));
    const testsupport::AvisosDeEspera avisos;
    openForProgram(30, [](const OpeningTry&) {});
    EXPECT_TRUE(avisos.avisos().isEmpty());
    openForProgram(30, [&](const OpeningTry& t) {
        EXPECT_TRUE(avisos.avisos().isEmpty());
        t.slow();
        EXPECT_EQ(avisos.avisos(), QList<bool>{true});
    });
    EXPECT_EQ(avisos.avisos(), (QList<bool>{true, false}));
    const platform::db::OneServerWait unaAccion;
    EXPECT_THROW(openForProgram(30,
                                [](const OpeningTry&) {
                                    throw DbError(err::CannotConnect, QStringLiteral("no responde"),
                                                  DbError::ServerSource);
                                }),
                 DbError);
    const qsizetype antes = avisos.avisos().size();
    openForProgram(30, [&](const OpeningTry&) { EXPECT_EQ(avisos.avisos().size(), antes + 1); });
    EXPECT_EQ(avisos.avisos().mid(antes), (QList<bool>{true, false}));
}

// An opening no restart of the server mends is told at once, without the
// wait for a server coming back: a server name that does not resolve. A
// refused connection is still waited for.
TEST(ServerComingBack, AServerNameThatDoesNotResolveIsToldAtOnce)
{
    using platform::db::DbError;
    const testsupport::EsperaCorta corta(std::chrono::seconds(1));
    struct Caso {
        QString destino;
        bool espera;
    };
    const Caso casos[] = {
        {s("nohay.invalid,5432"), false},
        {s("127.0.0.1,1"), true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.destino.toStdString());
        const testsupport::AvisosDeEspera avisos;
        Connection c;
        int numero = 0;
        try {
            c.openWaiting(s("Provider=sqloledb;Data Source=%1;Initial Catalog=x;User id=duroz;Password=x")
                              .arg(caso.destino),
                          30);
        } catch (const DbError& e) {
            numero = e.number();
        }
        EXPECT_EQ(numero, err::CannotConnect);
        EXPECT_EQ(!avisos.avisos().isEmpty(), caso.espera);
    }
}

namespace {

// A listener on a port of its own that plays a server's first answer to
// a connection that asks for TLS: `respuesta` ('N': no TLS here), or none,
// closing the connection as soon as it comes (a server going down, a
// tunnel whose far side is away). Until its end.
class PrimeraRespuesta {
public:
    explicit PrimeraRespuesta(std::optional<char> respuesta) : respuesta_(respuesta)
    {
        escucha_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof a;
        if (::bind(escucha_, reinterpret_cast<sockaddr*>(&a), largo) != 0 || ::listen(escucha_, 16) != 0 ||
            ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&a), &largo) != 0)
            throw std::runtime_error("cannot listen");
        puerto_ = ntohs(a.sin_port);
        hilo_ = std::thread([this] { atiende(); });
    }
    ~PrimeraRespuesta()
    {
        fin_ = true;
        ::shutdown(escucha_, SHUT_RDWR);
        hilo_.join();
        ::close(escucha_);
        for (int c : abiertas_)
            ::close(c);
    }
    PrimeraRespuesta(const PrimeraRespuesta&) = delete;
    PrimeraRespuesta& operator=(const PrimeraRespuesta&) = delete;
    int puerto() const { return puerto_; }

private:
    void atiende()
    {
        while (!fin_) {
            const int c = ::accept(escucha_, nullptr, nullptr);
            if (c < 0)
                return;
            if (!respuesta_) {
                ::close(c);
                continue;
            }
            char pedido[8];
            std::size_t leidos = 0;
            while (leidos < sizeof pedido) {
                const ssize_t n = ::recv(c, pedido + leidos, sizeof pedido - leidos, 0);
                if (n <= 0)
                    break;
                leidos += std::size_t(n);
            }
            ::send(c, &*respuesta_, 1, MSG_NOSIGNAL);
            abiertas_.push_back(c);
        }
    }

    std::optional<char> respuesta_;
    int escucha_ = -1;
    int puerto_ = 0;
    std::atomic<bool> fin_ = false;
    std::vector<int> abiertas_;
    std::thread hilo_;
};

// Restores an environment variable at its end.
class Variable {
public:
    Variable(const char* nombre, const QByteArray& valor)
        : nombre_(nombre)
        , habia_(qEnvironmentVariableIsSet(nombre))
        , antes_(qgetenv(nombre))
    {
        valor.isNull() ? qunsetenv(nombre) : qputenv(nombre, valor);
    }
    ~Variable() { habia_ ? qputenv(nombre_, antes_) : qunsetenv(nombre_); }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

private:
    const char* nombre_;
    bool habia_;
    QByteArray antes_;
};

} // namespace

// A connection that asks for TLS the server cannot give it (DUROZ_SSLMODE
// require against a server that offers none, verify-ca or verify-full
// without the root certificate or with one that did not sign the
// server's) is told at once, without the wait for a server coming back, as
// a setting of the program's: in Spanish, naming the encryption (TLS), with
// libpq's own words after it. A connection only closed while it set up
// TLS (a server going down) is still waited for; with the right root
// certificate, it opens.
TEST_F(ConnectionTest, ATlsRefusalIsToldAtOnceWithItsReason)
{
    const testsupport::EsperaCorta corta(std::chrono::seconds(2));
    const PrimeraRespuesta sinTls('N');
    const PrimeraRespuesta cierra(std::nullopt);
    const QString raiz = qEnvironmentVariable("DUROZ_TEST_TLS_RAIZ");
    ASSERT_TRUE(QFileInfo::exists(raiz)) << "DUROZ_TEST_TLS_RAIZ: " << raiz.toStdString();
    const QString alServidor = db_->connectionString();
    const QString alPuerto = s("Provider=sqloledb;Data Source=127.0.0.1,%1;Initial Catalog=x;User id=duroz;"
                               "Password=x");
    struct Caso {
        const char* nombre;
        const char* modo;
        QString destino;
        QByteArray raiz; // PGSSLROOTCERT
        QString razon;   // in the description; empty: no refusal
        bool espera;     // a wait for the server shows
        bool abre;
    };
    const Caso casos[] = {
        {"a server that offers no TLS", "require", alPuerto.arg(sinTls.puerto()), "/nonexistent/root.crt",
         s("el servidor no ofrece conexiones cifradas."), false, false},
        {"no root certificate", "verify-full", alServidor, "/nonexistent/root.crt",
         s("falta el certificado raíz"), false, false},
        // The server's own certificate, which is no authority.
        {"a root certificate that did not sign the server's", "verify-ca", alServidor,
         QFileInfo(raiz).dir().filePath(s("servidor.crt")).toLocal8Bit(),
         s("no está firmado por la autoridad"), false, false},
        {"closed while it set up TLS",
         "require",
         alPuerto.arg(cierra.puerto()),
         "/nonexistent/root.crt",
         {},
         true,
         false},
        {"the right root certificate", "verify-full", alServidor, raiz.toLocal8Bit(), {}, false, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const Variable modo("DUROZ_SSLMODE", caso.modo);
        const Variable certificado("PGSSLROOTCERT", caso.raiz);
        const testsupport::AvisosDeEspera avisos;
        Connection c;
        std::optional<DbError> error;
        try {
            c.openWaiting(caso.destino, 30);
        } catch (const DbError& e) {
            error = e;
        }
        EXPECT_EQ(!avisos.avisos().isEmpty(), caso.espera);
        EXPECT_EQ(!error.has_value(), caso.abre);
        if (!error)
            continue;
        EXPECT_EQ(error->number(), err::CannotConnect);
        EXPECT_EQ(error->badSetting(), !caso.razon.isEmpty()) << error->description().toStdString();
        if (caso.razon.isEmpty())
            continue;
        const QString dice = error->description();
        EXPECT_TRUE(dice.startsWith(s("DUROZ_SSLMODE=%1 exige una conexión cifrada (TLS) con el servidor de "
                                      "datos en ")
                                        .arg(QString::fromLatin1(caso.modo))))
            << dice.toStdString();
        EXPECT_TRUE(dice.contains(caso.razon)) << dice.toStdString();
    }
}

TEST_F(ConnectionTest, TransportSecurityComesFromTheEnvironment)
{
    const bool serverHasTls = db_->scalar(s("SHOW ssl")) == s("on");
    const QString inUse = s("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()");
    struct Case {
        const char* mode;
        int error;      // when the server has TLS
        int errorNoTls; // when it has not
        bool encrypted;
    };
    const Case cases[] = {
        {"", 0, 0, serverHasTls}, // prefer
        {"disable", 0, 0, false},
        {"Require", 0, err::CannotConnect, true},
        {"verify-full", err::CannotConnect, err::CannotConnect, true}, // no root certificate
        {"siempre", err::CannotConnect, err::CannotConnect, false},
    };
    const QByteArray before = qgetenv("DUROZ_SSLMODE");
    const QByteArray rootBefore = qgetenv("PGSSLROOTCERT");
    qputenv("PGSSLROOTCERT", "/nonexistent/root.crt");
    for (const Case& c : cases) {
        qputenv("DUROZ_SSLMODE", c.mode);
        Connection other;
        QString description;
        const int error = errorOf([&] { other.open(db_->connectionString()); }, &description);
        EXPECT_EQ(error, serverHasTls ? c.error : c.errorNoTls) << c.mode;
        if (QByteArray(c.mode) == "siempre") {
            EXPECT_TRUE(description.contains(s("DUROZ_SSLMODE"))) << description.toStdString();
        }
        if (error == 0) {
            EXPECT_EQ(other.execute(inUse).value(0), QVariant(c.encrypted)) << c.mode;
        }
    }
    for (const auto& [name, value] :
         {std::pair{"DUROZ_SSLMODE", before}, std::pair{"PGSSLROOTCERT", rootBefore}})
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
}

TEST_F(ConnectionTest, ClosedAndUnreachableConnections)
{
    Connection never;
    EXPECT_EQ(never.state(), Connection::StateClosed);
    EXPECT_EQ(errorOf([&] { never.execute(s("SELECT 1")); }), err::ConnectionClosed);
    conn_.close();
    EXPECT_EQ(errorOf([&] { conn_.execute(s("Retornafecha")); }), err::ConnectionClosed);
    EXPECT_EQ(errorOf([&] { Command(conn_, s("prueba_nada")).execute(); }), err::ConnectionClosed);
    EXPECT_EQ(errorOf([&] { conn_.beginTrans(); }), err::ConnectionClosed);

    Connection nowhere;
    EXPECT_EQ(errorOf([&] {
                  nowhere.open(s("Provider=sqloledb;Data Source=127.0.0.1,1;Initial Catalog=x;"
                                 "User id=duroz;Password=x"),
                               86400);
              }),
              err::CannotConnect);
    EXPECT_EQ(nowhere.state(), Connection::StateClosed);

    QString wrongPassword = db_->connectionString();
    wrongPassword.replace(s(testsupport::ProductPassword), s("otra"));
    QString description;
    EXPECT_EQ(errorOf([&] { nowhere.open(wrongPassword); }, &description), err::LoginFailed);
    EXPECT_FALSE(description.contains(s("LOCATION"))) << description.toStdString();
    QString noDatabase = db_->connectionString();
    noDatabase.replace(db_->name(), s("no_existe"));
    // A database the server does not have: refused by the server, not out
    // of reach.
    EXPECT_EQ(errorOf([&] { nowhere.open(noDatabase); }, &description), err::LoginFailed);
    EXPECT_TRUE(description.contains(s("no_existe"))) << description.toStdString();
}

TEST_F(ConnectionTest, LostConnectionClosesSoTheNextCallReports3704)
{
    const QString pid = conn_.execute(s("SELECT pg_backend_pid() AS pid")).value(0).toString();
    db_->exec(s("SELECT pg_terminate_backend(%1)").arg(pid));
    EXPECT_EQ(errorOf([&] { conn_.execute(s("SELECT 1")); }), err::CannotConnect);
    EXPECT_EQ(conn_.state(), Connection::StateClosed);
    EXPECT_EQ(errorOf([&] { conn_.execute(s("SELECT 1")); }), err::ConnectionClosed);
}

// A session the server ends is a lost connection on every path, found idle
// (ended from outside before the statement) or while the statement runs:
// CannotConnect, never the server's words as a server error; the connection
// is closed, so the next call reports 3704, and nothing of the cut
// statement stays. Only that is: a refusal, a cancel or a failure leaves the
// session open.
TEST_F(ConnectionTest, ASessionTheServerEndsIsALostConnectionOnEveryPathAndOnlyThatIs)
{
    struct Path {
        const char* name;
        std::function<void(Connection&, bool cut)> run;
    };
    const auto text = [](Connection& c, bool cut) {
        c.execute(cut ? s("prueba_corta") : s("prueba_eco 'x'"));
    };
    const std::vector<Path> paths = {
        {"statement",
         [](Connection& c, bool cut) {
             c.execute(cut ? s("SELECT * FROM proc.prueba_corta()") : s("SELECT 1"));
         }},
        {"statement with values",
         [](Connection& c, bool cut) {
             c.execute(cut ? s("SELECT * FROM proc.prueba_corta() WHERE $1 = 1") : s("SELECT $1"), {1});
         }},
        {"call text", text},
        {"typed call with a time-out",
         [](Connection& c, bool cut) {
             Command cmd(c, cut ? s("prueba_corta") : s("prueba_eco"));
             cmd.setCommandTimeout(900);
             if (!cut)
                 cmd.append(s("@xtexto"), DataType::VarChar, Direction::Input, 10, s("x"));
             cmd.execute();
         }},
        {"call returning a cursor",
         [](Connection& c, bool cut) { c.execute(cut ? s("prueba_corta_cursor") : s("prueba_cursor 1")); }},
        {"inside a transaction",
         [text](Connection& c, bool cut) {
             c.beginTrans();
             c.execute(s("INSERT INTO registro VALUES (-2, 'en la transacción')"));
             text(c, cut);
         }},
        {"commit",
         [](Connection& c, bool cut) {
             c.beginTrans();
             c.execute(s("INSERT INTO registro VALUES (-2, 'en la transacción')"));
             if (cut)
                 c.execute(s("SELECT pg_terminate_backend(pg_backend_pid())"));
             c.commitTrans();
         }},
    };
    for (const Path& path : paths) {
        for (const bool cut : {false, true}) {
            SCOPED_TRACE(std::string(path.name) + (cut ? ", while it runs" : ", idle"));
            Connection c;
            c.open(db_->connectionString());
            c.execute(s("SELECT 1")); // the session's first statement is behind it
            if (!cut) {
                const QString pid = c.execute(s("SELECT pg_backend_pid() AS pid")).value(0).toString();
                ASSERT_EQ(db_->scalar(s("SELECT pg_terminate_backend(%1, 60000)").arg(pid)), s("t"));
            }
            QString description;
            EXPECT_EQ(errorOf([&] { path.run(c, cut); }, &description), err::CannotConnect)
                << description.toStdString();
            EXPECT_EQ(c.state(), Connection::StateClosed);
            EXPECT_EQ(c.inTransaction(), false);
            EXPECT_EQ(errorOf([&] { c.execute(s("SELECT 1")); }), err::ConnectionClosed);
            EXPECT_EQ(registro(), QString());
        }
    }

    // What the server refuses, cancels or fails on a live session is none:
    // the session stays open.
    conn_.execute(s("SELECT 1"));
    const std::vector<std::pair<QString, int>> others = {
        {s("SELECT 1/0"), err::ServerError},
        {s("SELECT * FROM no_existe"), err::ServerError},
        {s("prueba_mitad 3"), err::ServerError},
    };
    for (const auto& [statement, number] : others) {
        SCOPED_TRACE(statement.toStdString());
        EXPECT_EQ(errorOf([&] { conn_.execute(statement); }), number);
        EXPECT_EQ(conn_.state(), Connection::StateOpen);
    }
    Command cmd(conn_, s("prueba_lenta"));
    cmd.setCommandTimeout(1);
    EXPECT_EQ(errorOf([&] { cmd.execute(); }), err::Timeout);
    EXPECT_EQ(conn_.state(), Connection::StateOpen);
    EXPECT_EQ(conn_.execute(s("SELECT 2 AS n")).value(0), QVariant(2));
}

// What became of a lost session's work, as the data layer tells it (the
// error trap decides by it whether to run the work again): work on a
// session found gone before it was sent never started; cut while it ran,
// work that only reads wrote nothing, and work that writes rolled back,
// leaving nothing behind.
TEST_F(ConnectionTest, ALostSessionSaysWhatBecameOfItsWork)
{
    struct Caso {
        const char* nombre;
        bool ociosa;
        std::function<void(Connection&)> run;
        LostWork work;
    };
    const Caso casos[] = {
        {"ended while idle", true, [](Connection& c) { c.execute(s("prueba_suma 'x', 1, 0")); },
         LostWork::NotSent},
        {"a call that only reads", false, [](Connection& c) { c.execute(s("prueba_lee_corta")); },
         LostWork::NothingWritten},
        {"a call that writes", false, [](Connection& c) { c.execute(s("prueba_corta")); },
         LostWork::RolledBack},
        {"a statement", false, [](Connection& c) { c.execute(s("SELECT * FROM proc.prueba_corta()")); },
         LostWork::RolledBack},
        {"a call returning a cursor", false, [](Connection& c) { c.execute(s("prueba_corta_cursor")); },
         LostWork::RolledBack},
        {"inside a transaction", false,
         [](Connection& c) {
             c.beginTrans();
             c.execute(s("prueba_suma 'x', 1, 0"));
             c.execute(s("prueba_lee_corta"));
         },
         LostWork::RolledBack},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Connection c;
        c.open(db_->connectionString());
        const QString pid = c.execute(s("SELECT pg_backend_pid() AS pid")).value(0).toString();
        if (caso.ociosa) {
            ASSERT_EQ(db_->scalar(s("SELECT pg_terminate_backend(%1, 60000)").arg(pid)), s("t"));
        }
        try {
            caso.run(c);
            ADD_FAILURE() << "the session was not lost";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.connectionLost()) << e.description().toStdString();
            EXPECT_EQ(int(e.lostWork()), int(caso.work));
            // Told in the program's words, as an administrator's end of the
            // session when the server said so (a restore over the database
            // in use ends them so), never in the server's.
            EXPECT_EQ(e.description(), caso.ociosa
                                           ? s("Se perdió la conexión con el servidor.")
                                           : s("Se perdió la conexión con el servidor: el administrador "
                                               "terminó la sesión o detuvo el servidor."));
        }
        EXPECT_EQ(c.state(), Connection::StateClosed);
        EXPECT_EQ(registro(), QString());
    }
}

namespace {

// prueba_suma as a typed call ("tipada", 2 added to a total of 5): its
// return value, and whether the total came back as 7.
QString sumaTipada(Connection& c)
{
    Command cmd(c, s("prueba_suma"));
    cmd.append(s("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
    cmd.append(s("@xtexto"), DataType::VarChar, Direction::Input, 20, s("tipada"));
    cmd.appendDecimal(s("@xmonto"), DataType::Decimal, Direction::Input, 9, 3, s("2"));
    cmd.appendDecimal(s("@xtotal"), DataType::Numeric, Direction::InputOutput, 12, 3, s("5"));
    cmd.execute();
    const bool siete = cmd.value(s("@xtotal")).value<Decimal>() == *Decimal::parse(s("7"));
    return cmd.value(s("@RETURN_VALUE")).toString().trimmed() + (siete ? s("|7") : s("|otro"));
}

} // namespace

// A session lost after the server committed the work but before its
// answer arrived (as when an administrator ends a session whose commit
// waits for a standby): the data layer asks the server, on a new session,
// what became of the transaction, and hands the answer over as if it had
// arrived; the work is done once. Lost before the commit, the work rolled
// back: the loss is told as such, and nothing stays. Work that wrote
// nothing keeps its answer either way.
TEST_F(ConnectionTest, WorkWhoseAnswerIsLostAroundItsCommitIsKnownDoneOnceOrRolledBack)
{
    qputenv("DUROZ_SSLMODE", "disable");
    testsupport::ProxyCorte proxy;
    const QString porProxy = db_->connectionStringAt(proxy.puerto());
    struct Caso {
        const char* nombre;
        QByteArray marca;
        // Runs the work; what it answered, for the case to check.
        std::function<QString(Connection&)> run;
        QString respuesta;
        QString escrito;
    };
    const Caso casos[] = {
        {"a typed call", "tipada", sumaTipada, s("6|7"), s("6|tipada")},
        {"a call text", "texto",
         [](Connection& c) -> QString {
             return c.execute(s("prueba_nada 'texto'")).recordCount() == 0 ? s("vacía") : s("filas");
         },
         s("vacía"), s("0|texto")},
        {"a statement", "sentencia",
         [](Connection& c) -> QString {
             c.execute(s("INSERT INTO registro VALUES (4, $1)"), {s("sentencia")});
             return s("hecho");
         },
         s("hecho"), s("4|sentencia")},
        {"a call returning a cursor", "FETCH",
         [](Connection& c) -> QString {
             RecordSet rs = c.execute(s("prueba_escribe_cursor 'cursor'"));
             return rs.value(0).toString();
         },
         s("cursor"), s("3|cursor")},
        // The commit's batch stores its mark before its COMMIT.
        {"the windows' transaction", "anota_llamada",
         [](Connection& c) -> QString {
             c.beginTrans();
             c.execute(s("prueba_nada 'transacción'"));
             c.commitTrans();
             return s("hecho");
         },
         s("hecho"), s("0|transacción")},
        {"work that wrote nothing", "nada",
         [](Connection& c) -> QString { return c.execute(s("prueba_eco 'nada'")).value(0).toString(); },
         s("nada"), QString()},
    };
    for (const auto corte :
         {testsupport::ProxyCorte::Corte::TrasCommit, testsupport::ProxyCorte::Corte::AntesDelCommit}) {
        const bool tras = corte == testsupport::ProxyCorte::Corte::TrasCommit;
        for (const Caso& caso : casos) {
            SCOPED_TRACE(std::string(caso.nombre) + (tras ? ", after the commit" : ", before the commit"));
            db_->exec(s("DELETE FROM registro"));
            Connection c;
            c.open(porProxy);
            const QString pid = c.execute(s("SELECT pg_backend_pid() AS pid")).value(0).toString();
            proxy.arma(corte, caso.marca);
            const bool escribe = !caso.escrito.isEmpty();
            try {
                EXPECT_EQ(caso.run(c), caso.respuesta);
                EXPECT_TRUE(tras || !escribe) << "the answer of work rolled back was handed over";
                EXPECT_EQ(c.state(), Connection::StateOpen);
                EXPECT_NE(c.execute(s("SELECT pg_backend_pid() AS pid")).value(0).toString(), pid);
            } catch (const DbError& e) {
                EXPECT_FALSE(tras || !escribe) << e.description().toStdString();
                EXPECT_TRUE(e.connectionLost());
                EXPECT_EQ(int(e.lostWork()), int(LostWork::RolledBack));
                EXPECT_EQ(c.state(), Connection::StateClosed);
            }
            EXPECT_TRUE(proxy.cortado());
            EXPECT_EQ(registro(), tras ? caso.escrito : QString());
        }
    }
    qunsetenv("DUROZ_SSLMODE");
}

// Only the program's side of the connection is cut (a tunnel, a NAT or a
// pooler drops it) while the call waits on a lock another session holds:
// the server's process goes on and would write once the lock is free. The
// data layer ends that process and waits until it is gone before it tells
// what became of the work: not committed, nothing written, whatever comes
// after. Where no new session can be opened to find that out, it cannot
// tell, and says so: the old process is left, and writes once the lock is
// free; the work is never told done, nor rolled back.
TEST_F(ConnectionTest, ACallCutOnTheProgramsSideIsEndedOnTheServerBeforeItsOutcomeIsTold)
{
    qputenv("DUROZ_SSLMODE", "disable");
    testsupport::ProxyCorte proxy;
    const QString porProxy = db_->connectionStringAt(proxy.puerto());
    for (const bool sinSesiones : {false, true}) {
        SCOPED_TRACE(sinSesiones ? "new sessions refused" : "the server takes new sessions");
        db_->exec(s("DELETE FROM registro"));
        Connection c;
        c.open(porProxy);
        const QString pid = c.execute(s("SELECT pg_backend_pid() AS pid")).value(0).toString();
        db_->exec(s("BEGIN; SELECT pg_advisory_xact_lock(7)"));
        std::optional<LostWork> perdida;
        std::thread llamada([&] {
            try {
                c.execute(s("prueba_recargada 5"));
            } catch (const DbError& e) {
                if (e.connectionLost())
                    perdida = e.lostWork();
            }
        });
        while (
            db_->poll(s("SELECT count(*) FROM pg_stat_activity WHERE pid = %1 AND wait_event_type = 'Lock'")
                          .arg(pid)) != s("1"))
            std::this_thread::yield();
        if (sinSesiones)
            db_->poll(s("ALTER DATABASE %1 CONNECTION LIMIT 0").arg(db_->name()));
        proxy.cortaLadoPrograma();
        llamada.join();
        db_->poll(s("ALTER DATABASE %1 CONNECTION LIMIT -1").arg(db_->name()));
        ASSERT_TRUE(perdida.has_value());
        EXPECT_EQ(int(*perdida), int(sinSesiones ? LostWork::Unknown : LostWork::RolledBack));
        EXPECT_EQ(c.state(), Connection::StateClosed);
        EXPECT_EQ(db_->poll(s("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(pid)),
                  sinSesiones ? s("1") : s("0"));
        db_->exec(s("COMMIT"));
        if (sinSesiones) {
            while (db_->poll(s("SELECT count(*) FROM registro")) != s("1"))
                std::this_thread::yield();
            db_->poll(s("SELECT pg_terminate_backend(%1, 60000)").arg(pid));
        }
        EXPECT_EQ(registro(), sinSesiones ? s("5|recargada") : QString());
    }
    qunsetenv("DUROZ_SSLMODE");
}

// A typed call whose answers stop while its socket stays open: the path
// to the server freezes and closes nothing (a tunnel on the program's
// machine whose far side goes silent; its own end answers the socket's
// probes). The data layer finds out, by a second session, that the
// server's process no longer works at the call, and tells what became of
// it as it tells every loss: committed with its answers, handed over as
// if they had arrived; not committed, rolled back; with no session that
// can reach the server, unknown (the work, done, is not run again). The
// pointer shows the wait meanwhile, and comes back.
TEST_F(ConnectionTest, ACallWhoseAnswersStopOnAFrozenPathIsToldAsEveryLoss)
{
    using Corte = testsupport::ProxyCorte::Corte;
    using Fin = testsupport::ProxyCorte::Fin;
    qputenv("DUROZ_SSLMODE", "disable");
    QStringList espera;
    const testsupport::AvisosDeRespuesta avisos(
        [&](bool esperando, const AnswerWaitHook&) { espera << (esperando ? s("espera") : s("fin")); });
    struct Caso {
        const char* nombre;
        Corte corte;
        Fin fin;
        std::optional<LostWork> perdida; // none: the answer arrives
        QString escrito;
    };
    const Caso casos[] = {
        {"frozen once its commit is through", Corte::TrasCommit, Fin::Congela, std::nullopt, s("6|tipada")},
        {"frozen before its commit", Corte::AntesDelCommit, Fin::Congela, LostWork::RolledBack, QString()},
        {"frozen, no new session passes either", Corte::TrasCommit, Fin::CongelaNuevas, LostWork::Unknown,
         s("6|tipada")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Where no new session passes, the data layer waits its whole bound
        // for the server: shortened there, so that the test sees it pass
        // soon. Elsewhere the server answers, and the layer's own bound
        // stays: ending the old process and asking after the call take what
        // they take on a busy machine.
        std::optional<testsupport::EsperaCorta> corta;
        if (caso.fin == Fin::CongelaNuevas)
            corta.emplace(std::chrono::seconds(2));
        db_->exec(s("DELETE FROM registro"));
        espera.clear();
        testsupport::ProxyCorte proxy;
        const QString porProxy = db_->connectionStringAt(proxy.puerto());
        Connection c;
        c.open(porProxy);
        proxy.arma(caso.corte, "tipada", {}, caso.fin);
        QString respuesta;
        std::optional<LostWork> perdida;
        EXPECT_FALSE(proxy.cortaSiTarda(std::chrono::seconds(150), [&] {
            try {
                respuesta = sumaTipada(c);
            } catch (const DbError& e) {
                EXPECT_TRUE(e.connectionLost()) << e.description().toStdString();
                perdida = e.lostWork();
            }
        }));
        EXPECT_TRUE(proxy.cortado());
        EXPECT_EQ(perdida.has_value(), caso.perdida.has_value());
        if (perdida && caso.perdida) {
            EXPECT_EQ(int(*perdida), int(*caso.perdida));
        }
        EXPECT_EQ(respuesta, caso.perdida ? QString() : s("6|7"));
        EXPECT_EQ(registro(), caso.escrito);
        EXPECT_EQ(espera, (QStringList{s("espera"), s("fin")}));
    }
    qunsetenv("DUROZ_SSLMODE");
}

// A call at work longer than the silence, whose second session cannot say
// what its process does: the session opens but its question gets no answer
// within its bound (it waits on a lock another session holds on what it
// reads), or no second session opens at all (the database refuses it for
// want of room, 53300). Nothing says the call is lost: the wait goes on and
// asks again, the call is not cut, and its work is done once. The call
// lasts beyond the question's bound and the answers that may still be on
// their way, so that a wait that took either for an idle process would find
// the call lost before its end. The pointer shows the wait once, for the
// call's own: the second session's wait is the layer's. The lock (or the
// limit) goes at the call's end, or after 60 s so that the test ends
// whatever the wait does.
struct CasoSinRespuesta {
    const char* nombre;
    const char* impide;   // run by the test (%1: the database), left in force
    const char* permite;  // ends it
    const char* retenida; // a count > 0 once a second session's question waits on it; none: no question
};

class SegundaSesionSinRespuesta : public ConnectionTest,
                                  public ::testing::WithParamInterface<CasoSinRespuesta> {};

TEST_P(SegundaSesionSinRespuesta, ACallWhoseSecondSessionCannotTellIsNotCut)
{
    const CasoSinRespuesta caso = GetParam();
    testsupport::AvisosDeRespuesta espera;
    // Through a proxy that passes everything: it counts the sessions opened.
    testsupport::ProxyCorte proxy;
    const QString porProxy = db_->connectionStringAt(proxy.puerto());
    Connection c;
    c.open(porProxy);
    const auto enLaBase = [](const char* sql) {
        const QString texto = s(sql);
        return texto.contains(QLatin1String("%1")) ? texto.arg(db_->name()) : texto;
    };
    db_->exec(s("ALTER SEQUENCE intentos RESTART"));
    db_->exec(enLaBase(caso.impide));
    std::atomic<bool> terminado = false;
    std::atomic<bool> retenida = false;
    std::thread servidor([&] {
        const QDeadlineTimer cota(std::chrono::seconds(60));
        while (!terminado && !cota.hasExpired()) {
            if (caso.retenida && !retenida && db_->poll(s(caso.retenida)).toInt() > 0)
                retenida = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        db_->exec(enLaBase(caso.permite));
    });
    QString description;
    const int error = errorOf(
        [&] { c.execute(s("INSERT INTO registro SELECT nextval('intentos'), 'lenta' FROM pg_sleep(30)")); },
        &description);
    terminado = true;
    servidor.join();
    EXPECT_EQ(error, 0) << description.toStdString();
    EXPECT_GE(proxy.conexionesAceptadas(), 2) << "no second session was tried";
    if (caso.retenida) {
        EXPECT_TRUE(retenida) << "no second session's question was held up";
    }
    EXPECT_EQ(registro(), s("1|lenta"));
    EXPECT_EQ(db_->scalar(s("SELECT last_value FROM intentos")), s("1"));
    EXPECT_EQ(espera.avisos(), (QList<bool>{true, false}));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SegundaSesionSinRespuesta,
    ::testing::Values(CasoSinRespuesta{"QuestionNotAnsweredInTime",
                                       "BEGIN; LOCK TABLE pg_catalog.pg_locks IN ACCESS EXCLUSIVE MODE",
                                       "COMMIT",
                                       "SELECT count(*) FROM pg_stat_activity WHERE usename = 'duroz'"
                                       " AND wait_event_type = 'Lock' AND query LIKE '%pg_locks%'"},
                      CasoSinRespuesta{"RefusedForWantOfRoom", "ALTER DATABASE \"%1\" CONNECTION LIMIT 0",
                                       "ALTER DATABASE \"%1\" CONNECTION LIMIT -1", nullptr}),
    [](const ::testing::TestParamInfo<CasoSinRespuesta>& caso) { return std::string(caso.param.nombre); });

// A call that fails because its procedure was created anew while it ran is
// run once more, as a text call and as a typed call: the failed run left
// nothing. Inside a transaction of the windows it is not run again (what
// the transaction did before is gone with it): the error is told.
TEST_F(ConnectionTest, ACallThatMetItsProcedureCreatedAnewRunsOnceMore)
{
    db_->exec(s("ALTER SEQUENCE intentos RESTART"));
    conn_.execute(s("prueba_recreada 'texto'"));
    EXPECT_EQ(registro(), s("2|texto"));
    db_->exec(s("DELETE FROM registro"));
    Command cmd(conn_, s("prueba_recreada"));
    cmd.append(s("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
    cmd.append(s("@xtexto"), DataType::VarChar, Direction::Input, 10, s("tipado"));
    cmd.execute();
    EXPECT_EQ(cmd.value(s("@RETURN_VALUE")).toInt(), 0);
    EXPECT_EQ(registro(), s("4|tipado"));
    EXPECT_EQ(db_->scalar(s("SELECT last_value FROM intentos")), s("4"));

    // Once more, not again and again.
    db_->exec(s("DELETE FROM registro"));
    QString description;
    EXPECT_EQ(errorOf([&] { conn_.execute(s("prueba_recreada 'siempre'")); }, &description),
              err::ServerError);
    EXPECT_EQ(description, s("cache lookup failed for function 4242"));
    EXPECT_EQ(db_->scalar(s("SELECT last_value FROM intentos")), s("6"));
    EXPECT_EQ(registro(), QString());

    db_->exec(s("DELETE FROM registro"));
    conn_.beginTrans();
    conn_.execute(s("INSERT INTO registro VALUES (0, 'antes')"));
    EXPECT_EQ(errorOf([&] { conn_.execute(s("prueba_recreada 'dentro'")); }, &description), err::ServerError);
    EXPECT_EQ(description, s("cache lookup failed for function 4242"));
    EXPECT_FALSE(conn_.inTransaction());
    EXPECT_EQ(registro(), QString());
    EXPECT_EQ(db_->scalar(s("SELECT last_value FROM intentos")), s("7"));
}

// The load creates every procedure anew: a call already running when the
// load commits fails on the server ("cache lookup failed for function N")
// and is run once more, with the procedure as it now stands; the failed run
// left nothing. The call waits on a lock the test holds while it drops and
// creates the procedure again, as the load does: no timing.
TEST_F(ConnectionTest, ACallRunningWhenALoadCreatesItsProcedureAnewRunsOnceMore)
{
    const QString pid = conn_.execute(s("SELECT pg_backend_pid()")).value(0).toString();
    db_->exec(s("BEGIN; SELECT pg_advisory_xact_lock(7)"));
    QHash<QString, QVariant> outputs;
    std::string failure;
    std::thread call([&] {
        try {
            Command cmd(conn_, s("prueba_recargada"));
            cmd.append(s("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
            cmd.append(s("@xn"), DataType::Integer, Direction::Input, 0, 5);
            cmd.append(s("@escrito"), DataType::Integer, Direction::Output);
            cmd.execute();
            outputs.insert(s("return_value"), cmd.value(s("@RETURN_VALUE")));
            outputs.insert(s("escrito"), cmd.value(s("@escrito")));
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    while (db_->poll(s("SELECT count(*) FROM pg_stat_activity WHERE pid = %1 AND wait_event_type = 'Lock'")
                         .arg(pid)) != s("1"))
        std::this_thread::yield();
    db_->exec(s("SET ROLE duroz_dueno;"
                "DROP FUNCTION proc.prueba_recargada(integer);"
                "CREATE FUNCTION proc.prueba_recargada(xn integer, OUT return_value integer,"
                "                                      OUT escrito integer)"
                " LANGUAGE plpgsql AS $$ BEGIN INSERT INTO registro VALUES (xn * 10, 'nueva');"
                " return_value := 0; escrito := xn * 10; END $$;"
                "RESET ROLE; COMMIT"));
    call.join();
    EXPECT_EQ(failure, std::string());
    EXPECT_EQ(outputs.value(s("return_value")).toInt(), 0);
    EXPECT_EQ(outputs.value(s("escrito")).toInt(), 50);
    EXPECT_EQ(registro(), s("50|nueva"));
}

namespace {

// The descriptor of this process's TCP socket connected to `port` on the
// local machine; -1 when there is none.
int socketTo(quint16 port)
{
    const QStringList fds =
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System);
    for (const QString& name : fds) {
        const int fd = name.toInt();
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) == 0 && peer.sin_family == AF_INET &&
            ntohs(peer.sin_port) == port)
            return fd;
    }
    return -1;
}

int option(int fd, int level, int name)
{
    int value = -1;
    socklen_t size = sizeof value;
    return getsockopt(fd, level, name, &value, &size) == 0 ? value : -1;
}

} // namespace

// A connection dropped without a word (a NAT or a tunnel that forgets it)
// is found lost within about a minute, as one the other side closed: the
// session's own socket probes a silent server after 20 s, eight times
// 5 s apart, and gives up on what was sent and not acknowledged within
// 60 s.
TEST_F(ConnectionTest, ASilentlyDroppedConnectionIsFoundLostWithinAMinute)
{
    qputenv("DUROZ_SSLMODE", "disable");
    testsupport::ProxyCorte proxy;
    const QString porProxy = db_->connectionStringAt(proxy.puerto());
    Connection c;
    c.open(porProxy);
    const int fd = socketTo(quint16(proxy.puerto().toUInt()));
    ASSERT_GE(fd, 0);
    struct Caso {
        const char* nombre;
        int level;
        int name;
        int valor;
    };
    const Caso casos[] = {
        {"probes on", SOL_SOCKET, SO_KEEPALIVE, 1},
        {"first probe after 20 s of silence", IPPROTO_TCP, TCP_KEEPIDLE, 20},
        {"probes 5 s apart", IPPROTO_TCP, TCP_KEEPINTVL, 5},
        {"eight probes", IPPROTO_TCP, TCP_KEEPCNT, 8},
        {"what was sent acknowledged within 60 s", IPPROTO_TCP, TCP_USER_TIMEOUT, 60000},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(option(fd, caso.level, caso.name), caso.valor) << caso.nombre;
    qunsetenv("DUROZ_SSLMODE");
}
