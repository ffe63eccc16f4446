-- A workstation of the release before the login check in two steps is told
-- to update, and the server's log names a prepared transaction that holds
-- a user's turn. The embedded database has no logins: nothing to do.
SELECT 1;
