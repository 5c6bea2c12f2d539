// A login role may put settings on itself (ALTER ROLE ... SET, for every
// database or for one), and the program's login is public. The program's
// sessions answer as if it had none, and the server's clock, which payment
// and expiry judge by, is the cluster's whatever zone a session runs in.
//
// The settings go on a login role of the suite's own, granted the product
// role's rights (so it may do what the program's login may do): the product
// role is shared by every suite running at the same time, and a setting on
// it would reach them. The role and its settings go with the suite.

#include "datossorteos.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"

#include <libpq-fe.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>

#include <atomic>
#include <thread>

using namespace datossorteos;
using platform::db::Connection;

namespace {

const char* const Clave = "otra2026";

// The settings the program's sessions rely on, as current_setting() names them.
const char* const Fijados[] = {"search_path",
                               "DateStyle",
                               "standard_conforming_strings",
                               "statement_timeout",
                               "lock_timeout",
                               "idle_in_transaction_session_timeout",
                               "idle_session_timeout",
                               "default_transaction_read_only",
                               "default_transaction_isolation",
                               "synchronous_commit",
                               "extra_float_digits",
                               "plpgsql.extra_errors"};

// What a hostile holder of the login puts on it: `enBase` for the suite's
// database alone, otherwise for every database.
struct Ajuste {
    const char* ajuste;
    bool enBase;
};
const Ajuste Hostiles[] = {
    {"statement_timeout = '1ms'", false},    {"default_transaction_read_only = on", false},
    {"TimeZone = 'Etc/GMT-14'", true},       {"search_path = public", true},
    {"DateStyle = 'SQL, MDY'", false},       {"standard_conforming_strings = off", false},
    {"lock_timeout = '1ms'", false},         {"idle_in_transaction_session_timeout = '1ms'", false},
    {"idle_session_timeout = '1ms'", true},  {"default_transaction_isolation = 'serializable'", false},
    {"synchronous_commit = off", false},     {"extra_float_digits = -15", false},
    {"plpgsql.extra_errors = 'all'", false},
};

class AjustesRolTest : public testsupport::DatabaseTest {
protected:
    void siembra(testsupport::TestDatabase& db) override { datossorteos::siembra(db); }

    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        rol_ = db_->name() + QStringLiteral("_sesion");
        db_->exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(rol_, QLatin1String(Clave)));
        db_->grantProductRightsTo(rol_);
    }

    void TearDown() override
    {
        conexion_.close();
        if (!rol_.isEmpty())
            db_->exec(QStringLiteral("DROP OWNED BY %1; DROP ROLE %1").arg(rol_));
        DatabaseTest::TearDown();
    }

    // A session of the program as the suite's role, opened anew.
    Connection& conecta()
    {
        conexion_ = Connection();
        conexion_.open(QStringLiteral("Provider=sqloledb;Network Library=DBMSSOCN;Data Source=%1,%2;"
                                      "Initial Catalog=%3;User id=%4;Password=%5")
                           .arg(testsupport::TestDatabase::host(), testsupport::TestDatabase::port(),
                                db_->name(), rol_, QLatin1String(Clave)));
        return conexion_;
    }

    void ajusta(const Ajuste& a)
    {
        db_->exec(QStringLiteral("ALTER ROLE %1%2 SET %3")
                      .arg(rol_, a.enBase ? QStringLiteral(" IN DATABASE %1").arg(db_->name()) : QString(),
                           QLatin1String(a.ajuste)));
    }

    // The settings of Fijados as the session runs with them, after a call
    // (plpgsql's settings exist once a procedure ran).
    QStringList fijados(Connection& c)
    {
        c.execute(QStringLiteral("Retornafecha"));
        QStringList valores;
        for (const char* nombre : Fijados)
            valores << QLatin1String(nombre) + QLatin1Char('=') +
                           c.execute(QStringLiteral("SELECT current_setting($1, true)"),
                                     {QString::fromLatin1(nombre)})
                               .value(0)
                               .toString();
        return valores;
    }

    // The cluster's clock, as the administrator's session reads it in the
    // cluster's own zone (it carries no setting), to the microsecond.
    QString relojDelCluster() { return db_->scalar(QStringLiteral("SELECT localtimestamp::text")); }

    // Whether `momento` ("yyyy-MM-dd HH:mm:ss") lies between two readings
    // of the cluster's clock (a second either side: the program's clock
    // counts whole seconds), taken before and after it was read; empty when
    // it does, else the three.
    QString fueraDe(const QString& momento, const QString& antes, const QString& despues)
    {
        return db_->scalar(
            QStringLiteral("SELECT CASE WHEN '%1'::timestamp BETWEEN '%2'::timestamp - interval"
                           " '1 s' AND '%3'::timestamp + interval '1 s' THEN ''"
                           " ELSE '%1 not within %2 .. %3' END")
                .arg(momento, antes, despues));
    }

    // Whether the program's server clock (Retornafecha) reads the
    // cluster's, as fueraDe tells.
    QString fueraDeHora(Connection& c)
    {
        const QString antes = relojDelCluster();
        const QDateTime programa = c.execute(QStringLiteral("Retornafecha")).value(0).toDateTime();
        return fueraDe(programa.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), antes, relojDelCluster());
    }

    // The result of lottery 001 for a day ("DD/MM/YYYY"), entered and
    // processed.
    void sorteo(Connection& c, const QString& dia)
    {
        Resultado r{QStringLiteral("001"),
                    {QStringLiteral("123"), QStringLiteral("456"), QStringLiteral("789")},
                    {QStringLiteral("23"), QStringLiteral("12"), QStringLiteral("89")},
                    QStringLiteral("3")};
        r.fecha = dia;
        grabapremios(c, r);
        ASSERT_EQ(procesa(c, dia), QStringLiteral("0"));
    }

    // Puts on the suite's role, for every parameter pg_settings says a role
    // may set (context "user", as the server lists them now, plpgsql's
    // included), a value other than the current one: the other of a
    // switch, another of a choice, another number within the parameter's
    // range, or the first of a few texts the server accepts for it (tried
    // in a subtransaction undone at once). Odd parameters go on the role for every database,
    // even ones for this database alone. Answers the parameters planted with
    // a value the server accepts (a few have no other valid value here,
    // default_table_access_method: they get one it ignores with a warning).
    QStringList siembraTodos()
    {
        db_->exec(QStringLiteral(R"sql(
CREATE TEMPORARY TABLE sembrados (nombre text, valor text, valido boolean);
DO $$
DECLARE
  p record;
  candidato text;
  elegido text;
  orden int := 0;
BEGIN
  FOR p IN SELECT * FROM pg_settings WHERE context = 'user' ORDER BY name LOOP
    elegido := NULL;
    IF p.vartype = 'bool' THEN
      elegido := CASE p.setting WHEN 'on' THEN 'off' ELSE 'on' END;
    ELSIF p.vartype = 'enum' THEN
      elegido := (SELECT e FROM unnest(p.enumvals) e WHERE e <> p.setting LIMIT 1);
    ELSIF p.vartype IN ('integer', 'real') THEN
      elegido := (SELECT v::text FROM unnest(ARRAY[CASE WHEN p.setting = '0' THEN 1000 END,
                                                   p.setting::numeric * 2, p.setting::numeric + 1,
                                                   (p.setting::numeric + p.min_val::numeric) / 2,
                                                   p.setting::numeric - 1]) WITH ORDINALITY AS c (v, n)
                   WHERE v IS NOT NULL AND v <> p.setting::numeric
                     AND v BETWEEN p.min_val::numeric AND p.max_val::numeric
                     AND (p.vartype = 'real' OR v = trunc(v))
                   ORDER BY n LIMIT 1);
    ELSE
      -- A text is tried: only the server knows which it takes.
      FOREACH candidato IN ARRAY ARRAY['America/Caracas', 'SQL, MDY', 'Australia', 'pg_catalog.simple', 'C',
                                       'POSIX', 'LATIN1', 'view', 'all', 'pg_default', 'x'] LOOP
        CONTINUE WHEN candidato = p.setting;
        BEGIN
          PERFORM set_config(p.name, candidato, true);
          elegido := candidato;
          RAISE EXCEPTION USING ERRCODE = 'P0009';
        EXCEPTION WHEN SQLSTATE 'P0009' THEN EXIT;
                  WHEN OTHERS THEN NULL;
        END;
      END LOOP;
    END IF;
    -- The server refuses a few outright (those set per transaction): no
    -- role can put them on itself.
    BEGIN
      EXECUTE format('ALTER ROLE %I %s SET %I = %L', '%1',
                     CASE WHEN orden % 2 = 0 THEN '' ELSE format('IN DATABASE %I', current_database()) END,
                     p.name, coalesce(elegido, 'x'));
      INSERT INTO sembrados VALUES (p.name, coalesce(elegido, 'x'), elegido IS NOT NULL);
    EXCEPTION WHEN OTHERS THEN NULL;
    END;
    orden := orden + 1;
  END LOOP;
END $$)sql")
                      .arg(rol_));
        return db_->rows(QStringLiteral("SELECT nombre FROM sembrados WHERE valido ORDER BY nombre"));
    }

    // Where each parameter's value comes from ("name|source") in a session
    // that does not set the role's settings back (conninfoSinLimpiar).
    QHash<QString, QString> origenSinLimpiar()
    {
        PGconn* c = PQconnectdb(conninfoSinLimpiar().constData());
        QHash<QString, QString> origen;
        if (PQstatus(c) == CONNECTION_OK) {
            PGresult* r = PQexec(c, "DO $$BEGIN END$$; SELECT name, source FROM pg_settings");
            for (int i = 0; i < PQntuples(r); ++i)
                origen.insert(QString::fromUtf8(PQgetvalue(r, i, 0)), QString::fromUtf8(PQgetvalue(r, i, 1)));
            PQclear(r);
        } else {
            ADD_FAILURE() << PQerrorMessage(c);
        }
        PQfinish(c);
        return origen;
    }

    // Every parameter a role may set, as the session runs with it, each
    // value as the session states it once set (a text search configuration
    // reads "pg_catalog.english" at login and '"pg_catalog"."english"' once
    // set: the same one). Those set per transaction are left out. After a
    // call of a PL/pgSQL procedure, as every session makes: PL/pgSQL's own
    // parameters exist once it is loaded.
    QStringList todos(Connection& c)
    {
        c.execute(QStringLiteral("VLDUSRB '', 'NADIE', 'NADA'"));
        return c
            .execute(QStringLiteral(
                "SELECT string_agg(name || '=' || set_config(name, setting, true), E'\n' ORDER BY name)"
                " FROM pg_settings WHERE context = 'user' AND source <> 'override'"))
            .value(0)
            .toString()
            .split(QLatin1Char('\n'));
    }

    // A libpq session as the suite's role that sets nothing back, opened
    // with just what it needs to log in and stay open: the role's library
    // loaded at login would refuse it, its idle time-outs would cut it.
    QByteArray conninfoSinLimpiar() const
    {
        return QStringLiteral(
                   "host=%1 port=%2 dbname=%3 user=%4 password=%5 options='-c local_preload_libraries= "
                   "-c idle_session_timeout=0 -c idle_in_transaction_session_timeout=0'")
            .arg(testsupport::TestDatabase::host(), testsupport::TestDatabase::port(), db_->name(), rol_,
                 QLatin1String(Clave))
            .toUtf8();
    }

    // The value of `nombre` in a program session of the suite's role.
    QString valorEnSesion(const char* nombre)
    {
        return conecta()
            .execute(QStringLiteral("SELECT current_setting($1)"), {QString::fromLatin1(nombre)})
            .value(0)
            .toString();
    }

    // What a session's opening wrote to the server log and to the program's
    // standard error (where libpq prints the messages the server sends
    // when no one else takes them).
    struct Huella {
        qint64 log = 0;
        std::string salida;
    };

    // Opens a program session and reads, once it answered a statement, the
    // lines the server logged for it: the log's prefix names the process.
    Huella abreYMide(const QString& log)
    {
        const qint64 desde = QFileInfo(log).size();
        testing::internal::CaptureStderr();
        QString pid;
        try {
            pid = conecta().execute(QStringLiteral("SELECT pg_backend_pid()")).value(0).toString();
        } catch (...) {
            testing::internal::GetCapturedStderr();
            throw;
        }
        Huella h;
        h.salida = testing::internal::GetCapturedStderr();
        h.log = lineasDelProceso(log, desde, pid);
        return h;
    }

    // Bytes of the lines of the server log from `desde` on that process
    // `pid` wrote (a line without the prefix continues the one before).
    static qint64 lineasDelProceso(const QString& log, qint64 desde, const QString& pid)
    {
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(desde)) {
            ADD_FAILURE() << "cannot read the server log " << log.toStdString();
            return -1;
        }
        static const QRegularExpression prefijo(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d [^\\[]*\\[(\\d+)\\]"));
        qint64 bytes = 0;
        QString proceso;
        while (!f.atEnd()) {
            const QByteArray linea = f.readLine();
            const auto m = prefijo.match(QString::fromUtf8(linea));
            if (m.hasMatch())
                proceso = m.captured(1);
            if (proceso == pid)
                bytes += linea.size();
        }
        return bytes;
    }

    // The test cluster's server log, which the tests of the opening read.
    QString logDelServidor()
    {
        const QString log = qEnvironmentVariable("DUROZ_TEST_SERVER_LOG");
        EXPECT_TRUE(!log.isEmpty() && QFileInfo(log).isReadable())
            << "DUROZ_TEST_SERVER_LOG names the test cluster's log (scripts/test-in-cluster)";
        EXPECT_TRUE(db_->scalar(QStringLiteral("SELECT current_setting('log_line_prefix')"))
                        .contains(QStringLiteral("[%p]")))
            << "the log's lines name their process";
        return log;
    }

    QString rol_;
    Connection conexion_;
};

} // namespace

TEST_F(AjustesRolTest, ASessionRunsAsIfTheLoginRoleCarriedNoSetting)
{
    const QStringList sinAjustes = fijados(conecta());
    for (const Ajuste& a : Hostiles)
        ajusta(a);
    Connection& c = conecta();
    EXPECT_EQ(fijados(c), sinAjustes);

    // A statement of the windows and a call text run with the session's
    // own time-out, not the role's millisecond.
    EXPECT_NO_THROW(c.execute(QStringLiteral("SELECT pg_sleep(0.05)")));
    EXPECT_NO_THROW(c.execute(QStringLiteral("Retornafecha")));
    // The server's clock is the cluster's, not 14 hours ahead.
    EXPECT_EQ(fueraDeHora(c), QString());
    // A call writes.
    Resultado r{QStringLiteral("014"),
                {QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("300")},
                {QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("99")},
                QStringLiteral("0")};
    grabapremios(c, r);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM premiar WHERE cod_lot = '014'")),
              QStringLiteral("1"));
}

// Seller 00000 keeps a ticket 5 days: one sold 5 days before the server's
// date is on its last payable day, one sold 6 days before on its first
// expired day. In a session running 14 hours ahead of the cluster's zone or
// 12 behind (at any hour, one of them moves the session's date), payment
// and expiry judge by the cluster's date, and the payment is stamped with
// its clock. (A zone the role puts on itself never reaches the session:
// the sweep above.)
TEST_F(AjustesRolTest, PaymentAndExpiryJudgeByTheServersClockUnderAnyZone)
{
    const QString ultimo = db_->scalar(QStringLiteral("SELECT to_char(current_date - 5, 'DD/MM/YYYY')"));
    const QString caducado = db_->scalar(QStringLiteral("SELECT to_char(current_date - 6, 'DD/MM/YYYY')"));
    const QList<Jugada> premiada = {{QStringLiteral("001"), QStringLiteral("123")}};
    const QString cinco = QStringLiteral("current_date - 5");
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("0000000001"), premiada, QStringLiteral("AB12"),
           false, cinco);
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("0000000002"), premiada, QStringLiteral("CD34"),
           false, cinco);
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("0000000003"), premiada, QStringLiteral("EF56"),
           false, QStringLiteral("current_date - 6"));
    sorteo(conecta(), ultimo);
    sorteo(conexion_, caducado);

    struct Caso {
        const char* zona;
        const char* serial;
        const char* numero;
    };
    for (const Caso& z :
         {Caso{"Etc/GMT-14", "AB12", "0000000001"}, Caso{"Etc/GMT+12", "CD34", "0000000002"}}) {
        SCOPED_TRACE(z.zona);
        Connection& c = conecta();
        c.execute(QStringLiteral("SELECT set_config('TimeZone', $1, false)"), {QString::fromLatin1(z.zona)});
        ASSERT_EQ(c.execute(QStringLiteral("SELECT current_setting('TimeZone')")).value(0).toString(),
                  QLatin1String(z.zona));

        EXPECT_EQ(pagaticket(c, QStringLiteral("EF56"), QStringLiteral("00000"), QStringLiteral("0"),
                             QStringLiteral("0000000003"))
                      .codigo,
                  QStringLiteral("7"))
            << "its first expired day";
        const QString antes = relojDelCluster();
        EXPECT_EQ(pagaticket(c, QLatin1String(z.serial), QStringLiteral("00000"), QStringLiteral("1"),
                             QLatin1String(z.numero))
                      .codigo,
                  QStringLiteral("0"))
            << "its last payable day";
        const QString despues = relojDelCluster();
        EXPECT_EQ(
            fueraDe(db_->scalar(QStringLiteral("SELECT to_char(fechapago, 'YYYY-MM-DD HH24:MI:SS') FROM"
                                               " tickets WHERE codvendedor = '00000' AND nroticket = '%1'")
                                    .arg(QLatin1String(z.numero))),
                    antes, despues),
            QString())
            << "paid at the server's time";
        EXPECT_EQ(fueraDeHora(c), QString());
    }
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT pagado FROM tickets WHERE nroticket = '0000000003'")),
              QStringLiteral("N"));
}

// Every parameter a role may set on itself, read from the server, half for
// every database and half for this one: a session of the program sees each
// as a session of a role without settings does, and works as one does.
TEST_F(AjustesRolTest, EveryParameterARoleMaySetIsSetBackAtConnection)
{
    const QStringList sinAjustes = todos(conecta());
    const QStringList sembrados = siembraTodos();
    ASSERT_GT(sembrados.size(), 100) << "the server lists the parameters a role may set";
    // They reach a session that does not set them back, but for those it
    // sets itself to log in and those PostgreSQL sets per transaction.
    const auto origen = origenSinLimpiar();
    QStringList noLlegan;
    for (const QString& nombre : sembrados)
        if (!QStringList{QStringLiteral("user"), QStringLiteral("database user"), QStringLiteral("client"),
                         QStringLiteral("override")}
                 .contains(origen.value(nombre)))
            noLlegan << nombre + QLatin1Char('|') + origen.value(nombre);
    EXPECT_EQ(noLlegan, QStringList());
    EXPECT_GT(
        std::count_if(sembrados.begin(), sembrados.end(),
                      [&](const QString& n) { return origen.value(n).contains(QLatin1String("user")); }),
        100);

    Connection& c = conecta();
    EXPECT_EQ(todos(c), sinAjustes);

    // A refused call leaves the session open (the role's exit_on_error would
    // end it) and the next call answers.
    EXPECT_THROW(c.execute(QStringLiteral("VLDUSRB 'X', 'ADMIN', 'clave'")), platform::db::DbError);
    EXPECT_NO_THROW(c.execute(QStringLiteral("Retornafecha")));

    // Prize processing and a payment answer as in any session.
    const QString ayer = db_->scalar(QStringLiteral("SELECT to_char(current_date - 1, 'DD/MM/YYYY')"));
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("0000000001"),
           {{QStringLiteral("001"), QStringLiteral("123")}}, QStringLiteral("AB12"), false,
           QStringLiteral("current_date - 1"));
    sorteo(c, ayer);
    EXPECT_EQ(pagaticket(c, QStringLiteral("AB12"), QStringLiteral("00000"), QStringLiteral("1"),
                         QStringLiteral("0000000001"))
                  .codigo,
              QStringLiteral("0"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT pagado FROM tickets WHERE nroticket = '0000000001'")),
              QStringLiteral("S"));
}

// The login puts a setting on itself and takes it off as fast as it can
// while program sessions open one after another: some receive it at login,
// and none keeps it (the opening judges what the session received, not the
// role's settings as a later look finds them).
TEST_F(AjustesRolTest, ASettingTheLoginTogglesWhileSessionsOpenReachesNone)
{
    const QString ajuste = QStringLiteral("ALTER ROLE %1 IN DATABASE %2 ").arg(rol_, db_->name());
    const QByteArray pon =
        (ajuste + QStringLiteral("SET restrict_nonsystem_relation_kind = 'view'")).toUtf8();
    const QByteArray quita = (ajuste + QStringLiteral("RESET restrict_nonsystem_relation_kind")).toUtf8();
    std::atomic<bool> fin{false};
    std::atomic<int> vueltas{0};
    std::string fallo;
    std::thread alterna([&] {
        PGconn* c = PQconnectdb(conninfoSinLimpiar().constData());
        while (PQstatus(c) == CONNECTION_OK && fallo.empty() && !fin) {
            for (const QByteArray* sentencia : {&pon, &quita}) {
                PGresult* r = PQexec(c, sentencia->constData());
                if (PQresultStatus(r) != PGRES_COMMAND_OK)
                    fallo = PQresultErrorMessage(r);
                PQclear(r);
            }
            ++vueltas;
        }
        if (PQstatus(c) != CONNECTION_OK)
            fallo = PQerrorMessage(c);
        PQfinish(c);
    });
    // The toggling ends and is waited for however this test leaves: a
    // failed opening below must fail the test, not leave the thread behind.
    const auto termina = qScopeGuard([&] {
        fin = true;
        if (alterna.joinable())
            alterna.join();
    });
    int recibida = 0;
    QStringList laLlevan;
    for (int i = 0; i < 150; ++i) {
        auto r = conecta().execute(QStringLiteral(
            "SELECT reset_val AS recibido, current_setting('restrict_nonsystem_relation_kind') AS actual"
            " FROM pg_settings WHERE name = 'restrict_nonsystem_relation_kind'"));
        if (r.value(QStringLiteral("recibido")).toString() == QStringLiteral("view"))
            ++recibida;
        if (!r.value(QStringLiteral("actual")).toString().isEmpty())
            laLlevan << QString::number(i) + QLatin1Char('=') + r.value(QStringLiteral("actual")).toString();
    }
    fin = true;
    alterna.join();
    db_->exec(QString::fromUtf8(quita));
    EXPECT_EQ(fallo, std::string());
    EXPECT_GT(vueltas.load(), 0);
    EXPECT_GT(recibida, 0) << "the setting reached sessions at login";
    EXPECT_EQ(laLlevan, QStringList());
    // Such a session reads what the procedures read.
    EXPECT_NO_THROW(conexion_.execute(QStringLiteral("Retornafecha")));
}

// The login puts on itself every setting a role may set that makes a
// statement slower or noisier, as the server lists them now: JIT at any
// cost, the planner's costs at their highest and its methods off, every
// debug and trace switch on, every message sent to the client. They reach a
// session that does not set them back, whose one statement fills the log
// and the client with messages; a program session's opening writes no more
// to the server log, and sends no more to the program, than a clean one.
TEST_F(AjustesRolTest, AnOpeningUnderTheSlowestAndNoisiestSettingsWritesAndSendsNoMoreThanACleanOne)
{
    const QString log = logDelServidor();
    ASSERT_FALSE(HasFailure());
    const Huella limpia = abreYMide(log);

    const QStringList sembrados = db_->rows(QStringLiteral(R"sql(
SELECT name || '=' || valor FROM (
  SELECT name, CASE
    WHEN name ~ '^jit_.*_cost$' THEN '0'
    WHEN name = 'client_min_messages' THEN 'debug5'
    WHEN category = 'Query Tuning / Planner Cost Constants' THEN max_val
    WHEN vartype = 'bool' AND (category = 'Query Tuning / Planner Method Configuration'
                               AND name LIKE 'enable\_%') THEN 'off'
    WHEN vartype = 'bool' AND (name LIKE 'debug\_%' OR name LIKE 'trace\_%' OR name = 'jit') THEN 'on'
  END AS valor
  FROM pg_settings WHERE context = 'user') s
 WHERE valor IS NOT NULL ORDER BY name)sql"));
    for (const char* nombre : {"jit_above_cost=0", "jit_inline_above_cost=0", "jit_optimize_above_cost=0",
                               "debug_print_parse=on", "debug_print_rewritten=on", "debug_print_plan=on",
                               "trace_sort=on", "client_min_messages=debug5", "jit=on"})
        EXPECT_TRUE(sembrados.contains(QLatin1String(nombre))) << nombre;
    for (const QString& s : sembrados)
        db_->exec(QStringLiteral("ALTER ROLE %1 SET %2 = '%3'")
                      .arg(rol_, s.section(u'=', 0, 0), s.section(u'=', 1)));

    // They reach a session that sets nothing back.
    {
        const qint64 desde = QFileInfo(log).size();
        PGconn* c = PQconnectdb(conninfoSinLimpiar().constData());
        ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
        qint64 mensajes = 0;
        PQsetNoticeReceiver(
            c,
            [](void* cuenta, const PGresult* r) {
                *static_cast<qint64*>(cuenta) += qstrlen(PQresultErrorMessage(r));
            },
            &mensajes);
        PGresult* r = PQexec(c, "SELECT pg_backend_pid()");
        const QString pid = QString::fromLatin1(PQgetvalue(r, 0, 0));
        PQclear(r);
        PQfinish(c);
        EXPECT_GT(lineasDelProceso(log, desde, pid), 0) << "parse trees and plans in the log";
        EXPECT_GT(mensajes, 0) << "debug messages to the client";
    }

    const Huella sembrada = abreYMide(log);
    EXPECT_LE(sembrada.log, limpia.log);
    EXPECT_LE(sembrada.salida.size(), limpia.salida.size()) << sembrada.salida;
    EXPECT_EQ(sembrada.salida, std::string());
    EXPECT_EQ(valorEnSesion("jit_above_cost"),
              db_->scalar(QStringLiteral("SELECT current_setting('jit_above_cost')")));
}

// One setting alone on the role, for every database or for this one:
// exit_on_error would end the session at its first refusal, and the next
// call would find it closed.
TEST_F(AjustesRolTest, OneSettingAloneOnTheRoleIsSetBack)
{
    for (const Ajuste& a : {Ajuste{"exit_on_error = on", false}, Ajuste{"exit_on_error = on", true}}) {
        SCOPED_TRACE(a.enBase ? "for this database" : "for every database");
        ajusta(a);
        Connection& c = conecta();
        EXPECT_EQ(c.execute(QStringLiteral("SELECT current_setting('exit_on_error')")).value(0).toString(),
                  QStringLiteral("off"));
        EXPECT_THROW(c.execute(QStringLiteral("VLDUSRB 'X', 'ADMIN', 'clave'")), platform::db::DbError);
        EXPECT_NO_THROW(c.execute(QStringLiteral("Retornafecha")));
        db_->exec(QStringLiteral("ALTER ROLE %1 RESET ALL").arg(rol_));
        db_->exec(QStringLiteral("ALTER ROLE %1 IN DATABASE %2 RESET ALL").arg(rol_, db_->name()));
    }
}

// What an administrator set beneath the role's setting is what a program
// session gets: the database's (ALTER DATABASE), else every role's (ALTER
// ROLE ALL), else the configuration files' (ALTER SYSTEM); never another
// database's. commit_siblings acts only with commit_delay, which nothing
// sets, so the sessions of the suites running beside this one notice
// nothing.
TEST_F(AjustesRolTest, TheSettingsBeneathTheRolesAreTheAdministratorsInTheirOrder)
{
    const QString otra = db_->name() + QStringLiteral("_otra");
    db_->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(otra));
    struct Caso {
        const char* capas;
        const char* espera;
    };
    // Each letter a setting of the administrator: B this database, T every
    // role, A the files, O another database.
    const Caso casos[] = {{"BTA", "11"}, {"TA", "12"}, {"A", "13"}, {"O", "5"}, {"OA", "13"}};
    const QString arranque = db_->scalar(
        QStringLiteral("SELECT boot_val FROM pg_settings WHERE name = 'commit_siblings'"));
    ASSERT_EQ(arranque, QStringLiteral("5"));
    ajusta({"commit_siblings = 19", false});
    // Each case leaves the cluster as it found it, whatever happens in it.
    struct Quita {
        testsupport::TestDatabase& db;
        QString otra;
        ~Quita()
        {
            db.exec(QStringLiteral("ALTER DATABASE %1 RESET commit_siblings").arg(db.name()));
            db.exec(QStringLiteral("ALTER DATABASE %1 RESET commit_siblings").arg(otra));
            db.exec(QStringLiteral("ALTER ROLE ALL RESET commit_siblings"));
            db.exec(QStringLiteral("ALTER SYSTEM RESET commit_siblings"));
            db.exec(QStringLiteral("SELECT pg_reload_conf()"));
        }
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.capas);
        const Quita quita{*db_, otra};
        const QString capas = QLatin1String(caso.capas);
        if (capas.contains(u'B'))
            db_->exec(QStringLiteral("ALTER DATABASE %1 SET commit_siblings = 11").arg(db_->name()));
        if (capas.contains(u'T'))
            db_->exec(QStringLiteral("ALTER ROLE ALL SET commit_siblings = 12"));
        if (capas.contains(u'A')) {
            db_->exec(QStringLiteral("ALTER SYSTEM SET commit_siblings = 13"));
            db_->exec(QStringLiteral("SELECT pg_reload_conf()"));
        }
        if (capas.contains(u'O'))
            db_->exec(QStringLiteral("ALTER DATABASE %1 SET commit_siblings = 14").arg(otra));
        EXPECT_EQ(valorEnSesion("commit_siblings"), QLatin1String(caso.espera));
    }
    db_->exec(QStringLiteral("DROP DATABASE %1").arg(otra));
}

// The login puts on itself a value a megabyte long that the server refuses
// at login (a tablespace that does not exist), telling so in a notice and a
// warning that quote it: a session that takes no care prints them whole on
// standard error, and a program session's opening prints nothing more there
// than a clean one.
TEST_F(AjustesRolTest, AMegabyteValueTheLoginPutsOnItselfPrintsNothing)
{
    const QString log = logDelServidor();
    ASSERT_FALSE(HasFailure());
    const Huella limpia = abreYMide(log);
    db_->exec(QStringLiteral("SET client_min_messages = warning;"
                             "ALTER ROLE %1 IN DATABASE %2 SET default_tablespace = '%3';"
                             "RESET client_min_messages")
                  .arg(rol_, db_->name(), QString(1000000, u'x')));

    testing::internal::CaptureStderr();
    PGconn* c = PQconnectdb(conninfoSinLimpiar().constData());
    const bool abierta = PQstatus(c) == CONNECTION_OK;
    PQfinish(c);
    const std::string sinCuidado = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(abierta);
    EXPECT_GT(sinCuidado.size(), 1000000u) << "the server quotes the value at login";

    const Huella sembrada = abreYMide(log);
    EXPECT_EQ(sembrada.salida.size(), limpia.salida.size());
    EXPECT_EQ(sembrada.salida, std::string());
}

// Once the session is the program's, a message of the server (here a
// notice of the session's own statement, many lines long) shows its first
// line alone, cut at 200 bytes and never inside a character.
TEST_F(AjustesRolTest, AMessageOfTheServerAfterTheOpeningShowsItsFirstLineCut)
{
    db_->exec(QStringLiteral("CREATE FUNCTION public.avisa(texto text) RETURNS integer LANGUAGE plpgsql"
                             " AS $$BEGIN RAISE NOTICE '%', texto; RETURN 1; END$$;"
                             "GRANT EXECUTE ON FUNCTION public.avisa(text) TO %1")
                  .arg(rol_));
    // Before the role goes (TearDown): its grant holds it.
    const auto quita = qScopeGuard([&] { db_->exec(QStringLiteral("DROP FUNCTION public.avisa(text)")); });
    Connection& c = conecta();
    const QString enie(QChar(0x00F1));
    testing::internal::CaptureStderr();
    try {
        c.execute(QStringLiteral("SELECT public.avisa($1)"),
                  {QVariant(enie.repeated(300) + QStringLiteral("\nsegunda l\u00EDnea\ntercera"))});
    } catch (...) {
        testing::internal::GetCapturedStderr();
        throw;
    }
    const QString salida = QString::fromStdString(testing::internal::GetCapturedStderr());
    // "NOTICE:  " and 95 two-byte characters: the 96th would end past byte 200.
    const QString esperada = QStringLiteral("NOTICE:  ") + enie.repeated(95) + QLatin1Char('\n');
    EXPECT_EQ(salida, esperada);
}

// The login puts a 10 MB list of tablespaces on itself, which the server
// takes at login without checking it: a session that sets nothing back
// receives it, a program session never does, so no read of its settings
// (its opening's included) copies it; it runs with the list a clean one
// has, and answers.
TEST_F(AjustesRolTest, ATenMegabyteListOnTheRoleIsNeverWhatTheSessionReceives)
{
    const QString lee = QStringLiteral(
        "SELECT length(reset_val) || '|' || current_setting('temp_tablespaces')"
        " FROM pg_settings WHERE name = 'temp_tablespaces'");
    const QString limpia = conecta().execute(lee).value(0).toString();
    db_->exec(
        QStringLiteral("SET client_min_messages = warning;"
                       "DO $$BEGIN EXECUTE format('ALTER ROLE %I IN DATABASE %I SET temp_tablespaces = %L',"
                       " '%1', '%2', repeat('pg_default,', 1000000)); END$$;"
                       "RESET client_min_messages")
            .arg(rol_, db_->name()));

    PGconn* c = PQconnectdb(conninfoSinLimpiar().constData());
    PGresult* r = PQexec(c, "SELECT length(reset_val) FROM pg_settings WHERE name = 'temp_tablespaces'");
    const QString sinCuidado = QString::fromLatin1(PQgetvalue(r, 0, 0));
    PQclear(r);
    PQfinish(c);
    EXPECT_GT(sinCuidado.toLongLong(), 10000000) << "the list reaches a session that sets nothing back";

    Connection& programa = conecta();
    EXPECT_EQ(programa.execute(lee).value(0).toString(), limpia);
    EXPECT_NO_THROW(programa.execute(QStringLiteral("Retornafecha")));
}

// Program sessions show their name to the administrator
// (pg_stat_activity), also when the login puts another on itself.
TEST_F(AjustesRolTest, AProgramSessionShowsItsName)
{
    ajusta({"application_name = 'otro'", false});
    EXPECT_EQ(conecta()
                  .execute(QStringLiteral(
                      "SELECT application_name FROM pg_stat_activity WHERE pid = pg_backend_pid()"))
                  .value(0)
                  .toString(),
              QStringLiteral("duroz"));
}

namespace {

// A setting an administrator put on the database that the server no longer
// takes: it warns of it at login and passes over it. `prepara` makes what
// the value (`valor`) names, `rompe` takes it away, `quita` removes what is
// left; each %1 is the name of what it makes. `propio` is a value the login
// may put on itself.
struct Rancio {
    const char* ajuste;
    const char* valor;
    const char* prepara;
    const char* rompe;
    const char* quita;
    const char* propio;
};
const Rancio Rancios[] = {
    {"default_tablespace", "%1", "CREATE TABLESPACE %1 LOCATION ''", "ALTER TABLESPACE %1 RENAME TO %1_nuevo",
     "DROP TABLESPACE %1_nuevo", "pg_global"},
    {"default_text_search_config", "public.%1",
     "CREATE TEXT SEARCH CONFIGURATION public.%1 (COPY = pg_catalog.simple)",
     "DROP TEXT SEARCH CONFIGURATION public.%1", "", "pg_catalog.german"},
};

} // namespace

// A program session opens under a stale setting of the database, as a
// session of psql does, with the value such a session has, and answers;
// also when the login carries a value of its own for it.
TEST_F(AjustesRolTest, AStaleSettingOfTheDatabaseLetsEverySessionOpenAsPsqlDoes)
{
    // Tablespaces in the cluster's own folder: no folder to make.
    db_->exec(QStringLiteral("SET allow_in_place_tablespaces = on"));
    for (const Rancio& r : Rancios) {
        for (const bool propio : {false, true}) {
            SCOPED_TRACE(std::string(r.ajuste) + (propio ? " beside the login's own" : ""));
            const QString nombre = db_->name() + QStringLiteral("_rancio");
            const QString que = QLatin1String(r.ajuste);
            db_->exec(QLatin1String(r.prepara).arg(nombre));
            const auto quita = qScopeGuard([&] {
                db_->exec(QStringLiteral("ALTER DATABASE %1 RESET %2").arg(db_->name(), que));
                db_->exec(QStringLiteral("ALTER ROLE %1 RESET ALL").arg(rol_));
                if (*r.quita)
                    db_->exec(QLatin1String(r.quita).arg(nombre));
            });
            db_->exec(QStringLiteral("ALTER DATABASE %1 SET %2 = '%3'")
                          .arg(db_->name(), que, QLatin1String(r.valor).arg(nombre)));
            db_->exec(QLatin1String(r.rompe).arg(nombre));
            // What a session gets with nothing of the login's.
            PGconn* c = PQconnectdb(conninfoSinLimpiar().constData());
            PGresult* res = PQexec(
                c, QStringLiteral("SELECT current_setting('%1')").arg(que).toUtf8().constData());
            const QString comoPsql = QString::fromUtf8(PQgetvalue(res, 0, 0));
            PQclear(res);
            PQfinish(c);
            if (propio)
                db_->exec(
                    QStringLiteral("ALTER ROLE %1 SET %2 = '%3'").arg(rol_, que, QLatin1String(r.propio)));

            Connection* programa = nullptr;
            ASSERT_NO_THROW(programa = &conecta());
            EXPECT_EQ(
                programa->execute(QStringLiteral("SELECT current_setting($1)"), {que}).value(0).toString(),
                comoPsql);
            EXPECT_NO_THROW(programa->execute(QStringLiteral("Retornafecha")));
        }
    }
}

// What the administrator puts on the database for the settings the session
// fixes against the login as it starts reaches the program's sessions; the
// login's own, here a 10 MB list of tablespaces, never does.
TEST_F(AjustesRolTest, TheAdministratorsSettingsTheSessionFixesAgainstTheLoginReachIt)
{
    struct Caso {
        const char* ajuste;
        const char* delAdministrador;
        const char* delLogin;
    };
    const Caso casos[] = {{"temp_tablespaces", "pg_default", "repeat('pg_default,', 1000000)"},
                          {"client_min_messages", "warning", "'error'"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.ajuste);
        const auto quita = qScopeGuard([&] {
            db_->exec(
                QStringLiteral("ALTER DATABASE %1 RESET %2").arg(db_->name(), QLatin1String(caso.ajuste)));
            db_->exec(QStringLiteral("ALTER ROLE %1 IN DATABASE %2 RESET ALL").arg(rol_, db_->name()));
        });
        db_->exec(QStringLiteral("ALTER DATABASE %1 SET %2 = '%3'")
                      .arg(db_->name(), QLatin1String(caso.ajuste), QLatin1String(caso.delAdministrador)));
        db_->exec(QStringLiteral("SET client_min_messages = warning;"
                                 "DO $$BEGIN EXECUTE format('ALTER ROLE %I IN DATABASE %I SET %I = %L',"
                                 " '%1', '%2', '%3', %4); END$$;"
                                 "RESET client_min_messages")
                      .arg(rol_, db_->name(), QLatin1String(caso.ajuste), QLatin1String(caso.delLogin)));
        EXPECT_EQ(valorEnSesion(caso.ajuste), QString::fromLatin1(caso.delAdministrador));
    }
}
