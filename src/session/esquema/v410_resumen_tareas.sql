-- The task summary counts the task lines of the orders by plate and by
-- technician in two reads of the lines: each read walks one of these indexes
-- in its group's order and finds every column it needs there, instead of
-- sorting the whole table's rows. The lines are sought by their order's
-- number first: the type, the same for every work order, would be compared
-- at every step of each search.
CREATE INDEX IX_V_MV_CPTETAREAS_RESUMEN ON V_MV_CPTETAREAS (IDCOMPROBANTE, TC, FECHAREALFIN, FECHAESTINICIO, IDTECNICO, IDTECNICO2, IDTAREA);
CREATE INDEX IX_V_MV_CPTETAREAS_TECNICO ON V_MV_CPTETAREAS (TC, IDTECNICO, FECHAREALFIN, FECHAESTINICIO, IDTECNICO2, IDTAREA);
CREATE INDEX IX_V_MV_CPTE_MATRICULA ON V_MV_CPTE (TC, MATRICULA, ANULADA, IDCOMPROBANTE);
