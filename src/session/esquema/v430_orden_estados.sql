-- Status movements are numbered within each business unit, so the number
-- cannot tell which of two movements of one minute came last when they were
-- recorded by different units. The movement's ID, given by the database on
-- every insert, grows across units and breaks that tie. A table made by
-- another system without it gets it here, numbered by the database.
{PROPIO_DEL_MOTOR}
