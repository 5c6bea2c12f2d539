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
SELECT pg_catalog.to_regnamespace('proc') IS NOT NULL AS hay_proc \gset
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

-- What may not be replaced in place, dropped (with what depends on it, as
-- dropping the whole schema did: its file makes it again), each named by
-- its identity before any is dropped.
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
