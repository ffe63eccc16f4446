#!/bin/sh
# Publishes a program update for the monitor's "Quillon Update".
#
#   scripts/publica-actualizacion.sh claves CARPETA_CLAVES
#       Makes the Ed25519 key pair once: CARPETA_CLAVES/privada.pem (the
#       private key, readable by its owner only: keep it off the update
#       folder and off shared drives) and CARPETA_CLAVES/publica.hex (the
#       public key, 64 hexadecimal digits), which the build takes with
#       cmake -DTARVISOL_CLAVE_ACTUALIZACION_ARCHIVO=CARPETA_CLAVES/publica.hex
#
#   scripts/publica-actualizacion.sh firma CARPETA_CLAVES CARPETA_ACTUALIZACION LANZAMIENTO
#       Writes MANIFIESTO.txt (the release number LANZAMIENTO, then the
#       SHA-256 and the name of every file of the update folder) and its
#       signature MANIFIESTO.firma. LANZAMIENTO must be above the release
#       installed on the machines (the last one published, or the build's
#       -DTARVISOL_LANZAMIENTO); a lower or equal one is refused by them.
#       Sign after the last file is in place: a file changed later refuses
#       the whole update.
set -eu

uso() {
    sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

falla() {
    echo "publica-actualizacion: $*" >&2
    exit 1
}

command -v openssl >/dev/null 2>&1 || falla "falta openssl (paquete openssl)"
[ $# -ge 2 ] || uso

accion=$1
claves=$2

case "$accion" in
claves)
    [ $# -eq 2 ] || uso
    mkdir -p "$claves"
    chmod 700 "$claves"
    [ ! -e "$claves/privada.pem" ] || falla "ya existe $claves/privada.pem: no se reemplaza una clave en uso"
    (umask 077 && openssl genpkey -algorithm ed25519 -out "$claves/privada.pem")
    # The public key is the last 32 bytes of its DER form.
    openssl pkey -in "$claves/privada.pem" -pubout -outform DER | tail -c 32 \
        | od -An -v -tx1 | tr -d ' \n' > "$claves/publica.hex"
    echo >> "$claves/publica.hex"
    [ "$(tr -d '\n' < "$claves/publica.hex" | wc -c)" -eq 64 ] || falla "no se pudo obtener la clave pública"
    echo "Clave privada: $claves/privada.pem (guárdela aparte)"
    echo "Clave pública: $claves/publica.hex"
    echo "Compile con: cmake -DTARVISOL_CLAVE_ACTUALIZACION_ARCHIVO=$(cd "$claves" && pwd)/publica.hex ..."
    ;;
firma)
    [ $# -eq 4 ] || uso
    carpeta=$3
    lanzamiento=$4
    [ -f "$claves/privada.pem" ] || falla "no existe $claves/privada.pem (cree las claves primero)"
    [ -d "$carpeta" ] || falla "no existe la carpeta $carpeta"
    case "$lanzamiento" in
    '' | *[!0-9]*) falla "el lanzamiento debe ser un número mayor que cero" ;;
    esac
    [ "$lanzamiento" -gt 0 ] || falla "el lanzamiento debe ser un número mayor que cero"
    manifiesto=$(mktemp)
    trap 'rm -f "$manifiesto"' EXIT
    echo "LANZAMIENTO $lanzamiento" > "$manifiesto"
    nombres=$(mktemp)
    trap 'rm -f "$manifiesto" "$nombres"' EXIT
    # Plain files of the folder itself; hidden ones and the manifest are no
    # program files.
    find "$carpeta" -mindepth 1 -maxdepth 1 -type f ! -name '.*' \
        ! -name MANIFIESTO.txt ! -name MANIFIESTO.firma -printf '%f\n' | LC_ALL=C sort > "$nombres"
    [ -s "$nombres" ] || falla "la carpeta $carpeta no tiene archivos que publicar"
    # The machines compare names without regard to case.
    repetido=$(tr '[:upper:]' '[:lower:]' < "$nombres" | sort | uniq -d | head -n 1)
    [ -z "$repetido" ] || falla "dos archivos se llaman igual salvo mayúsculas: $repetido"
    while IFS= read -r nombre; do
        suma=$(sha256sum -b "$carpeta/$nombre" | cut -c1-64)
        printf '%s  %s\n' "$suma" "$nombre" >> "$manifiesto"
    done < "$nombres"
    cat "$manifiesto" > "$carpeta/MANIFIESTO.txt"
    openssl pkeyutl -sign -rawin -inkey "$claves/privada.pem" \
        -in "$carpeta/MANIFIESTO.txt" -out "$carpeta/MANIFIESTO.firma"
    echo "Publicado el lanzamiento $lanzamiento: $(wc -l < "$nombres") archivos en $carpeta"
    ;;
*)
    uso
    ;;
esac
