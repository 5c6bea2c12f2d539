#pragma once
// DatabaseTest with the program's shared session connected to the suite's
// database, as a login leaves it; the session is cleared after each test.
// Header-only: suites that include it link duroz_core themselves.

#include "core/conexion.h"
#include "core/sesion.h"
#include "databasetest.h"
#include "proxycorte.h"

#include <stdexcept>

namespace testsupport {

// What the error trap says, once, before it runs a handler again after a
// loss.
inline const QString Reintento = QStringLiteral(
    "Se perdió la conexión con el servidor y la operación no se completó; se intentará de nuevo.");

// What the error trap says of a lost connection: in the plain variant, and
// in the numbered one with the number of a connection that could not be
// used.
inline const QString ConexionPerdida = QStringLiteral(
    "Ha ocurrido un error probablemente por la perdida de conexión con el servidor por favor, salga de la "
    "aplicacion y vuelva a ingresar si el error persiste, Gracias!");
inline const QString ConexionPerdidaNro = ConexionPerdida + QStringLiteral("\rERROR NRO: -2147467259");

// Points the shared state at `db` and opens the shared connection.
inline void conectaSesion(const TestDatabase& db)
{
    core::Sesion& s = core::sesion();
    s = core::Sesion();
    s.servidor = TestDatabase::host();
    s.puerto = TestDatabase::port();
    s.basedatos = db.name();
    // Windows that set the port again ("1756") get the cluster's instead.
    qputenv("DUROZ_PUERTO", TestDatabase::port().toLatin1());
    core::reconstruyecadenaconexion();
    if (!core::abreconexion(s.conexion, 0, 3))
        throw std::runtime_error("cannot open the shared connection to the test database");
    // Windows load as they do in the program.
    core::installLoadTrap();
}

// Sends the shared session (and every window that sets the port again)
// through `proxy`, which may lose a chosen call's answer, and opens it anew.
inline void conectaPorProxy(const ProxyCorte& proxy)
{
    qputenv("DUROZ_SSLMODE", "disable"); // the proxy reads the wire protocol in the clear
    qputenv("DUROZ_PUERTO", proxy.puerto().toLatin1());
    core::sesion().puerto = proxy.puerto();
    core::reconstruyecadenaconexion();
    if (!core::abreconexion(core::sesion().conexion, 0, 3))
        throw std::runtime_error("cannot open the shared connection through the proxy");
}

// Back to the test cluster, as conectaSesion leaves it.
inline void dejaElProxy()
{
    qunsetenv("DUROZ_SSLMODE");
    qputenv("DUROZ_PUERTO", TestDatabase::port().toLatin1());
    core::sesion().puerto = TestDatabase::port();
    core::reconstruyecadenaconexion();
    core::abreconexion(core::sesion().conexion, 0, 3);
}

class SessionTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        conectaSesion(*db_);
    }

    void TearDown() override
    {
        DatabaseTest::TearDown();
        core::sesion() = core::Sesion();
    }

    static platform::db::Connection& conexion() { return core::sesion().conexion; }
};

} // namespace testsupport
