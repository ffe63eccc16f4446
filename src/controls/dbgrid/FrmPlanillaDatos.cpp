/*
 * Opens a window holding a single JxDbGrid and loads it over the SQL and PrimaryKey the caller has
 * put in the public members. The constructor gives the grid its stored settings through a property
 * bag; the query runs later, in Form_Load, which the first show triggers unless the caller has run
 * it already. SQL and PrimaryKey must therefore be set before the window is shown.
 */
#include "controls/dbgrid/FrmPlanillaDatos.h"

#include "controls/dbgrid/JxDbGrid.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

frmPlanillaDatos::frmPlanillaDatos(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmPlanillaDatos"));
    setWindowTitle(QStringLiteral("Planilla de Datos"));
    resize(900, 600);
    JxDbGrid1 = new JxDbGrid(this);
    JxDbGrid1->setObjectName(QStringLiteral("JxDbGrid1"));
    // The grid's stored settings in this window.
    tarvisol::dbgrid::BolsaPropiedades b;
    b.WriteProperty(QStringLiteral("PrimaryKey"), QStringLiteral("ID"), QString(), true);
    b.WriteProperty(QStringLiteral("PageSize"), 4000, 0, true);
    b.WriteProperty(QStringLiteral("AnchoColFijo"), false, true, true);
    b.WriteProperty(QStringLiteral("Columnas"), false, true, true);
    b.WriteProperty(QStringLiteral("OcultarOrdenar"), false, true, true);
    b.WriteProperty(QStringLiteral("OrdenSent"), 0, -1, true);
    b.WriteProperty(QStringLiteral("FormatDate"), 103, 0, true);
    for (const char *vacia : { "SQL", "CamposSel", "Campos", "OrdinalSel", "OrderBy" })
        b.WriteProperty(QLatin1String(vacia), QString(), QString(), true);
    JxDbGrid1->ReadProperties(b);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(3, 3, 3, 3);
    l->addWidget(JxDbGrid1);
}

void frmPlanillaDatos::Form_Load()
{
    // Set before the load, because the grid lets pending events run while it loads and a show
    // arriving then must not start a second one.
    m_cargada = true;
    if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    JxDbGrid1->pColorIntercalado = true;
    JxDbGrid1->setColumnas(true);
    JxDbGrid1->setPrimaryKey(PrimaryKey);
    // Replaces the 4000 rows a page set in the constructor.
    JxDbGrid1->setPageSize(2000);
    JxDbGrid1->setSQL(SQL);
    // The grid connects from this text inside LoadJxDBGrid, so it has to be set first.
    JxDbGrid1->pConnString = ModGlobal::BaseDatos().CadenaConexion();
    JxDbGrid1->LoadJxDBGrid();
}

void frmPlanillaDatos::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_cargada)
        Form_Load();
}
