/*
 * Builds the contacts directory from up to four sources and serves the grid that shows it.
 * ArmaConsultaContactos turns the ticked sources, the letter tab, the search and the sort column
 * into one statement with its bound values; BuscaContactos runs it and LlenaContactos puts the
 * entries in the grid. From there ContactoDeFila reads a row back, and its category decides which
 * program ProgramaContacto names. ComandosContactos keeps the sort column and leaves the
 * re-reading to the `Recargar` callback. The column order is shared by the headings, the widths,
 * the cells and the reading back, so a change in one must be made in all.
 */
#include "notes/Contactos.h"

#include "calendar/storage/BuscarAgenda.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/MenuExes.h"
#include "shared/Controles.h"
#include "shared/FrmMenus.h"
#include "tasks/editor/ExportarCorreo.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>
#include <QUuid>

namespace tarvisol::notas {

namespace {

// The headings double as column names in ORDER BY, so they must stay equal to the aliases given in
// the SELECTs of Fuentes.
const char *const Columnas[] = { "Cuenta", "NOMBRE", "DOMICILIO", "LOCALIDAD", "TELEFONO",
    "CATEGORIA", "CONTACTO" };
// The grid's column widths, in twips.
const int Anchos[] = { 1200, 3600, 3600, 2500, 3600, 1200, 3600 };

// One source's statement under the common column names; `nombre` and
// `persona` are the columns searched, `baja` whether given-up rows are
// left out.
struct Fuente
{
    // The statement stops before WHERE; ArmaConsultaContactos adds the condition. All the SELECTs
    // need the same columns in the same order, as UNION joins them by position.
    const char *select;
    const char *nombre;
    const char *persona; // nullptr: none
    bool baja;
};
// The order here must follow that of `marcadas` in ArmaConsultaContactos, which picks a source by
// index. The CATEGORIA literals are also the words ProgramaContacto compares with.
const Fuente Fuentes[] = {
    { "SELECT Codigo AS Cuenta, RAZON_SOCIAL AS NOMBRE, "
      "TRIM(COALESCE(CALLE, '') || ' ' || COALESCE(NUMERO, '')) AS DOMICILIO, "
      "LOCALIDAD AS LOCALIDAD, TELEFONO AS TELEFONO, 'CLIENTES' AS CATEGORIA, "
      "CONTACTO AS CONTACTO FROM VT_CLIENTES",
        "RAZON_SOCIAL", "CONTACTO", true },
    { "SELECT Codigo AS Cuenta, RAZON_SOCIAL AS NOMBRE, "
      "TRIM(COALESCE(CALLE, '') || ' ' || COALESCE(NUMERO, '')) AS DOMICILIO, "
      "LOCALIDAD AS LOCALIDAD, TELEFONO AS TELEFONO, 'PROVEEDORES' AS CATEGORIA, "
      "CONTACTO AS CONTACTO FROM VT_PROVEEDORES",
        "RAZON_SOCIAL", "CONTACTO", true },
    { "SELECT IDTECNICO AS Cuenta, NOMBRE AS NOMBRE, DOMICILIO AS DOMICILIO, "
      "LOCALIDAD AS LOCALIDAD, TELEFONO AS TELEFONO, 'TECNICOS' AS CATEGORIA, "
      "'' AS CONTACTO FROM V_TA_TECNICOS",
        "NOMBRE", nullptr, false },
    { "SELECT CAST(ID AS VARCHAR(20)) AS CUENTA, Nombre AS NOMBRE, "
      "DOMICILIO AS DOMICILIO, LOCALIDAD AS LOCALIDAD, TELEFONO AS TELEFONO, "
      "'CONTACTOS' AS CATEGORIA, '' AS CONTACTO FROM MA_CONTACTOS",
        "Nombre", nullptr, false },
};

bool igual(const QString &a, const char *b)
{
    return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList PestanasContactos()
{
    QStringList r;
    for (char c = 'A'; c < 'Z'; c += 2)
        r << QStringLiteral("%1-%2").arg(QLatin1Char(c)).arg(QLatin1Char(c + 1));
    r << QStringLiteral("* Todos");
    return r;
}

QStringList ColumnasContactos(const CategoriasContacto &c)
{
    QStringList r;
    for (const char *t : Columnas)
        r << QLatin1String(t);
    // The statement of the contacts source alone names its first column CUENTA, and the heading
    // follows it.
    if (c.contactos && !c.clientes && !c.proveedores && !c.tecnicos)
        r[0] = QStringLiteral("CUENTA");
    return r;
}

ConsultaContactos ArmaConsultaContactos(
    const CategoriasContacto &categorias, int pestana, const QString &busqueda, int orden)
{
    const bool marcadas[4]
        = { categorias.clientes, categorias.proveedores, categorias.tecnicos, categorias.contactos };
    const QString texto = busqueda.trimmed();
    const QString patron = calendar::PatronContiene(texto);
    const QStringList pestanas = PestanasContactos();
    // The letters count only without a search text. A tab outside 0 to 12, such as -1 or
    // PestanaTodos, falls through to every entry whose name is not null.
    const bool letras = texto.isEmpty() && pestana >= 0 && pestana < PestanaTodos;
    ConsultaContactos r;
    QStringList partes;
    // Values are appended in the same order as their "?" marks, so the two must be changed
    // together. A search over all four sources binds six: name and person for customers and
    // suppliers, the name alone for technicians and contacts.
    for (int i = 0; i < 4; ++i) {
        if (!marcadas[i])
            continue;
        const Fuente &f = Fuentes[i];
        const QString nombre = QLatin1String(f.nombre);
        // The parenthesis closes after the name condition, so that the AND for given-up rows
        // covers both sides of the OR; without it a match on the name would bring those rows back.
        QString sql = QLatin1String(f.select) + QStringLiteral(" WHERE (");
        if (!texto.isEmpty()) {
            sql += nombre + QStringLiteral(" LIKE ? ESCAPE '\\'");
            r.valores << patron;
            if (f.persona) {
                sql += QStringLiteral(" OR ") + QLatin1String(f.persona)
                    + QStringLiteral(" LIKE ? ESCAPE '\\'");
                r.valores << patron;
            }
        } else if (letras) {
            // The tab's own text supplies the letters: tab 1 is "C-D", which binds "C" and "D".
            // UPPER on the column lets names in lower case match.
            const QString par = pestanas.at(pestana);
            sql += QStringLiteral("UPPER(SUBSTR(") + nombre + QStringLiteral(", 1, 1)) IN (?, ?)");
            r.valores << par.left(1) << par.right(1);
        } else {
            sql += nombre + QStringLiteral(" IS NOT NULL");
        }
        sql += QLatin1Char(')');
        // A null DADA_DE_BAJA counts as 0, so such rows stay in.
        if (f.baja)
            sql += QStringLiteral(" AND COALESCE(DADA_DE_BAJA, 0) = 0");
        partes << sql;
    }
    // With nothing ticked the statement stays empty, and BuscaContactos takes that as an empty
    // directory.
    if (partes.isEmpty())
        return r;
    // UNION merges rows equal in all their columns; the CATEGORIA literal keeps like entries of
    // different sources apart.
    r.sql = partes.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY ");
    // The ORDER BY name is taken from this fixed list after a range check, never from the caller's
    // text. Column 3 gives "LOCALIDAD, NOMBRE"; -1, 1 or 7 gives "NOMBRE" alone.
    const QStringList columnas = ColumnasContactos(categorias);
    // Equal values of the chosen column stay in the order of the names.
    r.sql += orden >= 0 && orden < columnas.size() && orden != 1
        ? columnas.at(orden) + QStringLiteral(", NOMBRE")
        : QStringLiteral("NOMBRE");
    return r;
}

// No source ticked leaves `ok` true with an empty list, which is how a caller tells an empty
// directory from a failed read.
QList<Contacto> BuscaContactos(db::ClsBaseDatos &base, const CategoriasContacto &categorias,
    int pestana, const QString &busqueda, bool *ok, int orden)
{
    QList<Contacto> r;
    if (ok)
        *ok = true;
    const ConsultaContactos q = ArmaConsultaContactos(categorias, pestana, busqueda, orden);
    if (q.sql.isEmpty())
        return r;
    db::Recordset rs = base.AbrirRecordset(q.sql, q.valores);
    if (ok)
        *ok = rs.Abierto();
    for (; !rs.Eof(); rs.MoveNext())
        r.append({ rs.Texto(QStringLiteral("CUENTA")).trimmed(), rs.Texto(QStringLiteral("NOMBRE")),
            rs.Texto(QStringLiteral("DOMICILIO")), rs.Texto(QStringLiteral("LOCALIDAD")),
            rs.Texto(QStringLiteral("TELEFONO")), rs.Texto(QStringLiteral("CATEGORIA")),
            rs.Texto(QStringLiteral("CONTACTO")) });
    return r;
}

void LlenaContactos(
    QTableWidget *grid, const QList<Contacto> &contactos, const QStringList &columnas)
{
    grid->clearContents();
    grid->setColumnCount(7);
    grid->setRowCount(int(contactos.size()));
    grid->setHorizontalHeaderLabels(columnas);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int i = 0; i < contactos.size(); ++i) {
        const Contacto &c = contactos.at(i);
        const QString celdas[7]
            = { c.cuenta, c.nombre, c.domicilio, c.localidad, c.telefono, c.categoria, c.contacto };
        // The grid takes ownership of each item and deletes the one it replaces.
        for (int j = 0; j < 7; ++j)
            grid->setItem(i, j, new QTableWidgetItem(celdas[j]));
    }
    // The narrow columns widen to what they hold ("PROVEEDORES").
    for (int j = 0; j < 7; ++j) {
        int ancho = controles::APixeles(Anchos[j]);
        // Only the 1200-twip columns, the account and the category, can grow; their set width is
        // the minimum. The wider ones stay fixed.
        if (Anchos[j] < 2000) {
            grid->resizeColumnToContents(j);
            ancho = qMax(ancho, grid->columnWidth(j));
        }
        grid->setColumnWidth(j, ancho);
    }
    // The current column is kept on a refill; it is -1 when no cell was current, and then the
    // first one is used.
    if (!contactos.isEmpty())
        grid->setCurrentCell(0, qMax(grid->currentColumn(), 0));
}

// A missing cell reads as an empty text, so a row outside the grid gives an entry with all fields
// empty.
Contacto ContactoDeFila(const QTableWidget &grid, int fila)
{
    const auto t = [&grid, fila](int c) {
        const QTableWidgetItem *i = grid.item(fila, c);
        return i ? i->text() : QString();
    };
    return { t(0), t(1), t(2), t(3), t(4), t(5), t(6) };
}

// Customers and suppliers share one program and differ in the digit before the key: account 45 is
// sent as "145" for a customer and "045" for a supplier. Contacts are sent by name, not by their
// ID.
QString ProgramaContacto(const Contacto &c)
{
    // The parameter goes between quotes: a name keeps its blanks as one
    // argument of the program's command line.
    const auto parametro = [](const QString &valor) {
        QString v = valor;
        // Quotes inside the value are dropped, since one would end the quoted argument early.
        v.remove(QLatin1Char('"'));
        return QStringLiteral(" \"@PARAMETROADICIONAL=") + v + QStringLiteral(";\"");
    };
    const QString clave = c.cuenta.trimmed();
    if (igual(c.categoria, "CLIENTES"))
        return QStringLiteral("shell:V_MA_CLIENTES") + parametro(QLatin1Char('1') + clave);
    if (igual(c.categoria, "PROVEEDORES"))
        return QStringLiteral("Shell:V_MA_CLIENTES") + parametro(QLatin1Char('0') + clave);
    if (igual(c.categoria, "TECNICOS"))
        return QStringLiteral("Shell:V_TA_TECNICOS_TANU") + parametro(clave);
    if (igual(c.categoria, "CONTACTOS"))
        return QStringLiteral("Shell:MA_CONTACTOS") + parametro(c.nombre.trimmed());
    return QString();
}

// The grid is the parent, so it must outlive its commands and deletes them. The filter sits on the
// viewport because that is where an item view receives its mouse events.
ComandosContactos::ComandosContactos(QTableWidget *grid)
    : QObject(grid)
    , m_grid(grid)
{
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int columna) {
        // The column is stored before `Recargar` runs, as the re-read is expected to ask Orden()
        // for it.
        m_orden = columna;
        if (Recargar)
            Recargar();
    });
}

void ComandosContactos::MenuFila(int fila, const QPoint &global)
{
    if (fila < 0 || fila >= m_grid->rowCount())
        return;
    // The clicked row is made current and its entry copied before the pop-up opens, so a refill of
    // the grid meanwhile cannot change which entry is edited.
    m_grid->setCurrentCell(fila, qMax(m_grid->currentColumn(), 0));
    const Contacto c = ContactoDeFila(*m_grid, fila);
    const QString respuesta = FrmMenus::Instancia().Emergente(QStringLiteral("MNU_EmergenteXXVI"), global);
    if (!EsRespuesta(respuesta, QStringLiteral("Editar")))
        return;
    const QString programa = ProgramaContacto(c);
    if (programa.isEmpty())
        return;
    if (Ejecuta) {
        Ejecuta(programa);
        return;
    }
    qint64 idTarea = 0;
    ModGlobal::MenuExes(programa, QString(), idTarea);
}

bool ComandosContactos::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_grid->viewport() && evento->type() == QEvent::MouseButtonPress) {
        const auto *m = static_cast<QMouseEvent *>(evento);
        if (m->button() == Qt::RightButton) {
            const QPoint punto = m->position().toPoint();
            // rowAt gives -1 below the last row, and MenuFila ignores it. The press is consumed
            // either way, so the grid does not handle it as well.
            MenuFila(m_grid->rowAt(punto.y()), m_grid->viewport()->mapToGlobal(punto));
            return true;
        }
    }
    return QObject::eventFilter(objeto, evento);
}

// A blank name returns false before anything is written and leaves `motivo` as it was.
bool ExportaContacto(const Contacto &contacto, const QString &carpeta,
    const std::function<bool(const QString &)> &abre, QString *motivo)
{
    if (contacto.nombre.trimmed().isEmpty())
        return false;
    const QString texto = tareas::VCardContacto(
        { contacto.nombre.trimmed(), contacto.telefono, contacto.domicilio, contacto.localidad,
            QString() });
    // A new UUID in the name gives each export its own file, so one still open in the address book
    // is not overwritten.
    return tareas::EntregaAlCliente(carpeta,
        QStringLiteral("contacto-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
            + QStringLiteral(".vcf"),
        texto, abre, nullptr, motivo);
}

} // namespace tarvisol::notas
