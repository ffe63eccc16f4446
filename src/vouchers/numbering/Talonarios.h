#pragma once

#include "platform/database/Recordset.h"

#include <QString>

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::numeracion {

// The letters a voucher may carry, as the operator's messages list them.
inline constexpr char ListaLetras[] = "A,B,C,E,R,X,M";

// The highest voucher number: numbers have eight digits.
inline constexpr qlonglong NumeroMaximo = 99999999;

// The letter as it names a book's columns: one of the seven letters, in upper
// case, or an empty text for anything else. Nothing but these seven letters
// ever reaches a column name.
QString LetraColumna(const QString &letra);
// A book's column of that letter: the letter followed by `sufijo`
// ("X" + "_ULTIMO_NRO"); empty when the letter is not one of the seven.
QString ColumnaLetra(const QString &letra, const char *sufijo);
// The expiry column of the letter ("VenceX"); empty as above.
QString ColumnaVence(const QString &letra);

// Number texts: a branch in four digits ("0001"), a number in eight
// ("00000042"); longer values come out in full.
QString FormatoSucursal(qlonglong sucursal);
QString FormatoNumero(qlonglong numero);

// How BuscaRegistro writes the value it looks for.
enum TipoValorBusqueda { ValorNumero = 5, ValorFecha = 7, ValorTexto = 8 };

// Finds the rows of `tabla` whose `campo` equals `valor` (with `condicion`
// empty), or that meet `condicion`, a complete condition written by the
// program ("WHERE" in front is optional). True when there is at least one;
// `rs`, when given, receives the rows, on the first one. A text value is
// compared with the column trimmed on both sides, the value as given.
// Table and field must be plain identifiers; the value is always bound.
// A failed query asks the operator (Abortar, Reintentar, Ignorar) and gives
// false unless retried; with `avisar` false it asks nothing, gives false and
// leaves the errors on the session.
bool BuscaRegistro(db::ClsBaseDatos &s, const QString &tabla, const QString &valor,
    const QString &campo, db::Recordset *rs = nullptr, int tipoValor = ValorTexto,
    const QString &condicion = QString(), bool avisar = true);

// Which book choice: the general one, or the customer variant, which takes
// the user's defaults only for work orders, always takes the user's letter
// and, given a unit, leaves out the books that serve every unit.
enum class VarianteTalonario { General, Cliente };

// What the book choice found.
struct PropuestaTalonario
{
    enum Resultado {
        Elegido, // a book was chosen
        SinTalonario, // the type has no book at all
        Agotados, // no book has room left (at least one is used up)
        Vencidos, // books with room, but none valid on the voucher's date
        Error, // the database failed; `mensaje` says why
    };
    Resultado resultado = Error;
    QString mensaje; // the operator's message for every result but Elegido
    QString Sucursal; // the book's branch for the letter, "0000" form
    QString Numero; // the book's next number for the letter, "00000000" form
    QString Letra; // the letter used
    QString Hasta; // the book's upper bound for the letter
    bool Modificanumeracion = true;
    int Talonario = 0; // the chosen book's TALONARIO

    bool ok() const { return resultado == Elegido; }
};

// Chooses the book of voucher type `tc` (already its numbering alias) from
// which a new voucher takes its number, and hands back its branch, next
// number, letter, upper bound and flag. `sucursal` empty takes the user's
// default branch for "OT", "FC", "NC" and "ND"; "*" + branch or "*" +
// letter filter the books (a branch filter that no book meets is dropped);
// a plain branch plays no part. `uneg` empty: books of any unit; otherwise
// the unit's books and those for every unit, and failing those every book
// of the type. Books are tried in TALONARIO order: the first with room
// (current number below the upper bound) that is valid on `fechaCpte`
// (empty: any date) wins. The letter moves to a book's first letter when
// the book does not carry it, and that letter goes on to the next books.
// Only reads: the caller holds the books (see Numeracion.h).
PropuestaTalonario Obtener_Nro_Comprobante_Contable(db::ClsBaseDatos &s, const QString &tc,
    const QString &sucursal, const QString &letra, const QString &fechaCpte, const QString &uneg,
    const QString &usuario, VarianteTalonario variante = VarianteTalonario::General);

// Checks `numero` against the books of type `tc` (its numbering alias) for
// the branch and letter. An empty letter becomes "X"; a letter that is not
// one of the seven is refused. On entry `talonario` is the book the number
// came from (0: none); a book of the branch whose range holds the number
// takes its place when the number's own book does not hold it (the last of
// them in TALONARIO order). False, with the operator's message in `mensaje`,
// when the book is missing, expired on `fechaCpte` (empty: no test) or its
// range does not hold the number; `mensaje` is empty when true. External
// books and free numbering accept every number. Errors of the database give
// false and stay on the session.
bool ValidaNumeracionTalonario(db::ClsBaseDatos &s, const QString &tc, const QString &sucursal,
    const QString &numero, QString &letra, QString &mensaje, const QString &fechaCpte,
    int &talonario);

} // namespace tarvisol::numeracion
