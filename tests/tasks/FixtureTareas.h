#pragma once

#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "vouchers/numbering/FixtureNumeracion.h"
#include "workorders/lifecycle/FixtureCiclo.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace prueba {

// The masters of the task editor: customers (the final consumer "CF" of the
// generic order among them, C0002 of price class 3), technician 7 of user
// "ana", task types 5 and 6, the four statuses and the work-order book with
// 5 as its next number.
inline bool SiembraTareas(tarvisol::db::ClsBaseDatos &s)
{
    const QString maestros[] = {
        QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Descripcion, TipoVista) "
                       "VALUES ('CF', NULL, 'Consumidor Final', 'CL')"),
        QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Descripcion, TipoVista) "
                       "VALUES ('C0001', NULL, 'Cliente Uno', 'CL')"),
        QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Descripcion, TipoVista) "
                       "VALUES ('C0002', NULL, 'Cliente Dos', 'CL')"),
        QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, CLASE) VALUES ('C0002', 3)"),
        QStringLiteral("INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE, usuarioasociado) "
                       "VALUES ('   7', 'Juan', 'ana')"),
        QStringLiteral("INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE, usuarioasociado) "
                       "VALUES ('   9', 'Pedro', NULL)"),
        QStringLiteral("INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, HorasEstimadas, "
                       "ValorHora, VALORHORA3, ValorCosto, HabilitarPara) "
                       "VALUES ('   5', 'Revisión general', 90, 100, 130, 80, 'N')"),
        QStringLiteral("INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, HorasEstimadas, "
                       "ValorHora) VALUES ('   6', 'Cambio de aceite', 30, 250.5)"),
        QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) "
                       "VALUES ('CUENTACONSUNMIDORFINAL', 'CF')"),
    };
    for (const QString &sql : maestros)
        if (!s.Ejecutar(sql))
            return false;
    Libro l;
    l.ultimo = 5;
    return SiembraEstados(s) && InsertaLibro(s, l);
}

// The masters above and three orders: the default open one, a voided one
// (000100000002X, finished as well when `anuladaFinalizada`) and a finished
// one (000100000003X).
inline bool SiembraTareasYOrdenes(tarvisol::db::ClsBaseDatos &s, bool anuladaFinalizada = false)
{
    Orden anulada;
    anulada.numero = QStringLiteral("000100000002X");
    anulada.anulada = true;
    anulada.finalizada = anuladaFinalizada;
    Orden finalizada;
    finalizada.numero = QStringLiteral("000100000003X");
    finalizada.finalizada = true;
    return SiembraTareas(s) && CreaOrden(s, Orden()) && CreaOrden(s, anulada)
        && CreaOrden(s, finalizada);
}

inline bool Configura(tarvisol::db::ClsBaseDatos &s, const QString &clave, const QString &valor)
{
    return s.Ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES (?, ?)"),
        { clave.toUpper(), valor });
}

// The amounts of an order's header, as the totals read them.
inline bool PoneImportesOrden(tarvisol::db::ClsBaseDatos &s, const QString &numero,
    int complemento, const QString &insumos, const QString &otros, const QString &alicuota)
{
    return s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET IMPORTEINSUMOS = ?, "
                                     "IMPORTEOTROSCONCEPTOS = ?, ALICIVA = ? WHERE TC = 'OT' AND "
                                     "IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?"),
        { insumos, otros, alicuota, numero, complemento });
}

// A stored amount with four decimals ("350.5000"), whatever the engine gives back.
inline QString Importe(tarvisol::db::ClsBaseDatos &s, const QString &sql, const QVariantList &v)
{
    const tarvisol::db::Recordset rs = s.AbrirRecordset(sql, v);
    if (rs.Eof())
        return QStringLiteral("sin fila");
    const QVariant x = rs.Valor(0);
    return x.isNull() ? QStringLiteral("null") : QString::number(x.toDouble(), 'f', 4);
}

} // namespace prueba
