// The task list's pop-up commands on both engines, each on a pending task
// line and on a daily record whose number is also a task line's id: the
// daily record's own table or a refusal, never the unrelated task line.

#include "tasks/editor/frmDescAdicional.h"
#include "tasks/lists/ComandosListaTareas.h"
#include "tasks/lists/ListaTareas.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AnioTecleado.h"
#include "support/AvisosGuionados.h"
#include "support/FechaCortaDePrueba.h"
#include "support/BaseDePrueba.h"
#include "tasks/lists/FixtureListaTareas.h"

#include <optional>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>

using namespace tarvisol;
using namespace tarvisol::tareas;

namespace {

// Records what the commands open, and answers as a user would.
class Ventanas : public VentanasListaTareas
{
public:
    int modo = ModoPendientes;
    QStringList llamadas;
    QString tecnicoElegido;
    QString textoNuevo; // what the additional-text window gives back; null: cancelled
    QString tecnicoUsuario;
    QString filtro;

    int Modo() const override { return modo; }
    void InsertarTareas(const QString &s, const QString &n, const QString &l) override
    {
        llamadas << QStringLiteral("Insertar %1 %2 %3").arg(s, n, l);
    }
    bool EditarAdicional(const QString &tabla, const QString &id, QString &texto) override
    {
        llamadas << QStringLiteral("Editar %1 %2 %3").arg(tabla, id, texto);
        if (textoNuevo.isNull())
            return false;
        texto = textoNuevo;
        return true;
    }
    QString EligeTecnico() override { return tecnicoElegido; }
    void ImprimirTarea() override { llamadas << QStringLiteral("Imprimir"); }
    void CambiarEstado(const QString &ot, const QString &t) override
    {
        llamadas << QStringLiteral("Estado %1 [%2]").arg(ot, t);
    }
    void HistorialEstados(const QString &ot, const QString &t) override
    {
        llamadas << QStringLiteral("Historial %1 [%2]").arg(ot, t);
    }
    void Entrega(const QString &programa, const QString &parametro) override
    {
        llamadas << QStringLiteral("Entrega %1 [%2]").arg(programa, parametro);
    }
    QString &TecnicoUsuario() override { return tecnicoUsuario; }
    QString FiltroTecnicos() const override { return filtro; }
    void Recargar() override { llamadas << QStringLiteral("Recargar"); }
};

QString valor(const QString &sql, const QVariantList &valores = {})
{
    return ModGlobal::BaseDatos().AbrirRecordset(sql, valores).Texto(0);
}

QString idDe(const char *descripcion)
{
    return valor(QStringLiteral("SELECT ID FROM V_MV_CPTETAREAS WHERE DESCRIPCION = ?"),
        { QLatin1String(descripcion) });
}

} // namespace

class TestComandosListaTareas : public QObject
{
    Q_OBJECT

    QTreeWidget m_lista;
    Ventanas m_ventanas;

    // Lists the mode and selects the row of that description.
    void elige(int modo, const char *descripcion)
    {
        m_ventanas.modo = modo;
        FiltroTareas f;
        f.modo = modo;
        InicializaListTareas(nullptr, &m_lista, modo, QStringLiteral("Matricula:"));
        LlenaListaTareas(&m_lista, LeeTareas(f, QDateTime(QDate(2026, 4, 5), QTime(12, 0))), f);
        const auto items = m_lista.findItems(
            QLatin1String(descripcion), Qt::MatchExactly, ColDescripcion);
        QVERIFY(!items.isEmpty());
        m_lista.setCurrentItem(items.first());
    }

    bool abre(prueba::BaseDePrueba &b)
    {
        if (!prueba::AbreSesionGlobal(b) || !siembra(ModGlobal::BaseDatos()))
            return false;
        // The first daily record has the first task line's number.
        return idDe("t1") == QLatin1String("1");
    }

private slots:
    void init()
    {
        m_ventanas = Ventanas();
        m_lista.clear();
    }
    void finalizar_data() { prueba::motores_data(); }
    void finalizar();
    void finalizarBajoCadaFechaCorta_data();
    void finalizarBajoCadaFechaCorta();
    void cambiaTecnico_data() { prueba::motores_data(); }
    void cambiaTecnico();
    void editar_data() { prueba::motores_data(); }
    void editar();
    void insertarYVentanas_data() { prueba::motores_data(); }
    void insertarYVentanas();
    void lecturaRechazada_data();
    void lecturaRechazada();
};

void TestComandosListaTareas::finalizar()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ComandosListaTareas comandos(&m_lista, m_ventanas);
    const QString fin = QStringLiteral("SELECT FECHAREALFIN FROM V_MV_CPTETAREAS WHERE ID = 1");

    // No row chosen: nothing runs.
    QVERIFY(!comandos.Ejecuta(QStringLiteral("FinalizarTarea")));

    // A daily record is refused; the task line of its number stays open.
    elige(ModoRealizadas, "d1");
    {
        prueba::AvisosGuionados avisos;
        avisos.textos << QStringLiteral("05/04/2026");
        QVERIFY(comandos.Ejecuta(QStringLiteral("finalizartarea")));
        QCOMPARE(avisos.mostrados.size(), 1);
        QCOMPARE(avisos.mostrados.at(0).titulo, QStringLiteral("Atencion"));
    }
    QCOMPARE(valor(fin), QString());

    elige(ModoPendientes, "t1");
    {
        // A word is no date; an empty answer ends the command.
        prueba::AvisosGuionados avisos;
        avisos.textos << QStringLiteral("mañana") << QString();
        QVERIFY(comandos.Ejecuta(QStringLiteral("FinalizarTarea")));
        QCOMPARE(avisos.mostrados.at(1).texto, QStringLiteral("Formato de fecha incorrecta"));
        QVERIFY(comandos.Ejecuta(QStringLiteral("FinalizarTarea")));
        QCOMPARE(avisos.mostrados.size(), 3);
        QVERIFY(avisos.mostrados.at(0).texto.contains(QStringLiteral("t1")));
    }
    QCOMPARE(valor(fin), QString());
    QVERIFY(m_ventanas.llamadas.isEmpty());
    {
        prueba::AvisosGuionados avisos;
        avisos.textos << QStringLiteral("04/04/2026");
        QVERIFY(comandos.Ejecuta(QStringLiteral("FinalizarTarea")));
    }
    QVERIFY(valor(fin).startsWith(QStringLiteral("2026-04-04")));
    QVERIFY(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_STATUS WHERE IDCOMPROBANTE = "
                                 "'000100000001X' AND IDTAREA = '   5' AND IDESTADO = '   3'"))
                .toInt()
        >= 1);
    QCOMPARE(m_ventanas.llamadas, QStringList { "Recargar" });

    // Again: the finishing tells the task is finished; nothing is recorded
    // twice and nothing reloads.
    {
        prueba::AvisosGuionados avisos;
        avisos.textos << QStringLiteral("05/04/2026");
        QVERIFY(comandos.Ejecuta(QStringLiteral("FinalizarTarea")));
        QVERIFY(avisos.mostrados.size() >= 2);
    }
    QCOMPARE(m_ventanas.llamadas, QStringList { "Recargar" });
}

void TestComandosListaTareas::finalizarBajoCadaFechaCorta_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("corta"); // the workstation's short date
    QTest::addColumn<QString>("respuesta");
    QTest::addColumn<QDate>("dia"); // invalid: the server's
    // Typed with two digits, some years ahead: never read a century back.
    const prueba::AnioTecleado adelante = prueba::anioTecleado(4);
    for (const QString &m : prueba::motores()) {
        for (const char *corta : { "dd/MM/yyyy", "M/d/yy", "yyyy-MM-dd", "d/M/yy", "yy/M/d" }) {
            auto fila = [&](const char *nombre) -> QTestData & {
                return QTest::newRow(qPrintable(m + QStringLiteral(", ") + QLatin1String(corta)
                           + QStringLiteral(": ") + QLatin1String(nombre)))
                    << m << QString::fromLatin1(corta);
            };
            // A day written in the workstation's form, with four or two
            // year digits.
            const QString completa = ModGlobal::ConAnioCompleto(QString::fromLatin1(corta));
            const QString dosCifras = QString(completa).replace("yyyy", "yy");
            fila("la fecha propuesta") << prueba::AvisosGuionados::AceptaPropuesta << QDate();
            fila("una fecha tecleada")
                << ModGlobal::FormateaFechaCorta(QDate(2026, 4, 5), completa) << QDate(2026, 4, 5);
            fila("un día que podría ser mes, en 2031")
                << ModGlobal::FormateaFechaCorta(QDate(2031, 3, 4), completa) << QDate(2031, 3, 4);
            fila("año de dos cifras, cuatro años adelante, día 15")
                << ModGlobal::FormateaFechaCorta(QDate(adelante.anio, 3, 15), dosCifras)
                << QDate(adelante.anio, 3, 15);
        }
    }
}

// The finish date is proposed in the workstation's short date with the
// four-digit year, and the answer is read in that form (a two-digit year in
// the century nearest today): the task line and its final status get the
// day typed, in any year.
void TestComandosListaTareas::finalizarBajoCadaFechaCorta()
{
    QFETCH(QString, motor);
    QFETCH(QString, corta);
    QFETCH(QString, respuesta);
    QFETCH(QDate, dia);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    std::optional<prueba::FechaCortaDePrueba> cortaDelCaso(std::in_place, corta);
    ComandosListaTareas comandos(&m_lista, m_ventanas);
    elige(ModoPendientes, "t1");
    const QDate hoy = ModGlobal::ObtieneFechaServidor().date();
    {
        prueba::AvisosGuionados avisos;
        avisos.textos << respuesta;
        QVERIFY(comandos.Ejecuta(QStringLiteral("FinalizarTarea")));
        QCOMPARE(avisos.mostrados.size(), 1); // the question alone
    }
    cortaDelCaso.reset();
    const QDate fin = QDate::fromString(
        valor(QStringLiteral("SELECT FECHAREALFIN FROM V_MV_CPTETAREAS WHERE ID = 1")).left(10),
        Qt::ISODate);
    const QDate estado = QDate::fromString(
        valor(QStringLiteral("SELECT MAX(FECHAHORA) FROM V_MV_STATUS WHERE IDCOMPROBANTE = "
                             "'000100000001X' AND IDTAREA = '   5' AND IDESTADO = '   3'"))
            .left(10),
        Qt::ISODate);
    if (dia.isValid()) {
        QCOMPARE(fin, dia);
        QCOMPARE(estado, dia);
    } else {
        // The server's day, on either side of a midnight passing meanwhile.
        const QDate despues = ModGlobal::ObtieneFechaServidor().date();
        QVERIFY2(fin == hoy || fin == despues, qPrintable(fin.toString(Qt::ISODate)));
        QCOMPARE(estado, fin);
    }
    QCOMPARE(m_ventanas.llamadas, QStringList { "Recargar" });
}

void TestComandosListaTareas::cambiaTecnico()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ComandosListaTareas comandos(&m_lista, m_ventanas);
    const QString tarea = QStringLiteral("SELECT IDTECNICO FROM V_MV_CPTETAREAS WHERE ID = 1");
    const QString diario = QStringLiteral("SELECT IDTECNICO FROM V_MV_DIARIOS WHERE IDDIARIO = 1");

    // The daily record's own technician; the task line of its number keeps its own.
    elige(ModoRealizadas, "d1");
    m_ventanas.tecnicoElegido = QStringLiteral("O'1");
    QVERIFY(comandos.Ejecuta(QStringLiteral("CambiaTecnico")));
    QCOMPARE(valor(diario), QStringLiteral("O'1"));
    QCOMPARE(valor(tarea), QStringLiteral("   1"));

    elige(ModoPendientes, "t1");
    m_ventanas.tecnicoElegido = QStringLiteral("   2");
    QVERIFY(comandos.Ejecuta(QStringLiteral("CambiaTecnico")));
    QCOMPARE(valor(tarea), QStringLiteral("   2"));
    // Nothing chosen: nothing changes.
    m_ventanas.tecnicoElegido = QStringLiteral("  ");
    QVERIFY(comandos.Ejecuta(QStringLiteral("CambiaTecnico")));
    QCOMPARE(valor(tarea), QStringLiteral("   2"));

    // The row is gone meanwhile: told, not taken for done.
    QVERIFY(ModGlobal::BaseDatos().Ejecutar(QStringLiteral("DELETE FROM V_MV_CPTETAREAS WHERE ID = 1")));
    m_ventanas.tecnicoElegido = QStringLiteral("   1");
    prueba::AvisosGuionados avisos;
    QVERIFY(comandos.Ejecuta(QStringLiteral("CambiaTecnico")));
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.at(0).texto, QStringLiteral("La tarea ya no existe."));
}

void TestComandosListaTareas::editar()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ComandosListaTareas comandos(&m_lista, m_ventanas);

    // The window gets the stored rich text, not the list's flattened cell.
    elige(ModoPendientes, "t1");
    m_ventanas.textoNuevo = QStringLiteral("Cambiado");
    QVERIFY(comandos.Ejecuta(QStringLiteral("Editar")));
    QCOMPARE(m_ventanas.llamadas,
        QStringList { QStringLiteral("Editar V_MV_CpteTareas 1 {\\rtf1 Hola\\par mundo}") });
    QCOMPARE(m_lista.currentItem()->text(ColAdicional), QStringLiteral("Cambiado"));

    elige(ModoRealizadas, "d1");
    m_ventanas.llamadas.clear();
    m_ventanas.textoNuevo = QString();
    QVERIFY(comandos.Ejecuta(QStringLiteral("Editar")));
    QCOMPARE(m_ventanas.llamadas, QStringList { QStringLiteral("Editar V_MV_Diarios 1 nota") });
    QCOMPARE(m_lista.currentItem()->text(ColAdicional), QStringLiteral("nota"));

    // The window stores in the daily record's own table, by its own number.
    frmDescAdicional ventana;
    ventana.Tabla = QStringLiteral("V_MV_Diarios");
    ventana.id = QStringLiteral("1");
    ventana.txtAdic->setPlainText(QStringLiteral("l'otra\nlínea"));
    QVERIFY(ventana.Aceptar());
    QCOMPARE(valor(QStringLiteral("SELECT OBSERVACIONES FROM V_MV_DIARIOS WHERE IDDIARIO = 1")),
        QStringLiteral("l'otra\r\nlínea"));
    QCOMPARE(valor(QStringLiteral("SELECT DESCRIPCIONADICIONAL FROM V_MV_CPTETAREAS WHERE ID = 1")),
        QStringLiteral("{\\rtf1 Hola\\par mundo}"));
    // A row that is gone is told, and the window stays.
    prueba::AvisosGuionados avisos;
    ventana.Tabla = QStringLiteral("V_MV_CpteTareas");
    ventana.id = QStringLiteral("999");
    QVERIFY(!ventana.Aceptar());
    QCOMPARE(avisos.mostrados.size(), 1);
}

void TestComandosListaTareas::insertarYVentanas()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ComandosListaTareas comandos(&m_lista, m_ventanas);

    for (int modo : { int(ModoPendientes), int(ModoRealizadas) }) {
        elige(modo, modo == ModoPendientes ? "t1" : "d1");
        m_ventanas.llamadas.clear();
        m_ventanas.tecnicoUsuario.clear();
        m_ventanas.filtro = QStringLiteral("'   3'");
        for (const char *k : { "Insertar", "CambiarEstado", "HistorialEstados", "Imprimir",
                 "CargarTareasDiarias", "", "Otra" })
            comandos.Ejecuta(QLatin1String(k));
        // An insert and a status change read the lists again.
        QCOMPARE(m_ventanas.llamadas,
            (QStringList { "Insertar 0001 00000001 X", "Recargar", "Estado 000100000001X [   5]",
                "Recargar", "Historial 000100000001X [   5]", "Imprimir",
                "Entrega shell:V_MV_DIARIOS [000100000001X0   3   5]" }));
        // The technicians of the list became the user's technician.
        QCOMPARE(m_ventanas.tecnicoUsuario, QStringLiteral("'   3'"));
    }

    // An order cancelled and finished since the list was read: both told,
    // no window.
    elige(ModoRealizadas, "d1");
    QVERIFY(ModGlobal::BaseDatos().Ejecutar(QStringLiteral(
        "UPDATE V_MV_CPTE SET ANULADA = 1, FINALIZADA = 1 WHERE IDCOMPROBANTE = '000100000001X'")));
    m_ventanas.llamadas.clear();
    prueba::AvisosGuionados avisos;
    QVERIFY(comandos.Ejecuta(QStringLiteral("Insertar")));
    QCOMPARE(avisos.mostrados.size(), 2);
    QVERIFY(m_ventanas.llamadas.isEmpty());
}

// A read of a command that the database refuses goes to the list's error
// dialog ("LvwDiario"), never taken for an empty text or a missing order:
// Retry reads again and the command goes on; Abort and Ignore leave it.
void TestComandosListaTareas::lecturaRechazada_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("tabla"); // the one that cannot be read
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QStringList>("llamadas");
    for (const QString &m : prueba::motores()) {
        const auto fila = [&](const char *nombre) -> QTestData & {
            return QTest::addRow("%s %s", qPrintable(m), nombre) << m;
        };
        fila("Editar, Retry") << "Editar" << "V_MV_CPTETAREAS" << int(vb::vbRetry)
                              << QStringList { "Editar V_MV_CpteTareas 1 {\\rtf1 Hola\\par mundo}" };
        fila("Editar, Abort") << "Editar" << "V_MV_CPTETAREAS" << int(vb::vbAbort) << QStringList {};
        // A text not read is no text to open: the window would store it.
        fila("Editar, Ignore") << "Editar"
                               << "V_MV_CPTETAREAS" << int(vb::vbIgnore) << QStringList {};
        fila("Insertar, Retry") << "Insertar" << "V_MV_CPTE" << int(vb::vbRetry)
                                << QStringList { "Insertar 0001 00000001 X", "Recargar" };
        fila("Insertar, Abort") << "Insertar" << "V_MV_CPTE" << int(vb::vbAbort) << QStringList {};
    }
}

void TestComandosListaTareas::lecturaRechazada()
{
    QFETCH(QString, motor);
    QFETCH(QString, comando);
    QFETCH(QString, tabla);
    QFETCH(int, respuesta);
    QFETCH(QStringList, llamadas);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ComandosListaTareas comandos(&m_lista, m_ventanas);
    elige(ModoPendientes, "t1");
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE %1 RENAME TO TABLA_APARTE").arg(tabla)));

    prueba::AvisosGuionados avisos;
    avisos.respuestas << respuesta;
    avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
        QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE TABLA_APARTE RENAME TO %1").arg(tabla)));
    };
    QVERIFY(comandos.Ejecuta(comando));
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.first().texto.startsWith(
        QLatin1String("Ha ocurrido el Siguiente Error (")));
    QVERIFY(avisos.mostrados.first().titulo.contains(QLatin1String("LvwDiario")));
    QVERIFY(s.Errors().isEmpty());
    QCOMPARE(m_ventanas.llamadas, llamadas);
}

QTEST_MAIN(TestComandosListaTareas)
#include "tst_comandoslistatareas.moc"
