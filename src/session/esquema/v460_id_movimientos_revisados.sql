-- Step 450 looked at the movements table once, as it then stood, and a
-- database that had it on record never looks again: a table that another
-- system shaped since, or one that step left with a small or lagging
-- numbering, is looked at here, as the program finds it now.
{PROPIO_DEL_MOTOR}
