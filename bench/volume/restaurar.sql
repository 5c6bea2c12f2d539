-- Puts back what bench/volume/preparar.sql set aside, whatever the step a
-- run stopped at: the keys and indexes not made yet (a key whose unique
-- index was built but not made the key yet is built again as the key), the
-- foreign keys added but not checked yet are checked, the sales triggers
-- turned on. Then the generator's own schema goes.
SET search_path = public, proc;
DO $$
DECLARE r record;
BEGIN
  IF to_regclass('generador.apartadas') IS NULL THEN
    RETURN;
  END IF;
  FOR r IN SELECT tabla, nombre, crear, orden, hecho FROM generador.apartadas ORDER BY orden, tabla, nombre LOOP
    IF r.orden = 1 AND NOT EXISTS (SELECT FROM pg_constraint c
                                    WHERE c.conrelid = r.tabla::regclass AND c.conname = r.nombre) THEN
      EXECUTE format('DROP INDEX IF EXISTS public.%I', r.nombre);
    END IF;
    IF r.orden = 2 AND r.hecho THEN
      EXECUTE format('ALTER TABLE %s VALIDATE CONSTRAINT %I', r.tabla, r.nombre);
      CONTINUE;
    END IF;
    BEGIN
      EXECUTE r.crear;
    EXCEPTION WHEN duplicate_table OR duplicate_object OR invalid_table_definition THEN
      NULL;
    END;
  END LOOP;
END $$;
ALTER TABLE tickets ENABLE TRIGGER USER;
ALTER TABLE jugadasticket ENABLE TRIGGER USER;
DROP SCHEMA IF EXISTS generador CASCADE;
