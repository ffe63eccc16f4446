-- A business unit's next movement number is its largest plus one, read while
-- the unit's numbering is held (on SQLite, the database's write lock). The
-- unique pair (NROMOV, UNEGOCIO) leads with the number, so that read walked
-- every movement of every unit; led by the unit, it is one index entry.
CREATE INDEX IF NOT EXISTS IX_V_MV_STATUS_UNEGOCIO ON V_MV_STATUS (UNEGOCIO, NROMOV);
