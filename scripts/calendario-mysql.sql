-- The two tables of a calendar kept in a MySQL or MariaDB database (the
-- calendar's MySQL provider): run once in the database the provider's
-- connection text names. InnoDB keeps a series whole or not at all; the long
-- texts are MEDIUMTEXT (TEXT holds 65,535 bytes). The provider brings tables
-- made by an earlier form of this script up to these when it opens them.
CREATE TABLE IF NOT EXISTS CalendarEvents (
    EventID INT AUTO_INCREMENT PRIMARY KEY,
    Subject VARCHAR(255),
    Location VARCHAR(255),
    Body MEDIUMTEXT,
    IsMeeting INT DEFAULT 0,
    IsPrivate INT DEFAULT 0,
    LabelID INT DEFAULT 0,
    BusyStatus INT DEFAULT 0,
    ImportanceLevel INT DEFAULT 0,
    StartDateTime DATETIME,
    EndDateTime DATETIME,
    IsAllDayEvent INT DEFAULT 0,
    IsReminder INT DEFAULT 0,
    ReminderMinutesBeforeStart INT DEFAULT 0,
    RemainderSoundFile VARCHAR(255),
    RecurrenceState INT DEFAULT 0,
    RecurrencePatternID INT DEFAULT 0,
    RExceptionStartTimeOrig DATETIME,
    RExceptionEndTimeOrig DATETIME,
    ISRecurrenceExceptionDeleted INT DEFAULT 0,
    CustomPropertiesXMLData MEDIUMTEXT,
    CustomIconsIDs MEDIUMTEXT,
    ScheduleID INT DEFAULT 0,
    NombreAgenda VARCHAR(50),
    TC VARCHAR(4),
    IdComprobante VARCHAR(50),
    Mantenimiento VARCHAR(25),
    Cuenta VARCHAR(20),
    INDEX IX_CalendarEvents_Fin (EndDateTime, StartDateTime),
    INDEX IX_CalendarEvents_Patron (RecurrencePatternID)
) ENGINE = InnoDB DEFAULT CHARACTER SET utf8mb4;

CREATE TABLE IF NOT EXISTS CalendarRecurrencePatterns (
    RecurrencePatternID INT AUTO_INCREMENT PRIMARY KEY,
    MasterEventID INT DEFAULT 0,
    EventStartTime DATETIME,
    EventDuration INT DEFAULT 0,
    PatternStartDate DATETIME,
    PatternEndMethod INT DEFAULT 2,
    PatternEndDate DATETIME,
    PatternEndAfterOccurrences INT DEFAULT 0,
    OptionsData1 INT DEFAULT 0,
    OptionsData2 INT DEFAULT 0,
    OptionsData3 INT DEFAULT 0,
    OptionsData4 INT DEFAULT 0,
    CustomPropertiesXMLData MEDIUMTEXT
) ENGINE = InnoDB DEFAULT CHARACTER SET utf8mb4;
