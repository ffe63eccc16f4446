// The mailing of a voucher by its event: the event of the type as a whole
// code, the report runs as the runner receives them, the attachment in
// each format, a folder of each dispatch's own removed after the send, the
// preview that mails nothing, the forced send and the cash close.
#include "mail/DespachoCorreo.h"
#include "mail/FrmEnviar.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/Recordset.h"
#include "platform/reports/ClsReportes.h"
#include "printing/reportes/SalidaReporte.h"
#include "session/ArchivoTemporal.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/DiscoQueFalla.h"
#include "support/FallaDeSentencia.h"
#include "support/GuionDePrueba.h"
#include "support/IdiomaDePrueba.h"
#include "support/ServidorSmtpDePrueba.h"

#include <QDir>
#include <QLineEdit>
#include <QSqlQuery>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

using namespace tarvisol;
using namespace tarvisol::correo;
using prueba::ServidorSmtp;

namespace {

const QString Numero = QStringLiteral("000100000007X");

// A run as the runner received it.
struct Corrida
{
    QString reporte; // file name
    PeticionReporte::Destino destino;
    int formato;
    QString salida;
    QString seleccion;
    QStringList subreportes;
};

bool evento(const QString &nombre, const QString &codigos, bool baja = false)
{
    EventoCorreo e;
    e.Evento = nombre;
    e.CodigoActivador = codigos;
    e.Baja = baja;
    e.SinConfirmacion = true;
    e.De = QStringLiteral("ventas@example.com");
    e.Para = QStringLiteral("copia@example.com");
    e.Asunto = QStringLiteral("Su comprobante");
    e.Mensaje = QStringLiteral("Adjunto el comprobante de ") + nombre;
    return GrabaEvento(e, false, nullptr);
}

int filasRegistro()
{
    return int(ModGlobal::BaseDatos()
                   .AbrirRecordset(QStringLiteral("SELECT ID FROM V_MA_EMAILMOV"))
                   .RecordCount());
}

// The mailing of the invoice Numero of account C001 by its event, printed to
// no screen and not forced.
void despachaFactura()
{
    QString cuenta = QStringLiteral("C001");
    bool pantalla = false;
    bool forzar = false;
    FrmEnviar::VerificaeMail(cuenta, QStringLiteral("FC"), Numero, pantalla, forzar);
}

// What the user is told when the voucher's report could not be made.
QString sinReporte()
{
    return QStringLiteral("No se pudo generar el reporte del comprobante FC ") + Numero
        + QStringLiteral("; no se envió el correo.");
}

// Nothing reached the server, even a moment later, and no send was recorded.
void nadaEnviado(const ServidorSmtp &servidor)
{
    QTest::qWait(50);
    QVERIFY(servidor.sesiones().isEmpty());
    QCOMPARE(filasRegistro(), 0);
}

} // namespace

class TstDespachoCorreo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void formatos_data();
    void formatos();
    void eventoDelTipo_data();
    void eventoDelTipo();
    void carpetasDelMismoSegundo_data();
    void carpetasDelMismoSegundo();
    void vistaPrevia_data() { prueba::motores_data(); }
    void vistaPrevia();
    void forzado_data() { prueba::motores_data(); }
    void forzado();
    void cierreDeCaja_data() { prueba::motores_data(); }
    void cierreDeCaja();
    void sinDatosDeImpresion_data() { prueba::motores_data(); }
    void sinDatosDeImpresion();
    void formatoIlegible_data();
    void formatoIlegible();
    void adjuntoQueNoSeGraba_data() { prueba::motoresYFallas_data(); }
    void adjuntoQueNoSeGraba();

private:
    bool prepara(prueba::BaseDePrueba &b, quint16 puerto);
    QString carpetaEnvios() const;

    QTemporaryDir m_programa;
    QList<Corrida> m_corridas;
    // Called at each run, once it is noted.
    std::function<void()> m_alCorrer;
};

void TstDespachoCorreo::init()
{
    ModGlobal::ReiniciaProceso();
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
    qunsetenv("TARVISOL_CLAVE_CORREO");
    m_corridas.clear();
    m_alCorrer = {};
    // The recorder: each run noted, and a file of its format written where
    // the file destination asks.
    ClsReportes::InstalaMotor([this](const PeticionReporte &p) {
        m_corridas << Corrida { QFileInfo(p.archivo).fileName(), p.destino, p.formatoSalida,
            p.archivoSalida, p.formulaSeleccion, {} };
        for (const SubReporte &s : p.subreportes)
            m_corridas.last().subreportes << s.nombre;
        if (m_alCorrer)
            m_alCorrer();
        if (p.destino == PeticionReporte::Destino::Archivo) {
            reportes::PaginasReporte paginas;
            paginas.cuerpo = QStringLiteral("<p>Comprobante ") + QFileInfo(p.archivo).baseName()
                + QStringLiteral("</p>");
            QString error;
            if (!reportes::EscribePaginas(paginas, p.formatoSalida, p.archivoSalida, &error))
                return ResultadoReporte { false, 1, error };
        }
        return ResultadoReporte { true, 0, {} };
    });
}

void TstDespachoCorreo::cleanup()
{
    ClsReportes::InstalaMotor({});
    FrmEnviar::Confirmacion() = {};
    ModGlobal::ReiniciaProceso();
}

QString TstDespachoCorreo::carpetaEnvios() const
{
    return ModGlobal::CarpetaTemporalExportacion() + QStringLiteral("/E-MAILS/ENVIOS");
}

// The session, the event tables, the report forms and an account on the
// loopback server (no login: the plain connection is allowed).
bool TstDespachoCorreo::prepara(prueba::BaseDePrueba &b, quint16 puerto)
{
    if (!prueba::AbreSesionGlobal(b) || !prueba::GuionDeActualizacion("V_MA_EMAIL.sql") || !prueba::GuionDeActualizacion("V_MA_EMAILMOV.sql"))
        return false;
    ModGlobal::CarpetaPrograma = m_programa.path() + QLatin1Char('/');
    ModGlobal::Reportes() = ClsReportes();
    ModGlobal::Reportes().Carpeta = ModGlobal::CarpetaPrograma;
    ModGlobal::ClaveMaquina = QStringLiteral("PUESTO|ANA");
    for (const char *f : { "FC.RPT", "FCC.RPT", "CB.RPT", "RP_CIERRECAJA.rpt" }) {
        QFile a(m_programa.path() + QLatin1Char('/') + QLatin1String(f));
        if (!a.open(QIODevice::WriteOnly))
            return false;
    }
    for (const auto &[clave, valor] :
        { std::pair { "email_server", QStringLiteral("Otro") },
            std::pair { "eMail_OtroServer", QStringLiteral("127.0.0.1") },
            std::pair { "email_puerto", QString::number(puerto) },
            std::pair { "NOMBRE", QStringLiteral("ACME SA") } })
        ModGlobal::GrabaDfg(QLatin1String(clave), valor);
    QDir(carpetaEnvios()).removeRecursively();
    return true;
}

// Each format of "eMail_formatoadjunto" through the runner: the page first,
// then the attachment (a PDF by way of the report saved with its data), one
// message with it, and nothing of the dispatch left afterwards.
void TstDespachoCorreo::formatos_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("adjunto");
    for (const QString &m : prueba::motores()) {
        auto fila = [&](const char *que) { return &QTest::newRow(qPrintable(m + que)); };
        *fila(" vacío: PDF") << m << "" << 7 << "C0011.PDF";
        *fila(" PDF") << m << "pdf" << 7 << "C0011.PDF";
        *fila(" HTML") << m << "HTML" << 22 << "C0011.HTML";
        *fila(" RTF") << m << "RTF" << 15 << "C0011.RTF";
        *fila(" XLS: planilla .xlsx") << m << "XLS" << 25 << "C0011.xlsx";
        *fila(" RPT") << m << "RPT" << 7 << "C0011.RPT";
        *fila(" otro: PDF") << m << "DOC" << 7 << "C0011.PDF";
    }
}

void TstDespachoCorreo::formatos()
{
    QFETCH(QString, motor);
    QFETCH(QString, formato);
    QFETCH(int, codigo);
    QFETCH(QString, adjunto);
    ServidorSmtp servidor({});
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prepara(b, servidor.puerto()));
    QVERIFY(evento(QStringLiteral("Ventas"), QStringLiteral("  FC")));
    if (!formato.isEmpty())
        ModGlobal::GrabaDfg(QStringLiteral("eMail_formatoadjunto"), formato);
    prueba::AvisosGuionados avisos;
    despachaFactura();
    QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));

    QCOMPARE(m_corridas.size(), 2);
    QCOMPARE(m_corridas.at(0).reporte, QStringLiteral("FC.RPT"));
    QCOMPARE(m_corridas.at(0).formato, 22);
    QCOMPARE(QFileInfo(m_corridas.at(0).salida).fileName(), QStringLiteral("C001.htm"));
    QCOMPARE(m_corridas.at(1).formato, codigo);
    const QString carpeta = QFileInfo(m_corridas.at(0).salida).absolutePath();
    QCOMPARE(QFileInfo(m_corridas.at(1).salida).absolutePath(), carpeta);
    QVERIFY(carpeta.startsWith(carpetaEnvios()));

    QTRY_COMPARE(servidor.sesiones().size(), 1);
    const QByteArray crudo = servidor.sesiones().first().mensajes.value(0);
    QVERIFY2(crudo.contains("filename=\"" + adjunto.toUtf8() + "\""), crudo.constData());
    const QByteArray mensaje = prueba::DecodificaQp(crudo);
    QVERIFY(mensaje.contains("Su comprobante(FC 000100000007X)"));
    QVERIFY(mensaje.contains("Adjunto el comprobante de Ventas"));
    QCOMPARE(servidor.sesiones().first().destinatarios, QStringList { "<copia@example.com>" });
    QCOMPARE(filasRegistro(), 1);
    QVERIFY(!QFileInfo::exists(carpeta));
}

// The event is the first active one whose codes hold the type whole: "FC"
// is no code of "FCC" nor of "NCFC". Events the database will not read go to
// the error dialog ("VerificaeMail"): Retry reads again, Abort mails nothing.
void TstDespachoCorreo::eventoDelTipo_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tc");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<int>("respuesta"); // to the error dialog; 0: the events can be read
    const int abortar = tarvisol::vb::vbAbort;
    const int reintentar = tarvisol::vb::vbRetry;
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + " FC no es FCC")) << m << "FC" << "" << 0;
        QTest::newRow(qPrintable(m + " FCC")) << m << "FCC" << "Compras" << 0;
        QTest::newRow(qPrintable(m + " en minúsculas")) << m << "fcc" << "Compras" << 0;
        QTest::newRow(qPrintable(m + " el inactivo no cuenta")) << m << "NC" << "" << 0;
        QTest::newRow(qPrintable(m + " sin marca de baja no cuenta")) << m << "RC" << "" << 0;
        QTest::newRow(qPrintable(m + " entre varios códigos")) << m << "@CJA" << "Varios" << 0;
        QTest::newRow(qPrintable(m + " ilegibles, Abort")) << m << "FCC" << "" << abortar;
        QTest::newRow(qPrintable(m + " ilegibles, Retry")) << m << "FCC" << "Compras" << reintentar;
    }
}

void TstDespachoCorreo::eventoDelTipo()
{
    QFETCH(QString, motor);
    QFETCH(QString, tc);
    QFETCH(QString, esperado);
    QFETCH(int, respuesta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prepara(b, 25));
    QVERIFY(evento(QStringLiteral("Compras"), QStringLiteral(" FCC")));
    QVERIFY(evento(QStringLiteral("Inactivo"), QStringLiteral("  NC"), true));
    QVERIFY(evento(QStringLiteral("Varios"), QStringLiteral("NCFC,  ND,@CJA")));
    // Only an event marked active is used; one with no mark at all is not.
    QVERIFY(evento(QStringLiteral("Sin marca"), QStringLiteral("  RC")));
    QVERIFY(ModGlobal::BaseDatos().Ejecutar(
        QStringLiteral("UPDATE V_MA_EMAIL SET Baja = NULL WHERE Evento = 'Sin marca'")));
    tarvisol::db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    prueba::AvisosGuionados avisos;
    if (respuesta != 0) {
        QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE V_MA_EMAIL RENAME TO EVENTOS_APARTE")));
        avisos.respuestas << respuesta;
        avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
            QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE EVENTOS_APARTE RENAME TO V_MA_EMAIL")));
        };
    }
    EventoCorreo e;
    QCOMPARE(EventoDelTipo(tc, e), !esperado.isEmpty());
    QCOMPARE(e.Evento, esperado);
    QCOMPARE(avisos.mostrados.size(), respuesta != 0 ? 1 : 0);
    if (respuesta != 0)
        QVERIFY(avisos.mostrados.first().titulo.contains(QLatin1String("VerificaeMail")));
    QVERIFY(s.Errors().isEmpty());
}

void TstDespachoCorreo::carpetasDelMismoSegundo_data()
{
    QTest::addColumn<QString>("fechaCorta");
    QTest::addColumn<QString>("formatoHora");
    QTest::addColumn<QString>("carpeta"); // under E-MAILS/ENVIOS
    QTest::newRow("día primero") << "dd/MM/yyyy"
                                 << "HH:mm:ss"
                                 << "25-03-2024/10.42.07";
    QTest::newRow("puntos, año de dos cifras") << "dd.MM.yy"
                                               << "HH.mm.ss"
                                               << "25.03.24/10.42.07";
    QTest::newRow("mes primero, 12 horas") << "M/d/yyyy"
                                           << "h:mm:ss AP"
                                           << "3-25-2024/10.42.07 AM";
}

// A dispatch's folder is named by the desktop's short date and time, "/"
// and ":" made "-" and "."; two dispatches within the same second each get
// a folder of their own.
void TstDespachoCorreo::carpetasDelMismoSegundo()
{
    QFETCH(QString, fechaCorta);
    QFETCH(QString, formatoHora);
    QFETCH(QString, carpeta);
    const prueba::IdiomaDePrueba escritorio(QLocale::c());
    ModGlobal::Regional().FechaCorta = fechaCorta;
    ModGlobal::Regional().FormatoHora = formatoHora;
    QTemporaryDir base;
    const QDateTime ahora(QDate(2024, 3, 25), QTime(10, 42, 7));
    QString error;
    const QString primera = CreaCarpetaDespacho(base.path(), ahora, &error);
    const QString segunda = CreaCarpetaDespacho(base.path(), ahora, &error);
    QCOMPARE(primera, base.path() + QStringLiteral("/E-MAILS/ENVIOS/") + carpeta);
    QCOMPARE(segunda, primera + QStringLiteral("-2"));
    QCOMPARE(QFileInfo(primera).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
        QFileDevice::Permissions());
    BorraCarpetaDespacho(primera);
    QVERIFY(QFileInfo::exists(segunda));
    BorraCarpetaDespacho(segunda);
    QVERIFY(!QFileInfo::exists(QFileInfo(primera).path()));
}

// A preview shows the voucher once on screen and mails, makes and converts
// nothing.
void TstDespachoCorreo::vistaPrevia()
{
    QFETCH(QString, motor);
    ServidorSmtp servidor({});
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prepara(b, servidor.puerto()));
    QVERIFY(evento(QStringLiteral("Ventas"), QStringLiteral("  FC")));
    prueba::AvisosGuionados avisos;
    QString cuenta = QStringLiteral("C001");
    bool pantalla = true;
    bool forzar = false;
    FrmEnviar::VerificaeMail(cuenta, QStringLiteral("FC"), Numero, pantalla, forzar);
    QCOMPARE(m_corridas.size(), 1);
    QCOMPARE(m_corridas.at(0).destino, PeticionReporte::Destino::Pantalla);
    QVERIFY(avisos.mostrados.isEmpty());
    QVERIFY(!QFileInfo::exists(carpetaEnvios()));
    nadaEnviado(servidor);
}

// Forced without an event: the window is shown with an empty message and
// the attachment, and a blank account takes the voucher's number.
void TstDespachoCorreo::forzado()
{
    QFETCH(QString, motor);
    ServidorSmtp servidor({});
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prepara(b, servidor.puerto()));
    QString adjunto;
    bool mostrada = false;
    FrmEnviar::Confirmacion() = [&](FrmEnviar &v) {
        mostrada = v.Formulario().MostrarAntes;
        adjunto = v.txtAttach()->text();
        QVERIFY(v.Texto(3).isEmpty());
        QVERIFY(v.TxtComen()->toPlainText().isEmpty());
        v.PonTexto(0, QStringLiteral("ventas@example.com"));
        v.PonTexto(1, QStringLiteral("juan@example.com"));
        v.cmdSend_Click();
    };
    prueba::AvisosGuionados avisos;
    QString cuenta = QStringLiteral("  ");
    bool pantalla = true;
    bool forzar = true;
    FrmEnviar::VerificaeMail(cuenta, QStringLiteral("FC"), Numero, pantalla, forzar);
    QVERIFY(!pantalla);
    QCOMPARE(cuenta, Numero);
    QVERIFY(mostrada);
    QCOMPARE(QFileInfo(adjunto).fileName(), Numero + QStringLiteral("1.PDF"));
    QVERIFY(!QFileInfo::exists(adjunto));
    QTRY_COMPARE(servidor.sesiones().size(), 1);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto, QStringLiteral("Mensaje enviado correctamente"));
}

// A cash close: one run of its report, by number, with its sub-reports and
// the company; mailed without an attachment.
void TstDespachoCorreo::cierreDeCaja()
{
    QFETCH(QString, motor);
    ServidorSmtp servidor({});
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prepara(b, servidor.puerto()));
    QVERIFY(evento(QStringLiteral("Caja"), QStringLiteral("@CJA")));
    prueba::AvisosGuionados avisos;
    QString cuenta;
    bool pantalla = false;
    bool forzar = false;
    FrmEnviar::VerificaeMail(cuenta, QStringLiteral("@CJA"), QStringLiteral(" 15 "), pantalla, forzar);
    QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
    QCOMPARE(m_corridas.size(), 1);
    QCOMPARE(m_corridas.at(0).reporte, QStringLiteral("RP_CIERRECAJA.rpt"));
    QCOMPARE(m_corridas.at(0).seleccion, QStringLiteral("{V_MV_CIERRECAJA.IDCIERRE}= 15"));
    QCOMPARE(m_corridas.at(0).subreportes,
        (QStringList { "rp_cierrecajasr", "rp_cierrecajasrc" }));
    QTRY_COMPARE(servidor.sesiones().size(), 1);
    QVERIFY(!prueba::DecodificaQp(servidor.sesiones().first().mensajes.value(0))
                 .contains("filename="));
    QVERIFY(!QFileInfo::exists(QFileInfo(m_corridas.at(0).salida).absolutePath()));
}

// Print data that cannot be made: the voucher is neither printed nor
// mailed, and the user is told both why and that nothing was sent.
void TstDespachoCorreo::sinDatosDeImpresion()
{
    QFETCH(QString, motor);
    ServidorSmtp servidor({});
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prepara(b, servidor.puerto()));
    QVERIFY(evento(QStringLiteral("Ventas"), QStringLiteral("  FC")));
    QSqlQuery q(ModGlobal::BaseDatos().baseQt());
    QVERIFY(q.exec(QStringLiteral("ALTER TABLE AUX_MV_CPTE RENAME TO AUX_MV_CPTE_FUERA")));
    prueba::AvisosGuionados avisos;
    despachaFactura();
    QVERIFY(m_corridas.isEmpty());
    QCOMPARE(avisos.mostrados.size(), 2);
    QVERIFY(avisos.mostrados.first().titulo.contains(QStringLiteral("GeneraAuxiliarComprobantes")));
    QCOMPARE(avisos.mostrados.last().texto, sinReporte());
    nadaEnviado(servidor);
    QVERIFY(QDir(carpetaEnvios()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

// The attachment's format read with a failure, once the page is made: its
// dialog told, Abort and Ignore mail nothing rather than an attachment in a
// format the company did not choose; Retry mails the format stored.
void TstDespachoCorreo::formatoIlegible_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("respuesta");
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s Abort", qPrintable(m)) << m << int(tarvisol::vb::vbAbort);
        QTest::addRow("%s Ignore", qPrintable(m)) << m << int(tarvisol::vb::vbIgnore);
        QTest::addRow("%s Retry", qPrintable(m)) << m << int(tarvisol::vb::vbRetry);
    }
}

void TstDespachoCorreo::formatoIlegible()
{
    QFETCH(QString, motor);
    QFETCH(int, respuesta);
    ServidorSmtp servidor({});
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prepara(b, servidor.puerto()));
    QVERIFY(evento(QStringLiteral("Ventas"), QStringLiteral("  FC")));
    ModGlobal::GrabaDfg(QStringLiteral("eMail_formatoadjunto"), QStringLiteral("HTML"));
    std::optional<prueba::FallaDeSentencia> falla;
    m_alCorrer = [&] {
        if (m_corridas.size() == 1)
            falla.emplace(QRegularExpression(QStringLiteral("\\bTA_CONFIGURACION\\b"),
                QRegularExpression::CaseInsensitiveOption));
    };
    prueba::AvisosGuionados avisos;
    avisos.respuestas << respuesta;
    despachaFactura();
    QVERIFY(falla && falla->Fin().fallo);
    QVERIFY(!avisos.mostrados.isEmpty());
    if (respuesta == tarvisol::vb::vbRetry) {
        QCOMPARE(avisos.mostrados.size(), 1);
        QTRY_COMPARE(servidor.sesiones().size(), 1);
        QVERIFY(servidor.sesiones().first().mensajes.value(0).contains("filename=\"C0011.HTML\""));
        QCOMPARE(filasRegistro(), 1);
    } else {
        QCOMPARE(m_corridas.size(), 1);
        QCOMPARE(avisos.mostrados.size(), 2);
        QCOMPARE(avisos.mostrados.last().texto, sinReporte());
        nadaEnviado(servidor);
    }
    QVERIFY(QDir(carpetaEnvios()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

// The PDF made from the report saved with its data, on a full disk or in a
// folder that takes no file: the export's box says so (Abort leaves), no PDF
// is left in the dispatch's folder and nothing is mailed.
void TstDespachoCorreo::adjuntoQueNoSeGraba()
{
    QFETCH(QString, motor);
    QFETCH(prueba::FallaDeDisco, falla);
    ServidorSmtp servidor({});
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prepara(b, servidor.puerto()));
    QVERIFY(evento(QStringLiteral("Ventas"), QStringLiteral("  FC")));
    // The runner writes the page and the report saved with its data; then
    // the dispatch's folder fails.
    std::optional<prueba::DiscoQueFalla> disco;
    QString pdf;
    ClsReportes::InstalaMotor([&](const PeticionReporte &p) {
        reportes::PaginasReporte paginas;
        paginas.cuerpo = QStringLiteral("<p>Comprobante</p>").repeated(200);
        QString error;
        if (!reportes::EscribePaginas(paginas, p.formatoSalida, p.archivoSalida, &error))
            return ResultadoReporte { false, 1, error };
        if (p.formatoSalida == ClsReportes::FormatoRpt) {
            pdf = QFileInfo(p.archivoSalida).absolutePath() + QStringLiteral("/C0011.PDF");
            disco.emplace(QFileInfo(p.archivoSalida).absolutePath(), falla);
        }
        return ResultadoReporte { true, 0, {} };
    });
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = vb::vbAbort;
    bool sinPdf = false;
    avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
        if (!pdf.isEmpty() && !sinPdf)
            sinPdf = !QFileInfo::exists(pdf);
    };
    despachaFactura();
    if (disco && !disco->Activa())
        QSKIP(qPrintable(disco->Motivo()));
    disco.reset();

    QCOMPARE(avisos.mostrados.size(), 2);
    const auto &exportar = avisos.mostrados.first();
    QCOMPARE(exportar.titulo, QStringLiteral("ExportarArchivo"));
    QCOMPARE(exportar.botones, int(vb::vbAbortRetryIgnore | vb::vbQuestion));
    QVERIFY2(
        exportar.texto.startsWith(
            QStringLiteral(
                "Ha ocurrido el siguiente error al intentar exportar el Archivo No se pudo grabar "
                "el archivo ")
            + pdf),
        qPrintable(exportar.texto));
    QVERIFY(sinPdf);
    QVERIFY(avisos.mostrados.last().texto.endsWith(QStringLiteral("; no se envió el correo.")));
    nadaEnviado(servidor);
}

QTEST_MAIN(TstDespachoCorreo)
#include "tst_despachocorreo.moc"
