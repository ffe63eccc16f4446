-- The users a session may read the mail passwords of, and the login check's
-- challenges and count of failed tries, live on the server where logins of
-- their own reach the tables. The embedded database has no logins: nothing
-- to do.
SELECT 1;
