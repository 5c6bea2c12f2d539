-- The last step of every load, as the owner role (psql variables owner,
-- login, and llamadas: the names of server/llamadas.txt, separated by
-- blanks). It gives the login role what the back office and the updater
-- need and nothing else:
--   * CONNECT on the database (no TEMPORARY, no CREATE), USAGE on the schemas;
--   * EXECUTE on the routines of schema proc that the program and the
--     updater call, those named in server/llamadas.txt, and on no other
--     (the helpers they call run as the owner, out of the caller's reach);
--   * no right on any table: every statement of the windows is a procedure
--     that reads or writes only the rows of the keys it is given.
--   * no large objects (PUBLIC loses the functions that make and use them).
-- Every routine of proc runs as the owner (SECURITY DEFINER) with a fixed
-- search path ending in pg_temp, so no object the caller could make is ever
-- found before ours. A new procedure gets these on each load; one the
-- program calls gets its line in server/llamadas.txt.
SELECT format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database()) \gexec
SELECT format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), :'login') \gexec
REVOKE ALL ON SCHEMA public FROM PUBLIC;
REVOKE ALL ON SCHEMA proc FROM PUBLIC;
-- Schema proc, its routines and its views are kept from one load to the
-- next (server/procedimientos.sql): a right some role was given on them
-- since is taken back, so that they carry the rights a load into an empty
-- database gives, and no other. Each such right is named first (an
-- administrator's grant to a role of his own, or to PUBLIC): all but those
-- this file gives the login again.
SELECT count(*) > 0 AS toma_derechos, string_agg(d.derecho, '; ' ORDER BY d.derecho) AS derechos_tomados
  FROM (SELECT format('%s%s on %s from %s', a.privilege_type,
                      CASE WHEN a.is_grantable THEN ' (with grant option)' ELSE '' END,
                      (pg_identify_object(o.catalogo, o.objid, 0)).type || ' '
                        || (pg_identify_object(o.catalogo, o.objid, 0)).identity,
                      CASE a.grantee WHEN 0 THEN 'PUBLIC' ELSE a.grantee::regrole::text END) AS derecho
          FROM (SELECT 'pg_namespace'::regclass AS catalogo, n.oid AS objid, n.nspowner AS dueno, n.nspacl AS acl,
                       NULL::name AS llamada
                  FROM pg_namespace n WHERE n.nspname = 'proc'
                UNION ALL
                SELECT 'pg_proc'::regclass, p.oid, p.proowner, p.proacl, p.proname
                  FROM pg_proc p WHERE p.pronamespace = 'proc'::regnamespace
                UNION ALL
                SELECT 'pg_class'::regclass, c.oid, c.relowner, c.relacl, NULL
                  FROM pg_class c WHERE c.relnamespace = 'proc'::regnamespace) o
          CROSS JOIN LATERAL aclexplode(o.acl) a
         WHERE a.grantee <> o.dueno
           AND NOT (a.grantee = :'login'::regrole AND NOT a.is_grantable
                    AND CASE o.catalogo WHEN 'pg_namespace'::regclass THEN a.privilege_type = 'USAGE'
                                        WHEN 'pg_proc'::regclass
                                          THEN a.privilege_type = 'EXECUTE'
                                               AND lower(o.llamada) = ANY (regexp_split_to_array(lower(btrim(:'llamadas')), '\s+'))
                                        ELSE false END)) d \gset
\if :toma_derechos
  \echo server/load: rights on schema proc taken back, which the load does not give: :derechos_tomados
\endif
SELECT format('REVOKE ALL ON SCHEMA proc FROM %s CASCADE', a.grantee::regrole)
  FROM pg_namespace n CROSS JOIN LATERAL aclexplode(n.nspacl) a
 WHERE n.nspname = 'proc' AND a.grantee NOT IN (0, n.nspowner)
 GROUP BY a.grantee
\gexec
SELECT format('REVOKE ALL ON TABLE %s FROM %s CASCADE', c.oid::regclass,
              (SELECT string_agg(DISTINCT g.rol, ', ')
                 FROM (SELECT 'PUBLIC' AS rol
                       UNION ALL SELECT quote_ident(:'login')
                       UNION ALL SELECT a.grantee::regrole::text
                                   FROM aclexplode(c.relacl) a
                                  WHERE a.grantee NOT IN (0, c.relowner)) g))
  FROM pg_class c
 WHERE c.relnamespace = 'proc'::regnamespace AND c.relkind IN ('r', 'p', 'v', 'm', 'f', 'S')
\gexec
GRANT USAGE ON SCHEMA public TO :"login";
GRANT USAGE ON SCHEMA proc TO :"login";

SELECT format('ALTER ROUTINE %s SECURITY DEFINER SET search_path = proc, public, pg_temp', p.oid::regprocedure),
       format('REVOKE ALL ON ROUTINE %s FROM %s CASCADE', p.oid::regprocedure,
              (SELECT string_agg(DISTINCT g.rol, ', ')
                 FROM (SELECT 'PUBLIC' AS rol
                       UNION ALL SELECT quote_ident(:'login')
                       UNION ALL SELECT a.grantee::regrole::text
                                   FROM aclexplode(p.proacl) a
                                  WHERE a.grantee NOT IN (0, p.proowner)) g))
  FROM pg_proc p
 WHERE p.pronamespace = 'proc'::regnamespace AND p.prokind IN ('f', 'p')
\gexec

SELECT format('GRANT EXECUTE ON ROUTINE %s TO %I', p.oid::regprocedure, :'login')
  FROM pg_proc p
 WHERE p.pronamespace = 'proc'::regnamespace AND p.prokind IN ('f', 'p')
   AND lower(p.proname) = ANY (regexp_split_to_array(lower(btrim(:'llamadas')), '\s+'))
\gexec

-- No table of public for the login, an administrator's too (which the
-- owner role may not own, server/propiedad.sql): as the superuser, who
-- may take a right on any of them.
RESET ROLE;
REVOKE ALL ON ALL TABLES IN SCHEMA public FROM PUBLIC, :"login";
REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM PUBLIC, :"login";
-- No routine of public either, whoever made it and however the database
-- came: PostgreSQL gives EXECUTE on every new function to PUBLIC, so an
-- administrator's function there (a superuser's SECURITY DEFINER one
-- among them), an extension's, or one of the program's whose migration
-- took it from PUBLIC in a copy restored without its rights
-- (pg_restore --no-privileges), would be the login's. The login runs only
-- the routines of proc above. Each that it may run loses EXECUTE for
-- PUBLIC and the login, which is a member of no other role
-- (server/roles.sql) and so inherits no other role's right.
SELECT format('REVOKE EXECUTE ON ROUTINE %s FROM PUBLIC, %I CASCADE', p.oid::regprocedure, :'login')
  FROM pg_proc p
 WHERE p.pronamespace = 'public'::regnamespace
   AND has_function_privilege(:'login', p.oid, 'EXECUTE')
\gexec
-- Every role (PUBLIC) may by default make, read and write large objects in
-- any database; the program keeps nothing in them. As the superuser, who
-- owns those functions, the house database takes them from PUBLIC.
SELECT format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', p.oid::regprocedure)
  FROM pg_proc p
 WHERE p.pronamespace = 'pg_catalog'::regnamespace
   AND (p.proname LIKE 'lo\_%' OR p.proname IN ('loread', 'lowrite'))
   AND EXISTS (SELECT FROM aclexplode(coalesce(p.proacl, acldefault('f', p.proowner))) a
                WHERE a.grantee = 0)
\gexec
-- limpia_ajustes_rol, which every session of the program runs first, reads
-- the value the cluster's configuration files give a parameter
-- (pg_file_settings), which by default only a superuser may read.
GRANT SELECT ON pg_catalog.pg_file_settings TO :"owner";
GRANT EXECUTE ON FUNCTION pg_catalog.pg_show_all_file_settings() TO :"owner";
SET ROLE :"owner";
