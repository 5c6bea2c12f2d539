-- The server's date and time as every procedure must see it: the real clock
-- read in the cluster's own zone, unless the clock was pinned in table
-- relojprueba (tests; only the owner role may write it).
--
-- The cluster's zone is its log_timezone: initdb writes the machine's zone
-- there as in timezone, and only the cluster's configuration sets it
-- (postgresql.conf, ALTER SYSTEM), never a role, a database or a session.
-- localtimestamp would follow the zone of whoever calls (SET TimeZone, or a
-- setting the login role puts on itself), moving "today" by up to 14 hours.
CREATE OR REPLACE FUNCTION reloj_servidor() RETURNS timestamp(0)
LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT r.momento FROM public.relojprueba r),
                  (now() AT TIME ZONE current_setting('log_timezone'))::timestamp(0))
$$;

-- Retornafecha: one row, field FECHA, the server's date and time.
CREATE OR REPLACE FUNCTION Retornafecha() RETURNS TABLE (FECHA timestamp(0))
LANGUAGE sql STABLE AS $$
  SELECT reloj_servidor()
$$;
