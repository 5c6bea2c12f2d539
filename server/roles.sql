-- The first step of every load, as the cluster's superuser (psql variables
-- owner and login name the roles): makes the roles when missing and hands
-- whatever the login role still owns (a database loaded before the roles
-- were split) to the owner role; leaves the login role its own settings
-- and no other, and both roles no attribute beyond their own; takes from
-- every role (PUBLIC) the right to connect to and
-- make temporary tables in the cluster's own databases, which the program
-- never uses.
SELECT rolsuper AS es_superusuario FROM pg_roles WHERE rolname = current_user \gset
\if :es_superusuario
\else
  \echo 'server/load must run as a superuser of the cluster (PGUSER)'
  SELECT 1/0 AS "server/load must run as a superuser of the cluster";
\endif

\ir retenedores.sql

-- How the load waits for a lock that is not an ordinary statement's (its
-- turn, the catalogues of roles): a second at a time (toma, an SQL
-- statement that takes it, tried under a lock time-out of a second), so
-- that between two tries it can see who holds what it asks for (pedidos,
-- rows made as pg_locks shows them). Before each try, when termina is set,
-- every session of the login holding a lock on a catalogue every database
-- shares, other than to read it, is ended (pg_temp.cambian_roles, below),
-- and counted in duroz_carga.terminadas; while it waits, the load's
-- watchdog ends the login's sessions and rolls back its prepared
-- transactions that hold what it waits for. Past the load's lock time-out
-- it waits on only while every holder gives way by itself (another load at
-- work, whose own waits are bounded; an autovacuum worker), named every 20
-- seconds; once any other holds it (an administrator's open transaction,
-- beside a load that waits for it too), it stops, rolled back, naming the
-- holders and the time it waited.
CREATE FUNCTION pg_temp.espera_a(que text, toma text, pedidos pg_catalog.pg_locks[], login name, termina boolean)
  RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  AvisoCada CONSTANT interval := '20 s';
  inicio CONSTANT timestamptz := clock_timestamp();
  aviso timestamptz := clock_timestamp() + AvisoCada;
  espera CONSTANT text := current_setting('lock_timeout');
  limite CONSTANT timestamptz := clock_timestamp()
    + (SELECT setting::integer FROM pg_catalog.pg_settings WHERE name = 'lock_timeout') * interval '1 ms';
  terminadas integer;
  ceden boolean;
  nombres text;
BEGIN
  LOOP
    IF termina THEN
      -- Sessions that started since the last look are seen too.
      PERFORM pg_catalog.pg_stat_clear_snapshot();
      SELECT count(*) FILTER (WHERE pg_catalog.pg_terminate_backend(s.pid, 5000)) INTO terminadas
        FROM pg_temp.cambian_roles(login) s;
      PERFORM pg_catalog.set_config('duroz_carga.terminadas',
                (coalesce(nullif(current_setting('duroz_carga.terminadas', true), ''), '0')::integer
                 + terminadas)::text, false);
    END IF;
    BEGIN
      PERFORM pg_catalog.set_config('lock_timeout', '1s', true);
      EXECUTE toma;
      PERFORM pg_catalog.set_config('lock_timeout', espera, true);
      RETURN;
    EXCEPTION WHEN lock_not_available THEN
      NULL;
    END;
    PERFORM pg_catalog.pg_stat_clear_snapshot();
    SELECT coalesce(bool_and(h.cede), true), string_agg(DISTINCT h.nombre, '; ')
      INTO ceden, nombres
      FROM unnest(pedidos) w CROSS JOIN LATERAL pg_temp.retenedores(w, NULL, login) h;
    IF clock_timestamp() >= limite AND NOT ceden THEN
      RAISE EXCEPTION 'server/load: stopped after waiting % s for %, held by %; rolled back',
        to_char(extract(epoch FROM clock_timestamp() - inicio), 'FM9999990.0'), que,
        coalesce(nombres, 'a session or transaction no longer seen');
    END IF;
    IF clock_timestamp() >= aviso THEN
      RAISE WARNING 'server/load: waiting for %, held by %', que, coalesce(nombres, 'no one seen');
      aviso := clock_timestamp() + AvisoCada;
    END IF;
  END LOOP;
END $$;

-- How the load takes the catalogues of roles (pg_authid, pg_auth_members,
-- pg_db_role_setting) without waiting on the login. Any role may change its own
-- settings and password (ALTER ROLE ... SET, ... PASSWORD) and, in
-- PostgreSQL 15, grant itself: the login is public, and a session of it
-- holding such a change open in a transaction (none of the program's does)
-- would keep the load waiting for as long as it liked. So before each try
-- every session of the login holding a lock on a catalogue every database
-- shares, other than to read it (every session's opening reads the
-- settings, and is left alone), is ended, as pg_terminate_backend does.
CREATE FUNCTION pg_temp.cambian_roles(login name)
  RETURNS TABLE (pid integer) LANGUAGE sql STABLE AS $$
  SELECT a.pid
    FROM pg_catalog.pg_stat_activity a
   WHERE a.pid <> pg_catalog.pg_backend_pid()
     AND a.usename = login
     AND EXISTS (SELECT FROM pg_catalog.pg_locks l
                  WHERE l.pid = a.pid AND l.granted AND l.locktype = 'relation' AND l.database = 0
                    AND l.mode NOT IN ('AccessShareLock', 'RowShareLock'))
$$;

-- One load at a time into one database: a second load waits for the first
-- to commit and then finds its migrations applied (an advisory lock is the
-- database's own). Any role may take that lock too: it is waited for as
-- every lock of a load is (above).
SELECT pg_temp.espera_a(
         'its turn to load this database',
         format('SELECT pg_catalog.pg_advisory_xact_lock(%s)', hashtext('server/load')),
         ARRAY[ROW('advisory', (SELECT oid FROM pg_database WHERE datname = current_database()), NULL, NULL,
                   NULL, NULL, NULL, ((hashtext('server/load')::bigint >> 32) & 4294967295)::oid,
                   (hashtext('server/load')::bigint & 4294967295)::oid, 1, NULL, NULL, 'ExclusiveLock',
                   false, false, NULL)::pg_catalog.pg_locks],
         :'login', false) AS turno_tomado \gset

-- What this step changes is the cluster's, shared by every database: two
-- loads changing the same role or setting at once would make one of them
-- fail ("tuple concurrently updated"). So the statements still needed are
-- listed first; when there are any, the load takes a lock that spans the
-- cluster (on the catalogue of roles, which every database shares; it lets
-- sessions log in and read it, but no other role change runs until this
-- load commits) and lists them again, now seeing what a load that held the
-- lock before committed. A load with nothing to change takes no lock, so
-- loads that find the roles ready run side by side.
--
-- The login role keeps exactly the settings of step 3: any other it carries,
-- for every database or for one (a role may put settings on itself, and the
-- login is public), is removed, each one named in the load's output.
-- Each named with its value cut at 100 characters: the login may have put
-- a value megabytes long there.
CREATE TEMPORARY VIEW ajustes_ajenos (aviso, sentencia) AS
SELECT coalesce('in database ' || d.datname || ': ', '') || left(c, 100)
         || CASE WHEN length(c) > 100 THEN '...' ELSE '' END,
       format('ALTER ROLE %I%s RESET %I', :'login',
              CASE WHEN r.setdatabase <> 0 THEN format(' IN DATABASE %I', d.datname) ELSE '' END,
              split_part(c, '=', 1))
  FROM pg_db_role_setting r
  CROSS JOIN unnest(r.setconfig) c
  LEFT JOIN pg_database d ON d.oid = r.setdatabase AND r.setdatabase <> 0
 WHERE r.setrole = (SELECT oid FROM pg_roles WHERE rolname = :'login')
   AND (r.setdatabase <> 0
        OR lower(split_part(c, '=', 1)) NOT IN ('search_path', 'datestyle', 'statement_timeout'));

-- The attributes the login and the owner role have beyond what the program
-- needs (server/README.md, "Who owns what"), each as the clause that takes
-- it away: neither may be a superuser, make roles or databases, replicate
-- or pass over row security, and the owner role cannot log in. A login
-- that could make roles could grant itself the owner role, whose every
-- right it would then have; a superuser has every right: with the
-- password the program ships. An administrator's mistake, or a role made
-- another way on a server restored into, is mended by every load.
CREATE TEMPORARY VIEW atributos_ajenos (rol, atributo, quita) AS
SELECT r.rolname, a.atributo, a.quita
  FROM pg_roles r
 CROSS JOIN LATERAL (VALUES (r.rolsuper, 'SUPERUSER', 'NOSUPERUSER'),
                            (r.rolcreaterole, 'CREATEROLE', 'NOCREATEROLE'),
                            (r.rolcreatedb, 'CREATEDB', 'NOCREATEDB'),
                            (r.rolreplication, 'REPLICATION', 'NOREPLICATION'),
                            (r.rolbypassrls, 'BYPASSRLS', 'NOBYPASSRLS'),
                            (r.rolcanlogin AND r.rolname = :'owner', 'LOGIN', 'NOLOGIN')) a (tiene, atributo, quita)
 WHERE r.rolname IN (:'login', :'owner') AND a.tiene;

CREATE TEMPORARY VIEW cambios_del_cluster (orden, sentencia) AS
SELECT 1, format('CREATE ROLE %I NOLOGIN', :'owner')
 WHERE NOT EXISTS (SELECT FROM pg_roles WHERE rolname = :'owner')
UNION ALL
-- A login role made here has no password: the administrator gives it the
-- one the program holds (ALTER ROLE ... PASSWORD).
SELECT 2, format('CREATE ROLE %I LOGIN', :'login')
 WHERE NOT EXISTS (SELECT FROM pg_roles WHERE rolname = :'login')
UNION ALL
-- The program's sessions need these (and fix them at connection as well,
-- so that no setting of the role changes them); they are set on its login
-- role alone.
-- A statement of that role ends after 15 minutes, the longest the program
-- waits on its shared connection; its long runs (prize and tax processing)
-- set their own time-out on the connection they open for them. The value
-- is written as SQL (valor) and compared as the catalogue keeps it
-- (guardado): search_path is a list of names, not one quoted name.
SELECT 3, format('ALTER ROLE %I SET %s = %s', :'login', s.nombre, s.valor)
  FROM (VALUES ('search_path', 'proc, public', 'proc, public'),
               ('DateStyle', '''ISO, DMY''', 'ISO, DMY'),
               ('statement_timeout', '''15min''', '15min')) AS s (nombre, valor, guardado)
 WHERE NOT EXISTS (SELECT FROM pg_db_role_setting r
                    WHERE r.setrole = (SELECT oid FROM pg_roles WHERE rolname = :'login')
                      AND r.setdatabase = 0
                      AND lower(s.nombre) || '=' || s.guardado = ANY (
                            SELECT lower(split_part(c, '=', 1)) || '=' || substr(c, strpos(c, '=') + 1)
                              FROM unnest(r.setconfig) c))
UNION ALL
SELECT 4, sentencia FROM ajustes_ajenos
UNION ALL
SELECT 4, format('ALTER ROLE %I %s', rol, string_agg(quita, ' ' ORDER BY quita))
  FROM atributos_ajenos GROUP BY rol
UNION ALL
SELECT 4, format('REASSIGN OWNED BY %I TO %I', :'login', :'owner')
 WHERE EXISTS (SELECT FROM pg_shdepend d
                WHERE d.refclassid = 'pg_authid'::regclass
                  AND d.refobjid = (SELECT oid FROM pg_roles WHERE rolname = :'login')
                  AND d.deptype = 'o'
                  AND d.dbid IN (0, (SELECT oid FROM pg_database WHERE datname = current_database())))
UNION ALL
-- The login inherits nothing: a role it was made a member of (the owner
-- role, pg_read_all_data, an administrator's reporting role) would give
-- it, whose password ships inside the program, that role's every right.
SELECT 4, format('REVOKE %I FROM %I', pg_get_userbyid(m.roleid), :'login')
  FROM pg_auth_members m
 WHERE m.member = (SELECT oid FROM pg_roles WHERE rolname = :'login')
UNION ALL
SELECT 5, format('ALTER DATABASE %I OWNER TO %I', current_database(), :'owner')
 WHERE (SELECT datdba FROM pg_database WHERE datname = current_database())
       IS DISTINCT FROM (SELECT oid FROM pg_roles WHERE rolname = :'owner')
UNION ALL
SELECT 6, format('REVOKE CONNECT, TEMPORARY ON DATABASE %I FROM PUBLIC', d.datname)
  FROM pg_database d
 WHERE d.datname IN ('postgres', 'template1')
   AND EXISTS (SELECT FROM aclexplode(coalesce(d.datacl, acldefault('d', d.datdba))) a
                WHERE a.grantee = 0 AND a.privilege_type IN ('CONNECT', 'TEMPORARY'));

SELECT EXISTS (SELECT FROM cambios_del_cluster) AS cambia_el_cluster \gset
\if :cambia_el_cluster
  -- The login changes its own settings (ALTER ROLE ... SET) without any
  -- lock on the roles: beside this load it would change the row this load
  -- changes, and one of them would fail. So the load holds the catalogues
  -- of roles and of role settings until it commits: a change of the
  -- login's waits for it, then finds the settings this load left.
  SELECT pg_temp.espera_a(
           'the catalogues of roles',
           'LOCK TABLE pg_catalog.pg_authid, pg_catalog.pg_auth_members, pg_catalog.pg_db_role_setting'
             ' IN SHARE ROW EXCLUSIVE MODE',
           ARRAY(SELECT ROW('relation', 0, c, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                            'ShareRowExclusiveLock', false, false, NULL)::pg_catalog.pg_locks
                   FROM unnest(ARRAY['pg_catalog.pg_authid'::regclass, 'pg_catalog.pg_auth_members',
                                     'pg_catalog.pg_db_role_setting']) c),
           :'login', true) AS roles_tomados \gset
  SELECT count(*) > 0 AS quita_ajustes, string_agg(aviso, '; ' ORDER BY aviso) AS ajustes_quitados
    FROM (SELECT aviso FROM ajustes_ajenos
          UNION ALL
          SELECT left(c, 100) || CASE WHEN length(c) > 100 THEN '...' ELSE '' END || ' (set back)'
            FROM pg_db_role_setting r CROSS JOIN unnest(r.setconfig) c
           WHERE r.setrole = (SELECT oid FROM pg_roles WHERE rolname = :'login') AND r.setdatabase = 0
             AND lower(split_part(c, '=', 1)) IN ('search_path', 'datestyle', 'statement_timeout')
             AND c NOT IN ('search_path=proc, public', 'DateStyle=ISO, DMY', 'statement_timeout=15min')) a \gset
  \if :quita_ajustes
    \echo server/load: settings the login role :login carried, removed or set back: :ajustes_quitados
  \endif
  SELECT count(*) > 0 AS quita_roles, string_agg(quote_ident(pg_get_userbyid(m.roleid)), ', '
                                                         ORDER BY pg_get_userbyid(m.roleid)) AS roles_quitados
    FROM pg_auth_members m
   WHERE m.member = (SELECT oid FROM pg_roles WHERE rolname = :'login') \gset
  \if :quita_roles
    \echo server/load: roles the login role :login was a member of, whose rights it would have, taken from it: :roles_quitados
  \endif
  SELECT count(*) FILTER (WHERE rol = :'login') > 0 AS quita_atributos,
         string_agg(atributo, ', ' ORDER BY atributo) FILTER (WHERE rol = :'login') AS atributos_quitados,
         count(*) FILTER (WHERE rol = :'owner') > 0 AS quita_atributos_dueno,
         string_agg(atributo, ', ' ORDER BY atributo) FILTER (WHERE rol = :'owner') AS atributos_quitados_dueno
    FROM atributos_ajenos \gset
  \if :quita_atributos
    \echo server/load: attributes the login role :login had beyond what the program needs, taken from it: :atributos_quitados
  \endif
  \if :quita_atributos_dueno
    \echo server/load: attributes the owner role :owner had beyond what the program needs, taken from it: :atributos_quitados_dueno
  \endif
  SELECT sentencia FROM cambios_del_cluster ORDER BY orden \gexec
  SELECT current_setting('duroz_carga.terminadas') AS terminadas,
         current_setting('duroz_carga.terminadas')::integer > 0 AS termino \gset
  \if :termino
    \echo server/load: sessions of the login role :login ended, which held a change of the roles open: :terminadas
  \endif
\endif
DROP VIEW cambios_del_cluster;
DROP VIEW ajustes_ajenos;
DROP VIEW atributos_ajenos;
DROP FUNCTION pg_temp.espera_a(text, text, pg_catalog.pg_locks[], name, boolean);
DROP FUNCTION pg_temp.cambian_roles(name);
DROP FUNCTION pg_temp.retenedores(pg_catalog.pg_locks, integer[], name);
DROP FUNCTION pg_temp.preparada(pg_catalog.pg_prepared_xacts);
DROP FUNCTION pg_temp.sesion(pg_catalog.pg_stat_activity);
DROP FUNCTION pg_temp.es_carga(pg_catalog.pg_stat_activity);
DROP FUNCTION pg_temp.literal(text);
DROP FUNCTION pg_temp.choca(text, text);

SET ROLE :"owner";
