-- The users' password hashes and mail passwords, and the company's mail
-- password, are read through functions of the server where logins of their
-- own reach the tables. The embedded database has no logins: nothing to do.
SELECT 1;
