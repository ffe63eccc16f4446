/*
 * Runs a query on the session, copies its rows into an item model and lets the user choose among
 * them in a modal dialog, through a proxy that filters and sorts what the view shows. The choice
 * travels back from view rows through the proxy to model rows, whose key column gives the texts
 * kept as the result. The free functions after it serve data-entry fields: they find a control by
 * its field, recognise Enter and judge a typed character.
 */
#include "platform/widgets/ClsConsultas.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "platform/widgets/OrdenLista.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QValidator>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace tarvisol {

bool ClsConsultas::Muestra(const QString &sql, const QStringList &columnas, const QString &titulo,
                           const QString &filtroInicial, QString *resultado)
{
    return Muestra(sql, QVariantList(), columnas, titulo, filtroInicial, resultado);
}

// The previous choice is dropped before anything can fail, so Valor() is empty after a refused
// read or a cancel. `resultado` is written only on success and otherwise keeps what it held.
bool ClsConsultas::Muestra(const QString &sql, const QVariantList &valores,
                           const QStringList &columnas, const QString &titulo,
                           const QString &filtroInicial, QString *resultado)
{
    m_valor.clear();
    m_seleccionados.clear();
    if (!Sesion)
        return false;
    db::Recordset rs;
    for (;;) {
        // Cleared before each attempt, so that the reason told belongs to this read and not to an
        // earlier one.
        Sesion->Errors().Clear();
        rs = Sesion->AbrirRecordset(sql, valores);
        if (rs.Abierto())
            break;
        // A list that cannot be read is told, never taken for an empty one.
        const int respuesta = ErrorDeLectura
            ? ErrorDeLectura(*Sesion)
            : MsgBox(Sesion->Errors().PrimeraDescripcion(), vb::vbOKOnly | vb::vbCritical,
                QStringLiteral("Consulta"));
        Sesion->Errors().Clear();
        if (respuesta != vb::vbRetry)
            return false;
    }

    QStandardItemModel modelo(rs.RecordCount(), rs.FieldCount());
    // A caption list shorter than the query is completed with field names: one caption for three
    // fields leaves the last two under their own names.
    const QStringList titulos = !columnas.isEmpty() ? columnas : Columnas;
    for (int c = 0; c < rs.FieldCount(); ++c)
        modelo.setHeaderData(c, Qt::Horizontal, titulos.value(c, rs.NombreCampo(c)));
    // A negative index from the search becomes 0, so the first column then serves as the key.
    int clave = ColumnaClave.isEmpty() ? 0 : qMax(0, rs.IndiceCampo(ColumnaClave));
    // A header click sorts numbers and dates by value, the rest by text in
    // the program's order, on every desktop.
    for (int f = 0; f < rs.RecordCount(); ++f) {
        for (int c = 0; c < rs.FieldCount(); ++c) {
            const QVariant valor = rs.Filas().at(f).value(c);
            auto *celda = new QStandardItem(db::Recordset::ATexto(valor));
            // A text sorts by what it shows, in the program's order.
            if (valor.typeId() != QMetaType::QString)
                celda->setData(valor, RolValorOrden);
            modelo.setItem(f, c, celda);
        }
    }

    QDialog dlg(QApplication::activeWindow());
    dlg.setObjectName(QStringLiteral("FrmConsulta"));
    dlg.setWindowTitle(titulo.isEmpty() ? QStringLiteral("Consulta") : titulo);
    auto *lay = new QVBoxLayout(&dlg);
    auto *filtro = new QLineEdit(&dlg);
    filtro->setObjectName(QStringLiteral("TxtFiltro"));
    filtro->setPlaceholderText(QStringLiteral("Buscar..."));
    lay->addWidget(new QLabel(QStringLiteral("Filtro:"), &dlg));
    lay->addWidget(filtro);
    ProxyOrdenTexto proxy;
    proxy.setSourceModel(&modelo);
    auto *vista = new QTableView(&dlg);
    vista->setObjectName(QStringLiteral("LvwConsulta"));
    vista->setModel(&proxy);
    vista->setSelectionBehavior(QAbstractItemView::SelectRows);
    vista->setSelectionMode(MultiSeleccion ? QAbstractItemView::ExtendedSelection
                                           : QAbstractItemView::SingleSelection);
    vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vista->setSortingEnabled(true);
    vista->horizontalHeader()->setStretchLastSection(true);
    vista->verticalHeader()->hide();
    lay->addWidget(vista);
    auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    lay->addWidget(botones);
    // Selecting the first match after each change lets Aceptar take it without a click in the
    // list.
    QObject::connect(filtro, &QLineEdit::textChanged, &proxy, [&](const QString &t) {
        proxy.FiltraTexto(t);
        if (proxy.rowCount() > 0)
            vista->selectRow(0);
    });
    QObject::connect(botones, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(vista, &QTableView::doubleClicked, &dlg, &QDialog::accept);
    // Set after the connection, so the initial text filters the rows as typing would. An empty
    // text emits no change, hence the separate selection of the first row below.
    filtro->setText(filtroInicial);
    if (proxy.rowCount() > 0)
        vista->selectRow(0);
    dlg.resize(640, 420);

    if (dlg.exec() != QDialog::Accepted)
        return false;
    QModelIndexList filas = vista->selectionModel()->selectedRows();
    // The selection model promises no order; sorting by view row gives the keys as the user sees
    // them.
    std::sort(filas.begin(), filas.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    if (filas.isEmpty() && vista->currentIndex().isValid())
        filas << vista->currentIndex();
    // View rows are not model rows: if the filter leaves only model row 7, it shows as row 0 and
    // mapToSource gives 7 back. The key is the cell's text, not the raw value.
    for (const QModelIndex &f : std::as_const(filas))
        m_seleccionados << modelo.item(proxy.mapToSource(f).row(), clave)->text();
    if (m_seleccionados.isEmpty())
        return false;
    if (!MultiSeleccion)
        m_seleccionados = m_seleccionados.mid(0, 1);
    m_valor = m_seleccionados.first();
    if (resultado)
        *resultado = m_valor;
    return true;
}

namespace ClsNavegaCampos {
// Null entries are skipped and the first match wins; -1 when no control has the field.
int IndiceCampo(const QString &campo, const QList<QWidget *> &controles)
{
    for (int i = 0; i < controles.size(); ++i) {
        const QWidget *w = controles.at(i);
        if (w && w->property("DataField").toString().compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TeclaConfirma(int tecla)
{
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

void FiltraTecla(const QLineEdit &campo, int &caracter)
{
    if (caracter == 8)
        return;
    if (caracter < 32 || caracter == 127) {
        caracter = 0;
        return;
    }
    const QValidator *v = campo.validator();
    if (!v)
        return;
    // The validator judges the text as it would become, on a copy: with "23" selected in "1234",
    // typing 5 replaces the selection and gives "154".
    QString texto = campo.text();
    int posicion = campo.cursorPosition();
    if (campo.hasSelectedText()) {
        posicion = campo.selectionStart();
        texto.remove(posicion, campo.selectedText().size());
    }
    texto.insert(posicion, QChar(caracter));
    // Only Invalid cancels the key; an Intermediate text passes, since the user may still be
    // completing it.
    if (v->validate(texto, posicion) == QValidator::Invalid)
        caracter = 0;
}
} // namespace ClsNavegaCampos

} // namespace tarvisol
