-- The monthly amounts (saldosdias_importes_mes) are rewritten by every new
-- day: prize processing adds the day's results to nearly every key of the
-- month. With the amounts in the primary key's index each of those updates
-- put a new entry in the index besides the new row version. The key alone
-- is indexed now and every page keeps half its room free, so an update
-- writes its new version beside the old one and leaves the index as it is
-- (a heap-only update); the old versions are cleared from the page by the
-- next writer or reader that passes over it. The reports read a month's
-- rows in the key's order through the index as before, taking the amounts
-- from the rows. CLUSTER rewrites the table in the key's order with that
-- room.
ALTER TABLE saldosdias_importes_mes
  DROP CONSTRAINT saldosdias_importes_mes_pkey,
  ADD CONSTRAINT saldosdias_importes_mes_pkey PRIMARY KEY (vendedor, cod_lot, tipo_jugada, mes);
ALTER TABLE saldosdias_importes_mes SET (fillfactor = 50);
CLUSTER saldosdias_importes_mes USING saldosdias_importes_mes_pkey;
ALTER TABLE saldosdias_importes_mes SET WITHOUT CLUSTER;
ANALYZE saldosdias_importes_mes;
