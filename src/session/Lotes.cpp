#include "session/Lotes.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/OperacionesSesion.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/ModGlobal.h"

#include <QDateTime>

using tarvisol::db::ClsBaseDatos;
using tarvisol::db::ErroresConexion;

namespace ModGlobal {

namespace {

const QChar CR(13);
const QString CRLF = QStringLiteral("\r\n");
// Marks the batch's own part of a transaction the caller already holds.
const QString PuntoLote = QStringLiteral("tarvisol_lote");

QString lineaError(const tarvisol::db::ErrorConexion &e)
{
    return QString::number(e.NativeError) + QStringLiteral(" : ") + e.Description + CRLF;
}

// The error list: with two or more errors the last one is left out, as it
// only repeats that the batch was stopped.
QString listaErrores(const ErroresConexion &errores)
{
    const int hasta = errores.Count() == 1 ? 1 : errores.Count() - 1;
    QString lista;
    for (int i = 0; i < hasta; ++i)
        lista += lineaError(errores.Item(i));
    return lista;
}

// Error rows that found the database locked by another workstation, kept
// until a later write finds it free.
struct FilaError
{
    QString proceso;
    QDateTime fecha;
    long numero;
    QString texto;
    QString sentencia;
};
QList<FilaError> g_pendientes;

// Writes the kept rows, oldest first, without waiting for a lock: what still
// meets one stays kept. Leaves the session's errors as it found them.
void escribePendientes(ClsBaseDatos &base)
{
    const ErroresConexion errores = base.Errors();
    while (!g_pendientes.isEmpty() && base.Conectado()) {
        const FilaError &f = g_pendientes.first();
        const bool ok = tarvisol::db::EjecutarSinEspera(base,
            QStringLiteral("INSERT INTO AUX_ERR (Proceso, Fecha, Error, Descripcion, SQL, PC, "
                           "Usuario) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            { f.proceso, f.fecha, qlonglong(f.numero),
                tarvisol::ClsUtilidades::AlineaIzquierda(f.texto, 250), f.sentencia,
                tarvisol::ClsInfoSistema::NombreMaquina(),
                tarvisol::ClsUtilidades::TextoNoNulo(base.Usuario) });
        if (!ok) {
            const bool bloqueada = base.Errors().Count() > 0
                && base.Errors().Item(base.Errors().Count() - 1).NativeError
                    == tarvisol::db::NativeError::EsperaBloqueo;
            if (bloqueada)
                break;
            // Best effort, without a word to anyone; the error log keeps the
            // row that could not be written.
            AnotaLog(QStringLiteral("GrabaErrorSQL"),
                QStringLiteral("No se pudo anotar en AUX_ERR el error ") + QString::number(f.numero)
                    + QStringLiteral(" (") + f.texto.simplified() + QStringLiteral("): ")
                    + (base.Errors().Count() > 0
                            ? base.Errors().Item(base.Errors().Count() - 1).Description
                            : QStringLiteral("Error de la base de datos")));
        }
        // Written, or refused for a reason a later try would not mend.
        g_pendientes.removeFirst();
    }
    base.Errors() = errores;
}

} // namespace

void GActualizarDatoScript(const QStringList &sentencias, bool &hayError, long &numeroError,
    bool toleraDuplicado, bool toleraReferencia, QString &lote, QString &textoError,
    bool mostrarMensaje)
{
    hayError = false;
    QStringList validas;
    QString unidas;
    for (const QString &s : sentencias) {
        if (s.trimmed().isEmpty())
            continue;
        validas << s;
        unidas += CR + s;
    }
    if (validas.isEmpty())
        return;
    lote = QStringLiteral("BEGIN TRANSACTION ") + CR + CR + unidas + CR;

    ClsBaseDatos &base = BaseDatos();
    base.Errors().Clear();
    const bool anidado = base.EnTransaccion();
    bool ok = anidado ? base.Ejecutar(QStringLiteral("SAVEPOINT ") + PuntoLote)
                      : base.IniciarTransaccion();
    // Statements run one by one; the first failure ends the batch, which is
    // then rolled back whole.
    for (int i = 0; ok && i < validas.size(); ++i)
        ok = base.Ejecutar(validas.at(i));

    long numero = 0;
    QString lista;
    if (ok) {
        ok = anidado ? base.Ejecutar(QStringLiteral("RELEASE SAVEPOINT ") + PuntoLote)
                     : base.ConfirmarTransaccion();
        // The database took a write: error rows kept from a locked time go now.
        if (ok && !anidado && !g_pendientes.isEmpty())
            escribePendientes(base);
        if (!ok) {
            // A commit that fails has undone the batch: it is reported as a
            // failed batch, and its errors stay on the connection for callers
            // that read them.
            if (anidado)
                base.Ejecutar(QStringLiteral("ROLLBACK TO SAVEPOINT ") + PuntoLote);
            hayError = true;
            const ErroresConexion errores = base.Errors();
            if (errores.Count() > 0)
                numero = errores.Item(0).NativeError;
            lista = listaErrores(errores);
            textoError = lista;
            QString proceso = NombreEjecutable();
            GrabaErrorSQL(lote, proceso, numero, lista);
        }
    } else {
        hayError = true;
        const ErroresConexion errores = base.Errors();
        if (errores.Count() > 0) {
            numero = errores.Item(0).NativeError;
            lista = listaErrores(errores);
        } else {
            numero = tarvisol::db::NativeError::Desconocido;
            lista = QString::number(numero) + QStringLiteral(" : ") + CRLF;
        }
        textoError = lista;
        if ((toleraDuplicado && numero == tarvisol::db::NativeError::ClaveDuplicada)
            || (toleraReferencia && numero == tarvisol::db::NativeError::Referencia)) {
            textoError = errores.Count() > 0 ? errores.Item(0).Description : QString();
            lista.clear();
        }
        base.Errors().Clear();
        if (anidado) {
            base.Ejecutar(QStringLiteral("ROLLBACK TO SAVEPOINT ") + PuntoLote);
            base.Ejecutar(QStringLiteral("RELEASE SAVEPOINT ") + PuntoLote);
        } else {
            base.DeshacerTransaccion();
        }
        // Written after the rollback, so that the row stays.
        QString proceso = NombreEjecutable();
        GrabaErrorSQL(lote, proceso, numero, lista);
    }
    if (hayError && mostrarMensaje && !lista.trimmed().isEmpty())
        tarvisol::MsgBox(lista, tarvisol::vb::vbCritical, QStringLiteral("Aviso al Operador!"));
    numeroError = numero;
}

void GrabaErrorSQL(
    const QString &sentencia, QString &proceso, long numeroError, const QString &textoError)
{
    if (proceso.isEmpty())
        proceso = NombreEjecutable();
    QDateTime ahora = QDateTime::currentDateTime();
    ahora.setTime(QTime(ahora.time().hour(), ahora.time().minute()));
    // The batch may have failed because another workstation holds the
    // database: the row never waits for that lock a second time, it is kept
    // and written by a later write that finds the database free.
    g_pendientes.append({ proceso, ahora, numeroError, textoError, sentencia });
    escribePendientes(BaseDatos());
}

int ErroresSQLPendientes()
{
    return int(g_pendientes.size());
}

void OlvidaErroresSQLPendientes()
{
    g_pendientes.clear();
}

} // namespace ModGlobal
