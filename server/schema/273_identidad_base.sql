-- The database's own identity, made once for it: what the program keeps
-- about a database on the workstation (a message in doubt, ENDUDA.DAT)
-- belongs to it, whatever address, port or pooler the database was reached
-- through (proc.identidad_base, which adds the database's number on its
-- server).
CREATE TABLE identidad_base (
  una boolean PRIMARY KEY DEFAULT true CHECK (una),
  identidad uuid NOT NULL DEFAULT gen_random_uuid()
);
INSERT INTO identidad_base DEFAULT VALUES;
