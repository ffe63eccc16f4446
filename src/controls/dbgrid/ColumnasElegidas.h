#pragma once

#include "controls/dbgrid/MotorGrilla.h"

#include <QList>
#include <optional>
#include <QString>
#include <QStringList>

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::dbgrid {

// The list of the column chooser: the columns in their order, each ticked or
// not, and the key column kept apart. Its texts in and out are those the grid
// keeps (see JxDbGrid): the available columns joined by "|", the current
// choice and the chooser positions of the chosen columns.
class SeleccionCampos
{
public:
    struct Entrada
    {
        QString texto;
        bool marcada = false;
    };

    // gCampos: "[A]|[B]|ID|"; gCamposSel: "[B], [A], ID"; gOrdinalSel: "1|2|".
    void Carga(const QString &gCampos, const QString &gCamposSel, const QString &gOrdinalSel);

    const QList<Entrada> &entradas() const { return m_entradas; }
    void marca(int i, bool marcada) { m_entradas[i].marcada = marcada; }
    void marcaTodas();
    QString campoClave() const { return m_clave; }

    // Moves an entry one place up or down (its tick is lost, as the list box
    // inserts a copy); returns its new position, or `i` when it cannot move.
    int sube(int i);
    int baja(int i);

    struct Resultado
    {
        QString gCamposSel;   // "[B], [A], [ID]", empty when nothing is ticked
        QString gOrdinalSel;  // "1|2|", empty when nothing is ticked
        QString gCamposOrden; // every entry, then the key
    };
    Resultado aplica() const;

private:
    QList<Entrada> m_entradas;
    QString m_clave;
};

// The texts the grid keeps for its column lists.
// "[A], [B],[F], ID": every column bracketed, "," before a date column.
QString TextoListaCampos(const QVector<Columna> &columnas, const QString &clave);
// The select list with dates converted by `estilo`: without a choice
// "[A], CONVERT(NVARCHAR,[F],103) AS [F], ID", with one the lower-case form
// "[A],convert(nvarchar,[F],103) as [F], ID".
QString TextoCampos(const QVector<Columna> &columnas, const QString &clave, int estilo,
    bool conEleccion);
// The chosen columns as CamposSel ("[A], CONVERT(NVARCHAR,[F],103) AS [F], ID");
// as CamposElegidos they read as TextoListaCampos.
QString TextoCamposSel(const QVector<Columna> &columnas, const QString &clave, int estilo);

// The saved column choice of TA_CONFIG_FORM, one row per program and host
// window (FORMULARIO) and database user (USUARIO). The command line is never
// part of the key: it may hold a password.
namespace CamposGuardados {

QString Formulario(const QString &programa, const QString &ventana);
// The saved CamposSel ("|" back to ","), or nothing when no row is saved or
// it could not be read (then `error` gets the reason).
std::optional<QString> Leer(db::ClsBaseDatos &base, const QString &formulario,
    const QString &usuario, QString *error = nullptr);
// Replaces the saved row in one transaction; the old row stays when the new
// one cannot be written (then `error` gets the reason).
bool Graba(db::ClsBaseDatos &base, const QString &formulario, const QString &usuario,
    const QString &camposSel, QString *error = nullptr);

} // namespace CamposGuardados

} // namespace tarvisol::dbgrid
