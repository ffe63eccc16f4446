-- The turn of user `p_id` (named `p_nombre`) in the login check: one check
-- of a user at a time, until the caller's transaction ends. When the wait
-- runs out (the session's lock time-out) the server's log names what holds
-- the turn: a session (its process and login) or a prepared transaction
-- (its name and owner), which outlives its session until it is committed
-- or rolled back; and the caller gets the lock time-out.
CREATE OR REPLACE FUNCTION public.tarvisol_turno_clave(p_id integer, p_nombre text) RETURNS void
    LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog, pg_temp AS '
DECLARE
    v_quien text;
BEGIN
    PERFORM pg_advisory_xact_lock(7420515, p_id);
EXCEPTION WHEN lock_not_available THEN
    SELECT string_agg(CASE WHEN l.pid IS NOT NULL
                           THEN format(''la sesión %s (login %s)'', l.pid, a.usename)
                           ELSE COALESCE((SELECT format(''la transacción preparada %s (login %s)'',
                                   quote_literal(regexp_replace(p.gid, ''[[:cntrl:]]'', ''?'', ''g'')),
                                   p.owner)
                               FROM pg_locks t JOIN pg_prepared_xacts p ON p.transaction = t.transactionid
                               WHERE t.pid IS NULL AND t.locktype = ''transactionid''
                                 AND t.virtualtransaction = l.virtualtransaction LIMIT 1),
                               ''una transacción preparada'') END, '', '') INTO v_quien
    FROM pg_locks l LEFT JOIN pg_stat_activity a ON a.pid = l.pid
    WHERE l.locktype = ''advisory'' AND l.granted AND l.classid = 7420515
      AND l.objid = p_id AND l.objsubid = 2
      AND l.database = (SELECT d.oid FROM pg_database d WHERE d.datname = current_database());
    RAISE LOG ''tarvisol: comprobación de la clave del usuario % sin hacer (login %): la retiene %'',
        p_nombre, session_user, COALESCE(v_quien, ''?'');
    RAISE;
END';

-- The check in one call, as a workstation of the release before the check
-- in two steps still makes it after its challenge: nothing is judged. The
-- challenge, when it was this session's and not handed in, goes, and so
-- does the failed try it counted; the server's log and the caller are told
-- to update the program.
CREATE OR REPLACE FUNCTION public.tarvisol_comprueba_clave(
    p_nombre text, p_sistema text, p_reto text, p_prueba text, p_nueva text) RETURNS boolean
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS '
DECLARE
    v_id integer;
BEGIN
    SELECT u.id INTO v_id
    FROM public.ta_usuarios u
    WHERE lower(u.nombre::text) = lower(p_nombre) AND lower(u.sistema::text) = lower(p_sistema)
    ORDER BY u.id LIMIT 1;
    IF FOUND THEN
        DELETE FROM public.tarvisol_retos_clave r
        WHERE r.valor = p_reto AND r.usuario = v_id AND r.pid = pg_backend_pid()
          AND r.entrega IS NULL;
        IF FOUND THEN
            UPDATE public.tarvisol_fallos_clave f SET fallos = greatest(f.fallos - 1, 0)
            WHERE f.usuario = v_id;
        END IF;
    END IF;
    RAISE WARNING ''tarvisol: la clave del usuario % no se comprobó (login %): el puesto usa una versión anterior del programa; actualice el programa'',
        p_nombre, session_user;
    RETURN false;
END';

REVOKE EXECUTE ON FUNCTION public.tarvisol_turno_clave(integer, text),
    public.tarvisol_comprueba_clave(text, text, text, text, text) FROM PUBLIC;
