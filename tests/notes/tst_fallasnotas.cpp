// The day notes', notices', memos' and contacts' flows with each of their
// statements failed in turn, on the main window and the windows they open:
// the failure is told, and what is stored afterwards is what the answer
// given allows.

#include "calendar/storage/FrmMemo_Aviso.h"
#include "mainwindow/frmMain.h"
#include "notes/AvisoMemo.h"
#include "notes/DetalleMemo.h"
#include "notes/EditorNovedades.h"
#include "notes/FrmNovedades.h"
#include "notes/NotasPendientes.h"
#include "notes/Novedades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "shared/FrmMenus.h"
#include "support/BaseDePrueba.h"
#include "support/LogDePrueba.h"
#include "support/PartesDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "support/RecorridoDeFallas.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>

#include <memory>

using namespace tarvisol;
using tarvisol::db::ClaseDeFalla;

namespace {

struct Clase
{
    const char *nombre;
    ClaseDeFalla clase;
};
constexpr Clase SinTabla { "sin tabla", ClaseDeFalla::SinTabla };
constexpr Clase Perdida { "conexión perdida", ClaseDeFalla::ConexionPerdida };

// Every fault in full (a test's message is cut), then the check.
#define SIN_DEFECTOS(r, defectos)                                                                  \
    do {                                                                                           \
        for (const QString &d_ : defectos)                                                         \
            fprintf(stderr, "DEFECTO %s(%s): %s\n", QTest::currentTestFunction(),                  \
                QTest::currentDataTag(), qPrintable(d_));                                          \
        QVERIFY2((r).Sentencias() > 0, "el flujo no envió sentencias");                            \
        QVERIFY2(                                                                                  \
            defectos.isEmpty(), qPrintable(QStringLiteral("%1 defectos").arg(defectos.size())));   \
    } while (false)

// The layouts a change of focus stores are walked with the task list's.
const QRegularExpression SinDisposicion(QStringLiteral("^(?![\\s\\S]*TA_CONFIG_FORM)"));

// While it lives, acts on each modal window of type T that comes up: the
// first time with `primera`, and with `otra` when the same window is still
// there afterwards, so that no run waits for ever.
template <typename T> class AlAbrirse
{
public:
    AlAbrirse(std::function<void(T *)> primera, std::function<void(T *)> otra)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, primera, otra] {
            auto *v = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!v)
                return;
            if (v != m_vista) {
                m_vista = v;
                primera(v);
            } else {
                otra(v);
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    QPointer<T> m_vista;
};

// The day after tomorrow: a day without slots, which a load lays.
QDate diaLibre()
{
    return QDate::currentDate().addDays(2);
}

// The notes' world: customers (the final consumer's among them), a task for
// notices, statuses, users, an equipment, technician 7 for the session's
// user, a notice to the session's user (with its memo) written as the
// notice editor writes them, a pending checklist note and the day agenda's
// slots of four hours.
bool siembraNotas(db::ClsBaseDatos &s)
{
    const QString usuario = ModGlobal::UsuarioSesion;
    if (!prueba::CreaTecnicosYCajas(s))
        return false;
    for (const char *sql :
        { "INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista) VALUES "
          "('C1', 'Panadería La Espiga', 'CL'), ('CF', 'Consumidor Final', 'CL')",
            "INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, HorasEstimadas, ValorHora, "
            "HabilitarPara) VALUES ('   7', 'Visita', 60, 10, 'TN')",
            "INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, TIPO) VALUES "
            "('   1', 'PENDIENTE', 'P'), ('   9', 'CERRADA', 'F')",
            "INSERT INTO V_MA_MANTENIMIENTOS (CODIGO, DESCRIPCION, CUENTA, HsActuales, "
            "HsSemanales, HsMantenimiento) VALUES ('EQ1', 'Compresor', 'C1', 100, 40, 250)",
            "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CUENTACONSUNMIDORFINAL', 'CF'), "
            "('MINUTOSAGENDA', '240')" })
        if (!s.Ejecutar(QLatin1String(sql)))
            return false;
    // The account alerts, as the schema's upgrade makes them.
    if (!s.Ejecutar(s.AdaptarDDL(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS MV_ALERTA (ID {ID}, CUENTA {TEXTO(15)} NOT NULL, "
            "ACTIVO {BIT} DEFAULT 1, Mensaje {MEMO}, FECHAHORA {FECHA}, USUARIO {TEXTO(50)})"))))
        return false;
    if (!s.ExisteTabla(QStringLiteral("TA_USUARIOS"))
        && !s.Ejecutar(s.AdaptarDDL(QStringLiteral("CREATE TABLE TA_USUARIOS (NOMBRE {TEXTO(50)}, "
                                                   "ESGRUPO {BIT})"))))
        return false;
    if (!s.Ejecutar(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, ESGRUPO) VALUES (?, 0), "
                                   "('LUIS', 0)"),
            { usuario })
        || !s.Ejecutar(QStringLiteral("INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE, "
                                      "USUARIOASOCIADO) VALUES ('   7', 'Beatriz Luna', ?)"),
            { usuario }))
        return false;
    notas::DatosNovedad d;
    d.fecha = QStringLiteral("10/03/2026");
    d.hora = QStringLiteral("10:15");
    d.numero = QStringLiteral("1");
    // The final consumer's: its task stays on the generic order.
    d.cuenta = QStringLiteral("CF");
    d.idTarea = QStringLiteral("7");
    d.detalle = QStringLiteral("Cambiar el filtro");
    d.codigoEstado = QStringLiteral("1");
    d.para = usuario;
    d.prioridad = 1;
    if (!notas::GrabaNovedad(
            s, QStringLiteral("0"), d, QStringLiteral("LUIS"), QStringLiteral("1"), s.Usuario)
             .grabada)
        return false;
    ModGlobal::AgendaActual = usuario;
    return notas::GrabaNotas(s, QStringLiteral("Comprar repuestos"), QStringLiteral("0"),
        notas::MarcaPendiente, QString(), false);
}

// One row per engine and kind of failure.
void filas(const QList<Clase> &clases)
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("clase");
    for (const QString &m : prueba::motores())
        for (const Clase &c : clases)
            QTest::addRow("%s, %s", qPrintable(m), c.nombre) << m << int(c.clase);
}

bool preparaSesion(prueba::BaseDePrueba &b)
{
    return prueba::IniciaSesion(b.parametroTexto()) && siembraNotas(ModGlobal::BaseDatos());
}

// The walk of the program's session, on a connection of the test's own.
struct Recorrido
{
    explicit Recorrido(prueba::BaseDePrueba &b)
        : otra(b.otraConexion())
        , r(ModGlobal::BaseDatos(), *otra)
    {
        r.nombre = QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(": ")
            + QString::fromLatin1(QTest::currentDataTag());
        r.patron = SinDisposicion;
        r.ignoraTabla(QStringLiteral("AUX_ERR"));
        r.ignoraTabla(QStringLiteral("TA_CONFIG_FORM"));
        // The access log's row of the session's start, stamped to the minute.
        r.ignoraTabla(QStringLiteral("CONTROL_ACCESO"));
        // SQLite's counters of new ids: a save that stored a notice but not
        // its follow-up (an operation of its own) leaves one between the
        // counts before and after the whole flow.
        r.ignoraTabla(QStringLiteral("sqlite_sequence"));
        // A memo is dated with the moment it is sent, the fixture's too.
        r.ignoraColumna(QStringLiteral("MV_AGENDAMEMO"), QStringLiteral("FECHA"));
    }
    std::unique_ptr<db::ClsBaseDatos> otra;
    prueba::RecorridoDeFallas r;
};

// The main window shown, with what its start leaves for later (the lists
// read after the first paint, the layouts stored half a second later) done,
// so that no run of a walk meets it.
bool muestra(frmMain &w)
{
    w.resize(1300, 760);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w) || !QTest::qWaitFor([&] { return w.Cargado(); }))
        return false;
    QTest::qWait(frmMain::EsperaGrabaColumnasMs + 300);
    return true;
}

// The items of a list as they were before a walk, put back at the start of
// each run (a failed run may have left it otherwise; the walk puts back the
// database, not the list).
class CopiaDeLista
{
public:
    explicit CopiaDeLista(QTreeWidget *lista)
        : m_lista(lista)
    {
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            m_filas.emplace_back(lista->topLevelItem(i)->clone());
    }
    void Pon()
    {
        const QSignalBlocker quieta(m_lista);
        m_lista->clear();
        for (const auto &f : m_filas)
            m_lista->addTopLevelItem(f->clone());
    }

private:
    QTreeWidget *m_lista;
    std::vector<std::unique_ptr<QTreeWidgetItem>> m_filas;
};

void elige(QTreeWidget *lista, const QString &texto, int columna)
{
    const auto items = lista->findItems(texto, Qt::MatchExactly, columna);
    lista->setCurrentItem(items.value(0));
}

} // namespace

class TstFallasNotas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { prueba::ReiniciaProcesoVentana(m_datos.path()); }
    void cleanup()
    {
        FrmMenus::EstableceFuncionEmergente({});
        ModGlobal::ReiniciaProceso();
    }
    void diaSinTurnos_data() { filas({ SinTabla, Perdida }); }
    void diaSinTurnos() { agendaDelDia(QStringLiteral("dia")); }
    void mensajeEnLaGrilla_data() { filas({ SinTabla, Perdida }); }
    void mensajeEnLaGrilla() { agendaDelDia(QStringLiteral("mensaje")); }
    void notaNueva_data() { filas({ SinTabla, Perdida }); }
    void notaNueva() { notasPendientes(QStringLiteral("nueva")); }
    void notaTildada_data() { filas({ SinTabla, Perdida }); }
    void notaTildada() { notasPendientes(QStringLiteral("tilde")); }
    void filtroDeNovedades_data() { filas({ SinTabla }); }
    void filtroDeNovedades() { novedades(QStringLiteral("filtro")); }
    void convertirEnTarea_data() { filas({ SinTabla, Perdida }); }
    void convertirEnTarea() { novedades(QStringLiteral("convertir")); }
    void abrirNovedad_data() { filas({ SinTabla }); }
    void abrirNovedad() { editorDeNovedades(QStringLiteral("abre")); }
    void grabarConSeguimiento_data() { filas({ SinTabla, Perdida }); }
    void grabarConSeguimiento() { editorDeNovedades(QStringLiteral("graba")); }
    void novedadNueva_data() { filas({ SinTabla, Perdida }); }
    void novedadNueva() { editorDeNovedades(QStringLiteral("nueva")); }
    void lectorDeMemos_data() { filas({ SinTabla }); }
    void lectorDeMemos() { memos(QStringLiteral("lee")); }
    void tildarMemo_data() { filas({ SinTabla, Perdida }); }
    void tildarMemo() { memos(QStringLiteral("tilda")); }
    void avisoDeMemosListo_data() { filas({ SinTabla, Perdida }); }
    void avisoDeMemosListo() { memos(QStringLiteral("listo")); }
    void contactos_data() { filas({ SinTabla }); }
    void contactos();

private:
    void agendaDelDia(const QString &caso);
    void notasPendientes(const QString &caso);
    void novedades(const QString &caso);
    void editorDeNovedades(const QString &caso);
    void memos(const QString &caso);

    QTemporaryDir m_datos;
};

// ---------------------------------------------------------- the day agenda

// A day chosen on the month view (its slots laid and read, with the
// checklist), and a message typed over the grid and stored with Enter.
void TstFallasNotas::agendaDelDia(const QString &caso)
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    frmMain w;
    QVERIFY(muestra(w));
    QTabWidget *tabs = w.SSTabInforme();
    tabs->setTabVisible(frmMain::TabCheques, true);
    tabs->setCurrentIndex(frmMain::TabCheques);
    auto *mes = w.findChild<QCalendarWidget *>(QStringLiteral("MonthView1"));
    auto *grilla = w.findChild<QTableWidget *>(QStringLiteral("MSFGAgenda"));
    auto *txtEdit = w.findChild<QLineEdit *>(QStringLiteral("TxtEdit"));
    QVERIFY(mes && grilla && txtEdit);
    if (caso == QLatin1String("mensaje")) {
        mes->setSelectedDate(diaLibre());
        emit mes->clicked(diaLibre());
        QVERIFY(grilla->rowCount() > 2);
    }

    Recorrido recorrido(b);
    prueba::RecorridoDeFallas &r = recorrido.r;
    r.clase = ClaseDeFalla(clase);
    r.unaOperacion = caso == QLatin1String("mensaje");
    const QStringList defectos = r.Recorre([&] {
        if (caso == QLatin1String("dia")) {
            mes->setSelectedDate(diaLibre());
            emit mes->clicked(diaLibre());
            return;
        }
        // No message left open by an earlier run.
        if (txtEdit->isVisible())
            QTest::keyClick(txtEdit, Qt::Key_Escape);
        grilla->setFocus();
        grilla->setCurrentCell(1, 2);
        QTest::keyClicks(grilla, QStringLiteral("Pasar"));
        if (!txtEdit->isVisible())
            return;
        txtEdit->setText(QStringLiteral("Pasar por el banco"));
        QTest::keyClick(txtEdit, Qt::Key_Return);
    });
    SIN_DEFECTOS(r, defectos);
}

// ---------------------------------------------------------- the checklist

// A note typed on the checklist's empty line and accepted in its dialog, and
// a stored note ticked as done.
void TstFallasNotas::notasPendientes(const QString &caso)
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    frmMain w;
    QVERIFY(muestra(w));
    auto *lista = w.findChild<QTreeWidget *>(QStringLiteral("Lstv"));
    QVERIFY(lista && lista->isEnabled());
    QVERIFY(!lista->findItems(QStringLiteral("Comprar repuestos"), Qt::MatchExactly).isEmpty());

    Recorrido recorrido(b);
    prueba::RecorridoDeFallas &r = recorrido.r;
    r.clase = ClaseDeFalla(clase);
    r.unaOperacion = true;
    // The checklist's reload after a new note is walked with the day's load.
    r.patron = QRegularExpression(
        QStringLiteral("^(?![\\s\\S]*TA_CONFIG_FORM)(?!SELECT ID, NOTASDELDIA, FECHAALARMA)"));
    CopiaDeLista copia(lista);
    const QStringList defectos = r.Recorre([&] {
        copia.Pon();
        if (caso == QLatin1String("nueva")) {
            elige(lista, QString(), 0);
            AlAbrirse<calendar::FrmMemo_Aviso> aviso(
                [](calendar::FrmMemo_Aviso *v) {
                    v->TxtAvisos()->setPlainText(QStringLiteral("Llamar al banco"));
                    v->CmdAceptar_Click();
                },
                [](calendar::FrmMemo_Aviso *v) { v->CmdCancelar_Click(); });
            QTest::keyClick(lista, Qt::Key_Return);
            return;
        }
        const auto items = lista->findItems(QStringLiteral("Comprar repuestos"), Qt::MatchExactly);
        if (!items.isEmpty())
            items.first()->setCheckState(0, Qt::Checked);
    });
    SIN_DEFECTOS(r, defectos);
}

// ------------------------------------------------------------- the notices

// The notices tab: its filter run, and a notice turned into a task.
void TstFallasNotas::novedades(const QString &caso)
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    frmMain w;
    QVERIFY(muestra(w));
    w.SSTabInforme()->setCurrentIndex(frmMain::TabNovedades);
    auto *desde = w.findChild<QLineEdit *>(QStringLiteral("txtFieldsNov_0"));
    desde->setText(QStringLiteral("01/01/2026"));
    auto *ejecutar = w.findChild<QPushButton *>(QStringLiteral("cmdEjecutarNov"));
    auto *lista = w.findChild<QTreeWidget *>(QStringLiteral("LvwNovedad"));
    ejecutar->click();
    QCOMPARE(lista->topLevelItemCount(), 1);
    std::vector<std::unique_ptr<QTreeWidgetItem>> filas;
    filas.emplace_back(lista->topLevelItem(0)->clone());

    Recorrido recorrido(b);
    prueba::RecorridoDeFallas &r = recorrido.r;
    r.clase = ClaseDeFalla(clase);
    // The task and the notice's deletion are two steps: the task stays when
    // the deletion fails.
    r.unaOperacion = false;
    const QStringList defectos = r.Recorre([&] {
        if (caso == QLatin1String("filtro")) {
            ejecutar->click();
            return;
        }
        lista->clear();
        lista->addTopLevelItem(filas.front()->clone());
        lista->setCurrentItem(lista->topLevelItem(0));
        FrmMenus::EstableceFuncionEmergente([](QMenu *menu, const QPoint &) {
            if (auto *a
                = menu->findChild<QAction *>(QStringLiteral("mnu_EmergenteXXXIIV_ConvertirTarea")))
                a->trigger();
        });
        const QRect fila = lista->visualItemRect(lista->topLevelItem(0));
        QTest::mouseRelease(lista->viewport(), Qt::RightButton, {}, QPoint(10, fila.center().y()));
        FrmMenus::EstableceFuncionEmergente({});
        // The task list the save reloads, and its summary read after it.
        (void)QTest::qWaitFor([&] { return !w.ListaPendiente() && !w.ResumenPendiente(); }, 20000);
    });
    SIN_DEFECTOS(r, defectos);
}

// The notice editor: opened on the stored notice, saved with F2 with a
// follow-up, and a new notice saved.
void TstFallasNotas::editorDeNovedades(const QString &caso)
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    ModGlobal::UnidadNegocio = QStringLiteral("1");
    const QString id = s.AbrirRecordset(QStringLiteral("SELECT ID FROM MV_AGENDANOVEDADES"))
                           .Texto(QStringLiteral("ID"));

    Recorrido recorrido(b);
    prueba::RecorridoDeFallas &r = recorrido.r;
    r.clase = ClaseDeFalla(clase);
    // The window's reads are done before the save, which is one operation
    // with its memo; the follow-up is another.
    r.unaOperacion = false;
    const QStringList defectos = r.Recorre([&] {
        notas::FrmNovedades v(nullptr, &s);
        if (caso != QLatin1String("nueva"))
            v.id = id;
        v.show();
        if (caso == QLatin1String("abre"))
            return;
        if (caso == QLatin1String("nueva")) {
            v.PonTexto(QStringLiteral("Fecha"), QStringLiteral("11/03/2026"));
            v.PonTexto(QStringLiteral("Hora"), QStringLiteral("09:00"));
            v.PonTexto(QStringLiteral("Cuenta"), QStringLiteral("C1"));
            v.PonTexto(QStringLiteral("IdTarea"), QStringLiteral("7"));
            v.PonTexto(QStringLiteral("CodigoEstado"), QStringLiteral("1"));
            v.PonTexto(QStringLiteral("Detalle"), QStringLiteral("Revisar la bomba"));
        } else {
            // A user whose notice did not load does not save it.
            if (v.Texto(QStringLiteral("Detalle")).isEmpty())
                return;
            v.PonTexto(QStringLiteral("Detalle"), QStringLiteral("Cambiar el filtro otra vez"));
            v.PonTexto(QStringLiteral("ConceptoNuevo"), QStringLiteral("Volver"));
            v.PonTexto(QStringLiteral("FechaNueva"), QStringLiteral("17/03/2026"));
            v.PonTexto(QStringLiteral("HoraNueva"), QStringLiteral("10:30"));
        }
        QTest::keyClick(&v, Qt::Key_F2);
    });
    SIN_DEFECTOS(r, defectos);
}

// ---------------------------------------------------------------- the memos

// The memo reader: its list and a memo's page; a memo ticked as read; the
// unread-memo notice's "Listo".
void TstFallasNotas::memos(const QString &caso)
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QString memo = s.AbrirRecordset(QStringLiteral("SELECT ID FROM MV_AGENDAMEMO"))
                             .Texto(QStringLiteral("ID"));
    QVERIFY(!memo.isEmpty());
    const QString sinLeer = QStringLiteral("SELECT id, De, Asunto, fechaleido FROM MV_AGENDAMEMO "
                                           "WHERE FECHALEIDO IS NULL ORDER BY ID");
    QTemporaryDir carpeta;

    Recorrido recorrido(b);
    prueba::RecorridoDeFallas &r = recorrido.r;
    r.clase = ClaseDeFalla(clase);
    r.unaOperacion = caso == QLatin1String("listo");
    const QStringList defectos = r.Recorre([&] {
        if (caso == QLatin1String("listo")) {
            notas::FrmAvisoMemo aviso(nullptr, &s);
            aviso.SQL = sinLeer;
            aviso.Listo();
            return;
        }
        notas::FrmDetalleMemo v(nullptr, &s);
        v.Pagina
            = { QStringLiteral("/opt/tarvisol/"), QStringLiteral("Tarvisol"), QDate(2026, 3, 10) };
        v.Carpeta = carpeta.path();
        v.SQL = sinLeer;
        v.show();
        if (caso == QLatin1String("lee"))
            v.Enlace(QUrl(QStringLiteral("DetalleMemosVer_%1.htm").arg(memo)));
        else
            v.Enlace(QUrl(QStringLiteral("DetalleMemosTildar_%1.htm?%1").arg(memo)));
    });
    SIN_DEFECTOS(r, defectos);
}

// ------------------------------------------------------------- the contacts

// A letter tab of the contacts page chosen.
void TstFallasNotas::contactos()
{
    QFETCH(QString, motor);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    frmMain w;
    QVERIFY(muestra(w));
    w.SSTabInforme()->setCurrentIndex(frmMain::TabContactos);
    auto *pestanas = w.findChild<QTabBar *>(QStringLiteral("SSTab1"));
    QVERIFY(pestanas);

    Recorrido recorrido(b);
    prueba::RecorridoDeFallas &r = recorrido.r;
    const QStringList defectos = r.Recorre([&] {
        pestanas->setCurrentIndex(1);
        pestanas->setCurrentIndex(0);
    });
    SIN_DEFECTOS(r, defectos);
}

TARVISOL_QTEST_MAIN_EN_PARTES(TstFallasNotas)
#include "tst_fallasnotas.moc"
