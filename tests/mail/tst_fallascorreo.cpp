// The e-mail flows with each of their statements failed in turn: the
// events editor's save and delete, and a voucher mailed by its event with
// its send logged. Whatever fails is told, and the events and the log hold
// only what the answer allows.

#include "mail/DespachoCorreo.h"
#include "mail/EventosCorreo.h"
#include "mail/FrmEnviar.h"
#include "mail/frmeMail.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/reports/ClsReportes.h"
#include "printing/reportes/SalidaReporte.h"
#include "session/ArchivoTemporal.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"
#include "support/GuionDePrueba.h"
#include "support/LogDePrueba.h"
#include "support/PartesDePrueba.h"
#include "support/RecorridoDeFallas.h"
#include "support/ServidorSmtpDePrueba.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::correo;

namespace {

// Stores an event through GrabaEvento, so the flows start from a row written by the program's own
// code. The result tells the caller whether it was saved.
bool evento(const QString &nombre, const QString &codigos)
{
    EventoCorreo e;
    e.Evento = nombre;
    e.CodigoActivador = codigos;
    e.SinConfirmacion = true;
    e.De = QStringLiteral("ventas@example.com");
    e.Para = QStringLiteral("copia@example.com");
    e.Asunto = QStringLiteral("Su comprobante");
    e.Mensaje = QStringLiteral("Adjunto el comprobante de ") + nombre;
    return GrabaEvento(e, false, nullptr);
}

// Types the event's name and confirms it with Enter.
void nombre(frmeMail &v, const QString &texto)
{
    // Field 0 must be a QLineEdit; for another kind of widget the cast gives null.
    auto *campo = qobject_cast<QLineEdit *>(v.Campo(0));
    campo->setFocus();
    campo->setText(texto);
    QTest::keyClick(campo, Qt::Key_Return);
}

} // namespace

// Each data row is one engine, one flow and one kind of failure. filas builds the rows and flujos
// runs them; the editor and envio pairs differ only in the flag they pass to filas, which picks
// the flows.
class TstFallasCorreo : public QObject
{
    Q_OBJECT

private slots:
    void init() { ModGlobal::ReiniciaProceso(); }
    void cleanup()
    {
        // The report engine and the confirmation are static, so they would outlive the row that
        // set them.
        ClsReportes::InstalaMotor({});
        FrmEnviar::Confirmacion() = {};
        ModGlobal::BaseDatos().Desconectar();
        ModGlobal::ReiniciaProceso();
    }
    // The events editor's flows, and the mailing of a voucher: two shares.
    void editor_data() { filas(false); }
    void editor() { flujos(); }
    void envio_data() { filas(true); }
    void envio() { flujos(); }

private:
    static void filas(bool envio);
    void flujos();
    QTemporaryDir m_programa;
};

// Per engine this adds two rows for the mailing and seven for the editor: three for changing an
// event, two for a new one and two for deleting. The kind of failure travels as an int and is cast
// back in flujos.
void TstFallasCorreo::filas(bool envio)
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("flujo");
    QTest::addColumn<int>("clase");
    using F = QList<QPair<const char *, QList<db::ClaseDeFalla>>>;
    const F flujos = envio ? F {
        { "enviar un comprobante",
            { db::ClaseDeFalla::SinTabla, db::ClaseDeFalla::ConexionPerdida } },
    } : F {
        { "cambiar un evento",
            { db::ClaseDeFalla::SinTabla, db::ClaseDeFalla::ConexionPerdida,
                db::ClaseDeFalla::Bloqueo } },
        { "evento nuevo", { db::ClaseDeFalla::SinTabla, db::ClaseDeFalla::ConexionPerdida } },
        { "borrar un evento", { db::ClaseDeFalla::SinTabla, db::ClaseDeFalla::ConexionPerdida } },
    };
    // Indexed by the number of the ClaseDeFalla value, so the order must follow the enum; a wrong
    // order would mislabel the rows without changing what they test.
    const char *nombres[] = { "conexión perdida", "bloqueo", "sin tabla" };
    for (const QString &m : prueba::motores()) {
        for (const auto &[flujo, clases] : flujos) {
            for (db::ClaseDeFalla c : clases)
                QTest::addRow("%s, %s, %s", qPrintable(m), nombres[int(c)], flujo)
                    << m << QString::fromUtf8(flujo) << int(c);
        }
    }
}

void TstFallasCorreo::flujos()
{
    QFETCH(QString, motor);
    QFETCH(QString, flujo);
    QFETCH(int, clase);
    // Created first because its port goes into the configuration below, which sends the mailing to
    // this server.
    prueba::ServidorSmtp servidor({});
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    prueba::LogDePrueba log;
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
    QVERIFY(prueba::GuionDeActualizacion("V_MA_EMAIL.sql") && prueba::GuionDeActualizacion("V_MA_EMAILMOV.sql"));
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(s.Ejecutar(QStringLiteral(
        "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, SISTEMA) VALUES "
        "('FC', 1, 'Factura', 'VENTAS'), ('FCC', 1, 'Factura de compra', 'COMPRAS')")));
    for (const auto &[clave, valor] :
        { std::pair { "email_server", QStringLiteral("Otro") },
            std::pair { "eMail_OtroServer", QStringLiteral("127.0.0.1") },
            std::pair { "email_puerto", QString::number(servidor.puerto()) },
            std::pair { "email_de", QStringLiteral("ventas@example.com") },
            std::pair { "NOMBRE", QStringLiteral("ACME SA") } })
        ModGlobal::GrabaDfg(QLatin1String(clave), valor);
    // This event is what the change and delete flows open by name, and what the mailing finds for
    // voucher FC. Here the code is padded with two blanks, while VerificaeMail is given it bare.
    QVERIFY(evento(QStringLiteral("Ventas"), QStringLiteral("  FC")));
    ModGlobal::CarpetaPrograma = m_programa.path() + QLatin1Char('/');
    ModGlobal::Reportes() = ClsReportes();
    ModGlobal::Reportes().Carpeta = ModGlobal::CarpetaPrograma;
    ModGlobal::ClaveMaquina = QStringLiteral("PUESTO|ANA");
    // An empty report form is enough: the engine installed below writes its own page and doesn't
    // read this file.
    QFile forma(m_programa.path() + QStringLiteral("/FC.RPT"));
    QVERIFY(forma.open(QIODevice::WriteOnly));
    forma.close();
    // Stands in for the report engine. When the output is a file it writes a small real page, so
    // the mail has something to attach, and passes on any write error; other outputs just report
    // success.
    ClsReportes::InstalaMotor([](const PeticionReporte &p) {
        if (p.destino == PeticionReporte::Destino::Archivo) {
            reportes::PaginasReporte paginas;
            paginas.cuerpo = QStringLiteral("<p>Comprobante</p>");
            QString error;
            if (!reportes::EscribePaginas(paginas, p.formatoSalida, p.archivoSalida, &error))
                return ResultadoReporte { false, 1, error };
        }
        return ResultadoReporte { true, 0, {} };
    });

    // The walk gets a second connection to the database besides the one whose statements are made
    // to fail.
    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(s, *otra);
    r.nombre = QString::fromLatin1(QTest::currentDataTag());
    r.clase = db::ClaseDeFalla(clase);
    // The mailing sends before it logs: a send that went out is logged or
    // told, whatever fails after it.
    r.unaOperacion = flujo != QLatin1String("enviar un comprobante");
    // Each dispatch attaches from a folder of its own, and the message id is
    // the server's.
    r.ignoraColumna(QStringLiteral("V_MA_EMAILMOV"), QStringLiteral("Adjunto"));
    r.ignoraColumna(QStringLiteral("V_MA_EMAILMOV"), QStringLiteral("UIDL"));
    // What the configuration reads is walked by its own tests.
    r.patron = QRegularExpression(QStringLiteral("^(?!.*\\bTA_CONFIGURACION\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    // The walk runs this block again and again, failing one statement after another, so the block
    // must be repeatable and keep nothing between passes.
    const QStringList defectos = r.Recorre([&] {
        if (flujo == QLatin1String("enviar un comprobante")) {
            // These are declared inside the block so that each pass starts from the same values,
            // whatever the call does to them.
            QString cuenta = QStringLiteral("C001");
            bool pantalla = false;
            bool forzar = false;
            FrmEnviar::VerificaeMail(
                cuenta, QStringLiteral("FC"), QStringLiteral("000100000007X"), pantalla, forzar);
            return;
        }
        // A new window for each pass, so fields left filled by a failed save can't reach the next
        // one.
        frmeMail v;
        v.show();
        if (flujo == QLatin1String("evento nuevo")) {
            nombre(v, QStringLiteral("Compras"));
            v.PonTexto(2, QStringLiteral("compras@example.com"));
            v.Comando(QStringLiteral("grabar"));
        } else if (flujo == QLatin1String("cambiar un evento")) {
            nombre(v, QStringLiteral("Ventas"));
            v.PonTexto(2, QStringLiteral("caja@example.com"));
            v.Comando(QStringLiteral("grabar"));
        } else {
            // Deleting takes the name first, to bring up the event, and then F4 on that same
            // field.
            nombre(v, QStringLiteral("Ventas"));
            QTest::keyClick(v.Campo(0), Qt::Key_F4);
        }
        v.close();
    });
    // Without this check a flow that sent no statements would have nothing to fail and would pass
    // with an empty list of defects.
    QVERIFY2(r.Sentencias() > 0, "el flujo no envió sentencias");
    QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join(QLatin1Char('\n'))));
}

TARVISOL_QTEST_MAIN_EN_PARTES(TstFallasCorreo)
#include "tst_fallascorreo.moc"
