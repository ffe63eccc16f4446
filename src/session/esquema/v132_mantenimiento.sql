-- Equipment under a maintenance plan: hours counter, last maintenance and the
-- next three. "Aceite" = '1' keeps the walk of the next maintenances on the
-- step last done. The upgrade script of older databases creates the table
-- without that column.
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
);
ALTER TABLE V_MA_MANTENIMIENTOS ADD Aceite {TEXTO(10)};

-- The maintenance programmes: the steps of one programme code, by SECUENCIA.
-- Each step is due within a range of hours (HSDESDE to HSHASTA), at an hour
-- mark (ALAS) or every CADAHS hours or CADAMES months; an empty value is no
-- condition, so these are texts. The table of the upgrade script (integer
-- columns where 0 meant "none") is taken over into this form.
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
);
CREATE TABLE MA_PROGRAMACION_MANT_NUEVA (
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
);
INSERT INTO MA_PROGRAMACION_MANT_NUEVA
    (CODIGO, SECUENCIA, ACTIVO, MANTENIMIENTO, HSDESDE, HSHASTA, CADAHS, CADAMES)
SELECT CODIGO, SECUENCIA, 1, TIPO,
    CASE WHEN HSDESDE = 0 AND HSHASTA = 0 THEN NULL ELSE CAST(HSDESDE AS VARCHAR(20)) END,
    CASE WHEN HSDESDE = 0 AND HSHASTA = 0 THEN NULL ELSE CAST(HSHASTA AS VARCHAR(20)) END,
    CASE WHEN CADAHS = 0 THEN NULL ELSE CAST(CADAHS AS VARCHAR(20)) END,
    CASE WHEN CADAMESES = 0 THEN NULL ELSE CAST(CADAMESES AS VARCHAR(20)) END
FROM MA_PROGRAMACION_MANTENIMIENTO;
DROP TABLE MA_PROGRAMACION_MANTENIMIENTO;
ALTER TABLE MA_PROGRAMACION_MANT_NUEVA RENAME TO MA_PROGRAMACION_MANTENIMIENTO;

-- What the computation of the next maintenances reads of an equipment, as the
-- recording has just left it.
CREATE VIEW VT_MANTENIMIENTOS_PRO AS
SELECT CODIGO, HsActuales, FhUltimoMantenimiento, Aceite FROM V_MA_MANTENIMIENTOS;
