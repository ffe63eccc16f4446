-- Failed batches: one row each, written after the rollback. The program
-- writes these rows and never reads them.
CREATE TABLE AUX_ERR (
    ID {ID},
    Proceso {TEXTO(100)},
    Fecha {FECHA},
    Error {ENTERO},
    Descripcion {TEXTO(250)},
    SQL {MEMO},
    PC {TEXTO(100)},
    Usuario {TEXTO(100)}
);

-- Access log: which machine and user started which program, under which
-- menu entry, and when.
CREATE TABLE CONTROL_ACCESO (
    ID {ID},
    Maquina {TEXTO(100)},
    Usuario {TEXTO(50)},
    Formulario {TEXTO(100)},
    Tarea {TEXTO(100)},
    Ingreso {FECHA},
    NombreUsuario {TEXTO(50)}
);
