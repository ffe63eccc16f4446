/*
 * Opens the lots, series and positions dialogs for a voucher line and hands their result back
 * through reference parameters. Each request copies its arguments into the dialog's logic, loads
 * it, runs it and reads the packed texts back. The fields must be set before CargaDatos, which
 * works from them. The request for outgoing stock can also run the logic alone, without a window.
 */
#include "stock/lots/dialogs/PideLotes.h"

#include "stock/lots/dialogs/FrmCargaLotesySeries.h"
#include "stock/lots/dialogs/FrmLoteyPosicion.h"

#include "platform/core/ClsUtilidades.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "voucherbase/Grillas.h"

#include <QLabel>

namespace tarvisol::stock {

// A zero quantity needs no lots and empties both results without opening the dialog; a cancelled
// dialog returns the previous texts.
void PideSerieLote(db::ClsBaseDatos &s, double Cantidad, bool Serie, bool Lote, bool Talle,
    const QString &Articulo, const QString &SerieAnt, const QString &LoteAnt, QString &SerieNvo,
    QString &LoteNvo)
{
    if (Cantidad == 0) {
        SerieNvo.clear();
        LoteNvo.clear();
        return;
    }
    FrmCargaLotesySeries frm;
    CargaLotesySeries &l = frm.Logica;
    l.Cantidad = Cantidad;
    l.EsSerie = Serie;
    l.EsLote = Lote;
    l.EsTalle = Talle;
    l.Articulo = Articulo;
    l.SeriesAnteriores = SerieAnt;
    l.LotesAnteriores = LoteAnt;
    frm.CargaDatos(s);
    // Comes after CargaDatos, which sets this label from the logic and would overwrite it.
    frm.lblArticulo->setText(Articulo);
    if (!frm.Muestra()) {
        SerieNvo = SerieAnt;
        LoteNvo = LoteAnt;
        return;
    }
    SerieNvo = l.Series.trimmed();
    LoteNvo = l.Lotes.trimmed();
}

void PideSerieLote_Salidas(db::ClsBaseDatos &s, double &Cantidad, bool Serie, bool Lote, bool Talle,
    const QString &Articulo, const QString &Descripcion, QString &Deposito, const QString &SeriesLoteAnt,
    const QString &CantidadANT, QString &SeriesLoteNvo, QString &CantidadesNvo,
    const comprobantes::ModeloGrilla &Grilla, bool MostrarForm)
{
    // The default deposit goes back to the caller, even when the quantity is zero.
    if (Deposito.isEmpty())
        Deposito = ModGlobal::Cfg(QStringLiteral("DepositoDefault"));
    // Here zero leaves the result texts as they were, where the other two requests clear them.
    if (Cantidad == 0)
        return;
    const auto prepara = [&](CargaLotesySeries &l) {
        l.Cantidad = Cantidad;
        l.Articulo = Articulo;
        l.EsConsultaDeSerieLote = true;
        l.EsLote = Lote;
        l.EsSerie = Serie;
        l.EsTalle = Talle;
        l.Deposito = ClsUtilidades::FormatoCodigo(Deposito.trimmed(), 4);
        // In this request Lotes carries the lots or series and Series carries their quantities,
        // both on the way in and in devuelve.
        l.Lotes = SeriesLoteAnt;
        l.Series = CantidadANT;
        CuentaLotesEnGrilla(Grilla, Articulo, l.LotesExistentes, l.SeriesExistentes);
    };
    // A refused or cancelled dialog leaves the texts and the quantity as
    // they were set, so the line keeps what it had.
    const auto devuelve = [&](const CargaLotesySeries &l) {
        SeriesLoteNvo = l.Lotes;
        CantidadesNvo = l.Series;
        Cantidad = l.Cantidad;
    };
    if (!MostrarForm) {
        // The automatic pick: the dialog's work without its window.
        CargaLotesySeries l;
        // The window's constructor runs Carga by itself; without a window it has to be called
        // here, before the fields are set.
        l.Carga();
        prepara(l);
        l.CargaDatos(s);
        l.Aceptar();
        devuelve(l);
        return;
    }
    FrmCargaLotesySeries frm;
    prepara(frm.Logica);
    frm.CargaDatos(s);
    frm.lblArticulo->setText(Articulo + QStringLiteral(" - ") + Descripcion);
    frm.Logica.MostrarForm = true;
    frm.Muestra();
    devuelve(frm.Logica);
}

// Returns the new distribution, the previous one if the dialog is cancelled, or empty texts for a
// zero quantity.
void PidePosicionLote(db::ClsBaseDatos &s, double Cantidad, bool Posicion, bool Lote,
    const QString &IdUnidad, const QString &Articulo, const QString &Deposito, const QString &PosicionAnt,
    const QString &LoteAnt, QString &PosicionNVO, QString &LoteNvo)
{
    if (Cantidad == 0) {
        PosicionNVO.clear();
        LoteNvo.clear();
        return;
    }
    FrmLoteyPosicion frm;
    LoteyPosicion &l = frm.Logica;
    l.Cantidad1 = Cantidad;
    // Either previous text is enough to make the load restore the old quantities instead of
    // proposing new ones.
    l.EsConsultaDePosicionLote = !PosicionAnt.isEmpty() || !LoteAnt.isEmpty();
    l.EsPosicion = Posicion;
    l.EsLote = Lote;
    l.IUNIDAD = IdUnidad;
    l.Articulo = Articulo;
    l.Deposito = Deposito;
    l.PosicionesAnteriores = PosicionAnt;
    l.LotesAnteriores = LoteAnt;
    frm.CargaDatos(s);
    frm.lblArticulo->setText(Articulo);
    if (!frm.Muestra()) {
        PosicionNVO = PosicionAnt;
        LoteNvo = LoteAnt;
        return;
    }
    PosicionNVO = l.Posiciones.trimmed();
    LoteNvo = l.Lotes.trimmed();
}

// Joins the lots (column 21) and quantities (column 22) of the rows with this article, ignoring
// case and skipping heading row 0.
void CuentaLotesEnGrilla(const comprobantes::ModeloGrilla &Grilla, const QString &Articulo,
    QString &LotesEnGrid, QString &CantidadesEnGrid)
{
    LotesEnGrid.clear();
    CantidadesEnGrid.clear();
    for (int f = 1; f < Grilla.Rows(); ++f) {
        if (Grilla.TextMatrix(f, 0).compare(Articulo, Qt::CaseInsensitive) != 0)
            continue;
        const QString lotes = Grilla.TextMatrix(f, 21);
        const QString cantidades = Grilla.TextMatrix(f, 22);
        // Later texts lose their first character, the separator the joined text already ends with:
        // "|L1|" and "|L2|" become "|L1|L2|".
        LotesEnGrid += LotesEnGrid.isEmpty() ? lotes : lotes.mid(1);
        CantidadesEnGrid += CantidadesEnGrid.isEmpty() ? cantidades : cantidades.mid(1);
    }
}

} // namespace tarvisol::stock
