-- The print work table's rows also carry the program session that wrote
-- them: two instances of the program under one workstation key (the same
-- machine and user) each fill and print their own run. Rows written before
-- have none and go with the key's next run.
ALTER TABLE AUX_MV_CPTE ADD COLUMN SESION {TEXTO(40)};
CREATE INDEX IX_AUX_MV_CPTE_SESION ON AUX_MV_CPTE (USUARIO, SESION);
