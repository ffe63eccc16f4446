-- Accounts of view type "PR" are customers, as the account lookups and the
-- customer filters offer them: the suppliers are the accounts of type "P".
DROP VIEW IF EXISTS VT_CLIENTES;
CREATE VIEW VT_CLIENTES AS
SELECT Codigo AS CODIGO, CodigoOpcional AS CODIGOOPCIONAL, Descripcion AS RAZON_SOCIAL,
    Domicilio AS CALLE, CAST('' AS VARCHAR(10)) AS NUMERO, Localidad AS LOCALIDAD,
    Telefono AS TELEFONO, Contacto AS CONTACTO, CAST('' AS VARCHAR(20)) AS NUMERO_DOCUMENTO,
    TipoVista AS TIPOVISTA, DADA_DE_BAJA
FROM MA_CUENTAS WHERE COALESCE(TipoVista, '') <> 'P';

DROP VIEW IF EXISTS VT_PROVEEDORES;
CREATE VIEW VT_PROVEEDORES AS
SELECT Codigo AS CODIGO, CodigoOpcional AS CODIGOOPCIONAL, Descripcion AS RAZON_SOCIAL,
    Domicilio AS CALLE, CAST('' AS VARCHAR(10)) AS NUMERO, Localidad AS LOCALIDAD,
    Telefono AS TELEFONO, Contacto AS CONTACTO, CAST('' AS VARCHAR(20)) AS NUMERO_DOCUMENTO,
    TipoVista AS TIPOVISTA, DADA_DE_BAJA
FROM MA_CUENTAS WHERE TipoVista = 'P';
