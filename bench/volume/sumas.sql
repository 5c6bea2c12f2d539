-- The sales sums, counted from the sales the sessions wrote with the sales
-- triggers off (bench/generate-volume), while other sessions build the
-- indexes: the sums of the plays of the days numbered d (from desde) with
-- d % partes = parte, and in part 0 the tickets' sums too.
SET search_path = public, proc;
SET LOCAL work_mem = '256MB';
\if :{?partes}
\else
\set partes 1
\set parte 0
\endif
SELECT :parte = 0 AS primera \gset
\if :primera
SELECT clock_timestamp() AS t0 \gset
INSERT INTO ventas_dia SELECT * FROM ventas_dia_recuento;
INSERT INTO generador.tiempos VALUES ('ventas_dia', :'t0', clock_timestamp());
\endif
SELECT clock_timestamp() AS t0 \gset
INSERT INTO ventas_jugadas
SELECT * FROM ventas_jugadas_recuento
 WHERE (fechaticket - :'desde'::date) % :partes = :parte;
INSERT INTO generador.tiempos VALUES ('ventas_jugadas', :'t0', clock_timestamp());
