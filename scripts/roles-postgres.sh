#!/usr/bin/env bash
# The program's roles on a PostgreSQL server, made once by an administrator
# (the program itself never makes roles and needs no CREATEROLE right). Run it
# as the server's administrator: `sudo -u postgres scripts/roles-postgres.sh ...`,
# as root `runuser -u postgres -- scripts/roles-postgres.sh ...`, or from any
# account with PGHOST, PGPORT, PGUSER and PGPASSWORD (or ~/.pgpass) naming a
# server on another host or port and an administrator login there.
#
#   scripts/roles-postgres.sh instala PROPIETARIO [BASE...]
#       Makes the statistics login (tarvisol_estadistica) with a password of
#       its own and prints the line that keeps it, scrambled, in each
#       workstation's RO286da.INI (the program's and the monitor's). An
#       existing statistics login keeps its password unless it has none or
#       still has the old built-in one (its stored hash tells, or else a
#       log-in with the old one); when that cannot be told (no log-in from
#       here, or one the server takes with any password), nothing is changed
#       and the script stops. The statistics database (jxestadistica) is
#       made for PROPIETARIO when missing. Each BASE (a company's database,
#       made before with `createdb -O PROPIETARIO BASE`) gets the group role
#       of its users (tarvisol_usuarios_BASE, a name of its own when that is
#       longer than 63 bytes) and may then be reached only by the program's
#       logins: CONNECT is taken from PUBLIC and given to its group and to
#       PROPIETARIO, the program's login that owns the tables. In each BASE
#       and in the statistics database only PROPIETARIO may create objects in
#       the schema public (CREATE there is taken from PUBLIC and from every
#       other role), which is done before the rest is looked at; then the
#       script stops, naming them, where the schema is another login's, a
#       member of PROPIETARIO's role may act as him, or a database holds, in
#       any schema, objects that PROPIETARIO does not own (nor an extension of
#       his or of a superuser's). Everything else is checked first.
#   scripts/roles-postgres.sh estadistica
#       Gives the statistics login a new password and prints its INI line.
#   scripts/roles-postgres.sh usuario NOMBRE [BASE]
#       Makes the login NOMBRE for one more program user of the company BASE,
#       a member of its group (without BASE, of the group every company
#       shared before each had its own, tarvisol_usuarios, where there is
#       one); its password is read from the standard input (asked for on a
#       terminal), blanks included, and reaches the server only hashed.
#   scripts/roles-postgres.sh agrega NOMBRE BASE
#       Makes the existing login NOMBRE a member of the group of BASE (a
#       company moved to a group of its own keeps its users' logins).
#
# Names are at most 63 bytes. TARVISOL_GRUPO_USUARIOS names one group for
# every company, TARVISOL_USUARIO_ESTADISTICA another statistics login and
# TARVISOL_BASE_ESTADISTICA another statistics database, as they do for the
# program.
set -euo pipefail
export LC_MESSAGES=C
grupo_fijo="${TARVISOL_GRUPO_USUARIOS:-}"
grupo_compartido="tarvisol_usuarios"
estadistica="${TARVISOL_USUARIO_ESTADISTICA:-tarvisol_estadistica}"
base_estadistica="${TARVISOL_BASE_ESTADISTICA:-jxestadistica}"
base_estadistica="${base_estadistica,,}"
clave_de_fabrica="RV_MOLINOSVERDE"

falla() { echo "roles-postgres: $*" >&2; exit 1; }
identificador() {
    [[ "$1" =~ ^[a-z_][a-z0-9_]*$ ]] || falla "\"$1\" no es un nombre válido (minúsculas, cifras y _)"
    [ "${#1}" -le 63 ] || falla "\"$1\" tiene más de 63 letras: el servidor lo acortaría; elija uno más corto"
}
bytes() { printf '%s' "$1" | LC_ALL=C wc -c; }
# Names and values reach the server as psql variables (:"x" an identifier,
# :'x' a text, each quoted by psql), never pasted into the statement.
# Every session of the script resolves the functions, operators and types
# its statements name in pg_catalog alone (its temporary schema after it,
# for tables and types only): nothing another login made in a schema runs
# with the administrator's rights.
export PGOPTIONS="${PGOPTIONS:+$PGOPTIONS }-c search_path=pg_catalog,pg_temp"
sql() { psql -X -q -v ON_ERROR_STOP=1 -d "${PGDATABASE:-postgres}" "$@"; }
sql_en() { local b="$1"; shift; psql -X -q -v ON_ERROR_STOP=1 -d "$b" "$@"; }
# The roles this script makes carry no password, but stay out of the server's
# log where the administrator may (a login without that right logs them).
silencio="SELECT set_config('log_statement', 'none', false) WHERE EXISTS (SELECT 1 FROM pg_roles WHERE rolname = current_user AND rolsuper);"
existe_rol() {
    [ "$(sql -tA -v r="$1" <<<"SELECT 1 FROM pg_roles WHERE rolname = :'r'")" = 1 ]
}
existe_base() {
    [ "$(sql -tA -v b="$1" <<<"SELECT 1 FROM pg_database WHERE datname = :'b'")" = 1 ]
}
# A name cut to its first N bytes, never half a character.
# (iconv -c drops the piece of a character that the cut left at the end.)
corta() {
    printf '%s' "$1" | head -c "$2" | { iconv -f UTF-8 -t UTF-8 -c 2>/dev/null || true; }
}
# PREFIJO and NOMBRE as one name the server keeps whole (63 bytes) that no
# other NOMBRE gives: as it stands when it fits, else its first 52 bytes, "_"
# and 10 hexadecimal digits of the SHA-256 of NOMBRE, as the program names it.
nombre_sin_choques() {
    local entero="$1$2"
    if [ "$(bytes "$entero")" -le 63 ]; then printf '%s' "$entero"; return; fi
    printf '%s_%s' "$(corta "$entero" 52)" "$(printf '%s' "$2" | sha256sum | cut -c1-10)"
}
# The group of a company's users, as the program names it.
grupo_de() {
    if [ -n "$grupo_fijo" ]; then printf '%s' "${grupo_fijo,,}"; return; fi
    nombre_sin_choques "tarvisol_usuarios_" "$1"
}
# Another database (not BASE, not the statistics one) whose CONNECT the group
# GRUPO was given: a group that already serves another company.
otra_base_del_grupo() {
    sql -tA -v g="$1" -v b="$2" -v e="$base_estadistica" <<'SQL'
SELECT d.datname FROM pg_database d, aclexplode(d.datacl) a, pg_roles r
WHERE r.oid = a.grantee AND r.rolname = :'g' AND a.privilege_type = 'CONNECT'
  AND d.datname NOT IN (:'b', :'e') ORDER BY 1 LIMIT 1;
SQL
}
# What database BASE holds, in any schema but the system's, that neither
# PROPIETARIO nor the database's owner owns: a login may have made it while
# public was open to every login (in public it would run with the rights of
# whoever's session picks it), or with CREATE on the database (a schema of
# his own, and what is in it). An extension that neither they nor a
# superuser own is named too; the members of one of theirs (or of a
# superuser's) are left out, and so are those of another login's extension
# that its script made (a superuser's). One line each, as the program names
# them when it refuses to start. It runs, as every statement of the script,
# with its functions and operators resolved in pg_catalog alone (PGOPTIONS
# above): it never calls what it looks for.
objetos_ajenos() {
    sql_en "$1" -tA -v p="$2" <<'SQL'
WITH d AS (SELECT b.datdba AS base FROM pg_database b WHERE b.datname = current_database()),
f AS (SELECT d.base AS oid FROM d UNION SELECT r.oid FROM pg_roles r
    WHERE r.rolsuper OR r.rolname = CAST(:'p' AS name)),
e AS (SELECT n.oid, n.nspname, n.nspowner FROM pg_namespace n
    WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\_%'),
o AS (SELECT CAST('pg_namespace' AS regclass) AS clase, e.oid, 'esquema' AS tipo,
      quote_ident(CAST(e.nspname AS text)) AS nombre, e.nspowner AS dueno, e.nspname AS esquema
    FROM e WHERE e.nspname <> 'public'
  UNION ALL SELECT CAST('pg_extension' AS regclass), x.oid, 'extensión',
      quote_ident(CAST(x.extname AS text)), x.extowner, e.nspname
    FROM pg_extension x JOIN e ON e.oid = x.extnamespace
    WHERE x.extowner NOT IN (SELECT f.oid FROM f)
  UNION ALL SELECT CAST('pg_class' AS regclass), c.oid, CASE c.relkind WHEN 'v' THEN 'vista'
      WHEN 'm' THEN 'vista materializada' WHEN 'S' THEN 'secuencia'
      WHEN 'f' THEN 'tabla foránea' ELSE 'tabla' END,
      quote_ident(CAST(e.nspname AS text)) || '.' || quote_ident(CAST(c.relname AS text)),
      c.relowner, e.nspname
    FROM pg_class c JOIN e ON e.oid = c.relnamespace
    WHERE c.relkind IN ('r', 'p', 'v', 'm', 'S', 'f')
  UNION ALL SELECT CAST('pg_proc' AS regclass), p.oid, CASE p.prokind WHEN 'p' THEN 'procedimiento'
      WHEN 'a' THEN 'función de agregado' ELSE 'función' END,
      quote_ident(CAST(e.nspname AS text)) || '.' || quote_ident(CAST(p.proname AS text)) || '('
        || pg_get_function_identity_arguments(p.oid) || ')', p.proowner, e.nspname
    FROM pg_proc p JOIN e ON e.oid = p.pronamespace
  UNION ALL SELECT CAST('pg_operator' AS regclass), p.oid, 'operador',
      quote_ident(CAST(e.nspname AS text)) || '.' || CAST(p.oprname AS text) || '('
        || CASE WHEN p.oprleft = 0 THEN 'NONE' ELSE format_type(p.oprleft, NULL) END || ', '
        || format_type(p.oprright, NULL) || ')', p.oprowner, e.nspname
    FROM pg_operator p JOIN e ON e.oid = p.oprnamespace
  UNION ALL SELECT CAST('pg_type' AS regclass), t.oid, 'tipo',
      quote_ident(CAST(e.nspname AS text)) || '.' || quote_ident(CAST(t.typname AS text)),
      t.typowner, e.nspname
    FROM pg_type t JOIN e ON e.oid = t.typnamespace WHERE NOT EXISTS (SELECT 1 FROM pg_depend i
      WHERE i.classid = CAST(CAST('pg_type' AS regclass) AS oid) AND i.objid = t.oid
        AND i.deptype = 'i')
  UNION ALL SELECT CAST('pg_conversion' AS regclass), v.oid, 'conversión',
      quote_ident(CAST(e.nspname AS text)) || '.' || quote_ident(CAST(v.conname AS text)),
      v.conowner, e.nspname
    FROM pg_conversion v JOIN e ON e.oid = v.connamespace
  UNION ALL SELECT CAST('pg_collation' AS regclass), l.oid, 'intercalación',
      quote_ident(CAST(e.nspname AS text)) || '.' || quote_ident(CAST(l.collname AS text)),
      l.collowner, e.nspname
    FROM pg_collation l JOIN e ON e.oid = l.collnamespace
  UNION ALL SELECT CAST('pg_ts_config' AS regclass), g.oid, 'configuración de búsqueda de texto',
      quote_ident(CAST(e.nspname AS text)) || '.' || quote_ident(CAST(g.cfgname AS text)),
      g.cfgowner, e.nspname
    FROM pg_ts_config g JOIN e ON e.oid = g.cfgnamespace
  UNION ALL SELECT CAST('pg_ts_dict' AS regclass), y.oid, 'diccionario de búsqueda de texto',
      quote_ident(CAST(e.nspname AS text)) || '.' || quote_ident(CAST(y.dictname AS text)),
      y.dictowner, e.nspname
    FROM pg_ts_dict y JOIN e ON e.oid = y.dictnamespace)
SELECT o.tipo || ' ' || o.nombre || ' (de ' || pg_get_userbyid(o.dueno) || ')'
FROM o WHERE o.dueno NOT IN (SELECT d.base FROM d UNION SELECT r.oid FROM pg_roles r
    WHERE r.rolname = CAST(:'p' AS name))
  AND NOT EXISTS (SELECT 1 FROM pg_depend x JOIN pg_extension x2 ON x2.oid = x.refobjid
    WHERE x.classid = CAST(o.clase AS oid) AND x.objid = o.oid
      AND x.refclassid = CAST(CAST('pg_extension' AS regclass) AS oid) AND x.deptype = 'e'
      AND (x2.extowner IN (SELECT f.oid FROM f) OR o.dueno IN (SELECT f.oid FROM f)))
ORDER BY 1;
SQL
}
# Only PROPIETARIO creates objects in the schema public of database BASE
# (servers before 15 let every login do it, and keep it in an upgraded one):
# CREATE there is taken from PUBLIC and from every other role granted it.
cierra_esquema_publico() {
    sql_en "$1" -v p="$2" <<'SQL'
GRANT USAGE, CREATE ON SCHEMA public TO :"p";
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
SELECT format('REVOKE CREATE ON SCHEMA public FROM %I CASCADE', r.rolname)
FROM pg_namespace n, aclexplode(n.nspacl) a, pg_roles r, pg_database d
WHERE n.nspname = 'public' AND a.privilege_type = 'CREATE' AND r.oid = a.grantee
  AND d.datname = current_database() AND r.oid <> d.datdba AND r.rolname <> :'p'
  AND NOT r.rolsuper AND r.rolname <> 'pg_database_owner'
\gexec
SQL
}
# Who else may still create objects in the schema public of BASE (its
# owner, when that is another login than PROPIETARIO, the database's owner
# or a superuser; a member of the role of PROPIETARIO or of the database's
# owner, who may act as the owner), one a line, as the program names them
# when it refuses to start.
crean_en_publico() {
    sql_en "$1" -tA -v p="$2" <<'SQL'
SELECT pg_get_userbyid(n.nspowner) || ' (dueño del esquema)'
FROM pg_namespace n, pg_database d, pg_roles r
WHERE n.nspname = 'public' AND d.datname = current_database() AND r.oid = n.nspowner
  AND n.nspowner <> d.datdba AND r.rolname <> :'p' AND NOT r.rolsuper
  AND r.rolname <> 'pg_database_owner'
UNION ALL SELECT m.rolname || ' (miembro del rol ' || r.rolname || ')'
FROM pg_roles m, pg_roles r, pg_database d
WHERE d.datname = current_database() AND (r.oid = d.datdba OR r.rolname = :'p')
  AND m.oid <> r.oid AND NOT m.rolsuper AND pg_has_role(m.oid, r.oid, 'MEMBER')
  AND m.oid <> d.datdba AND m.rolname <> :'p'
UNION ALL SELECT CASE WHEN a.grantee = 0 THEN 'todos los logins (PUBLIC)'
                      ELSE pg_get_userbyid(a.grantee) END
FROM pg_namespace n, aclexplode(n.nspacl) a, pg_database d
WHERE n.nspname = 'public' AND a.privilege_type = 'CREATE' AND d.datname = current_database()
  AND a.grantee <> d.datdba AND a.grantee <> n.nspowner
  AND NOT EXISTS (SELECT 1 FROM pg_roles r WHERE r.oid = a.grantee
    AND (r.rolsuper OR r.rolname = :'p' OR r.rolname = 'pg_database_owner'))
ORDER BY 1;
SQL
}

# The program keeps the password XOR "Tarvisol", in base64.
enmascara() {
    local texto="$1" clave="Tarvisol" i c k bytes=""
    for ((i = 0; i < ${#texto}; i++)); do
        printf -v c '%d' "'${texto:i:1}"
        printf -v k '%d' "'${clave:i%8:1}"
        printf -v bytes '%s\\x%02x' "$bytes" $((c ^ k))
    done
    printf "$bytes" | base64 -w0
}

# Sets the password of an existing role. The client library hashes it (SCRAM,
# as the program does): the password itself never reaches the server. The
# statement that stores the hash is kept out of the server's log where the
# administrator may (a server that logs DDL would keep the hash); psql reads
# the password from its standard input once it has no terminal.
pon_clave() {
    local rol="$1" clave="$2" salida
    if [ "$(sql -tA <<<"SELECT rolsuper FROM pg_roles WHERE rolname = current_user")" != t ]; then
        echo "Aviso: $(sql -tA <<<"SELECT current_user") no es superusuario y no puede apartar" \
            "del registro del servidor la sentencia que guarda la clave cifrada de $rol" \
            "(si el servidor registra las sentencias de definición, queda allí)." >&2
    fi
    if ! salida=$(printf '%s\n%s\n' "$clave" "$clave" \
        | setsid -w psql -X -q -d "${PGDATABASE:-postgres}" -c "$silencio" \
            -c "\\password \"${rol//\"/\"\"}\"" 2>&1 >/dev/null); then
        echo "$salida" | grep -v -i 'password' >&2 || true
        return 1
    fi
}

# A new password for the statistics login; prints the INI line.
nueva_clave_estadistica() {
    local clave hecho="recibió una clave nueva"
    clave=$(head -c 4096 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9')
    clave="${clave:0:24}"
    if ! existe_rol "$estadistica"; then
        sql -v r="$estadistica" <<<"$silencio"'CREATE ROLE :"r" LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT;' >/dev/null
        hecho="creado"
    fi
    pon_clave "$estadistica" "$clave" || falla "no se pudo dar la clave al login $estadistica"
    echo "Login de estadísticas $estadistica $hecho."
    echo "# Para RO286da.INI de cada puesto (en ~/.config/tarvisol/ y ~/.config/tarvisol-monitor/),"
    echo "# sección [BaseDeDatos]:"
    echo "ClaveEstadistica=$(enmascara "$clave")"
}

# Whether the stored SCRAM hash VERIFICADOR is that of password CLAVE
# (openssl makes the key as the server does): 0 yes, 1 no, 2 cannot tell.
scram_de() {
    local verificador="$1" clave="$2" iter sal guardada hexsal clave_sal calculada
    command -v openssl >/dev/null || return 2
    [[ "$verificador" =~ ^SCRAM-SHA-256\$([0-9]+):([^$]+)\$([^:]+): ]] || return 2
    iter="${BASH_REMATCH[1]}" sal="${BASH_REMATCH[2]}" guardada="${BASH_REMATCH[3]}"
    hexsal=$(printf '%s' "$sal" | base64 -d | od -An -tx1 | tr -d ' \n') || return 2
    clave_sal=$(openssl kdf -keylen 32 -kdfopt digest:SHA256 -kdfopt pass:"$clave" \
        -kdfopt hexsalt:"$hexsal" -kdfopt iter:"$iter" PBKDF2 2>/dev/null | tr -d ':\n') || return 2
    [ -n "$clave_sal" ] || return 2
    calculada=$(printf 'Client Key' | openssl dgst -sha256 -mac HMAC -macopt hexkey:"$clave_sal" -binary \
        | openssl dgst -sha256 -binary | base64) || return 2
    [ "$calculada" = "$guardada" ]
}

# What the statistics login's password is: "ninguna" (it has none),
# "fabrica" (the old built-in one), "propia", or "no se sabe". The stored
# hash tells when the administrator may read it; else a log-in over TCP
# with the built-in password, unless the server takes any password from
# here (a `trust` line), which tells nothing.
estado_clave_estadistica() {
    local guardada r
    if guardada=$(sql -tA -v r="$estadistica" \
        <<<"$silencio"'SELECT COALESCE(rolpassword, '"'-'"') FROM pg_authid WHERE rolname = :'"'r'"';' 2>/dev/null); then
        guardada=$(printf '%s' "$guardada" | tail -n 1)
        case "$guardada" in
        -) echo ninguna; return ;;
        md5*)
            if [ "$guardada" = "md5$(printf '%s%s' "$clave_de_fabrica" "$estadistica" | md5sum | cut -c1-32)" ]; then
                echo fabrica
            else
                echo propia
            fi
            return ;;
        SCRAM-SHA-256*)
            r=0; scram_de "$guardada" "$clave_de_fabrica" || r=$?
            case "$r" in 0) echo fabrica; return ;; 1) echo propia; return ;; esac ;;
        esac
    fi
    # Without the hash, a log-in tells, where the catalogue says the login
    # may log in at all and into which database: failing there, it was the
    # password. A pg_hba.conf line that refuses the login from here is
    # named by the server; another refusal reads as a password of its own.
    local puede base
    puede=$(sql -tA -v r="$estadistica" <<<"SELECT CASE WHEN NOT rolcanlogin THEN 'nologin' WHEN rolconnlimit = 0 THEN 'sinconexiones' WHEN rolvaliduntil <= now() THEN 'vencida' ELSE 'puede' END FROM pg_roles WHERE rolname = :'r';" 2>/dev/null) \
        || { echo "no se sabe: no se pudo leer el login en el catálogo del servidor"; return; }
    case "$puede" in
    nologin) echo "no se sabe: el login no puede iniciar sesión (NOLOGIN) y su clave guardada solo la lee un superusuario"; return ;;
    sinconexiones) echo "no se sabe: el login no tiene conexiones permitidas (CONNECTION LIMIT 0) y su clave guardada solo la lee un superusuario"; return ;;
    vencida) echo "no se sabe: la clave del login venció (VALID UNTIL) y su clave guardada solo la lee un superusuario"; return ;;
    puede) ;;
    *) echo "no se sabe: el login no está en el catálogo del servidor"; return ;;
    esac
    # A database it may connect to, this one first; a name psql would read
    # as connection settings is passed over.
    base=$(sql -tA -v r="$estadistica" <<<"SELECT datname FROM pg_database WHERE datallowconn AND has_database_privilege(:'r', datname, 'CONNECT') AND strpos(datname, '=') = 0 AND datname !~ '^postgres(ql)?://' ORDER BY datname = current_database() DESC, datname LIMIT 1;" 2>/dev/null) \
        || { echo "no se sabe: no se pudo leer en qué bases puede entrar el login"; return; }
    [ -n "$base" ] || { echo "no se sabe: no hay ninguna base en la que el login pueda entrar"; return; }
    # A password nobody has: a server that takes it asks for none.
    if PGPASSWORD="otra-$RANDOM$RANDOM$RANDOM" psql -X -q -w -h "${PGHOST:-127.0.0.1}" \
        -U "$estadistica" -d "$base" -tA -c "SELECT 1" >/dev/null 2>&1; then
        echo "no se sabe: el servidor la deja entrar con cualquier clave desde aquí (línea trust)"; return
    fi
    local salida
    if salida=$(PGPASSWORD="$clave_de_fabrica" psql -X -q -w -h "${PGHOST:-127.0.0.1}" \
        -U "$estadistica" -d "$base" -tA -c "SELECT 1" 2>&1); then
        echo fabrica
    elif [[ "$salida" == *pg_hba.conf* ]]; then
        # The server names the file of its access rules in every language:
        # refused there, the password was never asked.
        echo "no se sabe: el servidor no deja entrar a este login desde aquí (pg_hba.conf)"
    else
        echo propia
    fi
}

identificador "$estadistica"
case "${1:-}" in
instala)
    propietario="${2:-}"
    [ -n "$propietario" ] || falla "falta el login del programa (PROPIETARIO)"
    identificador "$propietario"
    shift 2
    existe_rol "$propietario" \
        || falla "no existe el login $propietario: créelo antes (env PGOPTIONS='-c log_statement=none' createuser --createdb --pwprompt $propietario)"
    for base in "$@"; do
        [ -n "$base" ] || falla "falta el nombre de la base"
        [ "$(bytes "$base")" -le 63 ] \
            || falla "el nombre de la base \"$base\" tiene más de 63 bytes: el servidor no tiene bases de ese nombre"
        existe_base "$base" \
            || falla "no existe la base \"$base\": créela antes (createdb -O $propietario \"$base\")"
        if [ -z "$grupo_fijo" ]; then
            grupo=$(grupo_de "$base")
            otra=""
            existe_rol "$grupo" && otra=$(otra_base_del_grupo "$grupo" "$base")
            [ -z "$otra" ] || falla "el grupo $grupo ya sirve a la base \"$otra\":" \
                "no se cambió nada. Cada empresa necesita un grupo propio; consulte docs/postgresql.md"
        fi
    done
    # What the statistics login's password is, before anything is changed.
    estado=""
    if existe_rol "$estadistica"; then
        estado=$(estado_clave_estadistica)
        case "$estado" in
        ninguna | fabrica | propia) ;;
        *)
            falla "no se pudo comprobar si el login $estadistica conserva la clave de fábrica" \
                "(${estado#no se sabe: }). No se cambió nada; dele una clave nueva con \"$0 estadistica\"." ;;
        esac
    fi
    # Closing the schema public leaves what was made there while it was
    # open: the administrator looks at it (docs/postgresql.md). It is closed
    # first, so that nothing is made there once it was looked at.
    ajenos=""
    for base in "$@" "$base_estadistica"; do
        [ "$base" != "$base_estadistica" ] || existe_base "$base" || continue
        cierra_esquema_publico "$base" "$propietario" \
            || falla "no se pudo cerrar el esquema public de la base \"$base\""
        quedan=$(crean_en_publico "$base" "$propietario") \
            || falla "no se pudo revisar el esquema public de la base \"$base\""
        [ -z "$quedan" ] || falla "en el esquema public de la base \"$base\" aún pueden crear" \
            "objetos otros logins además de $propietario (${quedan//$'\n'/, }), y el programa" \
            "no se inicia así. Solo se quitó a los demás el permiso de crearlos; no se cambió" \
            "nada más. Dé el esquema a $propietario (ALTER SCHEMA public OWNER TO $propietario;)" \
            "si otro es su dueño, quite el rol de $propietario a cada miembro suyo (REVOKE" \
            "$propietario FROM login;), y vuelva a ejecutar instala."
        lista=$(objetos_ajenos "$base" "$propietario") \
            || falla "no se pudo revisar el esquema public de la base \"$base\"; no se cambió" \
                "nada más que cerrarlo a los demás logins"
        [ -z "$lista" ] || ajenos+="La base \"$base\":"$'\n'"$(sed 's/^/  /' <<<"$lista")"$'\n'
    done
    if [ -n "$ajenos" ]; then
        # What stands in the schema public (an extension may put its members
        # there) would run in the program's sessions; what stands only in
        # another login's schemas would not.
        if grep -qE '^  (extensión |[^.(]* public\.)' <<<"$ajenos"; then
            porque="un login pudo crearlos mientras el esquema public estaba abierto a todos o con el permiso CREATE en la base, y lo que dejó en el esquema public el programa lo ejecutaría con los derechos de quien lo usa"
        else
            porque="un login los creó con el permiso CREATE en la base, en esquemas que el programa no lee, pero que usted debe revisar"
        fi
        falla "hay objetos de otros logins, que no son de $propietario ni de una extensión suya" \
            "o de un superusuario ($porque):"$'\n'"$ajenos""Solo se quitó a los demás logins el" \
            "permiso de crear objetos en el esquema public de cada base; no se cambió nada más." \
            "Revíselos y bórrelos en esa base (DROP SCHEMA ... CASCADE;, DROP EXTENSION ...;, o" \
            "todo lo de un login con DROP OWNED BY login;, y con DROP OWNED BY login CASCADE;" \
            "donde el servidor lo rechace porque otros objetos dependen de los suyos), quite el" \
            "permiso CREATE en la base a quien lo tenga (REVOKE CREATE ON DATABASE ... FROM" \
            "login;), como dice docs/postgresql.md, y vuelva a ejecutar instala."
    fi
    if [ -z "$estado" ]; then
        nueva_clave_estadistica
    else
        case "$estado" in
        ninguna)
            echo "El login de estadísticas $estadistica no tenía clave."
            nueva_clave_estadistica ;;
        fabrica)
            echo "El login de estadísticas $estadistica tenía la clave de fábrica."
            nueva_clave_estadistica ;;
        propia)
            echo "El login de estadísticas $estadistica ya tiene una clave propia: se conserva" \
                "(\"$0 estadistica\" le da otra)." ;;
        esac
    fi
    if existe_base "$base_estadistica"; then
        cierra_esquema_publico "$base_estadistica" "$propietario"
        echo "En la base de estadísticas \"$base_estadistica\" solo $propietario crea objetos del esquema public."
    else
        sql -v b="$base_estadistica" -v p="$propietario" <<'SQL'
CREATE DATABASE :"b" OWNER :"p" TEMPLATE template0;
REVOKE CONNECT, TEMPORARY ON DATABASE :"b" FROM PUBLIC;
GRANT CONNECT, TEMPORARY ON DATABASE :"b" TO :"p";
SQL
        cierra_esquema_publico "$base_estadistica" "$propietario"
        echo "Base de estadísticas \"$base_estadistica\" creada para $propietario (el programa pone sus tablas al iniciarse)."
    fi
    for base in "$@"; do
        grupo=$(grupo_de "$base")
        if existe_rol "$grupo"; then
            echo "El grupo $grupo ya existía."
        else
            sql -v g="$grupo" <<<"$silencio"'CREATE ROLE :"g" NOLOGIN;' >/dev/null
            echo "Grupo $grupo creado para los usuarios de la base \"$base\"."
        fi
        sql -v b="$base" -v g="$grupo" -v p="$propietario" <<'SQL'
REVOKE CONNECT, TEMPORARY ON DATABASE :"b" FROM PUBLIC;
GRANT CONNECT, TEMPORARY ON DATABASE :"b" TO :"g", :"p";
SQL
        echo "La base \"$base\" solo la conectan $propietario y el grupo $grupo; solo $propietario crea objetos en su esquema public."
    done
    ;;
estadistica)
    nueva_clave_estadistica
    ;;
usuario)
    nombre="${2:-}"
    base="${3:-}"
    [ -n "$nombre" ] || falla "falta el nombre del login"
    identificador "$nombre"
    if [ -n "$base" ] || [ -n "$grupo_fijo" ]; then
        grupo=$(grupo_de "$base")
        existe_rol "$grupo" || falla "no existe el grupo $grupo: ejecute antes \"$0 instala PROPIETARIO $base\""
    elif existe_rol "$grupo_compartido"; then
        grupo="$grupo_compartido"
    else
        falla "falta la base de la empresa: $0 usuario $nombre BASE"
    fi
    existe_rol "$nombre" && falla "el login $nombre ya existe; no se cambió nada"
    if [ -t 0 ]; then
        IFS= read -r -s -p "Clave de $nombre: " clave; echo
    else
        IFS= read -r clave || true
    fi
    [ -n "$clave" ] || falla "la clave está vacía"
    sql -v n="$nombre" -v g="$grupo" \
        <<<"$silencio"'CREATE ROLE :"n" LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE INHERIT IN ROLE :"g";' >/dev/null
    if ! pon_clave "$nombre" "$clave"; then
        sql -v n="$nombre" <<<'DROP ROLE :"n";' || true
        falla "no se pudo dar la clave al login $nombre; no se creó"
    fi
    echo "Login $nombre creado en el grupo $grupo."
    ;;
agrega)
    nombre="${2:-}"
    base="${3:-}"
    [ -n "$nombre" ] || falla "falta el nombre del login"
    [ -n "$base" ] || falla "falta la base de la empresa: $0 agrega $nombre BASE"
    identificador "$nombre"
    grupo=$(grupo_de "$base")
    existe_rol "$grupo" || falla "no existe el grupo $grupo: ejecute antes \"$0 instala PROPIETARIO $base\""
    existe_rol "$nombre" || falla "no existe el login $nombre: créelo con \"$0 usuario $nombre $base\""
    sql -v n="$nombre" -v g="$grupo" <<<"$silencio"'GRANT :"g" TO :"n";' >/dev/null
    echo "Login $nombre agregado al grupo $grupo."
    ;;
*)
    sed -n '2,46p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
