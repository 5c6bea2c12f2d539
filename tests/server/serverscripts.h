#pragma once
// Runs the project's server-side scripts (the loader, the volume generator)
// and SQL against databases of the test cluster, as its superuser.

#include <QString>
#include <QStringList>

#include <string>

class QProcess;

namespace testsupport {
class TestDatabase;
}

namespace serverscripts {

// Asks `sql` of `db` until it answers "t", however long the machine takes;
// whether it did. With a process (a script started with start()), it stops
// asking once that has ended: what it was to bring about can then no
// longer come.
bool waitFor(testsupport::TestDatabase& db, const QString& sql, QProcess* process = nullptr);

// Runs a script of the checkout (path relative to its root) with arguments;
// as the product role when asProduct is true. Returns its exit code and puts
// what it printed into output.
int run(const QString& script, const QStringList& arguments, bool asProduct, QString* output = nullptr);

// Starts a script of the checkout (path relative to its root) with
// arguments in process, as the cluster's superuser, without waiting for it;
// through launcher (a program that runs the script, such as setsid) when
// one is given.
void start(QProcess& process, const QString& script, const QStringList& arguments,
           const QString& launcher = QString());

// Loads the server side and the demo data into a database (server/load
// DATABASE --demo): the loader's exit code, what it printed into output.
int loadDemo(const QString& database, QString* output = nullptr);

// The first row of a query on a database, its columns joined by "|" ("" for
// no row), in a session of its own as psql -At gives it; a query the server
// refuses fails the calling test with the server's message.
QString query(const QString& database, const QString& sql);

// As query, but a refusal answers "" and the test goes on: for a poll that
// may ask before what it asks about exists.
QString answerIfAny(const QString& database, const QString& sql);

// What the server said when it refused SQL on a database, as psql writes
// it; "" when it ran.
QString refusal(const QString& database, const QString& sql);

// One text per table of schema public (but the migration bookkeeping):
// its name and an md5 of its rows in order.
QString fingerprint(const QString& database);

// An empty database of the test cluster beside another (that one's name and
// a suffix), owned by the owner role, as server/load expects to find it;
// dropped with this object.
class EmptyDatabase {
public:
    EmptyDatabase(testsupport::TestDatabase& beside, const QString& suffix);
    ~EmptyDatabase();
    EmptyDatabase(const EmptyDatabase&) = delete;
    EmptyDatabase& operator=(const EmptyDatabase&) = delete;
    const QString& name() const { return name_; }

private:
    testsupport::TestDatabase& beside_;
    QString name_;
};

// Runs SQL as superuser on a test database in a transaction rolled back
// afterwards: the server's refusal, or else the first value it answered
// ("" for none).
std::string outcome(testsupport::TestDatabase& db, const std::string& sql);

} // namespace serverscripts
