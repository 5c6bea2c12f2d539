-- Demo data: an earlier day of sales whose prizes were not all collected.
-- Six sellers (one or two of each group, every one paying "Punta y Cola")
-- sold three tickets each on a day three days before the demo's first day
-- of sales: a triple that hit the first prize of TRIPLE ZULIA A, never
-- collected; a terminal that hit TRIPLE CARACAS A, paid the next morning;
-- and a ticket that won nothing. The day is awarded and its taxes processed
-- like the others. Six days or more back, it lies past the sellers' five
-- days to collect a prize, so the six uncollected tickets are what
-- "Histórico de Tickets Caducados" lists, and paying one of them answers
-- that it has expired. A demo database loaded on an earlier day gets this
-- file at its next start: its day then lies before that database's first
-- day of sales, and is as far past its five days.

SELECT least((SELECT min(fechaticket) FROM tickets), reloj_servidor()::date - 3) - 3 AS dia,
       to_char(least((SELECT min(fechaticket) FROM tickets), reloj_servidor()::date - 3) - 3,
               'DD/MM/YYYY') AS dia_texto
\gset

-- The results of every lottery that draws on that weekday, a quarter of an
-- hour after its closing; the numbers follow from the lottery's code.
INSERT INTO premiar (cod_lot, fechapremio, horapremio, pri_triple, seg_triple, ter_triple,
                     pri_terminal, seg_terminal, ter_terminal, prem_digito, procesado)
SELECT r.cod_lot, :'dia'::date, r.cierre + interval '15 minutes', r.t1, r.t2, r.t3,
       right(r.t1, 2), left(r.t1, 2), right(r.t2, 2), right(r.t1, 1), 'N'
FROM (
  SELECT l.cod_lot,
         (ARRAY[l.hora_1, l.hora_2, l.hora_3, l.hora_4, l.hora_5, l.hora_6, l.hora_7])[d.dow] AS cierre,
         (ARRAY[l.dia_1, l.dia_2, l.dia_3, l.dia_4, l.dia_5, l.dia_6, l.dia_7])[d.dow] AS juega,
         lpad(((l.cod_lot::integer * 337 + 41) % 1000)::text, 3, '0') AS t1,
         lpad(((l.cod_lot::integer * 571 + 7) % 1000)::text, 3, '0') AS t2,
         lpad(((l.cod_lot::integer * 809 + 613) % 1000)::text, 3, '0') AS t3
  FROM loterias l
  CROSS JOIN (SELECT extract(isodow FROM :'dia'::date)::integer AS dow) d
) r
WHERE r.juega = 'S' AND r.cierre IS NOT NULL;

-- The plays: ticket 901 the hit triple and a terminal that lost, 902 the
-- hit terminal, 903 a triple and a terminal that lost.
CREATE TEMP TABLE v_caducados AS
SELECT v.codvendedor, v.n, t.nroticket, t.linea, t.cod_lot, t.numero, t.monto
FROM (VALUES ('00002', 1), ('00004', 2), ('00012', 3), ('00014', 4), ('00022', 5), ('00027', 6))
       AS v(codvendedor, n)
CROSS JOIN LATERAL (
  SELECT '0000000901' AS nroticket, 1 AS linea, '001' AS cod_lot,
         (SELECT pri_triple FROM premiar WHERE cod_lot = '001' AND fechapremio = :'dia'::date) AS numero,
         5 * v.n AS monto
  UNION ALL
  SELECT '0000000901', 2, '004', '00', 10
  UNION ALL
  SELECT '0000000902', 1, '004',
         (SELECT pri_terminal FROM premiar WHERE cod_lot = '004' AND fechapremio = :'dia'::date), 10
  UNION ALL
  SELECT '0000000903', 1, '001', '500', 20
  UNION ALL
  SELECT '0000000903', 2, '001', '01', 10
) t;

INSERT INTO tickets (codvendedor, nroticket, serial, usuario, fechaticket, horaticket, montoticket,
                     estadoticket, anulado)
SELECT c.codvendedor, c.nroticket, upper(left(md5(c.codvendedor || c.nroticket || :'dia'), 16)), 'TAQ01',
       :'dia'::date, time '09:00' + (c.n * 11 + right(c.nroticket, 1)::integer * 37) * interval '1 minute',
       sum(c.monto), 'ACT', 'N'
FROM v_caducados c
GROUP BY c.codvendedor, c.n, c.nroticket;

INSERT INTO jugadasticket (codvendedor, nroticket, linea, fechaticket, cod_lot, tipo_jugada, numero, monto)
SELECT codvendedor, nroticket, linea, :'dia'::date, cod_lot, '1', numero, monto FROM v_caducados;

DROP TABLE v_caducados;

-- The award, the next morning's payment of the terminals, and the taxes,
-- each through its own processing.
CREATE TEMP TABLE v_procesos AS
SELECT 'prizes' AS paso, proc.Procesepremios2(:'dia_texto') AS codigo;

UPDATE tickets
   SET pagado = 'S', fechapago = fechaticket + 1 + time '09:30' + right(codvendedor, 2)::integer * interval '1 minute',
       operadorpago = (SELECT min(operador) FROM operador)
 WHERE fechaticket = :'dia'::date AND nroticket = '0000000902' AND premiado = 'S';

INSERT INTO v_procesos SELECT 'taxes', proc.Proceseimpuestos(:'dia_texto');

DO $$
DECLARE
  malo record;
BEGIN
  SELECT * INTO malo FROM v_procesos WHERE codigo <> 0 LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION 'processing the % of the expired tickets'' day answered %', malo.paso, malo.codigo;
  END IF;
END $$;
DROP TABLE v_procesos;

-- What the day is for: six prizes left uncollected, six collected.
SELECT count(*) FILTER (WHERE pagado = 'N') = 6 AND count(*) FILTER (WHERE pagado = 'S') = 6 AS completo
  FROM tickets WHERE fechaticket = :'dia'::date AND premiado = 'S' \gset
\if :completo
\else
DO $$BEGIN RAISE EXCEPTION 'the expired tickets'' day has not six collected and six uncollected prizes'; END $$;
\endif
