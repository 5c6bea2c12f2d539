-- The marks of the program's writing calls: every batch of the program
-- that commits what it wrote stores, in its own transaction, a random mark
-- the program made for that call (proc.anota_llamada). When the session is
-- lost before the commit's answer arrived, the program ends the old server
-- process, waits until it is gone, and asks for the mark
-- (proc.llamada_anotada): there, the work committed; missing, it did not.
-- The marks are needed for minutes only; they are removed once older than
-- a day (one call in 64 removes them). `anotada` is the real clock's
-- moment (a moment, not a date of the business: the tests' pinned clock
-- does not move it).
CREATE TABLE marcas_llamadas (
  marca bigint PRIMARY KEY,
  anotada timestamptz NOT NULL DEFAULT now()
);
-- The marks arrive in time order, so a block-range index finds the old
-- ones, and costs an insert next to nothing.
CREATE INDEX marcas_llamadas_anotada ON marcas_llamadas USING brin (anotada);
