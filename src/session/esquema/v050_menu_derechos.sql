-- Entries of the suite's main menu: the task code (Clave) that grants each one.
CREATE TABLE TA_MENU (
    ID {ID},
    MENU {TEXTO(20)},
    NOMBRE {TEXTO(100)},
    Clave {TEXTO(20)}
);
CREATE INDEX IX_TA_MENU ON TA_MENU (MENU, NOMBRE);
-- The tasks granted to each user of each program of the suite.
CREATE TABLE TA_TAREAS (
    USUARIO {TEXTO(50)} NOT NULL,
    SISTEMA {TEXTO(20)} NOT NULL,
    TAREA {TEXTO(20)} NOT NULL,
    PRIMARY KEY (USUARIO, SISTEMA, TAREA)
);
