-- The e-mail window's recipient lookup: the addresses of the accounts'
-- contacts and of the accounts themselves, with the account's name.
CREATE VIEW vt_e_mail AS
SELECT c.Codigo AS cuenta, c.Descripcion AS razonsocial, k.Nombre AS contacto, k.eMail AS email
FROM MA_CONTACTOS k JOIN MA_CUENTAS c ON c.Codigo = k.CuentaRel
WHERE k.eMail IS NOT NULL AND TRIM(k.eMail) <> ''
UNION
SELECT c.Codigo, c.Descripcion, '', a.mail
FROM MA_CUENTASADIC a JOIN MA_CUENTAS c ON c.Codigo = a.CODIGO
WHERE a.mail IS NOT NULL AND TRIM(a.mail) <> '';

-- Voucher types once per code, as the e-mail events editor lists them.
CREATE VIEW VT_TA_CPTE AS
SELECT CODIGO, MIN(DESCRIPCION) AS DESCRIPCION, MIN(SISTEMA) AS SISTEMA
FROM V_TA_CPTE GROUP BY CODIGO;
