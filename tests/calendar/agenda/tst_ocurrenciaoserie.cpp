/*
 * Exercises the window that asks whether an action is meant for one event or its whole series, and
 * the two functions that turn the answer into the event to open or delete. The window is driven
 * alone with keys and mouse, then through the modal callable that Pregunta returns. The two
 * functions receive a scripted callable instead, so their rules are checked without a window. The
 * answer is an optional bool: true for this event, false for the series, empty when cancelled.
 * Serie provides the recurring events, held in a fake storage.
 */
#include "support/ControlesDePrueba.h"
#include "calendar/agenda/OcurrenciaOSerie.h"
#include "calendar/agenda/frmOccurrenceSeriesChooser.h"
#include "platform/calendar/CalendarRecurrence.h"
#include "platform/calendar/ProveedorFalso.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::calendar;
using tarvisol::agenda::frmOccurrenceSeriesChooser;

namespace {

using prueba::hijo;

// Looks for a label first and then for a button, so one helper reads both the descriptive texts
// and the option captions by object name.
QString texto(QWidget &w, const char *nombre)
{
    if (auto *l = w.findChild<QLabel *>(QString::fromLatin1(nombre)))
        return l->text();
    return hijo<QAbstractButton>(w, nombre)->text();
}

// A click on an option's circle (a click beyond its text does nothing).
void marca(QRadioButton *opcion)
{
    // Aims 8 pixels from the left edge at mid-height; the default click in the middle of the
    // widget could land beyond a short caption.
    QTest::mouseClick(opcion, Qt::LeftButton, {}, QPoint(8, opcion->height() / 2));
}

// A weekly series on Tuesdays with one changed Tuesday, in the fake storage.
struct Serie
{
    Serie()
    {
        CalendarEvent m;
        m.Subject = QStringLiteral("Ronda semanal");
        CalendarRecurrencePattern p;
        p.EventStartTime = QTime(9, 0);
        p.EventDuration = 60;
        p.PatternStartDate = QDate(2026, 3, 3);
        p.Options.Type = RecurrenceType::Weekly;
        p.Options.weekly.DayOfWeekMask = DayMask::Tuesday;
        // The stored master and its pattern are used from here on: maestro finds the event, and
        // the event gives the key of its pattern. The occurrences are worked out from those stored
        // values, not from m and p.
        maestro = proveedor.agregaSerie(m, p);
        patron = proveedor.eventos[maestro].RecurrencePatternID;
        // Monday 9 March to Monday 16 March 2026 holds a single Tuesday, so the first occurrence
        // found is that of 10 March, a week after the series starts.
        const auto ocurrencias = occurrencesInRange(proveedor.eventos[maestro],
            proveedor.patrones[patron], QDateTime(QDate(2026, 3, 9), QTime(0, 0)),
            QDateTime(QDate(2026, 3, 16), QTime(0, 0)));
        ocurrencia = ocurrencias.value(0);
        // Starts from the 10 March occurrence, so the tests can pick the same Tuesday in its
        // regular and in its changed form.
        CalendarEvent ex = ocurrencia;
        ex.MakeException();
        ex.Subject = QStringLiteral("Ronda cambiada");
        excepcion = proveedor.agrega(ex);
    }
    prueba::ProveedorFalso proveedor;
    // The int fields are keys into the storage: maestro and excepcion into its events, patron into
    // its patterns.
    int maestro = 0;
    int patron = 0;
    // Kept as a whole event and not as a key, because it is calculated from the pattern and is not
    // added to the storage.
    CalendarEvent ocurrencia;
    int excepcion = 0;
};

} // namespace

class TstOcurrenciaOSerie : public QObject
{
    Q_OBJECT

private slots:
    void textosDeLaVentana_data();
    void textosDeLaVentana();
    void conTeclado();
    void conRaton();
    void cierreSinRespuesta();
    void preguntaModal();
    void abrirEvento_data();
    void abrirEvento();
    void eliminarEvento_data();
    void eliminarEvento();
};

// Each row lists its four texts in the order the test reads them: description, question, option
// for the event, option for the series. An empty subject still leaves its quotes in the
// description.
void TstOcurrenciaOSerie::textosDeLaVentana_data()
{
    QTest::addColumn<bool>("borrar");
    QTest::addColumn<QString>("asunto");
    QTest::addColumn<QStringList>("textos");
    QTest::newRow("abrir") << false << "Ronda"
                           << QStringList { "'Ronda' es un evento recurrente.",
                                  "Quiere abrir solo este evento o la serie?",
                                  "Abrir Evento actual", "Abrir la Serie" };
    QTest::newRow("borrar") << true << "Ronda"
                            << QStringList { "'Ronda' es un evento recurrente.",
                                   "Quiere Borrar solo este evento o la serie?",
                                   "Borrar solo este evento", "Borrar toda la serie" };
    QTest::newRow("sin asunto") << false << ""
                                << QStringList { "'' es un evento recurrente.",
                                       "Quiere abrir solo este evento o la serie?",
                                       "Abrir Evento actual", "Abrir la Serie" };
}

// Every showing takes its wording from the delete flag, so one window asked
// first to delete and then to open shows the opening texts.
void TstOcurrenciaOSerie::textosDeLaVentana()
{
    QFETCH(bool, borrar);
    QFETCH(QString, asunto);
    QFETCH(QStringList, textos);
    frmOccurrenceSeriesChooser v;
    QCOMPARE(v.windowTitle(), QStringLiteral("Aviso al operador"));
    // The opposite wording is shown first, so texts filled in only once would be caught by the
    // comparison below.
    v.m_bDeleteRequest = !borrar;
    v.show();
    v.hide();
    // The flag and the subject are set while the window is hidden, since it is the next showing
    // that has to pick them up.
    v.m_bDeleteRequest = borrar;
    v.m_strEventSubject = asunto;
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QCOMPARE((QStringList { texto(v, "txtDescription"), texto(v, "txtAction"),
                 texto(v, "optOccurrence"), texto(v, "optSeries") }),
        textos);
    QVERIFY(hijo<QRadioButton>(v, "optOccurrence")->isChecked());
    const QString carpeta = QStringLiteral(TARVISOL_CAPTURAS);
    // mkpath also succeeds when the folder already exists, so the rows can share it.
    QVERIFY(QDir().mkpath(carpeta));
    // The row name becomes part of the file name with its spaces replaced, so "sin asunto" ends in
    // _sin_asunto.png and no row overwrites another's picture.
    const QString archivo = carpeta
        + QStringLiteral("/frmOccurrenceSeriesChooser_%1.png")
              .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
    QVERIFY(v.grab().save(archivo));
    v.close();
}

// With the keyboard: the arrow moves to the series, Tab reaches OK and the
// space bar presses it.
void TstOcurrenciaOSerie::conTeclado()
{
    frmOccurrenceSeriesChooser v;
    v.m_strEventSubject = QStringLiteral("Ronda");
    v.show();
    // Being exposed is not enough here: QApplication::focusWidget(), used below, gives null while
    // no window of the program is active.
    QVERIFY(QTest::qWaitForWindowActive(&v));
    auto *ocurrencia = hijo<QRadioButton>(v, "optOccurrence");
    auto *serie = hijo<QRadioButton>(v, "optSeries");
    auto *ok = hijo<QPushButton>(v, "btnOK");
    ocurrencia->setFocus();
    // Among exclusive radio buttons an arrow key moves the focus and the check mark together, so
    // no click is needed to choose the series.
    QTest::keyClick(ocurrencia, Qt::Key_Down);
    QVERIFY(serie->isChecked());
    // Enter presses no button: neither is the window's default.
    QTest::keyClick(serie, Qt::Key_Return);
    QVERIFY(v.isVisible());
    // The focus is on the series option after the arrow, and a single Tab from there must reach
    // OK.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ok);
    QTest::keyClick(ok, Qt::Key_Space);
    QVERIFY(!v.isVisible());
    // Two fields carry the result: m_bOK says that there is an answer, and m_bOcurrence says which
    // one, false being the series.
    QVERIFY(v.m_bOK);
    QVERIFY(!v.m_bOcurrence);
}

// With the mouse: the series preselected, the user clicks the event alone
// and OK; a later showing with Cancelar gives no answer.
void TstOcurrenciaOSerie::conRaton()
{
    frmOccurrenceSeriesChooser v;
    // The field works in both directions: set before showing, it preselects an option, and after
    // OK it holds the user's choice. Here it goes in as false and comes back as true.
    v.m_bOcurrence = false;
    v.m_bDeleteRequest = true;
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QVERIFY(hijo<QRadioButton>(v, "optSeries")->isChecked());
    marca(hijo<QRadioButton>(v, "optOccurrence"));
    QTest::mouseClick(hijo<QPushButton>(v, "btnOK"), Qt::LeftButton);
    QVERIFY(v.m_bOK);
    QVERIFY(v.m_bOcurrence);

    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // A new showing has to clear the answer of the previous one; otherwise the true left by the
    // first OK would still stand after Cancelar.
    QVERIFY(!v.m_bOK);
    QTest::mouseClick(hijo<QPushButton>(v, "btnCancel"), Qt::LeftButton);
    QVERIFY(!v.isVisible());
    QVERIFY(!v.m_bOK);
}

// Closing the window (close box or Esc) is no answer.
void TstOcurrenciaOSerie::cierreSinRespuesta()
{
    frmOccurrenceSeriesChooser v;
    v.show();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    QTest::keyClick(&v, Qt::Key_Escape);
    QVERIFY(!v.isVisible());
    QVERIFY(!v.m_bOK);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.close();
    QVERIFY(!v.m_bOK);
}

// The question as the callers use it: modal, answered with the mouse.
void TstOcurrenciaOSerie::preguntaModal()
{
    // The returned callable takes the subject and the delete flag, just like the scripted answers
    // given to EventoAAbrir and EventoAEliminar further down.
    const auto pregunta = frmOccurrenceSeriesChooser::Pregunta(nullptr);
    QStringList vistos;
    // Queued before the question is asked, because the call blocks until the window closes; the
    // timer fires inside the modal loop and plays the user.
    QTimer::singleShot(0, [&] {
        auto *v = qobject_cast<frmOccurrenceSeriesChooser *>(QApplication::activeModalWidget());
        QVERIFY(v);
        QVERIFY(QTest::qWaitForWindowExposed(v));
        vistos << texto(*v, "txtDescription") << texto(*v, "optSeries");
        marca(hijo<QRadioButton>(*v, "optSeries"));
        QTest::mouseClick(hijo<QPushButton>(*v, "btnOK"), Qt::LeftButton);
    });
    // The optional holding false means the series, while the empty one expected after Cancelar
    // means no answer. Callers must therefore test for a value before reading it.
    QCOMPARE(pregunta(QStringLiteral("Ronda"), true), std::optional<bool>(false));
    QCOMPARE(vistos, (QStringList { "'Ronda' es un evento recurrente.", "Borrar toda la serie" }));

    QTimer::singleShot(0, [] {
        auto *v = QApplication::activeModalWidget();
        QVERIFY(v);
        QTest::mouseClick(hijo<QPushButton>(*v, "btnCancel"), Qt::LeftButton);
    });
    QCOMPARE(pregunta(QStringLiteral("Ronda"), false), std::optional<bool>());
}

void TstOcurrenciaOSerie::abrirEvento_data()
{
    QTest::addColumn<QString>("picado");
    QTest::addColumn<QString>("respuesta"); // "", "este", "serie"
    QTest::addColumn<bool>("pregunta");
    QTest::addColumn<QString>("abierto"); // "", "maestro", "ocurrencia", "excepcion", "simple"
    QTest::newRow("simple sin pregunta") << "simple"
                                         << "" << false << "simple";
    QTest::newRow("ocurrencia sola") << "ocurrencia"
                                     << "este" << true << "ocurrencia";
    QTest::newRow("ocurrencia serie") << "ocurrencia"
                                      << "serie" << true << "maestro";
    QTest::newRow("excepcion sola") << "excepcion"
                                    << "este" << true << "excepcion";
    QTest::newRow("excepcion serie") << "excepcion"
                                     << "serie" << true << "maestro";
    // Opening asks about the master too, and even the answer "este" gives the master back.
    // Deleting, in contrast, takes a picked master without asking.
    QTest::newRow("maestro") << "maestro"
                             << "este" << true << "maestro";
    QTest::newRow("cancelada") << "ocurrencia"
                               << "" << true << "";
}

// Opening a recurring event asks (open wording) and gives the series'
// master or the event picked; a single event opens without a question.
void TstOcurrenciaOSerie::abrirEvento()
{
    QFETCH(QString, picado);
    QFETCH(QString, respuesta);
    QFETCH(bool, pregunta);
    QFETCH(QString, abierto);
    Serie s;
    CalendarEvent simple;
    simple.Subject = QStringLiteral("Suelto");
    // Copies the id given by the storage into the local event, so that it carries the same id as
    // the stored one.
    simple.EventID = s.proveedor.agrega(simple);
    // The words used in the rows are the keys of this map: picado finds the event handed in, and
    // abierto the one expected back.
    const QMap<QString, CalendarEvent> eventos { { "simple", simple },
        { "maestro", s.proveedor.eventos[s.maestro] }, { "ocurrencia", s.ocurrencia },
        { "excepcion", s.proveedor.eventos[s.excepcion] } };

    int preguntas = 0;
    const agenda::PreguntaOcurrencia responde
        = [&](const QString &asunto, bool borrar) -> std::optional<bool> {
        ++preguntas;
        // By default QVERIFY and QCOMPARE leave with a plain return, which doesn't compile in a
        // lambda that returns a value. The inner void lambdas give them a place to return from; a
        // failure is recorded and the answer is still given.
        [&] { QVERIFY(!borrar); }();
        [&] { QCOMPARE(asunto, eventos[picado].Subject); }();
        // An empty answer plays the cancelled window.
        if (respuesta.isEmpty())
            return std::nullopt;
        return respuesta == QLatin1String("este");
    };
    const auto r = agenda::EventoAAbrir(eventos[picado], &s.proveedor, responde);
    // The result alone can't show whether the user was asked: the master row gives the master
    // either way. The count also catches a question asked twice.
    QCOMPARE(preguntas, pregunta ? 1 : 0);
    if (abierto.isEmpty()) {
        QVERIFY(!r);
        return;
    }
    QVERIFY(r);
    QCOMPARE(*r, eventos[abierto]);
}

// Uses the same words as the opening table; an empty eliminado means that nothing is to be
// deleted.
void TstOcurrenciaOSerie::eliminarEvento_data()
{
    QTest::addColumn<QString>("picado");
    QTest::addColumn<QString>("respuesta");
    QTest::addColumn<bool>("pregunta");
    QTest::addColumn<QString>("eliminado");
    QTest::newRow("simple sin pregunta") << "simple"
                                         << "" << false << "simple";
    QTest::newRow("maestro sin pregunta") << "maestro"
                                          << "" << false << "maestro";
    QTest::newRow("ocurrencia sola") << "ocurrencia"
                                     << "este" << true << "ocurrencia";
    QTest::newRow("ocurrencia serie") << "ocurrencia"
                                      << "serie" << true << "maestro";
    QTest::newRow("excepcion serie") << "excepcion"
                                     << "serie" << true << "maestro";
    QTest::newRow("cancelada") << "excepcion"
                               << "" << true << "";
}

// Deleting an occurrence or an exception asks (delete wording); masters and
// single events are given as they are.
void TstOcurrenciaOSerie::eliminarEvento()
{
    QFETCH(QString, picado);
    QFETCH(QString, respuesta);
    QFETCH(bool, pregunta);
    QFETCH(QString, eliminado);
    Serie s;
    CalendarEvent simple;
    simple.EventID = s.proveedor.agrega(simple);
    const QMap<QString, CalendarEvent> eventos { { "simple", simple },
        { "maestro", s.proveedor.eventos[s.maestro] }, { "ocurrencia", s.ocurrencia },
        { "excepcion", s.proveedor.eventos[s.excepcion] } };
    int preguntas = 0;
    const agenda::PreguntaOcurrencia responde
        = [&](const QString &, bool borrar) -> std::optional<bool> {
        ++preguntas;
        // Each question asked on this path must carry the delete flag, which selects the delete
        // wording in the window.
        [&] { QVERIFY(borrar); }();
        if (respuesta.isEmpty())
            return std::nullopt;
        return respuesta == QLatin1String("este");
    };
    const auto r = agenda::EventoAEliminar(eventos[picado], &s.proveedor, responde);
    QCOMPARE(preguntas, pregunta ? 1 : 0);
    // A cancelled question must give an empty result, not fall back to the event picked.
    if (eliminado.isEmpty()) {
        QVERIFY(!r);
        return;
    }
    QVERIFY(r);
    QCOMPARE(*r, eventos[eliminado]);
}

QTEST_MAIN(TstOcurrenciaOSerie)
#include "tst_ocurrenciaoserie.moc"
