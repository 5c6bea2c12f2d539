-- A message's sender (mensajes.vend_envia) is a code like every other: never
-- blank, and only the characters a code can hold (codigo_valido). The
-- messages procedure takes only the head office ("*****") or an operator
-- as the sender from now on.
--
-- A message stored before with a sender that is no code keeps its text,
-- addressee, time and read flag; its sender, which cannot be told, becomes
-- "?". So the checks hold for every row from the start, and the sale point
-- can still mark such a message read (a check is evaluated on every row
-- version written, whichever column changed).
UPDATE mensajes SET vend_envia = '?'
 WHERE btrim(vend_envia) = '' OR NOT codigo_valido(vend_envia);
ALTER TABLE mensajes
  ADD CONSTRAINT mensajes_vend_envia_check CHECK (btrim(vend_envia) <> ''),
  ADD CONSTRAINT vend_envia_codigo CHECK (codigo_valido(vend_envia));
