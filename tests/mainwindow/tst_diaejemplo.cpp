// A new user's day on the sample company, in the real main window: the task
// list with every date, one of two pending lines of an order finished from
// the list, its sibling edited and saved, a status changed, a task added,
// and a restart. Each step is checked against what is stored and saved as a
// picture to look at. Then, on the desktop's language the suite runs in
// (Spanish), the order list goes to the spreadsheet and by mail.

#include "mail/EnvioCorreo.h"
#include "mainwindow/frmMain.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "shared/FhOcx.h"
#include "support/AbridorDePrueba.h"
#include "support/AvisosGuionados.h"
#include "support/EmpresaEjemplo.h"
#include "support/LeeLibro.h"
#include "support/ProcesoDePrueba.h"
#include "support/ProgramaPorDefecto.h"
#include "support/ServidorSmtpDePrueba.h"
#include "support/VentanaModal.h"
#include "workorders/lists/ListaOrdenes.h"
#include "workorders/lifecycle/FrmStatusChange.h"
#include "tasks/editor/FrmCargaTareas.h"
#include "tasks/lists/ComandosListaTareas.h"
#include "tasks/lists/ListaTareas.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

using namespace tarvisol::tareas;

namespace {

const QString OT4 = QStringLiteral("000100000004X");

void captura(QWidget &w, const QString &nombre)
{
    const QString dir = QStringLiteral(TARVISOL_CAPTURAS);
    QDir().mkpath(dir);
    w.grab().save(dir + QStringLiteral("/dia-") + nombre + QStringLiteral(".png"));
}

// The row of the order's line with that description, or null.
QTreeWidgetItem *fila(QTreeWidget *lista, const QString &orden, const QString &descripcion)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        QTreeWidgetItem *f = lista->topLevelItem(i);
        if (f->text(ColOrden).startsWith(orden) && f->text(ColDescripcion) == descripcion)
            return f;
    }
    return nullptr;
}

QSet<QString> ids(const QTreeWidget *lista)
{
    QSet<QString> r;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        r.insert(lista->topLevelItem(i)->text(ColId));
    return r;
}

double numero(const QString &sql, const QVariantList &v = {})
{
    return ModGlobal::BaseDatos().AbrirRecordset(sql, v).Numero(QStringLiteral("N"));
}

// A button of the task toolbar, as a click on it.
void accion(frmMain &w, const char *nombre)
{
    auto *barra = w.findChild<QToolBar *>(QStringLiteral("TBarTareas"));
    QVERIFY(barra);
    for (QAction *a : barra->actions())
        if (a->objectName() == QLatin1String(nombre)) {
            a->trigger();
            return;
        }
    QFAIL(nombre);
}

// The sample company loaded into a new embedded database in `datos`, and the
// program's session opened on it.
void abreEmpresaEjemplo(const QTemporaryDir &datos)
{
    prueba::ReiniciaProcesoVentana(datos.path());
    const QString falta = prueba::AbreEmpresaEjemplo(datos.path());
    QVERIFY2(falta.isEmpty(), qPrintable(falta));
}

} // namespace

class TstDiaEjemplo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    void unDiaDeTrabajo();
    void ordenesALaPlanillaYPorCorreo();
};

void TstDiaEjemplo::unDiaDeTrabajo()
{
    QTemporaryDir datos;
    abreEmpresaEjemplo(datos);
    if (QTest::currentTestFailed())
        return;
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = tarvisol::vb::vbYes;

    QSet<QString> antesDeCerrar;
    {
        frmMain w;
        w.resize(1500, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.Cargado());
        w.SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
        QTRY_VERIFY(!w.ListaPendiente()); // the list is read after the paint
        auto *lista = w.findChild<QTreeWidget *>(QStringLiteral("LvwDiario"));
        auto *rango = w.findChild<FhOcx *>(QStringLiteral("FhOcx1"));
        auto *panel = w.findChild<FrmCargaTareas *>();
        auto *comandos = w.findChild<ComandosListaTareas *>();
        QVERIFY(lista && rango && panel && comandos);
        // Every date, the pending tasks.
        const int todo = rango->CmbComboFH()->findText(QStringLiteral("Todo"));
        rango->CmbComboFH()->setCurrentIndex(todo);
        emit rango->CmbComboFH()->activated(todo);
        w.findChild<QRadioButton *>(QStringLiteral("OptTareas_0"))->click();
        QTRY_VERIFY(fila(lista, OT4, QStringLiteral("CAPACITACIÓN AL CLIENTE")));
        captura(w, QStringLiteral("1-pendientes"));

        // Finish the training line of order 4 from the list's pop-up.
        lista->setCurrentItem(fila(lista, OT4, QStringLiteral("CAPACITACIÓN AL CLIENTE")));
        avisos.textos.enqueue(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QVERIFY(comandos->Ejecuta(QStringLiteral("FinalizarTarea")));
        QVERIFY(!fila(lista, OT4, QStringLiteral("CAPACITACIÓN AL CLIENTE")));
        QCOMPARE(numero("SELECT FINALIZADA AS N FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { OT4 }),
            0.0);
        captura(w, QStringLiteral("2-finalizada-una"));

        // Its sibling shows its own status; an observation saved with F2
        // finishes nothing and records its status again, as every save does.
        QTreeWidgetItem *mantenimiento
            = fila(lista, OT4, QStringLiteral("MANTENIMIENTO PREVENTIVO"));
        QVERIFY(mantenimiento);
        QString id = mantenimiento->text(ColId);
        QVERIFY(mantenimiento->text(ColEstado).startsWith(QStringLiteral("2 ")));
        lista->setCurrentItem(mantenimiento);
        w.CargarTarea(id);
        QCOMPARE(panel->Caja(QStringLiteral("CodigoEstado"))->text().trimmed(), QStringLiteral("2"));
        panel->findChild<QTextEdit *>(QStringLiteral("rtxtFields"))
            ->setPlainText(QStringLiteral("Tablero revisado, falta cambiar dos térmicas."));
        const double movimientos = numero("SELECT COUNT(*) AS N FROM V_MV_STATUS");
        const int avisosAntes = avisos.mostrados.size();
        accion(w, "Guardar");
        QCOMPARE(avisos.mostrados.size(), avisosAntes);
        QCOMPARE(numero("SELECT COUNT(*) AS N FROM V_MV_STATUS"), movimientos + 1);
        QCOMPARE(numero("SELECT FINALIZADA AS N FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { OT4 }),
            0.0);
        QCOMPARE(numero("SELECT COUNT(*) AS N FROM V_MV_CPTETAREAS WHERE ID = ? AND "
                        "FECHAREALFIN IS NULL",
                     { id.toLongLong() }),
            1.0);
        mantenimiento = fila(lista, OT4, QStringLiteral("MANTENIMIENTO PREVENTIVO"));
        QVERIFY(mantenimiento);
        QVERIFY(mantenimiento->text(ColAdicional).contains(QStringLiteral("térmicas")));
        QCOMPARE(mantenimiento->text(ColInicio).size(), 19);
        captura(w, QStringLiteral("3-guardada-hermana"));

        // A status change from the editor: the visit of order 5 starts.
        QTreeWidgetItem *visita
            = fila(lista, QStringLiteral("000100000005X"), QStringLiteral("VISITA TÉCNICA"));
        QVERIFY(visita);
        id = visita->text(ColId);
        lista->setCurrentItem(visita);
        w.CargarTarea(id);
        panel->Caja(QStringLiteral("CodigoEstado"))->setText(QStringLiteral("2"));
        accion(w, "Guardar");
        visita = fila(lista, QStringLiteral("000100000005X"), QStringLiteral("VISITA TÉCNICA"));
        QVERIFY(visita);
        QVERIFY(visita->text(ColEstado).startsWith(QStringLiteral("2 ")));
        QCOMPARE(numero("SELECT COUNT(*) AS N FROM V_MV_STATUS"), movimientos + 2);
        captura(w, QStringLiteral("4-estado"));

        // The same line from the status window of the list's pop-up: the
        // change made for the task shows on its line once the list reloads.
        lista->setCurrentItem(visita);
        prueba::alAparecer<tarvisol::ciclo::FrmStatusChange>([&](tarvisol::ciclo::FrmStatusChange *v) {
            v->findChild<QLineEdit *>(QStringLiteral("txtIdStatus"))->setText(QStringLiteral("1"));
            v->findChild<QPushButton *>(QStringLiteral("cmdGuardar"))->click();
            v->close();
        });
        QVERIFY(comandos->Ejecuta(QStringLiteral("CambiarEstado")));
        visita = fila(lista, QStringLiteral("000100000005X"), QStringLiteral("VISITA TÉCNICA"));
        QVERIFY(visita);
        QVERIFY2(visita->text(ColEstado).startsWith(QStringLiteral("1 ")),
            qPrintable(visita->text(ColEstado)));
        QCOMPARE(numero("SELECT COUNT(*) AS N FROM V_MV_STATUS"), movimientos + 3);

        // A new task on the generic order appears at once.
        accion(w, "Nuevo");
        QCOMPARE(panel->Caja(QStringLiteral("NUMERO"))->text(), QStringLiteral("00000000"));
        panel->Caja(QStringLiteral("IdTarea"))->setText(QStringLiteral("6"));
        panel->Caja(QStringLiteral("Descripcion"))->setText(QStringLiteral("LLAMADA A PROVEEDOR"));
        accion(w, "Guardar");
        QVERIFY2(fila(lista, QStringLiteral("999000000000X"), QStringLiteral("LLAMADA A PROVEEDOR")),
            qPrintable(avisos.mostrados.isEmpty() ? QString() : avisos.mostrados.last().texto));
        captura(w, QStringLiteral("5-nueva"));
        antesDeCerrar = ids(lista);
        w.close();
    }

    // The next start lists the same tasks.
    {
        frmMain w;
        w.resize(1500, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
        QTRY_VERIFY(!w.ListaPendiente()); // the list is read after the paint
        auto *lista = w.findChild<QTreeWidget *>(QStringLiteral("LvwDiario"));
        QTRY_COMPARE(ids(lista), antesDeCerrar);
        captura(w, QStringLiteral("6-reinicio"));
        w.close();
    }
}

// The order list exported to the spreadsheet is one the spreadsheet reads
// back as the list shows it: every date a date, every amount a number, and
// no number a strict reader refuses. Mailed, the workbook arrives under its
// name with accents, in a message dated as every mail reader reads it.
void TstDiaEjemplo::ordenesALaPlanillaYPorCorreo()
{
    QTemporaryDir datos;
    abreEmpresaEjemplo(datos);
    if (QTest::currentTestFailed())
        return;
    // The sample's orders carry no amount: one gets one with decimals.
    QVERIFY(ModGlobal::BaseDatos().Ejecutar(
        QStringLiteral("UPDATE V_MV_CPTE SET IMPORTE = ? WHERE TC = 'OT' AND IDCOMPROBANTE = ?"),
        { 5734.5, QStringLiteral("000100000003X") }));
    prueba::AvisosGuionados avisos;
    QTemporaryDir temporal;
    const QByteArray antes = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporal.path()));
    prueba::Abridor abridor;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &abridor, "abre");
    QString libro;
    QList<QStringList> filas; // the list's rows: order, start, amount
    QStringList titulos; // their captions
    {
        prueba::ProgramaPorDefecto escritorio(prueba::ProgramaPorDefecto::Exportaciones());
        frmMain w;
        w.resize(1500, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.SSTabInforme()->setCurrentIndex(frmMain::TabOrdenes);
        auto *lista = w.findChild<QTreeWidget *>(QStringLiteral("lvwDB"));
        QVERIFY(lista);
        QTRY_VERIFY(lista->topLevelItemCount() > 0);
        namespace ot = tarvisol::ordenes;
        const QList<int> columnas { ot::ColOrden, ot::ColFechaInicio, ot::ColImporte };
        for (int c : columnas)
            titulos << lista->headerItem()->text(c);
        for (int i = 0; i < lista->topLevelItemCount(); ++i) {
            QStringList fila;
            for (int c : columnas)
                fila << lista->topLevelItem(i)->text(c);
            filas << fila;
        }
        for (QAction *a : w.findChild<QToolBar *>(QStringLiteral("Toolbar1"))->actions()) {
            if (a->objectName() == QLatin1String("EXCEL"))
                a->trigger();
        }
        QCOMPARE(abridor.abiertos.size(), 1);
        libro = abridor.abiertos.first().toLocalFile();
        w.close();
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    qputenv("TMPDIR", antes);
    QVERIFY(avisos.mostrados.isEmpty());

    QCOMPARE(prueba::NumerosRechazados(libro), QStringList());
    const QMap<QString, prueba::CeldaLibro> celdas = prueba::LeeHoja(libro);
    // The sheet's column of each caption, and its row of each order.
    QMap<QString, QString> columnaDe;
    QMap<QString, int> filaDe;
    static const QRegularExpression referencia(QStringLiteral("^([A-Z]+)(\\d+)$"));
    for (auto it = celdas.cbegin(); it != celdas.cend(); ++it) {
        const auto m = referencia.match(it.key());
        if (titulos.contains(it->valor) && !columnaDe.contains(it->valor))
            columnaDe.insert(it->valor, m.captured(1));
        for (const QStringList &f : std::as_const(filas)) {
            if (it->valor == f.at(0).trimmed())
                filaDe.insert(it->valor, m.captured(2).toInt());
        }
    }
    QCOMPARE(columnaDe.size(), titulos.size());
    int fechas = 0;
    int importes = 0;
    for (const QStringList &f : std::as_const(filas)) {
        const QString orden = f.at(0).trimmed();
        QVERIFY2(filaDe.contains(orden), qPrintable(orden));
        const auto celda = [&](int k) {
            return celdas.value(
                columnaDe.value(titulos.at(k)) + QString::number(filaDe.value(orden)));
        };
        if (!f.at(1).isEmpty()) {
            const QDateTime inicio = ModGlobal::LeeFechaTexto(f.at(1));
            QVERIFY2(inicio.isValid(), qPrintable(f.at(1)));
            QVERIFY2(prueba::EsFechaDeLibro(celda(1), inicio),
                qPrintable(f.at(1) + QStringLiteral(" / ") + celda(1).valor));
            ++fechas;
        }
        const std::optional<QString> importe = ModGlobal::LeeDecimalTecleado(f.at(2));
        if (importe && importe->toDouble() != 0) {
            QCOMPARE(celda(2).numero(), importe->toDouble());
            ++importes;
        }
    }
    QVERIFY(fechas > 0);
    QCOMPARE(importes, 1);

    // The workbook by mail, under a name of its own.
    const QString adjunto
        = temporal.filePath(QStringLiteral("Órdenes de señalización año 2026.xlsx"));
    QVERIFY(QFile::copy(libro, adjunto));
    prueba::ServidorSmtp::Opciones o;
    o.sinLogin = true;
    prueba::ServidorSmtp servidor(o);
    tarvisol::correo::CuentaSmtp cuenta;
    cuenta.servidor = QStringLiteral("127.0.0.1");
    cuenta.puerto = servidor.puerto();
    cuenta.seguridad = tarvisol::correo::Seguridad::Ninguna;
    tarvisol::correo::DatosEnvio envio;
    envio.de = QStringLiteral("Añil Servicios<ana@example.com>");
    envio.usuarioCorreo = QStringLiteral("ana@example.com");
    envio.para = QStringLiteral("juan@example.com");
    envio.asunto = QStringLiteral("Órdenes del mes");
    envio.mensaje = QStringLiteral("Adjunto el listado.");
    envio.envioManual = true;
    envio.adjuntos = adjunto;
    const QDateTime enviado = QDateTime::currentDateTime();
    const tarvisol::correo::ResultadoEnvios r = tarvisol::correo::EnviaATodos(cuenta, envio,
        [](const QString &, const tarvisol::correo::ResultadoEnvio &) { return false; });
    QVERIFY2(r.noEnviados.isEmpty(), qPrintable(r.noEnviados.join(QLatin1Char('\n'))));
    QTRY_COMPARE_WITH_TIMEOUT(servidor.sesiones().size(), 1, 60000);
    const QByteArray mensaje = servidor.sesiones().first().mensajes.value(0);
    const QByteArray fecha = prueba::EncabezadoMime(mensaje, "Date");
    const QDateTime leida = prueba::FechaDeCorreo(fecha);
    QVERIFY2(leida.isValid() && qAbs(enviado.secsTo(leida)) < 120, fecha.constData());
    bool llego = false;
    for (const prueba::ParteMime &p : prueba::PartesMime(mensaje)) {
        if (prueba::NombreDeArchivoMime(p.disposicion) != QFileInfo(adjunto).fileName())
            continue;
        QFile f(adjunto);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(p.cuerpo, f.readAll());
        llego = true;
    }
    QVERIFY2(llego, mensaje.left(4000).constData());
}

QTEST_MAIN(TstDiaEjemplo)
#include "tst_diaejemplo.moc"
