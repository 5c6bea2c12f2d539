-- suma(numeric): the sum of its amounts as sum() gives it, the same value
-- with the same decimals (each amount added to the sum of those before it:
-- numeric addition keeps the most decimals of the two; NULLs passed over,
-- NULL when there is none), without sum()'s accumulator, which costs more
-- to set up for each key than adding up the key's rows when every key has
-- one or two: the seller results per lottery and play kind add up, per
-- key, the totals of the months a request covers.
-- Two partial sums add up the same way, in parallel workers too.
CREATE AGGREGATE suma(numeric) (SFUNC = numeric_add, STYPE = numeric, COMBINEFUNC = numeric_add,
                                PARALLEL = SAFE);
REVOKE ALL ON FUNCTION suma(numeric) FROM PUBLIC;
