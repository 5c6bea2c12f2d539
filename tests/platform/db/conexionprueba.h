/*
 * Builds the fixture every connection test shares. Once per suite, and only when a test cluster is
 * present, it creates a TestDatabase and runs SetupSql in it to make the tables, sequence and
 * procedures the cases call. Before each case, SetUp requires the cluster, empties registro and
 * opens conn_ on that database. errorOf turns a thrown DbError into its number and, if asked, its
 * description. registro renders the table as one text so a case can compare it directly. db_ is
 * static and shared by all cases of the suite, while conn_ belongs to a single case.
 */
#pragma once
// What the tests of the data-access layer against the real server share:
// the procedures and tables they call, made once per suite in a test
// database of its own, and the fixture that opens a connection to it for
// each case.

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "qtprint.h"
#include "testdb.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace conexionprueba {

using namespace platform::db;
using testsupport::TestDatabase;

// UTF-8 conversion is needed because the literals in these tests hold characters such as ñ and
// emoji, which must reach QString whole.
inline QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The procedures and the tables these tests call, created as the owner role
// (as the loader does); the product's role may use them.
inline const char* const SetupSql = R"sql(
SET ROLE duroz_dueno;
CREATE TABLE registro (n integer, texto varchar(200));
CREATE TABLE victima (x integer);
INSERT INTO victima VALUES (1);

-- Return value from the text's length, the amount added to an in/out total.
CREATE FUNCTION proc.prueba_suma(xtexto varchar, xmonto numeric, INOUT xtotal numeric,
                                 OUT return_value integer)
LANGUAGE plpgsql AS $$
BEGIN
  xtotal := xtotal + xmonto;
  return_value := length(xtexto);
  INSERT INTO registro VALUES (return_value, xtexto);
END $$;

CREATE FUNCTION proc.prueba_eco(xtexto varchar)
RETURNS TABLE (texto varchar, largo integer)
LANGUAGE sql AS $$ SELECT xtexto, length(xtexto) $$;

CREATE FUNCTION proc.prueba_mitad(xn integer, OUT return_value integer)
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO registro SELECT g, 'mitad' FROM generate_series(1, xn) g;
  RAISE EXCEPTION 'falla a mitad de camino';
END $$;

CREATE FUNCTION proc.prueba_cursor(xdesde integer, OUT return_value integer,
                                   OUT resultado refcursor)
LANGUAGE plpgsql AS $$
BEGIN
  OPEN resultado FOR SELECT g AS numero, 'fila ' || g AS nombre
                     FROM generate_series(xdesde, 5) g ORDER BY g;
  return_value := 7;
END $$;

CREATE FUNCTION proc.prueba_tipos()
RETURNS TABLE (entero integer, grande bigint, monto numeric(12,2), doble double precision,
               texto varchar(10), fijo char(5), dia date, hora time, momento timestamp,
               logico boolean, nulo varchar)
LANGUAGE sql AS $$
  SELECT 42, 9000000000, 1234.5::numeric(12,2), 0.25::float8, 'ñandú'::varchar,
         'ab'::char(5), '31/01/2026'::date, '23:59:58'::time,
         '2026-01-31 23:59:58'::timestamp, true, NULL::varchar
$$;

CREATE FUNCTION proc.prueba_nada(xtexto varchar) RETURNS void
LANGUAGE sql AS $$ INSERT INTO registro VALUES (0, xtexto) $$;

CREATE FUNCTION proc.prueba_lenta(OUT return_value integer)
LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_sleep(5); return_value := 0; END $$;

CREATE FUNCTION proc.prueba_espera(xsegundos numeric, OUT return_value integer)
LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_sleep(xsegundos); return_value := 0; END $$;

CREATE FUNCTION proc.prueba_ip(xserver varchar, INOUT dir_ipdevuelta varchar,
                               OUT return_value integer)
LANGUAGE plpgsql AS $$
BEGIN dir_ipdevuelta := '10.0.0.' || length(xserver); return_value := 0; END $$;
CREATE FUNCTION proc.prueba_forma(xn integer) RETURNS TABLE (n integer)
LANGUAGE plpgsql AS $$
BEGIN
  IF xn < 0 THEN RAISE EXCEPTION 'negativo'; END IF;
  RETURN QUERY SELECT xn;
END $$;
-- Ends its own session while it runs, as an administrator's termination
-- does: the sleep is cut at once.
CREATE FUNCTION proc.prueba_corta(OUT return_value integer)
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO registro VALUES (-1, 'cortada');
  PERFORM pg_terminate_backend(pg_backend_pid());
  PERFORM pg_sleep(60);
  return_value := 0;
END $$;
-- The same for a procedure that only reads.
CREATE FUNCTION proc.prueba_lee_corta() RETURNS TABLE (n integer)
LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM pg_terminate_backend(pg_backend_pid());
  PERFORM pg_sleep(60);
  RETURN QUERY SELECT 1;
END $$;
-- Writes its input and returns the rows written so far in a cursor.
CREATE FUNCTION proc.prueba_escribe_cursor(xtexto varchar, OUT return_value integer,
                                           OUT resultado refcursor)
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO registro VALUES (3, xtexto);
  OPEN resultado FOR SELECT r.texto FROM registro r ORDER BY r.n;
  return_value := 3;
END $$;
CREATE FUNCTION proc.prueba_corta_cursor(OUT return_value integer, OUT resultado refcursor)
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM proc.prueba_corta();
  OPEN resultado FOR SELECT 1 AS n;
  return_value := 0;
END $$;

-- Fails every other run as a call fails that meets its procedure dropped
-- and created anew; the count goes on across the rolled-back runs.
CREATE SEQUENCE intentos;
CREATE FUNCTION proc.prueba_recreada(xtexto varchar, OUT return_value integer)
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO registro VALUES (nextval('intentos'), xtexto);
  IF currval('intentos') % 2 = 1 OR xtexto = 'siempre' THEN
    RAISE EXCEPTION USING ERRCODE = 'XX000', MESSAGE = 'cache lookup failed for function 4242';
  END IF;
  return_value := 0;
END $$;
GRANT SELECT, INSERT, DELETE ON registro, victima TO duroz;
GRANT USAGE ON SEQUENCE intentos TO duroz;
)sql"
                                    // Waits for the advisory lock 7 before it ends, then writes its input.
                                    R"sql(
CREATE FUNCTION proc.prueba_recargada(xn integer, OUT return_value integer, OUT escrito integer)
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_advisory_xact_lock(7);
  INSERT INTO registro VALUES (xn, 'recargada');
  return_value := 0;
  escrito := xn;
END $$;
RESET ROLE;
)sql";

class ConnectionTest : public ::testing::Test {
protected:
    // When no cluster is available this returns with db_ still null, so every case depends on the
    // REQUIRE_TEST_CLUSTER check in SetUp before it touches db_.
    static void SetUpTestSuite()
    {
        if (!testsupport::haveTestCluster())
            return;
        db_ = std::make_unique<TestDatabase>();
        // The two adjacent raw literals in SetupSql are joined by the compiler into one string,
        // and it runs in one exec. The SET ROLE at its start and the RESET ROLE at its end
        // therefore bracket every CREATE and GRANT.
        db_->exec(s(SetupSql));
    }
    // Releasing the TestDatabase leaves db_ null again, as before SetUpTestSuite ran.
    static void TearDownTestSuite() { db_.reset(); }

    void SetUp() override
    {
        REQUIRE_TEST_CLUSTER();
        // The delete runs through db_, not conn_, so the table is empty before conn_ opens. Every
        // registro() comparison then starts from no rows. victima is never reset, so each case
        // must leave its single row in place.
        db_->exec(s("DELETE FROM registro"));
        // GoogleTest builds a new fixture object for each case, so conn_ starts unopened here
        // every time.
        conn_.open(db_->connectionString());
    }

    // Returns 0 when action finishes and the DbError's number when it throws one. description is
    // written only on a DbError, so a caller that reuses one string reads the text of its last
    // failure. Exceptions of any other type propagate to the test.
    static int errorOf(const std::function<void()>& action, QString* description = nullptr)
    {
        try {
            action();
        } catch (const DbError& e) {
            if (description)
                *description = e.description();
            return e.number();
        }
        return 0;
    }

    static QString registro()
    {
        // Going by the tests' expected values, each row comes back as its fields joined by a bar,
        // as in 5|abcde. Rows are joined with ; in order of n, and an empty table gives an empty
        // text.
        return db_->rows(s("SELECT n, texto FROM registro ORDER BY n")).join(s(";"));
    }

    // Declared inline static so the header defines it without a separate definition. It is null
    // until SetUpTestSuite finds a cluster.
    inline static std::unique_ptr<TestDatabase> db_;
    // Opened in SetUp for each case and used by the cases directly.
    Connection conn_;
};

} // namespace conexionprueba
