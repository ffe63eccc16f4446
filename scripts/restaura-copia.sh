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
#         first. The file it replaces is kept as DESTINO.anterior-<fecha>;
#         at every moment DESTINO is the old database or the new one.
#       - PostgreSQL: DESTINO is the name of a new database, made here and
#         loaded in one transaction; the server and login come from PGHOST,
#         PGPORT and PGUSER, the password from PGPASSWORD or ~/.pgpass. Then
#         start the program on @DbName=DESTINO.
#       A copy that fails any check is not restored and nothing changes.
#       A restore or check stopped half-way (the terminal closed, the
#       machine turned off) is finished or undone by the next run, which
#       says so.
set -eu

uso() {
    sed -n '2,25p' "$0" | sed 's/^# \{0,1\}//' >&2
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
destino=${3:-}

[ -f "$copia" ] || falla "no existe la copia $copia"
suma_archivo="$copia.sha256"
# Reads a digest file of the copy into $esperada: one line, the digest, two
# blanks (or a blank and "*") and the copy's name. Else says why in $motivo.
lee_suma() {
    if [ ! -f "$1" ]; then
        motivo="falta $1: la copia no se comprobó al hacerse; no se usa"
        return 1
    fi
    if [ "$(wc -l < "$1")" -ne 1 ]; then
        motivo="$1 no tiene una sola línea"
        return 1
    fi
    esperada=$(cut -c1-64 < "$1")
    nombre=$(cut -c67- < "$1")
    case "$esperada" in
    *[!0-9a-f]*)
        motivo="$1 no tiene una suma SHA-256 válida"
        return 1
        ;;
    esac
    if [ ${#esperada} -ne 64 ]; then
        motivo="$1 no tiene una suma SHA-256 válida"
        return 1
    fi
    if [ "$nombre" != "$(basename "$copia")" ]; then
        motivo="$1 es de otra copia ($nombre)"
        return 1
    fi
}
principal=
motivo=
if lee_suma "$suma_archivo"; then
    principal=$esperada
fi
motivo_principal=$motivo
# A backup stopped right after its new copy took its name, before the
# copy's digest took its own, leaves that digest beside it under this name:
# it was written once the copy passed its check, and stands for the copy
# when its sum is the copy's own.
pendiente="$(dirname "$copia")/.$(basename "$copia").sha256.pendiente"
if [ -f "$pendiente" ] && lee_suma "$pendiente" && [ "$esperada" != "$principal" ] \
    && [ "$(sha256sum -b "$copia" | cut -c1-64)" = "$esperada" ]; then
    echo "La suma de la copia $copia está en $pendiente: la copia se interrumpió antes de ponerla a su lado; se usa esa."
else
    [ -n "$principal" ] || falla "$motivo_principal"
    esperada=$principal
fi
if [ "$accion" = restaura ] && [ -d "$destino" ]; then
    falla "$destino es una carpeta, no una base de datos"
fi

umask 077

# ---- What each run leaves while it works, and who left it
#
# A run's scratch data is a whole copy of the company's: it is kept in a
# folder of the user's own, never in a shared temporary folder, and with it
# the run's record of what it has done so far. The record's name carries
# who wrote it (this machine, its start, the process and when it started),
# and the run holds a lock on it while it or any program it started lives.
# The next run finishes or undoes what a run stopped half-way left, once
# that run is provably gone: this machine's, of a process that no longer
# runs, and unlocked.
if [ -n "${XDG_STATE_HOME:-}" ]; then
    lugar=$XDG_STATE_HOME/tarvisol/restaura-copia
elif [ -n "${HOME:-}" ]; then
    lugar=$HOME/.local/state/tarvisol/restaura-copia
else
    falla "no se sabe dónde dejar el trabajo de la restauración: falta la variable HOME"
fi
mkdir -p "$lugar" 2>/dev/null || falla "no se puede crear la carpeta de trabajo $lugar"
if [ -L "$lugar" ] || [ ! -O "$lugar" ]; then
    falla "la carpeta de trabajo $lugar no es de este usuario"
fi
chmod 700 "$lugar"

# The machine, as the records name it: its id, its name (machines cloned
# from one copy share the id) and the numbering its processes have here.
# Empty where the machine has no id: its records then name none, and are
# never taken for its own.
maquina=$( (cat /etc/machine-id 2>/dev/null || cat /var/lib/dbus/machine-id 2>/dev/null) | head -n 1)
if [ -n "$maquina" ]; then
    maquina=$({
        printf '%s\n' "$maquina"
        hostname 2>/dev/null || uname -n
        readlink /proc/self/ns/pid 2>/dev/null || true
    } | sha256sum | cut -c1-16)
fi
arranque=$(tr -d '-' < /proc/sys/kernel/random/boot_id 2>/dev/null | cut -c1-16 || true)
# When the process $1 started, in clock ticks since the machine started: the
# 22nd field of its stat line, counted after its name (which ends at the
# last ")"); empty when it cannot be read.
inicio_de() {
    sed -n 's/^.*) //p' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f20
}
yo="${maquina:-otra}-${arranque:-x}-$$-$(inicio_de $$)"
corrida="$lugar/corrida-$yo"

# Whether the record `$1` is of a run gone for good: made on this machine,
# and its process is gone (the machine started again since, or no process
# of that number started when it did), and no program it started holds its
# lock.
ajena_y_terminada() {
    id=${1##*/corrida-}
    r_maquina=${id%%-*}
    resto=${id#*-}
    r_arranque=${resto%%-*}
    resto=${resto#*-}
    r_pid=${resto%%-*}
    r_inicio=${resto#*-}
    [ -n "$maquina" ] && [ "$r_maquina" = "$maquina" ] || return 1
    case $r_pid in '' | *[!0-9]*) return 1 ;; esac
    [ "$1" != "$corrida" ] || return 1
    if [ "$r_arranque" = "$arranque" ] && [ -d "/proc/$r_pid" ] \
        && [ "$(inicio_de "$r_pid")" = "$r_inicio" ]; then
        return 1
    fi
    flock -n -E 75 "$1/cerrojo" true 2>/dev/null
}

# Whether two names lead to one file.
mismo_archivo() {
    a=$(stat -L -c '%d:%i' "$1" 2>/dev/null) || return 1
    [ "$a" = "$(stat -L -c '%d:%i' "$2" 2>/dev/null)" ]
}

# The record's values, one file each, replaced whole.
anota() {
    printf '%s' "$2" > "$corrida/$1.nuevo"
    mv -f "$corrida/$1.nuevo" "$corrida/$1"
}
lee() {
    cat "$1/$2" 2>/dev/null || true
}

# The PostgreSQL server and login the tools use, as the records name them.
servidor_pg="${PGHOST:-}:${PGPORT:-}:${PGUSER:-}"
servidor="${PGHOST:-el servidor local}${PGPORT:+ (puerto $PGPORT)}"
salida="$corrida/salida"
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
        respuesta=$(pregunta_en "$mantenimiento" "$sql" "$@") || r=$?
        [ "$r" -eq 0 ] && { printf '%s\n' "$respuesta"; return 0; }
        [ "$r" -eq 2 ] || break
    done
    return "$r"
}
# pregunta_en BASE SQL [-v nombre=valor ...]: the answer, in BASE.
pregunta_en() {
    en=$1
    sql=$2
    shift 2
    printf '%s\n' "$sql" | psql --no-psqlrc --no-password --quiet \
        --tuples-only --no-align --dbname="$en" -v ON_ERROR_STOP=1 "$@" 2>/dev/null
}

# renombra VIEJO NUEVO: the database VIEJO takes the name NUEVO, which no
# other database has. The server waits a few seconds for the sessions that
# are leaving VIEJO (a restore's, just ended).
renombra() {
    for intento in 1 2 3; do
        if pregunta 'ALTER DATABASE :"viejo" RENAME TO :"nuevo";' -v viejo="$1" -v nuevo="$2" \
            >/dev/null; then
            return 0
        fi
        [ "$intento" -eq 3 ] || sleep 1
    done
    return 1
}

# Finishes or undoes what the run of record `$1` left: its scratch data is
# removed, and the database it was changing is left the old one or the new
# one, whole, as it says. A PostgreSQL restore is settled only by a run on
# the same server and login; until then only its scratch data goes. True
# when nothing of it is left.
resuelve() {
    d=$1
    motor_r=$(lee "$d" motor)
    paso=$(lee "$d" paso)
    copia_r=$(lee "$d" copia)
    destino_r=$(lee "$d" destino)
    cuando=$(lee "$d" cuando)
    que="La restauración de $copia_r en $destino_r"
    [ "$motor_r" != comprueba ] || que="La comprobación de $copia_r"
    [ "$motor_r" != postgresql ] || que="La restauración de $copia_r en la base $destino_r"
    [ -z "$cuando" ] || que="$que, empezada el $cuando,"
    # The copy of the company's data it was checking or loading.
    rm -f "$d/copia" "$d/lista" "$d/lista-completa" "$d/politicas" "$d/lectura"
    case "$motor_r" in
    sqlite)
        junto=$(lee "$d" junto)
        trabajo_r=
        [ -z "$junto" ] || trabajo_r="$junto/.restaura-${d##*/corrida-}"
        anterior_r=$(lee "$d" anterior)
        if [ "$paso" = cambiando ] && [ -n "$trabajo_r" ] && [ ! -e "$trabajo_r/copia" ]; then
            if [ -n "$anterior_r" ]; then
                echo "$que se interrumpió después de cambiar la base: $destino_r ya es la copia restaurada, y la base que había quedó en $anterior_r."
            else
                echo "$que se interrumpió después de poner la base: $destino_r ya es la copia restaurada."
            fi
            ya_restaurada=$destino_r
            ya_suma=$(lee "$d" suma)
        else
            # The old database's second name, made before the change.
            if [ "$paso" = cambiando ] && [ -n "$anterior_r" ] && mismo_archivo "$anterior_r" "$destino_r"; then
                rm -f "$anterior_r"
            fi
            if [ -n "$paso" ]; then
                echo "$que se interrumpió antes de cambiar la base: se deshizo, y $destino_r sigue como estaba."
            fi
        fi
        [ -z "$trabajo_r" ] || rm -rf "$trabajo_r"
        ;;
    comprueba)
        [ -z "$paso" ] || echo "$que se interrumpió: se quitó su copia de trabajo."
        ;;
    postgresql)
        # The database loaded under a name of the run's own, which takes the
        # name asked for in one step once whole: that name never holds half
        # a restore.
        temporal_r=$(lee "$d" temporal)
        oid_r=$(lee "$d" oid)
        case "$paso" in
        creando | cargando | renombrando)
            if [ "$(lee "$d" servidor)" != "$servidor_pg" ] || [ "${pg_resuelve:-}" != si ]; then
                echo "$que se interrumpió; se quitó su copia de trabajo, y la próxima restauración con el mismo servidor y login termina o deshace lo que quedó allí."
                return 1
            fi
            if ! t_oid=$(pregunta "SELECT oid FROM pg_catalog.pg_database WHERE datname = :'base';" \
                -v base="$temporal_r") \
                || ! d_oid=$(pregunta "SELECT oid FROM pg_catalog.pg_database WHERE datname = :'base';" \
                    -v base="$destino_r"); then
                echo "$que se interrumpió, y no se pudo preguntar al servidor qué quedó: se vuelve a intentar en la próxima restauración."
                return 1
            fi
            if [ "$paso" = renombrando ] && [ -n "$oid_r" ] && [ "$d_oid" = "$oid_r" ]; then
                echo "$que se interrumpió al terminar: la base $destino_r tiene la copia entera. Inicie el programa con @DbName=$destino_r."
                ya_restaurada=$destino_r
                ya_suma=$(lee "$d" suma)
            elif [ "$paso" = renombrando ] && [ -n "$oid_r" ] && [ "$t_oid" = "$oid_r" ] \
                && [ -z "$d_oid" ] && renombra "$temporal_r" "$destino_r"; then
                echo "$que se interrumpió al terminar, con la copia ya cargada: se terminó, y la base $destino_r tiene la copia entera. Inicie el programa con @DbName=$destino_r."
                ya_restaurada=$destino_r
                ya_suma=$(lee "$d" suma)
            elif [ "$paso" = renombrando ] && [ -n "$t_oid" ] && [ -n "$d_oid" ]; then
                echo "$que se interrumpió al terminar, y entretanto se creó otra base $destino_r: la copia cargada quedó en la base $temporal_r (renómbrela, o quítela con dropdb $temporal_r)."
            elif [ -z "$t_oid" ]; then
                echo "$que se interrumpió antes de terminar: no se creó la base $destino_r, y el servidor quedó como estaba."
            elif dropdb --no-password "$temporal_r" >/dev/null 2>&1; then
                echo "$que se interrumpió antes de terminar: se deshizo (se quitó la base de trabajo $temporal_r con lo que había cargado), no se creó la base $destino_r, y las demás bases del servidor quedaron como estaban."
            else
                echo "$que se interrumpió antes de terminar: queda la base de trabajo $temporal_r, que no se pudo quitar ahora (alguna sesión sigue en ella); se vuelve a intentar en la próxima restauración, o quítela con dropdb $temporal_r."
                return 1
            fi
            ;;
        '') ;;
        *)
            echo "$que se interrumpió antes de crear la base: el servidor quedó como estaba; se quitó su copia de trabajo."
            ;;
        esac
        ;;
    esac
    rm -rf "$d"
}

# The record of this run, locked while it or a program it starts lives.
# What a run stopped here left is settled as the next run would settle
# it; a run that fails on its way leaves things as its message says.
mkdir "$corrida" 2>/dev/null || falla "no se puede crear la carpeta de trabajo $corrida"
exec 9> "$corrida/cerrojo"
flock -n 9 || falla "no se puede tomar el cerrojo de $corrida"
terminada=
al_salir() {
    if [ -n "$terminada" ]; then
        rm -rf "$corrida" "${trabajo:-$corrida}"
    else
        resuelve "$corrida" || true
    fi
}
trap al_salir EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
# A message once the record says what holds: the run's own work goes, the
# rest is as the message says.
falla_hecha() {
    terminada=si
    falla "$@"
}

# The engine as the copy's first bytes say; checked again below on the
# bytes restored. A PostgreSQL restore settles the runs of the same server
# and login that were stopped half-way.
pg_resuelve=
if [ "$accion" = restaura ] && [ "$(head -c 5 "$copia")" = PGDMP ] \
    && command -v psql >/dev/null 2>&1 && command -v dropdb >/dev/null 2>&1; then
    pg_resuelve=si
fi
ya_restaurada=
ya_suma=
for otra in "$lugar"/corrida-*; do
    [ -d "$otra" ] || continue
    if ajena_y_terminada "$otra"; then
        resuelve "$otra" || true
    fi
done
# The same restore, asked again after a stop that came once it was done.
if [ "$accion" = restaura ] && [ -n "$ya_restaurada" ] && [ "$ya_restaurada" = "$destino" ] \
    && [ "$ya_suma" = "$esperada" ]; then
    terminada=si
    echo "La copia $copia ya estaba restaurada en $destino: no se restaura otra vez."
    exit 0
fi

anota cuando "$(date '+%d/%m/%Y %H:%M')"
anota copia "$copia"
anota destino "$destino"
anota suma "$esperada"
# The bytes checked are the bytes restored: a private copy is checked and
# then used. An SQLite copy is made beside the database it replaces, so
# that it takes the database's name in one step.
if [ "$accion" = restaura ] && [ "$(head -c 15 "$copia")" = "SQLite format 3" ]; then
    anota motor sqlite
    anota junto "$(dirname "$destino")"
    trabajo="$(dirname "$destino")/.restaura-$yo"
    anota paso comprobando
    mkdir "$trabajo" 2>/dev/null || falla_hecha "no se puede escribir junto a $destino"
elif [ "$accion" = restaura ]; then
    anota motor postgresql
    trabajo=$corrida
    anota paso comprobando
else
    anota motor comprueba
    trabajo=$corrida
    anota paso comprobando
fi
cp "$copia" "$trabajo/copia"
hallada=$(sha256sum -b "$trabajo/copia" | cut -c1-64)
[ "$hallada" = "$esperada" ] || falla_hecha "la copia $copia no es la que se comprobó al hacerse (su suma SHA-256 no coincide): está dañada; no se usa"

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
    [ -n "$monitor" ] || falla_hecha "no se encuentra tarvisol-monitor (indíquelo en TARVISOL_MONITOR)"
    resultado=$(QT_QPA_PLATFORM=offscreen "$monitor" --comprueba-copia "$trabajo/copia" 2>&1) \
        || falla_hecha "la copia $copia está dañada: $resultado"
elif [ "$(head -c 5 "$trabajo/copia")" = PGDMP ]; then
    motor=postgresql
    command -v pg_restore >/dev/null 2>&1 || falla_hecha "falta pg_restore (paquete postgresql-client)"
    pg_restore --list "$trabajo/copia" > "$trabajo/lista-completa" 2>/dev/null || falla_hecha "la copia $copia está dañada: pg_restore no puede leerla"
    # The table of contents comes first and tells nothing of the data after
    # it: a copy cut short (a full disk, a transfer stopped), its digest
    # taken of what was left, lists whole. Every entry is read, data
    # included, as a restore would read it.
    if ! pg_restore --file=/dev/null "$trabajo/copia" 2>"$trabajo/lectura"; then
        error=$(grep -m1 . "$trabajo/lectura" | sed 's/^pg_restore: //')
        falla_hecha "la copia $copia está dañada: pg_restore no puede leerla entera ($error)"
    fi
else
    falla_hecha "$copia no es una copia de SQLite ni de PostgreSQL"
fi
if [ "$accion" = restaura ] && [ "$motor" != "$(lee "$corrida" motor)" ]; then
    falla_hecha "la copia $copia cambió mientras se leía; no se usa"
fi

if [ "$accion" = comprueba ]; then
    terminada=si
    echo "La copia $copia está sana ($motor)."
    exit 0
fi

if [ "$motor" = sqlite ]; then
    # A database still open (or left by a program that did not close) has
    # its last changes in its -wal file; replacing it under them would
    # mix two databases.
    if [ -s "$destino-wal" ]; then
        falla_hecha "la base $destino está abierta o no se cerró bien (existe $destino-wal): cierre los programas (abra y cierre el programa si terminó mal) y repita"
    fi
    chmod 600 "$trabajo/copia"
    # The old database keeps a second name, and the new one takes the
    # database's name in one step: whenever this stops, the name holds the
    # old database or the new one, never none.
    anterior=
    if [ -e "$destino" ] || [ -L "$destino" ]; then
        anterior="$destino.anterior-$(date +%Y%m%d%H%M%S)"
        n=1
        while [ -e "$anterior" ] || [ -L "$anterior" ]; do
            n=$((n + 1))
            anterior="$destino.anterior-$(date +%Y%m%d%H%M%S)-$n"
        done
        anota anterior "$anterior"
    fi
    anota paso cambiando
    if [ -n "$anterior" ] && ! ln "$destino" "$anterior" 2>/dev/null; then
        anota paso comprobando
        falla_hecha "no se pudo guardar la base que había como $anterior (la carpeta no admite un segundo nombre para un archivo, o no se puede escribir en ella). No se restauró nada: $destino quedó como estaba."
    fi
    rm -f "$destino-wal" "$destino-shm" "$destino-journal"
    mv -f -T "$trabajo/copia" "$destino"
    terminada=si
    [ -z "$anterior" ] || echo "La base que había quedó en $anterior"
    echo "Restaurada la copia $copia en $destino."
else
    for herramienta in createdb psql pg_isready dropdb; do
        command -v $herramienta >/dev/null 2>&1 || falla_hecha "falta $herramienta (paquete postgresql-client)"
    done
    case "$destino" in
    '' | *[!A-Za-z0-9_]*) falla_hecha "el nombre de la base nueva admite letras, números y _: $destino" ;;
    esac
    # The tools' own words go first, as they said them; the last lines say
    # in Spanish which step failed, why, and what was left as it was.
    muestra_salida() {
        if [ -s "$salida" ]; then
            echo "Lo que respondió $1:" >&2
            sed 's/^/    /' "$salida" >&2
        fi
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
    # The name asked for must be free; the copy is loaded under a name of
    # this run's own and takes it only once whole.
    libre=$(pregunta "SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_database WHERE datname = :'base');" \
        -v base="$destino") || libre=
    if [ "$libre" != f ]; then
        falla_hecha "falló el paso 1 de 2, crear la base nueva $destino en $servidor: $(motivo_createdb). No se restauró nada: el servidor y sus bases quedaron como estaban."
    fi
    temporal="tarvisol_restaura_$(printf '%s' "$yo" | sha256sum | cut -c1-16)"
    anota servidor "$servidor_pg"
    anota servidor_texto "$servidor"
    anota temporal "$temporal"
    anota paso creando
    # From template0 in UTF-8, as the backup's check loaded the copy:
    # template1 cannot be copied while any login sits in it, and may hold
    # what an administrator added there, which the copy does not.
    if ! createdb --no-password --template=template0 --encoding=UTF8 "$temporal" >"$salida" 2>&1; then
        muestra_salida createdb
        falla_hecha "falló el paso 1 de 2, crear la base nueva $destino en $servidor: $(motivo_createdb). No se restauró nada: el servidor y sus bases quedaron como estaban."
    fi
    anota paso cargando
    # The database this run made, by its number: the name it takes is
    # known for this one's afterwards, whatever stops the run.
    oid=$(pregunta "SELECT oid FROM pg_catalog.pg_database WHERE datname = :'base';" \
        -v base="$temporal") || oid=
    [ -z "$oid" ] || anota oid "$oid"
    # The copy holds the schema public, which the new database has already:
    # every entry of its table of contents (read by the check above) but
    # that schema and its comment is loaded.
    grep -Ev '^[0-9]+; [0-9]+ [0-9]+ (SCHEMA - public|COMMENT - SCHEMA public) ' \
        "$trabajo/lista-completa" > "$trabajo/lista" || true
    razon=
    if ! pg_restore --no-password --no-owner --no-privileges --exit-on-error --single-transaction \
        --use-list="$trabajo/lista" --dbname="$temporal" "$trabajo/copia" >"$salida" 2>&1; then
        muestra_salida pg_restore
        razon=$(motivo_pg_restore)
    elif [ -z "$oid" ]; then
        razon="no se pudo preguntar al servidor por la base cargada"
    else
        anota paso renombrando
        if ! renombra "$temporal" "$destino"; then
            if [ "$(pregunta "SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_database WHERE datname = :'base');" \
                -v base="$destino" || true)" = t ]; then
                razon="entretanto se creó otra base llamada $destino en el servidor"
            else
                razon="el servidor no dejó ponerle el nombre $destino (alguna sesión seguía en ella)"
            fi
        fi
    fi
    if [ -n "$razon" ]; then
        if dropdb --no-password "$temporal" >/dev/null 2>&1; then
            quedo="la carga se deshizo entera y se quitó la base nueva, que no llegó a llamarse $destino; las demás bases del servidor quedaron como estaban"
        else
            quedo="la carga no llegó a la base $destino, pero quedó en el servidor la base de trabajo $temporal: quítela con dropdb $temporal; las demás bases quedaron como estaban"
        fi
        falla_hecha "falló el paso 2 de 2, cargar la copia en la base nueva $destino: $razon. No se restauró nada: $quedo."
    fi
    terminada=si
    echo "Restaurada la copia $copia en la base $destino. Inicie el programa con @DbName=$destino."
fi
