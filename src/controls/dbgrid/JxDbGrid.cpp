/*
 * Shows the result of a SELECT one page at a time, with searching, sorting, a column chooser and
 * export, and relays the grid's mouse and key events to the host as signals. LoadJxDBGrid checks
 * and loads the query into the engine (m_motor); CargarPaginas counts the rows and cargaPagina
 * reads one page into m_modelo, which the view draws. Buttons and menus change the state (page,
 * page size, order, filter, chosen columns) and then go through one of those loads. m_cargando
 * keeps two loads from overlapping, and no engine exists before the first load.
 */
#include "controls/dbgrid/JxDbGrid.h"

#include "controls/dbgrid/ColumnasElegidas.h"
#include "controls/dbgrid/FrmCampos.h"
#include "controls/dbgrid/ModeloPagina.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "platform/widgets/OrdenLista.h"
#include "printing/ModExportarExcel.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "shared/Controles.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

using namespace tarvisol;
using namespace tarvisol::dbgrid;

namespace tarvisol::dbgrid {

// The page list: one entry per page, made on demand, so that a result of a
// million rows at five a page does not fill a list of 200,000 texts.
class ModeloPaginas : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;
    // There is at least one page, even for a result without rows, so the list is not left blank.
    // The reset makes the combo lose its current entry, which is why CargarPaginas calls
    // MostrarPagina after this.
    void setPaginas(int n)
    {
        beginResetModel();
        m_n = qMax(1, n);
        endResetModel();
    }
    int rowCount(const QModelIndex &padre = {}) const override
    {
        return padre.isValid() ? 0 : m_n;
    }
    QVariant data(const QModelIndex &i, int rol) const override
    {
        // The edit role answers like the display role, as a combo box may read an entry's text
        // through either of them; other roles get no value.
        if (!i.isValid() || (rol != Qt::DisplayRole && rol != Qt::EditRole))
            return {};
        // Rows count from 0 and pages from 1, so row 0 reads "1" and row 199999 reads "200000".
        return QString::number(i.row() + 1);
    }

private:
    int m_n = 1;
};

// Splits the text at each ";" into name and value and opens the database they describe. Names are
// compared in lower case and the cut is at the first "=", so a value may itself hold "=" but not
// ";". When a name comes twice, the later value replaces the earlier one.
bool ConectaConCadena(db::ClsBaseDatos &base, const QString &cadena)
{
    QHash<QString, QString> partes;
    for (const QString &p : cadena.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int igual = p.indexOf(QLatin1Char('='));
        // A piece without "=", or with nothing before it, names no setting and is dropped.
        if (igual > 0)
            partes.insert(p.left(igual).trimmed().toLower(), p.mid(igual + 1).trimmed());
    }
    if (partes.value(QStringLiteral("driver")).compare(QLatin1String("PostgreSQL"),
            Qt::CaseInsensitive) == 0) {
        base.Servidor = partes.value(QStringLiteral("server"));
        // A missing or unreadable port becomes 0.
        base.Puerto = partes.value(QStringLiteral("port")).toInt();
        base.BaseDeDatos = partes.value(QStringLiteral("database"));
        base.Usuario = partes.value(QStringLiteral("uid"));
        // The text never holds the password: the main session's, when it
        // opens the same database, else the one the environment gives.
        db::ClsBaseDatos &principal = ModGlobal::BaseDatos();
        // The two connection texts are compared letter by letter: the same settings in another
        // order count as another database and take the password from the environment.
        base.Clave = principal.CadenaConexion() == cadena
            ? principal.Clave
            : QString::fromLocal8Bit(qgetenv("TARVISOL_PASSWORD"));
    } else {
        // Every driver other than PostgreSQL ends here, and so does a text that names no driver:
        // the embedded database, of which just the "database" entry is read.
        base.Servidor = QStringLiteral("sqlite");
        base.Puerto = 0;
        base.BaseDeDatos = partes.value(QStringLiteral("database"));
        base.Usuario.clear();
        base.Clave.clear();
    }
    return base.Conectar(false, 3, cadena, true, true);
}

} // namespace tarvisol::dbgrid

namespace {

const QString Aviso = QStringLiteral("Aviso al Usuario");
const QColor ColorEncontrado(192, 232, 232);
const QColor ColorAscendente(217, 246, 210);
const QColor ColorDescendente(238, 214, 238);
// The mark is also the state of a menu entry: MenuBuscar_Click and MenuOrden_Click look for "»" in
// the text to know that an entry is already chosen. Changing this text means changing those tests
// too.
const QString Marca = QStringLiteral("» ");

enum class Dibujo { Primero, Anterior, Siguiente, Ultimo, Natural, Ascendente, Descendente };

// The pictures of the page buttons and the order images.
QIcon Icono(Dibujo d)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(40, 70, 140));
    // Draws a triangle seven pixels wide whose left edge is x. triangulo(6, false) has its tip at
    // (6, 8) and its base on x = 13; with true the tip is on the right.
    auto triangulo = [&](int x, bool derecha) {
        const QPolygon t = derecha ? QPolygon({ { x, 3 }, { x + 7, 8 }, { x, 13 } })
                                   : QPolygon({ { x + 7, 3 }, { x, 8 }, { x + 7, 13 } });
        g.drawPolygon(t);
    };
    switch (d) {
    case Dibujo::Primero:
        g.drawRect(3, 3, 2, 10);
        triangulo(6, false);
        break;
    case Dibujo::Anterior:
        triangulo(4, false);
        break;
    case Dibujo::Siguiente:
        triangulo(5, true);
        break;
    case Dibujo::Ultimo:
        triangulo(3, true);
        g.drawRect(11, 3, 2, 10);
        break;
    case Dibujo::Natural:
        g.drawRect(3, 3, 10, 2);
        g.drawRect(3, 7, 10, 2);
        g.drawRect(3, 11, 10, 2);
        break;
    case Dibujo::Ascendente:
        g.setBrush(QColor(60, 140, 60));
        g.drawPolygon(QPolygon({ { 8, 2 }, { 14, 13 }, { 2, 13 } }));
        break;
    case Dibujo::Descendente:
        g.setBrush(QColor(150, 60, 150));
        g.drawPolygon(QPolygon({ { 2, 3 }, { 14, 3 }, { 8, 14 } }));
        break;
    }
    return QIcon(p);
}

// Key codes as the grid's events pass them: the virtual key codes of the
// earlier Windows program (a letter its capital, a digit its own code, the
// keypad, the modifiers and the punctuation keys theirs), so that no
// character nor a modifier reads as a navigation key.
int CodigoTecla(const QKeyEvent *e)
{
    const int k = e->key();
    switch (k) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Clear:
        return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Select:
        return 41;
    case Qt::Key_Execute:
        return 43;
    case Qt::Key_Print:
        return 44;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Help:
        return 47;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
        return 91;
    case Qt::Key_Super_R:
        return 92;
    case Qt::Key_Menu:
        return 93;
    case Qt::Key_NumLock:
        return 144;
    case Qt::Key_ScrollLock:
        return 145;
    default:
        break;
    }
    // F1 to F24 follow one another both in Qt and in the virtual key codes, so F1 gives 112 and F5
    // gives 116.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + k - Qt::Key_F1;
    if (k >= 0x01000000)
        return 0; // a key the earlier program had no code for
    // Qt gives a keypad digit the same key as the one in the top row and tells them apart by this
    // modifier, so the test must come before the plain digits below: keypad 5 is 101, the other 5
    // is 53. Keypad arrows, Home, End and the like were answered by the first switch.
    if (e->modifiers() & Qt::KeypadModifier) {
        if (k >= Qt::Key_0 && k <= Qt::Key_9)
            return 96 + k - Qt::Key_0;
        switch (k) {
        case Qt::Key_Asterisk:
            return 106;
        case Qt::Key_Plus:
            return 107;
        case Qt::Key_Minus:
            return 109;
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return 110;
        case Qt::Key_Slash:
            return 111;
        default:
            break;
        }
    }
    // For digits and capital letters Qt's key value is already the wanted code: "A" is 65 in both.
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z))
        return k;
    // The punctuation keys by their place on the usual keyboard; a shifted
    // digit (!, @, # ...) is its digit's key.
    static const struct
    {
        // Room for two characters and the closing zero that strchr needs; entries of one character
        // are filled up with zeros.
        char caracteres[3];
        int codigo;
    } teclas[] = { { ")", 48 }, { "!", 49 }, { "@", 50 }, { "#", 51 }, { "$", 52 }, { "%", 53 },
        { "^", 54 }, { "&", 55 }, { "*", 56 }, { "(", 57 }, { ";:", 186 }, { "=+", 187 },
        { ",<", 188 }, { "-_", 189 }, { ".>", 190 }, { "/?", 191 }, { "`~", 192 },
        { "[{", 219 }, { "\\|", 220 }, { "]}", 221 }, { "'\"", 222 } };
    // Without this table the raw character values would pass for navigation keys: "(" is 40, the
    // code of Down, and "!" is 33, the code of Page Up. The lower bound also keeps a zero out of
    // strchr, which would find the closing zero of the first entry.
    if (k > 0x20 && k < 0x80)
        for (const auto &t : teclas)
            if (std::strchr(t.caracteres, char(k)))
                return t.codigo;
    // What is left are mostly letters beyond ASCII: "Ñ" (0xD1) gives 209. The mask keeps the low
    // 16 bits.
    return k & 0xffff;
}

// Shift adds 1, Control 2 and Alt 4, so Shift with Control gives 3.
int Mayusculas(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0)
        | (m & Qt::AltModifier ? 4 : 0);
}

// The one button that caused a press, against the sum of held buttons that Botones gives; any
// button beyond these three is 0.
int Boton(Qt::MouseButton b)
{
    return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0;
}

// The buttons held down during a move, as a move passes them (1 left,
// 2 right, 4 middle, added together).
int Botones(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0)
        | (b & Qt::MiddleButton ? 4 : 0);
}

// Takes its text by value, as remove changes it in place. Trimming also drops the two leading
// blanks an unmarked entry starts with.
QString SinMarca(QString texto)
{
    return texto.remove(Marca).trimmed();
}

} // namespace

// construye has to run first, since the lines after it work on the widgets it makes. MsFlexGrid
// and TxtEdit become second names for the same two widgets, not copies.
JxDbGrid::JxDbGrid(QWidget *parent) : QWidget(parent)
{
    construye();
    // Initialisation: disabled until a query is accepted.
    m_PaginaActual = 1;
    m_CamposSel.clear();
    CboRegistros->setEditText(QString());
    MsFlexGrid = MsFlexGrid1;
    TxtEdit = txtEdit1;
    setEnabled(false);
}

// The engine was made over the database object, so it goes first.
JxDbGrid::~JxDbGrid()
{
    m_motor.reset();
    m_BaseDatos.reset();
}

void JxDbGrid::construye()
{
    // The lambda is called on the spot: its argument creates FrmFiltros and its result is that
    // frame's layout, kept as fila for the widgets added further down.
    auto *fila = [](QWidget *w) {
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(2, 2, 2, 2);
        l->setSpacing(4);
        return l;
    }(FrmFiltros = new QFrame(this));
    FrmFiltros->setObjectName(QStringLiteral("FrmFiltros"));
    Label1 = new QLabel(QStringLiteral("Registros:"), FrmFiltros);
    CboRegistros = new QComboBox(FrmFiltros);
    CboRegistros->setObjectName(QStringLiteral("CboRegistros"));
    CboRegistros->setEditable(true);
    tarvisol::controles::ListaSinCompletar(CboRegistros);
    CboRegistros->addItems({ "5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "100",
        "500", "1000", "2000" });
    // No key is dropped as it is typed: a filter of digits turned "25,5"
    // into 255 and "1e0" into 10. The size is read whole on Enter, which
    // refuses what is no whole number.
    CboRegistros->setMinimumContentsLength(5);
    // In an editable combo box the keys go to its inner line edit, so the Enter that confirms a
    // page size has to be caught there.
    CboRegistros->lineEdit()->installEventFilter(this);
    Label2 = new QLabel(QStringLiteral("Buscar por:"), FrmFiltros);
    CboFiltroCampo = new QComboBox(FrmFiltros);
    CboFiltroCampo->setObjectName(QStringLiteral("CboFiltroCampo"));
    CboFiltroCampo->setMinimumContentsLength(10);
    txtBuscar = new QLineEdit(FrmFiltros);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    txtBuscar->setMinimumWidth(100);
    txtBuscar->installEventFilter(this);
    Toolbar1 = new QToolBar(FrmFiltros);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Toolbar1->setIconSize(QSize(16, 16));
    MenuBuscar = new QMenu(this);
    for (const auto &[texto, clave] : { std::pair{ "  Buscar en Página Actual", "ActualPage" },
             std::pair{ "  Buscar en todas las Páginas", "AllPage" } }) {
        QAction *a = MenuBuscar->addAction(QString::fromUtf8(texto));
        a->setData(QString::fromLatin1(clave));
    }
    const QList<QAction *> entradasBuscar = MenuBuscar->actions();
    // The handlers count menu entries from 1. The index is captured by value, so each action keeps
    // its own number after the loop has ended.
    for (int i = 0; i < entradasBuscar.size(); ++i)
        connect(entradasBuscar.at(i), &QAction::triggered, this, [this, i] { MenuBuscar_Click(i + 1); });
    auto boton = [this](const QString &texto, const QString &clave, QStyle::StandardPixmap icono) {
        QAction *a = Toolbar1->addAction(style()->standardIcon(icono), texto);
        a->setObjectName(clave);
        a->setData(clave);
        connect(a, &QAction::triggered, this, [this, clave] { Toolbar1_ButtonClick(clave); });
        return a;
    };
    QAction *buscar = boton(QStringLiteral("Buscar"), QStringLiteral("BUSCAR"),
        QStyle::SP_FileDialogContentsView);
    buscar->setMenu(MenuBuscar);
    // Only the arrow opens the menu; a click on the button itself searches in the way last chosen.
    // The order button further down has no action of its own and opens its menu at once.
    if (auto *b = qobject_cast<QToolButton *>(Toolbar1->widgetForAction(buscar)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    boton(QStringLiteral("Actualizar"), QStringLiteral("ACTUALIZAR"), QStyle::SP_BrowserReload);
    boton(QStringLiteral("Ajustar Columnas"), QStringLiteral("AJUSTACOL"),
        QStyle::SP_ToolBarHorizontalExtensionButton);
    boton(QStringLiteral("Exportar a Excel"), QStringLiteral("Excel"), QStyle::SP_DialogSaveButton);
    fila->addWidget(Label1);
    fila->addWidget(CboRegistros);
    fila->addWidget(Label2);
    fila->addWidget(CboFiltroCampo);
    fila->addWidget(txtBuscar, 1);
    fila->addWidget(Toolbar1);

    MsFlexGrid1 = new QTableView(this);
    MsFlexGrid1->setObjectName(QStringLiteral("MsFlexGrid1"));
    m_modelo = new ModeloPagina(this);
    MsFlexGrid1->setModel(m_modelo);
    MsFlexGrid1->verticalHeader()->hide();
    MsFlexGrid1->verticalHeader()->setDefaultSectionSize(
        MsFlexGrid1->fontMetrics().height() + 6);
    MsFlexGrid1->horizontalHeader()->setHighlightSections(false);
    MsFlexGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    MsFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MsFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MsFlexGrid1->setWordWrap(false);
    MsFlexGrid1->installEventFilter(this);
    // Clicks and presses anywhere on the grid, its captions and the room
    // below the rows included, reach the host.
    MsFlexGrid1->viewport()->installEventFilter(this);
    MsFlexGrid1->horizontalHeader()->viewport()->installEventFilter(this);
    // Setting a model gives the view a new selection model, so this connection must follow
    // setModel, and would have to be made again if the model were replaced. The host hears that
    // the old cell was left, if there was one, before it hears of the new one.
    connect(MsFlexGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &, const QModelIndex &antes) {
            if (antes.isValid())
                emit MSFlexGridLeaveCell();
            emit MsFlexGridEnterCell();
            emit MSFlexGridRowColChange();
        });
    // A click on a caption makes its column the current one, as the order
    // images sort by the current column.
    connect(MsFlexGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        // Without a current cell row() is -1, and the first row is taken.
        const int fila = qMax(0, MsFlexGrid1->currentIndex().row());
        MsFlexGrid1->setCurrentIndex(m_modelo->index(fila, c));
    });

    // As a child of the viewport the box takes coordinates inside the cell area, below the
    // captions, and is clipped to it. It starts hidden.
    txtEdit1 = new QLineEdit(MsFlexGrid1->viewport());
    txtEdit1->setObjectName(QStringLiteral("txtEdit1"));
    txtEdit1->setFrame(false);
    // Moves must arrive with no button held too, because eventFilter relays each of them to the
    // host as txtEditMouseDown.
    txtEdit1->setMouseTracking(true);
    txtEdit1->hide();
    txtEdit1->installEventFilter(this);
    connect(txtEdit1, &QLineEdit::textChanged, this, [this] { emit txtEditChange(); });

    FrmComandos = new QFrame(this);
    FrmComandos->setObjectName(QStringLiteral("FrmComandos"));
    auto *comandos = new QHBoxLayout(FrmComandos);
    comandos->setContentsMargins(2, 2, 2, 2);
    comandos->setSpacing(4);
    auto navegacion = [this](const QString &nombre, const QString &tip, Dibujo d) {
        auto *b = new QToolButton(FrmComandos);
        b->setObjectName(nombre);
        b->setToolTip(tip);
        b->setIcon(Icono(d));
        b->setAutoRaise(true);
        return b;
    };
    cmdPrimero = navegacion(QStringLiteral("cmdPrimero"), QStringLiteral("Primer Página"),
        Dibujo::Primero);
    cmdAnterior = navegacion(QStringLiteral("cmdAnterior"), QStringLiteral("Página Anterior"),
        Dibujo::Anterior);
    cmdSiguiente = navegacion(QStringLiteral("cmdSiguiente"), QStringLiteral("Página Siguiente"),
        Dibujo::Siguiente);
    cmdUltimo = navegacion(QStringLiteral("cmdUltimo"), QStringLiteral("Última Página"),
        Dibujo::Ultimo);
    connect(cmdPrimero, &QToolButton::clicked, this, &JxDbGrid::cmdPrimero_Click);
    connect(cmdAnterior, &QToolButton::clicked, this, &JxDbGrid::cmdAnterior_Click);
    connect(cmdSiguiente, &QToolButton::clicked, this, &JxDbGrid::cmdSiguiente_Click);
    connect(cmdUltimo, &QToolButton::clicked, this, &JxDbGrid::cmdUltimo_Click);
    lblPaginas = new QLabel(FrmComandos);
    lblPaginas->setObjectName(QStringLiteral("lblPaginas"));
    lblPaginas->setFrameShape(QFrame::Box);
    lblPaginas->setAlignment(Qt::AlignCenter);
    lblPagSelect = new QLabel(QStringLiteral("Página:"), FrmComandos);
    cboPagSelect = new QComboBox(FrmComandos);
    cboPagSelect->setObjectName(QStringLiteral("cboPagSelect"));
    m_paginas = new ModeloPaginas(this);
    cboPagSelect->setModel(m_paginas);
    auto *vistaPaginas = new QListView(cboPagSelect);
    // Lets the view measure one entry for all of them, and the size policy below keeps the combo
    // from measuring each page number; both matter when there are very many pages.
    vistaPaginas->setUniformItemSizes(true);
    cboPagSelect->setView(vistaPaginas);
    cboPagSelect->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboPagSelect->setMinimumContentsLength(6);
    // activated comes from a choice by the user, not from setCurrentIndex, so showing the current
    // page in the box does not load it again.
    connect(cboPagSelect, &QComboBox::activated, this, &JxDbGrid::cboPagSelect_Click);
    Toolbar2 = new QToolBar(FrmComandos);
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    Toolbar2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    MenuOrden = new QMenu(this);
    for (const auto &[texto, clave] : { std::pair{ "  Ordemaniento Individual", "ActualPage" },
             std::pair{ "  Ordenamiento Múltiple", "AllPage" } }) {
        QAction *a = MenuOrden->addAction(QString::fromUtf8(texto));
        a->setData(QString::fromLatin1(clave));
    }
    const QList<QAction *> entradasOrden = MenuOrden->actions();
    for (int i = 0; i < entradasOrden.size(); ++i)
        connect(entradasOrden.at(i), &QAction::triggered, this, [this, i] { MenuOrden_Click(i + 1); });
    QAction *orden = Toolbar2->addAction(Icono(Dibujo::Natural), QStringLiteral("Opciones de Ordenamiento"));
    orden->setObjectName(QStringLiteral("Orden"));
    orden->setToolTip(QStringLiteral("Opciones de Ordenamiento"));
    orden->setMenu(MenuOrden);
    if (auto *b = qobject_cast<QToolButton *>(Toolbar2->widgetForAction(orden)))
        b->setPopupMode(QToolButton::InstantPopup);
    ImgOrdenN = navegacion(QStringLiteral("ImgOrdenN"), QStringLiteral("Orden Natural"),
        Dibujo::Natural);
    ImgOrdenAsc = navegacion(QStringLiteral("ImgOrdenAsc"), QStringLiteral("Orden Ascendente"),
        Dibujo::Ascendente);
    ImgOrdenDesc = navegacion(QStringLiteral("ImgOrdenDesc"), QStringLiteral("Orden Descendente"),
        Dibujo::Descendente);
    connect(ImgOrdenN, &QToolButton::clicked, this, &JxDbGrid::ImgOrdenN_Click);
    connect(ImgOrdenAsc, &QToolButton::clicked, this, &JxDbGrid::ImgOrdenAsc_Click);
    connect(ImgOrdenDesc, &QToolButton::clicked, this, &JxDbGrid::ImgOrdenDesc_Click);
    cmdColumnas = new QPushButton(QStringLiteral("Columnas"), FrmComandos);
    cmdColumnas->setObjectName(QStringLiteral("cmdColumnas"));
    cmdColumnas->hide();
    connect(cmdColumnas, &QPushButton::clicked, this, &JxDbGrid::cmdColumnas_Click);
    for (QWidget *w : std::initializer_list<QWidget *>{ cmdPrimero, cmdAnterior, lblPaginas,
             cmdSiguiente, cmdUltimo, lblPagSelect, cboPagSelect })
        comandos->addWidget(w);
    comandos->addStretch(1);
    for (QWidget *w :
        std::initializer_list<QWidget *>{ Toolbar2, ImgOrdenN, ImgOrdenAsc, ImgOrdenDesc,
            cmdColumnas })
        comandos->addWidget(w);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    auto *panel = new QLabel(StatusBar1);
    panel->setObjectName(QStringLiteral("Panel1"));
    StatusBar1->addWidget(panel, 1);
    CmdCancel = new QPushButton(QStringLiteral("Cancelar carga..."), StatusBar1);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    CmdCancel->hide();
    // The click sets a flag and nothing more. CargarPaginas looks at it once, after letting events
    // run and before it counts, so a count or a page read that has begun goes on to its end.
    connect(CmdCancel, &QPushButton::clicked, this, [this] { m_CancelarCarga = true; });
    Pbar = new QProgressBar(StatusBar1);
    Pbar->setObjectName(QStringLiteral("Pbar"));
    Pbar->setRange(0, 100);
    Pbar->setValue(0);
    Pbar->setMaximumWidth(120);
    Pbar->setTextVisible(false);
    StatusBar1->addPermanentWidget(CmdCancel);
    StatusBar1->addPermanentWidget(Pbar);

    connect(CboRegistros, &QComboBox::activated, this, &JxDbGrid::CboRegistros_Click);

    m_disposicion = new QVBoxLayout(this);
    m_disposicion->setContentsMargins(0, 0, 0, 0);
    m_disposicion->setSpacing(1);
    aplicaAlineacion();
}

// The bars above or below the grid by their alignments; a value outside
// the known ones leaves its bar where it is.
void JxDbGrid::aplicaAlineacion()
{
    // The present places are read before anything is taken out of the layout. On the first call,
    // from construye, the layout is still empty: indexOf gives -1, and the filter bar starts above
    // the grid and the command bar below it.
    bool filtrosArriba = m_disposicion->indexOf(FrmFiltros) < 0
        || m_disposicion->indexOf(FrmFiltros) < m_disposicion->indexOf(MsFlexGrid1);
    bool comandosArriba = m_disposicion->indexOf(FrmComandos) >= 0
        && m_disposicion->indexOf(FrmComandos) < m_disposicion->indexOf(MsFlexGrid1);
    // For the filter bar 2 means below, and 0, 1, 3 and 4 mean above. For the command bar 1 means
    // above, and 0, 2, 3 and 4 mean below. A value such as 7 passes both tests and keeps the place
    // read above.
    if (m_AlignFilterBar == 2)
        filtrosArriba = false;
    else if (m_AlignFilterBar >= 0 && m_AlignFilterBar <= 4)
        filtrosArriba = true;
    if (m_AlignCommandBar == 1)
        comandosArriba = true;
    else if (m_AlignCommandBar >= 0 && m_AlignCommandBar <= 4)
        comandosArriba = false;
    // A box layout shows its widgets in the order they were added, so all four are taken out and
    // put back. Removing a widget from the layout does not delete it. With both bars above, the
    // filters come first; with both below, they come after the commands; the status bar ends the
    // column.
    for (QWidget *w : std::initializer_list<QWidget *>{ FrmFiltros, FrmComandos, MsFlexGrid1,
             StatusBar1 })
        m_disposicion->removeWidget(w);
    if (filtrosArriba)
        m_disposicion->addWidget(FrmFiltros);
    if (comandosArriba)
        m_disposicion->addWidget(FrmComandos);
    m_disposicion->addWidget(MsFlexGrid1, 1);
    if (!comandosArriba)
        m_disposicion->addWidget(FrmComandos);
    if (!filtrosArriba)
        m_disposicion->addWidget(FrmFiltros);
    m_disposicion->addWidget(StatusBar1);
}

// ---- Properties ----

// A property's Let: the value stored, then the change announced by its name.
template<typename T>
void JxDbGrid::guarda(T &miembro, const T &valor, const char *nombre)
{
    // The old value is not compared, so setting the same value again is announced too.
    miembro = valor;
    emit PropertyChanged(QLatin1String(nombre));
}

// Writes the members directly, so no PropertyChanged is emitted, and the bars are moved by the
// call at the end. The page size here is 4000, whereas ReadProperties falls back to 5 when the bag
// has none.
void JxDbGrid::InitProperties()
{
    m_SQL.clear();
    m_PrimaryKey = QStringLiteral("ID");
    m_Find = 2;
    m_Order = 1;
    m_AlignCommandBar = 2;
    m_AlignFilterBar = 1;
    m_PageSize = 4000;
    m_FormatDate = 103;
    aplicaAlineacion();
}

// Goes through the setters so that menu marks, bar places and signals follow the values; the SQL
// alone is stored directly, as setSQL would add a blank and announce it. Before the first load
// there is no engine, so the column choice is just kept as text here and LoadJxDBGrid passes it
// on.
void JxDbGrid::ReadProperties(const BolsaPropiedades &b)
{
    m_SQL = b.LeeProperty(QStringLiteral("SQL"), QString()).toString();
    setPrimaryKey(b.LeeProperty(QStringLiteral("PrimaryKey"), QStringLiteral("ID")).toString());
    setFind(b.LeeProperty(QStringLiteral("Find"), 2).toInt());
    setOrder(b.LeeProperty(QStringLiteral("Order"), 1).toInt());
    setAlignCommandBar(b.LeeProperty(QStringLiteral("AlignCommandBar"), 2).toInt());
    setAlignFilterBar(b.LeeProperty(QStringLiteral("AlignFilterBar"), 1).toInt());
    setPageSize(b.LeeProperty(QStringLiteral("PageSize"), 5).toInt());
    setAnchoColFijo(b.LeeProperty(QStringLiteral("AnchoColFijo"), true).toBool());
    setCamposSel(b.LeeProperty(QStringLiteral("CamposSel"), QString()).toString());
    setCampos(b.LeeProperty(QStringLiteral("Campos"), QString()).toString());
    setOrdinalSel(b.LeeProperty(QStringLiteral("OrdinalSel"), QString()).toString());
    setColumnas(b.LeeProperty(QStringLiteral("Columnas"), false).toBool());
    setOrderBy(b.LeeProperty(QStringLiteral("OrderBy"), QString()).toString());
    setOrdenSent(b.LeeProperty(QStringLiteral("OrdenSent"), 0).toInt());
    setFormatDate(b.LeeProperty(QStringLiteral("FormatDate"), 103).toInt());
}

// For the properties that ReadProperties also handles, the defaults given here equal its
// fallbacks. Change them on both sides together.
void JxDbGrid::WriteProperties(BolsaPropiedades &b) const
{
    b.WriteProperty(QStringLiteral("SQL"), m_SQL, QString(), true);
    b.WriteProperty(QStringLiteral("PrimaryKey"), m_PrimaryKey, QStringLiteral("ID"), true);
    b.WriteProperty(QStringLiteral("Find"), m_Find, 2, false);
    b.WriteProperty(QStringLiteral("Order"), m_Order, 1, false);
    b.WriteProperty(QStringLiteral("AlignCommandBar"), m_AlignCommandBar, 2, false);
    b.WriteProperty(QStringLiteral("AlignFilterBar"), m_AlignFilterBar, 1, false);
    b.WriteProperty(QStringLiteral("PageSize"), m_PageSize, 5, true);
    b.WriteProperty(QStringLiteral("AnchoColFijo"), m_AnchoColFijo, true, true);
    b.WriteProperty(QStringLiteral("CamposSel"), m_CamposSel, QString(), true);
    b.WriteProperty(QStringLiteral("Campos"), m_Campos, QString(), true);
    b.WriteProperty(QStringLiteral("OrdinalSel"), m_OrdinalSel, QString(), true);
    b.WriteProperty(QStringLiteral("Columnas"), m_Columnas, false, true);
    b.WriteProperty(QStringLiteral("OcultarOrdenar"), m_OcultarOrdenar, false, true);
    b.WriteProperty(QStringLiteral("OrderBy"), m_OrderBy, QString(), true);
    b.WriteProperty(QStringLiteral("OrdenSent"), m_OrdenSent, 0, true);
    b.WriteProperty(QStringLiteral("FormatDate"), m_FormatDate, 103, true);
}

// A grid that is already connected keeps its connection whatever text comes in. The change is
// announced in both cases, and also when the connection could not be opened.
void JxDbGrid::setConString(const QString &v)
{
    if (!BaseDatos().Conectado())
        ConectaConCadena(BaseDatos(), v);
    emit PropertyChanged(QStringLiteral("ConString"));
}

void JxDbGrid::setSQL(const QString &v)
{
    m_SQL = v + QLatin1Char(' ');
    emit PropertyChanged(QStringLiteral("SQL"));
}

void JxDbGrid::setPrimaryKey(const QString &v)
{
    guarda(m_PrimaryKey, v, "PrimaryKey");
}

void JxDbGrid::setFind(int v)
{
    // Marks the menu entry as well, so that the menu shows the same choice that Buscar will read.
    m_Find = v;
    marcaMenu(MenuBuscar, v);
    emit PropertyChanged(QStringLiteral("Find"));
}

void JxDbGrid::setOrder(int v)
{
    m_Order = v;
    marcaMenu(MenuOrden, v);
    emit PropertyChanged(QStringLiteral("Order"));
}

// Expects a menu of two entries, as construye makes them. Value 1 marks the first and clears the
// second, 2 does the reverse; any other value marks none and clears the first. Taking the old mark
// off before adding it keeps a repeated call from marking an entry twice.
void JxDbGrid::marcaMenu(QMenu *menu, int entrada)
{
    const QList<QAction *> a = menu->actions();
    const int elegida = entrada == 1 ? 0 : entrada == 2 ? 1 : -1;
    const int otra = entrada == 1 ? 1 : 0;
    if (elegida >= 0)
        a.at(elegida)->setText(Marca + SinMarca(a.at(elegida)->text()));
    a.at(otra)->setText(SinMarca(a.at(otra)->text()));
}

void JxDbGrid::eligeEntrada(QMenu *menu, int entrada)
{
    // A choice made in the menu keeps the other entry in its column: its mark
    // gives way to two blanks.
    const QList<QAction *> a = menu->actions();
    // value gives a null pointer for an entry outside the menu, where at would fail; the test
    // below then leaves the menu unchanged.
    QAction *elegida = a.value(entrada - 1);
    QAction *otra = a.value(entrada == 1 ? 1 : 0);
    if (!elegida || !otra)
        return;
    elegida->setText(Marca + elegida->text().trimmed());
    otra->setText(otra->text().replace(Marca, QStringLiteral("  ")));
}

void JxDbGrid::setAlignCommandBar(int v)
{
    m_AlignCommandBar = v;
    aplicaAlineacion();
    emit PropertyChanged(QStringLiteral("AlignCommandBar"));
}

void JxDbGrid::setAlignFilterBar(int v)
{
    m_AlignFilterBar = v;
    aplicaAlineacion();
    emit PropertyChanged(QStringLiteral("AlignFilterBar"));
}

void JxDbGrid::setPageSize(int v)
{
    guarda(m_PageSize, v, "PageSize");
}

void JxDbGrid::setAnchoColFijo(bool v)
{
    guarda(m_AnchoColFijo, v, "AnchoColFijo");
}

void JxDbGrid::setCamposSel(const QString &v)
{
    m_CamposSel = v;
    // Passes the choice to the engine at once when there is one; the grid shows it at the next
    // page load.
    eleccionDesdeCamposSel();
    emit PropertyChanged(QStringLiteral("CamposSel"));
}

void JxDbGrid::setCampos(const QString &v)
{
    guarda(m_Campos, v, "Campos");
}

void JxDbGrid::setOrdinalSel(const QString &v)
{
    guarda(m_OrdinalSel, v, "OrdinalSel");
}

void JxDbGrid::setColumnas(bool v)
{
    guarda(m_Columnas, v, "Columnas");
}

void JxDbGrid::setOcultarOrdenar(bool v)
{
    guarda(m_OcultarOrdenar, v, "OcultarOrdenar");
}

void JxDbGrid::setOrderBy(const QString &v)
{
    guarda(m_OrderBy, v, "OrderBy");
}

void JxDbGrid::setOrdenSent(int v)
{
    guarda(m_OrdenSent, v, "OrdenSent");
}

void JxDbGrid::setFormatDate(int v)
{
    guarda(m_FormatDate, v, "FormatDate");
}

// ---- Session and query ----

db::ClsBaseDatos &JxDbGrid::BaseDatos()
{
    // Each grid has a connection object of its own, made at first use.
    if (!m_BaseDatos)
        m_BaseDatos = std::make_unique<db::ClsBaseDatos>();
    return *m_BaseDatos;
}

MotorGrilla &JxDbGrid::motor()
{
    // Making the engine is more than a lookup: elsewhere a null m_motor means that no load has
    // been tried. Code that may run before the first load tests m_motor and does not call this.
    if (!m_motor)
        m_motor = std::make_unique<MotorGrilla>(BaseDatos());
    return *m_motor;
}

QString JxDbGrid::Filtro() const
{
    return m_motor ? m_motor->filtro() : QString();
}

qint64 JxDbGrid::CantidadRegistros() const
{
    // Gives 0 also while the rows have not been counted, so 0 does not prove an empty result.
    return m_motor && m_motor->contado() ? m_motor->cantidad() : 0;
}

QString JxDbGrid::EquiCampo(const QString &Campo, bool Equivalencia) const
{
    return m_motor ? dbgrid::EquiCampo(m_motor->equivalencias(), Campo, Equivalencia) : Campo;
}

void JxDbGrid::Inicializa()
{
    m_modelo->muestra({}, {}, 1);
    setEnabled(false);
    txtEdit1->clear();
    txtEdit1->hide();
    // With 3, ArmarOrden leaves the engine's order as it is, where 0 would go back to the order of
    // the query. The engine and its query are kept.
    setOrdenSent(3);
}

// Starts the grid over its query. A refused or failing query shows its reason and leaves the grid
// disabled; what follows relies on a loaded engine, so the order of the steps matters: query, key,
// choice, column lists, saved choice, pages.
void JxDbGrid::LoadJxDBGrid()
{
    if (!BaseDatos().Conectado())
        ConectaConCadena(BaseDatos(), pConnString);
    const QString rechazo = RechazoConsulta(m_SQL);
    if (!rechazo.isEmpty()) {
        MsgBox(rechazo, vb::vbInformation, Aviso);
        setEnabled(false);
        return;
    }
    m_SQL += QLatin1Char(' ');
    const QString error = motor().Cargar(m_SQL, m_PrimaryKey);
    if (!error.isEmpty()) {
        MsgBox(QStringLiteral("No se pudo cargar la consulta de la grilla.\n") + error,
            vb::vbInformation, Aviso);
        setEnabled(false);
        return;
    }
    // With no key given, the grid takes the one the engine settled on while loading.
    if (m_PrimaryKey.trimmed().isEmpty())
        m_PrimaryKey = motor().clave();
    setEnabled(true);
    cmdColumnas->setVisible(m_Columnas);
    for (QWidget *w : std::initializer_list<QWidget *>{ ImgOrdenN, ImgOrdenDesc, ImgOrdenAsc,
             Toolbar2 })
        w->setVisible(!m_OcultarOrdenar);
    // Back to the first page with nothing shown yet: m_paginaMostrada at 0 tells cargaPagina that
    // there is no earlier page to return to if the read fails.
    m_PaginaActual = 1;
    m_UltimaPagina = 0;
    m_ColumnaOrden = 0;
    m_paginaMostrada = 0;
    // The choice can only reach the engine now that it is loaded; a CamposSel set before the first
    // load was just stored.
    eleccionDesdeCamposSel();
    CargarCampos();
    // A cancel left over from an earlier load must not stop this one.
    m_CancelarCarga = false;
    // A saved choice goes to the engine through setCamposSel before any page is read, so the first
    // page already shows the chosen columns.
    if (m_Columnas)
        LeerCampos();
    CargarPaginas();
}

void JxDbGrid::CargarCampos()
{
    MotorGrilla &m = motor();
    CboFiltroCampo->clear();
    CboFiltroCampo->addItem(QStringLiteral("Todos"));
    const QVector<Columna> &cols = m.columnas();
    const bool conEleccion = !m_CamposSel.trimmed().isEmpty();
    m_ListaCampos = TextoListaCampos(cols, m.clave());
    setCampos(TextoCampos(cols, m.clave(), m_FormatDate, conEleccion));
    if (!conEleccion) {
        m_ColumnasFecha.clear();
        const QVector<Columna> &campos = m.camposDeBusqueda();
        for (int i = 0; i < campos.size(); ++i) {
            CboFiltroCampo->addItem(campos.at(i).nombre);
            if (campos.at(i).tipo == TipoColumna::Fecha)
                m_ColumnasFecha += QStringLiteral("|%1|").arg(i);
        }
    } else {
        QStringList nombres = NombresDeLista(m_CamposElegidos);
        if (!nombres.isEmpty()) {
            nombres.removeLast(); // the key column
            // The chooser cannot offer the key, which ends the grid whatever
            // the choice: the key the SELECT names stays searchable.
            if (m.claveEnConsulta())
                nombres << m.clave();
        }
        CboFiltroCampo->addItems(nombres);
    }
}

// The chosen columns of CamposSel (its last term is the key column).
void JxDbGrid::eleccionDesdeCamposSel()
{
    if (!m_motor)
        return;
    QStringList nombres = NombresDeLista(m_CamposSel);
    // The last name is dropped only when it is the key: with key ID, "[B], [A], ID" chooses the
    // first two, while a list that ends in another column is used whole. An empty CamposSel passes
    // an empty choice to the engine.
    if (!nombres.isEmpty()
        && nombres.last().compare(m_motor->clave(), Qt::CaseInsensitive) == 0)
        nombres.removeLast();
    m_motor->setElegidas(nombres);
}

// ---- Saved column choice ----

namespace {
// The saved choice belongs to the top window the grid sits in, by its object name or else its
// class name. Grids in the same window, and windows of the same name, therefore share one choice.
QString FormularioDe(const QWidget *w)
{
    const QWidget *ventana = w->window();
    const QString nombre = ventana->objectName().isEmpty()
        ? QString::fromLatin1(ventana->metaObject()->className())
        : ventana->objectName();
    return CamposGuardados::Formulario(
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(), nombre);
}

QString UsuarioDe(db::ClsBaseDatos &base)
{
    // The embedded database has no login of its own: the program's user.
    return base.Usuario.trimmed().isEmpty() ? ModGlobal::UsuarioSesion : base.Usuario;
}
} // namespace

// The saved column choice is a convenience: a load goes on with all columns
// when it cannot be read, and the choice made holds for this grid when it
// cannot be saved. The reason goes to the error log.
void JxDbGrid::LeerCampos()
{
    QString error;
    const auto guardado = CamposGuardados::Leer(BaseDatos(), FormularioDe(this),
        UsuarioDe(BaseDatos()), &error);
    // When no row is saved there is neither a value nor an error, and the choice already in place
    // stands.
    if (guardado)
        setCamposSel(*guardado);
    else if (!error.isEmpty())
        ModGlobal::AnotaLog(QStringLiteral("JxDbGrid.LeerCampos"), error);
}

void JxDbGrid::GrabaCampos()
{
    QString error;
    if (!CamposGuardados::Graba(
            BaseDatos(), FormularioDe(this), UsuarioDe(BaseDatos()), m_CamposSel, &error))
        ModGlobal::AnotaLog(QStringLiteral("JxDbGrid.GrabaCampos"), error);
}

QString JxDbGrid::gCamposParaElegir() const
{
    QString r = m_ListaCampos;
    // The longer separator goes first: "[A], [B],[F], ID" becomes "[A]|[B]|[F]|ID" and then gets
    // its closing bar. With the single comma first, a blank would be left in front of the names.
    r.replace(QStringLiteral(", "), QStringLiteral("|")).replace(QLatin1Char(','), QLatin1Char('|'));
    return r + QLatin1Char('|');
}

void JxDbGrid::cmdColumnas_Click()
{
    FrmCampos f(this);
    f.gCampos = gCamposParaElegir();
    f.gOrdinalSel = m_OrdinalSel;
    f.gCamposSel = m_CamposElegidos;
    f.Carga();
    f.exec();
    // The dialog's texts are taken over only here, so a cancel leaves the choice, its positions
    // and the shown page as they were.
    if (f.Cancelar)
        return;
    AplicaEleccion(f.gCamposSel, f.gOrdinalSel);
}

// Takes the chooser's answer, where an empty text stands for every column, and rebuilds the grid's
// own texts from what the engine then shows, not from the text passed in. After that it refreshes
// the lists, saves the choice and reads the page again.
void JxDbGrid::AplicaEleccion(const QString &gCamposSel, const QString &gOrdinalSel)
{
    MotorGrilla &m = motor();
    QStringList nombres;
    if (gCamposSel.trimmed().isEmpty()) {
        for (const Columna &c : m.columnas())
            nombres << c.nombre;
    } else {
        nombres = NombresDeLista(gCamposSel);
        if (!nombres.isEmpty())
            nombres.removeLast(); // the key column
    }
    m.setElegidas(nombres);
    QVector<Columna> cols = m.visibles();
    // visibles ends with the key column, which the two text functions take as a separate argument;
    // left in, it would appear twice.
    cols.removeLast();
    m_CamposSel = TextoCamposSel(cols, m.clave(), m_FormatDate);
    m_CamposElegidos = TextoListaCampos(cols, m.clave());
    setOrdinalSel(gOrdinalSel);
    CargarCampos();
    // isHidden is true only for a button hidden on purpose, so the choice is saved also while the
    // window itself is not on screen, where isVisible would say no.
    if (!cmdColumnas->isHidden())
        GrabaCampos();
    // The sort column is kept as a position, which a new choice of columns can give to another
    // column, so the order goes back to that of the query.
    setOrdenSent(0);
    // Which columns are shown does not change the number of rows, so the page is read again
    // without a new count.
    CargarGrid();
}

// ---- Paging ----

void JxDbGrid::CargarPaginas()
{
    if (m_cargando || !m_motor)
        return;
    m_cargando = true;
    Pbar->setValue(30);
    CmdCancel->show();
    // The only moment a pending click (the cancel button among them) runs.
    QCoreApplication::processEvents();
    // The one point where a cancel takes effect. The page shown before stays, and the flag is
    // cleared so that the next load runs.
    if (m_CancelarCarga) {
        m_CancelarCarga = false;
        CmdCancel->hide();
        Pbar->setValue(0);
        m_cargando = false;
        return;
    }
    MotorGrilla &m = motor();
    if (m_PageSize <= 0)
        m_PageSize = 5;
    m.tamanioPagina = m_PageSize;
    // A known count is used again, so a new page size just divides the same rows anew. Whoever
    // changes which rows there are must call olvidaCantidad first, as Buscar and the refresh do.
    if (!m.contado()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QString error;
        const bool ok = m.Contar(&error);
        QApplication::restoreOverrideCursor();
        if (!ok) {
            CmdCancel->hide();
            Pbar->setValue(0);
            // Cleared before the message, since the box runs its own event loop and the grid
            // should answer during it.
            m_cargando = false;
            MsgBox(QStringLiteral("No se pudieron contar las filas de la consulta.\n") + error,
                vb::vbInformation, Aviso);
            return;
        }
    }
    Pbar->setValue(70);
    m_LlenandoPaginas = true;
    m_paginas->setPaginas(m.ultimaPagina());
    m_LlenandoPaginas = false;
    m_UltimaPagina = m.ultimaPagina();
    // Fewer rows or larger pages can leave the current page beyond the end: on page 8 with 3 pages
    // left, page 3 is shown.
    if (m_PaginaActual > m_UltimaPagina)
        m_PaginaActual = m_UltimaPagina;
    Pbar->setValue(100);
    MostrarPagina();
    // Called directly because CargarGrid would return at once, finding m_cargando set by this very
    // load.
    cargaPagina();
    CmdCancel->hide();
    m_cargando = false;
}

// Reads the current page with the count as it is, for a change of page, order or columns. Where
// the rows themselves may differ, CargarPaginas is the way.
void JxDbGrid::CargarGrid()
{
    if (m_cargando || !m_motor)
        return;
    m_cargando = true;
    cargaPagina();
    m_cargando = false;
}

void JxDbGrid::cargaPagina()
{
    // One page takes milliseconds: the progress bar, which repaints at
    // once on every step, follows the count only.
    MotorGrilla &m = motor();
    // The read uses the order held by the engine, so it must be up to date first.
    ArmarOrden();
    if (m_PageSize <= 0)
        m_PageSize = 5;
    m.tamanioPagina = m_PageSize;
    m.formatoFecha = m_FormatDate;
    const Pagina p = m.LeePagina(m_PaginaActual);
    if (!p.ok) {
        // The page stays as it was and the grid keeps paging.
        if (m_paginaMostrada > 0) {
            m_PaginaActual = m_paginaMostrada;
            MostrarPagina();
        }
        MsgBox(QStringLiteral("No se pudo leer la página solicitada.\n") + p.error,
            vb::vbInformation, Aviso);
        return;
    }
    // Number of the page's first row: page 3 at 25 rows gives 2 * 25 + 1 = 51. One factor is
    // widened before the product, which could pass the range of int on far pages.
    const qint64 primera = qint64(m_PaginaActual - 1) * m_PageSize + 1;
    if (p.filas.isEmpty()) {
        // An empty page is counted again next time, as rows may come.
        m.limpiaFiltro();
        m.olvidaCantidad();
        m_modelo->muestraVacia(p.titulos, primera);
    } else {
        m_modelo->muestra(
            p.titulos, p.filas, primera, p.columnasFecha, p.fechas, p.columnasNumero, p.numeros);
    }
    // Set only after a good read, as it is the page a failed read returns to.
    m_paginaMostrada = m_PaginaActual;
    // With fixed widths off, the columns are fitted to the text of each page. This comes before
    // FormatearGrilla, which gives a width to those that still have none.
    if (!m_AnchoColFijo)
        AjustarColumnas();
    FormatearGrilla();
    AsignarOrdinal();
    m_CancelarCarga = false;
    // The signal gets a copy, so a slot cannot change the current page through its argument.
    int n = m_PaginaActual;
    emit PaginaCargada(n);
    Pbar->setValue(0);
}

// Pages count from 1; a number outside the known pages is ignored without a message.
void JxDbGrid::CargarPagina(int Cual)
{
    // No page is asked for while another load runs.
    if (m_cargando || Cual > m_UltimaPagina || Cual < 1)
        return;
    m_PaginaActual = Cual;
    MostrarPagina();
    CargarGrid();
}

void JxDbGrid::MostrarPagina()
{
    // Zero stands for a page or a total not yet known and is shown as 1.
    if (m_PaginaActual == 0)
        m_PaginaActual = 1;
    if (m_UltimaPagina == 0)
        m_UltimaPagina = 1;
    lblPaginas->setText(QStringLiteral("        Página        %1 de %2")
                            .arg(m_PaginaActual)
                            .arg(m_UltimaPagina));
    lblPaginas->setMinimumWidth(
        lblPaginas->fontMetrics().horizontalAdvance(lblPaginas->text()) + 16);
    // The earlier value is put back, not false, so a call made while the list is being filled does
    // not end that state too soon.
    const bool antes = m_LlenandoPaginas;
    m_LlenandoPaginas = true;
    cboPagSelect->setCurrentIndex(m_PaginaActual - 1);
    m_LlenandoPaginas = antes;
}

// ---- Order ----

void JxDbGrid::ArmarOrden()
{
    MotorGrilla &m = motor();
    const QModelIndex actual = MsFlexGrid1->currentIndex();
    // Without a current cell the column of the last order is kept.
    if (actual.isValid())
        m_ColumnaOrden = actual.column();
    switch (m_OrdenSent) {
    case 3:
        break;
    case 1:
    case 2: {
        const QString columna = m_modelo->titulo(m_ColumnaOrden);
        if (columna.isEmpty())
            break; // the row numbers are no column of the query
        // Coming from the natural order, the first sort starts with an empty list, also when
        // several columns may be combined. m_Order tells AplicaOrden which of the two ways
        // applies.
        if (m.ordenSent == 0)
            m.orden.clear();
        m.orden = AplicaOrden(m.orden, columna, m_OrdenSent == 2, m_Order);
        m.ordenSent = 1;
        m_OrderBy = TextoOrden(m.orden, m.equivalencias());
        break;
    }
    // Takes 0 and any value not listed: the engine's order is emptied and the query's own applies.
    // m_OrderBy then holds the query's tail for the status bar, from " Order by" to its end, or
    // nothing.
    default: {
        m.ordenSent = 0;
        m.orden.clear();
        const int p = Busca(m_SQL, QStringLiteral(" Order by"));
        m_OrderBy = p >= 0 ? m_SQL.mid(p) : QString();
        break;
    }
    }
    if (auto *panel = StatusBar1->findChild<QLabel *>(QStringLiteral("Panel1")))
        panel->setText(QStringLiteral(" Orden: ") + m_OrderBy);
}

void JxDbGrid::ImgOrdenAsc_Click()
{
    setOrdenSent(1);
    CargarGrid();
}

void JxDbGrid::ImgOrdenDesc_Click()
{
    setOrdenSent(2);
    CargarGrid();
}

void JxDbGrid::ImgOrdenN_Click()
{
    setOrdenSent(0);
    CargarGrid();
}

void JxDbGrid::MenuBuscar_Click(int entrada)
{
    QAction *a = MenuBuscar->actions().value(entrada - 1);
    // An entry that carries the mark is already chosen, so a second click does nothing.
    if (!a || a->text().contains(QStringLiteral("»")))
        return;
    m_Find = entrada;
    eligeEntrada(MenuBuscar, entrada);
}

void JxDbGrid::MenuOrden_Click(int entrada)
{
    QAction *a = MenuOrden->actions().value(entrada - 1);
    if (!a || a->text().contains(QStringLiteral("»")))
        return;
    m_Order = entrada;
    eligeEntrada(MenuOrden, entrada);
}

// ---- Search and buttons ----

void JxDbGrid::Toolbar1_ButtonClick(const QString &clave)
{
    if (clave.compare(QLatin1String("BUSCAR"), Qt::CaseInsensitive) == 0) {
        Buscar();
    } else if (clave.compare(QLatin1String("ACTUALIZAR"), Qt::CaseInsensitive) == 0) {
        if (!m_motor)
            return;
        // A refresh also ends every search made so far. It stays on the current page if that page
        // still exists after the new count.
        m_motor->limpiaFiltro();
        m_motor->olvidaCantidad();
        m_CancelarCarga = false;
        CargarPaginas();
    } else if (clave.compare(QLatin1String("AJUSTACOL"), Qt::CaseInsensitive) == 0) {
        AjustarColumnas();
        emit ColumnasAjustadas();
    } else if (clave.compare(QLatin1String("Excel"), Qt::CaseInsensitive) == 0) {
        exportaExcel();
    }
}

// Looks for the text in one column or in all of them. Way 1 colours the matching cells of the page
// on screen and asks the database nothing; otherwise the text becomes a filter of the engine and
// the rows are counted and paged again.
void JxDbGrid::Buscar()
{
    QString texto = txtBuscar->text().trimmed();
    if (texto.isEmpty()) {
        bool aceptado = false;
        texto = InputBox(QStringLiteral("Campo seleccionado: ") + CboFiltroCampo->currentText()
                + QStringLiteral("\r\nIngrese el texto que desea buscar para el campo "
                                 "seleccionado: "),
            QString(), QString(), &aceptado);
    }
    const bool todos = CboFiltroCampo->currentIndex() <= 0
        || CboFiltroCampo->currentText().compare(QLatin1String("Todos"), Qt::CaseInsensitive)
            == 0;
    if (m_Find == 1) {
        // Column 0 holds the row numbers and is left out of the search.
        int desde = 1;
        int hasta = m_modelo->columnCount() - 1;
        if (!todos) {
            int c = 1;
            while (c <= hasta
                && m_modelo->titulo(c).compare(CboFiltroCampo->currentText(), Qt::CaseInsensitive)
                    != 0)
                ++c;
            // The chosen field is not a column of the page on screen, so there is nothing to mark.
            if (c > hasta) {
                txtBuscar->clear();
                return;
            }
            desde = hasta = c;
        }
        for (int r = 0; r < m_modelo->rowCount(); ++r) {
            for (int c = desde; c <= hasta; ++c) {
                // An empty cell holds no text, not even the empty one.
                const QString celda = m_modelo->texto(r, c);
                if (!celda.isEmpty() && celda.contains(texto, Qt::CaseInsensitive)) {
                    // The loops do not stop at a match: each one is coloured and made current in
                    // turn, so the cursor ends on the last.
                    MsFlexGrid1->setCurrentIndex(m_modelo->index(r, c));
                    m_modelo->marca(r, c, ColorEncontrado);
                }
            }
        }
        txtBuscar->clear();
        return;
    }
    if (!m_motor)
        return;
    if (!texto.trimmed().isEmpty()) {
        const QVector<Columna> visibles = m_motor->visibles();
        QVector<Columna> columnas;
        int elegida = -1;
        if (todos) {
            columnas = visibles;
        } else {
            // The visible columns are tried first, then all those of the query, since the search
            // list can offer a field that the grid does not show. elegida is a position within
            // columnas: 0 for the single column, -1 for all.
            for (const Columna &c : visibles)
                if (c.nombre.compare(CboFiltroCampo->currentText(), Qt::CaseInsensitive) == 0)
                    columnas = { c };
            for (const Columna &c : m_motor->columnas())
                if (columnas.isEmpty()
                    && c.nombre.compare(CboFiltroCampo->currentText(), Qt::CaseInsensitive) == 0)
                    columnas = { c };
            elegida = 0;
        }
        bool fechaInvalida = false;
        // Dates are read as the grid shows them, in its own style.
        const auto termino = TerminoBusqueda(columnas, elegida, texto, BaseDatos().motor(),
            &fechaInvalida, m_motor->formatoFecha);
        if (fechaInvalida) {
            MsgBox(QStringLiteral("Debe Ingresar un Formato de Fecha Válido."), vb::vbInformation,
                Aviso);
            // Leaves before the count is dropped and with the text still in the box, so the user
            // can correct the date and search again.
            return;
        }
        if (termino)
            m_motor->agregaFiltro(*termino);
    }
    // The filter changes how many rows there are, so they must be counted anew before the pages
    // are listed.
    m_motor->olvidaCantidad();
    m_CancelarCarga = false;
    CargarPaginas();
    txtBuscar->clear();
}

// Exports the page on screen, not the whole result, by copying it into a table that is never shown
// and lives until the end of this function. Widths and hidden columns are copied as well.
void JxDbGrid::exportaExcel()
{
    QTableWidget t(m_modelo->rowCount(), m_modelo->columnCount());
    QStringList titulos;
    for (int c = 0; c < m_modelo->columnCount(); ++c) {
        titulos << m_modelo->titulo(c);
        t.setColumnWidth(c, MsFlexGrid1->columnWidth(c));
        t.setColumnHidden(c, MsFlexGrid1->isColumnHidden(c));
    }
    t.setHorizontalHeaderLabels(titulos);
    // Each cell goes with what it holds by its column's type: a date cell
    // the moment it shows (its text is in the grid's own style, perhaps with
    // two year digits), a number cell its number; a text cell is its text,
    // a code "0001" included, on every desktop.
    for (int r = 0; r < m_modelo->rowCount(); ++r)
        for (int c = 0; c < m_modelo->columnCount(); ++c) {
            auto *item = new QTableWidgetItem(m_modelo->texto(r, c));
            const QDateTime fecha = m_modelo->fecha(r, c);
            // NaN is the model's sign for a cell without a number, so a cell holding 0 still goes
            // out as a number. A cell with a valid date is taken as a date first.
            const double numero = m_modelo->numero(r, c);
            if (fecha.isValid())
                item->setData(RolValorOrden, fecha);
            else if (!std::isnan(numero))
                item->setData(RolValorOrden, numero);
            // The table takes ownership of the item and deletes it with itself.
            t.setItem(r, c, item);
        }
    ModExportarExcel::ExportarGrillaConFormato(&t, true, QString(), QString(), -1, -1, -1);
}

// ---- Navigation ----

void JxDbGrid::cmdPrimero_Click()
{
    if (m_PaginaActual > 1)
        CargarPagina(1);
}

void JxDbGrid::cmdAnterior_Click()
{
    if (m_PaginaActual > 1)
        CargarPagina(m_PaginaActual - 1);
}

void JxDbGrid::cmdSiguiente_Click()
{
    if (m_PaginaActual < m_UltimaPagina)
        CargarPagina(m_PaginaActual + 1);
}

void JxDbGrid::cmdUltimo_Click()
{
    if (m_PaginaActual < m_UltimaPagina)
        CargarPagina(m_UltimaPagina);
}

void JxDbGrid::cboPagSelect_Click(int indice)
{
    // While the list is filled or a load runs, the choice is not the user's or cannot be served,
    // so it is dropped.
    if (m_LlenandoPaginas || m_cargando)
        return;
    // Entries count from 0, so the fifth one, index 4, asks for page 5.
    m_PaginaActual = indice + 1;
    MostrarPagina();
    CargarGrid();
}

void JxDbGrid::CboRegistros_Enter()
{
    // Read as every typed number is (its thousands grouped or not, either
    // decimal symbol), of any length: a long one is too large, not zero; a
    // blank is none. What is no whole number is refused, the box kept.
    const QString tecleado = CboRegistros->currentText().trimmed();
    const std::optional<QString> leido = ModGlobal::LeeDecimalTecleado(tecleado);
    // A decimal part made of zeros still counts as a whole number: "25.00" passes as 25, while
    // "25.5" is refused.
    const qsizetype punto = leido ? leido->indexOf(QLatin1Char('.')) : -1;
    const bool fraccion = punto >= 0
        && std::any_of(leido->cbegin() + punto + 1, leido->cend(),
            [](QChar c) { return c != QLatin1Char('0'); });
    // A blank box is not refused here: it goes on as 0 and so ends at the lower limit, with its
    // message and a page size of 1.
    if ((!leido && !tecleado.isEmpty()) || fraccion) {
        MsgBox(QStringLiteral("«%1» no es un número%2.")
                   .arg(tecleado, leido ? QStringLiteral(" entero") : QString()),
            vb::vbInformation, Aviso);
        CboRegistros->setFocus();
        CboRegistros->lineEdit()->selectAll();
        return;
    }
    // The limits are tested on the double, and only a value from 1 to 2000 is turned into int, so
    // a very long number cannot overflow.
    const double n = leido ? leido->toDouble() : 0;
    if (n < 1) {
        MsgBox(QStringLiteral("El tamaño de la página en registos no puede ser menor a 1 por "
                              "página."),
            vb::vbInformation, Aviso);
        setPageSize(1);
    } else if (n > 2000) {
        MsgBox(QStringLiteral("El tamaño de la página en registros no puede superar los 2000 "
                              "por página."),
            vb::vbInformation, Aviso);
        setPageSize(2000);
    } else {
        setPageSize(int(n));
    }
    // An earlier cancel must not swallow the load asked for now. The known count is kept, as the
    // page size does not change the rows.
    m_CancelarCarga = false;
    CargarPaginas();
    MsFlexGrid1->setFocus();
}

void JxDbGrid::CboRegistros_Click(int indice)
{
    setPageSize(CboRegistros->itemText(indice).toInt());
    m_CancelarCarga = false;
    CargarPaginas();
}

// ---- Presentation ----

void JxDbGrid::FormatearGrilla()
{
    // Shows the size really used, which may differ from the one typed or stored after the limits
    // have been applied.
    CboRegistros->setEditText(QString::number(m_PageSize));
    if (CboFiltroCampo->currentIndex() < 0)
        CboFiltroCampo->setCurrentIndex(0);
    // The column may lie beyond the last one when the page has fewer columns than before.
    if (m_ColumnaOrden < m_modelo->columnCount()) {
        if (m_OrdenSent == 1)
            m_modelo->setColorTitulo(m_ColumnaOrden, ColorAscendente);
        else if (m_OrdenSent == 2)
            m_modelo->setColorTitulo(m_ColumnaOrden, ColorDescendente);
    }
    const QFontMetrics fm = MsFlexGrid1->fontMetrics();
    // A column without a width gets room for twice the letters of its caption, measured in "X":
    // five letters give the width of ten. Widths set earlier, by the user too, are kept.
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        if (MsFlexGrid1->columnWidth(c) == 0)
            MsFlexGrid1->setColumnWidth(
                c, fm.horizontalAdvance(QString(2 * m_modelo->titulo(c).size(), QLatin1Char('X'))));
}

// Fits each column but the row numbers to its longest text on this page, by number of letters and
// not by their real width. The sum is done in twips, 15 to a pixel. With an "X" of 8 pixels, 10
// letters give 1200 + 500 = 1700 twips, or 113 pixels; 30 letters give 3600 - 600 = 3000, or 200
// pixels.
void JxDbGrid::AjustarColumnas()
{
    const QFontMetrics fm = MsFlexGrid1->fontMetrics();
    for (int c = 1; c < m_modelo->columnCount(); ++c) {
        int n = m_modelo->titulo(c).size();
        for (int r = 0; r < m_modelo->rowCount(); ++r)
            n = qMax(n, int(m_modelo->texto(r, c).size()));
        const int medida = fm.horizontalAdvance(QString(n, QLatin1Char('X'))) * 15;
        const int twips = n >= 20 ? medida - 600 : medida + 500;
        // At least one pixel, as FormatearGrilla takes a width of 0 for a column not yet sized.
        MsFlexGrid1->setColumnWidth(c, qMax(1, twips / 15));
    }
}

void JxDbGrid::AsignarOrdinal()
{
    // An invalid colour stands for no striping.
    m_modelo->setColorIntercalado(
        pColorIntercalado ? palette().color(QPalette::Button) : QColor());
    const qint64 ultima = qint64(m_PaginaActual - 1) * m_PageSize + m_modelo->rowCount();
    // Column 0 must hold the largest row number of the page with one letter to spare: a full page
    // 3 at 25 rows ends at 75, so 76 gives two digits and a width of three "X".
    const int digitos = QString::number(ultima + 1).size();
    MsFlexGrid1->setColumnWidth(0,
        MsFlexGrid1->fontMetrics().horizontalAdvance(QString(digitos + 1, QLatin1Char('X'))));
    // When the load has left no current cell, the first row is taken, in the column of the last
    // order but not in the row numbers, so that a further page read sorts by the same column.
    if (!MsFlexGrid1->currentIndex().isValid() && m_modelo->rowCount() > 0)
        MsFlexGrid1->setCurrentIndex(
            m_modelo->index(0, qBound(1, m_ColumnaOrden, m_modelo->columnCount() - 1)));
    // Each page shown takes the focus to the grid, so the arrow and page keys work at once.
    MsFlexGrid1->setFocus();
}

// ---- Keys and relayed events ----

bool JxDbGrid::teclaGrilla(int codigo)
{
    const int fila = MsFlexGrid1->currentIndex().row();
    const int ultima = m_modelo->rowCount() - 1;
    switch (codigo) {
    case 34:
        cmdSiguiente_Click();
        return true;
    case 33:
        cmdAnterior_Click();
        return true;
    case 40:
        m_ContadorExtremos[0] = 0;
        if (fila == ultima) {
            if (m_ContadorExtremos[1] == 1) {
                m_ContadorExtremos[1] = 0;
                cmdSiguiente_Click();
                return true;
            }
            ++m_ContadorExtremos[1];
        }
        return false;
    case 38:
        m_ContadorExtremos[1] = 0;
        if (fila == 0) {
            if (m_ContadorExtremos[0] == 1) {
                m_ContadorExtremos[0] = 0;
                cmdAnterior_Click();
                return true;
            }
            ++m_ContadorExtremos[0];
        }
        return false;
    default:
        return false;
    }
}

bool JxDbGrid::eventFilter(QObject *objeto, QEvent *evento)
{
    const QEvent::Type t = evento->type();
    if (objeto == CboRegistros->lineEdit() && t == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter is used up here, so the combo box does not also treat it as a choice from its
            // own list.
            CboRegistros_Enter();
            return true;
        }
    } else if (objeto == txtBuscar && t == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Buscar();
            return true;
        }
    } else if (objeto == MsFlexGrid1) {
        if (t == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(evento);
            // The signal's slots may change the code, so it is not const and the key pressed is
            // kept apart for the test below.
            int codigo = CodigoTecla(k);
            const int pulsada = codigo;
            int shift = Mayusculas(k->modifiers());
            emit MSFlexGridKeyDown(codigo, shift);
            // A key code the host cleared stops the grid's keys, not the
            // character's own event.
            if (!k->text().isEmpty()) {
                int ascii = k->text().at(0).unicode();
                emit MSFlexGridKeyPress(ascii);
            }
            // A key that had code 0 from the start was not refused by the host and goes on to the
            // view.
            if (codigo == 0 && pulsada != 0)
                return true;
            return teclaGrilla(codigo);
        }
        if (t == QEvent::KeyRelease) {
            const auto *k = static_cast<QKeyEvent *>(evento);
            int codigo = CodigoTecla(k);
            int shift = Mayusculas(k->modifiers());
            emit MSFlexGridKeyUp(codigo, shift);
        } else if (t == QEvent::FocusIn) {
            emit MsFlexGridGotFocus();
        } else if (t == QEvent::FocusOut) {
            emit MsFlexGridLostFocus();
        }
    } else if (objeto == MsFlexGrid1->viewport()
        || objeto == MsFlexGrid1->horizontalHeader()->viewport()) {
        // The cast is made for any event of these two widgets, so m may be read only after the
        // type has been tested as a mouse event, as each branch below does.
        const auto *m = static_cast<QMouseEvent *>(evento);
        if (t == QEvent::MouseButtonPress) {
            m_trasDobleClic = false;
            // In twips from the grid's corner, captions included.
            const QPointF p = static_cast<QWidget *>(objeto)->mapTo(MsFlexGrid1, m->position());
            // Positions count from the corner of the whole grid, not of the part clicked: 100
            // pixels to the right are 1500 twips. The values are plain variables because they are
            // handed to the host's slots.
            int boton = Boton(m->button());
            int shift = Mayusculas(m->modifiers());
            float x = float(p.x() * 15);
            float y = float(p.y() * 15);
            emit MSFlexGridMouseDown(boton, shift, x, y);
        } else if (t == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton) {
            // The release that ends a double click makes no second click.
            if (m_trasDobleClic)
                m_trasDobleClic = false;
            else
                emit MsFlexGridClick();
        } else if (t == QEvent::MouseButtonDblClick && m->button() == Qt::LeftButton) {
            // Qt sends press, release, double click, release. The host thus gets one click, then
            // the double click, and the last release is skipped because of this flag.
            m_trasDobleClic = true;
            emit MsFlexGridDblClick();
        }
    } else if (objeto == txtEdit1) {
        switch (t) {
        case QEvent::MouseButtonPress:
            m_cajaTrasDobleClic = false;
            break;
        case QEvent::MouseButtonRelease:
            // A left click; the release that ends a double click makes no
            // second click.
            if (static_cast<QMouseEvent *>(evento)->button() != Qt::LeftButton)
                break;
            if (m_cajaTrasDobleClic)
                m_cajaTrasDobleClic = false;
            else
                emit txtEditClick();
            break;
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton) {
                m_cajaTrasDobleClic = true;
                emit txtEditDblClick();
            }
            break;
        case QEvent::FocusIn:
            emit txtEditGotFocus();
            break;
        case QEvent::FocusOut:
            emit txtEditLostFocus();
            break;
        case QEvent::KeyPress: {
            const auto *k = static_cast<QKeyEvent *>(evento);
            int codigo = CodigoTecla(k);
            int shift = Mayusculas(k->modifiers());
            emit txtEditKeyDown(codigo, shift);
            if (!k->text().isEmpty()) {
                int ascii = k->text().at(0).unicode();
                const int tecleado = ascii;
                // The character goes to the host before the box gets it, and its answer comes back
                // in ascii, which is compared with what was typed.
                emit txtEditKeyPress(ascii);
                // The host may refuse the character (0) or put another one.
                if (ascii == 0)
                    return true;
                if (ascii != tecleado) {
                    // The replacement is inserted like typed text, over any selection, and the
                    // original key is used up. If the host turns "a" into "A", only "A" arrives,
                    // and txtEditChange follows as for any change.
                    txtEdit1->insert(QString(QChar(ascii)));
                    return true;
                }
            }
            break;
        }
        case QEvent::MouseMove: {
            // The host's "mouse down" of the edit box comes on every move.
            const auto *m = static_cast<QMouseEvent *>(evento);
            int boton = Botones(m->buttons());
            int shift = Mayusculas(m->modifiers());
            float x = float(m->position().x() * 15);
            float y = float(m->position().y() * 15);
            emit txtEditMouseDown(boton, shift, x, y);
            break;
        }
        default:
            break;
        }
    }
    // What was not used up above goes on to the widget it was meant for.
    return QWidget::eventFilter(objeto, evento);
}
