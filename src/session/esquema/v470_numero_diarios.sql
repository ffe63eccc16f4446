-- The worked-time rows are numbered by the database; where rows another
-- program numbered itself stand in the way, the server moves its counter
-- past them for a user's login (PostgreSQL). The embedded database numbers
-- past the largest by itself: nothing to do.
SELECT 1;
