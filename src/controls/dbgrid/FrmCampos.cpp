/*
 * Shows the data grid's columns as a checkable list that the user ticks and moves up or down, and
 * hands the result back as text. The caller fills gCampos, gCamposSel and gOrdinalSel, calls
 * Carga, runs the dialog and then looks at Cancelar before reading the texts again. The ticks and
 * the order live in m_lista; the list widget is a picture of it, redrawn by muestraLista after
 * each change of order and writing ticks back through itemChanged.
 */
#include "controls/dbgrid/FrmCampos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

FrmCampos::FrmCampos(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("FrmCampos"));
    setWindowTitle(QStringLiteral("Seleccionar Columnas"));
    setAutoFillBackground(true);
    QPalette blanco = palette();
    blanco.setColor(QPalette::Window, Qt::white);
    setPalette(blanco);
    setModal(true);

    auto *titulo = new QLabel(QStringLiteral("Seleccionar Columnas"), this);
    QFont grande = titulo->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.6);
    grande.setItalic(true);
    grande.setBold(true);
    titulo->setFont(grande);
    ImgCancelar = new QToolButton(this);
    ImgCancelar->setObjectName(QStringLiteral("ImgCancelar"));
    ImgCancelar->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    ImgCancelar->setToolTip(QStringLiteral("Cerrar"));
    ImgCancelar->setAutoRaise(true);
    auto *pista = new QLabel(QStringLiteral("Control o Mayúscula para selección Múltiple"), this);

    LstLista = new QListWidget(this);
    LstLista->setObjectName(QStringLiteral("LstLista"));
    LstLista->setMinimumSize(220, 260);
    ImgSube = new QToolButton(this);
    ImgSube->setObjectName(QStringLiteral("ImgSube"));
    ImgSube->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    ImgSube->setToolTip(QStringLiteral("Subir"));
    ImgBaja = new QToolButton(this);
    ImgBaja->setObjectName(QStringLiteral("ImgBaja"));
    ImgBaja->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    ImgBaja->setToolTip(QStringLiteral("Bajar"));
    CmdAll = new QPushButton(QStringLiteral("Todos"), this);
    CmdAll->setObjectName(QStringLiteral("CmdAll"));
    CmdAplica = new QPushButton(QStringLiteral("Aplicar"), this);
    CmdAplica->setObjectName(QStringLiteral("CmdAplica"));
    CmdAplica->setDefault(true);

    auto *cabecera = new QHBoxLayout;
    cabecera->addWidget(titulo, 1);
    cabecera->addWidget(ImgCancelar, 0, Qt::AlignTop);
    auto *flechas = new QVBoxLayout;
    flechas->addStretch(1);
    flechas->addWidget(ImgSube);
    flechas->addWidget(ImgBaja);
    flechas->addStretch(1);
    auto *centro = new QHBoxLayout;
    centro->addWidget(LstLista, 1);
    centro->addLayout(flechas);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(CmdAll);
    botones->addWidget(CmdAplica);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(12, 8, 12, 12);
    raiz->addLayout(cabecera);
    raiz->addWidget(pista);
    raiz->addLayout(centro, 1);
    raiz->addLayout(botones);
    setStyleSheet(QStringLiteral("FrmCampos { border: 1px solid #808080; }"));

    connect(ImgSube, &QToolButton::clicked, this, &FrmCampos::ImgSube_Click);
    connect(ImgBaja, &QToolButton::clicked, this, &FrmCampos::ImgBaja_Click);
    connect(CmdAplica, &QPushButton::clicked, this, &FrmCampos::CmdAplica_Click);
    connect(CmdAll, &QPushButton::clicked, this, &FrmCampos::CmdAll_Click);
    connect(ImgCancelar, &QToolButton::clicked, this, &FrmCampos::ImgCancelar_Click);
    // A row of the widget is the index of the same entry in m_lista, so both must keep the same
    // order. The range test drops a change from an item that is in no row of the list (row -1).
    connect(LstLista, &QListWidget::itemChanged, this, [this](QListWidgetItem *i) {
        const int fila = LstLista->row(i);
        if (fila >= 0 && fila < m_lista.entradas().size())
            m_lista.marca(fila, i->checkState() == Qt::Checked);
    });
}

// The three input texts must be set before this call, as they are read here and not again.
// Clearing Cancelar lets the same dialog be loaded a second time after a cancel.
void FrmCampos::Carga()
{
    Cancelar = false;
    m_lista.Carga(gCampos, gCamposSel, gOrdinalSel);
    muestraLista(-1);
}

void FrmCampos::muestraLista(int seleccion)
{
    // Setting a check state emits itemChanged, whose handler writes into m_lista while the loop
    // below walks it. Signals stay blocked until this function returns.
    const QSignalBlocker bloqueo(LstLista);
    LstLista->clear();
    for (const auto &e : m_lista.entradas()) {
        auto *i = new QListWidgetItem(e.texto, LstLista);
        i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
        i->setCheckState(e.marcada ? Qt::Checked : Qt::Unchecked);
    }
    if (seleccion >= 0)
        LstLista->setCurrentRow(seleccion);
}

void FrmCampos::ImgSube_Click()
{
    const int i = LstLista->currentRow();
    if (i < 0)
        return;
    // The new position comes back from sube, so the selection follows the moved entry and repeated
    // clicks keep moving the same one.
    muestraLista(m_lista.sube(i));
}

void FrmCampos::ImgBaja_Click()
{
    const int i = LstLista->currentRow();
    if (i < 0)
        return;
    muestraLista(m_lista.baja(i));
}

void FrmCampos::CmdAplica_Click()
{
    Cancelar = false;
    const auto r = m_lista.aplica();
    gCamposSel = r.gCamposSel;
    gOrdinalSel = r.gOrdinalSel;
    gCamposOrden = r.gCamposOrden;
    hide();
    done(QDialog::Accepted);
}

void FrmCampos::CmdAll_Click()
{
    // Ticking everything also applies and closes the dialog, so there is no chance to untick a
    // column afterwards.
    m_lista.marcaTodas();
    muestraLista(LstLista->currentRow());
    CmdAplica_Click();
}

void FrmCampos::ImgCancelar_Click()
{
    Cancelar = true;
    done(QDialog::Rejected);
}

// Escape and closing the window arrive here, while ImgCancelar_Click ends through done. Both set
// Cancelar, since the caller tests that flag and not the dialog's result.
void FrmCampos::reject()
{
    Cancelar = true;
    QDialog::reject();
}
