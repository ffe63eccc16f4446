// The prints the user sends to a file from the print dialogs ("Imprimir a
// archivo (PDF)"), walked on a full disk, in a folder that takes no file and
// over a file marked read-only: each prints a file once, then again while
// the write fails. The second print is told (in a box or in what the print
// hands its caller, naming the file), claims no pages, and the file the
// first one wrote stays whole with no new file beside it; once the cause is
// gone the same print is made, and its text reads back.

#include "calendar/agenda/ImpresionCalendario.h"
#include "platform/calendar/CalendarControl.h"
#include "printing/PrintRichText.h"
#include "printing/reportes/MotorReportes.h"
#include "support/AvisosGuionados.h"
#include "support/DiscoQueFalla.h"
#include "support/TextoDePdf.h"
#include "support/VentanaModal.h"
#include "tasks/analysis/GraficoTorta.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarvisol;
using prueba::FallaDeDisco;

namespace {

// What a print gave: whether it claimed to be made, and what it told its
// caller (a box is recorded apart).
struct Impreso
{
    bool hecho = false;
    QString dicho;
};

// A print to the file `ruta` whose text holds "Impresión n".
struct Impresion
{
    const char *nombre;
    // Made through the print dialog, which refuses itself a file it sees it
    // cannot write: only what it cannot see reaches the print.
    bool porDialogo;
    std::function<Impreso(const QString &ruta, int n, prueba::AvisosGuionados &avisos)> imprime;
};

QString marca(int n)
{
    return QStringLiteral("Impresión %1").arg(n);
}

// A printer set to the file as the print dialog leaves it.
void aArchivo(QPrinter &impresora, const QString &ruta)
{
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(ruta);
}

// Prints from the preview window that `abre` opens modally, as its print
// button does: a printer set to the file.
Impreso desdeVistaPrevia(
    const QString &ruta, prueba::AvisosGuionados &avisos, const std::function<void()> &abre)
{
    const qsizetype antes = avisos.mostrados.size();
    bool vista = false;
    prueba::alAparecer<QPrintPreviewDialog>([&](QPrintPreviewDialog *d) {
        vista = true;
        QPrinter impresora(QPrinter::HighResolution);
        aArchivo(impresora, ruta);
        emit d->paintRequested(&impresora);
        d->reject();
    });
    abre();
    return { vista && avisos.mostrados.size() == antes, {} };
}

QList<Impresion> impresiones()
{
    return {
        { "tarea", false,
            [](const QString &ruta, int n, prueba::AvisosGuionados &) {
                PrintRichText r;
                r.MarginTop = r.MarginLeft = r.MarginRight = r.MarginBottom = 1000;
                r.Header = marca(n);
                QTextDocument doc;
                doc.setPlainText(
                    QStringLiteral("Observación de la tarea\n").repeated(60 * (n + 1)));
                QPrinter impresora(QPrinter::HighResolution);
                aArchivo(impresora, ruta);
                Impreso i;
                i.hecho = r.Imprimir(doc, impresora, &i.dicho) > 0;
                // The dialog shows the user's file the next time.
                if (impresora.outputFileName() != ruta)
                    i.hecho = false;
                return i;
            } },
        { "gráfico de tareas finalizadas", false,
            [](const QString &ruta, int n, prueba::AvisosGuionados &) {
                // A legend longer than a page: a full disk stops the chart
                // at its next page.
                QVector<tareas::ValorGrafico> valores;
                for (int i = 0; i < 80 + n; ++i)
                    valores.append({ double(i + 1), QColor(40 * i, 100, 200),
                        QStringLiteral("(%10,00) %1-TÉCNICO (%1)").arg(i) });
                QPrinter impresora(QPrinter::HighResolution);
                aArchivo(impresora, ruta);
                Impreso i;
                i.hecho = tareas::ImprimirGrafico(impresora, valores,
                    { marca(n), QStringLiteral("Período"), QStringLiteral("Agrupado") }, &i.dicho);
                return i;
            } },
        { "calendario", true,
            [](const QString &ruta, int n, prueba::AvisosGuionados &avisos) {
                calendar::CalendarControl control;
                control.ShowDay(QDate(2026, 12, 16));
                const qsizetype antes = avisos.mostrados.size();
                bool dialogo = false;
                prueba::alAparecer<QPrintDialog>([&](QPrintDialog *d) {
                    dialogo = true;
                    if (auto *archivo = d->findChild<QLineEdit *>(QStringLiteral("filename")))
                        archivo->setText(ruta);
                    // The dialog asks before it lets a file be replaced.
                    prueba::alAparecer<QMessageBox>(
                        [](QMessageBox *m) { m->button(QMessageBox::Yes)->click(); });
                    d->accept();
                });
                agenda::mnuPrintCalendar_Click(
                    &control, marca(n), QDateTime(QDate(2026, 12, 15), QTime(9, 5)));
                return Impreso { dialogo && avisos.mostrados.size() == antes, {} };
            } },
        { "vista previa del calendario", false,
            [](const QString &ruta, int n, prueba::AvisosGuionados &avisos) {
                calendar::CalendarControl control;
                control.ShowDay(QDate(2026, 12, 16));
                return desdeVistaPrevia(ruta, avisos, [&] {
                    agenda::mnuPrintPreview_Click(
                        &control, marca(n), QDateTime(QDate(2026, 12, 15), QTime(9, 5)));
                });
            } },
        { "vista previa de un reporte", false,
            [](const QString &ruta, int n, prueba::AvisosGuionados &avisos) {
                reportes::PaginasReporte p;
                p.titulo = QStringLiteral("Órdenes");
                p.encabezado = marca(n);
                p.cuerpo
                    = QStringLiteral("<p>Orden de trabajo 1.234,56</p>").repeated(80 * (n + 1));
                return desdeVistaPrevia(ruta, avisos, [&] { reportes::VistaPrevia(p); });
            } },
    };
}

enum Falla { DiscoLleno, CarpetaSoloLectura, ArchivoSoloLectura };

} // namespace

class TstImpresionAArchivo : public QObject
{
    Q_OBJECT

private slots:
    void impresion_data();
    void impresion();
};

void TstImpresionAArchivo::impresion_data()
{
    QTest::addColumn<int>("impresion");
    QTest::addColumn<int>("falla");
    const QList<Impresion> todas = impresiones();
    for (int i = 0; i < todas.size(); ++i) {
        const char *nombre = todas.at(i).nombre;
        QTest::addRow("%s, disco lleno", nombre) << i << int(DiscoLleno);
        // The dialog's own check refuses a folder that takes no file; as
        // root it takes a read-only file for a writable one.
        if (!todas.at(i).porDialogo)
            QTest::addRow("%s, carpeta de solo lectura", nombre) << i << int(CarpetaSoloLectura);
        if (!todas.at(i).porDialogo || ::geteuid() == 0)
            QTest::addRow("%s, archivo de solo lectura", nombre) << i << int(ArchivoSoloLectura);
    }
}

void TstImpresionAArchivo::impresion()
{
    QFETCH(int, impresion);
    QFETCH(int, falla);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const Impresion imp = impresiones().at(impresion);
    QTemporaryDir dir;
    const QString carpeta = dir.filePath(QStringLiteral("impresos"));
    QVERIFY(QDir().mkpath(carpeta));
    const QString ruta = QDir(carpeta).filePath(QStringLiteral("impreso.pdf"));

    prueba::AvisosGuionados avisos;
    const Impreso primero = imp.imprime(ruta, 0, avisos);
    QVERIFY2(primero.hecho && avisos.mostrados.isEmpty(),
        qPrintable(primero.dicho + avisos.mostrados.value(0).texto));
    QVERIFY(prueba::TextoDePdf(ruta).contains(marca(0)));
    const QByteArray antes = prueba::BytesDe(ruta);
    const QStringList archivos = prueba::ArchivosEn(carpeta);

    std::optional<prueba::DiscoQueFalla> disco;
    if (falla == ArchivoSoloLectura) {
        QVERIFY(QFile::setPermissions(
            ruta, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    } else {
        disco.emplace(carpeta,
            falla == DiscoLleno ? prueba::FallaDeDisco::DiscoLleno
                                : prueba::FallaDeDisco::SoloLectura);
        if (!disco->Activa())
            QSKIP(qPrintable(disco->Motivo()));
    }
    const Impreso segundo = imp.imprime(ruta, 1, avisos);
    QVERIFY(!segundo.hecho);
    const QString todo = prueba::LoDicho(segundo.dicho, avisos);
    QVERIFY2(todo.contains(QDir::toNativeSeparators(ruta)), qPrintable(todo));
    // The cause itself, and that the earlier file is kept.
    QVERIFY2(todo.contains(QRegularExpression(falla == DiscoLleno
                     ? QStringLiteral("disco (está|puede estar) lleno")
                     : QStringLiteral("solo lectura|no tiene permiso"))),
        qPrintable(todo));
    QVERIFY2(todo.contains(QStringLiteral("El archivo anterior quedó como estaba")),
        qPrintable(todo));
    QVERIFY2(avisos.mostrados.size() <= 1, qPrintable(todo));
    QCOMPARE(prueba::BytesDe(ruta), antes);
    QCOMPARE(prueba::ArchivosEn(carpeta), archivos);

    // The same print, once the file may be written again.
    disco.reset();
    QVERIFY(QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    avisos.mostrados.clear();
    const Impreso tercero = imp.imprime(ruta, 1, avisos);
    QVERIFY2(tercero.hecho && avisos.mostrados.isEmpty(),
        qPrintable(tercero.dicho + avisos.mostrados.value(0).texto));
    QVERIFY(prueba::TextoDePdf(ruta).contains(marca(1)));
}

QTEST_MAIN(TstImpresionAArchivo)
#include "tst_impresionaarchivo.moc"
