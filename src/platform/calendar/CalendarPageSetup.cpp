#include "platform/calendar/CalendarPageSetup.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tarvisol::calendar {

namespace {

QDateEdit *editorFecha(const QDate &valor, QWidget *parent)
{
    auto *e = new QDateEdit(valor, parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return e;
}

} // namespace

CalendarPageSetup::CalendarPageSetup(
    QPrinter *printer, const QDate &desde, const QDate &hasta, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_printer(printer)
    , m_desde(editorFecha(desde, this))
    , m_hasta(editorFecha(hasta, this))
    , m_vertical(new QRadioButton(QStringLiteral("Vertical"), this))
    , m_apaisada(new QRadioButton(QStringLiteral("Apaisada"), this))
{
    setObjectName(QStringLiteral("CalendarPageSetup"));
    setWindowTitle(QStringLiteral("Configurar página"));
    m_desde->setObjectName(QStringLiteral("dtpDesde"));
    m_hasta->setObjectName(QStringLiteral("dtpHasta"));
    auto *lay = new QVBoxLayout(this);

    auto *dias = new QGroupBox(QStringLiteral("Días a imprimir"), this);
    auto *formDias = new QFormLayout(dias);
    formDias->addRow(QStringLiteral("Desde:"), m_desde);
    formDias->addRow(QStringLiteral("Hasta:"), m_hasta);
    lay->addWidget(dias);

    auto *hoja = new QGroupBox(QStringLiteral("Orientación"), this);
    auto *layHoja = new QHBoxLayout(hoja);
    layHoja->addWidget(m_vertical);
    layHoja->addWidget(m_apaisada);
    auto *papel = new QPushButton(QStringLiteral("Impresora y papel..."), hoja);
    papel->setObjectName(QStringLiteral("cmdPapel"));
    layHoja->addStretch();
    layHoja->addWidget(papel);
    lay->addWidget(hoja);
    const bool apaisada = m_printer
        && m_printer->pageLayout().orientation() == QPageLayout::Landscape;
    m_apaisada->setChecked(apaisada);
    m_vertical->setChecked(!apaisada);

    auto *botones = new QDialogButtonBox(this);
    botones->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole)->setDefault(true);
    botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    lay->addWidget(botones);
    lay->setSizeConstraint(QLayout::SetFixedSize);

    connect(botones, &QDialogButtonBox::accepted, this, &CalendarPageSetup::acepta);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(papel, &QPushButton::clicked, this, [this] {
        if (!m_printer)
            return;
        QPageSetupDialog d(m_printer, this);
        d.setWindowTitle(QStringLiteral("Impresora y papel"));
        if (d.exec() == QDialog::Accepted) {
            const bool horizontal
                = m_printer->pageLayout().orientation() == QPageLayout::Landscape;
            m_apaisada->setChecked(horizontal);
            m_vertical->setChecked(!horizontal);
        }
    });
}

QDate CalendarPageSetup::Desde() const
{
    return qMin(m_desde->date(), m_hasta->date());
}

QDate CalendarPageSetup::Hasta() const
{
    return qMax(m_desde->date(), m_hasta->date());
}

void CalendarPageSetup::acepta()
{
    if (m_printer)
        m_printer->setPageOrientation(
            m_apaisada->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    accept();
}

} // namespace tarvisol::calendar
