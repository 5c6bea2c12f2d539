#pragma once
// The program's sessions over TLS, and the server's word on whether a
// session is encrypted. The test clusters (scripts/test, cluster-propio)
// have TLS on with certificates of their own.
//
//   const testsupport::ConTls tls;   // DUROZ_SSLMODE=require while it lives
//   ... open the program's connection, note its pid ...
//   EXPECT_EQ(testsupport::cifradaSegunServidor(db, pid), "t");
//
// A session that could not be encrypted is refused under require; one that
// is in the clear all the same fails the check: a test over TLS never passes
// in the clear.

#include "testdb.h"

#include <QByteArray>
#include <QString>

namespace testsupport {

// While it lives the program asks for TLS as `modo` says (require by
// default); the setting before comes back at its end.
class ConTls {
public:
    explicit ConTls(const char* modo = "require")
        : habia_(qEnvironmentVariableIsSet("DUROZ_SSLMODE"))
        , antes_(qgetenv("DUROZ_SSLMODE"))
    {
        qputenv("DUROZ_SSLMODE", modo);
    }
    ~ConTls()
    {
        if (habia_)
            qputenv("DUROZ_SSLMODE", antes_);
        else
            qunsetenv("DUROZ_SSLMODE");
    }
    ConTls(const ConTls&) = delete;
    ConTls& operator=(const ConTls&) = delete;

private:
    bool habia_;
    QByteArray antes_;
};

// Whether the server encrypts the session of process `pid`, asked as the
// superuser on a session of its own: "t", "f", or "" when there is no such
// session.
inline QString cifradaSegunServidor(TestDatabase& db, const QString& pid)
{
    return db.poll(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = %1").arg(pid.toLongLong()));
}

} // namespace testsupport
