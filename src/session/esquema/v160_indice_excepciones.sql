-- The exceptions of a series are looked up by their state and pattern: the
-- calendar's window, a pattern read with its exceptions and the reminders all
-- ask for them so. Exceptions are few among the events: led by the state, the
-- index finds them without reading the rest of the table, however many years
-- it holds (the pattern index alone holds every plain event under pattern 0).
CREATE INDEX IX_CalendarEvents_Excepciones ON CalendarEvents (RecurrenceState, RecurrencePatternID);
