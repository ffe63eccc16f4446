# What the throw-away test servers' scripts (pg-prueba.sh, mysql-prueba.sh)
# share; sourced by them, never run on its own.

# How long a server may take to answer: a loaded two-core machine needs
# far more than a quiet one. TARVISOL_ESPERA_SERVIDOR changes it (seconds).
espera_servidor=${TARVISOL_ESPERA_SERVIDOR:-120}

# Whether something on this machine has the TCP port: listening, or bound by
# a connection of its own.
puerto_ocupado() {
    if command -v ss >/dev/null 2>&1; then
        [ -n "$(ss -Htan "( sport = :$1 )" 2>/dev/null)" ]
    else
        (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
    fi
}

# A port between $1 and $1 + 999 that nothing has now.
puerto_libre() {
    local p
    for _ in $(seq 1 200); do
        p=$(( $1 + RANDOM % 1000 ))
        puerto_ocupado "$p" || { echo "$p"; return 0; }
    done
    return 1
}

# Says on the error output that the server did not start and why, with the
# last lines of its log ($2), and ends the script. $1: the script's name and
# the reason.
no_arranca() {
    echo "$1" >&2
    if [ -s "$2" ]; then
        echo "Últimas líneas de $2:" >&2
        tail -n 25 "$2" | sed 's/^/    /' >&2
    fi
    exit 1
}

# Whether the server failed only because another program took its port
# first (it is then started again on another port).
puerto_tomado() {
    [ -f "$1" ] && grep -Eqi 'address already in use|could not bind|bind on tcp/ip port' "$1"
}
