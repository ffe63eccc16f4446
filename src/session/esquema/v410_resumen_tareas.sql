-- The task summary counts the task lines of the orders by plate and by
-- technician in two reads of the lines: each read walks one of these indexes
-- in its group's order and finds every column it needs there, instead of
-- sorting the whole table's rows.
CREATE INDEX IX_V_MV_CPTETAREAS_RESUMEN ON V_MV_CPTETAREAS (TC, IDCOMPROBANTE, FECHAREALFIN, FECHAESTINICIO, IDTECNICO, IDTECNICO2, IDTAREA);
CREATE INDEX IX_V_MV_CPTETAREAS_TECNICO ON V_MV_CPTETAREAS (TC, IDTECNICO, FECHAREALFIN, FECHAESTINICIO, IDTECNICO2, IDTAREA);
CREATE INDEX IX_V_MV_CPTE_MATRICULA ON V_MV_CPTE (TC, MATRICULA, ANULADA, IDCOMPROBANTE);
