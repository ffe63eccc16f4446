#pragma once

#include <QString>
#include <QList>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QLineEdit;
class QWidget;

namespace tarvisol {

namespace db { class ClsBaseDatos; }

// The lookup window: runs a query, shows its rows in a modal list with a
// filter box, and gives back the key column of the row the user picked.
class ClsConsultas
{
public:
    // The session the lookups run on (the main session at start-up).
    db::ClsBaseDatos *Sesion = nullptr;
    QString CadenaConexion;
    QString ArchivoConsultas; // full path of the lookup catalogue
    bool Activa = false;
    QString ColumnaClave;     // the column whose value Valor() gives
    QStringList Columnas;     // captions of the columns shown (empty: the query's names)
    // Several rows may be picked; their keys, in the list's order, are in
    // Seleccionados() (Valor() gives the first).
    bool MultiSeleccion = false;

    // Tells a read of the rows that the session refused and answers as the
    // error dialog does: Retry reads again, any other answer gives the lookup
    // up (nothing chosen). Without one the reason is shown in a plain box.
    std::function<int(db::ClsBaseDatos &sesion)> ErrorDeLectura;

    QString Valor() const { return m_valor; }
    QStringList Seleccionados() const { return m_seleccionados; }

    // Shows the rows of `sql`; returns true when a row was picked (its key
    // value is then in Valor() and in `resultado`). `titulo` names the window.
    bool Muestra(const QString &sql, const QStringList &columnas = {},
                 const QString &titulo = QString(), const QString &filtroInicial = QString(),
                 QString *resultado = nullptr);
    // The same for a query whose "?" take `valores`, in order.
    bool Muestra(const QString &sql, const QVariantList &valores, const QStringList &columnas,
                 const QString &titulo = QString(), const QString &filtroInicial = QString(),
                 QString *resultado = nullptr);

private:
    QString m_valor;
    QStringList m_seleccionados;
};

// Finds a data-entry control by the field name it is bound to (its
// "DataField" property), compared without regard to case.
namespace ClsNavegaCampos {
int IndiceCampo(const QString &campo, const QList<QWidget *> &controles);
// Whether the key (a Qt::Key) ends the entry of a field: Enter, either one.
bool TeclaConfirma(int tecla);
// The keystroke filter of a field: the typed character comes back as 0
// (cancelled) when it is a control character other than backspace (the
// field's Enter is handled by TeclaConfirma) or when the field's validator
// would refuse the text with it.
void FiltraTecla(const QLineEdit &campo, int &caracter);
} // namespace ClsNavegaCampos

} // namespace tarvisol
