// The grid's loads, pages, searches, orders and saved column choice with
// each of their statements failed in turn: the failure is told, and the
// saved choice is replaced whole or not at all.

#include "Fixture.h"
#include "controls/dbgrid/FrmCampos.h"
#include "controls/dbgrid/JxDbGrid.h"
#include "controls/dbgrid/ModeloPagina.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"
#include "support/LogDePrueba.h"
#include "support/RecorridoDeFallas.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::dbgrid;

namespace {

const QString Sql = QStringLiteral("SELECT ID, CODIGO, NOMBRE, ALTA FROM GRILLA_PRUEBA");

// A window holding one grid loaded over `sql` on the main session's database.
struct Montaje
{
    QWidget ventana;
    // Owned by ventana through Qt's parent link, so it goes when the Montaje does and needs no
    // delete.
    JxDbGrid *g;
    explicit Montaje(int filasPorPagina, bool columnas = false)
    {
        ventana.setObjectName(QStringLiteral("frmPrueba"));
        ventana.resize(900, 500);
        g = new JxDbGrid(&ventana);
        g->resize(900, 500);
        // An empty bag puts the defaults in place (5 rows a page, no column choice), so it has to
        // come before the setters below; read after them, it would undo them.
        g->ReadProperties(BolsaPropiedades());
        g->setColumnas(columnas);
        g->setPageSize(filasPorPagina);
        g->setSQL(Sql);
        g->pConnString = ModGlobal::BaseDatos().CadenaConexion();
        g->LoadJxDBGrid();
    }
    // Finds a column by its caption in any letter case, since the engines may report names
    // differently. It gives -1 when no caption matches, as when a failed load left the grid
    // without columns.
    int columna(const QString &titulo) const
    {
        for (int c = 0; c < g->modelo()->columnCount(); ++c)
            if (g->modelo()->titulo(c).compare(titulo, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }
};

} // namespace

// Each row of flujos_data names an engine, a class of failure and a flow; flujos turns the flow's
// name into a function and hands it to RecorridoDeFallas, which returns the defects it found.
class TstFallasGrilla : public QObject
{
    Q_OBJECT

private slots:
    void flujos_data();
    void flujos();
};

void TstFallasGrilla::flujos_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("clase");
    QTest::addColumn<QString>("flujo");
    // Five rows for each engine: four flows with SinTabla and one with ConexionPerdida.
    for (const QString &m : prueba::motores()) {
        for (const char *f : { "carga y páginas", "búsqueda en todas las páginas", "orden",
                 "columnas elegidas" })
            QTest::addRow("%s, sin tabla, %s", qPrintable(m), f)
                << m << int(db::ClaseDeFalla::SinTabla) << QString::fromUtf8(f);
        // Only the column choice writes.
        QTest::addRow("%s, conexión perdida, columnas elegidas", qPrintable(m))
            << m << int(db::ClaseDeFalla::ConexionPerdida) << QStringLiteral("columnas elegidas");
    }
}

void TstFallasGrilla::flujos()
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    QFETCH(QString, flujo);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), 12));
    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(ModGlobal::BaseDatos(), *otra);
    r.nombre = QStringLiteral("grilla: ") + flujo + QStringLiteral(", ") + motor;
    r.clase = db::ClaseDeFalla(clase);
    // Every flow builds its own Montaje, so each run starts with a new grid and its first load.
    std::function<void()> f;
    if (flujo == QLatin1String("carga y páginas")) {
        f = [] {
            // 12 rows at 5 a page make 3 pages: the load shows 1, then come 2, 3 and, by list
            // index 0, 1 again.
            Montaje t(5);
            t.g->cmdSiguiente->click();
            t.g->cmdUltimo->click();
            t.g->cboPagSelect_Click(0);
        };
    } else if (flujo == QLatin1String("búsqueda en todas las páginas")) {
        f = [] {
            Montaje t(5);
            t.g->MenuBuscar_Click(2);
            t.g->CboFiltroCampo->setCurrentIndex(0);
            t.g->txtBuscar->setText(QStringLiteral("Nombre 1"));
            t.g->Toolbar1_ButtonClick(QStringLiteral("BUSCAR"));
            t.g->Toolbar1_ButtonClick(QStringLiteral("ACTUALIZAR"));
        };
    } else if (flujo == QLatin1String("orden")) {
        f = [] {
            Montaje t(5);
            // Emits the header's signal directly, choosing the column that the order button then
            // sorts.
            t.g->MsFlexGrid1->horizontalHeader()->sectionClicked(t.columna("NOMBRE"));
            t.g->ImgOrdenDesc->click();
            t.g->cmdSiguiente->click();
        };
    } else {
        // Tick NOMBRE and apply: the choice is saved for the next load.
        f = [this] {
            Montaje t(5, true);
            // Queued before the click because the chooser is modal: click() does not return until
            // it closes, and the timer fires inside its event loop. When a failure keeps the
            // chooser from opening, the cast gives null and nothing is pressed.
            QTimer::singleShot(0, this, [] {
                auto *c = qobject_cast<FrmCampos *>(QApplication::activeModalWidget());
                if (!c)
                    return;
                const auto nombre = c->LstLista->findItems("NOMBRE", Qt::MatchFixedString);
                if (!nombre.isEmpty())
                    nombre.first()->setCheckState(Qt::Checked);
                c->CmdAplica->click();
            });
            t.g->cmdColumnas->click();
        };
        r.unaOperacion = true;
    }
    const QStringList defectos = r.Recorre(f);
    QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join(QLatin1Char('\n'))));
    // Guards against an empty pass: a flow that ran hardly any statements would also report no
    // defects.
    QVERIFY(r.Sentencias() > 1);
}

QTEST_MAIN(TstFallasGrilla)
#include "tst_fallasgrilla.moc"
