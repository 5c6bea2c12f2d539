#include "serverscripts.h"

#include "testdb.h"

#include <QProcess>
#include <libpq-fe.h>
#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>

#include <stdexcept>

namespace serverscripts {

void start(QProcess& process, const QString& script, const QStringList& arguments, const QString& launcher)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString path = QStringLiteral(DUROZ_SOURCE_DIR "/") + script;
    if (launcher.isEmpty())
        process.start(path, arguments);
    else
        process.start(launcher, QStringList{path} + arguments);
}

int run(const QString& script, const QStringList& arguments, bool asProduct, QString* output)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (asProduct) {
        env.insert(QStringLiteral("PGUSER"), QLatin1String(testsupport::ProductRole));
        env.insert(QStringLiteral("PGPASSWORD"), QLatin1String(testsupport::ProductPassword));
    }
    process.setProcessEnvironment(env);
    start(process, script, arguments);
    // Waits for the script's own end, however long the machine makes it
    // (the test's entry bounds it); a script that did not start has not
    // succeeded, and its exit code would be the default 0.
    const bool ended = process.waitForFinished(-1);
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

int loadDemo(const QString& database, QString* output)
{
    return run(QStringLiteral("server/load"), {database, QStringLiteral("--demo")}, false, output);
}

namespace {

struct Answer {
    bool ran;
    QString output;
    QString errors;
};

void keepNotice(void* errors, const char* message)
{
    *static_cast<QString*>(errors) += QString::fromUtf8(message);
}

// `sql` in a session of its own on `database`, as `psql -X -q -At -v
// ON_ERROR_STOP=1 -c sql` runs it, without starting psql (a process costs
// this machine far more than a session): the rows of every statement that
// answers some, a line each, their columns joined by "|" (a null empty);
// the server's notices and errors as psql writes them. In the clear: no
// test asks these sessions for TLS.
Answer ask(const QString& database, const QString& sql)
{
    Answer r{false, QString(), QString()};
    const QByteArray info = "dbname='" + database.toUtf8().replace('\\', "\\\\").replace('\'', "\\'") +
                            "' sslmode=disable";
    PGconn* c = PQconnectdb(info.constData());
    if (PQstatus(c) != CONNECTION_OK) {
        r.errors = QStringLiteral("psql: error: ") + QString::fromUtf8(PQerrorMessage(c));
        PQfinish(c);
        return r;
    }
    PQsetNoticeProcessor(c, keepNotice, &r.errors);
    bool failed = PQsendQuery(c, sql.toUtf8().constData()) != 1;
    if (failed)
        r.errors += QString::fromUtf8(PQerrorMessage(c));
    while (PGresult* result = PQgetResult(c)) {
        switch (PQresultStatus(result)) {
        case PGRES_TUPLES_OK:
            for (int i = 0; i < PQntuples(result); ++i) {
                QStringList cells;
                for (int j = 0; j < PQnfields(result); ++j)
                    cells << QString::fromUtf8(PQgetvalue(result, i, j));
                r.output += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
            }
            break;
        case PGRES_COMMAND_OK:
        case PGRES_EMPTY_QUERY: break;
        default:
            failed = true;
            r.errors += QString::fromUtf8(PQresultErrorMessage(result));
            break;
        }
        PQclear(result);
    }
    PQfinish(c);
    r.ran = !failed;
    return r;
}

} // namespace

QString query(const QString& database, const QString& sql)
{
    const Answer r = ask(database, sql);
    // A query a test relies on must not fail unseen: the test fails with
    // what the server said.
    if (!r.ran)
        ADD_FAILURE() << "SQL on " << database.toStdString() << " failed (" << sql.toStdString() << "):\n"
                      << r.errors.toStdString();
    return r.output.section(QLatin1Char('\n'), 0, 0);
}

QString answerIfAny(const QString& database, const QString& sql)
{
    return ask(database, sql).output.section(QLatin1Char('\n'), 0, 0);
}

QString refusal(const QString& database, const QString& sql)
{
    const Answer r = ask(database, sql);
    return r.ran ? QString() : r.errors;
}

QString fingerprint(const QString& database)
{
    return query(
        database,
        QStringLiteral("SELECT string_agg(tablename || ':' || (xpath('/row/m/text()', query_to_xml(format("
                       "'SELECT md5(coalesce(string_agg(t::text, E''\\n'' ORDER BY t::text), '''')) AS m "
                       "FROM public.%I t', tablename), false, true, '')))[1]::text, ' ' ORDER BY tablename) "
                       "FROM pg_tables WHERE schemaname = 'public' AND tablename <> 'migraciones'"));
}

EmptyDatabase::EmptyDatabase(testsupport::TestDatabase& beside, const QString& suffix)
    : beside_(beside)
    , name_(beside.name() + suffix)
{
    beside_.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 OWNER %2")
                     .arg(name_, QLatin1String(testsupport::OwnerRole)));
}

EmptyDatabase::~EmptyDatabase()
{
    try {
        beside_.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    } catch (...) {
        // The cluster goes away with the test run anyway.
    }
}

std::string outcome(testsupport::TestDatabase& db, const std::string& sql)
{
    db.exec(QStringLiteral("BEGIN"));
    std::string result;
    try {
        result = db.scalar(QString::fromStdString(sql)).toStdString();
    } catch (const std::runtime_error& e) {
        result = e.what();
    }
    db.exec(QStringLiteral("ROLLBACK"));
    return result;
}

bool waitFor(testsupport::TestDatabase& db, const QString& sql, QProcess* process)
{
    for (;;) {
        if (db.poll(sql) == QStringLiteral("t"))
            return true;
        if (process && process->state() == QProcess::NotRunning)
            return db.poll(sql) == QStringLiteral("t");
        if (process)
            process->waitForFinished(20);
        else
            QThread::msleep(20);
    }
}

} // namespace serverscripts
