/*
 * Drives the dialog that picks where the calendar is stored, using its own widgets, and checks
 * both what it reports and what reaches the settings file. A typical test opens the dialog on one
 * type, clicks another through Opcion(), types in the single text box that the types share and
 * leaves by a button. Results are then read from the dialog's members or back from the file. The
 * settings file and two process-wide folders are shared state, so init() resets them before each
 * test.
 */
#include "calendar/storage/FrmEtiquetas.h"
#include "calendar/storage/OpcionesCalendario.h"
#include "calendar/storage/frmCalendarDataChooser.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/DiscoQueFalla.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvisol::calendar;
using Chooser = frmCalendarDataChooser;

namespace {

// The widgets are found by object name, so renaming one in the dialog makes findChild return null
// here and the tests crash instead of failing a check.
QLineEdit *caja(Chooser &d)
{
    return d.findChild<QLineEdit *>(QStringLiteral("txtConnectionStr"));
}

QPushButton *boton(Chooser &d, const char *nombre)
{
    return d.findChild<QPushButton *>(QLatin1String(nombre));
}

} // namespace

class TstCalendarDataChooser : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every data row too, so no row sees texts saved by the one before.
    void init()
    {
        QFile::remove(ArchivoOpcionesCalendario());
        ModGlobal::CarpetaPrograma = QStringLiteral("/opt/tarvisol/");
        // The data folder differs from the program folder above, so a path built from the wrong
        // one fails the comparison in textosDeConexion.
        tarvisol::db::ClsBaseDatos::setCarpetaDatos(
            QStringLiteral("/home/ana/.local/share/tarvisol"));
    }
    void cleanupTestCase() { tarvisol::db::ClsBaseDatos::setCarpetaDatos(QString()); }
    void defectosYTextos();
    void textosDeConexion_data();
    void textosDeConexion();
    void sinLinux_data();
    void sinLinux();
    void cancelar_data();
    void cancelar();
    void opcionesQueFallan_data();
    void opcionesQueFallan();
};

// A first opening shows each type's default; texts typed for several types
// are all kept while switching and all saved by OK, without passwords; the
// next opening shows them again.
void TstCalendarDataChooser::defectosYTextos()
{
    {
        Chooser d(Chooser::SQLServer);
        QVERIFY(d.Opcion(Chooser::SQLServer)->isChecked());
        // Ordered by type number: type 1 is at index 0 and type 5 at index 4. Type 3, the mail
        // client, has no text of its own.
        const QStringList defectos { QStringLiteral("events.xml"), QStringLiteral("events.mdb"),
            QString(), QStringLiteral("DSN=Calendar_SQLServer"),
            QStringLiteral("DSN=Calendar_MySQL") };
        for (int tipo = 1; tipo <= 5; ++tipo) {
            d.Opcion(tipo)->click();
            QCOMPARE(caja(d)->text(), defectos.at(tipo - 1));
        }
        // The loop ended on type 5, so this text belongs to MySQL.
        caja(d)->setText(QStringLiteral("Server=db01;Database=agenda;Uid=ana;Pwd=secreta"));
        d.Opcion(Chooser::Memoria)->click();
        caja(d)->setText(QStringLiteral("propio.xml"));
        d.Opcion(Chooser::MySQL)->click();
        // The password is still there on coming back: switching types keeps the text as typed, and
        // only the results of OK lack the Pwd part.
        QCOMPARE(caja(d)->text(), QStringLiteral("Server=db01;Database=agenda;Uid=ana;Pwd=secreta"));
        d.show();
        // sinLinux saves its picture in this folder without creating it; Qt Test runs the slots in
        // the order declared, so this test comes first.
        QVERIFY(QDir().mkpath(QStringLiteral(TARVISOL_CAPTURAS)));
        QVERIFY(d.grab().save(QStringLiteral(TARVISOL_CAPTURAS "/proveedor.png")));
        boton(d, "btnOK")->click();
        QVERIFY(!d.Cancelled);
        QCOMPARE(d.ProviderType(), 5);
        QCOMPARE(d.ConnectionString(),
            QStringLiteral("Provider=Custom;Server=db01;Database=agenda;Uid=ana"));
    }
    QSettings o(ArchivoOpcionesCalendario(), QSettings::IniFormat);
    QCOMPARE(o.value(QStringLiteral("Provider/Active")).toString(), QStringLiteral("5"));
    // The file keeps the bare text; the "Provider=Custom;" in front belongs only to
    // ConnectionString().
    QCOMPARE(o.value(QStringLiteral("Provider/ActivePath")).toString(),
        QStringLiteral("Server=db01;Database=agenda;Uid=ana"));
    // Nobody typed a text for SQL Server: a default that was only shown is saved as well.
    QCOMPARE(o.value(QStringLiteral("Provider/SQLServer")).toString(),
        QStringLiteral("DSN=Calendar_SQLServer"));
    // The type passed in decides what is shown, not the saved Provider/Active, which is 5 at this
    // point.
    Chooser otra(Chooser::Memoria);
    QCOMPARE(caja(otra)->text(), QStringLiteral("propio.xml"));
    otra.Opcion(Chooser::MySQL)->click();
    QCOMPARE(caja(otra)->text(), QStringLiteral("Server=db01;Database=agenda;Uid=ana"));
}

void TstCalendarDataChooser::textosDeConexion_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("conexion");
    QTest::newRow("a calendar file named alone lies in the user's data folder")
        << 1 << "events.xml"
        << "Provider=XML;Data Source='/home/ana/.local/share/tarvisol/events.xml';"
           "Encoding=iso-8859-1;";
    QTest::newRow("a calendar file with its whole path stays where it is")
        << 1 << "/srv/agenda/events.xml"
        << "Provider=XML;Data Source='/srv/agenda/events.xml';Encoding=iso-8859-1;";
    QTest::newRow("the program's own storage")
        << 4 << "DSN=tarvisol" << "Provider=Custom;DSN=tarvisol";
    QTest::newRow("MySQL") << 5 << "DSN=Calendar_MySQL" << "Provider=Custom;DSN=Calendar_MySQL";
    QTest::newRow("the mail client ignores the box") << 3 << "algo" << "Provider=MAPI;";
    QTest::newRow("no type") << 0 << "algo" << "";
}

// The connection text of each type.
void TstCalendarDataChooser::textosDeConexion()
{
    QFETCH(int, tipo);
    QFETCH(QString, texto);
    Chooser d(tipo);
    caja(d)->setText(texto);
    // Called directly instead of through OK, because OK is disabled for type 3 and its row could
    // not be checked otherwise.
    d.StoreConnectionText();
    QTEST(d.ConnectionString(), "conexion");
    QCOMPARE(d.ProviderType(), tipo);
}

void TstCalendarDataChooser::sinLinux_data()
{
    QTest::addColumn<int>("tipo");
    QTest::newRow("desktop database file") << 2;
    QTest::newRow("mail client's calendar") << 3;
}

// A type without a Linux form is told when picked and cannot be chosen;
// picking another one lets OK work again.
void TstCalendarDataChooser::sinLinux()
{
    QFETCH(int, tipo);
    Chooser d(Chooser::SQLServer);
    // A child of a hidden window is never visible, so without this the first check on the note
    // would prove nothing and the later one would fail.
    d.show();
    auto *nota = d.findChild<QLabel *>(QStringLiteral("LblNoDisponible"));
    QVERIFY(!nota->isVisible());
    d.Opcion(tipo)->click();
    QVERIFY(nota->isVisible());
    QVERIFY(nota->text().startsWith(QLatin1String("No disponible en Linux")));
    QVERIFY(!boton(d, "btnOK")->isEnabled());
    if (tipo == 2) {
        QVERIFY(d.grab().save(QStringLiteral(TARVISOL_CAPTURAS "/proveedor-sin-linux.png")));
    }
    d.Opcion(Chooser::MySQL)->click();
    QVERIFY(!nota->isVisible());
    QVERIFY(boton(d, "btnOK")->isEnabled());
}

void TstCalendarDataChooser::cancelar_data()
{
    QTest::addColumn<QString>("como");
    QTest::newRow("Cancel") << "boton";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("the close box") << "cierre";
}

// However the dialog is left without OK, it is cancelled and saves nothing.
void TstCalendarDataChooser::cancelar()
{
    QFETCH(QString, como);
    Chooser d(Chooser::MySQL);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Typing a text gives the dialog something to lose; init() removed the file, so a
    // Provider/MySQL key found at the end could only come from here.
    caja(d)->setText(QStringLiteral("DSN=Otra"));
    if (como == QLatin1String("boton"))
        boton(d, "btnCancel")->click();
    else if (como == QLatin1String("esc"))
        QTest::keyClick(caja(d), Qt::Key_Escape);
    else
        d.close();
    QVERIFY(d.Cancelled);
    QVERIFY(!LeeOpcionesCalendario()->contains(QStringLiteral("Provider/MySQL")));
}

void TstCalendarDataChooser::opcionesQueFallan_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("una carpeta en lugar del archivo") << "carpeta";
    QTest::newRow("carpeta de solo lectura") << "soloLectura";
    QTest::newRow("disco lleno") << "lleno";
}

// The calendar's settings file that cannot be read gives the defaults and
// is never written over; one whose write fails stays as it was. The store
// chosen and the labels kept meet it: the user is told once, naming the
// file.
void TstCalendarDataChooser::opcionesQueFallan()
{
    QFETCH(QString, caso);
    QTemporaryDir ajustes;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ajustes.path());
    // Declared after the temporary folder, so it runs first on leaving: the settings path is
    // restored before the folder is deleted, even when a check fails.
    const auto vuelve = qScopeGuard([] {
        QSettings::setPath(
            QSettings::NativeFormat, QSettings::UserScope, qEnvironmentVariable("XDG_CONFIG_HOME"));
    });
    {
        // This first save, on a working disk, leaves a file with known contents for the failures
        // below to act on.
        Chooser d(Chooser::SQLServer);
        d.Opcion(Chooser::MySQL)->click();
        caja(d)->setText(QStringLiteral("Server=db01"));
        boton(d, "btnOK")->click();
    }
    const QString ruta = ArchivoOpcionesCalendario();
    const auto bytes = [&ruta] {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray antes = bytes();
    // bytes() gives an empty array when the file cannot be opened; this check keeps two failed
    // reads from passing as equal at the end.
    QVERIFY(antes.contains("db01"));
    // Lives until the end of the test, so the disk failure covers the dialog, the labels and the
    // final check; the folder case leaves it empty.
    std::optional<prueba::DiscoQueFalla> disco;
    // A folder with the file's name cannot be read as a file, which forces the reading failure.
    if (caso == QLatin1String("carpeta")) {
        QVERIFY(QFile::remove(ruta));
        QVERIFY(QDir().mkdir(ruta));
    } else {
        disco.emplace(QFileInfo(ruta).absolutePath(),
            caso == QLatin1String("lleno") ? prueba::FallaDeDisco::DiscoLleno
                                           : prueba::FallaDeDisco::SoloLectura);
        // Where the failure cannot be set up on this machine, the row is skipped with the reason.
        if (!disco->Activa())
            QSKIP(qPrintable(disco->Motivo()));
    }

    prueba::AvisosGuionados avisos;
    {
        Chooser d(Chooser::SQLServer);
        d.Opcion(Chooser::MySQL)->click();
        // The disk cases block writing only, so the saved db01 is still read; the folder case
        // falls back to the default.
        QCOMPARE(caja(d)->text(),
            caso == QLatin1String("carpeta") ? QStringLiteral("DSN=Calendar_MySQL")
                                             : QStringLiteral("Server=db01"));
        caja(d)->setText(QStringLiteral("Server=db02"));
        boton(d, "btnOK")->click();
    }
    // A second writer of the same file: its failure must add no message, so the count below stays
    // at 1.
    GrabaEtiquetas({ { 40, QStringLiteral("Urgente"), QColor(Qt::red) } });

    QCOMPARE(avisos.mostrados.size(), 1);
    const QString aviso = avisos.mostrados.first().texto;
    QVERIFY2(aviso.contains(QDir::toNativeSeparators(ruta)), qPrintable(aviso));
    QVERIFY2(aviso.startsWith(caso == QLatin1String("carpeta")
                     ? QLatin1String("No se pudo leer el archivo de opciones del calendario")
                     : QLatin1String("No se guardaron las opciones del calendario")),
        qPrintable(aviso));
    // The folder must still be a folder, and in the disk cases the file must hold db01 byte for
    // byte, with no trace of db02.
    if (caso == QLatin1String("carpeta"))
        QVERIFY(QFileInfo(ruta).isDir());
    else
        QCOMPARE(bytes(), antes);
}

QTEST_MAIN(TstCalendarDataChooser)
#include "tst_calendardatachooser.moc"
