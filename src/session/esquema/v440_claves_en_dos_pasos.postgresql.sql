-- The login check in two steps. Checked in one call, an answer was judged
-- in the caller's transaction, and a caller who rolled that back had the
-- challenge back to answer again, its failed try uncounted. Now the answer
-- is handed in by one step, which spends the challenge (a challenge counts
-- as a failed try until the password is proved), and judged by a later one,
-- which takes only an answer whose hand-in was committed: no rollback gives
-- back a challenge whose answer was judged, nor the failed try.
--
-- A challenge's row keeps the answer handed in, the transaction and the
-- moment of the hand-in and the login that handed it in.
ALTER TABLE public.tarvisol_retos_clave ADD COLUMN IF NOT EXISTS prueba text,
    ADD COLUMN IF NOT EXISTS nueva text, ADD COLUMN IF NOT EXISTS entrega bigint,
    ADD COLUMN IF NOT EXISTS entregado timestamptz, ADD COLUMN IF NOT EXISTS login text;

-- The turn of user `p_id` (named `p_nombre`) in the login check: one check
-- of a user at a time, until the caller's transaction ends. When the wait
-- runs out (the session's lock time-out) the server's log names the session
-- that holds the turn, and the caller gets the lock time-out.
CREATE OR REPLACE FUNCTION public.tarvisol_turno_clave(p_id integer, p_nombre text) RETURNS void
    LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog, pg_temp AS '
DECLARE
    v_quien text;
BEGIN
    PERFORM pg_advisory_xact_lock(7420515, p_id);
EXCEPTION WHEN lock_not_available THEN
    SELECT string_agg(format(''%s (login %s)'', l.pid, a.usename), '', '') INTO v_quien
    FROM pg_locks l LEFT JOIN pg_stat_activity a ON a.pid = l.pid
    WHERE l.locktype = ''advisory'' AND l.granted AND l.classid = 7420515
      AND l.objid = p_id AND l.objsubid = 2
      AND l.database = (SELECT d.oid FROM pg_database d WHERE d.datname = current_database());
    RAISE LOG ''tarvisol: comprobación de la clave del usuario % sin hacer (login %): la retiene la sesión %'',
        p_nombre, session_user, COALESCE(v_quien, ''?'');
    RAISE;
END';

-- A challenge for the password of user `p_nombre` of program `p_sistema`:
-- the salt and iterations of the stored hash ("pbkdf2-sha256$<iterations>$
-- <salt>", empty for a password in the old scrambled form) and a text
-- handed in once, within half a minute, by this session, and only once the
-- transaction that asked for it was committed. Each challenge counts as a
-- failed try until the password is proved, and goes to the server's log
-- with the login that asked; after five in a quarter of an hour the user is
-- refused (bloqueado) until a quarter of an hour passed since the last. No
-- such user, no row.
CREATE OR REPLACE FUNCTION public.tarvisol_reto_clave(p_nombre text, p_sistema text)
    RETURNS TABLE (sal text, reto text, bloqueado boolean)
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS '
DECLARE
    v_id integer;
    v_guardada text;
    v_fallos integer := 0;
    v_ultimo timestamptz;
    v_reto text;
BEGIN
    SELECT u.id, btrim(COALESCE(u.password::text, '''')) INTO v_id, v_guardada
    FROM public.ta_usuarios u
    WHERE lower(u.nombre::text) = lower(p_nombre) AND lower(u.sistema::text) = lower(p_sistema)
    ORDER BY u.id LIMIT 1;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    PERFORM public.tarvisol_turno_clave(v_id, p_nombre);
    SELECT f.fallos, f.ultimo INTO v_fallos, v_ultimo
    FROM public.tarvisol_fallos_clave f WHERE f.usuario = v_id;
    IF NOT FOUND OR v_ultimo <= clock_timestamp() - interval ''15 minutes'' THEN
        v_fallos := 0;
    ELSIF v_fallos >= 5 THEN
        RAISE LOG ''tarvisol: comprobación de la clave del usuario % rechazada (login %): % intentos fallidos'',
            p_nombre, session_user, v_fallos;
        RETURN QUERY SELECT NULL::text, NULL::text, true;
        RETURN;
    END IF;
    INSERT INTO public.tarvisol_fallos_clave AS f (usuario, fallos, ultimo)
    VALUES (v_id, v_fallos + 1, clock_timestamp())
    ON CONFLICT (usuario) DO UPDATE SET fallos = excluded.fallos, ultimo = excluded.ultimo;
    RAISE LOG ''tarvisol: reto de la clave del usuario % (login %), intento fallido % de 5 hasta que la clave se compruebe'',
        p_nombre, session_user, v_fallos + 1;
    DELETE FROM public.tarvisol_retos_clave r WHERE r.emitido < clock_timestamp() - interval ''2 minutes'';
    v_reto := replace(gen_random_uuid()::text || gen_random_uuid()::text, ''-'', '''');
    INSERT INTO public.tarvisol_retos_clave (valor, usuario, transaccion, emitido, pid)
    VALUES (v_reto, v_id, txid_current(), clock_timestamp(), pg_backend_pid());
    RETURN QUERY SELECT CASE WHEN v_guardada LIKE ''pbkdf2-sha256$%''
                   THEN array_to_string((string_to_array(v_guardada, ''$''))[1:3], ''$'')
                   ELSE '''' END, v_reto, false;
END';

-- Hands in `p_prueba` as the answer to the challenge `p_reto` (and `p_nueva`,
-- the hash that replaces a password in the old scrambled form): true when
-- the challenge was this session's, committed, within its half minute and
-- not handed in yet, which it then is (it still counts as a failed try).
-- An answer to any other challenge (one handed in already, another
-- session's, one not committed or too old, none) is a failed try of its
-- own, and goes to the server's log. Nothing is judged here; the step must
-- be committed before its answer is judged.
CREATE OR REPLACE FUNCTION public.tarvisol_entrega_clave(
    p_nombre text, p_sistema text, p_reto text, p_prueba text, p_nueva text) RETURNS boolean
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS '
DECLARE
    v_id integer;
    v_fallos integer;
BEGIN
    SELECT u.id INTO v_id
    FROM public.ta_usuarios u
    WHERE lower(u.nombre::text) = lower(p_nombre) AND lower(u.sistema::text) = lower(p_sistema)
    ORDER BY u.id LIMIT 1;
    IF NOT FOUND THEN
        RETURN false;
    END IF;
    UPDATE public.tarvisol_retos_clave r
    SET prueba = COALESCE(p_prueba, ''''), nueva = p_nueva, entrega = txid_current(),
        entregado = clock_timestamp(), login = session_user::text
    WHERE r.valor = p_reto AND r.usuario = v_id AND r.pid = pg_backend_pid()
      AND r.entrega IS NULL AND r.emitido >= clock_timestamp() - interval ''30 seconds''
      AND txid_status(r.transaccion) IS NOT DISTINCT FROM ''committed'';
    IF FOUND THEN
        RETURN true;
    END IF;
    INSERT INTO public.tarvisol_fallos_clave AS f (usuario, fallos, ultimo)
    VALUES (v_id, 1, clock_timestamp())
    ON CONFLICT (usuario) DO UPDATE
    SET fallos = CASE WHEN f.ultimo <= clock_timestamp() - interval ''15 minutes'' THEN 1
                      ELSE f.fallos + 1 END,
        ultimo = excluded.ultimo
    RETURNING f.fallos INTO v_fallos;
    RAISE LOG ''tarvisol: respuesta sin reto válido para el usuario % (login %), intento fallido % de 5'',
        p_nombre, session_user, v_fallos;
    RETURN false;
END';

-- Whether the answer handed in to the challenge `p_reto` by this login, in
-- a transaction that was committed within the last half minute, is right:
-- HMAC-SHA-256 of the challenge with the key the typed password gives (the
-- hash's own key, or the old scrambled form), in base64. Every judgement
-- waits a second first, one of a user at a time, and a wrong one, or one
-- with no such answer, goes to the server's log. A right one ends the
-- count of failed tries; a match on the old form stores the hash handed in,
-- whose key comes masked with HMAC-SHA-256 of "nueva:" and the challenge
-- under the old key. A match makes the user one of this session's.
CREATE OR REPLACE FUNCTION public.tarvisol_juzga_clave(
    p_nombre text, p_sistema text, p_reto text) RETURNS boolean
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS '
DECLARE
    v_id integer;
    v_guardada text;
    v_entrega bigint;
    v_entregado timestamptz;
    v_prueba text;
    v_nueva text;
    v_clave bytea;
    v_partes text[];
    v_bytes bytea;
    v_ficha text;
BEGIN
    SELECT u.id, btrim(COALESCE(u.password::text, '''')) INTO v_id, v_guardada
    FROM public.ta_usuarios u
    WHERE lower(u.nombre::text) = lower(p_nombre) AND lower(u.sistema::text) = lower(p_sistema)
    ORDER BY u.id LIMIT 1;
    IF NOT FOUND THEN
        RETURN false;
    END IF;
    PERFORM public.tarvisol_turno_clave(v_id, p_nombre);
    PERFORM pg_sleep(1);
    DELETE FROM public.tarvisol_retos_clave r
    WHERE r.valor = p_reto AND r.usuario = v_id AND r.entrega IS NOT NULL
      AND r.login = session_user::text
    RETURNING r.entrega, r.entregado, r.prueba, r.nueva
    INTO v_entrega, v_entregado, v_prueba, v_nueva;
    IF v_guardada LIKE ''pbkdf2-sha256$%$%$%'' THEN
        v_clave := decode((string_to_array(v_guardada, ''$''))[4], ''base64'');
    ELSE
        v_clave := convert_to(v_guardada, ''UTF8'');
    END IF;
    IF v_entrega IS NULL OR v_entregado < clock_timestamp() - interval ''30 seconds''
       OR txid_status(v_entrega) IS DISTINCT FROM ''committed''
       OR encode(public.tarvisol_hmac(v_clave, convert_to(p_reto, ''UTF8'')), ''base64'')
          IS DISTINCT FROM v_prueba THEN
        RAISE LOG ''tarvisol: clave incorrecta del usuario % (login %)'', p_nombre, session_user;
        RETURN false;
    END IF;
    DELETE FROM public.tarvisol_fallos_clave f WHERE f.usuario = v_id;
    IF v_guardada NOT LIKE ''pbkdf2-sha256$%'' AND v_nueva LIKE ''pbkdf2-sha256$%$%$%'' THEN
        v_partes := string_to_array(v_nueva, ''$'');
        v_bytes := decode(v_partes[4], ''base64'');
        IF length(v_bytes) = 32 THEN
            v_bytes := public.tarvisol_xor(v_bytes,
                public.tarvisol_hmac(v_clave, convert_to(''nueva:'' || p_reto, ''UTF8'')));
            UPDATE public.ta_usuarios SET password = array_to_string(v_partes[1:3], ''$'')
                || ''$'' || encode(v_bytes, ''base64'')
            WHERE id = v_id;
        END IF;
    END IF;
    -- The session keeps a mark only it knows; the server keeps the users it
    -- proved under that mark while the session lasts.
    v_ficha := current_setting(''tarvisol.ficha_sesion'', true);
    IF v_ficha IS NULL OR NOT EXISTS (SELECT 1 FROM public.tarvisol_sesiones_usuario s
                                      WHERE s.ficha = v_ficha AND s.pid = pg_backend_pid()) THEN
        v_ficha := replace(gen_random_uuid()::text || gen_random_uuid()::text, ''-'', '''');
        PERFORM set_config(''tarvisol.ficha_sesion'', v_ficha, false);
    END IF;
    DELETE FROM public.tarvisol_sesiones_usuario s
    WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid = s.pid);
    INSERT INTO public.tarvisol_sesiones_usuario (ficha, pid, usuario)
    VALUES (v_ficha, pg_backend_pid(), v_id) ON CONFLICT DO NOTHING;
    RETURN true;
END';

-- The check in one call goes.
DROP FUNCTION IF EXISTS public.tarvisol_comprueba_clave(text, text, text, text, text);

REVOKE EXECUTE ON FUNCTION public.tarvisol_turno_clave(integer, text),
    public.tarvisol_reto_clave(text, text),
    public.tarvisol_entrega_clave(text, text, text, text, text),
    public.tarvisol_juzga_clave(text, text, text) FROM PUBLIC;
