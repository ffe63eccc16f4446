// A stand-in for a sibling program: writes the arguments it was started with,
// the password variable it received and every variable of the program or of
// the database's client library in its environment to the file named by
// TARVISOL_ECO_SALIDA, so that a test can read what a launch handed over.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char *argv[])
{
    const char *salida = std::getenv("TARVISOL_ECO_SALIDA");
    if (!salida)
        return 1;
    const std::string temporal = std::string(salida) + ".tmp";
    FILE *f = std::fopen(temporal.c_str(), "w");
    if (!f)
        return 1;
    for (int i = 1; i < argc; ++i)
        std::fprintf(f, "ARG:%s\n", argv[i]);
    const char *clave = std::getenv("TARVISOL_PASSWORD");
    std::fprintf(f, "ENV:%s\n", clave ? clave : "(ninguna)");
    for (char **v = environ; *v; ++v) {
        const std::string variable(*v);
        if (variable.rfind("TARVISOL_", 0) == 0 || variable.rfind("PG", 0) == 0)
            std::fprintf(f, "VAR:%s\n", *v);
    }
    std::fclose(f);
    return std::rename(temporal.c_str(), salida) == 0 ? 0 : 1;
}
