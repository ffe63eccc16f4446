-- What the voucher picker and the account queries read besides the vouchers:
-- the rows of other parties linked to vouchers, the pending delivery notes
-- and budgets, an account's unpaid vouchers, pending credits and cheques in
-- portfolio, the currencies and the banks. The ERP's sales, purchase and
-- accounting programs keep the account tables; this program only reads them.

-- Rows of other parties linked to vouchers (sent and received).
CREATE TABLE V_MV_CPTETERCEROS (
    ID {ID},
    TC {TEXTO(4)} NOT NULL,
    IDCOMPROBANTE {TEXTO(13)} NOT NULL,
    IDCOMPLEMENTO {ENTERO} DEFAULT 0,
    FECHA {FECHA},
    CUENTA {TEXTO(20)},
    FECHAENVIADO {FECHA},
    FECHARECIBIDO {FECHA}
);

-- Delivery notes not yet invoiced, of sales and of purchases, and approved
-- budgets still open.
CREATE VIEW V_RemitosPendientes AS
SELECT * FROM V_MV_CPTE
WHERE TC = 'RM' AND COALESCE(FINALIZADA, 0) = 0 AND COALESCE(ANULADA, 0) = 0;

CREATE VIEW C_RemitosPendientes AS
SELECT * FROM C_MV_CPTE
WHERE TC = 'RMC' AND COALESCE(FINALIZADO, 0) = 0 AND COALESCE(ANULADA, 0) = 0;

CREATE VIEW V_PR_PENDIENTES AS
SELECT * FROM V_MV_CPTE
WHERE TC = 'PR' AND COALESCE(FINALIZADA, 0) = 0 AND COALESCE(ANULADA, 0) = 0;

CREATE TABLE TA_MONEDAS (
    Codigo {TEXTO(4)} NOT NULL PRIMARY KEY,
    DESCRIPCION {TEXTO(50)},
    Simbolo {TEXTO(5)}
);

CREATE TABLE V_TA_BANCOS (
    IdBanco {TEXTO(4)} NOT NULL PRIMARY KEY,
    Descripcion {TEXTO(50)}
);

-- Customers' (VE_) and suppliers' (CO_) unpaid vouchers: a voucher may come
-- in several rows (one per due date); PAGO is the part already paid.
CREATE TABLE VE_CPTES_IMPAGOS (
    ID {ID},
    cuenta {TEXTO(20)} NOT NULL,
    TC {TEXTO(4)} NOT NULL,
    SUCURSAL {TEXTO(4)},
    NUMERO {TEXTO(8)},
    LETRA {TEXTO(1)},
    IMPORTE {MONEDA} DEFAULT 0,
    PAGO {MONEDA} DEFAULT 0,
    FECHA {FECHA},
    VENCIMIENTO {FECHA},
    MONEDA {TEXTO(4)}
);
CREATE INDEX IX_VE_CPTES_IMPAGOS_CUENTA ON VE_CPTES_IMPAGOS (cuenta);

CREATE TABLE CO_cptes_impagos (
    ID {ID},
    cuenta {TEXTO(20)} NOT NULL,
    TC {TEXTO(4)} NOT NULL,
    SUCURSAL {TEXTO(4)},
    NUMERO {TEXTO(8)},
    LETRA {TEXTO(1)},
    IMPORTE {MONEDA} DEFAULT 0,
    PAGO {MONEDA} DEFAULT 0,
    FECHA {FECHA},
    VENCIMIENTO {FECHA},
    MONEDA {TEXTO(4)}
);
CREATE INDEX IX_CO_CPTES_IMPAGOS_CUENTA ON CO_cptes_impagos (cuenta);

-- Credits and advances not yet applied; SALDO is what is left of each.
CREATE TABLE VE_CPTES_CREDITOS_PENDIENTES (
    ID {ID},
    cuenta {TEXTO(20)} NOT NULL,
    TC {TEXTO(4)} NOT NULL,
    SUCURSAL {TEXTO(4)},
    NUMERO {TEXTO(8)},
    LETRA {TEXTO(1)},
    SALDO {MONEDA} DEFAULT 0,
    FECHA {FECHA}
);
CREATE INDEX IX_VE_CREDITOS_CUENTA ON VE_CPTES_CREDITOS_PENDIENTES (cuenta);

CREATE TABLE CO_CPTES_CREDITOS_PENDIENTES (
    ID {ID},
    cuenta {TEXTO(20)} NOT NULL,
    TC {TEXTO(4)} NOT NULL,
    SUCURSAL {TEXTO(4)},
    NUMERO {TEXTO(8)},
    LETRA {TEXTO(1)},
    SALDO {MONEDA} DEFAULT 0,
    FECHA {FECHA}
);
CREATE INDEX IX_CO_CREDITOS_CUENTA ON CO_CPTES_CREDITOS_PENDIENTES (cuenta);

-- Cheques received that the company still holds, by the account they came from.
CREATE TABLE V_CHEQUESENCARTERA (
    ID {ID},
    CUENTAORIGEN {TEXTO(20)} NOT NULL,
    Fecha {FECHA},
    IdBanco {TEXTO(4)},
    NroComprobanteBancario {TEXTO(30)},
    Vencimiento {FECHA},
    Importe {MONEDA} DEFAULT 0
);
CREATE INDEX IX_V_CHEQUESENCARTERA_CUENTA ON V_CHEQUESENCARTERA (CUENTAORIGEN);
