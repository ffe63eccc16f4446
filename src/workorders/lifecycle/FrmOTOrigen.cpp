/*
 * Takes the number of a work order and tries to make it the origin order of an account.
 * CampoValida pads the branch and number and checks the account, while ConsultarCampo fills the
 * same fields from a lookup. Accepting joins branch, number and letter into one key and passes it
 * with the account to MarcaOrdenOrigen. Only its acceptance sets Aceptar and closes the window as
 * accepted.
 */
#include "workorders/lifecycle/FrmOTOrigen.h"
#include "ui_FrmOTOrigen.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "platform/widgets/ClsConsultas.h"
#include "session/Ayudantes.h"
#include "session/ErrorDeBase.h"
#include "session/ModGlobal.h"
#include "shared/ConsultaLike.h"
#include "shared/Controles.h"
#include "workorders/lifecycle/Comunes.h"
#include "workorders/lifecycle/EntradaCampos.h"

#include <QKeyEvent>
#include <QRegularExpression>

namespace tarvisol::ciclo {

namespace {

// Digits padded with zeros to the width; any other text as it is.
QString rellena(const QString &texto, int ancho)
{
    static const QRegularExpression digitos(QStringLiteral("^\\d+$"));
    const QString t = texto.trimmed();
    // The pattern needs at least one digit, so an empty field stays empty instead of becoming all
    // zeros.
    if (!digitos.match(t).hasMatch())
        return t;
    // Pads without cutting: "12" at width 4 gives "0012", while "12345" stays as typed.
    return t.rightJustified(ancho, QLatin1Char('0'));
}

} // namespace

FrmOTOrigen::FrmOTOrigen(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::FrmOTOrigen>())
{
    ui->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    m_entrada = new EntradaCampos(
        { ui->txtFields_3, ui->txtFields_0, ui->txtFields_1, ui->txtFields_2 },
        [this](QLineEdit *c) { return CampoValida(c); }, this);
    connect(ui->cmdAceptar, &QPushButton::clicked, this, &FrmOTOrigen::cmdAceptar_Click);
    connect(ui->cmdCancelar, &QPushButton::clicked, this, &FrmOTOrigen::cmdCancelar_Click);
    connect(ui->CmdConsultar, &QPushButton::clicked, this, &FrmOTOrigen::ConsultarCampo);

    // A replaceable default. When Muestra gives false the result is empty, which ConsultarCampo
    // takes as nothing chosen.
    ConsultaComprobantes = [](const QString &sql, const QVariantList &valores) {
        ClsConsultas &c = ModGlobal::Consultas();
        c.ColumnaClave = QStringLiteral("IDCOMPROBANTE");
        return c.Muestra(sql, valores, {}) ? c.Valor() : QString();
    };

    // Load: the account preset before the window loads names itself.
    Aceptar = false;
    QString cuenta = ui->txtFields_3->text().trimmed();
    db::Recordset rs;
    if (!cuenta.isEmpty() && ModGlobal::BuscaCuenta(cuenta, &rs))
        ui->lbldesc->setText(rs.Texto(QStringLiteral("Descripcion")));
    else
        ui->lbldesc->clear();
}

// Defined here because the unique_ptr can only delete Ui::FrmOTOrigen where its full type is
// known.
FrmOTOrigen::~FrmOTOrigen() = default;

QLineEdit *FrmOTOrigen::txtFields(int indice) const
{
    switch (indice) {
    case 0:
        return ui->txtFields_0;
    case 1:
        return ui->txtFields_1;
    case 2:
        return ui->txtFields_2;
    case 3:
        return ui->txtFields_3;
    default:
        return nullptr;
    }
}

QLabel *FrmOTOrigen::lbldesc() const
{
    return ui->lbldesc;
}

// Finds a field by its data-field name, ignoring case, or gives null. Callers use the result
// unchecked, so the form must keep fields named SUCURSAL, NUMERO and LETRA.
QLineEdit *FrmOTOrigen::campo(const QString &dataField) const
{
    for (QLineEdit *c : { ui->txtFields_0, ui->txtFields_1, ui->txtFields_2, ui->txtFields_3 }) {
        if (controles::CampoDatos(c).compare(dataField, Qt::CaseInsensitive) == 0)
            return c;
    }
    return nullptr;
}

// True lets the field's text stand. "7" becomes "0007" as a branch and "123" becomes "00000123" as
// a number; fields with other names, such as the letter, pass unchanged.
bool FrmOTOrigen::CampoValida(QLineEdit *c)
{
    const QString nombre = controles::CampoDatos(c);
    const QString texto = c->text().trimmed();
    auto rechaza = [](const QString &mensaje) {
        MsgBox(mensaje, vb::vbInformation, QStringLiteral("Aviso al Operador"));
        return false;
    };
    if (nombre.compare(QLatin1String("SUCURSAL"), Qt::CaseInsensitive) == 0) {
        c->setText(rellena(texto, 4));
    } else if (nombre.compare(QLatin1String("NUMERO"), Qt::CaseInsensitive) == 0) {
        c->setText(rellena(texto, 8));
    } else if (nombre.compare(QLatin1String("CUENTA"), Qt::CaseInsensitive) == 0) {
        if (texto.isEmpty())
            return rechaza(QStringLiteral("Codigo de CUENTA: Se requiere un valor"));
        // An account that cannot be looked up is not called inexistent: the
        // error dialog tells why (Retry looks again) and the field keeps the
        // focus.
        db::ClsBaseDatos &base = ModGlobal::BaseDatos();
        db::Recordset rs;
        bool hallada = false;
        // The lambda reports whether the read worked, not whether the account exists: an account
        // not found is still a good read, told apart by hallada.
        if (ModGlobal::ReintentaLectura(base,
                [&] {
                    // A fresh copy for each attempt, so nothing done to the argument carries over
                    // into a retry.
                    QString codigo = texto;
                    hallada = ModGlobal::BuscaCuenta(codigo, &rs);
                    return base.Errors().isEmpty();
                })
            != 0) {
            base.Errors().Clear();
            return false;
        }
        if (!hallada)
            return rechaza(QStringLiteral("Codigo de CUENTA Inexistente!!1"));
        ui->lbldesc->setText(rs.Texto(QStringLiteral("Descripcion")));
    }
    return true;
}

void FrmOTOrigen::ConsultarCampo()
{
    // Asks for the last field used, since a click on CmdConsultar can move the focus to the
    // button.
    QLineEdit *c = m_entrada->ultimoCampo();
    if (!c)
        return;
    const QString tag = c->property("Tag").toString().trimmed();
    if (tag.isEmpty())
        return;
    if (tag.compare(QLatin1String("COMPROBANTES"), Qt::CaseInsensitive) == 0) {
        const QString elegido = ConsultaComprobantes(
            QLatin1String(SqlOrdenesOrigen),
            { ui->txtFields_3->text().trimmed() });
        // The key is cut by position: "000100000123A" gives "0001", "00000123" and "A". An empty
        // choice blanks all three fields.
        campo(QStringLiteral("SUCURSAL"))->setText(elegido.mid(0, 4));
        campo(QStringLiteral("NUMERO"))->setText(elegido.mid(4, 8));
        campo(QStringLiteral("LETRA"))->setText(elegido.mid(12, 1));
        return;
    }
    QString tabla = QStringLiteral("VT_CLIENTES");
    QString busqueda = c->text();
    QString resultado;
    QString sucursal, otro, cliente;
    ModGlobal::SubConsultaLike(
        tabla, busqueda, resultado, 0, 0, QString(), sucursal, otro, cliente);
    c->setText(resultado);
    // Confirmed only after the new text is in place; an empty result just leaves the field blank.
    if (!resultado.isEmpty())
        m_entrada->confirma(c);
}

void FrmOTOrigen::cmdAceptar_Click()
{
    // Relies on the padded widths to build the key: "0001", "00000123" and "A" give
    // "000100000123A".
    const QString numero = (campo(QStringLiteral("SUCURSAL"))->text()
        + campo(QStringLiteral("NUMERO"))->text() + campo(QStringLiteral("LETRA"))->text())
                               .trimmed();
    const AvisoOrigen aviso = MarcaOrdenOrigen(ui->txtFields_3->text(), numero);
    if (!aviso.aceptado()) {
        // A refusal or a failed update: the window stays, not accepted.
        MsgBox(aviso.texto, aviso.botones, aviso.titulo);
        return;
    }
    // Set before done, so that whatever reacts to the window finishing already sees it.
    Aceptar = true;
    done(QDialog::Accepted);
}

void FrmOTOrigen::cmdCancelar_Click()
{
    Aceptar = false;
    // Calls done, not reject: reject comes back to this method and would recurse without end.
    done(QDialog::Rejected);
}

void FrmOTOrigen::reject()
{
    // The close box cancels; Esc never comes here (it looks up the field).
    cmdCancelar_Click();
}

void FrmOTOrigen::keyPressEvent(QKeyEvent *evento)
{
    switch (evento->key()) {
    case Qt::Key_F2:
        cmdAceptar_Click();
        return;
    case Qt::Key_F5:
    case Qt::Key_Escape:
        // Esc must be handled before QDialog gets it, because its own handling would call reject
        // and close the window.
        ConsultarCampo();
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}

} // namespace tarvisol::ciclo
