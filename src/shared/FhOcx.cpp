#include "shared/FhOcx.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "shared/Controles.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// A bound of a period: the day in the workstation's short date with the
// four-digit year, as the date boxes write it and every reader of the range
// takes it back in any year and in the short date's order (a day-first text
// read on a month-first workstation would swap them; "26/12/16" read day
// first on a year-first one would be 2016).
QString Regional(const QDate &d)
{
    return ModGlobal::TextoFechaCaja(d);
}

QString Armada(int dia, int mes, int anio)
{
    return Regional(QDate(anio, mes, dia));
}

const char FechaNoValida[] = "Debe ingresar un formato de fecha v\u00e1lido!!!";

const char *const kPeriodos[] = { "Fecha", "Semana Actual", "Semana Proxima", "Semana Pasada",
    "Mes Actual", "A\u00f1o Actual", "Mes Pasado", "A\u00f1o pasado", "Todo" };

} // namespace

FhOcx::FhOcx(QWidget *parent)
    : QWidget(parent)
{
    // Its boxes are its own: the host window's stored values leave them out.
    setProperty("ControlCompuesto", true);
    setFont(FuenteDelControl());
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    m_periodos = new QComboBox(this);
    m_periodos->setObjectName(QStringLiteral("CmbComboFH"));
    for (const char *p : kPeriodos)
        m_periodos->addItem(QString::fromUtf8(p));
    m_desde = new QLineEdit(this);
    m_hasta = new QLineEdit(this);
    int i = 0;
    for (QLineEdit *e : { m_desde, m_hasta }) {
        e->setObjectName(QStringLiteral("txtFechas_%1").arg(i));
        e->setProperty("Index", i);
        e->setProperty(
            "DataField", i == 0 ? QStringLiteral("FECHA_DESDE") : QStringLiteral("FECHA_HASTA"));
        tarvisol::controles::PreparaCajaFecha(e);
        e->installEventFilter(this);
        ++i;
    }
    auto *hasta = new QLabel(QStringLiteral("Hasta"), this);
    hasta->setObjectName(QStringLiteral("Label2"));
    lay->addWidget(m_periodos, 1935);
    lay->addWidget(m_desde, 1095);
    lay->addWidget(hasta);
    lay->addWidget(m_hasta, 1095);

    EligePeriodo();
    connect(m_periodos, &QComboBox::currentIndexChanged, this, &FhOcx::EligePeriodo);
    // Picking the period shown already takes it again, as today's choice.
    connect(m_periodos, &QComboBox::activated, this, [this] {
        RangoElegido = true;
        EligePeriodo();
    });
    // Typed dates are a range of their own, no longer the named period's,
    // and the range is what the boxes show as it is typed: a search asked
    // for with a key while the caret is still in a box (no focus leaves it)
    // reads what the user sees.
    for (QLineEdit *e : { m_desde, m_hasta })
        connect(e, &QLineEdit::textEdited, this, [this] {
            RangoElegido = true;
            PeriodoSeleccionado.clear();
            CopiaFechas();
        });
    m_desde->clear();
    m_hasta->clear();
    CopiaFechas();
}

QFont FhOcx::FuenteDelControl()
{
    // Calibri, or Carlito, which has its metrics, where Calibri is absent.
    QFont f(QStringLiteral("Calibri"));
    f.setFamilies({ QStringLiteral("Calibri"), QStringLiteral("Carlito") });
    f.setPointSizeF(9.75);
    return f;
}

bool FhOcx::CalculaPeriodo(const QString &periodo, const QDate &hoy, QString *desde, QString *hasta)
{
    const QString p = periodo.trimmed();
    auto es = [&](const char *nombre) {
        return p.compare(QString::fromUtf8(nombre), Qt::CaseInsensitive) == 0;
    };
    const int ds = fDiaSem(hoy).toInt(); // Sunday 1 .. Saturday 7
    const QDate domingo = hoy.addDays(-(ds - 1));
    if (es("Fecha")) {
        *desde = *hasta = Regional(hoy);
    } else if (es("Semana Actual")) {
        *desde = Regional(domingo);
        *hasta = Regional(domingo.addDays(6));
    } else if (es("Semana Proxima")) {
        *desde = Regional(domingo.addDays(7));
        *hasta = Regional(domingo.addDays(13));
    } else if (es("Semana Pasada")) {
        *desde = Regional(hoy.addDays(-ds - 6));
        *hasta = Regional(hoy.addDays(-ds));
    } else if (es("Mes Actual") || es("Mes Pasado")) {
        const QDate m = es("Mes Actual") ? hoy : hoy.addMonths(-1);
        *desde = Armada(1, m.month(), m.year());
        *hasta = Armada(fUltimoDiaDelMes(QString::number(m.month()), QString::number(m.year())),
            m.month(), m.year());
    } else if (es("A\u00f1o Actual") || es("A\u00f1o Pasado")) {
        const int anio = hoy.year() - (es("A\u00f1o Actual") ? 0 : 1);
        *desde = Armada(1, 1, anio);
        *hasta = Armada(31, 12, anio);
    } else if (es("Todo")) {
        *desde = QStringLiteral("01/01/1980");
        *hasta = QLatin1String(FinTodo);
    } else {
        return false;
    }
    return true;
}

void FhOcx::EligePeriodo()
{
    CalculaPeriodo(m_periodos->currentText(), QDate::currentDate(), &Fh_Desde, &Fh_Hasta);
    m_desde->setText(Fh_Desde);
    m_hasta->setText(Fh_Hasta);
    PeriodoSeleccionado = m_periodos->currentText().trimmed();
}

void FhOcx::CopiaFechas()
{
    Fh_Desde = m_desde->text();
    Fh_Hasta = m_hasta->text();
}

void FhOcx::CargarPeriodo(const QString &Periodo, const QString &FechaD, const QString &FechaH)
{
    if (!Periodo.isEmpty()) {
        const int i = m_periodos->findText(Periodo.trimmed(), Qt::MatchFixedString);
        if (i >= 0) {
            if (i == m_periodos->currentIndex())
                EligePeriodo();
            else
                m_periodos->setCurrentIndex(i);
        }
    }
    const QDateTime desde = ModGlobal::LeeFechaTexto(FechaD);
    const QDateTime hasta = ModGlobal::LeeFechaTexto(FechaH);
    // A stored date longer than the box holds here (kept under a desktop of
    // longer dates) is shown as the box writes that day.
    const auto muestra = [](QLineEdit *caja, const QString &texto, const QDate &dia) {
        caja->setText(
            texto.size() > ModGlobal::LargoCajaFecha() ? ModGlobal::TextoFechaCaja(dia) : texto);
    };
    if (desde.isValid())
        muestra(m_desde, FechaD, desde.date());
    if (hasta.isValid())
        muestra(m_hasta, FechaH, hasta.date());
    // Dates without a period are a range of their own, as typed ones are:
    // the period the list shows is not theirs.
    if (Periodo.trimmed().isEmpty() && (desde.isValid() || hasta.isValid()))
        PeriodoSeleccionado.clear();
    if (!Periodo.trimmed().isEmpty() || !m_desde->text().isEmpty() || !m_hasta->text().isEmpty())
        RangoElegido = true;
    // The host reads the range from the texts: they follow what is shown.
    CopiaFechas();
}

void FhOcx::DefineColorFondo(long color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window,
        color == 0 ? QPalette().color(QPalette::Button)
                   : tarvisol::ClsUtilidades::ColorDeNumero(color));
    setPalette(p);
    setAutoFillBackground(true);
}

QString FhOcx::fDiaSem(const QVariant &fecha)
{
    QDate d;
    if (fecha.typeId() == QMetaType::QDate)
        d = fecha.toDate();
    else if (fecha.typeId() == QMetaType::QDateTime)
        d = fecha.toDateTime().date();
    else
        d = ModGlobal::LeeFechaTexto(fecha.toString()).date();
    if (!d.isValid())
        return {};
    return QString::number(d.dayOfWeek() % 7 + 1);
}

int FhOcx::fUltimoDiaDelMes(const QString &Mes, const QString &Anio)
{
    bool mesBien = false, anioBien = false;
    const QDate primero(Anio.trimmed().toInt(&anioBien), Mes.trimmed().toInt(&mesBien), 1);
    if (!mesBien || !anioBien || !primero.isValid())
        return 0;
    // The day before the first of the following month.
    return primero.addMonths(1).addDays(-1).day();
}

QLineEdit *FhOcx::CajaIlegible() const
{
    for (int i = 0; i < 2; ++i) {
        const QString texto = (i == 0 ? Fh_Desde : Fh_Hasta).trimmed();
        if (!texto.isEmpty() && !ModGlobal::LeeFechaTexto(texto).isValid())
            return txtFechas(i);
    }
    return nullptr;
}

void FhOcx::RechazaFecha(QLineEdit *caja)
{
    tarvisol::MsgBox(QString::fromUtf8(FechaNoValida), tarvisol::vb::vbCritical,
        QStringLiteral("Aviso al Operador"));
    caja->setFocus();
    caja->selectAll();
}

bool FhOcx::ValidaCaja(int indice)
{
    const QString texto = txtFechas(indice)->text().trimmed();
    QString mensaje;
    if (texto.isEmpty())
        mensaje = QStringLiteral("Debe ingresar una fecha!!!");
    else if (!ModGlobal::LeeFechaTexto(texto).isValid())
        mensaje = QString::fromUtf8(FechaNoValida);
    else if (indice == 1
        && ModGlobal::LeeFechaTexto(m_desde->text()).date()
            > ModGlobal::LeeFechaTexto(texto).date())
        mensaje = QStringLiteral("La fecha hasta no puede ser menor a la fecha desde");
    if (mensaje.isEmpty())
        return true;
    tarvisol::MsgBox(mensaje, tarvisol::vb::vbCritical, QStringLiteral("Aviso al Operador"));
    return false;
}

bool FhOcx::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *caja = qobject_cast<QLineEdit *>(objeto);
    if (caja && (caja == m_desde || caja == m_hasta)) {
        if (evento->type() == QEvent::FocusIn) {
            tarvisol::controles::SeleccionaAlEntrar(caja, int(caja->text().size()));
        } else if (evento->type() == QEvent::FocusOut) {
            CopiaFechas();
        } else if (evento->type() == QEvent::KeyPress) {
            auto *tecla = static_cast<QKeyEvent *>(evento);
            // Every key typed enters: a filter that dropped letters left the
            // date the box held when they were typed over it. What is no
            // date is refused where the box is checked.
            if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
                if (ValidaCaja(caja == m_desde ? 0 : 1)) {
                    focusNextChild();
                    CopiaFechas();
                }
                return true;
            }
        }
    }
    return QWidget::eventFilter(objeto, evento);
}
