-- The ID is the row's own number only as INTEGER PRIMARY KEY on a table with
-- row numbers and no other column in its key: declared DESC, part of a key
-- of two columns or on a table WITHOUT ROWID, it is an ordinary column that
-- nothing fills, and every movement recorded would have no ID. The start
-- stops with the reason: the table cannot get one without being made again.
CREATE TABLE esquema_comprobacion (falta INTEGER);
CREATE TRIGGER esquema_comprobacion_id BEFORE INSERT ON esquema_comprobacion
BEGIN
    SELECT RAISE(ABORT, 'La tabla V_MV_STATUS no tiene su columna ID como número de fila
que da la base de datos (ID INTEGER PRIMARY KEY): sin ella no se sabe cuál de dos movimientos
de estado del mismo minuto es el último. Haga la tabla de nuevo con esa columna y vuelva a
iniciar el programa.');
END;
INSERT INTO esquema_comprobacion (falta)
    SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM pragma_table_info('V_MV_STATUS')
                               WHERE lower(name) = 'id' AND pk = 1 AND upper(type) = 'INTEGER')
               OR EXISTS (SELECT 1 FROM pragma_table_info('V_MV_STATUS') WHERE pk = 2)
               OR EXISTS (SELECT 1 FROM pragma_index_list('V_MV_STATUS') WHERE origin = 'pk');
DROP TABLE esquema_comprobacion;
