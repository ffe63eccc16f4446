#include "monitor/Desatendido.h"
#include "monitor/ModBackup.h"
#include "monitor/ProgramaCopias.h"
#include "monitor/TmrLqdcn.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/Contadores.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "platform/database/ObservadorSentencias.h"
#include "platform/widgets/Avisos.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/FallaDeSentencia.h"
#include "support/LogDePrueba.h"
#include "support/FechasDePrueba.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTest>

using namespace tarvisol;
using prueba::dt;

namespace {

// The weekday copy of the main database in `carpeta` as the backup leaves
// it: the copy, and beside it its digest in sha256sum's form, written at
// `hecha`; without `conSuma` the copy alone, as a run stopped before its
// check left it.
bool dejaCopia(const QString &carpeta, const QDateTime &hecha, bool conSuma = true)
{
    const QString nombre = ModBackup::NombreBase(ModGlobal::BaseDatos()) + QLatin1Char('_')
        + ModBackup::NombreDia(hecha.date()) + QStringLiteral(".bak");
    const QByteArray bytes = "SQLite format 3 (copia de prueba)";
    QFile copia(carpeta + QLatin1Char('/') + nombre);
    if (!QDir().mkpath(carpeta) || !copia.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || copia.write(bytes) != bytes.size())
        return false;
    copia.close();
    if (!conSuma)
        return true;
    QFile suma(ModBackup::ArchivoSuma(copia.fileName()));
    return suma.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && suma.write(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + "  "
               + nombre.toUtf8() + '\n')
        > 0
        && suma.flush() && suma.setFileTime(hecha, QFileDevice::FileModificationTime);
}

// Makes `m` the monitor of machine "YO" on a clock that reads `ahora`;
// each backup it asks for is made, and counted in `hechas`.
void monitorDeYo(TmrLqdcn::Monitor &m, const QDateTime &ahora, int &hechas)
{
    m.Reloj = [ahora] { return ahora; };
    m.NombreMaquina = [] { return QStringLiteral("YO"); };
    m.RealizarBackup = [&hechas] { return ++hechas > 0; };
}

} // namespace

// The monitor's tick: its settings, its schedule and its approval, on a fake clock.
class TstTmrLqdcn : public QObject
{
    Q_OBJECT

private slots:
    void init() { TmrLqdcn::Estado() = TmrLqdcn::EstadoMonitor(); }

    // A box of an unattended run is never answered with what only someone
    // there may choose: a question gets No, an error Abort, an offer to go
    // on Cancel; each is logged with that answer and told in the notice at
    // once, an error as an error. An input box is cancelled.
    void desatendidoResponde_data()
    {
        QTest::addColumn<int>("botones");
        QTest::addColumn<int>("respuesta");
        QTest::addColumn<QString>("palabra"); // the answer in the error log
        QTest::addColumn<bool>("error");
        QTest::newRow("aviso") << int(vb::vbOKOnly | vb::vbInformation) << int(vb::vbOK)
                               << QString() << false;
        QTest::newRow("advertencia")
            << int(vb::vbOKOnly | vb::vbExclamation) << int(vb::vbOK) << QString() << true;
        QTest::newRow("pregunta") << int(vb::vbYesNo | vb::vbQuestion) << int(vb::vbNo)
                                  << QStringLiteral("No") << false;
        QTest::newRow("pregunta con cancelar")
            << int(vb::vbYesNoCancel | vb::vbQuestion) << int(vb::vbCancel)
            << QStringLiteral("Cancelar") << false;
        QTest::newRow("aceptar o cancelar")
            << int(vb::vbOKCancel) << int(vb::vbCancel) << QStringLiteral("Cancelar") << false;
        QTest::newRow("error") << int(vb::vbAbortRetryIgnore | vb::vbCritical) << int(vb::vbAbort)
                               << QStringLiteral("Abortar") << true;
        QTest::newRow("reintentar o cancelar")
            << int(vb::vbRetryCancel) << int(vb::vbCancel) << QStringLiteral("Cancelar") << true;
    }
    void desatendidoResponde()
    {
        QFETCH(int, botones);
        QFETCH(int, respuesta);
        QFETCH(QString, palabra);
        QFETCH(bool, error);
        prueba::LogDePrueba log;
        prueba::AvisosGuionados operador;
        QStringList notas;
        QList<bool> comoError;
        {
            const TmrLqdcn::Desatendido desatendido(
                [&](const QString &, const QString &texto, bool e) {
                    notas << texto;
                    comoError << e;
                });
            QCOMPARE(MsgBox(QStringLiteral("¿Seguimos?\r\nSin nadie"), botones,
                         QStringLiteral("Atención")),
                respuesta);
            bool aceptado = true;
            QVERIFY(InputBox(QStringLiteral("Clave"), QString(), QStringLiteral("x"), &aceptado)
                        .isEmpty());
            QVERIFY(!aceptado);
        }
        QVERIFY(operador.mostrados.isEmpty());
        QCOMPARE(notas.value(0), QStringLiteral("¿Seguimos?\r\nSin nadie"));
        QCOMPARE(comoError.value(0), error);
        const QString primera = log.Lee().section(QStringLiteral("\r\n"), 0, 0);
        QVERIFY2(primera.endsWith(QStringLiteral(" Rutina: - Monitor Mensaje Atención: ¿Seguimos? "
                                                 "Sin nadie Respondió : ")
                     + palabra),
            qPrintable(primera));
        // Boxes are shown again once the run is over.
        MsgBox(QStringLiteral("fuera"));
        QCOMPARE(operador.mostrados.size(), 1);
    }

    // A configured interval whose leading number is 0 falls back to "5". A
    // negative settlement interval approves at once and stays; a negative
    // check interval falls back too (it would run a 1 ms timer).
    void intervalo_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("liquidacion");
        QTest::addColumn<QString>("chequeo");
        QTest::addColumn<int>("ms");
        QTest::newRow("vacío") << "" << "5" << "5" << 5000;
        QTest::newRow("blanco") << " " << "5" << "5" << 5000;
        QTest::newRow("cero") << "0" << "5" << "5" << 5000;
        QTest::newRow("texto") << "abc" << "5" << "5" << 5000;
        QTest::newRow("negativo") << "-5" << "-5" << "5" << 5000;
        QTest::newRow("diez") << "10" << "10" << "10" << 10000;
        QTest::newRow("tope 65535 ms") << "120" << "120" << "120" << 65535;
    }
    void intervalo()
    {
        QFETCH(QString, valor);
        QFETCH(QString, liquidacion);
        QFETCH(QString, chequeo);
        QFETCH(int, ms);
        QCOMPARE(TmrLqdcn::IntervaloLeido(valor), liquidacion);
        QCOMPARE(TmrLqdcn::IntervaloChequeoLeido(valor), chequeo);
        QCOMPARE(TmrLqdcn::IntervaloTimerMs(TmrLqdcn::IntervaloChequeoLeido(valor)), ms);
    }

    // The tip is cut to the 64 characters of its field: from a name of 46
    // characters on the closing bracket falls away.
    void textoBandeja_data()
    {
        QTest::addColumn<int>("largo"); // of the database name
        QTest::addColumn<QString>("fin");
        QTest::newRow("corto") << 3 << "xxx)";
        QTest::newRow("45, cabe el paréntesis") << 45 << "xxx)";
        QTest::newRow("46, sin paréntesis") << 46 << "xxxx";
        QTest::newRow("60") << 60 << "xxxx";
    }
    void textoBandeja()
    {
        QFETCH(int, largo);
        QFETCH(QString, fin);
        const QString tip = TmrLqdcn::TextoBandeja(QString(largo, QLatin1Char('x')));
        QVERIFY(tip.startsWith(QStringLiteral("Monitor Kovoplex (xxx")));
        QCOMPARE(tip.size(), qMin(64, 19 + largo));
        QVERIFY2(tip.endsWith(fin), qPrintable(tip));
    }

    // A backup is due each day once its hour and minute pass, until the
    // day's copy is made: the copy's own time, whatever a key says.
    void backupPendiente_data()
    {
        QTest::addColumn<QDateTime>("ahora");
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QDateTime>("copia"); // the weekday's copy; invalid: none
        QTest::addColumn<bool>("pendiente");
        const QDateTime ninguna;
        QTest::newRow("antes de la hora") << dt("2026-03-05 22:29") << "22:30" << ninguna << false;
        QTest::newRow("la hora, sin ninguna") << dt("2026-03-05 22:30") << "22:30" << ninguna
                                              << true;
        QTest::newRow("hora pasada, la de la semana pasada")
            << dt("2026-03-05 23:10") << "22:30" << dt("2026-02-26 22:31") << true;
        QTest::newRow("ya hecha hoy") << dt("2026-03-05 23:10") << "22:30"
                                      << dt("2026-03-05 22:31") << false;
        QTest::newRow("hecha hoy antes de su hora")
            << dt("2026-03-05 23:10") << "22:30" << dt("2026-03-05 09:00") << false;
        QTest::newRow("el día siguiente otra vez") << dt("2026-03-06 22:45") << "22:30"
                                                   << dt("2026-03-05 22:31") << true;
        QTest::newRow("00:00 no hay") << dt("2026-03-05 23:00") << "00:00" << ninguna << false;
        QTest::newRow("en blanco no hay") << dt("2026-03-05 23:00") << " " << ninguna << false;
        // The clock set back after a copy: that copy is of no day yet.
        QTest::newRow("copia de un día por venir") << dt("2026-03-05 23:00") << "22:30"
                                                   << dt("2099-12-31 22:31") << true;
    }
    void backupPendiente()
    {
        QFETCH(QDateTime, ahora);
        QFETCH(QString, hora);
        QFETCH(QDateTime, copia);
        QFETCH(bool, pendiente);
        QCOMPARE(TmrLqdcn::BackupPendiente(ahora, hora, copia), pendiente);
    }

    void sufijoDia()
    {
        QCOMPARE(TmrLqdcn::SufijoDia(QDate(2026, 3, 8)), QStringLiteral("HORADOMINGO"));
        QCOMPARE(TmrLqdcn::SufijoDia(QDate(2026, 3, 9)), QStringLiteral("HORALUNES"));
        QCOMPARE(TmrLqdcn::SufijoDia(QDate(2026, 3, 11)), QStringLiteral("HORAMIERCOLES"));
    }

    // The database's machine: this one for a file or a loopback host.
    void maquinaDelServidor_data()
    {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<bool>("embebido");
        QTest::addColumn<QString>("maquina");
        QTest::newRow("archivo") << "" << true << "yo";
        QTest::newRow("localhost") << "localhost:5432" << false << "yo";
        QTest::newRow("127.0.0.1") << "127.0.0.1" << false << "yo";
        QTest::newRow("nombre completo propio") << "YO.empresa.local" << false << "yo";
        QTest::newRow("otro") << "srv01:5432" << false << "srv01";
        QTest::newRow("otra dirección") << "10.1.1.5" << false << "10.1.1.5";
    }
    void maquinaDelServidor()
    {
        QFETCH(QString, servidor);
        QFETCH(bool, embebido);
        QFETCH(QString, maquina);
        QCOMPARE(TmrLqdcn::MaquinaDelServidor(servidor, embebido, QStringLiteral("yo")), maquina);
    }

    // Full checks run at the check interval, one at a time even when a step
    // re-enters; as the database's machine the monitor backs up once the day's
    // hour has passed, and on another machine it runs no step at all. A
    // copy made once is not made again that day, also when its end could
    // not be recorded (another session held "ULTIMO_BCK").
    void calendarioDeChequeos_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<bool>("anotado"); // the backup records its end
        for (const QString &m : prueba::motores()) {
            QTest::newRow(qPrintable(m)) << m << true;
            QTest::newRow(qPrintable(m + ", su fin sin anotar")) << m << false;
        }
    }
    void calendarioDeChequeos()
    {
        QFETCH(QString, motor);
        QFETCH(bool, anotado);
        prueba::BaseDePrueba b(motor);
        REQUIERE_SESION_GLOBAL(b);
        // 2026-03-05 is a Thursday: this machine's backup hour that day.
        ModGlobal::GrabaDfg(QStringLiteral("YO_HORAJUEVES"), QStringLiteral("09:00"));
        QDateTime ahora = dt("2026-03-05 10:00");
        TmrLqdcn::Monitor m;
        int backups = 0, ofertas = 0;
        QString servidor = QStringLiteral("yo");
        m.Reloj = [&] { return ahora; };
        m.NombreMaquina = [] { return QStringLiteral("YO"); };
        m.ObtenerServidorSQL = [&] { return servidor; };
        // As the backup does, the day's copy is recorded as made.
        m.RealizarBackup = [&] {
            ++backups;
            if (anotado)
                ModGlobal::GrabaDfg(QStringLiteral("ULTIMO_BCK"),
                    ahora.toString(QLatin1String(ModGlobal::FormatoFechaHoraLarga)));
            return true;
        };
        m.ControlOfertas = [&] {
            ++ofertas;
            m.ChequeoMonitor(); // re-entered from inside a step
        };
        TmrLqdcn::EstadoMonitor &e = TmrLqdcn::Estado();
        e.MaquinaMonitor = QStringLiteral("yo");
        e.UltimoChequeo = ahora;
        m.ChequeoMonitor();
        QCOMPARE(ofertas, 1);
        QCOMPARE(backups, 1);
        ahora = ahora.addSecs(4 * 60);
        m.ChequeoMonitor();
        QCOMPARE(ofertas, 1);
        ahora = ahora.addSecs(60);
        m.ChequeoMonitor();
        QCOMPARE(ofertas, 2);
        QCOMPARE(backups, 1); // today's copy is made
        // Another machine serves the database: the next day's hour passes
        // and nothing runs here.
        servidor = QStringLiteral("otro");
        ModGlobal::GrabaDfg(QStringLiteral("YO_HORAVIERNES"), QStringLiteral("09:00"));
        ahora = dt("2026-03-06 10:00");
        m.ChequeoMonitor();
        QCOMPARE(ofertas, 2);
        QCOMPARE(backups, 1);
        QVERIFY(!e.EnChequeo);
    }

    // A day whose backup time key is gone (one statement of any login
    // takes it) runs no copy and says so, once that day: in a notice and
    // the error log, and "ULTIMO_BCK_ESTADO" reads "ERROR" with the reason,
    // no longer the "OK" of an earlier copy. A day set without copy
    // (00:00), a day whose copy was made before the key went, and a
    // machine that never had a backup folder nor a copy say nothing.
    void sinHoraDeCopia_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("hora");   // today's key; "-" when it has no row
        QTest::addColumn<bool>("carpeta");   // the machine's backup folder is set
        QTest::addColumn<QString>("ultimo"); // "ULTIMO_BCK": "ayer", "hoy" or none
        QTest::addColumn<bool>("avisa");
        for (const QString &m : prueba::motores()) {
            QTest::newRow(qPrintable(m + ", hora borrada")) << m << "-" << true << "ayer" << true;
            QTest::newRow(qPrintable(m + ", día sin copia")) << m << "00:00" << true << "ayer"
                                                             << false;
        }
        QTest::newRow("hora y carpeta borradas, con una copia anterior")
            << "sqlite" << "-" << false << "ayer" << true;
        QTest::newRow("hora borrada después de la copia de hoy")
            << "sqlite" << "-" << true << "hoy" << false;
        // The key decides nothing: the copy in the folder does.
        QTest::newRow("hora borrada, ULTIMO_BCK de hoy sin copia")
            << "sqlite" << "-" << true << "hoy sin copia" << true;
        QTest::newRow("equipo que nunca tuvo copias") << "sqlite" << "-" << false << "" << false;
    }
    void sinHoraDeCopia()
    {
        QFETCH(QString, motor);
        QFETCH(QString, hora);
        QFETCH(bool, carpeta);
        QFETCH(QString, ultimo);
        QFETCH(bool, avisa);
        prueba::BaseDePrueba b(motor);
        REQUIERE_SESION_GLOBAL(b);
        // 2026-03-05 is a Thursday.
        const QDateTime ahora = dt("2026-03-05 10:00");
        ModGlobal::GrabaDfg(QStringLiteral("ULTIMO_BCK_ESTADO"), QStringLiteral("OK"));
        if (!ultimo.isEmpty())
            ModGlobal::GrabaDfg(QStringLiteral("ULTIMO_BCK"),
                (ultimo.startsWith(QLatin1String("hoy")) ? dt("2026-03-05 08:00")
                                                         : dt("2026-03-04 09:30"))
                    .toString(QLatin1String(ModGlobal::FormatoFechaHoraLarga)));
        if (carpeta)
            ModGlobal::GrabaDfg(QStringLiteral("YO_DESTINO_BCK"), b.carpeta);
        if (ultimo == QLatin1String("hoy"))
            QVERIFY(dejaCopia(b.carpeta, dt("2026-03-05 08:00")));
        if (hora != QLatin1String("-"))
            ModGlobal::GrabaDfg(QStringLiteral("YO_HORAJUEVES"), hora);
        TmrLqdcn::Monitor m;
        int copias = 0;
        monitorDeYo(m, ahora, copias);
        QStringList notas;
        ModBackup::InformeBackup().aviso = [&](const QString &texto, bool error) {
            QVERIFY(error);
            notas << texto;
        };
        const auto sinInforme = qScopeGuard([] { ModBackup::InformeBackup() = {}; });
        prueba::LogDePrueba log;
        QVERIFY(!m.PasoBackup(ahora));
        QVERIFY(!m.PasoBackup(ahora.addSecs(5 * 60)));
        QCOMPARE(copias, 0);
        QCOMPARE(notas.size(), avisa ? 1 : 0);
        QString aux;
        QCOMPARE(ModGlobal::Cfg(QStringLiteral("ULTIMO_BCK_ESTADO"), &aux).trimmed(),
            avisa ? QStringLiteral("ERROR") : QStringLiteral("OK"));
        if (avisa) {
            for (const QString &dice : { notas.first(), aux, log.Lee() })
                QVERIFY2(dice.contains(QStringLiteral("clave YO_HORAJUEVES")), qPrintable(dice));
            // Whoever took the key away may have meant to stop the copies:
            // nobody is told how to stop them without a word.
            QVERIFY2(!notas.first().contains(QStringLiteral("00:00"))
                    && notas.first().contains(QStringLiteral("vuelva a poner esa clave")),
                qPrintable(notas.first()));
        } else {
            QVERIFY2(!log.Lee().contains(QStringLiteral("YO_HORAJUEVES")), qPrintable(log.Lee()));
        }
    }

    // Whether the day's copy is made is the copy's own record in the backup
    // folder (the weekday's file with its digest written that day), never
    // "ULTIMO_BCK": set to today with no copy, the copy is made all the
    // same; a copy of last week's, or one without its digest, is no copy of
    // today. The day's copy found made, its state keys are made to say so
    // where a stop between the copy and its keys left them saying
    // otherwise ("INICIADO", the day before); right already, they are left
    // alone.
    void copiaDelDiaEnLaCarpeta_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("estado");  // ULTIMO_BCK_ESTADO before
        QTest::addColumn<QString>("ultimo");  // ULTIMO_BCK before
        QTest::addColumn<QString>("copia");   // in the folder: "hoy", "semana", "sin suma", ""
        QTest::addColumn<int>("copias");      // copies the step makes
        QTest::addColumn<bool>("anota");      // the keys are written as the copy left them
        const QString ayer = QStringLiteral("04/03/2026 22:31:00");
        const QString hoy = QStringLiteral("05/03/2026 08:00:00");
        for (const QString &m : prueba::motores()) {
            const QByteArray n = m.toUtf8() + ": ";
            QTest::newRow(n + "copia hecha, estado INICIADO")
                << m << "INICIADO" << ayer << "hoy" << 0 << true;
            QTest::newRow(n + "copia hecha, ULTIMO_BCK de ayer")
                << m << "OK" << ayer << "hoy" << 0 << true;
            QTest::newRow(n + "ULTIMO_BCK puesto en hoy, sin copia")
                << m << "OK" << hoy << "" << 1 << false;
        }
        QTest::newRow("copia hecha y claves al día")
            << "sqlite" << "OK" << "05/03/2026 22:31:10" << "hoy" << 0 << false;
        QTest::newRow("la copia de la semana pasada")
            << "sqlite" << "OK" << hoy << "semana" << 1 << false;
        QTest::newRow("la copia sin su suma")
            << "sqlite" << "OK" << hoy << "sin suma" << 1 << false;
    }
    void copiaDelDiaEnLaCarpeta()
    {
        QFETCH(QString, motor);
        QFETCH(QString, estado);
        QFETCH(QString, ultimo);
        QFETCH(QString, copia);
        QFETCH(int, copias);
        QFETCH(bool, anota);
        prueba::BaseDePrueba b(motor);
        REQUIERE_SESION_GLOBAL(b);
        // 2026-03-05 is a Thursday.
        const QDateTime ahora = dt("2026-03-05 23:00");
        const QDateTime hecha = QDateTime(QDate(2026, 3, 5), QTime(22, 31, 10));
        const QString carpeta = b.carpeta + QStringLiteral("/copias");
        ModGlobal::GrabaDfg(QStringLiteral("YO_DESTINO_BCK"), carpeta);
        ModGlobal::GrabaDfg(QStringLiteral("YO_HORAJUEVES"), QStringLiteral("22:30"));
        ModGlobal::GrabaDfg(QStringLiteral("ULTIMO_BCK_ESTADO"), estado);
        ModGlobal::GrabaDfg(QStringLiteral("ULTIMO_BCK"), ultimo);
        if (copia == QLatin1String("hoy"))
            QVERIFY(dejaCopia(carpeta, hecha));
        else if (copia == QLatin1String("semana"))
            QVERIFY(dejaCopia(carpeta, hecha.addDays(-7)));
        else if (copia == QLatin1String("sin suma"))
            QVERIFY(dejaCopia(carpeta, hecha, false));
        TmrLqdcn::Monitor m;
        int hechas = 0;
        monitorDeYo(m, ahora, hechas);
        QSignalSpy avisos(&m, &TmrLqdcn::Monitor::aviso);
        prueba::LogDePrueba log;
        QCOMPARE(m.PasoBackup(ahora), copias > 0);
        // The next checks of the day neither copy nor write again.
        QVERIFY(!m.PasoBackup(ahora.addSecs(5 * 60)));
        QVERIFY(!m.PasoBackup(ahora.addSecs(10 * 60)));
        QCOMPARE(hechas, copias);
        QVERIFY(avisos.isEmpty());
        QString aux = QStringLiteral("x");
        const QString estadoLuego
            = ModGlobal::Cfg(QStringLiteral("ULTIMO_BCK_ESTADO"), &aux).trimmed();
        const QString ultimoLuego = ModGlobal::Cfg(QStringLiteral("ULTIMO_BCK")).trimmed();
        if (anota) {
            QCOMPARE(estadoLuego, QStringLiteral("OK"));
            QCOMPARE(aux, QString());
            QCOMPARE(ultimoLuego, hecha.toString(QLatin1String(ModGlobal::FormatoFechaHoraLarga)));
        } else {
            QCOMPARE(estadoLuego, estado);
            QCOMPARE(ultimoLuego, ultimo);
        }
        QCOMPARE(log.Lee().contains(QStringLiteral("se anotó")), anota);
    }

    // Once a day the last copy in the folder is compared with the schedule
    // of the days before today: one older than the last day whose hour
    // asked for a copy (the monitor was not running then) is told in a
    // notice and the error log, in Spanish, with that day and the last
    // copy's; a folder with no copy at all is told too. Up to date, a day
    // before without copy (00:00) or a machine without a folder say nothing.
    void copiaAtrasada_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("miercoles"); // the hour the day before
        QTest::addColumn<QString>("ultima");     // the last copy's day; "" none
        QTest::addColumn<bool>("carpeta");
        QTest::addColumn<QString>("dice");       // "" when nothing is told
        for (const QString &m : prueba::motores())
            QTest::newRow(qPrintable(m + ", la última de antes de la programada"))
                << m << "22:30" << "2026-03-03 22:31" << true
                << "La última copia de seguridad de este equipo es del %1 (carpeta %2): no se "
                   "hizo la copia programada para el miércoles %3 a las 22:30.";
        QTest::newRow("ninguna copia en la carpeta")
            << "sqlite" << "22:30" << "" << true
            << "No hay ninguna copia de seguridad de este equipo (carpeta %2): no se hizo la "
               "copia programada para el miércoles %3 a las 22:30.";
        QTest::newRow("al día") << "sqlite" << "22:30" << "2026-03-04 22:31" << true << "";
        QTest::newRow("el día de antes sin copia")
            << "sqlite" << "00:00" << "2026-03-03 22:31" << true << "";
        QTest::newRow("sin carpeta") << "sqlite" << "22:30" << "" << false << "";
    }
    void copiaAtrasada()
    {
        QFETCH(QString, motor);
        QFETCH(QString, miercoles);
        QFETCH(QString, ultima);
        QFETCH(bool, carpeta);
        QFETCH(QString, dice);
        prueba::BaseDePrueba b(motor);
        REQUIERE_SESION_GLOBAL(b);
        // 2026-03-05 is a Thursday; its copy is due later.
        const QDateTime ahora = dt("2026-03-05 10:00");
        const QString copias = b.carpeta + QStringLiteral("/copias");
        if (carpeta)
            ModGlobal::GrabaDfg(QStringLiteral("YO_DESTINO_BCK"), copias);
        ModGlobal::GrabaDfg(QStringLiteral("YO_HORAMARTES"), QStringLiteral("22:30"));
        ModGlobal::GrabaDfg(QStringLiteral("YO_HORAMIERCOLES"), miercoles);
        ModGlobal::GrabaDfg(QStringLiteral("YO_HORAJUEVES"), QStringLiteral("22:30"));
        const QDateTime hecha = ultima.isEmpty() ? QDateTime() : dt(qPrintable(ultima));
        // Last week's copy of a day, older still, stays in the folder.
        QVERIFY(dejaCopia(copias, dt("2026-02-27 22:31")));
        if (hecha.isValid())
            QVERIFY(dejaCopia(copias, hecha));
        if (!carpeta)
            QVERIFY(QDir(copias).removeRecursively());
        else if (!hecha.isValid())
            QVERIFY(QFile::remove(copias + QLatin1Char('/')
                + ModBackup::NombreBase(ModGlobal::BaseDatos())
                + QStringLiteral("_viernes.bak.sha256")));
        TmrLqdcn::Monitor m;
        int hechas = 0;
        monitorDeYo(m, ahora, hechas);
        QSignalSpy avisos(&m, &TmrLqdcn::Monitor::aviso);
        prueba::LogDePrueba log;
        QVERIFY(!m.PasoBackup(ahora));
        QVERIFY(!m.PasoBackup(ahora.addSecs(5 * 60)));
        QCOMPARE(hechas, 0);
        if (dice.isEmpty()) {
            QVERIFY(avisos.isEmpty());
            return;
        }
        const QString texto = QString(dice)
                                  .replace(QStringLiteral("%1"),
                                      hecha.isValid() ? ModGlobal::TextoFechaGeneral(hecha)
                                                      : QString())
                                  .replace(QStringLiteral("%2"), copias)
                                  .replace(QStringLiteral("%3"),
                                      ModGlobal::TextoFechaGeneral(dt("2026-03-04 00:00")));
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos.first().at(1).toString().startsWith(texto),
            qPrintable(avisos.first().at(1).toString() + "\n" + texto));
        QVERIFY(avisos.first().at(2).toBool());
        QVERIFY2(log.Lee().contains(texto), qPrintable(log.Lee()));
        // The next day, again.
        QVERIFY(!m.PasoBackup(ahora.addDays(1)));
        QCOMPARE(avisos.size(), 2);
    }

    // The schedule of the copies set as docs/monitor.md says, on a machine
    // where the program has just made its embedded database: each command
    // of the document run as written, by a shell in the user's home, with
    // no display. The folder and the hour it wrote are the monitor's: at
    // the hour, its next check makes the copy there.
    void copiasComoSeDocumentan()
    {
        QFile documento(QStringLiteral(TARVISOL_FUENTES "/docs/monitor.md"));
        QVERIFY(documento.open(QIODevice::ReadOnly));
        QStringList ordenes;
        for (const QByteArray &linea : documento.readAll().split('\n')) {
            if (linea.startsWith("    build/src/app/tarvisol-monitor --copias"))
                ordenes << QString::fromUtf8(linea.trimmed());
        }
        QCOMPARE(ordenes.size(), 3);
        QTemporaryDir casa;
        QVERIFY(casa.isValid());
        // The program's first start in that home, as the planner makes it
        // (its default database, named here: this process's session has
        // served other tests).
        const QByteArray homeAntes = qgetenv("HOME"), datosAntes = qgetenv("XDG_DATA_HOME");
        const bool habiaDatos = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        const QString programa = QCoreApplication::applicationName();
        const auto restaura = qScopeGuard([&] {
            ModGlobal::ReiniciaProceso();
            qputenv("HOME", homeAntes);
            if (habiaDatos)
                qputenv("XDG_DATA_HOME", datosAntes);
            QCoreApplication::setApplicationName(programa);
        });
        ModGlobal::ReiniciaProceso();
        qputenv("HOME", casa.path().toUtf8());
        qunsetenv("XDG_DATA_HOME");
        db::ClsBaseDatos::setCarpetaDatos(QString());
        QCoreApplication::setApplicationName(QStringLiteral("tarvisol"));
        const QString base = casa.filePath(QStringLiteral(".local/share/tarvisol/tarvisol.db"));
        {
            prueba::AvisosGuionados avisos;
            QString conexion;
            QVERIFY(ModGlobal::IniciaSesion(
                false, QStringLiteral("@Server=sqlite;@DbName=tarvisol.db"), conexion, 3));
            QCOMPARE(ModGlobal::BaseDatos().RutaArchivo(), base);
            ModGlobal::ReiniciaProceso();
        }
        // build/src/app/tarvisol-monitor, as a checkout's build leaves it.
        QVERIFY(QDir(casa.path()).mkpath(QStringLiteral("arbol/build/src/app")));
        QVERIFY(QFile::link(QStringLiteral(TARVISOL_MONITOR_PROGRAMA),
            casa.filePath(QStringLiteral("arbol/build/src/app/tarvisol-monitor"))));
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("HOME"), casa.path());
        for (const char *fuera : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                 "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" })
            entorno.remove(QLatin1String(fuera));
        QString ultima;
        for (const QString &orden : std::as_const(ordenes)) {
            QProcess shell;
            shell.setProcessEnvironment(entorno);
            shell.setWorkingDirectory(casa.filePath(QStringLiteral("arbol")));
            shell.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), orden });
            QVERIFY(shell.waitForFinished(120000));
            ultima = QString::fromUtf8(shell.readAllStandardOutput());
            const QString errores = QString::fromUtf8(shell.readAllStandardError());
            QVERIFY2(shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0,
                qPrintable(orden + QLatin1Char('\n') + ultima + errores));
        }
        const QString maquina = ClsInfoSistema::NombreMaquina().toUpper();
        const QString carpeta = casa.filePath(QStringLiteral("copias"));
        for (const QString &dicho : { QStringLiteral("(base ") + base + QStringLiteral("):"),
                 maquina + QStringLiteral("_DESTINO_BCK): ") + carpeta,
                 QStringLiteral("lunes (") + maquina + QStringLiteral("_HORALUNES): 22:30"),
                 QStringLiteral("martes (") + maquina
                     + QStringLiteral("_HORAMARTES): sin hora") })
            QVERIFY2(ultima.contains(dicho), qPrintable(ultima));

        // The monitor on that database, on a Monday after 22:30: its check
        // makes the copy in that folder.
        prueba::AvisosGuionados avisos;
        QString conexion;
        QVERIFY(ModGlobal::IniciaSesion(
            false, QStringLiteral("@Server=sqlite;@DbName=tarvisol.db"), conexion, 3));
        QCOMPARE(ModGlobal::BaseDatos().RutaArchivo(), base);
        QDate lunes = QDate::currentDate();
        while (lunes.dayOfWeek() != 1)
            lunes = lunes.addDays(1);
        TmrLqdcn::Monitor m;
        m.Reloj = [&] { return QDateTime(lunes, QTime(22, 31)); };
        QStringList notas;
        ModBackup::InformeBackup().aviso = [&](const QString &texto, bool) { notas << texto; };
        const auto sinInforme = qScopeGuard([] { ModBackup::InformeBackup() = {}; });
        int hechas = 0;
        m.RealizarBackup = [&] {
            ++hechas;
            return ModBackup::RealizarBackup();
        };
        QVERIFY(m.PasoBackup(QDateTime(lunes, QTime(22, 31))));
        QCOMPARE(hechas, 1);
        // Named by the day the copy ran, the clock's.
        const QStringList hechos
            = QDir(carpeta).entryList({ QStringLiteral("tarvisol_*") }, QDir::Files, QDir::Name);
        QCOMPARE(hechos.size(), 2);
        QVERIFY2(hechos.first().startsWith(QStringLiteral("tarvisol_"))
                && hechos.last() == hechos.first() + QStringLiteral(".sha256"),
            qPrintable(hechos.join(", ") + notas.join("\n")));
        QCOMPARE(ModGlobal::Cfg(QStringLiteral("ULTIMO_BCK_ESTADO")).trimmed(),
            QStringLiteral("OK"));
    }

    // The copies' schedule from the command line, on either engine, through
    // the program's session and its configuration writer: a weekday's hour
    // written with or without its accent and leading zero is stored
    // "hh:mm", and then shown; an hour that is none, a word that is no day
    // or a missing value change nothing and end with status 2; a database
    // file that does not exist is neither made nor written, status 1.
    void programaCopias_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QStringList>("argumentos"); // after "--copias"; "%P" the parameter text
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("clave");  // written; "" none
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("dice");   // in the output, or in the errors when it fails
        for (const QString &m : prueba::motores()) {
            const QByteArray n = m.toUtf8() + ": ";
            QTest::newRow(n + "la hora de un día")
                << m << QStringList { "MIÉRCOLES", "7:05", "%P" } << 0 << "_HORAMIERCOLES"
                << "07:05" << "miércoles (%M_HORAMIERCOLES): 07:05";
            QTest::newRow(n + "la carpeta")
                << m << QStringList { "carpeta", "/srv/copias/../copias", "%P" } << 0
                << "_DESTINO_BCK" << "/srv/copias" << "carpeta (%M_DESTINO_BCK): /srv/copias";
        }
        QTest::newRow("sabado sin acento, día sin copia")
            << "sqlite" << QStringList { "sabado", "00:00", "%P" } << 0 << "_HORASABADO"
            << "00:00" << "sábado (%M_HORASABADO): 00:00 (sin copia ese día)";
        QTest::newRow("sólo muestra") << "sqlite" << QStringList { "%P" } << 0 << "" << ""
                                      << "domingo (%M_HORADOMINGO): sin hora";
        QTest::newRow("una hora que no es") << "sqlite" << QStringList { "jueves", "24:00", "%P" }
                                            << 2 << "" << "" << "La hora 24:00 no es válida";
        QTest::newRow("una palabra que no es un día")
            << "sqlite" << QStringList { "juernes", "22:30", "%P" } << 2 << "" << "" << "Uso:";
        QTest::newRow("sin la hora") << "sqlite" << QStringList { "lunes", "%P" } << 2 << "" << ""
                                     << "Uso:";
        QTest::newRow("la base no existe")
            << "sqlite" << QStringList { "lunes", "22:30", "@Server=sqlite;@DbName=%F" } << 1 << ""
            << "" << "Inicie primero el programa";
    }
    void programaCopias()
    {
        QFETCH(QString, motor);
        QFETCH(QStringList, argumentos);
        QFETCH(int, estado);
        QFETCH(QString, clave);
        QFETCH(QString, valor);
        QFETCH(QString, dice);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(b.sesion().Conectado());
        b.sesion().Desconectar();
        ModGlobal::ReiniciaProceso();
        const auto cierra = qScopeGuard([] { ModGlobal::ReiniciaProceso(); });
        const QString falta = b.carpeta + QStringLiteral("/falta.db");
        for (QString &a : argumentos)
            a.replace(QStringLiteral("%P"), b.parametroTexto())
                .replace(QStringLiteral("%F"), falta);
        const QString maquina = ClsInfoSistema::NombreMaquina().toUpper();
        QString texto, errores;
        QTextStream salida(&texto), error(&errores);
        prueba::AvisosGuionados avisos;
        QCOMPARE(ProgramaCopias::Ejecuta(argumentos, salida, error), estado);
        salida.flush();
        error.flush();
        QVERIFY(avisos.mostrados.isEmpty());
        const QString esperado = QString(dice).replace(QStringLiteral("%M"), maquina);
        QVERIFY2((estado == 0 ? texto : errores).contains(esperado), qPrintable(texto + errores));
        QVERIFY(!QFileInfo::exists(falta));
        if (estado != 0)
            return;
        QVERIFY2(texto.contains(QStringLiteral("Copias de seguridad del equipo ") + maquina),
            qPrintable(texto));
        if (clave.isEmpty())
            return;
        // As the monitor's check reads it.
        QCOMPARE(ModGlobal::Cfg(maquina + clave).trimmed(), valor);
    }

    // A counter of the owner's tables that has given a quarter of its
    // numbers (a login of the group may spend them without storing a row)
    // is told in a notice and the error log: once a day, and again as soon
    // as it has given another quarter; one given back is told no more.
    void contadoresGastados()
    {
        REQUIERE_POSTGRES();
        prueba::BaseDePrueba b(QStringLiteral("postgresql"));
        REQUIERE_SESION_GLOBAL(b);
        db::ClsBaseDatos &s = ModGlobal::BaseDatos();
        const auto pone = [&s](qlonglong n) {
            return s.Ejecutar(QStringLiteral("SELECT setval(pg_get_serial_sequence("
                                             "'public.mv_agenda', 'id'), ?)"),
                { n });
        };
        TmrLqdcn::Monitor m;
        QSignalSpy avisos(&m, &TmrLqdcn::Monitor::aviso);
        prueba::LogDePrueba log;
        const QDate hoy(2026, 3, 5);
        struct Paso
        {
            const char *que;
            qlonglong dados;
            QDate dia;
            const char *dice; // "" when nothing is told
        };
        const Paso pasos[] = {
            { "lejos de la cuarta parte", 536000000, hoy, "" },
            { "pasada la cuarta parte", 600000000, hoy, "más de la cuarta parte" },
            { "otra vez ese día", 700000000, hoy, "" },
            { "pasada la mitad", 1100000000, hoy, "más de la mitad" },
            { "al día siguiente", 1100000000, hoy.addDays(1), "más de la mitad" },
        };
        for (const Paso &p : pasos) {
            avisos.clear();
            QVERIFY(pone(p.dados));
            const bool avisa = *p.dice != '\0';
            QVERIFY2(m.PasoContadores(p.dia) == avisa, p.que);
            QCOMPARE(avisos.size(), avisa ? 1 : 0);
            if (!avisa)
                continue;
            const QString texto = avisos.first().at(1).toString();
            QVERIFY2(texto.contains(QStringLiteral("la tabla public.mv_agenda (columna id) ya dio"))
                    && texto.contains(QString::fromUtf8(p.dice)) && texto.contains("setval("),
                qPrintable(texto));
            QVERIFY(avisos.first().at(2).toBool());
            QVERIFY2(log.Lee().contains(QStringLiteral("public.mv_agenda")), qPrintable(log.Lee()));
        }
        // What the owner is told to run gives back the numbers never stored.
        QSqlDatabase db = s.baseQt();
        const QList<db::ContadorGastado> gastados = db::ContadoresGastados(db);
        QCOMPARE(gastados.size(), 1);
        QVERIFY2(avisos.first().at(1).toString().contains(gastados.first().sentencia),
            qPrintable(gastados.first().sentencia));
        QVERIFY(s.Ejecutar(gastados.first().sentencia));
        avisos.clear();
        QVERIFY(!m.PasoContadores(hoy.addDays(2)));
        QVERIFY(avisos.isEmpty());
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO mv_agenda (nombreagenda, notasdeldia) "
                                          "VALUES ('tst', 'x')")));
    }

    // The shut-down request ends the program at the next tick.
    void apagar()
    {
        TmrLqdcn::Monitor m;
        QSignalSpy fin(&m, &TmrLqdcn::Monitor::terminar);
        TmrLqdcn::Estado().ApagarMonitor = true;
        m.ChequeoMonitor();
        QCOMPARE(fin.count(), 1);
    }

    // The glyph turns through seven states even while nothing shows it.
    void glifos()
    {
        TmrLqdcn::Monitor m;
        QSignalSpy act(&m, &TmrLqdcn::Monitor::actividad);
        for (int i = 0; i < 7; ++i)
            m.MostrarActividad(QStringLiteral("x"), true);
        QCOMPARE(act.count(), 0);
        QCOMPARE(TmrLqdcn::Estado().IndiceActividad, 0);
        TmrLqdcn::Estado().VerActividad = true;
        m.MostrarActividad(QStringLiteral("ChequeaBackup"), false);
        QCOMPARE(act.count(), 1);
        QCOMPARE(act.at(0).at(0).toString(), QStringLiteral("|......"));
        QVERIFY(act.at(0).at(2).toString().endsWith(QStringLiteral(" | ChequeaBackup")));
        QCOMPARE(TmrLqdcn::GlifoActividad(6), QStringLiteral("||||||| "));
    }

    // Finished, unapproved, uncancelled work orders are approved once the
    // hour boundaries since their finishing reach the interval.
    void aprobacion_data() { prueba::motores_data(); }
    void aprobacion()
    {
        QFETCH(QString, motor);
        prueba::BaseDePrueba b(motor);
        REQUIERE_SESION_GLOBAL(b);
        db::ClsBaseDatos &s = ModGlobal::BaseDatos();
        struct Orden { const char *numero; const char *tc; const char *fin; int finalizada;
                       int aprobado; int anulada; bool aprobadaLuego; };
        // Now 10:20; interval 2 hours: finished before 09:00 is approved.
        const Orden ordenes[] = {
            { "000100000001X", "OT", "2026-03-05 08:59", 1, 0, 0, true },
            { "000100000002X", "OT", "2026-03-05 09:00", 1, 0, 0, false },
            { "000100000003X", "OT", "2026-03-04 23:00", 0, 0, 0, false },
            { "000100000004X", "OT", "2026-03-04 23:00", 1, 0, 1, false },
            { "000100000005X", "NP", "2026-03-04 23:00", 1, 0, 0, false },
            { "000100000006X", "OT", "2026-03-05 08:00", 1, 1, 0, true },
        };
        for (const Orden &o : ordenes)
            QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, "
                                              "IDCOMPLEMENTO, FECHAFINALIZACION, FINALIZADA, "
                                              "APROBADO, ANULADA) VALUES (?, ?, 0, ?, ?, ?, ?)"),
                { QLatin1String(o.tc), QLatin1String(o.numero), dt(o.fin), o.finalizada,
                    o.aprobado, o.anulada }));
        TmrLqdcn::Estado().IntervaloLiquidacion = QStringLiteral("2");
        TmrLqdcn::Monitor m;
        QSignalSpy avisos(&m, &TmrLqdcn::Monitor::aviso);
        QCOMPARE(m.AprobarOrdenes(dt("2026-03-05 10:20")), 1);
        QCOMPARE(avisos.count(), 1);
        QVERIFY(avisos.at(0).at(1).toString().contains(QStringLiteral("  1 Ordenes")));
        for (const Orden &o : ordenes) {
            const QString aprobado = s.BuscaValor(QStringLiteral("V_MV_CPTE"),
                QLatin1String(o.numero), QStringLiteral("APROBADO"), QStringLiteral("IDCOMPROBANTE"));
            QCOMPARE(aprobado.toInt() == 1, o.aprobadaLuego);
        }
        // The next hour boundary approves the one finished at 09:00; nothing
        // more later in the same hour, and no notice for none.
        QCOMPARE(m.AprobarOrdenes(dt("2026-03-05 10:59")), 0);
        QCOMPARE(m.AprobarOrdenes(dt("2026-03-05 11:00")), 1);
        QCOMPARE(avisos.count(), 2);
        // As configured: a zero interval waits its five hours; a negative one
        // approves an order finished this very minute, however large it is.
        const auto finalizada = [&](const char *numero) {
            return s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, "
                                             "IDCOMPLEMENTO, FECHAFINALIZACION, FINALIZADA, "
                                             "APROBADO, ANULADA) VALUES ('OT', ?, 0, ?, 1, 0, 0)"),
                { QLatin1String(numero), dt("2026-03-05 11:00") });
        };
        const auto aprueba = [&](const char *intervalo) {
            ModGlobal::GrabaDfg(QStringLiteral("IntervaloLiquidacion"), QLatin1String(intervalo));
            m.Inicia();
            return m.AprobarOrdenes(dt("2026-03-05 11:00"));
        };
        m.ObtenerServidorSQL = [] { return QStringLiteral("yo"); };
        QVERIFY(finalizada("000100000007X"));
        QCOMPARE(aprueba("0"), 0);
        QCOMPARE(aprueba("-1"), 1);
        QCOMPARE(TmrLqdcn::Estado().IntervaloLiquidacion, QStringLiteral("-1"));
        QVERIFY(finalizada("000100000008X"));
        QCOMPARE(aprueba("-1e11"), 1);
    }

    // The cheque conciliation runs only while the books are current: the
    // latest accounting entry at most 3 days old. A full check lists its
    // steps all the same, each after the time in the workstation's time
    // format, its dates in the general form (short date, then the time when
    // not midnight); the last backup is read and shown only on a day with a
    // backup time.
    void conciliacionAlDia_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<int>("dias"); // age of the latest entry; -1: none
        QTest::addColumn<bool>("concilia");
        QTest::addColumn<QString>("fechaCorta");
        QTest::addColumn<QString>("formatoHora");
        QTest::addColumn<QTime>("hora"); // of the check, on 2026-03-20
        QTest::addColumn<QString>("horaBackup"); // of that Friday; "" none
        QTest::addColumn<QStringList>("lineas");
        const auto lineas = [](const QString &hora, const QString &fecha, const QString &backup) {
            return QStringList { hora + " | Intervalo Chequeo 5 Inicio: " + fecha + " Actual " + fecha,
                hora + " | ChequeaBackup", hora + " | Ultimo Backup " + backup,
                hora + " | VerificaOfertas", hora + " | ProcesoConciliacionCheques" };
        };
        const QStringList corriente
            = lineas("10:00:00", "20/03/2026 10:00:00", " Proximo  ");
        const QString dmy = QStringLiteral("dd/MM/yyyy"), hms = QStringLiteral("HH:mm:ss");
        const QTime diez(10, 0);
        for (const QString &motor : prueba::motores()) {
            const QByteArray m = motor.toUtf8() + ": ";
            QTest::newRow(m + "2 días") << motor << 2 << true << dmy << hms << diez << "" << corriente;
            QTest::newRow(m + "3 días") << motor << 3 << true << dmy << hms << diez << "" << corriente;
            QTest::newRow(m + "4 días") << motor << 4 << false << dmy << hms << diez << "" << corriente;
            QTest::newRow(m + "10 días") << motor << 10 << false << dmy << hms << diez << ""
                                         << corriente;
            QTest::newRow(m + "ningún asiento") << motor << -1 << false << dmy << hms << diez << ""
                                                << corriente;
            QTest::newRow(m + "d/M/yy, con hora de backup")
                << motor << 2 << true << "d/M/yy" << hms << diez << "23:30"
                << lineas("10:00:00", "20/3/26 10:00:00", "19/03/2026 22:31:00 Proximo 23:30");
            QTest::newRow(m + "d/M/yy a medianoche, hora con puntos")
                << motor << 10 << false << "d/M/yy" << "HH.mm.ss" << QTime(0, 0) << ""
                << lineas("00.00.00", "20/3/26", " Proximo  ");
            QTest::newRow(m + "puntos en la fecha y la hora")
                << motor << 2 << true << "dd.MM.yy"
                << "HH.mm.ss" << diez << ""
                << lineas("10.00.00", "20.03.26 10.00.00", " Proximo  ");
        }
    }
    void conciliacionAlDia()
    {
        QFETCH(QString, motor);
        QFETCH(int, dias);
        QFETCH(bool, concilia);
        QFETCH(QString, fechaCorta);
        QFETCH(QString, formatoHora);
        QFETCH(QTime, hora);
        QFETCH(QString, horaBackup);
        QFETCH(QStringList, lineas);
        const ModGlobal::ConfiguracionRegional regionalAntes = ModGlobal::Regional();
        const auto restaura = qScopeGuard([&] { ModGlobal::Regional() = regionalAntes; });
        ModGlobal::Regional().FechaCorta = fechaCorta;
        ModGlobal::Regional().FormatoHora = formatoHora;
        prueba::BaseDePrueba b(motor);
        REQUIERE_SESION_GLOBAL(b);
        db::ClsBaseDatos &s = ModGlobal::BaseDatos();
        const QDateTime ahora(QDate(2026, 3, 20), hora);
        ModGlobal::GrabaDfg(QStringLiteral("ULTIMO_BCK"), QStringLiteral("19/03/2026 22:31:00"));
        if (!horaBackup.isEmpty())
            ModGlobal::GrabaDfg(QStringLiteral("YO_") + TmrLqdcn::SufijoDia(ahora.date()), horaBackup);
        if (dias >= 0)
            QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, "
                                              "SECUENCIA, CUENTA, FECHA) VALUES ('AS', '0001', "
                                              "'00000001', 'X', 1, '1.1.01', ?)"),
                { QDateTime(ahora.date().addDays(-dias), QTime(18, 30)) }));
        ModGlobal::GrabaDfg(QStringLiteral("ConciliacionAutomatica"), QStringLiteral("si"));
        TmrLqdcn::Monitor m;
        int conciliaciones = 0;
        m.Reloj = [&] { return ahora; };
        m.NombreMaquina = [] { return QStringLiteral("yo"); };
        m.ObtenerServidorSQL = [] { return QStringLiteral("yo"); };
        m.RealizarBackup = [] { return true; };
        m.ControlOfertas = [] {};
        m.ConciliarCheques = [&] { ++conciliaciones; };
        m.Inicia();
        QVERIFY(TmrLqdcn::Estado().ConciliacionAutomatica);
        TmrLqdcn::Estado().VerActividad = true;
        QSignalSpy actividad(&m, &TmrLqdcn::Monitor::actividad);
        m.ChequeoMonitor();
        QCOMPARE(conciliaciones, concilia ? 1 : 0);
        QCOMPARE(TmrLqdcn::AsientosAlDia(TmrLqdcn::Estado().UltimoAsiento, ahora.date()), concilia);
        QStringList vistas;
        for (const QList<QVariant> &a : std::as_const(actividad))
            if (!a.at(3).toBool())
                vistas << a.at(2).toString();
        QCOMPARE(vistas, lineas);
        const QString hms = lineas.first().section(QLatin1Char(' '), 0, 0);
        QVERIFY(actividad.last().at(3).toBool());
        QVERIFY(actividad.last().at(2).toString().endsWith(hms + " Chequeando actividad"));
    }

    // A database error skips the approval with a notice and the log; the
    // monitor goes on to the backup.
    void errorDeAprobacion_data() { prueba::motores_data(); }
    void errorDeAprobacion()
    {
        QFETCH(QString, motor);
        prueba::BaseDePrueba b(motor);
        REQUIERE_SESION_GLOBAL(b);
        QVERIFY(ModGlobal::BaseDatos().Ejecutar(
            QStringLiteral("ALTER TABLE V_MV_CPTE RENAME COLUMN APROBADO TO APROBADO_ANTES")));
        qputenv("TEMP", b.carpeta.toUtf8());
        qputenv("TMP", b.carpeta.toUtf8());
        TmrLqdcn::Monitor m;
        QSignalSpy avisos(&m, &TmrLqdcn::Monitor::aviso);
        QSignalSpy fin(&m, &TmrLqdcn::Monitor::terminar);
        int backups = 0;
        m.Reloj = [] { return dt("2026-03-05 23:00"); };
        m.NombreMaquina = [] { return QStringLiteral("yo"); };
        m.ObtenerServidorSQL = [] { return QStringLiteral("yo"); };
        m.RealizarBackup = [&] { return ++backups > 0; };
        ModGlobal::GrabaDfg(QStringLiteral("YO_") + TmrLqdcn::SufijoDia(QDate(2026, 3, 5)),
            QStringLiteral("22:30"));
        m.ChequeoMonitor();
        QCOMPARE(fin.count(), 0);
        QCOMPARE(avisos.count(), 1);
        QVERIFY(avisos.at(0).at(2).toBool());
        QCOMPARE(backups, 1);
        QFile log(ModGlobal::RutaLogErrores());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("Error en proceso Monitor Quillon"));
    }

    // The last backup's read failing takes the error dialog: Retry reads it
    // again and Ignore takes it as missing, and today's copy is made either
    // way (the key, of today, decides nothing); Abort runs none in a check
    // whose reads fail.
    void ultimoBackupIlegible_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<int>("respuesta");
        QTest::addColumn<int>("backups");
        for (const QString &m : prueba::motores()) {
            QTest::newRow(qPrintable(m + ", Abortar")) << m << int(vb::vbAbort) << 0;
            QTest::newRow(qPrintable(m + ", Reintentar")) << m << int(vb::vbRetry) << 1;
            QTest::newRow(qPrintable(m + ", Ignorar")) << m << int(vb::vbIgnore) << 1;
        }
    }
    void ultimoBackupIlegible()
    {
        QFETCH(QString, motor);
        QFETCH(int, respuesta);
        QFETCH(int, backups);
        prueba::LogDePrueba log;
        prueba::BaseDePrueba b(motor);
        REQUIERE_SESION_GLOBAL(b);
        const QDateTime ahora = ModGlobal::ObtieneFechaServidor();
        ModGlobal::GrabaDfg(QStringLiteral("YO_") + TmrLqdcn::SufijoDia(ahora.date()),
            QStringLiteral("00:01"));
        ModGlobal::GrabaDfg(QStringLiteral("ULTIMO_BCK"),
            ahora.toString(QLatin1String(ModGlobal::FormatoFechaHoraLarga)));
        TmrLqdcn::Monitor m;
        int hechos = 0;
        m.NombreMaquina = [] { return QStringLiteral("yo"); };
        m.RealizarBackup = [&] { return ++hechos > 0; };
        prueba::AvisosGuionados avisos;
        avisos.respuestas << respuesta;
        // The hour's key, then the last backup's: the second read fails.
        prueba::FallaDeSentencia falla(
            QRegularExpression(QStringLiteral("(?i)^SELECT VALOR, VALORAUX FROM")), 2);
        m.PasoBackup(ahora.time() < QTime(0, 2) ? ahora.addSecs(120) : ahora);
        QVERIFY(falla.Fin().fallo);
        QCOMPARE(avisos.mostrados.size(), 1);
        QCOMPARE(hechos, backups);
    }
};

QTEST_MAIN(TstTmrLqdcn)
#include "tst_tmrlqdcn.moc"
