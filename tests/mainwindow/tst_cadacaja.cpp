#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/agenda/FrmCompartirAgenda.h"
#include "calendar/agenda/frmAdvancedOptions.h"
#include "calendar/agenda/frmCustomEventProperties.h"
#include "calendar/agenda/frmEditEvent.h"
#include "calendar/agenda/frmEditRecurrence.h"
#include "calendar/agenda/frmOccurrenceSeriesChooser.h"
#include "calendar/agenda/frmReminders.h"
#include "calendar/agenda/frmResourcesManager.h"
#include "calendar/agenda/frmSettings.h"
#include "calendar/agenda/frmTimeZone.h"
#include "calendar/storage/FrmBuscarAg.h"
#include "calendar/storage/Rt_Agenda.h"
#include "calendar/storage/FrmEtiquetas.h"
#include "calendar/storage/FrmMemo_Aviso.h"
#include "calendar/storage/frmCalendarDataChooser.h"
#include "controls/dbgrid/FrmCampos.h"
#include "controls/dbgrid/FrmPlanillaDatos.h"
#include "controls/dbgrid/JxDbGrid.h"
#include "mail/FrmEnviar.h"
#include "mail/frmeMail.h"
#include "mainwindow/frmMain.h"
#include "monitor/FrmInfo2.h"
#include "monitor/FrmLiqMn.h"
#include "monitor/FrmLiqMnAbout.h"
#include "monitor/Notificacion.h"
#include "notes/AvisoMemo.h"
#include "notes/DetalleMemo.h"
#include "notes/FrmNovedades.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarPageSetup.h"
#include "platform/calendar/CalendarResources.h"
#include "platform/core/ClsArchivoIni.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/ClsConsultas.h"
#include "notes/EditorNovedades.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "shared/FhOcx.h"
#include "shared/FrmBuscar.h"
#include "shared/FrmMenus.h"
#include "shared/Frm_LoginV.h"
#include "shared/Tooltip.h"
#include "stock/lots/dialogs/FrmCargaLotesySeries.h"
#include "stock/lots/dialogs/FrmLoteyPosicion.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/FechaCortaDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "support/SimbolosDePrueba.h"
#include "support/VentanaModal.h"
#include "tasks/analysis/FrmTareasFinalizadas.h"
#include "tasks/editor/FrmCargaTareas.h"
#include "tasks/editor/frmDescAdicional.h"
#include "tasks/editor/frmTareaAdd.h"
#include "vouchers/numbering/FrmConsComprobantes.h"
#include "vouchers/numbering/FrmCuentas.h"
#include "workorders/lists/ListaOrdenes.h"
#include "workorders/lifecycle/FixtureCiclo.h"
#include "workorders/lifecycle/FrmConfig.h"
#include "workorders/lifecycle/FrmFechas.h"
#include "workorders/lifecycle/FrmOTCronoAuto.h"
#include "workorders/lifecycle/FrmOTCronograma.h"
#include "workorders/lifecycle/FrmOTOrigen.h"
#include "workorders/lifecycle/FrmStatusChange.h"
#include "workorders/lifecycle/FrmVerHistorialEstados.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include <array>
#include <functional>
#include <memory>

using tarvisol::db::ClsBaseDatos;

namespace {

// Every box of every window the program makes, by window and box: what
// reads the text typed in it and what comes of a text (kept exactly, or
// refused in Spanish with the caret back in the box). A window that gains a
// box fails the inventory until the box is named here.
struct CajaInventariada
{
    const char *ventana;
    const char *caja;
    const char *lector;
    const char *veredicto;
};

const CajaInventariada Inventario[] = {
    { "", "", "", "" },
};

// A box found on a window: its name (object name, else its bound field, else
// its place under the nearest named parent) and its kind.
struct CajaHallada
{
    QString nombre;
    QString clase;
};

QString nombreDeCaja(QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    const QString campo = w->property("DataField").toString();
    if (!campo.isEmpty())
        return QStringLiteral("DataField=") + campo;
    QWidget *padre = w->parentWidget();
    QString ruta;
    while (padre && padre->objectName().isEmpty())
        padre = padre->parentWidget();
    int orden = 0;
    if (w->parentWidget()) {
        for (QObject *o : w->parentWidget()->children()) {
            if (o == w)
                break;
            if (o->metaObject() == w->metaObject())
                ++orden;
        }
    }
    return (padre ? padre->objectName() : QStringLiteral("?")) + QLatin1Char('/')
        + QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#')
        + QString::number(orden);
}

bool dentroDe(QWidget *w, QWidget *raiz, const std::function<bool(QWidget *)> &es)
{
    for (QWidget *p = w->parentWidget(); p && p != raiz; p = p->parentWidget())
        if (es(p))
            return true;
    return false;
}

// Whether an item view lets a cell be typed into: it opens an editor on some
// trigger and some cell of its model is editable (a table of the program's
// own with no row yet counts: its cells are edited through a box of its own).
bool tieneCeldasEditables(QAbstractItemView *v)
{
    if (v->editTriggers() == QAbstractItemView::NoEditTriggers || !v->model())
        return false;
    QAbstractItemModel *m = v->model();
    if (m->rowCount() == 0)
        return qobject_cast<QTableWidget *>(v) != nullptr;
    for (int f = 0; f < m->rowCount(); ++f)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->flags(m->index(f, c)) & Qt::ItemIsEditable)
                return true;
    return false;
}

// The boxes of a window, its own windows apart (a dialog it owns is a
// window of its own): line edits, editable combo boxes, spin, date and time
// boxes, and the grids whose cells take typing. Boxes inside Qt's own
// composite controls (a combo box's or spin box's line, a month calendar's
// year) are the control's.
QList<CajaHallada> cajasDe(QWidget *raiz)
{
    QList<CajaHallada> r;
    const auto propia = [raiz](QWidget *w) {
        for (QWidget *p = w; p && p != raiz; p = p->parentWidget())
            if (p->isWindow())
                return false;
        return !dentroDe(w, raiz, [](QWidget *p) {
            return qobject_cast<QCalendarWidget *>(p) != nullptr;
        });
    };
    for (QWidget *w : raiz->findChildren<QWidget *>()) {
        if (!propia(w))
            continue;
        QString clase;
        if (auto *l = qobject_cast<QLineEdit *>(w)) {
            if (qobject_cast<QComboBox *>(l->parentWidget())
                || qobject_cast<QAbstractSpinBox *>(l->parentWidget()))
                continue;
            clase = l->isReadOnly() ? QStringLiteral("línea de solo lectura")
                                    : QStringLiteral("línea");
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            if (!c->isEditable())
                continue;
            clase = QStringLiteral("lista editable");
        } else if (qobject_cast<QDateTimeEdit *>(w)) {
            clase = QStringLiteral("fecha u hora");
        } else if (qobject_cast<QAbstractSpinBox *>(w)) {
            clase = QStringLiteral("número");
        } else if (auto *v = qobject_cast<QAbstractItemView *>(w)) {
            if (!tieneCeldasEditables(v))
                continue;
            clase = QStringLiteral("celdas");
        } else {
            continue;
        }
        r.append({ nombreDeCaja(w), clase });
    }
    return r;
}

// The texts typed into every box of a kind (the house's list): whole
// numbers of 14, 15 and 18 digits, no number, the two decimal symbols and
// thousands groupings, a negative, zero, a blank, a unit, a date in the
// workstation's order, in the box's own and the other way round, a time of
// day and one that is none. A date is the 13th of the running month: its day
// tells day and month apart in any order.
struct TextoTecleado
{
    const char *nombre;
    const char *texto; // "{corta}", "{caja}" and "{otro}" stand for the date
};
const TextoTecleado Textos[] = {
    { "14 cifras", "12345678901234" },
    { "15 cifras", "123456789012345" },
    { "18 cifras", "123456789012345678" },
    { "sin número", "abc" },
    { "1,5", "1,5" },
    { "1.5", "1.5" },
    { "1.000", "1.000" },
    { "1,000", "1,000" },
    { "negativo", "-3" },
    { "cero", "0" },
    { "vacío", "" },
    { "con unidad", "3 hs" },
    { "fecha en el orden del puesto", "{corta}" },
    { "fecha como la escribe la caja", "{caja}" },
    { "fecha al revés", "{otro}" },
    { "hora", "10:30" },
    { "hora que no es", "25:00" },
};
constexpr int CantidadTextos = int(sizeof(Textos) / sizeof(Textos[0]));

// What a kind of box makes of each text, on a workstation of decimal comma
// and on one of decimal point: "x" refused (in Spanish, the caret back in
// the box), "{fecha}" the date, "{hoy}" today, anything else the value
// taken in its reader's plain form (a number as TextoDecimal writes it, a
// date as yyyy-MM-dd, a time as HH:mm; "" a blank taken as none).
struct Lectura
{
    const char *coma;
    const char *punto;
};
using TablaLectura = std::array<Lectura, CantidadTextos>;

// A whole count of an INTEGER column, its sign kept (the schedule's
// interval); a blank is refused.
const TablaLectura Entero = { { { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" },
    { "x", "x" }, { "x", "x" }, { "x", "1" }, { "1", "x" }, { "-3", "-3" }, { "0", "0" },
    { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" },
    { "x", "x" } } };
// A count from zero up (the schedule's repetitions): a blank counts none.
const TablaLectura EnteroNoNegativo = { { { "x", "x" }, { "x", "x" }, { "x", "x" },
    { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "1" }, { "1", "x" }, { "x", "x" },
    { "0", "0" }, { "0", "0" }, { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" },
    { "x", "x" }, { "x", "x" } } };
// A repetition's number in the schedule grid: a blank cell is refused.
const TablaLectura CeldaNoNegativa = { { { "x", "x" }, { "x", "x" }, { "x", "x" },
    { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "1" }, { "1", "x" }, { "x", "x" },
    { "0", "0" }, { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" },
    { "x", "x" }, { "x", "x" } } };
// The lists' row limit: a blank or 0 asks for none ("").
const TablaLectura Top = { { { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" },
    { "x", "x" }, { "x", "x" }, { "x", "1" }, { "1", "x" }, { "x", "x" }, { "", "" },
    { "", "" }, { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" },
    { "x", "x" } } };
// An amount of a NUMERIC(19,4) column.
const TablaLectura Importe = { { { "12345678901234", "12345678901234" },
    { "123456789012345", "123456789012345" }, { "x", "x" }, { "x", "x" }, { "1.5", "1.5" },
    { "1.5", "1.5" }, { "x", "1" }, { "1", "x" }, { "-3", "-3" }, { "0", "0" }, { "", "" },
    { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" } } };
// A date a list is filtered by: a blank filters nothing.
const TablaLectura FechaFiltro = { { { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" },
    { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" },
    { "", "" }, { "x", "x" }, { "{fecha}", "{fecha}" }, { "{fecha}", "{fecha}" },
    { "x", "x" }, { "x", "x" }, { "x", "x" } } };
// A date that a blank box takes as today.
const TablaLectura FechaHoy = { { { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" },
    { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" },
    { "{hoy}", "{hoy}" }, { "x", "x" }, { "{fecha}", "{fecha}" }, { "{fecha}", "{fecha}" },
    { "x", "x" }, { "x", "x" }, { "x", "x" } } };
// A date that must be given.
const TablaLectura FechaRequerida = { { { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" },
    { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" },
    { "x", "x" }, { "x", "x" }, { "{fecha}", "{fecha}" }, { "{fecha}", "{fecha}" },
    { "x", "x" }, { "x", "x" }, { "x", "x" } } };
// A time of day, "H:mm"; a blank is none.
const TablaLectura Hora = { { { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" },
    { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" },
    { "", "" }, { "x", "x" }, { "x", "x" }, { "x", "x" }, { "x", "x" }, { "10:30", "10:30" },
    { "x", "x" } } };

// A workstation: its decimal symbol and its short date.
struct Puesto
{
    const char *nombre;
    const char *decimal;
    const char *corta;
};
const Puesto Puestos[] = { { "coma", ",", "dd/MM/yyyy" }, { "punto", ".", "M/d/yy" } };

QDate FechaDePrueba()
{
    const QDate hoy = QDate::currentDate();
    return QDate(hoy.year(), hoy.month(), 13);
}

// The text typed for a row of Textos, on the workstation in force.
QString TextoDe(const TextoTecleado &t)
{
    const QDate d = FechaDePrueba();
    const QString texto = QString::fromUtf8(t.texto);
    if (texto == QLatin1String("{corta}"))
        return ModGlobal::FormateaFechaCorta(d, ModGlobal::Regional().FechaCorta);
    if (texto == QLatin1String("{caja}"))
        return ModGlobal::TextoFechaCaja(d);
    if (texto == QLatin1String("{otro}")) {
        // Day and month the other way round, the year in four digits.
        const bool diaPrimero = ModGlobal::OrdenFechaCorta() == ModGlobal::OrdenFecha::DiaMesAnio;
        return d.toString(diaPrimero ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("dd/MM/yyyy"));
    }
    return texto;
}

QString EsperadoDe(const char *esperado)
{
    const QString e = QString::fromUtf8(esperado);
    if (e == QLatin1String("{fecha}"))
        return FechaDePrueba().toString(Qt::ISODate);
    if (e == QLatin1String("{hoy}"))
        return QDate::currentDate().toString(Qt::ISODate);
    return e;
}

// What became of a typed text: refused (with the message shown and whether
// the caret came back to the box), or the value the program took.
struct Tomado
{
    bool rechazado = false;
    QString mensaje;
    bool foco = false;
    QString valor;
};

// Types a text into a box as the user does: the caret in it, what it holds
// selected and typed over key by key; a blank empties it.
void Teclea(QLineEdit *caja, const QString &texto)
{
    caja->setFocus(Qt::OtherFocusReason);
    QTest::qWaitFor([caja] { return caja->hasFocus(); }, 500);
    caja->selectAll();
    QTest::keyClick(caja, Qt::Key_Delete);
    if (!texto.isEmpty())
        QTest::keyClicks(caja, texto);
}

QString DiaISO(const QDateTime &d)
{
    return d.isValid() ? d.date().toString(Qt::ISODate) : QStringLiteral("(no es fecha)");
}

QString NumeroTomado(const QString &texto, const ModGlobal::ColumnaNumerica &columna)
{
    if (texto.trimmed().isEmpty())
        return QString();
    const ModGlobal::NumeroTecleado n = ModGlobal::LeeNumeroTecleado(texto, columna);
    return n.esNumero() ? ModGlobal::TextoDecimal(n.valor) : QStringLiteral("(no es número)");
}

} // namespace

// Every box of every window, named with its reader: a window that gains a
// box the inventory does not name fails here.
class TstCadaCaja : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        prueba::ReiniciaProcesoVentana(m_datos.path());
        QFile::remove(
            tarvisol::ClsArchivoIni::RutaDe(QLatin1String(ModGlobal::ArchivoIniPrograma)));
    }
    void cleanup()
    {
        tarvisol::FrmMenus::EstableceFuncionEmergente({});
        ModGlobal::ReiniciaProceso();
    }
    void inventario_data() { prueba::motores_data(); }
    void inventario();
    void tecleado_data();
    void tecleado();
    void longitudes_data();
    void longitudes();

private:
    QTemporaryDir m_datos;
};

void TstCadaCaja::inventario()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::CreaTecnicosYCajas(s));
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, MUESTRAIMPORTEOT) "
                       "VALUES (?, 'RO286DA', 1)",
        { ModGlobal::UsuarioSesion }));
    QVERIFY(prueba::SiembraEstados(s));
    QTemporaryDir temporal;
    qputenv("TEMP", "x");
    qputenv("TMP", temporal.path().toUtf8());
    ModGlobal::CarpetaPrograma = temporal.path() + '/';
    prueba::AvisosGuionados avisos;

    QMap<QString, QList<CajaHallada>> halladas;
    const auto recorre = [&](const QString &ventana, QWidget *w) {
        halladas[ventana] += cajasDe(w);
    };

    frmMain w;
    w.resize(1200, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.Cargado());
    for (int i = 0; i < w.SSTabInforme()->count(); ++i) {
        w.SSTabInforme()->setCurrentIndex(i);
        QTest::qWait(20);
    }
    recorre(QStringLiteral("frmMain"), &w);
    auto *control = w.findChild<tarvisol::calendar::CalendarControl *>("CalendarControl");
    QVERIFY(control);
    tarvisol::agenda::CalendarioAgenda *agenda = w.Calendario();

    // The dialogs, each as its own window.
    const auto dialogo = [&](const QString &nombre, QWidget *d) {
        std::unique_ptr<QWidget> dueno(d);
        recorre(nombre, d);
    };
    using namespace tarvisol;
    dialogo("FrmCompartirAgenda", new agenda::FrmCompartirAgenda({ "A", "B" }, { "A" }));
    dialogo("frmAdvancedOptions", new agenda::frmAdvancedOptions(control, agenda));
    dialogo("frmCustomEventProperties", new agenda::frmCustomEventProperties);
    dialogo("frmEditEvent", new agenda::frmEditEvent(control));
    dialogo("frmEditRecurrence", new agenda::frmEditRecurrence(control));
    dialogo("frmOccurrenceSeriesChooser", new agenda::frmOccurrenceSeriesChooser);
    dialogo("frmReminders", new agenda::frmReminders(control));
    calendar::CalendarResourcesManager recursos;
    dialogo("frmResourcesManager", new agenda::frmResourcesManager(&recursos));
    dialogo("frmSettings", new agenda::frmSettings(control, agenda));
    dialogo("frmTimeZone", new agenda::frmTimeZone(control));
    dialogo("FrmBuscarAg", new calendar::FrmBuscarAg);
    dialogo("FrmEtiquetas", new calendar::FrmEtiquetas(nullptr, control));
    dialogo("FrmMemo_Aviso", new calendar::FrmMemo_Aviso);
    dialogo("frmCalendarDataChooser", new calendar::frmCalendarDataChooser(0));
    QPrinter impresora;
    dialogo("CalendarPageSetup",
        new calendar::CalendarPageSetup(&impresora, QDate::currentDate(), QDate::currentDate()));
    dialogo("FrmCampos", new FrmCampos);
    dialogo("frmPlanillaDatos", new frmPlanillaDatos);
    dialogo("FrmEnviar", new correo::FrmEnviar);
    dialogo("frmeMail", new correo::frmeMail);
    dialogo("FrmInfo2", new FrmInfo2);
    dialogo("FrmLiqMn", new FrmLiqMn);
    dialogo("FrmLiqMnAbout", new FrmLiqMnAbout);
    dialogo("FrmSplashBCK", new FrmSplashBCK);
    dialogo("FrmAvisoMemo", new notas::FrmAvisoMemo);
    dialogo("FrmDetalleMemo", new notas::FrmDetalleMemo);
    dialogo("FrmNovedades", new notas::FrmNovedades);
    dialogo("FrmBuscar", new FrmBuscar);
    dialogo("FrmMenus", new FrmMenus);
    dialogo("Frm_LoginV", new Frm_LoginV);
    dialogo("frmToolTip", new frmToolTip);
    dialogo("FrmCargaLotesySeries", new stock::FrmCargaLotesySeries);
    dialogo("FrmLoteyPosicion", new stock::FrmLoteyPosicion);
    dialogo("FrmTareasFinalizadas", new tareas::FrmTareasFinalizadas);
    dialogo("frmDescAdicional", new tareas::frmDescAdicional);
    dialogo("frmTareaAdd", new tareas::frmTareaAdd);
    dialogo("FrmConsComprobantes", new FrmConsComprobantes);
    dialogo("FrmDetalleSaldoAnterior", new FrmDetalleSaldoAnterior);
    dialogo("FrmConsultaChequesEnCartera", new FrmConsultaChequesEnCartera);
    dialogo("FrmConfig", new ciclo::FrmConfig);
    dialogo("FrmFechas", new ciclo::FrmFechas);
    dialogo("FrmOTCronoAuto", new ciclo::FrmOTCronoAuto);
    dialogo("FrmOTCronograma", new ciclo::FrmOTCronograma);
    dialogo("FrmOTOrigen", new ciclo::FrmOTOrigen);
    dialogo("FrmStatusChange", new ciclo::FrmStatusChange);
    dialogo("FrmVerHistorialEstados", new ciclo::FrmVerHistorialEstados);

    // The lookup window, made where it is asked for.
    prueba::alAparecer<QDialog>([&](QDialog *d) {
        recorre(QStringLiteral("Consulta"), d);
        d->reject();
    });
    ModGlobal::Consultas().Muestra(
        QStringLiteral("SELECT CODIGOESTADO, DESCRIPCION FROM V_TA_STATUS"));

    QStringList sinNombrar;
    QSet<QString> nombradas;
    for (const CajaInventariada &c : Inventario)
        if (*c.ventana)
            nombradas.insert(QString::fromUtf8(c.ventana) + '|' + QString::fromUtf8(c.caja));
    QSet<QString> vistas;
    for (auto it = halladas.cbegin(); it != halladas.cend(); ++it) {
        for (const CajaHallada &h : it.value()) {
            const QString clave = it.key() + '|' + h.nombre;
            vistas.insert(clave);
            if (!nombradas.contains(clave))
                sinNombrar << QStringLiteral("    { \"%1\", \"%2\", \"%3\", \"\" },")
                                  .arg(it.key(), h.nombre, h.clase);
        }
    }
    QStringList sinCaja;
    for (const QString &n : std::as_const(nombradas))
        if (!vistas.contains(n))
            sinCaja << n;
    sinCaja.sort();
    QVERIFY2(sinNombrar.isEmpty(),
        qPrintable(QStringLiteral("Cajas sin lector en el inventario:\n") + sinNombrar.join('\n')));
    QVERIFY2(sinCaja.isEmpty(),
        qPrintable(QStringLiteral("Cajas del inventario que ninguna ventana tiene:\n")
            + sinCaja.join('\n')));
    w.close();
}

// The boxes whose text is read as a number, a date or a time, each driven
// on its real window the way that window takes it.
void TstCadaCaja::tecleado_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("caja");
    for (const QString &m : prueba::motores()) {
        for (const char *caja : { "frmMain|TOP", "frmMain|FechaDesdeot", "frmMain|FechaHastaot",
                 "frmMain|txtFieldsNov_0", "frmMain|txtFieldsNov_1", "frmMain|txtFechas_0",
                 "frmMain|txtFechas_1", "FrmCargaTareas|FECHA", "FrmCargaTareas|HoraInicio",
                 "FrmCargaTareas|VALORHORA_S_IVA", "FrmOTCronograma|TxtFields_0",
                 "FrmOTCronograma|TxtFields_1", "FrmOTCronograma|TxtEdit" })
            QTest::newRow(qPrintable(m + QLatin1Char(' ') + QLatin1String(caja)))
                << m << QString::fromLatin1(caja);
    }
}

// Each text of the house's list typed into the box on a workstation of
// decimal comma and day-first dates and on one of decimal point and
// month-first dates: it is kept exactly (the value the program takes, read
// back through the box's reader or from what was stored) or refused in
// Spanish with the caret back in the box; never another value.
void TstCadaCaja::tecleado()
{
    QFETCH(QString, motor);
    QFETCH(QString, caja);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::CreaTecnicosYCajas(s));
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, MUESTRAIMPORTEOT) "
                       "VALUES (?, 'RO286DA', 1)",
        { ModGlobal::UsuarioSesion }));
    QVERIFY(prueba::SiembraEstados(s));
    // Starts far ahead, so that no repetition of the schedule falls due.
    const QDateTime inicio(QDate(QDate::currentDate().year() + 30, 1, 31), QTime(8, 30));
    const QString ot = QStringLiteral("000100000001X");
    prueba::Orden o;
    o.numero = ot;
    o.inicio = inicio;
    QVERIFY(prueba::CreaOrden(s, o));
    QTemporaryDir temporal;
    qputenv("TEMP", "x");
    qputenv("TMP", temporal.path().toUtf8());
    ModGlobal::CarpetaPrograma = temporal.path() + '/';
    prueba::AvisosGuionados avisos;

    // How the box is found, how its text is taken and read back.
    QWidget *ventana = nullptr;
    QLineEdit *linea = nullptr;
    QWidget *foco = nullptr; // where the caret comes back to
    std::function<void(const QString &)> teclea;
    std::function<void()> confirma;
    std::function<QString()> valor;
    std::function<bool()> enFoco;
    const TablaLectura *tabla = nullptr;

    std::unique_ptr<frmMain> w;
    std::unique_ptr<tarvisol::ciclo::FrmOTCronograma> crono;
    const QString nombre = caja.section(QLatin1Char('|'), 1);
    if (caja.startsWith(QLatin1String("frmMain|")) || caja.startsWith(QLatin1String("FrmCarga"))) {
        w = std::make_unique<frmMain>();
        w->resize(1200, 700);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QVERIFY(w->Cargado());
        ventana = w.get();
        const auto porCampo = [&](QWidget *raiz, const char *campo) -> QLineEdit * {
            for (QLineEdit *c : raiz->findChildren<QLineEdit *>())
                if (c->property("DataField").toString().compare(
                        QLatin1String(campo), Qt::CaseInsensitive)
                    == 0)
                    return c;
            return nullptr;
        };
        const auto refresca = [&] { w->findChild<QPushButton *>("CmdRefresh")->click(); };
        if (nombre == QLatin1String("TOP")) {
            linea = porCampo(w.get(), "TOP");
            confirma = refresca;
            valor = [&] {
                const tarvisol::ordenes::TopDeFiltro t
                    = tarvisol::ordenes::LeeTopDeFiltro(linea->text());
                return t.rechazado ? QStringLiteral("(rechazado)")
                    : linea->text().trimmed().isEmpty() || t.limite == 500
                    ? QString()
                    : QString::number(t.limite);
            };
            tabla = &Top;
        } else if (nombre.startsWith(QLatin1String("Fecha"))) {
            linea = porCampo(w.get(), qPrintable(nombre));
            confirma = refresca;
            valor = [&] {
                return linea->text().trimmed().isEmpty()
                    ? QString()
                    : DiaISO(tarvisol::ordenes::FechaDeFiltro(linea->text()).startOfDay());
            };
            tabla = &FechaFiltro;
        } else if (nombre.startsWith(QLatin1String("txtFieldsNov_"))) {
            w->SSTabInforme()->setCurrentIndex(frmMain::TabNovedades);
            linea = w->findChild<QLineEdit *>(nombre);
            confirma = [&] { w->findChild<QPushButton *>("cmdEjecutarNov")->click(); };
            valor = [&] {
                const QString t = linea->text().trimmed();
                return DiaISO(t.isEmpty() ? QDate::currentDate().startOfDay()
                                          : tarvisol::notas::LeeFechaNovedad(t).startOfDay());
            };
            tabla = &FechaHoy;
        } else if (nombre.startsWith(QLatin1String("txtFechas_"))) {
            w->SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
            auto *rango = w->findChild<FhOcx *>("FhOcx1");
            QVERIFY(rango);
            linea = rango->findChild<QLineEdit *>(nombre);
            // The range's other end blank: only this box decides.
            rango->findChild<QLineEdit *>(
                     nombre.endsWith('0') ? QStringLiteral("txtFechas_1") : QStringLiteral("txtFechas_0"))
                ->clear();
            confirma = [&] { QTest::keyClick(linea, Qt::Key_Return); };
            valor = [&] { return DiaISO(ModGlobal::LeeFechaTexto(linea->text())); };
            tabla = &FechaRequerida;
        } else {
            w->SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
            tarvisol::tareas::FrmCargaTareas *panel = w->PanelTareas();
            QVERIFY(panel);
            linea = panel->Caja(nombre);
            confirma = [&] { QTest::keyClick(linea, Qt::Key_Return); };
            if (nombre == QLatin1String("FECHA")) {
                valor = [&] { return DiaISO(ModGlobal::LeeFechaTexto(linea->text())); };
                tabla = &FechaHoy;
            } else if (nombre == QLatin1String("HoraInicio")) {
                valor = [&] {
                    const QString t = linea->text().trimmed();
                    if (t.isEmpty())
                        return QString();
                    const QDateTime d = ModGlobal::LeeFechaEnOrden(
                        QStringLiteral("01/01/2000 ") + t, ModGlobal::OrdenFecha::DiaMesAnio);
                    return d.isValid() ? d.time().toString(QStringLiteral("HH:mm"))
                                       : QStringLiteral("(no es hora)");
                };
                tabla = &Hora;
            } else {
                valor = [&] { return NumeroTomado(linea->text(), ModGlobal::ColumnaImporte); };
                tabla = &Importe;
            }
        }
    } else {
        // The order's schedule: the principal row and three repetitions,
        // the first with its order (so that it outlives the rebuild).
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, Principal, "
                                          "Frecuencia, Cada, Repeticiones, Total_Repeticiones, "
                                          "Fecha_Inicio, Cuenta) VALUES (?, 1, 'M', 1, 3, 0, ?, "
                                          "'C0001')"),
            { ot, inicio }));
        for (int k = 1; k <= 3; ++k)
            QVERIFY(s.Ejecutar(
                QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, IdComprobanteOrigen, "
                               "Frecuencia, Cada, Repeticiones, Total_Repeticiones, "
                               "Fecha_Inicio, Cuenta) VALUES (?, ?, 'M', 1, 3, ?, ?, 'C0001')"),
                { k == 1 ? QStringLiteral("000100000009X") : QStringLiteral("0"), ot, k,
                    inicio.addMonths(k) }));
        crono = std::make_unique<tarvisol::ciclo::FrmOTCronograma>();
        crono->NroOT = ot;
        crono->show();
        QVERIFY(QTest::qWaitForWindowActive(crono.get()));
        ventana = crono.get();
        const auto cargar = [&] { crono->findChild<QPushButton *>("CmdCargar")->click(); };
        const auto leido = [&](const QString &sql, const QVariantList &v) {
            const tarvisol::db::Recordset rs = s.AbrirRecordset(sql, v);
            return rs.Eof() ? QStringLiteral("(sin fila)") : rs.Texto(0).trimmed();
        };
        if (nombre != QLatin1String("TxtEdit")) {
            linea = crono->findChild<QLineEdit *>(nombre);
            QLineEdit *otra = crono->TxtFields(nombre.endsWith('0') ? 1 : 0);
            otra->setText(nombre.endsWith('0') ? QStringLiteral("3") : QStringLiteral("1"));
            // Enter checks the box; what it lets through is stored.
            confirma = [&] {
                QTest::keyClick(linea, Qt::Key_Return);
                if (avisos.mostrados.isEmpty())
                    cargar();
            };
            const QString columna = nombre.endsWith('0') ? QStringLiteral("Cada")
                                                         : QStringLiteral("Repeticiones");
            valor = [&, columna] {
                return leido(QStringLiteral("SELECT %1 FROM V_MV_CRONOGRAMA WHERE "
                                            "IdComprobante = ?")
                                 .arg(columna),
                    { ot });
            };
            tabla = nombre.endsWith('0') ? &Entero : &EnteroNoNegativo;
        } else {
            QTableWidget *g = crono->MSFlexGrid1();
            linea = crono->findChild<QLineEdit *>(QStringLiteral("TxtEdit"));
            foco = g;
            const QString id = g->item(0, 0)->text();
            teclea = [&, g](const QString &texto) {
                g->setFocus();
                g->setCurrentCell(0, 3);
                QTest::keyClick(g, Qt::Key_Return);
                Teclea(linea, texto);
                QTest::keyClick(linea, Qt::Key_Return);
            };
            confirma = cargar;
            enFoco = [g] {
                return g->hasFocus() && g->currentRow() == 0 && g->currentColumn() == 3;
            };
            valor = [&, id] {
                return leido(QStringLiteral("SELECT Total_Repeticiones FROM V_MV_CRONOGRAMA "
                                            "WHERE ID = ?"),
                    { id.toLongLong() });
            };
            tabla = &CeldaNoNegativa;
        }
    }
    QVERIFY2(linea, qPrintable(caja));
    QVERIFY(tabla);
    if (!foco)
        foco = linea;
    if (!teclea)
        teclea = [&](const QString &texto) { Teclea(linea, texto); };
    if (!enFoco)
        enFoco = [&] { return QTest::qWaitFor([&] { return foco->hasFocus(); }, 500); };

    QStringList fallas;
    for (const Puesto &p : Puestos) {
        const prueba::SimbolosDePrueba simbolos(QString::fromLatin1(p.decimal));
        const prueba::FechaCortaDePrueba corta(QString::fromLatin1(p.corta));
        for (int i = 0; i < CantidadTextos; ++i) {
            const QString texto = TextoDe(Textos[i]);
            const QString esperado = EsperadoDe(
                QLatin1String(p.nombre) == QLatin1String("coma") ? tabla->at(i).coma
                                                                 : tabla->at(i).punto);
            // A box holds no more than its length: what it cannot hold is
            // not typed (the longest texts have their own table).
            if (texto.size() > linea->maxLength())
                continue;
            avisos.mostrados.clear();
            teclea(texto);
            QCoreApplication::processEvents();
            confirma();
            Tomado t;
            if (!avisos.mostrados.isEmpty()) {
                t.rechazado = true;
                t.mensaje = avisos.mostrados.first().texto;
                t.foco = enFoco();
            } else {
                t.valor = valor();
            }
            const QString caso = QStringLiteral("%1, %2 «%3»: ")
                                     .arg(QLatin1String(p.nombre),
                                         QString::fromUtf8(Textos[i].nombre), texto);
            if (esperado == QLatin1String("x")) {
                if (!t.rechazado)
                    fallas << caso + QStringLiteral("se tomó «%1» en vez de rehusarlo").arg(t.valor);
                else if (!t.foco)
                    fallas << caso + QStringLiteral("rehusado («%1») sin volver a la caja")
                                         .arg(t.mensaje);
            } else if (t.rechazado) {
                fallas << caso + QStringLiteral("rehusado («%1») en vez de tomar «%2»")
                                     .arg(t.mensaje, esperado);
            } else if (t.valor != esperado) {
                fallas << caso + QStringLiteral("se tomó «%1» en vez de «%2»").arg(t.valor, esperado);
            }
            // Nothing of this case stays for the next one.
            if (foco != linea && !linea->isHidden())
                QTest::keyClick(linea, Qt::Key_Escape);
        }
    }
    Q_UNUSED(ventana)
    QVERIFY2(fallas.isEmpty(), qPrintable(caja + QStringLiteral(":\n") + fallas.join('\n')));
}

// The boxes the program fills from a stored text that may be longer than
// the Part's box: the longest text the program writes there.
void TstCadaCaja::longitudes_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("texto");
    // A plate as wide as the order's column; a plan code as wide as the
    // calendar stores it with an event.
    const QString matricula = QStringLiteral("PATENTE ") + QString(41, QLatin1Char('M')) + 'Z';
    const QString plan = QStringLiteral("PLAN-") + QString(19, QLatin1Char('9')) + 'Z';
    for (const QString &m : prueba::motores()) {
        const auto fila = [&](const char *caja) -> QTestData & {
            return QTest::newRow(qPrintable(m + QLatin1Char(' ') + QLatin1String(caja)))
                << m << QString::fromLatin1(caja);
        };
        fila("frmMain|MatriculaOT, elegida en su consulta") << matricula;
        fila("FrmCargaTareas|MATRICULA, de la orden") << matricula;
        fila("frmEditEvent|TxtMant, del evento de una orden") << plan;
    }
}

// Each box shows the whole text after the program wrote it there from its
// row, so that what is shown is what is stored again and found again.
void TstCadaCaja::longitudes()
{
    QFETCH(QString, motor);
    QFETCH(QString, caja);
    QFETCH(QString, texto);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::CreaTecnicosYCajas(s));
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, MUESTRAIMPORTEOT) "
                       "VALUES (?, 'RO286DA', 1)",
        { ModGlobal::UsuarioSesion }));
    QVERIFY(prueba::SiembraEstados(s));
    const QString ot = QStringLiteral("000100000001X");
    prueba::Orden o;
    o.numero = ot;
    o.inicio = QDateTime(QDate::currentDate(), QTime(9, 0));
    QVERIFY(prueba::CreaOrden(s, o));
    QTemporaryDir temporal;
    qputenv("TEMP", "x");
    qputenv("TMP", temporal.path().toUtf8());
    ModGlobal::CarpetaPrograma = temporal.path() + '/';
    prueba::AvisosGuionados avisos;

    frmMain w;
    w.resize(1200, 700);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(w.Cargado());
    const auto porCampo = [&](QWidget *raiz, const char *campo) -> QLineEdit * {
        for (QLineEdit *c : raiz->findChildren<QLineEdit *>())
            if (c->property("DataField").toString().compare(QLatin1String(campo),
                    Qt::CaseInsensitive)
                == 0)
                return c;
        return nullptr;
    };
    QLineEdit *linea = nullptr;
    if (caja.startsWith(QLatin1String("frmMain|MatriculaOT"))) {
        QVERIFY(s.Ejecutar("UPDATE V_MV_CPTE SET MATRICULA = ? WHERE IDCOMPROBANTE = ?",
            { texto, ot }));
        linea = porCampo(&w, "MatriculaOT");
        QVERIFY(linea);
        linea->setFocus();
        QTRY_VERIFY(linea->hasFocus());
        // The plate's lookup lists the order's plate; its first row is taken.
        prueba::alAparecer<QDialog>([](QDialog *d) { d->accept(); });
        QTest::keyClick(linea, Qt::Key_F5);
        QTRY_COMPARE(porCampo(&w, "Clienteot")->text(), QStringLiteral("C0001"));
        // What it shows is what the list is filtered by: the order is found.
        w.findChild<QPushButton *>("CmdRefresh")->click();
        QCOMPARE(w.findChild<QTreeWidget *>("lvwDB")->topLevelItemCount(), 1);
    } else if (caja.startsWith(QLatin1String("FrmCargaTareas|MATRICULA"))) {
        QVERIFY(s.Ejecutar("UPDATE V_MV_CPTE SET MATRICULA = ? WHERE IDCOMPROBANTE = ?",
            { texto, ot }));
        w.SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
        tarvisol::tareas::FrmCargaTareas *panel = w.PanelTareas();
        QVERIFY(panel);
        // The order typed into the editor brings its plate.
        for (const auto &[campo, valor] : { std::pair { "SUCURSAL", "0001" },
                 std::pair { "NUMERO", "00000001" }, std::pair { "LETRA", "X" } }) {
            QLineEdit *c = panel->Caja(QLatin1String(campo));
            Teclea(c, QLatin1String(valor));
            QTest::keyClick(c, Qt::Key_Return);
        }
        linea = panel->Caja(QStringLiteral("MATRICULA"));
        QTRY_VERIFY(!linea->text().isEmpty());
        QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
        // And the editor keeps it as shown, as it would store it.
        panel->Lee();
        QCOMPARE(panel->Editor().Texto(QStringLiteral("MATRICULA")), texto);
    } else {
        QString sql;
        QVERIFY(Rt_Agenda::InsertAgendaEvent(QStringLiteral("Visita"), QString(),
            QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 10:00"),
            ModGlobal::UsuarioSesion, QStringLiteral("OT"), ot, texto, QStringLiteral("C0001"),
            false, sql));
        const tarvisol::db::Recordset rs
            = s.AbrirRecordset(QStringLiteral("SELECT MAX(EventID) FROM CalendarEvents"));
        QVERIFY(!rs.Eof());
        tarvisol::calendar::CalendarEvent evento;
        evento.EventID = int(rs.Texto(0).toLongLong());
        evento.StartDateTime = QDateTime(QDate::currentDate(), QTime(10, 0));
        evento.EndDateTime = evento.StartDateTime;
        auto *control
            = w.findChild<tarvisol::calendar::CalendarControl *>("CalendarControl");
        tarvisol::agenda::frmEditEvent editor(control, &w);
        editor.ModifyEvent(evento);
        linea = editor.findChild<QLineEdit *>(QStringLiteral("TxtMant"));
        QVERIFY(linea);
        QCOMPARE(linea->text(), texto);
        return;
    }
    QCOMPARE(linea->text(), texto);
    w.close();
}

QTEST_MAIN(TstCadaCaja)
#include "tst_cadacaja.moc"
