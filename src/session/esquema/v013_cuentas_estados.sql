-- Accounts master: customers, suppliers and the other accounts, found by
-- their code or their optional code.
CREATE TABLE MA_CUENTAS (
    Codigo {TEXTO(15)} NOT NULL PRIMARY KEY,
    CodigoOpcional {TEXTO(15)},
    Descripcion {TEXTO(100)},
    TipoVista {TEXTO(2)},
    MedioDePago {TEXTO(4)}
);
CREATE INDEX IX_MA_CUENTAS_OPCIONAL ON MA_CUENTAS (CodigoOpcional);

-- Status catalogue: four-character codes, numbers right-aligned ("   1");
-- TIPO "F" marks the status that finishes a work order; the allowed previous
-- statuses are a list separated by "|".
CREATE TABLE V_TA_STATUS (
    CODIGOESTADO {TEXTO(4)} NOT NULL PRIMARY KEY,
    DESCRIPCION {TEXTO(50)},
    COLOR {TEXTO(20)},
    TIPO {TEXTO(1)},
    PosiblesEstadoPrevio {TEXTO(255)}
);
