#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QTableWidget;

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::notas {

// The letter tabs of the contacts page, "A-B" to "Y-Z", and "* Todos" last.
QStringList PestanasContactos();
inline constexpr int PestanaTodos = 13;

// The sources of the directory, as the boxes under the grid tick them:
// customers (VT_CLIENTES), suppliers (VT_PROVEEDORES), technicians
// (V_TA_TECNICOS), contacts (MA_CONTACTOS).
struct CategoriasContacto
{
    bool clientes = true;
    bool proveedores = true;
    bool tecnicos = true;
    bool contactos = true;
};

// One entry of the directory.
struct Contacto
{
    QString cuenta;
    QString nombre;
    QString domicilio;
    QString localidad;
    QString telefono;
    QString categoria; // "CLIENTES", "PROVEEDORES", "TECNICOS" or "CONTACTOS"
    QString contacto; // the person to talk to, for customers and suppliers
};

// The seven headings of the grid: "Cuenta" ("CUENTA" when contacts are the
// only source), "NOMBRE", "DOMICILIO", "LOCALIDAD", "TELEFONO", "CATEGORIA",
// "CONTACTO".
QStringList ColumnasContactos(const CategoriasContacto &categorias);

// The directory's statement: one SELECT per ticked source joined by UNION.
// While `busqueda` holds text, the entries whose name (customers' and
// suppliers' contact person too) contains it, whatever the tab; otherwise
// those whose name starts with one of the tab's two letters, or every
// named one on "* Todos". Customers and suppliers given up are left out.
// Ordered by the column `orden` (0 to 6), by name when it is none. Empty
// without a source. The search travels bound, "%" and "_" as typed.
struct ConsultaContactos
{
    QString sql;
    QVariantList valores;
};
ConsultaContactos ArmaConsultaContactos(const CategoriasContacto &categorias, int pestana,
    const QString &busqueda, int orden = -1);

// The entries of ArmaConsultaContactos; `ok` false when they could not be read.
QList<Contacto> BuscaContactos(db::ClsBaseDatos &base, const CategoriasContacto &categorias,
    int pestana, const QString &busqueda, bool *ok = nullptr, int orden = -1);

// Fills the contacts grid: the headings, one row per entry, the columns'
// widths; the first entry is made current.
void LlenaContactos(
    QTableWidget *grid, const QList<Contacto> &contactos, const QStringList &columnas);
// The entry of the grid's row `fila`.
Contacto ContactoDeFila(const QTableWidget &grid, int fila);

// What "Editar" starts for an entry: the master program of its category
// with the entry's key (a contact's name); empty for any other category.
QString ProgramaContacto(const Contacto &contacto);

// The grid's commands: a heading click sorts the directory by that column
// (through `Recargar`), the right button offers "Editar" and "Cancelar" and
// "Editar" opens the entry under the pointer in its master program.
class ComandosContactos : public QObject
{
    Q_OBJECT
public:
    explicit ComandosContactos(QTableWidget *grid);

    // The column the directory is sorted by (-1: by name).
    int Orden() const { return m_orden; }
    // The search text the grid shows the entries of (a re-sort keeps it).
    QString Busqueda;
    std::function<void()> Recargar;
    // Starts a sibling program (by default ModGlobal::MenuExes).
    std::function<void(const QString &programa)> Ejecuta;

    // The right button on row `fila`: the pop-up and its answer.
    void MenuFila(int fila, const QPoint &global);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QTableWidget *m_grid;
    int m_orden = -1;
};

// Hands a contact to the desktop's address book: a vCard file in `carpeta`
// opened with its handler. True when it was written and opened; why the
// file could not be written, in `motivo`.
bool ExportaContacto(const Contacto &contacto, const QString &carpeta,
    const std::function<bool(const QString &)> &abre, QString *motivo = nullptr);

} // namespace tarvisol::notas
