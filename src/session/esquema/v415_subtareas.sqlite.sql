-- This engine does not change a column's default: a line written without
-- the value gets it as soon as it is stored.
CREATE TRIGGER TR_V_MV_CPTETAREAS_SUBTAREA AFTER INSERT ON V_MV_CPTETAREAS
FOR EACH ROW WHEN NEW.SUBTAREA IS NULL
BEGIN
    UPDATE V_MV_CPTETAREAS SET SUBTAREA = 0 WHERE ROWID = NEW.ROWID;
END;
