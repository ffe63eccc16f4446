-- The login check's answer is handed in by one committed step and judged
-- by a later one where logins of their own reach the tables. The embedded
-- database has no logins: nothing to do.
SELECT 1;
