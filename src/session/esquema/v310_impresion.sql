-- Printing of vouchers: the report forms per report name and workstation,
-- the printer, copies and destination per voucher type, the tables that
-- voucher printing and order tickets read (VAT conditions, electronic
-- vouchers, account contacts, articles) and the columns they name.

CREATE TABLE IF NOT EXISTS TA_REPORTES (
    ID {ID},
    NOMBRE {TEXTO(255)} NOT NULL,
    Archivo {TEXTO(255)},
    Archivo2 {TEXTO(255)},
    Archivo3 {TEXTO(255)},
    Archivo4 {TEXTO(255)}
);
CREATE INDEX IX_TA_REPORTES_NOMBRE ON TA_REPORTES (NOMBRE);

-- Also created by the upgrade script of the same name; the destination is a
-- word ("Pantalla", "Impresora", "Comandera : Barra", ...).
CREATE TABLE IF NOT EXISTS TA_CONFIG_IMP_CPTE (
    ID {ID},
    TC {TEXTO(4)} NOT NULL,
    LETRA {TEXTO(1)},
    USUARIO {TEXTO(100)},
    Impresora {TEXTO(255)},
    CantCopias {ENTERO} DEFAULT 1,
    CantLineas {ENTERO} DEFAULT 0,
    DestinoDefault {TEXTO(50)}
);

CREATE TABLE TA_CONDIVA (
    Codigo {TEXTO(4)} NOT NULL PRIMARY KEY,
    DESCRIPCION {TEXTO(50)}
);

CREATE TABLE V_MV_CPTE_ELECTRONICOS (
    ID {ID},
    TC {TEXTO(4)} NOT NULL,
    IDCOMPROBANTE {TEXTO(13)} NOT NULL,
    CAE {TEXTO(20)},
    VENCIMIENTOCAE {FECHA}
);
CREATE INDEX IX_V_MV_CPTE_ELECTRONICOS ON V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE);

CREATE TABLE MA_CONTACTOS (
    ID {ID},
    CuentaRel {TEXTO(20)} NOT NULL,
    Nombre {TEXTO(100)},
    eMail {TEXTO(255)},
    MAILPGCB {BIT} DEFAULT 0,
    MAILOT {BIT} DEFAULT 0,
    MAILOC {BIT} DEFAULT 0
);
CREATE INDEX IX_MA_CONTACTOS_CUENTA ON MA_CONTACTOS (CuentaRel);

ALTER TABLE MA_CUENTASADIC ADD COLUMN mail {TEXTO(255)};

CREATE TABLE V_MA_ARTICULOS (
    IDARTICULO {TEXTO(25)} NOT NULL PRIMARY KEY,
    DESCRIPCION {TEXTO(100)},
    Pesable {BIT} DEFAULT 0,
    talledefault {TEXTO(10)}
);

ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN Cantidadpreparada {DECIMAL(18,4)} DEFAULT 0;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN CANTIDADAFACTURAR {DECIMAL(18,4)} DEFAULT 0;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN IMPORTE_S_IVA {MONEDA} DEFAULT 0;
ALTER TABLE V_MV_CPTE ADD COLUMN Transporte {TEXTO(50)};
ALTER TABLE MV_ASIENTOS ADD COLUMN PERIODO {ENTERO};
