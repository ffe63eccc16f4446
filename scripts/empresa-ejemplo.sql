-- Sample company "Servicios Técnicos del Sur": users, technicians, customers,
-- task types, business units, cash boxes, voucher types and work orders with
-- their tasks over the current month. Loaded once into a new embedded
-- database by scripts/ejecutar.sh (through tarvisol-ejemplo), never by the
-- program. {DIA n HH:MM} is day n of the current month; {PASADO n HH:MM} the
-- same, or the minute of the loading when that is still to come; {USUARIO}
-- the user who runs the program.

-- Business units (unit "   1" comes with the schema upgrade) and cash boxes.
INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION, PDV) VALUES ('   2', 'TALLER CENTRAL', '0002');
UPDATE V_TA_UNIDADNEGOCIO SET DESCRIPCION = 'CASA CENTRAL' WHERE CODIGO = '   1';
INSERT INTO V_TA_CAJAS (IdCaja, IdCajas, Descripcion, UnidadNegocio) VALUES
    ('   1', '   1', 'CAJA CENTRAL', '   1'),
    ('   2', '   2', 'CAJA TALLER', '   2');

-- Users: the one who runs the program, two office clerks and a supervisor.
INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, IDCAJA, UNegocio, MuestraImporteOT) VALUES
    ({USUARIO}, 'RO286DA', 0, '1', '   1', 1),
    ('ana', 'RO286DA', 0, '1', '   1', 1),
    ('carlos', 'RO286DA', 0, '2', '   2', 0),
    ('supervisor', 'RO286DA', 0, '1', '   1', 1);

-- Technicians; the first one is the user who runs the program.
INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE, usuarioasociado, EMAIL, TELEFONO, ValorHora, OcultarCliente) VALUES
    ('   1', 'JUAN PÉREZ', {USUARIO}, 'juan.perez@example.com', '351 555-0101', 5200, 0),
    ('   2', 'MARÍA GÓMEZ', 'ana', 'maria.gomez@example.com', '351 555-0102', 5200, 0),
    ('   3', 'ROBERTO DÍAZ', NULL, 'roberto.diaz@example.com', '351 555-0103', 4800, 0),
    ('   4', 'LUCÍA FERNÁNDEZ', 'carlos', 'lucia.fernandez@example.com', '351 555-0104', 4800, 1);

INSERT INTO V_TA_VENDEDORES (IdVendedor, NOMBRE, EMAIL) VALUES
    ('   1', 'SOFÍA RAMOS', 'sofia.ramos@example.com'),
    ('   2', 'MARTÍN SUÁREZ', 'martin.suarez@example.com');

-- Task types: estimated minutes, hourly value by price class, "N" also for notices.
INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, HorasEstimadas, ValorHora, VALORHORA2, VALORHORA3, ValorCosto, HabilitarPara, PideKM, PideHs) VALUES
    ('   1', 'VISITA TÉCNICA', 60, 6000, 5500, 5000, 3000, 'N', 1, 0),
    ('   2', 'INSTALACIÓN DE EQUIPO', 240, 7500, 7000, 6500, 4000, 'N', 0, 1),
    ('   3', 'MANTENIMIENTO PREVENTIVO', 120, 6500, 6000, 5500, 3500, 'N', 0, 1),
    ('   4', 'REPARACIÓN EN TALLER', 180, 7000, 6500, 6000, 3800, '', 0, 1),
    ('   5', 'CAPACITACIÓN AL CLIENTE', 90, 5000, 4500, 4000, 2500, 'N', 0, 0),
    ('   6', 'LLAMADA DE SEGUIMIENTO', 15, 2000, 2000, 2000, 1000, 'N', 0, 0);

-- Customers and their price class; C0000 is the final consumer the generic
-- work order belongs to.
INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista) VALUES
    ('C0000', 'CONSUMIDOR FINAL', 'CL'),
    ('C0001', 'PANADERÍA LA ESPIGA', 'CL'),
    ('C0002', 'CLÍNICA SAN RAFAEL', 'CL'),
    ('C0003', 'HOTEL DEL LAGO', 'CL'),
    ('C0004', 'ESCUELA N° 25 MANUEL BELGRANO', 'CL'),
    ('C0005', 'SUPERMERCADO EL TRÉBOL', 'CL'),
    ('C0006', 'ESTUDIO CONTABLE ROSSI', 'CL');
INSERT INTO MA_CUENTASADIC (CODIGO, CLASE) VALUES
    ('C0001', 1), ('C0002', 2), ('C0003', 2), ('C0004', 3), ('C0005', 1), ('C0006', 1);

-- The company's settings the daily work reads: its name, address and tax
-- numbers (printouts), the final consumer's account (the first new task
-- makes the generic work order with it).
INSERT INTO TA_CONDIVA (Codigo, DESCRIPCION) VALUES ('   1', 'RESPONSABLE INSCRIPTO');
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO) VALUES
    ('NOMBRE', 'SERVICIOS TÉCNICOS DEL SUR', 'DATOS'),
    ('CALLE', 'AV. COLÓN', 'DATOS'),
    ('NUMERO', '1250', 'DATOS'),
    ('PISO', '', 'DATOS'),
    ('DEPARTAMENTO', '', 'DATOS'),
    ('LOCALIDAD', 'CÓRDOBA', 'DATOS'),
    ('CPOSTAL', '5000', 'DATOS'),
    ('PROVINCIA', 'CÓRDOBA', 'DATOS'),
    ('TELEFONO', '351 555-0100', 'DATOS'),
    ('CONDIVA', '   1', 'DATOS'),
    ('CUIT', '30-71234567-9', 'DATOS'),
    ('NROINGRESOSBRUTOS', '904-123456-7', 'DATOS'),
    ('INICIOACTIVIDADES', '01/03/2015', 'DATOS'),
    ('CUENTACONSUNMIDORFINAL', 'C0000', 'VENTAS');

-- Voucher types: work orders and work requests, one book each (letter X).
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, SISTEMA, UNEGOCIO, LETRAS, Modificanumeracion, EXTERNO,
                       X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO) VALUES
    ('OT', 1, 'ORDEN DE TRABAJO', 'VENTAS', '', 'X', 0, 0, 1, 1, 99999999, 9),
    ('NP', 1, 'SOLICITUD DE TRABAJO', 'VENTAS', '', 'X', 0, 0, 1, 1, 99999999, 3);

-- Work orders over the month: some finished, some started, some pending.
INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, FECHAESTINICIO, FECHAESTFIN,
                       CUENTA, NOMBRE, IDTECNICO, IDVENDEDOR, COMENTARIOS, ANULADA, FINALIZADA, FECHAFINALIZACION,
                       USUARIO, UNEGOCIO) VALUES
    ('OT', '000100000001X', 0, '0001', '00000001', 'X', {DIA 2 08:30}, {DIA 2 09:00}, {DIA 2 12:00},
     'C0001', 'PANADERÍA LA ESPIGA', '   1', '   1', 'El horno no enciende.', 0, 1, {DIA 2 11:45}, {USUARIO}, '   1'),
    ('OT', '000100000002X', 0, '0001', '00000002', 'X', {DIA 4 10:00}, {DIA 5 08:00}, {DIA 5 16:00},
     'C0002', 'CLÍNICA SAN RAFAEL', '   2', '   1', 'Instalar dos equipos de aire acondicionado en consultorios.', 0, 1, {DIA 5 15:30}, 'ana', '   1'),
    ('OT', '000100000003X', 0, '0001', '00000003', 'X', {DIA 7 09:15}, {DIA 9 09:00}, {DIA 9 11:00},
     'C0003', 'HOTEL DEL LAGO', '   3', '   2', 'Mantenimiento preventivo de calderas.', 0, 0, NULL, {USUARIO}, '   1'),
    ('OT', '000100000004X', 0, '0001', '00000004', 'X', {DIA 10 14:00}, {DIA 12 08:30}, {DIA 12 17:30},
     'C0004', 'ESCUELA N° 25 MANUEL BELGRANO', '   1', '   1', 'Revisión de la instalación eléctrica y capacitación al personal.', 0, 0, NULL, 'ana', '   1'),
    ('OT', '000100000005X', 0, '0001', '00000005', 'X', {DIA 14 11:00}, {DIA 16 09:00}, {DIA 16 12:00},
     'C0005', 'SUPERMERCADO EL TRÉBOL', '   4', '   2', 'Cámara de frío con pérdida de temperatura.', 0, 0, NULL, 'carlos', '   2'),
    ('OT', '000100000006X', 0, '0001', '00000006', 'X', {DIA 18 08:00}, {DIA 20 10:00}, {DIA 20 11:00},
     'C0006', 'ESTUDIO CONTABLE ROSSI', '   2', '   1', 'Seguimiento del equipo instalado.', 0, 0, NULL, {USUARIO}, '   1'),
    ('OT', '000100000007X', 0, '0001', '00000007', 'X', {DIA 21 09:00}, {DIA 24 09:00}, {DIA 24 13:00},
     'C0003', 'HOTEL DEL LAGO', '   3', '   2', 'Reparación de bomba de agua en taller.', 0, 0, NULL, 'carlos', '   2'),
    ('OT', '000100000008X', 0, '0001', '00000008', 'X', {DIA 25 16:00}, {DIA 27 08:30}, {DIA 27 12:30},
     'C0001', 'PANADERÍA LA ESPIGA', '   1', '   1', 'Pedido cancelado por el cliente.', 1, 0, NULL, 'ana', '   1'),
    ('NP', '000100000001X', 0, '0001', '00000001', 'X', {DIA 15 10:30}, {DIA 22 09:00}, {DIA 22 12:00},
     'C0002', 'CLÍNICA SAN RAFAEL', '   2', '   1', 'Solicitan presupuesto para mantenimiento mensual.', 0, 0, NULL, 'ana', '   1'),
    ('NP', '000100000002X', 0, '0001', '00000002', 'X', {DIA 19 12:00}, {DIA 28 09:00}, {DIA 28 11:00},
     'C0005', 'SUPERMERCADO EL TRÉBOL', '   4', '   2', 'Ampliación de la cámara de frío.', 0, 0, NULL, 'carlos', '   2');

INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDTAREA, DESCRIPCION, IDTECNICO,
                             FECHAESTINICIO, FECHAESTFIN, FECHAREALFIN, HORAS, PRIORIDAD, USUARIO) VALUES
    ('OT', '000100000001X', 0, 1, '   1', 'VISITA TÉCNICA', '   1', {DIA 2 09:00}, {DIA 2 10:00}, {DIA 2 10:10}, 70, 1, {USUARIO}),
    ('OT', '000100000001X', 0, 2, '   4', 'REPARACIÓN EN TALLER', '   1', {DIA 2 10:15}, {DIA 2 11:45}, {DIA 2 11:45}, 90, 1, {USUARIO}),
    ('OT', '000100000002X', 0, 1, '   2', 'INSTALACIÓN DE EQUIPO', '   2', {DIA 5 08:00}, {DIA 5 12:00}, {DIA 5 12:30}, 270, 2, 'ana'),
    ('OT', '000100000002X', 0, 2, '   2', 'INSTALACIÓN DE EQUIPO', '   2', {DIA 5 13:00}, {DIA 5 15:30}, {DIA 5 15:30}, 150, 2, 'ana'),
    ('OT', '000100000003X', 0, 1, '   3', 'MANTENIMIENTO PREVENTIVO', '   3', {DIA 9 09:00}, {DIA 9 11:00}, NULL, 120, 2, {USUARIO}),
    ('OT', '000100000004X', 0, 1, '   1', 'VISITA TÉCNICA', '   1', {DIA 12 08:30}, {DIA 12 09:30}, {DIA 12 09:40}, 70, 2, 'ana'),
    ('OT', '000100000004X', 0, 2, '   3', 'MANTENIMIENTO PREVENTIVO', '   1', {DIA 12 10:00}, {DIA 12 14:00}, NULL, 240, 2, 'ana'),
    ('OT', '000100000004X', 0, 3, '   5', 'CAPACITACIÓN AL CLIENTE', '   2', {DIA 12 15:00}, {DIA 12 16:30}, NULL, 90, 3, 'ana'),
    ('OT', '000100000005X', 0, 1, '   1', 'VISITA TÉCNICA', '   4', {DIA 16 09:00}, {DIA 16 10:00}, NULL, 60, 1, 'carlos'),
    ('OT', '000100000006X', 0, 1, '   6', 'LLAMADA DE SEGUIMIENTO', '   2', {DIA 20 10:00}, {DIA 20 10:15}, NULL, 15, 3, {USUARIO}),
    ('OT', '000100000007X', 0, 1, '   4', 'REPARACIÓN EN TALLER', '   3', {DIA 24 09:00}, {DIA 24 12:00}, NULL, 180, 2, 'carlos'),
    ('OT', '000100000008X', 0, 1, '   1', 'VISITA TÉCNICA', '   1', {DIA 27 08:30}, {DIA 27 09:30}, NULL, 60, 4, 'ana'),
    ('NP', '000100000001X', 0, 1, '   3', 'MANTENIMIENTO PREVENTIVO', '   2', {DIA 22 09:00}, {DIA 22 11:00}, NULL, 120, 2, 'ana'),
    ('NP', '000100000002X', 0, 1, '   1', 'VISITA TÉCNICA', '   4', {DIA 28 09:00}, {DIA 28 10:00}, NULL, 60, 2, 'carlos');

-- Status history of the work orders (unit "   1" numbers them 1, 2, ...):
-- what has happened, so never dated after the loading.
INSERT INTO V_MV_STATUS (NROMOV, UNEGOCIO, TC, IDCOMPROBANTE, IDTAREA, IDESTADO, FECHAHORA, USUARIO, CUENTA, SECUENCIA, IdTecnico) VALUES
    (1, '   1', 'OT', '000100000001X', '', '   1', {PASADO 2 08:30}, {USUARIO}, 'C0001', 0, '   1'),
    (2, '   1', 'OT', '000100000001X', '', '   2', {PASADO 2 09:00}, {USUARIO}, 'C0001', 0, '   1'),
    (3, '   1', 'OT', '000100000001X', '', '   3', {PASADO 2 11:45}, {USUARIO}, 'C0001', 0, '   1'),
    (4, '   1', 'OT', '000100000002X', '', '   1', {PASADO 4 10:00}, 'ana', 'C0002', 0, '   2'),
    (5, '   1', 'OT', '000100000002X', '', '   3', {PASADO 5 15:30}, 'ana', 'C0002', 0, '   2'),
    (6, '   1', 'OT', '000100000003X', '', '   1', {PASADO 7 09:15}, {USUARIO}, 'C0003', 0, '   3'),
    (7, '   1', 'OT', '000100000004X', '', '   1', {PASADO 10 14:00}, 'ana', 'C0004', 0, '   1'),
    (8, '   1', 'OT', '000100000004X', '', '   2', {PASADO 12 08:30}, 'ana', 'C0004', 0, '   1'),
    (9, '   1', 'OT', '000100000006X', '', '   1', {PASADO 18 08:00}, {USUARIO}, 'C0006', 0, '   2'),
    (10, '   1', 'OT', '000100000008X', '', '   4', {PASADO 26 09:00}, 'ana', 'C0001', 0, '   1'),
    (1, '   2', 'OT', '000100000005X', '', '   1', {PASADO 14 11:00}, 'carlos', 'C0005', 0, '   4'),
    (2, '   2', 'OT', '000100000007X', '', '   1', {PASADO 21 09:00}, 'carlos', 'C0003', 0, '   3');

-- The second order was invoiced.
INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, IDCOMPLEMENTO_ORIGEN) VALUES
    ('FC', '000100000012A', 0, 'OT', '000100000002X', 0);

-- An account alert and a shared agenda.
INSERT INTO MV_ALERTA (CUENTA, ACTIVO, Mensaje, USUARIO) VALUES
    ('C0005', 1, 'Cliente con saldo vencido: consultar con administración antes de enviar técnicos.', 'supervisor');
INSERT INTO MV_AGENDASCOMPARTIDAS (USUARIO, USUARIOCOMPARTIDO) VALUES ('ana', {USUARIO}), ({USUARIO}, 'ana');

-- The user's agenda and the group agenda, with visits tied to work orders.
INSERT INTO CalendarEvents (Subject, Location, Body, LabelID, BusyStatus, StartDateTime, EndDateTime,
        IsAllDayEvent, NombreAgenda, TC, IdComprobante, Cuenta) VALUES
    ('OT 0001-00000003 Mantenimiento preventivo', 'Hotel del Lago', 'Revisar tableros y luminarias.', 1, 2, {DIA 9 09:00}, {DIA 9 11:00}, 0, {USUARIO}, 'OT', '000100000003X', 'C0003'),
    ('OT 0001-00000004 Visita técnica', 'Escuela N° 25', '', 1, 2, {DIA 12 08:30}, {DIA 12 09:30}, 0, {USUARIO}, 'OT', '000100000004X', 'C0004'),
    ('Reunión de coordinación', 'Oficina', 'Planificación de la semana con los técnicos.', 3, 2, {DIA 14 08:00}, {DIA 14 09:00}, 0, 'QUILLON', '', '', ''),
    ('OT 0001-00000005 Visita técnica', 'Supermercado El Trébol', 'Llevar escalera y multímetro.', 1, 2, {DIA 16 09:00}, {DIA 16 10:00}, 0, {USUARIO}, 'OT', '000100000005X', 'C0005'),
    ('Presupuesto cámaras de frío', 'Supermercado El Trébol', '', 4, 1, {DIA 15 11:00}, {DIA 15 12:30}, 0, {USUARIO}, '', '', 'C0005'),
    ('Capacitación de seguridad', 'Sala de reuniones', '', 6, 2, {DIA 17 15:00}, {DIA 17 17:30}, 0, 'QUILLON', '', '', ''),
    ('Llamar a proveedor de repuestos', '', '', 8, 0, {DIA 18 11:30}, {DIA 18 12:00}, 0, {USUARIO}, '', '', ''),
    ('OT 0001-00000006 Llamada de seguimiento', 'Estudio Contable Rossi', '', 1, 2, {DIA 20 10:00}, {DIA 20 10:15}, 0, {USUARIO}, 'OT', '000100000006X', 'C0006'),
    ('Guardia técnica de fin de semana', '', '', 5, 2, {DIA 19 00:00}, {DIA 21 00:00}, 1, 'QUILLON', '', '', ''),
    ('OT 0001-00000008 Visita técnica', 'Panadería La Espiga', '', 1, 2, {DIA 27 08:30}, {DIA 27 09:30}, 0, {USUARIO}, 'OT', '000100000008X', 'C0001');

-- The company's data that every printout heads with (name, address, VAT
-- condition and tax number), under the keys the printing reads. A key another
-- block of this file already sets keeps that value.
INSERT INTO TA_CONDIVA (Codigo, DESCRIPCION) VALUES ('1', 'Responsable Inscripto')
    ON CONFLICT (Codigo) DO NOTHING;
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES
    ('NOMBRE', 'Servicios Técnicos del Sur S.R.L.'),
    ('CALLE', 'Av. Vélez Sarsfield'),
    ('NUMERO', '1450'),
    ('PISO', ''),
    ('DEPARTAMENTO', ''),
    ('LOCALIDAD', 'Córdoba'),
    ('CPOSTAL', '5000'),
    ('PROVINCIA', 'Córdoba'),
    ('TELEFONO', '351 555-0100'),
    ('CONDIVA', '1'),
    ('CUIT', '30-71234567-8'),
    ('NROINGRESOSBRUTOS', '904-123456-7'),
    ('INICIOACTIVIDADES', '01/03/2012')
    ON CONFLICT (CLAVE) DO NOTHING;
