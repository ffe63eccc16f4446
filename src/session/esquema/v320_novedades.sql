-- Notices about customers, with their follow-up. The upgrade script of older
-- databases creates the same table.
CREATE TABLE IF NOT EXISTS MV_AGENDANOVEDADES (
    ID {ID},
    Numero {ENTERO},
    Unegocio {TEXTO(4)},
    FECHAHORA {FECHA},
    USUARIO {TEXTO(50)},
    PARA {TEXTO(50)},
    CUENTA {TEXTO(15)},
    IDTAREA {TEXTO(4)},
    DETALLE {MEMO},
    ADJUNTO {TEXTO(255)},
    INICIO {FECHA},
    TIEMPO {ENTERO} DEFAULT 0,
    CodigoEstado {TEXTO(4)},
    PRIORIDAD {ENTERO} DEFAULT 2,
    CodigoMant {TEXTO(25)}
);
CREATE INDEX IF NOT EXISTS IX_MV_AGENDANOVEDADES_FECHA ON MV_AGENDANOVEDADES (FECHAHORA);
