// The boxes of the shared windows (find in list, change of user, lookup,
// voucher picker), of mail, of the data sheet and of the memo's alarm; and
// the program's input prompt where it asks for a date, a search value and
// the access key.

#include "Cajas.h"
#include "Ventanas.h"

#include "calendar/storage/FrmMemo_Aviso.h"
#include "controls/dbgrid/FrmPlanillaDatos.h"
#include "controls/dbgrid/JxDbGrid.h"
#include "mail/FrmEnviar.h"
#include "mail/frmeMail.h"
#include "mainwindow/frmMain.h"
#include "platform/widgets/Avisos.h"
#include "platform/widgets/ClsConsultas.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/Stuff3.h"
#include "shared/FhOcx.h"
#include "shared/FrmBuscar.h"
#include "shared/Frm_LoginV.h"
#include "support/GuionDePrueba.h"
#include "support/VentanaModal.h"
#include "tasks/lists/ComandosListaTareas.h"
#include "vouchers/numbering/FrmConsComprobantes.h"
#include "workorders/lifecycle/FixtureCiclo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace tarvisol;
using tarvisol::db::Recordset;

namespace cadacaja {

namespace {

// The program's input prompt on screen, its other boxes answered as the
// walk's: the text typed or pasted into the prompt's line and OK pressed.
class PreguntaEnPantalla : public tarvisol::Avisos
{
public:
    explicit PreguntaEnPantalla(prueba::AvisosGuionados &guion)
        : m_guion(guion)
        , m_anterior(tarvisol::instalarAvisos(this))
    {
    }
    ~PreguntaEnPantalla() override { tarvisol::instalarAvisos(m_anterior); }
    int MsgBox(const QString &texto, int botones, const QString &titulo) override
    {
        return m_guion.MsgBox(texto, botones, titulo);
    }
    QString InputBox(const QString &texto, const QString &titulo, const QString &defecto,
        bool *aceptado) override
    {
        // What the prompt's line held when OK was pressed stays in `espejo`.
        prueba::alAparecer<QInputDialog>([this](QInputDialog *d) {
            QLineEdit *l = d->findChild<QLineEdit *>();
            prueba::Escribe(l, texto_, modo);
            espejo->setText(l->text());
            QTest::keyClick(l, Qt::Key_Return);
        });
        return tarvisol::AvisosEnPantalla().InputBox(texto, titulo, defecto, aceptado);
    }
    QString texto_;
    prueba::Tecleo modo = prueba::Tecleo::Teclas;
    QLineEdit *espejo = nullptr;

private:
    prueba::AvisosGuionados &m_guion;
    tarvisol::Avisos *m_anterior;
};

// A box of the prompt: typing it runs the command that asks, which ends with
// what it did with the answer.
Caja Pregunta(const QString &nombre, PreguntaEnPantalla &p, QLineEdit *espejo,
    std::function<void()> pide, const TablaLectura &tabla)
{
    Caja c;
    c.nombre = nombre;
    c.widget = espejo;
    c.tabla = &tabla;
    c.escribe = [&p, espejo, pide](const QString &texto, prueba::Tecleo modo) {
        p.texto_ = texto;
        p.modo = modo;
        p.espejo = espejo;
        espejo->clear();
        pide();
    };
    // The prompt closes with its answer: a refusal is told after it, and
    // the command ends, as the program's prompt has it.
    c.focoSigue = true;
    return c;
}

void AbreBuscarYUsuario(Contexto &, const Camina &camina)
{
    {
        FrmBuscar v;
        Libres(QStringLiteral("FrmBuscar"), &v, { QStringLiteral("txtBuscar") }, camina);
    }
    if (QTest::currentTestFailed())
        return;
    {
        Frm_LoginV v;
        Libres(QStringLiteral("Frm_LoginV"), &v, { QStringLiteral("txtContrasenia") }, camina);
    }
    if (QTest::currentTestFailed())
        return;
    {
        FrmConsComprobantes v;
        Libres(QStringLiteral("FrmConsComprobantes"), &v,
            { QStringLiteral("TxtNombre"), QStringLiteral("TxtNumero") }, camina);
    }
}

// The lookup window, as the program opens it on the statuses.
void AbreConsulta(Contexto &, const Camina &camina)
{
    bool visto = false;
    prueba::alAparecer<QDialog>([&](QDialog *d) {
        visto = true;
        Recorrido r;
        r.ventana = QStringLiteral("Consulta");
        auto *w = d->findChild<QLineEdit *>(QStringLiteral("TxtFiltro"));
        QVERIFY(w);
        Caja c;
        c.nombre = QStringLiteral("TxtFiltro");
        c.widget = w;
        r.cajas.push_back(c);
        camina(r);
        d->reject();
    });
    ModGlobal::Consultas().Muestra(
        QStringLiteral("SELECT CODIGOESTADO, DESCRIPCION FROM V_TA_STATUS"));
    QVERIFY(visto);
}

void AbreCorreo(Contexto &, const Camina &camina)
{
    {
        correo::FrmEnviar v;
        Libres(QStringLiteral("FrmEnviar"), &v,
            { QStringLiteral("TxtFields_0"), QStringLiteral("TxtFields_1"),
                QStringLiteral("TxtFields_2"), QStringLiteral("txtAttach"),
                QStringLiteral("TxtFields_3"), QStringLiteral("TxtComen") },
            camina);
    }
    if (QTest::currentTestFailed())
        return;
    // The mail events' table, as the schema's upgrade makes it.
    QVERIFY(prueba::GuionDeActualizacion("V_MA_EMAIL.sql"));
    correo::frmeMail v;
    // The event's name first: Enter on it opens its other boxes.
    Libres(QStringLiteral("frmeMail"), &v,
        { QStringLiteral("TxtFields_0"), QStringLiteral("TxtFields_1"),
            QStringLiteral("TxtFields_2"), QStringLiteral("TxtFields_3"),
            QStringLiteral("TxtFields_4") },
        camina, [&v] {
            auto *nombre = v.findChild<QLineEdit *>(QStringLiteral("TxtFields_0"));
            prueba::Escribe(nombre, QStringLiteral("Factura emitida"), prueba::Tecleo::Teclas);
            QTest::keyClick(nombre, Qt::Key_Return);
        });
}

// The memo's alarm of a checklist note, as the day notes open it: the date
// and time it hands back read as the note stores them.
void AbreMemoAviso(Contexto &x, const Camina &camina)
{
    tarvisol::calendar::FrmMemo_Aviso v(nullptr, &x.s);
    v.DesdeAgenda = true;
    // No date or time proposed on entering an empty box: what is typed is
    // all the box holds.
    v.FechaServidor = {};
    const QString dia = ModGlobal::TextoFechaCaja(FechaDePrueba());
    Recorrido r;
    r.ventana = QStringLiteral("FrmMemo_Aviso");
    const auto alarma = [&v] {
        return ModGlobal::LeeFechaTexto(
            v.txtfields(0)->text() + QLatin1Char(' ') + v.txtfields(1)->text());
    };
    for (int i = 0; i < 2; ++i) {
        QLineEdit *l = v.txtfields(i);
        QLineEdit *otra = v.txtfields(1 - i);
        static const TablaLectura Dia
            = { { "vacío", "", "" }, { "fecha en el orden del puesto", "{fecha}", "{fecha}" },
                  { "fecha como la escribe la caja", "{fecha}", "{fecha}" },
                  { "31/3/21", "{31/3/21}", "x" }, { "3/4/31", "{3/4/31}", "{4/3/31}" } };
        // A time written as one, which a date's alarm must have (none would
        // ring at the day's start, a time nobody typed).
        static const TablaLectura Hora = { { "hora", "10:30", "10:30" } };
        Caja c;
        c.nombre = l->objectName();
        c.widget = l;
        c.tabla = i == 0 ? &Dia : &Hora;
        c.escribe = [&v, l, otra, i, dia](const QString &texto, prueba::Tecleo modo) {
            if (!v.isVisible()) {
                v.Aceptar = false;
                (void)MuestraVentana(&v);
            }
            v.TxtAvisos()->setPlainText(QStringLiteral("Llamar"));
            otra->setText(i == 0 ? QStringLiteral("10:00") : dia);
            prueba::Escribe(l, texto, modo);
        };
        // Typed into an empty box: a key the box does not take leaves it so.
        c.prepara = [l] { l->clear(); };
        c.confirma = [&v] { v.findChild<QPushButton *>(QStringLiteral("CmdAceptar"))->click(); };
        c.valor = [&v, alarma, i, l] {
            if (!v.Aceptar)
                return QStringLiteral("(no aceptó)");
            if (i == 0 && l->text().trimmed().isEmpty())
                return QString();
            const QDateTime a = alarma();
            return i == 0 ? DiaISO(a)
                          : (a.isValid() ? a.time().toString(QStringLiteral("HH:mm"))
                                         : QStringLiteral("(no es hora)"));
        };
        r.cajas.push_back(c);
    }
    {
        Caja c;
        c.nombre = QStringLiteral("TxtAvisos");
        c.widget = v.TxtAvisos();
        c.escribe = [&v](const QString &texto, prueba::Tecleo modo) {
            if (!v.isVisible())
                (void)MuestraVentana(&v);
            prueba::Escribe(v.TxtAvisos(), texto, modo);
        };
        r.cajas.push_back(c);
    }
    camina(r);
}

// The data sheet over a table of the walk's own: the rows a page typed
// into its box and Enter; the search text.
void AbrePlanilla(Contexto &x, const Camina &camina)
{
    QVERIFY(x.s.Ejecutar(x.s.AdaptarDDL(
        QStringLiteral("CREATE TABLE PLANILLA_PRUEBA (ID {ENTERO}, NOMBRE {TEXTO(40)})"))));
    for (int i = 1; i <= 30; ++i)
        QVERIFY(
            x.s.Ejecutar(QStringLiteral("INSERT INTO PLANILLA_PRUEBA (ID, NOMBRE) VALUES (?, ?)"),
                { i, QStringLiteral("Fila %1").arg(i) }));
    frmPlanillaDatos v;
    v.SQL = QStringLiteral("SELECT ID, NOMBRE FROM PLANILLA_PRUEBA");
    v.PrimaryKey = QStringLiteral("ID");
    QVERIFY(MuestraVentana(&v));
    auto *g = v.findChild<JxDbGrid *>();
    QVERIFY(g);
    Recorrido r;
    r.ventana = QStringLiteral("frmPlanillaDatos");
    // The page size: a whole number from 1 to 2000; below and above, the
    // nearest, and a message that says so.
    static const TablaLectura Filas = { { "11 cifras", "2000!", "2000!" },
        { "14 cifras", "2000!", "2000!" }, { "15 cifras", "2000!", "2000!" },
        { "18 cifras", "2000!", "2000!" }, { "1.000", "x", "1" }, { "1,000", "1", "x" },
        { "negativo", "1!", "1!" }, { "cero", "1!", "1!" }, { "vacío", "1!", "1!" },
        // The beginning of an entry ("30") is the rows typed, never the entry.
        { "comienzo de 30", "3", "3" }, { "12, End y 45", "1245", "1245" } };
    Caja c;
    c.nombre = QStringLiteral("CboRegistros");
    c.widget = g->CboRegistros;
    c.tabla = &Filas;
    c.confirma = [g] { QTest::keyClick(g->CboRegistros->lineEdit(), Qt::Key_Return); };
    c.valor = [g] { return QString::number(g->PageSize()); };
    c.guardado = [g] { return QString::number(g->PageSize()); };
    c.repone = [g] { g->setPageSize(5); };
    r.cajas.push_back(c);
    Caja b;
    b.nombre = QStringLiteral("txtBuscar");
    b.widget = g->txtBuscar;
    r.cajas.push_back(b);
    camina(r);
}

// The program's prompt: the date "Finalizar Tarea" asks for on a task of
// the main window's list, the value the data sheet searches, the access
// key a script's destructive line asks for.
void AbrePreguntas(Contexto &x, const Camina &camina)
{
    PreguntaEnPantalla pregunta(x.avisos);
    QLineEdit espejo;
    espejo.setObjectName(QStringLiteral("InputBox"));
    Recorrido r;
    r.ventana = QStringLiteral("InputBox");

    // A task of the order, pending, in the main window's list.
    const qlonglong id = prueba::CreaTarea(x.s, x.ot, QStringLiteral("   1"));
    QVERIFY(id > 0);
    QVERIFY(x.s.Ejecutar(QStringLiteral("INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION) VALUES "
                                        "('   1', 'Revisar')")));
    // Estimated to start today, as the list finds it.
    QVERIFY(
        x.s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTETAREAS SET FECHAESTINICIO = ? WHERE ID = ?"),
            { QDate::currentDate().startOfDay(), id }));
    frmMain w;
    w.resize(1200, 700);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
    QTRY_VERIFY(!w.ListaPendiente());
    // Every date: the order starts years ahead.
    auto *rango = w.findChild<FhOcx *>(QStringLiteral("FhOcx1"));
    QVERIFY(rango);
    const int todo = rango->CmbComboFH()->findText(QStringLiteral("Todo"));
    rango->CmbComboFH()->setCurrentIndex(todo);
    emit rango->CmbComboFH()->activated(todo);
    // Every technician's tasks.
    auto *todos = w.findChild<QCheckBox *>(QStringLiteral("ChkTodos"));
    QVERIFY(todos);
    todos->setChecked(true);
    auto *lista = w.findChild<QTreeWidget *>(QStringLiteral("LvwDiario"));
    auto *comandos = w.findChild<tarvisol::tareas::ComandosListaTareas *>();
    QVERIFY(lista && comandos);
    const auto fila = [lista, id] {
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            for (int c = 0; c < lista->columnCount(); ++c)
                if (lista->topLevelItem(i)->text(c) == QString::number(id))
                    return lista->topLevelItem(i);
        return static_cast<QTreeWidgetItem *>(nullptr);
    };
    static const TablaLectura Fin
        = { { "vacío", "", "" }, { "fecha en el orden del puesto", "{fecha}", "{fecha}" },
              { "fecha como la escribe la caja", "{fecha}", "{fecha}" },
              { "31/3/21", "{31/3/21}", "x" }, { "3/4/31", "{3/4/31}", "{4/3/31}" } };
    Caja fin = Pregunta(
        QStringLiteral("Finalizar Tarea"), pregunta, &espejo,
        [&w, lista, comandos, fila] {
            w.CargarListTareas(false);
            QTreeWidgetItem *item = fila();
            if (!item)
                return;
            lista->setCurrentItem(item);
            comandos->Ejecuta(QStringLiteral("FinalizarTarea"));
        },
        Fin);
    fin.valor = [&x, id] {
        const Recordset rs = x.s.AbrirRecordset(
            QStringLiteral("SELECT FechaRealFin FROM V_MV_CPTETAREAS WHERE ID = ?"), { id });
        const QDateTime d = rs.Fecha(QStringLiteral("FechaRealFin"));
        return d.isValid() ? DiaISO(d) : QString();
    };
    fin.guardado = fin.valor;
    // The task pending again for the next text.
    fin.repone = [&x, id] {
        (void)x.s.Ejecutar(
            QStringLiteral("UPDATE V_MV_CPTETAREAS SET FechaRealFin = NULL WHERE ID = ?"), { id });
        (void)x.s.Ejecutar(QStringLiteral("DELETE FROM V_MV_STATUS"));
        (void)x.s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET FINALIZADA = 0"));
    };
    r.cajas.push_back(fin);

    // The data sheet's search with its box empty asks for the value.
    QVERIFY(x.s.Ejecutar(x.s.AdaptarDDL(
        QStringLiteral("CREATE TABLE PREGUNTA_PRUEBA (ID {ENTERO}, NOMBRE {TEXTO(40)})"))));
    frmPlanillaDatos planilla;
    planilla.SQL = QStringLiteral("SELECT ID, NOMBRE FROM PREGUNTA_PRUEBA");
    planilla.PrimaryKey = QStringLiteral("ID");
    QVERIFY(MuestraVentana(&planilla));
    auto *g = planilla.findChild<JxDbGrid *>();
    QVERIFY(g);
    Caja buscar = Pregunta(
        QStringLiteral("Buscar"), pregunta, &espejo,
        [g] {
            g->txtBuscar->clear();
            g->txtBuscar->setFocus();
            QTest::keyClick(g->txtBuscar, Qt::Key_Return);
        },
        Texto);
    r.cajas.push_back(buscar);

    // A script's destructive line asks for the access key; none of the
    // texts is it, and nothing is run.
    QTemporaryDir carpeta;
    const QString guion = carpeta.filePath(QStringLiteral("guion.sql"));
    {
        QFile f(guion);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("drop table PREGUNTA_PRUEBA\n");
    }
    Caja clave = Pregunta(
        QStringLiteral("Clave"), pregunta, &espejo,
        [guion] {
            bool acceso = false;
            stuff3::Ejecutar(guion, nullptr, QString(), acceso);
        },
        Rehusado);
    clave.guardado
        = [&x] { return QString::number(x.s.ExisteTabla(QStringLiteral("PREGUNTA_PRUEBA"))); };
    clave.valor = clave.guardado;
    r.cajas.push_back(clave);
    camina(r);
}

} // namespace

void AbreCompartidos(Contexto &x, const Camina &camina)
{
    AbreEnOrden(
        x, camina, { AbreBuscarYUsuario, AbreConsulta, AbreCorreo, AbreMemoAviso, AbrePlanilla });
}

void AbrePreguntasDelPrograma(Contexto &x, const Camina &camina)
{
    AbrePreguntas(x, camina);
}

} // namespace cadacaja
