-- The movements of one minute rank by their ID, which the database gives on
-- every insert. A table made by another system may already have had a
-- column of that name, without anything that fills it: step 430 then left
-- it as it was, and every movement the program records would have no ID.
{PROPIO_DEL_MOTOR}
