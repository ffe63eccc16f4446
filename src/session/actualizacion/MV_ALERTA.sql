-- Account alerts: the message shown when an active alert's account is chosen.
CREATE TABLE IF NOT EXISTS MV_ALERTA (
    ID {ID},
    CUENTA {TEXTO(15)} NOT NULL,
    ACTIVO {BIT} DEFAULT 1,
    Mensaje {MEMO},
    FECHAHORA {FECHA},
    USUARIO {TEXTO(50)}
)
GO
CREATE INDEX IF NOT EXISTS IX_MV_ALERTA_CUENTA ON MV_ALERTA (CUENTA)
