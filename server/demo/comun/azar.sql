-- Included by ventas.sql and premiacion.sql: the one hash every synthetic
-- choice comes from (dropped again at the end of the script that includes
-- it), and the default split among sessions, one part of one (everything).
\if :{?partes}
\else
\set partes 1
\set parte 0
\endif

CREATE FUNCTION pg_temp.azar(clave bigint, sal integer, n integer) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS 'SELECT ((hashint8extended(clave, sal) & 2147483647) % n)::integer';
