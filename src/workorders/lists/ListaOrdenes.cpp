/*
 * Turns a filter into SQL, reads the matching work orders and shows them as rows of a tree with
 * the total of their amounts. CargaOrdenes drives a load: LeeOrdenes runs the query made by
 * ArmaConsultaOrdenes and gives plain rows without touching a widget, then LlenaLista makes the
 * tree items from them. The order of the rows comes either from SQL or from the tree's own
 * sorting, and `ordenEnSql` tells which. InicializaListV has to set up the columns before a load,
 * because cells, captions and widths share the same column indexes. Other functions check what is
 * typed in the filter boxes and save the column layout to the ini file.
 */
#include "workorders/lists/ListaOrdenes.h"

#include "platform/database/OrdenTexto.h"

#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "platform/widgets/ClsProgreso.h"
#include "platform/widgets/OrdenLista.h"
#include "session/Ayudantes.h"
#include "session/ErrorDeBase.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "shared/AnchoColumnas.h"
#include "shared/ConfigFormulario.h"
#include "shared/DelegadoLista.h"
#include "shared/Controles.h"
#include "shared/PincelesPorColor.h"
#include "shared/Tecnicos.h"
#include "workorders/lifecycle/ABM_Varios.h"

#include <QHash>
#include <QSet>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QTreeWidget>

namespace tarvisol::ordenes {

namespace ctl = tarvisol::controles;

namespace {

const int AnchoImporte = 1100;
// One width for whatever RestauraColumnas brings back. At 96 dpi a pixel is 15 twips, so 1695
// twips are 113 pixels.
const int AnchoRestaurado = 1695;

struct DefinicionColumna
{
    // The caption is also a key: IndiceColumna finds a column by it and GrabaListasIni saves
    // widths and positions under it. Changing a caption therefore loses the layout saved under the
    // old one.
    const char16_t *titulo;
    int ancho;
};

// Captions and default widths (twips), in the order the columns are added.
const DefinicionColumna Columnas[] = {
    { u"Orden Trabajo", 1800 },
    { u"Asunto", 1000 },
    { u"Cliente", 3400 },
    { u"Nro de M\u00e1quina", 1000 },
    { u"Descripci\u00f3n de M\u00e1quina", 3000 },
    { u"Fh.Carga", 1100 },
    { u"Fh.Inicio", 1100 },
    { u"Fh. Fin", 1100 },
    { u"Responsable", 1100 },
    { u"Estado", 1100 },
    { u"Codigo Estado", 1800 },
    { u"Serie", 1800 },
    { u"Importe", AnchoImporte },
    { u"PR.Costo", AnchoImporte },
    { u"Importe PRC", AnchoImporte },
    { u"PR.Venta", AnchoImporte },
    { u"Importe PRV", AnchoImporte },
    { u"Domicilio", 1800 },
    { u"Origen", 1800 },
    { u"Repeticion", 800 },
    { u"Usuario", 1800 },
    { u"Matricula", 1800 },
};

QString titulo(int i)
{
    // The index is not checked, so it has to be one of the column indexes below ColEspaciador. The
    // order of the table must follow those indexes.
    return QString::fromUtf16(Columnas[i].titulo);
}

bool igual(const QString &a, const QString &b)
{
    // Blanks at the ends and case do not count, so " estado" equals "Estado", and a null text
    // equals an empty or blank one.
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString escapaLike(const QString &texto)
{
    QString r;
    r.reserve(texto.size() + 4);
    for (const QChar ch : texto) {
        // The backslash is escaped too, because CondicionContenido declares it as the escape
        // character. "50%_a" becomes "50\%\_a" and finds just that text, not whatever the
        // wildcards would match.
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            r += QLatin1Char('\\');
        r += ch;
    }
    return r;
}

// An amount with thousands separators and two decimals, in the program's
// regional symbols.
QString textoImporte(double v)
{
    // Fixed notation with four decimals keeps large amounts out of exponent form: 12345678.5 goes
    // in as "12345678.5000", and the rounding to two decimals is left to FmtMoneda.
    return ModGlobal::FmtMoneda(QString::number(v, 'f', 4), 2, true)
        .rightJustified(15, QLatin1Char(' '));
}

// The value textoImporte shows.
double valorImporte(double v)
{
    // Starts from the same four-decimal text as textoImporte, so the exported number and the shown
    // one are rounded from the same digits.
    return ModGlobal::ValorFmtMoneda(QString::number(v, 'f', 4), 2);
}

// A budget's amount as the conversion writes a stored number: no mask, the
// regional decimal symbol; nothing for none.
QString textoNumero(const QVariant &v)
{
    const QString t = v.isNull() || !v.isValid() ? QString() : ModGlobal::TextoNumero(v.toDouble());
    return t.rightJustified(15, QLatin1Char(' '));
}

QString unidadFrecuencia(const QString &f)
{
    if (f.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Mes/es");
    if (f.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Semana/s");
    if (f.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Dia/s");
    // Any other code is shown as stored.
    return f;
}

struct EstadoCatalogo
{
    QString codigo;
    QString descripcion;
    QString color;
    // Made once from the above: what the list's cell shows, and `color` as a
    // colour when it is not blank.
    QString texto;
    // Keeps a blank colour apart from the number 0: a stored "0" counts as a colour of its own, a
    // blank one leaves the cell to the row's rules.
    bool conColor = false;
    QColor colorTexto;
};

// The status catalogue keyed by its code in upper case. `leido` false when
// it could not be read (the session's errors say why).
QHash<QString, EstadoCatalogo> leeCatalogoEstados(bool *leido)
{
    QHash<QString, EstadoCatalogo> r;
    db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT CODIGOESTADO, DESCRIPCION, COLOR FROM V_TA_STATUS"));
    *leido = rs.Abierto();
    for (; !rs.Eof(); rs.MoveNext()) {
        EstadoCatalogo e;
        e.codigo = rs.Texto(0);
        e.descripcion = rs.Texto(1);
        e.color = rs.Texto(2);
        e.texto = e.codigo.trimmed() + QLatin1Char(' ') + e.descripcion;
        e.conColor = !e.color.trimmed().isEmpty();
        if (e.conColor)
            e.colorTexto = ClsUtilidades::ColorDeNumero(qint64(ClsUtilidades::Val(e.color)));
        // The key is upper-cased but not trimmed. LeeOrdenes looks it up with FormatoCodigo(code,
        // 4) in upper case, so both forms have to agree. Of two codes that differ just in case,
        // the one read last stays.
        r.insert(e.codigo.toUpper(), e);
    }
    return r;
}

QIcon iconoEstado(int icono)
{
    static const QColor colores[] = { QColor(0, 90, 200), QColor(0, 150, 60),
        QColor(110, 110, 110), QColor(200, 30, 30) };
    // Numbers start at 1, as LeeOrdenes gives them: 1 pending, 2 invoiced, 3 finished. Any number
    // outside 1 to 4 gives a null icon.
    if (icono < 1 || icono > 4)
        return {};
    QPixmap p(12, 12);
    // A new pixmap holds undefined pixels, so without this the corners around the circle would
    // show them.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(colores[icono - 1].darker(130));
    g.setBrush(colores[icono - 1]);
    g.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    return QIcon(p);
}

// An order's row (or a group's header). Its fonts and text colours belong
// to the row: bold for a branch, the branch's colour, the status code's
// own, bold for the master order of a schedule. The row keeps them once and
// gives each cell its own when the cell is asked, where setting them cell
// by cell stored a font and a brush in each of 22 cells of each row. What a
// caller sets on a cell itself still comes first.
class ItemOrden : public QTreeWidgetItem
{
public:
    ItemOrden(const FilaOrden &o, const QFont &negrita, const QBrush &color, const QBrush &estado)
        : QTreeWidgetItem(QStringList(o.textos))
        , m_textos(o.textos)
        , m_negrita(negrita)
        , m_color(color)
        , m_estado(estado)
        , m_filaNegrita(o.negrita)
        , m_conColor(o.color.isValid())
        , m_repeticionNegrita(o.repeticionNegrita)
        , m_estadoNegrita(o.estadoNegrita)
        , m_estadoNegro(!o.estadoNegrita && !o.cabecera
              && !o.textos.value(ColCodigoEstado).trimmed().isEmpty())
        , m_valores(o.valores)
    {
    }

    QVariant data(int columna, int rol) const override
    {
        // A date's or an amount's value goes with its text: an export writes
        // the moment or the number, not the desktop's picture of it.
        if (rol == tarvisol::RolValorOrden && !m_valores.value(columna).isNull())
            return m_valores.at(columna);
        if (rol != Qt::FontRole && rol != Qt::ForegroundRole)
            return QTreeWidgetItem::data(columna, rol);
        // What a caller set on the cell comes first. The spacer column and indexes out of range
        // take no style from the row.
        QVariant propio = QTreeWidgetItem::data(columna, rol);
        if (propio.isValid() || columna < 0 || columna >= ColEspaciador)
            return propio;
        if (rol == Qt::FontRole) {
            // Three separate reasons for bold: the whole row for a marked branch, the cells from
            // ColAsunto to ColOrigen for the master order of a schedule, and the status cell alone
            // when its status has a colour. A master order outside the marked branches thus keeps
            // its number in normal weight.
            const bool negrita = m_filaNegrita
                || (m_repeticionNegrita && columna >= ColAsunto && columna <= ColOrigen)
                || (m_estadoNegrita && columna == ColCodigoEstado);
            return negrita ? QVariant(m_negrita) : QVariant();
        }
        // For the status cell the order of the tests matters: the status's own colour, then black,
        // then the branch's colour. In a coloured branch, a status without a colour stays black
        // instead of taking the branch's. An empty variant leaves the cell to the tree's palette.
        if (columna == ColCodigoEstado && m_estadoNegrita)
            return QVariant(m_estado);
        if (columna == ColCodigoEstado && m_estadoNegro)
            return QVariant(QBrush(Qt::black));
        return m_conColor ? QVariant(m_color) : QVariant();
    }

    // Sorting compares a column's texts in the program's order of text, the
    // one the server lists them in (case ignored, the Spanish rules), the
    // same on every desktop; straight from the row's texts while no caller
    // has set a text of its own: the cells' texts are copies, and a sort
    // makes thousands of comparisons.
    bool operator<(const QTreeWidgetItem &otro) const override
    {
        // The kept texts serve when both rows are of this class, neither has had a text changed
        // and the column lies within both lists. Otherwise the cells are asked. Both ways use the
        // same comparison, so rows taking different paths still sort consistently.
        const auto *o = dynamic_cast<const ItemOrden *>(&otro);
        const int columna = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (!o || m_textoPropio || o->m_textoPropio || columna < 0
            || columna >= m_textos.size() || columna >= o->m_textos.size())
            return tarvisol::db::ComparaOrdenTexto(text(columna), otro.text(columna)) < 0;
        return tarvisol::db::ComparaOrdenTexto(m_textos.at(columna), o->m_textos.at(columna)) < 0;
    }

    void setData(int columna, int rol, const QVariant &valor) override
    {
        // Setting a text does not update m_textos, so from the first change on the whole row is
        // compared through its cells. Keys, check states and icons use other roles and leave the
        // fast path on. Whatever the base constructor writes does not reach this override.
        if (rol == Qt::DisplayRole || rol == Qt::EditRole)
            m_textoPropio = true;
        QTreeWidgetItem::setData(columna, rol, valor);
    }

private:
    QStringList m_textos; // as read; the cells' own once m_textoPropio
    bool m_textoPropio = false;
    QFont m_negrita;
    QBrush m_color;
    QBrush m_estado;
    bool m_filaNegrita;
    bool m_conColor;
    bool m_repeticionNegrita;
    bool m_estadoNegrita;
    // A non-blank status without a colour, on a row that is no group header; data() paints it
    // black.
    bool m_estadoNegro;
    QVector<QVariant> m_valores; // FilaOrden::valores
};

} // namespace

bool EsColumnaImporte(int columna)
{
    // Relies on the amount columns standing together. The range covers five of them, from
    // "Importe" to "Importe PRV", so the budget numbers in between are hidden along with the
    // amounts.
    return columna >= ColImporte && columna <= ColImportePRV;
}

QFont FuenteLista()
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setFamilies({ QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif") });
    // At 96 dpi 8.25 points are 11 pixels.
    f.setPointSizeF(8.25);
    return f;
}

void InicializaListV(QWidget *formulario, QTreeWidget *lvwDB, bool muestraImportes)
{
    QList<ModGlobal::ColumnaLista> columnas;
    for (int i = 0; i < ColEspaciador; ++i) {
        // An amount the user may not see keeps its column at zero width. Leaving the column out
        // would shift the index of each one after it.
        if (EsColumnaImporte(i))
            columnas.append({ titulo(i), muestraImportes ? AnchoImporte : 0, false });
        else
            columnas.append({ titulo(i), Columnas[i].ancho });
    }
    ModGlobal::ConfiguraColumnas(formulario, lvwDB, columnas);
    // The spacer is added after the positions, so it always stays last.
    if (lvwDB) {
        lvwDB->setFont(FuenteLista());
        // The count before the spacer is added is also the spacer's index.
        const int n = lvwDB->columnCount();
        lvwDB->setColumnCount(n + 1);
        lvwDB->headerItem()->setText(n, QStringLiteral(" "));
        lvwDB->setColumnWidth(n, ctl::APixeles(100));
        // Zero width alone could be dragged open from the header, so the columns are hidden as
        // well. The condition on `muestraImportes` sits in the loop head: when amounts are shown,
        // the loop does not run at all.
        for (int i = ColImporte; !muestraImportes && i <= ColImportePRV && i < n; ++i)
            lvwDB->setColumnHidden(i, true);
        // Every row is one line of the same font: the tree need not measure
        // each row again whenever it lays out or paints.
        lvwDB->setUniformRowHeights(true);
        // Each cell's text laid out once when it is painted.
        if (!dynamic_cast<DelegadoLista *>(lvwDB->itemDelegate()))
            lvwDB->setItemDelegate(new DelegadoLista(lvwDB));
    }
}

// Counts from 1 so that 0 can mean "not found" or "no list"; callers take 1 off before asking Qt
// for the column. With the columns as InicializaListV makes them, "Asunto" gives 2.
int IndiceColumna(const QTreeWidget *lista, const QString &tituloBuscado)
{
    if (!lista)
        return 0;
    const QTreeWidgetItem *cabecera = lista->headerItem();
    for (int i = 0; i < lista->columnCount(); ++i)
        if (igual(cabecera->text(i), tituloBuscado))
            return i + 1;
    return 0;
}

QString CriterioDeColumna(const QString &tituloColumna, const QString &actual, bool *recarga)
{
    // These columns are sorted by the tree from the rows already loaded, so the caption itself is
    // the criterion and no reload is needed.
    static const int propias[] = { ColOrden, ColAsunto, ColMaquina, ColDescMaquina,
        ColResponsable, ColEstado, ColCliente };
    for (int c : propias) {
        if (igual(tituloColumna, titulo(c))) {
            if (recarga)
                *recarga = false;
            return titulo(c);
        }
    }
    // The dates go back to the database. As text, with the day first, 10/02 would sort after 05/03
    // though it comes earlier. A caption that is none of the known ones keeps the current
    // criterion, and it too asks for a reload.
    if (recarga)
        *recarga = true;
    if (igual(tituloColumna, titulo(ColFechaCarga)))
        return QStringLiteral("V_MV_CPTE.FECHA");
    if (igual(tituloColumna, titulo(ColFechaInicio)))
        return QStringLiteral("V_MV_CPTE.FECHAESTINICIO");
    if (igual(tituloColumna, titulo(ColFechaFin)))
        return QStringLiteral("V_MV_CPTE.FECHAESTFIN");
    return actual;
}

void RestauraColumnas(QTreeWidget *lvwDB, bool muestraImportes)
{
    if (!lvwDB)
        return;
    // Restores widths and visibility; the places to which the columns were dragged stay as they
    // are.
    for (int i = 0; i < lvwDB->columnCount(); ++i) {
        if (EsColumnaImporte(i) && !muestraImportes)
            continue; // amounts stay out of sight for a user who may not see them
        lvwDB->setColumnHidden(i, false);
        lvwDB->setColumnWidth(i, ctl::APixeles(AnchoRestaurado));
    }
}

QString FiltroTecnicosOT(bool verTodas, const QListWidget *lstTecnicos)
{
    // An empty text stands for no restriction, and CondicionTecnicos turns it into no condition.
    return verTodas ? QString() : tecnicos::FnTecnicos(lstTecnicos);
}

QString CondicionTecnicos(const QString &filtroTecnicos)
{
    if (filtroTecnicos.trimmed().isEmpty())
        return {};
    // The text goes between the brackets as it is, so it has to be a finished SQL list such as
    // FnTecnicos supplies. ArmaConsultaOrdenes takes the technicians one by one as bound values
    // instead.
    return QStringLiteral(" AND (V_mv_Cpte.IDTECNICO IN (") + filtroTecnicos
        + QStringLiteral(") )");
}

QDate FechaDeFiltro(const QString &texto)
{
    // Read as every typed date is: the order of day and month follows the
    // workstation's short date.
    return ModGlobal::LeeFechaTexto(texto).date();
}

TopDeFiltro LeeTopDeFiltro(const QString &texto)
{
    // Blank and 0 both leave the structure's default limit and are not rejected. Text that is no
    // whole number and negative counts are rejected with a reason, and a positive count becomes
    // the limit.
    TopDeFiltro t;
    if (texto.trimmed().isEmpty())
        return t;
    // Read as typed numbers are: "2.000" is no count on a workstation of
    // decimal comma, not 2; "2,5" is no whole count, not 2.
    const ModGlobal::NumeroTecleado n
        = ModGlobal::LeeNumeroTecleado(texto, ModGlobal::ColumnaEntera);
    if (!n.esNumero()) {
        t.rechazado = true;
        t.motivo = n.motivo;
    } else if (n.valor < 0) {
        t.rechazado = true;
        t.motivo = QStringLiteral("«%1» no es una cantidad de registros").arg(texto.trimmed());
    } else if (n.valor > 0) {
        t.limite = int(n.valor);
    }
    return t;
}

int LimiteDeFiltro(const QString &texto)
{
    const TopDeFiltro t = LeeTopDeFiltro(texto);
    // The query needs a limit even when nobody ran CompruebaTop first, so a rejected text counts
    // as 500 here.
    return t.rechazado ? 500 : t.limite;
}

bool CompruebaTop(QLineEdit *caja)
{
    if (!caja)
        return true;
    const TopDeFiltro t = LeeTopDeFiltro(caja->text());
    if (!t.rechazado)
        return true;
    MsgBox(QStringLiteral("La cantidad de registros informada es incorrecta: %1!!!").arg(t.motivo),
        vb::vbCritical | vb::vbOKOnly, QStringLiteral("Aviso al operador!!!"));
    // Set after the message has closed, since the box takes the focus while it is open. With the
    // text selected, typing replaces it.
    caja->setFocus(Qt::OtherFocusReason);
    caja->selectAll();
    return false;
}

bool CompruebaFechaDeFiltro(QLineEdit *caja)
{
    // A blank box is a valid "no bound". ArmaConsultaOrdenes drops a date it cannot read, so
    // without this check a typing mistake would quietly list the orders of all dates.
    if (!caja || caja->text().trimmed().isEmpty() || FechaDeFiltro(caja->text()).isValid())
        return true;
    MsgBox(QStringLiteral("La fecha informada es incorrecta: «%1» no es una fecha!!!")
               .arg(caja->text().trimmed()),
        vb::vbCritical | vb::vbOKOnly, QStringLiteral("Aviso al operador!!!"));
    caja->setFocus(Qt::OtherFocusReason);
    caja->selectAll();
    return false;
}

QString CondicionContenido(const QString &alias, const QString &texto, QVariantList &valores)
{
    // The text is searched anywhere in the field: "filtro" becomes "%filtro%", with the wildcards
    // typed by the operator escaped first.
    const QString patron = QLatin1Char('%') + escapaLike(texto) + QLatin1Char('%');
    const QString como = QStringLiteral(" LIKE ? ESCAPE '\\'");
    // Adds its two values at the moment it makes its two markers. Markers are matched by position,
    // so the calls must run in the order in which their texts are joined.
    auto lineas = [&](const char *tabla, const char *a, const char *b) {
        valores << patron << patron;
        return QStringLiteral(" OR EXISTS (SELECT 1 FROM %1 L WHERE L.TC = 'OT' AND "
                              "L.IDCOMPROBANTE = %2.IDCOMPROBANTE AND (L.%3%4 OR L.%5%4))")
            .arg(QLatin1String(tabla), alias, QLatin1String(a), como, QLatin1String(b));
    };
    valores << patron << patron;
    // EXISTS keeps an order with five matching tasks as a single row, where a join would give
    // five. The bracket opened first holds all the alternatives together, so that the AND a caller
    // puts before it applies to the whole; the last piece closes it.
    QString r = QStringLiteral("(EXISTS (SELECT 1 FROM V_MV_CPTE K WHERE K.TC = 'OT' AND "
                               "K.IDCOMPROBANTE = %1.IDCOMPROBANTE AND (K.NOMBRE%2 OR "
                               "K.COMENTARIOS%2))")
                    .arg(alias, como);
    r += lineas("V_MV_CPTETAREAS", "DESCRIPCION", "IDTAREA");
    r += lineas("V_MV_CPTEINSUMOS", "DESCRIPCION", "IDARTICULO");
    // The observations have one field to search, so one value: seven in all with the two for the
    // order, two for its tasks and two for its supplies.
    valores << patron;
    r += QStringLiteral(" OR EXISTS (SELECT 1 FROM V_MV_CPTE_OBSERV L WHERE L.TC = 'OT' AND "
                        "L.IDCOMPROBANTE = %1.IDCOMPROBANTE AND L.OBSERVACION%2))")
             .arg(alias, como);
    return r;
}

bool ExisteContenido(const QString &nroOT, const QString &texto)
{
    // The order number goes first because its marker stands before those of the condition;
    // CondicionContenido appends its seven after it.
    QVariantList valores { nroOT };
    const QString condicion = CondicionContenido(QStringLiteral("O"), texto, valores);
    const db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT 1 FROM V_MV_CPTE O WHERE O.TC = 'OT' AND O.IDCOMPROBANTE = ? AND ")
            + condicion + QStringLiteral(" LIMIT 1"),
        valores);
    return !rs.Eof();
}

ConsultaOrdenes ArmaConsultaOrdenes(const FiltroOrdenes &f)
{
    ConsultaOrdenes c;
    // A condition added below with a marker has its value appended in the same step. Moving one
    // without the other would shift the values of the markers that follow.
    QVariantList &v = c.valores;
    // The orders themselves: filters, order and limit. Lookups for the
    // columns run only for the rows that make it through, in the outer query.
    QString interna = QStringLiteral(
        "SELECT V_MV_CPTE.TC, V_MV_CPTE.IDCOMPROBANTE, V_MV_CPTE.IDCOMPLEMENTO, "
        "V_MV_CPTE.CUENTA, V_MV_CPTE.SUCURSALCUENTA, V_MV_CPTE.COMENTARIOS, V_MV_CPTE.NOMBRE, "
        "V_MV_CPTE.CODIGOMANT, V_MV_CPTE.FECHA, V_MV_CPTE.FECHAESTINICIO, "
        "V_MV_CPTE.FECHAESTFIN, V_MV_CPTE.IDTECNICO, V_MV_CPTE.FINALIZADA, V_MV_CPTE.SERIE, "
        "V_MV_CPTE.PRCOSTO, V_MV_CPTE.PRVENTA, V_MV_CPTE.DOMICILIO, V_MV_CPTE.LOCALIDAD, "
        "V_MV_CPTE.TCORIGEN, V_MV_CPTE.COMPROBANTEORIGEN, V_MV_CPTE.USUARIO, "
        "V_MV_CPTE.MATRICULA, V_MV_CPTE.REPETICION");
    // A user who may not see amounts gets none from the database either; LeeOrdenes then finds no
    // such field and reads it as empty.
    if (f.muestraImportes)
        interna += QStringLiteral(", V_MV_CPTE.IMPORTE");
    // The same origin is read twice. IDCOMPROBANTEORIGEN falls back to the order's own number, for
    // showing; ORIGENCRONO falls back to an empty text, for sorting, so the orders without an
    // origin stay together within their account.
    if (f.agrupar)
        interna += QStringLiteral(
            ", CR.PRINCIPAL, CR.TOTAL_REPETICIONES, CR.REPETICIONES, CR.CADA, CR.FRECUENCIA, "
            "COALESCE(CR.IDCOMPROBANTEORIGEN, V_MV_CPTE.IDCOMPROBANTE) AS IDCOMPROBANTEORIGEN, "
            "COALESCE(CR.IDCOMPROBANTEORIGEN, '') AS ORIGENCRONO, "
            "CASE WHEN CR.ID IS NULL THEN 0 ELSE 1 END AS TIENECRONO");
    interna += QStringLiteral(" FROM V_MV_CPTE");
    // The outer join keeps orders without a schedule. An order with several schedule rows comes
    // back several times, which LeeOrdenes settles by its key.
    if (f.agrupar)
        interna += QStringLiteral(
            " LEFT OUTER JOIN V_MV_CRONOGRAMA CR ON CR.IDCOMPROBANTE = V_MV_CPTE.IDCOMPROBANTE");
    // A cancelled order is never listed, so it takes no place in the limit.
    interna += QStringLiteral(" WHERE V_MV_CPTE.TC = 'OT' AND V_MV_CPTE.ANULADA = 0");

    // Without a valid date no bound is set. Once there is one, orders with no estimated start drop
    // out, as a comparison with null is not true.
    const QDate desde = FechaDeFiltro(f.fechaDesde);
    if (desde.isValid()) {
        interna += QStringLiteral(" AND V_MV_CPTE.FECHAESTINICIO >= ?");
        v << QDateTime(desde, QTime(0, 0));
    }
    const QDate hasta = FechaDeFiltro(f.fechaHasta);
    if (hasta.isValid()) {
        // The whole last day: anything that starts before the next midnight.
        interna += QStringLiteral(" AND V_MV_CPTE.FECHAESTINICIO < ?");
        v << QDateTime(hasta.addDays(1), QTime(0, 0));
    }
    if (!f.cliente.trimmed().isEmpty()) {
        interna += QStringLiteral(" AND V_MV_CPTE.CUENTA = ?");
        v << f.cliente;
    }
    if (!f.matricula.trimmed().isEmpty()) {
        interna += QStringLiteral(" AND V_MV_CPTE.MATRICULA = ?");
        v << f.matricula;
    }
    // Three technicians give "IN (?,?,?)". An empty list adds nothing, because empty brackets are
    // not standard SQL.
    if (!f.tecnicos.isEmpty()) {
        QStringList marcas;
        for (const QString &t : f.tecnicos) {
            marcas << QStringLiteral("?");
            v << t;
        }
        interna += QStringLiteral(" AND V_MV_CPTE.IDTECNICO IN (") + marcas.join(QLatin1Char(','))
            + QLatin1Char(')');
    }
    if (!f.contenido.trimmed().isEmpty())
        interna += QStringLiteral(" AND ")
            + CondicionContenido(QStringLiteral("V_MV_CPTE"), f.contenido, v);
    // An application to another voucher is what LeeOrdenes shows as "Facturada en".
    const QString aplicada = QStringLiteral(
        "EXISTS (SELECT 1 FROM MV_APLICACION A WHERE A.TCO_ORIGEN = V_MV_CPTE.TC AND "
        "A.IDCOMPROBANTE_ORIGEN = V_MV_CPTE.IDCOMPROBANTE)");
    // 0 is pending and 1 finished, both without an application; 3 is applied, finished or not. Any
    // other number, 2 included, sets no condition.
    switch (f.estado) {
    case 0:
        interna += QStringLiteral(" AND V_MV_CPTE.FINALIZADA = 0 AND NOT ") + aplicada;
        break;
    case 1:
        interna += QStringLiteral(" AND V_MV_CPTE.FINALIZADA = 1 AND NOT ") + aplicada;
        break;
    case 3:
        interna += QStringLiteral(" AND ") + aplicada;
        break;
    default:
        break;
    }

    static const QStringList fechas = { QStringLiteral("V_MV_CPTE.FECHA"),
        QStringLiteral("V_MV_CPTE.FECHAESTINICIO"), QStringLiteral("V_MV_CPTE.FECHAESTFIN") };
    QString ordenInterno;
    QString ordenExterno;
    // The order is given twice because the inner one decides which rows the limit keeps, and the
    // order of a subquery is not guaranteed to survive in the outer one. The number at the end
    // breaks ties, so the limit cuts at the same place each time.
    if (f.agrupar) {
        ordenInterno = QStringLiteral(
            " ORDER BY COALESCE(V_MV_CPTE.CUENTA, ''), COALESCE(V_MV_CPTE.SUCURSALCUENTA, ''), "
            "COALESCE(CR.IDCOMPROBANTEORIGEN, ''), V_MV_CPTE.REPETICION, "
            "V_MV_CPTE.FECHAESTINICIO, V_MV_CPTE.IDCOMPROBANTE");
        ordenExterno = QStringLiteral(" ORDER BY COALESCE(C.CUENTA, ''), "
                                      "COALESCE(C.SUCURSALCUENTA, ''), C.ORIGENCRONO, "
                                      "C.REPETICION, C.FECHAESTINICIO, C.IDCOMPROBANTE");
        c.ordenEnSql = true;
    } else {
        for (const QString &fecha : fechas) {
            if (igual(f.ordenColumna, fecha)) {
                // "V_MV_CPTE.FECHA" gives "FECHA", which the outer query has to name through its
                // own alias C.
                const QString columna = fecha.mid(fecha.indexOf(QLatin1Char('.')) + 1);
                ordenInterno = QStringLiteral(" ORDER BY V_MV_CPTE.") + columna
                    + QStringLiteral(", V_MV_CPTE.IDCOMPROBANTE");
                ordenExterno = QStringLiteral(" ORDER BY C.") + columna
                    + QStringLiteral(", C.IDCOMPROBANTE");
                c.ordenEnSql = true;
            }
        }
    }
    // When sorting by another column there is no ORDER BY: the limit picks the rows first and the
    // tree then sorts just the ones picked.
    interna += ordenInterno + QStringLiteral(" LIMIT ") + QString::number(LimiteDeFiltro(f.top));

    // The lookups are subqueries giving one value, so none of them can multiply the orders. AP_TC
    // and AP_IDCPTE both take the application with the lowest ID; with different orders, type and
    // number could come from two vouchers.
    QString sql = QStringLiteral(
        "SELECT C.*, "
        "(SELECT M.DESCRIPCION FROM V_MA_MANTENIMIENTOS M WHERE M.CODIGO = C.CODIGOMANT) "
        "AS DESCMANT, "
        "(SELECT T.NOMBRE FROM V_TA_TECNICOS T WHERE T.IDTECNICO = C.IDTECNICO) AS NOMBRETECNICO, "
        "(SELECT A.TC FROM MV_APLICACION A WHERE A.TCO_ORIGEN = C.TC AND "
        "A.IDCOMPROBANTE_ORIGEN = C.IDCOMPROBANTE ORDER BY A.ID LIMIT 1) AS AP_TC, "
        "(SELECT A.IDCOMPROBANTE FROM MV_APLICACION A WHERE A.TCO_ORIGEN = C.TC AND "
        "A.IDCOMPROBANTE_ORIGEN = C.IDCOMPROBANTE ORDER BY A.ID LIMIT 1) AS AP_IDCPTE, ")
        + ABM_Varios::SubconsultaEstadoActual(
            QStringLiteral("C.TC"), QStringLiteral("C.IDCOMPROBANTE"))
        + QStringLiteral(" AS ESTADOACTUAL");
    if (f.muestraImportes)
        sql += QStringLiteral(
            ", (SELECT P.IMPORTE FROM V_MV_CPTE P WHERE P.TC = 'PR' AND "
            "P.IDCOMPROBANTE = C.PRCOSTO LIMIT 1) AS IMPORTEPRC, "
            "(SELECT P.IMPORTE FROM V_MV_CPTE P WHERE P.TC = 'PR' AND "
            "P.IDCOMPROBANTE = C.PRVENTA LIMIT 1) AS IMPORTEPRV");
    sql += QStringLiteral(" FROM (") + interna + QStringLiteral(") C") + ordenExterno;
    c.sql = sql;
    return c;
}

ResultadoOrdenes LeeOrdenes(const FiltroOrdenes &f, const std::function<bool()> &avanza)
{
    ResultadoOrdenes r;
    // Without a callback the load cannot be stopped. A stop leaves `detenida` set and the rows
    // read so far in the result.
    auto sigue = [&] {
        if (avanza && !avanza()) {
            r.detenida = true;
            return false;
        }
        return true;
    };
    const ConsultaOrdenes consulta = ArmaConsultaOrdenes(f);
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    // Errors of an earlier operation may still be in the list, so a failure shows as a higher
    // count than before, not as a count above 0.
    const int erroresAntes = base.Errors().Count();
    db::Recordset rs = base.AbrirRecordset(consulta.sql, consulta.valores);
    if (base.Errors().Count() > erroresAntes) {
        r.error = true;
        return r;
    }
    if (!sigue())
        return r;
    // Without its catalogue a status would show as a bare code and the
    // status filter would drop every order: the load fails as a whole.
    bool catalogoLeido = false;
    const QHash<QString, EstadoCatalogo> catalogo = leeCatalogoEstados(&catalogoLeido);
    if (!catalogoLeido) {
        r.error = true;
        return r;
    }
    const QString estadoBuscado = f.codigoEstado.trimmed();

    // Columns found once by name, not per row.
    const int k_AP_IDCPTE = rs.IndiceCampo(QStringLiteral("AP_IDCPTE"));
    const int k_AP_TC = rs.IndiceCampo(QStringLiteral("AP_TC"));
    const int k_CADA = rs.IndiceCampo(QStringLiteral("CADA"));
    const int k_CODIGOMANT = rs.IndiceCampo(QStringLiteral("CODIGOMANT"));
    const int k_COMENTARIOS = rs.IndiceCampo(QStringLiteral("COMENTARIOS"));
    const int k_COMPROBANTEORIGEN = rs.IndiceCampo(QStringLiteral("COMPROBANTEORIGEN"));
    const int k_CUENTA = rs.IndiceCampo(QStringLiteral("CUENTA"));
    const int k_DESCMANT = rs.IndiceCampo(QStringLiteral("DESCMANT"));
    const int k_DOMICILIO = rs.IndiceCampo(QStringLiteral("DOMICILIO"));
    const int k_ESTADOACTUAL = rs.IndiceCampo(QStringLiteral("ESTADOACTUAL"));
    const int k_FECHA = rs.IndiceCampo(QStringLiteral("FECHA"));
    const int k_FECHAESTFIN = rs.IndiceCampo(QStringLiteral("FECHAESTFIN"));
    const int k_FECHAESTINICIO = rs.IndiceCampo(QStringLiteral("FECHAESTINICIO"));
    const int k_FINALIZADA = rs.IndiceCampo(QStringLiteral("FINALIZADA"));
    const int k_FRECUENCIA = rs.IndiceCampo(QStringLiteral("FRECUENCIA"));
    const int k_IDCOMPLEMENTO = rs.IndiceCampo(QStringLiteral("IDCOMPLEMENTO"));
    const int k_IDCOMPROBANTE = rs.IndiceCampo(QStringLiteral("IDCOMPROBANTE"));
    const int k_IDCOMPROBANTEORIGEN = rs.IndiceCampo(QStringLiteral("IDCOMPROBANTEORIGEN"));
    const int k_IMPORTE = rs.IndiceCampo(QStringLiteral("IMPORTE"));
    const int k_IMPORTEPRC = rs.IndiceCampo(QStringLiteral("IMPORTEPRC"));
    const int k_IMPORTEPRV = rs.IndiceCampo(QStringLiteral("IMPORTEPRV"));
    const int k_LOCALIDAD = rs.IndiceCampo(QStringLiteral("LOCALIDAD"));
    const int k_MATRICULA = rs.IndiceCampo(QStringLiteral("MATRICULA"));
    const int k_NOMBRE = rs.IndiceCampo(QStringLiteral("NOMBRE"));
    const int k_NOMBRETECNICO = rs.IndiceCampo(QStringLiteral("NOMBRETECNICO"));
    const int k_PRCOSTO = rs.IndiceCampo(QStringLiteral("PRCOSTO"));
    const int k_PRINCIPAL = rs.IndiceCampo(QStringLiteral("PRINCIPAL"));
    const int k_PRVENTA = rs.IndiceCampo(QStringLiteral("PRVENTA"));
    const int k_REPETICIONES = rs.IndiceCampo(QStringLiteral("REPETICIONES"));
    const int k_SERIE = rs.IndiceCampo(QStringLiteral("SERIE"));
    const int k_SUCURSALCUENTA = rs.IndiceCampo(QStringLiteral("SUCURSALCUENTA"));
    const int k_TC = rs.IndiceCampo(QStringLiteral("TC"));
    const int k_TCORIGEN = rs.IndiceCampo(QStringLiteral("TCORIGEN"));
    const int k_TIENECRONO = rs.IndiceCampo(QStringLiteral("TIENECRONO"));
    const int k_TOTAL_REPETICIONES = rs.IndiceCampo(QStringLiteral("TOTAL_REPETICIONES"));
    const int k_USUARIO = rs.IndiceCampo(QStringLiteral("USUARIO"));
    // A negative index is a field the query did not ask for, such as IMPORTE without permission or
    // CADA without grouping. It reads as null, empty text or 0, so the row code needs no case for
    // it.
    auto valor = [&](int i) { return i >= 0 ? rs.Valor(i) : QVariant(); };
    auto campo = [&](int i) { return i >= 0 ? rs.Texto(i) : QString(); };
    auto numero = [&](int i) { return valor(i).toDouble(); };
    // A date as every list shows it: the short date, with the time when it
    // is not midnight (stored texts are cut, not parsed). Rows share their
    // dates, so each stored text is turned into its cell's text once a load.
    QHash<QString, QString> fechas;
    // The moment it shows, for the export.
    auto momento = [&](int i) {
        // No date gives an empty value, and ItemOrden::data then falls back to the cell's ordinary
        // data.
        const QDateTime f = ModGlobal::MomentoFechaLista(valor(i));
        return f.isValid() ? QVariant(f) : QVariant();
    };
    // An amount as the conversion shows it (textoNumero), for the export.
    auto numeroMostrado = [&](int i) {
        const QVariant v = valor(i);
        return v.isNull() || !v.isValid() ? QVariant()
                                          : QVariant(ModGlobal::RedondeoGuardado(v.toDouble()));
    };
    auto fecha = [&](int i) {
        const QVariant v = valor(i);
        // Just stored texts are kept for reuse; a value of another type is formatted anew for its
        // cell.
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString();
            auto d = fechas.constFind(s);
            if (d == fechas.cend())
                d = fechas.insert(s, ModGlobal::TextoFechaLista(v));
            return *d;
        }
        return ModGlobal::TextoFechaLista(v);
    };
    // Rows share a few statuses: each stored status text is looked up in the
    // catalogue once a load.
    struct EstadoDeFila
    {
        // Points into `catalogo`, which is constant and outlives the loop. Adding to that hash
        // while rows are read could leave the pointer dangling.
        const EstadoCatalogo *estado = nullptr; // not in the catalogue
        bool pasa = false; // the status the filter asks for
    };
    QHash<QString, EstadoDeFila> estados;
    QSet<QString> claves;
    QString ultimoGrupo;
    bool primero = true;
    int fila = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        ++fila;
        if (!sigue())
            return r;
        const QString tc = campo(k_TC);
        const QString comprobante = campo(k_IDCOMPROBANTE);
        const QString texto = comprobante + QLatin1Char(' ') + campo(k_IDCOMPLEMENTO);
        // Type "OT" is padded to "  OT" and followed by the number and complement. The key finds
        // repeated orders here and is later stored in the tree item.
        const QString clave = tc.rightJustified(4, QLatin1Char(' ')) + texto;
        const QString grupo = campo(k_CUENTA) + QLatin1Char('/')
            + campo(k_SUCURSALCUENTA);
        // The joining blank is trimmed away, so an order without an application gives an empty
        // text, which the next test relies on.
        const QString aplicacion = (campo(k_AP_TC) + QLatin1Char(' ')
            + campo(k_AP_IDCPTE)).trimmed();
        // Invoiced wins over finished: an order with FINALIZADA 1 and an application gets 2, not
        // 3.
        int icono = numero(k_FINALIZADA) != 0 ? 3 : 1;
        if (!aplicacion.isEmpty())
            icono = 2;

        // A change of account or branch starts a group, which works because the grouped query
        // sorts by these two first. The header goes in before the repeat and status tests, so a
        // group whose orders are all filtered out still has its header.
        if (f.agrupar && (primero || !igual(grupo, ultimoGrupo))) {
            FilaOrden cab;
            cab.cabecera = true;
            cab.clave = tc.rightJustified(4, QLatin1Char(' ')) + QString::number(fila);
            // The cells are assigned by index, so the list needs its full length first. `valores`
            // stays empty for a header, and ItemOrden reads it with value(), which gives null
            // beyond the end.
            cab.textos = QVector<QString>(ColEspaciador).toList();
            cab.textos[ColOrden] = QLatin1Char('*') + grupo + QLatin1Char('*');
            cab.textos[ColAsunto] = QStringLiteral("***");
            cab.textos[ColCliente] = QStringLiteral("***");
            cab.icono = icono;
            r.filas.append(cab);
        }
        primero = false;
        ultimoGrupo = grupo;

        // A join that brings the same order twice lists it once.
        if (claves.contains(clave))
            continue;

        FilaOrden o;
        o.clave = clave;
        o.icono = icono;
        QStringList &t = o.textos;
        t = QVector<QString>(ColEspaciador).toList();
        t[ColOrden] = texto;
        t[ColAsunto] = campo(k_COMENTARIOS);
        t[ColCliente] = f.ocultaCliente ? QStringLiteral("...") : campo(k_NOMBRE);
        t[ColMaquina] = campo(k_CODIGOMANT);
        t[ColDescMaquina] = campo(k_DESCMANT);
        t[ColFechaCarga] = fecha(k_FECHA);
        t[ColFechaInicio] = fecha(k_FECHAESTINICIO);
        t[ColFechaFin] = fecha(k_FECHAESTFIN);
        o.valores = QVector<QVariant>(ColEspaciador);
        o.valores[ColFechaCarga] = momento(k_FECHA);
        o.valores[ColFechaInicio] = momento(k_FECHAESTINICIO);
        o.valores[ColFechaFin] = momento(k_FECHAESTFIN);
        t[ColResponsable] = campo(k_NOMBRETECNICO);
        t[ColEstado] = icono == 1 ? QStringLiteral("Pendiente")
            : icono == 2          ? QStringLiteral("Facturada en ") + aplicacion
                                  : QStringLiteral("Finalizada");

        const QString estado = campo(k_ESTADOACTUAL);
        t[ColCodigoEstado] = estado;
        // The status filter works here, after the limit of the query: with a limit of 500 and 40
        // of those orders in the wanted status, 40 are listed.
        bool pasaEstado = false;
        if (!estado.trimmed().isEmpty()) {
            auto m = estados.constFind(estado);
            if (m == estados.cend()) {
                const QString codigo = ClsUtilidades::FormatoCodigo(estado.trimmed(), 4);
                const auto e = catalogo.constFind(codigo.toUpper());
                // A status missing from the catalogue is kept too, with a null pointer, so it is
                // searched once. Its row goes on showing the bare code.
                m = estados.insert(estado,
                    e != catalogo.constEnd()
                        ? EstadoDeFila { &*e, igual(e->codigo, estadoBuscado) }
                        : EstadoDeFila {});
            }
            if (const EstadoCatalogo *e = m->estado) {
                t[ColCodigoEstado] = e->texto;
                if (e->conColor) {
                    o.estadoNegrita = true;
                    o.estadoColor = e->colorTexto;
                }
                pasaEstado = m->pasa;
            }
        }
        // The status filter: an order without a current status, or whose
        // status is not in the catalogue, never passes it.
        if (!estadoBuscado.isEmpty() && !pasaEstado)
            continue;

        // The first four characters of the voucher number are the branch. Numbers outside 0001 to
        // 0003 leave the row plain.
        const QString rama = texto.left(4);
        if (rama == QLatin1String("0002") || rama == QLatin1String("0003")) {
            o.negrita = true;
            o.color = ClsUtilidades::ColorDeNumero(33023);
        } else if (rama == QLatin1String("0001")) {
            o.negrita = true;
            o.color = ClsUtilidades::ColorDeNumero(32768);
        }

        t[ColSerie] = campo(k_SERIE);
        const QString prCosto = campo(k_PRCOSTO);
        const QString prVenta = campo(k_PRVENTA);
        if (f.muestraImportes) {
            // A null amount counts as 0 in the total, while its cell is blank and its export value
            // stays empty.
            o.importe = numero(k_IMPORTE);
            // An order without a stored amount shows none.
            t[ColImporte] = valor(k_IMPORTE).isNull() ? QString(15, QLatin1Char(' '))
                                                      : textoImporte(o.importe);
            if (!valor(k_IMPORTE).isNull())
                o.valores[ColImporte] = valorImporte(o.importe);
            t[ColPRCosto] = prCosto;
            // No budget number shows "0". A number whose budget is not found, or has no amount,
            // shows blanks instead.
            t[ColImportePRC] = prCosto.trimmed().isEmpty()
                ? QStringLiteral("0").rightJustified(15, QLatin1Char(' '))
                : textoNumero(valor(k_IMPORTEPRC));
            // Follows the same split as the text: 0 without a budget, no value when the budget's
            // amount is missing.
            o.valores[ColImportePRC]
                = prCosto.trimmed().isEmpty() ? QVariant(0.0) : numeroMostrado(k_IMPORTEPRC);
            t[ColPRVenta] = prVenta;
            t[ColImportePRV] = prVenta.trimmed().isEmpty()
                ? QStringLiteral("0").rightJustified(15, QLatin1Char(' '))
                : textoNumero(valor(k_IMPORTEPRV));
            o.valores[ColImportePRV]
                = prVenta.trimmed().isEmpty() ? QVariant(0.0) : numeroMostrado(k_IMPORTEPRV);
        }
        t[ColDomicilio] = campo(k_DOMICILIO) + QLatin1Char(' ')
            + campo(k_LOCALIDAD);
        // When grouped, the origin is the first order of the schedule, or the order itself;
        // otherwise it is the type and number of the voucher it came from.
        if (f.agrupar) {
            t[ColOrigen] = campo(k_IDCOMPROBANTEORIGEN);
            const double repeticiones = numero(k_REPETICIONES);
            if (repeticiones == 0 || numero(k_TIENECRONO) == 0) {
                t[ColRepeticion] = QStringLiteral("Sin repeticiones");
            } else {
                // With TOTAL_REPETICIONES 3, REPETICIONES 12, CADA 1 and FRECUENCIA "M" it reads
                // "3 de 12 Cada 1 Mes/es".
                t[ColRepeticion] = campo(k_TOTAL_REPETICIONES)
                    + QStringLiteral(" de ") + campo(k_REPETICIONES)
                    + QStringLiteral(" Cada ") + campo(k_CADA)
                    + QLatin1Char(' ') + unidadFrecuencia(campo(k_FRECUENCIA));
                o.repeticionNegrita = numero(k_PRINCIPAL) != 0;
            }
        } else {
            t[ColOrigen] = campo(k_TCORIGEN) + QLatin1Char(' ')
                + campo(k_COMPROBANTEORIGEN);
        }
        t[ColUsuario] = campo(k_USUARIO);
        t[ColMatricula] = campo(k_MATRICULA);

        // Noted once the order has passed the filters, together with the sums, so the total and
        // the count cover exactly the orders listed. Group headers are in `filas` but not in
        // `ordenes`.
        claves.insert(clave);
        r.total += o.importe;
        ++r.ordenes;
        r.filas.append(o);
        // A listed order asks twice, on entering and here, a skipped one once. Stopping at this
        // point keeps the row just added.
        if (!sigue())
            return r;
    }
    return r;
}

QString TextoTotal(double total)
{
    QString s = ModGlobal::FmtMoneda(QString::number(total, 'f', 4), 2, false);
    // No digit before the decimal separator when the whole part is 0.
    const QString cero = QLatin1Char('0') + ModGlobal::Regional().SimboloDecimal;
    // With a decimal comma, "0,50" becomes ",50" and "-0,50" becomes "-,50". "10,50" does not
    // begin with the zero and separator, so it stays whole.
    if (s.startsWith(cero))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1Char('-') + cero))
        s.remove(1, 1);
    return QStringLiteral("Total:") + s.rightJustified(15, QLatin1Char(' '));
}

void LlenaLista(
    QTreeWidget *lvwDB, const ResultadoOrdenes &r, const FiltroOrdenes &f, QLabel *lblTotal)
{
    if (!lvwDB)
        return;
    lvwDB->setUpdatesEnabled(false);
    // Turned off before the rows go in: with sorting on, the tree would place them by its own
    // column and the order from SQL would be lost.
    lvwDB->setSortingEnabled(false);
    lvwDB->clear();
    // Made at the first call, when the application is already running, as pixmaps require. The
    // empty first entry lets the icon number serve as the index.
    static const QIcon iconos[] = { {}, iconoEstado(1), iconoEstado(2), iconoEstado(3),
        iconoEstado(4) };
    QList<QTreeWidgetItem *> items;
    items.reserve(r.filas.size());
    // One font and one brush per style, shared by every cell that shows it.
    QFont negrita = lvwDB->font();
    negrita.setBold(true);
    PincelesPorColor pincel;
    const QBrush sinColor;
    for (const FilaOrden &o : r.filas) {
        auto *item = new ItemOrden(o, negrita, o.color.isValid() ? pincel(o.color) : sinColor,
            o.estadoNegrita ? pincel(o.estadoColor) : sinColor);
        // The key travels in the first cell, so the order can be told from its item whatever the
        // visible text; a group header carries its own key.
        item->setData(0, Qt::UserRole, o.clave);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        item->setCheckState(0, Qt::Unchecked);
        if (o.icono >= 1 && o.icono <= 4)
            item->setIcon(0, iconos[o.icono]);
        items.append(item);
    }
    // Columns left at their default width grow to show their whole text
    // (measured on the rows that can be the widest).
    const int ajustables[] = { ColOrden, ColFechaCarga, ColFechaInicio, ColFechaFin };
    QList<int> aAjustar;
    for (int c : ajustables) {
        if (c >= lvwDB->columnCount() || lvwDB->isColumnHidden(c))
            continue;
        // A width other than the default was chosen by the user or restored, and is left alone.
        // Both sides use the same conversion from twips, so an untouched column compares equal.
        if (lvwDB->columnWidth(c) != ctl::APixeles(Columnas[c].ancho))
            continue;
        aAjustar << c;
    }
    AgregaAjustandoColumnas(lvwDB, items, aAjustar);

    // The query is built again just to read its flag; nothing is run. Sorting stays off here,
    // because the tree would compare the dates as text and mix the groups.
    if (f.agrupar || ArmaConsultaOrdenes(f).ordenEnSql) {
        lvwDB->setSortingEnabled(false);
    } else {
        // The column already marked in the header stays in use when the filter names none or names
        // one that is not found. An index out of range falls back to the first column.
        int columna = lvwDB->header()->sortIndicatorSection();
        if (!f.ordenColumna.trimmed().isEmpty()) {
            const int i = IndiceColumna(lvwDB, f.ordenColumna);
            if (i > 0)
                columna = i - 1;
        }
        if (columna < 0 || columna >= lvwDB->columnCount())
            columna = 0;
        // Turning sorting on sorts by the indicator's column: sortItems
        // before it would sort the rows twice.
        lvwDB->header()->setSortIndicator(columna, Qt::AscendingOrder);
        lvwDB->setSortingEnabled(true);
    }
    lvwDB->setUpdatesEnabled(true);

    // After a stop or an error the sum would be partial, so the label keeps the blank that
    // CargaOrdenes gave it.
    if (lblTotal && f.muestraImportes && !r.detenida && !r.error)
        lblTotal->setText(TextoTotal(r.total));
}

int CargaOrdenes(QTreeWidget *lvwDB, const FiltroOrdenes &filtro, QLabel *lblTotal)
{
    // -1 stands for no list or for an operator who gave up after an error. A load stopped halfway
    // is not a failure: it shows the rows read and returns their number.
    if (!lvwDB)
        return -1;
    if (lblTotal)
        lblTotal->clear();
    // The progress window shows only when the load lasts: a short one ends
    // before anyone could want to stop it.
    ClsProgreso &progreso = ModGlobal::Progreso();
    progreso.MuestraTrasEspera(QStringLiteral("Cargando Datos"), 1, EsperaProgresoMs);
    const QString espere = QStringLiteral("Espere por Favor...");
    int detener = 0;
    auto avanza = [&] {
        progreso.Avanza(detener, QString(), espere);
        return detener == 0;
    };
    ResultadoOrdenes r;
    for (;;) {
        r = LeeOrdenes(filtro, avanza);
        // Closed before the error dialog can open; a retry has to show it again.
        progreso.Cierra();
        if (!r.error)
            break;
        // A failed read leaves no rows of another filter behind; the operator
        // chooses to read again, to go on with an empty list or to stop.
        lvwDB->clear();
        const int respuesta = ModGlobal::MuestraErrorDeBase(ModGlobal::BaseDatos());
        if (respuesta == AccionError::Reintentar) {
            progreso.MuestraTrasEspera(QStringLiteral("Cargando Datos"), 1, EsperaProgresoMs);
            continue;
        }
        if (respuesta != AccionError::Continuar)
            return -1;
        // A blank result carries no error mark, so LlenaLista treats it as a finished load and
        // writes the total when amounts are shown.
        r = ResultadoOrdenes();
        break;
    }
    LlenaLista(lvwDB, r, filtro, lblTotal);
    return r.ordenes;
}

void GrabaListasIni(const QTreeWidget *lvwDB, const QListWidget *lstTecnicos,
    const QString &ordenColumna, bool todosVendedores, const QTreeWidget *lvwNP,
    const QListWidget *lstVen)
{
    // Saved on every tab change: the keys go in batches, each one reading and
    // at most one writing of the file.
    const QString archivo = QLatin1String(ModGlobal::ArchivoIniPrograma);
    ClsArchivoIni &ini = ModGlobal::ArchivoIni();
    QList<ClsArchivoIni::ValorIni> lote;
    auto graba = [&] {
        ini.GrabaValores(archivo, lote);
        // Emptied after writing, so the next batch does not write the same keys again.
        lote.clear();
    };
    auto columna = [&](const QTreeWidget *lista, int indice, const QString &clave,
                       const char *anchos, const char *posiciones) {
        // `indice` is what IndiceColumna gives, counted from 1, so a column that is not in the
        // list is skipped. Positions are saved from 1 as well, and widths in twips, the unit of
        // the default widths.
        if (indice < 1)
            return;
        lote.append({ QLatin1String(anchos), clave,
            QString::number(ctl::ATwips(lista->columnWidth(indice - 1))) });
        lote.append({ QLatin1String(posiciones), clave,
            QString::number(lista->header()->visualIndex(indice - 1) + 1) });
    };
    // Without columns there is no layout to save, and the selection of technicians and the sort
    // column are not saved either.
    if (!lvwDB || lvwDB->columnCount() == 0)
        return;
    static const int guardadas[] = { ColOrden, ColAsunto, ColCliente, ColFechaCarga,
        ColFechaInicio, ColFechaFin, ColResponsable, ColEstado, ColMaquina, ColDescMaquina,
        ColDomicilio, ColOrigen, ColRepeticion };
    for (int c : guardadas)
        columna(lvwDB, IndiceColumna(lvwDB, titulo(c)), titulo(c), "LongDiario", "PosDiario");
    graba();
    tecnicos::GrabaSeleccion(lstTecnicos);
    lote.append({ ModGlobal::ClaveMaquina, QStringLiteral("ColumnOrder"), ordenColumna });
    lote.append({ ModGlobal::ClaveMaquina, QStringLiteral("MostrarNPTodas"),
        todosVendedores ? QStringLiteral("1") : QStringLiteral("0") });
    // The two values just added are still in the batch, so it has to be written before leaving;
    // otherwise they would be lost for callers without a second list.
    if (!lvwNP || lvwNP->columnCount() == 0) {
        graba();
        return;
    }
    // The first column is kept under the plural of its caption.
    columna(lvwNP, 1, QStringLiteral("Notas de Pedido"), "NPLongDiario", "NPPosDiario");
    // The second list is searched by the captions of this one, so it has to use the same words for
    // a column to be saved.
    static const int guardadasNP[] = { ColAsunto, ColCliente, ColFechaCarga, ColFechaInicio,
        ColFechaFin, ColResponsable, ColEstado };
    for (int c : guardadasNP)
        columna(lvwNP, IndiceColumna(lvwNP, titulo(c)), titulo(c), "NPLongDiario", "NPPosDiario");
    graba();
    tecnicos::GrabaSeleccion(lstVen);
    ini.GrabaValor(
        archivo, ModGlobal::ClaveMaquina, QStringLiteral("NPColumnOrder"), ordenColumna);
}

void CargarVendedores(QListWidget *lst)
{
    if (!lst)
        return;
    lst->clear();
    // A failed read goes to the error dialog: Retry reads again, any other
    // answer leaves the list empty.
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    db::Recordset rs;
    // The recordset is declared outside so that the one from the last attempt can be read below.
    // The errors are cleared once the operator has answered the dialog.
    if (ModGlobal::ReintentaLectura(base,
            [&] {
                rs = base.AbrirRecordset(
                    QStringLiteral("select * from v_ta_vendedores order by nombre"));
                return rs.Abierto();
            })
        != 0) {
        base.Errors().Clear();
        return;
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        // The item keeps the id at the end of its text, 50 blanks after the name. Passing the list
        // to the constructor adds the item and makes the list its owner.
        auto *item = new QListWidgetItem(rs.Texto(QStringLiteral("Nombre"))
                + QString(50, QLatin1Char(' ')) + rs.Texto(QStringLiteral("IdVendedor")),
            lst);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws the box once a check state is set; the flag alone would not show one.
        item->setCheckState(Qt::Unchecked);
    }
}

} // namespace tarvisol::ordenes
