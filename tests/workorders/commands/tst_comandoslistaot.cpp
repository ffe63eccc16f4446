/*
 * Drives the commands of the work-order list without real windows, by running keywords against a
 * seeded database and a small tree widget. A recording subclass of VentanasListaOT stands in for
 * the windows: it notes each call with its arguments, gives fixed answers and can throw once.
 * Scripted message boxes supply the operator's replies, and the tests then compare the calls, the
 * message texts and the state of the orders. Two further tests need no database and cover the
 * inversion of ticks and the pop-up menu.
 */
#include "workorders/lifecycle/FixtureCiclo.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "shared/FrmMenus.h"
#include "support/AvisosGuionados.h"
#include "workorders/commands/ComandosListaOT.h"
#include "workorders/lists/ListaOrdenes.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <stdexcept>

using tarvisol::db::ClsBaseDatos;
using namespace tarvisol::ordenes;
namespace vb = tarvisol::vb;

namespace {

// A and C ticked, B selected; D ticked but gone from the database; a group
// header ticked as well.
const QString A = QStringLiteral("000100000001X");
// An order number is four digits of branch, eight of number and one letter: 0001, 00000002 and X
// here. Origen() below cuts it at those positions.
const QString B = QStringLiteral("000100000002X");
const QString C = QStringLiteral("000100000003X");
const QString D = QStringLiteral("000100000004X");
// The estimated start that an untouched order shows, written in the format estado() returns so
// that the two can be compared as text.
const QString Fecha0 = QStringLiteral("2026-01-15 08:30");

// Builds the key a list row carries: the type padded to four characters, the number, a blank and
// the complement, as in "  OT000100000002X 0".
QString clave(const QString &numero, const QString &complemento = QStringLiteral("0"))
{
    return QStringLiteral("  OT") + numero + QLatin1Char(' ') + complemento;
}

// Records what the commands open; `lanzaEn` names a call that fails once.
class Ventanas : public VentanasListaOT
{
public:
    QStringList llamadas;
    // Compared as a prefix, so "Origen" catches the call whatever arguments follow it.
    QString lanzaEn;
    QString tecnico = QStringLiteral("  12");

    // The call is noted before the throw, so a failed attempt counts in `llamadas`. Clearing
    // `lanzaEn` first is what lets a retry of the same call succeed.
    void anota(const QString &llamada)
    {
        llamadas << llamada;
        if (!lanzaEn.isEmpty() && llamada.startsWith(lanzaEn)) {
            lanzaEn.clear();
            throw std::runtime_error("ventana caida");
        }
    }
    void Cronograma(const QString &nroOT) override { anota("Cronograma " + nroOT); }
    void CronogramaAuto() override { anota("CronogramaAuto"); }
    void CambiarEstado(const QString &nroOT) override { anota("Estado " + nroOT); }
    void HistorialEstados(const QString &nroOT) override { anota("Historial " + nroOT); }
    void ImprimirOT(bool oficial, const QString &titulo) override
    {
        anota(QStringLiteral("ImprimirOT %1|%2").arg(oficial).arg(titulo));
    }
    void ImprimirSolicitud(
        const QString &clave, const QString &tc, bool oficial, const QString &titulo) override
    {
        anota(QStringLiteral("ImprimirSolicitud %1|%2|%3|%4")
                  .arg(clave, tc)
                  .arg(oficial)
                  .arg(titulo));
    }
    // The proposal is noted before it is overwritten, so the log shows what the command offered
    // and not the reply. The reply carries the letter in lower case; as the tests look for B with
    // its capital X in the database, the command has to raise it.
    bool Origen(DatosOrigen &d) override
    {
        anota("Origen " + d.cuenta + " " + d.sucursal + d.numero + d.letra);
        d.sucursal = B.left(4);
        d.numero = B.mid(4, 8);
        d.letra = B.right(1).toLower();
        return true;
    }
    // The reply uses the day-first short date that init() sets, so 20/02/2026 must be stored as
    // 2026-02-20.
    bool Fechas(QString &fecha, QString &hora) override
    {
        anota("Fechas " + fecha + " " + hora);
        fecha = QStringLiteral("20/02/2026");
        hora = QStringLiteral("10:15");
        return true;
    }
    void Entrega(const QString &programa, const QString &parametro) override
    {
        anota("Entrega " + programa + " " + parametro);
    }
    QString &TecnicoUsuario() override { return tecnico; }
    QString FiltroTecnicos() const override { return QStringLiteral("'   1', '   2'"); }
    // Only notes the call and leaves the list as it was, so rows of deleted orders are still there
    // after a command.
    void Recargar() override { anota("Recargar"); }
};

// The list as a load leaves it, with the origin column of each order.
void llenaLista(QTreeWidget &lista)
{
    lista.setColumnCount(ColumnasOT);
    // The order of these rows matters, because B is made current by its index 2. The blanks around
    // C's complement and the lower-case type in B's origin check that the commands cope with
    // untidy text: the latter must reach the print window as "NP  ".
    struct
    {
        QString clave;
        QString origen;
        bool tildada;
    } filas[] = {
        { QStringLiteral("  OT7"), QString(), true }, // a group header
        { clave(A), QStringLiteral("NP 000100000050X"), true },
        { clave(B), QStringLiteral("np 000100000051X"), false },
        { clave(C, QStringLiteral(" 0 ")), QString(), true },
        { clave(D), QString(), true },
    };
    for (const auto &f : filas) {
        auto *item = new QTreeWidgetItem(&lista);
        item->setText(ColOrden, f.clave.mid(4));
        item->setText(ColOrigen, f.origen);
        // The commands identify an order by this key and not by the visible text, which lacks the
        // type because mid(4) drops its four characters.
        item->setData(0, Qt::UserRole, f.clave);
        item->setCheckState(0, f.tildada ? Qt::Checked : Qt::Unchecked);
    }
    lista.setCurrentItem(lista.topLevelItem(2));
}

// One order as the commands leave it: finished flag, origin, estimated start.
QString estado(ClsBaseDatos &s, const QString &numero)
{
    // Reads the order straight from the table, so the result does not depend on the list. An
    // untouched order gives "0||2026-01-15 08:30", with nothing between the bars for its missing
    // origin, and a deleted one gives "borrada".
    const auto rs = s.AbrirRecordset("SELECT FINALIZADA, COMPROBANTEORIGEN, FECHAESTINICIO "
                                     "FROM V_MV_CPTE WHERE TC = 'OT' AND IDCOMPROBANTE = ?",
        { numero });
    if (rs.Eof())
        return QStringLiteral("borrada");
    return rs.Texto("FINALIZADA") + "|" + rs.Texto("COMPROBANTEORIGEN") + "|"
        + rs.Fecha("FECHAESTINICIO").toString("yyyy-MM-dd HH:mm");
}

// Keeps each message only up to its first carriage return, so the expected texts need just the
// opening line.
QStringList textos(const prueba::AvisosGuionados &a)
{
    QStringList r;
    for (const auto &m : a.mostrados)
        r << m.texto.section(QLatin1Char('\r'), 0, 0);
    return r;
}

const QString Confirma = QStringLiteral("Atencion, este proceso eliminará fisicamente las "
                                        "ordenes de trabajo marcadas con un tilde (solo si estan "
                                        "pendientes, no elimina las finalizadas o facturadas)");
const QString ConfirmaOrigen
    = QStringLiteral("Atencion, este proceso se utiliza para corregir el comprobante origen de "
                     "las OT Seleccionadas, (En el caso de OT generadas automaticamente por "
                     "cronograma)");
const QString ConfirmaFin = QStringLiteral(
    "Atencion, este proceso FINALIZA las ordenes de trabajo marcadas con un tilde");
const QString Fin = QStringLiteral("Proceso Finalizado");

} // namespace

// The despacho and errores tests seed a fresh database for each row, while the last two work on
// widgets alone. init() and cleanup() reset the session globals around all of them.
class TstComandosListaOT : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void despacho_data();
    void despacho();
    void errores_data();
    void errores();
    void invierteTildes();
    void soloBotonDerecho();

private:
    bool siembra(ClsBaseDatos &s);
    QTemporaryDir m_temporal;
};

void TstComandosListaOT::init()
{
    ModGlobal::ReiniciaProceso();
    // Dates are shown to and read from the operator in this format, so the date row of despacho
    // depends on it in both directions.
    ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
    ModGlobal::UnidadNegocio = QStringLiteral("   1");
    // The error dialog's log goes to the test's own folder.
    qputenv("TEMP", "x");
    qputenv("TMP", m_temporal.path().toUtf8());
}

// Seeds the states first and then orders A, B and C with one task each. D is left out on purpose:
// its ticked row has no order behind it and must be passed over silently.
bool TstComandosListaOT::siembra(ClsBaseDatos &s)
{
    if (!prueba::SiembraEstados(s))
        return false;
    for (const QString &n : { A, B, C }) {
        // The || stops at the first failure, so a task is added only to an order that was created.
        // A task result of 0 counts as a failure.
        prueba::Orden o;
        o.numero = n;
        if (!prueba::CreaOrden(s, o) || prueba::CreaTarea(s, n, "   1") == 0)
            return false;
    }
    return s.Ejecutar("UPDATE V_MV_CPTE SET FECHA = ? WHERE IDCOMPROBANTE = ?",
        { QDateTime(QDate(2025, 6, 1), QTime()), B });
}

// Each keyword, in any letter case, runs its command on the selected row or
// on the ticked rows (header and vanished orders skipped without a word);
// the commands that walk the ticked rows end with "Proceso Finalizado" and
// the reload, unless the operator said No.
void TstComandosListaOT::despacho_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("palabra");
    QTest::addColumn<QList<int>>("respuestas");
    QTest::addColumn<QStringList>("llamadas");
    QTest::addColumn<QStringList>("mensajes");
    QTest::addColumn<QStringList>("ordenes"); // A, B, C afterwards

    const QString intacta = "0||" + Fecha0;
    const QStringList intactas { intacta, intacta, intacta };
    const QList<int> si { vb::vbYes };
    // The texts are QString rather than plain literals because many rows join them with the order
    // constants.
    struct Caso
    {
        const char *nombre;
        QString palabra;
        QList<int> respuestas;
        QStringList llamadas;
        QStringList mensajes;
        QStringList ordenes;
    };
    // Deleting with Yes removes A and C, which are ticked, and spares B, which is only selected;
    // with No there is neither a closing message nor a reload. Changing the dates acts on B alone
    // and does not reload. "Imprimir" is the beginning of several keywords, so the last row shows
    // that a keyword must match as a whole.
    const Caso casos[] = {
        { "eliminar las tildadas", "EliminarOrdenes", si, { "Recargar" }, { Confirma, Fin },
            { "borrada", intacta, "borrada" } },
        { "eliminar sin confirmar", "eliminarordenes", { vb::vbNo }, {}, { Confirma }, intactas },
        { "finalizar las tildadas", "FINALIZARORDEN", si, { "Recargar" }, { ConfirmaFin, Fin },
            { "1||" + Fecha0, intacta, "1||" + Fecha0 } },
        { "origen propuesto por la seleccionada", "CambiarOrigen", si,
            { "Origen C0001 " + B, "Recargar" }, { ConfirmaOrigen, Fin },
            { "0|" + B + "|" + Fecha0, intacta, "0|" + B + "|" + Fecha0 } },
        { "fechas de la seleccionada", "CambiarFechas", {}, { "Fechas 15/01/2026 08:30" }, {},
            { intacta, "0||2026-02-20 10:15", intacta } },
        { "cronograma", "CambiarCronograma", {}, { "Cronograma " + B }, {}, intactas },
        { "estado", "cambiarestado", {}, { "Estado " + B }, {}, intactas },
        { "historial", "HistorialEstados", {}, { "Historial " + B }, {}, intactas },
        { "borrador", "ImprimirUnif", {}, { "ImprimirOT 0|BORRADOR DE OT" }, {}, intactas },
        { "oficial", "IMPRIMIROT", {}, { "ImprimirOT 1|" }, {}, intactas },
        { "solicitud", "ImprimirSolicitud", {},
            { "ImprimirSolicitud OT  " + B + "|OT|0|SOLICITUD DE TRABAJO Nº " }, {}, intactas },
        { "autorizacion del origen", "ImprimirTodo", {},
            { "ImprimirSolicitud NP  000100000051X||1|AUTORIZACIÓN DE TRABAJO Nº " }, {},
            intactas },
        { "nueva", "NuevaOrden", {},
            { "Entrega shell:V_MV_OT_TANU @ParametroAdicional=@Opcion:frmmvotrabajo|"
              "@NroComprobante=|" },
            {}, intactas },
        { "editar", "EditarOrden", {},
            { "Entrega shell:V_MV_OT_TANU @Opcion:frmmvotrabajo/modificacion|@NroComprobante" + B
                + " 0|" },
            {}, intactas },
        { "tarea diaria", "CargarTareasDiarias", {}, { "Entrega shell:V_MV_DIARIOS " + B + "012" },
            {}, intactas },
        { "menu cerrado", "", {}, {}, {}, intactas },
        { "palabra ajena", "Imprimir", {}, {}, {}, intactas },
    };
    for (const QString &motor : prueba::Motores()) {
        for (const Caso &c : casos) {
            QTest::addRow("%s %s", qPrintable(motor), c.nombre)
                << motor << c.palabra << c.respuestas << c.llamadas << c.mensajes << c.ordenes;
        }
    }
}

void TstComandosListaOT::despacho()
{
    QFETCH(QString, motor);
    QFETCH(QString, palabra);
    QFETCH(QList<int>, respuestas);
    QFETCH(QStringList, llamadas);
    QFETCH(QStringList, mensajes);
    QFETCH(QStringList, ordenes);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(siembra(s));

    // The command object works on the list and the windows it is given here. Both are declared
    // before it and so outlive it.
    QTreeWidget lista;
    llenaLista(lista);
    Ventanas ventanas;
    ComandosListaOT comandos(&lista, ventanas);
    prueba::AvisosGuionados avisos;
    for (int r : respuestas)
        avisos.respuestas << r;
    // Ejecuta() reports whether the keyword was one of its commands. A command the operator
    // declines still counts, as its question was shown, while the empty and the unknown keyword
    // give false.
    QCOMPARE(comandos.Ejecuta(palabra), !llamadas.isEmpty() || !mensajes.isEmpty());
    QCOMPARE(ventanas.llamadas, llamadas);
    QCOMPARE(textos(avisos), mensajes);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    QCOMPARE((QStringList { estado(s, A), estado(s, B), estado(s, C) }), ordenes);
    // The commands leave the ticks alone.
    QCOMPARE(ClavesTildadas(&lista).size(), 4);
}

// A failing step goes to the error dialog under the list's name: Retry runs
// it again, Ignore goes on with the reload, Abort ends the command there.
void TstComandosListaOT::errores_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QStringList>("llamadas");
    QTest::addColumn<QString>("origenDeA");
    // The proposal that the origin window receives: the account followed by the number of the
    // selected order, B.
    const QString origen = "Origen C0001 " + B;
    for (const QString &motor : prueba::Motores()) {
        // With Retry the call appears twice, since the failed attempt was noted too, and the
        // origin is then written. Ignore skips the change but still reloads, and Abort leaves only
        // the failed call.
        QTest::addRow("%s reintentar", qPrintable(motor))
            << motor << int(vb::vbRetry) << QStringList { origen, origen, "Recargar" } << B;
        QTest::addRow("%s ignorar", qPrintable(motor))
            << motor << int(vb::vbIgnore) << QStringList { origen, "Recargar" } << QString();
        QTest::addRow("%s abortar", qPrintable(motor))
            << motor << int(vb::vbAbort) << QStringList { origen } << QString();
    }
}

void TstComandosListaOT::errores()
{
    QFETCH(QString, motor);
    QFETCH(int, respuesta);
    QFETCH(QStringList, llamadas);
    QFETCH(QString, origenDeA);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(siembra(s));

    QTreeWidget lista;
    llenaLista(lista);
    Ventanas ventanas;
    ventanas.lanzaEn = QStringLiteral("Origen");
    ComandosListaOT comandos(&lista, ventanas);
    prueba::AvisosGuionados avisos;
    // The first Yes confirms the command and the row's answer goes to the error dialog. The last
    // Yes is there for a message that may follow.
    avisos.respuestas << vb::vbYes << respuesta << vb::vbYes;
    comandos.Ejecuta(QStringLiteral("CambiarOrigen"));
    QCOMPARE(ventanas.llamadas, llamadas);
    // Two orders receive the new origin, A and C. B is not ticked and D does not exist, so the
    // count is 2 after a retry and 0 otherwise.
    QCOMPARE(
        prueba::LeeEntero(s, "SELECT COUNT(*) FROM V_MV_CPTE WHERE COMPROBANTEORIGEN = ?", { B }),
        origenDeA.isEmpty() ? 0 : 2);
    // Message 0 is the confirmation, so the error dialog is message 1.
    const auto error = avisos.mostrados.at(1);
    QCOMPARE(error.texto, QStringLiteral("Ha ocurrido el Siguiente Error (50000) ventana caida"));
    QCOMPARE(error.botones, vb::vbAbortRetryIgnore | vb::vbCritical);
    QVERIFY2(error.titulo.contains("lvwDB"), qPrintable(error.titulo));
}

// "SeleccionarTodas" inverts the ticks: two of five ticked leave the other three.
void TstComandosListaOT::invierteTildes()
{
    QTreeWidget lista;
    for (int i = 0; i < 5; ++i) {
        auto *item = new QTreeWidgetItem(&lista, { QString::number(i) });
        // Ticks rows 1 and 3, so the inversion must leave 0, 2 and 4.
        item->setCheckState(0, i == 1 || i == 3 ? Qt::Checked : Qt::Unchecked);
    }
    lista.setCurrentItem(lista.topLevelItem(0));
    Ventanas ventanas;
    ComandosListaOT comandos(&lista, ventanas);
    prueba::AvisosGuionados avisos;
    // The keyword is given in lower case, which must work as well as the mixed-case form.
    QVERIFY(comandos.Ejecuta(QStringLiteral("seleccionartodas")));
    QList<int> tildadas;
    for (int i = 0; i < 5; ++i)
        if (lista.topLevelItem(i)->checkState(0) == Qt::Checked)
            tildadas << i;
    QCOMPARE(tildadas, (QList<int> { 0, 2, 4 }));
    // Inverting the ticks asks nothing and opens nothing, and it does not reload the list either,
    // as that would have been noted in `llamadas`.
    QVERIFY(avisos.mostrados.isEmpty());
    QVERIFY(ventanas.llamadas.isEmpty());
}

// The menu pops up only for the right button, and only over a list with a
// selected row; its keyword is emptied before each pop-up.
void TstComandosListaOT::soloBotonDerecho()
{
    QTreeWidget lista;
    Ventanas ventanas;
    ComandosListaOT comandos(&lista, ventanas);
    int menus = 0;
    // The function set here takes the place of the real pop-up, which would wait for the operator.
    // It holds references to locals of this test, so it has to be removed before the test returns.
    // A QVERIFY that fails inside it leaves only the lambda, though QtTest still marks the test as
    // failed.
    tarvisol::FrmMenus::EstableceFuncionEmergente([&](QMenu *menu, const QPoint &) {
        ++menus;
        QVERIFY(tarvisol::FrmMenus::Instancia().PRespuesta().isEmpty());
        QCOMPARE(menu->objectName(), QStringLiteral("MNU_EmergenteXII"));
        // Triggering the action by its text plays the operator's click, and the history call must
        // follow from it.
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("Ver Historial Estados"))
                a->trigger();
    });
    comandos.MouseUp(Qt::RightButton, {}); // an empty list
    QCOMPARE(menus, 0);
    auto *item = new QTreeWidgetItem(&lista);
    item->setData(0, Qt::UserRole, clave(A));
    lista.setCurrentItem(item);
    comandos.MouseUp(Qt::LeftButton, {});
    comandos.MouseUp(Qt::MiddleButton, {});
    QCOMPARE(menus, 0);
    // Plants a leftover keyword from an earlier choice. If it were not emptied before the pop-up,
    // closing the menu without choosing could run a deletion.
    tarvisol::FrmMenus::Instancia().setPRespuesta(QStringLiteral("EliminarOrdenes"));
    comandos.MouseUp(Qt::RightButton, {});
    // The second click checks the same for the keyword that the first choice has just left behind.
    comandos.MouseUp(Qt::RightButton, {});
    // Removes the replacement while `menus` and the other captured locals still exist.
    tarvisol::FrmMenus::EstableceFuncionEmergente({});
    QCOMPARE(menus, 2);
    QCOMPARE(ventanas.llamadas, (QStringList { "Historial " + A, "Historial " + A }));
}

// With Qt Widgets in use this macro creates a QApplication, which the tree widgets and menus of
// these tests need.
QTEST_MAIN(TstComandosListaOT)
#include "tst_comandoslistaot.moc"
