-- Status history of work orders and their tasks: rows are only added.
-- Movements are numbered within each business unit; the pair is unique, and
-- a second workstation that took the same number retries with the next one.
-- The upgrade script of older databases creates the same table.
CREATE TABLE IF NOT EXISTS V_MV_STATUS (
    ID {ID},
    NROMOV {ENTERO} NOT NULL,
    UNEGOCIO {TEXTO(4)} NOT NULL,
    TC {TEXTO(4)},
    IDCOMPROBANTE {TEXTO(13)},
    IDTAREA {TEXTO(4)},
    IDESTADO {TEXTO(4)},
    FECHAHORA {FECHA},
    USUARIO {TEXTO(50)},
    CUENTA {TEXTO(15)},
    OBSERVACIONES {MEMO},
    SECUENCIA {ENTERO} DEFAULT 0,
    IdTecnico {TEXTO(4)},
    UNIQUE (NROMOV, UNEGOCIO)
);
CREATE INDEX IF NOT EXISTS IX_V_MV_STATUS_CPTE ON V_MV_STATUS (TC, IDCOMPROBANTE);
