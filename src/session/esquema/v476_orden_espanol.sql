-- The embedded database's collation CI now orders text as a citext column of
-- a PostgreSQL database created in Spanish does (accents after the letters,
-- "ñ" after "n", punctuation last): every index of a CI column written in the
-- former order is rebuilt in the new one. A server's indexes follow its own
-- collation, which has not changed.
{PROPIO_DEL_MOTOR}
