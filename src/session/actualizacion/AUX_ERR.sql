-- The failed-statement rows live in the base schema's AUX_ERR; they are
-- looked for by date.
CREATE INDEX IF NOT EXISTS IX_AUX_ERR_FECHA ON AUX_ERR (FECHA)
