#include "session/esquema/EsquemaBase.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/database/Retenciones.h"
#include "session/ModGlobal.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace tarvisol::esquema {

namespace {

// The turn of the workstations that lay out the schema, and how long one
// waits for the others.
constexpr qint64 CerrojoEsquema = 7420513;
constexpr int EsperaCerrojo = 120;

CopiaEsquema &copiaInstalada()
{
    static CopiaEsquema copia;
    return copia;
}

QString leeRecurso(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// A step whose engines differ in a statement or two keeps what they share and
// marks where the engine's own statements go; one that differs throughout is
// replaced by the engine's file.
QString TextoDelPaso(const Paso &p, const QString &variante)
{
    static const QString marca = QStringLiteral("{PROPIO_DEL_MOTOR}");
    const QString comun = leeRecurso(p.recurso);
    const QString ruta = p.recurso.left(p.recurso.size() - 4) + variante;
    if (!QFile::exists(ruta))
        return comun;
    const QString propio = leeRecurso(ruta);
    if (!comun.contains(marca))
        return propio;
    return QString(comun).replace(marca, propio);
}

// Whether a statement adds a column that the table already has. The
// start-up upgrade adds some columns to older databases, and the ERP that
// owns a database may have added others; a step that adds one of them finds
// it there and goes on.
bool AgregaColumnaPresente(db::ClsBaseDatos &s, const QString &sentencia)
{
    static const QRegularExpression agrega(
        QStringLiteral("^(?:\\s*--[^\\n]*\\n)*\\s*ALTER\\s+TABLE\\s+\"?(\\w+)\"?\\s+ADD\\s+"
                       "(?:COLUMN\\s+)?\"?(\\w+)\"?"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = agrega.match(sentencia);
    return m.hasMatch() && s.ExisteCampo(m.captured(1), m.captured(2));
}

// A step that stops the start says why in sentences laid out over the lines
// of its file; the user reads them as the sentences they are.
db::ErroresConexion SinSaltosDelArchivo(const db::ErroresConexion &errores)
{
    static const QRegularExpression salto(QStringLiteral("[ \\t]*\\r?\\n[ \\t]*"));
    db::ErroresConexion r;
    for (int i = 0; i < errores.Count(); ++i) {
        db::ErrorConexion e = errores.Item(i);
        e.Description.replace(salto, QStringLiteral(" "));
        r.Agregar(e);
    }
    return r;
}

} // namespace

QList<Paso> Pasos()
{
    static const QRegularExpression nombre(QStringLiteral("^v(\\d+)_([A-Za-z0-9_]+)\\.sql$"));
    QList<Paso> pasos;
    const QStringList archivos = QDir(QStringLiteral(":/esquema")).entryList(QDir::Files);
    for (const QString &a : archivos) {
        const auto m = nombre.match(a);
        if (!m.hasMatch())
            continue; // dialect variants are found from their base step
        pasos.append({ m.captured(1).toInt(), m.captured(2), QStringLiteral(":/esquema/") + a });
    }
    std::sort(pasos.begin(), pasos.end(),
              [](const Paso &a, const Paso &b) { return a.numero < b.numero; });
    return pasos;
}

QList<int> PasosAplicados(db::ClsBaseDatos &s)
{
    QList<int> r;
    if (!s.ExisteTabla(QStringLiteral("TARVISOL_ESQUEMA")))
        return r;
    db::Recordset rs = s.AbrirRecordset(QStringLiteral("SELECT PASO FROM TARVISOL_ESQUEMA ORDER BY PASO"));
    for (; !rs.Eof(); rs.MoveNext())
        r << int(rs.Entero(QStringLiteral("PASO")));
    return r;
}

namespace {

QList<db::Retencion> quienTieneElTurno(db::ClsBaseDatos &s)
{
    if (s.motor() != db::Motor::PostgreSQL || !s.Conectado())
        return {};
    QSqlDatabase db = s.baseQt();
    return db::QuienTieneCerrojo(db, CerrojoEsquema);
}

QString motivoTurno(const QString &base, const QList<db::Retencion> &quien)
{
    return db::MotivoCerrojo(
        base, QStringLiteral("el turno de los pasos del esquema lo retiene"), quien);
}

} // namespace

QString MotivoTurnoRetenido(db::ClsBaseDatos &s)
{
    const QList<db::Retencion> quien = quienTieneElTurno(s);
    return quien.isEmpty() ? QString() : motivoTurno(s.BaseDeDatos, quien);
}

void InstalaCopiaEsquema(CopiaEsquema copia)
{
    copiaInstalada() = std::move(copia);
}

bool ActualizaEsquema(db::ClsBaseDatos &s, QString *error)
{
    // Workstations that start at the same moment on a new database take
    // their turn: the first lays out the steps, the others find them done.
    // On SQLite the turn is the write lock, and each step a savepoint of it.
    const bool sqlite = s.motor() == db::Motor::SQLite;
    const QList<Paso> pasos = Pasos();
    auto faltan = [&](const QList<int> &hechos) {
        return std::any_of(pasos.begin(), pasos.end(),
                           [&](const Paso &p) { return !hechos.contains(p.numero); });
    };
    // A database with every step (the usual start, a read-only one) needs no turn.
    s.Conexion().Errors.Clear();
    const QList<int> antes = PasosAplicados(s);
    if (!faltan(antes) && s.Conexion().Errors.Count() == 0)
        return true;
    // A look that failed is made again under the turn below; the log
    // says why it was needed. One that waited in vain for another
    // session's hold on the record stops the start with that reason: the
    // second look would wait for it again, and a login that may not lay
    // out the tables would be told that instead.
    if (s.Conexion().Errors.Count() > 0) {
        ModGlobal::AnotaLog(QStringLiteral("ActualizaEsquema"),
            QStringLiteral("No se pudieron leer los pasos del esquema: ")
                + s.Conexion().Errors.Item(0).Description);
        for (int i = 0; i < s.Conexion().Errors.Count(); ++i) {
            if (s.Conexion().Errors.Item(i).NativeError == db::NativeError::EsperaBloqueo) {
                if (error)
                    *error = QStringLiteral("TARVISOL_ESQUEMA");
                return false;
            }
        }
    }
    if (antes.isEmpty() && s.Conexion().Errors.Count() == 0 && copiaInstalada()) {
        const CopiaEsquema copia = copiaInstalada();
        if (copia(s)) {
            s.Conexion().Errors.Clear();
            if (!faltan(PasosAplicados(s)) && s.Conexion().Errors.Count() == 0)
                return true;
        }
    }
    s.Conexion().Errors.Clear();
    // Another workstation laying out the steps lets the turn go when it
    // is done; a prepared transaction never does by itself (any login may
    // take the turn in one): the start does not wait for it.
    const QList<db::Retencion> quien = quienTieneElTurno(s);
    if (std::any_of(
            quien.begin(), quien.end(), [](const db::Retencion &r) { return r.preparada; })) {
        s.Conexion().Errors.Agregar({ db::NativeError::EsperaBloqueo,
            motivoTurno(s.BaseDeDatos, quien), QStringLiteral("55P03"), QString() });
        if (error)
            *error = QStringLiteral("TARVISOL_ESQUEMA");
        return false;
    }
    if (!s.TomaCerrojo(CerrojoEsquema, EsperaCerrojo)) {
        if (error)
            *error = QStringLiteral("TARVISOL_ESQUEMA");
        return false;
    }
    auto falla = [&](const QString &paso) {
        if (error)
            *error = paso;
        // The reason stays first in the session's errors.
        db::ErroresConexion errores = s.Conexion().Errors;
        s.SueltaCerrojo(CerrojoEsquema);
        s.Conexion().Errors = errores;
        return false;
    };

    if (!db::EjecutarEnTransaccion(s,
            s.AdaptarDDL(QStringLiteral(
                "CREATE TABLE IF NOT EXISTS TARVISOL_ESQUEMA (PASO INTEGER PRIMARY KEY, "
                "NOMBRE {TEXTO(100)}, APLICADO {FECHA})"))))
        return falla(QStringLiteral("TARVISOL_ESQUEMA"));
    const QList<int> hechos = PasosAplicados(s);
    if (s.Conexion().Errors.Count() > 0)
        return falla(QStringLiteral("TARVISOL_ESQUEMA"));
    const QString variante = sqlite ? QStringLiteral(".sqlite.sql")
                                    : QStringLiteral(".postgresql.sql");
    for (const Paso &p : pasos) {
        if (hechos.contains(p.numero))
            continue;
        const QString texto = s.AdaptarDDL(TextoDelPaso(p, variante));
        bool ok = sqlite ? s.Ejecutar(QStringLiteral("SAVEPOINT paso_esquema"))
                         : s.IniciarTransaccion();
        for (const QString &sentencia : db::DivideSentencias(texto)) {
            if (!ok)
                break;
            if (AgregaColumnaPresente(s, sentencia))
                continue;
            ok = s.Ejecutar(sentencia);
        }
        if (ok) {
            ok = s.Ejecutar(QStringLiteral("INSERT INTO TARVISOL_ESQUEMA (PASO, NOMBRE, APLICADO) "
                                           "VALUES (?, ?, ")
                                + s.FechaAhoraSQL() + QLatin1Char(')'),
                            { p.numero, p.nombre });
        }
        if (ok) {
            ok = sqlite ? s.Ejecutar(QStringLiteral("RELEASE SAVEPOINT paso_esquema"))
                        : s.ConfirmarTransaccion();
        }
        if (!ok) {
            const db::ErroresConexion errores = SinSaltosDelArchivo(s.Conexion().Errors);
            if (sqlite) {
                s.Ejecutar(QStringLiteral("ROLLBACK TO SAVEPOINT paso_esquema"));
                s.Ejecutar(QStringLiteral("RELEASE SAVEPOINT paso_esquema"));
            } else {
                s.DeshacerTransaccion();
            }
            s.Conexion().Errors = errores;
            return falla(QStringLiteral("v%1_%2").arg(p.numero, 3, 10, QLatin1Char('0')).arg(p.nombre));
        }
    }
    // On SQLite the steps are kept only once the write lock is let go.
    if (!s.SueltaCerrojo(CerrojoEsquema)) {
        if (error)
            *error = QStringLiteral("TARVISOL_ESQUEMA");
        return false;
    }
    return true;
}

} // namespace tarvisol::esquema
