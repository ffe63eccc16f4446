-- The status catalogue is part of the base schema; a status code occurs
-- once in it (statuses are looked up by code alone).
CREATE UNIQUE INDEX IF NOT EXISTS UX_V_TA_STATUS_CODIGO ON V_TA_STATUS (CODIGOESTADO)
