// The automatic e-mail events editor: new, loaded, changed and deleted
// events with their voucher-type marks, the cash close among them, names
// with apostrophes, duplicates, a name never confirmed, and the lookup.
#include "mail/frmeMail.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/Recordset.h"
#include "platform/reports/ClsReportes.h"
#include "printing/reportes/MotorReportes.h"
#include "session/BarraEstado.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "shared/ConsultaLike.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/GuionDePrueba.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

using namespace tarvisol::correo;
using tarvisol::vb::vbNo;
using tarvisol::vb::vbYes;

namespace {

// Fills the shared database through ModGlobal, so the session must already be on the test's
// engine. The two configuration values are the defaults that altaYCarga later finds in a new
// event's sender and subject.
bool preparaBase()
{
    const bool completo = prueba::GuionDeActualizacion("V_MA_EMAIL.sql");
    tarvisol::db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    ModGlobal::GrabaDfg(QStringLiteral("email_de"), QStringLiteral("ventas@example.com"));
    ModGlobal::GrabaDfg(QStringLiteral("email_Asunto"), QStringLiteral("Su comprobante"));
    // The insert is not tried when the script failed. Its rows are chosen for the type list: FC
    // comes twice and must give one entry, and nc in small letters must show as NC.
    return completo
        && s.Ejecutar(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, SISTEMA) "
                                     "VALUES ('FC', 1, 'Factura', 'VENTAS'), "
                                     "('FC', 2, 'Factura', 'VENTAS'), "
                                     "('FCC', 1, 'Factura de compra', 'COMPRAS'), "
                                     "('nc', 1, 'Nota de credito', 'VENTAS')"));
}

// The stored row as one text: name|de|para|asunto|mensaje|baja|sin|codigos.
QString fila(const QString &evento)
{
    // The name goes in as a bound value, so one like "Factura de O'Brien" needs no quoting here.
    const tarvisol::db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT Evento, De, Para, Asunto, Mensaje, Baja, SinConfirmacion, "
                       "CodigoActivador FROM V_MA_EMAIL WHERE Evento = ?"),
        { evento });
    if (rs.Eof())
        return QStringLiteral("(ninguna)");
    QStringList r;
    // The limit must match the eight columns selected above. NULL is spelled out so that it
    // differs from an empty text, which leaves nothing between its bars.
    for (int i = 0; i < 8; ++i)
        r << (rs.Valor(i).isNull() ? QStringLiteral("NULL") : rs.Texto(i));
    return r.join(QLatin1Char('|'));
}

int eventos()
{
    return int(ModGlobal::BaseDatos()
                   .AbrirRecordset(QStringLiteral("SELECT Evento FROM V_MA_EMAIL"))
                   .RecordCount());
}

// Shortcuts and focus checks need a window that really is active; the wait can time out with
// false, so callers put it inside QVERIFY.
bool activa(QWidget &v)
{
    v.show();
    v.activateWindow();
    return QTest::qWaitForWindowActive(&v);
}

// An event stored as another workstation would.
bool siembra(const QString &nombre, const QString &codigos, const QString &asunto = QString(),
    const QString &para = QString())
{
    // Goes straight to GrabaEvento, so a window already open learns nothing of the new row. Fields
    // not given end up as NULL, as the rows expected in cambiaYBorra show.
    EventoCorreo e;
    e.Evento = nombre;
    e.CodigoActivador = codigos;
    e.Asunto = asunto;
    e.Para = para;
    return GrabaEvento(e, false, nullptr);
}

// The key must match the action's object name letter for letter. A key that no action bears also
// reads as false.
bool boton(frmeMail &v, const char *clave)
{
    for (QAction *a : v.Ferobar1()->actions())
        if (a->objectName() == QLatin1String(clave))
            return a->isEnabled();
    return false;
}

QLineEdit *campo(frmeMail &v, int i)
{
    // The cast gives null for a field that is not a one-line edit. The message, index 4, is a
    // QPlainTextEdit and has to be reached through Campo.
    return qobject_cast<QLineEdit *>(v.Campo(i));
}

// Types the name and confirms it with Enter.
void nombre(frmeMail &v, const QString &texto)
{
    // Any earlier text is replaced whole. The Enter is what makes the window look the name up;
    // nombreSinConfirmar covers a name set without it.
    campo(v, 0)->setFocus();
    campo(v, 0)->setText(texto);
    QTest::keyClick(campo(v, 0), Qt::Key_Return);
}

// Only adds marks and clears none. Comparing the end of the text keeps types apart: "FC" fits
// "Factura /    FC" but not the entry ending in "FCC".
void marca(frmeMail &v, const QString &codigo)
{
    for (int i = 0; i < v.LstCpte()->count(); ++i)
        if (v.LstCpte()->item(i)->text().endsWith(codigo))
            v.LstCpte()->item(i)->setCheckState(Qt::Checked);
}

// Returns the texts in list order, whatever the order in which they were marked.
QStringList marcados(frmeMail &v)
{
    QStringList r;
    for (int i = 0; i < v.LstCpte()->count(); ++i)
        if (v.LstCpte()->item(i)->checkState() == Qt::Checked)
            r << v.LstCpte()->item(i)->text();
    return r;
}

} // namespace

// Qt Test runs init and cleanup around each data row. Apart from marcas, which works on plain
// lists, the tests take their engine from the motor column and build their own database, so none
// relies on events left by another.
class TstFrmeMail : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void marcas_data();
    void marcas();
    // Qt Test pairs a test with its data by the _data suffix, so renaming one slot means renaming
    // both.
    void altaYCarga_data() { prueba::motores_data(); }
    void altaYCarga();
    void cambiaYBorra_data() { prueba::motores_data(); }
    void cambiaYBorra();
    void duplicadoYFaltante_data() { prueba::motores_data(); }
    void duplicadoYFaltante();
    void nombreSinConfirmar_data() { prueba::motores_data(); }
    void nombreSinConfirmar();
    void consulta_data() { prueba::motores_data(); }
    void consulta();
    void reporte_data() { prueba::motores_data(); }
    void reporte();
    void barraDeEstado_data() { prueba::motores_data(); }
    void barraDeEstado();
};

void TstFrmeMail::init()
{
    // The user is set after the reset, so that the reset cannot undo it.
    ModGlobal::ReiniciaProceso();
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
}

// Runs even when a failed check has left the test early. The lookup installed by consulta holds
// references to that test's local variables, so it must not outlive the test.
void TstFrmeMail::cleanup()
{
    tarvisol::mainwindow::InstalaVentanaConsulta({});
    tarvisol::ClsReportes::InstalaMotor({});
    ModGlobal::ReiniciaProceso();
}

// One stored code marks the entry whose last four characters are it, blanks
// kept and letter case aside; several are compared trimmed; the marks give
// the same list back.
void TstFrmeMail::marcas_data()
{
    QTest::addColumn<QString>("codigos");
    // One flag for each entry of the list in marcas, in the same order: Factura, Factura de
    // compra, Nota de credito, cash close.
    QTest::addColumn<QList<bool>>("esperadas");
    QTest::newRow("uno con sus blancos") << "  FC" << QList<bool> { true, false, false, false };
    QTest::newRow("uno en minúsculas") << "  fc" << QList<bool> { true, false, false, false };
    // The last four characters of "Factura /    FC" are "  FC", so the bare two-letter code equals
    // none of the entries.
    QTest::newRow("uno sin blancos: no es la entrada") << "FC"
                                                       << QList<bool> { false, false, false, false };
    // With commas the pieces are compared trimmed: FC, FCC and @CJA mark entries 0, 1 and 3.
    QTest::newRow("tres, la caja incluida") << "  FC, FCC,@CJA"
                                            << QList<bool> { true, true, false, true };
    QTest::newRow("ninguno") << "" << QList<bool> { false, false, false, false };
}

void TstFrmeMail::marcas()
{
    QFETCH(QString, codigos);
    QFETCH(QList<bool>, esperadas);
    const QStringList entradas { "Factura /    FC", "Factura de compra /    FCC",
        "Nota de credito /    NC", EntradaCierreCaja() };
    QCOMPARE(MarcasDe(entradas, codigos), esperadas);
    // The bare "FC" row marks nothing, so it cannot be built back. In the others each marked entry
    // gives its last four characters, joined by commas: "  FC, FCC,@CJA". Codes come back in
    // capitals, hence toUpper for the "  fc" row.
    if (codigos != QLatin1String("FC"))
        QCOMPARE(EActivador(entradas, esperadas), codigos.toUpper());
}

// A new name keeps the defaults and inserts; entered again it loads the
// stored row with its marks, apostrophes kept.
void TstFrmeMail::altaYCarga()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(preparaBase());
    prueba::AvisosGuionados avisos;
    frmeMail v;
    QVERIFY(activa(v));
    // Four type rows hold three different codes, and the cash close is added after them as the
    // last entry.
    QCOMPARE(v.LstCpte()->count(), 4);
    QCOMPARE(v.LstCpte()->item(3)->text(), QStringLiteral("CIERRE DE CAJA /    @CJA"));
    QCOMPARE(v.LstCpte()->item(2)->text(), QStringLiteral("Nota de credito /    NC"));
    QVERIFY(!v.Campo(1)->isEnabled());
    QVERIFY(!boton(v, "GRABAR"));
    // Only the text fields wait for the name: the list and the boxes may be
    // set first, and a new name keeps them.
    QVERIFY(v.LstCpte()->isEnabled());
    QVERIFY(v.ChkFields(1)->isEnabled());
    // Box 1 is stored as SinConfirmacion and box 0 as Baja. Both this click and the mark below
    // come before the name, and must still be there when the row is saved.
    QTest::mouseClick(v.ChkFields(1), Qt::LeftButton);
    marca(v, QStringLiteral("@CJA"));

    nombre(v, QStringLiteral("Factura de O'Brien"));
    QVERIFY(v.EsAlta());
    QVERIFY(v.Campo(1)->isEnabled());
    QVERIFY(boton(v, "GRABAR"));
    QCOMPARE(v.Texto(1), QStringLiteral("ventas@example.com"));
    QCOMPARE(v.Texto(3), QStringLiteral("Su comprobante"));
    // The message takes 250 characters: a key past them, typed inside it,
    // is refused where it was typed.
    auto *mensaje = qobject_cast<QPlainTextEdit *>(v.Campo(4));
    // 249 letters and a final "!" make exactly 250. If the new key were let in and the end cut
    // off, the length would still be right but the "!" would be gone.
    mensaje->setPlainText(QString(249, QLatin1Char('a')) + QStringLiteral("!"));
    mensaje->setFocus();
    QTextCursor cursor = mensaje->textCursor();
    // The cursor is put inside the text, so that the check below also catches a refusal that
    // rewrites the text and moves the cursor.
    cursor.setPosition(5);
    mensaje->setTextCursor(cursor);
    QTest::keyClick(mensaje, Qt::Key_Z);
    QCOMPARE(mensaje->toPlainText(), QString(249, QLatin1Char('a')) + QStringLiteral("!"));
    QCOMPARE(mensaje->textCursor().position(), 5);
    v.PonTexto(4, QStringLiteral("Adjunto su factura, d'Artagnan"));
    QVERIFY(v.ChkFields(1)->isChecked());
    marca(v, QStringLiteral("FC"));
    // A picture of the window is saved only when this variable names a folder; an ordinary run
    // writes none.
    const QString capturas = qEnvironmentVariable("TARVISOL_CAPTURAS");
    if (!capturas.isEmpty())
        v.grab().save(capturas + QStringLiteral("/frmemail-") + motor + QStringLiteral(".png"));
    QTest::keyClick(campo(v, 1), Qt::Key_F2);
    QVERIFY(avisos.mostrados.isEmpty());
    // The empty recipient is stored as NULL. FC comes before @CJA although it was marked later,
    // because the codes follow the list.
    QCOMPARE(fila(QStringLiteral("Factura de O'Brien")),
        QStringLiteral("Factura de O'Brien|ventas@example.com|NULL|Su comprobante|"
                       "Adjunto su factura, d'Artagnan|0|1|  FC,@CJA"));
    // After storing, the window is back to waiting for a name, with the text fields closed and the
    // focus on the first.
    QVERIFY(!v.Campo(1)->isEnabled());
    QCOMPARE(v.Texto(0), QString());
    QVERIFY(campo(v, 0)->hasFocus());

    // This stray text must give way to the stored message. The name is then entered in small
    // letters, so the search has to ignore case on each engine.
    v.PonTexto(4, QStringLiteral("tipeado"));
    nombre(v, QStringLiteral("factura de o'brien"));
    QVERIFY(v.EsModificacion());
    QCOMPARE(v.Texto(4), QStringLiteral("Adjunto su factura, d'Artagnan"));
    QVERIFY(v.ChkFields(1)->isChecked());
    QCOMPARE(marcados(v),
        (QStringList { "Factura /    FC", "CIERRE DE CAJA /    @CJA" }));
}

// A loaded event changed and stored in place; BORRAR asks, No keeps it, Yes
// deletes it.
void TstFrmeMail::cambiaYBorra()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(preparaBase());
    QVERIFY(siembra(QStringLiteral("Cierre"), QStringLiteral("@CJA")));
    prueba::AvisosGuionados avisos;
    frmeMail v;
    QVERIFY(activa(v));
    nombre(v, QStringLiteral("Cierre"));
    QCOMPARE(marcados(v), QStringList { "CIERRE DE CAJA /    @CJA" });
    v.PonTexto(2, QStringLiteral("caja@example.com"));
    v.ChkFields(0)->setChecked(true);
    marca(v, QStringLiteral("FCC"));
    v.Comando(QStringLiteral("grabar"));
    // The sender stays NULL: the configured default is for new names and is not filled into a
    // loaded event. FCC is stored as four characters, with one leading blank.
    QCOMPARE(fila(QStringLiteral("Cierre")),
        QStringLiteral("Cierre|NULL|caja@example.com|NULL|NULL|1|0| FCC,@CJA"));
    QCOMPARE(eventos(), 1);

    // No type marked: an empty list of codes, not Null.
    nombre(v, QStringLiteral("Cierre"));
    // Storing emptied the form, so the event was loaded again above; otherwise there would be no
    // marks to clear.
    for (int i = 0; i < v.LstCpte()->count(); ++i)
        v.LstCpte()->item(i)->setCheckState(Qt::Unchecked);
    v.Comando(QStringLiteral("grabar"));
    QCOMPARE(fila(QStringLiteral("Cierre")),
        QStringLiteral("Cierre|NULL|caja@example.com|NULL|NULL|1|0|"));

    nombre(v, QStringLiteral("Cierre"));
    // The scripted answers are used in order: the first F4 gets No, the second Yes.
    avisos.respuestas << vbNo << vbYes;
    QTest::keyClick(campo(v, 0), Qt::Key_F4);
    QCOMPARE(avisos.mostrados.last().texto, QStringLiteral("Confirma la baja de este registro?"));
    QCOMPARE(eventos(), 1);
    // After No the event is still loaded, so the second F4 can ask again without the name being
    // entered anew.
    QVERIFY(v.EsModificacion());
    QTest::keyClick(campo(v, 0), Qt::Key_F4);
    QCOMPARE(eventos(), 0);
    // Two questions and nothing more: the deletion itself shows no notice.
    QCOMPARE(avisos.mostrados.size(), 2);
    QVERIFY(!boton(v, "BORRAR"));
}

// A name stored meanwhile by another workstation is explained as a
// duplicate and the window keeps what was typed; an empty name is refused.
void TstFrmeMail::duplicadoYFaltante()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(preparaBase());
    prueba::AvisosGuionados avisos;
    frmeMail v;
    QVERIFY(activa(v));
    // Blanks alone count as an empty name.
    nombre(v, QStringLiteral("   "));
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto, QStringLiteral(" Debe informar el Nombre del evento!"));
    QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Aviso al operador..."));

    // The order matters. The name is confirmed while no such row exists, so the window is set to
    // insert; the row seeded next makes that insert collide.
    nombre(v, QStringLiteral("Remitos"));
    QVERIFY(v.EsAlta());
    QVERIFY(siembra(QStringLiteral("Remitos"), QString(), QStringLiteral("del otro puesto")));
    v.PonTexto(3, QStringLiteral("mío"));
    v.Comando(QStringLiteral("GRABAR"));
    QCOMPARE(avisos.mostrados.size(), 2);
    QCOMPARE(avisos.mostrados.last().titulo, QStringLiteral("Clave Duplicada"));
    QVERIFY(avisos.mostrados.last().texto.contains("Cambie el campo principal"));
    QVERIFY(v.HayError());
    QCOMPARE(v.Texto(3), QStringLiteral("mío"));
    QVERIFY(v.Campo(3)->isEnabled());
    // The row stored first is untouched: the failed insert did not turn into an update.
    QVERIFY(fila(QStringLiteral("Remitos")).contains("del otro puesto"));

    // An event that cannot be read is told and not taken for a new one.
    tarvisol::db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // A second window, because the first still holds its refused event and its error.
    frmeMail otra;
    QVERIFY(activa(otra));
    // Moving the table away makes the reading fail while the connection goes on working.
    QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE V_MA_EMAIL RENAME TO EVENTOS_APARTE")));
    const int antes = avisos.mostrados.size();
    nombre(otra, QStringLiteral("Remitos"));
    // The table is put back before anything is checked, since a failed check leaves the function
    // at once.
    QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE EVENTOS_APARTE RENAME TO V_MA_EMAIL")));
    QCOMPARE(avisos.mostrados.size(), antes + 1);
    QVERIFY2(avisos.mostrados.last().texto.startsWith(QLatin1String("Error detectado: ")),
        qPrintable(avisos.mostrados.last().texto));
    QVERIFY(otra.HayError());
    QVERIFY(!otra.EsAlta());
    QVERIFY(s.Errors().isEmpty());
}

// A name typed over a loaded event and saved without Enter is stored as
// its own event; the loaded one stays as it was.
void TstFrmeMail::nombreSinConfirmar()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(preparaBase());
    QVERIFY(siembra(QStringLiteral("Facturas"), QStringLiteral("  FC"), QStringLiteral("Factura")));
    prueba::AvisosGuionados avisos;
    frmeMail v;
    QVERIFY(activa(v));
    nombre(v, QStringLiteral("Facturas"));
    QCOMPARE(marcados(v), QStringList { "Factura /    FC" });
    // PonTexto sends no Enter, so the window still has "Facturas" loaded when F2 arrives.
    v.PonTexto(0, QStringLiteral("Facturas B"));
    v.PonTexto(3, QStringLiteral("Factura B"));
    QTest::keyClick(campo(v, 3), Qt::Key_F2);
    QVERIFY(avisos.mostrados.isEmpty());
    QCOMPARE(fila(QStringLiteral("Facturas")),
        QStringLiteral("Facturas|NULL|NULL|Factura|NULL|0|0|  FC"));
    QCOMPARE(fila(QStringLiteral("Facturas B")),
        QStringLiteral("Facturas B|NULL|NULL|Factura B|NULL|0|0|  FC"));
}

// The lookup on the name field loads the event picked.
void TstFrmeMail::consulta()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(preparaBase());
    QVERIFY(siembra(QStringLiteral("Recibos"), QString(), QString(),
        QStringLiteral("cobranzas@example.com")));
    QString sql;
    tarvisol::mainwindow::InstalaVentanaConsulta(
        [&](const tarvisol::mainwindow::ConsultaLike &c, QString &valor, QString &) {
            sql = c.sql;
            // The trailing blank is deliberate: the window must still find "Recibos" and show the
            // name without it.
            valor = QStringLiteral("Recibos ");
            return tarvisol::mainwindow::FinConsulta::Elegido;
        });
    prueba::AvisosGuionados avisos;
    frmeMail v;
    QVERIFY(activa(v));
    // The lookup belongs to the name field, so the focus goes there before the button and F5 are
    // tried.
    campo(v, 0)->setFocus();
    QVERIFY(boton(v, "CONSULTAR"));
    QTest::keyClick(campo(v, 0), Qt::Key_F5);
    QVERIFY(sql.contains("V_MA_EMAIL", Qt::CaseInsensitive));
    QVERIFY(v.EsModificacion());
    QCOMPARE(v.Texto(0), QStringLiteral("Recibos"));
    QCOMPARE(v.Texto(2), QStringLiteral("cobranzas@example.com"));
    QVERIFY(avisos.mostrados.isEmpty());
}

// REPORTE runs "e_chof", the list of the events, with no selection.
void TstFrmeMail::reporte()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(preparaBase());
    QVERIFY(siembra(QStringLiteral("Facturas de O'Brien"), QStringLiteral("  FC,@CJA"),
        QStringLiteral("Su factura")));
    QVERIFY(siembra(QStringLiteral("Recibos"), QStringLiteral("  CB"), QString(),
        QStringLiteral("cobranzas@example.com")));
    QTemporaryDir programa;
    // The definition is copied under the name the window asks for, into a temporary folder that
    // goes away with the test.
    QVERIFY(QFile::copy(QStringLiteral(TARVISOL_DEFINICIONES "/EventosCorreo.html"),
        programa.filePath(QStringLiteral("e_chof.rpt"))));
    ModGlobal::CarpetaPrograma = programa.path() + QLatin1Char('/');
    tarvisol::ClsReportes &r = ModGlobal::Reportes();
    r.Carpeta = ModGlobal::CarpetaPrograma;
    // Output goes to a file, so that the test can read the result back.
    r.Destino = tarvisol::ClsReportes::DestinoArchivo;
    r.ArchivoSalida = programa.filePath(QStringLiteral("eventos.htm"));
    r.FormatoArchivo = tarvisol::ClsReportes::FormatoHtml;
    tarvisol::reportes::InstalaMotorReportes();
    prueba::AvisosGuionados avisos;
    frmeMail v;
    QVERIFY(activa(v));
    // One event is loaded before F7 to show that it does not narrow the report: both events must
    // appear.
    nombre(v, QStringLiteral("Recibos"));
    QTest::keyClick(campo(v, 0), Qt::Key_F7);
    // value(0) gives an empty entry when there are no notices, where first() needs at least one.
    QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
    QFile f(r.ArchivoSalida);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    // O'Brien is looked for in two pieces, because the apostrophe may be written as an entity in
    // the HTML.
    for (const char *t : { "Facturas de O", "Brien", "  FC,@CJA", "Recibos", "cobranzas@example.com" })
        QVERIFY2(html.contains(QString::fromUtf8(t)), t);
    // The closing tag ties the second search to a table cell that ends in the name.
    QVERIFY(html.indexOf(QStringLiteral("Facturas")) < html.indexOf(QStringLiteral("Recibos</td>")));
    QCOMPARE(r.Modo, 10);
}

// The window's status bar carries the six keyed panels, in the main
// window's order, filled with the session's server, user, database, cash box
// and version.
void TstFrmeMail::barraDeEstado()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(preparaBase());
    prueba::AvisosGuionados avisos;
    frmeMail v;
    auto *barra = v.findChild<QStatusBar *>(QStringLiteral("sbStatusBar"));
    QVERIFY(barra);
    QStringList claves;
    // Only direct children are taken, so labels nested inside other widgets cannot upset the order
    // being compared.
    for (QLabel *l : barra->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        claves << l->objectName();
    QStringList esperadas;
    for (const char *clave : ModGlobal::PanelesBarraEstado)
        esperadas << QLatin1String(clave);
    QCOMPARE(claves, esperadas);
    auto texto = [&](const char *clave) {
        return barra->findChild<QLabel *>(QLatin1String(clave))->text();
    };
    tarvisol::db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    const struct
    {
        const char *clave;
        QString esperado;
    } casos[] = {
        { "SERVER", QStringLiteral("Srv: ") + s.Servidor },
        { "USUARIO", QStringLiteral("Uid: ") + s.Usuario },
        { "BASEDEDATOS", QStringLiteral("Db: ") + s.BaseDeDatos },
        { "VERSION", ModGlobal::TextoVersion() },
        { "MENSAJE", QString() },
    };
    for (const auto &c : casos)
        QCOMPARE(texto(c.clave), c.esperado);
    // The cash box panel is left out of the table above because only its beginning is known here:
    // the box, then a blank.
    QVERIFY2(
        texto("CAJA").startsWith(ModGlobal::Caja + QLatin1Char(' ')), qPrintable(texto("CAJA")));
    // Something must follow that blank. With a one-character box, "1 " has length 2 and fails,
    // while "1 X" passes.
    QVERIFY(texto("CAJA").size() > ModGlobal::Caja.size() + 1);
}

// The class is declared in a .cpp file, so its moc output has to be included by name below; the
// macro supplies main and the application object that widgets need.
QTEST_MAIN(TstFrmeMail)
#include "tst_frmemail.moc"
