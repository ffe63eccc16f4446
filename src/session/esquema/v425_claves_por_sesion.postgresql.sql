-- Who a session is, for the passwords: the user whose row of ta_usuarios
-- bears the login's name (a name the group may neither change nor insert
-- nor delete: the tables' owner grants it the users' table that way) and
-- each user whose password the session proved in the change of user. The
-- login check answers a one-time challenge, is delayed and counted per
-- user on the server, and each refusal goes to the server's log.
--
-- The state behind them is the tables' owner's alone: no grant reaches it.
CREATE TABLE IF NOT EXISTS public.tarvisol_sesiones_usuario (
    ficha text NOT NULL,
    pid integer NOT NULL,
    usuario integer NOT NULL,
    PRIMARY KEY (ficha, usuario));
CREATE TABLE IF NOT EXISTS public.tarvisol_retos_clave (
    valor text PRIMARY KEY,
    usuario integer NOT NULL,
    transaccion bigint NOT NULL,
    emitido timestamptz NOT NULL,
    pid integer NOT NULL);
CREATE TABLE IF NOT EXISTS public.tarvisol_fallos_clave (
    usuario integer PRIMARY KEY,
    fallos integer NOT NULL,
    ultimo timestamptz NOT NULL);

-- What earlier starts granted on every new table of the schema goes.
CREATE OR REPLACE FUNCTION public.tarvisol_cierra_tablas_propias() RETURNS void
    LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog, pg_temp AS '
DECLARE
    r record;
BEGIN
    FOR r IN SELECT c.relname, a.grantee FROM pg_class c
             JOIN pg_namespace n ON n.oid = c.relnamespace,
             LATERAL aclexplode(c.relacl) a
             WHERE n.nspname = ''public'' AND c.relkind = ''r''
               AND c.relname IN (''tarvisol_sesiones_usuario'', ''tarvisol_retos_clave'',
                                 ''tarvisol_fallos_clave'')
               AND a.grantee <> c.relowner
    LOOP
        EXECUTE format(''REVOKE ALL ON public.%I FROM %s'', r.relname,
            CASE WHEN r.grantee = 0 THEN ''PUBLIC'' ELSE quote_ident(pg_get_userbyid(r.grantee)) END);
    END LOOP;
END';
SELECT public.tarvisol_cierra_tablas_propias();
REVOKE EXECUTE ON FUNCTION public.tarvisol_cierra_tablas_propias() FROM PUBLIC;

-- HMAC-SHA-256, with the server's own hash.
CREATE OR REPLACE FUNCTION public.tarvisol_hmac(p_clave bytea, p_mensaje bytea) RETURNS bytea
    LANGUAGE plpgsql IMMUTABLE STRICT SET search_path = pg_catalog, pg_temp AS '
DECLARE
    k bytea := CASE WHEN length(p_clave) > 64 THEN sha256(p_clave) ELSE p_clave END;
    interior bytea;
    exterior bytea;
BEGIN
    k := k || decode(repeat(''00'', 64 - length(k)), ''hex'');
    interior := k;
    exterior := k;
    FOR i IN 0..63 LOOP
        interior := set_byte(interior, i, get_byte(k, i) # 54);
        exterior := set_byte(exterior, i, get_byte(k, i) # 92);
    END LOOP;
    RETURN sha256(exterior || sha256(interior || p_mensaje));
END';

-- The bytes of `a` each XOR the byte of `b` at its place (as long as `a`).
CREATE OR REPLACE FUNCTION public.tarvisol_xor(a bytea, b bytea) RETURNS bytea
    LANGUAGE plpgsql IMMUTABLE STRICT SET search_path = pg_catalog, pg_temp AS '
DECLARE
    r bytea := a;
BEGIN
    FOR i IN 0..length(a) - 1 LOOP
        r := set_byte(r, i, get_byte(a, i) # get_byte(b, i % length(b)));
    END LOOP;
    RETURN r;
END';

-- Whether the user named `p_nombre` is one of this session's.
CREATE OR REPLACE FUNCTION public.tarvisol_es_de_la_sesion(p_nombre text) RETURNS boolean
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS '
    SELECT lower(btrim(p_nombre)) = lower(session_user::text)
        OR EXISTS (SELECT 1 FROM public.tarvisol_sesiones_usuario s
                   JOIN public.ta_usuarios u ON u.id = s.usuario
                   WHERE s.ficha = current_setting(''tarvisol.ficha_sesion'', true)
                     AND s.pid = pg_backend_pid()
                     AND lower(btrim(u.nombre::text)) = lower(btrim(p_nombre)))';

-- The mail password of the user `p_nombre` when he is the session's. A
-- login that may read the column itself (the tables' owner) gets any user's.
CREATE OR REPLACE FUNCTION public.tarvisol_clave_correo(p_nombre text) RETURNS text
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS '
    SELECT u.email_password::text FROM public.ta_usuarios u
    WHERE lower(u.nombre::text) = lower(p_nombre)
      AND (public.tarvisol_es_de_la_sesion(u.nombre::text)
           OR has_column_privilege(session_user, ''public.ta_usuarios'', ''email_password'', ''SELECT''))
    ORDER BY u.id LIMIT 1';

-- The company's mail password, for a session one of whose users has no
-- mail password of his own, which is when the program sends with the
-- company's.
CREATE OR REPLACE FUNCTION public.tarvisol_clave_correo_empresa()
    RETURNS TABLE (valor text, valoraux text)
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS '
    SELECT c.valor::text, c.valoraux::text FROM public.ta_configuracion c
    WHERE lower(btrim(c.clave::text)) = ''email_password''
      AND (has_column_privilege(session_user, ''public.ta_usuarios'', ''email_password'', ''SELECT'')
           OR EXISTS (SELECT 1 FROM public.ta_usuarios u
                      WHERE public.tarvisol_es_de_la_sesion(u.nombre::text)
                        AND btrim(COALESCE(u.email_password::text, '''')) = ''''))
    LIMIT 1';

-- Writes the company's mail password, as the configuration's writer writes
-- any key; true when written. Only a login that may read the users'
-- passwords (the tables' owner) writes it.
CREATE OR REPLACE FUNCTION public.tarvisol_graba_clave_correo_empresa(
    p_valor text, p_valoraux text, p_grupo text, p_politica integer) RETURNS boolean
    LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS '
    INSERT INTO public.ta_configuracion AS c (clave, valor, valoraux, grupo, politicanegocio)
    SELECT ''EMAIL_PASSWORD'', p_valor, p_valoraux, p_grupo, p_politica
    WHERE has_column_privilege(session_user, ''public.ta_usuarios'', ''email_password'', ''UPDATE'')
    ON CONFLICT (clave) DO UPDATE SET valor = excluded.valor, grupo = excluded.grupo,
        politicanegocio = excluded.politicanegocio,
        valoraux = COALESCE(excluded.valoraux, c.valoraux)
    RETURNING true';

-- A challenge for the password of user `p_nombre` of program `p_sistema`:
-- the salt and iterations of the stored hash ("pbkdf2-sha256$<iterations>$
-- <salt>", empty for a password in the old scrambled form) and a text used
-- once, within half a minute, by this session, and only once the
-- transaction that asked for it was committed. Each challenge counts as a
-- failed try until the password is proved; after five in a quarter of an
-- hour the user is refused (bloqueado) until a quarter of an hour passed
-- since the last. No such user, no row.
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
    PERFORM pg_advisory_xact_lock(7420515, v_id);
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
    DELETE FROM public.tarvisol_retos_clave r WHERE r.emitido < clock_timestamp() - interval ''1 minute'';
    v_reto := replace(gen_random_uuid()::text || gen_random_uuid()::text, ''-'', '''');
    INSERT INTO public.tarvisol_retos_clave (valor, usuario, transaccion, emitido, pid)
    VALUES (v_reto, v_id, txid_current(), clock_timestamp(), pg_backend_pid());
    RETURN QUERY SELECT CASE WHEN v_guardada LIKE ''pbkdf2-sha256$%''
                   THEN array_to_string((string_to_array(v_guardada, ''$''))[1:3], ''$'')
                   ELSE '''' END, v_reto, false;
END';

-- Whether `p_prueba` answers the challenge `p_reto`: HMAC-SHA-256 of the
-- challenge with the key the typed password gives (the hash's own key, or
-- the old scrambled form), in base64. Every check waits a second first, one
-- check of a user at a time, and a wrong one goes to the server's log. A
-- match on the old form stores the hash `p_nueva` brings, whose key comes
-- masked with HMAC-SHA-256 of "nueva:" and the challenge under the old key.
-- A match makes the user one of this session's.
CREATE OR REPLACE FUNCTION public.tarvisol_comprueba_clave(
    p_nombre text, p_sistema text, p_reto text, p_prueba text, p_nueva text) RETURNS boolean
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS '
DECLARE
    v_id integer;
    v_nombre text;
    v_guardada text;
    v_transaccion bigint;
    v_emitido timestamptz;
    v_clave bytea;
    v_partes text[];
    v_nueva bytea;
    v_ficha text;
BEGIN
    SELECT u.id, btrim(u.nombre::text), btrim(COALESCE(u.password::text, ''''))
    INTO v_id, v_nombre, v_guardada
    FROM public.ta_usuarios u
    WHERE lower(u.nombre::text) = lower(p_nombre) AND lower(u.sistema::text) = lower(p_sistema)
    ORDER BY u.id LIMIT 1;
    IF NOT FOUND THEN
        RETURN false;
    END IF;
    PERFORM pg_advisory_xact_lock(7420515, v_id);
    PERFORM pg_sleep(1);
    DELETE FROM public.tarvisol_retos_clave r
    WHERE r.valor = p_reto AND r.usuario = v_id AND r.pid = pg_backend_pid()
    RETURNING r.transaccion, r.emitido INTO v_transaccion, v_emitido;
    IF v_guardada LIKE ''pbkdf2-sha256$%$%$%'' THEN
        v_clave := decode((string_to_array(v_guardada, ''$''))[4], ''base64'');
    ELSE
        v_clave := convert_to(v_guardada, ''UTF8'');
    END IF;
    IF v_transaccion IS NULL OR v_emitido < clock_timestamp() - interval ''30 seconds''
       OR txid_status(v_transaccion) IS DISTINCT FROM ''committed''
       OR p_prueba IS NULL
       OR encode(public.tarvisol_hmac(v_clave, convert_to(p_reto, ''UTF8'')), ''base64'') <> p_prueba THEN
        RAISE LOG ''tarvisol: clave incorrecta del usuario % (login %)'', p_nombre, session_user;
        RETURN false;
    END IF;
    DELETE FROM public.tarvisol_fallos_clave f WHERE f.usuario = v_id;
    IF v_guardada NOT LIKE ''pbkdf2-sha256$%'' AND p_nueva LIKE ''pbkdf2-sha256$%$%$%'' THEN
        v_partes := string_to_array(p_nueva, ''$'');
        v_nueva := decode(v_partes[4], ''base64'');
        IF length(v_nueva) = 32 THEN
            v_nueva := public.tarvisol_xor(v_nueva,
                public.tarvisol_hmac(v_clave, convert_to(''nueva:'' || p_reto, ''UTF8'')));
            UPDATE public.ta_usuarios SET password = array_to_string(v_partes[1:3], ''$'')
                || ''$'' || encode(v_nueva, ''base64'')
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

-- The check that took the stored form itself as its proof goes.
DROP FUNCTION IF EXISTS public.tarvisol_sal_clave(text, text);
DROP FUNCTION IF EXISTS public.tarvisol_comprueba_clave(text, text, text, text);

REVOKE EXECUTE ON FUNCTION public.tarvisol_hmac(bytea, bytea),
    public.tarvisol_xor(bytea, bytea),
    public.tarvisol_es_de_la_sesion(text),
    public.tarvisol_reto_clave(text, text),
    public.tarvisol_comprueba_clave(text, text, text, text, text) FROM PUBLIC;
