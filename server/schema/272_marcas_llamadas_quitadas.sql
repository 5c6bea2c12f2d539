-- What the removal of old marks took away. Each mark keeps the number of
-- its transaction (`transaccion`), which the server gives in the order the
-- work began writing, whatever any clock says; the one row of
-- marcas_llamadas_quitadas keeps the newest such number among the marks
-- removed so far. A mark missing is work that did not commit only when its
-- transaction is newer than that; otherwise it may have been removed, and
-- whether its work committed can no longer be told
-- (proc.marcas_quitadas_hasta). Changed by the call that removes marks, in
-- its own transaction.
ALTER TABLE marcas_llamadas
  ADD COLUMN transaccion xid8 NOT NULL DEFAULT pg_catalog.pg_current_xact_id();
CREATE TABLE marcas_llamadas_quitadas (
  una boolean PRIMARY KEY DEFAULT true CHECK (una),
  hasta xid8 NOT NULL
);
-- Before this, marks were removed without a trace: every mark of a
-- transaction before this one may be gone (the marks kept take this
-- transaction's number above).
INSERT INTO marcas_llamadas_quitadas (hasta) VALUES (pg_catalog.pg_current_xact_id());
