-- The marks of the program's writing calls (server/schema/270_marcas_llamadas.sql,
-- 271_marcas_llamadas_sin_clave.sql).

-- Called last in a batch that commits: stores the call's mark when the
-- transaction wrote (it has an id), and answers whether it did; a
-- transaction that wrote nothing stores nothing (its commit changes
-- nothing, so its outcome never matters). One call in 64 (by its random
-- mark) removes marks older than a day, a hundred at most and none another
-- call holds, and notes the newest transaction whose mark it removed
-- (marcas_llamadas_quitadas), so that a mark removed is never taken for
-- work that did not commit; a
-- call that finds that note taken by another removes nothing this time. So
-- no call waits on another and the others pay nothing.
CREATE OR REPLACE FUNCTION anota_llamada(xmarca bigint) RETURNS boolean
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  IF pg_catalog.pg_current_xact_id_if_assigned() IS NULL THEN
    RETURN false;
  END IF;
  INSERT INTO public.marcas_llamadas (marca) VALUES (xmarca);
  IF xmarca % 64 <> 0 THEN
    RETURN true;
  END IF;
  PERFORM FROM public.marcas_llamadas_quitadas q FOR UPDATE SKIP LOCKED;
  IF NOT FOUND THEN
    RETURN true;
  END IF;
  WITH quitadas AS (
    DELETE FROM public.marcas_llamadas m
     WHERE m.ctid = ANY (ARRAY(SELECT v.ctid FROM public.marcas_llamadas v
                                WHERE v.anotada < now() - interval '1 day'
                                ORDER BY v.anotada LIMIT 100 FOR UPDATE SKIP LOCKED))
    RETURNING m.transaccion
  )
  UPDATE public.marcas_llamadas_quitadas q SET hasta = n.hasta
    FROM (SELECT max(c.transaccion) AS hasta FROM quitadas c) n
   WHERE n.hasta > q.hasta;
  RETURN true;
END $$;

-- Whether the call of that mark committed. Asked once the call's server
-- process is gone, so its transaction has ended; asked only after a lost
-- session, it reads the day's marks (a random key's index would cost every
-- writing call more than this costs the rare question).
CREATE OR REPLACE FUNCTION llamada_anotada(xmarca bigint) RETURNS boolean
LANGUAGE sql STABLE AS $$
  SELECT EXISTS (SELECT FROM public.marcas_llamadas m WHERE m.marca = xmarca)
$$;

-- The newest transaction whose mark was removed so far: a mark missing
-- whose work's transaction is no newer may have been removed, and whether
-- that work committed cannot be told. Asked beside llamada_anotada, in the
-- same statement.
CREATE OR REPLACE FUNCTION marcas_quitadas_hasta() RETURNS xid8
LANGUAGE sql STABLE AS $$
  SELECT q.hasta FROM public.marcas_llamadas_quitadas q
$$;
