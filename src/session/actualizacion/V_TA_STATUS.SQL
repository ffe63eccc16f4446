-- The status catalogue: four-character codes ("   1"), each at most once,
-- since statuses are looked up by code alone. The base schema holds it on
-- every database made by the program.
CREATE TABLE IF NOT EXISTS V_TA_STATUS (
    CODIGOESTADO {TEXTO(4)} NOT NULL PRIMARY KEY,
    DESCRIPCION {TEXTO(50)},
    COLOR {TEXTO(20)},
    TIPO {TEXTO(1)},
    PosiblesEstadoPrevio {TEXTO(255)}
)
