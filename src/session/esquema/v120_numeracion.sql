-- Voucher numbering: the control rows of numbers in use and the tables whose
-- vouchers a new number is checked against (trips, stock movements,
-- accounting entries, purchase vouchers). The ERP's other programs write
-- these tables; this program reads them and adds control rows.

-- One row per voucher number in use; a number is registered once.
CREATE TABLE V_MV_CTROL_CPTE (
    ID {ID},
    TC {TEXTO(4)} NOT NULL,
    SUCURSAL {TEXTO(4)} NOT NULL,
    NUMERO {TEXTO(8)} NOT NULL,
    LETRA {TEXTO(1)} NOT NULL
);
CREATE UNIQUE INDEX UX_V_MV_CTROL_CPTE ON V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA);

-- Trips.
CREATE TABLE MV_VIAJES (
    ID {ID},
    TC {TEXTO(4)} NOT NULL,
    IDCOMPROBANTE {TEXTO(13)} NOT NULL,
    FECHA {FECHA},
    CUENTA {TEXTO(20)}
);
CREATE INDEX IX_MV_VIAJES_CPTE ON MV_VIAJES (TC, IDCOMPROBANTE);

-- Stock movements, one row per voucher line; a movement made from another
-- voucher (a reception from a purchase order) names its origin.
CREATE TABLE V_MV_STOCK (
    ID {ID},
    TC {TEXTO(4)} NOT NULL,
    IDCOMPROBANTE {TEXTO(13)} NOT NULL,
    IDCOMPLEMENTO {ENTERO} DEFAULT 0,
    FECHA {FECHA},
    IDARTICULO {TEXTO(25)},
    CANTIDAD {DECIMAL(18,4)} DEFAULT 0,
    TC_ORIGEN {TEXTO(4)},
    IDCOMPROBANTE_ORIGEN {TEXTO(13)}
);
CREATE INDEX IX_V_MV_STOCK_CPTE ON V_MV_STOCK (TC, IDCOMPROBANTE);
CREATE INDEX IX_V_MV_STOCK_ORIGEN ON V_MV_STOCK (TC_ORIGEN, IDCOMPROBANTE_ORIGEN);

-- Accounting entries: one row per line; the voucher's number is kept in its
-- three parts. "numero asiento" is the entry's number within its month.
CREATE TABLE MV_ASIENTOS (
    ID {ID},
    TC {TEXTO(4)} NOT NULL,
    SUCURSAL {TEXTO(4)} NOT NULL,
    NUMERO {TEXTO(8)} NOT NULL,
    LETRA {TEXTO(1)} NOT NULL,
    SECUENCIA {ENTERO} DEFAULT 1,
    CUENTA {TEXTO(20)},
    FECHA {FECHA},
    Mes_Operativo {ENTERO},
    "numero asiento" {ENTERO},
    Detalle {TEXTO(255)},
    Importe {MONEDA} DEFAULT 0
);
CREATE INDEX IX_MV_ASIENTOS_CPTE ON MV_ASIENTOS (TC, SUCURSAL, LETRA, NUMERO);

-- Purchase vouchers (orders, invoices, notes and delivery notes of suppliers).
CREATE TABLE C_MV_CPTE (
    ID {ID},
    TC {TEXTO(4)} NOT NULL,
    IDCOMPROBANTE {TEXTO(13)} NOT NULL,
    IDCOMPLEMENTO {ENTERO} NOT NULL DEFAULT 0,
    SUCURSAL {TEXTO(4)},
    NUMERO {TEXTO(8)},
    LETRA {TEXTO(1)},
    FECHA {FECHA},
    CUENTA {TEXTO(20)},
    NOMBRE {TEXTO(100)},
    IMPORTE {MONEDA} DEFAULT 0,
    COMENTARIOS {MEMO},
    ANULADA {BIT} DEFAULT 0,
    APROBADO {BIT} DEFAULT 0,
    FINALIZADO {BIT} DEFAULT 0,
    Garantia {BIT} DEFAULT 0,
    FECHAHORA_GRABACION {FECHA},
    CONSTRAINT UQ_C_MV_CPTE UNIQUE (TC, IDCOMPROBANTE, IDCOMPLEMENTO)
);
CREATE INDEX IX_C_MV_CPTE_NUMERO ON C_MV_CPTE (TC, SUCURSAL, LETRA, NUMERO);
