-- The work-order list with technicians ticked (a workstation's usual filter):
-- the pending orders of those technicians in the order the list reads them,
-- instead of walking every pending order to find theirs.
CREATE INDEX IX_V_MV_CPTE_TECNICO ON V_MV_CPTE (TC, IDTECNICO, FINALIZADA, FECHAESTINICIO);
