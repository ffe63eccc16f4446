/*
 * Tests order-printer records and tickets at byte level. The file helpers build 910-byte records
 * and store them where the search reads them, while Ticket fills the session's database, opens a
 * pseudo-terminal and maps a COM name to it in the settings file. A ticket printed through that
 * mapping comes out at the other end, where it is compared with bytes assembled by small builders.
 * The builders are shared by the plain, failing-read and kitchen cases, so a change of layout is
 * made in one place. Later tests make statements or the port itself fail and check what the
 * operator is told. Database, terminal and settings must be ready before a ticket is sent.
 */
#include "printing/Comanderas.h"

#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/ObservadorSentencias.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/FallaDeSentencia.h"
#include "support/LogDePrueba.h"
#include "support/RecorridoDeFallas.h"
#include "support/UsuarioAjeno.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

using ModGlobal::Comandera;

// The order-printer file: its 910-byte records read and written back byte
// for byte, the search for this workstation's printer; and order tickets
// sent through a pseudo-terminal, compared byte for byte with ESC/POS.
class TstComanderas : public QObject
{
    Q_OBJECT

private slots:
    void causaDelPuerto_data();
    void causaDelPuerto();
    // Qt Test calls this before each test function and each of its data rows, so every row starts
    // with the program folder on the temporary directory. The slash is added because
    // QTemporaryDir::path() ends without one.
    void init() { ModGlobal::CarpetaPrograma = m_dir.path() + QLatin1Char('/'); }
    void registroIdaYVuelta();
    void busca_data();
    void busca();
    void lineaImporte_data();
    void lineaImporte();
    void ticket_data();
    void ticket();
    void lecturaQueFalla_data();
    void lecturaQueFalla();
    // Borrows the shared list of database engines; its rows must carry the "motor" column that
    // cadaLecturaAvisada fetches.
    void cadaLecturaAvisada_data() { prueba::motores_data(); }
    void cadaLecturaAvisada();

private:
    // Lives as long as the test object, so files written by one row are still there for the next.
    // A test that needs a file to be absent has to remove it, as busca does.
    QTemporaryDir m_dir;
};

namespace {

// The key "machine|user" by which a record belongs to a workstation. The rows of busca_data vary
// its letter case and its user part to show which differences still match.
QString puesto()
{
    return tarvisol::ClsInfoSistema::NombreMaquina() + QLatin1Char('|')
        + tarvisol::ClsInfoSistema::UsuarioWindows();
}

// Builds one record through the code under test. `marcas` holds six print flags in the order first
// header, second header, voucher, customer, footer, detail. So "SsSSS " turns detail off with its
// last blank, and "SSSSSs" has it on.
QByteArray registro(const QString &clave, const QString &nombre, const QString &puerto = "COM1 ",
    const QByteArray &marcas = "SSSSSS")
{
    Comandera c;
    c.ClaveEquipo = clave.toLatin1();
    c.NombreComandera = nombre.toLatin1();
    c.Puerto = puerto.toLatin1();
    c.ImprimeEncabezado1 = marcas.mid(0, 1);
    c.ImprimeEncabezado2 = marcas.mid(1, 1);
    c.ImprimeComprobante = marcas.mid(2, 1);
    c.ImprimeCliente = marcas.mid(3, 1);
    c.ImprimePie = marcas.mid(4, 1);
    c.ImprimeDetalle = marcas.mid(5, 1);
    return c.Graba();
}

// QVERIFY leaves only this helper when the file cannot be opened: the test is marked failed but
// the caller goes on. The bytes are flushed when `f` is destroyed, so they are on disk once this
// returns.
void escribe(const QString &ruta, const QByteArray &bytes)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A voucher with four items in the database of the global session, and this
// workstation's bar printer on a pseudo-terminal whose other end the test reads.
struct Ticket
{
    // -1 means not opened. The destructor relies on it when prepara fails before openpty.
    int maestro = -1;
    int esclavo = -1;
    ~Ticket()
    {
        if (maestro >= 0)
            ::close(maestro);
        if (esclavo >= 0)
            ::close(esclavo);
    }
    // Fills the tables, opens the terminal, maps the port and writes the printers' file, in that
    // order. It returns false at the first step that reports a failure. It needs the global
    // session connected, and each object should call it once, since a second openpty would
    // overwrite the descriptors.
    bool prepara(const QString &carpeta, bool cocina, const QByteArray &marcas)
    {
        // Fixed here so that amounts and dates in the ticket do not follow the settings of the
        // machine running the test.
        ModGlobal::Regional().SimboloDecimal = QStringLiteral(".");
        ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
        ModGlobal::Regional().FormatoHora = QStringLiteral("HH:mm:ss");
        tarvisol::db::ClsBaseDatos &s = ModGlobal::BaseDatos();
        // The values carry blanks and odd fractions on purpose. ' 3' must find waiter '3', ' 7 '
        // must print as table 7, and 0.135 must print as 0.14. The item lines add up to 3400.64 on
        // the bar ticket while the voucher says 1250.5, so a total summed from the lines would
        // show at once.
        QStringList sql {
            "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NOMBRE', 'Bar El Puerto')",
            "INSERT INTO V_TA_VENDEDORES (IdVendedor, NOMBRE) VALUES ('3', 'Rodríguez Martínez, Juan')",
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, NOMBRE, IMPORTE, IDVENDEDOR, "
            "Transporte) VALUES ('PE', '000100000031X', 0, ' Consumidor final ', 1250.5, ' 3', ' 7 ')",
            "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, Pesable, talledefault) VALUES "
            "('CAF', 'Café', 0, 'cb'), ('MED', 'Medialuna', 0, 'B'), ('TOS', 'Tostado', 0, 'C'), "
            "('QUE', 'Queso', 1, 'C')",
            "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, "
            "CANTIDAD, Cantidadpreparada, IMPORTE) VALUES "
            "('PE', '000100000031X', 0, 'CAF', 'Café con leche', 2, 1, 350.25), "
            "('PE', '000100000031X', 0, 'MED', 'Medialuna', 1, 0, 0.135), "
            "('PE', '000100000031X', 0, 'TOS', 'Tostado de jamón y queso de campo con pan de miga casero', "
            "3, 3, 900), "
            "('PE', '000100000031X', 0, 'QUE', 'Queso', 1, 1, 900)",
        };
        // The kitchen: the toast still to prepare (3 of 3 were "prepared"
        // above, so make one of them pending) and the coffee with one pending.
        if (cocina) {
            // These follow the inserts because they change rows those create. The toast then has 3
            // - 0 = 3 pending and the coffee keeps 2 - 1 = 1. The cheese has 1 pending too, yet
            // the ticket expects 0.00 for it, being weighable.
            sql << "UPDATE V_MV_CPTEINSUMOS SET Cantidadpreparada = 0 WHERE IDARTICULO = 'TOS'"
                << "UPDATE V_MV_CPTEINSUMOS SET Cantidadpreparada = 0 WHERE IDARTICULO = 'QUE'";
        }
        for (const QString &q : sql) {
            if (!s.Ejecutar(q)) {
                qWarning().noquote() << q << s.Errors().PrimeraDescripcion(QString());
                return false;
            }
        }
        if (openpty(&maestro, &esclavo, nullptr, nullptr, nullptr) != 0)
            return false;
        // Without O_NONBLOCK the read in lee() would wait for ever once the ticket is drained.
        // With it, an empty terminal gives -1 and the loop ends.
        fcntl(maestro, F_SETFL, fcntl(maestro, F_GETFL) | O_NONBLOCK);
        // ttyname returns a buffer that a later call may overwrite; the QString keeps its own
        // copy.
        const QString dispositivo = QString::fromLocal8Bit(ttyname(esclavo));
        tarvisol::ClsArchivoIni::setCarpeta(carpeta);
        ModGlobal::ClaveMaquina = QStringLiteral("PRUEBA|TICKET");
        // Ties the name COM3 to the pseudo-terminal under this workstation's key. The record below
        // says "com3 ", so the ticket arrives only if letter case and the padding blank do not
        // matter in the lookup.
        if (!ModGlobal::ArchivoIni().GrabaValor(QLatin1String(ModGlobal::ArchivoIniPrograma),
                ModGlobal::ClaveMaquina, QStringLiteral("COM3"), dispositivo))
            return false;
        // Reading the record back gives a Comandera whose texts can still be changed before it is
        // written. The leading blanks of the second header must be gone in the printed line.
        Comandera c = Comandera::Lee(registro(puesto(), "Barra", "com3 ", marcas));
        c.Encabezado2 = "  Av. Costanera 100";
        c.Pie = "Gracias por su visita";
        // The kitchen's record goes first, on a port with no mapping, so a search that took the
        // first record instead of the one named would not reach the terminal.
        escribe(ModGlobal::ArchivoComanderas(), registro(puesto(), "Cocina", "COM9 ") + c.Graba());
        return true;
    }
    // What reached the printer since the last read.
    QByteArray lee()
    {
        QByteArray leido;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(maestro, buffer, sizeof buffer);
            // Zero is the end of the stream and -1 is, in the normal case, a terminal with nothing
            // left to read. Both end the loop, so an empty result means that no bytes arrived.
            if (n <= 0)
                break;
            // Appended by length, because the ticket contains zero bytes, in the print modes and
            // at the end of the paper cut, that would end a C string.
            leido.append(buffer, int(n));
        }
        return leido;
    }
};

} // namespace

// Every byte of a record survives reading and writing, reserved fields and
// single-byte accented letters included; the fields lie at their offsets.
void TstComanderas::registroIdaYVuelta()
{
    QByteArray bytes;
    // The pattern steps by 7 through 32 values, from 32 to 249, and then repeats. As 910 is not a
    // multiple of 32, the three records start at different points of it, with bytes 32, 130 and
    // 228, so the same offset sees different values.
    for (int i = 0; i < 3 * Comandera::Largo; ++i)
        bytes.append(char(32 + (i * 7) % 224));
    for (int n = 0; n < 3; ++n) {
        const QByteArray uno = bytes.mid(n * Comandera::Largo, Comandera::Largo);
        QCOMPARE(Comandera::Lee(uno).Graba(), uno);
    }
    Comandera c;
    // In a UTF-8 source the accented letter takes two bytes, the ninth and tenth, so the
    // comparison of the first 10 bytes below covers it whole.
    c.ClaveEquipo = "PC01|maría";
    c.NombreComandera = QStringLiteral("Cocina ñandú").toLatin1();
    c.Puerto = "COM12345";
    c.ImprimeDetalle = "S";
    c.Pie = "Gracias";
    const QByteArray g = c.Graba();
    // From here the layout itself is pinned: key at 0, name at 254, port at 404 in five bytes,
    // footer at 716, detail flag at 907. A round trip alone would not notice two fields that had
    // changed places in both Lee and Graba.
    QCOMPARE(g.size(), 910);
    QCOMPARE(g.mid(0, 10), QByteArray("PC01|maría").left(10));
    QCOMPARE(g.mid(254, 12), QStringLiteral("Cocina ñandú").toLatin1());
    QCOMPARE(g.mid(404, 5), QByteArray("COM12")); // cut to its width
    QCOMPARE(g.mid(716, 7), QByteArray("Gracias"));
    QCOMPARE(g.at(907), 'S');
    // The two bytes after the detail flag come out blank in a record that was not read from a
    // file.
    QCOMPARE(g.mid(908, 2), QByteArray("  "));
    QCOMPARE(Comandera::Lee(g).Graba(), g);
    QCOMPARE(Comandera::Texto(Comandera::Lee(g).NombreComandera), QStringLiteral("Cocina ñandú"));
}

void TstComanderas::busca_data()
{
    QTest::addColumn<QByteArray>("archivo"); // "" with `existe` false: no file
    QTest::addColumn<bool>("existe");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("encontrada");
    QTest::addColumn<QString>("puerto"); // of the record found

    const QString yo = puesto();
    const QString otroUsuario = tarvisol::ClsInfoSistema::NombreMaquina() + QStringLiteral("|otro");
    QTest::newRow("no file") << QByteArray() << false << "" << false << "";
    QTest::newRow("empty file") << QByteArray() << true << "" << false << "";
    // 909 bytes, one short of a record: the incomplete record must not be taken, although its key
    // and name are whole.
    QTest::newRow("shorter than a record") << registro(yo, "Barra").left(909) << true << "" << false << "";
    // 1830 bytes hold two records and a rest of ten. The rest is ignored, and the first record is
    // passed over because its user is another.
    QTest::newRow("two records and ten bytes: the second one")
        << registro(otroUsuario, "Barra", "COM1 ") + registro(yo, "Barra", "COM2 ") + QByteArray(10, 'x')
        << true << "" << true << "COM2";
    QTest::newRow("the first of two with the same name")
        << registro(yo, "Barra", "COM3 ") + registro(yo, "Barra", "COM4 ") << true << "Barra" << true
        << "COM3";
    QTest::newRow("a record without a name is passed over")
        << registro(yo, "", "COM5 ") + registro(yo, "Cocina", "COM6 ") << true << "" << true << "COM6";
    QTest::newRow("key in another letter case")
        << registro(yo.toUpper(), "Barra", "COM7 ") << true << "" << true << "COM7";
    QTest::newRow("another user of the same machine")
        << registro(otroUsuario, "Barra", "COM8 ") << true << "" << false << "";
    // Both the name asked for and the one stored differ in case from the usual "Barra"; the match
    // must be found before the Cocina record.
    QTest::newRow("name in another letter case")
        << registro(yo, "barra", "COM9 ") + registro(yo, "Cocina", "COM2 ") << true << "BARRA" << true
        << "COM9";
    QTest::newRow("a name no record has")
        << registro(yo, "Barra", "COM9 ") << true << "Cocina" << false << "";
}

void TstComanderas::busca()
{
    QFETCH(QByteArray, archivo);
    QFETCH(bool, existe);
    QFETCH(QString, nombre);
    QFETCH(bool, encontrada);
    QFETCH(QString, puerto);
    // Clears what an earlier row left, otherwise the "no file" row would search the previous row's
    // records.
    QFile::remove(ModGlobal::ArchivoComanderas());
    if (existe)
        escribe(ModGlobal::ArchivoComanderas(), archivo);
    bool hallada = false;
    ModGlobal::BuscaComandera(hallada, nombre);
    QCOMPARE(hallada, encontrada);
    // RegistroComandera is global and may still hold the record of an earlier row, so it is looked
    // at only when a record was found.
    if (encontrada)
        QCOMPARE(Comandera::Texto(ModGlobal::RegistroComandera.Puerto), puerto);
}

void TstComanderas::lineaImporte_data()
{
    QTest::addColumn<QString>("descripcion");
    QTest::addColumn<double>("importe");
    QTest::addColumn<QString>("linea");
    // The line is 33 wide: 24 for the description, "$ " and 7 for the amount set to the right.
    // 12.50 therefore gets two blanks of padding after "$ ".
    QTest::newRow("short") << "Café" << 12.5 << "Café                    $   12.50";
    QTest::newRow("cut to 24")
        << "Milanesa napolitana con papas" << 1500.0 << "Milanesa napolitana con $ 1500.00";
    // 123456.00 needs 9 characters where there are 7. The amount is kept whole and the line grows
    // to 35, since cutting digits would print another amount.
    QTest::newRow("amount wider than its field")
        << "Vino" << 123456.0 << "Vino                    $ 123456.00";
}

void TstComanderas::lineaImporte()
{
    QFETCH(QString, descripcion);
    QFETCH(double, importe);
    QFETCH(QString, linea);
    ModGlobal::Regional().SimboloDecimal = QStringLiteral(".");
    QCOMPARE(ModImprimeEnComandera::FormateaLineaImporte(descripcion, importe, 33), linea);
}

namespace {

// One change of print mode and alignment as the printer receives it: ESC ! n, a carriage return,
// then ESC a j.
QByteArray modo(int n, int j)
{
    // The "a" stands in a literal of its own because it is a hexadecimal digit: written together,
    // the compiler would read it as part of the \x1B escape. `char(n)` appends a real zero byte
    // when n is 0.
    return QByteArray("\x1B!") + char(n) + "\r\x1B" + "a" + char(j);
}

// Converts each text from UTF-8 to the single-byte letters the printer gets and ends it with a
// line feed. An empty text is thus a blank line.
QByteArray lineas(std::initializer_list<const char *> textos)
{
    QByteArray r;
    for (const char *t : textos)
        r += QString::fromUtf8(t).toLatin1() + '\n';
    return r;
}

// Header, date, table and waiter (cut to 15), voucher, customer.
QByteArray cabezaTicket()
{
    // The date is expected with a two-digit year and no seconds, although prepara sets formats
    // with four digits and seconds: the ticket has a form of its own.
    return modo(32, 1) + lineas({ "Bar El Puerto" }) + modo(0, 1) + lineas({ "Av. Costanera 100" })
        + modo(0, 2) + lineas({ "", "05/03/26 21:07", "MESA:7  Mozo:Rodríguez Martí" }) + modo(0, 2)
        + lineas({ "PE 000100000031X" }) + modo(0, 0) + lineas({ "Consumidor final", "", "" });
}

// The bar ticket without detail lines: each item on one amount line of 33
// characters, the weighable cheese at zero; the voucher's own total; the
// footer.
QByteArray ticketBarra(bool conItems)
{
    // The quantity and price take their room from the 24 characters of the description. "[2.00 X $
    // 350.25] " uses 18, which leaves 6 for "Café c"; the shorter "[1.00 X $ 0.14] " leaves 8 for
    // "Medialun".
    const QByteArray items = conItems
        ? lineas({ "[2.00 X $ 350.25] Café c$  700.50", "[1.00 X $ 0.14] Medialun$    0.14",
              "[3.00 X $ 900.00] Tostad$ 2700.00", "[0.00 X $ 900.00] Queso $    0.00" })
        : QByteArray();
    // The length 3 is needed because the last byte of the cut command is zero and would otherwise
    // be lost. Without items the total stays 1250.50, as it comes from the voucher.
    return cabezaTicket() + items + lineas({ "", "" }) + modo(32, 2)
        + lineas({ "TOTAL $  1250.50", "", "", "" }) + modo(0, 1)
        + lineas({ "Gracias por su visita", "", "", "" }) + QByteArray("\x1D\x56\x00", 3);
}

} // namespace

void TstComanderas::ticket_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("cocina");
    QTest::addColumn<QByteArray>("marcas");
    QTest::addColumn<QByteArray>("esperado");

    const QByteArray completo = ticketBarra(true);
    const QByteArray cabeza = cabezaTicket();
    const QByteArray cola = lineas({ "", "" }) + modo(32, 2);
    const QByteArray corte("\x1D\x56\x00", 3);
    // Only what the kitchen still has to prepare, in segments of 27; no
    // amounts, no total, no footer.
    const QByteArray cocina = cabeza + modo(0, 0) + lineas({ "1.00  Café con leche" }) + modo(0, 0)
        + lineas({ "3.00  Tostado de jamón y queso de", "       campo con pan de miga case",
            "      ro" })
        + modo(0, 0) + lineas({ "0.00  Queso" }) + cola
        + lineas({ "", "", "** COCINA **", "", "", "", "", "" }) + corte;
    for (const QString &m : prueba::motores()) {
        // The second header's flag is "s" here and "S" in the kitchen row, and both expect the
        // same header bytes.
        QTest::newRow(qPrintable(m + ": full ticket, no detail lines"))
            << m << false << QByteArray("SsSSS ") << completo;
        QTest::newRow(qPrintable(m + ": kitchen ticket, detail on"))
            << m << true << QByteArray("SSSSSs") << cocina;
    }
}

void TstComanderas::ticket()
{
    QFETCH(QString, motor);
    QFETCH(bool, cocina);
    QFETCH(QByteArray, marcas);
    QFETCH(QByteArray, esperado);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    // Disconnects on every way out, including the early return of a failed QVERIFY. Being declared
    // after `b`, it is destroyed first, so the session lets go of the test database before `b`
    // ends.
    struct Cierra
    {
        ~Cierra() { ModGlobal::BaseDatos().Desconectar(); }
    } cierra;
    Ticket t;
    QVERIFY(t.prepara(m_dir.path(), cocina, marcas));
    prueba::AvisosGuionados avisos;
    // A fixed moment, so that the printed date can be compared. The printer is named in lower case
    // while its record says "Barra".
    ModImprimeEnComandera::ImprimeEnComandera(QStringLiteral("PE"), QStringLiteral("000100000031X"),
        QStringLiteral("Comandera : barra"), cocina, false,
        QDateTime(QDate(2026, 3, 5), QTime(21, 7, 40)));
    // Checked before the bytes, because a message to the operator explains an empty ticket better
    // than the comparison would.
    QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));

    const QByteArray leido = t.lee();
    // The dump has to come before QCOMPARE, which leaves the function on a difference.
    if (leido != esperado) {
        qWarning().noquote() << "leido   " << leido.toHex(' ');
        qWarning().noquote() << "esperado" << esperado.toHex(' ');
        qWarning().noquote() << QString::fromLatin1(leido);
    }
    QCOMPARE(leido, esperado);
}

void TstComanderas::lecturaQueFalla_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("sentencia");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QByteArray>("esperado");
    const QByteArray nada;
    for (const QString &m : prueba::motores()) {
        // The pattern includes " WHERE" because "FROM V_MV_CPTE" alone would also match the
        // reading of V_MV_CPTEINSUMOS and the wrong statement could fail.
        QTest::addRow("%s, el comprobante, Abortar", qPrintable(m))
            << m << "FROM V_MV_CPTE WHERE" << int(tarvisol::vb::vbAbort) << nada;
        QTest::addRow("%s, el comprobante, Reintentar", qPrintable(m))
            << m << "FROM V_MV_CPTE WHERE" << int(tarvisol::vb::vbRetry) << ticketBarra(true);
        QTest::addRow("%s, el comprobante, Ignorar", qPrintable(m))
            << m << "FROM V_MV_CPTE WHERE" << int(tarvisol::vb::vbIgnore) << nada;
        QTest::addRow("%s, los artículos, Abortar", qPrintable(m))
            << m << "FROM V_MV_CPTEINSUMOS" << int(tarvisol::vb::vbAbort) << nada;
        QTest::addRow("%s, los artículos, Reintentar", qPrintable(m))
            << m << "FROM V_MV_CPTEINSUMOS" << int(tarvisol::vb::vbRetry) << ticketBarra(true);
        QTest::addRow("%s, los artículos, Ignorar", qPrintable(m))
            << m << "FROM V_MV_CPTEINSUMOS" << int(tarvisol::vb::vbIgnore) << ticketBarra(false);
    }
}

// A read of the ticket that fails takes the error dialog: Retry reads it
// again and prints the whole ticket; Ignore goes on without the items, as
// the step skipped (the voucher cannot be done without); Abort prints
// nothing. Each statement of the ticket failed in turn is told.
void TstComanderas::lecturaQueFalla()
{
    QFETCH(QString, motor);
    QFETCH(QString, sentencia);
    QFETCH(int, respuesta);
    QFETCH(QByteArray, esperado);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    struct Cierra
    {
        ~Cierra() { ModGlobal::BaseDatos().Desconectar(); }
    } cierra;
    prueba::LogDePrueba log;
    Ticket t;
    QVERIFY(t.prepara(m_dir.path(), false, "SsSSS "));
    const auto imprime = [] {
        ModImprimeEnComandera::ImprimeEnComandera(QStringLiteral("PE"),
            QStringLiteral("000100000031X"), QStringLiteral("Comandera : barra"), false, false,
            QDateTime(QDate(2026, 3, 5), QTime(21, 7, 40)));
    };

    prueba::AvisosGuionados avisos;
    // One answer for one dialog: in the Retry rows the second reading has to succeed, or a second
    // dialog would appear and the count below would fail.
    avisos.respuestas << respuesta;
    // Set up after prepara so that its own statements run undisturbed.
    prueba::FallaDeSentencia falla(QRegularExpression(QRegularExpression::escape(sentencia)));
    imprime();
    // Proves that the statement really failed. If its text changed and the pattern no longer
    // matched, the test would otherwise say nothing about failures.
    QVERIFY(falla.Fin().fallo);
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.first().texto.startsWith(QLatin1String("Ha ocurrido el Siguiente Error")),
        qPrintable(avisos.mostrados.first().texto));
    QVERIFY(log.Lee().contains(QLatin1String("ImprimeEnComandera")));
    QCOMPARE(t.lee(), esperado);
}

// Whichever statement of a ticket fails, someone is told.
void TstComanderas::cadaLecturaAvisada()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    struct Cierra
    {
        ~Cierra() { ModGlobal::BaseDatos().Desconectar(); }
    } cierra;
    prueba::LogDePrueba log;
    Ticket t;
    QVERIFY(t.prepara(m_dir.path(), false, "SsSSS "));
    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(ModGlobal::BaseDatos(), *otra);
    r.nombre = QString::fromLatin1(QTest::currentDataTag());
    // The routine under test may run many times here. Each run empties the terminal afterwards, so
    // that its output does not pile up in a finite buffer and block a later one.
    const QStringList defectos = r.Recorre([&] {
        ModImprimeEnComandera::ImprimeEnComandera(QStringLiteral("PE"),
            QStringLiteral("000100000031X"), QStringLiteral("Comandera : barra"), false, false,
            QDateTime(QDate(2026, 3, 5), QTime(21, 7, 40)));
        t.lee();
    });
    // Guards against an empty success: with hardly any statement seen there would be no defects to
    // report either.
    QVERIFY(r.Sentencias() >= 3);
    QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join(QLatin1Char('\n'))));
}

void TstComanderas::causaDelPuerto_data()
{
    // Holds either a real path or a word such as "en uso" that the test replaces with a device it
    // prepares.
    QTest::addColumn<QString>("dispositivo");
    QTest::addColumn<QString>("dice");
    QTest::newRow("un puerto que no existe") << "/dev/ttyTarvisolNoHay" << "no existe en este equipo";
    QTest::newRow("un archivo en lugar del puerto") << "archivo" << "el puerto";
    QTest::newRow("una carpeta en lugar del puerto") << "carpeta" << "el puerto";
    // The library gives these two one code.
    QTest::newRow("un puerto que otro programa tiene abierto")
        << "en uso" << "otro programa está usando el puerto";
    QTest::newRow("un puerto que el usuario no puede usar")
        << "sin permiso" << "no tiene permiso para usar el puerto";
}

// A port that cannot be opened tells why by the library's code, in Spanish
// (its own words are English): the cause itself, and the box an order
// ticket on that port shows, which keeps its own words and adds the port
// and the cause.
void TstComanderas::causaDelPuerto()
{
    QFETCH(QString, dispositivo);
    QFETCH(QString, dice);
    QTemporaryDir dir;
    int maestro = -1;
    int esclavo = -1;
    // Captures by reference because the descriptors are opened later. Declared before the port and
    // the user objects, it runs after they are gone.
    const auto cierra = qScopeGuard([&] {
        for (const int fd : { maestro, esclavo })
            if (fd >= 0)
                ::close(fd);
    });
    // These three outlive the branches that fill them, since the port must stay held, or the user
    // changed, until the ticket has been tried. `otro`, declared last, is undone first.
    QSerialPort otroPrograma;
    std::optional<prueba::PasoParaTodos> alArchivo;
    std::optional<prueba::UsuarioAjeno> otro;
    if (dispositivo == QLatin1String("archivo")) {
        dispositivo = dir.filePath(QStringLiteral("ttyS9"));
        QFile f(dispositivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (dispositivo == QLatin1String("carpeta")) {
        dispositivo = dir.path();
    } else if (dispositivo == QLatin1String("en uso")
        || dispositivo == QLatin1String("sin permiso")) {
        // A port of a pseudo-terminal: held by another holder, or this
        // user's to use no more.
        QCOMPARE(openpty(&maestro, &esclavo, nullptr, nullptr, nullptr), 0);
        // Read before `dispositivo` is overwritten with the device's path on the next line.
        const bool enUso = dispositivo == QLatin1String("en uso");
        dispositivo = QString::fromLocal8Bit(ttyname(esclavo));
        if (enUso) {
            otroPrograma.setPortName(dispositivo);
            QVERIFY(otroPrograma.open(QIODevice::WriteOnly));
        } else {
            if (::geteuid() != 0)
                QSKIP("another user's rights are had only as root");
            // Leaves the device to its owner alone, which shuts out the user the test turns into
            // further down.
            QCOMPARE(::chmod(QFile::encodeName(dispositivo).constData(), 0600), 0);
        }
    }
    // The ticket on this workstation's printer whose port is that device.
    tarvisol::ClsArchivoIni::setCarpeta(dir.path());
    ModGlobal::ClaveMaquina = QStringLiteral("PRUEBA|PUERTO");
    QVERIFY(ModGlobal::ArchivoIni().GrabaValor(QLatin1String(ModGlobal::ArchivoIniPrograma),
        ModGlobal::ClaveMaquina, QStringLiteral("COM4"), dispositivo));
    escribe(ModGlobal::ArchivoComanderas(), registro(puesto(), "Barra", "COM4 "));
    // A terminal that is open but not held by the other port means the "sin permiso" row; its word
    // in `dispositivo` is already gone.
    if (!otroPrograma.isOpen() && maestro >= 0) {
        // The settings and the printers' file stay his to read.
        QVERIFY(QFile::setPermissions(
            QDir(dir.path()).filePath(QLatin1String(ModGlobal::ArchivoIniPrograma)),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        // The file's rights are arranged while the process is still root, before `otro` takes them
        // away.
        alArchivo.emplace(ModGlobal::ArchivoComanderas());
        otro.emplace(dir.path());
        QVERIFY(otro->Activo());
    }
    QSerialPort puerto(dispositivo);
    QVERIFY(!puerto.open(QIODevice::WriteOnly));
    const QString texto = ModImprimeEnComandera::CausaDelPuerto(puerto.error(), dispositivo);
    QVERIFY2(texto.contains(dice), qPrintable(texto));
    // Whole words only, so a Spanish word that merely contains one of these does not count.
    static const QRegularExpression ingles(
        QStringLiteral("\\b(no such|denied|not found|failed|unknown|device|error|file)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(!ingles.match(texto).hasMatch(), qPrintable(texto));
    QVERIFY2(!texto.contains(puerto.errorString()), qPrintable(texto));

    prueba::AvisosGuionados avisos;
    // The box must quote the port as the record holds it, "COM4 " with its padding blank, and then
    // add the device with the same cause obtained directly above.
    ModImprimeEnComandera::ImprimeEnComandera(QStringLiteral("PE"),
        QStringLiteral("000100000031X"), QStringLiteral("Comandera : barra"), false, false);
    QCOMPARE(avisos.mostrados.size(), 1);
    const prueba::AvisosGuionados::Mostrado &caja = avisos.mostrados.first();
    QCOMPARE(caja.titulo, QStringLiteral("Aviso al operador!!"));
    QVERIFY2(caja.texto.startsWith(QStringLiteral(
                 "Error de Comunicacion con el Puerto seleccionado (COM4 ) verifiquelo y vuelva "
                 "a intentarlo. EL COMPROBANTE NO SE HA IMPRESO")),
        qPrintable(caja.texto));
    QVERIFY2(caja.texto.contains(dispositivo + QStringLiteral(": ") + texto), qPrintable(caja.texto));
}

QTEST_MAIN(TstComanderas)
#include "tst_comanderas.moc"
