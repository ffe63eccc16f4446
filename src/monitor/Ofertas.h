#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace tarvisol::db { class Recordset; }

// Article offers: the price formula, the cost of an article entering or
// leaving its offer, and the control that finds those articles.
namespace TmrLqdcn {

// An amount: a signed 64-bit fixed-point decimal with four decimals.
class Importe
{
public:
    Importe() = default;
    static Importe DeDiezmilesimos(qint64 v) { Importe i; i.m_v = v; return i; }
    // A plain decimal text, "," or "." as its decimal point, no grouping;
    // nothing when it is not a number or does not fit.
    static std::optional<Importe> DeTexto(const QString &texto);
    static Importe Entero(qint64 n) { return DeDiezmilesimos(n * 10000); }

    qint64 Diezmilesimos() const { return m_v; }
    double Doble() const { return double(m_v) / 10000.0; }
    // Plain decimal text with "," and no trailing zeros ("12,5", "-3", "0").
    QString Texto() const;
    // Rounded to `decimales` (0..4), halves to the even digit.
    Importe Redondeado(int decimales) const;

    bool operator==(const Importe &o) const { return m_v == o.m_v; }
    bool operator!=(const Importe &o) const { return m_v != o.m_v; }
    bool operator<(const Importe &o) const { return m_v < o.m_v; }

private:
    qint64 m_v = 0;
};

// The value of an offer's price formula ("<CLASE1>%-10%-5"):
// a starting token (<COSTO>, <CLASE1> ... <CLASE8>) and operations applied
// strictly left to right. Nothing on an overflow, a division by zero or an
// operand that is not a number; `error` says which.
std::optional<Importe> EvaluarFormulaPrecio(const QString &formula, const Importe &costo,
                                            const Importe clases[8], QString *error = nullptr);

// What entering or leaving the offer makes of an article.
struct CostoOferta
{
    QString formula;
    Importe neto;       // net list amount
    Importe descuento;  // list amount less net list amount
    Importe seguro;     // the insurance amount
    Importe costo;      // the new cost, at the configured decimals
    Importe precioLista;
    bool vigente = false;
};

// The offer period holds `hoy`: both dates set with desde <= hoy <= hasta,
// or both empty.
bool OfertaVigente(const QString &desde, const QString &hasta, const QDate &hoy);

// The cost of the article of the current row of `articulo` (columns of
// V_MA_ARTICULOS). A leaving article is priced without its offer discounts;
// with list class 3 the list price stays and the insurance comes on top.
std::optional<CostoOferta> CalculaCosto(const tarvisol::db::Recordset &articulo, bool entra,
                                        const QString &claseLista, int decimalesCosto,
                                        const QDate &hoy, QString *error = nullptr);

// The decimals of the stored cost for the configured
// "CantidadDecimalesArticulos", as the amount formatter reads a count (0 or
// blank the regional currency digits, -1 the general count, -2 none), at
// most the four an amount keeps.
int DecimalesCosto(const QString &configurados);

// Writes the new cost, the list price and the offer flag of the article
// and its price-history row, in one transaction. False (nothing written)
// on any fault; `error` says why.
bool AplicarOferta(const tarvisol::db::Recordset &articulo, bool entra,
                   QString *error = nullptr);

// The offers control of the tick: articles whose period has begun enter
// their offer, those past their last day leave it, then "FH_Control_Oferta"
// is stamped. Returns the number of articles handled.
int ControlOfertas();

} // namespace TmrLqdcn
