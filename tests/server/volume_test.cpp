// The volume-data generator: the same seed gives the same data, another
// seed other data, and the data agree with themselves; a run stopped hard
// ends its sessions and leaves the database marked incomplete.

#include "serverscripts.h"
#include "testdb.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>

#include <signal.h>

using testsupport::TestDatabase;

namespace {

// Starts the generator on the small preset into database; sessions, when
// given, is how many sessions share each step (GENERADOR_SESIONES).
void startGenerate(QProcess& corrida, const QString& database, const QString& seed, bool replace = false,
                   const QByteArray& sessions = {})
{
    QStringList arguments{database, QStringLiteral("small"), seed, QStringLiteral("--hasta"),
                          QStringLiteral("2026-03-15")};
    if (replace)
        arguments << QStringLiteral("--replace");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!sessions.isEmpty())
        env.insert(QStringLiteral("GENERADOR_SESIONES"), QString::fromLatin1(sessions));
    corrida.setProcessEnvironment(env);
    serverscripts::start(corrida, QStringLiteral("bench/generate-volume"), arguments);
}

// Waits for a started run to end: its exit code (-1 when it did not run to
// an exit of its own); a run that succeeds says its figures.
int finish(QProcess& corrida)
{
    const bool ended = corrida.waitForFinished(-1);
    const QString output = QString::fromUtf8(corrida.readAll());
    const int code = ended && corrida.exitStatus() == QProcess::NormalExit ? corrida.exitCode() : -1;
    EXPECT_TRUE(code != 0 || output.contains(QStringLiteral("rows per second"))) << output.toStdString();
    // It tells each step as it starts, and no notice of its own housekeeping.
    EXPECT_TRUE(code != 0 || output.contains(QStringLiteral(" s  the award, a day per session")))
        << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("NOTICE"))) << output.toStdString();
    return code;
}

int generate(const QString& database, const QString& seed, bool replace = false)
{
    QProcess corrida;
    startGenerate(corrida, database, seed, replace);
    return finish(corrida);
}

// A point where a run is stopped: once the database answers `alcanzado`
// with "t" (before the run starts when empty), the test takes in a
// transaction the lock `retencion` takes, which the run's next steps need,
// and kills the run with SIGKILL as soon as one of its sessions waits for
// that lock. By then the run has told the step `paso`.
struct Punto {
    const char* nombre;
    const char* alcanzado;
    const char* retencion;
    const char* paso;
};

class VolumeGeneratorKilledTest : public ::testing::TestWithParam<Punto> {};

} // namespace

// Each point on a database of its own.
TEST_P(VolumeGeneratorKilledTest, ARunKilledHardEndsItsSessionsAndLeavesTheDatabaseMarked)
{
    REQUIRE_TEST_CLUSTER();
    const Punto& punto = GetParam();
    TestDatabase db;
    const QString orden =
        QStringLiteral("bench/generate-volume %1 small 7 --hasta 2026-03-15 --replace").arg(db.name());
    QProcess corrida;
    const QString retiene = QStringLiteral("BEGIN; %1").arg(QLatin1String(punto.retencion));
    // The session that holds the lock: the run is stopped once one of its
    // sessions waits for it, and for no other lock (its own sessions may
    // wait for each other's at an earlier step).
    const QString retenedor = db.scalar(QStringLiteral("SELECT pg_backend_pid()"));
    if (!*punto.alcanzado)
        db.exec(retiene);
    serverscripts::start(corrida, orden.section(QLatin1Char(' '), 0, 0),
                         orden.split(QLatin1Char(' ')).mid(1));
    ASSERT_TRUE(corrida.waitForStarted());
    // The run's sessions: its workers and its guard and watchdog.
    const QString nombre = QStringLiteral("generate-volume %1").arg(corrida.processId());
    const QString sesiones =
        QStringLiteral("FROM pg_stat_activity WHERE application_name = '%1' OR application_name LIKE '%1 %'")
            .arg(nombre);
    if (*punto.alcanzado) {
        ASSERT_TRUE(serverscripts::waitFor(db, QLatin1String(punto.alcanzado), &corrida))
            << corrida.readAll().toStdString();
        db.exec(retiene);
    }
    ASSERT_TRUE(serverscripts::waitFor(
        db,
        QStringLiteral("SELECT EXISTS (SELECT FROM pg_stat_activity "
                       "WHERE application_name = '%1' AND %2 = ANY (pg_blocking_pids(pid)))")
            .arg(nombre, retenedor),
        &corrida))
        << corrida.readAll().toStdString();
    ::kill(static_cast<pid_t>(corrida.processId()), SIGKILL);
    corrida.waitForFinished(-1);
    const QString dicho = QString::fromUtf8(corrida.readAll());
    EXPECT_TRUE(dicho.contains(QStringLiteral(" s  ") + QLatin1String(punto.paso))) << dicho.toStdString();

    // Every session of the run ends with it, even one that was waiting.
    EXPECT_TRUE(serverscripts::waitFor(db, QStringLiteral("SELECT NOT EXISTS (SELECT %1)").arg(sesiones)))
        << serverscripts::query(db.name(), QStringLiteral("SELECT string_agg(query, ' / ') %1").arg(sesiones))
               .toStdString();
    db.exec(QStringLiteral("ROLLBACK"));
    // Nobody goes on writing once the lock is gone.
    const QString datos = serverscripts::fingerprint(db.name());
    QThread::msleep(1500);
    EXPECT_EQ(serverscripts::fingerprint(db.name()), datos);

    // The loader refuses the database and says what fills it again.
    QString salida;
    EXPECT_NE(serverscripts::run(QStringLiteral("server/load"), {db.name()}, false, &salida), 0);
    EXPECT_TRUE(salida.contains(QStringLiteral("is incomplete"))) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("Fill it again with: ") + orden)) << salida.toStdString();

    // The command it names fills it whole and clears the mark.
    ASSERT_EQ(serverscripts::run(orden.section(QLatin1Char(' '), 0, 0), orden.split(QLatin1Char(' ')).mid(1),
                                 false),
              0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tickets")), QStringLiteral("600"));
    EXPECT_EQ(serverscripts::run(QStringLiteral("server/load"), {db.name()}, false, &salida), 0)
        << salida.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Puntos, VolumeGeneratorKilledTest,
    ::testing::Values(Punto{"EmptyingTheTables", "", "LOCK TABLE public.loterias", "emptying the tables"},
                      Punto{"TheSales",
                            "SELECT EXISTS (SELECT FROM generador.tiempos WHERE tabla = 'catalogo')",
                            "LOCK TABLE generador.tiempos", "the sales, in"},
                      // The award, after the sales, their indexes and keys:
                      // the prize processing of every day waits for the
                      // tax processing's lock, which the test holds from
                      // before the run starts.
                      Punto{"TheKeys", "", "SELECT pg_advisory_xact_lock(hashtext('Proceseimpuestos'))",
                            "the award, a day per session"}),
    [](const ::testing::TestParamInfo<Punto>& punto) { return std::string(punto.param.nombre); });

// A step whose work fails in any of its sessions fails the run: it says so,
// exits with an error and leaves the database marked incomplete. Here the
// prize processing refuses one day of the award (a day per session), or the
// tax processing one day of the taxes (run beside the payments).
TEST(VolumeGeneratorTest, ARunWhoseStepFailsInOneSessionFailsAndSaysSo)
{
    REQUIRE_TEST_CLUSTER();
    struct Falla {
        const char* paso;
        const char* sql;
    };
    const Falla fallas[] = {
        {"award",
         "CREATE OR REPLACE FUNCTION proc.Procesepremios2(xfecha varchar, xcod_lotp varchar DEFAULT NULL,"
         " OUT return_value integer) LANGUAGE plpgsql AS $$BEGIN"
         " IF xfecha = '13/03/2026' THEN RAISE EXCEPTION 'falla de prueba'; END IF;"
         " return_value := 0; END$$"},
        {"taxes", "CREATE OR REPLACE FUNCTION proc.Proceseimpuestos(xfecha varchar, OUT return_value integer)"
                  " LANGUAGE plpgsql AS $$BEGIN"
                  " IF xfecha = '13/03/2026' THEN RAISE EXCEPTION 'falla de prueba'; END IF;"
                  " return_value := 0; END$$"},
    };
    for (const Falla& falla : fallas) {
        SCOPED_TRACE(falla.paso);
        TestDatabase db;
        db.exec(QLatin1String(falla.sql));
        QProcess corrida;
        startGenerate(corrida, db.name(), QStringLiteral("7"), false, "3");
        ASSERT_TRUE(corrida.waitForFinished(-1)) << "the run did not end";
        const QString salida = QString::fromUtf8(corrida.readAll());
        ASSERT_EQ(corrida.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(corrida.exitCode(), 0) << salida.toStdString();
        EXPECT_TRUE(salida.contains(QStringLiteral("falla de prueba"))) << salida.toStdString();
        EXPECT_TRUE(salida.contains(QStringLiteral("generate-volume failed"))) << salida.toStdString();
        EXPECT_FALSE(salida.contains(QStringLiteral("rows per second"))) << salida.toStdString();
        QString carga;
        EXPECT_NE(serverscripts::run(QStringLiteral("server/load"), {db.name()}, false, &carga), 0);
        EXPECT_TRUE(carga.contains(QStringLiteral("is incomplete"))) << carga.toStdString();
    }
}

TEST(VolumeGeneratorTest, TheSameSeedGivesTheSameData)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase a;
    TestDatabase b;
    // Whether each step runs in one session or shares its work among
    // several (the sales, sums and payments by sellers and days, the award
    // a day per session), the rows are the same.
    // The two runs go at once, each into its own database.
    QProcess enUna;
    QProcess enTres;
    startGenerate(enUna, a.name(), QStringLiteral("7"), false, "1");
    startGenerate(enTres, b.name(), QStringLiteral("7"), false, "3");
    ASSERT_EQ(finish(enUna), 0);
    ASSERT_EQ(finish(enTres), 0);
    const QString first = serverscripts::fingerprint(a.name());
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(serverscripts::fingerprint(b.name()), first);
}

TEST(VolumeGeneratorTest, AFilledDatabaseIsLeftAloneUnlessReplacedAndAnotherSeedGivesOtherData)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase a;
    ASSERT_EQ(generate(a.name(), QStringLiteral("7")), 0);
    const QString first = serverscripts::fingerprint(a.name());
    EXPECT_FALSE(first.isEmpty());

    // A filled database is left alone unless it is to be replaced.
    EXPECT_NE(generate(a.name(), QStringLiteral("8")), 0);
    EXPECT_EQ(serverscripts::fingerprint(a.name()), first);
    ASSERT_EQ(generate(a.name(), QStringLiteral("8"), true), 0);
    EXPECT_NE(serverscripts::fingerprint(a.name()), first);
}

TEST(VolumeGeneratorTest, TicketsAgreeWithTheirPlaysAndResults)
{
    REQUIRE_TEST_CLUSTER();
    TestDatabase db;
    ASSERT_EQ(generate(db.name(), QStringLiteral("11")), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tickets")), QStringLiteral("600"));
    // Three plays per ticket on average.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT round(count(*) / 600.0) FROM jugadasticket")),
              QStringLiteral("3"));
    // Amounts and prizes of a ticket are those of its plays.
    EXPECT_EQ(db.scalar(QStringLiteral(
                  "SELECT count(*) FROM tickets t JOIN (SELECT codvendedor, nroticket, sum(monto) AS m, "
                  "sum(premio) AS p FROM jugadasticket GROUP BY 1, 2) j USING (codvendedor, nroticket) "
                  "WHERE t.montoticket <> j.m OR coalesce(t.montopremio, 0) <> j.p")),
              QStringLiteral("0"));
    // Every sale happens on a sale day of its lottery, before its closing hour.
    EXPECT_EQ(db.scalar(QStringLiteral(
                  "SELECT count(*) FROM jugadasticket j JOIN tickets t USING (codvendedor, nroticket) "
                  "JOIN loterias l ON l.cod_lot = j.cod_lot "
                  "WHERE (ARRAY[l.dia_1, l.dia_2, l.dia_3, l.dia_4, l.dia_5, l.dia_6, l.dia_7])"
                  "[extract(isodow FROM t.fechaticket)] <> 'S' OR t.horaticket >= "
                  "(ARRAY[l.hora_1, l.hora_2, l.hora_3, l.hora_4, l.hora_5, l.hora_6, l.hora_7])"
                  "[extract(isodow FROM t.fechaticket)]")),
              QStringLiteral("0"));
    // The daily results of the awarded days add up to the unannulled sales.
    EXPECT_EQ(db.scalar(QStringLiteral(
                  "SELECT (SELECT sum(total_venta) FROM saldosdias) = (SELECT sum(montoticket) FROM tickets "
                  "WHERE anulado = 'N' AND fechaticket <= '2026-03-14')")),
              QStringLiteral("t"));
    // Prizes are only awarded on processed draws.
    EXPECT_EQ(
        db.scalar(QStringLiteral(
            "SELECT count(*) FROM jugadasticket j LEFT JOIN premiar p ON p.cod_lot = j.cod_lot "
            "AND p.fechapremio = j.fechaticket WHERE j.premio > 0 AND p.procesado IS DISTINCT FROM 'S'")),
        QStringLiteral("0"));
}
