// A login role may put settings on itself (ALTER ROLE ... SET, for every
// database or for one), and the program's login is public. The program's
// sessions answer as if it had none, and the server's clock, which payment
// and expiry judge by, is the cluster's whatever zone a session runs in.
//
// The settings go on a login role of the suite's own, a member of the
// product role (so it may do what the program's login may do): the product
// role is shared by every suite running at the same time, and a setting on
// it would reach them. The role and its settings go with the suite.

#include "datossorteos.h"

#include "platform/db/connection.h"

#include <QDateTime>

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
        db_->exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE %3")
                      .arg(rol_, QLatin1String(Clave), QLatin1String(testsupport::ProductRole)));
    }

    void TearDown() override
    {
        conexion_.close();
        if (!rol_.isEmpty())
            db_->exec(QStringLiteral("DROP ROLE %1").arg(rol_));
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

    // Seconds between the program's server clock (Retornafecha) and the
    // cluster's, as the administrator's session reads it in the cluster's
    // own zone (it carries no setting).
    QString desfase(Connection& c)
    {
        const QDateTime programa = c.execute(QStringLiteral("Retornafecha")).value(0).toDateTime();
        return db_->scalar(
            QStringLiteral("SELECT abs(extract(epoch FROM '%1'::timestamp - localtimestamp(0)))::int")
                .arg(programa.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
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
    EXPECT_LE(desfase(c).toInt(), 60) << desfase(c).toStdString();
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
// expired day. Under a zone 14 hours ahead of the cluster's or 12 behind
// (at any hour, one of them moves the session's date), payment and expiry
// judge by the cluster's date, and the payment is stamped with its clock.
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
        ajusta({qPrintable(QStringLiteral("TimeZone = '%1'").arg(QLatin1String(z.zona))), true});
        Connection& c = conecta();
        ASSERT_EQ(c.execute(QStringLiteral("SELECT current_setting('TimeZone')")).value(0).toString(),
                  QLatin1String(z.zona));

        EXPECT_EQ(pagaticket(c, QStringLiteral("EF56"), QStringLiteral("00000"), QStringLiteral("0"),
                             QStringLiteral("0000000003"))
                      .codigo,
                  QStringLiteral("7"))
            << "its first expired day";
        EXPECT_EQ(pagaticket(c, QLatin1String(z.serial), QStringLiteral("00000"), QStringLiteral("1"),
                             QLatin1String(z.numero))
                      .codigo,
                  QStringLiteral("0"))
            << "its last payable day";
        EXPECT_EQ(
            db_->scalar(QStringLiteral("SELECT abs(extract(epoch FROM fechapago - localtimestamp(0))) <= 60"
                                       " FROM tickets WHERE codvendedor = '00000' AND nroticket = '%1'")
                            .arg(QLatin1String(z.numero))),
            QStringLiteral("t"))
            << "paid at the server's time";
        EXPECT_LE(desfase(c).toInt(), 60) << desfase(c).toStdString();
    }
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT pagado FROM tickets WHERE nroticket = '0000000003'")),
              QStringLiteral("N"));
}
