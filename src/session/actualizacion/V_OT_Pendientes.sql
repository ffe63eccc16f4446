-- Work orders not cancelled (the picker adds its own condition on FINALIZADA).
DROP VIEW IF EXISTS V_OT_Pendientes
GO
CREATE VIEW V_OT_Pendientes AS
SELECT * FROM V_MV_CPTE
WHERE TC = 'OT' AND COALESCE(ANULADA, 0) = 0
