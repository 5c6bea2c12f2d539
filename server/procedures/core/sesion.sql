-- ajustes_sin_rol: every parameter with the value a session would have if
-- the login role carried no setting: the database's (ALTER DATABASE ...
-- SET), else the one every role gets (ALTER ROLE ALL ... SET), else the
-- configuration files' (the cluster's, ALTER SYSTEM's included), else
-- PostgreSQL's own default. A helper (limpia_ajustes_rol, server/load's
-- check of the clock's zone); the login role may not call it. Reading the
-- files needs the rights server/acceso.sql gives the owner role on
-- pg_file_settings.
CREATE OR REPLACE FUNCTION proc.ajustes_sin_rol() RETURNS TABLE (nombre text, valor text)
LANGUAGE sql STABLE AS $$
  WITH capas AS (
    -- 1: this database's setting, 2: every database's, 3: the files' (the
    -- one the server applies of each name).
    SELECT CASE WHEN r.setdatabase = 0 THEN 2 ELSE 1 END AS capa,
           lower(split_part(c, '=', 1)) AS clave, substr(c, strpos(c, '=') + 1) AS valor
      FROM pg_catalog.pg_db_role_setting r CROSS JOIN LATERAL unnest(r.setconfig) c
     WHERE r.setrole = 0
       AND r.setdatabase IN (0, (SELECT d.oid FROM pg_catalog.pg_database d
                                  WHERE d.datname = pg_catalog.current_database()))
    UNION ALL
    SELECT 3, lower(f.name), f.setting
      FROM pg_catalog.pg_show_all_file_settings() f
     WHERE f.applied AND f.error IS NULL
  ), debajo AS (
    SELECT DISTINCT ON (k.clave) k.clave, k.valor FROM capas k ORDER BY k.clave, k.capa
  )
  -- Joined, not looked up per parameter: every session's opening runs it.
  SELECT s.name::text,
         coalesce(b.valor, s.boot_val,
                  -- The one parameter a role may set that has no value of
                  -- its own until the server starts and gives it this one.
                  CASE WHEN s.name = 'timezone_abbreviations' THEN 'Default' END)
    FROM pg_catalog.pg_show_all_settings() s
    LEFT JOIN debajo b ON b.clave = lower(s.name)
$$;

-- limpia_ajustes_rol: the one step of every session of the program after its
-- login (src/platform/db/session.cpp calls it by the protocol's function
-- call, which the server neither parses nor plans). A role may put settings
-- on itself (ALTER ROLE ... SET, for every database or for one), they reach
-- every later session of that role, and the program's login is public. So
-- every parameter the login could have put there itself (context "user")
-- whose value the session received at login (pg_settings.reset_val) is not
-- the one it would have had if the role carried no setting (ajustes_sin_rol)
-- is set back, for this session, to the latter: the decision rests on what
-- the session itself received, never on a later read of the role's
-- settings, which the login may change in between. `fijados` names the
-- parameters the session fixed itself at login (separated by commas), left
-- as they are; `espera` is the session's statement time-out in
-- milliseconds, set at the end (the call itself runs under the shorter
-- time-out of the connection's deadline).
--
-- No list of names: PostgreSQL's releases add parameters a role may set.
-- The function is in PL/pgSQL so that calling it loads PL/pgSQL and its
-- own parameters are judged too (its "variable_conflict" is fixed below).
-- Its statements run under a SET clause that the load writes by the same
-- rule from the server's own list (below): every parameter of context
-- "user" at PostgreSQL's own default, so nothing the role set on itself
-- (JIT at any cost, planner costs, debug and trace output) acts on them.
--
-- Unlike every other procedure, this one changes its caller's session: a
-- session-wide set_config persists past the function's own SET clause.
-- Answers the names of the parameters that still carry the role's value,
-- separated by ", " (none, unless PostgreSQL knows no value beneath the
-- role's; at most 8000 characters): the program then refuses the session.
CREATE OR REPLACE FUNCTION proc.limpia_ajustes_rol(fijados text, espera integer) RETURNS text
LANGUAGE plpgsql VOLATILE AS $f$
#variable_conflict error
DECLARE
  quedan text;
  puestos bigint;
BEGIN
  -- One statement, as the session's opening pays for planning each. A
  -- value written otherwise than the server states it ('7MB', '7168') is
  -- set as well: the same value, set again. `fijados` is split as plain
  -- text: a regular expression costs a fresh session its compilation.
  SELECT string_agg(s.name, ', ' ORDER BY s.name) FILTER (WHERE a.valor IS NULL),
         count(CASE WHEN a.valor IS NOT NULL THEN pg_catalog.set_config(s.name, a.valor, false) END)
    INTO quedan, puestos
    FROM proc.ajustes_sin_rol() a
    JOIN pg_catalog.pg_show_all_settings() s ON s.name = a.nombre
   WHERE s.context = 'user' AND a.valor IS DISTINCT FROM s.reset_val
     AND lower(s.name) <> ALL (string_to_array(lower(fijados), ','))
     AND NOT 'NO_RESET_ALL' = ANY (pg_catalog.pg_settings_get_flags(s.name));
  PERFORM pg_catalog.set_config('statement_timeout', espera::text, false);
  -- Cut where the caller's buffer ends (src/platform/db/session.cpp).
  RETURN left(coalesce(quedan, ''), 8000);
END $f$;

-- Its SET clause: every parameter of context "user" that has a default of
-- its own, at that default, but those set per transaction (which no
-- function may set). A parameter a later release of PostgreSQL adds is in
-- it once server/load runs again; until then the function's statements run
-- with the value the session received for it, and set it back all the same.
SELECT format('ALTER FUNCTION proc.limpia_ajustes_rol(text, integer) SET %I = %L', s.name, s.boot_val)
  FROM pg_catalog.pg_settings s
 WHERE s.context = 'user' AND s.boot_val IS NOT NULL
   AND NOT 'NO_RESET_ALL' = ANY (pg_catalog.pg_settings_get_flags(s.name))
 ORDER BY s.name
\gexec
