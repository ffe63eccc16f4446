// What the main window reads at opening and stores at closing: a stored
// value that could not be read is not replaced by what the window showed
// instead, a layout that cannot be stored is told after one wait, typed
// dates keep no named period, and the work-order settings open once.

#include "mainwindow/frmMain.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/ObservadorSentencias.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "shared/FhOcx.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/FallaDeSentencia.h"
#include "support/LogDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "workorders/lifecycle/FrmConfig.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;

namespace {

void CreaMaestros(ClsBaseDatos &s, const QString &usuario)
{
    QVERIFY(prueba::CreaTecnicosYCajas(s));
    QVERIFY(s.Ejecutar("INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE, USUARIOASOCIADO, "
                       "OCULTARCLIENTE) VALUES ('   1', 'ANA', ?, 0)",
        { usuario }));
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, MUESTRAIMPORTEOT) "
                       "VALUES (?, 'RO286DA', 1)",
        { usuario }));
}

// The reads of one stored value: a key of the configuration table, or the
// stored columns of one list.
const QRegularExpression LecturaClave(QStringLiteral("\\bWHERE CLAVE = \\?"));
const QRegularExpression LecturaDisposicion(
    QStringLiteral("^SELECT .* FROM TA_CONFIG_FORM\\b"), QRegularExpression::CaseInsensitiveOption);

// Where, among the statements matching `patron`, the first one bound with
// `valor` comes while `flujo` runs: the one a later run of the same flow
// makes fail.
quint64 PosicionDe(const QRegularExpression &patron, const QString &valor,
    const std::function<void()> &flujo)
{
    quint64 n = 0;
    quint64 posicion = 0;
    tarvisol::db::setObservadorSentencias(
        ModGlobal::BaseDatos(), [&](const QString &sql, const QVariantList &valores) {
            if (!patron.match(sql).hasMatch())
                return;
            ++n;
            if (posicion == 0 && valores.contains(valor))
                posicion = n;
        });
    flujo();
    tarvisol::db::setObservadorSentencias(ModGlobal::BaseDatos(), {});
    return posicion;
}

// The task list's stored columns, one text a row.
QStringList ColumnasGuardadas(ClsBaseDatos &s)
{
    QStringList r;
    const auto rs = s.AbrirRecordset(QStringLiteral(
        "SELECT DATAFIELD, PROPIEDAD, VALOR FROM TA_CONFIG_FORM WHERE NOMBRE = 'LvwDiario' "
        "ORDER BY DATAFIELD, PROPIEDAD"));
    for (const QVariantList &f : rs.Filas())
        r << f.value(0).toString() + QLatin1Char('|') + f.value(1).toString()
                + QLatin1Char('|') + f.value(2).toString();
    return r;
}

QString ValorGuardado(ClsBaseDatos &s, const QString &nombre)
{
    return s
        .AbrirRecordset(
            QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM WHERE NOMBRE = ?"), { nombre })
        .Texto(0);
}

// The window opened and closed as it is: the flow whose reads a run counts.
void AbreYCierra()
{
    frmMain w;
    w.show();
    w.Cargado();
    w.close();
}

QTreeWidget *ListaTareas(frmMain &w)
{
    return w.findChild<QTreeWidget *>(QStringLiteral("LvwDiario"));
}

// The user picks the period "Todo".
void EligeTodo(FhOcx *fh)
{
    const int todo = fh->CmbComboFH()->findText(QStringLiteral("Todo"));
    fh->CmbComboFH()->setCurrentIndex(todo);
    emit fh->CmbComboFH()->activated(todo);
}

QAction *Accion(QWidget &w, const char *nombre)
{
    const auto acciones = w.findChildren<QAction *>(QLatin1String(nombre));
    return acciones.isEmpty() ? nullptr : acciones.first();
}

} // namespace

class TstAjustesVentana : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { prueba::ReiniciaProcesoVentanaSinIni(m_datos.path()); }
    void cleanup()
    {
        tarvisol::db::setSentenciaQueFalla(std::nullopt);
        ModGlobal::ReiniciaProceso();
    }

    void columnasIlegibles_data() { prueba::motores_data(); }
    void columnasIlegibles();
    void rangoIlegible_data();
    void rangoIlegible();
    void periodoTecleado_data() { prueba::motores_data(); }
    void periodoTecleado();
    void disposicionEnBaseOcupada_data() { prueba::motores_data(); }
    void disposicionEnBaseOcupada();
    void turnosDelDia_data() { prueba::motores_data(); }
    void turnosDelDia();
    void unaVentanaDeConfiguracion_data() { prueba::motores_data(); }
    void unaVentanaDeConfiguracion();

private:
    // The session on `b` with the masters the window reads.
    void abre(prueba::BaseDePrueba &b);
    QTemporaryDir m_datos;
};

void TstAjustesVentana::abre(prueba::BaseDePrueba &b)
{
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    CreaMaestros(ModGlobal::BaseDatos(), ModGlobal::UsuarioSesion);
}

// The task list's stored columns read with a failure: the list shows its
// default widths, and neither F5, nor the list losing the focus, nor the
// close store them over the user's; the rest of the window is stored, and
// the next start shows the user's widths.
void TstAjustesVentana::columnasIlegibles()
{
    QFETCH(QString, motor);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    abre(b);
    if (QTest::currentTestFailed())
        return;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = tarvisol::vb::vbYes;
    int ancho = 0;
    {
        frmMain w;
        w.show();
        QVERIFY(w.Cargado());
        ancho = ListaTareas(w)->columnWidth(1) == 151 ? 152 : 151;
        ListaTareas(w)->setColumnWidth(1, ancho);
        w.close();
    }
    const QStringList antes = ColumnasGuardadas(s);
    QVERIFY(!antes.isEmpty());
    const quint64 posicion
        = PosicionDe(LecturaDisposicion, QStringLiteral("LvwDiario"), AbreYCierra);
    QVERIFY(posicion > 0);
    QCOMPARE(ColumnasGuardadas(s), antes);
    {
        prueba::FallaDeSentencia falla(LecturaDisposicion, posicion);
        frmMain w;
        w.show();
        QVERIFY(w.Cargado());
        QVERIFY(falla.Fin().fallo);
        QTreeWidget *lista = ListaTareas(w);
        QVERIFY(lista->columnWidth(1) != ancho);
        w.findChild<QLineEdit *>(QStringLiteral("TxtFields_0"))->setText(QStringLiteral("250"));
        // F5 of the work-order list stores the whole window; the task list
        // stores its own columns when it loses the focus.
        auto *refrescar = w.findChild<QAbstractButton *>(QStringLiteral("CmdRefresh"));
        QVERIFY(refrescar);
        refrescar->click();
        QFocusEvent salida(QEvent::FocusOut);
        QCoreApplication::sendEvent(lista, &salida);
        QCOMPARE(ColumnasGuardadas(s), antes);
        w.close();
    }
    QCOMPARE(ColumnasGuardadas(s), antes);
    QCOMPARE(s.AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE "
                                             "TIPOOBJETO = 'TextBox' AND VALOR = '250'"))
                 .Valor(0)
                 .toInt(),
        1);
    QVERIFY(log.Lee().contains(QStringLiteral("No se guardan las columnas de LvwDiario")));
    frmMain w;
    w.show();
    QVERIFY(w.Cargado());
    QCOMPARE(ListaTareas(w)->columnWidth(1), ancho);
    w.close();
}

void TstAjustesVentana::rangoIlegible_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("elige"); // the user picks a period afterwards
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s, Abortar", qPrintable(m)) << m << int(tarvisol::vb::vbAbort) << false;
        QTest::addRow("%s, Ignorar", qPrintable(m)) << m << int(tarvisol::vb::vbIgnore) << false;
        QTest::addRow("%s, Reintentar", qPrintable(m))
            << m << int(tarvisol::vb::vbRetry) << false;
        QTest::addRow("%s, Abortar y el usuario elige", qPrintable(m))
            << m << int(tarvisol::vb::vbAbort) << true;
    }
}

// The user's stored task range read with a failure: the close stores no
// range over it, unless the user chose one since; Retry reads it.
void TstAjustesVentana::rangoIlegible()
{
    QFETCH(QString, motor);
    QFETCH(int, respuesta);
    QFETCH(bool, elige);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    abre(b);
    if (QTest::currentTestFailed())
        return;
    const QString clave = QStringLiteral("FILTROFECHA_") + ModGlobal::UsuarioSesion;
    ModGlobal::GrabaDfg(clave, QStringLiteral("01/02/2026@28/02/2026"), QStringLiteral("Todo"));
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = tarvisol::vb::vbYes;
    const quint64 posicion = PosicionDe(LecturaClave, clave, AbreYCierra);
    QVERIFY(posicion > 0);
    avisos.respuestas << respuesta;
    {
        prueba::FallaDeSentencia falla(LecturaClave, posicion);
        frmMain w;
        w.show();
        QVERIFY(w.Cargado());
        QVERIFY(falla.Fin().fallo);
        QCOMPARE(avisos.mostrados.size(), 1);
        auto *fh = w.findChild<FhOcx *>(QStringLiteral("FhOcx1"));
        QCOMPARE(fh->txtFechas(0)->text(),
            respuesta == tarvisol::vb::vbRetry ? QStringLiteral("01/02/2026") : QString());
        if (elige)
            EligeTodo(fh);
        w.close();
    }
    QString periodo;
    QCOMPARE(ModGlobal::Cfg(clave, &periodo),
        elige ? QStringLiteral("01/01/1980@") + QLatin1String(FhOcx::FinTodo)
              : QStringLiteral("01/02/2026@28/02/2026"));
    QCOMPARE(periodo, QStringLiteral("Todo"));
    QCOMPARE(avisos.mostrados.size(), 1);
}

// Dates typed over a range stored with a named period: the close stores
// them with no period, so that the next start shows them alone, and a
// close after that start stores no period either.
void TstAjustesVentana::periodoTecleado()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    abre(b);
    if (QTest::currentTestFailed())
        return;
    const QString clave = QStringLiteral("FILTROFECHA_") + ModGlobal::UsuarioSesion;
    ModGlobal::GrabaDfg(
        clave, QStringLiteral("01/01/2026@31/01/2026"), QStringLiteral("Mes Actual"));
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = tarvisol::vb::vbYes;
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        frmMain w;
        w.show();
        QVERIFY(w.Cargado());
        auto *fh = w.findChild<FhOcx *>(QStringLiteral("FhOcx1"));
        if (vuelta == 0) {
            QCOMPARE(fh->PeriodoSeleccionado, QStringLiteral("Mes Actual"));
            for (int i = 0; i < 2; ++i) {
                fh->txtFechas(i)->setFocus();
                fh->txtFechas(i)->selectAll();
                QTest::keyClicks(fh->txtFechas(i), i == 0 ? "01/02/2026" : "28/02/2026");
                QTest::keyClick(fh->txtFechas(i), Qt::Key_Return);
            }
        } else {
            QCOMPARE(fh->txtFechas(0)->text(), QStringLiteral("01/02/2026"));
            QCOMPARE(fh->txtFechas(1)->text(), QStringLiteral("28/02/2026"));
            QVERIFY(fh->CmbComboFH()->currentText() != QStringLiteral("Mes Actual"));
        }
        QCOMPARE(fh->PeriodoSeleccionado, QString());
        w.close();
        QString periodo;
        QCOMPARE(ModGlobal::Cfg(clave, &periodo), QStringLiteral("01/02/2026@28/02/2026"));
        QCOMPARE(periodo, QString());
    }
    QVERIFY(avisos.mostrados.isEmpty());
}

// The close while another workstation holds the database: the layout and
// the range wait once, at the start of their transaction, nothing else
// waits after it, and the user is told once it is closed; what was stored
// before stays.
void TstAjustesVentana::disposicionEnBaseOcupada()
{
    QFETCH(QString, motor);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    abre(b);
    if (QTest::currentTestFailed())
        return;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QString clave = QStringLiteral("FILTROFECHA_") + ModGlobal::UsuarioSesion;
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = tarvisol::vb::vbYes;
    {
        frmMain w;
        w.show();
        QVERIFY(w.Cargado());
        w.findChild<QCheckBox *>(QStringLiteral("ChkMostrar"))->setChecked(true);
        w.close();
    }
    QCOMPARE(ValorGuardado(s, QStringLiteral("ChkMostrar")), QStringLiteral("1"));
    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    bool cajaEnTransaccion = false;
    avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
        cajaEnTransaccion = cajaEnTransaccion || s.EnTransaccion();
    };
    {
        frmMain w;
        w.show();
        QVERIFY(w.Cargado());
        w.findChild<QCheckBox *>(QStringLiteral("ChkMostrar"))->setChecked(false);
        EligeTodo(w.findChild<FhOcx *>(QStringLiteral("FhOcx1")));
        s.Conexion().setLockTimeout(1);
        if (motor == QLatin1String("sqlite")) {
            QVERIFY(otra->IniciarTransaccionEscritura());
        } else {
            QVERIFY(otra->IniciarTransaccion());
            QVERIFY(otra->Ejecutar(QStringLiteral(
                "LOCK TABLE TA_CONFIG_FORM, TA_CONFIGURACION IN EXCLUSIVE MODE")));
        }
        avisos.mostrados.clear();
        prueba::FallaDeSentencia cuenta(QRegularExpression(), 0);
        w.close();
        const QStringList vistas = cuenta.Fin().vistas;
        otra->DeshacerTransaccion();
        // After the one wait nothing is written: no second wait.
        for (const QString &v : vistas)
            QVERIFY2(!v.contains(QStringLiteral("INSERT INTO"), Qt::CaseInsensitive)
                    || !v.contains(QStringLiteral("TA_CONFIG"), Qt::CaseInsensitive),
                qPrintable(v));
    }
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.first().texto.startsWith(
                 QStringLiteral("No se pudo guardar la disposición de la ventana"))
            && avisos.mostrados.first().texto.contains(QStringLiteral("ocupada por otro puesto")),
        qPrintable(avisos.mostrados.first().texto));
    QVERIFY(!cajaEnTransaccion);
    QVERIFY(!s.EnTransaccion());
    QCOMPARE(ValorGuardado(s, QStringLiteral("ChkMostrar")), QStringLiteral("1"));
    QCOMPARE(ModGlobal::Cfg(clave), QString());
}

// The minutes of today's agenda slots read with a failure (Abort) at the
// opening: no slots of the default 30 minutes are laid there; the day
// agenda's own load lays them at the minutes it reads.
void TstAjustesVentana::turnosDelDia()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    abre(b);
    if (QTest::currentTestFailed())
        return;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    ModGlobal::GrabaDfg(QStringLiteral("MinutosAgenda"), QStringLiteral("15"));
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = tarvisol::vb::vbYes;
    const quint64 posicion = PosicionDe(LecturaClave, QStringLiteral("MinutosAgenda"), [&] {
        frmMain w;
        w.show();
        w.Cargado();
        w.close();
        QVERIFY(s.Ejecutar(QStringLiteral("DELETE FROM MV_AGENDA")));
    });
    QVERIFY(posicion > 0);
    avisos.respuestas << tarvisol::vb::vbAbort;
    {
        prueba::FallaDeSentencia falla(LecturaClave, posicion);
        frmMain w;
        w.show();
        QVERIFY(w.Cargado());
        QVERIFY(falla.Fin().fallo);
        w.close();
    }
    QCOMPARE(avisos.mostrados.size(), 1);
    const QDateTime hoy(QDate::currentDate(), QTime(0, 0));
    const auto rs = s.AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM MV_AGENDA WHERE "
                                                    "FECHA BETWEEN ? AND ?"),
        { hoy, hoy.addSecs(86399) });
    QCOMPARE(rs.Valor(0).toInt(), 96);
}

// "Configurar Sistema" again while its window is open brings that window to
// the front instead of opening another one, whose OK would store older
// values over the newer ones; once closed, it opens anew.
void TstAjustesVentana::unaVentanaDeConfiguracion()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    abre(b);
    if (QTest::currentTestFailed())
        return;
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = tarvisol::vb::vbYes;
    frmMain w;
    w.show();
    QVERIFY(w.Cargado());
    QAction *configurar = Accion(w, "MnuConfig");
    QVERIFY(configurar);
    configurar->trigger();
    configurar->trigger();
    QList<tarvisol::ciclo::FrmConfig *> abiertas
        = w.findChildren<tarvisol::ciclo::FrmConfig *>();
    QCOMPARE(abiertas.size(), 1);
    QPointer<tarvisol::ciclo::FrmConfig> primera = abiertas.first();
    QVERIFY(primera->isVisible());
    primera->close();
    QTRY_VERIFY(primera.isNull());
    configurar->trigger();
    abiertas = w.findChildren<tarvisol::ciclo::FrmConfig *>();
    QCOMPARE(abiertas.size(), 1);
    QVERIFY(abiertas.first()->isVisible());
    abiertas.first()->close();
    w.close();
}

QTEST_MAIN(TstAjustesVentana)
#include "tst_ajustesventana.moc"
