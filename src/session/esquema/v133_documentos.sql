-- Documents attached to a voucher, copied with it when a work order is made
-- from another one.
CREATE TABLE IF NOT EXISTS V_MV_CPTEDOC (
    ID {ID},
    TC {TEXTO(4)} NOT NULL,
    IDCOMPROBANTE {TEXTO(13)} NOT NULL,
    IDCOMPLEMENTO {ENTERO} NOT NULL DEFAULT 0,
    SECUENCIA {ENTERO},
    DESCRIPCION {TEXTO(255)},
    ARCHIVO {TEXTO(255)},
    FECHA {FECHA}
);
CREATE INDEX IF NOT EXISTS IX_V_MV_CPTEDOC_CPTE ON V_MV_CPTEDOC (TC, IDCOMPROBANTE, IDCOMPLEMENTO);

-- The kind of an observation line: 'OC' marks the other concepts, which a
-- work order made from another one takes with it.
ALTER TABLE V_MV_CPTE_OBSERV ADD TIPO_OBS {TEXTO(2)};

-- The customer's address on the order, listed with the schedules.
ALTER TABLE V_MV_CPTE ADD DOMICILIO {TEXTO(100)};
