/*
 * Fills the bound controls of the settings window from storage when it is built and writes them
 * back on OK. Each control travels as a CampoConfiguracion record holding its two binding
 * properties and its value; the free functions of ConfiguracionOT read, check and write those
 * records. Records and controls are matched by position alone, so both lists must come from the
 * same controlesEnlazados call. A failed load leaves m_cargada false, and saving is then refused.
 */
#include "workorders/lifecycle/FrmConfig.h"
#include "ui_FrmConfig.h"

#include "platform/widgets/Avisos.h"
#include "workorders/lifecycle/ConfiguracionOT.h"

#include <QCheckBox>
#include <QLineEdit>

namespace tarvisol::ciclo {

namespace {

// A check box gives 0, 1 or 2 for clear, checked or partially checked, the same numbers
// CargarConfiguracion turns back into states; a line edit gives its text.
CampoConfiguracion campoDe(const QWidget *w)
{
    CampoConfiguracion c;
    c.dataField = w->property("DataField").toString();
    c.tag = w->property("Tag").toString();
    if (const auto *casilla = qobject_cast<const QCheckBox *>(w)) {
        c.casilla = true;
        c.valor = casilla->checkState() == Qt::Checked ? 1
            : casilla->checkState() == Qt::PartiallyChecked ? 2
                                                             : 0;
    } else if (const auto *texto = qobject_cast<const QLineEdit *>(w)) {
        c.texto = texto->text();
    }
    return c;
}

} // namespace

FrmConfig::FrmConfig(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::FrmConfig>())
{
    ui->setupUi(this);
    // The dialog deletes itself once closed, so it has to live on the heap and its pointer is no
    // longer valid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(ui->btnOK, &QPushButton::clicked, this, [this] {
        if (GrabarConfiguracion())
            close();
    });
    // Esc rejects the dialog: nothing is stored.
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    CargarConfiguracion();
}

FrmConfig::~FrmConfig() = default;

// One property with more than blanks in it is enough to bind a control. Other widget types are
// left out even when bound, since campoDe reads a value only from check boxes and line edits.
QList<QWidget *> FrmConfig::controlesEnlazados() const
{
    QList<QWidget *> r;
    const QList<QWidget *> todos = findChildren<QWidget *>();
    for (QWidget *w : todos) {
        const bool enlazado = !w->property("DataField").toString().trimmed().isEmpty()
            || !w->property("Tag").toString().trimmed().isEmpty();
        if (enlazado && (qobject_cast<QCheckBox *>(w) || qobject_cast<QLineEdit *>(w)))
            r << w;
    }
    return r;
}

void FrmConfig::CargarConfiguracion()
{
    const QList<QWidget *> controles = controlesEnlazados();
    QVector<CampoConfiguracion> campos;
    for (const QWidget *w : controles)
        campos << campoDe(w);
    // The qualified name reaches the free function; unqualified, the method of the same name would
    // be found. The result is only remembered here: the controls are filled either way.
    m_cargada = tarvisol::ciclo::CargarConfiguracion(campos);
    for (int i = 0; i < controles.size(); ++i) {
        const CampoConfiguracion &c = campos.at(i);
        if (auto *casilla = qobject_cast<QCheckBox *>(controles.at(i))) {
            // The third state is offered only when the stored value is 2; with 0 or 1 a click
            // moves between clear and checked.
            casilla->setTristate(c.valor == 2);
            casilla->setCheckState(c.valor == 1 ? Qt::Checked
                    : c.valor == 2              ? Qt::PartiallyChecked
                                                : Qt::Unchecked);
        } else if (auto *texto = qobject_cast<QLineEdit *>(controles.at(i))) {
            texto->setText(c.texto);
        }
    }
}

bool FrmConfig::GrabarConfiguracion()
{
    // "OK" stores every field: those a failed load never read would go
    // over the stored values.
    if (!m_cargada) {
        MsgBox(QStringLiteral("La configuración no se pudo leer: no se guardó nada. "
                              "Cierre la ventana y vuelva a abrirla."),
            vb::vbExclamation, QStringLiteral("Atención"));
        return false;
    }
    const QList<QWidget *> controles = controlesEnlazados();
    QVector<CampoConfiguracion> campos;
    for (const QWidget *w : controles)
        campos << campoDe(w);
    QString motivo;
    const int malo = ValidarConfiguracion(campos, motivo);
    // Zero or more is the index of the refused field and so of its control, which gets the focus.
    if (malo >= 0) {
        MsgBox(motivo, vb::vbInformation, QStringLiteral("Aviso al Usuario"));
        controles.at(malo)->setFocus();
        return false;
    }
    if (!tarvisol::ciclo::GrabarConfiguracion(campos, motivo)) {
        MsgBox(motivo, vb::vbCritical, QStringLiteral("Atención"));
        return false;
    }
    return true;
}

} // namespace tarvisol::ciclo
