// The payment of one winning ticket (PAGATICKETnew mode "1") next to what a
// fresh session of bare libpq pays to read the same rows: the ticket and its
// plays, in one parameterised SELECT.
// Each side is a fresh session: PQconnectdb, a transaction begun (which
// looks at no table), then its statement: the payment as the session's
// first call, the read as the session's very first statement, each paying
// its session's first look at the tables it reads. The test clock is set at
// the ticket's day once, before the rounds, and put back as it was at the
// end. Each side is timed twice over: its statement alone (from after the
// transaction's start to its answer read), which is what the aim is about,
// and the whole session (connecting and the statement). Every session rolls
// back. Then, in the same way, each side once more after its statement has
// run once in the session (the payment after the ticket's verification,
// mode "0", as the payment window pays; the read after the same read).
// The sides alternate, which goes first turning each round, and each ratio
// is taken round by round; every figure is printed run by run
// (bench/cifras.h), which bench/premios-bench prints as min / median / max:
// each pair's two times, then their ratio.
//   pago_bench CONNINFO SELLER TICKET SERIAL CLOCK ROUNDS
// CONNINFO is libpq's (the PG* variables fill what it leaves out); CLOCK
// the moment the test clock is set to ("YYYY-MM-DD HH:MM"); ROUNDS at
// least 5.
// Exits non-zero, saying why, when a statement fails or the payment does
// not answer 0, or the read finds no plays.

#include "cifras.h"

#include <chrono>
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

using Cronometro = std::chrono::steady_clock;

// The aims (bench/README.md, "Prize processing and ticket payment", says
// where they come from): the payment as a fresh session's first call under
// twice the read as a fresh session's first statement, connecting left out
// of both (connecting costs both sides the same, and would pull the ratio
// towards 1); the payment after verification under 20 ms, as before.
constexpr double AimPrimera = 2;
constexpr double AimTibia = 20;

double milisegundos(Cronometro::duration d)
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

// The test clock at the ticket's day for every session of the run, and
// back as it was (unset, or at its moment) when the run ends, in a session
// of its own.
class Reloj {
public:
    Reloj(const std::string& conninfo, const std::string& momento) : conninfo_(conninfo)
    {
        Sesion s(conninfo_);
        PGresult* r = s.resultado("SELECT momento::text FROM relojprueba", {});
        for (int fila = 0; fila < PQntuples(r); ++fila)
            antes_.push_back(PQgetvalue(r, fila, 0));
        PQclear(r);
        pon({momento});
    }
    ~Reloj()
    {
        try {
            pon(antes_);
        } catch (const Fallo& e) {
            std::fprintf(stderr, "the test clock could not be put back: %s\n", e.what());
        }
    }
    Reloj(const Reloj&) = delete;
    Reloj& operator=(const Reloj&) = delete;

private:
    void pon(const std::vector<std::string>& momentos) const
    {
        Sesion s(conninfo_);
        s.ejecuta("BEGIN");
        s.ejecuta("DELETE FROM relojprueba");
        for (const std::string& m : momentos)
            s.ejecuta("INSERT INTO relojprueba (momento) VALUES ($1)", {m});
        s.ejecuta("COMMIT");
    }

    std::string conninfo_;
    std::vector<std::string> antes_;
};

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

using Paso = std::function<void(Sesion&)>;

struct Tiempos {
    double sesion;  // connecting and the statement, the transaction's start left out
    double llamada; // the statement alone
};

// One whole session: connect, begin a transaction and run PREVIO (both
// untimed), then the timed statement.
Tiempos sesion(const std::string& conninfo, const Paso& previo, const Paso& medido)
{
    const auto inicio = Cronometro::now();
    Sesion s(conninfo);
    const auto conectada = Cronometro::now();
    s.ejecuta("BEGIN");
    previo(s);
    const auto antes = Cronometro::now();
    medido(s);
    const auto fin = Cronometro::now();
    s.ejecuta("ROLLBACK");
    return {milisegundos(conectada - inicio) + milisegundos(fin - antes), milisegundos(fin - antes)};
}

// One side's figures, round by round.
struct Lado {
    std::vector<double> sesion;  // a fresh session, connecting included
    std::vector<double> primera; // the same session's statement alone
    std::vector<double> segunda; // the statement after it once ran in its session
};

// One round of a side: a fresh session running PASO, then another running
// ANTES (untimed) and PASO again.
void mideLado(Lado& lado, const std::string& conninfo, const Paso& antes, const Paso& paso)
{
    const Paso nada = [](Sesion&) {};
    const Tiempos fresca = sesion(conninfo, nada, paso);
    lado.sesion.push_back(fresca.sesion);
    lado.primera.push_back(fresca.llamada);
    lado.segunda.push_back(sesion(conninfo, antes, paso).llamada);
}

void imprime(const Lado& pago, const Lado& lectura)
{
    cifras::imprime(
        "payment of one ticket, first call of a fresh session (the call alone, connecting left out)", " ms",
        0, pago.primera);
    cifras::imprime("bare libpq, first statement of a fresh session reading the ticket and its plays (the "
                    "statement alone)",
                    " ms", 0, lectura.primera);
    cifras::imprime(
        "payment's first call of a session/bare libpq's first statement reading its ticket and plays", "x",
        AimPrimera, cifras::razones(pago.primera, lectura.primera));
    cifras::imprime("payment of one ticket, a fresh session: connecting and its first call", " ms", 0,
                    pago.sesion);
    cifras::imprime("bare libpq, a fresh session: connecting and reading the ticket and its plays", " ms", 0,
                    lectura.sesion);
    cifras::imprime(
        "payment in a fresh session/bare libpq reading its ticket and plays in one, whole session "
        "against whole session",
        "x", 0, cifras::razones(pago.sesion, lectura.sesion));
    cifras::imprime("payment of one ticket after its verification in the same session", " ms", AimTibia,
                    pago.segunda);
    cifras::imprime("bare libpq, the same read again in its session", " ms", 0, lectura.segunda);
    cifras::imprime("payment after verification/the same read again in its session", "x", 0,
                    cifras::razones(pago.segunda, lectura.segunda));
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
    const Paso paga = [&t](Sesion& s) { pagaUnTicket(s, t, "1"); };
    const Paso verifica = [&t](Sesion& s) { pagaUnTicket(s, t, "0"); };
    const Paso lee = [&t](Sesion& s) { leeTicket(s, t); };
    Lado pago, lectura;
    try {
        const Reloj reloj(conninfo, t.momento);
        for (int i = 0; i < rondas; ++i) {
            for (int lado = 0; lado < 2; ++lado) {
                if ((lado == 0) == (i % 2 == 0))
                    mideLado(pago, conninfo, verifica, paga);
                else
                    mideLado(lectura, conninfo, lee, lee);
            }
        }
    } catch (const Fallo& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    imprime(pago, lectura);
    return 0;
}
