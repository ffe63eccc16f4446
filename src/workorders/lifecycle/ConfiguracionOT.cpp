/*
 * Moves the values of settings controls between memory and two stores: keys of the
 * TA_CONFIGURACION table and entries of an INI file under the workstation's key. Two predicates
 * sort the controls by their binding, and loading and storing both follow them, so a value is read
 * back from the place it was written to. Checking the default codes against their catalogues is a
 * separate call that storing does not repeat, so it has to come first. Storing confirms the table
 * keys before it touches the INI file.
 */
#include "workorders/lifecycle/ConfiguracionOT.h"

#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Configuracion.h"
#include "session/ErrorDeBase.h"
#include "session/ModGlobal.h"
#include "workorders/lifecycle/Comunes.h"

#include <QDateTime>

namespace tarvisol::ciclo {

namespace {

// A non-blank key wins over the tag, which then serves as the key's group.
bool enBase(const CampoConfiguracion &c)
{
    return !c.dataField.trimmed().isEmpty();
}

// Leaves out whatever enBase accepts, so no control lands in both stores. A text box without a
// key, or a check box with neither key nor tag, is skipped by loading and storing alike.
bool enIni(const CampoConfiguracion &c)
{
    return c.casilla && !enBase(c) && !c.tag.trimmed().isEmpty();
}

QString grupo(const CampoConfiguracion &c)
{
    // A tag " ot " gives the group "OT"; a blank one gives "DATOS".
    const QString g = c.tag.trimmed().toUpper();
    return g.isEmpty() ? QStringLiteral("DATOS") : g;
}

// The catalogue a default code must come from, by key.
struct Catalogo
{
    const char *clave;
    const char *sqlExiste;
    const char *aviso;
};

const Catalogo Catalogos[] = {
    { "CodigoTareaDefault", "SELECT 1 FROM V_TA_TAREAS WHERE IDTAREA = ?",
        "La tarea informada es inexistente!!!" },
    { "CodigoEstadoDefault", "SELECT 1 FROM V_TA_STATUS WHERE CODIGOESTADO = ?",
        "El estado informado es inexistente!!!" },
};

} // namespace

bool CargarConfiguracion(QVector<CampoConfiguracion> &campos)
{
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    for (CampoConfiguracion &c : campos) {
        if (enBase(c)) {
            // A key that cannot be read goes to the error dialog: Retry reads
            // it again; any other answer stops the load there.
            QString v;
            // The lambda reports whether the read worked, and v holds the text of the last
            // attempt. Clearing the errors on giving up keeps them from being taken for the reason
            // of a later failure.
            if (ModGlobal::ReintentaLectura(
                    base,
                    [&] {
                        bool leido = false;
                        v = ModGlobal::IntentaLeerConfiguracion(
                            base, c.dataField.trimmed(), nullptr, &leido);
                        return leido;
                    },
                    18, QStringLiteral("Cfg"))
                != 0) {
                base.Errors().Clear();
                return false;
            }
            if (c.casilla)
                c.valor = v.trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
            else
                c.texto = v.trimmed();
        } else if (enIni(c)) {
            // Text that is no number becomes 0, the unchecked state.
            c.valor = ModGlobal::ArchivoIni()
                          .LeeValor(QString::fromLatin1(ModGlobal::ArchivoIniPrograma),
                              ModGlobal::ClaveMaquina, c.tag.trimmed(), 0)
                          .trimmed()
                          .toInt();
        }
    }
    return true;
}

int ValidarConfiguracion(const QVector<CampoConfiguracion> &campos, QString &motivo)
{
    motivo.clear();
    for (int i = 0; i < campos.size(); ++i) {
        const CampoConfiguracion &c = campos.at(i);
        // Empty text passes, so a default code may be left unset.
        if (!enBase(c) || c.casilla || c.texto.trimmed().isEmpty())
            continue;
        for (const Catalogo &k : Catalogos) {
            if (c.dataField.trimmed().compare(QLatin1String(k.clave), Qt::CaseInsensitive) != 0)
                continue;
            const db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
                QString::fromLatin1(k.sqlExiste),
                { ClsUtilidades::FormatoCodigo(c.texto.trimmed(), 4) });
            // A query that failed is told apart from one that found nothing: the first gives the
            // session's error, the second the catalogue's notice.
            if (!rs.Abierto()) {
                motivo = PrimerError(ModGlobal::BaseDatos());
                return i;
            }
            if (rs.Eof()) {
                motivo = QString::fromUtf8(k.aviso);
                return i;
            }
        }
    }
    return -1;
}

bool GrabarConfiguracion(const QVector<CampoConfiguracion> &campos, QString &motivo)
{
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Errors left by earlier work would otherwise be reported as the reason for a failure here.
    s.Errors().Clear();
    auto falla = [&]() {
        motivo = PrimerError(s);
        if (motivo.isEmpty())
            motivo = QStringLiteral("No se pudo grabar la configuración.");
        return false;
    };
    const QDateTime ahora = QDateTime::currentDateTime();
    {
        // The block ends the guard's life before the INI file is written. On an early return falla
        // runs first, so the reason is read before the guard rolls back.
        Transaccion t(s);
        if (!t.valida())
            return falla();
        for (const CampoConfiguracion &c : campos) {
            if (!enBase(c))
                continue;
            const QString clave = c.dataField.trimmed();
            const db::Recordset rs = s.AbrirRecordset(
                QStringLiteral("SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE = ?"), { clave });
            if (!rs.Abierto())
                return falla();
            // A grayed box is stored as not checked.
            const QString valor = c.casilla ? QString::fromLatin1(c.valor == 1 ? "SI" : "NO")
                                            : c.texto.trimmed();
            bool ok = false;
            if (!rs.Eof()) {
                ok = s.Ejecutar(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = ?, GRUPO = ?, "
                                               "fechahora_modificacion = ? WHERE CLAVE = ?"),
                    { valor, grupo(c), ahora, clave });
            } else if (c.casilla) {
                ok = s.Ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO, "
                                               "fechahora_grabacion) VALUES (?, ?, ?, ?)"),
                    { clave.toUpper(), valor, grupo(c), ahora });
            } else {
                ok = s.Ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO, "
                                               "DESCRIPCION, fechahora_grabacion) "
                                               "VALUES (?, ?, ?, '.', ?)"),
                    { clave.toUpper(), valor.toUpper(), grupo(c), ahora });
            }
            if (!ok)
                return falla();
        }
        if (!t.confirma())
            return falla();
    }
    for (const CampoConfiguracion &c : campos) {
        if (!enIni(c))
            continue;
        // The keys are already confirmed, so a refusal at this point leaves them stored. The
        // number goes in as it is: a grayed box stays 2 here, while in the table it becomes NO.
        if (!ModGlobal::ArchivoIni().GrabaValor(QString::fromLatin1(ModGlobal::ArchivoIniPrograma),
                ModGlobal::ClaveMaquina, c.tag.trimmed(), QString::number(c.valor))) {
            motivo = QStringLiteral("No se pudo grabar la opción en el archivo ")
                + QString::fromLatin1(ModGlobal::ArchivoIniPrograma) + QStringLiteral(".");
            return false;
        }
    }
    motivo.clear();
    return true;
}

} // namespace tarvisol::ciclo
