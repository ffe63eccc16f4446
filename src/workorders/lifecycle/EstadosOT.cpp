#include "workorders/lifecycle/EstadosOT.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/widgets/Avisos.h"
#include "session/ErrorDeBase.h"
#include "session/ModGlobal.h"
#include "workorders/lifecycle/ABM_Varios.h"
#include "workorders/lifecycle/Comunes.h"

namespace tarvisol::ciclo {

namespace {

QColor colorDeNumero(const QString &texto)
{
    bool ok = false;
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    return ok ? ClsUtilidades::ColorDeNumero(n) : QColor();
}

const QString Separador = QStringLiteral(" - ");

} // namespace

QVector<EstadoCatalogo> CatalogoEstados()
{
    QVector<EstadoCatalogo> r;
    db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(QStringLiteral(
        "SELECT CODIGOESTADO, DESCRIPCION, COLOR, TIPO FROM V_TA_STATUS ORDER BY DESCRIPCION"));
    for (; !rs.Eof(); rs.MoveNext()) {
        r.append({ rs.Texto(QStringLiteral("CODIGOESTADO")),
            rs.Texto(QStringLiteral("DESCRIPCION")),
            colorDeNumero(rs.Texto(QStringLiteral("COLOR"))), rs.Texto(QStringLiteral("TIPO")) });
    }
    return r;
}

QString TextoEstado(const EstadoCatalogo &estado)
{
    return ClsUtilidades::FormatoCodigo(estado.codigo, 4) + Separador + estado.descripcion;
}

void PartesTextoEstado(const QString &texto, QString &codigo, QString &descripcion)
{
    const int p = texto.indexOf(Separador);
    if (p < 0) {
        codigo.clear();
        descripcion.clear();
        return;
    }
    codigo = texto.left(p).trimmed();
    descripcion = texto.mid(p + Separador.size()).trimmed();
}

QString CuentaDeOrden(const QString &nroOT)
{
    const db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT CUENTA FROM V_MV_CPTE WHERE TC = 'OT' AND IDCOMPROBANTE = ?"),
        { nroOT.left(13) });
    return rs.Eof() ? QString() : rs.Texto(QStringLiteral("CUENTA"));
}

QString DescripcionTarea(const QString &idTarea)
{
    const db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT DESCRIPCION FROM V_TA_TAREAS WHERE IDTAREA = ?"),
        { ClsUtilidades::FormatoCodigo(idTarea, 4) });
    return rs.Eof() ? QString() : rs.Texto(QStringLiteral("DESCRIPCION"));
}

QString TituloCambioEstado(const QString &pOT, const QString &pTarea, const QString &pCuenta)
{
    return QStringLiteral("OT: ") + pOT + QStringLiteral("\r\nTarea: ") + pTarea.trimmed()
        + Separador + DescripcionTarea(pTarea) + QStringLiteral("\r\n") + pCuenta;
}

bool EstadoFinaliza(const QString &codigo)
{
    const db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT TIPO FROM V_TA_STATUS WHERE CODIGOESTADO = ?"),
        { ClsUtilidades::FormatoCodigo(codigo, 4) });
    const QString tipo = rs.Eof() ? QString() : rs.Texto(QStringLiteral("TIPO")).trimmed();
    return tipo.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0
        || tipo.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
}

bool GrabarEstado(const QString &pOT, const QString &pTarea, const QString &pCuenta,
    const QString &codigo, const QString &detalle)
{
    const QString estado = ClsUtilidades::FormatoCodigo(codigo, 4);
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // The same status asked for again while the server has yet to tell
    // whether the first one was kept, or once it told a moment ago: it is
    // never stored a second time.
    const QString que = ABM_Varios::EstadoQueSeGuarda(estado, pOT);
    const db::GuardadoResuelto antes = db::AveriguaGuardadoPendiente(s, que);
    if (antes.desenlace == db::DesenlaceGuardado::Guardado) {
        MsgBox(db::TextoGuardadoResuelto(antes), vb::vbInformation,
            QStringLiteral("Aviso al Usuario"));
        return false;
    }
    if (antes.desenlace == db::DesenlaceGuardado::Incierto) {
        MsgBox(db::TextoGuardadoIncierto(antes.destino, que, antes.pendiente), vb::vbExclamation,
            QStringLiteral("Atención"));
        return false;
    }
    // A type that cannot be read is not taken for one that does not finish:
    // the error dialog tells why, Retry reads again, and nothing is stored
    // otherwise.
    bool finaliza = false;
    if (ModGlobal::ReintentaLectura(s,
            [&] {
                finaliza = EstadoFinaliza(estado);
                return s.Errors().isEmpty();
            })
        != 0) {
        s.Errors().Clear();
        return false;
    }
    // From a task the user may not expect the whole order to close.
    if (finaliza && !pTarea.trimmed().isEmpty()
        && MsgBox(QStringLiteral("El estado elegido finaliza la Orden de Trabajo completa, "
                                 "con todas sus tareas.\r\n¿Desea continuar?"),
               vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2, QStringLiteral("Atención"))
            != vb::vbYes) {
        return false;
    }

    // Nothing is shown while the transaction is open: another workstation
    // recording a status would wait for it while the user reads. The box of
    // a failure and the finishing's notes wait for the commit or rollback.
    struct Aviso
    {
        QString texto;
        int botones = vb::vbOKOnly;
        QString titulo;
    } aviso;
    QStringList notas;
    bool registro = false;
    const bool ok = [&] {
        auto falloBase = [&]() {
            aviso = { PrimerError(s), vb::vbCritical, QStringLiteral("Atención") };
            return false;
        };
        // The movement and the finishing it asks for stand or fall together:
        // a finishing status never stays on an order that is not finished.
        // The order's row is taken first, before the status numbering, as
        // every finishing takes them.
        Transaccion t(s);
        if (!t.valida())
            return falloBase();
        if (finaliza && !ABM_Varios::TomaOrden(s, QStringLiteral("OT"), pOT))
            return falloBase();
        double nroMov = 0;
        QString observaciones = detalle;
        QString fecha;
        QString motivo;
        registro = true;
        const ABM_Varios::Registro r = ABM_Varios::RegistrarEstado(nroMov, pOT, pTarea, estado,
            pCuenta, observaciones, QStringLiteral("OT"), 0, fecha, &motivo, false);
        if (r == ABM_Varios::Registro::Inexistente) {
            aviso = { motivo, vb::vbInformation, QStringLiteral("Aviso al Usuario") };
            return false;
        }
        if (r != ABM_Varios::Registro::Registrado) {
            aviso = { motivo, vb::vbOKOnly, QString() };
            return false;
        }
        if (finaliza) {
            QString fin;
            // The finishing records the order's final status after the chosen
            // one, so that a company's own finishing status leaves the order
            // on the final one; only the final status itself, chosen for the
            // order, is not recorded twice.
            const int erroresAntes = s.Errors().Count();
            const QString final = ModGlobal::ObtieneEstadoFinal();
            if (s.Errors().Count() > erroresAntes)
                return falloBase();
            const bool esElFinal = pTarea.trimmed().isEmpty()
                && estado.trimmed().compare(final.trimmed(), Qt::CaseInsensitive) == 0;
            if (!ABM_Varios::FinalizarOT(QStringLiteral("OT"), pOT, QStringLiteral("0"), motivo, {},
                    {}, fin, false, !esElFinal, &notas)) {
                aviso = { QStringLiteral("Imposible finalizar!!!\r\n") + motivo, vb::vbCritical,
                    QStringLiteral("Atención") };
                return false;
            }
        }
        if (!t.confirma()) {
            // Its COMMIT went and its answer was lost: it may have been kept.
            if (db::DesenlaceUltimoGuardado(s) == db::DesenlaceGuardado::Incierto) {
                aviso = { db::TextoGuardadoIncierto(s, que), vb::vbExclamation,
                    QStringLiteral("Atención") };
                return false;
            }
            return falloBase();
        }
        return true;
    }();
    // The transaction has ended: a refused movement's error row is written
    // now, so that the rollback does not take it, and the boxes are shown.
    if (registro)
        ABM_Varios::GrabaErrorRegistroPendiente();
    ABM_Varios::MuestraAvisos(notas);
    if (!aviso.texto.isEmpty())
        MsgBox(aviso.texto, aviso.botones, aviso.titulo);
    return ok;
}

QString TituloHistorial(const QString &pOT, const QString &pTarea)
{
    return QStringLiteral("Historial de Estados de: \r\n OT: ") + pOT
        + QStringLiteral("\r\nTarea: ") + pTarea.trimmed() + Separador + DescripcionTarea(pTarea);
}

} // namespace tarvisol::ciclo
