-- This engine does not change a column's type or default: a line stored
-- without the value, or with another text, gets the value this step gives
-- the lines already there as soon as it is stored.
CREATE TRIGGER TR_V_MV_CPTETAREAS_SUBTAREA AFTER INSERT ON V_MV_CPTETAREAS
FOR EACH ROW WHEN NEW.SUBTAREA IS NULL OR NEW.SUBTAREA NOT IN ('0', '1')
BEGIN
    UPDATE V_MV_CPTETAREAS SET SUBTAREA = CASE
            WHEN NEW.SUBTAREA IS NULL OR TRIM(NEW.SUBTAREA) = '' OR NEW.SUBTAREA = '0' THEN 0
            ELSE 1 END
        WHERE ROWID = NEW.ROWID;
END;
