-- The log of what was done to each voucher (added, changed, deleted), by
-- whom, from which workstation and program; the origin complement of a
-- voucher made from another; the charges applied to an account; and the
-- ordered and applied quantities per article of a voucher, from which the
-- quantity still pending delivery follows.
CREATE TABLE V_MV_CPTEACCIONES (
    ID {ID},
    TC {TEXTO(4)} NOT NULL,
    IdComprobante {TEXTO(13)} NOT NULL,
    IdComplemento {ENTERO} NOT NULL,
    Tipo_accion {TEXTO(1)} NOT NULL,
    FECHAHORA {FECHA} NOT NULL,
    Usuario {TEXTO(50)},
    PC {TEXTO(50)},
    SYSTEMUSER {TEXTO(50)},
    NUMEROASIENTO {DECIMAL(18,4)} DEFAULT 0
);
CREATE INDEX IX_V_MV_CPTEACCIONES_CPTE ON V_MV_CPTEACCIONES (TC, IdComprobante, IdComplemento);

ALTER TABLE V_MV_CPTE ADD COLUMN COMPLEMENTOORIGEN {ENTERO} DEFAULT 0;
CREATE INDEX IX_V_MV_CPTE_ORIGEN ON V_MV_CPTE (TCORIGEN, COMPROBANTEORIGEN);

CREATE TABLE V_MV_CargosAplicados (
    ID {ID},
    CUENTA {TEXTO(20)} NOT NULL,
    TC {TEXTO(4)},
    IDCOMPROBANTE {TEXTO(13)},
    IDCOMPLEMENTO {ENTERO} DEFAULT 0,
    FECHA {FECHA},
    SALDO {MONEDA} DEFAULT 0
);
CREATE INDEX IX_V_MV_CargosAplicados_CUENTA ON V_MV_CargosAplicados (CUENTA);

-- Ordered quantity of each article of a voucher.
CREATE VIEW VT_V_MV_CPTEINSUMOS_CONS2 AS
SELECT TC, IDCOMPROBANTE, IDARTICULO, SUM(CANTIDAD) AS Cantidad
FROM V_MV_CPTEINSUMOS
GROUP BY TC, IDCOMPROBANTE, IDARTICULO;

-- Stock moved by vouchers made from another, under the origin voucher: the
-- quantity applied to it, whichever way the goods went.
CREATE VIEW VT_V_MV_Stock_Cons AS
SELECT TC_ORIGEN AS TC, IDCOMPROBANTE_ORIGEN AS IDCOMPROBANTE, IDARTICULO,
    ABS(CANTIDAD) AS CANTIDAD
FROM V_MV_STOCK
WHERE TC_ORIGEN IS NOT NULL;
