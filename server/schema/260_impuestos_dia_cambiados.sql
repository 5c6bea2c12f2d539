-- The processed seller-days whose daily results prize processing changed
-- after their taxes were processed. The fiscal report tells such a day by
-- comparing the amounts the tax processing summed (impuestos_dia) with the
-- day's sums as they stand; but sales may move between lotteries of
-- different boards or operators and leave the day's totals as they were (a
-- ticket of one lottery annulled, a late ticket of the same amount on
-- another), and the report then kept the old split between the bodies.
-- Prize processing marks the seller-day here when it changes any amount of
-- its daily results, and the report reads a marked day from its daily
-- results at its stored rates. The mark goes with the day's processed taxes
-- (processing the taxes of the day again stores the new split).
CREATE TABLE impuestos_dia_cambiados (
  fecha    date       NOT NULL,
  vendedor varchar(5) NOT NULL,
  PRIMARY KEY (fecha, vendedor),
  FOREIGN KEY (fecha, vendedor) REFERENCES impuestos_dia ON DELETE CASCADE
);
