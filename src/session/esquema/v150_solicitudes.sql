-- Which vouchers apply which (MV_APLICACION) is made by an earlier step: a
-- work request invoiced or delivered by another voucher has a row naming it
-- as origin (TCO_ORIGEN, IDCOMPROBANTE_ORIGEN).

-- Commission rows of vouchers, removed with a work order.
CREATE TABLE IF NOT EXISTS V_MV_CPTEENCOMISION (
    ID {ID},
    TC {TEXTO(4)} NOT NULL,
    IDCOMPROBANTE {TEXTO(13)} NOT NULL,
    IDCOMPLEMENTO {ENTERO} NOT NULL DEFAULT 0,
    IDVENDEDOR {TEXTO(4)},
    PORCENTAJE {DECIMAL(18,4)} DEFAULT 0,
    IMPORTE {MONEDA} DEFAULT 0
);
CREATE INDEX IF NOT EXISTS IX_V_MV_CPTEENCOMISION_CPTE
    ON V_MV_CPTEENCOMISION (TC, IDCOMPROBANTE, IDCOMPLEMENTO);
