/*
 * Opens the main window on test databases and checks what it shows, what closing it stores and
 * what the next opening restores. The tests share one pattern: build a database, start a session
 * on it, add the master rows with CreaMaestros, script the answers to notices, then construct and
 * show frmMain. Settings come back through ModGlobal, either from the program's settings file or
 * from the configuration in the database, so the checks that follow a close read the same state as
 * the next window. The session is process-wide state, and is therefore reset around every data
 * row.
 */
#include "calendar/agenda/CalendarioAgenda.h"
#include "shared/FhOcx.h"
#include "mainwindow/frmMain.h"
#include "calendar/storage/providerSQLServer.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/core/ClsArchivoIni.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/BibliotecasCargadas.h"
#include "support/DuenoDetenido.h"
#include "support/ProcesoDePrueba.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include <optional>

using tarvisol::db::ClsBaseDatos;

namespace {

// Builds the text of a technician's list entry, which also serves as its key in the settings file.
// The code must come last and be four characters wide, padded on the left as in "  12", because
// Marcados cuts it off the end.
QString Entrada(const QString &nombre, const QString &codigo)
{
    return nombre + QString(50, QLatin1Char(' ')) + codigo;
}

// Tables of the ERP database that other parts of the program own.
void CreaMaestros(ClsBaseDatos &s, const QString &usuario)
{
    // A failed QVERIFY returns only from this helper, not from the test that called it. That is
    // why each caller looks at QTest::currentTestFailed() straight afterwards and gives up if it
    // is set.
    QVERIFY(prueba::CreaTecnicosYCajas(s));
    // The rows go in out of name order, so a list that starts with ANA shows that the window sorts
    // by name. BETO is the one tied to the session's user and has OCULTARCLIENTE set, which is
    // where the later expectations on TecnicoUsuario and OcultaCliente come from.
    QVERIFY(s.Ejecutar("INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE, USUARIOASOCIADO, "
                       "OCULTARCLIENTE) VALUES ('   3', 'CARLA', NULL, 0), "
                       "('   1', 'ANA', NULL, 0), ('  12', 'BETO', ?, 1)",
        { usuario }));
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, MUESTRAIMPORTEOT) "
                       "VALUES (?, 'RO286DA', 1)",
        { usuario }));
}

// The query must name its result column N. A query without rows gives -1, which cannot be confused
// with a real count of 0.
int Contar(ClsBaseDatos &s, const QString &sql, const QVariantList &v = {})
{
    auto rs = s.AbrirRecordset(sql, v);
    return rs.Eof() ? -1 : int(rs.Numero(QStringLiteral("N")));
}

// The pictures of the four priorities and the choices they stand in front
// of: the task filter's, the task editor's and the notices filter's.
struct ImagenPrioridad
{
    int prioridad;
    // Both strings are object names, looked up with findChild, so renaming a widget in the window
    // means changing its row here too.
    const char *imagen;
    const char *eleccion;
};
const ImagenPrioridad ImagenesPrioridad[] = {
    { 1, "Image9", "chkPri_Alta" },
    { 1, "Image10", "OptAlta" },
    { 1, "Image2", "chkPri1" },
    { 2, "Image8", "chkPri_Intermedia" },
    { 2, "Image11", "optIntermedia" },
    { 2, "Image3", "chkPri2" },
    { 3, "Image7", "chkPri_Baja" },
    { 3, "Image12", "OptBaja" },
    { 3, "Image4", "chkPri3" },
    { 4, "Image6", "chkPri_Finalizada" },
    { 4, "Image13", "OptFinalizada" },
    { 4, "Image5", "chkPri4" },
};

// The layout that holds a widget, searched from the window down.
QLayout *LayoutDe(QWidget *ventana, QWidget *w)
{
    // findChildren also returns nested layouts, while indexOf sees just a layout's direct items.
    // The layout returned is therefore the innermost one, the row in which the widget really
    // stands, and the result is null when no layout holds it.
    QList<QLayout *> pendientes = ventana->findChildren<QLayout *>();
    for (QLayout *l : pendientes)
        if (l->indexOf(w) >= 0)
            return l;
    return nullptr;
}

// Gives the four-character codes of the checked entries in list order, not in the order they were
// checked: with BETO and CARLA checked the result is "  12", "   3".
QStringList Marcados(const QListWidget *l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->checkState() == Qt::Checked)
            r << l->item(i)->text().right(4);
    return r;
}

} // namespace

class tst_frmMain : public QObject
{
    Q_OBJECT

private slots:
    // In test mode QStandardPaths answers with separate test locations, which keeps the user's own
    // settings and data out of the run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Qt Test calls init and cleanup around each data row, not once per test function, so every
    // row starts from a restarted process state without a settings file.
    void init() { prueba::ReiniciaProcesoVentanaSinIni(m_datos.path()); }
    // Runs after a failed row too, so a session left half way, or a UsuarioSesion changed by a
    // row, does not reach the next one.
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void abreYCierra_data() { prueba::motores_data(); }
    // The window opens on a new database with its tabs, status bar and lists,
    // creates today's slots once, and what closing stores the next open restores.
    void abreYCierra()
    {
        QFETCH(QString, motor);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        CreaMaestros(s, ModGlobal::UsuarioSesion);
        if (QTest::currentTestFailed())
            return;
        const QString archivo = QLatin1String(ModGlobal::ArchivoIniPrograma);
        // Marks BETO before the first opening, written as the Spanish word. Closing writes "True"
        // and "False" instead, and the second opening checks CARLA from such a "True", so reading
        // has to accept both forms.
        ModGlobal::ArchivoIni().GrabaValor(
            archivo, ModGlobal::ClaveMaquina, Entrada("BETO", "  12"), "Verdadero");
        // Records the notices shown and answers them with Yes, so no dialog stops the run. The end
        // of the test requires that none was shown.
        prueba::AvisosGuionados avisos;
        avisos.respuestaPorDefecto = tarvisol::vb::vbYes;

        const QString usuario = ModGlobal::UsuarioSesion;
        int filasAgenda = 0;
        {
            // The block destroys the first window before the second is built, so the second can
            // only know what was stored.
            frmMain w;
            w.show();
            QVERIFY(w.Cargado());
            QCOMPARE(w.windowTitle(), usuario);
            QVERIFY(w.Calendario()->ProveedorAbierto());
            QCOMPARE(w.Calendario()->m_eActiveDataProvider, 4);
            // The calendar on the AGENDA tab reads through the opened provider.
            auto *calendario = w.findChild<tarvisol::calendar::CalendarControl *>("CalendarControl");
            QVERIFY(calendario);
            QCOMPARE(calendario->DataProvider(),
                static_cast<tarvisol::calendar::CalendarDataProvider *>(w.Calendario()->Proveedor()));
            // The event goes on the first day the calendar shows, whatever today is, so it falls
            // within the visible range.
            const QDate dia = calendario->DaysShown().value(0);
            QVERIFY(s.Ejecutar("INSERT INTO CalendarEvents (Subject, StartDateTime, EndDateTime, "
                               "NombreAgenda) VALUES ('Visita', ?, ?, ?)",
                { QDateTime(dia, QTime(9, 0)), QDateTime(dia, QTime(10, 0)), usuario }));
            // The row was inserted directly in the table, so the calendar has to be told to read
            // again.
            calendario->Reload();
            QCOMPARE(calendario->Events().size(), 1);
            QCOMPARE(calendario->Events().at(0).Subject, QStringLiteral("Visita"));
            // The calendar toolbar's first four buttons choose the view.
            auto *toolbar4 = w.findChild<QToolBar *>("Toolbar4");
            QVERIFY(toolbar4);
            // For the buttons tried here the position in the toolbar equals the view number:
            // action 3 gives view 3 and action 0 gives view 0.
            toolbar4->actions().at(3)->trigger();
            QCOMPARE(calendario->ViewType(), 3);
            toolbar4->actions().at(0)->trigger();
            QCOMPARE(calendario->ViewType(), 0);
            QVERIFY(toolbar4->actions().at(0)->isChecked());

            QTabWidget *tabs = w.SSTabInforme();
            QCOMPARE(tabs->count(), 9);
            QCOMPARE(tabs->tabText(0), QStringLiteral("Ordenes de Trabajo"));
            QCOMPARE(tabs->tabText(8), QStringLiteral("AGENDA"));
            // All nine tabs exist and keep their index; the ones not in use are hidden rather than
            // removed. Code that selects a tab by number relies on this.
            QList<int> visibles;
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    visibles << i;
            QCOMPARE(visibles, (QList<int> { 0, 2, 4, 5, 8 }));
            QCOMPARE(tabs->currentIndex(), 0);

            // A missing panel yields a text of its own, so it cannot pass for the MENSAJE panel,
            // which is expected to exist and be empty.
            auto panel = [&](const char *clave) {
                auto *l = w.sbStatusBar()->findChild<QLabel *>(QLatin1String(clave));
                return l ? l->text() : QStringLiteral("<sin panel>");
            };
            QCOMPARE(panel("SERVER"), "Srv: " + s.Servidor);
            QCOMPARE(panel("USUARIO"), "Uid: " + s.Usuario);
            QCOMPARE(panel("BASEDEDATOS"), "Db: " + s.BaseDeDatos);
            QCOMPARE(panel("CAJA"), QStringLiteral("1 CAJA 1"));
            QCOMPARE(panel("VERSION"), QStringLiteral("V.1.0.0"));
            QCOMPARE(panel("MENSAJE"), QString());
            QCOMPARE(Contar(s, "SELECT COUNT(*) AS N FROM V_TA_CAJAS WHERE IDCAJAS = '   1'"), 1);

            auto *lstTecnicos = w.findChild<QListWidget *>("LstTecnicos");
            auto *lstTec = w.findChild<QListWidget *>("LstTec");
            QVERIFY(lstTecnicos && lstTec);
            QCOMPARE(lstTecnicos->count(), 3);
            QCOMPARE(lstTecnicos->item(0)->text(), Entrada("ANA", "   1"));
            QCOMPARE(Marcados(lstTecnicos), QStringList { "  12" });
            QCOMPARE(Marcados(lstTec), QStringList { "  12" });
            // FnTecnicos puts quotes around the code and keeps its padding, the form in which the
            // code is stored in the table.
            QCOMPARE(w.FnTecnicos(lstTecnicos), QStringLiteral("'  12'"));
            QCOMPARE(w.TecnicoUsuario, QStringLiteral("  12"));
            QVERIFY(w.OcultaCliente);
            QVERIFY(w.findChild<QLabel *>("LblTotal")->isVisibleTo(&w));
            QCOMPARE(w.findChild<QLineEdit *>("TxtFields_0")->text(), QStringLiteral("500"));
            QCOMPARE(ModGlobal::Cfg("HorarioAtencionDesde"), QStringLiteral("9:00"));

            // BETWEEN includes both ends, so midnight to 23:59:59 covers the slots of today and
            // leaves out midnight of tomorrow.
            const QDateTime hoy(QDate::currentDate(), QTime(0, 0));
            const QDateTime fin(QDate::currentDate(), QTime(23, 59, 59));
            QCOMPARE(Contar(s,
                         "SELECT COUNT(*) AS N FROM MV_AGENDA WHERE NOMBREAGENDA = 'QUILLON' "
                         "AND FECHA BETWEEN ? AND ?",
                         { hoy, fin }),
                48);
            // Kept for the second opening, which must find the same total: today's slots already
            // exist and may not be created twice.
            filasAgenda = Contar(s, "SELECT COUNT(*) AS N FROM MV_AGENDA");
            QCOMPARE(ModGlobal::AgendaActual, usuario);

            // What the user leaves behind.
            lstTec->item(2)->setCheckState(Qt::Checked);
            w.findChild<QCheckBox *>("ChkMostrar")->setChecked(true);
            w.findChild<QLineEdit *>("TxtFields_0")->setText("250");
            w.findChild<FhOcx *>("FhOcx1")->CargarPeriodo("Mes Actual", "", "");
            w.close();
        }

        QCOMPARE(ModGlobal::ArchivoIni().LeeValor(
                     archivo, ModGlobal::ClaveMaquina, Entrada("CARLA", "   3")),
            QStringLiteral("True"));
        // Unchecked technicians are written too, as "False", rather than left out of the file.
        QCOMPARE(ModGlobal::ArchivoIni().LeeValor(
                     archivo, ModGlobal::ClaveMaquina, Entrada("ANA", "   1")),
            QStringLiteral("False"));
        // Check boxes go to the database instead of the settings file, one row per form, user and
        // control, with '1' for checked.
        QCOMPARE(Contar(s,
                     "SELECT COUNT(*) AS N FROM TA_CONFIG_FORM WHERE FORMULARIO = 'frmMain' "
                     "AND USUARIO = ? AND NOMBRE = 'ChkMostrar' AND VALOR = '1'",
                     { usuario }),
            1);
        // Works out the current month's first and last day as dd/mm/yyyy. In February 2026 that
        // gives 01/02/2026 and 28/02/2026; the last day needs no padding, as it always has two
        // digits.
        const QDate hoy = QDate::currentDate();
        const QString desde
            = QStringLiteral("01/%1/%2").arg(hoy.month(), 2, 10, QLatin1Char('0')).arg(hoy.year());
        const QString hasta = QStringLiteral("%1/%2/%3")
                                  .arg(hoy.daysInMonth())
                                  .arg(hoy.month(), 2, 10, QLatin1Char('0'))
                                  .arg(hoy.year());
        QString periodo;
        // The stored value joins both dates with "@", and the period's name comes back through the
        // second argument.
        QCOMPARE(ModGlobal::Cfg("FILTROFECHA_" + s.Usuario, &periodo), desde + "@" + hasta);
        QCOMPARE(periodo, QStringLiteral("Mes Actual"));

        {
            frmMain w;
            w.show();
            QVERIFY(w.Cargado());
            QCOMPARE(Marcados(w.findChild<QListWidget *>("LstTecnicos")),
                (QStringList { "  12", "   3" }));
            QCOMPARE(
                Marcados(w.findChild<QListWidget *>("LstTec")), (QStringList { "  12", "   3" }));
            QVERIFY(w.findChild<QCheckBox *>("ChkMostrar")->isChecked());
            QCOMPARE(w.findChild<QLineEdit *>("TxtFields_0")->text(), QStringLiteral("250"));
            auto *fh = w.findChild<FhOcx *>("FhOcx1");
            QCOMPARE(fh->PeriodoSeleccionado, QStringLiteral("Mes Actual"));
            QCOMPARE(fh->txtFechas(0)->text(), desde);
            QCOMPARE(fh->txtFechas(1)->text(), hasta);
            QCOMPARE(Contar(s, "SELECT COUNT(*) AS N FROM MV_AGENDA"), filasAgenda);
            w.close();
        }
        // The message may be evaluated even when the check passes, so first() is only reached when
        // the list has an entry.
        QVERIFY2(avisos.mostrados.isEmpty(),
            qPrintable(avisos.mostrados.isEmpty() ? QString() : avisos.mostrados.first().texto));
    }

    void rangoDeFechasAlReiniciar_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("eleccion"); // "" the user chooses nothing
        QTest::addColumn<QString>("otroUsuario"); // the user changed to before choosing
        for (const QString &m : prueba::motores()) {
            // The row name tells the case apart in the test output; the two empty strings mean no
            // choice and no change of user.
            QTest::newRow(qPrintable(m + " sin elegir")) << m << QString() << QString();
            QTest::newRow(qPrintable(m + " el día de hoy"))
                << m << QStringLiteral("Fecha") << QString();
            QTest::newRow(qPrintable(m + " fechas tecleadas"))
                << m << QStringLiteral("01/02/2026") << QString();
            QTest::newRow(qPrintable(m + " tras cambiar de usuario"))
                << m << QStringLiteral("01/02/2026") << QStringLiteral("OTRO");
        }
    }
    // A restart shows the task range the user had: none when he never chose
    // one (not today's day, which hid every other task), or the one chosen.
    void rangoDeFechasAlReiniciar()
    {
        QFETCH(QString, motor);
        QFETCH(QString, eleccion);
        QFETCH(QString, otroUsuario);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        CreaMaestros(s, ModGlobal::UsuarioSesion);
        if (QTest::currentTestFailed())
            return;
        prueba::AvisosGuionados avisos;
        avisos.respuestaPorDefecto = tarvisol::vb::vbYes;
        QString desde;
        QString hasta;
        // The first pass makes the choice and closes; the second opens a new window and must show
        // the same range. The checks after the close run in both passes, so a restart in which
        // nothing is touched must also leave the stored range as it was.
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            frmMain w;
            w.show();
            QVERIFY(w.Cargado());
            auto *fh = w.findChild<FhOcx *>("FhOcx1");
            QVERIFY(fh);
            // The range is the current user's: after a change of user, his.
            if (vuelta == 0 && !otroUsuario.isEmpty())
                ModGlobal::UsuarioSesion = otroUsuario;
            if (vuelta == 0 && eleccion == QLatin1String("Fecha")) {
                // Selecting an entry from code does not emit activated(), which Qt reserves for
                // the user's own choice, so the signal is emitted here by hand for entry 0.
                emit fh->CmbComboFH()->activated(0);
            } else if (vuelta == 0 && !eleccion.isEmpty()) {
                // The date is typed key by key and confirmed with Return, so it takes the path of
                // user input instead of being set with setText.
                fh->txtFechas(0)->setFocus();
                QTest::keyClicks(fh->txtFechas(0), eleccion);
                QTest::keyClick(fh->txtFechas(0), Qt::Key_Return);
            }
            if (vuelta == 0) {
                // Taken from the control after the choice; the second pass compares these with the
                // texts of its date fields.
                desde = fh->Fh_Desde;
                hasta = fh->Fh_Hasta;
            } else {
                QCOMPARE(fh->txtFechas(0)->text(), desde);
                QCOMPARE(fh->txtFechas(1)->text(), hasta);
            }
            // The window must be closed before the settings are read, so that the check also
            // covers what closing writes.
            w.close();
            QString periodo;
            const QString clave = QStringLiteral("FILTROFECHA_");
            // The key is built from UsuarioSesion as it is now. In the row that changes user it
            // ends in OTRO, while the entry of the database's user must hold a single blank and
            // not the chosen range.
            const QString rango = ModGlobal::Cfg(clave + ModGlobal::UsuarioSesion, &periodo);
            if (!otroUsuario.isEmpty())
                QCOMPARE(ModGlobal::Cfg(clave + s.Usuario), QStringLiteral(" "));
            if (eleccion.isEmpty()) {
                QCOMPARE(rango, QString());
                QCOMPARE(periodo, QString());
            } else {
                QCOMPARE(rango, desde + QLatin1Char('@') + hasta);
            }
        }
        // Today's date is not known when the row is written, so it is parsed and compared as a
        // date; a typed date must come back exactly as typed.
        if (eleccion == QLatin1String("Fecha"))
            QCOMPARE(ModGlobal::LeeFechaTexto(desde).date(), QDate::currentDate());
        else if (!eleccion.isEmpty())
            QCOMPARE(desde, eleccion);
        else
            QVERIFY(desde.isEmpty() && hasta.isEmpty());
    }

    void sinCapasDeUsoOcasional_data() { prueba::motores_data(); }
    // A start that sends no mail and plays no sound loads neither the mail
    // transport nor the sound player, nor the libraries they bring.
    void sinCapasDeUsoOcasional()
    {
        QFETCH(QString, motor);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
        CreaMaestros(ModGlobal::BaseDatos(), ModGlobal::UsuarioSesion);
        if (QTest::currentTestFailed())
            return;
        prueba::AvisosGuionados avisos;
        avisos.respuestaPorDefecto = tarvisol::vb::vbYes;
        // Declared after the database and the notices, so it is destroyed before them and can
        // still use both while it goes away.
        frmMain w;
        w.show();
        QVERIFY(w.Cargado());
        // Lets work that the start left queued run first, since a library loaded from there would
        // count as well.
        QCoreApplication::processEvents();
        // The transport (libcurl) and the player (Qt Multimedia), and what
        // only they bring: the sound server's client and the codecs.
        for (const char *biblioteca :
            { "libcurl", "libQt6Multimedia", "libpulse", "libsndfile", "librtmp", "libssh2" })
            QVERIFY2(!prueba::BibliotecaCargada(biblioteca), biblioteca);
        w.close();
    }

    void columnasTrasCambioDePestana_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<bool>("cierraEnSeguida");
        QTest::addColumn<bool>("retenido"); // another program holds the file, stopped
        for (const QString &motor : prueba::motores()) {
            QTest::addRow("%s, guardadas al rato", qPrintable(motor)) << motor << false << false;
            QTest::addRow("%s, cerrada antes", qPrintable(motor)) << motor << true << false;
            QTest::addRow("%s, archivo retenido por otro programa", qPrintable(motor))
                << motor << false << true;
        }
    }
    // A width the user gave a column of the work orders' list reaches the
    // settings file after a change of tab, whether the window stays open or
    // is closed before the save's turn comes. While another program holds
    // the file (stopped), the window reads it as saved, its close waits for
    // that program no more than once, and tells the user once that the
    // changes were not saved.
    void columnasTrasCambioDePestana()
    {
        QFETCH(QString, motor);
        QFETCH(bool, cierraEnSeguida);
        QFETCH(bool, retenido);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
        CreaMaestros(ModGlobal::BaseDatos(), ModGlobal::UsuarioSesion);
        if (QTest::currentTestFailed())
            return;
        prueba::AvisosGuionados avisos;
        avisos.respuestaPorDefecto = tarvisol::vb::vbYes;
        const QString archivo = QLatin1String(ModGlobal::ArchivoIniPrograma);
        // Reads the settings file again on every call, which is what lets the wait further down
        // see the moment the width arrives.
        const auto ancho = [&] {
            return ModGlobal::ArchivoIni().LeeValor(
                archivo, QStringLiteral("LongDiario"), QStringLiteral("Asunto"));
        };
        const QString ruta = tarvisol::ClsArchivoIni::RutaDe(archivo);
        // Optional because only one kind of row needs the holder. It lives outside the window's
        // scope, so the lock is still held during the window's close and destruction.
        std::optional<prueba::DuenoDetenido> dueno;
        if (retenido) {
            // The lock is taken before the window exists, so each save the window tries finds the
            // file held.
            dueno.emplace(ruta + QStringLiteral(".lock"));
            QVERIFY(dueno->Tomado());
        }
        frmMain w;
        w.show();
        QVERIFY(w.Cargado());
        auto *lvwDB = w.findChild<QTreeWidget *>("lvwDB");
        QVERIFY(lvwDB);
        // The column is found by its heading, so the test does not depend on the order of the
        // columns.
        int columna = -1;
        for (int i = 0; i < lvwDB->columnCount(); ++i)
            if (lvwDB->headerItem()->text(i) == QLatin1String("Asunto"))
                columna = i;
        QVERIFY(columna >= 0);
        lvwDB->setColumnWidth(columna, 123);
        // The file keeps the width multiplied by 15, so 123 pixels are expected as "1845".
        const QString esperado = QString::number(123 * 15);
        // The new width must not be there beforehand, or the later comparison would pass without
        // any save.
        QVERIFY(ancho() != esperado);
        // The change of tab is what sets off the save; setting the width alone is not relied on.
        w.SSTabInforme()->setCurrentIndex(2);
        // In the row that closes at once there is no waiting: the value has to be there as soon as
        // close() returns. Otherwise QTRY_COMPARE runs the event loop until the delayed save has
        // had its turn.
        if (cierraEnSeguida)
            w.close();
        else
            QTRY_COMPARE(ancho(), esperado);
        QCOMPARE(ancho(), esperado);
        QElapsedTimer reloj;
        reloj.start();
        w.close();
        // In milliseconds, so the limit below is 4000. It matters in the held row, where this is
        // the window's first close; in the row that closed early the window is already closed.
        const qint64 cierre = reloj.elapsed();
        // Other notices may have been recorded too, so only those about unsaved changes are
        // counted.
        QStringList sinGrabar;
        for (const auto &m : std::as_const(avisos.mostrados))
            if (m.texto.contains(QLatin1String("No se guardaron los cambios")))
                sinGrabar << m.texto;
        if (!retenido) {
            QVERIFY2(sinGrabar.isEmpty(), qPrintable(sinGrabar.join('\n')));
            return;
        }
        // Its ten and more writes wait for the holder no more than the
        // window's first one did.
        QVERIFY2(cierre < 2 * 2000, qPrintable(QString::number(cierre)));
        // Several writes fail while the file is held, but the user is told once, not once per
        // write.
        QCOMPARE(sinGrabar.size(), 1);
        // The notice has to name the file and give the reason, so the user knows what to look for.
        QVERIFY2(sinGrabar.first().contains(ruta)
                && sinGrabar.first().contains(QLatin1String("otro programa")),
            qPrintable(sinGrabar.first()));
    }

    void imagenesDePrioridad_data()
    {
        QTest::addColumn<int>("prioridad");
        QTest::newRow("alta") << 1;
        QTest::newRow("intermedia") << 2;
        QTest::newRow("baja") << 3;
        QTest::newRow("otras") << 4;
    }
    // Each priority choice of the task filter, the task editor and the
    // notices filter shows its priority's picture just in front of it, the
    // same in the three places and unlike the other priorities' pictures.
    void imagenesDePrioridad()
    {
        QFETCH(int, prioridad);
        prueba::BaseDePrueba b(QStringLiteral("sqlite"));
        REQUIERE_BASE(b);
        QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
        CreaMaestros(ModGlobal::BaseDatos(), ModGlobal::UsuarioSesion);
        if (QTest::currentTestFailed())
            return;
        prueba::AvisosGuionados avisos;
        avisos.respuestaPorDefecto = tarvisol::vb::vbYes;
        frmMain w;
        w.show();
        QVERIFY(w.Cargado());
        // The pictures are compared as QImage because it compares pixel by pixel, which QPixmap
        // does not offer. A label that is not found gives a null image, and two null images are
        // equal, so the loop first makes sure that label and picture exist.
        const auto imagen = [&w](const char *nombre) {
            auto *l = w.findChild<QLabel *>(QLatin1String(nombre));
            return l ? l->pixmap().toImage() : QImage();
        };
        QImage propia;
        for (const ImagenPrioridad &i : ImagenesPrioridad) {
            if (i.prioridad != prioridad)
                continue;
            auto *etiqueta = w.findChild<QLabel *>(QLatin1String(i.imagen));
            auto *eleccion = w.findChild<QAbstractButton *>(QLatin1String(i.eleccion));
            QVERIFY2(etiqueta && eleccion, i.imagen);
            // The picture may arrive after the window is shown, so the check is repeated for a
            // while before it fails.
            QTRY_VERIFY2(!etiqueta->pixmap().isNull(), i.imagen);
            // Without scaled contents the label draws the picture at its own size instead of
            // stretching it.
            QVERIFY(!etiqueta->hasScaledContents());
            QLayout *fila = LayoutDe(&w, eleccion);
            QVERIFY2(fila, i.eleccion);
            QCOMPARE(fila->indexOf(etiqueta), fila->indexOf(eleccion) - 1);
            // The first picture of the priority becomes the reference for the rest: for priority
            // 1, Image9 is kept and Image10 and Image2 must equal it.
            if (propia.isNull())
                propia = imagen(i.imagen);
            QCOMPARE(imagen(i.imagen), propia);
        }
        // Compares the reference with the nine pictures of the other three priorities. A picture
        // missing there is caught by that priority's own row, not here.
        for (const ImagenPrioridad &i : ImagenesPrioridad)
            if (i.prioridad != prioridad)
                QVERIFY2(imagen(i.imagen) != propia, i.imagen);
        w.close();
    }

private:
    // One folder for the whole run, passed to each restart in init and deleted with the test
    // object.
    QTemporaryDir m_datos;
};

// Creates the QApplication that widgets need and runs the slots. The .moc file has to be included
// after it because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(tst_frmMain)
#include "tst_frmmain.moc"
