// What opening a session of the program costs, two ways:
// - with the login role carrying only the settings server/load puts there
//   (every session of an installation), against a plain libpq connection:
//   the program's session (Connection::open, as the program and the updater
//   open theirs: its startup options, then one call of limpia_ajustes_rol
//   by the protocol's function call), PQconnectdb with the same server,
//   database, login and password, and the same followed by one "SELECT 1".
//   The aim is on the ratio to libpq with a round trip: under 1.2;
// - with a second login role, a member of the first, carrying the settings
//   that make statements slowest and noisiest (JIT at any cost, the parse
//   trees and plans of every statement in the server log, every message sent
//   to the client), against the program's clean session above: under 1.5;
// - with a third login role, a member of the first, carrying a 10 MB list
//   (temp_tablespaces), whose server's own login alone costs many times a
//   clean one: the opening's own part (the program's session less a plain
//   libpq connection of the same role) against the clean opening's own
//   part: under 1.5. Each own part is taken in pairs, a program's session
//   and right after it a libpq connection, and is the median of the pairs'
//   differences in the alternation: the server's login under the list
//   varies by more than the part, and a pair shares the machine's moment.
//   The list's pairs are half of SESSIONS (at least one) per alternation.
// Each way opens and closes SESSIONS sessions in a row per alternation, the
// ways alternating (their order turning each alternation). Every way's mean
// opening and the ratios are printed alternation by alternation as figures
// (bench/cifras.h), each with the machine's load average (one minute, from
// /proc/loadavg) over the alternations beside it.
//   sesion_bench SERVER PORT DATABASE USER PASSWORD PLANTED_USER LIST_USER [ALTERNATIONS [SESSIONS]]
// Exits non-zero, saying why, when a session does not open.

#include "cifras.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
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

// The machine's load average over the last minute.
double carga()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1;
}

// " (load average L-H)": the least and the most of `cargas`.
std::string conCarga(const std::vector<double>& cargas)
{
    const auto [menor, mayor] = std::minmax_element(cargas.begin(), cargas.end());
    char texto[80];
    std::snprintf(texto, sizeof texto, " (load average %.1f-%.1f)", *menor, *mayor);
    return texto;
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

double milisegundos(const std::function<void()>& abre)
{
    QElapsedTimer reloj;
    reloj.start();
    abre();
    return double(reloj.nsecsElapsed()) / 1e6;
}

// The median: a pair the machine's other work delayed moves it little.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The opening's own part as `pares` pairs give it: a program's session less
// a libpq connection of the same role opened right after it, the median
// over the pairs; with each kind's mean session.
struct Parte {
    double propia = 0, programa = 0, libpq = 0;
};
Parte mideParte(const Destino& d, int pares)
{
    std::vector<double> diferencias;
    Parte p;
    for (int i = 0; i < pares; ++i) {
        const double programa = milisegundos([&] { abrePrograma(d); });
        const double libpq = milisegundos([&] { abreLibpq(d, false); });
        diferencias.push_back(programa - libpq);
        p.programa += programa / pares;
        p.libpq += libpq / pares;
    }
    p.propia = mediana(diferencias);
    return p;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 8) {
        std::fprintf(stderr, "usage: sesion_bench SERVER PORT DATABASE USER PASSWORD PLANTED_USER LIST_USER "
                             "[ALTERNATIONS [SESSIONS]]\n");
        return 2;
    }
    const Destino d{QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                    QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                    QString::fromLocal8Bit(argv[5])};
    Destino sembrado = d;
    sembrado.usuario = QString::fromLocal8Bit(argv[6]);
    Destino lista = d;
    lista.usuario = QString::fromLocal8Bit(argv[7]);
    const int alternancias = argc > 8 ? std::atoi(argv[8]) : 7;
    const int sesiones = argc > 9 ? std::atoi(argv[9]) : 50;
    if (alternancias < 5 || sesiones < 1) {
        std::fprintf(stderr, "at least 5 alternations and 1 session each\n");
        return 2;
    }
    constexpr int Formas = 6;
    // The opening's own part, clean and under the 10 MB list (whose logins
    // each cost the server many clean ones).
    std::array<std::vector<Parte>, 2> partes;
    const std::array<std::function<void()>, Formas> formas = {
        [&] { abrePrograma(d); },
        [&] { abreLibpq(d, false); },
        [&] { abreLibpq(d, true); },
        [&] { abrePrograma(sembrado); },
        [&] { partes[0].push_back(mideParte(d, sesiones)); },
        [&] { partes[1].push_back(mideParte(lista, std::max(1, sesiones / 2))); }};
    std::array<std::vector<double>, Formas> tiempos;
    std::vector<double> cargas;
    try {
        for (int forma = 0; forma < 4; ++forma) // one of each first, unmeasured
            formas[forma]();
        abrePrograma(lista);
        for (int a = 0; a < alternancias; ++a) {
            for (int k = 0; k < Formas; ++k) {
                const int forma = (a + k) % Formas;
                if (forma < 4)
                    tiempos[forma].push_back(mide(formas[forma], sesiones));
                else
                    formas[forma]();
            }
            cargas.push_back(carga());
        }
    } catch (const platform::db::DbError& e) {
        std::fprintf(stderr, "the program's session did not open: %s\n",
                     e.description().toUtf8().constData());
        return 1;
    } catch (const Fallo& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const std::string load = conCarga(cargas);
    cifras::imprime("program's session" + load, " ms", 0, tiempos[0]);
    cifras::imprime("libpq connection" + load, " ms", 0, tiempos[1]);
    cifras::imprime("libpq connection and one round trip" + load, " ms", 0, tiempos[2]);
    cifras::imprime("program's session / libpq connection" + load, "x", 0,
                    cifras::razones(tiempos[0], tiempos[1]));
    cifras::imprime("program's session / libpq connection and one round trip" + load, "x", 1.2,
                    cifras::razones(tiempos[0], tiempos[2]));
    cifras::imprime("program's session, the login carrying JIT at any cost, debug output and every client "
                    "message" +
                        load,
                    " ms", 0, tiempos[3]);
    cifras::imprime("program's session under those settings / a clean one" + load, "x", 1.5,
                    cifras::razones(tiempos[3], tiempos[0]));
    const auto de = [&](int cual, double Parte::*campo) {
        std::vector<double> v;
        for (const Parte& p : partes[cual])
            v.push_back(p.*campo);
        return v;
    };
    cifras::imprime("program's session, the login carrying a 10 MB list" + load, " ms", 0,
                    de(1, &Parte::programa));
    cifras::imprime("libpq connection, the login carrying a 10 MB list" + load, " ms", 0,
                    de(1, &Parte::libpq));
    cifras::imprime("opening's own part (program's session less libpq connection, median of pairs), clean" +
                        load,
                    " ms", 0, de(0, &Parte::propia));
    cifras::imprime("opening's own part, the login carrying a 10 MB list" + load, " ms", 0,
                    de(1, &Parte::propia));
    cifras::imprime("opening's own part under the 10 MB list / a clean one's" + load, "x", 1.5,
                    cifras::razones(de(1, &Parte::propia), de(0, &Parte::propia)));
    return 0;
}
