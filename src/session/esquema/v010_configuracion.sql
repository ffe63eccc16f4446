-- Program settings: one row per key (keys are stored trimmed and upper-cased,
-- and found in any case).
CREATE TABLE TA_CONFIGURACION (
    CLAVE {TEXTO(100)} NOT NULL PRIMARY KEY,
    VALOR {MEMO},
    VALORAUX {MEMO},
    GRUPO {TEXTO(50)},
    PoliticaNegocio {BIT} DEFAULT 0,
    DESCRIPCION {TEXTO(255)},
    fechahora_grabacion {FECHA},
    fechahora_modificacion {FECHA}
);
