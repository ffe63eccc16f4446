-- The server's function that moves the worked-time rows' counter past rows
-- another program numbered reads a counter never drawn from as the number
-- it gives next (PostgreSQL). The embedded database numbers past the
-- largest by itself: nothing to do.
SELECT 1;
