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
  WITH archivo AS (
    SELECT DISTINCT ON (lower(f.name)) lower(f.name) AS clave, f.setting AS valor
      FROM pg_catalog.pg_file_settings f
     WHERE f.applied AND f.error IS NULL
     ORDER BY lower(f.name), f.seqno DESC
  ), capas AS (
    -- 1: this database's setting, 2: every database's, 3: the files'.
    SELECT CASE WHEN r.setdatabase = 0 THEN 2 ELSE 1 END AS capa,
           lower(split_part(c, '=', 1)) AS clave, substr(c, strpos(c, '=') + 1) AS valor
      FROM pg_catalog.pg_db_role_setting r CROSS JOIN LATERAL unnest(r.setconfig) c
     WHERE r.setrole = 0
       AND r.setdatabase IN (0, (SELECT d.oid FROM pg_catalog.pg_database d
                                  WHERE d.datname = pg_catalog.current_database()))
    UNION ALL
    SELECT 3, a.clave, a.valor FROM archivo a
  )
  SELECT s.name::text,
         coalesce((SELECT k.valor FROM capas k WHERE k.clave = lower(s.name) ORDER BY k.capa LIMIT 1),
                  s.boot_val,
                  -- The one parameter a role may set that has no value of
                  -- its own until the server starts and gives it this one.
                  CASE WHEN s.name = 'timezone_abbreviations' THEN 'Default' END)
    FROM pg_catalog.pg_settings s
$$;

-- limpia_ajustes_rol: run by every session of the program whose login
-- role carries settings of its own (src/platform/db/session.cpp finds them
-- in pg_db_role_setting first). A role may put settings on itself (ALTER
-- ROLE ... SET, for every database or for one), they reach every later
-- session of that role, and the program's login is public. So each setting of the login role that
-- the login could have put there itself (a parameter of context "user") is
-- set back, for this session, to the value it would have if the role
-- carried none: the database's (ALTER DATABASE ... SET), else the one every
-- role gets (ALTER ROLE ALL ... SET), else the configuration files' (those
-- of the cluster, ALTER SYSTEM's included), else PostgreSQL's own default.
--
-- The parameters are those pg_settings says came from the role ("user",
-- "database user"), whatever their name: PostgreSQL's releases add
-- parameters a role may set, so no list of names could hold. The function
-- is in PL/pgSQL so that calling it loads PL/pgSQL and its own parameters
-- show as themselves before they are judged (its "variable_conflict" is
-- fixed below, so nothing the role set changes how it reads).
--
-- Unlike every other procedure, this one changes its caller's session: a
-- session-wide set_config persists past the function's own SET clause.
-- Answers the names of the parameters that still carry the role's value
-- (none, unless PostgreSQL knows no value beneath the role's): the program
-- then refuses the session.
CREATE OR REPLACE FUNCTION proc.limpia_ajustes_rol() RETURNS SETOF text
LANGUAGE plpgsql VOLATILE AS $f$
#variable_conflict error
BEGIN
  PERFORM pg_catalog.set_config(a.nombre, a.valor, false)
     FROM proc.ajustes_sin_rol() a
     JOIN pg_catalog.pg_settings s ON s.name = a.nombre
    WHERE s.source IN ('user', 'database user') AND s.context = 'user' AND a.valor IS NOT NULL;
  RETURN QUERY
    SELECT s.name::text FROM pg_catalog.pg_settings s
     WHERE s.source IN ('user', 'database user') AND s.context = 'user'
     ORDER BY s.name;
END $f$;
