-- The embedded database's collation CI now weighs a character by its lower
-- case, as a citext column of a server does, so that a letter and its lower
-- case compare equal for every letter that has one: every index of a CI
-- column written in the former order is rebuilt in the new one. A server's
-- indexes follow its own collation, which has not changed.
{PROPIO_DEL_MOTOR}
