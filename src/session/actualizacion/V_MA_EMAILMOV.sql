-- The log of e-mails sent.
CREATE TABLE IF NOT EXISTS V_MA_EMAILMOV (
    ID {ID},
    De {TEXTO(255)},
    Para {MEMO},
    Asunto {TEXTO(255)},
    Mensaje {MEMO},
    Adjunto {MEMO},
    CodigoActivador {TEXTO(255)},
    FechaHora {FECHA},
    Usuario {TEXTO(50)},
    TC {TEXTO(4)},
    IdComprobante {TEXTO(13)},
    Status {MEMO},
    Cuenta {TEXTO(15)},
    CuentaEmail {TEXTO(255)},
    Tipo {TEXTO(50)},
    ContestadoPor {TEXTO(50)},
    UIDL {TEXTO(255)}
)
