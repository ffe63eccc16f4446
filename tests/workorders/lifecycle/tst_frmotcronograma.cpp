#include "FixtureCiclo.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "workorders/lifecycle/EntradaCampos.h"
#include "workorders/lifecycle/FrmOTCronograma.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using tarvisol::ciclo::FrmOTCronograma;
using tarvisol::db::ClsBaseDatos;
using tarvisol::db::Recordset;

namespace {

const QString OT = QStringLiteral("000100000001X");

// Starts lie far beyond the day the suite runs on, so that no repetition
// falls due and none is turned into an order while the window stores the
// schedule: the cases count from a leap year some decades ahead of today
// (29 February) and the year before it (no 29 February).
int Bisiesto()
{
    int anio = QDate::currentDate().year() + 30;
    while (!QDate::isLeapYear(anio))
        ++anio;
    return anio;
}

// The order's start when a case names none: the 31st, so that every monthly
// step after it is clipped at a shorter month's end.
QDateTime InicioComun()
{
    return QDateTime(QDate(Bisiesto() - 1, 1, 31), QTime(8, 30));
}

QString texto(const QDateTime &f)
{
    return f.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// The text of 08:30 on a day, as a case's starts have it.
QString Dia(int dia, int mes, int anio)
{
    return texto(QDateTime(QDate(anio, mes, dia), QTime(8, 30)));
}

// One step of a schedule from the date before it ("M" months, "A" years):
// the day of the month is kept and falls back to the last day of a shorter
// month, and the next step starts from there.
QDateTime Paso(const QDateTime &anterior, QChar unidad, int cada)
{
    return unidad.toUpper() == QLatin1Char('A') ? anterior.addYears(cada)
                                                 : anterior.addMonths(cada);
}

// `n` repetitions after `inicio`, each one step after the one before it.
QList<QDateTime> Pasos(const QDateTime &inicio, QChar unidad, int cada, int n)
{
    QList<QDateTime> r;
    QDateTime f = inicio;
    for (int k = 1; k <= n; ++k)
        r << (f = Paso(f, unidad, cada));
    return r;
}

// The order and its monthly schedule of three repetitions, the first one
// with an order, dated as the schedule's rebuild writes them.
struct Mundo
{
    QDateTime inicio;
    QList<QDateTime> fechas; // of the repetitions, by number
    bool ok = false;
};

Mundo Siembra(ClsBaseDatos &s, bool conCronograma, const QString &frecuencia = QStringLiteral("M"),
    const QDateTime &inicio = InicioComun())
{
    Mundo m;
    m.inicio = inicio;
    m.fechas = Pasos(inicio, QLatin1Char('M'), 1, 3);
    prueba::Orden o;
    o.inicio = m.inicio;
    o.codigoMant = QStringLiteral("EQ1");
    if (!prueba::CreaOrden(s, o))
        return m;
    if (conCronograma) {
        if (!s.Ejecutar(
                QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, Principal, "
                               "Frecuencia, Cada, Repeticiones, Total_Repeticiones, "
                               "Fecha_Inicio, Cuenta) VALUES (?, 1, ?, 1, 3, 0, ?, 'C0001')"),
                { OT, frecuencia, m.inicio }))
            return m;
        for (int k = 1; k <= 3; ++k) {
            if (!s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, "
                                           "IdComprobanteOrigen, Frecuencia, Cada, Repeticiones, "
                                           "Total_Repeticiones, Fecha_Inicio, Cuenta) "
                                           "VALUES (?, ?, 'M', 1, 3, ?, ?, 'C0001')"),
                    { k == 1 ? QStringLiteral("000100000009X") : QStringLiteral("0"), OT, k,
                        m.fechas.at(k - 1) }))
                return m;
        }
    }
    m.ok = true;
    return m;
}

QString celda(const QTableWidget *g, int fila, int col)
{
    const QTableWidgetItem *i = g->item(fila, col);
    return i ? i->text() : QString();
}

// "k date order" of the schedule's repetitions, by number.
QStringList Repeticiones(ClsBaseDatos &s)
{
    QStringList r;
    Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT Total_Repeticiones, Fecha_Inicio, IdComprobante FROM "
                       "V_MV_CRONOGRAMA WHERE IdComprobanteOrigen = ? ORDER BY Total_Repeticiones"),
        { OT });
    for (; !rs.Eof(); rs.MoveNext()) {
        r << rs.Texto(0) + QLatin1Char(' ')
                + rs.Fecha(QStringLiteral("Fecha_Inicio"))
                      .toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                + QLatin1Char(' ') + rs.Texto(2);
    }
    return r;
}

} // namespace

class TstFrmOTCronograma : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void carga_data() { prueba::motores_data(); }
    void carga();
    void primerCronograma_data();
    void primerCronograma();
    void rechazos_data();
    void rechazos();
    void edicionesSeGuardan_data();
    void edicionesSeGuardan();
    void sinOrigenConservaElPaso_data() { prueba::motores_data(); }
    void sinOrigenConservaElPaso();
    void editorDeCeldas_data() { prueba::motores_data(); }
    void editorDeCeldas();
    void cajaDeFecha_data();
    void cajaDeFecha();
    void tecleadaEnMedio_data();
    void tecleadaEnMedio();
    void flechasDeLaCaja_data();
    void flechasDeLaCaja();
    void ordenInexistente_data() { prueba::motores_data(); }
    void ordenInexistente();
    void lecturaFallida_data();
    void lecturaFallida();

private:
    void muestra(FrmOTCronograma &v);
};

void TstFrmOTCronograma::init()
{
    ModGlobal::ReiniciaProceso();
    ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
}

void TstFrmOTCronograma::muestra(FrmOTCronograma &v)
{
    v.show();
    QVERIFY(QTest::qWaitForWindowActive(&v));
}

// An order with its schedule: the interval, the frequency (stored in lower
// case), the repetitions, the origin box ticked, and the repetitions by date
// with "0" for those without an order.
void TstFrmOTCronograma::carga()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const Mundo m = Siembra(ModGlobal::BaseDatos(), true, QStringLiteral("m"));
    QVERIFY(m.ok);
    prueba::AvisosGuionados avisos;
    FrmOTCronograma v;
    v.NroOT = OT;
    muestra(v);
    QCOMPARE(v.findChild<QLabel *>(QStringLiteral("LblOT"))->text(),
        QStringLiteral("OT ") + OT + QStringLiteral(" Fecha ")
            + m.inicio.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    QCOMPARE(v.findChild<QLabel *>(QStringLiteral("LblCli"))->text(),
        QStringLiteral("C0001 /    0\nCliente de C0001"));
    QCOMPARE(v.TxtFields(0)->text(), QStringLiteral("1"));
    QCOMPARE(v.TxtFields(1)->text(), QStringLiteral("3"));
    QCOMPARE(v.findChild<QComboBox *>(QStringLiteral("CmbFrecuencia"))->currentText(),
        QStringLiteral("Mes/es"));
    auto *origen = v.findChild<QCheckBox *>(QStringLiteral("ChkOrigen"));
    QVERIFY(origen->isChecked());
    QCOMPARE(origen->toolTip(), QStringLiteral("Orden de Trabajo Origen"));
    QTableWidget *g = v.MSFlexGrid1();
    QCOMPARE(g->rowCount(), 3);
    QVERIFY(g->isColumnHidden(0));
    QStringList filas;
    for (int f = 0; f < g->rowCount(); ++f)
        filas << celda(g, f, 1) + QLatin1Char('|') + celda(g, f, 2) + QLatin1Char('|')
                + celda(g, f, 3);
    const QString fmt = QStringLiteral("dd/MM/yyyy HH:mm:ss");
    QCOMPARE(filas,
        QStringList({ "000100000009X|" + m.fechas.at(0).toString(fmt) + "|1",
            "0|" + m.fechas.at(1).toString(fmt) + "|2",
            "0|" + m.fechas.at(2).toString(fmt) + "|3" }));
    QVERIFY(avisos.mostrados.isEmpty());

    // Shown as a repetition of another schedule, the origin box is clear.
    QVERIFY(ModGlobal::BaseDatos().Ejecutar(
        QStringLiteral("UPDATE V_MV_CRONOGRAMA SET IdComprobanteOrigen = '000100000077X' WHERE "
                       "IdComprobante = ?"),
        { OT }));
    v.CargarOT();
    QVERIFY(!origen->isChecked());

    const QString dir = QStringLiteral(TARVISOL_CAPTURAS);
    QVERIFY(QDir().mkpath(dir));
    if (motor == QLatin1String("sqlite")) {
        v.CargarOT();
        origen->setChecked(true);
        QVERIFY(v.grab().save(dir + QStringLiteral("/FrmOTCronograma.png")));
    }
}

// "Cargar >>>" on an order without a schedule: one principal row and twelve
// repetitions, each one interval after the one before it with the day
// clipped at a shorter month's end (and kept there); the grid shows them.
void TstFrmOTCronograma::primerCronograma_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QDateTime>("inicio");
    QTest::addColumn<QString>("frecuencia"); // as the list shows it
    QTest::addColumn<QString>("letra");      // as it is stored
    QTest::addColumn<QStringList>("primeras");
    const int b = Bisiesto();
    for (const QString &m : prueba::Motores()) {
        auto fila = [&](const char *nombre) {
            return &QTest::newRow(qPrintable(m + QLatin1Char(' ') + QLatin1String(nombre)));
        };
        *fila("mensual desde un 31")
            << m << InicioComun() << "Mes/es"
            << "M" << QStringList { Dia(28, 2, b - 1), Dia(28, 3, b - 1), Dia(28, 4, b - 1) };
        *fila("mensual desde un 31 de diciembre")
            << m << QDateTime(QDate(b - 1, 12, 31), QTime(8, 30)) << "Mes/es"
            << "M" << QStringList { Dia(31, 1, b), Dia(29, 2, b), Dia(29, 3, b) };
        *fila("mensual desde el 29 de febrero")
            << m << QDateTime(QDate(b, 2, 29), QTime(8, 30)) << "Mes/es"
            << "M" << QStringList { Dia(29, 3, b), Dia(29, 4, b), Dia(29, 5, b) };
        *fila("anual desde el 29 de febrero")
            << m << QDateTime(QDate(b, 2, 29), QTime(8, 30)) << "Año/s"
            << "A" << QStringList { Dia(28, 2, b + 1), Dia(28, 2, b + 2), Dia(28, 2, b + 3) };
    }
}

void TstFrmOTCronograma::primerCronograma()
{
    QFETCH(QString, motor);
    QFETCH(QDateTime, inicio);
    QFETCH(QString, frecuencia);
    QFETCH(QString, letra);
    QFETCH(QStringList, primeras);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const Mundo m = Siembra(s, false, letra, inicio);
    QVERIFY(m.ok);
    prueba::AvisosGuionados avisos;
    FrmOTCronograma v;
    v.NroOT = OT;
    muestra(v);
    QCOMPARE(v.MSFlexGrid1()->rowCount(), 0);
    // Accepting needs a schedule row first.
    QTest::keyClick(v.TxtFields(0), Qt::Key_F2);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto,
        QStringLiteral("EL COMPROBANTE INFORMADO NO TIENE CRONOGRAMA"));
    QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("ATENCION"));
    QVERIFY(v.isVisible());

    v.TxtFields(0)->setText(QStringLiteral("1"));
    v.findChild<QComboBox *>(QStringLiteral("CmbFrecuencia"))->setCurrentText(frecuencia);
    v.TxtFields(1)->setText(QStringLiteral("12"));
    v.findChild<QCheckBox *>(QStringLiteral("ChkOrigen"))->setChecked(true);
    QTest::mouseClick(v.findChild<QPushButton *>(QStringLiteral("CmdCargar")), Qt::LeftButton);
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(v.isVisible());

    Recordset rs = s.AbrirRecordset(
        QStringLiteral(
            "SELECT Principal, Total_Repeticiones, Medidas, Frecuencia, Cada, Repeticiones, "
            "CodigoMant, Cuenta, Fecha_Inicio, IdComprobanteOrigen FROM V_MV_CRONOGRAMA "
            "WHERE IdComprobante = ?"),
        { OT });
    QCOMPARE(rs.RecordCount(), 1);
    QStringList principal;
    for (int i = 0; i < 8; ++i)
        principal << rs.Texto(i);
    QCOMPARE(principal.join(QLatin1Char('|')),
        QStringLiteral("1|0|F|%1|1|12|EQ1|C0001").arg(letra));
    QCOMPARE(rs.Fecha(QStringLiteral("Fecha_Inicio")), m.inicio);
    QVERIFY(rs.Valor(QStringLiteral("IdComprobanteOrigen")).isNull());

    const QStringList reps = Repeticiones(s);
    QCOMPARE(reps.size(), 12);
    for (int k = 1; k <= primeras.size(); ++k)
        QCOMPARE(reps.at(k - 1), QStringLiteral("%1 %2 0").arg(k).arg(primeras.at(k - 1)));
    const QList<QDateTime> fechas = Pasos(m.inicio, letra.at(0), 1, 12);
    for (int k = 1; k <= 12; ++k)
        QCOMPARE(reps.at(k - 1), QStringLiteral("%1 %2 0").arg(k).arg(texto(fechas.at(k - 1))));
    QCOMPARE(v.MSFlexGrid1()->rowCount(), 12);

    QTest::keyClick(v.TxtFields(0), Qt::Key_F2);
    QVERIFY(v.Aceptar);
    QVERIFY(!v.isVisible());
}

// A store that would write something wrong is refused before anything is
// written, and the window stays open.
void TstFrmOTCronograma::rechazos_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("cada");
    QTest::addColumn<QString>("repeticiones");
    QTest::addColumn<int>("fila"); // grid row to change, -1 none, 9 insert a row
    QTest::addColumn<int>("columna");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensaje");
    for (const QString &m : prueba::Motores()) {
        auto fila = [&](const char *nombre) {
            return &QTest::newRow(qPrintable(m + QLatin1Char(' ') + QLatin1String(nombre)));
        };
        *fila("cada en blanco") << m << "  "
                                << "3" << -1 << 0 << ""
                                << "Cada: Se requiere un valor";
        *fila("repeticiones negativas") << m << "2"
                                        << "-1" << -1 << 0 << ""
                                        << "La repeticion no puede ser Menor a Cero";
        // Typed numbers are whole or refused, never read up to their first letter.
        *fila("cada con letras") << m << "2a"
                                 << "3" << -1 << 0 << ""
                                 << "Cada: Se requiere un número entero";
        *fila("cada con decimales") << m << "1,5"
                                    << "3" << -1 << 0 << ""
                                    << "Cada: «1,5» no es un número entero";
        *fila("repeticiones con letras") << m << "2"
                                         << "12x" << -1 << 0 << ""
                                         << "Repeticiones: Se requiere un número entero";
        *fila("fecha que no es fecha")
            << m << "2"
            << "3" << 1 << 2 << "31/02/2026"
            << "La fecha de la fila 2 del cronograma no es válida: 31/02/2026";
        *fila("fecha vacía") << m << "2"
                             << "3" << 2 << 2 << ""
                             << "La fecha de la fila 3 del cronograma no es válida: ";
        *fila("repetición que no es número")
            << m << "2"
            << "3" << 1 << 3 << "dos"
            << "La repetición de la fila 2 del cronograma no es válida: dos";
        *fila("fila agregada")
            << m << "2"
            << "3" << 9 << 3 << "4"
            << "La fila 4 del cronograma no es una repetición guardada: quítela o vuelva a "
               "cargar el cronograma.";
    }
}

void TstFrmOTCronograma::rechazos()
{
    QFETCH(QString, motor);
    QFETCH(QString, cada);
    QFETCH(QString, repeticiones);
    QFETCH(int, fila);
    QFETCH(int, columna);
    QFETCH(QString, valor);
    QFETCH(QString, mensaje);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(Siembra(s, true).ok);
    const QStringList antes = Repeticiones(s);
    prueba::AvisosGuionados avisos;
    FrmOTCronograma v;
    v.NroOT = OT;
    muestra(v);
    v.TxtFields(0)->setText(cada);
    v.TxtFields(1)->setText(repeticiones);
    QTableWidget *g = v.MSFlexGrid1();
    if (fila == 9) {
        g->setCurrentCell(g->rowCount() - 1, 3);
        QTest::keyClick(g, Qt::Key_Insert);
        fila = g->rowCount() - 1;
    }
    if (fila >= 0)
        g->setItem(fila, columna, new QTableWidgetItem(valor));
    QTest::mouseClick(v.findChild<QPushButton *>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto, mensaje);
    QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Aviso al Operador"));
    QVERIFY(v.isVisible());
    QVERIFY(!v.Aceptar);
    QCOMPARE(Repeticiones(s), antes);
    QCOMPARE(prueba::LeeEntero(s,
                 QStringLiteral("SELECT Cada FROM V_MV_CRONOGRAMA WHERE "
                                "IdComprobante = ?"),
                 { OT }),
        1);
}

// Dates and numbers edited in the grid are stored, also those of pending
// repetitions while the stepping stays as it was; the next rebuild steps
// from them, each step from the repetition before it.
void TstFrmOTCronograma::edicionesSeGuardan_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QDateTime>("inicio");
    QTest::addColumn<QStringList>("rehechas"); // repetitions 2 and 3 every two months
    const int b = Bisiesto();
    for (const QString &m : prueba::Motores()) {
        QTest::newRow(qPrintable(m + QStringLiteral(" desde un 31")))
            << m << InicioComun() << QStringList { Dia(28, 4, b - 1), Dia(28, 6, b - 1) };
        QTest::newRow(qPrintable(m + QStringLiteral(" desde el 29 de febrero")))
            << m << QDateTime(QDate(b, 2, 29), QTime(8, 30))
            << QStringList { Dia(29, 5, b), Dia(29, 7, b) };
    }
}

void TstFrmOTCronograma::edicionesSeGuardan()
{
    QFETCH(QString, motor);
    QFETCH(QDateTime, inicio);
    QFETCH(QStringList, rehechas);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const Mundo m = Siembra(s, true, QStringLiteral("M"), inicio);
    QVERIFY(m.ok);
    prueba::AvisosGuionados avisos;
    FrmOTCronograma v;
    v.NroOT = OT;
    muestra(v);
    QTableWidget *g = v.MSFlexGrid1();
    const QDate movida = m.fechas.at(1).date().addDays(5);
    g->setFocus();
    g->setCurrentCell(1, 2);
    // The first key opens the box.
    const QString tecleado = movida.toString(QStringLiteral("dd/MM/yyyy"));
    auto *caja = v.findChild<QLineEdit *>(QStringLiteral("TxtEdit"));
    QTest::keyClicks(g, tecleado.left(1));
    QTest::keyClicks(caja, tecleado.mid(1));
    QTest::keyClick(caja, Qt::Key_Return);
    QCOMPARE(celda(g, 1, 2), movida.toString(QStringLiteral("dd/MM/yyyy")));
    QTest::keyClick(g, Qt::Key_F2);
    QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
    QVERIFY(v.Aceptar);
    QCOMPARE(Repeticiones(s),
        QStringList({ "1 " + texto(m.fechas.at(0)) + " 000100000009X",
            "2 " + texto(QDateTime(movida, QTime(0, 0))) + " 0",
            "3 " + texto(m.fechas.at(2)) + " 0" }));

    // A new interval makes the pending repetitions anew from the ones that
    // have their order.
    FrmOTCronograma w;
    w.NroOT = OT;
    muestra(w);
    w.TxtFields(0)->setText(QStringLiteral("2"));
    QTest::keyClick(w.TxtFields(0), Qt::Key_F2);
    QVERIFY(w.Aceptar);
    QCOMPARE(Repeticiones(s),
        QStringList({ "1 " + texto(m.fechas.at(0)) + " 000100000009X", "2 " + rehechas.at(0) + " 0",
            "3 " + rehechas.at(1) + " 0" }));
}

// Unticking the origin keeps the stored interval and repetitions.
void TstFrmOTCronograma::sinOrigenConservaElPaso()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(Siembra(s, true).ok);
    const QStringList antes = Repeticiones(s);
    FrmOTCronograma v;
    v.NroOT = OT;
    muestra(v);
    v.findChild<QCheckBox *>(QStringLiteral("ChkOrigen"))->setChecked(false);
    v.TxtFields(0)->setText(QStringLiteral("5"));
    v.findChild<QComboBox *>(QStringLiteral("CmbFrecuencia"))
        ->setCurrentText(QStringLiteral("Año/s"));
    QTest::mouseClick(v.findChild<QPushButton *>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
    QVERIFY(v.Aceptar);
    Recordset rs = s.AbrirRecordset(QStringLiteral("SELECT Principal, Frecuencia, Cada, "
                                                   "Repeticiones FROM V_MV_CRONOGRAMA WHERE "
                                                   "IdComprobante = ?"),
        { OT });
    QCOMPARE(rs.Texto(0) + rs.Texto(1) + rs.Texto(2) + rs.Texto(3), QStringLiteral("0M13"));
    QCOMPARE(Repeticiones(s), antes);
}

// The cell editor: a typed key opens the box with it, Enter stores and
// moves, Esc leaves the cell, the date of a repetition with its order is
// refused, Delete and Insert change the grid's rows only.
void TstFrmOTCronograma::editorDeCeldas()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(Siembra(ModGlobal::BaseDatos(), true).ok);
    prueba::AvisosGuionados avisos;
    FrmOTCronograma v;
    v.NroOT = OT;
    muestra(v);
    QTableWidget *g = v.MSFlexGrid1();
    auto *caja = v.findChild<QLineEdit *>(QStringLiteral("TxtEdit"));
    g->setFocus();

    g->setCurrentCell(0, 3);
    QTest::keyClick(g, Qt::Key_7);
    QVERIFY(caja->isVisible());
    QCOMPARE(caja->text(), QStringLiteral("7"));
    QCOMPARE(caja->cursorPosition(), 1);
    QTest::keyClick(caja, Qt::Key_Return);
    QVERIFY(!caja->isVisible());
    QCOMPARE(celda(g, 0, 3), QStringLiteral("7"));
    QCOMPARE(g->currentRow(), 1);
    QCOMPARE(g->currentColumn(), 3);

    // Enter opens the box on the cell's text; Esc leaves it as it was.
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(caja->text(), QStringLiteral("2"));
    QTest::keyClicks(caja, QStringLiteral("9"));
    QTest::keyClick(caja, Qt::Key_Escape);
    QVERIFY(!caja->isVisible());
    QCOMPARE(celda(g, 1, 3), QStringLiteral("2"));
    // Backspace opens it on the cell's text too.
    QTest::keyClick(g, Qt::Key_Backspace);
    QVERIFY(caja->isVisible());
    QCOMPARE(caja->text(), QStringLiteral("2"));
    QTest::keyClick(caja, Qt::Key_Escape);
    QVERIFY(!caja->isVisible());

    // From the date column Enter moves right; the box opens on the whole
    // date (what it takes typed: cajaDeFecha).
    g->setCurrentCell(1, 2);
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(caja->text(), celda(g, 1, 2));
    QTest::keyClick(caja, Qt::Key_Return);
    QCOMPARE(g->currentColumn(), 3);

    // The last column of the last row sends Enter to the accept button.
    g->setCurrentCell(2, 3);
    QTest::keyClick(g, Qt::Key_Return);
    QTest::keyClick(caja, Qt::Key_Return);
    QVERIFY(v.findChild<QPushButton *>(QStringLiteral("CmdAceptar"))->hasFocus());
    QVERIFY(avisos.mostrados.isEmpty());

    // A repetition with its order keeps its date.
    g->setFocus();
    g->setCurrentCell(0, 2);
    QTest::keyClick(g, Qt::Key_1);
    QVERIFY(!caja->isVisible());
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto,
        QStringLiteral("No se puede cambiar la fecha de un cronograma con orden generado, "
                       "deberá editar la Orden"));
    QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Aviso al operador!"));
    // The order and ID columns are never edited.
    g->setCurrentCell(0, 1);
    QTest::keyClick(g, Qt::Key_1);
    QVERIFY(!caja->isVisible());

    // Insert adds an empty row below; Delete removes rows until one is left.
    g->setCurrentCell(0, 3);
    QTest::keyClick(g, Qt::Key_Insert);
    QCOMPARE(g->rowCount(), 4);
    QCOMPARE(celda(g, 1, 1), QString());
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(g, Qt::Key_Delete);
    QCOMPARE(g->rowCount(), 1);
    QCOMPARE(prueba::LeeEntero(ModGlobal::BaseDatos(),
                 QStringLiteral("SELECT COUNT(*) FROM "
                                "V_MV_CRONOGRAMA")),
        4);

    // The repetitions field refuses a negative number and keeps the focus.
    v.TxtFields(1)->setFocus();
    v.TxtFields(1)->setText(QStringLiteral("-1"));
    QTest::keyClick(v.TxtFields(1), Qt::Key_Return);
    QCOMPARE(
        avisos.mostrados.last().texto, QStringLiteral("La repeticion no puede ser Menor a Cero"));
    QVERIFY(v.TxtFields(1)->hasFocus());
}

// The date box holds what a date box holds typed, but opens on the cell's
// whole text: a repetition's date keeps its time of day when the box is
// only passed through, and loses it only when the user types over it. A
// text typed past what it holds is never cut into another date: what fits
// stays with "…" after it, which the window's check refuses.
void TstFrmOTCronograma::cajaDeFecha_data()
{
    QTest::addColumn<QString>("abre"); // the key typed on the cell ("": Enter)
    QTest::addColumn<bool>("borra"); // all of the box selected first
    QTest::addColumn<QString>("escribe");
    QTest::addColumn<QString>("queda"); // "*": the cell's own text
    const QString corte(QChar(0x2026));
    QTest::addRow("tecleada") << QStringLiteral("1") << false << QStringLiteral("2345678901234")
                              << QStringLiteral("1234567890") + corte;
    QTest::addRow("pasada con Enter") << QString() << false << QString() << QStringLiteral("*");
    QTest::addRow("llena, no admite más") << QString() << false << QStringLiteral("5")
                                          << QStringLiteral("*") + corte;
    QTest::addRow("reescrita") << QString() << true << QStringLiteral("050320911230")
                               << QStringLiteral("0503209112") + corte;
    QTest::addRow("reescrita con una fecha") << QString() << true << QStringLiteral("05/03/2091")
                                             << QStringLiteral("05/03/2091");
}

void TstFrmOTCronograma::cajaDeFecha()
{
    QFETCH(QString, abre);
    QFETCH(bool, borra);
    QFETCH(QString, escribe);
    QFETCH(QString, queda);
    prueba::BaseDePrueba b(prueba::motores().first());
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(Siembra(ModGlobal::BaseDatos(), true).ok);
    prueba::AvisosGuionados avisos;
    FrmOTCronograma v;
    v.NroOT = OT;
    muestra(v);
    QTableWidget *g = v.MSFlexGrid1();
    auto *caja = v.findChild<QLineEdit *>(QStringLiteral("TxtEdit"));
    g->setFocus();
    g->setCurrentCell(1, 2);
    const QString propia = celda(g, 1, 2);
    QVERIFY(propia.size() > 10); // the date and its time
    if (abre.isEmpty())
        QTest::keyClick(g, Qt::Key_Return);
    else
        QTest::keyClicks(g, abre);
    QVERIFY(caja->isVisible());
    if (borra)
        caja->selectAll();
    QTest::keyClicks(caja, escribe);
    const QString esperado
        = queda.startsWith(QLatin1Char('*')) ? propia + queda.mid(1) : queda;
    QCOMPARE(caja->text(), esperado);
    QTest::keyClick(caja, Qt::Key_Return);
    QCOMPARE(celda(g, 1, 2), esperado);
    QVERIFY(avisos.mostrados.isEmpty());
}

// Keys typed inside the cell box's text go where the caret is, one after
// the other: the box keeps its length as it is typed in without sending
// the caret to the end of the text.
void TstFrmOTCronograma::tecleadaEnMedio_data()
{
    QTest::addColumn<int>("columna");
    QTest::addColumn<QString>("escrito");
    QTest::addColumn<QString>("queda"); // after Home, two Deletes and "17"
    QTest::addRow("fecha") << 2 << QStringLiteral("05/03/2026") << QStringLiteral("17/03/2026");
    QTest::addRow("repeticiones") << 3 << QStringLiteral("1299") << QStringLiteral("1799");
}

void TstFrmOTCronograma::tecleadaEnMedio()
{
    QFETCH(int, columna);
    QFETCH(QString, escrito);
    QFETCH(QString, queda);
    prueba::BaseDePrueba b(prueba::motores().first());
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(Siembra(ModGlobal::BaseDatos(), true).ok);
    prueba::AvisosGuionados avisos;
    FrmOTCronograma v;
    v.NroOT = OT;
    muestra(v);
    QTableWidget *g = v.MSFlexGrid1();
    auto *caja = v.findChild<QLineEdit *>(QStringLiteral("TxtEdit"));
    g->setFocus();
    g->setCurrentCell(1, columna);
    QTest::keyClick(g, Qt::Key_Return);
    QVERIFY(caja->isVisible());
    caja->selectAll();
    QTest::keyClicks(caja, escrito);
    QCOMPARE(caja->text(), escrito);
    QTest::keyClick(caja, Qt::Key_Home);
    QTest::keyClick(caja, Qt::Key_Delete);
    QTest::keyClick(caja, Qt::Key_Delete);
    QTest::keyClicks(caja, QStringLiteral("17"));
    QCOMPARE(caja->text(), queda);
    QCOMPARE(caja->cursorPosition(), 2);
    QVERIFY(avisos.mostrados.isEmpty());
}

// Up and Down in the cell box store its text in the cell it was opened on
// and move: Up to the row above in the same column, Down to the row below
// in its first column the user sees (the first one, the row's ID, is
// hidden); on the first or last row the current cell stays.
void TstFrmOTCronograma::flechasDeLaCaja_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QPoint>("desde"); // (column, row)
    QTest::addColumn<QPoint>("hasta");
    QTest::addRow("abajo desde las repeticiones")
        << int(Qt::Key_Down) << QPoint(3, 0) << QPoint(1, 1);
    QTest::addRow("abajo desde la fecha") << int(Qt::Key_Down) << QPoint(2, 1) << QPoint(1, 2);
    QTest::addRow("abajo en la última fila") << int(Qt::Key_Down) << QPoint(3, 2) << QPoint(3, 2);
    QTest::addRow("arriba") << int(Qt::Key_Up) << QPoint(3, 2) << QPoint(3, 1);
    QTest::addRow("arriba en la primera fila") << int(Qt::Key_Up) << QPoint(3, 0) << QPoint(3, 0);
}

void TstFrmOTCronograma::flechasDeLaCaja()
{
    QFETCH(int, tecla);
    QFETCH(QPoint, desde);
    QFETCH(QPoint, hasta);
    prueba::BaseDePrueba b(prueba::motores().first());
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(Siembra(ModGlobal::BaseDatos(), true).ok);
    prueba::AvisosGuionados avisos;
    FrmOTCronograma v;
    v.NroOT = OT;
    muestra(v);
    QTableWidget *g = v.MSFlexGrid1();
    auto *caja = v.findChild<QLineEdit *>(QStringLiteral("TxtEdit"));
    QCOMPARE(g->rowCount(), 3);
    g->setFocus();
    g->setCurrentCell(desde.y(), desde.x());
    QTest::keyClick(g, Qt::Key_Return);
    QVERIFY(caja->isVisible());
    caja->setText(QStringLiteral("05/03/26"));
    QTest::keyClick(caja, Qt::Key(tecla));
    QVERIFY(!caja->isVisible());
    QCOMPARE(celda(g, desde.y(), desde.x()), QStringLiteral("05/03/26"));
    QCOMPARE(QPoint(g->currentColumn(), g->currentRow()), hasta);
    QVERIFY(!g->isColumnHidden(g->currentColumn()));
    QVERIFY(avisos.mostrados.isEmpty());
}

void TstFrmOTCronograma::ordenInexistente()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    prueba::AvisosGuionados avisos;
    FrmOTCronograma v;
    v.NroOT = OT;
    muestra(v);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto, QStringLiteral("OT Inexistente"));
    QCOMPARE(v.findChild<QLabel *>(QStringLiteral("LblOT"))->text(), QStringLiteral(".."));
    QVERIFY(v.isVisible());
}

// A failed read while loading goes to the error dialog, not to "OT
// Inexistente": Retry (the table is back by then) loads the schedule,
// Abort leaves the fields empty.
void TstFrmOTCronograma::lecturaFallida_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QString>("cada");
    for (const QString &m : prueba::Motores()) {
        QTest::newRow(qPrintable(m + QStringLiteral(" reintentar")))
            << m << int(tarvisol::vb::vbRetry) << "1";
        QTest::newRow(qPrintable(m + QStringLiteral(" anular")))
            << m << int(tarvisol::vb::vbAbort) << "";
    }
}

void TstFrmOTCronograma::lecturaFallida()
{
    QFETCH(QString, motor);
    QFETCH(int, respuesta);
    QFETCH(QString, cada);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(Siembra(s, true, QStringLiteral("M")).ok);
    QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE V_MV_CRONOGRAMA RENAME TO CRONOGRAMA_APARTE")));
    prueba::AvisosGuionados avisos;
    avisos.respuestas << respuesta;
    avisos.alMostrar = [&s](const prueba::AvisosGuionados::Mostrado &) {
        s.Ejecutar(QStringLiteral("ALTER TABLE CRONOGRAMA_APARTE RENAME TO V_MV_CRONOGRAMA"));
    };
    FrmOTCronograma v;
    v.NroOT = OT;
    muestra(v);
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.first().texto != QStringLiteral("OT Inexistente"));
    QCOMPARE(avisos.mostrados.first().botones & 0xF, int(tarvisol::vb::vbAbortRetryIgnore));
    QCOMPARE(v.TxtFields(0)->text(), cada);
}

QTEST_MAIN(TstFrmOTCronograma)
#include "tst_frmotcronograma.moc"
