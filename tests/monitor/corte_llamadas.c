/* Stops the process that loads it (LD_PRELOAD) right before one of its calls
 * that change a folder: the n-th of its calls that make, rename or remove a
 * name under a folder, counted from its start. Its programs do not get it.
 *   CORTE_CARPETA   the folder (a path prefix) whose names count;
 *   CORTE_NOMBRE    when set, only names that hold it count;
 *   CORTE_EN        n; 0 or unset counts and stops nowhere;
 *   CORTE_SENAL     "STOP" stops the process (SIGSTOP), else it is killed;
 *   CORTE_REGISTRO  a file that gets a line for each call counted:
 *                   its number, the call and the name. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static char carpeta[4096];
static char registro[4096];
static char con[256];
static long en;
static int parar;
static long cuenta;

__attribute__((constructor)) static void inicia(void)
{
    const char *c = getenv("CORTE_CARPETA");
    const char *r = getenv("CORTE_REGISTRO");
    const char *n = getenv("CORTE_EN");
    const char *s = getenv("CORTE_SENAL");
    const char *nombre = getenv("CORTE_NOMBRE");
    if (nombre)
        snprintf(con, sizeof con, "%s", nombre);
    if (c)
        snprintf(carpeta, sizeof carpeta, "%s", c);
    if (r)
        snprintf(registro, sizeof registro, "%s", r);
    en = n ? atol(n) : 0;
    parar = s && strcmp(s, "STOP") == 0;
    /* pg_dump, pg_restore and the shells the program starts are not cut;
     * what else is preloaded (a clock of the tests') stays theirs. */
    const char *precargas = getenv("LD_PRELOAD");
    if (precargas) {
        char resto[8192] = "";
        char copia[8192];
        snprintf(copia, sizeof copia, "%s", precargas);
        for (char *p = strtok(copia, " :"); p; p = strtok(NULL, " :")) {
            if (strstr(p, "corte_llamadas"))
                continue;
            if (resto[0])
                strncat(resto, " ", sizeof resto - strlen(resto) - 1);
            strncat(resto, p, sizeof resto - strlen(resto) - 1);
        }
        if (resto[0])
            setenv("LD_PRELOAD", resto, 1);
        else
            unsetenv("LD_PRELOAD");
    }
}

static void cuenta_llamada(const char *que, const char *ruta)
{
    if (!carpeta[0] || !ruta || strncmp(ruta, carpeta, strlen(carpeta)) != 0
        || (con[0] && !strstr(ruta, con)))
        return;
    const long n = __atomic_add_fetch(&cuenta, 1, __ATOMIC_SEQ_CST);
    if (registro[0]) {
        static int (*abre)(const char *, int, ...);
        if (!abre)
            abre = (int (*)(const char *, int, ...))dlsym(RTLD_NEXT, "open");
        const int fd = abre(registro, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            char linea[8400];
            const int largo = snprintf(linea, sizeof linea, "%ld %s %s\n", n, que, ruta);
            if (largo > 0 && write(fd, linea, (size_t)largo) < 0) {
            }
            close(fd);
        }
    }
    if (n == en)
        kill(getpid(), parar ? SIGSTOP : SIGKILL);
}

#define REAL(nombre)                                                                  \
    static __typeof__(&nombre) real = 0;                                               \
    if (!real)                                                                         \
        real = (__typeof__(&nombre))dlsym(RTLD_NEXT, #nombre)

static int con_modo(int flags)
{
    return (flags & O_CREAT) || (flags & __O_TMPFILE) == __O_TMPFILE;
}

/* open and open64 alike: only a call that may make a name counts, and
 * only it has a mode to pass on. */
static int abre_contando(int (*real)(const char *, int, ...), const char *ruta, int flags,
    va_list a)
{
    mode_t modo = 0;
    if (con_modo(flags)) {
        modo = va_arg(a, mode_t);
        cuenta_llamada("open", ruta);
    }
    return real(ruta, flags, modo);
}

int open(const char *ruta, int flags, ...)
{
    REAL(open);
    va_list a;
    va_start(a, flags);
    const int fd = abre_contando(real, ruta, flags, a);
    va_end(a);
    return fd;
}

int open64(const char *ruta, int flags, ...)
{
    REAL(open64);
    va_list a;
    va_start(a, flags);
    const int fd = abre_contando(real, ruta, flags, a);
    va_end(a);
    return fd;
}

int rename(const char *desde, const char *hacia)
{
    REAL(rename);
    cuenta_llamada("rename", hacia);
    return real(desde, hacia);
}

int renameat(int d1, const char *desde, int d2, const char *hacia)
{
    REAL(renameat);
    cuenta_llamada("rename", hacia);
    return real(d1, desde, d2, hacia);
}

int renameat2(int d1, const char *desde, int d2, const char *hacia, unsigned int flags)
{
    REAL(renameat2);
    cuenta_llamada("rename", hacia);
    return real(d1, desde, d2, hacia, flags);
}

int unlink(const char *ruta)
{
    REAL(unlink);
    cuenta_llamada("unlink", ruta);
    return real(ruta);
}

int unlinkat(int d, const char *ruta, int flags)
{
    REAL(unlinkat);
    cuenta_llamada("unlink", ruta);
    return real(d, ruta, flags);
}

int mkdir(const char *ruta, mode_t modo)
{
    REAL(mkdir);
    cuenta_llamada("mkdir", ruta);
    return real(ruta, modo);
}

int rmdir(const char *ruta)
{
    REAL(rmdir);
    cuenta_llamada("rmdir", ruta);
    return real(ruta);
}
