#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QTableWidget;

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::notas {

// The letter tabs of the contacts page, "A-B" to "Y-Z", and "* Todos" last.
QStringList PestanasContactos();
inline constexpr int PestanaTodos = 13;

// The categories of the directory, as the boxes under the grid tick them:
// clients, suppliers, technicians, contacts.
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
    QString categoria;
    QString contacto; // the person to talk to, for clients and suppliers
};

// The entries of the ticked categories: while `busqueda` holds text, those
// whose name (or contact person) contains it, whatever the tab; otherwise
// those whose name starts with one of the tab's two letters, or all on
// "* Todos". By name. The search travels bound, "%" and "_" as typed.
QList<Contacto> BuscaContactos(db::ClsBaseDatos &base, const CategoriasContacto &categorias,
    int pestana, const QString &busqueda, bool *ok = nullptr);

// Fills the contacts grid: a header and one row per entry.
void LlenaContactos(QTableWidget *grid, const QList<Contacto> &contactos);
// The entry of the grid's row `fila`.
Contacto ContactoDeFila(const QTableWidget &grid, int fila);

// Hands a contact to the desktop's address book: a vCard file in `carpeta`
// opened with its handler. True when it was written and opened.
bool ExportaContacto(const Contacto &contacto, const QString &carpeta,
    const std::function<bool(const QString &)> &abre);

} // namespace tarvisol::notas
