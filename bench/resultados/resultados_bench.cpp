// The seller results report procedures over a date range for every seller,
// called as the seller results window calls them (typed calls through the
// data layer, the rows read into a record set), ROUNDS times in
// alternation with a plain count of the daily results of the range (the
// floor of any report that reads them all), which goes first turning each
// round. Prints each report's row count, its times (aim: under 1 s) and its
// ratio to the count, round by round, as figures (bench/cifras.h).
//   resultados_bench SERVER PORT DATABASE USER PASSWORD FROM TO GROUP [ROUNDS]
// FROM and TO are "dd/mm/yyyy"; GROUP is the group code of the group
// results. Exits non-zero, saying why, when a call fails or returns no rows.
#include "cifras.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"

#include <QDate>
#include <QElapsedTimer>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::db::Command;
using platform::db::Connection;
using platform::db::DataType;
using platform::db::Direction;

struct Entrada {
    const char* nombre;
    int tamano;
    QString valor;
};

struct Informe {
    const char* caption;
    const char* procedimiento;
    std::vector<Entrada> entradas;
};

// One call as the window makes it: its milliseconds and rows.
std::pair<double, long long> llama(Connection& conexion, const Informe& informe)
{
    Command cmd(conexion, QString::fromLatin1(informe.procedimiento));
    cmd.setCommandTimeout(900);
    cmd.append(QStringLiteral("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
    for (const Entrada& e : informe.entradas)
        cmd.append(QString::fromLatin1(e.nombre), DataType::VarChar, Direction::Input, e.tamano, e.valor);
    QElapsedTimer reloj;
    reloj.start();
    const long long filas = cmd.execute().recordCount();
    return {double(reloj.nsecsElapsed()) / 1e6, filas};
}

// The plain count of the range's daily results, on a connection of its own
// made as psql makes it (the PG* variables: the login role may not read the
// table itself): its milliseconds.
class Conteo {
public:
    Conteo(const QByteArray& base, const QByteArray& desde, const QByteArray& hasta)
        : desde_(desde)
        , hasta_(hasta)
    {
        const char* claves[] = {"dbname", nullptr};
        const char* valores[] = {base.constData(), nullptr};
        c_ = PQconnectdbParams(claves, valores, 0);
        if (PQstatus(c_) != CONNECTION_OK)
            throw std::runtime_error(std::string("count: ") + PQerrorMessage(c_));
    }
    ~Conteo() { PQfinish(c_); }
    Conteo(const Conteo&) = delete;
    Conteo& operator=(const Conteo&) = delete;

    double mide()
    {
        const char* valores[] = {desde_.constData(), hasta_.constData()};
        QElapsedTimer reloj;
        reloj.start();
        PGresult* r = PQexecParams(c_, "SELECT count(*) FROM saldosdias WHERE fecha BETWEEN $1 AND $2", 2,
                                   nullptr, valores, nullptr, nullptr, 0);
        const double ms = double(reloj.nsecsElapsed()) / 1e6;
        const bool bien = PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
        if (!bien)
            throw std::runtime_error(std::string("count: ") + PQerrorMessage(c_));
        return ms;
    }

private:
    PGconn* c_;
    QByteArray desde_;
    QByteArray hasta_;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 9) {
        std::fprintf(stderr,
                     "usage: resultados_bench SERVER PORT DATABASE USER PASSWORD FROM TO GROUP [ROUNDS]\n");
        return 2;
    }
    const auto arg = [argv](int i) { return QString::fromLocal8Bit(argv[i]); };
    const int rondas = argc > 9 ? std::atoi(argv[9]) : 5;
    if (rondas < 5) {
        std::fprintf(stderr, "ROUNDS must be at least 5\n");
        return 2;
    }
    const QString desde = arg(6);
    const QString hasta = arg(7);
    const QDate d = QDate::fromString(desde, QStringLiteral("dd/MM/yyyy"));
    const QDate h = QDate::fromString(hasta, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid() || !h.isValid()) {
        std::fprintf(stderr, "FROM and TO are dates dd/mm/yyyy\n");
        return 2;
    }

    const QString blanco = QStringLiteral(" ");
    const std::vector<Informe> informes = {
        {"5.- Resumido",
         "rpt_res_ven_totales",
         {{"@FECHAREPORT1", 10, desde},
          {"@FECHAREPORT2", 10, hasta},
          {"@VENDEDOR1", 5, blanco},
          {"@VENDEDOR2", 5, blanco}}},
        {"(no type) totals per date",
         "rpt_res_ven_total_gral",
         {{"@FECHAREPORT1", 10, desde}, {"@FECHAREPORT2", 10, hasta}}},
        {"0.- Por Loteria",
         "rpt_res_ven_loteria",
         {{"@FECHAREPORT1", 10, desde},
          {"@FECHAREPORT2", 10, hasta},
          {"@VENDEDOR1", 5, blanco},
          {"@VENDEDOR2", 5, blanco},
          {"@LALOTERIA", 3, blanco},
          {"@Xmodo", 3, QStringLiteral("000")}}},
        {"2.- Detallado",
         "rpt_res_ven_totales_fecha",
         {{"@FECHAREPORT1", 10, desde},
          {"@FECHAREPORT2", 10, hasta},
          {"@VENDEDOR1", 5, blanco},
          {"@VENDEDOR2", 5, blanco}}},
        {"6.- Tipo de Jugada",
         "rpt_res_ven_resumido_loteria",
         {{"@FECHAREPORT1", 10, desde},
          {"@FECHAREPORT2", 10, hasta},
          {"@VENDEDOR1", 5, QString()},
          {"@VENDEDOR2", 5, QString()},
          {"@LALOTERIA", 5, QString()}}},
        {"1.- Por Grupos",
         "rpt_res_ven_GRUPOS",
         {{"@FECHAREPORT1", 10, desde},
          {"@FECHAREPORT2", 10, hasta},
          {"@VENDEDOR1", 5, blanco},
          {"@VENDEDOR2", 5, blanco},
          {"@GRUPOS1", 5, arg(8)},
          {"@codlot", 3, blanco}}},
    };
    try {
        Connection conexion;
        conexion.open(QStringLiteral("Data Source=%1,%2;Initial Catalog=%3;User id=%4;Password=%5")
                          .arg(arg(1), arg(2), arg(3), arg(4), arg(5)));
        Conteo conteo(arg(3).toUtf8(), d.toString(Qt::ISODate).toUtf8(), h.toString(Qt::ISODate).toUtf8());
        int fallos = 0;
        std::vector<double> conteos;
        for (const Informe& informe : informes) {
            std::vector<double> tiempos, pisos;
            long long filas = 0;
            for (int i = 0; i < rondas; ++i) {
                if (i % 2)
                    pisos.push_back(conteo.mide());
                const auto [ms, n] = llama(conexion, informe);
                tiempos.push_back(ms);
                filas = n;
                if (i % 2 == 0)
                    pisos.push_back(conteo.mide());
            }
            conteos.insert(conteos.end(), pisos.begin(), pisos.end());
            const std::string nombre = std::string(informe.caption) + " (" + informe.procedimiento + ", " +
                                       std::to_string(filas) + " rows)";
            cifras::imprime(nombre, " ms", 1000, tiempos);
            cifras::imprime(nombre + " / count(*)", "x", 0, cifras::razones(tiempos, pisos));
            if (filas < 1) {
                std::fprintf(stderr, "%s returned no rows\n", informe.procedimiento);
                ++fallos;
            }
        }
        cifras::imprime("count(*) of the range's daily results, beside every report", " ms", 0, conteos);
        return fallos == 0 ? 0 : 1;
    } catch (const platform::db::DbError& e) {
        std::fprintf(stderr, "failed: %d %s\n", e.number(), e.description().toStdString().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
}
