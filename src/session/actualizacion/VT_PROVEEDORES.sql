-- Suppliers, as the lookups and the contacts directory read them (the same
-- view the schema lays out).
DROP VIEW IF EXISTS VT_PROVEEDORES
GO
CREATE VIEW VT_PROVEEDORES AS
SELECT Codigo AS CODIGO, CodigoOpcional AS CODIGOOPCIONAL, Descripcion AS RAZON_SOCIAL,
    Domicilio AS CALLE, CAST('' AS VARCHAR(10)) AS NUMERO, Localidad AS LOCALIDAD,
    Telefono AS TELEFONO, Contacto AS CONTACTO, CAST('' AS VARCHAR(20)) AS NUMERO_DOCUMENTO,
    TipoVista AS TIPOVISTA, DADA_DE_BAJA
FROM MA_CUENTAS WHERE TipoVista = 'P'
