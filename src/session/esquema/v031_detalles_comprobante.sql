-- Detail rows of vouchers kept beside the header and its tasks: supplies,
-- observations, and the worked-time rows of the daily work.

CREATE TABLE V_MV_CPTEINSUMOS (
    ID {ID},
    TC {TEXTO(4)} NOT NULL,
    IDCOMPROBANTE {TEXTO(13)} NOT NULL,
    IDCOMPLEMENTO {ENTERO} NOT NULL DEFAULT 0,
    SECUENCIA {ENTERO},
    IDARTICULO {TEXTO(25)},
    DESCRIPCION {TEXTO(100)},
    CANTIDAD {DECIMAL(18,4)} DEFAULT 0,
    PRECIO {MONEDA} DEFAULT 0,
    IMPORTE {MONEDA} DEFAULT 0
);
CREATE INDEX IX_V_MV_CPTEINSUMOS_CPTE ON V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO);

CREATE TABLE V_MV_CPTE_OBSERV (
    ID {ID},
    TC {TEXTO(4)} NOT NULL,
    IDCOMPROBANTE {TEXTO(13)} NOT NULL,
    IDCOMPLEMENTO {ENTERO} NOT NULL DEFAULT 0,
    SECUENCIA {ENTERO},
    OBSERVACION {MEMO}
);
CREATE INDEX IX_V_MV_CPTE_OBSERV_CPTE ON V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO);

-- Worked time: one row per finished task (Minutos in the unit of the task's Horas).
CREATE TABLE V_MV_DIARIOS (
    IdDiario {ENTERO} NOT NULL PRIMARY KEY,
    TC {TEXTO(4)},
    IdComprobante {TEXTO(13)},
    IdComplemento {ENTERO} DEFAULT 0,
    Fecha {FECHA},
    Cuenta {TEXTO(15)},
    Matricula {TEXTO(50)},
    IdTecnico {TEXTO(4)},
    IdTecnico2 {TEXTO(4)},
    IDTAREA {TEXTO(4)},
    Descripcion {TEXTO(100)},
    Observaciones {MEMO},
    FechaInicio {FECHA},
    FechaFin {FECHA},
    Minutos {DECIMAL(18,2)} DEFAULT 0,
    Usuario {TEXTO(100)},
    FHPresentacion {FECHA},
    FHEmision {FECHA},
    NroExp {TEXTO(50)},
    FHEntrega {FECHA}
);
CREATE INDEX IX_V_MV_DIARIOS_CPTE ON V_MV_DIARIOS (TC, IdComprobante, IdComplemento);
