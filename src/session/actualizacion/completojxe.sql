-- The statistics database: its own configuration table, with the layout of
-- the program's TA_CONFIGURACION.
CREATE TABLE IF NOT EXISTS TA_CONFIGURACION (
    CLAVE {TEXTO(100)} NOT NULL PRIMARY KEY,
    VALOR {MEMO},
    VALORAUX {MEMO},
    GRUPO {TEXTO(50)},
    PoliticaNegocio {BIT} DEFAULT 0,
    DESCRIPCION {TEXTO(255)},
    fechahora_grabacion {FECHA},
    fechahora_modificacion {FECHA}
)
