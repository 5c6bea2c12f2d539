-- ajustes_sin_rol: every parameter with the value a session would have if
-- the login role carried no setting: the database's (ALTER DATABASE ...
-- SET), else the one every role gets (ALTER ROLE ALL ... SET), else the
-- configuration files' (the cluster's, ALTER SYSTEM's included), else
-- PostgreSQL's own default; beside it what the session needs to judge the
-- parameter: its context and the value this session received at login
-- (reset_val); and the values beneath that one (the next layers', then the
-- default), for a value the server no longer takes (below). It is the one read of the server's settings a session's
-- opening makes (limpia_ajustes_rol): each read copies every value, and a
-- value may be megabytes long. A helper (limpia_ajustes_rol, server/load's
-- check of the clock's zone); the login role may not call it. Reading the
-- files needs the rights server/acceso.sql gives the owner role on
-- pg_file_settings.
CREATE OR REPLACE FUNCTION proc.ajustes_sin_rol()
  RETURNS TABLE (nombre text, valor text, contexto text, recibido text, debajo text[])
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
    SELECT k.clave, array_agg(k.valor ORDER BY k.capa) AS valores FROM capas k GROUP BY k.clave
  )
  -- Joined, not looked up per parameter: every session's opening runs it.
  SELECT d.name, d.valores[1], d.context, d.reset_val, d.valores[2:]
    FROM (SELECT s.name::text AS name, s.context::text AS context, s.reset_val,
                 coalesce(b.valores, '{}') ||
                   coalesce(s.boot_val,
                            -- The one parameter a role may set that has no
                            -- value of its own until the server starts and
                            -- gives it this one.
                            CASE WHEN s.name = 'timezone_abbreviations' THEN 'Default' END) AS valores
            FROM pg_catalog.pg_show_all_settings() s
            LEFT JOIN debajo b ON b.clave = lower(s.name)) d
$$;

-- The role the procedures run as: the owner role of the load that made
-- them (server/load's DUROZ_DB_OWNER).
SELECT format('CREATE OR REPLACE FUNCTION proc.dueno_de_la_carga() RETURNS name LANGUAGE sql IMMUTABLE AS %L',
              format('SELECT %L::name', :'owner'))
\gexec

-- How a procedure of proc would run otherwise than as that role, for the
-- opening's refusal (limpia_ajustes_rol): as a superuser (the owner role
-- one too), or as another role; NULL when every one runs as it.
CREATE OR REPLACE FUNCTION proc.duenos_ajenos() RETURNS text
LANGUAGE sql STABLE AS $$
  -- One pass over the catalogue of routines, by oid (every opening runs it).
  WITH dueno AS (
    SELECT r.oid, r.rolsuper FROM pg_catalog.pg_roles r WHERE r.rolname = proc.dueno_de_la_carga()
  ), ajeno AS (
    SELECT p.proowner FROM pg_catalog.pg_proc p
     WHERE p.pronamespace = pg_catalog.to_regnamespace('proc')
       AND p.proowner IS DISTINCT FROM (SELECT d.oid FROM dueno d)
     LIMIT 1
  )
  SELECT CASE WHEN r.rolsuper THEN format('con los derechos del superusuario %s', r.rolname)
              ELSE format('como %s', r.rolname) END
    FROM (SELECT a.proowner AS oid FROM ajeno a UNION ALL SELECT d.oid FROM dueno d WHERE d.rolsuper) o
    JOIN pg_catalog.pg_roles r ON r.oid = o.oid
   ORDER BY r.rolsuper DESC
   LIMIT 1
$$;

-- `llave`: a random key the program made for this session, held as an
-- advisory lock for the session's life, so that after losing the session
-- the program tells its old server process apart from any other (one that
-- took its pid after a restart, another office's session of the login) and
-- ends that one alone.
-- (It took two arguments before: the central server's database keeps
-- schema proc between loads.)
SET client_min_messages = warning;
DROP FUNCTION IF EXISTS proc.limpia_ajustes_rol(text, integer);
RESET client_min_messages;
CREATE OR REPLACE FUNCTION proc.limpia_ajustes_rol(fijados text, espera integer, llave bigint DEFAULT NULL)
  RETURNS text
LANGUAGE plpgsql VOLATILE AS $f$
#variable_conflict error
DECLARE
  quedan text[] := '{}';
  a record;
BEGIN
  -- The procedures run as the owner role and reach the tables of schema
  -- public as it, which may use that schema as the owner of the database
  -- (server/load gives it the database). A copy made with CREATE DATABASE
  -- ... TEMPLATE belongs to whoever made it: every procedure would fail
  -- there with the server's "relation ... does not exist". The session is
  -- refused at once, saying why and what the administrator does.
  IF NOT coalesce(pg_catalog.has_schema_privilege(pg_catalog.to_regnamespace('public')::oid, 'USAGE'), false) THEN
    RAISE EXCEPTION USING ERRCODE = '55000', MESSAGE = format(
      'La base de datos %s no está lista para el programa: sus procedimientos no llegan a sus tablas (una '
      'copia de otra base que no se cargó, o que no pertenece a %s). El administrador la carga con '
      'server/load.', pg_catalog.current_database(), current_user);
  END IF;
  -- Every procedure runs as its owner: one restored without its owners
  -- (pg_restore --no-owner), or by another role, belongs to whoever
  -- restored it, a superuser perhaps, and would run every call with his
  -- rights (proc.duenos_ajenos).
  IF proc.duenos_ajenos() IS NOT NULL THEN
    RAISE EXCEPTION USING ERRCODE = '55000', MESSAGE = format(
      'La base de datos %s no está lista para el programa: sus procedimientos correrían %s y no como %s (una '
      'copia restaurada sin sus dueños, o por otro usuario). El administrador la carga con server/load.',
      pg_catalog.current_database(), proc.duenos_ajenos(), proc.dueno_de_la_carga());
  END IF;
  IF llave IS NOT NULL THEN
    PERFORM pg_catalog.pg_advisory_lock(llave);
  END IF;
  -- One read of the server's settings (ajustes_sin_rol). A value written
  -- otherwise than the server states it ('7MB', '7168') is set as well:
  -- the same value, set again. `fijados` is split as plain text: a regular
  -- expression costs a fresh session its compilation.
  FOR a IN
    SELECT s.nombre, s.valor, s.debajo FROM proc.ajustes_sin_rol() s
     WHERE s.contexto = 'user' AND s.valor IS DISTINCT FROM s.recibido
       AND lower(s.nombre) <> ALL (string_to_array(lower(fijados), ','))
       AND NOT 'NO_RESET_ALL' = ANY (pg_catalog.pg_settings_get_flags(s.nombre))
     ORDER BY s.nombre
  LOOP
    IF a.valor IS NULL THEN
      quedan := quedan || a.nombre;
    ELSE
      PERFORM proc.pon_ajuste_sin_rol(a.nombre, a.valor, a.debajo);
    END IF;
  END LOOP;
  PERFORM pg_catalog.set_config('statement_timeout', espera::text, false);
  -- Cut where the caller's buffer ends (src/platform/db/session.cpp).
  RETURN left(array_to_string(quedan, ', '), 8000);
END $f$;

-- Sets a parameter for the session to the value beneath the login role's.
-- An administrator's value the server no longer takes (a tablespace named
-- on the database and renamed since, a text search configuration dropped)
-- is one the server itself only warns of at login and passes over for the
-- value beneath it: so does the session, each value tried on its own
-- (`debajo`: the next layers', then the default). When none is taken, the
-- parameter keeps what the session received, as a session of psql has it.
CREATE OR REPLACE FUNCTION proc.pon_ajuste_sin_rol(nombre text, valor text, debajo text[]) RETURNS void
LANGUAGE plpgsql VOLATILE AS $f$
#variable_conflict error
DECLARE
  v text;
BEGIN
  FOREACH v IN ARRAY valor || debajo LOOP
    CONTINUE WHEN v IS NULL;
    BEGIN
      PERFORM pg_catalog.set_config(nombre, v, false);
      RETURN;
    EXCEPTION WHEN OTHERS THEN
      NULL; -- the next value down
    END;
  END LOOP;
END $f$;

-- Its SET clause: every parameter of context "user" that has a default of
-- its own, at that default, but those set per transaction (which no
-- function may set). A parameter a later release of PostgreSQL adds is in
-- it once server/load runs again; until then the function's statements run
-- with the value the session received for it, and set it back all the same.
-- One statement for all of them: each load runs this file several times.
SELECT 'ALTER FUNCTION proc.limpia_ajustes_rol(text, integer, bigint) '
       || string_agg(format('SET %I = %L', s.name, s.boot_val), ' ' ORDER BY s.name)
  FROM pg_catalog.pg_settings s
 WHERE s.context = 'user' AND s.boot_val IS NOT NULL
   AND NOT 'NO_RESET_ALL' = ANY (pg_catalog.pg_settings_get_flags(s.name))
\gexec
