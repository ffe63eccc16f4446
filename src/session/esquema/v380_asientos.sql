-- Accounting entries written by the voucher engine (stock and cost-of-goods-
-- sold entries) and by the monitor's cheque conciliation: the entry rows'
-- remaining columns, the tables they are made from, and the counter that
-- hands out each entry number once.
ALTER TABLE MV_ASIENTOS ADD COLUMN TIPO_REG {TEXTO(4)};
ALTER TABLE MV_ASIENTOS ADD COLUMN "DEBE-HABER" {TEXTO(1)};
ALTER TABLE MV_ASIENTOS ADD COLUMN FECHAHORA_GRABACION {FECHA};
ALTER TABLE MV_ASIENTOS ADD COLUMN USUARIO_LOGEADO {TEXTO(50)};
ALTER TABLE MV_ASIENTOS ADD COLUMN MONEDA {TEXTO(4)};
ALTER TABLE MV_ASIENTOS ADD COLUMN COTIZACION {DECIMAL(18,4)} DEFAULT 1;
ALTER TABLE MV_ASIENTOS ADD COLUMN CABCUENTA {TEXTO(20)};
ALTER TABLE MV_ASIENTOS ADD COLUMN CABNOMBRE {TEXTO(100)};
ALTER TABLE MV_ASIENTOS ADD COLUMN UNEGOCIO {TEXTO(4)};
ALTER TABLE MV_ASIENTOS ADD COLUMN IDCAJAS {TEXTO(4)};
ALTER TABLE MV_ASIENTOS ADD COLUMN TC_ORIGEN {TEXTO(4)};
ALTER TABLE MV_ASIENTOS ADD COLUMN CPTE_ORIGEN {TEXTO(13)};
ALTER TABLE MV_ASIENTOS ADD COLUMN CLEARING {ENTERO};
ALTER TABLE MV_ASIENTOS ADD COLUMN CUENTAORIGEN {TEXTO(20)};
ALTER TABLE MV_ASIENTOS ADD COLUMN CUENTADESTINO {TEXTO(20)};
ALTER TABLE MV_ASIENTOS ADD COLUMN CONCILIADO {BIT} DEFAULT 0;
ALTER TABLE MV_ASIENTOS ADD COLUMN FECHAPRESENTACION {FECHA};

-- An entry number is used by one entry of its period, month and
-- registration type; its lines differ by sequence.
CREATE UNIQUE INDEX UX_MV_ASIENTOS_NUMERO
    ON MV_ASIENTOS (PERIODO, Mes_Operativo, TIPO_REG, "numero asiento", SECUENCIA);
CREATE INDEX IX_MV_ASIENTOS_ORIGEN ON MV_ASIENTOS (TC_ORIGEN, CPTE_ORIGEN);

-- The last entry number handed out per period, month and registration type
-- ("" for none). A writer locks its row until its transaction ends.
CREATE TABLE MV_ASIENTOS_NUMERADOR (
    PERIODO {ENTERO} NOT NULL,
    MES_OPERATIVO {ENTERO} NOT NULL,
    TIPO_REG {TEXTO(4)} NOT NULL,
    ULTIMO {ENTERO} NOT NULL DEFAULT 0,
    PRIMARY KEY (PERIODO, MES_OPERATIVO, TIPO_REG)
);

-- Sub-journals and the sub-journal of each voucher type.
CREATE TABLE MA_SUBDIARIOS (
    CODIGO {TEXTO(4)} NOT NULL PRIMARY KEY,
    DESCRIPCION {TEXTO(50)}
);
CREATE TABLE MA_SUBDIARIOSCOMPROBANTES (
    TC {TEXTO(4)} NOT NULL PRIMARY KEY,
    Subdiario {TEXTO(4)}
);

-- Stock reasons and sale reasons with their accounts.
CREATE TABLE V_TA_MOTIVOSTOCK (
    IDMOTIVOSTOCK {TEXTO(4)} NOT NULL PRIMARY KEY,
    Descripcion {TEXTO(50)},
    CUENTACONTABLE {TEXTO(20)}
);
CREATE TABLE V_TA_MotivoVta (
    IdMotivoVta {TEXTO(4)} NOT NULL PRIMARY KEY,
    Descripcion {TEXTO(50)}
);
CREATE TABLE V_TA_Input_Ventas (
    IdMotivoVta {TEXTO(4)} NOT NULL PRIMARY KEY,
    COSTO_MERCADERIA {TEXTO(20)}
);
ALTER TABLE V_MA_ARTICULOS ADD COLUMN CUENTACONTABLEC {TEXTO(20)};

-- Article categories and types, for the summary of a voucher's articles.
CREATE TABLE V_TA_RUBROS (
    IdRubro {TEXTO(4)} NOT NULL PRIMARY KEY,
    Descripcion {TEXTO(50)}
);
CREATE TABLE V_TA_TIPOARTICULO (
    Tipo {TEXTO(4)} NOT NULL PRIMARY KEY,
    Descripcion {TEXTO(50)}
);

-- The company calendar (a day without a row is not a working day) and the
-- fiscal years.
CREATE TABLE MA_CALENDARIO (
    FECHA {FECHA} NOT NULL PRIMARY KEY,
    NOLABORABLE {BIT} DEFAULT 0
);
CREATE TABLE MV_EJERCICIOS (
    ID {ID},
    "FECHA DESDE" {FECHA} NOT NULL,
    "FECHA HASTA" {FECHA} NOT NULL,
    Periodo {ENTERO} NOT NULL
);

-- Chequebooks: the range of cheque numbers of a bank's series and its accounts.
CREATE TABLE V_TA_CTRL_CHEQUERAS (
    ID {ID},
    idbanco {TEXTO(4)} NOT NULL,
    SERIE {TEXTO(1)},
    numero_desde {LARGO},
    numero_hasta {LARGO},
    CuentaBanco {TEXTO(20)},
    CuentaBancoDiferido {TEXTO(20)}
);
CREATE INDEX IX_V_TA_CTRL_CHEQUERAS ON V_TA_CTRL_CHEQUERAS (idbanco, SERIE);

-- The company's own signed cheques: the credit lines of the entries that
-- paid with them.
CREATE VIEW V_ChequesFirmados AS
    SELECT TC, SUCURSAL AS Sucursal, NUMERO AS Numero, LETRA AS Letra, VENCIMIENTO AS Vencimiento,
           CLEARING AS Clearing, Importe, NROCOMPROBANTEBANCARIO AS NroComprobanteBancario,
           IDBANCO AS IdBanco, CUENTA AS Cuenta, FECHAPRESENTACION AS Fechapresentacion,
           CONCILIADO AS Conciliado
    FROM MV_ASIENTOS
    WHERE CHPROPIO = 1 AND "DEBE-HABER" = 'H' AND NROCOMPROBANTEBANCARIO IS NOT NULL;
