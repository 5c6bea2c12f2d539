#pragma once
// A database of the test cluster for one test suite, copied from the
// template that scripts/test-in-cluster loaded. Administrative statements run
// as the cluster's superuser (PG* variables); the product's own code connects
// as the product role through connectionString().

#include "qtprint.h"

#include <QString>
#include <QStringList>

struct pg_conn;

namespace testsupport {

inline constexpr const char* ProductRole = "duroz";
inline constexpr const char* ProductPassword = "korvast2007";
// The role that owns the house database and everything in it (scripts/db-roles).
inline constexpr const char* OwnerRole = "duroz_dueno";

class TestDatabase {
public:
    // Copies the house template (DUROZ_TEST_TEMPLATE) or, with master = true,
    // the central server's template (DUROZ_TEST_MASTER_TEMPLATE).
    explicit TestDatabase(bool master = false);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const QString& name() const { return name_; }
    static QString host();
    static QString port();

    // The connection-string text (the settings' form) for this database.
    QString connectionString() const;
    // The same through another port of the local machine (a proxy in
    // front of the test cluster).
    QString connectionStringAt(const QString& port) const;

    // Runs SQL as superuser on this database; throws std::runtime_error on failure.
    void exec(const QString& sql);
    // First column of the first row as text ("" for no row, "NULL" for null).
    QString scalar(const QString& sql);
    // Every row, columns joined by "|".
    QStringList rows(const QString& sql);
    // First column of the first row, asked in a session of its own, outside
    // any transaction exec() holds open, so that each answer is of the
    // moment; "" for no row, and "" when the server refuses the SQL (a poll
    // may ask before what it asks about exists). One session for every ask:
    // a poll costs no new process or connection each time.
    QString poll(const QString& sql);

    // Drops its sessions (the server was restarted): the next statement
    // opens them again.
    void reconecta();

    // Pins the server clock of this database ("2026-01-31 23:59:58"); every
    // connection sees it at once. An empty text unpins it.
    void setServerClock(const QString& timestamp);

    // Gives `role` (a login of a test's own) every right the product role
    // holds in this database, each granted to it directly: the program
    // refuses a login that is a member of any role, so a test's login
    // cannot take the product role's rights by membership.
    void grantProductRightsTo(const QString& role);

private:
    pg_conn* admin();
    QString name_;
    pg_conn* admin_ = nullptr;
    pg_conn* poll_ = nullptr;
};

// True when the suite runs inside the test cluster of scripts/test.
bool haveTestCluster();

inline constexpr const char* NeedsTestCluster =
    "needs the test cluster: run scripts/test (a plain ctest run has none)";

} // namespace testsupport

// Fails the current test when there is no test cluster (a plain ctest run):
// a suite that never reached the server must not pass.
#define REQUIRE_TEST_CLUSTER()                                                                               \
    do {                                                                                                     \
        if (!::testsupport::haveTestCluster())                                                               \
            GTEST_FAIL() << ::testsupport::NeedsTestCluster;                                                 \
    } while (0)
