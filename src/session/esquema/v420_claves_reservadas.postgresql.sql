-- The program users' group is given the users' table without the password
-- columns and the configuration without the company's mail password; a
-- login reaches them only through these functions, which run with the
-- tables' owner's rights and hand each login its own. The caller is the
-- session's login (inside the functions the current user is their owner).
-- Names are looked up in the system catalog and the caller's temporary
-- schema last, and every table is named with its schema, so that nothing a
-- login makes stands in for them. A login that may read the columns itself
-- (the tables' owner) gets any user's.

-- The mail password of the user `p_nombre`: the caller's own row only.
CREATE OR REPLACE FUNCTION public.tarvisol_clave_correo(p_nombre text) RETURNS text
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS '
    SELECT u.email_password::text FROM public.ta_usuarios u
    WHERE lower(u.nombre::text) = lower(p_nombre)
      AND (lower(btrim(u.nombre::text)) = lower(session_user::text)
           OR has_column_privilege(session_user, ''public.ta_usuarios'', ''email_password'', ''SELECT''))
    ORDER BY u.id LIMIT 1';

-- The company's mail password (key "email_password"), for a login whose own
-- row holds none, which is when the program sends with the company's.
CREATE OR REPLACE FUNCTION public.tarvisol_clave_correo_empresa()
    RETURNS TABLE (valor text, valoraux text)
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS '
    SELECT c.valor::text, c.valoraux::text FROM public.ta_configuracion c
    WHERE lower(btrim(c.clave::text)) = ''email_password''
      AND (has_column_privilege(session_user, ''public.ta_usuarios'', ''email_password'', ''SELECT'')
           OR (EXISTS (SELECT 1 FROM public.ta_usuarios u
                       WHERE lower(btrim(u.nombre::text)) = lower(session_user::text))
               AND NOT EXISTS (SELECT 1 FROM public.ta_usuarios u
                       WHERE lower(btrim(u.nombre::text)) = lower(session_user::text)
                         AND btrim(COALESCE(u.email_password::text, '''')) <> '''')))
    LIMIT 1';

-- Writes the company's mail password, as the configuration's writer writes
-- any key; true when written.
CREATE OR REPLACE FUNCTION public.tarvisol_graba_clave_correo_empresa(
    p_valor text, p_valoraux text, p_grupo text, p_politica integer) RETURNS boolean
    LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS '
    INSERT INTO public.ta_configuracion AS c (clave, valor, valoraux, grupo, politicanegocio)
    VALUES (''EMAIL_PASSWORD'', p_valor, p_valoraux, p_grupo, p_politica)
    ON CONFLICT (clave) DO UPDATE SET valor = excluded.valor, grupo = excluded.grupo,
        politicanegocio = excluded.politicanegocio,
        valoraux = COALESCE(excluded.valoraux, c.valoraux)
    RETURNING true';

-- The salt and iterations of the stored password of user `p_nombre` of
-- program `p_sistema` ("pbkdf2-sha256$<iterations>$<salt>"), from which the
-- caller derives the proof of what was typed: never the hash. A password in
-- the old scrambled form gives an empty text; no such user, nothing.
CREATE OR REPLACE FUNCTION public.tarvisol_sal_clave(p_nombre text, p_sistema text) RETURNS text
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS '
    SELECT CASE WHEN btrim(u.password::text) LIKE ''pbkdf2-sha256$%''
                THEN array_to_string((string_to_array(btrim(u.password::text), ''$''))[1:3], ''$'')
                ELSE '''' END
    FROM public.ta_usuarios u
    WHERE lower(u.nombre::text) = lower(p_nombre) AND lower(u.sistema::text) = lower(p_sistema)
    ORDER BY u.id LIMIT 1';

-- Whether `p_prueba` (the hash of the typed password with the stored salt,
-- or the typed password in the old scrambled form) is the user's stored
-- password. A match on the old form stores `p_nueva`, its hash, instead.
CREATE OR REPLACE FUNCTION public.tarvisol_comprueba_clave(
    p_nombre text, p_sistema text, p_prueba text, p_nueva text) RETURNS boolean
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS '
DECLARE
    v_id integer;
    v_guardada text;
BEGIN
    SELECT u.id, btrim(COALESCE(u.password::text, '''')) INTO v_id, v_guardada
    FROM public.ta_usuarios u
    WHERE lower(u.nombre::text) = lower(p_nombre) AND lower(u.sistema::text) = lower(p_sistema)
    ORDER BY u.id LIMIT 1;
    IF NOT FOUND OR p_prueba IS NULL OR v_guardada <> p_prueba THEN
        RETURN false;
    END IF;
    IF v_guardada NOT LIKE ''pbkdf2-sha256$%'' AND p_nueva LIKE ''pbkdf2-sha256$%'' THEN
        UPDATE public.ta_usuarios SET password = p_nueva WHERE id = v_id;
    END IF;
    RETURN true;
END';

REVOKE EXECUTE ON FUNCTION public.tarvisol_clave_correo(text),
    public.tarvisol_clave_correo_empresa(),
    public.tarvisol_graba_clave_correo_empresa(text, text, text, integer),
    public.tarvisol_sal_clave(text, text),
    public.tarvisol_comprueba_clave(text, text, text, text) FROM PUBLIC;
