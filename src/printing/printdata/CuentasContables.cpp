#include "printing/printdata/CuentasContables.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/Recordset.h"
#include "platform/widgets/Avisos.h"
#include "printing/printdata/FilasAuxiliares.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/ErrorDeBase.h"
#include "session/ModGlobal.h"

#include <cmath>
#include <functional>
#include <limits>

namespace ast {

qint16 DigitosCapitulo = 0, DigitosSubCapitulo = 0, DigitosRubro = 0, DigitosSubRubro = 0,
       DigitosCuenta = 0, DigitosSubCuenta = 0, DigitosTotal = 0;
qint16 PosicionCapitulo = 0, PosicionSubCapitulo = 0, PosicionRubro = 0, PosicionSubRubro = 0,
       PosicionCuenta = 0, PosicionSubCuenta = 0, LongitudCodigo = 0;

namespace {

using tarvisol::db::ClsBaseDatos;
using tarvisol::impresion::Igual;
using tarvisol::db::Recordset;

// Read as a numeric literal is read: blanks anywhere in it count for
// nothing ("1 6" is 16).
double numeroConfigurado(const char *clave)
{
    QString valor = ModGlobal::Cfg(QLatin1String(clave));
    valor.remove(QLatin1Char(' ')).remove(QLatin1Char('\t')).remove(QLatin1Char('\n'));
    return tarvisol::ClsUtilidades::Val(valor);
}

bool cabe(double v)
{
    return std::isfinite(v) && v >= std::numeric_limits<qint16>::min()
        && v <= std::numeric_limits<qint16>::max();
}

Recordset cuenta(const char *columna, const QString &valor)
{
    return ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT Codigo, Descripcion, MedioDePago, TipoVista FROM MA_CUENTAS WHERE ")
            + QLatin1String(columna) + QStringLiteral(" = ?"),
        { valor });
}

// The cash, cheque and card tests: by the main code when one is given, else
// by the optional code (the cash test also tries it as a main code).
bool porMedio(const QString &opcional, QString &descripcion, const QString &codigo,
    bool opcionalComoCodigo, const std::initializer_list<const char *> &medios)
{
    Recordset rs;
    if (!codigo.isEmpty()) {
        rs = cuenta("Codigo", codigo.trimmed());
    } else if (opcional.trimmed().isEmpty()) {
        return false;
    } else if (opcionalComoCodigo) {
        QString c = opcional.trimmed();
        bool porOpcional = true;
        if (!ModGlobal::BuscaCuenta(c, &rs, true, &porOpcional))
            return false;
    } else {
        rs = cuenta("CodigoOpcional", opcional.trimmed());
    }
    if (rs.Eof())
        return false;
    descripcion = rs.Texto(QStringLiteral("Descripcion")).trimmed();
    const QString medio = rs.Texto(QStringLiteral("MedioDePago")).trimmed();
    for (const char *m : medios) {
        if (Igual(medio, m))
            return true;
    }
    return false;
}

// The bank and debit tests: by the optional code when one is given, else by
// the main code; a found account hands back its main code.
bool porOpcionalPrimero(const QString &opcional, QString &codigo, QString &descripcion,
    const std::function<bool(const Recordset &)> &prueba)
{
    Recordset rs;
    if (!opcional.isEmpty())
        rs = cuenta("CodigoOpcional", opcional.trimmed());
    else if (codigo.trimmed().isEmpty())
        return false;
    else
        rs = cuenta("Codigo", codigo.trimmed());
    if (rs.Eof())
        return false;
    descripcion = rs.Texto(QStringLiteral("Descripcion")).trimmed();
    codigo = rs.Texto(QStringLiteral("Codigo")).trimmed();
    return prueba(rs);
}

} // namespace

bool CargaDigitosNiveles()
{
    const char *claves[] = { "Digitos_Capitulo", "Digitos_SubCapitulo", "Digitos_Rubro",
        "Digitos_SubRubro", "Digitos_Cuenta", "Digitos_SubCuenta" };
    double leidos[6];
    double suma = 0;
    for (int i = 0; i < 6; ++i) {
        leidos[i] = std::nearbyint(numeroConfigurado(claves[i]));
        if (!cabe(leidos[i]))
            return false;
        suma += leidos[i];
    }
    if (!cabe(suma))
        return false;
    qint16 *destino[] = { &DigitosCapitulo, &DigitosSubCapitulo, &DigitosRubro, &DigitosSubRubro,
        &DigitosCuenta, &DigitosSubCuenta };
    for (int i = 0; i < 6; ++i)
        *destino[i] = qint16(leidos[i]);
    DigitosTotal = qint16(suma);
    return true;
}

bool CargaPosicionesNiveles()
{
    const char *claves[] = { "DIGITOS_CAPITULO", "DIGITOS_SUBCAPITULO", "DIGITOS_RUBRO",
        "DIGITOS_SUBRUBRO", "DIGITOS_CUENTA", "DIGITOS_SUBCUENTA" };
    double posiciones[6];
    double anterior = 0;
    for (int i = 0; i < 6; ++i) {
        // A fractional width survives until it is added to the level before.
        posiciones[i] = std::nearbyint(numeroConfigurado(claves[i]) + anterior);
        if (!cabe(posiciones[i]))
            return false;
        anterior = posiciones[i];
    }
    qint16 *destino[] = { &PosicionCapitulo, &PosicionSubCapitulo, &PosicionRubro,
        &PosicionSubRubro, &PosicionCuenta, &PosicionSubCuenta };
    for (int i = 0; i < 6; ++i)
        *destino[i] = qint16(posiciones[i]);
    LongitudCodigo = PosicionSubCuenta;
    return true;
}

bool CuentaIVADF(QString &CuentaIVA, QString &CuentaIIBB, QString &CuentaGanancias,
    QString &CuentaDescuento, bool EsCobranza)
{
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    // A read that fails takes the error dialog here: Retry reads again; Abort
    // and Ignore leave the accounts unread and answer false, so that nothing
    // is booked on an account that was never read.
    Recordset rs;
    const int respuesta = ModGlobal::ReintentaLectura(
        base,
        [&] {
            rs = base.AbrirRecordset(QStringLiteral("SELECT * FROM TA_CUENTASIVA ORDER BY ID"));
            return rs.Abierto();
        },
        tarvisol::vb::vbAbortRetryIgnore | tarvisol::vb::vbCritical, QStringLiteral("CuentaIVADF"));
    if (respuesta != 0) {
        base.Errors().Clear();
        return false;
    }
    // A discount account that could not be read is no account: false, the
    // reader's dialog told it.
    bool leida = true;
    if (rs.Eof()) {
        CuentaIVA.clear();
        CuentaGanancias.clear();
        CuentaIIBB.clear();
        CuentaDescuento
            = ModGlobal::Cfg(QStringLiteral("CuentaDesCuentosObtenidos"), nullptr, &leida);
        return leida;
    }
    const QString prefijo = EsCobranza ? QStringLiteral("CB_") : QStringLiteral("PG_");
    auto valor = [&](const QString &columna, const char *respaldo) {
        const QString v = rs.Texto(prefijo + columna).trimmed();
        return v.isEmpty() ? rs.Texto(QLatin1String(respaldo)).trimmed() : v;
    };
    CuentaIVA = valor(QStringLiteral("RETIVA"), "CFI_RETPERC");
    CuentaGanancias = valor(QStringLiteral("RETGAN"), "CFI_RETIGAN");
    CuentaIIBB = valor(QStringLiteral("RETIB"), "CFI_RETIBTOS");
    CuentaDescuento = rs.Texto(prefijo + QStringLiteral("DESCUENTO")).trimmed();
    if (CuentaDescuento.isEmpty())
        CuentaDescuento
            = ModGlobal::Cfg(QStringLiteral("CuentaDesCuentosObtenidos"), nullptr, &leida);
    return leida;
}

bool EsCuentaEfectivo(const QString &CodigoOpcional, QString &Descripcion, const QString &Codigo)
{
    Descripcion.clear();
    return porMedio(CodigoOpcional, Descripcion, Codigo, true, { "EF", "RI", "RG", "RB" });
}

bool EsCuentaValores(const QString &CodigoOpcional, QString &Descripcion, const QString &Codigo)
{
    return porMedio(CodigoOpcional, Descripcion, Codigo, false, { "CH" });
}

bool EsCuentaTarjeta(const QString &CodigoOpcional, QString &Descripcion, const QString &Codigo)
{
    return porMedio(CodigoOpcional, Descripcion, Codigo, false, { "TJ" });
}

bool EsCuentaBancaria(
    const QString &CodigoOpcional, QString &Codigo, const QString &, QString &Descripcion)
{
    return porOpcionalPrimero(CodigoOpcional, Codigo, Descripcion, [](const Recordset &rs) {
        return Igual(rs.Texto(QStringLiteral("TipoVista")).trimmed(), "BC")
            && Igual(rs.Texto(QStringLiteral("MedioDePago")).trimmed(), "CH");
    });
}

bool EsCuentaDebito(
    const QString &CodigoOpcional, QString &Codigo, const QString &, QString &Descripcion)
{
    // Trimmed on both paths: a code stored padded ("DB ") is still a debit.
    return porOpcionalPrimero(CodigoOpcional, Codigo, Descripcion, [](const Recordset &rs) {
        return Igual(rs.Texto(QStringLiteral("MedioDePago")).trimmed(), "DB");
    });
}

} // namespace ast
