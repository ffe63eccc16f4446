/*
 * Logs what is done to vouchers in V_MV_CPTEACCIONES and answers questions about charges, linked
 * vouchers and quantities still to be delivered. ActualizaBuchon builds one INSERT and either runs
 * it in a transaction or hands it to the caller, who then has to run it. The query methods only
 * read, going to ModGlobal::BaseDatos() on each call, so their answers reflect the data at that
 * moment. ControlDeCargosReales does no reading itself: it passes two values to a dialog and shows
 * it.
 */
#include "vouchers/entry/ClsCmnCptes.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/EscriturasSueltas.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "vouchers/entry/Comunes.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QRegularExpression>

using namespace tarvisol;

bool ClsCmnCptes::ActualizaBuchon(const QString &TC, const QString &SucNroLetra,
    const QString &IdComplemento, bool lEsAlta, bool lEsModificacion, bool GeneraSentencia,
    comprobantes::SentenciaAsiento &SentenciaSQL, const QString &NroAsiento, QString *Mensaje)
{
    // Gives every refusal the same exit: the reason is stored if the caller asked for one, and the
    // result is false.
    const auto falla = [Mensaje](const QString &porque) {
        if (Mensaje)
            *Mensaje = porque;
        return false;
    };
    qlonglong complemento = 0;
    // The complement and the entry number are checked before the statement is built, so a bad
    // value is neither written nor handed out in SentenciaSQL.
    if (!comprobantes::ComplementoEntero(IdComplemento, complemento))
        return falla(QStringLiteral("No se pudo registrar la acción del comprobante: el "
                                    "complemento \"%1\" no es un número.")
                         .arg(IdComplemento));
    // An empty entry number is no entry (0); anything else must be a number.
    static const QRegularExpression numero(QStringLiteral("^\\s*[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)\\s*$"));
    // The pattern takes an optional sign and at most one "," or ".": "12", "12,5" and ".5" pass,
    // while "1.250,5" and "1e3" are refused.
    if (!NroAsiento.trimmed().isEmpty() && !numero.match(NroAsiento).hasMatch())
        return falla(QStringLiteral("No se pudo registrar la acción del comprobante: el "
                                    "número de asiento \"%1\" no es un número.")
                         .arg(NroAsiento));
    // lEsAlta wins when both flags are set, and with neither of them the action is logged as "B".
    const QString accion = lEsAlta ? QStringLiteral("A")
        : lEsModificacion          ? QStringLiteral("M")
                                   : QStringLiteral("B");
    comprobantes::SentenciaAsiento sentencia;
    sentencia.sql = QStringLiteral(
        "INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, IdComplemento, Tipo_accion, "
        "FECHAHORA, Usuario, PC, SYSTEMUSER, NUMEROASIENTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The values must keep the order of the columns in the INSERT. Time, user and machine are
    // taken now, so a caller who runs the statement later still logs the moment it was built.
    sentencia.valores = { comprobantes::TipoGuardado(TC), SucNroLetra, complemento, accion,
        QDateTime::currentDateTime(), ModGlobal::UsuarioSesion, ClsInfoSistema::NombreMaquina(),
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(),
        ClsUtilidades::ConvierteAMoneda(NroAsiento) };
    // True here means only that the statement is ready; nothing has been written. On the other
    // path SentenciaSQL is left as it came.
    if (GeneraSentencia) {
        SentenciaSQL = sentencia;
        return true;
    }
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Clearing first ensures that the description quoted at the end belongs to this insert and not
    // to an earlier failure.
    s.Errors().Clear();
    if (db::EjecutarEnTransaccion(s, sentencia.sql, sentencia.valores))
        return true;
    // Its COMMIT went and its answer was lost: the row may be kept, and
    // registering it again could log the action twice.
    if (db::DesenlaceUltimoGuardado(s) == db::DesenlaceGuardado::Incierto)
        return falla(db::TextoGuardadoIncierto(s,
            QStringLiteral("el registro de la acción del comprobante %1 %2")
                .arg(TC.trimmed(), SucNroLetra)));
    return falla(QStringLiteral("No se pudo registrar la acción del comprobante: %1")
                     .arg(s.Errors().PrimeraDescripcion()));
}

double ClsCmnCptes::ImporteCargosReales(const QString &Cuenta)
{
    const db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT SUM(SALDO) AS IMPORTE FROM V_MV_CargosAplicados WHERE CUENTA = ?"),
        { Cuenta.trimmed() });
    // A SUM without GROUP BY gives one row even when no charge matches, so this branch is for a
    // read that brought no row at all. The result is 0 there too, and the amount alone does not
    // tell the cases apart.
    if (rs.Eof())
        return 0;
    return ClsUtilidades::ConvierteAMoneda(rs.Texto(QStringLiteral("IMPORTE")));
}

void ClsCmnCptes::ControlDeCargosReales(
    QDialog &FrmCtrlCargosReales, const QString &Cliente, const QString &Matricula)
{
    // Both properties must be set before exec, which does not return until the dialog is closed.
    // The dialog stays the caller's, and its result is not passed on.
    FrmCtrlCargosReales.setProperty("Cliente", Cliente);
    FrmCtrlCargosReales.setProperty("Matricula", Matricula);
    FrmCtrlCargosReales.exec();
}

bool ClsCmnCptes::EstaRelacionadoAOtroComprobante(const QString &TC, const QString &SucNroLetra,
    const QString &Complemento, bool TenerEnCuentaAnulados)
{
    qlonglong complemento = 0;
    // A complement that is refused here gives the same answer as a voucher that no other one names
    // as its origin, without a read.
    if (!comprobantes::ComplementoEntero(Complemento, complemento))
        return false;
    QString sql = QStringLiteral("SELECT ID FROM V_MV_CPTE WHERE TCORIGEN = ? AND "
                                 "COMPROBANTEORIGEN = ? AND COMPLEMENTOORIGEN = ?");
    // COALESCE makes a NULL in ANULADA count as not annulled; a plain comparison with 0 would
    // leave those rows out. The clause adds no question mark, so the value list is the same either
    // way.
    if (!TenerEnCuentaAnulados)
        sql += QStringLiteral(" AND COALESCE(ANULADA, 0) = 0");
    const db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        sql, { comprobantes::TipoGuardado(TC), SucNroLetra.trimmed(), complemento });
    return !rs.Eof();
}

double ClsCmnCptes::ObtieneImporteCptesAsociados(const QString &TC, const QString &SucNroLetra)
{
    // The complement takes no part in this filter, unlike in EstaRelacionadoAOtroComprobante: the
    // amounts linked to any complement of this type and number are added together. Annulled
    // vouchers are always left out.
    const db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT SUM(IMPORTE) AS IMPORTE FROM V_MV_CPTE WHERE TCORIGEN = ? AND "
                       "COMPROBANTEORIGEN = ? AND COALESCE(ANULADA, 0) = 0"),
        { comprobantes::TipoGuardado(TC), SucNroLetra.trimmed() });
    if (rs.Eof())
        return 0;
    return ClsUtilidades::ConvierteAMoneda(rs.Texto(QStringLiteral("IMPORTE")));
}

double ClsCmnCptes::CantRepartoPend(const QString &TC, const QString &SucNroLetra,
    const QString &IdArticulo, double &Aplicado)
{
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Both queries ask for type, voucher and article in this order, so one list serves the two.
    const QVariantList valores
        = { TC, SucNroLetra.trimmed(), ClsUtilidades::FormatoCodigo(IdArticulo.trimmed(), 25) };
    const db::Recordset pedido = s.AbrirRecordset(
        QStringLiteral("SELECT Cantidad FROM VT_V_MV_CPTEINSUMOS_CONS2 WHERE TC = ? AND "
                       "IDCOMPROBANTE = ? AND IDARTICULO = ?"),
        valores);
    // The ordered quantity comes from the first row and is not summed, while the delivered one
    // below is. With no row it counts as 0.
    const double pedida = pedido.Eof()
        ? 0
        : ModGlobal::RedondeoGuardado(pedido.Numero(QStringLiteral("Cantidad")));
    const db::Recordset aplicado = s.AbrirRecordset(
        QStringLiteral("SELECT SUM(CANTIDAD) AS CANTIDAD FROM VT_V_MV_Stock_Cons WHERE TC = ? AND "
                       "IDCOMPROBANTE = ? AND IDARTICULO = ?"),
        valores);
    // Quantities and their sums are taken at the precision they are kept:
    // what 0.7 + 0.2 + 0.1 delivered of 1 leaves open is nothing, and an
    // order an SQLite row holds with a fifth decimal is read as the server
    // keeps it.
    Aplicado = ModGlobal::RedondeoGuardado(
        aplicado.Eof() ? 0 : aplicado.Numero(QStringLiteral("CANTIDAD")));
    // Delivering more than was ordered leaves 0, not a negative figure: 10 ordered and 12 applied
    // give 0, and 7 applied give 3. The difference is rounded again because subtracting two
    // rounded doubles can leave a tail, as 0.3 - 0.1 does. Aplicado keeps the full 12 for the
    // caller.
    return pedida >= Aplicado ? ModGlobal::RedondeoGuardado(pedida - Aplicado) : 0;
}
