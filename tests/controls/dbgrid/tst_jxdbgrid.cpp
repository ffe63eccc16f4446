// The grid control and its windows driven as a user drives them, offscreen,
// over a table on both engines.

#include "Fixture.h"
#include "support/LeeLibro.h"

#include "controls/dbgrid/ColumnasElegidas.h"
#include "controls/dbgrid/FrmCampos.h"
#include "controls/dbgrid/FrmPlanillaDatos.h"
#include "controls/dbgrid/JxDbGrid.h"
#include "controls/dbgrid/ModeloPagina.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AbridorDePrueba.h"
#include "support/FechaCortaDePrueba.h"
#include "support/AvisosGuionados.h"
#include "support/IdiomaDePrueba.h"
#include "support/ProgramaPorDefecto.h"
#include "support/SimbolosDePrueba.h"
#include "support/TecleoDePrueba.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <optional>

using namespace tarvisol;
using namespace tarvisol::dbgrid;

namespace {

const QString Sql = QStringLiteral("SELECT ID, CODIGO, NOMBRE, ALTA FROM GRILLA_PRUEBA");

QString Etiqueta(int pagina, int de)
{
    return QStringLiteral("        Página        %1 de %2").arg(pagina).arg(de);
}

// A window holding one grid read from an empty property bag, loaded over
// `sql` on the main session's database.
struct Montaje
{
    QWidget ventana;
    JxDbGrid *g;

    explicit Montaje(const QString &sql, int filasPorPagina = 100, bool columnas = false)
    {
        ventana.setObjectName(QStringLiteral("frmPrueba"));
        ventana.resize(900, 500);
        g = new JxDbGrid(&ventana);
        g->resize(900, 500);
        g->ReadProperties(BolsaPropiedades());
        g->setColumnas(columnas);
        g->setPageSize(filasPorPagina);
        g->setSQL(sql);
        g->pConnString = ModGlobal::BaseDatos().CadenaConexion();
        g->LoadJxDBGrid();
    }
    ModeloPagina *m() const { return g->modelo(); }
    int columna(const QString &titulo) const
    {
        for (int c = 0; c < m()->columnCount(); ++c)
            if (m()->titulo(c).compare(titulo, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }
};

void Captura(QWidget *w, const QString &nombre)
{
    QDir().mkpath(QStringLiteral(TARVISOL_CAPTURAS));
    w->grab().save(QStringLiteral(TARVISOL_CAPTURAS "/") + nombre);
}

} // namespace

using prueba::Abridor;

class TstJxDbGrid : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void bolsaDePropiedades();
    void menusMarcados();
    void movimientoSobreLaCaja();
    void clicsDeLaGrilla();
    void teclasDeLaCaja();
    void codigosDeTecla_data();
    void codigosDeTecla();
    void menusEleccion_data();
    void menusEleccion();
    void rechazo_data() { prueba::motores_data(); }
    void rechazo();
    void paginasYBotones_data() { prueba::motores_data(); }
    void paginasYBotones();
    void teclasDePagina_data() { prueba::motores_data(); }
    void teclasDePagina();
    void resultadoVacio_data() { prueba::motores_data(); }
    void resultadoVacio();
    void filasPorPagina_data();
    void filasPorPagina();
    void filasPorPaginaComoSeEscriben_data();
    void filasPorPaginaComoSeEscriben();
    void ordenarColumna_data() { prueba::motores_data(); }
    void ordenarColumna();
    void busquedas_data() { prueba::motores_data(); }
    void busquedas();
    void buscarPor_data();
    void buscarPor();
    void loMostradoSeEncuentra_data();
    void loMostradoSeEncuentra();
    void selectorDeColumnas_data() { prueba::motores_data(); }
    void selectorDeColumnas();
    void exportaLaPagina_data();
    void exportaLaPagina();
    void unaCargaALaVez_data() { prueba::motores_data(); }
    void unaCargaALaVez();
    void paginaFallida_data() { prueba::motores_data(); }
    void paginaFallida();
    void lecturaFallida_data();
    void lecturaFallida();
    void planillaDeDatos_data() { prueba::motores_data(); }
    void planillaDeDatos();
};

void TstJxDbGrid::initTestCase()
{
    ModGlobal::UsuarioSesion = QStringLiteral("PRUEBA");
}

// Three sets of defaults: a control placed new, a bag lacking entries, and
// what is written (some only when they differ).
void TstJxDbGrid::bolsaDePropiedades()
{
    JxDbGrid nuevo;
    nuevo.InitProperties();
    QCOMPARE(nuevo.PageSize(), 4000);
    QCOMPARE(nuevo.PrimaryKey(), QStringLiteral("ID"));
    QCOMPARE(nuevo.Find(), 2);
    QVERIFY(!nuevo.isEnabled());
    QCOMPARE(nuevo.MenuBuscar->actions().at(0)->text(), QStringLiteral("  Buscar en Página Actual"));

    JxDbGrid leido;
    leido.ReadProperties(BolsaPropiedades());
    QCOMPARE(leido.PageSize(), 5);
    QCOMPARE(leido.AnchoColFijo(), true);
    QCOMPARE(leido.Columnas(), false);
    QCOMPARE(leido.FormatDate(), 103);

    nuevo.setSQL("SELECT * FROM T");
    QCOMPARE(nuevo.SQL(), QStringLiteral("SELECT * FROM T "));
    nuevo.setOcultarOrdenar(true);
    nuevo.setFind(1);
    BolsaPropiedades b;
    nuevo.WriteProperties(b);
    QVERIFY(b.contiene("OcultarOrdenar"));
    QVERIFY(b.contiene("Find"));
    QVERIFY(!b.contiene("Order")); // equal to its default, not written
    JxDbGrid otra;
    otra.ReadProperties(b);
    QCOMPARE(otra.OcultarOrdenar(), false); // never read back
    QCOMPARE(otra.SQL(), QStringLiteral("SELECT * FROM T ")); // stored as read
    QCOMPARE(otra.Find(), 1);
    QCOMPARE(otra.PageSize(), 4000);

    QStringList avisados;
    connect(&otra, &JxDbGrid::PropertyChanged, this, [&](const QString &p) { avisados << p; });
    otra.setPageSize(20);
    QCOMPARE(avisados, QStringList{ "PageSize" });
}

// The chosen entry of each two-entry menu reads "» " first.
void TstJxDbGrid::menusMarcados()
{
    JxDbGrid g;
    g.setFind(1);
    QCOMPARE(g.MenuBuscar->actions().at(0)->text(), QStringLiteral("» Buscar en Página Actual"));
    QCOMPARE(g.MenuBuscar->actions().at(1)->text(), QStringLiteral("Buscar en todas las Páginas"));
    g.MenuBuscar_Click(2);
    QCOMPARE(g.Find(), 2);
    QCOMPARE(g.MenuBuscar->actions().at(1)->text(),
        QStringLiteral("» Buscar en todas las Páginas"));
    g.MenuOrden_Click(2);
    QCOMPARE(g.Order(), 2);
    QVERIFY(g.MenuOrden->actions().at(1)->text().startsWith(QStringLiteral("» ")));
}

// Every move over the edit box reaches the host as its "mouse down", with
// the buttons held during the move.
void TstJxDbGrid::movimientoSobreLaCaja()
{
    JxDbGrid g;
    g.resize(600, 400);
    g.show();
    g.txtEdit1->setGeometry(10, 10, 120, 20);
    g.txtEdit1->show();
    QVector<int> botones;
    connect(&g, &JxDbGrid::txtEditMouseDown, this,
        [&](int &Button, int &, float &X, float &) {
            botones << Button;
            QCOMPARE(X, 75.0f);
        });
    const QPointF p(5, 5);
    for (Qt::MouseButtons b : { Qt::MouseButtons(), Qt::MouseButtons(Qt::LeftButton),
             Qt::MouseButtons(Qt::LeftButton | Qt::RightButton) }) {
        QMouseEvent e(QEvent::MouseMove, p, g.txtEdit1->mapToGlobal(p), Qt::NoButton, b,
            Qt::NoModifier);
        QApplication::sendEvent(g.txtEdit1, &e);
    }
    QCOMPARE(botones, (QVector<int>{ 0, 1, 3 }));
}

// A click on a caption or below the rows is a click of the grid too; a
// double click makes one click and one double click (in the edit box as
// well); a press gives its place from the grid's corner, captions included.
void TstJxDbGrid::clicsDeLaGrilla()
{
    JxDbGrid g;
    g.resize(600, 400);
    g.setEnabled(true);
    g.modelo()->muestra({ QStringLiteral("CODIGO"), QStringLiteral("ID") },
        { { QStringLiteral("A1"), QStringLiteral("1") } }, 1);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    int clics = 0, dobles = 0;
    QList<float> alturas;
    connect(&g, &JxDbGrid::MsFlexGridClick, this, [&] { ++clics; });
    connect(&g, &JxDbGrid::MsFlexGridDblClick, this, [&] { ++dobles; });
    connect(&g, &JxDbGrid::MSFlexGridMouseDown, this,
        [&](int &, int &, float &, float &Y) { alturas << Y; });
    QWidget *titulos = g.MsFlexGrid1->horizontalHeader()->viewport();
    QTest::mouseClick(titulos, Qt::LeftButton, {}, QPoint(20, titulos->height() / 2));
    QCOMPARE(clics, 1);
    QWidget *filas = g.MsFlexGrid1->viewport();
    QTest::mouseClick(filas, Qt::LeftButton, {}, QPoint(20, filas->height() - 5));
    QCOMPARE(clics, 2);
    QCOMPARE(alturas.size(), 2);
    QVERIFY(alturas.at(0) < alturas.at(1));
    QVERIFY(alturas.at(1) > float(filas->height() - 5) * 15); // below the captions
    // As the window system sends it: press, release, double click, release.
    QTest::mousePress(filas, Qt::LeftButton, {}, QPoint(20, 5));
    QTest::mouseRelease(filas, Qt::LeftButton, {}, QPoint(20, 5));
    QTest::mouseDClick(filas, Qt::LeftButton, {}, QPoint(20, 5));
    QTest::mouseRelease(filas, Qt::LeftButton, {}, QPoint(20, 5));
    QCOMPARE(dobles, 1);
    QCOMPARE(clics, 3);
    QTest::mouseClick(filas, Qt::LeftButton, {}, QPoint(20, 5));
    QCOMPARE(clics, 4);

    // The edit box alike; its right button makes no click.
    g.txtEdit1->setGeometry(10, 10, 120, 20);
    g.txtEdit1->show();
    int clicsCaja = 0, doblesCaja = 0;
    connect(&g, &JxDbGrid::txtEditClick, this, [&] { ++clicsCaja; });
    connect(&g, &JxDbGrid::txtEditDblClick, this, [&] { ++doblesCaja; });
    QTest::mousePress(g.txtEdit1, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(g.txtEdit1, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseDClick(g.txtEdit1, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(g.txtEdit1, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(doblesCaja, 1);
    QCOMPARE(clicsCaja, 1);
    QTest::mouseClick(g.txtEdit1, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(clicsCaja, 1);
    QTest::mouseClick(g.txtEdit1, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(clicsCaja, 2);
}

// The host sees each character typed in the edit box first and may refuse
// it or put another in its place.
void TstJxDbGrid::teclasDeLaCaja()
{
    JxDbGrid g;
    g.setEnabled(true);
    g.show();
    g.txtEdit1->show();
    connect(&g, &JxDbGrid::txtEditKeyPress, this, [](int &KeyAscii) {
        if (QChar(KeyAscii).isDigit())
            KeyAscii = 0;
        else
            KeyAscii = QChar(KeyAscii).toUpper().unicode();
    });
    QTest::keyClicks(g.txtEdit1, QStringLiteral("a1b2c"));
    QCOMPARE(g.txtEdit1->text(), QStringLiteral("ABC"));
}

// The host sees the key codes of the earlier program: a modifier or a
// character is never taken for a navigation key.
void TstJxDbGrid::codigosDeTecla_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<int>("modificadores");
    QTest::addColumn<int>("codigo");
    const int nada = int(Qt::NoModifier);
    const int mayus = int(Qt::ShiftModifier);
    const int teclado = int(Qt::KeypadModifier);
    QTest::newRow("Ctrl") << int(Qt::Key_Control) << int(Qt::ControlModifier) << 17;
    QTest::newRow("Mayúsculas") << int(Qt::Key_Shift) << mayus << 16;
    QTest::newRow("Alt") << int(Qt::Key_Alt) << int(Qt::AltModifier) << 18;
    QTest::newRow("! (Mayúsculas+1)") << int(Qt::Key_Exclam) << mayus << 49;
    QTest::newRow("comillas") << int(Qt::Key_QuoteDbl) << mayus << 222;
    QTest::newRow("&") << int(Qt::Key_Ampersand) << mayus << 55;
    QTest::newRow("(") << int(Qt::Key_ParenLeft) << mayus << 57;
    QTest::newRow("guion") << int(Qt::Key_Minus) << nada << 189;
    QTest::newRow("punto") << int(Qt::Key_Period) << nada << 190;
    QTest::newRow("letra") << int(Qt::Key_A) << nada << 65;
    QTest::newRow("dígito") << int(Qt::Key_5) << nada << 53;
    QTest::newRow("5 del teclado numérico") << int(Qt::Key_5) << teclado << 101;
    QTest::newRow("- del teclado numérico") << int(Qt::Key_Minus) << teclado << 109;
    QTest::newRow("Av Pág") << int(Qt::Key_PageDown) << nada << 34;
    QTest::newRow("Supr") << int(Qt::Key_Delete) << nada << 46;
    QTest::newRow("F13") << int(Qt::Key_F13) << nada << 124;
}

void TstJxDbGrid::codigosDeTecla()
{
    QFETCH(int, tecla);
    QFETCH(int, modificadores);
    QFETCH(int, codigo);
    JxDbGrid g;
    g.setEnabled(true);
    g.show();
    // The modifiers held come first and go last, each with its own code.
    QList<int> abajo, arriba;
    connect(&g, &JxDbGrid::MSFlexGridKeyDown, this, [&](int &KeyCode, int &) { abajo << KeyCode; });
    connect(&g, &JxDbGrid::MSFlexGridKeyUp, this, [&](int &KeyCode, int &) { arriba << KeyCode; });
    QTest::keyClick(g.MsFlexGrid1, Qt::Key(tecla), Qt::KeyboardModifiers(modificadores));
    QVERIFY(!abajo.isEmpty());
    QCOMPARE(abajo.last(), codigo);
    QVERIFY(arriba.contains(codigo));
    for (const int c : abajo + arriba)
        QVERIFY2(c == codigo || (c >= 16 && c <= 18), qPrintable(QString::number(c)));
}

void TstJxDbGrid::menusEleccion_data()
{
    QTest::addColumn<bool>("orden"); // the order menu, else the search menu
    QTest::addColumn<int>("previo"); // Find or Order set before; 0 none
    QTest::addColumn<int>("entrada"); // the entry picked
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<int>("valor");
    QTest::newRow("busqueda nueva, la segunda")
        << false << 0 << 2
        << QStringList { "  Buscar en Página Actual", "» Buscar en todas las Páginas" } << 2;
    QTest::newRow("busqueda marcada, la otra")
        << false << 1 << 2
        << QStringList { "  Buscar en Página Actual", "» Buscar en todas las Páginas" } << 2;
    QTest::newRow("busqueda marcada en la segunda, la primera")
        << false << 2 << 1
        << QStringList { "» Buscar en Página Actual", "  Buscar en todas las Páginas" } << 1;
    QTest::newRow("busqueda, la ya elegida no cambia nada")
        << false << 1 << 1
        << QStringList { "» Buscar en Página Actual", "Buscar en todas las Páginas" } << 1;
    QTest::newRow("orden nuevo, la primera")
        << true << 0 << 1 << QStringList { "» Ordemaniento Individual", "  Ordenamiento Múltiple" }
        << 1;
    QTest::newRow("orden marcado, la otra")
        << true << 1 << 2 << QStringList { "  Ordemaniento Individual", "» Ordenamiento Múltiple" }
        << 2;
}

// The entry picked reads "» " first; the other keeps its place in the menu
// with two leading blanks, whatever marks a setting left before.
void TstJxDbGrid::menusEleccion()
{
    QFETCH(bool, orden);
    QFETCH(int, previo);
    QFETCH(int, entrada);
    QFETCH(QStringList, textos);
    QFETCH(int, valor);
    JxDbGrid g;
    if (previo != 0)
        orden ? g.setOrder(previo) : g.setFind(previo);
    if (orden)
        g.MenuOrden_Click(entrada);
    else
        g.MenuBuscar_Click(entrada);
    QMenu *menu = orden ? g.MenuOrden : g.MenuBuscar;
    QCOMPARE(QStringList({ menu->actions().at(0)->text(), menu->actions().at(1)->text() }), textos);
    QCOMPARE(orden ? g.Order() : g.Find(), valor);
}

// A join is refused with its message and the control stays disabled.
void TstJxDbGrid::rechazo()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), 3));
    prueba::AvisosGuionados avisos;
    Montaje t("SELECT a FROM GRILLA_PRUEBA g inner join GRILLA_PRUEBA h on g.ID = h.ID");
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.at(0).texto.contains("''JOIN''"));
    QCOMPARE(avisos.mostrados.at(0).titulo, QStringLiteral("Aviso al Usuario"));
    QVERIFY(!t.g->isEnabled());
    QCOMPARE(t.m()->rowCount(), 0);
}

// Pages by the buttons and the page list; row numbers run on across pages;
// buttons that cannot move do nothing.
void TstJxDbGrid::paginasYBotones()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), 1000));
    Montaje t(Sql);
    QVERIFY(t.g->isEnabled());
    QCOMPARE(t.g->SQL(), Sql + "  ");
    QCOMPARE(t.g->lblPaginas->text(), Etiqueta(1, 10));
    QCOMPARE(t.g->cboPagSelect->count(), 10);
    QCOMPARE(t.m()->rowCount(), 100);
    QCOMPARE(t.m()->texto(0, 0), QStringLiteral("1"));
    int cargadas = 0;
    connect(t.g, &JxDbGrid::PaginaCargada, this, [&](int &n) { cargadas = n; });

    t.g->cmdAnterior->click();
    QCOMPARE(cargadas, 0);
    t.g->cmdUltimo->click();
    QCOMPARE(cargadas, 10);
    QCOMPARE(t.g->lblPaginas->text(), Etiqueta(10, 10));
    QCOMPARE(t.m()->texto(0, 0), QStringLiteral("901"));
    cargadas = 0;
    t.g->cmdSiguiente->click();
    QCOMPARE(cargadas, 0);
    t.g->cmdPrimero->click();
    QCOMPARE(t.g->PaginaActual(), 1);
    t.g->cboPagSelect_Click(2);
    QCOMPARE(t.g->PaginaActual(), 3);
    QCOMPARE(t.g->cboPagSelect->currentIndex(), 2);
    QCOMPARE(t.m()->texto(0, 0), QStringLiteral("201"));
    QCOMPARE(t.m()->texto(0, t.columna("ID")), QStringLiteral("201"));
    t.g->CargarPagina(11);
    QCOMPARE(t.g->PaginaActual(), 3);
    // The ordinal column fits "1001" and one more character.
    QCOMPARE(t.g->MsFlexGrid1->columnWidth(0),
        t.g->MsFlexGrid1->fontMetrics().horizontalAdvance(QStringLiteral("XXXX")));
}

// Page Down turns the page; a second Down on the last row turns it too; a
// host that swallows the key code stops both.
void TstJxDbGrid::teclasDePagina()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), 30));
    Montaje t(Sql, 10);
    t.ventana.show();
    QTableView *v = t.g->MsFlexGrid1;
    QTest::keyClick(v, Qt::Key_PageDown);
    QCOMPARE(t.g->PaginaActual(), 2);
    QTest::keyClick(v, Qt::Key_PageUp);
    QCOMPARE(t.g->PaginaActual(), 1);
    v->setCurrentIndex(t.m()->index(9, 1));
    QTest::keyClick(v, Qt::Key_Down);
    QCOMPARE(t.g->PaginaActual(), 1);
    QTest::keyClick(v, Qt::Key_Down);
    QCOMPARE(t.g->PaginaActual(), 2);
    v->setCurrentIndex(t.m()->index(0, 1));
    QTest::keyClick(v, Qt::Key_Up);
    QTest::keyClick(v, Qt::Key_Up);
    QCOMPARE(t.g->PaginaActual(), 1);
    // Ctrl, "!" and the double quote are no page keys.
    QTest::keyClick(v, Qt::Key_PageDown);
    for (const auto &[tecla, modificador] :
        { std::pair{ Qt::Key_Control, Qt::ControlModifier },
            std::pair{ Qt::Key_Exclam, Qt::ShiftModifier },
            std::pair{ Qt::Key_QuoteDbl, Qt::ShiftModifier } }) {
        QTest::keyClick(v, tecla, modificador);
        QCOMPARE(t.g->PaginaActual(), 2);
    }
    QTest::keyClick(v, Qt::Key_PageUp);

    int codigos = 0;
    connect(t.g, &JxDbGrid::MSFlexGridKeyDown, this, [&](int &KeyCode, int &) {
        ++codigos;
        KeyCode = 0;
    });
    QTest::keyClick(v, Qt::Key_PageDown);
    QCOMPARE(codigos, 1);
    QCOMPARE(t.g->PaginaActual(), 1);
    // The character of a key whose code the host cleared still reaches it.
    int caracter = 0;
    connect(t.g, &JxDbGrid::MSFlexGridKeyPress, this, [&](int &KeyAscii) { caracter = KeyAscii; });
    QTest::keyClick(v, Qt::Key_A);
    QCOMPARE(codigos, 2);
    QCOMPARE(caracter, int('a'));
}

// No rows: page 1 of 1 and one empty row numbered 1 under the captions.
void TstJxDbGrid::resultadoVacio()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), 5));
    Montaje t(Sql + " WHERE ID < 0");
    QCOMPARE(t.g->lblPaginas->text(), Etiqueta(1, 1));
    QCOMPARE(t.g->cboPagSelect->count(), 1);
    QCOMPARE(t.m()->rowCount(), 1);
    QCOMPARE(t.m()->texto(0, 0), QStringLiteral("1"));
    QCOMPARE(t.m()->texto(0, 1), QString());
    QCOMPARE(t.m()->titulo(t.m()->columnCount() - 1).toUpper(), QStringLiteral("ID"));

    // Nothing was counted: a new page size counts again and pages the rows
    // stored meanwhile.
    QVERIFY(b.sesion().Ejecutar(QStringLiteral("UPDATE GRILLA_PRUEBA SET ID = -ID")));
    QLineEdit *caja = t.g->CboRegistros->lineEdit();
    caja->clear();
    QTest::keyClicks(caja, QStringLiteral("2"));
    QTest::keyClick(caja, Qt::Key_Return);
    QCOMPARE(t.g->UltimaPagina(), 3);
    QCOMPARE(t.m()->rowCount(), 2);
}

void TstJxDbGrid::filasPorPagina_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<int>("tamanio");
    QTest::addColumn<QString>("aviso");
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s cero", qPrintable(m))
            << m << "0" << 1
            << "El tamaño de la página en registos no puede ser menor a 1 por página.";
        QTest::addRow("%s 2500", qPrintable(m))
            << m << "2500" << 2000
            << "El tamaño de la página en registros no puede superar los 2000 por página.";
        QTest::addRow("%s veinte cifras", qPrintable(m))
            << m << "99999999999999999999" << 2000
            << "El tamaño de la página en registros no puede superar los 2000 por página.";
        QTest::addRow("%s 7", qPrintable(m)) << m << "7" << 7 << "";
    }
}

// Rows per page from 1 to 2,000, typed and confirmed with Enter; the pages
// are listed again from the count already made.
void TstJxDbGrid::filasPorPagina()
{
    QFETCH(QString, motor);
    QFETCH(QString, tecleado);
    QFETCH(int, tamanio);
    QFETCH(QString, aviso);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), 21));
    Montaje t(Sql);
    prueba::AvisosGuionados avisos;
    QLineEdit *caja = t.g->CboRegistros->lineEdit();
    caja->clear();
    QTest::keyClicks(caja, tecleado);
    const quint64 antes = t.g->BaseDatos().SentenciasEjecutadas();
    QTest::keyClick(caja, Qt::Key_Return);
    QCOMPARE(t.g->PageSize(), tamanio);
    QCOMPARE(avisos.mostrados.size(), aviso.isEmpty() ? 0 : 1);
    if (!aviso.isEmpty())
        QCOMPARE(avisos.mostrados.at(0).texto, aviso);
    QCOMPARE(t.g->BaseDatos().SentenciasEjecutadas() - antes, quint64(1)); // the page only
    QCOMPARE(t.g->UltimaPagina(), (21 + tamanio - 1) / tamanio);
    QCOMPARE(t.g->CboRegistros->currentText(), QString::number(tamanio));
}

void TstJxDbGrid::filasPorPaginaComoSeEscriben_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("decimal"); // the workstation's decimal symbol
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("tamanio"); // 0: refused, the size kept
    QTest::addColumn<QString>("aviso");
    struct Caso
    {
        const char *nombre;
        const char *decimal;
        const char *texto;
        int tamanio;
        const char *aviso;
    };
    const Caso casos[] = {
        { "coma: miles agrupados", ",", "1.000,0", 1000, "" },
        // Either a thousand or one: the reader of typed numbers takes neither.
        { "coma: miles o decimales", ",", "1.000", 0, "«1.000» no es un número." },
        { "punto: uno con decimales en cero", ".", "1.000", 1, "" },
        { "coma: uno con decimales en cero", ",", "1,000", 1, "" },
        { "punto: miles o decimales", ".", "1,000", 0, "«1,000» no es un número." },
        { "coma: decimales en cero", ",", "25,0", 25, "" },
        { "coma: una fracción", ",", "25,5", 0, "«25,5» no es un número entero." },
        { "punto: una fracción", ".", "7.5", 0, "«7.5» no es un número entero." },
        { "punto: una fracción con coma", ".", "25,5", 0, "«25,5» no es un número entero." },
        { "coma: ningún número", ",", "1,2,3", 0, "«1,2,3» no es un número." },
        { "coma: con unidad", ",", "3 hs", 0, "«3 hs» no es un número." },
        { "punto: exponente", ".", "1e0", 0, "«1e0» no es un número." },
        // Letters around a number: no key is dropped to leave the digits.
        { "punto: letras entre cifras", ".", "a7b", 0, "«a7b» no es un número." },
        { "coma: negativo", ",", "-3", 1,
            "El tamaño de la página en registos no puede ser menor a 1 por página." },
        { "punto: más de 2000", ".", "2500", 2000,
            "El tamaño de la página en registros no puede superar los 2000 por página." },
        // The beginning of an entry of the list stays what was typed: no
        // entry completes it (3 was 30 rows, 1 was 10, 200 was 2000).
        { "coma: comienzo de 30", ",", "3", 3, "" },
        { "punto: comienzo de 10", ".", "1", 1, "" },
        { "punto: comienzo de 2000", ".", "200", 200, "" },
    };
    for (const QString &m : prueba::motores()) {
        for (const Caso &c : casos)
            QTest::addRow("%s %s", qPrintable(m), c.nombre)
                << m << QString::fromLatin1(c.decimal) << QString::fromUtf8(c.texto)
                << c.tamanio << QString::fromUtf8(c.aviso);
    }
}

// A size put in the box by its host, typed key by key or pasted is read as
// every typed number is: its thousands grouped, either decimal symbol; no
// entry of the list completes it and no key is dropped on the way, so a
// fraction or a text that is no number is refused with the caret back in
// the box, the pages as they were, never read as the digits that were left
// of it.
void TstJxDbGrid::filasPorPaginaComoSeEscriben()
{
    QFETCH(QString, motor);
    QFETCH(QString, decimal);
    QFETCH(QString, texto);
    QFETCH(int, tamanio);
    QFETCH(QString, aviso);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), 21));
    const prueba::SimbolosDePrueba simbolos(decimal);
    for (const QString modo : { QStringLiteral("puesto"), QStringLiteral("tecleado"),
             QStringLiteral("pegado") }) {
        Montaje t(Sql, 5);
        t.ventana.show();
        t.ventana.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&t.ventana));
        prueba::AvisosGuionados avisos;
        QLineEdit *caja = t.g->CboRegistros->lineEdit();
        if (modo == QLatin1String("puesto")) {
            caja->setText(texto);
        } else {
            prueba::Escribe(caja, texto,
                modo == QLatin1String("tecleado") ? prueba::Tecleo::Teclas : prueba::Tecleo::Pegado);
            QVERIFY2(caja->text() == texto, qPrintable(modo + QLatin1String(": ") + caja->text()));
        }
        const quint64 antes = t.g->BaseDatos().SentenciasEjecutadas();
        QTest::keyClick(caja, Qt::Key_Return);
        QVERIFY2(avisos.mostrados.size() == (aviso.isEmpty() ? 0 : 1), qPrintable(modo));
        if (!aviso.isEmpty())
            QCOMPARE(avisos.mostrados.at(0).texto, aviso);
        if (tamanio == 0) {
            QCOMPARE(t.g->PageSize(), 5);
            QCOMPARE(t.g->BaseDatos().SentenciasEjecutadas(), antes);
            QCOMPARE(caja->text(), texto);
            QVERIFY(t.g->CboRegistros->hasFocus());
        } else {
            QCOMPARE(t.g->PageSize(), tamanio);
            QCOMPARE(t.g->UltimaPagina(), (21 + tamanio - 1) / tamanio);
        }
    }
}

// A column sorted by the order images: its caption coloured, the status bar
// naming the order.
void TstJxDbGrid::ordenarColumna()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), 12));
    Montaje t(Sql, 5);
    const int nombre = t.columna("NOMBRE");
    t.g->MsFlexGrid1->horizontalHeader()->sectionClicked(nombre);
    t.g->ImgOrdenDesc->click();
    QCOMPARE(t.m()->texto(0, nombre), QStringLiteral("O'Brien"));
    QCOMPARE(t.m()->headerData(nombre, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
        QColor(238, 214, 238));
    QCOMPARE(t.g->StatusBar1->findChild<QLabel *>("Panel1")->text(),
        QStringLiteral(" Orden: ") + " Order by [" + t.m()->titulo(nombre) + "] Desc ");
    t.g->ImgOrdenAsc->click();
    QCOMPARE(t.m()->texto(0, nombre), QStringLiteral("100% algodón"));
    QCOMPARE(t.m()->headerData(nombre, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
        QColor(217, 246, 210));
    // Another page keeps the order.
    t.g->cmdSiguiente->click();
    QCOMPARE(t.m()->texto(0, nombre), QStringLiteral("Nombre 12"));
    t.g->ImgOrdenN->click();
    QCOMPARE(t.m()->texto(0, t.columna("ID")), QStringLiteral("6"));
}

// Search on the page colours the cells that hold the text and reloads
// nothing; search over all pages filters, a bad date is refused, refresh
// drops the search.
void TstJxDbGrid::busquedas()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), 40));
    Montaje t(Sql, 20);
    t.ventana.show();
    prueba::AvisosGuionados avisos;
    const int nombre = t.columna("NOMBRE");

    t.g->MenuBuscar_Click(1);
    t.g->CboFiltroCampo->setCurrentIndex(t.g->CboFiltroCampo->findText(t.m()->titulo(nombre)));
    quint64 antes = t.g->BaseDatos().SentenciasEjecutadas();
    QTest::keyClicks(t.g->txtBuscar, "bre 1");
    QTest::keyClick(t.g->txtBuscar, Qt::Key_Return);
    QCOMPARE(t.g->BaseDatos().SentenciasEjecutadas(), antes);
    QVERIFY(t.g->txtBuscar->text().isEmpty());
    int marcadas = 0;
    for (int r = 0; r < t.m()->rowCount(); ++r) {
        const QVariant c = t.m()->data(t.m()->index(r, nombre), Qt::BackgroundRole);
        const bool tiene = t.m()->texto(r, nombre).contains("bre 1", Qt::CaseInsensitive);
        QCOMPARE(c.isValid() && c.value<QColor>() == QColor(192, 232, 232), tiene);
        marcadas += tiene;
    }
    QCOMPARE(marcadas, 10); // Nombre 10..19

    t.g->MenuBuscar_Click(2);
    t.g->CboFiltroCampo->setCurrentIndex(0);
    QTest::keyClicks(t.g->txtBuscar, "a_b");
    QTest::keyClick(t.g->txtBuscar, Qt::Key_Return);
    QCOMPARE(t.g->CantidadRegistros(), qint64(1));
    QCOMPARE(t.g->lblPaginas->text(), Etiqueta(1, 1));
    QCOMPARE(t.m()->texto(0, nombre), QStringLiteral("a_b"));

    t.g->CboFiltroCampo->setCurrentIndex(t.g->CboFiltroCampo->findText(
        t.m()->titulo(t.columna("ALTA"))));
    QTest::keyClicks(t.g->txtBuscar, "ayer");
    QTest::keyClick(t.g->txtBuscar, Qt::Key_Return);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.at(0).texto, QStringLiteral("Debe Ingresar un Formato de Fecha Válido."));
    QCOMPARE(t.g->txtBuscar->text(), QStringLiteral("ayer"));

    t.g->Toolbar1_ButtonClick("ACTUALIZAR");
    QCOMPARE(t.g->CantidadRegistros(), qint64(40));
    QCOMPARE(t.g->lblPaginas->text(), Etiqueta(1, 2));
    // A search that finds nothing shows one empty row and drops itself.
    t.g->CboFiltroCampo->setCurrentIndex(0);
    t.g->txtBuscar->setText("no existe");
    t.g->Toolbar1_ButtonClick("BUSCAR");
    QCOMPARE(t.m()->rowCount(), 1);
    QCOMPARE(t.m()->texto(0, nombre), QString());
    QVERIFY(t.g->Filtro().isEmpty());
    // An empty search on the page (its box cancelled) marks the cells that
    // hold a text; the empty row's cells hold none.
    t.g->MenuBuscar_Click(1);
    t.g->Toolbar1_ButtonClick("BUSCAR");
    for (int c = 1; c < t.m()->columnCount(); ++c)
        QVERIFY2(!t.m()->data(t.m()->index(0, c), Qt::BackgroundRole).isValid(),
            qPrintable(t.m()->titulo(c)));
}

void TstJxDbGrid::buscarPor_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("eleccion"); // the chooser's answer, empty for none
    QTest::addColumn<QStringList>("lista");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<qint64>("filas");
    const QString conId = QStringLiteral("SELECT ID, CODIGO, NOMBRE, ALTA FROM GRILLA_PRUEBA");
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s: la SELECT nombra la clave", qPrintable(m))
            << m << conId << QString() << QStringList { "Todos", "ID", "CODIGO", "NOMBRE", "ALTA" }
            << "ID"
            << "7" << qint64(4);
        QTest::addRow("%s: la clave fuera de la SELECT", qPrintable(m))
            << m << "SELECT NOMBRE, CODIGO FROM GRILLA_PRUEBA" << QString()
            << QStringList { "Todos", "NOMBRE", "CODIGO" } << "NOMBRE"
            << "bre 1" << qint64(10);
        QTest::addRow("%s: columnas elegidas", qPrintable(m))
            << m << conId << "[NOMBRE], [ID]" << QStringList { "Todos", "NOMBRE", "ID" } << "ID"
            << "7" << qint64(4);
    }
}

// "Buscar por:" offers every column of the query, the key column where the
// SELECT names it, and a search over all pages by that column filters.
void TstJxDbGrid::buscarPor()
{
    QFETCH(QString, motor);
    QFETCH(QString, sql);
    QFETCH(QString, eleccion);
    QFETCH(QStringList, lista);
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(qint64, filas);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), 40));
    frmPlanillaDatos f;
    f.SQL = sql;
    f.PrimaryKey = QStringLiteral("ID");
    f.show();
    JxDbGrid *g = f.JxDbGrid1;
    if (!eleccion.isEmpty())
        g->AplicaEleccion(eleccion, QStringLiteral("1|"));
    // The column names as each engine reports them, in upper case.
    QStringList ofrecidos;
    for (int i = 0; i < g->CboFiltroCampo->count(); ++i)
        ofrecidos << (i == 0 ? g->CboFiltroCampo->itemText(i)
                             : g->CboFiltroCampo->itemText(i).toUpper());
    QCOMPARE(ofrecidos, lista);

    g->CboFiltroCampo->setCurrentIndex(ofrecidos.indexOf(campo));
    QTest::keyClicks(g->txtBuscar, texto);
    QTest::keyClick(g->txtBuscar, Qt::Key_Return);
    QCOMPARE(g->CantidadRegistros(), filas);
    const ModeloPagina *m = g->modelo();
    int columna = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->titulo(c).compare(campo, Qt::CaseInsensitive) == 0)
            columna = c;
    QVERIFY(columna > 0);
    QCOMPARE(m->rowCount(), int(filas));
    for (int r = 0; r < m->rowCount(); ++r)
        QVERIFY2(m->texto(r, columna).contains(texto, Qt::CaseInsensitive),
            qPrintable(m->texto(r, columna)));
}

void TstJxDbGrid::loMostradoSeEncuentra_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("decimal"); // the workstation's decimal symbol
    QTest::addColumn<QString>("corta"); // the workstation's short date
    QTest::addColumn<int>("estilo"); // the grid's FormatDate
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s coma, M/d/yyyy, estilo 103", qPrintable(m))
            << m << "," << "M/d/yyyy" << 103;
        QTest::addRow("%s coma, yy/M/d, estilo 3", qPrintable(m)) << m << "," << "yy/M/d" << 3;
        QTest::addRow("%s punto, dd/MM/yyyy, estilo 1", qPrintable(m))
            << m << "." << "dd/MM/yyyy" << 1;
        QTest::addRow("%s coma, d.M.yyyy, estilo 112", qPrintable(m))
            << m << "," << "d.M.yyyy" << 112;
    }
}

// Every cell of a page, typed in the search as the grid shows it with its
// column chosen, finds its own row over all pages: amounts in the
// workstation's decimal symbol, dates in the grid's style whatever the
// workstation's short date, with their time, and a year shown with two
// digits in the century before the one nearest today.
void TstJxDbGrid::loMostradoSeEncuentra()
{
    QFETCH(QString, motor);
    QFETCH(QString, decimal);
    QFETCH(QString, corta);
    QFETCH(int, estilo);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), 12));
    // A day shown with the two digits of a year some years ahead, a century
    // back (1950 from 2026), and days above 12 at midnight and past 2029.
    const int adelante = QDate::currentDate().year() + 24;
    QVERIFY(b.sesion().Ejecutar("UPDATE GRILLA_PRUEBA SET ALTA = ? WHERE ID = 3",
        { QDateTime(QDate(adelante - 100, 3, 15), QTime(10, 0)) }));
    QVERIFY(b.sesion().Ejecutar("UPDATE GRILLA_PRUEBA SET ALTA = ? WHERE ID = 4",
        { QDateTime(QDate(2031, 12, 13), QTime(0, 0)) }));
    const prueba::SimbolosDePrueba simbolos(decimal);
    const prueba::FechaCortaDePrueba cortaDelCaso(corta);
    Montaje t(QStringLiteral("SELECT ID, CODIGO, NOMBRE, ALTA, IMPORTE FROM GRILLA_PRUEBA"), 5);
    t.g->setFormatDate(estilo);
    t.g->Toolbar1_ButtonClick("ACTUALIZAR");
    t.g->MenuBuscar_Click(2);
    prueba::AvisosGuionados avisos;
    const int id = t.columna("ID");
    QList<QStringList> pagina;
    for (int r = 0; r < t.m()->rowCount(); ++r) {
        QStringList fila;
        for (int c = 0; c < t.m()->columnCount(); ++c)
            fila << t.m()->texto(r, c);
        pagina << fila;
    }
    QCOMPARE(pagina.size(), 5);
    for (const QStringList &fila : std::as_const(pagina)) {
        for (int c = 1; c < fila.size(); ++c) {
            const QString titulo = t.m()->titulo(c);
            t.g->CboFiltroCampo->setCurrentIndex(
                t.g->CboFiltroCampo->findText(titulo, Qt::MatchFixedString));
            t.g->txtBuscar->setText(fila.at(c));
            t.g->Toolbar1_ButtonClick("BUSCAR");
            QStringList halladas;
            for (int r = 0; r < t.m()->rowCount(); ++r)
                halladas << t.m()->texto(r, id);
            const QString caso = titulo + QStringLiteral(" \"") + fila.at(c)
                + QStringLiteral("\" fila ") + fila.at(id) + QStringLiteral(": ")
                + halladas.join(QLatin1Char(','));
            QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(caso));
            QVERIFY2(halladas.contains(fila.at(id)), qPrintable(caso));
            t.g->Toolbar1_ButtonClick("ACTUALIZAR");
        }
    }
}

// The chooser's answer picks and orders the columns, is saved by program,
// window and user (never the command line) and read back at the next load;
// cancelling changes nothing.
void TstJxDbGrid::selectorDeColumnas()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), 10));
    {
        Montaje t(Sql, 5, true);
        QVERIFY(!t.g->cmdColumnas->isHidden());
        // Cancelled: nothing changes, nothing is saved.
        QTimer::singleShot(0, this, [] {
            if (auto *f = qobject_cast<FrmCampos *>(QApplication::activeModalWidget()))
                f->ImgCancelar->click();
        });
        t.g->cmdColumnas->click();
        QVERIFY(t.g->CamposSel().isEmpty());
        QCOMPARE(b.sesion().BuscaValor("TA_CONFIG_FORM", "@JXDBGRID", "VALOR", "NOMBRE"),
            QString());

        // Tick NOMBRE and ALTA, ALTA moved first.
        QTimer::singleShot(0, this, [] {
            auto *f = qobject_cast<FrmCampos *>(QApplication::activeModalWidget());
            if (!f)
                return;
            QListWidget *l = f->LstLista;
            const auto alta = l->findItems("ALTA", Qt::MatchFixedString).value(0);
            l->setCurrentItem(alta);
            f->ImgSube->click();
            f->ImgSube->click();
            l->findItems("ALTA", Qt::MatchFixedString).value(0)->setCheckState(Qt::Checked);
            l->findItems("NOMBRE", Qt::MatchFixedString).value(0)->setCheckState(Qt::Checked);
            f->CmdAplica->click();
        });
        t.g->cmdColumnas->click();
        QCOMPARE(t.m()->columnCount(), 4);
        QCOMPARE(t.m()->titulo(1).toUpper(), QStringLiteral("ALTA"));
        QCOMPARE(t.m()->titulo(2).toUpper(), QStringLiteral("NOMBRE"));
        QCOMPARE(t.m()->titulo(3).toUpper(), QStringLiteral("ID"));
        QCOMPARE(t.g->OrdinalSel(), QStringLiteral("1|3|")); // ALTA, CODIGO, NOMBRE listed
        QVERIFY(t.g->CamposSel().contains("CONVERT(NVARCHAR,["));
    }
    const db::Recordset rs = b.sesion().AbrirRecordset(
        "SELECT FORMULARIO, USUARIO, TIPOOBJETO, PROPIEDAD, VALOR FROM TA_CONFIG_FORM "
        "WHERE NOMBRE = '@JXDBGRID'");
    QCOMPARE(rs.RecordCount(), 1);
    // The form's key names the program and the form, never the session's password.
    QCOMPARE(rs.Texto("FORMULARIO"), QStringLiteral("tst_jxdbgrid|frmPrueba"));
    QCOMPARE(rs.Texto("USUARIO"), motor == "sqlite" ? QStringLiteral("PRUEBA") : b.usuario);
    QCOMPARE(rs.Texto("PROPIEDAD"), QStringLiteral("CamposSel"));
    QVERIFY(!rs.Texto("VALOR").contains(' '));
    QVERIFY(rs.Texto("VALOR").contains('|'));

    // The next load shows the saved choice.
    Montaje otra(Sql, 5, true);
    QCOMPARE(otra.m()->columnCount(), 4);
    QCOMPARE(otra.m()->titulo(1).toUpper(), QStringLiteral("ALTA"));
    QCOMPARE(otra.m()->texto(0, 1), QStringLiteral("02/01/2026 10:00:00"));

    // A quote in the saved text is bound, and the row is replaced, not added.
    QVERIFY(CamposGuardados::Graba(b.sesion(), "tst_jxdbgrid|frmPrueba",
        motor == "sqlite" ? QStringLiteral("PRUEBA") : b.usuario, "[O'K], ID"));
    QCOMPARE(*CamposGuardados::Leer(b.sesion(), "tst_jxdbgrid|frmPrueba",
                 motor == "sqlite" ? QStringLiteral("PRUEBA") : b.usuario),
        QStringLiteral("[O'K],ID"));
    QCOMPARE(b.sesion().AbrirRecordset("SELECT ID FROM TA_CONFIG_FORM").RecordCount(), 1);
}

void TstJxDbGrid::exportaLaPagina_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("idiomaDelEscritorio"); // "": the tests' own
    QTest::addColumn<QString>("corta"); // the workstation's short date; "": the desktop's
    QTest::addColumn<int>("estilo"); // the grid's FormatDate
    QTest::addColumn<QDateTime>("alta"); // the first row's ALTA
    QTest::addColumn<QString>("mostrada"); // as the grid shows it
    const QDateTime fixture(QDate(2026, 1, 2), QTime(10, 0));
    // Two year digits that today's century would misread.
    const QDateTime lejana(QDate(1950, 3, 4), QTime(10, 0));
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + ", dd/MM/yyyy, estilo 103"))
            << m << "" << "dd/MM/yyyy" << 103 << fixture << "02/01/2026 10:00:00";
        QTest::newRow(qPrintable(m + ", M/d/yy, estilo 103"))
            << m << "" << "M/d/yy" << 103 << fixture << "02/01/2026 10:00:00";
        QTest::newRow(qPrintable(m + ", dd/MM/yyyy, estilo 1"))
            << m << "" << "dd/MM/yyyy" << 1 << fixture << "01/02/26 10:00:00";
        QTest::newRow(qPrintable(m + ", dd/MM/yyyy, estilo 1, otro siglo"))
            << m << "" << "dd/MM/yyyy" << 1 << lejana << "03/04/50 10:00:00";
        QTest::newRow(qPrintable(m + ", M/d/yy, estilo 3, otro siglo"))
            << m << "" << "M/d/yy" << 3 << lejana << "04/03/50 10:00:00";
        // A idiomaDelEscritorio that groups thousands with "." and one that takes it as
        // the decimal point.
        for (const char *escritorio : { "es_AR", "en_US" })
            QTest::newRow(qPrintable(m + ", escritorio " + escritorio))
                << m << escritorio << "" << 103 << fixture << "02/01/2026 10:00:00";
    }
}

// "Exportar a Excel" writes the page shown to a real workbook and opens it;
// each cell goes in as what its column holds: a date cell as the day the
// grid shows, whatever the order of day and month of the grid's style and
// of the workstation's short date; a number as the number; a text as the
// text, a code "0001" and an identity number "20.123.456" included, on
// every idiomaDelEscritorio.
void TstJxDbGrid::exportaLaPagina()
{
    QFETCH(QString, motor);
    QFETCH(QString, idiomaDelEscritorio);
    QFETCH(QString, corta);
    QFETCH(int, estilo);
    QFETCH(QDateTime, alta);
    QFETCH(QString, mostrada);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), 8));
    QVERIFY(b.sesion().IniciarTransaccion());
    QVERIFY(b.sesion().Ejecutar("UPDATE GRILLA_PRUEBA SET ALTA = ?, IMPORTE = 2.125 "
                                "WHERE CODIGO = 'C00001'",
        { alta }));
    QVERIFY(b.sesion().Ejecutar(
        "UPDATE GRILLA_PRUEBA SET CODIGO = '0001', NOMBRE = '20.123.456' WHERE CODIGO = 'C00004'"));
    QVERIFY(b.sesion().ConfirmarTransaccion());
    std::optional<prueba::IdiomaDePrueba> idioma;
    if (!idiomaDelEscritorio.isEmpty())
        idioma.emplace(QLocale(idiomaDelEscritorio), true);
    const prueba::FechaCortaDePrueba cortaDelCaso(
        corta.isEmpty() ? ModGlobal::Regional().FechaCorta : corta);
    Montaje t(Sql.left(Sql.indexOf(QLatin1String(" FROM"))) + QStringLiteral(", IMPORTE")
            + Sql.mid(Sql.indexOf(QLatin1String(" FROM"))),
        5);
    t.g->setFormatDate(estilo);
    t.g->Toolbar1_ButtonClick("ACTUALIZAR");
    QCOMPARE(t.m()->texto(0, t.columna("ALTA")), mostrada);
    QTemporaryDir dir;
    const QByteArray antes = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    // The workbook is opened only when the desktop has a program for it.
    prueba::ProgramaPorDefecto escritorio(prueba::ProgramaPorDefecto::Exportaciones());
    Abridor abridor;
    QDesktopServices::setUrlHandler("file", &abridor, "abre");
    prueba::AvisosGuionados avisos;
    t.g->Toolbar1_ButtonClick("Excel");
    QDesktopServices::unsetUrlHandler("file");
    qputenv("TMPDIR", antes);
    QCOMPARE(abridor.abiertos.size(), 1);
    const QString ruta = abridor.abiertos.at(0).toLocalFile();
    QVERIFY(ruta.endsWith(".xlsx"));
    const auto celdas = prueba::LeeHoja(ruta);
    QStringList textos;
    for (const auto &c : celdas)
        textos << c.valor;
    QVERIFY(textos.contains("O'Brien"));
    QVERIFY(textos.contains("100% algodón"));
    QVERIFY(!textos.contains("Nombre 6")); // the next page is not exported
    // The first row's ALTA as a date of the workbook.
    int fechas = 0;
    for (const auto &c : celdas)
        fechas += prueba::EsFechaDeLibro(c, alta);
    QCOMPARE(fechas, 1);
    // The codes as their texts, the amounts and the keys as numbers; no
    // text read back as 1, 20123456 or 2125.
    QSet<QString> comoTexto;
    QList<double> numeros;
    for (const auto &c : celdas) {
        if (c.tipo == QLatin1String("s"))
            comoTexto << c.valor;
        else
            numeros << c.numero();
    }
    for (const char *codigo : { "0001", "20.123.456", "C00003", "O'Brien" })
        QVERIFY2(comoTexto.contains(QLatin1String(codigo)), codigo);
    for (const double n : { 2.125, 4.5, 7.5 }) // IMPORTE of rows 1, 3 and 5
        QVERIFY2(numeros.contains(n), qPrintable(QString::number(n)));
    for (const double n : { 20123456.0, 2125.0 })
        QVERIFY2(!numeros.contains(n), qPrintable(QString::number(n)));
}

// While a count runs (it lets pending clicks run) no other load starts, and
// the cancel button stops a count before it begins.
void TstJxDbGrid::unaCargaALaVez()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), 50));
    Montaje t(Sql, 10);
    int cargas = 0;
    connect(t.g, &JxDbGrid::PaginaCargada, this, [&](int &) { ++cargas; });
    QTimer::singleShot(0, t.g, [&] { t.g->cmdSiguiente->click(); });
    t.g->Toolbar1_ButtonClick("ACTUALIZAR");
    QCOMPARE(cargas, 1);
    QCOMPARE(t.g->PaginaActual(), 1);

    const quint64 antes = t.g->BaseDatos().SentenciasEjecutadas();
    QTimer::singleShot(0, t.g, [&] { t.g->CmdCancel->click(); });
    t.g->Toolbar1_ButtonClick("ACTUALIZAR");
    QCOMPARE(t.g->BaseDatos().SentenciasEjecutadas(), antes);
    QVERIFY(t.g->CmdCancel->isHidden());
    t.g->cmdSiguiente->click();
    QCOMPARE(t.g->PaginaActual(), 2);
}

// A page that cannot be read is reported; the grid stays on the page it
// showed and goes on paging once the table can be read again.
void TstJxDbGrid::paginaFallida()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), 30));
    Montaje t(Sql, 10);
    prueba::AvisosGuionados avisos;
    QVERIFY(b.sesion().Ejecutar("ALTER TABLE GRILLA_PRUEBA RENAME TO GRILLA_APARTE"));
    t.g->cmdSiguiente->click();
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.at(0).texto.startsWith("No se pudo leer la página"));
    QCOMPARE(t.g->PaginaActual(), 1);
    QCOMPARE(t.g->lblPaginas->text(), Etiqueta(1, 3));
    QCOMPARE(t.m()->texto(0, 0), QStringLiteral("1"));
    QVERIFY(b.sesion().Ejecutar("ALTER TABLE GRILLA_APARTE RENAME TO GRILLA_PRUEBA"));
    t.g->cmdUltimo->click();
    QCOMPARE(t.g->PaginaActual(), 3);
    QCOMPARE(t.m()->texto(0, 0), QStringLiteral("21"));
}

void TstJxDbGrid::lecturaFallida_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("causa");
    for (const QString &m : prueba::motores()) {
        if (m == QLatin1String("sqlite")) {
            QTest::addRow("%s: archivo que no es una base", qPrintable(m))
                << m << "danada" << "La base de datos está dañada";
        } else {
            QTest::addRow("%s: servidor detenido", qPrintable(m))
                << m << "detenido" << "No se pudo conectar con el servidor de la base de datos";
            QTest::addRow("%s: conexión cortada", qPrintable(m))
                << m << "cortada" << "Se perdió la conexión con el servidor de la base de datos";
        }
    }
}

// A query the grid cannot read is told in Spanish with its cause, as every
// other read of the session tells it, never with the driver's words.
void TstJxDbGrid::lecturaFallida()
{
    QFETCH(QString, motor);
    QFETCH(QString, caso);
    QFETCH(QString, causa);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), 3));
    QTemporaryDir carpeta;
    QString cadena = ModGlobal::BaseDatos().CadenaConexion();
    if (caso == QLatin1String("detenido")) {
        QTcpServer cerrado;
        QVERIFY(cerrado.listen(QHostAddress::LocalHost, 0));
        const quint16 puerto = cerrado.serverPort();
        cerrado.close();
        cadena.replace(QRegularExpression(QStringLiteral("Server=[^;]*;Port=\\d+")),
            QStringLiteral("Server=127.0.0.1;Port=%1").arg(puerto));
    } else if (caso == QLatin1String("danada")) {
        QFile f(carpeta.filePath(QStringLiteral("danada.db")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        cadena = QStringLiteral("Driver=SQLite;Database=") + f.fileName();
    }
    QWidget ventana;
    auto *g = new JxDbGrid(&ventana);
    g->ReadProperties(BolsaPropiedades());
    g->setSQL(Sql);
    g->pConnString = cadena;
    prueba::AvisosGuionados avisos;
    if (caso == QLatin1String("cortada")) {
        g->LoadJxDBGrid();
        QVERIFY(avisos.mostrados.isEmpty());
        const QVariant pid
            = g->BaseDatos().AbrirRecordset(QStringLiteral("SELECT pg_backend_pid()")).Valor(0);
        QVERIFY(b.sesion().Ejecutar(QStringLiteral("SELECT pg_terminate_backend(?)"), { pid }));
        QTRY_VERIFY(b.sesion()
                        .AbrirRecordset(QStringLiteral(
                                            "SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"),
                            { pid })
                        .Valor(0)
                        .toInt()
            == 0);
        g->setSQL(Sql);
    }
    g->LoadJxDBGrid();
    QCOMPARE(avisos.mostrados.size(), 1);
    const QString texto = avisos.mostrados.at(0).texto;
    QVERIFY2(texto.startsWith(QStringLiteral("No se pudo cargar la consulta de la grilla.\n") + causa),
        qPrintable(texto));
    QVERIFY(!g->isEnabled());
}

// The data sheet window over the caller's SELECT: 2,000 rows a page, every
// other row shaded, the chooser button shown. Pictures for a look.
void TstJxDbGrid::planillaDeDatos()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), 2500));
    frmPlanillaDatos f;
    f.SQL = QStringLiteral("SELECT ID, CODIGO, NOMBRE, ALTA, IMPORTE FROM GRILLA_PRUEBA");
    f.PrimaryKey = QStringLiteral("ID");
    f.show();
    QCOMPARE(f.windowTitle(), QStringLiteral("Planilla de Datos"));
    JxDbGrid *g = f.JxDbGrid1;
    QCOMPARE(g->PageSize(), 2000);
    QCOMPARE(g->lblPaginas->text(), Etiqueta(1, 2));
    QVERIFY(!g->cmdColumnas->isHidden());
    ModeloPagina *m = g->modelo();
    QCOMPARE(m->rowCount(), 2000);
    const QColor boton = g->palette().color(QPalette::Button);
    QVERIFY(!m->data(m->index(0, 1), Qt::BackgroundRole).isValid());
    QCOMPARE(m->data(m->index(1, 1), Qt::BackgroundRole).value<QColor>(), boton);
    QVERIFY(!m->data(m->index(1, 0), Qt::BackgroundRole).isValid());

    // The key column closes the grid: CODIGO, NOMBRE, ALTA, IMPORTE, ID.
    QCOMPARE(m->titulo(5).toUpper(), QStringLiteral("ID"));
    g->MsFlexGrid1->horizontalHeader()->sectionClicked(2);
    g->ImgOrdenAsc->click();
    QCOMPARE(m->texto(0, 2), QStringLiteral("100% algodón"));
    if (motor == QLatin1String("sqlite")) {
        QApplication::processEvents();
        Captura(&f, QStringLiteral("planilla-datos.png"));
        FrmCampos c(&f);
        c.gCampos = g->gCamposParaElegir();
        c.gCamposSel = QStringLiteral("[NOMBRE], [CODIGO], ID");
        c.gOrdinalSel = QStringLiteral("1|2|");
        c.Carga();
        c.show();
        c.LstLista->setCurrentRow(2);
        QApplication::processEvents();
        Captura(&c, QStringLiteral("selector-columnas.png"));
    }
}

QTEST_MAIN(TstJxDbGrid)
#include "tst_jxdbgrid.moc"
