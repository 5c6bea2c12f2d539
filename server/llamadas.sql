-- The last check of a load, before it commits (psql variables login,
-- owner, and llamadas_propias: the names of server/llamadas.txt that this
-- kind of database serves, the house's or the central server's): what the
-- program and the updater call, as the login role finds it once the load
-- has committed, with its role and its search path, in a session without
-- the load's temporary objects (a routine is never looked for in the
-- temporary schema but where it is named there). Every such name is a
-- routine of schema proc the login may run, in a database it may connect
-- to, through a schema it may use; otherwise every call of it would be
-- refused until the next load, and the load is refused instead, naming
-- each, with nothing loaded.
SET ROLE :"login";
SET LOCAL search_path = proc, public;
SELECT count(*) > 0 AS llamadas_faltan,
       pg_catalog.string_agg(l.nombre, ', ' ORDER BY l.nombre) AS llamadas_sin_rutina
  FROM (SELECT DISTINCT pg_catalog.lower(n) AS nombre
          FROM pg_catalog.regexp_split_to_table(pg_catalog.btrim(:'llamadas_propias'), '\s+') n
         WHERE n <> '') l
 WHERE NOT EXISTS (SELECT FROM pg_catalog.pg_proc p
                    WHERE p.pronamespace = pg_catalog.to_regnamespace('proc') AND p.prokind IN ('f', 'p')
                      AND pg_catalog.lower(p.proname) = l.nombre
                      AND pg_catalog.has_function_privilege(p.oid, 'EXECUTE')
                      AND pg_catalog.has_schema_privilege(p.pronamespace, 'USAGE')
                      AND pg_catalog.has_database_privilege(pg_catalog.current_database(), 'CONNECT')) \gset
SET ROLE :"owner";
\if :llamadas_faltan
  SELECT pg_temp.carga_rechaza(pg_catalog.format(
           'server/load: procedures the program and the updater call (server/llamadas.txt) that the login role %s '
           'could not run once loaded, not being routines of schema proc it may execute: %s; nothing was loaded',
           :'login', :'llamadas_sin_rutina'));
\endif
