#include "printing/Comprobantes.h"
#include "printing/ImpresionOrdenes.h"
#include "printing/printdata/AuxiliarComprobantes.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/core/ErrObject.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/reports/ClsReportes.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvisol;

// Voucher printing: the report form of a run and of each copy with its
// fallbacks, the printer settings per type, the e-mail recipients, and the
// dispatcher of each voucher-type group (and its customer variant) as the
// report runner receives it.
class TstComprobantes : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each data row, also after a failed one. The installed engine captures local
    // variables of the test by reference, so it has to be removed before anything else could call
    // it; then the session leaves the row's database.
    void cleanup()
    {
        ClsReportes::InstalaMotor({});
        ModGlobal::BaseDatos().Desconectar();
    }
    void nombreReporte_data();
    void nombreReporte();
    void impresora_data();
    void impresora();
    void copias_data();
    void copias();
    void destinatarios_data();
    void destinatarios();
    void despacho_data();
    void despacho();
    void asiento_data() { prueba::motores_data(); }
    void asiento();
    void impresoraSinPuerto_data();
    void impresoraSinPuerto();

private:
    // Returns false at the first step that fails. `sql` runs after the common rows and may
    // therefore update them.
    bool prepara(prueba::BaseDePrueba &b, const QStringList &sql);
    // Shared by all the tests of the object: form files created in one row or test remain for the
    // later ones, so a case that needs a missing form must use a name that nobody creates.
    QTemporaryDir m_programa;
};

namespace {

// The text that identifies this workstation in the settings tables; it replaces $PUESTO in the
// statements.
QString puesto()
{
    return ModGlobal::TextoPuesto();
}

// Created as empty files, since the engine is replaced and only their presence and names matter.
// The upper and lower case of each name is part of the test: a row configured as 'fc2.rpt' is
// expected to run "FC2.RPT", as the disk spells it.
const char *const Formularios[] = { "OT.RPT", "FC.RPT", "FC2.RPT", "W1.rpt", "W2.RPT", "W4.rpt",
    "G1.rpt", "G2.rpt", "CB.RPT", "STK5.rpt", "OP.RPT", "CpteCompras.RPT", "RETIGAN.rpt",
    "RP_MV_3ros.rpt", "Asientos.rpt", "VUZIZU-R.eda", "OT2.rpt", "LQ1.rpt", "COMANDA_COCINA.rpt" };

// Prints the invoice 000200000055X with every argument as the voucher
// screens leave it: its type's default destination and copies.
void imprimeFactura()
{
    // These are named variables because the routine takes them by reference and changes some, as
    // despacho checks for the formula, the order and the destination. The number 000200000055X is
    // branch 0002, number 00000055 and letter X, so settings for this invoice must be stored under
    // letter X.
    QStringList mOrden { QString() };
    QString mFormula;
    QStringList otros { QString() };
    // -1 asks for the destination configured for the type; 0 or more would be taken as chosen by
    // the caller.
    int destino = -1;
    bool no = false;
    bool contable = false;
    bool mail = false;
    QString fecha;
    QString formulario;
    ModGlobal::ImprimirComprobante(QStringLiteral("FC"), QStringLiteral("000200000055X"),
        QStringLiteral("0"), QString(), mOrden, mFormula, otros, destino, no, fecha, formulario,
        contable, mail);
}

} // namespace

bool TstComprobantes::prepara(prueba::BaseDePrueba &b, const QStringList &sql)
{
    if (!prueba::AbreSesionGlobal(b))
        return false;
    ModGlobal::CarpetaPrograma = m_programa.path() + QLatin1Char('/');
    // A fresh object drops the mode, parameters and printer that an earlier row left; despacho and
    // impresoraSinPuerto compare exactly those afterwards.
    ModGlobal::Reportes() = ClsReportes();
    ModGlobal::Reportes().Carpeta = ModGlobal::CarpetaPrograma;
    // A fixed key, because the receipt row of despacho_data expects it literally in its selection
    // formula.
    ModGlobal::ClaveMaquina = QStringLiteral("PUESTO|ANA");
    ModGlobal::ConexionReportes = QStringLiteral("DSN=ERP; UID=u; PWD=p");
    // Each file is closed at the end of its turn of the loop. Opening for writing empties a file
    // that is there already, so repeating this for each row does no harm.
    for (const char *f : Formularios) {
        QFile a(m_programa.path() + QLatin1Char('/') + QLatin1String(f));
        if (!a.open(QIODevice::WriteOnly))
            return false;
    }
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // The SISTEMA value of the last statement steers the dispatcher: AS is printed as accounting
    // entries, SK with the stock selection and FCC with the purchases form. The telephone has
    // blanks around it that the expected "Telefono:4444" does not have.
    const QStringList comunes {
        "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NOMBRE', 'ACME SA'), ('CALLE', 'Mitre'), "
        "('NUMERO', '100'), ('LOCALIDAD', 'Rosario'), ('CPOSTAL', '2000'), ('TELEFONO', ' 4444 '), "
        "('CONDIVA', 'RI'), ('CUIT', '30-1'), ('copias_efactura', '3')",
        "INSERT INTO TA_CONDIVA (Codigo, DESCRIPCION) VALUES ('RI', 'Responsable Inscripto')",
        "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, SISTEMA) VALUES ('AS', 1, 'CONTABLE'), "
        "('SK', 1, 'STOCK'), ('FCC', 1, 'Compras')",
    };
    // The common rows go first because copias and asiento update values inserted here.
    for (const QString &q : comunes + sql) {
        // Placeholders are replaced at run time, since the folder is a new temporary one and the
        // workstation text depends on the machine. The loop works on a copy, so the warning below
        // shows the statement as the case wrote it.
        const QString texto = QString(q)
                                  .replace(QLatin1String("$PUESTO"), puesto())
                                  .replace(QLatin1String("$PROGRAMA"), m_programa.path());
        if (!s.Ejecutar(texto)) {
            qWarning() << q << s.Errors().PrimeraDescripcion(QString());
            return false;
        }
    }
    return true;
}

void TstComprobantes::nombreReporte_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<QStringList>("copias");
    // Counts all the boxes shown, error dialogs and warnings together.
    QTest::addColumn<int>("avisos");
    QTest::addColumn<QList<int>>("respuestas"); // the answers to the error dialog, in order

    struct Caso
    {
        const char *que;
        QStringList sql;
        // `usuario` empty lets the workstation's row be tried before the general one. `numero`
        // matters only for electronic vouchers, and `resultado` and `copias` are relative to the
        // program folder.
        QString nombre, usuario, numero, resultado;
        QStringList copias;
        int avisos;
        // The default lets cases without a database failure leave the answers out.
        QList<int> respuestas = {};
    };
    // Dropping the table makes every read of it fail, and a Retry too. A case with Retry therefore
    // needs a further answer to come to an end.
    const QString sinTabla = QStringLiteral("DROP TABLE TA_REPORTES");
    // Breaks only the later step that looks up the point of sale, so the forms have already been
    // found when the dialog appears.
    const QString sinPuntos = QStringLiteral("DROP TABLE V_TA_UNIDADNEGOCIO");
    const QString electronico = QStringLiteral("INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE) "
                                               "VALUES ('FC', '000200000055A')");
    // The folder used when the point of sale gives none, or cannot be read and the operator
    // chooses Ignore.
    const QString carpetaE = QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES "
                                            "('RUTA_FORMULARIOS_EFACTURA', '$PROGRAMA/efc')");
    // The columns Archivo to Archivo4 are the forms of copies 1 to 4; the first is also the form
    // of the run.
    const QString fila = QStringLiteral("INSERT INTO TA_REPORTES (NOMBRE, Archivo, Archivo2, Archivo3, "
                                        "Archivo4) VALUES ");
    // What an empty copy becomes depends on the row found. In the workstation's row W1, W2, blank,
    // W4 the third copy falls back to FC.RPT, while in the general row G1, G2 the rest repeat G2.
    // The unreadable cases follow the order of reading: the workstation's row, the general row
    // and, for LiqOpg, the OPG-X row, each with a dialog of its own. That is why two Ignores and
    // an Abort belong to LiqOpg. Electronic vouchers take one form for all copies, from the folder
    // whose PDV is the number's first four digits, 0002.
    const QList<Caso> casos {
        { "workstation row: an empty copy takes the name's fallback",
            { fila + "('$PUESTO|FC-A', 'W1', '$PROGRAMA/W2.RPT', '', 'W4'), ('FC-A', 'G1', 'G2', '', '')" }, "FC-A", "",
            "", "W1.rpt", { "W1.rpt", "W2.RPT", "FC.RPT", "W4.rpt" }, 0 },
        { "general row: an empty copy repeats the previous one",
            { fila + "('FC-A', 'G1', 'G2', '', '')" }, "FC-A", "", "", "G1.rpt",
            { "G1.rpt", "G2.rpt", "G2.rpt", "G2.rpt" }, 0 },
        { "a user given reads the general row first, without repeats",
            { fila + "('FC-A', 'G1', 'G2', '', '')" }, "FC-A", "X", "", "G1.rpt",
            { "G1.rpt", "G2.rpt", "FC.RPT", "FC.RPT" }, 0 },
        { "LiqOpg without a row of its own takes the OPG-X row",
            { fila + "('OPG-X', 'G1', 'G2', 'W1', 'W4')" }, "LiqOpg", "", "", "G1.rpt",
            { "G1.rpt", "G2.rpt", "W1.rpt", "W4.rpt" }, 0 },
        { "a purchase type without a form takes the purchases form", {}, "FCC-A", "", "",
            "CpteCompras.RPT", { "CpteCompras.RPT", "CpteCompras.RPT", "CpteCompras.RPT", "CpteCompras.RPT" },
            0 },
        { "a type form found by the type code", {}, "OT-X", "", "", "OT.RPT",
            { "OT.RPT", "OT.RPT", "OT.RPT", "OT.RPT" }, 0 },
        { "nothing anywhere: five warnings and the name's form", {}, "NADA", "", "", "NADA.rpt",
            { "NADA.rpt", "NADA.rpt", "NADA.rpt", "NADA.rpt" }, 5 },
        { "a configured form that is missing: warned, the name's form instead",
            { fila + "('FC-A', 'NOESTA.RPT', NULL, NULL, NULL)" }, "FC-A", "", "", "FC-A.rpt",
            { "FC-A.rpt", "FC-A.rpt", "FC-A.rpt", "FC-A.rpt" }, 2 },
        { "an electronic voucher takes its point of sale's form for all",
            { fila + "('FC-A', 'G1', 'G2', '', '')",
                "INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE) VALUES ('FC', '000200000055A')",
                "INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, PDV, usaefc, ruta_reporte) VALUES ('1', '0002', 1, "
                "'$PROGRAMA/efc')" },
            "FC-A", "", "000200000055A", "efc/eFC-A.RPT",
            { "efc/eFC-A.RPT", "efc/eFC-A.RPT", "efc/eFC-A.RPT", "efc/eFC-A.RPT" }, 0 },
        { "electronic without a point-of-sale folder: the configured folder",
            { "INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE) VALUES ('FC', '000200000055A')",
                "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('RUTA_FORMULARIOS_EFACTURA', "
                "'$PROGRAMA\\efc')" },
            "FC-A", "", "000200000055A", "efc/eFC-A.RPT",
            { "efc/eFC-A.RPT", "efc/eFC-A.RPT", "efc/eFC-A.RPT", "efc/eFC-A.RPT" }, 0 },
        { "forms unreadable, Abort: one box, nothing found, the copies untouched", { sinTabla },
            "FC-A", "", "", "", { "", "", "", "" }, 1, { vb::vbAbort } },
        { "forms unreadable, Retry reads again, then Abort", { sinTabla }, "FC-A", "", "", "",
            { "", "", "", "" }, 2, { vb::vbRetry, vb::vbAbort } },
        { "forms unreadable, Ignore then Abort at the general row", { sinTabla }, "FC-A", "", "", "",
            { "", "", "", "" }, 2, { vb::vbIgnore, vb::vbAbort } },
        { "forms unreadable, Ignore twice: taken as no row, the type form", { sinTabla }, "FC-A", "",
            "", "FC.RPT", { "FC.RPT", "FC.RPT", "FC.RPT", "FC.RPT" }, 2, { vb::vbIgnore, vb::vbIgnore } },
        { "LiqOpg, its fallback row unreadable after Ignore twice, Abort: nothing found", { sinTabla },
            "LiqOpg", "", "", "", { "", "", "", "" }, 3, { vb::vbIgnore, vb::vbIgnore, vb::vbAbort } },
        { "points of sale unreadable, Abort: the forms of the row stand",
            { fila + "('FC-A', 'G1', 'G2', '', '')", electronico, carpetaE, sinPuntos }, "FC-A", "",
            "000200000055A", "G1.rpt", { "G1.rpt", "G2.rpt", "G2.rpt", "G2.rpt" }, 1, { vb::vbAbort } },
        { "points of sale unreadable, Ignore: the configured folder",
            { fila + "('FC-A', 'G1', 'G2', '', '')", electronico, carpetaE, sinPuntos }, "FC-A", "",
            "000200000055A", "efc/eFC-A.RPT",
            { "efc/eFC-A.RPT", "efc/eFC-A.RPT", "efc/eFC-A.RPT", "efc/eFC-A.RPT" }, 1, { vb::vbIgnore } },
    };
    // Each case runs once per engine, with the engine in the row's name, so a failure tells which
    // database it belongs to.
    for (const QString &m : prueba::motores()) {
        for (const Caso &c : casos) {
            QTest::newRow(qPrintable(m + ": " + c.que)) << m << c.sql << c.nombre << c.usuario
                                                        << c.numero << c.resultado << c.copias
                                                        << c.avisos << c.respuestas;
        }
    }
}

void TstComprobantes::nombreReporte()
{
    QFETCH(QString, motor);
    QFETCH(QStringList, sql);
    QFETCH(QString, nombre);
    QFETCH(QString, usuario);
    QFETCH(QString, numero);
    QFETCH(QString, resultado);
    QFETCH(QStringList, copias);
    QFETCH(int, avisos);
    QFETCH(QList<int>, respuestas);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    for (QString &q : sql)
        q.replace(QLatin1String("$PROGRAMA"), m_programa.path());
    QVERIFY(prepara(b, sql));
    // The electronic form is there in every row, also where the voucher is not electronic;
    // choosing it in those rows would be an error that the comparison shows.
    QDir(m_programa.path()).mkpath(QStringLiteral("efc"));
    QFile e(m_programa.path() + QStringLiteral("/efc/eFC-A.RPT"));
    QVERIFY(e.open(QIODevice::WriteOnly));
    e.close();

    prueba::AvisosGuionados mensajes;
    // Answers are used in the order queued, one for each dialog, so they have to follow the order
    // of the reads.
    for (int r : respuestas)
        mensajes.respuestas.enqueue(r);
    ModGlobal::ArchivosCopias archivos;
    const QString r = ModGlobal::NombreReporte(nombre, usuario, &archivos, numero);
    const QString carpeta = m_programa.path() + QLatin1Char('/');
    // An empty name stays empty and does not become the bare folder, which is what the Abort rows
    // expect when nothing was found.
    const auto forma = [&](const QString &f) { return f.isEmpty() ? QString() : carpeta + f; };
    QCOMPARE(r, forma(resultado));
    // The copies are numbered from 1 in `archivos` but from 0 in the expected list.
    for (int k = 1; k <= 4; ++k)
        QCOMPARE(archivos[k], forma(copias[k - 1]));
    QCOMPARE(mensajes.mostrados.size(), avisos);
    // The error dialog comes first, once per failed read, with its three answers.
    for (int i = 0; i < respuestas.size(); ++i)
        QCOMPARE(mensajes.mostrados.at(i).botones, vb::vbAbortRetryIgnore | vb::vbCritical);
    // Any box beyond the answered ones is a warning. The first of them stands right after the
    // dialogs and must name the report looked for, such as " (NADA)".
    if (avisos > respuestas.size())
        QVERIFY(mensajes.mostrados.at(respuestas.size()).texto.contains(" (" + nombre + ")"));
}

void TstComprobantes::impresora_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QString>("impresora");
    QTest::addColumn<int>("copias");
    QTest::addColumn<int>("lineas");
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QList<int>>("respuestas"); // the answers to the error dialog, in order

    // USUARIO is NULL in the general row and holds the workstation's text in its own row.
    const QString fila = QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, "
                                        "CantCopias, CantLineas, DestinoDefault) VALUES ");
    struct Caso
    {
        const char *que;
        QStringList sql;
        QString impresora;
        int copias, lineas;
        QString destino;
        QList<int> respuestas = {};
    };
    // As with the forms, the table is gone for good, so a Retry fails again and a second answer
    // ends the case.
    const QString sinTabla = QStringLiteral("DROP TABLE TA_CONFIG_IMP_CPTE");
    // The test starts with printer "x", 9 copies, 77 lines and destination "antes", so each
    // expected value tells whether it was written. With no row the printer and the copies are
    // cleared to "" and 0 while lines and destination stay; after Abort all four stay. In the
    // second case the workstation's NULL copies give 0 and not the 2 of the general row: the rows
    // are not merged.
    const QList<Caso> casos {
        { "no row: blank printer, no copies, the rest untouched", {}, "", 0, 77, "antes" },
        { "the workstation row hides the general one",
            { fila + "('FC', 'A', NULL, 'HP|LPT1', 2, 30, 'Impresora'), ('FC', 'A', '$PUESTO', "
                     "' Epson|USB1 ', NULL, 10, ' Pantalla ')" },
            "Epson|USB1", 0, 10, "Pantalla" },
        { "the general row", { fila + "('FC', 'A', NULL, 'HP|LPT1', 3, 30, 'Comandera : Barra')" },
            "HP|LPT1", 3, 30, "Comandera : Barra" },
        { "another letter has no row", { fila + "('FC', 'B', NULL, 'HP|LPT1', 3, 30, 'Impresora')" }, "",
            0, 77, "antes" },
        { "settings unreadable, Abort: one box, the outputs untouched", { sinTabla }, "x", 9, 77,
            "antes", { vb::vbAbort } },
        { "settings unreadable, Retry reads again, then Abort", { sinTabla }, "x", 9, 77, "antes",
            { vb::vbRetry, vb::vbAbort } },
        { "settings unreadable, Ignore then Abort at the general row", { sinTabla }, "x", 9, 77,
            "antes", { vb::vbIgnore, vb::vbAbort } },
        { "settings unreadable, Ignore twice: taken as no row", { sinTabla }, "", 0, 77, "antes",
            { vb::vbIgnore, vb::vbIgnore } },
    };
    for (const QString &m : prueba::motores()) {
        for (const Caso &c : casos) {
            QTest::newRow(qPrintable(m + ": " + c.que)) << m << c.sql << c.impresora << c.copias
                                                        << c.lineas << c.destino << c.respuestas;
        }
    }
}

void TstComprobantes::impresora()
{
    QFETCH(QString, motor);
    QFETCH(QStringList, sql);
    QFETCH(QString, impresora);
    QFETCH(int, copias);
    QFETCH(int, lineas);
    QFETCH(QString, destino);
    QFETCH(QList<int>, respuestas);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prepara(b, sql));
    prueba::AvisosGuionados mensajes;
    for (int r : respuestas)
        mensajes.respuestas.enqueue(r);
    // Values that no row contains, so an output left alone can be told from one that was set.
    QString i = QStringLiteral("x");
    int c = 9;
    int l = 77;
    QString d = QStringLiteral("antes");
    ModGlobal::ObtieneImpresoraComprobante(QStringLiteral("FC"), QStringLiteral("A"), i, c, l, d);
    QCOMPARE(i, impresora);
    QCOMPARE(c, copias);
    QCOMPARE(l, lineas);
    QCOMPARE(d, destino);
    // One error dialog per failed read, with its three answers; nothing else is shown.
    QCOMPARE(mensajes.mostrados.size(), respuestas.size());
    for (const auto &m : mensajes.mostrados)
        QCOMPARE(m.botones, vb::vbAbortRetryIgnore | vb::vbCritical);
}

void TstComprobantes::copias_data()
{
    QTest::addColumn<QString>("motor");
    // Where the count is stored: the type's CantCopias, or the electronic
    // vouchers' "copias_efactura" (the type's count then being 2).
    QTest::addColumn<bool>("electronico");
    // Kept as text so that the cases can hold blanks, fractions, words and numbers too large for
    // an integer.
    QTest::addColumn<QString>("guardadas"); // the count as its table holds it
    QTest::addColumn<QList<int>>("respuestas"); // the answers to the error dialog, in order
    QTest::addColumn<int>("corridas"); // the copies printed
    struct Caso
    {
        const char *que;
        const char *guardadas;
        QList<int> respuestas;
        int corridas;
    };
    // The answers are named by what the program then does: go on, read again or leave.
    const int ignora = tarvisol::AccionError::Continuar;
    const int reintenta = tarvisol::AccionError::Reintentar;
    const int aborta = tarvisol::AccionError::Salir;
    // The limit is the 16-bit maximum, 32767: 40000 passes it, and 2147483648 is one more than a
    // signed 32-bit integer holds. Ignore leaves no count, which prints one copy as zero does. The
    // Retry case has two answers because the stored value is still 40000 at the second reading.
    // After Abort the destination was not read either, so the single copy goes to the screen.
    const QList<Caso> casos {
        { "three copies", "3", {}, 3 },
        { "zero prints one", "0", {}, 1 },
        { "a blank prints one", "", {}, 1 },
        { "a fraction, halves away from zero", "2.5", {}, 3 },
        { "a fraction below the half", "2.4", {}, 2 },
        { "past 16 bits: told, Ignore prints one", "40000", { ignora }, 1 },
        { "past 32 bits: told, Ignore prints one", "2147483648", { ignora }, 1 },
        { "negative: told, Ignore prints one", "-2", { ignora }, 1 },
        { "no number: told, Ignore prints one", "tres", { ignora }, 1 },
        { "Retry reads it again", "40000", { reintenta, ignora }, 1 },
        { "Abort leaves the settings unread: one copy on screen", "40000", { aborta }, 1 },
    };
    // The difference from the list above is what remains after a bad value: Ignore falls back to
    // the type's own count, 2, and Abort stops the printing altogether.
    const QList<Caso> electronicos {
        { "three copies", "3", {}, 3 },
        { "zero prints one", "0", {}, 1 },
        { "past 16 bits: told, Ignore keeps the type's", "40000", { ignora }, 2 },
        { "past 32 bits: told, Ignore keeps the type's", "2147483648", { ignora }, 2 },
        { "negative: told, Ignore keeps the type's", "-2", { ignora }, 2 },
        { "no number: told, Ignore keeps the type's", "tres", { ignora }, 2 },
        { "Retry reads it again", "40000", { reintenta, ignora }, 2 },
        { "Abort prints nothing", "99999999999", { aborta }, 0 },
    };
    for (const QString &m : prueba::motores()) {
        for (const Caso &c : casos) {
            QTest::newRow(qPrintable(m + ": " + c.que))
                << m << false << QString::fromUtf8(c.guardadas) << c.respuestas << c.corridas;
        }
        for (const Caso &c : electronicos) {
            QTest::newRow(qPrintable(m + ": electronic, " + c.que))
                << m << true << QString::fromUtf8(c.guardadas) << c.respuestas << c.corridas;
        }
    }
}

// The copies configured for a voucher type, or for electronic vouchers, as
// voucher printing takes them: a value that no 16-bit count holds, or no
// number, goes to the error dialog under the routine that reads it and
// never prints another number of copies.
void TstComprobantes::copias()
{
    QFETCH(QString, motor);
    QFETCH(bool, electronico);
    QFETCH(QString, guardadas);
    QFETCH(QList<int>, respuestas);
    QFETCH(int, corridas);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    // The table is kept by another program: its column may hold any text.
    QStringList sql;
    // On PostgreSQL the column is changed to text first, so that values such as 'tres' or a blank
    // can be stored. It has to precede the insert.
    if (motor == QLatin1String("postgresql"))
        sql << "ALTER TABLE TA_CONFIG_IMP_CPTE ALTER COLUMN CantCopias TYPE VARCHAR(30)";
    // Stored under letter X, the last character of the number that imprimeFactura prints. In the
    // electronic cases the type's count is a valid 2, so that only the other setting can be at
    // fault.
    sql << "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, "
           "DestinoDefault) VALUES ('FC', 'X', NULL, 'HP|LPT1', '"
            + (electronico ? QStringLiteral("2") : guardadas) + "', 'Impresora')";
    // The first statement makes the invoice electronic. The second relies on prepara having
    // inserted copias_efactura with 3; without that row the update would change nothing.
    if (electronico) {
        sql << "INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE) VALUES ('FC', '000200000055X')"
            << "UPDATE TA_CONFIGURACION SET VALOR = '" + guardadas + "' WHERE CLAVE = 'copias_efactura'";
    }
    QVERIFY(prepara(b, sql));
    // One request to the engine is one copy, so the number of calls is the number of copies
    // printed.
    int vistas = 0;
    ClsReportes::InstalaMotor([&](const PeticionReporte &) {
        ++vistas;
        return ResultadoReporte { true, 0, {} };
    });
    prueba::AvisosGuionados avisos;
    for (int r : respuestas)
        avisos.respuestas.enqueue(r);
    imprimeFactura();
    QCOMPARE(vistas, corridas);
    QCOMPARE(avisos.mostrados.size(), respuestas.size());
    // The title tells which routine read the bad value and the text quotes it as stored. This
    // separates a fault in the type's count from one in the electronic count, which would
    // otherwise look alike.
    for (const auto &m : avisos.mostrados) {
        QCOMPARE(m.botones, vb::vbAbortRetryIgnore | vb::vbCritical);
        const QString rutina = electronico ? QStringLiteral(" - ImprimirComprobante ")
                                           : QStringLiteral(" - ObtieneImpresoraComprobante ");
        QVERIFY2(m.titulo.contains(rutina), qPrintable(m.titulo));
        QVERIFY2(m.texto.contains("«" + guardadas + "»"), qPrintable(m.texto));
    }
}

void TstComprobantes::destinatarios_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tc");
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("lista");
    // The four texts are the case's name, the voucher type, the account and the expected list. The
    // contacts themselves are inserted in destinatarios.
    const char *casos[][4] = {
        { "receipts go to the contacts flagged for payments", "CB", "C1", "a@x.com;b@x.com" },
        { "a work order to the flagged contact", "OT", "C1", "c@x.com" },
        { "another type to every contact with an address", "FC", "C1", "a@x.com;b@x.com;c@x.com" },
        { "no flagged contact: the account's own address", "OC", "C1", " cuenta@x.com " },
        { "no contact and no address: blank", "FC", "C9", "" },
        { "an address of blanks is none: the account's own", "FC", "C3", "c3@x.com" },
    };
    for (const QString &m : prueba::motores()) {
        for (const auto &c : casos)
            QTest::newRow(qPrintable(m + ": " + c[0])) << m << c[1] << c[2] << c[3];
    }
}

void TstComprobantes::destinatarios()
{
    QFETCH(QString, motor);
    QFETCH(QString, tc);
    QFETCH(QString, cuenta);
    QFETCH(QString, lista);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    // Contact a is flagged for payments, as is b, and c for work orders. The one C1 contact
    // flagged for MAILOC has an empty address, so "OC" has to fall back to the account's own
    // address, which is returned with its blanks. C2 has all the flags and appears in no expected
    // list, which shows that the account is respected. C3 has an address of blanks only.
    QVERIFY(prepara(b,
        { "INSERT INTO MA_CONTACTOS (CuentaRel, eMail, MAILPGCB, MAILOT, MAILOC) VALUES "
          "('C1', 'a@x.com', 1, 0, 0), ('C1', 'b@x.com', 1, 0, NULL), ('C1', 'c@x.com', 0, 1, 0), "
          "('C1', '', 1, 1, 1), ('C2', 'otro@x.com', 1, 1, 1), ('C3', '  ', 1, 1, 1)",
            "INSERT INTO MA_CUENTASADIC (CODIGO, mail) VALUES ('C1', ' cuenta@x.com '), "
            "('C3', 'c3@x.com')" }));
    QCOMPARE(ModGlobal::ObtieneEmailDestinatarios(tc, cuenta), lista);
}

namespace {

// How the report runner saw one run: the form's name, then [sub-reports]
// and {the formula arguments} when there are any.
QString corrida(const PeticionReporte &p)
{
    // Only the file name is kept, because the folder is temporary and changes with each run.
    QString r = QFileInfo(p.archivo).fileName();
    QStringList sr;
    for (const SubReporte &s : p.subreportes)
        sr << s.nombre;
    if (!sr.isEmpty())
        r += QLatin1Char('[') + sr.join(QLatin1Char(',')) + QLatin1Char(']');
    // An order of payment thus reads "OP.RPT[opSub]", and a run without sub-reports or formulas is
    // just the form's name, which keeps the expected lists short.
    if (!p.formulas.isEmpty())
        r += QLatin1Char('{') + p.formulas.values().join(QLatin1Char('|')) + QLatin1Char('}');
    return r;
}

} // namespace

void TstComprobantes::despacho_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("cliente");
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QString>("tc");
    QTest::addColumn<QString>("nomRept");
    // The destination passed in: -1 takes the configured one, while 0 is the screen given by the
    // caller. `destinoFinal` is the value the routine leaves in the same variable.
    QTest::addColumn<int>("destino");
    QTest::addColumn<QString>("formulario");
    QTest::addColumn<bool>("contable");
    QTest::addColumn<QStringList>("corridas");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("orden");
    QTest::addColumn<int>("destinoFinal");
    QTest::addColumn<QStringList>("parametros"); // the first ones and their count: "n=…"
    QTest::addColumn<QString>("aviso"); // a text the operator was shown, or empty
    QTest::addColumn<bool>("modo30");
    QTest::addColumn<QString>("impresora"); // the printer the runner was given

    const QString config = QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, "
                                          "CantCopias, DestinoDefault) VALUES ");
    const QString reportes = QStringLiteral("INSERT INTO TA_REPORTES (NOMBRE, Archivo, Archivo2, Archivo3, "
                                            "Archivo4) VALUES ");
    const QString empresa = "NombreEmpresa = 'ACME SA'";
    // Without the print-table term, which the customer variant does not add. The task-list case
    // appends it.
    const QString numeroOT = " {V_MV_CPTE.TC} = 'OT' AND {V_MV_CPTE.IDCOMPROBANTE} = '000200000055X' AND "
                             "{V_MV_CPTE.IDCOMPLEMENTO} = 0";
    // An invoice's selection: its number and this workstation's print data.
    const QString numeroFC = " {V_MV_CPTE.TC} = 'FC' AND {V_MV_CPTE.IDCOMPROBANTE} = '000200000055X' AND "
                             "{V_MV_CPTE.IDCOMPLEMENTO} = 0 AND {Aux_MV_CPte.USUARIO} = '$CLAVE'";
    struct Caso
    {
        const char *que;
        // Chooses which of the two dispatchers the case calls.
        bool cliente;
        QStringList sql;
        QString tc, nomRept;
        int destino;
        QString formulario;
        bool contable;
        // One text per request, in the format of corrida and in the order of printing. An empty
        // list means that the engine must not be called at all.
        QStringList corridas;
        QString formula;
        QStringList orden;
        int destinoFinal;
        QStringList parametros;
        QString aviso;
        // Whether the report object ends in mode 30. It is false in the accounting case, whose
        // entries are printed by another way.
        bool modo30;
        // Empty unless the case has a printer configured and printing goes to it.
        QString impresora = {};
    };
    // Configured copies count only on some paths. The work order and the default Ninguno go to the
    // screen once despite 3 and 2 copies, while the customer form is run twice on the screen. In
    // the electronic case the type says 1 but copias_efactura is 3, giving ORIGINAL, DUPLICADO and
    // TRIPLICADO. The accounting case inserts four rows and expects two runs: the two rows of
    // entry 17 count once, 18 follows, and 19 has another date. The invoice's third form is empty
    // and repeats the second.
    const QList<Caso> casos {
        { "work order of the task list: one run on screen, company and tax formulas", false,
            { config + "('OT', 'X', NULL, '', 3, 'Pantalla')" }, "OT", "OT", 0, "", false, { "OT.RPT" },
            numeroOT + " AND {Aux_MV_CPte.USUARIO} = '$CLAVE'", { "" }, 0,
            { empresa, "Direccion = 'Mitre 100     '", "Localidad= 'Rosario'", "CodigoPostal= '2000'",
                "Telefono= 'Telefono:4444'", "Condicion IVA= 'IVA:Responsable Inscripto'", "CUIT= 'CUIT:30-1'",
                "", "", "n=9" },
            "", true },
        { "invoice to the configured printer: each copy its form", false,
            { config + "('FC', 'X', NULL, ' HP Laser | LPT1 ', 3, 'Impresora')",
                reportes + "('FC-X', '$PROGRAMA/FC.RPT', '$PROGRAMA/fc2.rpt', '', '')" },
            "FC", "", -1, "", false, { "FC.RPT", "FC2.RPT", "FC2.RPT" }, numeroFC, { "" }, 1, { "n=9" }, "", true,
            "HP Laser" },
        { "default Ninguno: the screen, one copy", false, { config + "('FC', 'X', NULL, '', 2, 'Ninguno')" },
            "FC", "", -1, "", false, { "FC.RPT" }, numeroFC, { "" }, 0, { "n=9" }, "", true },
        { "unknown default word: code 0", false, { config + "('FC', 'X', NULL, '', 2, 'Fax')" }, "FC", "", -1,
            "", false, { "FC.RPT" }, numeroFC, { "" }, 0, { "n=9" }, "", true },
        { "selective: nothing printed, the runner set", false,
            { config + "('FC', 'X', NULL, '', 2, 'Selectivo')" }, "FC", "", -1, "", false, {}, numeroFC, { "" },
            0, { empresa, "n=9" }, "", true },
        { "fiscal controller: nothing printed", false,
            { config + "('FC', 'X', NULL, '', 2, 'Controlador Fiscal:')" }, "FC", "", 0, "", false, {}, numeroFC,
            { "" }, 0, { "n=9" }, "", true },
        { "accounting type: one entry report per entry, nothing else", false,
            { "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, FECHA, Mes_Operativo, "
              "\"numero asiento\") VALUES ('AS', '0002', '00000055', 'X', '2026-03-02 00:00:00', 3, 17), "
              "('AS', '0002', '00000055', 'X', '2026-03-02 00:00:00', 3, 17), "
              "('AS', '0002', '00000055', 'X', '2026-03-02 00:00:00', 3, 18), "
              "('AS', '0002', '00000055', 'X', '2026-03-03 00:00:00', 3, 19)" },
            "AS", "", 0, "", false,
            { "Asientos.rpt{EMPRESA = 'ACME SA'|ENQUEMONEDA = '1'}",
                "Asientos.rpt{EMPRESA = 'ACME SA'|ENQUEMONEDA = '1'}" },
            "", { "" }, 0, { "n=0" }, "", false },
        { "stock type: stock selection, no formulas, the stock form", false, {}, "SK", "", 0, "", false,
            { "STK5.rpt" }, " {V_MV_STOCK.TC} = 'SK' AND {V_MV_STOCK.IDCOMPROBANTE} = '000200000055X' ",
            { "" }, 0, { "", "n=1" }, "", true },
        { "receipt: the print table of this workstation, one sort element", false, {}, "CB", "", 0, "",
            false, { "CB.RPT" },
            " {AUX_MV_CPTE.TC} = 'CB' AND  {AUX_MV_CPTE.IDCOMPROBANTE} = '000200000055X' AND "
            "{AUX_MV_CPTE.IDCOMPLEMENTO} = 0 AND  {AUX_MV_CPTE.USUARIO} = 'PUESTO|ANA'",
            { "" }, 0, { "n=9" }, "", true },
        { "order of payment: sorted items, its sub-report", false, {}, "OP", "", 0, "", false,
            { "OP.RPT[opSub]" },
            " {V_MV_CPTE.TC} = 'OP' AND {V_MV_CPTE.IDCOMPROBANTE} = '000200000055X'  AND "
            "{AUX_MV_CPTE.USUARIO} = '$CLAVE'",
            { "+{V_Mv_CpteInsumos.Id}", "b", "c" }, 0, { "n=9" }, "", true },
        { "payment with a withholding report: that report once", false,
            { config + "('OPG', 'X', NULL, '', 3, 'Impresora')" }, "OPG", "RETIGAN", -1, "", false,
            { "RETIGAN.rpt" }, "{V_MV_CPTE.TC} = 'OPG' AND  {V_MV_CPTE.IDCOMPROBANTE} = '000200000055X'",
            { "" }, 1, { "n=9" }, "", true },
        { "purchase: the purchases form with its sub-reports", false, {}, "FCC", "", 0, "", false,
            { "CpteCompras.RPT[RP_CPTESER,RP_CpteObs]" },
            "{C_MV_CPTE.IDCOMPROBANTE} = '000200000055X' AND {C_MV_CPTE.TC} = 'FCC'", { "" }, 0, { "n=9" }, "",
            true },
        { "electronic invoice to the printer: labelled copies", false,
            { config + "('FC', 'X', NULL, 'HP|LPT1', 1, 'Impresora')",
                "INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE) VALUES ('FC', '000200000055X')" },
            "FC", "", -1, "", false,
            { "FC.RPT{NombreEmpresa='ACME SA'|Localidad='Ingresos Brutos: '|Direccion='Inicio de Actividades: "
              "'|Encabezado='Mitre 100 (2000) Rosario -  Tel:4444'|CodigoPostal='ORIGINAL'}",
                "FC.RPT{NombreEmpresa='ACME SA'|Localidad='Ingresos Brutos: '|Direccion='Inicio de "
                "Actividades: '|Encabezado='Mitre 100 (2000) Rosario -  Tel:4444'|CodigoPostal='DUPLICADO'}",
                "FC.RPT{NombreEmpresa='ACME SA'|Localidad='Ingresos Brutos: '|Direccion='Inicio de "
                "Actividades: '|Encabezado='Mitre 100 (2000) Rosario -  Tel:4444'|CodigoPostal='TRIPLICADO'}" },
            numeroFC, { "" }, 1, { "n=9" }, "", true, "HP" },
        { "a named form: one run, no label", false,
            { "INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE) VALUES ('FC', '000200000055X')" }, "FC",
            "", 0, "$PROGRAMA/FC2.RPT", false, { "FC2.RPT" }, numeroFC, { "" }, 0, { "n=9" }, "", true },
        { "a missing named form is told", false, {}, "FC", "", 0, "$PROGRAMA/NOESTA.RPT", false, {}, numeroFC,
            { "" }, 0, { "n=9" }, "No se encuentra el Formulario $PROGRAMA/NOESTA.RPT", true },
        { "commission settlement: the header formulas", false,
            { reportes + "('RP_Liq_Com', 'LQ1', 'LQ1', 'LQ1', 'LQ1')" }, "LQ", "", 0, "", false,
            { "LQ1.rpt{Empresa='ACME SA'|Direccion = 'Mitre 100     '|Localidad= 'Rosario'|CodigoPostal= "
              "'2000'|Telefono= 'Telefono:4444'}" },
            "{V_MV_CPTE.IDCOMPROBANTE} = '000200000055X' AND {V_MV_CPTE.TC} = 'OT'", { "" }, 0, { "n=9" }, "",
            true },
        { "kitchen order on an order printer: a ticket, not a report", false,
            { config + "('PECO', 'X', NULL, '', 1, 'Comandera : Cocina')" }, "PECO", "", 0, "", false, {},
            "{V_MV_CPTE.IDCOMPROBANTE} = '000200000055X' AND {V_MV_CPTE.TC} = 'PE'",
            { "" }, 0, { "n=9" }, "No se ha configurado una comandera en este equipo", true },
        { "customer form of a work order: every copy, no print-table term", true,
            { config + "('OT', 'X', NULL, '', 2, 'Pantalla')" }, "OT", "$PROGRAMA/VUZIZU-R.eda", 0, "",
            false, { "VUZIZU-R.eda", "VUZIZU-R.eda" }, numeroOT, { "" }, 0, { empresa, "n=9" }, "", true },
        { "customer variant with OT2: the type form with 2", true, {}, "OT", "OT2", 0, "", false,
            { "OT2.rpt" }, numeroOT, { "" }, 0, { "n=9" }, "", true },
        { "customer variant of an accounting voucher: printed, no formulas", true, {}, "OT",
            "$PROGRAMA/VUZIZU-R.eda", 0, "", true, { "VUZIZU-R.eda" }, numeroOT, { "" }, 0, { "", "n=1" },
            "", true },
    };
    // The common rows of prepara are added to each case's own, so a case without statements still
    // has the company data and the types AS, SK and FCC.
    for (const QString &m : prueba::motores()) {
        for (const Caso &c : casos) {
            QTest::newRow(qPrintable(m + ": " + c.que))
                << m << c.cliente << c.sql << c.tc << c.nomRept << c.destino << c.formulario << c.contable
                << c.corridas << c.formula << c.orden << c.destinoFinal << c.parametros << c.aviso << c.modo30
                << c.impresora;
        }
    }
}

void TstComprobantes::despacho()
{
    QFETCH(QString, motor);
    QFETCH(bool, cliente);
    QFETCH(QStringList, sql);
    QFETCH(QString, tc);
    QFETCH(QString, nomRept);
    QFETCH(int, destino);
    QFETCH(QString, formulario);
    QFETCH(bool, contable);
    QFETCH(QStringList, corridas);
    QFETCH(QString, formula);
    QFETCH(QStringList, orden);
    QFETCH(int, destinoFinal);
    QFETCH(QStringList, parametros);
    QFETCH(QString, aviso);
    QFETCH(bool, modo30);
    QFETCH(QString, impresora);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prepara(b, sql));
    const QString programa = m_programa.path();
    nomRept.replace(QLatin1String("$PROGRAMA"), programa);
    formulario.replace(QLatin1String("$PROGRAMA"), programa);
    aviso.replace(QLatin1String("$PROGRAMA"), programa);
    // Asked for only after prepara has opened the session and set the workstation, so it is taken
    // in the same state in which the routine will run.
    formula.replace(QLatin1String("$CLAVE"), ModGlobal::ClaveImpresion());

    QStringList vistas;
    // Reports success for every request, so no dialog can come from the engine and any box seen
    // belongs to the dispatcher.
    ClsReportes::InstalaMotor([&](const PeticionReporte &p) {
        vistas << corrida(p);
        return ResultadoReporte { true, 0, {} };
    });
    prueba::AvisosGuionados avisos;
    // Three elements show what happens to the rest of the list: a receipt reduces it to a single
    // blank one, an order of payment replaces the first and leaves "b" and "c".
    QStringList mOrden = tc == QLatin1String("OP") || tc == QLatin1String("CB")
        ? QStringList { "a", "b", "c" }
        : QStringList { QString() };
    if (tc == QLatin1String("CB"))
        orden = QStringList { QString() };
    QString mFormula;
    QStringList otros { QString() };
    bool no = false;
    bool mail = false;
    // Day first: 2 March. In the accounting case it selects the entries dated 2026-03-02 and
    // leaves out the one of the 3rd.
    QString fecha = QStringLiteral("02/03/2026");
    const QString numero = QStringLiteral("000200000055X");
    // Both dispatchers take the same arguments, so everything checked below applies to either.
    if (cliente) {
        impresion::ImprimirComprobanteTANU(tc, numero, QStringLiteral("0"), nomRept, mOrden, mFormula, otros,
            destino, no, fecha, formulario, contable, mail);
    } else {
        ModGlobal::ImprimirComprobante(tc, numero, QStringLiteral("0"), nomRept, mOrden, mFormula, otros,
            destino, no, fecha, formulario, contable, mail);
    }
    QCOMPARE(vistas, corridas);
    QCOMPARE(mFormula, formula);
    QCOMPARE(mOrden, orden);
    QCOMPARE(destino, destinoFinal);
    // The shared report object is examined after the call, as it keeps the parameters, mode and
    // printer of the last use.
    const ClsReportes &r = ModGlobal::Reportes();
    for (int i = 0; i < parametros.size(); ++i) {
        // An entry "n=9" checks the number of parameters; any other is compared with the parameter
        // at its own position. With { empresa, "n=9" } the first is checked by value and the other
        // eight only by their count. The "n=" entry must therefore come last, or the positions
        // after it would be shifted.
        if (parametros[i].startsWith(QLatin1String("n=")))
            QCOMPARE(r.Parametros().size(), parametros[i].mid(2).toInt());
        else
            QCOMPARE(r.Parametros().value(i), parametros[i]);
    }
    // No expected text means that no box at all may appear; otherwise one box starting with it is
    // enough, whatever others there are. value(0) gives an empty box when the list has none, so
    // the message can be built in that case too.
    if (aviso.isEmpty())
        QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
    else
        QVERIFY2(std::any_of(avisos.mostrados.cbegin(), avisos.mostrados.cend(),
                     [&](const auto &m) { return m.texto.startsWith(aviso); }),
            qPrintable(avisos.mostrados.value(0).texto));
    QCOMPARE(r.Modo == 30, modo30);
    QCOMPARE(r.ImpresoraNombre, impresora);
}

// One accounting entry: the cost-centre form with its sub-report, the
// entry's key as the selection, the company escaped, the open session in
// place of a connection text.
void TstComprobantes::asiento()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    // The doubled quote is SQL for a name with one apostrophe. The formula checked below must
    // double it again, or the text would end in the middle of the name.
    QVERIFY(prepara(b, { "UPDATE TA_CONFIGURACION SET VALOR = 'O''Brien SA' WHERE CLAVE = 'NOMBRE'" }));
    // This form is not among those prepara creates, so it has to exist before the entry is
    // printed.
    QFile forma(m_programa.path() + QStringLiteral("/AsientoCCosto.rpt"));
    QVERIFY(forma.open(QIODevice::WriteOnly));
    forma.close();
    // Whole requests are kept here and not their short text, because selection, connection and
    // destination are compared one by one.
    QList<PeticionReporte> vistas;
    ClsReportes::InstalaMotor([&](const PeticionReporte &p) {
        vistas << p;
        return ResultadoReporte { true, 0, {} };
    });
    // Type, branch and entry number carry blanks that must not reach the selection. The last two
    // arguments, true and false, give the cost-centre form on the printer; the second call below
    // passes false and true and gets the plain form on the screen.
    QVERIFY(ast::ImprimeAsiento(QStringLiteral("AS "), QStringLiteral(" 0002"), QStringLiteral("00000055"),
        QStringLiteral("X"), QStringLiteral("3"), QStringLiteral(" 17 "), QStringLiteral("2026"), true, false));
    QCOMPARE(vistas.size(), 1);
    const PeticionReporte &p = vistas.at(0);
    QCOMPARE(QFileInfo(p.archivo).fileName(), QStringLiteral("AsientoCCosto.rpt"));
    // The month and the entry number stand without quotes, as numbers, and the other parts of the
    // key as text.
    QCOMPARE(p.formulaSeleccion,
        QStringLiteral("{MV_ASIENTOS.PERIODO} = '2026' AND {MV_ASIENTOS.TC} = 'AS' AND "
                       "{MV_ASIENTOS.SUCURSAL} = '0002' AND {MV_ASIENTOS.NUMERO} = '00000055' AND "
                       "{MV_ASIENTOS.LETRA} = 'X' AND {MV_ASIENTOS.MES_OPERATIVO} = 3 AND "
                       "{MV_ASIENTOS.NUMEROASIENTO} = 17"));
    // prepara did set a connection text for reports; it must not be handed over with an accounting
    // entry.
    QCOMPARE(p.conexion, QString());
    QCOMPARE(p.logon.clave, QString());
    QCOMPARE(p.formulas.values(), (QStringList { "EMPRESA = 'O''Brien SA'", "ENQUEMONEDA = '1'" }));
    QCOMPARE(p.subreportes.size(), 1);
    QCOMPARE(p.subreportes.at(0).nombre, QStringLiteral("AsientoSueldosCC"));
    QCOMPARE(p.destino, PeticionReporte::Destino::Impresora);
    QCOMPARE(ModGlobal::Reportes().Modo, 10);

    // Without its period the entry is found by the rest of its key; the plain form.
    vistas.clear();
    QVERIFY(ast::ImprimeAsiento(QStringLiteral("AS"), QStringLiteral("0002"), QStringLiteral("00000055"),
        QStringLiteral("X"), QStringLiteral("3"), QStringLiteral("17"), QString(), false, true));
    QCOMPARE(QFileInfo(vistas.at(0).archivo).fileName(), QStringLiteral("Asientos.rpt"));
    // The selection begins at the type: with an empty period the whole PERIODO term is left out,
    // not compared with a blank.
    QVERIFY(vistas.at(0).formulaSeleccion.startsWith(QLatin1String("{MV_ASIENTOS.TC} = 'AS'")));
    QVERIFY(vistas.at(0).subreportes.isEmpty());
    QCOMPARE(vistas.at(0).destino, PeticionReporte::Destino::Pantalla);

    // A voucher's entry the engine refuses goes to the error dialog: Retry
    // prints it again, and the next entry follows.
    QVERIFY(ModGlobal::BaseDatos().Ejecutar(QStringLiteral(
        "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, FECHA, Mes_Operativo, "
        "\"numero asiento\") VALUES ('AS', '0002', '00000055', 'X', '2026-03-02 00:00:00', 3, 17), "
        "('AS', '0002', '00000055', 'X', '2026-03-02 00:00:00', 3, 18)")));
    vistas.clear();
    // The number of requests still to refuse. It is tested before being lowered, so the first
    // request finds 1 and fails, and the later ones find 0 or less and succeed.
    int rechazos = 1;
    ClsReportes::InstalaMotor([&](const PeticionReporte &p) {
        vistas << p;
        if (rechazos-- > 0)
            return ResultadoReporte { false, 1, QStringLiteral("Sin impresora") };
        return ResultadoReporte { true, 0, {} };
    });
    prueba::AvisosGuionados avisos;
    // Only one answer is queued, as the repeated entry is accepted.
    avisos.respuestas << vb::vbRetry;
    ModGlobal::ImprimeAsientoComprobante(QStringLiteral("AS"), QStringLiteral("000200000055X"),
        QStringLiteral("02/03/2026"), false);
    // Entry 17 refused, entry 17 again, then entry 18.
    QCOMPARE(vistas.size(), 3);
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.at(0).texto.contains(QLatin1String("Sin impresora")));

    // Retry on a later entry prints the voucher's entries again from the
    // first; Ignore ends the printout, the later entries are not printed.
    const auto numeros = [&vistas] {
        // The entry number is the last term of the selection, so what follows the marker is the
        // number alone.
        QStringList r;
        for (const PeticionReporte &v : vistas)
            r << v.formulaSeleccion.section(QStringLiteral("NUMEROASIENTO} = "), 1);
        return r;
    };
    // Counts requests across the two printouts below. Both the count and `vistas` are captured by
    // reference, so resetting them acts on the engine already installed.
    int pedido = 0;
    ClsReportes::InstalaMotor([&](const PeticionReporte &p) {
        vistas << p;
        if (++pedido == 2)
            return ResultadoReporte { false, 1, QStringLiteral("Sin impresora") };
        return ResultadoReporte { true, 0, {} };
    });
    vistas.clear();
    avisos.respuestas << vb::vbRetry;
    ModGlobal::ImprimeAsientoComprobante(QStringLiteral("AS"), QStringLiteral("000200000055X"),
        QStringLiteral("02/03/2026"), false);
    // 17 is printed, 18 is refused, and Retry then sends 17 and 18 again, four requests in all.
    // The last two must equal the first two, which shows that the repeat starts at the first entry
    // and not at the refused one.
    QCOMPARE(vistas.size(), 4);
    QCOMPARE(QStringList(numeros().mid(2)), QStringList(numeros().mid(0, 2)));
    vistas.clear();
    // Set to 1 so that the very next request is number 2 and is refused. Entry 17 fails, Ignore
    // ends the printout, and 18 is never asked for.
    pedido = 1;
    avisos.respuestas << vb::vbIgnore;
    ModGlobal::ImprimeAsientoComprobante(QStringLiteral("AS"), QStringLiteral("000200000055X"),
        QStringLiteral("02/03/2026"), false);
    QCOMPARE(vistas.size(), 1);
    // The same `avisos` has served since the first refusal, so this is the total of one dialog for
    // each of the three printouts.
    QCOMPARE(avisos.mostrados.size(), 3);
}

void TstComprobantes::impresoraSinPuerto_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("respuesta"); // the answer to the error dialog
    QTest::addColumn<int>("corridas");
    QTest::addColumn<QString>("impresora");
    QTest::addColumn<bool>("modo30");
    // The answer decides everything here. Ignore prints the 2 configured copies with the printer's
    // name and no port; Abort leaves the name empty and the mode not at 30, since the printer was
    // never set.
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + ": Ignore prints on the printer named, without a port"))
            << m << int(tarvisol::AccionError::Continuar) << 2 << QStringLiteral("HP Laser") << true;
        QTest::newRow(qPrintable(m + ": Abort prints nothing"))
            << m << int(tarvisol::AccionError::Salir) << 0 << QString() << false;
    }
}

// A configured printer without its "|port": the error dialog at each
// setting of the printer; its answer decides what is printed.
void TstComprobantes::impresoraSinPuerto()
{
    QFETCH(QString, motor);
    QFETCH(int, respuesta);
    QFETCH(int, corridas);
    QFETCH(QString, impresora);
    QFETCH(bool, modo30);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    // The printer's text has blanks around it and no "|", so there is no port to split off; the
    // name is expected without the blanks.
    QVERIFY(prepara(b, { "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, "
                         "DestinoDefault) VALUES ('FC', 'X', NULL, ' HP Laser ', 2, 'Impresora')" }));
    int vistas = 0;
    ClsReportes::InstalaMotor([&](const PeticionReporte &) {
        ++vistas;
        return ResultadoReporte { true, 0, {} };
    });
    prueba::AvisosGuionados avisos;
    // A default answer in place of a queue, because the dialog can come up more than once in a
    // printout. For the same reason the check below asks only for at least one box.
    avisos.respuestaPorDefecto = respuesta;
    imprimeFactura();
    QVERIFY(!avisos.mostrados.isEmpty());
    QVERIFY2(avisos.mostrados.at(0).texto.startsWith(QLatin1String("Ha ocurrido el Siguiente Error (")),
        qPrintable(avisos.mostrados.at(0).texto));
    QCOMPARE(vistas, corridas);
    const ClsReportes &r = ModGlobal::Reportes();
    // After Abort these are the values of the new report object from prepara, which is why a
    // leftover from another row would be noticed.
    QCOMPARE(r.ImpresoraNombre, impresora);
    QCOMPARE(r.ImpresoraPuerto, QString());
    QCOMPARE(r.Modo == 30, modo30);
}

// Supplies main() with an application object. The .moc file is included after it because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstComprobantes)
#include "tst_comprobantes.moc"
