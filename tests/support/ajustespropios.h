#pragma once
// A session refused at its opening. First, because the login role carries
// settings the server cannot set back. No parameter of PostgreSQL is such today, so a test
// replaces, in its own database, the procedure of every session's opening
// with one that names two, and expects the operator to read this text.

#include "testdb.h"

#include <QString>

namespace testsupport {

inline const QString AjustesPropiosRechazados = QStringLiteral(
    "El usuario de la base de datos lleva ajustes propios que no se pueden deshacer: "
    "exit_on_error, work_mem. El administrador los quita con server/load.");

inline void rechazaPorAjustesPropios(TestDatabase& db)
{
    db.exec(QStringLiteral("SET ROLE duroz_dueno;"
                           "CREATE OR REPLACE FUNCTION proc.limpia_ajustes_rol(fijados text, espera integer, "
                           "llave bigint DEFAULT NULL) RETURNS text"
                           " LANGUAGE sql SECURITY DEFINER SET search_path = proc, public, pg_temp"
                           " AS $$ SELECT 'exit_on_error, work_mem'::text $$;"
                           "RESET ROLE"));
}

// A session the server lets in and its opening then refuses, in the
// server's words: the procedure of every session's opening, in the test's
// own database, raises this.
inline const QString AperturaRechazada = QStringLiteral("la apertura no sigue: ajuste rancio");

inline void rechazaEnLaApertura(TestDatabase& db)
{
    db.exec(QStringLiteral("SET ROLE duroz_dueno;"
                           "CREATE OR REPLACE FUNCTION proc.limpia_ajustes_rol(fijados text, espera integer, "
                           "llave bigint DEFAULT NULL) RETURNS text"
                           " LANGUAGE plpgsql SECURITY DEFINER SET search_path = proc, public, pg_temp"
                           " AS $$BEGIN RAISE EXCEPTION '%1'; END$$;"
                           "RESET ROLE")
                .arg(AperturaRechazada));
}

} // namespace testsupport
