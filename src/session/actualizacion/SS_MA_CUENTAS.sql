-- The accounts the user may see (all of them unless accounts are confidential).
DROP VIEW IF EXISTS SS_MA_CUENTAS
GO
CREATE VIEW SS_MA_CUENTAS AS
SELECT * FROM MA_CUENTAS
