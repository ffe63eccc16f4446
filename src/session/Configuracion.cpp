#include "session/Configuracion.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/core/ErrObject.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/database/Retenciones.h"
#include "session/BaseEstadistica.h"
#include "session/ModGlobal.h"

#include <QHash>

using tarvisol::db::ClsBaseDatos;

namespace ModGlobal {

QString TablaConfiguracion;

namespace {

// Reads and writes share the default name: a write made before the start-up
// names the table (the statistics session's time-out) is not lost.
QString tablaConfiguracion()
{
    if (TablaConfiguracion.trimmed().isEmpty())
        TablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    return TablaConfiguracion.trimmed();
}

// The session's first error, as the error dialog takes it.
tarvisol::ErrObject errorDe(ClsBaseDatos &base)
{
    tarvisol::ErrObject e;
    if (base.Errors().Count() > 0) {
        e.Number = base.Errors().Item(0).NativeError;
        e.Description = base.Errors().Item(0).Description;
    }
    if (e.Number == 0) {
        e.Number = tarvisol::db::NativeError::Desconocido;
        e.Description = QStringLiteral("No se pudo leer la configuración");
    }
    return e;
}

// A value as the table keeps it: dates day first, as every reader expects.
QString textoValor(const QVariant &valor)
{
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    default:
        return valor.toString();
    }
}

// The company's mail password is kept from the program users' logins on a
// server: it is read and written through the database's functions (which
// hand it to a login that sends with it). The embedded database, and one
// without those functions (the statistics one), keep it as any key.
// A look that fails sets `fallo` and keeps the session's errors: the key is
// then neither read nor written as an ordinary one.
bool claveReservada(ClsBaseDatos &base, const QString &clave, bool *fallo)
{
    *fallo = false;
    if (base.motor() != tarvisol::db::Motor::PostgreSQL
        || clave.trimmed().compare(QLatin1String("email_password"), Qt::CaseInsensitive) != 0)
        return false;
    const tarvisol::db::Recordset rs = base.AbrirRecordset(QStringLiteral(
        "SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
        "WHERE n.nspname = 'public' AND p.proname = 'tarvisol_clave_correo_empresa'"));
    if (!rs.Abierto()) {
        *fallo = true;
        return false;
    }
    base.Errors().Clear();
    return !rs.Eof();
}

// What a session's reader was told of the lock that kept it from its
// configuration table: who held it, and the answer given then.
struct Retenida
{
    QString quien;
    int respuesta = 0;
};
QHash<const ClsBaseDatos *, Retenida> &retenidas()
{
    static QHash<const ClsBaseDatos *, Retenida> r;
    return r;
}

// Who holds the configuration table of `base` from its readers (none
// where the engine has no such locks).
QList<tarvisol::db::Retencion> quienRetieneTabla(ClsBaseDatos &base, const QString &tabla)
{
    if (base.motor() != tarvisol::db::Motor::PostgreSQL || !base.Conectado())
        return {};
    QSqlDatabase db = base.baseQt();
    return tarvisol::db::QuienRetiene(db, tabla);
}

// A key that could not be written is told in the error log.
// `guardo`: it failed saving (not reading), and an unknown outcome is its own.
void anotaSiFallo(ClsBaseDatos &base, const QString &clave, bool ok, QString *motivo = nullptr,
    bool guardo = true)
{
    if (!ok) {
        const QString causa = guardo
            ? tarvisol::db::MotivoGuardadoFallido(
                  base, QStringLiteral("la clave de configuración ") + clave.trimmed().toUpper())
            : base.Errors().PrimeraDescripcion();
        AnotaLog(QStringLiteral("GrabaDfg"),
            QStringLiteral("No se pudo guardar la clave de configuración ") + clave.trimmed()
                + QStringLiteral(": ") + causa);
        if (motivo)
            *motivo = causa;
    }
    base.Errors().Clear();
}

// One read of the key's row; false (the session's errors kept) when it
// could not be read.
bool leeFila(ClsBaseDatos &base, const QString &clave, tarvisol::db::Recordset &rs)
{
    const QString tabla = tablaConfiguracion();
    bool fallo = false;
    const bool reservada = claveReservada(base, clave, &fallo);
    if (fallo)
        return false;
    if (reservada) {
        rs = base.AbrirRecordset(
            QStringLiteral("SELECT VALOR, VALORAUX FROM public.tarvisol_clave_correo_empresa()"));
        return rs.Abierto();
    }
    if (ClsBaseDatos::EsIdentificador(tabla)) {
        rs = base.AbrirRecordset(QStringLiteral("SELECT VALOR, VALORAUX FROM ") + tabla
                + QStringLiteral(" WHERE CLAVE = ? LIMIT 1"),
            { clave.trimmed() });
        return rs.Abierto();
    }
    base.Errors().Agregar({ tarvisol::db::NativeError::ObjetoInexistente,
        QStringLiteral("Nombre de tabla no válido: ") + tabla, QString(), QString() });
    return false;
}

// The key's value as its readers take it from the row read (" " where it
// has none).
QString valorDe(const tarvisol::db::Recordset &rs, const QString &clave, QString *valorAux)
{
    QString valor = QStringLiteral(" ");
    if (rs.Eof()) {
        if (valorAux)
            valorAux->clear();
    } else {
        valor = rs.Texto(QStringLiteral("VALOR"));
        if (valorAux)
            *valorAux = rs.Texto(QStringLiteral("VALORAUX"));
    }
    if (clave.compare(QLatin1String("THEME"), Qt::CaseInsensitive) == 0
        && valor.trimmed().isEmpty())
        valor = QStringLiteral("1");
    return valor;
}

QString leeConfiguracion(ClsBaseDatos &base, const QString &clave, QString *valorAux,
    const QString &rutina, bool *leida, bool *sigue = nullptr)
{
    if (leida)
        *leida = false;
    if (sigue)
        *sigue = true;
    const QString tabla = tablaConfiguracion();
    tarvisol::db::Recordset rs;
    bool leido = false;
    int respuesta = 0;
    // Retry reads the key again.
    for (;;) {
        // Told once: while what held the table when the reader was told
        // still holds it, the read neither waits for it again nor tells it
        // again, and goes as the answer given then made it go.
        bool avisada = false;
        if (retenidas().contains(&base)) {
            const Retenida antes = retenidas().value(&base);
            avisada = tarvisol::db::TextoRetenciones(quienRetieneTabla(base, tabla)) == antes.quien;
            if (avisada)
                respuesta = antes.respuesta;
            else
                retenidas().remove(&base);
        }
        if (!avisada)
            leido = leeFila(base, clave, rs);
        if (!leido && !avisada) {
            tarvisol::ErrObject error = errorDe(base);
            // The lock time-out: the message names what holds the table.
            QString quien;
            if (error.Number == tarvisol::db::NativeError::EsperaBloqueo) {
                const QList<tarvisol::db::Retencion> retenciones = quienRetieneTabla(base, tabla);
                quien = tarvisol::db::TextoRetenciones(retenciones);
                if (!quien.isEmpty())
                    error.Description += QStringLiteral("\r\n")
                        + tarvisol::db::MotivoRetenciones(base.BaseDeDatos, retenciones)
                        + QStringLiteral(" Mientras la retenga, su configuración no se lee y no se "
                                         "vuelve a avisar.");
            }
            respuesta = MuestraError(error, 18, rutina);
            base.Errors().Clear();
            if (respuesta == tarvisol::AccionError::Reintentar)
                continue;
            if (!quien.isEmpty())
                retenidas().insert(&base, { quien, respuesta });
        }
        break;
    }
    if (!leido) {
        // Ignore reads on as if the key had no row; any other answer gives up.
        if (respuesta != tarvisol::AccionError::Continuar) {
            if (sigue)
                *sigue = false;
            return QString();
        }
    } else {
        if (leida)
            *leida = true;
        // The table is free again: a later hold is told again.
        retenidas().remove(&base);
    }

    return valorDe(rs, clave, valorAux);
}

} // namespace

QString IntentaLeerConfiguracion(
    ClsBaseDatos &base, const QString &clave, QString *valorAux, bool *leido)
{
    tarvisol::db::Recordset rs;
    *leido = leeFila(base, clave, rs);
    return valorDe(rs, clave, valorAux);
}

QString LeeConfiguracion(ClsBaseDatos &base, const QString &clave, QString *valorAux,
    const QString &rutina, bool *sigue, bool *leida)
{
    // A login of the company's group may keep the table from every
    // reader: a start that reads a score of keys waits for it and tells it
    // once.
    return leeConfiguracion(base, clave, valorAux, rutina, leida, sigue);
}

bool GrabaConfiguracion(ClsBaseDatos &base, const QString &clave, const QVariant &valor,
    const QString &valorAux, bool politicaNegocio, const QString &grupo, bool recortar,
    bool auxVacio, QString *motivo)
{
    const QString tabla = tablaConfiguracion();
    if (!ClsBaseDatos::EsIdentificador(tabla) || !base.Conectado())
        return false;
    // An empty value is stored as an empty text, not Null.
    QString v = tarvisol::ClsUtilidades::TextoNoNulo(textoValor(valor));
    if (recortar)
        v = v.trimmed();
    const bool conAux = auxVacio || !valorAux.isEmpty();
    // Nor does a write wait again for a hold its reader was told of, while
    // that holds the table.
    if (retenidas().contains(&base)) {
        const QString quien =
            tarvisol::db::TextoRetenciones(quienRetieneTabla(base, tabla));
        if (!quien.isEmpty() && quien == retenidas().value(&base).quien) {
            AnotaLog(QStringLiteral("GrabaDfg"),
                QStringLiteral("No se guardó la clave de configuración ") + clave.trimmed()
                    + QStringLiteral(": ") + quien);
            if (motivo)
                *motivo = quien;
            return false;
        }
    }
    bool fallo = false;
    const bool reservada = claveReservada(base, clave, &fallo);
    if (fallo) {
        anotaSiFallo(base, clave, false, motivo, false);
        return false;
    }
    if (reservada) {
        const bool ok = tarvisol::db::EnTransaccionPropia(base, [&] {
            const tarvisol::db::Recordset rs = base.AbrirRecordset(
                QStringLiteral("SELECT public.tarvisol_graba_clave_correo_empresa(?, ?, ?, ?)"),
                { v, conAux ? QVariant(valorAux.trimmed()) : QVariant(),
                    tarvisol::ClsUtilidades::TextoNoNulo(grupo), politicaNegocio ? 1 : 0 });
            return !rs.Eof() && rs.Valor(0).toBool();
        });
        anotaSiFallo(base, clave, ok, motivo);
        return ok;
    }
    // One statement: two workstations writing the same new key leave one row,
    // and neither gets an error. The key column compares without regard to
    // case, so a key written in any case finds its row.
    QString sql = QStringLiteral("INSERT INTO ") + tabla
        + QStringLiteral(" (CLAVE, VALOR, VALORAUX, GRUPO, PoliticaNegocio) VALUES (?, ?, ?, ?, ?) "
                         "ON CONFLICT (CLAVE) DO UPDATE SET CLAVE = excluded.CLAVE, "
                         "VALOR = excluded.VALOR, GRUPO = excluded.GRUPO, "
                         "PoliticaNegocio = excluded.PoliticaNegocio");
    if (conAux)
        sql += QStringLiteral(", VALORAUX = excluded.VALORAUX");
    // A login of the company's group may hold the key's row, or the whole
    // table from its writers: a write that waits its bound for it names who.
    const QString fila = clave.trimmed().toUpper();
    const bool ok = tarvisol::db::EsperaCerrojoNombrado(base,
        QStringLiteral("la clave de configuración ") + fila + QStringLiteral(" la retiene"),
        [&] {
            return tarvisol::db::EjecutarEnTransaccion(base, sql,
                { fila, v,
                    conAux ? QVariant(tarvisol::ClsUtilidades::TextoNoNulo(valorAux.trimmed()))
                           : QVariant(),
                    tarvisol::ClsUtilidades::TextoNoNulo(grupo), politicaNegocio ? 1 : 0 });
        },
        [&](QSqlDatabase &db) {
            return tarvisol::db::QuienRetieneFilas(
                db, tabla.toLower(), QStringLiteral("clave"), { fila });
        });
    // Writers are not interrupted by a failure: it goes to the error log,
    // and the session is left clean for them.
    anotaSiFallo(base, clave, ok, motivo);
    return ok;
}

QString Cfg(const QString &clave, QString *valorAux, bool *leida)
{
    if (leida)
        *leida = false;
    // A server connection the server ended is opened again for the read, as
    // for any statement: the key is not taken for a missing one.
    if (!BaseDatos().ConectadoORecuperado())
        return QString();
    return leeConfiguracion(BaseDatos(), clave, valorAux, QStringLiteral("Cfg"), leida);
}

QString Cfg2(const QString &clave, QString *valorAux)
{
    return LeeConfiguracion(BaseDatos(), clave, valorAux, QStringLiteral("Cfg2"));
}

QString CfgJX(const QString &clave, QString *valorAux, bool *leida)
{
    ClsBaseDatos &estadistica = BaseEstadistica();
    // A statistics database the start left unused (and said why) has no
    // keys for its readers, and asks nothing of the user at each read.
    if (!estadistica.Conectado() && !MotivoEstadisticaSinUso().isEmpty()) {
        if (leida)
            *leida = false;
        if (valorAux)
            valorAux->clear();
        return QStringLiteral(" ");
    }
    // Every company's programs read it, and a login of any of them may
    // keep its table from them all.
    return leeConfiguracion(estadistica, clave, valorAux, QStringLiteral("CfgJX"), leida);
}

void OlvidaConfiguracionRetenida()
{
    retenidas().clear();
}

void GrabaDfg(const QString &clave, const QVariant &valor, const QString &valorAux,
    bool politicaNegocio, const QString &grupo, bool recortar)
{
    GrabaConfiguracion(BaseDatos(), clave, valor, valorAux, politicaNegocio, grupo, recortar);
}

void GrabaCfgJX(const QString &clave, const QVariant &valor, const QString &valorAux,
    bool politicaNegocio, const QString &grupo, bool recortar)
{
    GrabaConfiguracion(BaseEstadistica(), clave, valor, valorAux, politicaNegocio, grupo, recortar);
}

} // namespace ModGlobal
