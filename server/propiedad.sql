-- Right after server/roles.sql, as the cluster's superuser (psql variables
-- owner, and ancla: the table of schema public every load of this kind of
-- database makes first, public.migraciones or public.servidores): the
-- owner role takes what the program needs to own in schema public, and the
-- load names what it leaves to others.
--
-- A copy restored without its owners (pg_restore --no-owner), or by
-- another role than the owner, belongs to whoever restored it: every
-- table, view, sequence, routine and type of the program's, the anchor
-- table among them. Those of that role are the program's, as restored, and
-- go to the owner role (the migrations, the checks of
-- server/convenciones.sql and the procedures act as it). What belongs to
-- any other role (an administrator's view for a report) is his: the load
-- leaves it as it is, and names it with the statement that gives it to
-- the owner role should the program need it. Objects of an extension go
-- with their extension.
RESET ROLE;
CREATE TEMPORARY VIEW propiedad_publica (objeto, dueno, toma, extension) AS
SELECT format('%s %s', CASE c.relkind WHEN 'v' THEN 'view' WHEN 'm' THEN 'materialized view'
                                      WHEN 'S' THEN 'sequence' WHEN 'f' THEN 'foreign table'
                                      ELSE 'table' END, 'public.' || quote_ident(c.relname)),
       c.relowner,
       format('ALTER %s %s OWNER TO %I', CASE c.relkind WHEN 'v' THEN 'VIEW' WHEN 'm' THEN 'MATERIALIZED VIEW'
                                                        WHEN 'S' THEN 'SEQUENCE' WHEN 'f' THEN 'FOREIGN TABLE'
                                                        ELSE 'TABLE' END, 'public.' || quote_ident(c.relname), :'owner'),
       EXISTS (SELECT FROM pg_catalog.pg_depend d
                WHERE d.classid = 'pg_catalog.pg_class'::regclass AND d.objid = c.oid AND d.deptype = 'e')
  FROM pg_catalog.pg_class c
 WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'p', 'v', 'm', 'S', 'f')
   -- A sequence of a column goes with its table.
   AND NOT (c.relkind = 'S' AND EXISTS (SELECT FROM pg_catalog.pg_depend d
                                         WHERE d.classid = 'pg_catalog.pg_class'::regclass AND d.objid = c.oid
                                           AND d.refclassid = 'pg_catalog.pg_class'::regclass
                                           AND d.deptype IN ('a', 'i')))
UNION ALL
SELECT format('routine public.%I(%s)', p.proname, pg_catalog.pg_get_function_identity_arguments(p.oid)),
       p.proowner,
       format('ALTER ROUTINE public.%I(%s) OWNER TO %I', p.proname,
              pg_catalog.pg_get_function_identity_arguments(p.oid), :'owner'),
       EXISTS (SELECT FROM pg_catalog.pg_depend d
                WHERE d.classid = 'pg_catalog.pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e')
  FROM pg_catalog.pg_proc p
 WHERE p.pronamespace = 'public'::regnamespace
UNION ALL
SELECT format('type public.%I', t.typname), t.typowner,
       format('ALTER %s public.%I OWNER TO %I', CASE t.typtype WHEN 'd' THEN 'DOMAIN' ELSE 'TYPE' END, t.typname,
              :'owner'),
       EXISTS (SELECT FROM pg_catalog.pg_depend d
                WHERE d.classid = 'pg_catalog.pg_type'::regclass AND d.objid = t.oid AND d.deptype = 'e')
  FROM pg_catalog.pg_type t
 WHERE t.typnamespace = 'public'::regnamespace AND t.typtype IN ('c', 'd', 'e', 'r') AND t.typrelid = 0
UNION ALL
SELECT format('statistics public.%I', s.stxname), s.stxowner,
       format('ALTER STATISTICS public.%I OWNER TO %I', s.stxname, :'owner'), false
  FROM pg_catalog.pg_statistic_ext s
 WHERE s.stxnamespace = 'public'::regnamespace;

-- The role that restored the copy: the anchor table's owner, when it is
-- not the owner role (nor any, in a database not loaded yet).
SELECT coalesce((SELECT pg_catalog.pg_get_userbyid(c.relowner) FROM pg_catalog.pg_class c
                  WHERE c.oid = pg_catalog.to_regclass('public.' || :'ancla') AND c.relkind IN ('r', 'p')
                    AND c.relowner <> :'owner'::regrole), '') AS restaurador \gset
SELECT count(*) AS tomados, count(*) > 0 AS toma
  FROM propiedad_publica p
 WHERE NOT p.extension AND pg_catalog.pg_get_userbyid(p.dueno) = :'restaurador' \gset
\if :toma
  \echo server/load: a copy restored by :restaurador (without its owners, or by another role): the owner role :owner takes the :tomados objects of schema public that belong to :restaurador
  SELECT p.toma FROM propiedad_publica p
   WHERE NOT p.extension AND pg_catalog.pg_get_userbyid(p.dueno) = :'restaurador' \gexec
\endif
SELECT count(*) > 0 AS ajenos,
       string_agg(format('%s (of %s)', p.objeto, p.dueno::regrole), ', ' ORDER BY p.objeto) AS objetos_ajenos,
       string_agg(p.toma, '; ' ORDER BY p.objeto) AS dar_ajenos
  FROM propiedad_publica p
 WHERE NOT p.extension AND p.dueno <> :'owner'::regrole \gset
\if :ajenos
  \echo server/load: schema public holds objects the owner role :owner does not own, left as they are: :objetos_ajenos. Should the program need one, give it to the owner role, as a superuser: :dar_ajenos
\endif
DROP VIEW propiedad_publica;
SET ROLE :"owner";
