-- Work-order schedules: one principal row per schedule (the origin order, by
-- its own IdComprobante) and one row per repetition (by IdComprobanteOrigen
-- and Total_Repeticiones), pending while its IdComprobante is '0'. The
-- upgrade script of older databases creates the same table.
CREATE TABLE IF NOT EXISTS V_MV_CRONOGRAMA (
    ID {ID},
    IdComprobante {TEXTO(13)},
    IdComprobanteOrigen {TEXTO(13)},
    Principal {BIT} DEFAULT 0,
    Frecuencia {TEXTO(1)},
    Cada {ENTERO} DEFAULT 1,
    Repeticiones {ENTERO} DEFAULT 0,
    Total_Repeticiones {ENTERO} DEFAULT 0,
    Fecha_Inicio {FECHA},
    Cuenta {TEXTO(15)},
    CodigoMant {TEXTO(25)},
    Medidas {TEXTO(50)},
    km_inicial {REAL} DEFAULT 0,
    total_kilometros {REAL} DEFAULT 0,
    solodiaslaborables {BIT} DEFAULT 0,
    finalizado {BIT} DEFAULT 0,
    actualizado {BIT} DEFAULT 0,
    usuarios_si_fin {TEXTO(255)}
);
CREATE INDEX IF NOT EXISTS IX_V_MV_CRONOGRAMA_CPTE ON V_MV_CRONOGRAMA (IdComprobante);
CREATE INDEX IF NOT EXISTS IX_V_MV_CRONOGRAMA_ORIGEN ON V_MV_CRONOGRAMA (IdComprobanteOrigen);
