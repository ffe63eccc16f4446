-- The calendar tables are part of the base schema; the agenda reads them
-- by start time.
CREATE INDEX IF NOT EXISTS IX_CalendarEvents_Inicio ON CalendarEvents (StartDateTime)
