-- The load's watchdog (server/load starts it beside the load, as the
-- cluster's superuser; psql variables carga, the application name of the
-- load's sessions, and login, the login role). Ten times a second it looks
-- at what each session of the load waits for (pg_blocking_pids): a session
-- of the login role is ended, as pg_terminate_backend does, and told
-- ("server/load terminada: ..."); any other is told once ("server/load
-- retiene: ..."), with how long it has been in its state and in its
-- transaction, for the load to name should its lock time-out stop it. Each
-- look is a transaction of its own, so the watchdog holds no lock and no
-- snapshot between looks. It runs until server/load stops it, or until no
-- session of the load has been seen for a minute.
SELECT set_config('duroz_vigia.carga', :'carga', false) IS NULL AS nada,
       set_config('duroz_vigia.login', :'login', false) IS NULL AS nada2 \gset
DO $$
DECLARE
  carga CONSTANT text := current_setting('duroz_vigia.carga');
  login CONSTANT name := current_setting('duroz_vigia.login');
  nombrados integer[] := '{}';
  visto timestamptz := clock_timestamp();
  s record;
BEGIN
  LOOP
    IF EXISTS (SELECT FROM pg_catalog.pg_stat_activity WHERE application_name = carga) THEN
      visto := clock_timestamp();
    ELSIF clock_timestamp() - visto > interval '1 min' THEN
      EXIT;
    END IF;
    FOR s IN
      SELECT DISTINCT a.pid, a.usename,
             format('%s of %s (%s, %s for %s%s)', a.pid, coalesce(a.usename, a.backend_type),
                    coalesce(nullif(a.application_name, ''), 'no name'), coalesce(a.state, 'no state'),
                    date_trunc('second', clock_timestamp() - a.state_change),
                    CASE WHEN a.xact_start IS NOT NULL
                         THEN ', in a transaction for '
                              || date_trunc('second', clock_timestamp() - a.xact_start) END) AS descripcion
        FROM pg_catalog.pg_stat_activity c
        CROSS JOIN LATERAL unnest(pg_catalog.pg_blocking_pids(c.pid)) b (pid)
        JOIN pg_catalog.pg_stat_activity a ON a.pid = b.pid
       WHERE c.application_name = carga
    LOOP
      IF s.usename = login THEN
        IF pg_catalog.pg_terminate_backend(s.pid, 5000) THEN
          RAISE NOTICE 'server/load terminada: %', s.descripcion;
          CONTINUE;
        END IF;
      END IF;
      -- Not the login's, or it did not end within five seconds.
      IF s.pid <> ALL (nombrados) THEN
        nombrados := nombrados || s.pid;
        RAISE NOTICE 'server/load retiene: %', s.descripcion;
      END IF;
    END LOOP;
    COMMIT;
    PERFORM pg_catalog.pg_sleep(0.1);
  END LOOP;
END $$;
