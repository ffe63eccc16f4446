-- Failed batches, one row each. The base schema holds the table on every
-- database made by the program.
CREATE TABLE IF NOT EXISTS AUX_ERR (
    ID {ID},
    Proceso {TEXTO(100)},
    Fecha {FECHA},
    Error {ENTERO},
    Descripcion {TEXTO(250)},
    SQL {MEMO},
    PC {TEXTO(100)},
    Usuario {TEXTO(100)}
)
