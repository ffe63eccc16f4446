-- The calendar reads the days it shows at once: the events that end on or
-- after the first day and start before the day after the last, in the
-- agendas on show. Ordered by the end, these indexes skip every event that
-- ended before the days shown, however many there are; the start rides along
-- so that events starting after them are dropped inside the index.
CREATE INDEX IX_CalendarEvents_Ventana ON CalendarEvents (NombreAgenda, EndDateTime, StartDateTime);
CREATE INDEX IX_CalendarEvents_Fin ON CalendarEvents (EndDateTime, StartDateTime);
