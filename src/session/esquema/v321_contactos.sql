-- The contacts directory reads each account's address, telephone, contact
-- person and whether it was given up.
ALTER TABLE MA_CUENTAS ADD COLUMN Domicilio {TEXTO(100)};
ALTER TABLE MA_CUENTAS ADD COLUMN Localidad {TEXTO(50)};
ALTER TABLE MA_CUENTAS ADD COLUMN Telefono {TEXTO(50)};
ALTER TABLE MA_CUENTAS ADD COLUMN Contacto {TEXTO(100)};
ALTER TABLE MA_CUENTAS ADD COLUMN DADA_DE_BAJA {BIT} DEFAULT 0;
