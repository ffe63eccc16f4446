/*
 * Asks for the days to print and the page's orientation, and writes the orientation to the printer
 * only once both dates pass. The date boxes hold plain text: it is written and read through two
 * replaceable functions, and the getters read it afresh on each call. Enter in a box and the
 * accept button go through the same check, so a date is judged by one set of rules. The printer
 * may be null, in which case the dates still work and the printer steps are skipped.
 */
#include "platform/calendar/CalendarPageSetup.h"

#include "platform/widgets/Avisos.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tarvisol::calendar {

namespace {

const QString FormatoPropio = QStringLiteral("dd/MM/yyyy");

} // namespace

CalendarPageSetup::CalendarPageSetup(QPrinter *printer, const QDate &desde, const QDate &hasta,
    QWidget *parent, CalendarDateTexts fechas)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_printer(printer)
    , m_fechas(std::move(fechas))
    , m_desde(new QLineEdit(this))
    , m_hasta(new QLineEdit(this))
    , m_vertical(new QRadioButton(QStringLiteral("Vertical"), this))
    , m_apaisada(new QRadioButton(QStringLiteral("Apaisada"), this))
{
    // Each function is filled in on its own, so a host may give just one. This has to come before
    // the boxes get their first text, and afterwards both can be called without a test.
    if (!m_fechas.write)
        m_fechas.write = [](const QDate &d) { return d.toString(FormatoPropio); };
    if (!m_fechas.read)
        m_fechas.read = [](const QString &t) {
            // Single digits are enough when typing: "5/3/2024" is 5 March, and so is the
            // "05/03/2024" that the default writer produces.
            return QDate::fromString(t.trimmed(), QStringLiteral("d/M/yyyy"));
        };
    setObjectName(QStringLiteral("CalendarPageSetup"));
    setWindowTitle(QStringLiteral("Configurar página"));
    m_desde->setObjectName(QStringLiteral("dtpDesde"));
    m_hasta->setObjectName(QStringLiteral("dtpHasta"));
    for (QLineEdit *caja : { m_desde, m_hasta }) {
        caja->setText(m_fechas.write(caja == m_desde ? desde : hasta));
        caja->installEventFilter(this);
    }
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
    // Without a printer the page starts upright.
    const bool apaisada = m_printer
        && m_printer->pageLayout().orientation() == QPageLayout::Landscape;
    m_apaisada->setChecked(apaisada);
    m_vertical->setChecked(!apaisada);

    auto *botones = new QDialogButtonBox(this);
    botones->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole)->setDefault(true);
    botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    lay->addWidget(botones);
    // Ties the dialog to its layout's own size, so the user cannot resize it.
    lay->setSizeConstraint(QLayout::SetFixedSize);

    // Goes to acepta() and not straight to accept(), or the dialog would close with unchecked
    // dates.
    connect(botones, &QDialogButtonBox::accepted, this, &CalendarPageSetup::acepta);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(papel, &QPushButton::clicked, this, [this] {
        if (!m_printer)
            return;
        QPageSetupDialog d(m_printer, this);
        d.setWindowTitle(QStringLiteral("Impresora y papel"));
        // Qt's dialog changes the printer itself. The buttons are brought up to date because
        // acepta() writes their state back, and a stale one would undo the orientation just chosen
        // there.
        if (d.exec() == QDialog::Accepted) {
            const bool horizontal
                = m_printer->pageLayout().orientation() == QPageLayout::Landscape;
            m_apaisada->setChecked(horizontal);
            m_vertical->setChecked(!horizontal);
        }
    });
}

// A blank box gives an invalid date without calling the reader, which therefore only gets text
// with something in it, already trimmed.
QDate CalendarPageSetup::lee(const QLineEdit *caja) const
{
    const QString texto = caja->text().trimmed();
    return texto.isEmpty() ? QDate() : m_fechas.read(texto);
}

QDate CalendarPageSetup::Desde() const
{
    return lee(m_desde);
}

QDate CalendarPageSetup::Hasta() const
{
    return lee(m_hasta);
}

// The first rule broken gives the message. The order of the dates is checked only on the end box
// and only when the start is valid: 10/5 to 3/5 is refused, 10/5 to 10/5 passes. A start moved
// past the end therefore passes its own Enter and is caught when the end box is checked.
bool CalendarPageSetup::validaCaja(QLineEdit *caja)
{
    // The texts and the order rule of the date-range control's boxes: an end
    // before the start is told, never swapped behind the user's back.
    QString mensaje;
    if (caja->text().trimmed().isEmpty())
        mensaje = QStringLiteral("Debe ingresar una fecha!!!");
    else if (!lee(caja).isValid())
        mensaje = QStringLiteral("Debe ingresar un formato de fecha válido!!!");
    else if (caja == m_hasta && Desde().isValid() && Hasta() < Desde())
        mensaje = QStringLiteral("La fecha hasta no puede ser menor a la fecha desde");
    if (mensaje.isEmpty())
        return true;
    tarvisol::MsgBox(mensaje, tarvisol::vb::vbCritical, QStringLiteral("Aviso al Operador"));
    caja->setFocus();
    caja->selectAll();
    return false;
}

bool CalendarPageSetup::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *caja = qobject_cast<QLineEdit *>(objeto);
    if ((caja == m_desde || caja == m_hasta) && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        // Enter ends the box's entry, as in the program's other windows: it
        // does not accept the whole dialog behind the user's back.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (validaCaja(caja))
                focusNextChild();
            // The key is consumed whether the date passed or not; let through, it could press the
            // default button and accept the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void CalendarPageSetup::acepta()
{
    // Stops at the first box that fails, so the user gets one message at a time and the focus
    // stays in that box.
    if (!validaCaja(m_desde) || !validaCaja(m_hasta))
        return;
    if (m_printer)
        m_printer->setPageOrientation(
            m_apaisada->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    accept();
}

} // namespace tarvisol::calendar
