#include "testdb.h"

#include <QCoreApplication>
#include <QUuid>
#include <libpq-fe.h>
#include <mutex>
#include <stdexcept>

namespace testsupport {
namespace {

QString quoteIdent(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

PGconn* connectAdmin(const QString& db)
{
    // The program's sessions' search path and date style (set on its login
    // role alone), so that statements read here as they do there. In the
    // clear: the harness's own sessions check nothing of TLS, and a
    // handshake is a good part of a short case's cost.
    const QByteArray info = QStringLiteral("dbname=%1 sslmode=disable "
                                           "options='-c search_path=proc,public -c DateStyle=ISO,DMY'")
                                .arg(db)
                                .toUtf8();
    PGconn* c = PQconnectdb(info.constData());
    if (PQstatus(c) != CONNECTION_OK) {
        std::string message = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error("test cluster: " + message);
    }
    return c;
}

PGresult* run(PGconn* c, const QString& sql)
{
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const auto status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        std::string message = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error("SQL failed: " + sql.toStdString() + ": " + message);
    }
    return r;
}

// The maintenance database's session of this process: made at the first
// database it copies and kept for every other copy and drop, so that a case
// costs the cluster one session fewer (a session's start is a process of
// the server's). Opened again when the server ended it.
class Maintenance {
public:
    ~Maintenance()
    {
        if (c_)
            PQfinish(c_);
    }
    // Each of `statements` its own transaction (CREATE DATABASE may not share
    // one).
    void runAll(const QStringList& statements)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (const QString& sql : statements) {
            try {
                PQclear(run(session(), sql));
            } catch (const std::runtime_error&) {
                // A session the server ended while it was kept (a case that
                // ended the cluster's sessions) fails its next statement
                // before running it: the statement goes once more, on a
                // new one. CREATE and DROP run again at worst refuse.
                if (PQstatus(c_) != CONNECTION_BAD)
                    throw;
                PQclear(run(session(), sql));
            }
        }
    }

private:
    PGconn* session()
    {
        if (c_ && PQstatus(c_) != CONNECTION_OK) {
            PQfinish(c_);
            c_ = nullptr;
        }
        if (!c_)
            c_ = connectAdmin(QStringLiteral("postgres"));
        return c_;
    }

    std::mutex mutex_;
    PGconn* c_ = nullptr;
};

void runOnMaintenance(const QStringList& statements)
{
    static Maintenance maintenance;
    maintenance.runAll(statements);
}

} // namespace

bool haveTestCluster()
{
    return !qEnvironmentVariable("DUROZ_TEST_TEMPLATE").isEmpty();
}

QString TestDatabase::host()
{
    const QString h = qEnvironmentVariable("PGHOST");
    return h.isEmpty() || h.startsWith(QLatin1Char('/')) ? QStringLiteral("localhost") : h;
}

QString TestDatabase::port()
{
    const QString p = qEnvironmentVariable("PGPORT");
    return p.isEmpty() ? QStringLiteral("5432") : p;
}

TestDatabase::TestDatabase(bool master)
{
    if (!haveTestCluster())
        throw std::runtime_error("no test cluster: run scripts/test");
    const QString templ = qEnvironmentVariable(master ? "DUROZ_TEST_MASTER_TEMPLATE" : "DUROZ_TEST_TEMPLATE");
    name_ = QStringLiteral("t_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
    // As server/load leaves a database: the login role may connect, nobody
    // else, and no one makes temporary tables. The copy is made by files
    // (one checkpoint before it) rather than through the write-ahead log: a
    // third less of the server's time when many suites make theirs at once.
    runOnMaintenance({QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 OWNER %3 STRATEGY FILE_COPY")
                          .arg(quoteIdent(name_), quoteIdent(templ), QLatin1String(OwnerRole)),
                      QStringLiteral("REVOKE ALL ON DATABASE %1 FROM PUBLIC; "
                                     "GRANT CONNECT ON DATABASE %1 TO %2")
                          .arg(quoteIdent(name_), QLatin1String(ProductRole))});
}

void TestDatabase::grantProductRightsTo(const QString& role)
{
    // Every entry of the product role in an access list of this database:
    // the database's, its schemas', relations' and their columns', and
    // routines'.
    exec(QStringLiteral(R"(DO $$
DECLARE
  producto oid := '%1'::regrole;
  a record;
BEGIN
  FOR a IN SELECT format('GRANT %s ON DATABASE %I TO %2', e.privilege_type, d.datname) AS orden
             FROM pg_database d, aclexplode(d.datacl) e
            WHERE d.datname = current_database() AND e.grantee = producto
           UNION ALL
           SELECT format('GRANT %s ON SCHEMA %I TO %2', e.privilege_type, n.nspname)
             FROM pg_namespace n, aclexplode(n.nspacl) e WHERE e.grantee = producto
           UNION ALL
           SELECT format('GRANT %s ON %s %s TO %2', e.privilege_type,
                         CASE c.relkind WHEN 'S' THEN 'SEQUENCE' ELSE 'TABLE' END, c.oid::regclass)
             FROM pg_class c, aclexplode(c.relacl) e WHERE e.grantee = producto
           UNION ALL
           SELECT format('GRANT %s (%I) ON TABLE %s TO %2', e.privilege_type, t.attname, t.attrelid::regclass)
             FROM pg_attribute t, aclexplode(t.attacl) e WHERE e.grantee = producto
           UNION ALL
           SELECT format('GRANT EXECUTE ON ROUTINE %s TO %2', p.oid::regprocedure)
             FROM pg_proc p, aclexplode(p.proacl) e WHERE e.grantee = producto
  LOOP
    EXECUTE a.orden;
  END LOOP;
END $$)")
             .arg(QLatin1String(ProductRole), quoteIdent(role)));
}

TestDatabase::~TestDatabase()
{
    if (admin_)
        PQfinish(admin_);
    if (poll_)
        PQfinish(poll_);
    try {
        runOnMaintenance({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoteIdent(name_))});
    } catch (...) {
        // The cluster goes away with the test run anyway.
    }
}

QString TestDatabase::connectionString() const
{
    return connectionStringAt(port());
}

QString TestDatabase::connectionStringAt(const QString& port) const
{
    return QStringLiteral("Provider=sqloledb;Network Library=DBMSSOCN;Data Source=%1,%2;"
                          "Initial Catalog=%3;User id=%4;Password=%5")
        .arg(host(), port, name_, QLatin1String(ProductRole), QLatin1String(ProductPassword));
}

PGconn* TestDatabase::admin()
{
    if (!admin_)
        admin_ = connectAdmin(name_);
    return admin_;
}

void TestDatabase::exec(const QString& sql)
{
    PQclear(run(admin(), sql));
}

QString TestDatabase::scalar(const QString& sql)
{
    PGresult* r = run(admin(), sql);
    QString value;
    if (PQntuples(r) > 0 && PQnfields(r) > 0)
        value = PQgetisnull(r, 0, 0) ? QStringLiteral("NULL") : QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    return value;
}

QStringList TestDatabase::rows(const QString& sql)
{
    PGresult* r = run(admin(), sql);
    QStringList out;
    for (int i = 0; i < PQntuples(r); ++i) {
        QStringList cells;
        for (int j = 0; j < PQnfields(r); ++j)
            cells << (PQgetisnull(r, i, j) ? QStringLiteral("NULL") : QString::fromUtf8(PQgetvalue(r, i, j)));
        out << cells.join(QLatin1Char('|'));
    }
    PQclear(r);
    return out;
}

QString TestDatabase::poll(const QString& sql)
{
    if (!poll_)
        poll_ = connectAdmin(name_);
    PGresult* r = PQexec(poll_, sql.toUtf8().constData());
    QString value;
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 && PQnfields(r) > 0 && !PQgetisnull(r, 0, 0))
        value = QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    return value;
}

void TestDatabase::reconecta()
{
    for (pg_conn** c : {&admin_, &poll_}) {
        if (*c)
            PQfinish(*c);
        *c = nullptr;
    }
}

void TestDatabase::setServerClock(const QString& timestamp)
{
    // The pinned clock is a row only the owner role may write.
    if (timestamp.isEmpty()) {
        exec(QStringLiteral("DELETE FROM public.relojprueba"));
        return;
    }
    const QString literal = QLatin1Char('\'') +
                            QString(timestamp).replace(QLatin1Char('\''), QLatin1String("''")) +
                            QLatin1Char('\'');
    exec(QStringLiteral("INSERT INTO public.relojprueba (momento) VALUES (%1) "
                        "ON CONFLICT (id) DO UPDATE SET momento = EXCLUDED.momento")
             .arg(literal));
}

} // namespace testsupport
