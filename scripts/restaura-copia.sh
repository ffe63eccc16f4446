#!/bin/sh
# Checks a backup copy made by the monitor and restores it.
#
#   scripts/restaura-copia.sh comprueba COPIA
#       Checks COPIA (a "<base>_<día>.bak") against the digest the backup
#       wrote beside it (COPIA.sha256) and with its engine: an SQLite copy
#       with SQLite's integrity check run by tarvisol-monitor (found in
#       build/src/app, beside this script, on the PATH, or named by
#       TARVISOL_MONITOR), a PostgreSQL copy read whole by pg_restore,
#       its table of contents and every entry's data.
#
#   scripts/restaura-copia.sh restaura COPIA DESTINO
#       Checks COPIA as above, then restores the very bytes checked:
#       - SQLite: DESTINO is the database file (say
#         ~/.local/share/tarvisol/tarvisol.db). Close every program on it
#         first. The file it replaces is kept as DESTINO.anterior-<fecha>.
#       - PostgreSQL: DESTINO is the name of a new database, made here and
#         loaded in one transaction; the server and login come from PGHOST,
#         PGPORT and PGUSER, the password from PGPASSWORD or ~/.pgpass. Then
#         start the program on @DbName=DESTINO.
#       A copy that fails any check is not restored and nothing changes.
set -eu

uso() {
    sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

falla() {
    echo "restaura-copia: $*" >&2
    exit 1
}

[ $# -ge 2 ] || uso
accion=$1
copia=$2
case "$accion" in
comprueba) [ $# -eq 2 ] || uso ;;
restaura) [ $# -eq 3 ] || uso ;;
*) uso ;;
esac

[ -f "$copia" ] || falla "no existe la copia $copia"
suma_archivo="$copia.sha256"
[ -f "$suma_archivo" ] || falla "falta $suma_archivo: la copia no se comprobó al hacerse; no se usa"
# One line: the digest, two blanks (or a blank and "*") and the copy's name.
[ "$(wc -l < "$suma_archivo")" -eq 1 ] || falla "$suma_archivo no tiene una sola línea"
esperada=$(cut -c1-64 < "$suma_archivo")
nombre=$(cut -c67- < "$suma_archivo")
case "$esperada" in
*[!0-9a-f]*) falla "$suma_archivo no tiene una suma SHA-256 válida" ;;
esac
[ ${#esperada} -eq 64 ] || falla "$suma_archivo no tiene una suma SHA-256 válida"
[ "$nombre" = "$(basename "$copia")" ] || falla "$suma_archivo es de otra copia ($nombre)"

# The bytes checked are the bytes restored: a private copy is checked and
# then used.
umask 077
if [ "$accion" = restaura ] && [ "$(head -c 15 "$copia")" = "SQLite format 3" ]; then
    trabajo=$(mktemp -d "$(dirname "$3")/.restaura-XXXXXX") || falla "no se puede escribir junto a $3"
else
    trabajo=$(mktemp -d "${TMPDIR:-/tmp}/tarvisol-restaura-XXXXXX")
fi
trap 'rm -rf "$trabajo"' EXIT
cp "$copia" "$trabajo/copia"
hallada=$(sha256sum -b "$trabajo/copia" | cut -c1-64)
[ "$hallada" = "$esperada" ] || falla "la copia $copia no es la que se comprobó al hacerse (su suma SHA-256 no coincide): está dañada; no se usa"

cabecera=$(head -c 15 "$trabajo/copia")
if [ "$cabecera" = "SQLite format 3" ]; then
    motor=sqlite
    # The copy's indexes name the program's own collations, which only the
    # program knows: its monitor checks the copy.
    monitor=${TARVISOL_MONITOR:-}
    if [ -z "$monitor" ]; then
        aqui=$(cd "$(dirname "$0")" && pwd)
        for m in "$aqui/../build/src/app/tarvisol-monitor" "$aqui/tarvisol-monitor" \
            "$(command -v tarvisol-monitor 2>/dev/null || true)"; do
            if [ -n "$m" ] && [ -x "$m" ]; then
                monitor=$m
                break
            fi
        done
    fi
    [ -n "$monitor" ] || falla "no se encuentra tarvisol-monitor (indíquelo en TARVISOL_MONITOR)"
    resultado=$(QT_QPA_PLATFORM=offscreen "$monitor" --comprueba-copia "$trabajo/copia" 2>&1) \
        || falla "la copia $copia está dañada: $resultado"
elif [ "$(head -c 5 "$trabajo/copia")" = PGDMP ]; then
    motor=postgresql
    command -v pg_restore >/dev/null 2>&1 || falla "falta pg_restore (paquete postgresql-client)"
    pg_restore --list "$trabajo/copia" > "$trabajo/lista-completa" 2>/dev/null || falla "la copia $copia está dañada: pg_restore no puede leerla"
    # The table of contents comes first and tells nothing of the data after
    # it: a copy cut short (a full disk, a transfer stopped), its digest
    # taken of what was left, lists whole. Every entry is read, data
    # included, as a restore would read it.
    if ! pg_restore --file=/dev/null "$trabajo/copia" 2>"$trabajo/lectura"; then
        error=$(grep -m1 . "$trabajo/lectura" | sed 's/^pg_restore: //')
        falla "la copia $copia está dañada: pg_restore no puede leerla entera ($error)"
    fi
else
    falla "$copia no es una copia de SQLite ni de PostgreSQL"
fi

if [ "$accion" = comprueba ]; then
    echo "La copia $copia está sana ($motor)."
    exit 0
fi

destino=$3
if [ "$motor" = sqlite ]; then
    # A database still open (or left by a program that did not close) has
    # its last changes in its -wal file; replacing it under them would
    # mix two databases.
    if [ -s "$destino-wal" ]; then
        falla "la base $destino está abierta o no se cerró bien (existe $destino-wal): cierre los programas (abra y cierre el programa si terminó mal) y repita"
    fi
    if [ -e "$destino" ]; then
        anterior="$destino.anterior-$(date +%Y%m%d%H%M%S)"
        mv "$destino" "$anterior"
        echo "La base que había quedó en $anterior"
    fi
    rm -f "$destino-wal" "$destino-shm" "$destino-journal"
    mv "$trabajo/copia" "$destino"
    chmod 600 "$destino"
    echo "Restaurada la copia $copia en $destino."
else
    for herramienta in createdb psql pg_isready; do
        command -v $herramienta >/dev/null 2>&1 || falla "falta $herramienta (paquete postgresql-client)"
    done
    case "$destino" in
    '' | *[!A-Za-z0-9_]*) falla "el nombre de la base nueva admite letras, números y _: $destino" ;;
    esac
    servidor="${PGHOST:-el servidor local}${PGPORT:+ (puerto $PGPORT)}"
    # The tools' own words go first, as they said them; the last lines say
    # in Spanish which step failed, why, and what was left as it was.
    salida="$trabajo/salida"
    muestra_salida() {
        if [ -s "$salida" ]; then
            echo "Lo que respondió $1:" >&2
            sed 's/^/    /' "$salida" >&2
        fi
    }
    # Why a tool failed is asked of the server, never read in the tools'
    # words: they speak the desktop's language, the server's messages its
    # own. pg_isready's status says whether the server answers; a question
    # through psql (status 2: it could not connect) what it holds.
    # pregunta SQL [-v nombre=valor ...]: the answer, in the maintenance
    # database createdb would use.
    pregunta() {
        sql=$1
        shift
        for mantenimiento in postgres template1; do
            r=0
            respuesta=$(printf '%s\n' "$sql" | psql --no-psqlrc --no-password --quiet \
                --tuples-only --no-align --dbname="$mantenimiento" -v ON_ERROR_STOP=1 "$@" \
                2>/dev/null) || r=$?
            [ "$r" -eq 0 ] && { printf '%s\n' "$respuesta"; return 0; }
            [ "$r" -eq 2 ] || break
        done
        return "$r"
    }
    sin_conexion() {
        atiende=0
        pg_isready --quiet >/dev/null 2>&1 || atiende=$?
        case $atiende in
        0) return 1 ;;
        1) echo "el servidor $servidor no acepta conexiones ahora (está arrancando o deteniéndose): vuelva a intentarlo en unos momentos" ;;
        *) echo "no se pudo conectar con $servidor (PGHOST, PGPORT)" ;;
        esac
    }
    # After a question that failed with status $1: the log-in refused, or
    # the tool's failure as it stands.
    sin_respuesta() {
        if [ "$1" -eq 2 ]; then
            echo "el servidor no aceptó el login ${PGUSER:-de este usuario} o su clave (PGUSER, PGPASSWORD o ~/.pgpass)"
        else
            echo "$2 terminó con error"
        fi
    }
    # The server's words for the statement it refused: the client library
    # writes "<severity>:  <message>", two blanks after the colon, in any
    # language.
    palabras_del_servidor() {
        sed -n 's/^.*[^ ]:  \(.*\)$/\1/p' "$salida" | head -n 1
    }
    motivo_createdb() {
        sin_conexion && return
        estado=$(pregunta "SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_database
                                   WHERE datname = :'base'),
                (SELECT rolcreatedb OR rolsuper FROM pg_catalog.pg_roles
                 WHERE rolname = current_user);" -v base="$destino") \
            || { sin_respuesta $? createdb; return; }
        case $estado in
        t\|*) echo "ya existe una base llamada $destino en el servidor" ;;
        *\|f) echo "el usuario del servidor no puede crear bases (le falta el permiso CREATEDB)" ;;
        *)
            m=$(palabras_del_servidor)
            if [ -n "$m" ]; then echo "el servidor rechazó una orden ($m)"; else echo "createdb terminó con error"; fi
            ;;
        esac
    }
    # A role the copy names (the roles of a policy, as pg_dump quotes them)
    # that this server lacks: the restore keeps no owners or grants, which
    # are the others.
    rol_que_falta() {
        grep -E '^[0-9]+; [0-9]+ [0-9]+ POLICY ' "$trabajo/lista" > "$trabajo/politicas" || return 0
        roles=$(pg_restore --use-list="$trabajo/politicas" --file=- "$trabajo/copia" 2>/dev/null \
            | sed -n 's/^CREATE POLICY //p' | sed 's/ USING (.*$//; s/ WITH CHECK (.*$//; s/;$//' \
            | sed -n 's/^.* TO //p' | sed 's/, /\n/g')
        [ -n "$roles" ] || return 0
        pregunta "SELECT r FROM pg_catalog.unnest(pg_catalog.string_to_array(:'roles', E'\\n')) AS r
                  WHERE NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles
                                    WHERE pg_catalog.quote_ident(CAST(rolname AS text)) = r)
                  LIMIT 1;" -v roles="$roles"
    }
    motivo_pg_restore() {
        sin_conexion && return
        falta=$(rol_que_falta) || { sin_respuesta $? pg_restore; return; }
        if [ -n "$falta" ]; then
            echo "la copia nombra el rol $falta, que no existe en el servidor"
            return
        fi
        m=$(palabras_del_servidor)
        if [ -n "$m" ]; then echo "el servidor rechazó una sentencia de la copia ($m)"; else echo "pg_restore terminó con error"; fi
    }
    # From template0 in UTF-8, as the backup's check loaded the copy:
    # template1 cannot be copied while any login sits in it, and may hold
    # what an administrator added there, which the copy does not.
    if ! createdb --no-password --template=template0 --encoding=UTF8 "$destino" >"$salida" 2>&1; then
        muestra_salida createdb
        falla "falló el paso 1 de 2, crear la base nueva $destino en $servidor: $(motivo_createdb). No se restauró nada: el servidor y sus bases quedaron como estaban."
    fi
    # The copy holds the schema public, which the new database has already:
    # every entry of its table of contents (read by the check above) but
    # that schema and its comment is loaded.
    grep -Ev '^[0-9]+; [0-9]+ [0-9]+ (SCHEMA - public|COMMENT - SCHEMA public) ' \
        "$trabajo/lista-completa" > "$trabajo/lista" || true
    if ! pg_restore --no-password --no-owner --no-privileges --exit-on-error --single-transaction \
        --use-list="$trabajo/lista" --dbname="$destino" "$trabajo/copia" >"$salida" 2>&1; then
        muestra_salida pg_restore
        razon=$(motivo_pg_restore)
        if dropdb --no-password "$destino" >/dev/null 2>&1; then
            quedo="la carga se deshizo entera y la base nueva $destino se quitó; las demás bases del servidor quedaron como estaban"
        else
            quedo="la carga se deshizo entera, pero la base nueva $destino quedó vacía en el servidor: quítela con dropdb $destino; las demás bases quedaron como estaban"
        fi
        falla "falló el paso 2 de 2, cargar la copia en la base nueva $destino: $razon. No se restauró nada: $quedo."
    fi
    echo "Restaurada la copia $copia en la base $destino. Inicie el programa con @DbName=$destino."
fi
