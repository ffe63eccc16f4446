#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "shared/FhOcx.h"
#include "support/AvisosGuionados.h"
#include "support/FechaCortaDePrueba.h"
#include "support/IdiomaDePrueba.h"
#include "support/TecleoDePrueba.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QFontDatabase>
#include <QFontInfo>
#include <QScopeGuard>
#include <QtTest>

// The date-range control: its periods, its two date boxes and their checks.
class tst_FhOcx : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ModGlobal::ReiniciaRegional();
        ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
    }

    void periodos_data()
    {
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<QDate>("hoy");
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("hasta");
        const QDate domingo(2026, 12, 13), sabado(2026, 12, 19);
        QTest::newRow("fecha") << "Fecha" << sabado << "19/12/2026"
                               << "19/12/2026";
        QTest::newRow("semana actual en domingo") << "Semana Actual" << domingo << "13/12/2026"
                                                  << "19/12/2026";
        QTest::newRow("semana pasada en domingo") << "Semana Pasada" << domingo << "06/12/2026"
                                                  << "12/12/2026";
        QTest::newRow("semana proxima en domingo") << "Semana Proxima" << domingo << "20/12/2026"
                                                   << "26/12/2026";
        QTest::newRow("semana actual en sabado") << "semana actual" << sabado << "13/12/2026"
                                                 << "19/12/2026";
        QTest::newRow("mes actual bisiesto") << "Mes Actual" << QDate(2024, 2, 10) << "01/02/2024"
                                             << "29/02/2024";
        QTest::newRow("mes actual de 30 dias")
            << " mes actual " << QDate(2026, 4, 30) << "01/04/2026"
            << "30/04/2026";
        QTest::newRow("mes pasado en enero") << "Mes Pasado" << QDate(2026, 1, 15) << "01/12/2025"
                                             << "31/12/2025";
        QTest::newRow("mes pasado un 31 de marzo")
            << "Mes Pasado" << QDate(2026, 3, 31) << "01/02/2026"
            << "28/02/2026";
        QTest::newRow("anio actual") << "A\u00f1o Actual" << QDate(2026, 5, 5) << "01/01/2026"
                                     << "31/12/2026";
        QTest::newRow("anio pasado") << "A\u00f1o pasado" << QDate(2026, 5, 5) << "01/01/2025"
                                     << "31/12/2025";
        QTest::newRow("todo llega mas alla de hoy")
            << "Todo" << QDate(2030, 1, 1) << "01/01/1980" << FhOcx::FinTodo;
    }
    // Periods run from today; weeks from Sunday to Saturday; "Todo" has no
    // end in the past.
    void periodos()
    {
        QFETCH(QString, periodo);
        QFETCH(QDate, hoy);
        QFETCH(QString, desde);
        QFETCH(QString, hasta);
        QString d, h;
        QVERIFY(FhOcx::CalculaPeriodo(periodo, hoy, &d, &h));
        QCOMPARE(d, desde);
        QCOMPARE(h, hasta);
        QVERIFY(!FhOcx::CalculaPeriodo("Quincena", hoy, &d, &h));
    }

    void periodoSeLeeDeVuelta_data()
    {
        QTest::addColumn<QString>("corta"); // the workstation's short date
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<QDate>("hoy");
        QTest::addColumn<QDate>("desde");
        QTest::addColumn<QDate>("hasta");
        for (const char *corta : { "dd/MM/yy", "M/d/yy", "yyyy-MM-dd", "yy/M/d" }) {
            auto fila = [&](const char *periodo, const char *caso = "") -> QTestData & {
                return QTest::newRow(qPrintable(QLatin1String(corta) + QStringLiteral(": ")
                           + QString::fromUtf8(periodo) + QString::fromUtf8(caso)))
                    << QString::fromLatin1(corta) << QString::fromUtf8(periodo);
            };
            fila("Fecha") << QDate(2026, 12, 5) << QDate(2026, 12, 5) << QDate(2026, 12, 5);
            fila("Fecha", ", 16 de diciembre")
                << QDate(2026, 12, 16) << QDate(2026, 12, 16) << QDate(2026, 12, 16);
            fila("Fecha", " en 2099") << QDate(2099, 1, 13) << QDate(2099, 1, 13)
                                      << QDate(2099, 1, 13);
            fila("Semana Actual") << QDate(2026, 12, 16) << QDate(2026, 12, 13)
                                  << QDate(2026, 12, 19);
            fila("Semana Proxima", " en 2030") << QDate(2030, 6, 15) << QDate(2030, 6, 16)
                                               << QDate(2030, 6, 22);
            fila("Mes Actual") << QDate(2026, 12, 5) << QDate(2026, 12, 1) << QDate(2026, 12, 31);
            fila("Mes Pasado") << QDate(2026, 3, 31) << QDate(2026, 2, 1) << QDate(2026, 2, 28);
            fila("A\u00f1o Pasado") << QDate(2026, 5, 5) << QDate(2025, 1, 1)
                                     << QDate(2025, 12, 31);
        }
    }
    // Every period's bounds are read back as the days they stand for,
    // whatever the workstation's short date (the year first too) and year:
    // the range's readers take the boxes in that date's order.
    void periodoSeLeeDeVuelta()
    {
        QFETCH(QString, corta);
        QFETCH(QString, periodo);
        QFETCH(QDate, hoy);
        QFETCH(QDate, desde);
        QFETCH(QDate, hasta);
        const prueba::FechaCortaDePrueba cortaDelCaso(corta);
        QString d, h;
        QVERIFY(FhOcx::CalculaPeriodo(periodo, hoy, &d, &h));
        QCOMPARE(ModGlobal::LeeFechaTexto(d).date(), desde);
        QCOMPARE(ModGlobal::LeeFechaTexto(h).date(), hasta);
    }

    void ayudantes_data()
    {
        QTest::addColumn<QVariant>("fecha");
        QTest::addColumn<QString>("dia");
        QTest::newRow("domingo") << QVariant(QDate(2026, 12, 13)) << "1";
        QTest::newRow("sabado en texto") << QVariant("19/12/2026") << "7";
        QTest::newRow("no es fecha") << QVariant("mañana") << "";
        QTest::newRow("dia inexistente") << QVariant("31/02/2014") << "";
    }
    // Weekdays count from Sunday; the last day of a month is the day before
    // the next month's first.
    void ayudantes()
    {
        QFETCH(QVariant, fecha);
        QFETCH(QString, dia);
        QCOMPARE(FhOcx::fDiaSem(fecha), dia);
        QCOMPARE(FhOcx::fUltimoDiaDelMes("2", "2016"), 29);
        QCOMPARE(FhOcx::fUltimoDiaDelMes("12", "2025"), 31);
        QCOMPARE(FhOcx::fUltimoDiaDelMes("trece", "2025"), 0);
    }

    // A new control shows "Fecha" with empty boxes; loading a stored range
    // takes the dates that are dates, and the range follows what is shown;
    // dates loaded without a period have none (the list keeps its choice).
    void cargarPeriodo()
    {
        FhOcx fh;
        QCOMPARE(fh.PeriodoSeleccionado, QStringLiteral("Fecha"));
        QVERIFY(fh.Fh_Desde.isEmpty());
        QVERIFY(fh.txtFechas(0)->text().isEmpty());
        fh.CargarPeriodo(" ", "no es fecha", "05/03/2026");
        QCOMPARE(fh.PeriodoSeleccionado, QString());
        QCOMPARE(fh.CmbComboFH()->currentText(), QStringLiteral("Fecha"));
        QCOMPARE(fh.txtFechas(0)->text(), QString());
        QCOMPARE(fh.txtFechas(1)->text(), QStringLiteral("05/03/2026"));
        QCOMPARE(fh.Fh_Hasta, QStringLiteral("05/03/2026"));
        fh.CargarPeriodo("todo", "02/01/2020", "");
        QCOMPARE(fh.PeriodoSeleccionado, QStringLiteral("Todo"));
        QCOMPARE(fh.Fh_Desde, QStringLiteral("02/01/2020"));
        QCOMPARE(fh.Fh_Hasta, QLatin1String(FhOcx::FinTodo));
        // A range kept under a desktop of longer dates shows its days as the
        // box writes them, never cut into other days.
        fh.CargarPeriodo("", "31. 12. 2029.", "2.1.2030");
        QCOMPARE(fh.Fh_Desde, QStringLiteral("31/12/2029"));
        QCOMPARE(fh.Fh_Hasta, QStringLiteral("2.1.2030"));
    }

    void enter_data()
    {
        QTest::addColumn<int>("caja");
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("hasta");
        QTest::addColumn<QString>("mensaje"); // "" when the box passes
        QTest::newRow("vacia") << 0 << "  "
                               << ""
                               << "Debe ingresar una fecha!!!";
        QTest::newRow("dia inexistente") << 1 << "01/01/2014"
                                         << "31/02/2014"
                                         << "Debe ingresar un formato de fecha v\u00e1lido!!!";
        QTest::newRow("hasta antes que desde")
            << 1 << "05/03/2026"
            << "04/03/2026"
            << "La fecha hasta no puede ser menor a la fecha desde";
        QTest::newRow("fechas iguales") << 1 << "05/03/2026"
                                        << "05/03/2026"
                                        << "";
        QTest::newRow("desde posterior, en la caja desde") << 0 << "06/03/2026"
                                                           << "05/03/2026"
                                                           << "";
        QTest::newRow("desde que no es fecha") << 1 << "ayer"
                                               << "05/03/2026"
                                               << "";
    }
    // Enter checks its box: a date, a real one, and in the to-box not before
    // the from-box; a box that passes hands on the focus and sets the range.
    void enter()
    {
        QFETCH(int, caja);
        QFETCH(QString, desde);
        QFETCH(QString, hasta);
        QFETCH(QString, mensaje);
        prueba::AvisosGuionados avisos;
        QWidget w;
        auto *lay = new QVBoxLayout(&w);
        auto *fh = new FhOcx(&w);
        auto *otra = new QLineEdit(&w);
        lay->addWidget(fh);
        lay->addWidget(otra);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        fh->txtFechas(0)->setText(desde);
        fh->txtFechas(1)->setText(hasta);
        QLineEdit *e = fh->txtFechas(caja);
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Return);
        if (mensaje.isEmpty()) {
            QVERIFY(avisos.mostrados.isEmpty());
            QVERIFY(!e->hasFocus());
            QCOMPARE(fh->Fh_Desde, desde);
            QCOMPARE(fh->Fh_Hasta, hasta);
        } else {
            QCOMPARE(avisos.mostrados.size(), 1);
            QCOMPARE(avisos.mostrados.first().texto, mensaje);
            QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Aviso al Operador"));
            QVERIFY(e->hasFocus());
            QVERIFY(fh->Fh_Desde.isEmpty());
        }
    }

    // Every key typed enters a date box, over the date it held: what is no
    // date is refused by Enter in Spanish, the caret back in the box, never
    // read as the digits a filter would have left of it nor as the date the
    // box held before.
    void teclas()
    {
        FhOcx fh;
        fh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fh));
        prueba::AvisosGuionados avisos;
        QLineEdit *e = fh.txtFechas(0);
        e->setText(QStringLiteral("01/03/2026"));
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, "1a2/x3-4.5");
        QCOMPARE(e->text(), QStringLiteral("1a2/x3-4.5"));
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(avisos.mostrados.size(), 1);
        QCOMPARE(avisos.mostrados.first().texto,
            QStringLiteral("Debe ingresar un formato de fecha válido!!!"));
        QVERIFY(e->hasFocus());
    }

    void cortada_data()
    {
        QTest::addColumn<QString>("escritorio");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("forma"); // "teclas", "pegado", "puesto" (by the program)
        QTest::addColumn<QDate>("fecha"); // invalid: refused
        const QDate dia(2029, 12, 31);
        for (const char *forma : { "teclas", "pegado", "puesto" }) {
            const auto fila = [forma](const char *caso) -> QTestData & {
                return QTest::addRow("%s, %s", caso, forma);
            };
            // The desktop's own date fits its box.
            fila("Croacia en su escritorio") << "hr_HR" << "31. 12. 2029." << forma << dia;
            fila("Argentina en su escritorio") << "es_AR" << "31/12/2029" << forma << dia;
            // Longer than the box: cut, "31. 12. 20" was 2020, "2029 -12-3"
            // the 3rd, "31/12/2029 1" no date at all; refused whole.
            fila("Croacia en un escritorio argentino")
                << "es_AR" << "31. 12. 2029." << forma << QDate();
            fila("año primero con un blanco de más")
                << "es_AR" << "2029 -12-31" << forma << QDate();
            fila("con su hora") << "es_AR" << "31/12/2029 13:05" << forma << QDate();
        }
    }
    // A date box holds the longest date its desktop or the program writes;
    // a longer text is never cut into another date: what fits stays with a
    // mark after it, and Enter refuses it in Spanish, the caret back.
    void cortada()
    {
        QFETCH(QString, escritorio);
        QFETCH(QString, texto);
        QFETCH(QString, forma);
        QFETCH(QDate, fecha);
        const prueba::IdiomaDePrueba idioma(QLocale(escritorio), true);
        FhOcx fh;
        fh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fh));
        QLineEdit *e = fh.txtFechas(0);
        if (forma == QLatin1String("puesto"))
            e->setText(texto);
        else
            prueba::Escribe(e, texto,
                forma == QLatin1String("teclas") ? prueba::Tecleo::Teclas : prueba::Tecleo::Pegado);
        QVERIFY2(e->text().size() <= ModGlobal::LargoCajaFecha() + 1, qPrintable(e->text()));
        if (fecha.isValid())
            QCOMPARE(e->text(), texto);
        else
            QVERIFY2(e->text().endsWith(QChar(0x2026)), qPrintable(e->text()));
        prueba::AvisosGuionados avisos;
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Return);
        if (fecha.isValid()) {
            QVERIFY(avisos.mostrados.isEmpty());
            QCOMPARE(ModGlobal::LeeFechaTexto(fh.Fh_Desde).date(), fecha);
        } else {
            QCOMPARE(avisos.mostrados.size(), 1);
            QCOMPARE(avisos.mostrados.first().texto,
                QStringLiteral("Debe ingresar un formato de fecha válido!!!"));
            QVERIFY(e->hasFocus());
        }
    }

    // Every text of the control is Calibri 9.75 pt, drawn with Carlito (its
    // metric twin) where Calibri is not installed.
    void fuente()
    {
        FhOcx fh;
        for (QWidget *w : { static_cast<QWidget *>(&fh), static_cast<QWidget *>(fh.txtFechas(1)) }) {
            QCOMPARE(w->font().pointSizeF(), 9.75);
            QVERIFY(w->font().families().contains(QStringLiteral("Carlito")));
        }
        const QString familia = QFontInfo(fh.txtFechas(0)->font()).family();
        if (QFontDatabase::families().contains(QStringLiteral("Carlito")))
            QVERIFY2(familia == QLatin1String("Calibri") || familia == QLatin1String("Carlito"),
                qPrintable(familia));
    }
};

QTEST_MAIN(tst_FhOcx)
#include "tst_fhocx.moc"
