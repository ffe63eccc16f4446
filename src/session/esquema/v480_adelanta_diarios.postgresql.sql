-- The worked-time rows' counter is read as the number it gives next: a
-- sequence never drawn from (as an upgraded database leaves it, restarted
-- past the rows it found) gives its last value itself, one drawn from the
-- number after it. Read as the server's pg_sequence_last_value gives it,
-- a sequence never drawn from would stand at 0, and the run of taken
-- numbers from 1 on would set it back below the numbers it was to give
-- (every later row then failing on a number already taken, or taking one
-- over again). As before, it moves only forward, past the run of taken
-- numbers its next value falls on, and runs with the tables' owner's
-- rights for a user's login, which may not set the sequence.
CREATE OR REPLACE FUNCTION public.tarvisol_adelanta_diarios() RETURNS void
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS '
DECLARE
    v_secuencia regclass := CAST(pg_get_serial_sequence(''public.v_mv_diarios'', ''iddiario'')
                                 AS regclass);
    v_lee text := format(''SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END ''
                         || ''FROM %s'', v_secuencia);
    v_ultimo bigint;
    v_fin bigint;
BEGIN
    EXECUTE v_lee INTO v_ultimo;
    IF NOT EXISTS (SELECT 1 FROM public.v_mv_diarios d
                   WHERE d.iddiario = v_ultimo + 1) THEN
        RETURN;
    END IF;
    SELECT min(d.iddiario) INTO v_fin FROM public.v_mv_diarios d
    WHERE d.iddiario > v_ultimo
      AND NOT EXISTS (SELECT 1 FROM public.v_mv_diarios e
                      WHERE e.iddiario = CAST(d.iddiario AS bigint) + 1);
    -- Another session may have drawn past it meanwhile.
    EXECUTE v_lee INTO v_ultimo;
    IF v_fin > v_ultimo THEN
        PERFORM setval(v_secuencia, v_fin);
    END IF;
END';
