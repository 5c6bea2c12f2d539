// Waits and cancels an operator meets in ordinary work, against the real
// server, as the error trap tells them: a call that waited past its time-out
// on data another station holds, a call cancelled, a lock not to be had, a
// deadlock. The operator reads the program's own words, saying what happened
// and what to do, never the server's English; a procedure's own refusal keeps
// its text.

#include "core/conexion.h"
#include "platform/db/command.h"
#include "platform/db/dberror.h"
#include "sessiontest.h"

#include <libpq-fe.h>

#include <gtest/gtest.h>

using core::manejoerrores;
using core::Trampa;
using platform::db::Command;
using platform::db::DataType;
using platform::db::Direction;
namespace err = platform::db::err;

namespace {

const QString PlazoVencido = QStringLiteral(
    "El servidor tardó demasiado en responder (otra estación puede estar usando los mismos datos) y la "
    "operación se canceló; no se realizó. Intente de nuevo.");
const QString Cancelada = QStringLiteral(
    "La operación se canceló en el servidor antes de terminar; no se realizó. Intente de nuevo.");
const QString EnUso = QStringLiteral(
    "Otra estación está usando los mismos datos y la operación no pudo esperarla; no se realizó. "
    "Intente de nuevo en unos momentos.");
const QString Cruzada = QStringLiteral(
    "La operación se cruzó con otra que usaba los mismos datos y el servidor la canceló; no se realizó. "
    "Intente de nuevo.");
const QString RechazoPropio = QStringLiteral("El ticket está tomado por otra taquilla.");

// One procedure, one way of meeting another station per mode. Advisory lock
// 74 and the row of prueba_fila are what the test holds; 741 and 742 are the
// two locks of a deadlock, 742 held by the test's other session.
const char* const Procedimiento = R"sql(
SET ROLE duroz_dueno;
CREATE TABLE prueba_fila (n integer);
INSERT INTO prueba_fila VALUES (1);
CREATE FUNCTION proc.prueba_toma(xmodo varchar, OUT return_value integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = proc, public, pg_temp AS $$
BEGIN
  CASE xmodo
  WHEN 'espera' THEN
    PERFORM pg_advisory_xact_lock(74);
  WHEN 'plazo' THEN
    PERFORM set_config('lock_timeout', '10ms', true);
    PERFORM pg_advisory_xact_lock(74);
  WHEN 'sinespera' THEN
    PERFORM n FROM prueba_fila FOR UPDATE NOWAIT;
  WHEN 'cruza' THEN
    PERFORM pg_advisory_xact_lock(741);
    -- Until the other session waits for 741: then 742, which it holds.
    WHILE NOT EXISTS (SELECT 1 FROM pg_locks l JOIN pg_database d ON d.oid = l.database
                      WHERE d.datname = current_database() AND l.locktype = 'advisory'
                        AND l.objid = 741 AND NOT l.granted) LOOP
      PERFORM pg_sleep(0.01);
    END LOOP;
    PERFORM pg_advisory_xact_lock(742);
  WHEN 'propio' THEN
    RAISE EXCEPTION 'El ticket está tomado por otra taquilla.' USING ERRCODE = 'lock_not_available';
  END CASE;
  return_value := 0;
END $$;
RESET ROLE;
)sql";

// The other side of the deadlock: a session of its own that holds 742 and,
// once the call holds 741, asks for it. Its own deadlock check waits long,
// so the call's is the one that finds the cycle.
class OtraSesion {
public:
    explicit OtraSesion(const QString& basedatos)
        : c_(PQconnectdb(QStringLiteral("dbname=%1").arg(basedatos).toUtf8().constData()))
    {
        ejecuta("SET deadlock_timeout = '10min'; BEGIN; SELECT pg_advisory_xact_lock(742)");
        PQsendQuery(c_, "DO $$ BEGIN "
                        "WHILE NOT EXISTS (SELECT 1 FROM pg_locks l JOIN pg_database d ON d.oid = l.database "
                        "WHERE d.datname = current_database() AND l.locktype = 'advisory' "
                        "AND l.objid = 741 AND l.granted) LOOP PERFORM pg_sleep(0.01); END LOOP; "
                        "PERFORM pg_advisory_xact_lock(741); END $$");
    }
    ~OtraSesion()
    {
        while (PGresult* r = PQgetResult(c_))
            PQclear(r);
        ejecuta("ROLLBACK");
        PQfinish(c_);
    }
    OtraSesion(const OtraSesion&) = delete;
    OtraSesion& operator=(const OtraSesion&) = delete;

private:
    void ejecuta(const char* sql)
    {
        PGresult* r = PQexec(c_, sql);
        EXPECT_NE(PQresultStatus(r), PGRES_FATAL_ERROR) << PQerrorMessage(c_);
        PQclear(r);
    }
    PGconn* c_;
};

class EsperasTest : public testsupport::SessionTest {
protected:
    void siembra(testsupport::TestDatabase& db) override { db.exec(QString::fromUtf8(Procedimiento)); }
};

} // namespace

TEST_F(EsperasTest, WaitsAndCancelsAreToldInTheProgramsOwnWords)
{
    struct Caso {
        const char* modo;
        int tiempo;          // the call's time-out, seconds
        const char* retiene; // what the test holds meanwhile
        const char* suelta;
        int numero;
        QString palabras;
    };
    const char* cerrojo = "SELECT pg_advisory_lock(74)";
    const char* sueltaCerrojo = "SELECT pg_advisory_unlock(74)";
    const Caso casos[] = {
        {"espera", 1, cerrojo, sueltaCerrojo, err::Timeout, PlazoVencido},
        {"cancela", 900, "", "", err::Timeout, Cancelada},
        {"plazo", 900, cerrojo, sueltaCerrojo, err::ServerError, EnUso},
        {"sinespera", 900, "BEGIN; SELECT n FROM prueba_fila FOR UPDATE", "COMMIT", err::ServerError, EnUso},
        {"cruza", 900, "", "", err::ServerError, Cruzada},
        {"propio", 900, "", "", err::ServerError, RechazoPropio},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modo);
        rec_->clear();
        if (*c.retiene)
            db_->exec(QString::fromLatin1(c.retiene));
        std::unique_ptr<OtraSesion> otra;
        if (QLatin1String(c.modo) == QLatin1String("cruza"))
            otra = std::make_unique<OtraSesion>(db_->name());
        int corridas = 0;
        manejoerrores(Trampa::reejecuta().numerada(), [&] {
            ++corridas;
            // A cancel asked of the call's own session while it runs.
            if (QLatin1String(c.modo) == QLatin1String("cancela")) {
                conexion().execute(
                    QStringLiteral("SELECT pg_cancel_backend(pg_backend_pid()), pg_sleep(60)"));
                return;
            }
            Command cmd(conexion(), QStringLiteral("prueba_toma"));
            cmd.setCommandTimeout(c.tiempo);
            cmd.append(QStringLiteral("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
            cmd.append(QStringLiteral("@xmodo"), DataType::VarChar, Direction::Input, 10,
                       QString::fromLatin1(c.modo));
            cmd.execute();
        });
        otra.reset();
        if (*c.suelta)
            db_->exec(QString::fromLatin1(c.suelta));
        EXPECT_EQ(corridas, 1);
        EXPECT_EQ(rec_->prompts(),
                  QStringList{QStringLiteral("Ha ocurrido un error: ") + c.palabras + QChar(13) +
                              QStringLiteral("ERROR NRO: ") + QString::number(c.numero)});
        EXPECT_TRUE(conexion().isOpen());
    }
}
