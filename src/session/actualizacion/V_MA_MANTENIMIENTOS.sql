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
CREATE TABLE IF NOT EXISTS MA_PROGRAMACION_MANTENIMIENTO (
    ID {ID},
    CODIGO {TEXTO(25)} NOT NULL,
    SECUENCIA {ENTERO} NOT NULL,
    TIPO {TEXTO(50)},
    HSDESDE {ENTERO} DEFAULT 0,
    HSHASTA {ENTERO} DEFAULT 0,
    CADAHS {ENTERO} DEFAULT 0,
    CADAMESES {ENTERO} DEFAULT 0,
    UNIQUE (CODIGO, SECUENCIA)
)
