-- The database's own identity: what the program keeps about this database
-- on a workstation (a message in doubt) is kept under it, so that the same
-- database reached at another address, port or through a pooler is the
-- same place, and any other database is another: the identity made for it
-- once (server/schema/273_identidad_base.sql), which no other server's
-- database has, and its number on this server, which a copy made here
-- (CREATE DATABASE ... TEMPLATE) or a restore does not keep, while its
-- identity tells that it came from this one.
--
-- A physical copy of the cluster (pg_basebackup, a copy of its files, a
-- standby) keeps both: what it lacks is the history written after it was
-- made. So each send of a message first stores a witness, the random mark
-- `xtestigo` the program made for it, in the transaction of this call,
-- committed before the message goes (marcas_llamadas, removed after a day
-- as the other marks are). A database where the witness of a message in
-- doubt is missing, its transaction newer than the newest whose mark was
-- removed, never saw that send: a copy made before it, where the message's
-- own mark missing would tell nothing. Answers the identity, the witness's
-- transaction number (as marcas_quitadas_hasta compares it), and the moment
-- it was stored, by the server's real clock (as marcas_llamadas.anotada,
-- whole seconds since 1970): a witness missing less than a day after it was
-- stored cannot have been removed with the old marks of its own database.
--
-- Its commit waits for the local disk alone, never for a synchronous
-- standby (where the server has one): the press does not wait twice. The
-- message's own commit, later in the server's log, waits for both, so a
-- standby holding the message holds the witness too.
CREATE OR REPLACE FUNCTION identidad_base(xtestigo bigint)
RETURNS TABLE (identidad_base text, testigo_desde bigint, ahora bigint)
LANGUAGE sql VOLATILE AS $$
  SELECT pg_catalog.set_config('synchronous_commit', 'local', true)
   WHERE pg_catalog.current_setting('synchronous_commit') IN ('on', 'remote_write', 'remote_apply');
  INSERT INTO public.marcas_llamadas (marca) VALUES (xtestigo);
  SELECT i.identidad::text || '/' || d.oid::text, pg_catalog.pg_current_xact_id()::text::bigint,
         pg_catalog.floor(EXTRACT(EPOCH FROM pg_catalog.now()))::bigint
    FROM public.identidad_base i, pg_catalog.pg_database d
   WHERE d.datname = pg_catalog.current_database()
$$;
