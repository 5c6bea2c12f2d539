-- Run by server/load before it loads anything: whether the database is
-- read-only for the load's session and every place that makes it so, and
-- whether bench/generate-volume left it incomplete (the comment before its
-- call in server/load says how the answer is laid out).
SELECT pg_catalog.has_function_privilege('pg_catalog.pg_show_all_file_settings()', 'EXECUTE') AS lee_archivos \gset
\if :lee_archivos
\set archivos 'SELECT f.sourcefile, f.sourceline, f.seqno, f.setting FROM pg_catalog.pg_file_settings f WHERE f.name = ''default_transaction_read_only'' AND f.error IS NULL'
\else
\set archivos 'SELECT s.sourcefile, s.sourceline, 0, s.setting FROM pg_catalog.pg_settings s WHERE s.name = ''default_transaction_read_only'' AND s.source = ''configuration file'''
\endif
WITH lugares (orden, texto, sentencia) AS (
  SELECT l.orden,
         CASE l.orden
           WHEN 1 THEN format('for the role %I in the database %I (ALTER ROLE ... IN DATABASE ... SET)',
                              current_user, current_database())
           WHEN 2 THEN format('for the role %I, which runs the load (ALTER ROLE ... SET)', current_user)
           WHEN 3 THEN format('for the database %I (ALTER DATABASE ... SET, or ALTER ROLE ALL IN DATABASE ... SET)',
                              current_database())
           ELSE 'for every role (ALTER ROLE ALL SET)' END,
         format('ALTER %s RESET default_transaction_read_only',
                CASE l.orden
                  WHEN 1 THEN format('ROLE %I IN DATABASE %I', current_user, current_database())
                  WHEN 2 THEN format('ROLE %I', current_user)
                  WHEN 3 THEN format('DATABASE %I', current_database())
                  ELSE 'ROLE ALL' END)
    FROM pg_db_role_setting r CROSS JOIN unnest(r.setconfig) c
   -- Where the setting is: for the role in the database (1), for the role
   -- (2), for the database (3), for every role (4).
   CROSS JOIN LATERAL (SELECT CASE WHEN r.setrole <> 0 AND r.setdatabase <> 0 THEN 1 WHEN r.setrole <> 0 THEN 2
                                   WHEN r.setdatabase <> 0 THEN 3 ELSE 4 END AS orden) l
   WHERE r.setrole IN (0, (SELECT oid FROM pg_roles WHERE rolname = current_user))
     AND r.setdatabase IN (0, (SELECT oid FROM pg_database WHERE datname = current_database()))
     AND lower(split_part(c, '=', 1)) = 'default_transaction_read_only'
     AND lower(trim(substr(c, strpos(c, '=') + 1))) IN ('on', 'true', 'tru', 'tr', 't', 'yes', 'ye', 'y', '1')
), archivos (orden, texto, sistema, linea) AS (
  -- Every line of the configuration files that turns it on, in the order
  -- the server reads them; ALTER SYSTEM's file by its statement.
  SELECT f.seqno, CASE WHEN a.sistema THEN 'in the server''s configuration by ALTER SYSTEM (' || f.sourcefile || ')'
                       ELSE format('in the server''s configuration, line %s of %s', f.sourceline, f.sourcefile) END,
         a.sistema, CASE WHEN NOT a.sistema THEN f.sourceline || E'\x1c' || f.sourcefile END
    FROM (:archivos) AS f (sourcefile, sourceline, seqno, setting)
   CROSS JOIN LATERAL (SELECT f.sourcefile ~ '(^|/)postgresql\.auto\.conf$' AS sistema) a
   WHERE lower(trim(f.setting)) IN ('on', 'true', 'tru', 'tr', 't', 'yes', 'ye', 'y', '1')
     AND f.sourcefile IS NOT NULL
), fuente AS (
  -- Where else the session took it from: the server's command line, the
  -- connection's options.
  SELECT s.source,
         CASE WHEN s.source = 'command line' THEN 'on the server''s command line (postgres -c, or how its service starts it)'
              WHEN s.source = 'client' THEN 'by the connection''s options (PGOPTIONS, a service file or the connection string)'
              ELSE format('by %s', s.source) END AS texto
    FROM pg_settings s
   WHERE s.name = 'default_transaction_read_only'
     AND s.source NOT IN ('database', 'user', 'database user', 'global', 'configuration file', 'default')
)
SELECT CASE WHEN pg_is_in_recovery() THEN 'recuperacion'
            WHEN current_setting('default_transaction_read_only')::boolean THEN 'solo_lectura' ELSE '' END
       || E'\x1f'
       || coalesce((SELECT 'marcada:' || coalesce(obj_description(n.oid, 'pg_namespace'), '')
                      FROM pg_namespace n WHERE n.nspname = 'generacion_incompleta'), '')
       || E'\x1f' || concat_ws('; ', (SELECT texto FROM fuente), (SELECT string_agg(texto, '; ' ORDER BY orden) FROM lugares),
                               (SELECT string_agg(texto, '; ' ORDER BY orden) FROM archivos))
       || E'\x1f' || concat_ws(E'\x1e', (SELECT string_agg(sentencia, E'\x1e' ORDER BY orden) FROM lugares),
                                (SELECT 'ALTER SYSTEM RESET default_transaction_read_only' FROM archivos
                                  WHERE sistema LIMIT 1),
                                (SELECT 'SELECT pg_reload_conf()' FROM archivos LIMIT 1))
       || E'\x1f' || coalesce((SELECT source FROM fuente), '')
       || E'\x1f' || coalesce((SELECT string_agg(linea, E'\x1d' ORDER BY orden) FROM archivos), '')
       || E'\x1f' || pg_catalog.has_parameter_privilege('track_counts', 'SET')::text
