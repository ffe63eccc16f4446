-- Masters of the ERP database that the program reads: business units, cash
-- boxes, voucher types and books, technicians, task types, salespeople and
-- the customers' price class. Codes are stored at width 4, numeric codes
-- right-aligned with blanks ("   1").

CREATE TABLE V_TA_UNIDADNEGOCIO (
    CODIGO {TEXTO(4)} NOT NULL PRIMARY KEY,
    DESCRIPCION {TEXTO(50)},
    PDV {TEXTO(4)},
    usaefc {BIT} DEFAULT 0,
    ruta_reporte {TEXTO(255)}
);

CREATE TABLE V_TA_CAJAS (
    ID {ID},
    IdCaja {TEXTO(4)},
    IdCajas {TEXTO(4)} UNIQUE,
    Descripcion {TEXTO(50)},
    UnidadNegocio {TEXTO(4)}
);

-- Voucher types, one row per type and book ("talonario"). Per letter of
-- "A,B,C,E,R,X,M": default branch, number range, next number and expiry.
CREATE TABLE V_TA_CPTE (
    CODIGO {TEXTO(4)} NOT NULL,
    TALONARIO {ENTERO} NOT NULL DEFAULT 1,
    DESCRIPCION {TEXTO(50)},
    SISTEMA {TEXTO(20)},
    UNEGOCIO {TEXTO(4)},
    LETRAS {TEXTO(20)},
    Modificanumeracion {BIT} DEFAULT 0,
    ES {TEXTO(1)},
    Signo {ENTERO},
    EXTERNO {BIT} DEFAULT 0,
    A_SUC_DEFAULT {ENTERO},
    A_NRO_DESDE {LARGO},
    A_NRO_HASTA {LARGO},
    A_ULTIMO_NRO {LARGO},
    VENCEA {FECHA},
    B_SUC_DEFAULT {ENTERO},
    B_NRO_DESDE {LARGO},
    B_NRO_HASTA {LARGO},
    B_ULTIMO_NRO {LARGO},
    VENCEB {FECHA},
    C_SUC_DEFAULT {ENTERO},
    C_NRO_DESDE {LARGO},
    C_NRO_HASTA {LARGO},
    C_ULTIMO_NRO {LARGO},
    VENCEC {FECHA},
    E_SUC_DEFAULT {ENTERO},
    E_NRO_DESDE {LARGO},
    E_NRO_HASTA {LARGO},
    E_ULTIMO_NRO {LARGO},
    VENCEE {FECHA},
    R_SUC_DEFAULT {ENTERO},
    R_NRO_DESDE {LARGO},
    R_NRO_HASTA {LARGO},
    R_ULTIMO_NRO {LARGO},
    VENCER {FECHA},
    X_SUC_DEFAULT {ENTERO},
    X_NRO_DESDE {LARGO},
    X_NRO_HASTA {LARGO},
    X_ULTIMO_NRO {LARGO},
    VENCEX {FECHA},
    M_SUC_DEFAULT {ENTERO},
    M_NRO_DESDE {LARGO},
    M_NRO_HASTA {LARGO},
    M_ULTIMO_NRO {LARGO},
    VENCEM {FECHA},
    fechahora_modificacion {FECHA},
    PRIMARY KEY (CODIGO, TALONARIO)
);

-- Voucher types and books per system (fallback of the numbering).
CREATE TABLE TA_Comprobantes (
    CODIGO {TEXTO(4)} NOT NULL,
    SISTEMA {TEXTO(20)} NOT NULL,
    TALONARIO {ENTERO} NOT NULL DEFAULT 1,
    DESCRIPCION {TEXTO(50)},
    LETRAS {TEXTO(20)},
    Modificanumeracion {BIT} DEFAULT 0,
    A_SUC_DEFAULT {ENTERO},
    A_NRO_DESDE {LARGO},
    A_NRO_HASTA {LARGO},
    A_ULTIMO_NRO {LARGO},
    VENCEA {FECHA},
    B_SUC_DEFAULT {ENTERO},
    B_NRO_DESDE {LARGO},
    B_NRO_HASTA {LARGO},
    B_ULTIMO_NRO {LARGO},
    VENCEB {FECHA},
    C_SUC_DEFAULT {ENTERO},
    C_NRO_DESDE {LARGO},
    C_NRO_HASTA {LARGO},
    C_ULTIMO_NRO {LARGO},
    VENCEC {FECHA},
    E_SUC_DEFAULT {ENTERO},
    E_NRO_DESDE {LARGO},
    E_NRO_HASTA {LARGO},
    E_ULTIMO_NRO {LARGO},
    VENCEE {FECHA},
    R_SUC_DEFAULT {ENTERO},
    R_NRO_DESDE {LARGO},
    R_NRO_HASTA {LARGO},
    R_ULTIMO_NRO {LARGO},
    VENCER {FECHA},
    X_SUC_DEFAULT {ENTERO},
    X_NRO_DESDE {LARGO},
    X_NRO_HASTA {LARGO},
    X_ULTIMO_NRO {LARGO},
    VENCEX {FECHA},
    M_SUC_DEFAULT {ENTERO},
    M_NRO_DESDE {LARGO},
    M_NRO_HASTA {LARGO},
    M_ULTIMO_NRO {LARGO},
    VENCEM {FECHA},
    fechahora_modificacion {FECHA},
    PRIMARY KEY (CODIGO, SISTEMA, TALONARIO)
);

CREATE TABLE V_TA_TECNICOS (
    IDTECNICO {TEXTO(4)} NOT NULL PRIMARY KEY,
    NOMBRE {TEXTO(50)},
    usuarioasociado {TEXTO(50)},
    EMAIL {TEXTO(100)},
    TELEFONO {TEXTO(50)},
    ValorHora {MONEDA} DEFAULT 0,
    OcultarCliente {BIT} DEFAULT 0
);

-- Task types: estimated time in minutes, hourly values by price class
-- (ValorHora, ValorHora2 to ValorHora8, ValorCosto for class 0), the
-- lists they are enabled for (HabilitarPara: "N" notices, ...) and the data
-- a task of the type asks for when it is finished.
CREATE TABLE V_TA_TAREAS (
    IDTAREA {TEXTO(4)} NOT NULL PRIMARY KEY,
    DESCRIPCION {TEXTO(100)},
    HorasEstimadas {ENTERO} DEFAULT 0,
    ValorHora {MONEDA} DEFAULT 0,
    IDTAREACOMPLEMENTARIA {TEXTO(4)},
    IDTAREACOMPLEMENTARIA1 {TEXTO(4)},
    IDTAREACOMPLEMENTARIA2 {TEXTO(4)},
    IDTAREACOMPLEMENTARIA3 {TEXTO(4)},
    IDTAREACOMPLEMENTARIA4 {TEXTO(4)},
    IDTAREACOMPLEMENTARIA5 {TEXTO(4)},
    IDTAREACOMPLEMENTARIA6 {TEXTO(4)},
    IDTAREACOMPLEMENTARIA7 {TEXTO(4)},
    PideFHPresentacion {BIT} DEFAULT 0,
    PideFHEmision {BIT} DEFAULT 0,
    PideNroExp {BIT} DEFAULT 0,
    PideFHEntrega {BIT} DEFAULT 0,
    CuentaContable {TEXTO(15)},
    PideHs {BIT} DEFAULT 0,
    PideKM {BIT} DEFAULT 0,
    KM {REAL} DEFAULT 0,
    HS {REAL} DEFAULT 0,
    VALORHORA2 {MONEDA},
    VALORHORA3 {MONEDA},
    VALORHORA4 {MONEDA},
    VALORHORA5 {MONEDA},
    VALORHORA6 {MONEDA},
    VALORHORA7 {MONEDA},
    VALORHORA8 {MONEDA},
    ADICIONAL {TEXTO(50)},
    HabilitarPara {TEXTO(4)},
    Segundos {ENTERO} DEFAULT 0,
    ValorCosto {MONEDA} DEFAULT 0,
    ComisionPorc {REAL} DEFAULT 0,
    ComisionImporte {REAL} DEFAULT 0,
    ComisionPorcDest {REAL} DEFAULT 0,
    ComisionImporteDest {REAL} DEFAULT 0,
    PorUd {BIT} DEFAULT 0,
    RetDomicilio {BIT} DEFAULT 0,
    Transmision {ENTERO} DEFAULT 0
);

CREATE TABLE V_TA_VENDEDORES (
    IdVendedor {TEXTO(4)} NOT NULL PRIMARY KEY,
    NOMBRE {TEXTO(50)},
    EMAIL {TEXTO(100)}
);

-- The customer's price class: the hourly value of a task is ValorHora<n> of
-- its type for class n (0: ValorCosto; no row: ValorHora).
CREATE TABLE MA_CUENTASADIC (
    CODIGO {TEXTO(15)} NOT NULL PRIMARY KEY,
    CLASE {ENTERO} DEFAULT 0
);
