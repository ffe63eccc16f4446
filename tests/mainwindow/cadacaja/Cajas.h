#pragma once

// The walk over every box the user types in: the texts typed, what each
// kind of box makes of them on a workstation of decimal comma and one of
// decimal point, and how one text is typed into a box and what came of it.

#include "platform/database/ClsBaseDatos.h"
#include "support/AvisosGuionados.h"
#include "support/TecleoDePrueba.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QWidget;

namespace cadacaja {

// A workstation: its decimal symbol and its short date.
struct Puesto
{
    const char *nombre;
    const char *decimal;
    const char *corta;
};
extern const Puesto Puestos[2];

// The texts typed into every box (the house's list): whole numbers of 11,
// 14, 15 and 18 digits, no number, an exponent, the two decimal symbols and
// thousands groupings, a negative, zero, a blank, a unit, a date in the
// workstation's order, in the box's own and the other way round, dates of
// two-digit years in either order, a time of day, one that is none and a
// duration past 100 hours; the beginnings of entries of the lists ("3" of
// 30 rows or "30 minutos", "Cust" of "Custom"), which no list completes;
// and an edit with the caret moved on the way. The running month's 13th
// tells day and month apart in any order.
struct TextoTecleado
{
    const char *nombre;
    // What a box that completes nothing holds once it is typed. "{corta}",
    // "{caja}" and "{otro}" stand for the date.
    const char *texto;
    // The keys, with the caret moved among them (prueba::Teclea), where they
    // are not the text: typed so only, never pasted.
    const char *teclas = nullptr;
};
extern const TextoTecleado Textos[];
extern const int CantidadTextos;

// What a kind of box makes of a text, on a workstation of decimal comma and
// day-first dates and on one of decimal point and month-first dates:
//   "x"   refused in Spanish, the caret back in the box, nothing stored;
//   "="   kept as typed (a box bound to a column holds no more than the
//         column keeps: the keys past its length do not enter);
//   "~"   kept as typed, or refused in Spanish (a code looked up: whether
//         one exists is the catalogue's business);
//   "N!"  the value N taken, and a message that says so (a size bounded);
//   "{fecha}" the running month's 13th, "{hoy}" today, "{31/3/21}",
//   "{3/4/31}" and "{4/3/31}" that day, month and two-digit year; anything
//   else the value taken in its reader's plain form (a number as
//   TextoDecimal writes it, a date as yyyy-MM-dd, a time as HH:mm; "" a
//   blank taken as none). A text a table does not name is refused on both.
struct Lectura
{
    const char *texto; // Textos' nombre
    const char *coma;
    const char *punto;
};
using TablaLectura = std::vector<Lectura>;

// Every text kept as typed.
extern const TablaLectura Texto;
// Every text kept as typed or refused in Spanish (a code looked up).
extern const TablaLectura Codigo;
// Every text refused in Spanish (a box that takes no typing in that state).
extern const TablaLectura Rehusado;
// A work order's complement: a code looked up, a blank is 0.
extern const TablaLectura Complemento;
extern const TablaLectura Entero, EnteroNoNegativo, CeldaNoNegativa, Top, Importe, Real, Cantidad,
    FechaFiltro, FechaHoy, FechaRequerida, Duracion, HoraRequerida, Hora;

// The workstation's date of the walk, the running month's 13th.
QDate FechaDePrueba();
// The text typed for a row of Textos on the workstation in force.
QString TextoDe(const TextoTecleado &t);
// What `tabla` expects of the text `i` on the workstation named, in the
// reader's plain form.
QString EsperadoDe(const TablaLectura &tabla, int i, bool coma);

// The text a box shows (a line, a list's line, a multi-line box).
QString TextoDeCaja(const QWidget *caja);
// A window of the walk on screen and active, as the user has it before
// typing in it.
bool MuestraVentana(QWidget *v);

// Readers of the walk's values in their plain forms.
QString DiaISO(const QDateTime &d);
// Digits without the zeros that pad them to a width ("0001" is "1", "0000"
// is "0"); any other text as it is.
QString SinCerosALaIzquierda(const QString &texto);

// One box of a window and how a text typed in it is taken.
struct Caja
{
    QString nombre; // as the inventory names it
    QWidget *widget = nullptr; // where the keys go
    const TablaLectura *tabla = &Texto;
    // Defaults: the text typed or pasted into `widget`; nothing confirmed;
    // the value is what the box shows; the caret comes back to `widget`.
    // What the box shows as it is typed, where `widget` is no box itself (a
    // grid whose cells open a box of their own).
    std::function<QString()> muestra;
    std::function<void(const QString &, prueba::Tecleo)> escribe;
    // What the user does once the text is typed (Enter, a button).
    std::function<void()> confirma;
    // The value taken, in the reader's plain form.
    std::function<QString()> valor;
    // Where the caret stands after a refusal.
    std::function<bool()> enFoco;
    // What is stored: a refusal leaves it as it was.
    std::function<QString()> guardado;
    // Back to where the next text is typed (a box closed, a window opened).
    std::function<void()> repone;
    // Once before its texts: the state in which the user can type in it.
    std::function<void()> prepara;
    // A refusal that moves the caret on, as the window's Part has it (the
    // text stays in the box and the window refuses it again on saving).
    bool focoSigue = false;
    // The form in which a text kept as typed is compared with the value (a
    // number shown with the zeros of its width is the number typed).
    std::function<QString(const QString &)> normaliza;
};

// The boxes of a window opened with its fixture.
struct Recorrido
{
    QString ventana; // as the inventory names it
    std::vector<Caja> cajas;
};

// What a walk row shares: the session, the workstation, the message boxes
// and the fixture every window finds (an order with its start).
struct Contexto
{
    tarvisol::db::ClsBaseDatos &s;
    prueba::AvisosGuionados &avisos;
    const Puesto &puesto;
    QString ot;
    QDateTime inicio;
};

// What came of the texts walked.
struct Cuenta
{
    int tecleados = 0;
    int tomados = 0; // kept exactly
    int rehusados = 0; // refused in Spanish, the caret back
    int acotados = 0; // taken as the nearest allowed, with a message
    int otroValor = 0;
    int sinPalabra = 0; // refused, or not taken, without a word
    Cuenta &operator+=(const Cuenta &o);
};

// Types every text of the list into each box of `r`, key by key and pasted,
// and gives the cases that ended otherwise than the box's table says.
QStringList Recorre(const Recorrido &r, Contexto &c, Cuenta &cuenta);

// The walk's counts, written where TARVISOL_CUENTAS_CAJAS names a file.
void AnotaCuenta(const QString &fila, const Cuenta &c);

// A window of the walk: opens it with its fixture and walks it (calls
// `camina` once it is up, with its boxes).
using Camina = std::function<void(Recorrido &)>;
using Abridor = void (*)(Contexto &, const Camina &);

// Walks a window whose boxes take any text: each shows what was typed.
// `antes`: what the user does first for a box closed to typing to take it.
void Libres(const QString &ventana, QWidget *d, const QStringList &nombres, const Camina &camina,
    const std::function<void()> &antes = {});

// Opens and walks each window in turn, up to the first that fails.
void AbreEnOrden(Contexto &x, const Camina &camina, std::initializer_list<Abridor> abridores);

struct Grupo
{
    const char *nombre; // the walk function's
    Abridor abre;
};
// The windows of the walk, by group.
const std::vector<Grupo> &Grupos();

} // namespace cadacaja
