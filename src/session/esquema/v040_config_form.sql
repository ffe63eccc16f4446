-- Per-user values of window controls and list layouts: one row per stored
-- value. Keys are stored cut at their width without filling blanks, so that
-- "=" finds them on every engine; readers take the lowest ID.
CREATE TABLE TA_CONFIG_FORM (
    ID {ID},
    FORMULARIO {TEXTO(100)},
    USUARIO {TEXTO(150)},
    TIPOOBJETO {TEXTO(50)},
    NOMBRE {TEXTO(50)},
    PROPIEDAD {TEXTO(50)},
    DATAFIELD {TEXTO(50)},
    VALOR {MEMO}
);
CREATE INDEX IX_TA_CONFIG_FORM ON TA_CONFIG_FORM (FORMULARIO, USUARIO);
