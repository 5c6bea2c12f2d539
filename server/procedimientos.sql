-- How server/load replaces the server procedures, inside its one
-- transaction, as the owner role (psql variables owner, and procedimientos:
-- a script that runs every file of server/procedures, each of which writes
-- every function, procedure, view and aggregate CREATE OR REPLACE: server/load
-- runs this file a second time, in a savepoint rolled back, and refuses a
-- file that fails there). The schema proc the database has is kept, and
-- every routine and view of it that the new release has again, with the
-- same name and signature, is replaced in place:
-- it keeps its identity, so a program's call that resolves the schema's
-- name and then the procedure's finds the same procedure whether the load
-- has committed or not, and is never refused for a procedure that exists.
-- (Had proc been dropped and made anew, a call resolving the schema just
-- before the load's commit and the procedure just after it would find
-- neither, and be refused with the server's "function ... does not
-- exist".)
--
-- What CREATE OR REPLACE cannot change (a routine whose kind, result,
-- parameter names or modes changed, or that lost a default; a view that
-- lost, renamed or retyped a column) is dropped first and made anew by its
-- file, as is whatever the new release no longer has. A call of a changed
-- procedure resolved just before the commit may then find the old one gone
-- when it runs ("cache lookup failed for function", or a prepared call
-- whose result changed): the data layer prepares such a call anew and runs
-- it once more (src/platform/db/pgerror.h). A routine the new release no
-- longer has is refused after the commit, as it would be after any load.
--
-- What may not be replaced in place is found by trying: the new release is
-- made once in a schema proc of its own, with the old one set aside under
-- another name, both are compared, and all of it is rolled back to a
-- savepoint before the procedures are made for good (a database without
-- proc yet, as at its first load, skips the trial). Afterwards proc holds
-- exactly what a load into an empty database makes: the same routines and
-- views, the same owner, and the rights server/acceso.sql gives.

-- CREATE OR REPLACE is the owner's alone: a routine or view of proc (or
-- proc itself) that another role came to own goes back to the owner role,
-- as a load into an empty database would make it.
RESET ROLE;
-- A load whose transaction a procedure file split (before server/load
-- refused it) committed the trial's first step: the schema proc the
-- office used set aside as proc_de_antes, and a new proc, part made and
-- without rights. The one set aside is proc again, with the identities and
-- rights it had, and the load goes on from there.
SELECT pg_catalog.to_regnamespace('proc_de_antes') IS NOT NULL AS proc_apartado \gset
\if :proc_apartado
  \echo server/load: schema proc_de_antes, which a load split by a procedure file left, made proc again
  DROP SCHEMA IF EXISTS proc CASCADE;
  ALTER SCHEMA proc_de_antes RENAME TO proc;
\endif
SELECT format('ALTER SCHEMA proc OWNER TO %I', :'owner')
  FROM pg_catalog.pg_namespace n
 WHERE n.nspname = 'proc' AND n.nspowner <> :'owner'::regrole
\gexec
SELECT format('ALTER ROUTINE %s OWNER TO %I', p.oid::regprocedure, :'owner')
  FROM pg_catalog.pg_proc p
 WHERE p.pronamespace = pg_catalog.to_regnamespace('proc') AND p.proowner <> :'owner'::regrole
\gexec
SELECT format('ALTER VIEW %s OWNER TO %I', c.oid::regclass, :'owner')
  FROM pg_catalog.pg_class c
 WHERE c.relnamespace = pg_catalog.to_regnamespace('proc') AND c.relkind = 'v'
   AND c.relowner <> :'owner'::regrole
\gexec
SET ROLE :"owner";

-- A database without proc (a first load) has nothing to keep: no trial.
-- Nor has the next load that server/load tries over what this one has
-- just made (carga_sin_prueba set): its trial would make, once more in
-- the same transaction, what this load's trial (or its first making) has
-- made already.
SELECT pg_catalog.to_regnamespace('proc') IS NOT NULL AS hay_proc \gset
\if :{?carga_sin_prueba}
\set hay_proc false
\endif
\if :hay_proc
SAVEPOINT procedimientos_a_prueba;
ALTER SCHEMA proc RENAME TO proc_de_antes;
CREATE SCHEMA proc;
SET search_path = proc, public;
\i :procedimientos
SET search_path = public;

-- The routines and views of the old schema that the new release cannot
-- replace in place, and every other object of it (a table, a sequence, a
-- type of its own): their identities (unchanged by the rollback below).
CREATE TEMPORARY VIEW procedimientos_de_antes AS
SELECT p.oid, p.proname, p.prokind, p.proargnames, p.proargmodes, p.pronargdefaults,
       p.pronamespace = pg_catalog.to_regnamespace('proc') AS nuevo,
       pg_catalog.pg_get_function_identity_arguments(p.oid) AS firma,
       pg_catalog.pg_get_function_result(p.oid) AS resultado
  FROM pg_catalog.pg_proc p
 WHERE p.pronamespace IN (pg_catalog.to_regnamespace('proc'), pg_catalog.to_regnamespace('proc_de_antes'));
CREATE TEMPORARY VIEW columnas_de_antes AS
SELECT c.oid, c.relname, c.relkind, c.relnamespace = pg_catalog.to_regnamespace('proc') AS nuevo,
       ARRAY(SELECT ROW(a.attname, a.atttypid, a.atttypmod, a.attcollation)::text
               FROM pg_catalog.pg_attribute a
              WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
              ORDER BY a.attnum) AS columnas
  FROM pg_catalog.pg_class c
 WHERE c.relnamespace IN (pg_catalog.to_regnamespace('proc'), pg_catalog.to_regnamespace('proc_de_antes'));
SELECT coalesce((SELECT array_agg(v.oid) FROM procedimientos_de_antes v
                  WHERE NOT v.nuevo
                    AND NOT EXISTS (SELECT FROM procedimientos_de_antes n
                                     WHERE n.nuevo AND n.proname = v.proname AND n.firma = v.firma
                                       AND n.prokind = v.prokind
                                       AND n.resultado IS NOT DISTINCT FROM v.resultado
                                       AND n.proargnames IS NOT DISTINCT FROM v.proargnames
                                       AND n.proargmodes IS NOT DISTINCT FROM v.proargmodes
                                       AND n.pronargdefaults >= v.pronargdefaults)), '{}') AS rutinas_quitadas,
       coalesce((SELECT array_agg(v.oid) FROM columnas_de_antes v
                  WHERE NOT v.nuevo AND v.relkind IN ('r', 'p', 'v', 'm', 'S', 'f', 'c')
                    AND NOT EXISTS (SELECT FROM columnas_de_antes n
                                     WHERE n.nuevo AND v.relkind = 'v' AND n.relkind = 'v'
                                       AND n.relname = v.relname
                                       AND n.columnas[1:cardinality(v.columnas)] = v.columnas)), '{}')
         AS relaciones_quitadas,
       coalesce((SELECT array_agg(t.oid) FROM pg_catalog.pg_type t
                  WHERE t.typnamespace = pg_catalog.to_regnamespace('proc_de_antes')
                    AND t.typrelid = 0 AND NOT (t.typelem <> 0 AND t.typlen = -1 AND t.typcategory = 'A')),
                '{}') AS tipos_quitados
\gset
ROLLBACK TO SAVEPOINT procedimientos_a_prueba;
RELEASE SAVEPOINT procedimientos_a_prueba;
\else
SELECT '{}' AS rutinas_quitadas, '{}' AS relaciones_quitadas, '{}' AS tipos_quitados \gset
\endif

-- What depends on what is dropped below, outside proc (an administrator's
-- view over a procedure whose result changed, and a view over that view):
-- a drop that cascades would take it without a word. The load refuses
-- instead, naming each, with
-- nothing loaded: its owner saves its definition and drops it, loads, and
-- makes it again over the new release.
WITH RECURSIVE quitados (classid, objid) AS (
  SELECT 'pg_catalog.pg_proc'::regclass, r FROM unnest(:'rutinas_quitadas'::oid[]) r
  UNION ALL
  SELECT 'pg_catalog.pg_class'::regclass, r FROM unnest(:'relaciones_quitadas'::oid[]) r
  UNION ALL
  SELECT 'pg_catalog.pg_type'::regclass, r FROM unnest(:'tipos_quitados'::oid[]) r
), arrastrados (classid, objid, en_proc) AS (
  SELECT q.classid, q.objid, true FROM quitados q
  UNION
  -- A view depends through its rule: the view is what goes.
  SELECT coalesce(v.classid, d.classid), coalesce(v.objid, d.objid),
         coalesce(v.en_proc, (pg_catalog.pg_identify_object(d.classid, d.objid, 0)).schema = 'proc'
                             OR (pg_catalog.pg_identify_object(d.classid, d.objid, 0)).schema LIKE 'pg\_temp%', false)
    FROM arrastrados a
    JOIN pg_catalog.pg_depend d ON d.refclassid = a.classid AND d.refobjid = a.objid AND d.deptype IN ('n', 'a')
    LEFT JOIN LATERAL (SELECT 'pg_catalog.pg_class'::regclass AS classid, w.ev_class AS objid,
                              c.relnamespace = pg_catalog.to_regnamespace('proc') AS en_proc
                         FROM pg_catalog.pg_rewrite w JOIN pg_catalog.pg_class c ON c.oid = w.ev_class
                        WHERE d.classid = 'pg_catalog.pg_rewrite'::regclass AND w.oid = d.objid) v ON true
)
SELECT count(*) > 0 AS arrastra_ajenos,
       string_agg(o.nombre, ', ' ORDER BY o.nombre) AS ajenos_arrastrados,
       CASE WHEN count(*) > 1 THEN 'depend' ELSE 'depends' END AS dependen,
       CASE WHEN count(*) > 1 THEN 'each one''s definition, drop them' ELSE 'its definition, drop it' END AS guarda,
       CASE WHEN count(*) > 1 THEN 'them' ELSE 'it' END AS los
  FROM (SELECT DISTINCT (pg_catalog.pg_identify_object(a.classid, a.objid, 0)).type || ' '
                        || (pg_catalog.pg_identify_object(a.classid, a.objid, 0)).identity AS nombre
          FROM arrastrados a WHERE NOT a.en_proc) o \gset
\if :arrastra_ajenos
  SELECT format('DO $d$BEGIN RAISE EXCEPTION ''%%'', %L; END $d$',
                'server/load: ' || :'ajenos_arrastrados' || ' ' || :'dependen' || ' on procedures or views of proc'
                || ' that this release changes (their result, parameters or columns) or no longer has, and would be '
                || 'dropped with them; nothing was loaded. Save ' || :'guarda' || ', load, and make ' || :'los'
                || ' again over the new release') \gexec
\endif

-- What may not be replaced in place, dropped (with what depends on it in
-- proc, as dropping the whole schema did: its file makes it again), each
-- named by its identity before any is dropped.
SELECT format('DROP ROUTINE IF EXISTS %s CASCADE', r::regprocedure)
  FROM unnest(:'rutinas_quitadas'::oid[]) r
UNION ALL
SELECT format('DROP %s IF EXISTS %s CASCADE',
              CASE c.relkind WHEN 'v' THEN 'VIEW' WHEN 'm' THEN 'MATERIALIZED VIEW' WHEN 'S' THEN 'SEQUENCE'
                             WHEN 'f' THEN 'FOREIGN TABLE' WHEN 'c' THEN 'TYPE' ELSE 'TABLE' END, c.oid::regclass)
  FROM pg_catalog.pg_class c
 WHERE c.oid = ANY (:'relaciones_quitadas'::oid[])
UNION ALL
SELECT format('DROP TYPE IF EXISTS %s CASCADE', pg_catalog.format_type(t, NULL))
  FROM unnest(:'tipos_quitados'::oid[]) t
\gexec

CREATE SCHEMA IF NOT EXISTS proc;
SET search_path = proc, public;
\i :procedimientos
-- What every file writes (its dependencies, its routines), read once for
-- the run that makes the release for good (server/cambios.sql): the trial
-- before it and the next load's after it run the same files.
\if :{?carga_sin_prueba}
\else
SELECT pg_temp.carga_tras_corrida() AS carga_corrida \gset
\endif
