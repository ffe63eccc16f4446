#pragma once

#include "vouchers/entry/CargaComprobante.h"

#include <QString>
#include <QVariant>

namespace tarvisol::db {
class ClsBaseDatos;
}

// The article row being filled from a stored voucher line, shared by the
// stretches of LlenaFilaArticulo (attributes, amounts, price unit and merge).
// Every helper that meets a failure (a missing column, a value that is no
// number, a query that failed) records why and answers false; the first
// reason is kept, and the caller undoes the row.
namespace tarvisol::comprobantes {

class FilaEnCarga
{
public:
    FilaEnCarga(ClsCmnCptes &cptes, EstadoCarga &e, db::ClsBaseDatos &s);

    ClsCmnCptes &cptes;
    EstadoCarga &e;
    ModeloGrilla &g;
    db::ClsBaseDatos &s;
    int fila; // the row of the line: the grid's last row when it starts
    QString error;

    bool falla(const QString &porque);

    // A field of the stored line or of the header: false when the stored
    // table has no such column.
    bool campo(const char *nombre, QVariant &valor);
    bool campoCabecera(const char *nombre, QVariant &valor);
    // The field's text, trimmed ("" for Null; numbers in their plain form).
    bool texto(const char *nombre, QString &t);
    // The field as a number; Null and "" are 0 and set `nulo`.
    bool numero(const char *nombre, double &n, bool *nulo = nullptr);
    // The header's exchange rate; a voucher without one cannot be converted.
    bool cotizacion(double &c);
    // An amount of the line as written in its cell: its text, or with
    // ConvertirMoneda its value times the header's exchange rate (a Null
    // amount stays empty).
    bool importe(const char *nombre, QString &t);

    QString celda(int columna) const { return celda(fila, columna); }
    QString celda(int f, int columna) const;
    void pone(int columna, const QString &t) { pone(fila, columna, t); }
    void pone(int f, int columna, const QString &t);
    // A cell as a number ("" is 0).
    bool celdaNumero(int f, int columna, double &n);
    // Copies the text of a field of the line into a cell of the row.
    bool copia(int columna, const char *nombre);

    // The stretches, in order. Attributes answer `descartada` for an
    // article of another business unit (nothing written then).
    bool atributos(bool &descartada);
    bool importes();
    bool cierre();

private:
    bool campoDe(const db::Recordset &rs, const char *tabla, const char *nombre, QVariant &valor,
        EstadoCarga::IndicesCampos *indices = nullptr);
    bool numeroDe(const QVariant &v, const char *nombre, double &n, bool *nulo);
};

// The plain text of a field's value ("" for Null; numbers in their plain
// form, with the regional decimal symbol), not trimmed.
QString TextoValor(const QVariant &v);
// A flag's cell text: "-1" when set, "0" when not, empty or Null.
QString TextoBandera(const QVariant &v);
// A text read as a number as amounts are typed ("1.5", "1,5", "$ 2"); ""
// is 0. False when the text is no number.
bool LeeNumero(const QString &texto, double &n);
// Why a stored value that must be a number (the field `campo`) is none.
QString MotivoNoEsNumero(const QString &texto, const char *campo);
// The header's exchange rate `valor`, read to convert a stored line's
// amounts: false, with the reason the load names the line with, when it is
// empty (Null) or no number.
bool LeeCotizacion(const QVariant &valor, double &cotizacion, QString &motivo);

} // namespace tarvisol::comprobantes
