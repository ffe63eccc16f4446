-- A task line is no sub-task unless its writer says so: SUBTAREA reads 0
-- where no writer gives it, as the start-up upgrade lays the column out
-- ("bit", default 0). The request printout leaves sub-tasks out, and lines
-- without the value fell out with them.
UPDATE V_MV_CPTETAREAS SET SUBTAREA = '0' WHERE SUBTAREA IS NULL OR TRIM(SUBTAREA) = '';
{PROPIO_DEL_MOTOR}
