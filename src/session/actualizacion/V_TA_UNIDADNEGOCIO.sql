-- Business units: point of sale (branch part of voucher numbers), electronic
-- vouchers and the folder of their forms.
CREATE TABLE IF NOT EXISTS V_TA_UNIDADNEGOCIO (
    CODIGO {TEXTO(4)} NOT NULL PRIMARY KEY,
    DESCRIPCION {TEXTO(50)},
    PDV {TEXTO(4)},
    usaefc {BIT} DEFAULT 0,
    ruta_reporte {TEXTO(255)}
)
GO
-- The unit every cash box and user falls back on.
INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION, PDV)
SELECT '   1', 'UNIDAD DE NEGOCIO 1', '0001'
WHERE NOT EXISTS (SELECT 1 FROM V_TA_UNIDADNEGOCIO WHERE CODIGO = '   1')
