-- The worked-time rows take their number from the identity of
-- V_MV_DIARIOS. Rows another program numbered itself may stand where its
-- next numbers fall, and the row then fails on a number already taken.
-- This moves the identity past the run of taken numbers that begins at its
-- next value, and only forward: a user's login, which may not set the
-- sequence (it could set it back, or to its end, and every later row would
-- fail for everyone), calls it and it runs with the tables' owner's
-- rights. Numbers taken further on are left for their turn, so that no row
-- numbered near the end of the range moves the counter there.
CREATE OR REPLACE FUNCTION public.tarvisol_adelanta_diarios() RETURNS void
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS '
DECLARE
    v_secuencia regclass := CAST(pg_get_serial_sequence(''public.v_mv_diarios'', ''iddiario'')
                                 AS regclass);
    v_ultimo bigint := COALESCE(pg_sequence_last_value(v_secuencia), 0);
    v_fin bigint;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM public.v_mv_diarios d
                   WHERE d.iddiario = v_ultimo + 1) THEN
        RETURN;
    END IF;
    SELECT min(d.iddiario) INTO v_fin FROM public.v_mv_diarios d
    WHERE d.iddiario > v_ultimo
      AND NOT EXISTS (SELECT 1 FROM public.v_mv_diarios e
                      WHERE e.iddiario = CAST(d.iddiario AS bigint) + 1);
    -- Another session may have drawn past it meanwhile.
    IF v_fin > COALESCE(pg_sequence_last_value(v_secuencia), 0) THEN
        PERFORM setval(v_secuencia, v_fin);
    END IF;
END';

REVOKE EXECUTE ON FUNCTION public.tarvisol_adelanta_diarios() FROM PUBLIC;
