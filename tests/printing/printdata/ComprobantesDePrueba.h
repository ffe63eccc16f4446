#pragma once

// The vouchers, supplies, accounts and receipt lines the print data tests
// store before they fill the print work table.

#include "FilasDePrueba.h"

#include "platform/database/ClsBaseDatos.h"

#include <QString>
#include <QVariant>

namespace prueba {

using tarvisol::db::ClsBaseDatos;

// The receipt whose applications are printed.
inline const QString Recibo = QStringLiteral("000100000007X");

// A voucher's header, numbered from its ID, with the voucher it comes from
// (type and ID; none by default).
inline bool comprobante(ClsBaseDatos &s, const QString &tc, const QString &id, int complemento,
    const QVariant &importe, const QVariantList &origen = { QVariant(), QVariant() })
{
    return ejecuta(s,
        QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, "
                       "LETRA, NOMBRE, IMPORTE, TCORIGEN, COMPROBANTEORIGEN) VALUES (?, ?, ?, ?, ?, ?, "
                       "'Cliente', ?, ?, ?)"),
        { tc, id, complemento, id.left(4), id.mid(4, 8), id.mid(12), importe, origen.at(0), origen.at(1) });
}

// One of a voucher's observations: header (EN), charge (OC) or footer (PP).
inline bool observacion(ClsBaseDatos &s, const QString &tc, const QString &id, const char *tipo,
    const QString &texto, double importe = 0, double sinIva = 0)
{
    return ejecuta(s,
        QStringLiteral("INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, "
                       "OBSERVACION, IMPORTE, IMPORTE_S_IVA) VALUES (?, ?, 0, ?, ?, ?, ?)"),
        { tc, id, QLatin1String(tipo), texto, importe, sinIva });
}

// A task of the work order `id`.
inline bool tarea(ClsBaseDatos &s, const QString &id, const char *idTarea,
    const QString &descripcion, const QString &adicional, double minutos, double valorHora,
    double total, double sinIva)
{
    return ejecuta(s,
        QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, "
                       "DESCRIPCION, DESCRIPCIONADICIONAL, HORAS, VALORHORA, TOTAL, VALORHORA_S_IVA) "
                       "VALUES ('OT', ?, 0, ?, ?, ?, ?, ?, ?, ?)"),
        { id, QLatin1String(idTarea), descripcion, adicional, minutos, valorHora, total, sinIva });
}

// A supply line of a voucher, with its lots and their quantities ("|L1|L2|",
// "|5|3|"; blank: none).
struct Insumo
{
    const char *tc;
    const char *id;
    int complemento;
    const char *articulo;
    QString descripcion;
    double cantidad, precio, total, sinIva;
    const char *lotes, *cantidades;
};

inline bool insumo(ClsBaseDatos &s, const Insumo &i)
{
    return ejecuta(s,
        QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, "
                       "DESCRIPCION, IDUNIDAD, CANTIDAD, IMPORTE, TOTAL, IMPORTE_S_IVA, ALICIVA, NRO_LOTE, "
                       "NRO_SERIE, PORCDTO, IMPUESTOS, CONTROLADOPOR, CANTIDADUD, IDUNIDADBASE, "
                       "EQUIV_UDBASE, CANTIDAD_ORIGEN) VALUES (?, ?, ?, ?, ?, 'UN', ?, ?, ?, ?, 21, ?, ?, "
                       "5, 0, '2', ?, 'UN', 1, ?)"),
        { QLatin1String(i.tc), QLatin1String(i.id), i.complemento, QLatin1String(i.articulo),
            i.descripcion, i.cantidad, i.precio, i.total, i.sinIva, QLatin1String(i.lotes),
            QLatin1String(i.cantidades), i.cantidad, i.cantidad });
}

// A work order with tasks, supplies and lots and its three kinds of
// observation; an apostrophe in every text.
inline bool llenaOrdenDeTrabajo(ClsBaseDatos &g)
{
    const QString ot = QStringLiteral("000100000010A");
    return comprobante(g, QStringLiteral("OT"), ot, 0, 1234.5)
        && observacion(g, QStringLiteral("OT"), ot, "EN", QStringLiteral("Cliente O'Brien"))
        && observacion(g, QStringLiteral("OT"), ot, "EN", QStringLiteral("Segunda cabecera"))
        && observacion(g, QStringLiteral("OT"), ot, "OC", QStringLiteral("Flete de O'Brien"), 50, 41.32)
        && observacion(g, QStringLiteral("OT"), ot, "OC", QStringLiteral("Sin cargo"), 0, 0)
        && observacion(g, QStringLiteral("OT"), ot, "PP", QStringLiteral("Gracias, O'Brien"))
        && tarea(g, ot, "T1", QStringLiteral("Cambio de filtro"), QStringLiteral("Usar repuesto nuevo"),
            90, 1500, 2250, 1239.67)
        && tarea(g, ot, "T2", QStringLiteral("Revisión d'O'Brien"), QStringLiteral("   "), 6000, 0, 0, 0)
        && insumo(g, { "OT", "000100000010A", 0, "ART1", QStringLiteral("Caño de 3/4' O'Brien"), 2, 100,
                         200, 82.64, "|L1|L2|", "|5|3|" })
        && insumo(g, { "OT", "000100000010A", 0, "ART2", QStringLiteral("Tornillo"), 10, 1.5, 15, 1.24,
                         "", "" })
        && insumo(g, { "OT", "000100000010A", 0, "ART3", QStringLiteral("Junta"), 1, 7, 7, 5.79,
                         "|L7|", "|1|" });
}

// An account of the chart, with its means of payment.
inline bool cuenta(ClsBaseDatos &s, const char *codigo, const char *descripcion, const char *medio,
    const char *vista = "", const char *opcional = "")
{
    return ejecuta(s,
        QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Descripcion, TipoVista, MedioDePago) "
                       "VALUES (?, ?, ?, ?, ?)"),
        { QLatin1String(codigo), QLatin1String(opcional), QString::fromUtf8(descripcion),
            QLatin1String(vista), QLatin1String(medio) });
}

// What a voucher applies to another, printed on the receipt.
inline bool aplicacion(ClsBaseDatos &s, const char *tc, const char *id, const char *tcOrigen,
    const char *idOrigen, double importe, const char *cuentaCliente = "C1", const char *tcPrint = "CB")
{
    const QString o = QLatin1String(idOrigen);
    return ejecuta(s,
        QStringLiteral("INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                       "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        { QLatin1String(tc), QLatin1String(id), QLatin1String(cuentaCliente), QLatin1String(tcOrigen), o,
            o.left(4), o.mid(4, 8), o.mid(12), importe, QLatin1String(tcPrint), Recibo });
}

// A line of the receipt's entry.
struct Linea
{
    const char *cuenta;
    double importe;
    QString detalle;
    QVariantList extra; // CHPROPIO, NROCOMPROBANTEBANCARIO, TJ_OBSERVACIONES, IDBANCO, VENCIMIENTO,
                        // TJ_NROCUPON, TJ_NROSOCIO, TJ_CUOTAS
};

inline bool asiento(ClsBaseDatos &s, const Linea &l, const char *tc = "CB")
{
    QVariantList extra = l.extra;
    while (extra.size() < 8)
        extra << QVariant();
    return ejecuta(s,
        QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, FECHA, Importe, Detalle, "
                       "CHPROPIO, NROCOMPROBANTEBANCARIO, TJ_OBSERVACIONES, IDBANCO, VENCIMIENTO, "
                       "TJ_NROCUPON, TJ_NROSOCIO, TJ_CUOTAS) VALUES (?, '0001', '00000007', 'X', ?, "
                       "'2026-03-02 00:00:00', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        QVariantList { QLatin1String(tc), QLatin1String(l.cuenta), l.importe, l.detalle } + extra);
}

// A voucher a receipt applies: an invoice on the customer's account by default.
inline bool factura(ClsBaseDatos &s, const char *tc, const char *id, const char *fecha,
    double importe, const char *cuentaCliente = "C1")
{
    const QString i = QLatin1String(id);
    return ejecuta(s,
        QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, "
                       "CUENTA, FECHA, IMPORTE) VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?)"),
        { QLatin1String(tc), i, i.left(4), i.mid(4, 8), i.mid(12), QLatin1String(cuentaCliente),
            QLatin1String(fecha), importe });
}

// Accounts of the means of payment and the withholding settings.
inline bool plan(ClsBaseDatos &s)
{
    return cuenta(s, "C1", "Cliente O'Brien", "") && cuenta(s, "CAJA", "Caja", "ef")
        && cuenta(s, "VALORES", "Valores a depositar", "CH") && cuenta(s, "VISA", "Visa", "TJ")
        && cuenta(s, "BANCO", "Banco cuenta corriente", "CH", "BC")
        && cuenta(s, "DEBITO", "Débito automático", "DB ", "", "DB1")
        && cuenta(s, "RETIVA", "Retención IVA", "") && cuenta(s, "DESC", "Descuentos", "")
        && ejecuta(s, QStringLiteral("INSERT INTO TA_CUENTASIVA (CB_RETIVA, CB_RETIB, CB_RETGAN, "
                                     "CB_DESCUENTO, PG_RETIVA, CFI_RETPERC, CFI_RETIBTOS, CFI_RETIGAN) VALUES "
                                     "('RETIVA', '', 'RETGAN', 'DESC', '', 'PERC', 'IBTOS', 'IGAN')"))
        && ejecuta(s, QStringLiteral("INSERT INTO V_TA_BANCOS (IdBanco, Descripcion) VALUES ('007', 'Banco "
                                     "Galicia')"));
}

} // namespace prueba
