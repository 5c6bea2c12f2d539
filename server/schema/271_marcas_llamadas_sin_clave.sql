-- A mark is looked for only after a lost session, a rare and unhurried
-- question, so it needs no index of its own: the random key's primary key
-- cost every writing call an insert at a random place of a growing index.
-- The old marks are found by their moment in an ordinary index, which each
-- mark extends at its end; the block-range index made their removal read
-- every block it had not summarized yet, the newest marks' blocks.
ALTER TABLE marcas_llamadas DROP CONSTRAINT marcas_llamadas_pkey;
ALTER TABLE marcas_llamadas ALTER COLUMN marca SET NOT NULL;
DROP INDEX marcas_llamadas_anotada;
CREATE INDEX marcas_llamadas_anotada ON marcas_llamadas (anotada);
