/*
 * Fills the last row of the article grid from the current line of a stored voucher.
 * LlenaFilaArticulo marks the grid, builds a FilaEnCarga over the shared EstadoCarga and runs its
 * stretches in order: atributos, then importes and cierre unless the line is discarded. The
 * helpers read a column of the line, header or article, turn it into text or a number and write it
 * to a cell; a failure leaves its reason in `error` and travels up as false. The caller then gets
 * the row back as it was, with the applied quantity and the reversal flag restored.
 */
#include "vouchers/entry/LineaArticulo.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"
#include "vouchers/entry/BuscaArticulo.h"
#include "vouchers/entry/ClsCmnCptes.h"
#include "vouchers/entry/Comunes.h"

#include <QRegularExpression>

namespace tarvisol::comprobantes {

// ------------------------------------------------------------ value helpers

QString TextoValor(const QVariant &v)
{
    // Null is answered before the type is looked at, as a Null value can still carry a type such
    // as Double and would otherwise read as 0.
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return ModGlobal::TextoNumero(v.toDouble());
    default:
        return db::Recordset::ATexto(v);
    }
}

// Takes out every "$" and space before checking the form, so "$ 1 000" is read as "1000". Only a
// text that passes the check reaches ConvierteAMoneda; on false `n` is left as it was.
bool LeeNumero(const QString &texto, double &n)
{
    QString t = texto.trimmed();
    t.remove(QLatin1Char('$')).remove(QLatin1Char(' '));
    if (t.isEmpty()) {
        n = 0;
        return true;
    }
    // The amounts a load reads are plain (a load reads several per line):
    // their form is checked by hand; any other text goes to the pattern.
    if (ClsUtilidades::SoloCifrasLlanas(t, true)) {
        // The pattern below, by hand: a sign, a run of digits, points and
        // commas holding a digit, and an exponent. Every character is
        // ASCII here.
        const auto esDigito = [](QChar c) { return c.isDigit(); };
        // A sign counts only at the start of the number or right after the exponent letter; "1-2"
        // stops the digit run at the "-" and is refused.
        const auto esSigno = [](QChar c) { return c == QLatin1Char('+') || c == QLatin1Char('-'); };
        const auto esExponente = [](QChar c) { return c == QLatin1Char('e') || c == QLatin1Char('E'); };
        const qsizetype largo = t.size();
        qsizetype i = esSigno(t[0]) ? 1 : 0;
        bool digito = false;
        for (; i < largo && (esDigito(t[i]) || t[i] == QLatin1Char('.') || t[i] == QLatin1Char(','));
             ++i)
            digito = digito || esDigito(t[i]);
        // Points and commas alone are no number: "-" and ".," end here.
        if (!digito)
            return false;
        if (i < largo) {
            if (!esExponente(t[i]))
                return false;
            ++i;
            if (i < largo && esSigno(t[i]))
                ++i;
            // An exponent needs a digit after its letter and optional sign: "1e" and "1e+" are
            // refused, "1e+3" goes on to the digit check.
            if (i == largo)
                return false;
            for (; i < largo; ++i) {
                if (!esDigito(t[i]))
                    return false;
            }
        }
        n = ClsUtilidades::ConvierteAMoneda(t);
        return true;
    }
    // Static, so the pattern is compiled on the first text that needs it and reused afterwards. It
    // must accept the same forms as the hand check above; a change to one belongs in the other
    // too.
    static const QRegularExpression forma(
        QStringLiteral("^[+-]?[0-9.,]*[0-9][0-9.,]*([eE][+-]?[0-9]+)?$"));
    if (!forma.match(t).hasMatch())
        return false;
    n = ClsUtilidades::ConvierteAMoneda(t);
    return true;
}

QString MotivoNoEsNumero(const QString &texto, const char *campo)
{
    return QStringLiteral("El valor \"%1\" de %2 no es un número.")
        .arg(texto.trimmed(), QLatin1String(campo));
}

// `cotizacion` is usable only when the answer is true: an empty text has already set it to 0 by
// the time it is refused.
bool LeeCotizacion(const QVariant &valor, double &cotizacion, QString &motivo)
{
    const QString t = TextoValor(valor);
    if (!LeeNumero(t, cotizacion)) {
        motivo = MotivoNoEsNumero(t, "Cotizacion");
        return false;
    }
    // LeeNumero takes an empty text as 0, so it needs its own test; without it a voucher lacking a
    // rate would turn its amounts into 0.
    if (t.trimmed().isEmpty()) {
        motivo = QStringLiteral("El comprobante no tiene cotización para convertir sus importes.");
        return false;
    }
    return true;
}

// Whole numbers are settled without going through text. Other values are tried as a number first,
// so "0,00" gives "0" and "2" gives "-1"; only a text that is no number is left to
// ConvierteBooleano, in upper case.
QString TextoBandera(const QVariant &v)
{
    // A whole number's text reads back as the same number: set when not 0.
    switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return v.toLongLong() != 0 ? QStringLiteral("-1") : QStringLiteral("0");
    default:
        break;
    }
    const QString t = TextoValor(v).trimmed();
    double n = 0;
    const bool puesta = LeeNumero(t, n) ? n != 0 : ModGlobal::ConvierteBooleano(t.toUpper(), false);
    return puesta ? QStringLiteral("-1") : QStringLiteral("0");
}

// ------------------------------------------------------------ the row

FilaEnCarga::FilaEnCarga(ClsCmnCptes &cptes_, EstadoCarga &e_, db::ClsBaseDatos &s_)
    : cptes(cptes_)
    , e(e_)
    , g(*e_.MSFlexGrid2)
    , s(s_)
    , fila(e_.MSFlexGrid2->Rows() - 1)
{
}

// Answers false so that a helper can fail and leave in one `return falla(...)`. Only the first
// reason is kept, being the one nearest the cause.
bool FilaEnCarga::falla(const QString &porque)
{
    if (error.isEmpty())
        error = porque;
    return false;
}

// Remembers the position of each column so that a load of many lines looks a name up once. A
// negative position, for a missing column, is remembered as well.
int EstadoCarga::IndicesCampos::indice(const db::Recordset &rs, const char *nombre)
{
    // The same buffer and size mean the same column list. Holding a copy in `campos` keeps that
    // buffer alive, so another list cannot turn up at its address and be taken for this one.
    if (campos.constData() != rs.Campos().constData() || campos.size() != rs.Campos().size()) {
        campos = rs.Campos();
        indices.clear();
    }
    auto it = indices.constFind(nombre);
    if (it == indices.cend())
        it = indices.insert(nombre, rs.IndiceCampo(QLatin1String(nombre)));
    return *it;
}

bool FilaEnCarga::campoDe(const db::Recordset &rs, const char *tabla, const char *nombre,
    QVariant &valor, EstadoCarga::IndicesCampos *indices)
{
    // Without a cache the name is looked up in the recordset itself; the result is the same, only
    // slower over many lines.
    const int i = indices ? indices->indice(rs, nombre) : rs.IndiceCampo(QLatin1String(nombre));
    if (i < 0)
        return falla(QStringLiteral("%1 no tiene la columna %2.")
                         .arg(QLatin1String(tabla), QLatin1String(nombre)));
    valor = rs.Valor(i);
    return true;
}

bool FilaEnCarga::campo(const char *nombre, QVariant &valor)
{
    return campoDe(e.Lineas, "La línea del comprobante", nombre, valor, &e.IndicesLineas);
}

bool FilaEnCarga::campoCabecera(const char *nombre, QVariant &valor)
{
    // The header may have no row, so this is checked before reading. For the line the same check
    // is made once, in LlenaFilaArticulo.
    if (e.Cabecera.Eof())
        return falla(QStringLiteral("El comprobante no tiene cabecera."));
    return campoDe(e.Cabecera, "La cabecera del comprobante", nombre, valor, &e.IndicesCabecera);
}

bool FilaEnCarga::texto(const char *nombre, QString &t)
{
    QVariant v;
    if (!campo(nombre, v))
        return false;
    t = TextoValor(v).trimmed();
    return true;
}

// `nulo` is set before the number is read, from the text: both a Null and a blank text count. It
// lets a caller tell an absent amount from a stored 0, since `n` is 0 for both.
bool FilaEnCarga::numeroDe(const QVariant &v, const char *nombre, double &n, bool *nulo)
{
    const QString t = TextoValor(v);
    if (nulo)
        *nulo = t.trimmed().isEmpty();
    if (!LeeNumero(t, n))
        return falla(MotivoNoEsNumero(t, nombre));
    return true;
}

bool FilaEnCarga::numero(const char *nombre, double &n, bool *nulo)
{
    QVariant v;
    return campo(nombre, v) && numeroDe(v, nombre, n, nulo);
}

bool FilaEnCarga::cotizacion(double &c)
{
    QVariant v;
    if (!campoCabecera("Cotizacion", v))
        return false;
    QString motivo;
    return LeeCotizacion(v, c, motivo) || falla(motivo);
}

// Without conversion the stored text is copied as it is and is not checked to be a number. With
// it, 10 at a rate of 2.5 gives the text of 25.
bool FilaEnCarga::importe(const char *nombre, QString &t)
{
    if (!e.ConvertirMoneda)
        return texto(nombre, t);
    double n = 0;
    double c = 0;
    bool nulo = false;
    if (!numero(nombre, n, &nulo))
        return false;
    // An absent amount leaves before the rate is asked for, so a voucher without a rate fails only
    // when there is something to convert.
    if (nulo) {
        t.clear();
        return true;
    }
    if (!cotizacion(c))
        return false;
    t = ModGlobal::TextoNumero(n * c);
    return true;
}

QString FilaEnCarga::celda(int f, int columna) const
{
    return g.TextMatrix(f, columna);
}

void FilaEnCarga::pone(int f, int columna, const QString &t)
{
    g.setTextMatrix(f, columna, t);
}

// Rereads what is in the grid, so it sees values written earlier in the same row. The message
// names the column and row, as a cell has no field name to give.
bool FilaEnCarga::celdaNumero(int f, int columna, double &n)
{
    if (!LeeNumero(g.TextMatrix(f, columna), n))
        return falla(QStringLiteral("La columna %1 de la fila %2 (\"%3\") no es un número.")
                         .arg(columna)
                         .arg(f)
                         .arg(g.TextMatrix(f, columna).trimmed()));
    return true;
}

bool FilaEnCarga::copia(int columna, const char *nombre)
{
    QString t;
    if (!texto(nombre, t))
        return false;
    pone(columna, t);
    return true;
}

// ------------------------------------------------------------ attributes

bool FilaEnCarga::atributos(bool &descartada)
{
    descartada = false;

    // The article as the master holds it; the voucher type is left out so
    // that only the business unit decides, and "FP" / "NCFP" take the
    // article anyway below.
    QString idArticulo;
    // The code is widened to 25 for the lookups, while the cell gets the line's own text.
    if (!texto("IdArticulo", idArticulo))
        return false;
    QString codigo = ClsUtilidades::FormatoCodigo(idArticulo, 25);
    db::Recordset articulo;
    bool porCodigoBarra = false;
    QString descripcion;
    QString unidadBase;
    QString prefijo;
    double cantidad = 0;
    double importeLeido = 0;
    e.ModoUnidadNegocio = 1;
    // The session's errors are emptied so that any found after the lookup belong to it and not to
    // an earlier query.
    s.Errors().Clear();
    // The load may have read the article by its code with every other
    // line's; what it did not find is looked up whole, barcodes and all.
    const auto leido = e.Leido.Articulos.constFind(LeidoPorCarga::Clave(codigo));
    bool hallado = false;
    if (leido != e.Leido.Articulos.cend() && CodigoTalCual(codigo)) {
        articulo = db::Recordset(e.Leido.CamposArticulo, { *leido });
        hallado = true;
        // The article read ahead did not pass through BuscaArticulo, so the mode that call would
        // report is set here: 2 marks an article of another business unit.
        if (DeOtraUnidadDeNegocio(articulo, QString()))
            e.ModoUnidadNegocio = 2;
    } else {
        hallado = BuscaArticulo(codigo, articulo, true, porCodigoBarra, descripcion, QString(),
            unidadBase, QString(), cantidad, importeLeido, prefijo, QString(), e.ModoUnidadNegocio);
    }
    // An article that is not found is no failure unless the database reported an error: the row is
    // then filled from the line alone, without the article's columns.
    if (!hallado && !s.Errors().isEmpty())
        return falla(QStringLiteral("No se pudo buscar el artículo: %1")
                         .arg(s.Errors().PrimeraDescripcion()));
    if (hallado && e.ModoUnidadNegocio == 2 && !IgualTexto(e.CpteDestino, "FP")
        && !IgualTexto(e.CpteDestino, "NCFP")) {
        // The discarded line is taken off the count of loaded lines, which is kept from going
        // below 0. This leaves before the first cell is written, so there is nothing to undo.
        if (e.LineasCargadas > 0)
            --e.LineasCargadas;
        descartada = true;
        return true;
    }

    QString t;
    pone(0, idArticulo);
    if (!copia(1, "Descripcion") || !copia(95, "Secuencia"))
        return false;
    QString unidad;
    if (!texto("IdUnidad", unidad))
        return false;
    pone(5, unidad);
    pone(67, unidad);

    if (IgualTexto(e.TC, "RM")
        && (IgualTexto(e.CpteDestino, "NC") || IgualTexto(e.CpteDestino, "NCFP")))
        e.Reversion = true;

    // The quantity brought: in a reversal what goes back, negative.
    double cantidadLinea = 0;
    // A missing quantity reads as 0, so it is noted apart and refused only on the paths that
    // calculate with it; the path that brings the pending quantity can do without.
    bool sinCantidad = false;
    if (!numero("Cantidad", cantidadLinea, &sinCantidad))
        return false;
    const auto necesitaCantidad
        = [&]() { return !sinCantidad || falla(QStringLiteral("La línea no tiene cantidad.")); };
    if (e.Reversion) {
        if (!necesitaCantidad())
            return false;
        // The sign is turned first, so the subtraction below adds the applied part back: quantity
        // 10 with 4 applied gives -10 - (-4) = -6. The new sign stays in the shared state unless
        // the line fails.
        e.Aplicada = -e.Aplicada;
        pone(7, ModGlobal::TextoNumero(cantidadLinea * -1 - e.Aplicada));
    } else {
        if (EnEntradaComprobantes()) {
            pone(7, ModGlobal::TextoNumero(e.Pendiente));
        } else {
            if (!necesitaCantidad())
                return false;
            pone(7, ModGlobal::TextoNumero(cantidadLinea - e.Aplicada));
        }
        double traida = 0;
        if (!celdaNumero(fila, 7, traida))
            return false;
        // A returned delivery note line keeps its negative quantity.
        const bool devolucion
            = !sinCantidad && cantidadLinea < 0 && IgualTexto(e.TC, "RM") && e.Aplicada == 0;
        // More applied than the line holds leaves nothing to bring: 5 with 8 applied gives -3,
        // shown as "0". The delivery note line of -3 with nothing applied stays at -3.
        if (traida < 0 && !devolucion)
            pone(7, QStringLiteral("0"));
    }

    QString unidadEquivalente;
    if (!texto("IdUnidadBase", unidadEquivalente))
        return false;
    pone(9, unidadEquivalente);
    if (EnEntradaComprobantes()) {
        pone(10, ModGlobal::TextoNumero(e.Pendiente));
    } else {
        if (!copia(10, "CantidadUd"))
            return false;
    }

    QString precio;
    if (!importe("Importe", precio))
        return false;
    pone(14, precio);

    // The price with VAT shows on a "B" voucher for a line that is not exempt.
    QVariant exento;
    if (!campo("Exento", exento))
        return false;
    // A Null exemption counts as unknown, not as "not exempt", and leaves column 27 alone.
    if (!exento.isNull() && TextoBandera(exento) == QLatin1String("0")) {
        QVariant condicion;
        if (!campoCabecera("CondicionIva", condicion))
            return false;
        // The company's condition, read once a load.
        if (!e.Leido.ConCondicionIva) {
            e.Leido.CondicionIva = ModGlobal::Cfg(QStringLiteral("CONDIVA"));
            e.Leido.ConCondicionIva = true;
        }
        // The letter depends on the two conditions only: worked out again
        // when the header's differs from the last line's.
        const QString cliente = TextoValor(condicion).trimmed();
        if (!e.Leido.ConLetra || cliente != e.Leido.CondicionDeLaLetra) {
            e.Leido.Letra = ModGlobal::ObtieneLetraComprobante(e.Leido.CondicionIva, cliente);
            e.Leido.CondicionDeLaLetra = cliente;
            e.Leido.ConLetra = true;
        }
        if (e.Leido.Letra == QLatin1String("B"))
            pone(27, precio);
    }

    // Discount, price list, loan flag and warehouse are read only for vouchers that are not
    // purchases, so a purchase's tables need not have these columns.
    if (!e.EsTipoCompra) {
        if (!copia(11, "PorcDto") || !copia(2, "IdLista"))
            return false;
        QVariant comodato;
        if (!campoCabecera("EnComodato", comodato))
            return false;
        pone(88,
            TextoValor(comodato).trimmed() == QLatin1String("1") ? QStringLiteral("1")
                                                                 : QStringLiteral("0"));
        if (e.DepositoPorLinea) {
            if (!copia(6, "IdDeposito"))
                return false;
        }
    }

    if (hallado) {
        QVariant v;
        const auto deArticulo = [&](const char *nombre) {
            return campoDe(articulo, "El artículo", nombre, v, &e.IndicesArticulo);
        };
        if (!deArticulo("IdTipo"))
            return false;
        // Type codes are kept at their stored width of four. The load may
        // have read the description with every other line's.
        const QString codigoTipo = ClsUtilidades::FormatoCodigo(TextoValor(v).trimmed(), 4);
        QString tipo;
        // A type marked as read is not queried again, whatever Tipos holds for it.
        if (e.Leido.TiposLeidos.contains(LeidoPorCarga::Clave(codigoTipo))) {
            tipo = e.Leido.Tipos.value(LeidoPorCarga::Clave(codigoTipo));
        } else {
            s.Errors().Clear();
            tipo = s.BuscaValor(QStringLiteral("V_TA_TipoArticulo"), codigoTipo,
                QStringLiteral("Descripcion"), QStringLiteral("Tipo"));
            if (!s.Errors().isEmpty())
                return falla(QStringLiteral("No se pudo leer el tipo del artículo: %1")
                                 .arg(s.Errors().PrimeraDescripcion()));
        }
        pone(59, tipo);
        // Grid column, article field and whether the value is a flag: flags are written as "-1" or
        // "0", the rest as trimmed text. A missing field fails the whole line.
        const struct
        {
            int columna;
            const char *nombre;
            bool bandera;
        } copias[] = {
            { 60, "Presentacion", false },
            { 16, "Exento", true },
            { 19, "UsaSerie", true },
            { 20, "UsaLote", true },
            { 46, "Perecedero", true },
            { 61, "UsaTalle", true },
            { 94, "PIDEEQUIVALENCIA", true },
            { 76, "Pesable", true },
            { 77, "CodigoBarra", false },
            { 39, "cuentacontable", false },
        };
        for (const auto &c : copias) {
            if (!deArticulo(c.nombre))
                return false;
            pone(c.columna, c.bandera ? TextoBandera(v) : TextoValor(v).trimmed());
        }
        // Has to follow the copies, as it replaces the article's own UsaLote in column 20.
        if (ModGlobal::AsignacionAutomaticaLote)
            pone(20, QStringLiteral("-1"));
        // A starting coefficient of 1, which stands when the line's units are equal and is
        // replaced further down when they differ.
        pone(8, QStringLiteral("1"));
        pone(30, QStringLiteral("*"));
        if (!deArticulo("TasaIVA"))
            return false;
        double tasa = 0;
        const QString textoTasa = TextoValor(v);
        if (!numeroDe(v, "TasaIVA", tasa, nullptr))
            return false;
        // A rate of 0, empty or Null takes the general VAT rate; any other keeps its stored text.
        pone(33, tasa == 0 ? ModGlobal::TextoNumero(cptes.TasaIVAGeneral()) : textoTasa);
    }

    // The coefficient to the base unit, when the line's units differ.
    QVariant coeficiente;
    QVariant unidadBaseLinea;
    QVariant unidadLinea;
    if (!campo(e.EsTipoCompra ? "Equiv_UDBase" : "CantidadUd", coeficiente)
        || !campo("IdUnidadBase", unidadBaseLinea) || !campo("IdUnidad", unidadLinea))
        return false;
    // No coefficient means 1. For a line in "CJ" with base unit "UN" and a coefficient of 12,
    // column 8 gets "12"; "un" and "UN" count as the same unit.
    if (coeficiente.isNull()) {
        pone(8, QStringLiteral("1"));
    } else if (!unidadBaseLinea.isNull() && !unidadLinea.isNull()
        && TextoValor(unidadBaseLinea).compare(TextoValor(unidadLinea), Qt::CaseInsensitive) != 0) {
        pone(8, TextoValor(coeficiente).trimmed());
    }

    // Without a base unit the line's own unit, written to column 5 above, serves as one.
    pone(41, unidadBaseLinea.isNull() ? celda(5) : unidadEquivalente);

    QVariant presentacion;
    if (!campo("Presentacion", presentacion))
        return false;
    // The line's presentation wins over the article's, so it is written after the copies; a Null
    // one leaves the article's in place.
    if (!presentacion.isNull())
        pone(60, TextoValor(presentacion).trimmed());
    return true;
}

// ------------------------------------------------------------ the routine

FilaArticulo LlenaFilaArticulo(ClsCmnCptes &cptes, EstadoCarga &e, QString &error)
{
    error.clear();
    if (!e.MSFlexGrid2 || e.MSFlexGrid2->Rows() < 2) {
        error = QStringLiteral("La grilla de artículos no tiene una fila para la línea.");
        return FilaArticulo::Fallida;
    }
    if (e.Lineas.Eof()) {
        error = QStringLiteral("No hay una línea del comprobante para cargar.");
        return FilaArticulo::Fallida;
    }
    // What the row may change, to undo a line that cannot be filled whole.
    MarcaGrilla antes(*e.MSFlexGrid2);
    // atributos changes both in the shared state. If they were not put back, a failed reversal
    // line would leave the applied quantity with its sign turned for whatever is loaded next.
    const double aplicada = e.Aplicada;
    const bool reversion = e.Reversion;

    FilaEnCarga f(cptes, e, ModGlobal::BaseDatos());
    bool descartada = false;
    // A discarded line is a success that skips the other stretches; otherwise the first one to
    // fail stops the rest.
    const bool ok = f.atributos(descartada) && (descartada || (f.importes() && f.cierre()));
    if (!ok) {
        antes.Deshace();
        e.Aplicada = aplicada;
        e.Reversion = reversion;
        error = f.error.isEmpty() ? QStringLiteral("No se pudo cargar la línea.") : f.error;
        return FilaArticulo::Fallida;
    }
    return descartada ? FilaArticulo::Descartada : FilaArticulo::Cargada;
}

} // namespace tarvisol::comprobantes
