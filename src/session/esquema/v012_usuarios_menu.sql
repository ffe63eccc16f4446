-- The suite's users, one row per user (or group) and program.
CREATE TABLE TA_USUARIOS (
    ID {ID},
    NOMBRE {TEXTO(50)} NOT NULL,
    SISTEMA {TEXTO(20)},
    ESGRUPO {BIT} DEFAULT 0,
    Password {TEXTO(255)},
    IDCAJA {TEXTO(4)},
    UNegocio {TEXTO(4)},
    MuestraImporteOT {BIT} DEFAULT 0,
    sucot {TEXTO(4)},
    letot {TEXTO(1)},
    eMail_Server {TEXTO(100)},
    email_usuario {TEXTO(100)},
    email_Password {TEXTO(255)},
    Email_Nombre {TEXTO(100)},
    email_ServerOtro {TEXTO(100)}
);
CREATE INDEX IX_TA_USUARIOS_NOMBRE ON TA_USUARIOS (NOMBRE);

-- Menu entries of the suite's programs.
CREATE TABLE TA_MENU (
    ID {ID},
    Clave {TEXTO(10)} NOT NULL,
    MENU {TEXTO(20)},
    Proceso {TEXTO(255)},
    Nombre {TEXTO(100)}
);
CREATE INDEX IX_TA_MENU_CLAVE ON TA_MENU (Clave);

-- The menu entries each user has rights to.
CREATE TABLE TA_TAREAS (
    ID {ID},
    USUARIO {TEXTO(50)} NOT NULL,
    SISTEMA {TEXTO(20)},
    TAREA {TEXTO(10)} NOT NULL
);
CREATE INDEX IX_TA_TAREAS_USUARIO ON TA_TAREAS (USUARIO);
