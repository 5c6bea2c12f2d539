-- What the removal of old marks took away: the moment of the newest mark
-- removed so far. A mark missing is work that did not commit only when it
-- was made after that moment; made before, it may have been removed, and
-- whether its work committed can no longer be told
-- (proc.marcas_quitadas_hasta). One row, changed by the call that removes
-- marks, in the same transaction.
CREATE TABLE marcas_llamadas_quitadas (
  una boolean PRIMARY KEY DEFAULT true CHECK (una),
  hasta timestamptz NOT NULL
);
-- Before this, marks older than a day were removed without a trace: every
-- mark older than a day, from now, may be gone.
INSERT INTO marcas_llamadas_quitadas (hasta) VALUES (now() - interval '1 day');
