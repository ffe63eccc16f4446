#!/usr/bin/env bash
# Installs what building, running and testing the program needs on Debian.
set -euo pipefail
paquetes=(
    cmake ninja-build g++ ccache pkg-config lld
    qt6-base-dev qt6-base-dev-tools libsqlite3-dev libqt6sql6-sqlite libqt6sql6-psql libpq-dev
    libqt6sql6-mysql
    qt6-serialport-dev qt6-charts-dev libgl-dev
    qt6-translations-l10n libssl-dev
    libxlsxwriter-dev unzip libcurl4-openssl-dev
    libhunspell-dev hunspell-es
    qtkeychain-qt6-dev libarchive-dev qt6-multimedia-dev postgresql-client
    openssl
    xvfb xauth fonts-dejavu-core fonts-crosextra-carlito fonts-liberation2 xdg-utils libxcb1-dev
)
if [ "${1:-}" = "--pruebas" ]; then
    paquetes+=(postgresql postgresql-contrib mariadb-server poppler-utils xdotool trayer openssl faketime
        iproute2 locales)
fi
faltan=()
for p in "${paquetes[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
if [ ${#faltan[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get -o DPkg::Lock::Timeout=900 update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${faltan[@]}"
fi

# The tests run where the users are: the C library and the database client in
# Spanish (es_AR), a second locale with a decimal comma (de_DE) and Turkish for
# its letter-case rules (a dotless i). A locale that is not generated yet is
# generated here.
if [ "${1:-}" = "--pruebas" ]; then
    faltan_idiomas=()
    for l in es_AR de_DE tr_TR en_US; do
        locale -a 2>/dev/null | grep -qx "$l.utf8" || faltan_idiomas+=("$l")
    done
    if [ ${#faltan_idiomas[@]} -gt 0 ]; then
        sudo_cmd=""
        [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
        for l in "${faltan_idiomas[@]}"; do
            $sudo_cmd localedef -i "$l" -c -f UTF-8 -A /usr/share/locale/locale.alias "$l.UTF-8"
        done
    fi
fi
