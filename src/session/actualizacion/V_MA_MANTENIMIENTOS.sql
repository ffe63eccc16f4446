-- Equipment under a maintenance plan: hours counter, last maintenance and
-- the next three.
CREATE TABLE IF NOT EXISTS V_MA_MANTENIMIENTOS (
    CODIGO {TEXTO(25)} NOT NULL PRIMARY KEY,
    DESCRIPCION {TEXTO(100)},
    CUENTA {TEXTO(15)},
    IDMantenimiento {TEXTO(25)},
    HsActuales {ENTERO} DEFAULT 0,
    FhUltimoMantenimiento {FECHA},
    TUltMantenimiento {TEXTO(50)},
    UltimaSecuencia {ENTERO} DEFAULT 0,
    FHProximoMantenimiento {FECHA},
    TProxMantenimiento1 {TEXTO(50)},
    FHProximoMantenimiento2 {FECHA},
    TProxMantenimiento2 {TEXTO(50)},
    FHProximoMantenimiento3 {FECHA},
    TProxMantenimiento3 {TEXTO(50)}
)
GO
-- The maintenance programmes: the steps of one programme code, by SECUENCIA.
-- A step is due within a range of hours, at an hour mark or every so many
-- hours or months; an empty value is no condition.
CREATE TABLE IF NOT EXISTS MA_PROGRAMACION_MANTENIMIENTO (
    ID {ID},
    CODIGO {TEXTO(25)} NOT NULL,
    SECUENCIA {ENTERO} NOT NULL,
    ACTIVO {BIT} DEFAULT 1,
    MANTENIMIENTO {TEXTO(50)},
    HSDESDE {TEXTO(20)},
    HSHASTA {TEXTO(20)},
    ALAS {TEXTO(20)},
    CADAHS {TEXTO(20)},
    CADAMES {TEXTO(20)},
    UNIQUE (CODIGO, SECUENCIA)
)
