-- Vouchers that apply (invoice) others: the applying voucher by its own type
-- and number, the applied one by TCO_ORIGEN and IDCOMPROBANTE_ORIGEN. A work
-- order counts as invoiced while some voucher applies it.
CREATE TABLE IF NOT EXISTS MV_APLICACION (
    ID {ID},
    TC {TEXTO(4)},
    IDCOMPROBANTE {TEXTO(13)},
    IDCOMPLEMENTO {ENTERO} DEFAULT 0,
    TCO_ORIGEN {TEXTO(4)},
    IDCOMPROBANTE_ORIGEN {TEXTO(13)},
    IDCOMPLEMENTO_ORIGEN {ENTERO} DEFAULT 0,
    IMPORTE {MONEDA} DEFAULT 0
);
CREATE INDEX IF NOT EXISTS IX_MV_APLICACION_ORIGEN ON MV_APLICACION (IDCOMPROBANTE_ORIGEN, TCO_ORIGEN);

-- What the work-order list shows besides: the series, the locality of the
-- address and the numbers of the cost and sale budgets ("PR" vouchers).
ALTER TABLE V_MV_CPTE ADD SERIE {TEXTO(50)};
ALTER TABLE V_MV_CPTE ADD LOCALIDAD {TEXTO(50)};
ALTER TABLE V_MV_CPTE ADD PRCOSTO {TEXTO(13)};
ALTER TABLE V_MV_CPTE ADD PRVENTA {TEXTO(13)};

-- The list reads the newest orders of a type and state, and an order's
-- status rows newest first.
CREATE INDEX IF NOT EXISTS IX_V_MV_CPTE_LISTA ON V_MV_CPTE (TC, FINALIZADA, FECHAESTINICIO);
CREATE INDEX IF NOT EXISTS IX_V_MV_CPTE_CUENTA ON V_MV_CPTE (CUENTA, SUCURSALCUENTA);
