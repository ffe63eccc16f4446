-- Automatic e-mail events: which voucher types (CodigoActivador) send what
-- to whom.
CREATE TABLE IF NOT EXISTS V_MA_EMAIL (
    Evento {TEXTO(50)} NOT NULL PRIMARY KEY,
    De {TEXTO(255)},
    Para {TEXTO(255)},
    Asunto {TEXTO(255)},
    Mensaje {MEMO},
    Baja {BIT} DEFAULT 0,
    SinConfirmacion {BIT} DEFAULT 0,
    CodigoActivador {TEXTO(255)}
)
