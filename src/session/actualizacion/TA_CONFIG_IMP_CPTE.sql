-- Printing of vouchers per type, letter and workstation: printer, copies,
-- lines per sheet and destination.
CREATE TABLE IF NOT EXISTS TA_CONFIG_IMP_CPTE (
    ID {ID},
    TC {TEXTO(4)} NOT NULL,
    LETRA {TEXTO(1)},
    USUARIO {TEXTO(100)},
    Impresora {TEXTO(255)},
    CantCopias {ENTERO} DEFAULT 1,
    CantLineas {ENTERO} DEFAULT 0,
    DestinoDefault {TEXTO(50)}
)
GO
CREATE INDEX IF NOT EXISTS IX_TA_CONFIG_IMP_CPTE_TC ON TA_CONFIG_IMP_CPTE (TC, LETRA)
