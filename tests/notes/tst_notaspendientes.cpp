#include "calendar/storage/FrmMemo_Aviso.h"
#include "session/FormatoRegional.h"
#include "notes/NotasPendientes.h"
#include "session/ModGlobal.h"
#include "session/esquema/EsquemaBase.h"
#include "support/BaseDePrueba.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

using namespace tarvisol;
using tarvisol::calendar::FrmMemo_Aviso;

namespace {

struct Nota
{
    QString texto;
    QDate marca;
    QDateTime alarma;
    QString agenda;
};

QList<Nota> guardadasEn(db::ClsBaseDatos &s)
{
    QList<Nota> r;
    db::Recordset rs = s.AbrirRecordset(QStringLiteral(
        "SELECT NOTASDELDIA, FECHA, FECHAALARMA, NOMBREAGENDA FROM MV_AGENDA ORDER BY ID"));
    for (; !rs.Eof(); rs.MoveNext())
        r.append({ rs.Texto(QStringLiteral("NOTASDELDIA")), rs.Fecha(QStringLiteral("FECHA")).date(),
            rs.Fecha(QStringLiteral("FECHAALARMA")), rs.Texto(QStringLiteral("NOMBREAGENDA")) });
    return r;
}

QStringList textos(const QTreeWidget &lista)
{
    QStringList r;
    for (int i = 0; i < lista.topLevelItemCount(); ++i)
        r << lista.topLevelItem(i)->text(0);
    return r;
}

// The day agenda's checklist as the main window holds it.
struct Pantalla
{
    QWidget ventana;
    QCheckBox *finalizadas = new QCheckBox(QStringLiteral("Mostrar Finalizadas"), &ventana);
    QTreeWidget *lista = new QTreeWidget(&ventana);
    notas::ListaNotas *control;

    explicit Pantalla(db::ClsBaseDatos &s)
    {
        auto *lay = new QVBoxLayout(&ventana);
        lay->addWidget(finalizadas);
        lay->addWidget(lista);
        control = new notas::ListaNotas(lista, finalizadas, &s);
        ventana.resize(420, 300);
    }
    void elige(int fila) { lista->setCurrentItem(lista->topLevelItem(fila)); }
};

} // namespace

class TstNotasPendientes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        ModGlobal::UsuarioSesion = QStringLiteral("ANA");
    }
    void init()
    {
        ModGlobal::AgendaActual = QStringLiteral("ANA");
        m_corta = ModGlobal::Regional().FechaCorta;
    }
    void cleanup()
    {
        ModGlobal::FormatoFechaSistema.clear();
        ModGlobal::Regional().FechaCorta = m_corta;
    }

    void grabaYTilda_data();
    void grabaYTilda();
    void avisoDesdeLaLista_data();
    void avisoDesdeLaLista();

private:
    QString m_corta;
};

void TstNotasPendientes::grabaYTilda_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("corta"); // the workstation's short date, "" the default
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m)) << m << QString();
        QTest::newRow(qPrintable(m + ", fecha corta M/d/yy")) << m << QStringLiteral("M/d/yy");
    }
}

// A new note is stored pending in the agenda on show; ticking it stores it
// done, and each view lists its notes, the pending one with the empty item
// last. Texts travel as typed. The markers are day first on every
// workstation, whatever its short date; the dialog's alarm is in the short
// date, as the dialog shows it.
void TstNotasPendientes::grabaYTilda()
{
    QFETCH(QString, motor);
    QFETCH(QString, corta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    if (!corta.isEmpty())
        ModGlobal::FormatoFechaSistema = ModGlobal::Regional().FechaCorta = corta;
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));

    QVERIFY(notas::GrabaNotas(s, QStringLiteral("Llamar a O'Brien"), QStringLiteral("0"),
        notas::MarcaFinalizada, QString()));
    // LUIS's note, written by him.
    ModGlobal::UsuarioSesion = QStringLiteral("LUIS");
    ModGlobal::AgendaActual = QStringLiteral("LUIS");
    QVERIFY(notas::GrabaNotas(s, QStringLiteral("De otro"), QStringLiteral("0"),
        notas::MarcaPendiente,
        ModGlobal::TextoFechaCaja(QDate(2026, 3, 5)) + QStringLiteral(" 09:30")));
    ModGlobal::UsuarioSesion = QStringLiteral("ANA");
    ModGlobal::AgendaActual = QStringLiteral("ANA");
    const QList<Nota> guardadas = guardadasEn(s);
    QCOMPARE(guardadas.size(), 2);
    QCOMPARE(guardadas.at(0).marca, QDate(1949, 1, 1)); // new notes are pending
    QVERIFY(!guardadas.at(0).alarma.isValid());
    QCOMPARE(guardadas.at(1).alarma, QDateTime(QDate(2026, 3, 5), QTime(9, 30)));
    // An alarm that is no date stores nothing, neither a new note nor the
    // change of one, and says why.
    QString motivo;
    QVERIFY(!notas::GrabaNotas(s, QStringLiteral("Sin aviso"), QStringLiteral("0"),
        notas::MarcaPendiente, QStringLiteral("32/13/2026 10:00"), true, &motivo));
    QCOMPARE(motivo, QStringLiteral("La fecha o la hora del aviso no es válida."));
    ModGlobal::UsuarioSesion = QStringLiteral("LUIS");
    ModGlobal::AgendaActual = QStringLiteral("LUIS");
    const QString idOtro = s.AbrirRecordset(
                                QStringLiteral("SELECT ID FROM MV_AGENDA WHERE NOTASDELDIA = ?"),
                                { QStringLiteral("De otro") })
                               .Texto(QStringLiteral("ID"))
                               .trimmed();
    QVERIFY(!notas::GrabaNotas(s, QStringLiteral("Cambiada"), idOtro, notas::MarcaPendiente,
        QStringLiteral("05/03/2026 25:61"), true));
    ModGlobal::UsuarioSesion = QStringLiteral("ANA");
    ModGlobal::AgendaActual = QStringLiteral("ANA");
    QCOMPARE(guardadasEn(s).size(), 2);
    QCOMPARE(guardadasEn(s).at(1).texto, QStringLiteral("De otro"));
    QCOMPARE(guardadasEn(s).at(1).alarma, QDateTime(QDate(2026, 3, 5), QTime(9, 30)));

    Pantalla p(s);
    p.control->CargarNotasPendientes();
    QCOMPARE(textos(*p.lista), (QStringList { QStringLiteral("Llamar a O'Brien"), QString() }));
    QCOMPARE(p.lista->topLevelItem(1)->text(1), QStringLiteral("K0"));

    p.lista->topLevelItem(0)->setCheckState(0, Qt::Checked);
    QCOMPARE(guardadasEn(s).at(0).marca, QDate(1949, 1, 2));
    // The empty item is no note: ticking it stores nothing and the tick goes.
    p.lista->topLevelItem(1)->setCheckState(0, Qt::Checked);
    QCOMPARE(guardadasEn(s).size(), 2);
    QCOMPARE(p.lista->topLevelItem(1)->checkState(0), Qt::Unchecked);
    QCOMPARE(p.lista->topLevelItem(1)->text(1), QStringLiteral("K0"));
    QCOMPARE(p.lista->topLevelItemCount(), 2);

    p.finalizadas->setChecked(true);
    QCOMPARE(textos(*p.lista), QStringList { QStringLiteral("Llamar a O'Brien") });
    QCOMPARE(p.lista->topLevelItem(0)->checkState(0), Qt::Checked);
    p.lista->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    p.finalizadas->setChecked(false);
    QCOMPARE(textos(*p.lista), (QStringList { QStringLiteral("Llamar a O'Brien"), QString() }));

    // "Todos" mixes agendas: the list is off.
    ModGlobal::AgendaActual = QStringLiteral("Todos");
    p.control->CargarNotasPendientes();
    QVERIFY(!p.lista->isEnabled());
}

void TstNotasPendientes::avisoDesdeLaLista_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("corta"); // the workstation's short date, "" the default
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m)) << m << QString();
        QTest::newRow(qPrintable(m + ", fecha corta d/M/yy")) << m << QStringLiteral("d/M/yy");
        QTest::newRow(qPrintable(m + ", fecha corta M/d/yy")) << m << QStringLiteral("M/d/yy");
    }
}

// A letter typed on the empty item opens the reminder dialog with it; the
// accepted note is stored with its alarm and gets its own item. Enter on a
// note opens it with its text and alarm; Cancel stores nothing and leaves
// the item as it was.
void TstNotasPendientes::avisoDesdeLaLista()
{
    QFETCH(QString, motor);
    QFETCH(QString, corta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ModGlobal::FormatoFechaSistema = corta;
    if (!corta.isEmpty())
        ModGlobal::Regional().FechaCorta = corta;
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    Pantalla p(s);
    p.ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.ventana));
    p.control->CargarNotasPendientes();

    QString textoRecibido;
    int caretRecibido = -1;
    bool desdeAgenda = false;
    p.control->MuestraAviso = [&](FrmMemo_Aviso &d) {
        textoRecibido = d.TxtAvisos()->toPlainText();
        caretRecibido = d.TxtAvisos()->textCursor().position();
        desdeAgenda = d.DesdeAgenda;
        d.TxtAvisos()->setPlainText(textoRecibido + QStringLiteral("lamar al 50% de clientes"));
        // Typed as the dialog writes a date: the workstation's short date.
        d.txtfields(0)->setText(ModGlobal::TextoFechaCaja(QDate(2026, 3, 5)));
        d.txtfields(1)->setText(QStringLiteral("09:30"));
        d.findChild<QPushButton *>(QStringLiteral("CmdAceptar"))->click();
    };
    p.elige(0);
    p.lista->setFocus();
    QTest::keyClicks(p.lista, QStringLiteral("L"));
    QCOMPARE(textoRecibido, QStringLiteral("L"));
    // The caret behind the typed letter, so that the next key follows it.
    QCOMPARE(caretRecibido, 1);
    QVERIFY(desdeAgenda);
    QCOMPARE(guardadasEn(s).size(), 1);
    QCOMPARE(guardadasEn(s).at(0).texto, QStringLiteral("Llamar al 50% de clientes"));
    QCOMPARE(guardadasEn(s).at(0).alarma, QDateTime(QDate(2026, 3, 5), QTime(9, 30)));
    QCOMPARE(textos(*p.lista),
        (QStringList { QStringLiteral("Llamar al 50% de clientes"), QString() }));
    // A stored alarm shows as a date is written: the short date with the
    // four-digit year, and the time.
    const QString completa = corta.isEmpty()
        ? QStringLiteral("dd/MM/yyyy")
        : QString(corta).replace("yyyy", "yy").replace("yy", "yyyy");
    QCOMPARE(p.lista->topLevelItem(0)->text(2),
        QDate(2026, 3, 5).toString(completa) + QStringLiteral(" 09:30:00"));
    QVERIFY(QDir().mkpath(QStringLiteral(TARVISOL_CAPTURAS)));
    QVERIFY(p.ventana.grab().save(QStringLiteral(TARVISOL_CAPTURAS "/lista-notas.png")));

    // Enter on the note brings its text and alarm; the change is stored.
    QString fechaRecibida;
    QString horaRecibida;
    p.control->MuestraAviso = [&](FrmMemo_Aviso &d) {
        textoRecibido = d.TxtAvisos()->toPlainText();
        fechaRecibida = d.txtfields(0)->text();
        horaRecibida = d.txtfields(1)->text();
        d.TxtAvisos()->setPlainText(QStringLiteral("Llamar a O'Brien"));
        d.txtfields(1)->setText(QStringLiteral("11:00"));
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QTest::keyClick(d.TxtAvisos(), Qt::Key_F2);
    };
    p.elige(0);
    QTest::keyClick(p.lista, Qt::Key_Return);
    QCOMPARE(textoRecibido, QStringLiteral("Llamar al 50% de clientes"));
    QCOMPARE(fechaRecibida, ModGlobal::TextoFechaCaja(QDate(2026, 3, 5)));
    QCOMPARE(horaRecibida, QStringLiteral("09:30"));
    QCOMPARE(guardadasEn(s).at(0).texto, QStringLiteral("Llamar a O'Brien"));
    QCOMPARE(guardadasEn(s).at(0).alarma, QDateTime(QDate(2026, 3, 5), QTime(11, 0)));
    QCOMPARE(p.lista->topLevelItem(0)->text(0), QStringLiteral("Llamar a O'Brien"));
    // Until the next load the line shows the alarm as typed in the dialog.
    QCOMPARE(p.lista->topLevelItem(0)->text(2),
        ModGlobal::TextoFechaCaja(QDate(2026, 3, 5)) + QStringLiteral(" 11:00"));

    // Cancel: nothing stored, the item unchanged.
    p.control->MuestraAviso = [&](FrmMemo_Aviso &d) {
        d.TxtAvisos()->setPlainText(QStringLiteral("otra cosa"));
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QTest::keyClick(d.TxtAvisos(), Qt::Key_Escape);
    };
    p.elige(0);
    QTest::keyClick(p.lista, Qt::Key_Return);
    QCOMPARE(guardadasEn(s).at(0).texto, QStringLiteral("Llamar a O'Brien"));
    QCOMPARE(p.lista->topLevelItem(0)->text(0), QStringLiteral("Llamar a O'Brien"));
    QCOMPARE(guardadasEn(s).size(), 1);
}

QTEST_MAIN(TstNotasPendientes)
#include "tst_notaspendientes.moc"
