/*
 * Finds this workstation's order printer in a file of fixed-width records and prints a voucher on
 * it over a serial port. BuscaComandera leaves the match in the shared RegistroComandera, from
 * which ImprimeEnComandera takes the port and the flags that choose the ticket's blocks. The port
 * is opened before the database is read, and the voucher, its items and the waiter are read before
 * the first byte is sent. From then on each piece goes through one writer that asks the operator
 * on failure and, once the ticket is abandoned, turns the remaining writes into no-ops until the
 * port is closed.
 */
#include "printing/Comanderas.h"

#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/core/ErrObject.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/sistema/ArchivoEntero.h"
#include "platform/widgets/Avisos.h"
#include "session/Configuracion.h"
#include "session/ErrorDeBase.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"

#include <QFile>
#include <QRegularExpression>
#include <QSerialPort>

#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <unistd.h>

namespace ClsUtilidades = tarvisol::ClsUtilidades;
namespace vb = tarvisol::vb;

namespace ModGlobal {

// ImprimeEnComandera reads this through a reference for the whole ticket, so a second search made
// while a ticket is printing would change its flags and texts halfway.
Comandera RegistroComandera;

namespace {

// One column of the record: which member holds it and how many bytes it takes. Lee and Graba both
// walk the same table, so reading and writing cannot drift apart.
struct Campo
{
    QByteArray Comandera::*miembro;
    int ancho;
};

// The order is the layout of the file: each field starts where the widths before it end, so
// NombreComandera starts at byte 254 and Puerto at 254 + 150 = 404. The widths add up to 910 and
// must go on matching Comandera::Largo, or BuscaComandera would step through the file out of line
// with what Graba writes.
const Campo campos[] = {
    { &Comandera::ClaveEquipo, 254 },
    { &Comandera::NombreComandera, 150 },
    { &Comandera::Puerto, 5 },
    { &Comandera::Reservado1, 2 },
    { &Comandera::ImprimeEncabezado1, 1 },
    { &Comandera::Encabezado1, 150 },
    { &Comandera::ImprimeEncabezado2, 1 },
    { &Comandera::Encabezado2, 150 },
    { &Comandera::ImprimeComprobante, 1 },
    { &Comandera::ImprimeCliente, 1 },
    { &Comandera::ImprimePie, 1 },
    { &Comandera::Pie, 150 },
    { &Comandera::Reservado2, 1 },
    { &Comandera::Reservado3, 20 },
    { &Comandera::Reservado4, 20 },
    { &Comandera::ImprimeDetalle, 1 },
    { &Comandera::Reservado5, 2 },
};

} // namespace

Comandera Comandera::Lee(const QByteArray &bytes)
{
    Comandera r;
    // Pads or cuts to exactly 910 bytes first, so that every mid() below finds its full width even
    // when the input is short or empty.
    const QByteArray b = bytes.leftJustified(Largo, ' ', true);
    int desde = 0;
    for (const Campo &c : campos) {
        r.*(c.miembro) = b.mid(desde, c.ancho);
        desde += c.ancho;
    }
    return r;
}

QByteArray Comandera::Graba() const
{
    QByteArray r;
    // Each field is brought back to its width here, since a caller may have assigned a text of
    // another length; one byte too many would shift every later field. A record with nothing set
    // gives 910 blanks.
    for (const Campo &c : campos)
        r += (this->*(c.miembro)).leftJustified(c.ancho, ' ', true);
    return r;
}

QString Comandera::Texto(const QByteArray &campo)
{
    return ClsUtilidades::ValorTexto(QString::fromLatin1(campo));
}

bool Comandera::Marca(const QByteArray &campo)
{
    // Anything but a lone S counts as no, a blank field included, so a short record padded by Lee
    // has its missing flags off.
    return Texto(campo).compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

QString ArchivoComanderas()
{
    return ClsUtilidades::AgregaBarra(CarpetaPrograma) + QStringLiteral("Comanderas.cfg");
}

// Goes through the records in file order and stops at the first match, so a later duplicate is not
// reached. `Encontrada` is set to true on a match and not touched otherwise: the caller must pass
// it in as false.
void BuscaComandera(bool &Encontrada, const QString &Nombre)
{
    // The key has the form "PC1|USER" and must equal the record's ClaveEquipo apart from case, so
    // the same machine under another user needs a record of its own.
    const QString clave = (tarvisol::ClsInfoSistema::NombreMaquina() + QLatin1Char('|')
        + tarvisol::ClsInfoSistema::UsuarioWindows())
                              .trimmed();
    // A file that cannot be read finds nothing, and so does what is no
    // file (a pipe there would hold every ticket waiting for a writer).
    int error = 0;
    const QByteArray datos = tarvisol::sistema::LeeArchivo(ArchivoComanderas(), &error);
    // Whole records are counted: a file of 2000 bytes gives 2000 / 910 = 2, and the 180 bytes left
    // over are ignored.
    const qsizetype registros = error != 0 ? 0 : datos.size() / Comandera::Largo;
    for (qsizetype n = 0; n < registros; ++n) {
        RegistroComandera = Comandera::Lee(datos.mid(n * Comandera::Largo, Comandera::Largo));
        if (Comandera::Texto(RegistroComandera.ClaveEquipo).compare(clave, Qt::CaseInsensitive) != 0)
            continue;
        const QString nombre = Comandera::Texto(RegistroComandera.NombreComandera);
        // A record without a printer name is passed over even when `Nombre` is empty and any
        // printer would do.
        if (nombre.isEmpty())
            continue;
        if (!Nombre.isEmpty() && nombre.compare(Nombre, Qt::CaseInsensitive) != 0)
            continue;
        Encontrada = true;
        break;
    }
}

} // namespace ModGlobal

namespace ModImprimeEnComandera {

namespace {

// A number with two decimals in the workstation's decimal symbol, no
// thousands separators (the "###0.00" of the ticket).
QString dosDecimales(double valor)
{
    QString t = QString::number(valor, 'f', 2);
    // A small negative such as -0.004 formats as "-0.00"; the ticket shows it without the sign.
    if (t == QLatin1String("-0.00"))
        t = QStringLiteral("0.00");
    // The number has been formatted with a point whatever the locale, so this one replacement is
    // enough: 1234.5 becomes "1234,50" where the symbol is a comma.
    return t.replace(QLatin1Char('.'), ModGlobal::Regional().SimboloDecimal);
}

QString alineaDerecha(const QString &texto, int ancho)
{
    // A text already as wide as the column is returned whole, not cut: an amount that is too long
    // widens its line and does not lose digits.
    return texto.size() >= ancho ? texto : QString(ancho - texto.size(), QLatin1Char(' ')) + texto;
}

// Half to the even neighbour at `decimales` of a value as it is kept (four
// decimals), on its decimal digits.
double redondeaPar(double valor, int decimales)
{
    // Works on digits because a double often lies just beside the tie: 2.675 is stored slightly
    // below it and would round to 2.67, while its digits are a true tie that goes to the even
    // 2.68.
    return ModGlobal::RedondeaTextoDecimal(
        ModGlobal::TextoDecimal(ModGlobal::RedondeoGuardado(valor)), decimales, true)
        .toDouble();
}

// The ESC/POS bytes that set the print mode (ESC ! n, where 32 is double width and 0 normal) and
// the alignment (ESC a j: 0 left, 1 centre, 2 right). Both stay in force until the next call. The
// bytes are appended one by one because n and j may be zero, which would end a C string.
QByteArray modo(int n, int j)
{
    QByteArray b;
    b.append(char(0x1B)).append('!').append(char(n)).append(char(0x0D));
    b.append(char(0x1B)).append('a').append(char(j));
    return b;
}

QString valorTexto(const tarvisol::db::Recordset &rs, const char *campo)
{
    return rs.Texto(QLatin1String(campo));
}

} // namespace

// Turns the library's code into a sentence that follows "Puerto <device>: " or a similar lead-in,
// hence the lower-case start. Without `dispositivo` a permission error gets the sentence that
// names both causes.
QString CausaDelPuerto(QSerialPort::SerialPortError error, const QString &dispositivo)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("el puerto no existe en este equipo. Revise el puerto configurado.");
    case QSerialPort::PermissionError:
        // The library says the same of a port this user may not open and
        // of one another program holds: the device's rights tell them apart.
        if (!dispositivo.isEmpty()) {
            const QByteArray ruta = QFile::encodeName(dispositivo);
            // Asks for write access, as the port is opened for writing, and with the effective
            // user, the one that counts when opening. If the rights are there, they were not the
            // reason for the refusal, which leaves another program.
            if (::faccessat(AT_FDCWD, ruta.constData(), W_OK, AT_EACCESS) == 0)
                return QStringLiteral("otro programa está usando el puerto. Ciérrelo y vuelva a "
                                      "intentarlo.");
            // errno still holds the result of the faccessat above; a call put between them could
            // overwrite it.
            if (errno == EACCES || errno == EPERM)
                return QStringLiteral("no tiene permiso para usar el puerto. Pida que le den "
                                      "acceso al puerto.");
        }
        // Also reached when the check failed for another reason, such as a device that has gone
        // since: then neither cause can be told.
        return QStringLiteral("no tiene permiso para usar el puerto, u otro programa lo está "
                              "usando. Cierre ese programa o pida que le den acceso al puerto.");
    case QSerialPort::OpenError:
        return QStringLiteral("el puerto ya estaba abierto.");
    case QSerialPort::WriteError:
        return QStringLiteral("el puerto no aceptó los datos. Revise el cable y que la "
                              "comandera esté encendida.");
    case QSerialPort::ReadError:
        return QStringLiteral("no se pudo leer del puerto. Revise el cable y que la comandera "
                              "esté encendida.");
    case QSerialPort::ResourceError:
        return QStringLiteral("el puerto dejó de estar disponible (se desconectó). Revise el "
                              "cable o el adaptador.");
    case QSerialPort::TimeoutError:
        return QStringLiteral("la comandera no recibió los datos a tiempo. Revise que esté "
                              "encendida y con papel.");
    case QSerialPort::UnsupportedOperationError:
        return QStringLiteral("el puerto no admite esa operación. Revise el puerto "
                              "configurado.");
    case QSerialPort::NotOpenError:
        return QStringLiteral("el puerto no está abierto.");
    case QSerialPort::NoError:
    case QSerialPort::UnknownError:
        break;
    }
    // Reached by the two codes above and by a value that the switch does not list.
    return QStringLiteral("el puerto falló por una causa que el sistema no dio.");
}

namespace {

// The port holder: writes each piece as it comes, as the ticket is built.
class Puerto
{
public:
    bool abre(const QString &dispositivo)
    {
        // Kept before opening, since error() needs it to explain a failed open.
        m_dispositivo = dispositivo;
        m_puerto.setPortName(dispositivo);
        if (!m_puerto.open(QIODevice::WriteOnly))
            return false;
        // The line is fixed at 9600 baud, 8 data bits, no parity and 1 stop bit; the printer must
        // be set to the same.
        m_puerto.setBaudRate(QSerialPort::Baud9600);
        m_puerto.setDataBits(QSerialPort::Data8);
        m_puerto.setParity(QSerialPort::NoParity);
        m_puerto.setStopBits(QSerialPort::OneStop);
        return true;
    }
    bool escribe(const QByteArray &bytes)
    {
        if (m_puerto.write(bytes) != bytes.size())
            return false;
        // write() just places the bytes in the library's buffer, so this waits until they have
        // been passed on and a failure shows at the piece that caused it. The 5 seconds apply to
        // each wait, not to the whole piece, and the calling thread is blocked meanwhile.
        while (m_puerto.bytesToWrite() > 0) {
            if (!m_puerto.waitForBytesWritten(5000))
                return false;
        }
        return true;
    }
    void cierra() { m_puerto.close(); }
    // Why the port failed, by its code: the library's words are English.
    QString error() const { return CausaDelPuerto(m_puerto.error(), m_dispositivo); }

private:
    QSerialPort m_puerto;
    QString m_dispositivo;
};

} // namespace

QString FormateaLineaImporte(const QString &Descripcion, double Importe, double Ancho)
{
    const int izquierda = int(std::lround(Ancho - 9));
    return ClsUtilidades::AlineaIzquierda(Descripcion.left(izquierda), izquierda) + QStringLiteral("$ ")
        + alineaDerecha(dosDecimales(Importe), 7);
}

QString DispositivoPuerto(int numero)
{
    const QString configurado = ModGlobal::ArchivoIni().LeeValor(
        QLatin1String(ModGlobal::ArchivoIniPrograma), ModGlobal::ClaveMaquina,
        QStringLiteral("COM") + QString::number(numero), QString());
    // A key that is missing or holds just blanks falls back to the built-in serial ports, which
    // count from 0: COM1 is /dev/ttyS0. The caller has already refused numbers below 1.
    if (!configurado.trimmed().isEmpty())
        return configurado.trimmed();
    return QStringLiteral("/dev/ttyS") + QString::number(numero - 1);
}

// Each return between opening the port and the first write has to close it. If both `Cocina` and
// `Barra` are set, an item must pass both tests and both labels are printed.
void ImprimeEnComandera(const QString &TC, const QString &IdComprobante, const QString &Impresora,
    bool Cocina, bool Barra, const QDateTime &ahora)
{
    const bool cocinaOBarra = Cocina || Barra;
    QString nombre = Impresora;
    // "Comandera : Barra 1" becomes "Barra 1" once trimmed. If nothing is left, the search takes
    // this workstation's first named printer.
    nombre.replace(QStringLiteral("Comandera :"), QString(), Qt::CaseInsensitive);
    nombre = nombre.trimmed();
    bool encontrada = false;
    ModGlobal::BuscaComandera(encontrada, nombre);
    if (!encontrada) {
        tarvisol::MsgBox(QStringLiteral("No se ha configurado una comandera en este equipo, verifiquelo y "
                                        "vuelva a intentarlo!!!"),
            vb::vbCritical | vb::vbOKOnly, QStringLiteral("Aviso al operador!!!"));
        return;
    }
    const ModGlobal::Comandera &r = ModGlobal::RegistroComandera;
    // Shows the error dialog and returns the operator's answer. The writer below acts on that
    // answer; the other callers use it as a plain notice.
    auto falla = [](const QString &descripcion) {
        tarvisol::ErrObject e;
        e.Number = 8020;
        e.Description = descripcion;
        return ModGlobal::MuestraError(e, 18, QStringLiteral("ImprimeEnComandera"));
    };
    const QString textoPuerto = QString::fromLatin1(r.Puerto);
    QString numeroPuerto = ModGlobal::Comandera::Texto(r.Puerto);
    // "COM3 " gives 3. The untouched field stays in textoPuerto for the messages, so the operator
    // sees what is configured.
    numeroPuerto.replace(QStringLiteral("COM"), QString(), Qt::CaseInsensitive);
    bool esNumero = false;
    const int puertoNumero = numeroPuerto.trimmed().toInt(&esNumero);
    if (!esNumero || puertoNumero <= 0) {
        falla(QStringLiteral("El puerto \"") + textoPuerto + QStringLiteral("\" no es un número de puerto válido"));
        return;
    }
    Puerto puerto;
    const QString dispositivo = DispositivoPuerto(puertoNumero);
    if (!puerto.abre(dispositivo)) {
        // The system's cause below the box's own words: what to mend.
        tarvisol::MsgBox(QStringLiteral("Error de Comunicacion con el Puerto seleccionado (") + textoPuerto
                + QStringLiteral(") verifiquelo y vuelva a intentarlo. EL COMPROBANTE NO SE HA IMPRESO")
                + QStringLiteral("\n\nPuerto ") + dispositivo + QStringLiteral(": ") + puerto.error(),
            vb::vbCritical | vb::vbOKOnly, QStringLiteral("Aviso al operador!!"));
        return;
    }
    tarvisol::db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    // The voucher: a read that fails takes the error dialog (Retry reads it
    // again); without it there is no ticket.
    tarvisol::db::Recordset cpte;
    // Zero means that the read succeeded; another value is the operator's answer. The recordset is
    // assigned inside the lambda, so a retry replaces the failed one.
    const int respuestaCpte = ModGlobal::ReintentaLectura(
        base,
        [&] {
            cpte = base.AbrirRecordset(
                QStringLiteral("SELECT * FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?"),
                { TC, IdComprobante });
            return cpte.Abierto();
        },
        18, QStringLiteral("ImprimeEnComandera"));
    if (respuestaCpte != 0) {
        base.Errors().Clear();
        puerto.cierra();
        return;
    }
    // The query worked but found no voucher. The port is closed before the dialog, so that it is
    // not held while the operator reads.
    if (cpte.Eof()) {
        base.Errors().Clear();
        puerto.cierra();
        falla(QStringLiteral("No se encuentra el comprobante ") + TC + QLatin1Char(' ') + IdComprobante);
        return;
    }
    // The items: a read that fails takes the error dialog. Retry reads them
    // again, Ignore prints the ticket without them (the step skipped), any
    // other answer ends the ticket with nothing printed.
    tarvisol::db::Recordset items;
    const int respuestaItems = ModGlobal::ReintentaLectura(
        base,
        [&] {
            // The outer join keeps an item whose article is not in V_MA_ARTICULOS; an inner join
            // would drop it from the ticket without notice.
            items = base.AbrirRecordset(
                QStringLiteral(
                    "SELECT V_MV_CPTEINSUMOS.IDARTICULO, V_MV_CPTEINSUMOS.DESCRIPCION, "
                    "V_MV_CPTEINSUMOS.CANTIDAD, V_MV_CPTEINSUMOS.Cantidadpreparada, "
                    "V_MV_CPTEINSUMOS.CANTIDADAFACTURAR, V_MV_CPTEINSUMOS.IMPORTE_S_IVA, "
                    "V_MV_CPTEINSUMOS.IMPORTE, V_MA_ARTICULOS.Pesable, V_MA_ARTICULOS.talledefault "
                    "FROM V_MV_CPTEINSUMOS LEFT OUTER JOIN V_MA_ARTICULOS ON "
                    "V_MV_CPTEINSUMOS.IDARTICULO = V_MA_ARTICULOS.IDARTICULO WHERE "
                    "V_MV_CPTEINSUMOS.TC = ? AND V_MV_CPTEINSUMOS.IDCOMPROBANTE = ? ORDER BY "
                    "V_MV_CPTEINSUMOS.ID"),
                { TC, IdComprobante });
            return items.Abierto();
        },
        18, QStringLiteral("ImprimeEnComandera"));
    // Cleared here because the waiter's lookup below counts as good when the error list is empty:
    // an error left by the items would make it look failed.
    base.Errors().Clear();
    if (respuestaItems != 0 && respuestaItems != tarvisol::AccionError::Continuar) {
        puerto.cierra();
        return;
    }
    // The waiter's name, read before anything is printed: Ignore prints the
    // ticket without it.
    QString nombreMozo;
    const int respuestaMozo = ModGlobal::ReintentaLectura(
        base,
        [&] {
            nombreMozo = base.BuscaValor(QStringLiteral("V_TA_VENDEDORES"),
                valorTexto(cpte, "IdVendedor").trimmed(), QStringLiteral("NOMBRE"),
                QStringLiteral("IdVendedor"));
            return base.Errors().isEmpty();
        },
        18, QStringLiteral("ImprimeEnComandera"));
    base.Errors().Clear();
    if (respuestaMozo != 0 && respuestaMozo != tarvisol::AccionError::Continuar) {
        puerto.cierra();
        return;
    }

    // Set when the operator gives up. It stops the item loop and silences later writes, while
    // control still runs down to the close at the end.
    bool roto = false;
    auto escribe = [&](const QByteArray &bytes) {
        if (roto)
            return;
        // Retry sends the same piece again from its first byte, Ignore drops this piece and goes
        // on with the next, and any other answer abandons the ticket.
        while (!puerto.escribe(bytes)) {
            const int respuesta = falla(QStringLiteral("No se pudo escribir en el puerto: ") + puerto.error());
            if (respuesta == tarvisol::AccionError::Continuar)
                return;
            if (respuesta != tarvisol::AccionError::Reintentar) {
                roto = true;
                return;
            }
        }
    };
    // Sends Latin-1, the encoding in which the records' texts are read, so a character outside it
    // does not survive. An empty text is a bare line feed.
    auto linea = [&](const QString &texto) { escribe(texto.toLatin1() + '\n'); };

    const QString encabezado1 = ModGlobal::Comandera::Texto(r.Encabezado1).trimmed();
    const QString encabezado2 = ModGlobal::Comandera::Texto(r.Encabezado2).trimmed();
    const QString pie = ModGlobal::Comandera::Texto(r.Pie).trimmed();
    if (ModGlobal::Comandera::Marca(r.ImprimeEncabezado1)) {
        escribe(modo(32, 1));
        // A blank heading in the record falls back to the program's configuration, here and in the
        // second heading.
        linea(encabezado1.isEmpty() ? ModGlobal::Cfg(QStringLiteral("NOMBRE")) : encabezado1);
    }
    if (ModGlobal::Comandera::Marca(r.ImprimeEncabezado2)) {
        escribe(modo(0, 1));
        linea(encabezado2.isEmpty() ? ModGlobal::Cfg(QStringLiteral("CALLE")) + QLatin1Char(' ')
                    + ModGlobal::Cfg(QStringLiteral("NUMERO")) + QStringLiteral(" - ")
                    + ModGlobal::Cfg(QStringLiteral("LOCALIDAD"))
                                    : encabezado2);
    }
    // Right alignment lasts until another mode is sent: with the client block and the detail off,
    // the item lines are still printed under it.
    escribe(modo(0, 2));
    linea(QString());
    const QDateTime momento = ahora.isValid() ? ahora : QDateTime::currentDateTime();
    linea(ModGlobal::FormateaFechaHoraRegional(momento, QStringLiteral("dd/MM/yy HH:mm")));
    const QString mozo = ClsUtilidades::AlineaIzquierda(nombreMozo, 15).trimmed();
    linea(QStringLiteral("MESA:") + valorTexto(cpte, "Transporte").trimmed() + QStringLiteral("  Mozo:") + mozo);
    if (ModGlobal::Comandera::Marca(r.ImprimeComprobante)) {
        escribe(modo(0, 2));
        linea(TC + QLatin1Char(' ') + IdComprobante);
    }
    if (ModGlobal::Comandera::Marca(r.ImprimeCliente)) {
        escribe(modo(0, 0));
        linea(valorTexto(cpte, "Nombre").trimmed());
        linea(QString());
        linea(QString());
    }
    const bool detalle = ModGlobal::Comandera::Marca(r.ImprimeDetalle);
    for (int i = 0; i < items.Filas().size() && !roto; ++i) {
        tarvisol::db::Recordset fila = items;
        // Positions count from 1, the loop from 0.
        fila.setAbsolutePosition(i + 1);
        const QString descripcion = valorTexto(fila, "DESCRIPCION");
        const double precio = ClsUtilidades::ConvierteAMoneda(valorTexto(fila, "IMPORTE"));
        const double cantidadTotal = ClsUtilidades::ConvierteAMoneda(valorTexto(fila, "CANTIDAD"));
        double cantidad = cantidadTotal;
        const QString talle = valorTexto(fila, "talledefault");
        if (Cocina) {
            // Prints what is still pending: 3 ordered and 1 prepared give 2, and an item with
            // nothing pending is skipped. The tolerance absorbs the remainder of a subtraction of
            // doubles. The C in talledefault assigns the article to this ticket; "CB" puts it on
            // the bar's as well.
            cantidad = cantidadTotal - ClsUtilidades::ConvierteAMoneda(valorTexto(fila, "Cantidadpreparada"));
            if (std::fabs(cantidad) < 1e-9 || !talle.contains(QLatin1Char('C'), Qt::CaseInsensitive))
                continue;
        }
        if (Barra) {
            // The same test with the B and with CANTIDADAFACTURAR as the part already dealt with.
            // It starts again from the total, so with both flags set this quantity is the one
            // printed.
            cantidad = cantidadTotal - ClsUtilidades::ConvierteAMoneda(valorTexto(fila, "CANTIDADAFACTURAR"));
            if (std::fabs(cantidad) < 1e-9 || !talle.contains(QLatin1Char('B'), Qt::CaseInsensitive))
                continue;
        }
        // A weighable article's weight is not kept with the item: it prints
        // as zero, as the quantity the ticket has no other source for.
        if (fila.Entero(QStringLiteral("Pesable")) != 0)
            cantidad = 0;
        // Computed after the reset for weighable articles, so their amount is zero too. A price of
        // 1.25 by 0.5 is 0.625, a tie that goes to 0.62.
        const double importe = redondeaPar(precio * cantidad, 2);
        const QString textoDetalle = QLatin1Char('[') + dosDecimales(cantidad) + QStringLiteral(" X $ ")
            + dosDecimales(precio) + QLatin1Char(']');
        if (!cocinaOBarra) {
            if (detalle) {
                escribe(modo(0, 0));
                linea(textoDetalle);
                linea(FormateaLineaImporte(descripcion, importe, 33));
            } else {
                // The detail shares the 24 characters of the description: "[2,00 X $ 12,35] "
                // takes 17 and leaves 7 for the name. With the detail flag on, it has a line of
                // its own above.
                linea(FormateaLineaImporte(textoDetalle + QLatin1Char(' ') + descripcion, importe, 33));
            }
        } else {
            if (detalle)
                escribe(modo(0, 0));
            // Kitchen and bar lines carry no price. The description is split into pieces of 27, so
            // 70 characters print as 27, 27 and 16, and what goes beyond 81 is left out. The six
            // blanks of the following lines match "2,00" and its two spaces.
            linea(dosDecimales(cantidad) + QStringLiteral("  ") + descripcion.mid(0, 27));
            if (descripcion.size() > 27)
                linea(QStringLiteral("      ") + descripcion.mid(27, 27));
            if (descripcion.size() > 54)
                linea(QStringLiteral("      ") + descripcion.mid(54, 27));
        }
    }
    linea(QString());
    linea(QString());
    escribe(modo(32, 2));
    // The sum is the voucher's own Importe, not an addition of the lines, so it stays right when
    // the items were skipped. "TOTAL $" and 9 characters make 16, which take 32 columns in double
    // width. Kitchen and bar tickets get an empty line here.
    linea(cocinaOBarra ? QString()
                       : QStringLiteral("TOTAL $")
                + alineaDerecha(dosDecimales(ClsUtilidades::ConvierteAMoneda(valorTexto(cpte, "Importe"))), 9));
    linea(QString());
    if (Cocina)
        linea(QStringLiteral("** COCINA **"));
    if (Barra)
        linea(QStringLiteral("** BARRA **"));
    linea(QString());
    linea(QString());
    // The footer belongs to the full ticket: kitchen and bar tickets leave it out even when its
    // flag is on.
    if (ModGlobal::Comandera::Marca(r.ImprimePie) && !cocinaOBarra) {
        escribe(modo(0, 1));
        linea(pie);
    }
    linea(QString());
    linea(QString());
    linea(QString());
    // ESC/POS full paper cut (GS V 0). The length is given because the last byte is zero; without
    // it the array would end after two bytes and the command would be incomplete.
    escribe(QByteArray("\x1D\x56\x00", 3));
    puerto.cierra();
}

} // namespace ModImprimeEnComandera
