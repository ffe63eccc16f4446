-- Day agenda: the time slots of each agenda (created by the program's
-- JX_CREARAGENDA routine) and the checklist notes, which carry the marker
-- dates 01/01/1949 (pending) and 02/01/1949 (done) in FECHA.
CREATE TABLE MV_AGENDA (
    ID {ID},
    FECHA {FECHA},
    NOMBREAGENDA {TEXTO(50)},
    MENSAJE {MEMO},
    NOTASDELDIA {MEMO},
    FECHAALARMA {FECHA},
    IdProcesoBusqueda {TEXTO(50)},
    IdEntrevista {TEXTO(50)}
);
CREATE INDEX IX_MV_AGENDA_FECHA ON MV_AGENDA (FECHA, NOMBREAGENDA);
