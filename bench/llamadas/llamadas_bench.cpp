// What a procedure call costs on top of the same work done with bare libpq.
// Three calls, each as a typed call (Command) and as a call text
// (Connection::execute), next to the best libpq equivalent on a connection
// of its own:
// - list: DSPLOT '0', '' (every lottery, some fifty columns, most numeric)
//   against one parameterised SELECT of the same function;
// - small list: xDSPLOT '4', 'A' against one parameterised SELECT;
// - cursor: dspven2 '5' (a return value and a cursor of every seller)
//   against libpq's pipeline mode: BEGIN and the call in one round trip,
//   then FETCH ALL and COMMIT in the next.
// Every way reads the first field of every row, as a list fills its grid.
// The ways alternate in one run (their order turns each alternation) so
// that a busy machine weighs on all of them alike; each alternation runs
// CALLS calls of each way in a row. Every way's mean call and every call
// way's ratio to libpq are printed alternation by alternation as figures
// (bench/cifras.h), which the script prints as min / median / max. The
// ratios have aims: under 1.3 for the two lists, under 1.5 for the cursor.
//   llamadas_bench SERVER PORT DATABASE USER PASSWORD [ALTERNATIONS [CALLS]]
// Exits non-zero, saying why, when a call fails or returns no rows.

#include "cifras.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <libpq-fe.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::db::Command;
using platform::db::Connection;
using platform::db::DataType;
using platform::db::Direction;
using platform::db::RecordSet;

constexpr Oid VarcharOid = 1043;

struct Fallo : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string texto(const QString& s)
{
    return s.toStdString();
}

// The rows of a record set read as a grid reads them: the first field of
// each. Returns how many there were.
int leeFilas(RecordSet rows)
{
    int n = 0;
    QString ultimo;
    for (; !rows.eof(); rows.moveNext(), ++n)
        ultimo = rows.value(0).toString();
    return n;
}

int leeFilas(const PGresult* r)
{
    QString ultimo;
    for (int row = 0; row < PQntuples(r); ++row)
        ultimo = QString::fromUtf8(PQgetvalue(r, row, 0), PQgetlength(r, row, 0));
    return PQntuples(r);
}

class Libpq {
public:
    Libpq(const QByteArray& conninfo) : c_(PQconnectdb(conninfo.constData()))
    {
        if (PQstatus(c_) != CONNECTION_OK)
            throw Fallo(std::string("libpq no conecta: ") + PQerrorMessage(c_));
    }
    ~Libpq() { PQfinish(c_); }
    Libpq(const Libpq&) = delete;
    Libpq& operator=(const Libpq&) = delete;

    // One parameterised statement, its parameters typed varchar as the
    // function declares them (the server need not infer them); its rows.
    int select(const char* sql, std::vector<const char*> values)
    {
        const std::vector<Oid> types(values.size(), VarcharOid);
        PGresult* r = PQexecParams(c_, sql, int(values.size()), types.data(), values.data(), nullptr, nullptr,
                                   0);
        comprueba(r, sql);
        const int n = leeFilas(r);
        PQclear(r);
        return n;
    }

    // A function returning a cursor: BEGIN and the call in one round trip,
    // FETCH ALL and COMMIT in the next.
    int cursor(const char* sql, const char* value)
    {
        if (PQenterPipelineMode(c_) != 1)
            throw Fallo("libpq no entra en modo pipeline");
        envia("BEGIN", {});
        envia(sql, {value}, {VarcharOid});
        sincroniza();
        PQclear(resultado("BEGIN"));
        PGresult* r = resultado(sql);
        const int columna = PQfnumber(r, "resultado");
        if (columna < 0 || PQntuples(r) != 1)
            throw Fallo("dspven2 no devolvió su cursor");
        const std::string fetch = std::string("FETCH ALL FROM \"") + PQgetvalue(r, 0, columna) + '"';
        PQclear(r);
        esperaSync();
        envia(fetch.c_str(), {});
        envia("COMMIT", {});
        sincroniza();
        r = resultado(fetch.c_str());
        const int n = leeFilas(r);
        PQclear(r);
        PQclear(resultado("COMMIT"));
        esperaSync();
        PQexitPipelineMode(c_);
        return n;
    }

private:
    void comprueba(PGresult* r, const char* sql)
    {
        const auto s = PQresultStatus(r);
        if (s != PGRES_TUPLES_OK && s != PGRES_COMMAND_OK) {
            const std::string error = std::string(sql) + ": " + PQresultErrorMessage(r);
            PQclear(r);
            throw Fallo(error);
        }
    }
    void envia(const char* sql, std::vector<const char*> values, std::vector<Oid> types = {})
    {
        if (!PQsendQueryParams(c_, sql, int(values.size()), types.empty() ? nullptr : types.data(),
                               values.data(), nullptr, nullptr, 0))
            throw Fallo(std::string("libpq no envía: ") + PQerrorMessage(c_));
    }
    void sincroniza()
    {
        if (PQpipelineSync(c_) != 1)
            throw Fallo(std::string("libpq no sincroniza: ") + PQerrorMessage(c_));
    }
    // The result of the next statement of the pipeline (the caller clears it).
    PGresult* resultado(const char* sql)
    {
        PGresult* r = PQgetResult(c_);
        if (!r)
            throw Fallo(std::string("sin resultado: ") + sql);
        comprueba(r, sql);
        PGresult* fin = PQgetResult(c_);
        if (fin)
            throw Fallo(std::string("resultado de más: ") + sql);
        return r;
    }
    void esperaSync()
    {
        PGresult* r = PQgetResult(c_);
        const bool ok = r && PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (!ok)
            throw Fallo("falta el fin del pipeline");
    }

    PGconn* c_;
};

struct Forma {
    const char* nombre;
    std::function<int()> llama;
    std::vector<double> tiempos;
};

// Runs the ways in turn, ALTERNATIONS times after a warm-up (the order
// turning each time; each way CALLS calls in a row, its figure the mean
// call), and prints each way's times and, alternation by alternation, each
// call way's ratio to libpq (the last way), with its aim.
void compara(const std::string& titulo, double objetivo, std::vector<Forma> formas, int alternancias,
             int llamadas)
{
    int filas = -1;
    for (Forma& f : formas) {
        for (int i = 0; i < 20; ++i) {
            const int n = f.llama();
            if (n <= 0)
                throw Fallo(titulo + ": " + f.nombre + " no devolvió filas");
            if (filas >= 0 && n != filas)
                throw Fallo(titulo + ": " + f.nombre + " devolvió " + std::to_string(n) + " filas, no " +
                            std::to_string(filas));
            filas = n;
        }
    }
    QElapsedTimer reloj;
    for (int ronda = 0; ronda < alternancias; ++ronda) {
        for (std::size_t k = 0; k < formas.size(); ++k) {
            Forma& f = formas[(k + std::size_t(ronda)) % formas.size()];
            reloj.start();
            for (int i = 0; i < llamadas; ++i) {
                if (f.llama() != filas)
                    throw Fallo(titulo + ": " + f.nombre + " cambió de filas");
            }
            f.tiempos.push_back(double(reloj.nsecsElapsed()) / 1000.0 / llamadas);
        }
    }
    std::printf("%s: %d rows, %d alternations of %d calls of each way\n", titulo.c_str(), filas, alternancias,
                llamadas);
    for (const Forma& f : formas)
        cifras::imprime(titulo + ", " + f.nombre + ", a call", " us", 0, f.tiempos);
    for (std::size_t k = 0; k + 1 < formas.size(); ++k)
        cifras::imprime(titulo + ", " + formas[k].nombre + "/libpq", "x", objetivo,
                        cifras::razones(formas[k].tiempos, formas.back().tiempos));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr,
                     "usage: llamadas_bench SERVER PORT DATABASE USER PASSWORD [ALTERNATIONS [CALLS]]\n");
        return 2;
    }
    const int rondas = argc > 6 ? std::atoi(argv[6]) : 7;
    const int llamadas = argc > 7 ? std::atoi(argv[7]) : 100;
    if (rondas < 5 || llamadas < 1) {
        std::fprintf(stderr, "ALTERNATIONS must be at least 5 and CALLS positive\n");
        return 2;
    }
    const QString servidor = QString::fromLocal8Bit(argv[1]);
    const QString puerto = QString::fromLocal8Bit(argv[2]);
    const QString base = QString::fromLocal8Bit(argv[3]);
    const QString usuario = QString::fromLocal8Bit(argv[4]);
    const QString clave = QString::fromLocal8Bit(argv[5]);
    try {
        Connection conexion;
        conexion.open(QStringLiteral("Data Source=%1,%2;Initial Catalog=%3;User id=%4;"
                                     "Password=%5")
                          .arg(servidor, puerto, base, usuario, clave));
        Libpq libpq(QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5 "
                                   "options='-c search_path=proc,public -c DateStyle=ISO,DMY'")
                        .arg(servidor, puerto, base, usuario, clave)
                        .toUtf8());

        Command lista(conexion, QStringLiteral("DSPLOT"));
        lista.append(QStringLiteral("@xmodo"), DataType::VarChar, Direction::Input, 1, QStringLiteral("0"));
        lista.append(QStringLiteral("@xcodigo"), DataType::VarChar, Direction::Input, 3, QString());
        Command pequena(conexion, QStringLiteral("xDSPLOT"));
        pequena.append(QStringLiteral("@xmodo"), DataType::VarChar, Direction::Input, 1, QStringLiteral("4"));
        pequena.append(QStringLiteral("@xestado"), DataType::VarChar, Direction::Input, 1,
                       QStringLiteral("A"));
        Command cursor(conexion, QStringLiteral("dspven2"));
        cursor.append(QStringLiteral("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
        cursor.append(QStringLiteral("@xmodo"), DataType::VarChar, Direction::Input, 1, QStringLiteral("5"));

        compara("list DSPLOT '0', ''", 1.3,
                {{"typed", [&] { return leeFilas(lista.execute()); }, {}},
                 {"text", [&] { return leeFilas(conexion.execute(QStringLiteral("DSPLOT '0', ''"))); }, {}},
                 {"libpq",
                  [&] {
                      return libpq.select("SELECT * FROM proc.dsplot($1, $2)", {"0", ""});
                  },
                  {}}},
                rondas, llamadas);
        compara("small xDSPLOT '4', 'A'", 1.3,
                {{"typed", [&] { return leeFilas(pequena.execute()); }, {}},
                 {"text", [&] { return leeFilas(conexion.execute(QStringLiteral("xDSPLOT '4', 'A'"))); }, {}},
                 {"libpq",
                  [&] {
                      return libpq.select("SELECT * FROM proc.xdsplot($1, $2)", {"4", "A"});
                  },
                  {}}},
                rondas, llamadas);
        compara("cursor dspven2 '5'", 1.5,
                {{"typed",
                  [&] {
                      const int n = leeFilas(cursor.execute());
                      if (cursor.value(QStringLiteral("@RETURN_VALUE")).toInt() != 0)
                          throw Fallo("dspven2 no devolvió 0");
                      return n;
                  },
                  {}},
                 {"text", [&] { return leeFilas(conexion.execute(QStringLiteral("dspven2 '5'"))); }, {}},
                 {"libpq", [&] { return libpq.cursor("SELECT * FROM proc.dspven2($1)", "5"); }, {}}},
                rondas, llamadas);
    } catch (const platform::db::DbError& e) {
        std::fprintf(stderr, "llamadas_bench: %s\n", texto(e.description()).c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "llamadas_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
