// The payment of one winning ticket (PAGATICKETnew mode "1") next to what a
// fresh session of bare libpq pays to read the same rows: the ticket and its
// plays, in one parameterised SELECT.
// Each side is a whole session: from PQconnectdb to its statement's answer
// read, connecting included. Between the two, both sides run the same
// untimed preparation (the search path, a transaction, the test clock at
// the ticket's day), so that they differ only in their statement; every
// session rolls back. Then, in the same way, each side once more after its
// statement has run once in the session (the payment after the ticket's
// verification, mode "0"; the read after the same read).
// The sides alternate, which goes first turning each round, and each ratio
// is taken round by round; every figure is printed run by run
// (bench/cifras.h), which bench/premios-bench prints as min / median / max.
//   pago_bench CONNINFO SELLER TICKET SERIAL CLOCK ROUNDS
// CONNINFO is libpq's (the PG* variables fill what it leaves out); CLOCK
// the moment the test clock is set to ("YYYY-MM-DD HH:MM").
// Exits non-zero, saying why, when a statement fails or the payment does
// not answer 0, or the read finds no plays.

#include "cifras.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Fallo : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Reloj = std::chrono::steady_clock;

// The aims (bench/README.md, "Prize processing and ticket payment", says
// where they come from): a fresh session's payment, whole, under twice a
// fresh session's read of its rows; the payment after verification under
// 20 ms, as before, its ratio to the read printed beside it.
constexpr double AimPrimera = 2;
constexpr double AimTibia = 20;

double milisegundos(Reloj::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Ticket {
    std::string vendedor, numero, serial, momento;
};

class Sesion {
public:
    explicit Sesion(const std::string& conninfo) : c_(PQconnectdb(conninfo.c_str()))
    {
        if (PQstatus(c_) != CONNECTION_OK)
            throw Fallo(std::string("libpq no conecta: ") + PQerrorMessage(c_));
    }
    ~Sesion() { PQfinish(c_); }
    Sesion(const Sesion&) = delete;
    Sesion& operator=(const Sesion&) = delete;

    void ejecuta(const std::string& sql, const std::vector<std::string>& valores = {})
    {
        PQclear(resultado(sql, valores));
    }

    // The statement's answer; the caller clears it.
    PGresult* resultado(const std::string& sql, const std::vector<std::string>& valores)
    {
        std::vector<const char*> v;
        for (const auto& s : valores)
            v.push_back(s.c_str());
        PGresult* r = PQexecParams(c_, sql.c_str(), int(v.size()), nullptr, v.data(), nullptr, nullptr, 0);
        const auto estado = PQresultStatus(r);
        if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK) {
            const std::string error = sql + ": " + PQresultErrorMessage(r);
            PQclear(r);
            throw Fallo(error);
        }
        return r;
    }

private:
    PGconn* c_;
};

const char* const Pago = "SELECT return_value FROM proc.PAGATICKETnew($1, $2, 'ADMIN', $4, $3)";
const char* const Lectura = "SELECT t.*, j.* FROM tickets t JOIN jugadasticket j ON j.codvendedor = "
                            "t.codvendedor AND j.nroticket = t.nroticket"
                            " WHERE t.codvendedor = $1 AND t.nroticket = $2 AND btrim(t.serial) = $3";

void preparaSesion(Sesion& s, const Ticket& t)
{
    s.ejecuta("SET search_path = proc, public");
    s.ejecuta("BEGIN");
    s.ejecuta("DELETE FROM relojprueba");
    s.ejecuta("INSERT INTO relojprueba (momento) VALUES ($1)", {t.momento});
}

void pagaUnTicket(Sesion& s, const Ticket& t, const char* modo)
{
    PGresult* r = s.resultado(Pago, {t.serial, t.vendedor, t.numero, modo});
    const bool cero = PQntuples(r) == 1 && std::string(PQgetvalue(r, 0, 0)) == "0";
    const std::string respuesta = PQntuples(r) == 1 ? PQgetvalue(r, 0, 0) : "(no rows)";
    PQclear(r);
    if (!cero)
        throw Fallo(std::string("PAGATICKETnew mode ") + modo + " answered " + respuesta);
}

void leeTicket(Sesion& s, const Ticket& t)
{
    PGresult* r = s.resultado(Lectura, {t.vendedor, t.numero, t.serial});
    std::string ultimo;
    for (int fila = 0; fila < PQntuples(r); ++fila)
        for (int campo = 0; campo < PQnfields(r); ++campo)
            ultimo = PQgetvalue(r, fila, campo);
    const bool vacio = PQntuples(r) == 0;
    PQclear(r);
    if (vacio)
        throw Fallo("the ticket's plays were not found");
}

struct Tiempos {
    double sesion;  // connecting and the statement, the preparation left out
    double llamada; // the statement alone
};

// One whole session: connect, prepare (untimed), run PREVIO (untimed), then
// the timed statement.
template <typename Previo, typename Medido>
Tiempos sesion(const std::string& conninfo, const Ticket& t, Previo previo, Medido medido)
{
    const auto inicio = Reloj::now();
    Sesion s(conninfo);
    const auto conectada = Reloj::now();
    preparaSesion(s, t);
    previo(s);
    const auto antes = Reloj::now();
    medido(s);
    const auto fin = Reloj::now();
    s.ejecuta("ROLLBACK");
    return {milisegundos(conectada - inicio) + milisegundos(fin - antes), milisegundos(fin - antes)};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: pago_bench CONNINFO SELLER TICKET SERIAL CLOCK ROUNDS\n");
        return 2;
    }
    const std::string conninfo = argv[1];
    const Ticket t{argv[2], argv[3], argv[4], argv[5]};
    const int rondas = std::atoi(argv[6]);
    if (rondas < 5) {
        std::fprintf(stderr, "rounds: %s; at least 5, so that the spread of each figure shows\n", argv[6]);
        return 2;
    }
    const auto nada = [](Sesion&) {};
    const auto paga = [&t](Sesion& s) { pagaUnTicket(s, t, "1"); };
    const auto verifica = [&t](Sesion& s) { pagaUnTicket(s, t, "0"); };
    const auto lee = [&t](Sesion& s) { leeTicket(s, t); };
    std::vector<double> pago, pagoLlamada, lectura, tibio, tibioLectura;
    try {
        for (int i = 0; i < rondas; ++i) {
            for (int lado = 0; lado < 2; ++lado) {
                if ((lado == 0) == (i % 2 == 0)) {
                    const Tiempos p = sesion(conninfo, t, nada, paga);
                    pago.push_back(p.sesion);
                    pagoLlamada.push_back(p.llamada);
                    tibio.push_back(sesion(conninfo, t, verifica, paga).llamada);
                } else {
                    lectura.push_back(sesion(conninfo, t, nada, lee).sesion);
                    tibioLectura.push_back(sesion(conninfo, t, lee, lee).llamada);
                }
            }
        }
    } catch (const Fallo& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    cifras::imprime(
        "payment of one ticket in a fresh session/bare libpq reading its ticket and plays in one, "
        "whole against whole",
        "x", AimPrimera, cifras::razones(pago, lectura));
    cifras::imprime("payment of one ticket, a fresh session: connecting and its first call", " ms", 0, pago);
    cifras::imprime("bare libpq, a fresh session: connecting and reading the ticket and its plays", " ms", 0,
                    lectura);
    cifras::imprime("payment of one ticket, first call of a session (the call alone)", " ms", 0, pagoLlamada);
    cifras::imprime("payment after verification/the same read again in its session", "x", 0,
                    cifras::razones(tibio, tibioLectura));
    cifras::imprime("payment of one ticket after its verification in the same session", " ms", AimTibia,
                    tibio);
    cifras::imprime("bare libpq, the same read again in its session", " ms", 0, tibioLectura);
    return 0;
}
