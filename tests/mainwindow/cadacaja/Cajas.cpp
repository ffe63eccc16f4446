/*
 * Types a fixed list of awkward texts into input boxes and judges whether each box takes, alters
 * or refuses them as its table says. An opening function gathers boxes into a Recorrido and passes
 * it to a callback; Recorre walks such a Recorrido, asking TextoDe for what to type and EsperadoDe
 * for the reading. The tables are keyed by the names in Textos and have one column per
 * workstation. TextoDe and EsperadoDe follow the regional settings in force when called, so these
 * must already match the workstation being tested.
 */
#include "Cajas.h"
#include "Ventanas.h"

#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTextStream>
#include <QtTest>

#include <vector>

namespace cadacaja {

// Recorre picks the table column by comparing the name with "coma"; a workstation of another name
// is read from the punto column.
const Puesto Puestos[2] = { { "coma", ",", "dd/MM/yyyy" }, { "punto", ".", "M/d/yy" } };

// The name is the key the tables are searched by, so renaming a row here without renaming it there
// turns its expected reading into a refusal. Words in braces are replaced by TextoDe. A third
// member gives the keys to press when they differ from the resulting text; such a row is tried
// just once, with the caret moved.
const TextoTecleado Textos[] = {
    { "11 cifras", "99999999999" },
    { "14 cifras", "12345678901234" },
    { "15 cifras", "123456789012345" },
    { "18 cifras", "123456789012345678" },
    { "sin número", "abc" },
    { "exponente", "1e0" },
    { "1,5", "1,5" },
    { "1.5", "1.5" },
    { "1.000", "1.000" },
    { "1,000", "1,000" },
    { "12.500", "12.500" },
    { "negativo", "-3" },
    { "cero", "0" },
    { "vacío", "" },
    { "con unidad", "3 hs" },
    { "fecha en el orden del puesto", "{corta}" },
    { "fecha como la escribe la caja", "{caja}" },
    { "fecha al revés", "{otro}" },
    { "31/3/21", "31/3/21" },
    { "3/4/31", "3/4/31" },
    { "hora", "10:30" },
    { "hora que no es", "25:00" },
    { "100:30", "100:30" },
    { "comienzo de 30", "3" },
    { "comienzo de Custom", "Cust" },
    // The caret moved after two digits, where the time boxes complete them.
    { "12, End y 45", "1245", "12{End}45" },
};
// Derived from the array, so a new row is walked without further change; it is also the upper
// bound of the index EsperadoDe takes.
const int CantidadTextos = int(sizeof(Textos) / sizeof(Textos[0]));

namespace {

// Every text of the list, each read the same on both workstations.
TablaLectura Todos(const char *lectura)
{
    // The table keeps the pointer and not a copy of the characters, so the argument must outlive
    // it, as a literal does.
    TablaLectura t;
    for (const TextoTecleado &x : Textos)
        t.push_back({ x.nombre, lectura, lectura });
    return t;
}

} // namespace

// "=" means the box must take the text without a notice, exactly as typed once cut to the box's
// length and normalised.
const TablaLectura Texto = Todos("=");
// "~" accepts either outcome: a proper refusal, or the text taken unchanged. Silently taking
// another value still fails.
const TablaLectura Codigo = Todos("~");
// "x" is also what an unlisted text gets, so this equals an empty table, spelled out.
const TablaLectura Rehusado = Todos("x");
// Reads like Codigo except for the blank, which must come out as "0" on both workstations. It is
// filled by a lambda so that the table can stay const.
const TablaLectura Complemento = [] {
    TablaLectura t = Todos("~");
    for (Lectura &l : t)
        if (qstrcmp(l.texto, "vacío") == 0)
            l.coma = l.punto = "0";
    return t;
}();

// A whole count of an INTEGER column, its sign kept (the schedule's
// interval); a blank is refused.
const TablaLectura Entero = { { "1.000", "x", "1" }, { "1,000", "1", "x" },
    { "negativo", "-3", "-3" }, { "cero", "0", "0" },
    { "comienzo de 30", "3", "3" }, { "12, End y 45", "1245", "1245" } };
// A count from zero up (the schedule's repetitions): a blank counts none.
const TablaLectura EnteroNoNegativo = { { "1.000", "x", "1" }, { "1,000", "1", "x" },
    { "cero", "0", "0" }, { "vacío", "0", "0" },
    { "comienzo de 30", "3", "3" }, { "12, End y 45", "1245", "1245" } };
// A repetition's number in the schedule grid: a blank cell is refused.
const TablaLectura CeldaNoNegativa = { { "1.000", "x", "1" }, { "1,000", "1", "x" },
    { "cero", "0", "0" }, { "comienzo de 30", "3", "3" }, { "12, End y 45", "1245", "1245" } };
// The lists' row limit: a blank or 0 asks for none ("").
const TablaLectura Top = { { "1.000", "x", "1" }, { "1,000", "1", "x" }, { "cero", "", "" },
    { "vacío", "", "" }, { "comienzo de 30", "3", "3" }, { "12, End y 45", "1245", "1245" } };
// An amount of a NUMERIC(19,4) column.
const TablaLectura Importe = { { "11 cifras", "99999999999", "99999999999" },
    { "14 cifras", "12345678901234", "12345678901234" },
    { "15 cifras", "123456789012345", "123456789012345" }, { "1,5", "1.5", "1.5" },
    { "1.5", "1.5", "1.5" }, { "1.000", "x", "1" }, { "1,000", "1", "x" },
    { "12.500", "x", "12.5" }, { "negativo", "-3", "-3" }, { "cero", "0", "0" },
    { "vacío", "", "" }, { "comienzo de 30", "3", "3" }, { "12, End y 45", "1245", "1245" } };
// A figure of a floating column (REAL): what a double tells apart, up to
// fifteen whole digits.
const TablaLectura Real = { { "11 cifras", "99999999999", "99999999999" },
    { "14 cifras", "12345678901234", "12345678901234" },
    { "15 cifras", "123456789012345", "123456789012345" }, { "1,5", "1.5", "1.5" },
    { "1.5", "1.5", "1.5" }, { "1.000", "x", "1" }, { "1,000", "1", "x" },
    { "12.500", "x", "12.5" }, { "negativo", "-3", "-3" }, { "cero", "0", "0" },
    { "vacío", "", "" }, { "comienzo de 30", "3", "3" }, { "12, End y 45", "1245", "1245" } };
// A quantity of a NUMERIC(18,4) column.
const TablaLectura Cantidad = { { "11 cifras", "99999999999", "99999999999" },
    { "14 cifras", "12345678901234", "12345678901234" }, { "1,5", "1.5", "1.5" },
    { "1.5", "1.5", "1.5" }, { "1.000", "x", "1" }, { "1,000", "1", "x" },
    { "12.500", "x", "12.5" }, { "negativo", "-3", "-3" }, { "cero", "0", "0" },
    { "vacío", "0", "0" }, { "comienzo de 30", "3", "3" }, { "12, End y 45", "1245", "1245" } };
// A date a list is filtered by: a blank filters nothing.
const TablaLectura FechaFiltro
    = { { "vacío", "", "" }, { "fecha en el orden del puesto", "{fecha}", "{fecha}" },
          { "fecha como la escribe la caja", "{fecha}", "{fecha}" },
          { "31/3/21", "{31/3/21}", "x" }, { "3/4/31", "{3/4/31}", "{4/3/31}" } };
// A date that a blank box takes as today.
const TablaLectura FechaHoy
    = { { "vacío", "{hoy}", "{hoy}" }, { "fecha en el orden del puesto", "{fecha}", "{fecha}" },
          { "fecha como la escribe la caja", "{fecha}", "{fecha}" },
          { "31/3/21", "{31/3/21}", "x" }, { "3/4/31", "{3/4/31}", "{4/3/31}" } };
// A date that must be given.
const TablaLectura FechaRequerida = { { "fecha en el orden del puesto", "{fecha}", "{fecha}" },
    { "fecha como la escribe la caja", "{fecha}", "{fecha}" }, { "31/3/21", "{31/3/21}", "x" },
    { "3/4/31", "{3/4/31}", "{4/3/31}" } };
// A task's time in minutes (hours, or hours and minutes): a blank is none,
// a time below zero or past the most the column keeps is refused.
const TablaLectura Duracion = { { "11 cifras", "5999999999940", "5999999999940" },
    { "14 cifras", "740740734074040", "740740734074040" }, { "1,5", "90", "90" },
    { "1.5", "90", "90" }, { "1.000", "x", "60" }, { "1,000", "60", "x" }, { "12.500", "x", "750" },
    { "cero", "0", "0" }, { "vacío", "0", "0" }, { "hora", "630", "630" },
    { "hora que no es", "1500", "1500" }, { "100:30", "6030", "6030" },
    { "comienzo de 30", "180", "180" },
    // The caret moved after the completion of "12" keeps its ":": 12:0045.
    { "12, End y 45", "765", "765" } };
// A time of day that must be given.
const TablaLectura HoraRequerida = { { "hora", "10:30", "10:30" } };
// A time of day, "H:mm"; a blank is none.
const TablaLectura Hora = { { "vacío", "", "" }, { "hora", "10:30", "10:30" } };

// Day 13 exists in every month and cannot be a month itself, so a date read in the wrong order
// fails instead of passing as another date. Typed backwards on a day-first workstation, 13 May
// becomes 05/13, and there is no month 13.
QDate FechaDePrueba()
{
    const QDate hoy = QDate::currentDate();
    return QDate(hoy.year(), hoy.month(), 13);
}

// A placeholder counts only when it is the whole text; anything else is typed literally. The date
// ones are worked out on each call from the current regional settings, so the same row yields
// different keys on each workstation.
QString TextoDe(const TextoTecleado &t)
{
    const QDate d = FechaDePrueba();
    const QString texto = QString::fromUtf8(t.texto);
    if (texto == QLatin1String("{corta}"))
        return ModGlobal::FormateaFechaCorta(d, ModGlobal::Regional().FechaCorta);
    if (texto == QLatin1String("{caja}"))
        return ModGlobal::TextoFechaCaja(d);
    if (texto == QLatin1String("{otro}")) {
        // Day and month the other way round, the year in four digits.
        const bool diaPrimero = ModGlobal::OrdenFechaCorta() == ModGlobal::OrdenFecha::DiaMesAnio;
        // Picks the order opposite to the workstation's. The date tables have no row for this
        // text, so they expect it to be refused.
        return d.toString(diaPrimero ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("dd/MM/yyyy"));
    }
    return texto;
}

// Looks up the reading of text i, which must be below CantidadTextos, and turns date placeholders
// into ISO text. In Entero, "1.000" gives "x" with coma and "1" with punto, while "abc" has no row
// and gives "x". The marks "=", "~", "x" and a final "!" pass through untouched for Recorre to
// interpret.
QString EsperadoDe(const TablaLectura &tabla, int i, bool coma)
{
    // A refusal is the default, so a table lists just the texts its box must accept or treat
    // specially.
    const char *esperado = "x";
    for (const Lectura &l : tabla) {
        // Compares the characters, not the pointers. The first matching row wins, so a repeated
        // name further down has no effect.
        if (qstrcmp(l.texto, Textos[i].nombre) == 0) {
            esperado = coma ? l.coma : l.punto;
            break;
        }
    }
    const QString e = QString::fromUtf8(esperado);
    // ISO form makes the comparison independent of how the workstation writes dates; a box walked
    // with these tables must report its value in that form.
    if (e == QLatin1String("{fecha}"))
        return FechaDePrueba().toString(Qt::ISODate);
    if (e == QLatin1String("{hoy}"))
        return QDate::currentDate().toString(Qt::ISODate);
    // A two-digit year in the century the program puts it in.
    if (e == QLatin1String("{31/3/21}"))
        return QDate(ModGlobal::AnioCompleto(21), 3, 31).toString(Qt::ISODate);
    if (e == QLatin1String("{3/4/31}"))
        return QDate(ModGlobal::AnioCompleto(31), 4, 3).toString(Qt::ISODate);
    // The text 3/4/31 read month first is the 4th of March; the branch above is the same text read
    // day first, the 3rd of April.
    if (e == QLatin1String("{4/3/31}"))
        return QDate(ModGlobal::AnioCompleto(31), 3, 4).toString(Qt::ISODate);
    return e;
}

// Gives the visible text, not the value behind it. QPlainTextEdit does not derive from QTextEdit,
// so both need their own test. A widget of any other class yields an empty string, and its Caja
// then needs its own muestra.
QString TextoDeCaja(const QWidget *caja)
{
    if (const auto *l = qobject_cast<const QLineEdit *>(caja))
        return l->text();
    if (const auto *c = qobject_cast<const QComboBox *>(caja))
        return c->currentText();
    if (const auto *p = qobject_cast<const QPlainTextEdit *>(caja))
        return p->toPlainText();
    if (const auto *t = qobject_cast<const QTextEdit *>(caja))
        return t->toPlainText();
    return QString();
}

namespace {

// Largest text the box holds; a multi-line box holds any.
int LargoDe(const QWidget *caja)
{
    if (const auto *l = qobject_cast<const QLineEdit *>(caja))
        return l->maxLength();
    // A combo that is not editable has no line edit, and falls through to the unlimited answer.
    if (const auto *c = qobject_cast<const QComboBox *>(caja); c && c->lineEdit())
        return c->lineEdit()->maxLength();
    // Negative means no limit; Recorre cuts the text for zero or more, so 0 would be a real
    // length.
    return -1;
}

// Sets the text directly, without key events, to give an attempt its starting content. The line
// edit is sought through the widget that receives the keys, which need not be the box itself.
// Other kinds of widget are left as they are.
void PonTexto(QWidget *caja, const QString &texto)
{
    if (auto *l = qobject_cast<QLineEdit *>(prueba::ReceptorDeTeclas(caja)))
        l->setText(texto);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(caja))
        p->setPlainText(texto);
    else if (auto *t = qobject_cast<QTextEdit *>(caja))
        t->setPlainText(texto);
}

} // namespace

// Builds one Caja per object name with its own way of typing, leaves the other fields at their
// defaults, and hands the lot to camina. A window that does not become active or a name not found
// ends the function before camina runs; the failure is recorded in the test, not returned.
void Libres(const QString &ventana, QWidget *d, const QStringList &nombres, const Camina &camina,
    const std::function<void()> &antes)
{
    QVERIFY(MuestraVentana(d));
    Recorrido r;
    r.ventana = ventana;
    for (const QString &n : nombres) {
        auto *w = d->findChild<QWidget *>(n);
        QVERIFY2(w, qPrintable(n));
        Caja c;
        c.nombre = n;
        // The lambda is called after this loop has moved on, so it holds its own copies of the
        // pointer and of antes.
        c.widget = w;
        // Before each text, whenever the box is closed to typing again.
        c.escribe = [w, antes](const QString &texto, prueba::Tecleo modo) {
            // Checked at each text and not once, because handling one text may disable the box for
            // the next.
            if (antes && !w->isEnabled())
                antes();
            prueba::Escribe(w, texto, modo);
        };
        r.cajas.push_back(c);
    }
    camina(r);
}

// A failed QVERIFY leaves just the function it stands in, so an opener returns here normally even
// after failing. Asking QTest stops the remaining openers from running on a broken state.
void AbreEnOrden(Contexto &x, const Camina &camina, std::initializer_list<Abridor> abridores)
{
    for (const Abridor abre : abridores) {
        abre(x, camina);
        if (QTest::currentTestFailed())
            return;
    }
}

// Keyboard focus requires an active window, and Recorre counts a refusal as good only if the box
// has the focus. Callers must therefore check the result, which is false when activation does not
// come in QTest's default wait.
bool MuestraVentana(QWidget *v)
{
    v->show();
    v->activateWindow();
    return QTest::qWaitForWindowActive(v);
}

// Touches texts made up of digits alone: "007" becomes "7", while "1e0", "-03" and the empty text
// come back unchanged.
QString SinCerosALaIzquierda(const QString &texto)
{
    // The lookahead demands a digit after the zeros removed, so "000" keeps its last one and
    // becomes "0" instead of nothing.
    static const QRegularExpression ceros(QStringLiteral("^0+(?=[0-9])"));
    static const QRegularExpression cifras(QStringLiteral("^[0-9]+$"));
    return cifras.match(texto).hasMatch() ? QString(texto).remove(ceros) : texto;
}

// Drops the time of day. An invalid date gives a phrase of its own, because Qt would return an
// empty string, which tables such as FechaFiltro use for a blank.
QString DiaISO(const QDateTime &d)
{
    return d.isValid() ? d.date().toString(Qt::ISODate) : QStringLiteral("(no es fecha)");
}

// Recorre adds one to tecleados and one to exactly one of the other five for each attempt, so
// those five add up to tecleados; summing all six here keeps that true. A new counter must be
// added here too.
Cuenta &Cuenta::operator+=(const Cuenta &o)
{
    tecleados += o.tecleados;
    tomados += o.tomados;
    rehusados += o.rehusados;
    acotados += o.acotados;
    otroValor += o.otroValor;
    sinPalabra += o.sinPalabra;
    return *this;
}

// Tries every text in every box and returns one message per failed attempt; an empty list means
// all went well. Counts are added to cuenta without clearing it, so one Cuenta can gather several
// walks. Texts are both typed and pasted, save the one with its own keys: 25 x 2 + 1 = 51 attempts
// per box.
QStringList Recorre(const Recorrido &r, Contexto &c, Cuenta &cuenta)
{
    QStringList fallas;
    const bool coma = QLatin1String(c.puesto.nombre) == QLatin1String("coma");
    for (const Caja &caja : r.cajas) {
        QWidget *w = caja.widget;
        // Each function a Caja leaves empty gets a default that works on the widget directly. The
        // value read falls back to the text shown, so a box whose stored value differs from its
        // text must supply valor.
        const auto escribe = caja.escribe
            ? caja.escribe
            : std::function<void(const QString &, prueba::Tecleo)>(
                [w](const QString &t, prueba::Tecleo m) { prueba::Escribe(w, t, m); });
        const auto muestra = caja.muestra
            ? caja.muestra
            : std::function<QString()>([w] { return TextoDeCaja(w); });
        const auto valor = caja.valor ? caja.valor : muestra;
        // Focus may come back a little after the notice closes, so the default waits up to half a
        // second for the widget that receives the keys.
        const auto enFoco = caja.enFoco ? caja.enFoco : std::function<bool()>([w] {
            QWidget *r = prueba::ReceptorDeTeclas(w);
            return QTest::qWaitFor([r] { return r->hasFocus(); }, 500);
        });
        // Runs before the original text is read, so what it puts in the box becomes the content
        // restored before each attempt.
        if (caja.prepara)
            caja.prepara();
        // What the box held: put back once it is walked, so that no text of
        // it stays for the next box (a filter read with every list).
        const QString original = TextoDeCaja(w);
        QElapsedTimer reloj;
        reloj.start();
        for (int i = 0; i < CantidadTextos; ++i) {
            const QString texto = TextoDe(Textos[i]);
            const QString lectura = EsperadoDe(*caja.tabla, i, coma);
            // A box holds what its column keeps: the keys past its length
            // do not enter, which the user sees as he types.
            const int largo = LargoDe(w);
            // The text is cut first and normalised afterwards, as the box would receive it. In a
            // box of ten characters "99999999999" is expected as ten nines. This is what "=" and
            // "~" compare with.
            const QString cabe = caja.normaliza
                ? caja.normaliza(largo >= 0 ? texto.left(largo) : texto)
                : (largo >= 0 ? texto.left(largo) : texto);
            // Keys and resulting text are kept apart: "12{End}45" is pressed, while "1245" is what
            // a plain box should show.
            const QString teclas
                = Textos[i].teclas ? QString::fromUtf8(Textos[i].teclas) : texto;
            const auto modos = Textos[i].teclas
                ? std::vector<prueba::Tecleo> { prueba::Tecleo::MoviendoCursor }
                : std::vector<prueba::Tecleo> { prueba::Tecleo::Teclas, prueba::Tecleo::Pegado };
            for (const prueba::Tecleo modo : modos) {
                // Each text is typed over what the box held, as a user
                // types over a value already there.
                PonTexto(w, original);
                // A copy for each mode, since the judging below rewrites it and the next mode
                // needs the original mark.
                QString esperado = lectura;
                const QString caso
                    = QStringLiteral("%1 %2, %3, %4 «%5»: ")
                          .arg(r.ventana, caja.nombre, QLatin1String(c.puesto.nombre),
                              QLatin1String(prueba::NombreTecleo(modo)), teclas);
                ++cuenta.tecleados;
                // Emptied before typing, so that a notice found later belongs to this attempt and
                // not to an earlier one.
                c.avisos.mostrados.clear();
                const QString antes = caja.guardado ? caja.guardado() : QString();
                escribe(teclas, modo);
                // Lets reactions queued by the keys run before the box is looked at.
                QCoreApplication::processEvents();
                const bool depura = qEnvironmentVariable("TARVISOL_DEPURA_CAJAS") == caja.nombre;
                if (depura)
                    qInfo().noquote()
                        << caso << "escrito:" << muestra() << "foco:"
                        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                        : QString());
                bool enTecla = false;
                bool mensaje = false;
                bool foco = false;
                QString tomado;
                QString aviso;
                // An empty text is left out because an empty box is then the right result. A box
                // that is no longer visible is left out too, and judged by what confirma brings
                // about.
                if (!texto.isEmpty() && w->isVisible() && muestra().isEmpty()) {
                    // None of its keys entered: refused where it was typed.
                    enTecla = true;
                    foco = prueba::ReceptorDeTeclas(w)->hasFocus();
                } else {
                    // Confirming is what makes the box give its verdict; it is skipped when no key
                    // entered, as there is nothing to confirm.
                    if (caja.confirma)
                        caja.confirma();
                    if (!c.avisos.mostrados.isEmpty()) {
                        mensaje = true;
                        aviso = c.avisos.mostrados.first().texto;
                        // A Caja with focoSigue set is taken as focused without looking, which
                        // also saves the wait.
                        foco = caja.focoSigue || enFoco();
                        // After a notice the value matters just for a reading ending in "!", where
                        // the box warns but still takes a limited value. Otherwise tomado stays
                        // empty.
                        if (esperado.endsWith(QLatin1Char('!')))
                            tomado = valor();
                    } else {
                        tomado = valor();
                    }
                }
                const QString despues = caja.guardado ? caja.guardado() : QString();
                if (depura)
                    qInfo().noquote()
                        << caso << "aviso:" << aviso << "tomado:" << tomado << "foco:" << foco;
                // A good refusal needs three things: a sign of it, the focus in the box, and
                // nothing stored. Without guardado both texts are empty, so the last condition
                // holds by itself.
                const bool rehusadoBien = (enTecla || mensaje) && foco && despues == antes;
                bool bien = false;
                bool acotado = false;
                if (esperado == QLatin1String("x")) {
                    bien = rehusadoBien;
                } else if (esperado == QLatin1String("~")) {
                    // The mark is replaced by the text itself, so that a failure message shows
                    // what was expected.
                    bien = rehusadoBien || (!enTecla && !mensaje && tomado == cabe);
                    esperado = cabe;
                } else if (esperado.endsWith(QLatin1Char('!'))) {
                    // With the reading "99!", for example, there must be a notice and the value
                    // must be 99; where the focus ends is not judged here.
                    esperado.chop(1);
                    acotado = true;
                    bien = mensaje && tomado == esperado;
                } else {
                    if (esperado == QLatin1String("="))
                        esperado = cabe;
                    // Any notice fails the attempt here, even if the value read is right.
                    bien = !enTecla && !mensaje && tomado == esperado;
                }
                if (bien) {
                    if (acotado)
                        ++cuenta.acotados;
                    else if (enTecla || mensaje)
                        ++cuenta.rehusados;
                    else
                        ++cuenta.tomados;
                } else if (mensaje && !foco) {
                    // The order of these branches decides the message: a lost focus or a stored
                    // value is reported before the general case of a refusal where a value was
                    // expected.
                    fallas << caso
                            + QStringLiteral("rehusado («%1») sin volver a la caja").arg(aviso);
                    ++cuenta.otroValor;
                } else if (mensaje && despues != antes) {
                    fallas << caso
                            + QStringLiteral("rehusado («%1») pero se guardó «%2»")
                                  .arg(aviso, despues);
                    ++cuenta.otroValor;
                } else if (enTecla && !foco) {
                    fallas << caso + QStringLiteral("ninguna tecla entró y la caja perdió el foco");
                    ++cuenta.sinPalabra;
                } else if (mensaje || enTecla) {
                    fallas << caso
                            + QStringLiteral("rehusado («%1») en vez de tomar «%2»")
                                  .arg(enTecla ? QStringLiteral("ninguna tecla entró") : aviso,
                                      esperado);
                    ++cuenta.otroValor;
                } else if (caja.guardado && despues == antes && tomado != esperado) {
                    // Neither a notice nor a change in what is stored: the user would not learn
                    // that the text was ignored. This can be told apart only for a Caja with
                    // guardado; the others fall into the last branch.
                    fallas << caso
                            + QStringLiteral("nada se tomó ni se dijo (quedó «%1»; se esperaba %2)")
                                  .arg(despues,
                                      esperado == QLatin1String("x")
                                          ? QStringLiteral("un rechazo")
                                          : QStringLiteral("«%1»").arg(esperado));
                    ++cuenta.sinPalabra;
                } else {
                    fallas << caso
                            + (esperado == QLatin1String("x")
                                    ? QStringLiteral("se tomó «%1» en vez de rehusarlo").arg(tomado)
                                    : QStringLiteral("se tomó «%1» en vez de «%2»")
                                          .arg(tomado, esperado));
                    ++cuenta.otroValor;
                }
                // Runs after failed attempts as well, so one bad text does not alter the starting
                // point of the next.
                if (caja.repone)
                    caja.repone();
            }
        }
        PonTexto(w, original);
        if (qEnvironmentVariableIsSet("TARVISOL_TIEMPOS_CAJAS"))
            qInfo().noquote() << r.ventana << caja.nombre << reloj.elapsed() << "ms";
    }
    return fallas;
}

// Built on the first call and kept for the whole run, so the returned reference stays valid and
// nothing depends on the order in which globals are initialised. A new group of windows needs an
// entry here.
const std::vector<Grupo> &Grupos()
{
    static const std::vector<Grupo> g = {
        { "Principal", AbrePrincipal },
        { "PrincipalTareas", AbrePrincipalTareas },
        { "Ciclo", AbreCiclo },
        { "DialogosTareas", AbreDialogosTareas },
        { "Notas", AbreNotas },
        { "Calendario", AbreCalendario },
        { "Compartidos", AbreCompartidos },
        { "Preguntas", AbrePreguntasDelPrograma },
    };
    return g;
}

// Appends one tab-separated line, so successive calls add up in the same file. If the variable is
// unset or the file cannot be opened it does nothing, and the test result is not affected.
void AnotaCuenta(const QString &fila, const Cuenta &c)
{
    const QString ruta = qEnvironmentVariable("TARVISOL_CUENTAS_CAJAS");
    if (ruta.isEmpty())
        return;
    QFile f(ruta);
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    // The unnamed stream is destroyed at the end of this statement, which flushes the line while
    // the file is still open. The columns follow the order used in operator+=.
    QTextStream(&f) << fila << '\t' << c.tecleados << '\t' << c.tomados << '\t' << c.rehusados
                    << '\t' << c.acotados << '\t' << c.otroValor << '\t' << c.sinPalabra << '\n';
}

} // namespace cadacaja
