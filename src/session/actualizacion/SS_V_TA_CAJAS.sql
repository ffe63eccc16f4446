-- Cash boxes as the programs of the suite read them.
DROP VIEW IF EXISTS SS_V_TA_CAJAS
GO
CREATE VIEW SS_V_TA_CAJAS AS
SELECT IdCajas, IdCaja, Descripcion, UnidadNegocio FROM V_TA_CAJAS
