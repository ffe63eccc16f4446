-- The reminders check runs once a minute over the agendas on show. Only rows
-- with a reminder can fall due, and a row's reminder time is its start less
-- its minutes, so these partial indexes hold just those rows: one by start,
-- which the check bounds by "now" plus the largest minutes in use, and one by
-- those minutes, so that the largest is read at once.
CREATE INDEX IX_CalendarEvents_Aviso ON CalendarEvents (StartDateTime) WHERE IsReminder <> 0;
CREATE INDEX IX_CalendarEvents_AvisoMinutos ON CalendarEvents (ReminderMinutesBeforeStart)
    WHERE IsReminder <> 0;
-- The exceptions of the series on show. Every plain event sits under pattern 0
-- in the index by pattern, which makes its statistics promise so many rows per
-- pattern that SQLite reads the whole table instead once there are few series;
-- this index holds the exceptions alone (RecurrenceState 3).
CREATE INDEX IX_CalendarEvents_Excepciones ON CalendarEvents (RecurrencePatternID)
    WHERE RecurrenceState = 3;
