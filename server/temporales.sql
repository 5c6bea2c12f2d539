-- Included by server/load before a second run of the procedure files:
-- drops what the files made in the session's temporary schema, all but
-- the load's own objects (named here, as server/load makes them).
SELECT format('DROP %s IF EXISTS %s CASCADE', CASE c.relkind WHEN 'v' THEN 'VIEW' WHEN 'S' THEN 'SEQUENCE'
                                                             ELSE 'TABLE' END, c.oid::regclass)
  FROM pg_catalog.pg_class c
 WHERE c.relnamespace = pg_catalog.pg_my_temp_schema() AND c.relkind IN ('r', 'p', 'v', 'S')
   AND c.relname NOT IN ('carga_transaccion', 'carga_antes', 'carga_marcas', 'carga_catalogos', 'carga_secuencias',
                         'carga_secuencias_consulta', 'carga_secuencia')
UNION ALL
SELECT format('DROP ROUTINE IF EXISTS %s CASCADE', p.oid::regprocedure)
  FROM pg_catalog.pg_proc p
 WHERE p.pronamespace = pg_catalog.pg_my_temp_schema() AND p.proname NOT IN ('carga_transaccion_termina', 'carga_sesion', 'carga_marca', 'carga_esquema', 'carga_fuera', 'carga_rechaza',
                                                                           'carga_escrito', 'carga_filas', 'carga_ajenos', 'carga_cuentas', 'carga_tablas',
                                                                           'carga_tras_corrida', 'carga_secuencias_ahora', 'carga_secuencias_texto',
                                                                           'carga_secuencias_estado',
                                                                           'carga_secuencias_lee', 'carga_secuencias_movidas',
                                                                           'carga_pendientes',
                                                                           'carga_antes_de_archivo', 'carga_tras_archivo',
                                                                           'carga_nombre')
UNION ALL
SELECT format('DROP TYPE IF EXISTS %s CASCADE', t.oid::regtype)
  FROM pg_catalog.pg_type t
 WHERE t.typnamespace = pg_catalog.pg_my_temp_schema() AND t.typtype IN ('c', 'd', 'e', 'r') AND t.typrelid = 0
\gexec
