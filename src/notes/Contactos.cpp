#include "notes/Contactos.h"

#include "calendar/storage/BuscarAgenda.h"
#include "platform/database/ClsBaseDatos.h"
#include "tasks/editor/ExportarCorreo.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QUuid>

namespace tarvisol::notas {

namespace {

const char *const Columnas[] = { "Cuenta", "NOMBRE", "DOMICILIO", "LOCALIDAD", "TELEFONO",
    "CATEGORIA", "CONTACTO" };

// One category's statement: its columns under the common names; `nombre`
// and `persona` are the columns searched.
struct Fuente
{
    const char *select;
    const char *nombre;
    const char *persona; // nullptr: none
};
const Fuente Fuentes[] = {
    { "SELECT Codigo AS CUENTA, Descripcion AS NOMBRE, Domicilio AS DOMICILIO, "
      "Localidad AS LOCALIDAD, Telefono AS TELEFONO, 'Cliente' AS CATEGORIA, "
      "Contacto AS CONTACTO FROM MA_CUENTAS WHERE COALESCE(TipoVista, '') <> 'P' "
      "AND COALESCE(DADA_DE_BAJA, 0) = 0",
        "Descripcion", "Contacto" },
    { "SELECT Codigo AS CUENTA, Descripcion AS NOMBRE, Domicilio AS DOMICILIO, "
      "Localidad AS LOCALIDAD, Telefono AS TELEFONO, 'Proveedor' AS CATEGORIA, "
      "Contacto AS CONTACTO FROM MA_CUENTAS WHERE TipoVista = 'P' "
      "AND COALESCE(DADA_DE_BAJA, 0) = 0",
        "Descripcion", "Contacto" },
    { "SELECT IDTECNICO AS CUENTA, NOMBRE AS NOMBRE, '' AS DOMICILIO, '' AS LOCALIDAD, "
      "TELEFONO AS TELEFONO, 'Técnico' AS CATEGORIA, '' AS CONTACTO FROM V_TA_TECNICOS "
      "WHERE 1 = 1",
        "NOMBRE", nullptr },
    { "SELECT CuentaRel AS CUENTA, Nombre AS NOMBRE, '' AS DOMICILIO, '' AS LOCALIDAD, "
      "'' AS TELEFONO, 'Contacto' AS CATEGORIA, eMail AS CONTACTO FROM MA_CONTACTOS "
      "WHERE 1 = 1",
        "Nombre", nullptr },
};

} // namespace

QStringList PestanasContactos()
{
    QStringList r;
    for (char c = 'A'; c < 'Z'; c += 2)
        r << QStringLiteral("%1-%2").arg(QLatin1Char(c)).arg(QLatin1Char(c + 1));
    r << QStringLiteral("* Todos");
    return r;
}

QList<Contacto> BuscaContactos(db::ClsBaseDatos &base, const CategoriasContacto &categorias,
    int pestana, const QString &busqueda, bool *ok)
{
    const bool marcadas[4]
        = { categorias.clientes, categorias.proveedores, categorias.tecnicos, categorias.contactos };
    const QString texto = busqueda.trimmed();
    const QString patron = calendar::PatronContiene(texto);
    const QStringList pestanas = PestanasContactos();
    QStringList partes;
    QVariantList valores;
    for (int i = 0; i < 4; ++i) {
        if (!marcadas[i])
            continue;
        const Fuente &f = Fuentes[i];
        QString sql = QString::fromUtf8(f.select); // "Técnico" is not Latin-1 text here
        if (!texto.isEmpty()) {
            sql += QStringLiteral(" AND (") + QLatin1String(f.nombre)
                + QStringLiteral(" LIKE ? ESCAPE '\\'");
            valores << patron;
            if (f.persona) {
                sql += QStringLiteral(" OR ") + QLatin1String(f.persona)
                    + QStringLiteral(" LIKE ? ESCAPE '\\'");
                valores << patron;
            }
            sql += QLatin1Char(')');
        } else if (pestana >= 0 && pestana < PestanaTodos) {
            const QString letras = pestanas.at(pestana);
            sql += QStringLiteral(" AND UPPER(SUBSTR(") + QLatin1String(f.nombre)
                + QStringLiteral(", 1, 1)) IN (?, ?)");
            valores << letras.left(1) << letras.right(1);
        }
        partes << sql;
    }
    QList<Contacto> r;
    if (ok)
        *ok = true;
    if (partes.isEmpty())
        return r;
    db::Recordset rs = base.AbrirRecordset(
        partes.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY 2, 1"), valores);
    if (ok)
        *ok = rs.Abierto();
    for (; !rs.Eof(); rs.MoveNext())
        r.append({ rs.Texto(QStringLiteral("CUENTA")).trimmed(), rs.Texto(QStringLiteral("NOMBRE")),
            rs.Texto(QStringLiteral("DOMICILIO")), rs.Texto(QStringLiteral("LOCALIDAD")),
            rs.Texto(QStringLiteral("TELEFONO")), rs.Texto(QStringLiteral("CATEGORIA")),
            rs.Texto(QStringLiteral("CONTACTO")) });
    return r;
}

void LlenaContactos(QTableWidget *grid, const QList<Contacto> &contactos)
{
    grid->clear();
    grid->setColumnCount(7);
    grid->setRowCount(int(contactos.size()));
    QStringList titulos;
    for (const char *c : Columnas)
        titulos << QLatin1String(c);
    grid->setHorizontalHeaderLabels(titulos);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int i = 0; i < contactos.size(); ++i) {
        const Contacto &c = contactos.at(i);
        const QString celdas[7]
            = { c.cuenta, c.nombre, c.domicilio, c.localidad, c.telefono, c.categoria, c.contacto };
        for (int j = 0; j < 7; ++j)
            grid->setItem(i, j, new QTableWidgetItem(celdas[j]));
    }
    grid->resizeColumnsToContents();
}

Contacto ContactoDeFila(const QTableWidget &grid, int fila)
{
    const auto t = [&grid, fila](int c) {
        const QTableWidgetItem *i = grid.item(fila, c);
        return i ? i->text() : QString();
    };
    return { t(0), t(1), t(2), t(3), t(4), t(5), t(6) };
}

bool ExportaContacto(const Contacto &contacto, const QString &carpeta,
    const std::function<bool(const QString &)> &abre)
{
    if (contacto.nombre.trimmed().isEmpty())
        return false;
    const QString texto = tareas::VCardContacto(
        { contacto.nombre.trimmed(), contacto.telefono, contacto.domicilio, contacto.localidad,
            QString() });
    return tareas::EntregaAlCliente(carpeta,
        QStringLiteral("contacto-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
            + QStringLiteral(".vcf"),
        texto, abre);
}

} // namespace tarvisol::notas
