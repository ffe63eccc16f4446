-- The worked-time rows get their number from the database. On this engine
-- an INTEGER PRIMARY KEY already takes the next number when none is given,
-- so the step has nothing to change.
SELECT 1;
