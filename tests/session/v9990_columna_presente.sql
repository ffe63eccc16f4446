-- A step written after the start-up upgrade had added one of its columns to
-- older databases: that column is found and the rest of the step runs.
ALTER TABLE V_MV_CPTE ADD COLUMN IDREPARTO {ENTERO} DEFAULT 0;
ALTER TABLE V_MV_CPTE ADD COLUMN ColumnaDePrueba {ENTERO} DEFAULT 7;
