-- Verifying and paying a winning ticket (PAGATICKETnew), and the one rule
-- of expiry that payment and the expired-tickets report share.

-- A ticket sold on `fechaticket` by a seller whose tickets expire after
-- `diascaduca` days is expired on `hoy` when hoy is later than the sale
-- date plus those days: with 5 days, a ticket of the 1st is paid up to the
-- 6th and expired from the 7th.
CREATE OR REPLACE FUNCTION ticket_caducado(fechaticket date, diascaduca integer, hoy date)
RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$
  SELECT hoy > fechaticket + diascaduca
$$;

-- A ticket waits for its draws while a lottery it plays has no processed
-- result for the ticket's date: its result not recorded yet (drawn later
-- that day), or recorded or corrected and not processed since. Its prize
-- is then not known: paid now, it would lose what the later draws add, or
-- keep what a corrected draw takes back.
CREATE OR REPLACE FUNCTION ticket_sin_procesar(xcodvendedor varchar, xnroticket varchar, fecha date)
RETURNS boolean
LANGUAGE sql STABLE AS $$
  SELECT EXISTS (
    SELECT FROM jugadasticket p
      LEFT JOIN premiar r ON r.cod_lot = p.cod_lot AND r.fechapremio = fecha
     WHERE p.codvendedor = xcodvendedor AND p.nroticket = xnroticket
       AND r.procesado IS DISTINCT FROM 'S')
$$;

-- PAGATICKETnew serial, seller, operator, mode, ticket number [, prize]:
-- mode "0" verifies, mode "1" pays. The ticket is the seller's ticket of
-- that number (trimmed) whose serial matches (trimmed). Return codes,
-- checked in this order: 8 no such ticket (no row); 9 annulled; a paid
-- ticket 55 when verifying (its row shows who paid it), 6 when paying; 10 a
-- lottery it plays has no processed result for its date
-- (ticket_sin_procesar); 3 no prize; 7 expired; 11 a payment whose prize
-- (`xmontopremio`, the prize the operator saw and confirmed) is not the
-- ticket's prize now: a lottery it plays was corrected and processed again
-- since the verification, and paying would pay a prize nobody confirmed; 0
-- verified, or paid by this operator. A payment without a prize (NULL, the
-- default) is judged afresh, as before the argument existed. Paying locks
-- the ticket's row before it is judged, so of two operators paying at once
-- exactly one gets 0 and the other, judging the paid row, 6; and a prize
-- processing that is changing the ticket is waited for, and the prize it
-- leaves is the one compared. The result set is the ticket's row as it
-- stands after the call. A payment by an operator code that is blank, not a
-- code, or names no operator is an error, and nothing is paid.
CREATE OR REPLACE FUNCTION PAGATICKETnew(xserial varchar, xcodigo_vend varchar, xcodigo_user varchar,
                              xmodo varchar, nticket varchar,
                              xmontopremio numeric DEFAULT NULL,
                              OUT return_value integer, OUT resultado refcursor)
LANGUAGE plpgsql AS $$
DECLARE
  vend text := btrim(coalesce(xcodigo_vend, ''));
  numero text := btrim(coalesce(nticket, ''));
  serie text := btrim(coalesce(xserial, ''));
  oper text := btrim(coalesce(xcodigo_user, ''));
  hoy date := reloj_servidor()::date;
  t tickets%ROWTYPE;
  caduca integer;
BEGIN
  IF xmodo IS NULL OR xmodo NOT IN ('0', '1') THEN
    RAISE EXCEPTION 'PAGATICKETnew: modo desconocido "%"', xmodo;
  END IF;
  IF xmodo = '1' AND (oper = '' OR char_length(oper) > 5 OR NOT codigo_valido(oper)) THEN
    RAISE EXCEPTION 'PAGATICKETnew: operador inválido "%"', oper;
  END IF;
  IF xmodo = '1' AND NOT EXISTS (SELECT FROM operador o WHERE o.operador = oper) THEN
    RAISE EXCEPTION 'PAGATICKETnew: operador desconocido "%"', oper;
  END IF;

  IF xmodo = '1' THEN
    SELECT k.* INTO t FROM tickets k
     WHERE k.codvendedor = vend AND k.nroticket = numero AND btrim(k.serial) = serie
       FOR UPDATE;
  ELSE
    SELECT k.* INTO t FROM tickets k
     WHERE k.codvendedor = vend AND k.nroticket = numero AND btrim(k.serial) = serie;
  END IF;
  SELECT v.diascaduca INTO caduca FROM vendedor v WHERE v.codvendedor = t.codvendedor;

  return_value := CASE
    WHEN t.codvendedor IS NULL THEN 8
    WHEN t.anulado = 'S' OR t.estadoticket = 'ELI' THEN 9
    WHEN t.pagado = 'S' THEN CASE xmodo WHEN '0' THEN 55 ELSE 6 END
    WHEN ticket_sin_procesar(t.codvendedor, t.nroticket, t.fechaticket) THEN 10
    WHEN coalesce(t.montopremio, 0) <= 0 THEN 3
    WHEN ticket_caducado(t.fechaticket, caduca, hoy) THEN 7
    WHEN xmodo = '1' AND xmontopremio IS NOT NULL
         AND t.montopremio IS DISTINCT FROM xmontopremio THEN 11
    ELSE 0 END;

  IF xmodo = '1' AND return_value = 0 THEN
    UPDATE tickets k
       SET pagado = 'S', fechapago = reloj_servidor(), operadorpago = oper
     WHERE k.codvendedor = t.codvendedor AND k.nroticket = t.nroticket;
  END IF;

  OPEN resultado FOR
    SELECT k.codvendedor AS vendedor, k.nroticket, k.serial, k.usuario, k.fechaticket,
           k.horaticket, k.montoticket, k.montopremio, k.estadoticket, k.anulado,
           k.premiado, k.pagado, k.fechapago, k.operadorpago
      FROM tickets k
     WHERE k.codvendedor = t.codvendedor AND k.nroticket = t.nroticket;
END $$;
