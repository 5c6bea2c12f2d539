-- The database's own identity: what the program keeps about this database
-- on a workstation (a message in doubt) is kept under it, so that the same
-- database reached at another address, port or through a pooler is the
-- same place, and any other database is another: the identity made for it
-- once (server/schema/273_identidad_base.sql), which no other server's
-- database has, and its number on this server, which a copy made here
-- (CREATE DATABASE ... TEMPLATE) or a restore does not keep. A copy holds
-- the marks its original held when it was made, not the later ones: a
-- doubt asked after there would be taken for work that did not commit.
CREATE OR REPLACE FUNCTION identidad_base() RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT i.identidad::text || '/' || d.oid::text
    FROM public.identidad_base i, pg_catalog.pg_database d
   WHERE d.datname = pg_catalog.current_database()
$$;
