-- The load's watchdog (server/load starts it beside the load, as the
-- cluster's superuser; psql variables carga, the application name of the
-- load's sessions, and login, the login role). Ten times a second it looks
-- at what each session of the load waits for (pg_blocking_pids, and the
-- prepared transactions holding the same object, which have no process):
-- a session of the login role is ended, as pg_terminate_backend does, and
-- told as it is ended ("server/load termina " and its process; "server/load
-- no terminada " and its process, should it still be there five seconds
-- later: the load, once its lock is granted, may stop the watchdog while it
-- waits for the session's end); a prepared transaction of the login
-- is told for server/load to roll back ("server/load deshacer: " and its
-- database and gid in hexadecimal, then its name; a statement cannot run
-- ROLLBACK PREPARED). Each new wait is told once ("server/load espera: "
-- and the seconds it has lasted; "server/load libre" when the load no
-- longer waits, "server/load sigue" when it waits again for the same), and
-- every other holder of that wait ("server/load retiene N: ", N its place
-- among the wait's holders), named without its statement, for the load to
-- name should it stop there: told again whenever its state or times read
-- otherwise (at most once a second), so the load names it as it is at the
-- stop. Its first look done, it tells "server/load vigia lista": the load
-- starts its statements then. Each look is a transaction of its own, so the
-- watchdog holds no lock and no snapshot between looks. It runs until
-- server/load stops it, or until no session of the load has been seen for a
-- minute.
\ir retenedores.sql
SELECT set_config('duroz_vigia.carga', :'carga', false) IS NULL AS nada,
       set_config('duroz_vigia.login', :'login', false) IS NULL AS nada2 \gset
DO $$
DECLARE
  carga CONSTANT text := current_setting('duroz_vigia.carga');
  login CONSTANT name := current_setting('duroz_vigia.login');
  -- The wait told last (the session and the object it waits for), and
  -- whether the last look saw the load waiting.
  objeto text := '';
  esperaba boolean := false;
  -- The holders of the wait told last, and how each was named last.
  nombrados text[] := '{}';
  nombres text[] := '{}';
  lugar integer;
  lista boolean := false;
  visto timestamptz := clock_timestamp();
  w record;
  s record;
BEGIN
  LOOP
    IF EXISTS (SELECT FROM pg_catalog.pg_stat_activity WHERE application_name = carga) THEN
      visto := clock_timestamp();
    ELSIF clock_timestamp() - visto > interval '1 min' THEN
      EXIT;
    END IF;
    -- A look that fails (a session or transaction gone while it looked) is
    -- told, and the next one is made as usual: the watchdog must outlive it.
    BEGIN
      SELECT l AS pedido, c.pid,
             concat_ws(' ', c.pid, l.locktype, l.database, l.relation, l.page, l.tuple, l.virtualxid,
                       l.transactionid, l.classid, l.objid, l.objsubid, l.mode) AS objeto,
             extract(epoch FROM clock_timestamp() - l.waitstart) AS durado
        INTO w
        FROM pg_catalog.pg_stat_activity c
        JOIN pg_catalog.pg_locks l ON l.pid = c.pid AND NOT l.granted AND l.waitstart IS NOT NULL
       WHERE c.application_name = carga
       LIMIT 1;
      IF w.objeto IS NULL THEN
        IF esperaba THEN
          RAISE NOTICE 'server/load libre';
        END IF;
        esperaba := false;
      ELSE
        -- A wait for what the last one waited for (a wait a second at a time,
        -- server/roles.sql) goes on; any other is a new one.
        IF w.objeto <> objeto THEN
          objeto := w.objeto;
          nombrados := '{}';
          nombres := '{}';
          RAISE NOTICE 'server/load espera: %', w.durado;
        ELSIF NOT esperaba THEN
          RAISE NOTICE 'server/load sigue';
        END IF;
        esperaba := true;
        FOR s IN SELECT h.*, coalesce(h.pid::text, format('%s %s', h.gid, h.preparada)) AS clave
                   FROM pg_temp.retenedores(w.pedido, pg_catalog.pg_blocking_pids(w.pid), login) h LOOP
          IF s.del_login AND s.pid IS NOT NULL THEN
            RAISE NOTICE 'server/load termina %', s.pid;
            IF pg_catalog.pg_terminate_backend(s.pid, 5000) THEN
              CONTINUE;
            END IF;
            RAISE NOTICE 'server/load no terminada %', s.pid;
          END IF;
          -- Any other (or one of the login's that did not end within five
          -- seconds) is named, and named again when its name reads
          -- otherwise (its state, its times); a prepared transaction of the
          -- login is told to be rolled back once for this wait, and named
          -- too, should its rollback fail.
          lugar := array_position(nombrados, s.clave);
          IF lugar IS NULL THEN
            nombrados := nombrados || s.clave;
            nombres := nombres || NULL::text;
            lugar := cardinality(nombrados);
            IF s.del_login AND s.pid IS NULL THEN
              RAISE NOTICE 'server/load deshacer: % % %',
                encode(convert_to(s.base, current_setting('server_encoding')), 'hex'),
                encode(convert_to(s.gid, current_setting('server_encoding')), 'hex'),
                pg_temp.preparada((SELECT p FROM pg_catalog.pg_prepared_xacts p WHERE p.gid = s.gid));
            END IF;
          END IF;
          IF nombres[lugar] IS DISTINCT FROM s.nombre THEN
            nombres[lugar] := s.nombre;
            RAISE NOTICE 'server/load retiene %: %', lugar, s.nombre;
          END IF;
        END LOOP;
      END IF;
    EXCEPTION WHEN OTHERS THEN
      RAISE NOTICE 'server/load vigia: %', SQLERRM;
    END;
    -- The load starts its statements once its first look is done: any wait
    -- of the load is then seen by a look within a tenth of a second of its
    -- start, and its holders named before its bound.
    IF NOT lista THEN
      RAISE NOTICE 'server/load vigia lista';
      lista := true;
    END IF;
    COMMIT;
    PERFORM pg_catalog.pg_sleep(0.1);
  END LOOP;
END $$;
