#include "vouchers/entry/BuscaArticulo.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"

#include <QRegularExpression>

#include <cmath>

namespace tarvisol::comprobantes {

namespace {

// A number as typed: an optional sign, digits and at most one decimal symbol
// ("." or ","), blanks around it allowed.
bool esNumeroTecleado(const QString &texto)
{
    static const QRegularExpression numero(
        QStringLiteral("^\\s*[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)\\s*$"));
    return numero.match(texto).hasMatch();
}

// The layout of each label template, positions counted from the label's
// first digit after its leading "2" (or "-2"). The check digit is the last.
struct Plantilla
{
    const char *texto;
    int codigoDesde;
    int codigoLargo;
    enum Medida { Peso, Total } medida;
    int medidaDesde;
    int medidaLargo;
    bool codigoEntero; // the code read as a whole number (no leading zeros)
};

constexpr Plantilla Plantillas[] = {
    { "CCCC0TTTTTT", 0, 4, Plantilla::Total, 5, 6, false },
    { "CCCCCTTTTTT", 0, 5, Plantilla::Total, 5, 6, false },
    { "CCCCC0PPPPP", 0, 5, Plantilla::Peso, 6, 5, false },
    { "CCCCC0QQQQQ", 0, 5, Plantilla::Peso, 6, 5, false },
    { "CCCCCCPPPPP", 0, 6, Plantilla::Peso, 6, 5, false },
    { "CCCCCTTTTT", 1, 5, Plantilla::Total, 6, 5, false },
    { "CCCCTTTTT", 2, 4, Plantilla::Total, 6, 5, false },
    { "CCCCCCQQQQQ", 0, 6, Plantilla::Peso, 6, 5, true },
    { "00CCCCPPPPP", 2, 4, Plantilla::Peso, 6, 5, false },
    { "00CCCCQQQQQ", 2, 4, Plantilla::Peso, 6, 5, false },
    { "0CCCCCPPPPP", 1, 5, Plantilla::Peso, 6, 5, false },
    { "0CCCCCQQQQQ", 1, 5, Plantilla::Peso, 6, 5, false },
};

// 10 to the number of decimals; 0 when the setting is no whole number from
// 0 to 4 (empty counts as 0).
double divisorDeDecimales(const QString &decimales)
{
    const QString t = decimales.trimmed();
    if (t.isEmpty())
        return 1;
    static const QRegularExpression cifra(QStringLiteral("^[0-4]$"));
    if (!cifra.match(t).hasMatch())
        return 0;
    return std::pow(10.0, t.toInt());
}

// The row of a barcode query with IDUNIDAD set to the unit of the packing
// that matched (the article's own unit when the packing has none).
db::Recordset conUnidadDelEnvase(const db::Recordset &rs, const QString &columnaUnidad)
{
    if (rs.Eof())
        return rs;
    QVector<QVariantList> filas = rs.Filas();
    const int idUnidad = rs.IndiceCampo(QStringLiteral("IDUNIDAD"));
    const QString envase = rs.Texto(columnaUnidad);
    if (idUnidad >= 0 && !envase.trimmed().isEmpty())
        filas[0][idUnidad] = envase;
    return db::Recordset(rs.Campos(), { filas.first() });
}

// The search of steps after the text is cut: each query in order until one
// returns a row.
class Busqueda
{
public:
    Busqueda(db::ClsBaseDatos &s, QString &unidadBase) : m_s(s), m_unidadBase(unidadBase) { }

    db::Recordset rs;
    bool fallo = false;

    // Opens one query; true when it returned a row.
    bool abre(const QString &sql, const QVariantList &valores,
        const QString &columnaUnidad = QString())
    {
        if (fallo)
            return false;
        const QString clave = sql + QLatin1Char('\x1f')
            + valores.value(0).toString() + QLatin1Char('\x1f') + valores.value(1).toString();
        // The same query again cannot find what it did not find a moment ago.
        if (m_hechas.contains(clave))
            return false;
        m_hechas << clave;
        rs = m_s.AbrirRecordset(sql, valores);
        if (!rs.Abierto()) {
            fallo = true;
            return false;
        }
        if (rs.Eof())
            return false;
        if (!columnaUnidad.isEmpty())
            rs = conUnidadDelEnvase(rs, columnaUnidad);
        m_unidadBase = rs.Texto(QStringLiteral("UdBase"));
        return true;
    }

    bool porCodigos(const QString &codigo, bool porCodigoBarra, const QString &proveedor,
        const QString &listaPrecios, QString &idArticulo)
    {
        const QString porId = ConsultaArticulos() + QStringLiteral(" WHERE IDARTICULO = ?");
        const QString porBarra = ConsultaArticulos() + QStringLiteral(" WHERE codigobarra = ?");
        const QString k = ClsUtilidades::FormatoCodigo(codigo, 25);
        idArticulo.clear();
        struct Envase
        {
            const char *columna;
            const char *unidad;
        };
        static constexpr Envase envases[] = { { "CODIGOBARRADUN", "UD_TTE" },
            { "CODIGOBARRA1", "UMCB1" }, { "CODIGOBARRA2", "UMCB2" }, { "CODIGOBARRA3", "UMCB3" },
            { "CODIGOBARRA4", "UMCB4" } };
        bool hallado = abre(porCodigoBarra ? porBarra : porId, { k }) || abre(porBarra, { k });
        for (const Envase &e : envases) {
            if (hallado)
                break;
            hallado = abre(QStringLiteral("SELECT *, IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS "
                                          "WHERE %1 = ?")
                               .arg(QLatin1String(e.columna)),
                { k }, QLatin1String(e.unidad));
        }
        hallado = hallado || abre(porId, { k });
        if (!hallado && !fallo && !proveedor.trimmed().isEmpty()) {
            QString suyo = codigo;
            bool enLista = false;
            if (!listaPrecios.trimmed().isEmpty()) {
                enLista = abre(QStringLiteral("SELECT IDARTICULO, IDARTICULOPROVEEDOR, "
                                              "idunidad AS UdBase FROM V_MA_PRECIOS "
                                              "WHERE IDARTICULOPROVEEDOR = ? AND IDLISTA = ? "
                                              "AND TIPOLISTA = 'C'"),
                    { k, ClsUtilidades::FormatoCodigo(listaPrecios.trimmed(), 4) });
                if (enLista)
                    suyo = rs.Texto(QStringLiteral("IDARTICULO"));
            }
            if (enLista) {
                idArticulo = suyo;
                m_hechas.clear(); // the article's own code, looked up afresh
                hallado = abre(porId, { ClsUtilidades::FormatoCodigo(suyo, 25) });
            } else if (!fallo) {
                hallado = abre(QStringLiteral("SELECT *, IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS "
                                              "WHERE CodigoArtProveedor = ? "
                                              "AND CuentaProveedor = ?"),
                    { k, proveedor.trimmed() });
            }
        }
        if (hallado)
            idArticulo = rs.Texto(QStringLiteral("IdArticulo"));
        return hallado;
    }

private:
    db::ClsBaseDatos &m_s;
    QString &m_unidadBase;
    QStringList m_hechas;
};

} // namespace

EtiquetaPesable LeeEtiquetaPesable(
    const QString &texto, const QString &plantilla, const QString &decimales)
{
    EtiquetaPesable e;
    int s = 0; // where the template begins (0-based)
    double signo = 1;
    if (texto.size() == 13 && texto.startsWith(QLatin1Char('2')) && esNumeroTecleado(texto)) {
        s = 1;
    } else if (texto.size() == 14 && texto.startsWith(QLatin1String("-2"))
        && esNumeroTecleado(texto)) {
        s = 2;
        signo = -1;
    } else {
        return e;
    }
    const QString p = plantilla.trimmed();
    if (p.isEmpty())
        return e;
    const double divisor = divisorDeDecimales(decimales);
    for (const Plantilla &t : Plantillas) {
        if (p.compare(QLatin1String(t.texto), Qt::CaseInsensitive) != 0)
            continue;
        if (divisor == 0)
            return e; // no divisor for the measured part: the label is not read
        const QString codigo = texto.mid(s + t.codigoDesde, t.codigoLargo);
        const double n
            = ClsUtilidades::ConvierteAMoneda(texto.mid(s + t.medidaDesde, t.medidaLargo));
        e.leida = true;
        e.codigo = t.codigoEntero ? QString::number(codigo.toLongLong()) : codigo;
        e.conCantidad = true;
        if (t.medida == Plantilla::Total) {
            e.cantidad = signo;
            e.conImporte = true;
            e.importe = ModGlobal::RedondeoGuardado(n / divisor);
        } else {
            e.cantidad = signo * n / divisor;
        }
        return e;
    }
    return e;
}

bool BuscaArticulo(QString &Codigo, db::Recordset &Rs, bool, bool &PorCodigoBarra,
    QString &Descripcion, const QString &Proveedor, QString &UnidadBase,
    const QString &ListaPrecios, double &Cantidad, double &Importe, QString &Prefijo,
    const QString &TC, qint16 &ModoUnidadNegocio)
{
    using ModGlobal::RolPrograma;
    const bool maestro = ModGlobal::Rol == RolPrograma::MaestroArticulos;
    UnidadBase.clear();
    if (Codigo.size() <= 3)
        PorCodigoBarra = false;

    // "3*123": three of article 123.
    const int estrella = Codigo.indexOf(QLatin1Char('*'));
    if (estrella >= 0 && Codigo.size() > 2 && !maestro) {
        // Read as typed numbers are: one that is none, or that the quantity
        // column cannot keep, leaves the text whole (no article has it).
        const ModGlobal::NumeroTecleado n
            = ModGlobal::LeeNumeroTecleado(Codigo.left(estrella), ModGlobal::ColumnaCantidad);
        Cantidad = n.esNumero() ? n.valor : 0;
        if (Cantidad != 0)
            Codigo = Codigo.mid(estrella + 1).trimmed();
    }

    // "12A345": article 345 under the automatic lot prefix 12 ("A345": no
    // prefix). Only when no article has the whole text as its code.
    QString cortado;
    QString prefijo;
    bool corta = false;
    const int a = Codigo.indexOf(QLatin1Char('A'), 0, Qt::CaseInsensitive);
    if (ModGlobal::AsignacionAutomaticaLote && Codigo.size() > 2 && a >= 0 && !maestro) {
        const QString antes = Codigo.left(a);
        const QString despues = Codigo.mid(a + 1);
        if (esNumeroTecleado(despues) && (esNumeroTecleado(antes) || a == 0)) {
            corta = true;
            prefijo = esNumeroTecleado(antes) ? antes.trimmed() : QString();
            cortado = despues.trimmed();
        }
    }

    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    Busqueda b(s, UnidadBase);
    QString idArticulo;
    bool hallado = false;
    if (corta) {
        hallado = b.porCodigos(Codigo, PorCodigoBarra, Proveedor, ListaPrecios, idArticulo);
        if (!hallado && !b.fallo) {
            Prefijo = prefijo;
            Codigo = cortado;
        }
    }
    if (!hallado && !b.fallo) {
        const EtiquetaPesable e = LeeEtiquetaPesable(Codigo, ModGlobal::FormatoEtiquetaPesable,
            ModGlobal::DecimalesEtiquetaPesable);
        if (e.leida) {
            Codigo = e.codigo;
            if (e.conCantidad)
                Cantidad = e.cantidad;
            if (e.conImporte)
                Importe = e.importe;
        }
        hallado = b.porCodigos(Codigo, PorCodigoBarra, Proveedor, ListaPrecios, idArticulo);
    }
    // Also the code a price list gave when the article itself was not found.
    if (!idArticulo.isEmpty())
        Codigo = idArticulo;
    if (b.fallo) {
        Rs = db::Recordset();
        return false;
    }
    Rs = b.rs;
    if (!Rs.Eof())
        Descripcion = Rs.Texto(QStringLiteral("Descripcion"));

    if (hallado && DeOtraUnidadDeNegocio(Rs, TC)) {
        if (ModoUnidadNegocio == 0) {
            MsgBox(QStringLiteral("Este articulo pertenece a una unidad de negocio distinta a "
                                  "la seleccionada"),
                vb::vbOKOnly);
            hallado = false;
        } else if (ModoUnidadNegocio == 1) {
            ModoUnidadNegocio = 2;
        }
    }
    return hallado;
}

QString ConsultaArticulos()
{
    return QStringLiteral("SELECT *, IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS");
}

bool CodigoTalCual(const QString &Codigo)
{
    // What BuscaArticulo does to a text before its first query, undone here
    // by not taking the text: "n*code" and a label of a known template.
    if (Codigo.contains(QLatin1Char('*')))
        return false;
    return !LeeEtiquetaPesable(
        Codigo, ModGlobal::FormatoEtiquetaPesable, ModGlobal::DecimalesEtiquetaPesable)
                .leida;
}

bool DeOtraUnidadDeNegocio(const db::Recordset &Rs, const QString &TC)
{
    if (ModGlobal::Rol != ModGlobal::RolPrograma::Ventas || !ModGlobal::RazonSocialPorUnidad)
        return false;
    const QString tc = TC.trimmed();
    const bool sinControl = tc.compare(QLatin1String("FP"), Qt::CaseInsensitive) == 0
        || tc.compare(QLatin1String("NCFP"), Qt::CaseInsensitive) == 0
        || tc.compare(QLatin1String("NP"), Qt::CaseInsensitive) == 0;
    const QVariant tipo = Rs.Valor(QStringLiteral("IdTipo"));
    return !sinControl && !tipo.isNull()
        && db::Recordset::ATexto(tipo).compare(ModGlobal::UnidadNegocio, Qt::CaseInsensitive) != 0;
}

} // namespace tarvisol::comprobantes
