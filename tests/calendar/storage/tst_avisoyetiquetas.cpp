#include "calendar/storage/FrmEtiquetas.h"
#include "platform/calendar/CalendarControl.h"
#include "calendar/storage/FrmMemo_Aviso.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/esquema/EsquemaBase.h"
#include "support/AnioTecleado.h"
#include "support/AvisosGuionados.h"
#include "support/FechaCortaDePrueba.h"
#include "support/BaseDePrueba.h"
#include "support/TecleoDePrueba.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QPointer>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::calendar;

namespace {

int filasAgenda(db::ClsBaseDatos &s)
{
    db::Recordset rs = s.AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM MV_AGENDA"));
    return rs.Eof() ? -1 : int(rs.Numero(QStringLiteral("N")));
}

void guarda(QWidget &w, const char *archivo)
{
    QVERIFY(QDir().mkpath(QStringLiteral(TARVISOL_CAPTURAS)));
    QVERIFY(w.grab().save(QStringLiteral(TARVISOL_CAPTURAS "/") + QLatin1String(archivo)));
}

} // namespace

class TstAvisoYEtiquetas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        ModGlobal::UsuarioSesion = QStringLiteral("ANA");
    }
    void modoDevolucion_data();
    void modoDevolucion();
    void camposVaciosProponenElServidor_data();
    void camposVaciosProponenElServidor();
    void notaDeHasta255_data();
    void notaDeHasta255();
    void fechaElegida_data();
    void fechaElegida();
    void alarmaTecleadaOPegada_data();
    void alarmaTecleadaOPegada();
    void modoEscritura_data();
    void modoEscritura();
    void etiquetas();
    void enterTerminaLaEdicion_data();
    void enterTerminaLaEdicion();
};

void TstAvisoYEtiquetas::modoDevolucion_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<bool>("aceptado");
    QTest::newRow("Aceptar") << 0 << true;
    QTest::newRow("F2 from the text") << int(Qt::Key_F2) << true;
    QTest::newRow("Esc from the text") << int(Qt::Key_Escape) << false;
    QTest::newRow("Cancelar") << 1 << false;
}

// In return mode the dialog only says whether it was accepted and keeps its
// texts for the caller, with an empty date as well; F2 and Esc work wherever
// the focus is.
void TstAvisoYEtiquetas::modoDevolucion()
{
    QFETCH(int, tecla);
    QFETCH(bool, aceptado);
    prueba::AvisosGuionados avisos;
    FrmMemo_Aviso d;
    d.DesdeAgenda = true;
    QCOMPARE(d.windowTitle(), QStringLiteral("ANA"));
    d.TxtAvisos()->setPlainText(QStringLiteral("Llamar a O'Brien"));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.TxtAvisos()->setFocus();
    if (tecla == 0)
        d.findChild<QPushButton *>(QStringLiteral("CmdAceptar"))->click();
    else if (tecla == 1)
        d.findChild<QPushButton *>(QStringLiteral("CmdCancelar"))->click();
    else
        QTest::keyClick(d.TxtAvisos(), Qt::Key(tecla));
    QCOMPARE(d.Aceptar, aceptado);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.TxtAvisos()->toPlainText(), QStringLiteral("Llamar a O'Brien"));
    QCOMPARE(d.txtfields(0)->text(), QString());
    QVERIFY(avisos.mostrados.isEmpty());
}

void TstAvisoYEtiquetas::camposVaciosProponenElServidor_data()
{
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("conClic"); // else entered with Tab
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QString>("seleccion");
    QTest::addColumn<int>("cursor");
    QTest::newRow("empty date clicked") << 0 << "" << true << "3/5/2026"
                                        << "" << 0;
    QTest::newRow("empty date by Tab") << 0 << "" << false << "3/5/2026"
                                       << "" << 0;
    QTest::newRow("empty time clicked") << 1 << "" << true << "09:07"
                                        << "" << 0;
    QTest::newRow("empty time by Tab") << 1 << "" << false << "09:07"
                                       << "" << 0;
    QTest::newRow("time held, clicked") << 1 << "18:30" << true << "18:30"
                                        << "18:30" << 5;
    QTest::newRow("date held, by Tab") << 0 << "1/3/26" << false << "1/3/26"
                                       << "1/3/26" << 6;
}

// Entering an empty date or time field proposes the server's date (in the
// workstation's short date, "M/d/yy" here, with the four-digit year) or
// time ("HH:mm"), unselected with the caret at its start; a field that
// holds text keeps it, selected, so typing replaces it.
void TstAvisoYEtiquetas::camposVaciosProponenElServidor()
{
    QFETCH(int, campo);
    QFETCH(QString, texto);
    QFETCH(bool, conClic);
    QFETCH(QString, queda);
    QFETCH(QString, seleccion);
    QFETCH(int, cursor);
    const prueba::FechaCortaDePrueba corta(QStringLiteral("M/d/yy"));
    FrmMemo_Aviso d;
    d.DesdeAgenda = true;
    d.FechaServidor = [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3)); };
    d.txtfields(campo)->setText(texto);
    d.TxtAvisos()->setPlainText(QStringLiteral("Renovar el seguro"));
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.TxtAvisos()->setFocus();
    QLineEdit *caja = d.txtfields(campo);
    if (conClic)
        QTest::mouseClick(caja, Qt::LeftButton, {}, caja->rect().center());
    else
        caja->setFocus(Qt::TabFocusReason);
    QVERIFY(caja->hasFocus());
    QCOMPARE(caja->text(), queda);
    QCoreApplication::processEvents();
    QCOMPARE(caja->selectedText(), seleccion);
    QCOMPARE(caja->cursorPosition(), cursor);
    d.TxtAvisos()->setPlainText(QStringLiteral("Renovar el seguro del camión"));
    guarda(d, "memo-aviso.png");
}

void TstAvisoYEtiquetas::notaDeHasta255_data()
{
    QTest::addColumn<int>("largo"); // of the note before, all 'a'
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("puesto"); // typed, or pasted when longer than one
    QTest::addColumn<QString>("queda"); // what stands at the caret's place afterwards
    QTest::addColumn<int>("largoFinal");
    QTest::addColumn<int>("caretFinal");
    QTest::newRow("typed inside a full note") << 255 << 10 << "z"
                                              << "aaa" << 255 << 10;
    QTest::newRow("typed at the end of a full note") << 255 << 255 << "z"
                                                     << "" << 255 << 255;
    QTest::newRow("pasted past the limit") << 253 << 10 << "zyx"
                                           << "zya" << 255 << 12;
    QTest::newRow("typed with room left") << 254 << 10 << "z"
                                          << "zaa" << 255 << 11;
    QTest::newRow("set longer whole") << 300 << -1 << ""
                                      << "" << 255 << -1;
}

// The note takes at most 255 characters, as a one-line box with that
// length: what would pass it is refused where it was put, the rest of the
// note and the caret staying as they were.
void TstAvisoYEtiquetas::notaDeHasta255()
{
    QFETCH(int, largo);
    QFETCH(int, caret);
    QFETCH(QString, puesto);
    QFETCH(QString, queda);
    QFETCH(int, largoFinal);
    QFETCH(int, caretFinal);
    FrmMemo_Aviso d;
    d.DesdeAgenda = true;
    QPlainTextEdit *nota = d.TxtAvisos();
    if (caret < 0) {
        nota->setPlainText(QString(largo, QLatin1Char('a')));
    } else {
        // The note ends in "!", so that a loss at its end shows.
        nota->setPlainText(QString(largo - 1, QLatin1Char('a')) + QStringLiteral("!"));
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        nota->setFocus();
        QTextCursor c = nota->textCursor();
        c.setPosition(caret);
        nota->setTextCursor(c);
        if (puesto.size() == 1)
            QTest::keyClicks(nota, puesto);
        else
            nota->insertPlainText(puesto); // as a paste puts it
    }
    const QString texto = nota->toPlainText();
    QCOMPARE(texto.size(), largoFinal);
    if (caret < 0)
        return;
    QVERIFY(texto.endsWith(QLatin1Char('!')));
    QCOMPARE(texto.mid(caret, queda.size()), queda);
    QCOMPARE(nota->textCursor().position(), caretFinal);
}

void TstAvisoYEtiquetas::fechaElegida_data()
{
    QTest::addColumn<QString>("formato"); // the workstation's short date
    QTest::addColumn<bool>("elige");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("short date with two-digit year") << "dd/MM/yy" << true << "05/03/2031";
    QTest::newRow("short date month first") << "M/d/yyyy" << true << "3/5/2031";
    QTest::newRow("picker closed without a date") << "dd/MM/yy" << false << "01/01/25";
}

// "Consultar Fecha" writes the date picked in the workstation's short date,
// as the box's other dates are written and read back, its year in four
// digits (a 2031 read back from "31" would be 1931); a picker closed
// without a choice leaves the box alone.
void TstAvisoYEtiquetas::fechaElegida()
{
    QFETCH(QString, formato);
    QFETCH(bool, elige);
    QFETCH(QString, esperado);
    const QString antes = ModGlobal::Regional().FechaCorta;
    ModGlobal::Regional().FechaCorta = formato;
    FrmMemo_Aviso d;
    d.DesdeAgenda = true;
    d.EligeFecha = [elige](QWidget *) -> std::optional<QDate> {
        if (!elige)
            return std::nullopt;
        return QDate(2031, 3, 5);
    };
    d.txtfields(0)->setText(QStringLiteral("01/01/25"));
    d.findChild<QToolButton *>(QStringLiteral("ImgConsulta"))->click();
    ModGlobal::Regional().FechaCorta = antes;
    QCOMPARE(d.txtfields(0)->text(), esperado);
}

void TstAvisoYEtiquetas::alarmaTecleadaOPegada_data()
{
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QString>("hora");
    QTest::addColumn<bool>("pega"); // pasted into the boxes, else typed
    QTest::addColumn<QString>("mensaje"); // the refusal; "" accepted
    QTest::addColumn<int>("enFoco"); // the box the caret ends in after a refusal
    QTest::newRow("typed") << "13/03/2026" << "10:30" << false << "" << -1;
    QTest::newRow("pasted") << "13/03/2026" << "10:30" << true << "" << -1;
    QTest::newRow("letters typed do not enter") << "13/0a3/2026" << "1h0:30" << false << "" << -1;
    // A paste the keys would not let through enters whole and is told.
    QTest::newRow("pasted date that is none")
        << "mañana" << "10:30" << true << "La fecha o la hora del aviso no es válida." << 0;
    QTest::newRow("pasted time that is none")
        << "13/03/2026" << "10 hs" << true << "La fecha o la hora del aviso no es válida." << 1;
    // A date alone would ring at midnight, a time nobody typed.
    QTest::newRow("date without a time")
        << "13/03/2026" << "" << false << "Falta la hora del aviso." << 1;
    // No date is no alarm: emptying it takes the alarm away.
    QTest::newRow("time without a date") << "" << "10:30" << false << "" << -1;
}

// The alarm's boxes read what is typed or pasted whole: a text that is no
// moment, or a date without its time, is refused in Spanish with the caret
// back in its box, never dropped nor taken as midnight.
void TstAvisoYEtiquetas::alarmaTecleadaOPegada()
{
    QFETCH(QString, fecha);
    QFETCH(QString, hora);
    QFETCH(bool, pega);
    QFETCH(QString, mensaje);
    QFETCH(int, enFoco);
    const prueba::FechaCortaDePrueba corta(QStringLiteral("dd/MM/yyyy"));
    prueba::AvisosGuionados avisos;
    FrmMemo_Aviso d;
    d.DesdeAgenda = true;
    d.FechaServidor = {};
    d.TxtAvisos()->setPlainText(QStringLiteral("Renovar el seguro"));
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    const auto modo = pega ? prueba::Tecleo::Pegado : prueba::Tecleo::Teclas;
    prueba::Escribe(d.txtfields(0), fecha, modo);
    prueba::Escribe(d.txtfields(1), hora, modo);
    d.findChild<QPushButton *>(QStringLiteral("CmdAceptar"))->click();
    QCOMPARE(avisos.mostrados.isEmpty() ? QString() : avisos.mostrados.first().texto, mensaje);
    QCOMPARE(d.Aceptar, mensaje.isEmpty());
    QCOMPARE(d.isVisible(), !mensaje.isEmpty());
    if (enFoco >= 0) {
        QTRY_VERIFY(d.txtfields(enFoco)->hasFocus());
        return;
    }
    // What the caller reads is what was typed, the letters left out.
    const QString alarma = d.txtfields(0)->text() + QLatin1Char(' ') + d.txtfields(1)->text();
    QCOMPARE(alarma.trimmed(),
        fecha.isEmpty() ? QStringLiteral("10:30") : QStringLiteral("13/03/2026 10:30"));
}

void TstAvisoYEtiquetas::modoEscritura_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("corta"); // the workstation's short date
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m)) << m << QStringLiteral("dd/MM/yyyy");
        QTest::newRow(qPrintable(m + ", fecha corta M/d/yy")) << m << QStringLiteral("M/d/yy");
        QTest::newRow(qPrintable(m + ", fecha corta yy/M/d")) << m << QStringLiteral("yy/M/d");
        QTest::newRow(qPrintable(m + ", fecha corta d/M/yy")) << m << QStringLiteral("d/M/yy");
        QTest::newRow(qPrintable(m + ", fecha corta dd.MM.yyyy"))
            << m << QStringLiteral("dd.MM.yyyy");
    }
}

// In writing mode an accepted alarm becomes a row of the agenda on show,
// once per agenda, kind and moment; without a date nothing is written. The
// date box is read in the workstation's short date, as it is filled.
void TstAvisoYEtiquetas::modoEscritura()
{
    QFETCH(QString, motor);
    QFETCH(QString, corta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    const prueba::FechaCortaDePrueba cortaDelCaso(corta);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    ModGlobal::AgendaActual = QStringLiteral("ANA");
    const int antes = filasAgenda(s);
    // The same moment typed with the year in four digits and in two: those
    // of this year, which the box reads back as this year.
    const prueba::AnioTecleado esteAnio = prueba::anioTecleado(0);
    const int anio = esteAnio.anio;
    // Typed in the workstation's form, with four or two year digits.
    const QString completa = ModGlobal::ConAnioCompleto(corta);
    const auto dia = [&](int d, int m) {
        return ModGlobal::FormateaFechaCorta(QDate(anio, m, d), completa);
    };
    const auto diaCorto = [&](int d, int m) {
        return ModGlobal::FormateaFechaCorta(
            QDate(anio, m, d), QString(completa).replace("yyyy", "yy"));
    };

    const auto acepta = [&s](const QString &fecha, const QString &hora, bool esAgenda) {
        FrmMemo_Aviso d(nullptr, &s);
        d.EsAgenda = esAgenda;
        d.TxtAvisos()->setPlainText(QStringLiteral("  Vence la póliza de O'Brien  "));
        d.txtfields(0)->setText(fecha);
        d.txtfields(1)->setText(hora);
        d.CmdAceptar_Click();
        return d.Aceptar;
    };
    QVERIFY(acepta(QString(), QString(), false));
    QCOMPARE(filasAgenda(s), antes);
    QVERIFY(acepta(dia(5, 3), QStringLiteral("09:30"), false));
    QVERIFY(acepta(diaCorto(5, 3), QStringLiteral("09:30"), false));
    QCOMPARE(filasAgenda(s), antes + 1);
    QVERIFY(acepta(dia(5, 3), QStringLiteral("09:30"), true));
    QCOMPARE(filasAgenda(s), antes + 2);
    // A message already there with an empty text counts as one; a Null one
    // (a note of the day's row) does not.
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MV_AGENDA (MENSAJE, NOTASDELDIA, FECHA, "
                                      "FECHAALARMA, NOMBREAGENDA) VALUES ('', NULL, ?, ?, 'ANA')"),
        { QDateTime(QDate(anio, 3, 6), QTime(10, 0)),
            QDateTime(QDate(anio, 3, 6), QTime(10, 0)) }));
    QVERIFY(acepta(dia(6, 3), QStringLiteral("10:00"), true));
    QCOMPARE(filasAgenda(s), antes + 3);
    QVERIFY(acepta(dia(6, 3), QStringLiteral("10:00"), false));
    QCOMPARE(filasAgenda(s), antes + 4);

    db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT * FROM MV_AGENDA WHERE NOTASDELDIA IS NOT NULL ORDER BY FECHA"));
    QVERIFY(!rs.Eof());
    QCOMPARE(rs.Texto(QStringLiteral("NOTASDELDIA")), QStringLiteral("Vence la póliza de O'Brien"));
    QCOMPARE(rs.Fecha(QStringLiteral("FECHA")), QDateTime(QDate(anio, 3, 5), QTime(9, 30)));
    QCOMPARE(rs.Fecha(QStringLiteral("FECHAALARMA")), QDateTime(QDate(anio, 3, 5), QTime(9, 30)));
    QCOMPARE(rs.Texto(QStringLiteral("NOMBREAGENDA")), QStringLiteral("ANA"));

    // A date that is none is said and nothing is written.
    prueba::AvisosGuionados avisos;
    QVERIFY(!acepta(QStringLiteral("31/02/") + QString::number(anio), QStringLiteral("09:30"),
        false));
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(filasAgenda(s), antes + 4);
}

// The label editor: Enter on the add row appends its text with the colour
// picked for it and puts the prompt back; the untouched prompt and
// Shift+Enter add nothing; a new window starts empty. "Aceptar" gives the
// new labels to the calendar, after its own, and keeps them for the next
// start; the window opens over its owner with its buttons.
void TstAvisoYEtiquetas::etiquetas()
{
    QTemporaryDir ajustes;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ajustes.path());
    QWidget dueno;
    dueno.setGeometry(300, 200, 900, 700);
    dueno.show();
    CalendarControl control;
    const int propias = int(control.Labels().size());
    auto *w = new FrmEtiquetas(&dueno, &control);
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<FrmEtiquetas> viva(w);
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(w->isWindow());
    QVERIFY(w->geometry().intersects(dueno.geometry()));
    QVERIFY(qAbs(w->frameGeometry().center().x() - dueno.frameGeometry().center().x()) < 40);
    for (const char *boton : { "CmdAceptar", "CmdCancelar", "ColorPicker1" })
        QVERIFY(w->findChild<QPushButton *>(QLatin1String(boton))->isVisible());

    QTableWidget *grilla = w->wndReportControl();
    QCOMPARE(grilla->horizontalHeaderItem(0)->text(), QStringLiteral("Descripcion"));
    QCOMPARE(grilla->horizontalHeaderItem(1)->text(), QStringLiteral("Color"));
    QCOMPARE(grilla->item(0, 0)->text(), FrmEtiquetas::Indicacion());
    QVERIFY(w->ColorDeFila(0).isValid());
    QVERIFY(!(grilla->item(0, 1)->flags() & Qt::ItemIsEditable));

    const auto escribe = [grilla](int fila, int col, const QString &texto,
                             Qt::KeyboardModifiers mod = Qt::NoModifier) {
        grilla->setCurrentCell(fila, col);
        grilla->editItem(grilla->item(fila, col));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, texto);
        QTest::keyClick(editor, Qt::Key_Return, mod);
        QCoreApplication::processEvents(); // the grid ends the edit after the key
    };
    // Enter on the prompt as it stands.
    grilla->setCurrentCell(0, 0);
    grilla->editItem(grilla->item(0, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(w->CantidadEtiquetas(), 0);

    // A double click on the colour cell picks its colour.
    w->EligeColor = [](const QColor &) { return QColor(QStringLiteral("#123456")); };
    emit grilla->cellDoubleClicked(0, 1);
    QCOMPARE(w->ColorDeFila(0), QColor(QStringLiteral("#123456")));
    escribe(0, 0, QStringLiteral("Urgente"));
    QCOMPARE(w->CantidadEtiquetas(), 1);
    QCOMPARE(grilla->item(1, 0)->text(), QStringLiteral("Urgente"));
    QCOMPARE(w->ColorDeFila(1), QColor(QStringLiteral("#123456")));
    QCOMPARE(grilla->item(0, 0)->text(), FrmEtiquetas::Indicacion());

    escribe(0, 0, QStringLiteral("Sin Enter"), Qt::ShiftModifier);
    QCOMPARE(w->CantidadEtiquetas(), 1);
    w->EligeColor = [](const QColor &) { return QColor(); }; // cancelled: no change
    const QColor antes = w->ColorDeFila(0);
    emit grilla->cellDoubleClicked(0, 1);
    QCOMPARE(w->ColorDeFila(0), antes);
    escribe(0, 0, QStringLiteral("Cliente importante"));
    QCOMPARE(w->CantidadEtiquetas(), 2);
    escribe(1, 0, QStringLiteral("Muy urgente"));
    QCOMPARE(w->CantidadEtiquetas(), 2);
    QCOMPARE(grilla->item(1, 0)->text(), QStringLiteral("Muy urgente"));
    guarda(*w, "etiquetas.png");

    w->findChild<QPushButton *>("CmdAceptar")->click();
    QTRY_VERIFY(viva.isNull());
    QCOMPARE(control.Labels().size(), propias + 2);
    const CalendarLabel nueva = control.Labels().at(propias);
    QCOMPARE(nueva.Name, QStringLiteral("Muy urgente"));
    QCOMPARE(nueva.Color, QColor(QStringLiteral("#123456")));
    QVERIFY(nueva.LabelID >= propias);
    // The next start finds them.
    const QList<CalendarLabel> leidas = LeeEtiquetas();
    QCOMPARE(leidas.size(), propias + 2);
    QCOMPARE(leidas.last().Name, QStringLiteral("Cliente importante"));

    FrmEtiquetas otra;
    QCOMPARE(otra.CantidadEtiquetas(), 0);
}

void TstAvisoYEtiquetas::enterTerminaLaEdicion_data()
{
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<QStringList>("etiquetas");
    QTest::addColumn<int>("colores"); // times the colour was picked
    QTest::newRow("Enter sobre la indicación") << QStringList { "enter" } << QStringList() << 0;
    QTest::newRow("Mayús+Enter, luego Enter sin cambiarla")
        << QStringList { "escribe Sin Enter", "mayus+enter", "f2", "enter" }
        << QStringList { "Sin Enter" } << 0;
    QTest::newRow("Mayús+Enter, luego Enter en la celda")
        << QStringList { "escribe Sin Enter", "mayus+enter", "enter" }
        << QStringList { "Sin Enter" } << 0;
    QTest::newRow("el mismo texto escrito otra vez")
        << QStringList { "escribe Urgente", "mayus+enter", "escribe Urgente", "enter" }
        << QStringList { "Urgente" } << 0;
    QTest::newRow("clic en el color, luego Enter en la descripción")
        << QStringList { "escribe Rojo", "clic color", "doble clic color", "izquierda", "enter" }
        << QStringList { "Rojo" } << 1;
    QTest::newRow("Enter en el color lo elige y no agrega")
        << QStringList { "escribe Azul", "clic color", "enter" } << QStringList() << 1;
    QTest::newRow("Enter en el color, luego en la descripción")
        << QStringList { "escribe Azul", "clic color", "enter", "izquierda", "enter" }
        << QStringList { "Azul" } << 1;
    QTest::newRow("un segundo Enter no agrega otra")
        << QStringList { "escribe Uno", "enter", "enter" } << QStringList { "Uno" } << 0;
    QTest::newRow("Enter en una etiqueta la deja como está")
        << QStringList { "escribe Uno", "enter", "abajo", "enter", "f2", "enter" }
        << QStringList { "Uno" } << 0;
}

// Enter adds what the add row holds whenever it ends an edit there, changed
// or not, or falls on its description between edits; on a colour cell it
// picks the colour. Shift+Enter and a click away add nothing.
void TstAvisoYEtiquetas::enterTerminaLaEdicion()
{
    QFETCH(QStringList, pasos);
    QFETCH(QStringList, etiquetas);
    QFETCH(int, colores);
    FrmEtiquetas w;
    int elegidos = 0;
    w.EligeColor = [&elegidos](const QColor &) {
        ++elegidos;
        return QColor(QStringLiteral("#123456"));
    };
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTableWidget *grilla = w.wndReportControl();
    grilla->setFocus();
    grilla->setCurrentCell(0, 0);
    const auto centro = [grilla](int fila, int col) {
        return grilla->visualItemRect(grilla->item(fila, col)).center();
    };
    for (const QString &paso : pasos) {
        if (paso.startsWith(QLatin1String("escribe "))) {
            grilla->setCurrentCell(0, 0);
            grilla->editItem(grilla->item(0, 0));
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            QVERIFY(editor);
            editor->selectAll();
            QTest::keyClicks(editor, paso.mid(8));
        } else if (paso == QLatin1String("enter") || paso == QLatin1String("mayus+enter")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return,
                paso == QLatin1String("enter") ? Qt::NoModifier : Qt::ShiftModifier);
        } else if (paso == QLatin1String("f2")) {
            QTest::keyClick(grilla, Qt::Key_F2);
        } else if (paso == QLatin1String("izquierda")) {
            QTest::keyClick(grilla, Qt::Key_Left);
        } else if (paso == QLatin1String("abajo")) {
            QTest::keyClick(grilla, Qt::Key_Down);
        } else if (paso == QLatin1String("clic color")) {
            QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {}, centro(0, 1));
        } else if (paso == QLatin1String("doble clic color")) {
            QTest::mouseDClick(grilla->viewport(), Qt::LeftButton, {}, centro(0, 1));
        } else {
            QFAIL(qPrintable(paso));
        }
        QCoreApplication::processEvents(); // the grid ends an edit after its key
    }
    QStringList halladas;
    for (int fila = 1; fila < grilla->rowCount(); ++fila)
        halladas << grilla->item(fila, 0)->text();
    QCOMPARE(halladas, etiquetas);
    QCOMPARE(elegidos, colores);
    if (colores > 0 && !etiquetas.isEmpty())
        QCOMPARE(w.ColorDeFila(1), QColor(QStringLiteral("#123456")));
    QCOMPARE(grilla->item(0, 0)->text(),
        etiquetas.isEmpty() && pasos.first().startsWith(QLatin1String("escribe "))
            ? pasos.first().mid(8)
            : FrmEtiquetas::Indicacion());
}

QTEST_MAIN(TstAvisoYEtiquetas)
#include "tst_avisoyetiquetas.moc"
