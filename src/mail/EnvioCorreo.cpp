#include "mail/EnvioCorreo.h"

#include "platform/core/ErrObject.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/llavero/Llavero.h"
#include "session/Ayudantes.h"
#include "session/ErrorDeBase.h"
#include "session/ModGlobal.h"

#include <QUrl>

namespace tarvisol::correo {

namespace {

constexpr const char *SeleccionMultiple = "Seleccion Multiple";

bool esHexa(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
}

} // namespace

CuentaSmtp CuentaPorTipo(const QString &tipoServidor, const QString &servidorOtro,
    const QString &puerto, const QString &usuario, const QString &clave)
{
    CuentaSmtp c;
    c.usuario = usuario;
    c.clave = clave;
    const QString tipo = tipoServidor.trimmed();
    QString porDefecto;
    if (tipo.compare(QLatin1String("Hotmail"), Qt::CaseInsensitive) == 0) {
        c.servidor = QStringLiteral("smtp-mail.outlook.com");
        porDefecto = QStringLiteral("25");
    } else if (tipo.compare(QLatin1String("Gmail"), Qt::CaseInsensitive) == 0) {
        c.servidor = QStringLiteral("smtp.gmail.com");
        porDefecto = QStringLiteral("465");
    } else if (tipo.compare(QLatin1String("Otro"), Qt::CaseInsensitive) == 0) {
        c.servidor = servidorOtro.trimmed();
        porDefecto = QStringLiteral("25");
    }
    const QString p = puerto.trimmed().isEmpty() ? porDefecto : puerto.trimmed();
    c.puerto = p.toInt();
    const bool ssl = tipo.compare(QLatin1String("Hotmail"), Qt::CaseInsensitive) == 0
        || tipo.compare(QLatin1String("Gmail"), Qt::CaseInsensitive) == 0;
    c.seguridad = SeguridadPara(ssl, c.puerto, !usuario.isEmpty() || !clave.isEmpty());
    return c;
}

QString ClaveCorreo(const QString &servidor, const QString &direccion)
{
    const QString entorno = qEnvironmentVariable("TARVISOL_CLAVE_CORREO");
    if (!entorno.isEmpty())
        return entorno;
    return tarvisol::Llavero::Lee(QStringLiteral("tarvisol-correo"),
        servidor.trimmed().toLower() + QLatin1Char('|') + direccion.trimmed().toLower());
}

bool GuardaClaveCorreo(const QString &servidor, const QString &direccion, const QString &clave)
{
    return tarvisol::Llavero::Graba(QStringLiteral("tarvisol-correo"),
        servidor.trimmed().toLower() + QLatin1Char('|') + direccion.trimmed().toLower(), clave);
}

QString TextoAHtml(const QString &texto)
{
    return QStringLiteral("<HTML><BODY>")
        + texto.toHtmlEscaped().replace(QLatin1Char('\r'), QStringLiteral("<BR>"))
        + QStringLiteral("</BODY></HTML>");
}

QString ComentarioHtml(const QString &comentario)
{
    return comentario.toHtmlEscaped()
        .replace(QLatin1Char(' '), QStringLiteral("&nbsp;"))
        .replace(QStringLiteral("\r\n"), QStringLiteral("<br />"));
}

QString Pie()
{
    return QStringLiteral("<style type=\"text/css\">.style1 {text-align: center;color: #FFFFFF;}"
                          ".style2 {background-color: #C0C0C0;}</style>"
                          "<br /><br /><br /><br /><br /><br />"
                          "<table style=\"width: 100%\" class=\"style2\"><tr>"
                          "<td class=\"style1\"><strong>Tarvisol</strong></td></tr></table>");
}

QString GetStringFile(const QString &valor, bool forzar)
{
    QString t = valor;
    if (forzar)
        t.replace(QLatin1Char('+'), QLatin1Char(' '));
    QByteArray bytes;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('%') && i + 2 < t.size() && esHexa(t.at(i + 1))
            && esHexa(t.at(i + 2))) {
            bytes += char(t.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
            continue;
        }
        bytes += QString(c).toUtf8();
    }
    // The decoded bytes are UTF-8 when they read as such, else Latin-1.
    QString r = QString::fromUtf8(bytes);
    if (r.contains(QChar::ReplacementCharacter))
        r = QString::fromLatin1(bytes);
    r.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return r.replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString NombreArchivoUrl(const QString &url)
{
    const int barra = url.lastIndexOf(QLatin1Char('/'));
    if (barra < 0)
        return QString();
    return GetStringFile(url.mid(barra + 1), true);
}

QString CuerpoHtml(const DatosEnvio &d)
{
    const QString comentario = ComentarioHtml(d.comentario);
    QString cuerpo;
    if (d.envioManual) {
        const QString mensaje = TextoAHtml(d.mensaje);
        cuerpo = d.comentarioArriba ? comentario + QStringLiteral("\r\n") + mensaje
                                    : mensaje + QStringLiteral("\r\n") + comentario;
    } else {
        cuerpo = d.comentarioArriba ? comentario + QStringLiteral("<br /><br />") + d.mensaje
                                    : d.mensaje + QStringLiteral("<br /><br />") + comentario;
    }
    return cuerpo + QStringLiteral("<BR /><BR /><BR />") + Pie();
}

MensajeCorreo ArmaMensaje(const DatosEnvio &d, const QString &para)
{
    MensajeCorreo m;
    m.para = para;
    m.de = d.usuarioCorreo.isEmpty()
        ? d.de
        : d.nombreRemitente + QLatin1Char('<') + d.usuarioCorreo + QLatin1Char('>');
    m.asunto = d.asunto;
    m.html = CuerpoHtml(d);
    for (int j = 0; j < d.imagenes.size(); ++j) {
        const QString &fuente = d.imagenes.at(j);
        if (!fuente.startsWith(QLatin1String("file:///"), Qt::CaseInsensitive))
            continue;
        const QString nombre = NombreArchivoUrl(fuente);
        if (nombre.isEmpty())
            continue;
        ImagenRelacionada i;
        i.archivo = QUrl(fuente).toLocalFile();
        i.nombre = nombre;
        i.contentId = nombre + QString::number(j);
        // The page names the picture by its file; the message by its part.
        m.html.replace(fuente, QStringLiteral("cid:") + i.contentId);
        m.imagenes << i;
    }
    if (!d.adjuntos.isEmpty())
        m.adjuntos = d.adjuntos.split(QLatin1Char(';'));
    return m;
}

QString MensajeRegistrado(const DatosEnvio &d)
{
    return d.comentario + QStringLiteral("\r\n\r\n\r\n") + d.mensaje;
}

AvisoFallo AvisoDeFallo(const ResultadoEnvio &r)
{
    switch (r.fallo) {
    case FalloEnvio::Ninguno:
        return {};
    case FalloEnvio::Conexion:
        return { QStringLiteral(" No hay conexión a internet. Proceso cancelado."),
            QStringLiteral("Error al enviar correo") };
    case FalloEnvio::FaltanDatos:
        return { QStringLiteral("Faltan Datos. Verifique su Configuracion"),
            QStringLiteral("Error al enviar correo") };
    case FalloEnvio::Autenticacion:
        return { QStringLiteral("La dirección de correo y/o la contraseña\r\nno son correctas."),
            QStringLiteral(" No se envió el correo ") };
    case FalloEnvio::SinCifrado:
        return { QStringLiteral("Los datos de cuenta no son correctos. Por favor verifique la "
                                "configuración de su Cuenta"),
            QStringLiteral("Aviso al Operador") };
    default:
        return { r.descripcion, QStringLiteral(" No se envió el correo. ") };
    }
}

ResultadoEnvios EnviaATodos(const CuentaSmtp &cuenta, const DatosEnvio &datos,
    const std::function<bool(const QString &, const ResultadoEnvio &)> &alFallar)
{
    QStringList destinos;
    QString para = datos.para.trimmed();
    if (para.compare(QLatin1String(SeleccionMultiple), Qt::CaseInsensitive) == 0) {
        for (const QString &d : datos.destinatarios) {
            if (!d.trimmed().isEmpty())
                destinos << d.trimmed();
        }
    } else {
        if (para.endsWith(QLatin1Char(';')))
            para.chop(1);
        destinos << para.trimmed();
    }
    ResultadoEnvios r;
    for (int i = 0; i < destinos.size(); ++i) {
        const QString &d = destinos.at(i);
        const ResultadoEnvio e = Envia(cuenta, ArmaMensaje(datos, d));
        if (e.ok()) {
            r.enviados << d;
            RegistrarEnvio(datos, d, false, QString(), QString());
            continue;
        }
        r.noEnviados << d;
        if (r.primerFallo.ok())
            r.primerFallo = e;
        if (!alFallar || !alFallar(d, e)) {
            r.noEnviados << destinos.mid(i + 1);
            break;
        }
    }
    return r;
}

bool RegistrarEnvio(const DatosEnvio &d, const QString &para, bool hayError,
    const QString &textoError, const QString &codigoActivador)
{
    tarvisol::db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    const QVariantList valores { d.de, para, d.asunto, MensajeRegistrado(d), d.adjuntos,
        codigoActivador, ModGlobal::ObtieneFechaServidor(), ModGlobal::UsuarioSesion, d.tc,
        d.idComprobante, hayError ? textoError : QStringLiteral("OK"), d.cuenta, d.usuarioCorreo,
        QStringLiteral("E") };
    for (;;) {
        if (base.Ejecutar(QStringLiteral("INSERT INTO V_MA_EMAILMOV (De, Para, Asunto, Mensaje, "
                                         "Adjunto, CodigoActivador, FechaHora, Usuario, TC, "
                                         "IdComprobante, Status, Cuenta, CuentaEmail, Tipo) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                valores))
            return true;
        if (ModGlobal::MuestraErrorDeBase(base, 18, QStringLiteral("RegistrarEnvio"))
            != tarvisol::AccionError::Reintentar)
            return false;
    }
}

bool ActualizaContestado(const QString &usuario, const QString &uidl)
{
    if (uidl.isEmpty())
        return true;
    tarvisol::db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    const bool ok = base.Ejecutar(QStringLiteral("UPDATE V_MA_EMAILMOV SET Status = 'HTML', "
                                                 "ContestadoPor = ? WHERE UIDL = ?"),
        { usuario.trimmed(), uidl });
    base.Conexion().Errors.Clear();
    return ok;
}

} // namespace tarvisol::correo
