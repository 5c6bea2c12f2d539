-- Run by server/load once its transaction has ended: its state (xid,
-- the transaction's number), and with proc = 'proc' what schema proc
-- lacks ("" when nothing: as many routines as the load made, rutinas,
-- all the owner role's and run as it).
SELECT pg_catalog.pg_xact_status(:'xid'::xid8) || '|' || CASE WHEN :'proc' <> 'proc' THEN '' ELSE (
SELECT concat_ws('; ',
         CASE WHEN count(*) <> :'rutinas'::bigint
              THEN format('it holds %s routines, where the load made %s', count(*), :'rutinas') END,
         CASE WHEN (SELECT nspowner FROM pg_namespace WHERE nspname = 'proc') <> :'owner'::regrole
              THEN 'the schema belongs to another role than ' || :'owner' END,
         'routines of another role than ' || :'owner' || ': '
           || string_agg(p.oid::regprocedure::text, ', ' ORDER BY p.oid::regprocedure::text)
                FILTER (WHERE p.proowner <> :'owner'::regrole),
         'routines that do not run as their owner: '
           || string_agg(p.oid::regprocedure::text, ', ' ORDER BY p.oid::regprocedure::text)
                FILTER (WHERE p.prokind IN ('f', 'p') AND NOT p.prosecdef))
  FROM pg_proc p
 WHERE p.pronamespace = to_regnamespace('proc')) END
