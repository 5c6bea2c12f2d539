-- The procedures' clock (reloj_servidor) reads the cluster's log_timezone,
-- which no role, database or session can move. The zone the cluster gives
-- sessions (timezone in postgresql.conf, or on the database) is the one an
-- administrator usually edits: when the two tell different times, the
-- load says so, since "today" for payment and expiry follows log_timezone.
SELECT z.valor AS zona_sesiones, current_setting('log_timezone') AS zona_reloj,
       EXISTS (SELECT FROM (VALUES (now()), (now() + interval '6 months')) AS m (t)
                WHERE (m.t AT TIME ZONE z.valor) <> (m.t AT TIME ZONE current_setting('log_timezone')))
         AS zonas_difieren
  FROM proc.ajustes_sin_rol() z
 WHERE z.nombre = 'TimeZone' \gset
\if :zonas_difieren
  \echo server/load: warning: the cluster gives sessions the zone :zona_sesiones (timezone) but its log_timezone is :zona_reloj. The procedures clock (the date of payment, expiry and movements) follows log_timezone: if :zona_sesiones is the house zone, set log_timezone to it in postgresql.conf (or by ALTER SYSTEM) and reload the server.
\endif
