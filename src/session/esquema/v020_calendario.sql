-- Calendar events and recurrence patterns, with the program's own columns that
-- tie an event to a customer account, a maintenance plan, a voucher and an
-- agenda.
CREATE TABLE CalendarEvents (
    EventID {ID},
    Subject {TEXTO(255)},
    Location {TEXTO(255)},
    Body {MEMO},
    IsMeeting {ENTERO} DEFAULT 0,
    IsPrivate {ENTERO} DEFAULT 0,
    LabelID {ENTERO} DEFAULT 0,
    BusyStatus {ENTERO} DEFAULT 0,
    ImportanceLevel {ENTERO} DEFAULT 0,
    StartDateTime {FECHA},
    EndDateTime {FECHA},
    IsAllDayEvent {ENTERO} DEFAULT 0,
    IsReminder {ENTERO} DEFAULT 0,
    ReminderMinutesBeforeStart {ENTERO} DEFAULT 0,
    RemainderSoundFile {TEXTO(255)},
    RecurrenceState {ENTERO} DEFAULT 0,
    RecurrencePatternID {ENTERO} DEFAULT 0,
    RExceptionStartTimeOrig {FECHA},
    RExceptionEndTimeOrig {FECHA},
    ISRecurrenceExceptionDeleted {ENTERO} DEFAULT 0,
    CustomPropertiesXMLData {MEMO},
    CustomIconsIDs {MEMO},
    ScheduleID {ENTERO} DEFAULT 0,
    NombreAgenda {TEXTO(50)},
    TC {TEXTO(4)},
    IdComprobante {TEXTO(50)},
    Mantenimiento {TEXTO(25)},
    Cuenta {TEXTO(20)}
);
CREATE INDEX IX_CalendarEvents_Inicio ON CalendarEvents (StartDateTime);
CREATE INDEX IX_CalendarEvents_Patron ON CalendarEvents (RecurrencePatternID);
CREATE INDEX IX_CalendarEvents_Comprobante ON CalendarEvents (TC, IdComprobante);

CREATE TABLE CalendarRecurrencePatterns (
    RecurrencePatternID {ID},
    MasterEventID {ENTERO} DEFAULT 0,
    EventStartTime {FECHA},
    EventDuration {ENTERO} DEFAULT 0,
    PatternStartDate {FECHA},
    PatternEndMethod {ENTERO} DEFAULT 2,
    PatternEndDate {FECHA},
    PatternEndAfterOccurrences {ENTERO} DEFAULT 0,
    OptionsData1 {ENTERO} DEFAULT 0,
    OptionsData2 {ENTERO} DEFAULT 0,
    OptionsData3 {ENTERO} DEFAULT 0,
    OptionsData4 {ENTERO} DEFAULT 0,
    CustomPropertiesXMLData {MEMO}
);
