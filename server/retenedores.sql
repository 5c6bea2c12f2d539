-- Who holds a lock a load waits for, named for the load's output: read by
-- server/roles.sql and by the load's watchdog (server/vigia.sql), in their
-- own sessions (schema pg_temp), as the cluster's superuser. psql variable
-- login names the login role.
--
-- A session is named by its process, user, application, state and times,
-- never by its statement: an administrator's open ALTER ROLE ... PASSWORD
-- would print a password into a terminal's scrollback or a CI log. A
-- prepared transaction has no process: it is named by its gid, owner,
-- database and age, with the statement that ends it, for an administrator
-- to run once he has checked what it is.

-- Whether a lock of mode a and one of mode b on the same object conflict
-- (PostgreSQL's table of lock conflicts).
CREATE FUNCTION pg_temp.choca(a text, b text) RETURNS boolean LANGUAGE sql IMMUTABLE AS $$
  SELECT array_position(ARRAY['AccessShareLock', 'RowShareLock', 'RowExclusiveLock',
                              'ShareUpdateExclusiveLock', 'ShareLock', 'ShareRowExclusiveLock',
                              'ExclusiveLock', 'AccessExclusiveLock'], b)
         = ANY (CASE a WHEN 'AccessShareLock' THEN '{8}'
                       WHEN 'RowShareLock' THEN '{7,8}'
                       WHEN 'RowExclusiveLock' THEN '{5,6,7,8}'
                       WHEN 'ShareUpdateExclusiveLock' THEN '{4,5,6,7,8}'
                       WHEN 'ShareLock' THEN '{3,4,6,7,8}'
                       WHEN 'ShareRowExclusiveLock' THEN '{3,4,5,6,7,8}'
                       WHEN 'ExclusiveLock' THEN '{2,3,4,5,6,7,8}'
                       WHEN 'AccessExclusiveLock' THEN '{1,2,3,4,5,6,7,8}' END::integer[])
$$;

-- A text as an SQL literal an administrator may copy: quoted as the server
-- quotes it, and a control character (a gid may hold any) written as an
-- escape, so that it neither breaks the line nor acts on the terminal.
CREATE FUNCTION pg_temp.literal(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN t !~ '[[:cntrl:]]' THEN quote_literal(t)
              ELSE 'E''' || (SELECT string_agg(CASE WHEN c ~ '[[:cntrl:]]' THEN '\x' || lpad(to_hex(ascii(c)), 2, '0')
                                                    WHEN c IN ('''', '\') THEN c || c
                                                    ELSE c END, '' ORDER BY n)
                               FROM regexp_split_to_table(t, '') WITH ORDINALITY AS x (c, n)) || '''' END
$$;

-- Whether a session is a load at work: a session of a superuser (only a
-- superuser runs a load) named as the load names its own, beside its
-- watchdog, running a statement or between two of its script. Any role may
-- name its session so, and take the load's lock: such a session, or a load
-- stopped (Ctrl-Z) with its transaction open, is not waited for beyond the
-- load's bound.
CREATE FUNCTION pg_temp.es_carga(a pg_catalog.pg_stat_activity) RETURNS boolean LANGUAGE sql STABLE AS $$
  SELECT a.application_name ~ '^server/load [0-9]+$'
     AND (a.state = 'active'
          OR a.state = 'idle in transaction' AND clock_timestamp() - a.state_change < interval '1 s')
     AND EXISTS (SELECT FROM pg_catalog.pg_roles r WHERE r.oid = a.usesysid AND r.rolsuper)
     AND EXISTS (SELECT FROM pg_catalog.pg_stat_activity v
                  WHERE v.application_name = a.application_name || ' vigia' AND v.usesysid = a.usesysid)
$$;

CREATE FUNCTION pg_temp.sesion(a pg_catalog.pg_stat_activity) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT format('%s%s of %s (%s, %s for %s%s)',
                CASE WHEN pg_temp.es_carga(a) THEN 'another load, ' ELSE '' END,
                a.pid, coalesce(a.usename, a.backend_type),
                coalesce(nullif(a.application_name, ''), 'no name'), coalesce(a.state, 'no state'),
                date_trunc('second', clock_timestamp() - a.state_change),
                CASE WHEN a.xact_start IS NOT NULL
                     THEN ', in a transaction for ' || date_trunc('second', clock_timestamp() - a.xact_start) END)
$$;

CREATE FUNCTION pg_temp.preparada(p pg_catalog.pg_prepared_xacts) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT format('the prepared transaction %s of %s in database %s, prepared %s ago', pg_temp.literal(p.gid),
                p.owner, p.database, date_trunc('second', clock_timestamp() - p.prepared))
$$;

-- The holders of what the lock request w waits for (a row of pg_locks, or
-- one made alike for a lock the load means to take): the sessions among
-- sesiones (pg_blocking_pids of the waiting session) or, when sesiones is
-- null, every session holding a conflicting lock on the same object; and
-- the prepared transactions holding one (pg_blocking_pids names each as 0).
-- For each, whether it is the login's (the load ends it), whether it gives
-- way by itself (a load at work, whose own waits are bounded, or an
-- autovacuum worker, which the server cancels when it blocks a lock
-- request) and how it is named; for a prepared one, its gid, database and
-- the time it was prepared.
CREATE FUNCTION pg_temp.retenedores(w pg_catalog.pg_locks, sesiones integer[], login name)
  RETURNS TABLE (pid integer, gid text, del_login boolean, cede boolean, nombre text,
                 base name, preparada timestamptz) LANGUAGE sql STABLE AS $$
  WITH mismo AS (
    SELECT l.*
      FROM pg_catalog.pg_locks l
     WHERE l.granted AND pg_temp.choca(w.mode, l.mode)
       AND (l.locktype, l.database, l.relation, l.page, l.tuple, l.virtualxid, l.transactionid,
            l.classid, l.objid, l.objsubid)
           IS NOT DISTINCT FROM (w.locktype, w.database, w.relation, w.page, w.tuple, w.virtualxid,
                                 w.transactionid, w.classid, w.objid, w.objsubid))
  SELECT a.pid, NULL, a.usename = login, pg_temp.es_carga(a) OR a.backend_type = 'autovacuum worker',
         pg_temp.sesion(a), NULL, NULL
    FROM pg_catalog.pg_stat_activity a
   WHERE a.pid <> pg_catalog.pg_backend_pid()
     AND CASE WHEN sesiones IS NULL THEN a.pid IN (SELECT m.pid FROM mismo m)
              ELSE a.pid = ANY (sesiones) END
  UNION ALL
  SELECT NULL, p.gid, p.owner = login, false,
         pg_temp.preparada(p) || format(' (once checked, %s in database %s ends it)',
                                        'ROLLBACK PREPARED ' || pg_temp.literal(p.gid), p.database),
         p.database, p.prepared
    FROM pg_catalog.pg_prepared_xacts p
   WHERE (sesiones IS NULL OR 0 = ANY (sesiones))
     AND EXISTS (SELECT FROM mismo m
                  JOIN pg_catalog.pg_locks x ON x.virtualtransaction = m.virtualtransaction
                 WHERE m.pid IS NULL AND x.pid IS NULL
                   AND x.locktype = 'transactionid' AND x.transactionid = p.transaction)
$$;
