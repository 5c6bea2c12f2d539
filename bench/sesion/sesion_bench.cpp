// What opening a session of the program costs next to a plain libpq
// connection: the program's session carries its startup options and runs
// limpia_ajustes_rol as its first statement, which sets back whatever the
// login role put on itself and, when it put nothing, only looks at
// pg_settings. Three ways, each opening and closing SESSIONS sessions in a
// row per alternation, alternating (their order turning each alternation):
// - program: Connection::open, as the program and the updater open theirs;
// - libpq: PQconnectdb with the same server, database, login and password;
// - libpq + round trip: the same, then one "SELECT 1".
// Every way's mean open and the program's ratio to each libpq way are
// printed alternation by alternation as figures (bench/cifras.h). The aim
// is on the ratio to libpq with a round trip: under 1.2 (no measurable cost
// beyond the round trip the first statement takes).
//   sesion_bench SERVER PORT DATABASE USER PASSWORD [ALTERNATIONS [SESSIONS]]
// Exits non-zero, saying why, when a session does not open.

#include "cifras.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <libpq-fe.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Fallo : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Destino {
    QString servidor, puerto, base, usuario, clave;

    QString cadenaDelPrograma() const
    {
        return QStringLiteral("Provider=sqloledb;Network Library=DBMSSOCN;Data Source=%1,%2;"
                              "Initial Catalog=%3;User id=%4;Password=%5")
            .arg(servidor, puerto, base, usuario, clave);
    }

    QByteArray conninfo() const
    {
        return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
            .arg(servidor, puerto, base, usuario, clave)
            .toUtf8();
    }
};

void abrePrograma(const Destino& d)
{
    platform::db::Connection c;
    c.open(d.cadenaDelPrograma());
}

void abreLibpq(const Destino& d, bool idaYVuelta)
{
    PGconn* c = PQconnectdb(d.conninfo().constData());
    const bool abierta = PQstatus(c) == CONNECTION_OK;
    std::string error = abierta ? std::string() : PQerrorMessage(c);
    if (abierta && idaYVuelta) {
        PGresult* r = PQexec(c, "SELECT 1");
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            error = PQresultErrorMessage(r);
        PQclear(r);
    }
    PQfinish(c);
    if (!error.empty())
        throw Fallo("libpq: " + error);
}

// Milliseconds per session of `sesiones` opened in a row.
double mide(const std::function<void()>& abre, int sesiones)
{
    QElapsedTimer reloj;
    reloj.start();
    for (int i = 0; i < sesiones; ++i)
        abre();
    return double(reloj.nsecsElapsed()) / 1e6 / sesiones;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr,
                     "usage: sesion_bench SERVER PORT DATABASE USER PASSWORD [ALTERNATIONS [SESSIONS]]\n");
        return 2;
    }
    const Destino d{QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                    QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                    QString::fromLocal8Bit(argv[5])};
    const int alternancias = argc > 6 ? std::atoi(argv[6]) : 7;
    const int sesiones = argc > 7 ? std::atoi(argv[7]) : 50;
    if (alternancias < 5 || sesiones < 1) {
        std::fprintf(stderr, "at least 5 alternations and 1 session each\n");
        return 2;
    }
    const std::array<std::function<void()>, 3> formas = {
        [&] { abrePrograma(d); }, [&] { abreLibpq(d, false); }, [&] { abreLibpq(d, true); }};
    std::array<std::vector<double>, 3> tiempos;
    try {
        for (auto& abre : formas) // one of each first, unmeasured
            abre();
        for (int a = 0; a < alternancias; ++a)
            for (int k = 0; k < 3; ++k) {
                const int forma = (a + k) % 3;
                tiempos[forma].push_back(mide(formas[forma], sesiones));
            }
    } catch (const platform::db::DbError& e) {
        std::fprintf(stderr, "the program's session did not open: %s\n",
                     e.description().toUtf8().constData());
        return 1;
    } catch (const Fallo& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    cifras::imprime("program's session", " ms", 0, tiempos[0]);
    cifras::imprime("libpq connection", " ms", 0, tiempos[1]);
    cifras::imprime("libpq connection and one round trip", " ms", 0, tiempos[2]);
    cifras::imprime("program's session / libpq connection", "x", 0, cifras::razones(tiempos[0], tiempos[1]));
    cifras::imprime("program's session / libpq connection and one round trip", "x", 1.2,
                    cifras::razones(tiempos[0], tiempos[2]));
    return 0;
}
