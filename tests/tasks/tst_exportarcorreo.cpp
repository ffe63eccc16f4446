/*
 * Checks the text and files that hand tasks and contacts over to a mail client. Texts are
 * generated, parsed back by a small reader and compared with the data that went in, so the checks
 * cover meaning rather than exact layout. The iCalendar test also writes its file under other
 * desktop languages and compares the contents. The export test is driven by a table of rows and
 * replaces the desktop's opener and the progress step with lambdas, which record what was opened
 * and cancel at a chosen row.
 */
#include "tasks/editor/ExportarCorreo.h"
#include "support/OtroEscritorio.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvisol::tareas;

namespace {

// An iCalendar or vCard text read back as a client would: lines unfolded,
// each property (name without parameters) with its unescaped value.
QMultiMap<QString, QString> leeTarjeta(const QString &texto)
{
    QMultiMap<QString, QString> r;
    QString desplegado = texto;
    // Unfolding has to come before the split: a fold is a line break plus one space, and splitting
    // first would cut a long value into separate lines.
    desplegado.replace(QStringLiteral("\r\n "), QString());
    for (const QString &linea : desplegado.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // Only the first colon separates name from value, so later colons stay in the value.
        const int dos = int(linea.indexOf(QLatin1Char(':')));
        const QString nombre = linea.left(dos).section(QLatin1Char(';'), 0, 0);
        QString valor;
        const QString crudo = linea.mid(dos + 1);
        for (int i = 0; i < crudo.size(); ++i) {
            if (crudo.at(i) == QLatin1Char('\\') && i + 1 < crudo.size()) {
                const QChar c = crudo.at(++i);
                // An escaped n becomes a line break; any other escaped character stands for
                // itself. A lone backslash at the end of the line is kept.
                valor += c == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : c;
            } else {
                valor += crudo.at(i);
            }
        }
        // Repeated names such as BEGIN or UID are all kept, and values() returns them latest
        // first.
        r.insert(nombre, valor);
    }
    return r;
}

QString leeArchivo(const QString &ruta)
{
    QFile f(ruta);
    // A file that cannot be opened reads as an empty string.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TstExportarCorreo : public QObject
{
    Q_OBJECT

private slots:
    void icalendar();
    void vcard();
    void exportacion_data();
    void exportacion();
};

// A task with every character that needs escaping, and a long body that
// must be folded, comes back as it went; the file is the same whatever the
// desktop's language.
void TstExportarCorreo::icalendar()
{
    // Each of the 90 ñ takes two bytes in UTF-8, so this run alone is 180 bytes and folding by
    // characters would exceed the limit checked below.
    TareaCorreo t { QStringLiteral("Cambiar filtro; bomba, O'Brien"),
        QStringLiteral("Línea uno\nLínea dos con \\ barra ") + QString(90, QChar(0x00F1)),
        QDate(2026, 3, 5), QDate() };
    const QString texto
        = ICalendarTarea(t, QStringLiteral("abc@tarvisol"), QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC));
    // The limit counts UTF-8 bytes without the line break; a continuation's leading space is
    // included.
    for (const QString &l : texto.split(QStringLiteral("\r\n")))
        QVERIFY2(l.toUtf8().size() <= 75, qPrintable(l));
    const auto p = leeTarjeta(texto);
    // The inner VTODO comes first because the map lists the latest insertion first.
    QCOMPARE(p.values(QStringLiteral("BEGIN")), (QStringList { "VTODO", "VCALENDAR" }));
    QCOMPARE(p.value(QStringLiteral("SUMMARY")), t.asunto);
    QCOMPARE(p.value(QStringLiteral("DESCRIPTION")), t.cuerpo);
    QCOMPARE(p.value(QStringLiteral("DTSTART")), QStringLiteral("20260305"));
    QCOMPARE(p.value(QStringLiteral("DTSTAMP")), QStringLiteral("20260301T080000Z"));
    // A null due date must leave the property out altogether, not write it empty.
    QVERIFY(!p.contains(QStringLiteral("DUE")));
    t.vencimiento = QDate(2026, 3, 9);
    QCOMPARE(leeTarjeta(ICalendarTarea(t, QStringLiteral("x"), QDateTime::currentDateTimeUtc()))
                 .value(QStringLiteral("DUE")),
        QStringLiteral("20260309"));

    QTemporaryDir dir;
    const QString nombre = QStringLiteral("tarea.ics");
    QString ruta;
    QVERIFY(EntregaAlCliente(prueba::CarpetaDeEscritura(dir.path()), nombre, texto,
        [](const QString &) { return true; }, &ruta));
    // A run that is itself the other desktop ends once its file is written; going on would start
    // further desktops from within it.
    if (prueba::EsOtroEscritorio())
        return;
    for (const QString &idioma : { QStringLiteral("C"), QStringLiteral("tr_TR.UTF-8") }) {
        QTemporaryDir otro;
        QString salida;
        QVERIFY2(prueba::EscribeEnOtroEscritorio(idioma, otro.path(), &salida),
            qPrintable(salida));
        QCOMPARE(leeArchivo(QDir(otro.path()).filePath(nombre)), leeArchivo(ruta));
    }
}

// The contact exported is the one given: its name, telephone and address.
void TstExportarCorreo::vcard()
{
    const ContactoCorreo c { QStringLiteral("Panadería La Espiga, S.A."),
        QStringLiteral("0351 555-1234"), QStringLiteral("Av. Colón 1234; 2° B"),
        QStringLiteral("Córdoba"), QString() };
    // The reader removes escapes, so the semicolon inside the street looks like the six that
    // separate the seven ADR components.
    const auto p = leeTarjeta(VCardContacto(c));
    QCOMPARE(p.value(QStringLiteral("FN")), c.nombre);
    QCOMPARE(p.value(QStringLiteral("TEL")), c.telefono);
    // ADR: post box, extended, street, locality, region, code, country.
    QCOMPARE(p.value(QStringLiteral("ADR")), QStringLiteral(";;Av. Colón 1234; 2° B;Córdoba;;;"));
    QVERIFY(!p.contains(QStringLiteral("EMAIL")));
}

void TstExportarCorreo::exportacion_data()
{
    QTest::addColumn<QStringList>("inicios");
    QTest::addColumn<bool>("abre"); // whether the desktop opens the file
    QTest::addColumn<int>("cancelaEn"); // the row whose step cancels, -1 none
    QTest::addColumn<int>("creadas");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("ninguna marcada") << QStringList() << true << -1 << 0
                                     << "No se marcó ninguna tarea para Exportar al OutLook";
    QTest::newRow("tres") << QStringList { "05/03/2026", "06/03/26", "07/03/2026 10:00" } << true
                          << -1 << 3 << "Se crearon 3 tareas nuevas en el OutLook!!!";
    // The undated row is walked but not created: three counted, two handed over.
    QTest::newRow("una sin fecha de inicio")
        << QStringList { "05/03/2026", "", "07/03/2026" } << true << -1 << 2
        << "Se crearon 2 tareas nuevas en el OutLook!!!";
    QTest::newRow("el cliente no abre el archivo")
        << QStringList { "05/03/2026", "06/03/2026" } << false << -1 << 0
        << "No se pudo crear ninguna de las 2 tareas marcadas en el cliente de correo.";
    QTest::newRow("cancelada en la segunda")
        << QStringList { "05/03/2026", "06/03/2026", "07/03/2026" } << true << 1 << 1
        << "Se crearon 1 tareas nuevas en el OutLook!!!";
    // Cancelling at the first step leaves no row counted, hence the same message as with nothing
    // checked.
    QTest::newRow("cancelada en la primera")
        << QStringList { "05/03/2026", "06/03/2026" } << true << 0 << 0
        << "No se marcó ninguna tarea para Exportar al OutLook";
    QTest::newRow("ninguna creada") << QStringList { "", "x" } << true << -1 << 0
                                    << "No se pudo crear ninguna de las 2 tareas marcadas en el "
                                       "cliente de correo.";
}

// The checked rows go as one iCalendar file, one to-do each, opened once by
// the desktop's handler; only what was really handed over counts.
void TstExportarCorreo::exportacion()
{
    QFETCH(QStringList, inicios);
    QFETCH(bool, abre);
    QFETCH(int, cancelaEn);
    QFETCH(int, creadas);
    QFETCH(QString, mensaje);
    QTemporaryDir dir;
    QList<FilaCorreo> filas;
    for (int i = 0; i < inicios.size(); ++i)
        filas.append({ QStringLiteral("Tarea %1").arg(i), QStringLiteral("Obs %1").arg(i), inicios.at(i) });
    QStringList abiertos;
    const AbreArchivo abridor = [&](const QString &ruta) {
        abiertos << ruta;
        return abre;
    };
    int pasos = 0;
    int contadas = 0; // the rows walked before a cancel, as the window counts them
    const int n = ExportaTareasCorreo(filas, dir.path(), abridor, [&](const QString &) {
        // With cancelaEn 1, step 0 continues and step 1 stops, leaving contadas at 1. With -1 no
        // step matches.
        const bool sigue = pasos++ != cancelaEn;
        contadas += sigue ? 1 : 0;
        return sigue;
    });
    QCOMPARE(n, creadas);
    QCOMPARE(MensajeExportacion(contadas, n), mensaje);
    // With nothing to export the opener must not be called. A refusing opener also gives 0, but
    // there the file was offered, so the checks go on.
    if (creadas == 0 && abre) {
        QVERIFY(abiertos.isEmpty());
        return;
    }
    QCOMPARE(abiertos.size(), 1);
    // The opened file must be the only one left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
        (QStringList { QFileInfo(abiertos.at(0)).fileName() }));
    QVERIFY(abiertos.at(0).endsWith(QLatin1String(".ics")));
    if (!abre)
        return;
    const auto p = leeTarjeta(leeArchivo(abiertos.at(0)));
    QCOMPARE(p.values(QStringLiteral("BEGIN")).count(QStringLiteral("VTODO")), creadas);
    QCOMPARE(p.values(QStringLiteral("BEGIN")).count(QStringLiteral("VCALENDAR")), 1);
    const QStringList uids = p.values(QStringLiteral("UID"));
    // A repeated UID would collapse in the set and make it smaller than creadas.
    QCOMPARE(QSet<QString>(uids.begin(), uids.end()).size(), creadas);
    QStringList resumenes = p.values(QStringLiteral("SUMMARY"));
    // Sorting undoes the map's latest-first order, to match the ascending list built below.
    resumenes.sort();
    QStringList esperados;
    // Takes the first creadas rows that have a start: with row 1 blank, Tarea 0 and Tarea 2;
    // cancelled at the second, just Tarea 0.
    for (int i = 0; i < inicios.size() && esperados.size() < creadas; ++i)
        if (!inicios.at(i).trimmed().isEmpty())
            esperados << QStringLiteral("Tarea %1").arg(i);
    QCOMPARE(resumenes, esperados);
}

QTEST_MAIN(TstExportarCorreo)
#include "tst_exportarcorreo.moc"
