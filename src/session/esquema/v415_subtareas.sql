-- The sub-task flag as the request printout reads it, the same on both
-- engines: its filter ("SUBTAREA = false") keeps only the lines whose flag
-- is the text "0", so any other text marks a sub-task and becomes 1. A line
-- without the value is no sub-task and becomes 0, as the start-up upgrade
-- lays the column out ("bit", default 0); the printout left those out too.
UPDATE V_MV_CPTETAREAS SET SUBTAREA = CASE
        WHEN SUBTAREA IS NULL OR TRIM(SUBTAREA) = '' OR SUBTAREA = '0' THEN '0'
        ELSE '1' END
    WHERE SUBTAREA IS NULL OR SUBTAREA NOT IN ('0', '1');
{PROPIO_DEL_MOTOR}
