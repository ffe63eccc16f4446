# The locale the tests run in, shared by the scripts that run them
# (pruebas.sh, pruebas-en-fecha.sh); sourced by them, never run on its own.
# The tests run where the users are: the C library and the database client
# speak Spanish (es_AR), as on an Argentine desktop; TARVISOL_IDIOMA_PRUEBAS
# names another locale. LANGUAGE would override the messages' language.
idioma_pruebas="${TARVISOL_IDIOMA_PRUEBAS:-es_AR.UTF-8}"
# A locale that is not generated falls back to C without a word: the run
# would pass where the users' form was never tried.
if ! locale -a 2>/dev/null | grep -qix "$(echo "$idioma_pruebas" | sed 's/\.UTF-8$/.utf8/I')"; then
    echo "pruebas: el idioma $idioma_pruebas no está generado (scripts/dependencias.sh --pruebas lo genera)" >&2
    exit 2
fi
export LANG="$idioma_pruebas" LC_ALL="$idioma_pruebas"
unset LANGUAGE
