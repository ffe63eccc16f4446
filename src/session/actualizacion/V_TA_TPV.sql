-- Points of sale: the cash box and printer of each terminal.
CREATE TABLE IF NOT EXISTS V_TA_TPV (
    CODIGO {TEXTO(4)} NOT NULL PRIMARY KEY,
    DESCRIPCION {TEXTO(50)},
    UNEGOCIO {TEXTO(4)},
    IdCajas {TEXTO(4)},
    IMPRESORA {TEXTO(255)}
)
