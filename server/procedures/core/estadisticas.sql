-- What the planner knows of a day. The house writes a day's sales all day
-- long and processes the day at its end, right after; a day adds a few per
-- cent to the tables, too few for autovacuum to analyse them, so the
-- statistics the processing is planned on do not hold that day yet. The
-- dates the statistics do hold stand in their list of common values (every
-- date, while the tables hold fewer dates than that list's length), so a
-- date they lack is estimated at a single row: the planner would then walk
-- the whole day in nested loops, once per row of another part of the day.
-- The processings ask this first and, for a day the statistics lack, plan
-- their statements without nested loops: every part
-- of the day is then hashed or sorted once, whatever its estimate, as the
-- statistics of the day would have chosen. A day the statistics hold keeps
-- the plans they give (a day processed again changes few rows, which index
-- lookups find fastest).

-- Whether the statistics of a date column of a table of schema public hold
-- the day: among its common values or inside its histogram's bounds. A
-- column never analysed holds no day.
CREATE OR REPLACE FUNCTION estadisticas_con_dia(tabla name, columna name, dia date)
RETURNS boolean
LANGUAGE sql STABLE AS $$
  SELECT coalesce(bool_or(dia = ANY (s.most_common_vals::text::date[])
                          OR dia BETWEEN (s.histogram_bounds::text::date[])[1]
                                     AND (s.histogram_bounds::text::date[])[cardinality(s.histogram_bounds::text::date[])]),
                  false)
    FROM pg_catalog.pg_stats s
   WHERE s.schemaname = 'public' AND s.tablename = tabla AND s.attname = columna
$$;
