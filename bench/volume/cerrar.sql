-- The volume generator's step after the sales and their indexes are in (see
-- bench/generate-volume), in one transaction: the unique indexes built for
-- the keys of the tickets and their plays become those keys, the foreign
-- keys set aside are added unchecked (generador.valida then checks each
-- once over its whole table, several sessions at once), and the sales
-- triggers are turned on again (their sums were counted by volume/sumas.sql).
SET search_path = public, proc;

DO $$
DECLARE r record;
BEGIN
  FOR r IN SELECT usando FROM generador.apartadas WHERE orden = 1 ORDER BY tabla, nombre LOOP
    EXECUTE r.usando;
  END LOOP;
  DELETE FROM generador.apartadas WHERE orden = 1;
  FOR r IN SELECT crear FROM generador.apartadas WHERE orden = 2 ORDER BY tabla, nombre LOOP
    EXECUTE r.crear || ' NOT VALID';
  END LOOP;
  UPDATE generador.apartadas SET hecho = true WHERE orden = 2;
END $$;
ALTER TABLE tickets ENABLE TRIGGER USER;
ALTER TABLE jugadasticket ENABLE TRIGGER USER;
