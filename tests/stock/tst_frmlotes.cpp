#include "stock/lots/dialogs/EditorCeldas.h"
#include "stock/lots/dialogs/FrmCargaLotesySeries.h"
#include "stock/lots/dialogs/FrmLoteyPosicion.h"
#include "stock/lots/dialogs/PideLotes.h"

#include "platform/core/ClsUtilidades.h"
#include "session/FormatoRegional.h"
#include "session/SesionGlobal.h"
#include "stock/FixtureLotes.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "vouchers/numbering/FixtureNumeracion.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::stock;
using db::ClsBaseDatos;

namespace {

const QString FF = QString(QChar(0xFF));

struct Mostrar
{
    explicit Mostrar(DialogoLotes::Mostrar m) { DialogoLotes::EstableceMostrar(std::move(m)); }
    ~Mostrar() { DialogoLotes::EstableceMostrar({}); }
};

// Shows the dialog and waits until it has the keyboard.
bool muestra(DialogoLotes &d)
{
    d.show();
    d.activateWindow();
    return QTest::qWaitForWindowActive(&d);
}

void captura(DialogoLotes &d, const char *nombre)
{
    QDir().mkpath(TARVISOL_CAPTURAS);
    d.grab().save(QDir(TARVISOL_CAPTURAS).filePath(QString::fromLatin1(nombre) + QStringLiteral(".png")));
}

// Types one key on the grid (which opens the box) and the rest in the box.
QLineEdit *teclea(DialogoLotes &d, const QString &texto)
{
    QTest::keyClick(d.MSFlexGrid1, texto.at(0).toLatin1());
    QLineEdit *caja = d.Editor->caja();
    if (caja && texto.size() > 1)
        QTest::keyClicks(caja, texto.mid(1));
    return caja;
}

QString celda(DialogoLotes &d, int fila, int columna)
{
    return d.MSFlexGrid1->item(fila, columna)->text();
}

// Asks the lots of an exit of `cantidad` of article A ("Tornillo") from
// deposit 1, as a voucher's line asks them: `cantidad` as the dialog leaves
// it, the lots and their quantities as it returns them.
void pideSalida(ClsBaseDatos &s, double &cantidad, QString &lotes, QString &cantidades)
{
    QString deposito = QStringLiteral("1");
    comprobantes::ModeloGrilla g;
    g.setRows(1);
    g.setCols(23);
    PideSerieLote_Salidas(s, cantidad, false, true, false, QStringLiteral("A"),
        QStringLiteral("Tornillo"), deposito, QString(), QString(), lotes, cantidades, g, true);
}

} // namespace

class tst_FrmLotes : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ModGlobal::ReiniciaProceso();
        ModGlobal::Regional().SimboloDecimal = QStringLiteral(".");
    }
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    void entradaTecleada();
    void f2ConModificadores_data();
    void f2ConModificadores();
    void consultaTecleada_data() { prueba::motores_data(); }
    void consultaTecleada();
    void aceptarConElRaton_data();
    void aceptarConElRaton();
    void columnasFijas_data();
    void columnasFijas();
    void posicionesTecleadas_data() { prueba::motores_data(); }
    void posicionesTecleadas();
    void cancelarDevuelveLoAnterior_data() { prueba::motores_data(); }
    void cancelarDevuelveLoAnterior();
    void teclasRehusadas_data();
    void teclasRehusadas();
    void botonesDePosiciones_data();
    void botonesDePosiciones();
};

// Entry of 3 units of a lot article: the first lot typed and confirmed
// fills the rows below; a value left in the box when F2 is pressed counts.
void tst_FrmLotes::entradaTecleada()
{
    ClsBaseDatos sinBase;
    bool ok = false;
    const Mostrar m([&](DialogoLotes &d) {
        QVERIFY(muestra(d));
        QCOMPARE(d.windowTitle(), QStringLiteral("Números de Lote (Deposito: )"));
        QCOMPARE(d.MSFlexGrid1->rowCount(), 3);
        // A double click only makes the cell current: typing opens the box.
        const QRect r = d.MSFlexGrid1->visualItemRect(d.MSFlexGrid1->item(0, 1));
        QTest::mouseClick(d.MSFlexGrid1->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(d.MSFlexGrid1->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(d.MSFlexGrid1->currentColumn(), 1);
        QVERIFY(!d.Editor->abierto());
        d.MSFlexGrid1->setCurrentCell(0, 1);
        QLineEdit *caja = teclea(d, QStringLiteral("L7"));
        QVERIFY(caja);
        QTest::keyClick(caja, Qt::Key_Return);
        QCOMPARE(celda(d, 2, 1), QStringLiteral("L7"));
        QCOMPARE(d.MSFlexGrid1->currentRow(), 1);
        caja = teclea(d, QStringLiteral("X9"));
        QVERIFY(caja);
        captura(d, "lotes-entrada");
        QTest::keyClick(caja, Qt::Key_F2);
        ok = true;
    });
    QString series = QStringLiteral("viejo");
    QString lotes;
    PideSerieLote(sinBase, 3, false, true, false, QStringLiteral("A"), QString(), QString(), series, lotes);
    QVERIFY(ok);
    QCOMPARE(lotes, QStringLiteral("|L7|X9|L7|"));
    QCOMPARE(series, QString());
}

void tst_FrmLotes::f2ConModificadores_data()
{
    QTest::addColumn<int>("modificadores");
    QTest::addColumn<bool>("enLaCaja"); // pressed while the cell's box is open
    QTest::newRow("F2 sola") << int(Qt::NoModifier) << false;
    QTest::newRow("Mayús+F2") << int(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+F2") << int(Qt::ControlModifier) << false;
    QTest::newRow("Alt+F2") << int(Qt::AltModifier) << false;
    QTest::newRow("Ctrl+Mayús+F2 en la caja")
        << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
    QTest::newRow("Ctrl+Alt+Mayús+F2 en la caja")
        << int(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier) << true;
}

// F2 is OK whatever Shift, Ctrl or Alt is held with it, from the grid or
// from the cell's box.
void tst_FrmLotes::f2ConModificadores()
{
    QFETCH(int, modificadores);
    QFETCH(bool, enLaCaja);
    ClsBaseDatos sinBase;
    bool visto = false;
    bool abiertoTrasF2 = true;
    const Mostrar m([&](DialogoLotes &d) {
        QVERIFY(muestra(d));
        d.MSFlexGrid1->setFocus();
        d.MSFlexGrid1->setCurrentCell(0, 1);
        QLineEdit *caja = teclea(d, QStringLiteral("L7"));
        QVERIFY(caja);
        if (!enLaCaja)
            QTest::keyClick(caja, Qt::Key_Return);
        QWidget *destino = enLaCaja ? static_cast<QWidget *>(caja) : d.MSFlexGrid1;
        QTest::keyClick(destino, Qt::Key_F2, Qt::KeyboardModifiers(modificadores));
        abiertoTrasF2 = d.isVisible();
        visto = true;
        if (abiertoTrasF2)
            d.reject();
    });
    QString series;
    QString lotes;
    PideSerieLote(
        sinBase, 2, false, true, false, QStringLiteral("A"), QString(), QString(), series, lotes);
    QVERIFY(visto);
    QVERIFY(!abiertoTrasF2);
    QCOMPARE(lotes, QStringLiteral("|L7|L7|"));
}

// A consultation typed into: a quantity above the lot's stock is refused
// and the box stays open, Escape drops it, Up confirms and moves, OK takes
// the value still in the box and asks to adjust the request.
void tst_FrmLotes::consultaTecleada()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::existencia(s, "L1", QVariant(), 10) && prueba::existencia(s, "L2", QVariant(), 5));
    prueba::AvisosGuionados avisos;
    avisos.respuestas.enqueue(vb::vbOK); // the refusal
    avisos.respuestas.enqueue(vb::vbYes); // adjust the request
    bool ok = false;
    const Mostrar m([&](DialogoLotes &d) {
        QVERIFY(muestra(d));
        QCOMPARE(celda(d, 1, 3), QStringLiteral("2"));
        captura(d, "lotes-consulta");
        d.MSFlexGrid1->setCurrentCell(1, 3);
        QLineEdit *caja = teclea(d, QStringLiteral("9"));
        QVERIFY(caja);
        QTest::keyClick(caja, Qt::Key_Return);
        QCOMPARE(avisos.mostrados.size(), 1);
        QCOMPARE(avisos.mostrados.first().texto, QStringLiteral("La Cantidad supera a la cantidad disponible en Stock"));
        QCOMPARE(d.Editor->caja(), caja); // still open
        QTest::keyClick(caja, Qt::Key_Escape);
        QVERIFY(!d.Editor->abierto());
        QCOMPARE(celda(d, 1, 3), QStringLiteral("2"));
        caja = teclea(d, QStringLiteral("1"));
        QTest::keyClick(caja, Qt::Key_Up);
        QCOMPARE(celda(d, 1, 3), QStringLiteral("1"));
        QCOMPARE(d.MSFlexGrid1->currentRow(), 0);
        teclea(d, QStringLiteral("3"));
        d.CmdAceptar->click();
        ok = true;
    });
    double cantidad = 12;
    QString lotes, cantidades;
    pideSalida(s, cantidad, lotes, cantidades);
    QVERIFY(ok);
    QCOMPARE(cantidades, QStringLiteral("|3|1|0|"));
    QCOMPARE(lotes, "|L1" + FF + "|L2" + FF + "|" + FF + "|");
    QCOMPARE(cantidad, 4.0);
    QVERIFY(avisos.mostrados.last().texto.startsWith(QStringLiteral("La suma de las cantidades Informadas, Es Menor")));
}

void tst_FrmLotes::aceptarConElRaton_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("rechazo"); // "" taken
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + ": una fracción"))
            << m << "1.5" << "No Puede Informase Cantidades que no Sean Enteras";
        QTest::newRow(qPrintable(m + ": más que el stock"))
            << m << "9" << "La Cantidad supera a la cantidad disponible en Stock";
        QTest::newRow(qPrintable(m + ": una cantidad")) << m << "3" << "";
    }
}

// A quantity left in the box when OK is clicked (the focus goes to the
// button first) is checked as Enter checks it: refused, it stays in its box
// and the cell keeps what it had; taken, it counts.
void tst_FrmLotes::aceptarConElRaton()
{
    QFETCH(QString, motor);
    QFETCH(QString, tecleado);
    QFETCH(QString, rechazo);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::existencia(s, "L1", QVariant(), 10)
        && prueba::existencia(s, "L2", QVariant(), 5));
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = vb::vbYes; // adjust the request to what was given
    bool ok = false;
    const Mostrar m([&](DialogoLotes &d) {
        QVERIFY(muestra(d));
        d.MSFlexGrid1->setCurrentCell(1, 3);
        const QString antes = celda(d, 1, 3);
        QLineEdit *caja = teclea(d, tecleado);
        QVERIFY(caja);
        // The press takes the focus to the button; the box's loss of focus
        // is handled before the release clicks it.
        const QPoint centro = d.CmdAceptar->rect().center();
        QTest::mousePress(d.CmdAceptar, Qt::LeftButton, {}, centro);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::mouseRelease(d.CmdAceptar, Qt::LeftButton, {}, centro);
        if (!rechazo.isEmpty()) {
            QCOMPARE(avisos.mostrados.size(), 1);
            QCOMPARE(avisos.mostrados.first().texto, rechazo);
            QVERIFY(d.isVisible());
            QCOMPARE(d.Editor->caja(), caja);
            QCOMPARE(caja->text(), tecleado);
            QTRY_VERIFY(caja->hasFocus());
            QCOMPARE(celda(d, 1, 3), antes);
            QTest::keyClick(caja, Qt::Key_Escape);
            d.CmdCancelar->click();
        }
        ok = true;
    });
    double cantidad = 12;
    QString lotes, cantidades;
    pideSalida(s, cantidad, lotes, cantidades);
    QVERIFY(ok);
    if (rechazo.isEmpty())
        QCOMPARE(cantidades.split(QLatin1Char('|')).value(2), tecleado);
}

void tst_FrmLotes::columnasFijas_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("accion");
    QTest::addColumn<int>("columna"); // current once it is done
    QTest::addColumn<QString>("cantidades");
    QTest::addColumn<double>("cantidad");
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) -> QTestData & {
            return QTest::newRow(qPrintable(m + QStringLiteral(": ") + QString::fromUtf8(caso)))
                << m;
        };
        // The quantity stays current: the button copies row 2's quantity down.
        fila("clic en LOTE") << "clic 0" << 3 << "|10|2|2|" << 14.0;
        fila("clic en SERIE") << "clic 1" << 3 << "|10|2|2|" << 14.0;
        // The stock is the leftmost column that can be current: its figure
        // is copied, the quantities stay.
        fila("Izquierda") << "izquierda" << 2 << "|10|2|0|" << 12.0;
        fila("Inicio") << "inicio" << 2 << "|10|2|0|" << 12.0;
    }
}

// Only the stock and the quantity become current in a consultation: a click
// on the lot or the serial number, Left and Home leave them alone, so
// "Llenar las demas celdas..." never copies a lot over the rows below, and
// OK hands back the lots the stock rows hold.
void tst_FrmLotes::columnasFijas()
{
    QFETCH(QString, motor);
    QFETCH(QString, accion);
    QFETCH(int, columna);
    QFETCH(QString, cantidades);
    QFETCH(double, cantidad);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::existencia(s, "L1", QVariant(), 10)
        && prueba::existencia(s, "L2", QVariant(), 5));
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = vb::vbYes; // adjust the request to what was given
    bool ok = false;
    const Mostrar m([&](DialogoLotes &d) {
        QVERIFY(muestra(d));
        QTableWidget *g = d.MSFlexGrid1;
        g->setCurrentCell(1, 3);
        if (accion.startsWith(QLatin1String("clic"))) {
            QTableWidgetItem *item = g->item(0, accion.right(1).toInt());
            QVERIFY(!g->isColumnHidden(item->column()));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(item).center());
        } else {
            const Qt::Key tecla = accion == QLatin1String("inicio") ? Qt::Key_Home : Qt::Key_Left;
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(g, tecla);
        }
        QCOMPARE(g->currentColumn(), columna);
        QCOMPARE(g->currentRow(), 1);
        d.Toolbar1->actions().at(0)->trigger();
        QCOMPARE((QStringList { celda(d, 0, 0), celda(d, 1, 0), celda(d, 2, 0) }),
            (QStringList { "L1", "L2", "" }));
        d.CmdAceptar->click();
        ok = true;
    });
    double pedida = 12;
    QString lotes, devueltas;
    pideSalida(s, pedida, lotes, devueltas);
    QVERIFY(ok);
    QCOMPARE(lotes, "|L1" + FF + "|L2" + FF + "|" + FF + "|");
    QCOMPARE(devueltas, cantidades);
    QCOMPARE(pedida, cantidad);
}

// Positions typed into: above what a position has is refused, Down and
// Enter confirm and move, Enter on the last row goes on to OK.
void tst_FrmLotes::posicionesTecleadas()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::posicionesDeA(s));
    prueba::AvisosGuionados avisos;
    bool ok = false;
    const Mostrar m([&](DialogoLotes &d) {
        QVERIFY(muestra(d));
        QCOMPARE(d.windowTitle(), QStringLiteral("Posiciones y Lotes (Deposito: 1)"));
        QCOMPARE(celda(d, 1, 4), QStringLiteral("3")); // proposed
        captura(d, "posiciones-lotes");
        d.MSFlexGrid1->setCurrentCell(1, 4);
        QLineEdit *caja = teclea(d, QStringLiteral("9"));
        QTest::keyClick(caja, Qt::Key_Return);
        QCOMPARE(avisos.mostrados.size(), 1);
        QCOMPARE(avisos.mostrados.first().texto, QStringLiteral("No hay disponible para esa posicion"));
        QTest::keyClick(caja, Qt::Key_Escape);
        caja = teclea(d, QStringLiteral("1"));
        QTest::keyClick(caja, Qt::Key_Down);
        QCOMPARE(d.MSFlexGrid1->currentRow(), 2);
        caja = teclea(d, QStringLiteral("2"));
        QTest::keyClick(caja, Qt::Key_Return);
        QCOMPARE(d.MSFlexGrid1->currentRow(), 3);
        caja = teclea(d, QStringLiteral("0"));
        QTest::keyClick(caja, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.CmdAceptar));
        d.CmdAceptar->click();
        ok = true;
    });
    QString pos, lotes;
    PidePosicionLote(s, 6, true, true, QStringLiteral("UN"), QStringLiteral("A"), QStringLiteral("1"), QString(),
        QString(), pos, lotes);
    QVERIFY(ok);
    QCOMPARE(pos, QStringLiteral("|A01*3|C03*1|B07*2|"));
    QCOMPARE(lotes, QStringLiteral("|L1|L2|L2|"));
}

// Cancel hands back what the line held; the pictures of the other modes.
void tst_FrmLotes::cancelarDevuelveLoAnterior()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::posicionesDeA(s));
    const char *nombre = "";
    const Mostrar m([&](DialogoLotes &d) {
        QVERIFY(muestra(d));
        captura(d, nombre);
        d.CmdCancelar->click();
    });
    QString series, lotes;
    nombre = "series-entrada";
    PideSerieLote(s, 2, true, false, false, QStringLiteral("A"), QStringLiteral("|S1|S2|"), QString(), series,
        lotes);
    QCOMPARE(series, QStringLiteral("|S1|S2|"));
    QCOMPARE(lotes, QString());
    nombre = "posiciones";
    QString pos;
    PidePosicionLote(s, 3, true, false, QStringLiteral("UN"), QStringLiteral("A"), QStringLiteral("1"),
        QStringLiteral("|A01*3|"), QString(), pos, lotes);
    QCOMPARE(pos, QStringLiteral("|A01*3|"));
    QCOMPARE(lotes, QString());
}

void tst_FrmLotes::teclasRehusadas_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("modo"); // "entrada", "consulta" or "posiciones"
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("rechazo"); // what Enter in the box said; "" taken
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QString::fromUtf8(caso)));
        };
        *fila("lote con la barra") << m << "entrada" << "L|2"
                                   << "Un lote o una serie no puede llevar «|»";
        *fila("lote con la marca de serie") << m << "entrada" << "L" + FF + "2"
                                            << "Un lote o una serie no puede llevar «" + FF + "»";
        *fila("lote con asterisco y blancos") << m << "entrada" << "L 2*1" << "";
        *fila("cantidad con una letra") << m << "consulta" << "5a"
                                        << "La Cantidad debe ser un número: «5a»";
        *fila("cantidad con dos comas") << m << "consulta" << "5,5,"
                                        << "La Cantidad debe ser un número: «5,5,»";
        // A filter of keys would have left 10.
        *fila("cantidad con exponente") << m << "consulta" << "1e0"
                                        << "La Cantidad debe ser un número: «1e0»";
        *fila("cantidad con la coma decimal") << m << "posiciones" << "2,5" << "";
    }
}

// The box of a cell takes every key typed; Enter refuses, whole, what the
// cell cannot hold, the box open with the text as typed and the caret in
// it, never cut to the characters a filter would have let through.
void tst_FrmLotes::teclasRehusadas()
{
    QFETCH(QString, motor);
    QFETCH(QString, modo);
    QFETCH(QString, tecleado);
    QFETCH(QString, rechazo);
    ModGlobal::Regional().SimboloDecimal = QStringLiteral(",");
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::existencia(s, "L1", QVariant(), 10) && prueba::posicionesDeA(s));
    prueba::AvisosGuionados avisos;
    bool ok = false;
    const Mostrar m([&](DialogoLotes &d) {
        QVERIFY(muestra(d));
        d.MSFlexGrid1->setCurrentCell(0, modo == QLatin1String("entrada") ? 1 : modo == QLatin1String("consulta") ? 3 : 4);
        QLineEdit *caja = teclea(d, tecleado);
        QVERIFY(caja);
        QCOMPARE(caja->text(), tecleado);
        if (!rechazo.isEmpty()) {
            QTest::keyClick(caja, Qt::Key_Return);
            QCOMPARE(avisos.mostrados.size(), 1);
            QCOMPARE(avisos.mostrados.first().texto, rechazo);
            avisos.mostrados.clear();
            QCOMPARE(d.Editor->caja(), caja);
            QCOMPARE(caja->text(), tecleado);
            QTRY_VERIFY(caja->hasFocus());
            if (modo == QLatin1String("consulta"))
                captura(d, "lotes-celda-rehusada");
        }
        QTest::keyClick(caja, Qt::Key_Escape);
        d.CmdCancelar->click();
        ok = true;
    });
    QString series, lotes, deposito = QStringLiteral("1");
    if (modo == QLatin1String("entrada")) {
        PideSerieLote(s, 2, false, true, false, QStringLiteral("A"), QString(), QString(), series, lotes);
    } else if (modo == QLatin1String("consulta")) {
        double cantidad = 5;
        pideSalida(s, cantidad, lotes, series);
    } else {
        PidePosicionLote(s, 6, true, true, QStringLiteral("UN"), QStringLiteral("A"), deposito, QString(),
            QString(), series, lotes);
    }
    QVERIFY(ok);
    QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
}

void tst_FrmLotes::botonesDePosiciones_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("boton"); // 0 fill down, 1 blank down, 2 propose
    QTest::addColumn<int>("fila"); // the current cell when it is pressed
    QTest::addColumn<int>("columna");
    QTest::addColumn<QString>("cantidades"); // column 4 afterwards
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QString::fromUtf8(caso)));
        };
        *fila("proponer desde la cantidad") << m << 2 << 1 << 4 << "3 4 1 0";
        *fila("proponer desde lo disponible") << m << 2 << 1 << 3 << "3 4 1 0";
        *fila("proponer desde la unidad") << m << 2 << 2 << 2 << "3 4 1 0";
        *fila("llenar desde la cantidad") << m << 0 << 0 << 4 << "3 3 3 3";
        *fila("llenar fuera de la cantidad: nada") << m << 0 << 0 << 3 << "3 0 0 0";
        *fila("blanquear fuera de la cantidad: nada") << m << 1 << 0 << 2 << "3 0 0 0";
    }
}

// The positions dialog's toolbar on the real window, after the rows below
// the first were blanked: filling and blanking act on the quantity column
// only; the proposal starts afresh from whatever cell is current and leaves
// the last row's quantity current.
void tst_FrmLotes::botonesDePosiciones()
{
    QFETCH(QString, motor);
    QFETCH(int, boton);
    QFETCH(int, fila);
    QFETCH(int, columna);
    QFETCH(QString, cantidades);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::posicionesDeA(s));
    prueba::AvisosGuionados avisos;
    bool ok = false;
    const Mostrar m([&](DialogoLotes &d) {
        QVERIFY(muestra(d));
        const QList<QAction *> acciones = d.Toolbar1->actions();
        QCOMPARE(acciones.size(), 3);
        QCOMPARE(acciones.at(2)->toolTip(), QStringLiteral("Proponer Automaticamente"));
        const auto columna4 = [&d]() {
            QStringList r;
            for (int f = 0; f < d.MSFlexGrid1->rowCount(); ++f)
                r << celda(d, f, 4);
            return r.join(QLatin1Char(' '));
        };
        QCOMPARE(columna4(), QStringLiteral("3 4 1 0"));
        d.MSFlexGrid1->setCurrentCell(0, 4);
        acciones.at(1)->trigger();
        QCOMPARE(columna4(), QStringLiteral("3 0 0 0"));
        d.MSFlexGrid1->setCurrentCell(fila, columna);
        acciones.at(boton)->trigger();
        QCOMPARE(columna4(), cantidades);
        if (boton == 2) {
            QCOMPARE(d.MSFlexGrid1->currentRow(), d.MSFlexGrid1->rowCount() - 1);
            QCOMPARE(d.MSFlexGrid1->currentColumn(), 4);
        }
        d.CmdCancelar->click();
        ok = true;
    });
    QString pos, lotes;
    PidePosicionLote(s, 8, true, true, QStringLiteral("UN"), QStringLiteral("A"), QStringLiteral("1"), QString(),
        QString(), pos, lotes);
    QVERIFY(ok);
    QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
}

QTEST_MAIN(tst_FrmLotes)
#include "tst_frmlotes.moc"
