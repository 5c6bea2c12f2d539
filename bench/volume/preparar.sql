-- The volume generator's first step, in one transaction (see
-- bench/generate-volume): empties the data tables, sets aside what slows a
-- bulk load, and makes the catalogue and the sale parameters.
--
-- Set aside until the load is done, in generador.apartadas (kept in the
-- database, so that a run that fails or is stopped can put them back,
-- bench/volume/restaurar.sql): the foreign keys and the plain indexes of
-- every table, and the keys of the tickets and their plays. Built after the
-- load, each is made over the whole table at once, and each foreign key is
-- checked once over its table instead of row by row. The triggers that
-- keep the sales sums are turned off while the sales go in; the sums are
-- counted once afterwards (bench/volume/sumas.sql).
--
-- The keys of the tickets and their plays are built as plain unique
-- indexes (indice), beside the table's other indexes, and made keys with
-- them at the end (usando: a moment's lock instead of holding the table
-- while its key is built); the foreign keys are added unchecked and then
-- checked, each in a transaction of its own, several at once
-- (bench/volume/cerrar.sql, generador.valida).

SET search_path = public, proc;
SET LOCAL work_mem = '256MB';
TRUNCATE :tablas RESTART IDENTITY;

DROP SCHEMA IF EXISTS generador CASCADE;
CREATE SCHEMA generador;
CREATE TABLE generador.tiempos (tabla text, inicio timestamptz, fin timestamptz);
CREATE TABLE generador.apartadas AS
SELECT a.*, false AS hecho FROM (
SELECT c.conrelid::regclass::text AS tabla, c.conname::text AS nombre,
       'ALTER TABLE ' || c.conrelid::regclass::text || ' ADD CONSTRAINT ' || quote_ident(c.conname) || ' '
         || pg_get_constraintdef(c.oid) AS crear,
       'ALTER TABLE ' || c.conrelid::regclass::text || ' DROP CONSTRAINT ' || quote_ident(c.conname) AS quitar,
       CASE c.contype WHEN 'f' THEN 2 ELSE 1 END AS orden,
       CASE WHEN c.contype <> 'f' THEN pg_get_indexdef(c.conindid) END AS indice,
       CASE WHEN c.contype <> 'f' THEN
         'ALTER TABLE ' || c.conrelid::regclass::text || ' ADD CONSTRAINT ' || quote_ident(c.conname)
         || CASE c.contype WHEN 'p' THEN ' PRIMARY KEY' ELSE ' UNIQUE' END
         || ' USING INDEX ' || quote_ident(c.conname) END AS usando
FROM pg_constraint c
WHERE c.connamespace = 'public'::regnamespace
  AND (c.contype = 'f'
       OR (c.contype IN ('p', 'u') AND c.conrelid IN ('public.tickets'::regclass, 'public.jugadasticket'::regclass)))
UNION ALL
SELECT i.indrelid::regclass::text, x.relname::text, pg_get_indexdef(i.indexrelid),
       'DROP INDEX ' || i.indexrelid::regclass::text, 0, pg_get_indexdef(i.indexrelid), NULL
FROM pg_index i
JOIN pg_class x ON x.oid = i.indexrelid
WHERE x.relnamespace = 'public'::regnamespace
  AND NOT EXISTS (SELECT FROM pg_constraint c WHERE c.conindid = i.indexrelid)
) a;

DO $$
DECLARE r record;
BEGIN
  FOR r IN SELECT quitar FROM generador.apartadas ORDER BY orden DESC LOOP
    EXECUTE r.quitar;
  END LOOP;
END $$;
ALTER TABLE tickets DISABLE TRIGGER USER;
ALTER TABLE jugadasticket DISABLE TRIGGER USER;

SELECT clock_timestamp() AS t0 \gset
\ir catalogo.sql
\ir ../../server/demo/comun/parametros.sql
INSERT INTO generador.tiempos VALUES ('catalogo', :'t0', clock_timestamp());

-- Makes again the indexes set aside (the keys of the tickets and their
-- plays as unique indexes, made keys by cerrar.sql), taking them one at a
-- time from what is left, those of the biggest tables first, each in a
-- transaction of its own, while other sessions do the same: indexes of one
-- table are built at once, since building one locks the table only against
-- writing.
--
-- The plain indexes of the tables in despues are left for a later call
-- (those of the daily results, which the award writes and does not read
-- through them, are built once after it).
CREATE PROCEDURE generador.rehace(despues text[] DEFAULT '{}')
LANGUAGE plpgsql AS $$
DECLARE r record;
BEGIN
  PERFORM set_config('maintenance_work_mem', '512MB', false);
  LOOP
    SELECT a.tabla, a.nombre, a.indice, a.orden INTO r
      FROM generador.apartadas a
     WHERE a.orden < 2 AND NOT a.hecho AND NOT (a.orden = 0 AND a.tabla = ANY (despues))
     ORDER BY pg_relation_size(a.tabla::regclass) DESC, a.orden DESC, a.tabla, a.nombre
     LIMIT 1 FOR UPDATE SKIP LOCKED;
    EXIT WHEN NOT FOUND;
    EXECUTE r.indice;
    IF r.orden = 0 THEN
      DELETE FROM generador.apartadas WHERE tabla = r.tabla AND nombre = r.nombre;
    ELSE
      UPDATE generador.apartadas SET hecho = true WHERE tabla = r.tabla AND nombre = r.nombre;
    END IF;
    COMMIT;
  END LOOP;
END $$;

-- Checks the foreign keys cerrar.sql added unchecked, one at a time from
-- what is left, those of the biggest tables first, each in a transaction of
-- its own, while other sessions check others (a check locks its table only
-- against other checks and changes of its definition).
CREATE PROCEDURE generador.valida()
LANGUAGE plpgsql AS $$
DECLARE r record;
BEGIN
  -- A check joins with the memory of an index build.
  PERFORM set_config('maintenance_work_mem', '1GB', false);
  LOOP
    SELECT a.tabla, a.nombre INTO r
      FROM generador.apartadas a
     WHERE a.orden = 2 AND a.hecho
     ORDER BY pg_relation_size(a.tabla::regclass) DESC, a.tabla, a.nombre
     LIMIT 1 FOR UPDATE SKIP LOCKED;
    EXIT WHEN NOT FOUND;
    EXECUTE format('ALTER TABLE %s VALIDATE CONSTRAINT %I', r.tabla, r.nombre);
    DELETE FROM generador.apartadas WHERE tabla = r.tabla AND nombre = r.nombre;
    COMMIT;
  END LOOP;
END $$;

-- Awards one day through the prize processing, in its own transaction;
-- days run in several sessions at once (the monthly sums they share are
-- written last and in key order, so days of one month wait for each other
-- only there).
CREATE PROCEDURE generador.premia(dia date)
LANGUAGE plpgsql AS $$
DECLARE codigo integer;
BEGIN
  codigo := proc.Procesepremios2(to_char(dia, 'DD/MM/YYYY'));
  IF codigo <> 0 THEN
    RAISE EXCEPTION 'processing the prizes of % answered %', dia, codigo;
  END IF;
END $$;
