#include "printing/printdata/AuxiliarComprobantes.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/core/ErrObject.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"

namespace {

using tarvisol::db::ClsBaseDatos;

void muestraError(ClsBaseDatos &base, const char *rutina)
{
    tarvisol::ErrObject e;
    e.Number = base.Errors().PrimerNumero();
    e.Description = base.Errors().PrimeraDescripcion(QString());
    base.Errors().Clear();
    ModGlobal::MuestraError(
        e, tarvisol::vb::vbOKOnly | tarvisol::vb::vbCritical, QLatin1String(rutina));
}

// Empties the workstation's rows and copies the voucher into them once per
// copy, in one transaction (the caller's when one is open).
bool llena(const QString &tc, const QString &idComprobante, int complemento, long copias,
    const char *rutina)
{
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    base.Errors().Clear();
    const bool propia = !base.EnTransaccion();
    bool ok = base.IniciarTransaccion()
        && base.Ejecutar(QStringLiteral("DELETE FROM AUX_MV_CPTE WHERE CLAVEMAQUINA = ?"),
            { ModGlobal::ClaveMaquina });
    for (long copia = 1; ok && copia <= qMax(1L, copias); ++copia) {
        ok = base.Ejecutar(
            QStringLiteral("INSERT INTO AUX_MV_CPTE (CLAVEMAQUINA, COPIA, TC, IDCOMPROBANTE, "
                           "IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, NOMBRE, "
                           "IMPORTE, COMENTARIOS, OBSERVACIONES) SELECT CAST(? AS VARCHAR(50)), ")
                + QString::number(copia)
                + QStringLiteral(", TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, "
                                 "FECHA, CUENTA, NOMBRE, IMPORTE, COMENTARIOS, OBSERVACIONES FROM "
                                 "V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ? AND "
                                 "IDCOMPLEMENTO = ?"),
            { ModGlobal::ClaveMaquina, tc, idComprobante, complemento });
    }
    if (ok && propia)
        ok = base.ConfirmarTransaccion();
    if (!ok) {
        if (propia)
            base.DeshacerTransaccion();
        muestraError(base, rutina);
    }
    return ok;
}

QString formula(const QString &nombre, const QString &valor)
{
    QString v = valor;
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return nombre + QStringLiteral(" = '") + v + QLatin1Char('\'');
}

} // namespace

namespace ModGlobal {

bool GeneraAuxiliarComprobantes(const QString &TC, const QString &Sucursal, const QString &Numero,
    const QString &Letra, const QString &IdComplemento, int, const QString &SucursalHasta,
    const QString &NumeroHasta, const QString &LetraHasta, const QString &IdComplementoHasta,
    const QString &ListaIds, const QString &ListaNumeros, const QString &IdTarea)
{
    for (const QString *mas : { &SucursalHasta, &NumeroHasta, &LetraHasta, &IdComplementoHasta,
             &ListaIds, &ListaNumeros, &IdTarea }) {
        if (!mas->trimmed().isEmpty())
            return false;
    }
    return llena(tarvisol::ClsUtilidades::FormatoCodigo(TC, 4), Sucursal + Numero + Letra,
        int(tarvisol::ClsUtilidades::Val(IdComplemento)), 1, "GeneraAuxiliarComprobantes");
}

} // namespace ModGlobal

namespace IMP_Recibos {

bool GeneraAuxiliarRecibo_PagoCobranza(const QString &TC, const QString &Sucursal,
    const QString &Numero, const QString &Letra, const QString &, QStringList &formulas,
    long copias, long)
{
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    const QString tc = tarvisol::ClsUtilidades::FormatoCodigo(TC, 4);
    const QString id = Sucursal + Numero + Letra;
    base.Errors().Clear();
    const tarvisol::db::Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT IMPORTE, COMENTARIOS, IDCOMPLEMENTO FROM V_MV_CPTE WHERE TC = ? AND "
                       "IDCOMPROBANTE = ? ORDER BY IDCOMPLEMENTO"),
        { tc, id });
    if (!rs.Abierto()) {
        muestraError(base, "GeneraAuxiliarRecibo_PagoCobranza");
        return false;
    }
    if (rs.Eof())
        return false;
    if (!llena(tc, id, int(rs.Valor(QStringLiteral("IDCOMPLEMENTO")).toLongLong()), copias,
            "GeneraAuxiliarRecibo_PagoCobranza"))
        return false;
    formulas << formula(QStringLiteral("Prm_ImporteCpte"), rs.Texto(QStringLiteral("IMPORTE")))
             << formula(QStringLiteral("Prm_Concepto"), rs.Texto(QStringLiteral("COMENTARIOS")));
    return true;
}

} // namespace IMP_Recibos
