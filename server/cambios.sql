-- What a procedure file changed in the database's catalogues outside
-- schema proc, found by one rule whatever the kind of object: every row of
-- every system catalogue the file wrote (made, or made anew by a change)
-- carries the number of the savepoint it runs in (or of one of its own
-- savepoints, all later than it), and every row it removed counts in the
-- catalogue's tally of the load's transaction. Made at the start of
-- server/load's transaction, in its session's temporary schema;
-- server/load calls carga_marca before each procedure file (through
-- carga_antes_de_archivo) and carga_fuera after it,
-- server/procedimientos.sql carga_tras_corrida after the run of them all
-- that makes the release for good (the catalogues every file writes, read
-- once).

-- A refusal of the load's, in its own words.
CREATE FUNCTION pg_temp.carga_rechaza(texto text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION '%', texto;
END $$;

-- The catalogues of the system, and the tables, materialized views and
-- foreign tables outside proc (tabla: the program's in public, an
-- administrator's in a schema of his), in order; and per catalogue or
-- table, in that order, how many rows the load's transaction has written
-- and how many it removed so far: {written, removed, written, removed...}.
-- A file writes no row of a table either (an UPDATE, INSERT, DELETE, MERGE
-- or COPY, made by the file or by a routine it runs; a REFRESH ...
-- CONCURRENTLY of a materialized view): the server's own tallies of the
-- transaction count every one, in the file's savepoints too, whatever the
-- server's configuration says (the load's session counts, track_counts,
-- and a file that leaves it otherwise is refused); a TRUNCATE, or a
-- REFRESH, makes the relation anew, which its row of pg_class tells. A
-- foreign table's rows are another server's, which no tally of this one
-- counts: the lock that a write of them takes, held to the end of the
-- load's transaction, counts instead (read only where such a table is).
-- The tables are read again at the first file of each run of the files
-- (carga_marca): the migrations of the same load make some.
CREATE TEMPORARY TABLE carga_catalogos ON COMMIT DROP AS
SELECT c.oid, c.relname, false AS tabla, false AS foranea FROM pg_catalog.pg_class c
 WHERE c.relnamespace = 'pg_catalog'::pg_catalog.regnamespace AND c.relkind = 'r';
GRANT ALL ON pg_temp.carga_catalogos TO PUBLIC;
CREATE FUNCTION pg_temp.carga_tablas() RETURNS void LANGUAGE sql AS $$
DELETE FROM pg_temp.carga_catalogos WHERE tabla;
INSERT INTO pg_temp.carga_catalogos
SELECT c.oid, pg_catalog.format('%s %I.%I', CASE c.relkind WHEN 'm' THEN 'materialized view'
                                                           WHEN 'f' THEN 'foreign table' ELSE 'table' END,
                                n.nspname, c.relname), true, c.relkind = 'f'
  FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
 WHERE c.relkind IN ('r', 'm', 'f')
   AND n.nspname NOT IN ('pg_catalog', 'information_schema', 'proc')
   AND n.nspname !~ '^pg_(toast|temp_)';
$$;
CREATE FUNCTION pg_temp.carga_cuentas() RETURNS bigint[] LANGUAGE sql STABLE AS $$
SELECT pg_catalog.array_agg(n ORDER BY c.oid, i)
  FROM pg_temp.carga_catalogos c
 CROSS JOIN LATERAL (VALUES (1, CASE WHEN c.foranea
                                     THEN (SELECT pg_catalog.count(*) FROM pg_catalog.pg_locks l
                                            WHERE l.locktype = 'relation' AND l.relation = c.oid
                                              AND l.pid = pg_catalog.pg_backend_pid()
                                              AND l.mode IN ('RowExclusiveLock', 'ShareRowExclusiveLock',
                                                             'ExclusiveLock', 'AccessExclusiveLock'))
                                     ELSE pg_catalog.pg_stat_get_xact_tuples_inserted(c.oid)
                                          + pg_catalog.pg_stat_get_xact_tuples_updated(c.oid) END),
                            (2, pg_catalog.pg_stat_get_xact_tuples_deleted(c.oid))) v (i, n)
$$;

-- The sequences outside proc (the program's in public, an administrator's
-- in a schema of his), and the state each was in at the end of the file
-- before (a nextval or a setval changes it at once, for every session,
-- and no rollback takes it back; nor does it count in any tally): read
-- anew at the first file of each run, then after each file. Their
-- definitions (ALTER SEQUENCE) are rows of pg_sequence and pg_class, which
-- the checks of the catalogues see. Read and, when a file set one back,
-- set again as it was by the load's own superuser (a file's role may read
-- none of an administrator's), never by a file: the tables are not
-- PUBLIC's, nor is the marker, a sequence whose state in the session
-- (currval) a DISCARD takes away.
CREATE TEMPORARY TABLE carga_secuencias (oid pg_catalog.oid, incremento bigint, ciclo boolean, valor bigint,
                                         llamada boolean) ON COMMIT DROP;
CREATE TEMPORARY TABLE carga_secuencias_consulta (texto text) ON COMMIT DROP;
CREATE TEMPORARY SEQUENCE carga_secuencia;
-- The statement that reads the sequences of carga_secuencias as they
-- stand, (oid, last_value, is_called) each, but those dropped (which the
-- picture of the session tells).
CREATE FUNCTION pg_temp.carga_secuencias_texto() RETURNS text
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
SELECT coalesce(pg_catalog.string_agg(pg_catalog.format('SELECT %s::pg_catalog.oid, last_value, is_called FROM %s',
                                                        s.oid, s.oid::pg_catalog.regclass), ' UNION ALL '),
                'SELECT NULL::pg_catalog.oid, NULL::bigint, NULL::boolean WHERE false')
  FROM pg_temp.carga_secuencias s WHERE EXISTS (SELECT FROM pg_catalog.pg_class c WHERE c.oid = s.oid)
$$;
-- The sequences as they stand, by the statement made at the first file of
-- the run (made anew should a file have dropped or renamed one).
CREATE FUNCTION pg_temp.carga_secuencias_ahora() RETURNS TABLE (oid pg_catalog.oid, valor bigint, llamada boolean)
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  BEGIN
    RETURN QUERY EXECUTE (SELECT c.texto FROM pg_temp.carga_secuencias_consulta c);
  EXCEPTION WHEN undefined_table THEN
    RETURN QUERY EXECUTE pg_temp.carga_secuencias_texto();
  END;
END $$;
-- The states of carga_secuencias as text, "oid:last_value:is_called:
-- increment:cycle" each, a comma between.
CREATE FUNCTION pg_temp.carga_secuencias_estado() RETURNS text
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
SELECT coalesce(pg_catalog.string_agg(pg_catalog.concat_ws(':', s.oid, s.valor, s.llamada, s.incremento, s.ciclo), ','), '')
  FROM pg_temp.carga_secuencias s WHERE s.valor IS NOT NULL
$$;
-- At the start of a file: the sequences read anew at the first file of a
-- run; the session's record of which sequences it drew from or set
-- (currval) cleared, so that after the file it names those of the file's
-- own, and the marker's set, so that a DISCARD of the file's shows.
CREATE FUNCTION pg_temp.carga_secuencias_lee(primero boolean) RETURNS void
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF primero THEN
    DELETE FROM pg_temp.carga_secuencias;
    INSERT INTO pg_temp.carga_secuencias
    SELECT c.oid, q.seqincrement, q.seqcycle, NULL, NULL
      FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
      JOIN pg_catalog.pg_sequence q ON q.seqrelid = c.oid
     WHERE c.relkind = 'S' AND n.nspname NOT IN ('pg_catalog', 'information_schema', 'proc')
       AND n.nspname !~ '^pg_(toast|temp_)';
    DELETE FROM pg_temp.carga_secuencias_consulta;
    INSERT INTO pg_temp.carga_secuencias_consulta VALUES (pg_temp.carga_secuencias_texto());
    UPDATE pg_temp.carga_secuencias s SET valor = a.valor, llamada = a.llamada
      FROM pg_temp.carga_secuencias_ahora() a WHERE a.oid = s.oid;
  END IF;
  DISCARD SEQUENCES;
  PERFORM pg_catalog.setval('pg_temp.carga_secuencia', 1);
END $$;
-- After a file: each sequence it changed, named; none when a sequence moved
-- only forward, as another session's nextval moves it while the file runs,
-- and the file neither drew from it nor set it (its currval) nor cleared
-- the session's record of that (DISCARD). One set back (which no draw
-- does) is set again as it was before the file: a value given out once
-- would be given out again. The state now is what the next file starts
-- from.
CREATE FUNCTION pg_temp.carga_secuencias_movidas() RETURNS text[]
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  s record;
  propia boolean;
  descartada boolean;
  atras boolean;
  dichos text[] := '{}';
BEGIN
  FOR s IN
    SELECT q.oid, q.incremento, q.ciclo, q.valor, q.llamada, a.valor AS ahora, a.llamada AS ahora_llamada
      FROM pg_temp.carga_secuencias q JOIN pg_temp.carga_secuencias_ahora() a ON a.oid = q.oid
     WHERE (a.valor, a.llamada) IS DISTINCT FROM (q.valor, q.llamada)
  LOOP
    BEGIN
      PERFORM pg_catalog.currval(s.oid::pg_catalog.regclass);
      propia := true;
    EXCEPTION WHEN object_not_in_prerequisite_state THEN
      propia := false;
    END;
    BEGIN
      PERFORM pg_catalog.currval('pg_temp.carga_secuencia');
      descartada := false;
    EXCEPTION WHEN object_not_in_prerequisite_state THEN
      descartada := true;
    END;
    -- Where its next value stands, before and now, in its direction.
    atras := NOT s.ciclo
             AND pg_catalog.sign(s.incremento)
                 * ((s.ahora + CASE WHEN s.ahora_llamada THEN s.incremento ELSE 0 END)
                    - (s.valor + CASE WHEN s.llamada THEN s.incremento ELSE 0 END)) < 0;
    IF atras THEN
      PERFORM pg_catalog.setval(s.oid::pg_catalog.regclass, s.valor, s.llamada);
      dichos := dichos || pg_catalog.format(
                  'sets sequence %s back (to %s, from %s%s; set again as it was)',
                  s.oid::pg_catalog.regclass, s.ahora, s.valor,
                  CASE WHEN propia THEN '' ELSE ': this file, or another session while it ran' END);
    ELSIF propia OR descartada THEN
      dichos := dichos || pg_catalog.format(
                  'draws values from sequence %s or sets it (nextval, setval%s)', s.oid::pg_catalog.regclass,
                  CASE WHEN propia THEN '' ELSE '; or another session drew from it while the file cleared '
                                                'the session''s record of that, DISCARD' END);
    END IF;
    UPDATE pg_temp.carga_secuencias q SET valor = s.ahora, llamada = s.ahora_llamada WHERE q.oid = s.oid;
  END LOOP;
  RETURN dichos;
END $$;

-- At the start of a file, in the savepoint it runs in: its row in
-- carga_marcas, which takes the savepoint's transaction number (the first
-- file of a run first clears the run before), and the tallies the file
-- starts from: those the file before it left (carga_fuera), which the
-- load's statements between two files do not change, or, at the first
-- file of a run, read anew.
CREATE TEMPORARY TABLE carga_marcas (archivo text) ON COMMIT DROP;
GRANT ALL ON pg_temp.carga_marcas TO PUBLIC;
CREATE FUNCTION pg_temp.carga_marca(archivo text, primero boolean) RETURNS void LANGUAGE sql AS $$
DELETE FROM pg_temp.carga_marcas WHERE primero;
INSERT INTO pg_temp.carga_marcas VALUES (archivo);
SELECT pg_temp.carga_tablas() WHERE primero;
SELECT pg_temp.carga_secuencias_lee(primero);
DELETE FROM pg_temp.carga_antes WHERE clave = 'cuentas' AND primero;
INSERT INTO pg_temp.carga_antes
SELECT 'cuentas', pg_temp.carga_cuentas()::text, NULL
 WHERE NOT EXISTS (SELECT FROM pg_temp.carga_antes WHERE clave = 'cuentas');
$$;

-- The condition, on a catalogue's row x, that the load's transaction
-- wrote it at the savepoint numbered `desde` or later: pg_catalog.age of
-- a row's xmin counts back from the transaction's own number (`propia`),
-- which its savepoints' follow; a row written by one of them is still in
-- progress, where one another session committed since is not the load's.
CREATE FUNCTION pg_temp.carga_escrito(desde bigint, propia bigint) RETURNS text LANGUAGE sql IMMUTABLE AS $$
SELECT pg_catalog.format('pg_catalog.age(x.xmin) <= %s AND pg_catalog.pg_xact_status((%s - '
                         'pg_catalog.age(x.xmin))::text::pg_catalog.xid8) = ''in progress''',
                         propia - desde, propia)
$$;

-- The schema an object stands in; for one that stands in none of its own
-- (a trigger, a rule, a column's default, a policy, an operator family's
-- member, an enum's label), its table's, family's or type's.
CREATE FUNCTION pg_temp.carga_esquema(catalogo pg_catalog.regclass, objid pg_catalog.oid) RETURNS text
  LANGUAGE sql STABLE AS $$
SELECT coalesce((pg_catalog.pg_identify_object(catalogo, objid, 0)).schema,
                (SELECT (pg_catalog.pg_identify_object(d.catalogo, d.objid, 0)).schema
                   FROM (SELECT 'pg_catalog.pg_class'::pg_catalog.regclass, t.tgrelid FROM pg_catalog.pg_trigger t
                          WHERE catalogo = 'pg_catalog.pg_trigger'::pg_catalog.regclass AND t.oid = objid
                         UNION ALL
                         SELECT 'pg_catalog.pg_class', r.ev_class FROM pg_catalog.pg_rewrite r
                          WHERE catalogo = 'pg_catalog.pg_rewrite'::pg_catalog.regclass AND r.oid = objid
                         UNION ALL
                         SELECT 'pg_catalog.pg_class', a.adrelid FROM pg_catalog.pg_attrdef a
                          WHERE catalogo = 'pg_catalog.pg_attrdef'::pg_catalog.regclass AND a.oid = objid
                         UNION ALL
                         SELECT 'pg_catalog.pg_class', p.polrelid FROM pg_catalog.pg_policy p
                          WHERE catalogo = 'pg_catalog.pg_policy'::pg_catalog.regclass AND p.oid = objid
                         UNION ALL
                         SELECT 'pg_catalog.pg_opfamily', o.amopfamily FROM pg_catalog.pg_amop o
                          WHERE catalogo = 'pg_catalog.pg_amop'::pg_catalog.regclass AND o.oid = objid
                         UNION ALL
                         SELECT 'pg_catalog.pg_opfamily', o.amprocfamily FROM pg_catalog.pg_amproc o
                          WHERE catalogo = 'pg_catalog.pg_amproc'::pg_catalog.regclass AND o.oid = objid
                         UNION ALL
                         SELECT 'pg_catalog.pg_type', e.enumtypid FROM pg_catalog.pg_enum e
                          WHERE catalogo = 'pg_catalog.pg_enum'::pg_catalog.regclass AND e.oid = objid)
                        AS d (catalogo, objid)))
$$;

-- The rows of a catalogue the load's transaction wrote (escrito, as
-- carga_escrito puts it), each as the object it belongs to (catalogue,
-- object, subobject; a text before its name), or with a name of its own,
-- and the number of the savepoint that wrote it: but those of a routine,
-- relation or type of proc (most rows a file writes, found at once), of
-- another object of proc, or of the session's own temporary helpers (but
-- what carga_fuera tells of them). Default privileges are a role's, never
-- proc's.
CREATE FUNCTION pg_temp.carga_filas(tabla pg_catalog.regclass, escrito text)
  RETURNS TABLE (catalogo pg_catalog.regclass, objid pg_catalog.oid, subid integer, antes text, nombre text,
                 xid bigint)
  LANGUAGE plpgsql AS $$
DECLARE
  cat CONSTANT record := (SELECT k FROM pg_catalog.pg_class k WHERE k.oid = tabla);
  columnas text;
  temporal CONSTANT text := (SELECT n.nspname FROM pg_catalog.pg_namespace n
                               WHERE n.oid = pg_catalog.pg_my_temp_schema());
BEGIN
  -- A catalogue the role the check runs as may not read (pg_authid, where
  -- a file changed a role between a RESET ROLE and a SET ROLE back): its
  -- tally alone tells that the file wrote it, named so.
  IF NOT pg_catalog.has_table_privilege(tabla, 'SELECT') THEN
    RETURN QUERY SELECT NULL::pg_catalog.regclass, NULL::pg_catalog.oid, 0, NULL::text,
                        CASE cat.relname WHEN 'pg_authid' THEN 'a role (a row of pg_catalog.pg_authid)'
                                         ELSE 'a row of pg_catalog.' || cat.relname END,
                        NULL::bigint;
    RETURN;
  END IF;
  columnas := CASE cat.relname
    WHEN 'pg_attribute' THEN '''pg_class'', x.attrelid, x.attnum::integer, NULL, NULL'
    WHEN 'pg_description' THEN 'x.classoid, x.objoid, x.objsubid, ''comment on '', NULL'
    WHEN 'pg_shdescription' THEN 'x.classoid, x.objoid, 0, ''comment on '', NULL'
    WHEN 'pg_seclabel' THEN 'x.classoid, x.objoid, x.objsubid, ''security label on '', NULL'
    WHEN 'pg_shseclabel' THEN 'x.classoid, x.objoid, 0, ''security label on '', NULL'
    WHEN 'pg_depend' THEN 'x.classid, x.objid, x.objsubid, ''a dependency of '', NULL'
    WHEN 'pg_shdepend' THEN 'x.classid, x.objid, x.objsubid, ''a dependency of '', NULL'
    WHEN 'pg_init_privs' THEN 'x.classoid, x.objoid, x.objsubid, ''the initial rights of '', NULL'
    WHEN 'pg_aggregate' THEN '''pg_proc'', x.aggfnoid, 0, NULL, NULL'
    WHEN 'pg_index' THEN '''pg_class'', x.indexrelid, 0, NULL, NULL'
    WHEN 'pg_sequence' THEN '''pg_class'', x.seqrelid, 0, NULL, NULL'
    WHEN 'pg_inherits' THEN '''pg_class'', x.inhrelid, 0, ''the parents of '', NULL'
    WHEN 'pg_partitioned_table' THEN '''pg_class'', x.partrelid, 0, NULL, NULL'
    WHEN 'pg_foreign_table' THEN '''pg_class'', x.ftrelid, 0, NULL, NULL'
    WHEN 'pg_range' THEN '''pg_type'', x.rngtypid, 0, NULL, NULL'
    WHEN 'pg_statistic_ext_data' THEN '''pg_statistic_ext'', x.stxoid, 0, NULL, NULL'
    WHEN 'pg_largeobject' THEN '''pg_largeobject_metadata'', x.loid, 0, NULL, NULL'
    WHEN 'pg_ts_config_map' THEN '''pg_ts_config'', x.mapcfg, 0, NULL, NULL'
    WHEN 'pg_subscription_rel' THEN '''pg_subscription'', x.srsubid, 0, NULL, NULL'
    -- ALTER ROLE ALL SET: every role's, in every database.
    WHEN 'pg_db_role_setting' THEN
      'NULL, NULL, 0, NULL, ''the settings of '' || CASE WHEN x.setrole = 0 AND x.setdatabase = 0
                                                      THEN ''every role (ALTER ROLE ALL SET)''
                                                      WHEN x.setrole = 0 THEN ''database ''
         ELSE ''role '' || pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(x.setrole))
              || CASE WHEN x.setdatabase = 0 THEN '''' ELSE '' in database '' END END
         || coalesce((SELECT pg_catalog.quote_ident(d.datname) FROM pg_catalog.pg_database d
                       WHERE d.oid = x.setdatabase), '''')'
    WHEN 'pg_auth_members' THEN
      'NULL, NULL, 0, NULL, pg_catalog.format(''a membership of role %s in role %s'',
         pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(x.member)),
         pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(x.roleid)))'
    WHEN 'pg_default_acl' THEN
      '''pg_default_acl'', x.oid, 0, NULL, NULL'
    ELSE CASE WHEN EXISTS (SELECT FROM pg_catalog.pg_attribute t WHERE t.attrelid = cat.oid
                                    AND t.attname = 'oid')
              THEN pg_catalog.format('%L, x.oid, 0, NULL, NULL', cat.relname)
              ELSE pg_catalog.format('NULL, NULL, 0, NULL, %L', 'a row of pg_catalog.' || cat.relname) END
  END;
  RETURN QUERY EXECUTE pg_catalog.format(
    'SELECT DISTINCT t.catalogo::pg_catalog.regclass, t.objid::pg_catalog.oid, t.subid::integer, t.antes::text,'
    ' t.nombre::text, t.xid'
    ' FROM (SELECT %1$s, pg_catalog.pg_current_xact_id()::text::bigint - pg_catalog.age(x.xmin)'
    '         FROM pg_catalog.%2$I x WHERE %3$s) t (catalogo, objid, subid, antes, nombre, xid)'
    ' WHERE t.nombre IS NOT NULL'
    ' OR (t.catalogo::pg_catalog.regclass, t.objid::pg_catalog.oid) NOT IN ('
    '         SELECT ''pg_catalog.pg_proc''::pg_catalog.regclass, p.oid FROM pg_catalog.pg_proc p'
    '          WHERE p.pronamespace = %4$s'
    '         UNION ALL SELECT ''pg_catalog.pg_class''::pg_catalog.regclass, k.oid FROM pg_catalog.pg_class k'
    '          WHERE k.relnamespace = %4$s'
    '         UNION ALL SELECT ''pg_catalog.pg_type''::pg_catalog.regclass, y.oid FROM pg_catalog.pg_type y'
    '          WHERE y.typnamespace = %4$s)'
    ' AND (t.catalogo::pg_catalog.regclass = ''pg_catalog.pg_default_acl''::pg_catalog.regclass'
    '      OR coalesce(pg_temp.carga_esquema(t.catalogo::pg_catalog.regclass, t.objid::pg_catalog.oid), '''')'
    '         NOT IN (''proc'', %5$L, %6$L))',
    columnas, cat.relname, escrito, coalesce(pg_catalog.to_regnamespace('proc')::oid, 0), temporal,
    'pg_toast_temp' || substr(temporal, 8));
END $$;

-- The routines, relations and types of proc the load's transaction wrote
-- (escrito) that are not the owner role's (duroz_carga.dueno): made as
-- another role (between a RESET ROLE and a SET ROLE back), they would hand
-- the office a routine of that role's, a superuser's perhaps, or stop the
-- load at its last step. Each told, with the number of the savepoint that
-- wrote it.
CREATE FUNCTION pg_temp.carga_ajenos(tabla pg_catalog.regclass, escrito text)
  RETURNS TABLE (texto text, xid bigint) LANGUAGE plpgsql AS $$
DECLARE
  dueno CONSTANT text := current_setting('duroz_carga.dueno');
  prefijo CONSTANT text := CASE tabla WHEN 'pg_catalog.pg_proc'::pg_catalog.regclass THEN 'pro'
                                         WHEN 'pg_catalog.pg_class'::pg_catalog.regclass THEN 'rel'
                                         ELSE 'typ' END;
BEGIN
  RETURN QUERY EXECUTE pg_catalog.format(
    'SELECT pg_catalog.format(''makes %%s as role %%s, not as the owner role %%s'','
    '         pg_temp.carga_nombre(NULL, %1$L, x.oid, 0), pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(x.%2$sowner)),'
    '         pg_catalog.quote_ident(%3$L)),'
    '       pg_catalog.pg_current_xact_id()::text::bigint - pg_catalog.age(x.xmin)'
    '  FROM pg_catalog.%4$s x'
    ' WHERE x.%2$snamespace = pg_catalog.to_regnamespace(''proc'') AND x.%2$sowner <> %3$L::pg_catalog.regrole AND %5$s'
    '   %6$s',
    tabla::text, prefijo, dueno, tabla, escrito,
    -- A relation's own type goes with it.
    CASE WHEN tabla = 'pg_catalog.pg_type'::pg_catalog.regclass THEN 'AND x.typrelid = 0 AND x.typcategory <> ''A''' ELSE '' END);
END $$;

-- What the file wrote or removed outside proc since its mark, named
-- (NULL when nothing), but what the picture of the session already tells
-- (vistos: "catalogue object subobject", as carga_sesion keys them): the
-- rows it wrote (carga_filas, carga_ajenos), a temporary relation or view
-- it made where the release meant one to stay, and the rows removed from
-- any catalogue but those whose rows go with a routine, view or type of
-- proc that a file drops or replaces (the picture tells what it drops
-- elsewhere). The catalogues every file writes (dependencies, routines)
-- carga_tras_corrida reads once for the whole run.
CREATE FUNCTION pg_temp.carga_fuera(archivo text, vistos text[]) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  propia CONSTANT bigint := pg_catalog.pg_current_xact_id()::text::bigint;
  -- The file's mark (when the file rolled back to its own savepoint, which
  -- took it: any savepoint's row).
  desde CONSTANT bigint := coalesce((SELECT propia - pg_catalog.age(m.xmin) FROM pg_temp.carga_marcas m
                                      WHERE m.archivo = carga_fuera.archivo), propia + 1);
  cuentas CONSTANT bigint[] := (SELECT valor FROM pg_temp.carga_antes WHERE clave = 'cuentas')::bigint[];
  ahora CONSTANT bigint[] := pg_temp.carga_cuentas();
  escrito CONSTANT text := pg_temp.carga_escrito(desde, propia);
  c record;
  f record;
  dichos text[];
  ajenos text[] := '{}';
  temporales text[] := '{}';
BEGIN
  -- The tallies now, which the next file starts from.
  UPDATE pg_temp.carga_antes SET valor = ahora::text WHERE clave = 'cuentas';
  -- The sequences it drew from or set.
  dichos := pg_temp.carga_secuencias_movidas();
  FOR c IN
    SELECT k.oid, k.relname, k.tabla, k.foranea, ahora[2 * k.n - 1] > cuentas[2 * k.n - 1] AS escrita,
           ahora[2 * k.n] - cuentas[2 * k.n] AS quitadas
      FROM (SELECT g.oid, g.relname, g.tabla, g.foranea, pg_catalog.row_number() OVER (ORDER BY g.oid) AS n
              FROM pg_temp.carga_catalogos g) k
     WHERE ahora[2 * k.n - 1] IS DISTINCT FROM cuentas[2 * k.n - 1]
        OR ahora[2 * k.n] IS DISTINCT FROM cuentas[2 * k.n]
     ORDER BY k.relname
  LOOP
    -- A table's rows: the file wrote or removed some.
    -- (A foreign table's lock is taken as well by the check of the body of
    -- a routine of SQL that writes it, which the file made.)
    IF c.tabla THEN
      dichos := dichos || ('writes rows of ' || c.relname
                           || CASE WHEN c.foranea THEN ' (or makes a routine of SQL that writes them)' ELSE '' END);
      CONTINUE;
    END IF;
    -- Rows removed are told by their catalogue only when the picture of
    -- the session named no object the file dropped or changed (whose
    -- constraints, indexes and defaults go with it).
    IF c.quitadas > 0 AND vistos = '{}'
       AND c.relname NOT IN ('pg_proc', 'pg_class', 'pg_type', 'pg_attribute', 'pg_depend', 'pg_shdepend',
                             'pg_description', 'pg_rewrite', 'pg_aggregate', 'pg_init_privs', 'pg_statistic') THEN
      dichos := dichos || pg_catalog.format('drops %s row%s of pg_catalog.%s', c.quitadas,
                                            CASE WHEN c.quitadas > 1 THEN 's' ELSE '' END, c.relname);
    END IF;
    -- What changes with the data alone (statistics), and what the run's
    -- check reads (dependencies follow an object's own row: carga_tras_corrida),
    -- not here.
    CONTINUE WHEN NOT c.escrita OR c.relname IN ('pg_statistic', 'pg_depend', 'pg_shdepend', 'pg_proc');
    IF c.relname IN ('pg_class', 'pg_type') THEN
      ajenos := ajenos || ARRAY(SELECT a.texto FROM pg_temp.carga_ajenos(c.oid, escrito) a);
      -- A temporary relation the file made that hides one of proc or
      -- public from every statement after it in the load's session (a
      -- view the release makes over it is then made temporary), and a
      -- temporary view (made so by a temporary relation it reads): gone
      -- with the load's session, where the release meant it to stay.
      -- Other temporary objects are the file's own helpers.
      IF c.relname = 'pg_class' THEN
        FOR f IN EXECUTE pg_catalog.format(
                   'SELECT x.oid, x.relkind, (SELECT o.oid FROM pg_catalog.pg_class o'
                   ' WHERE o.relname = x.relname AND o.relkind IN (''r'', ''p'', ''v'', ''m'', ''f'', ''S'')'
                   ' AND o.relnamespace IN (pg_catalog.to_regnamespace(''proc''), ''public''::pg_catalog.regnamespace)'
                   ' ORDER BY o.relnamespace = ''public''::pg_catalog.regnamespace LIMIT 1) AS oculta'
                   ' FROM pg_catalog.pg_class x WHERE %s AND x.relnamespace = pg_catalog.pg_my_temp_schema()'
                   ' AND x.relkind IN (''r'', ''p'', ''v'', ''m'', ''f'', ''S'')', escrito)
        LOOP
          IF f.oculta IS NOT NULL THEN
            temporales := temporales || pg_catalog.format(
                            'makes %s, which hides %s from every statement after it',
                            pg_temp.carga_nombre(NULL, 'pg_catalog.pg_class', f.oid, 0),
                            pg_temp.carga_nombre(NULL, 'pg_catalog.pg_class', f.oculta, 0));
          ELSIF f.relkind = 'v' THEN
            temporales := temporales || pg_catalog.format(
                            'makes %s, a temporary view (it reads a temporary relation), gone with the load''s '
                            'session', pg_temp.carga_nombre(NULL, 'pg_catalog.pg_class', f.oid, 0));
          END IF;
        END LOOP;
      END IF;
      -- What else they hold the picture of the session tells.
      CONTINUE;
    END IF;
    FOR f IN SELECT * FROM pg_temp.carga_filas(c.oid, escrito) LOOP
      CONTINUE WHEN f.nombre IS NULL
                    AND (pg_catalog.format('%s %s %s', f.catalogo::oid, f.objid, f.subid) = ANY (vistos)
                         OR pg_catalog.format('%s %s 0', f.catalogo::oid, f.objid) = ANY (vistos));
      dichos := dichos || ('makes or changes ' || coalesce(f.nombre,
                                                           pg_temp.carga_nombre(f.antes, f.catalogo, f.objid, f.subid)));
    END LOOP;
  END LOOP;
  RETURN nullif(pg_catalog.concat_ws('; ', (SELECT pg_catalog.string_agg(a, '; ' ORDER BY a) FROM unnest(ajenos) a),
                                     (SELECT pg_catalog.string_agg(t, '; ' ORDER BY t) FROM unnest(temporales) t),
                                     (SELECT pg_catalog.string_agg(DISTINCT d || ', outside schema proc', '; ')
                                        FROM unnest(dichos) d)), '');
END $$;

-- The events of deferred triggers the file left pending at its end (a
-- constraint trigger INITIALLY DEFERRED, or one a SET CONSTRAINTS of the
-- file's deferred, on a table of proc or a temporary one of the file's):
-- they would run at the load's commit, after every check of the file, and
-- what they write go unseen. Tried only where such a trigger is: an ALTER
-- TABLE, rolled back at once, is refused on a table with events pending.
CREATE FUNCTION pg_temp.carga_pendientes() RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  t record;
  pendientes text[] := '{}';
BEGIN
  FOR t IN
    SELECT DISTINCT c.oid FROM pg_catalog.pg_trigger g JOIN pg_catalog.pg_class c ON c.oid = g.tgrelid
     WHERE g.tgdeferrable AND c.oid <> 'pg_temp.carga_transaccion'::pg_catalog.regclass
       AND c.relnamespace IN (pg_catalog.pg_my_temp_schema(), pg_catalog.to_regnamespace('proc'))
  LOOP
    BEGIN
      EXECUTE pg_catalog.format('ALTER TABLE %s ENABLE TRIGGER USER', t.oid::pg_catalog.regclass);
      RAISE EXCEPTION USING ERRCODE = 'P0004';
    EXCEPTION
      WHEN object_in_use THEN
        pendientes := pendientes || pg_temp.carga_nombre(NULL, 'pg_catalog.pg_class', t.oid, 0);
      WHEN OTHERS THEN
        NULL;
    END;
  END LOOP;
  IF pendientes <> '{}' THEN
    RETURN 'leaves events of a deferred trigger pending at its end, which would run at the load''s commit, '
           'after the file''s checks (on ' || pg_catalog.array_to_string(pendientes, ', ') || ')';
  END IF;
  RETURN NULL;
END $$;

-- After a run of every procedure file (server/procedimientos.sql), what
-- the catalogues every file writes hold of the run: a dependency of an
-- object outside proc on an extension (ALTER EXTENSION ... ADD, DEPENDS ON
-- EXTENSION: the only dependencies made without a change of the object's
-- own row, which carga_fuera and the picture of the session see, as they
-- see every change of an owner or a right, which the catalogue of shared
-- dependencies follows) and a routine of proc not the owner role's. Each is the file's whose savepoint
-- wrote it (the last file whose mark is not later); the first such file
-- in the load's order is refused, naming each, as carga_tras_archivo
-- refuses one.
CREATE FUNCTION pg_temp.carga_tras_corrida() RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  propia CONSTANT bigint := pg_catalog.pg_current_xact_id()::text::bigint;
  desde CONSTANT bigint := (SELECT min(propia - pg_catalog.age(m.xmin)) FROM pg_temp.carga_marcas m);
  escrito text;
  primero record;
BEGIN
  IF desde IS NULL THEN
    RETURN;
  END IF;
  escrito := pg_temp.carga_escrito(desde, propia);
  SELECT h.archivo, pg_catalog.string_agg(h.texto, '; ' ORDER BY h.orden, h.texto) AS textos INTO primero
    FROM (SELECT (SELECT m.archivo FROM pg_temp.carga_marcas m WHERE propia - pg_catalog.age(m.xmin) <= d.xid
                   ORDER BY propia - pg_catalog.age(m.xmin) DESC LIMIT 1) AS archivo,
                 d.orden, d.texto
            FROM (SELECT 1 AS orden, a.texto, a.xid
                    FROM pg_temp.carga_ajenos('pg_catalog.pg_proc', escrito) a
                  UNION
                  SELECT 2, 'makes or changes ' || pg_temp.carga_nombre(f.antes, f.catalogo, f.objid, f.subid)
                              || ', outside schema proc', f.xid
                    FROM pg_temp.carga_filas('pg_catalog.pg_depend', 'x.deptype IN (''e'', ''x'') AND ' || escrito) f
) d) h
   GROUP BY h.archivo
   ORDER BY min((SELECT propia - pg_catalog.age(m.xmin) FROM pg_temp.carga_marcas m WHERE m.archivo = h.archivo))
   LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION '%', pg_catalog.format('server/load: %s: %s: %s', primero.archivo, primero.textos,
                                           current_setting('duroz_carga.regla_sesion'));
  END IF;
END $$;
