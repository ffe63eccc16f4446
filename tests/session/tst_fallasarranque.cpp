// The start's statements, each failed in turn (as the engine fails them):
// the failure is told (a box or the error log), and what is stored
// afterwards is what the answer given allows.

#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "session/ModTarvisol.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/LogDePrueba.h"
#include "support/PartesDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "support/RecorridoDeFallas.h"

#include <QGuiApplication>
#include <QtTest>

using tarvisol::db::ClaseDeFalla;
using tarvisol::db::ClsBaseDatos;

class TstFallasArranque : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        prueba::ReiniciaProcesoEn(m_datos.path());
        m_temporal = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        ModGlobal::ReiniciaProceso();
        ModGlobal::setLineaComando(QString());
    }

    // One function per kind of failure, so that each runs as a share of
    // its own.
    void arranqueSinTabla_data() { prueba::motores_data(); }
    void arranqueSinTabla() { arranque(ClaseDeFalla::SinTabla); }
    void arranquePerdida_data() { prueba::motores_data(); }
    void arranquePerdida() { arranque(ClaseDeFalla::ConexionPerdida); }
    void actualizacionSinTabla_data() { prueba::motores_data(); }
    void actualizacionSinTabla() { actualizacion(ClaseDeFalla::SinTabla); }
    void actualizacionPerdida_data() { prueba::motores_data(); }
    void actualizacionPerdida() { actualizacion(ClaseDeFalla::ConexionPerdida); }

private:
    // Starts the program on `b` once, as a workstation does (schema, upgrade
    // and statistics database made), with a user row, a menu entry and a
    // few settings for the start to read.
    bool primerArranque(prueba::BaseDePrueba &b);
    void arranque(ClaseDeFalla clase);
    void actualizacion(ClaseDeFalla clase);
    QTemporaryDir m_datos;
    std::unique_ptr<QTemporaryDir> m_temporal;
};

bool TstFallasArranque::primerArranque(prueba::BaseDePrueba &b)
{
    ModGlobal::setLineaComando(b.parametroTexto());
    prueba::AvisosGuionados avisos;
    if (!prueba::IniciaSesion(b.parametroTexto()))
        return false;
    ModGlobal::CarpetaPrograma = QStringLiteral(TARVISOL_CARPETA_ACTUALIZACION);
    ModGlobal::ParametroAdicional.clear();
    ModTarvisol::ActualizarBase();
    QGuiApplication::restoreOverrideCursor();
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QString usuario = s.Usuario;
    const bool ok = s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, UNEGOCIO) "
                               "VALUES (?, 'RO286DA', '   7')",
                        { usuario })
        && s.Ejecutar("INSERT INTO TA_MENU (Clave, MENU, Proceso, Nombre) "
                      "VALUES ('M1', 'RO286DA', ?, 'Agenda de trabajos')",
            { ModGlobal::NombreEjecutable() })
        && s.Ejecutar("INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES (?, 'RO286DA', 'M1')",
            { usuario });
    ModGlobal::GrabaDfg("CFondo", "255", QString(), false, "DATOS", true);
    ModGlobal::GrabaDfg("PERIODO", "3", QString(), false, "DATOS", true);
    for (const auto &m : avisos.mostrados)
        qWarning() << "primer arranque:" << m.texto;
    return ok && avisos.mostrados.isEmpty();
}

// The start of a workstation on a database laid out and upgraded: the
// session opens from the command line, the schema is checked, the settings
// and the user's business unit are read, the access is logged and the
// upgrade's stamp read.
void TstFallasArranque::arranque(ClaseDeFalla clase)
{
    QFETCH(QString, motor);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(primerArranque(b));

    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(ModGlobal::BaseDatos(), *otra);
    r.nombre = QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(", ")
        + QString::fromLatin1(QTest::currentDataTag());
    r.clase = clase;
    // The failed-statement rows a refused batch leaves by design; the moment
    // of the access, written to the minute.
    r.ignoraTabla(QStringLiteral("AUX_ERR"));
    r.ignoraColumna(QStringLiteral("CONTROL_ACCESO"), QStringLiteral("Ingreso"));
    // The access is logged also when its menu caption could not be read:
    // the row then goes without it (the log says why).
    r.ignoraColumna(QStringLiteral("CONTROL_ACCESO"), QStringLiteral("Tarea"));
    const QStringList defectos = r.Recorre([&] {
        // A workstation that starts: no session open yet.
        ModGlobal::BaseDatos().Desconectar();
        ModTarvisol::Arranca();
        QGuiApplication::restoreOverrideCursor();
    });
    QVERIFY2(r.Sentencias() > 0, "el flujo no envió sentencias");
    for (const QString &d : defectos)
        qWarning().noquote() << d;
    QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join(QLatin1Char('\n'))));
}

// The upgrade of a database whose stamp was emptied: the columns, the data
// fixes, the scripts, the statuses, the default status key and the stamp.
// The scripts' batches are left out: the script runner tells their failures
// in its result file, walked by its own tests. The walk's runs find the
// scripts empty (the database has what they make): each run then costs the
// upgrade's own statements alone.
void TstFallasArranque::actualizacion(ClaseDeFalla clase)
{
    QFETCH(QString, motor);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(primerArranque(b));
    const QString vacios = m_temporal->filePath(QStringLiteral("scripts"));
    QVERIFY(QDir().mkpath(vacios));
    for (const QString &a : QDir(QStringLiteral(TARVISOL_CARPETA_ACTUALIZACION))
             .entryList(QDir::Files)) {
        QFile f(vacios + QLatin1Char('/') + a);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(s.Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('FECHAUPDATE', "
                       "'CodigoEstadoDefault')"));
    QVERIFY(s.Ejecutar("DELETE FROM V_TA_STATUS"));
    QVERIFY(s.Ejecutar("INSERT INTO V_TA_CAJAS (IDCAJA, IDCAJAS, DESCRIPCION) "
                       "VALUES ('   2', NULL, 'CAJA 2')"));

    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(s, *otra);
    r.nombre = QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(", ")
        + QString::fromLatin1(QTest::currentDataTag());
    r.clase = clase;
    r.ignoraTabla(QStringLiteral("AUX_ERR"));
    // Only the upgrade's own statements: not the batches of its scripts.
    r.patron = QRegularExpression(
        QStringLiteral("^\\s*(SELECT 1 FROM (pragma_table_info|information_schema\\.columns)"
                       "|ALTER TABLE|UPDATE V_TA_TAREAS|update v_ta_cajas|INSERT INTO V_TA_STATUS"
                       "|SELECT VALOR, VALORAUX FROM|INSERT INTO TA_CONFIGURACION"
                       "|SELECT pg_advisory|BEGIN|COMMIT)"),
        QRegularExpression::CaseInsensitiveOption);
    const QStringList defectos = r.Recorre([&] {
        ModGlobal::CarpetaPrograma = vacios;
        ModTarvisol::ActualizarBase();
        QGuiApplication::restoreOverrideCursor();
    });
    QVERIFY2(r.Sentencias() > 0, "el flujo no envió sentencias");
    for (const QString &d : defectos)
        qWarning().noquote() << d;
    QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join(QLatin1Char('\n'))));
}

TARVISOL_QTEST_MAIN_EN_PARTES(TstFallasArranque)
#include "tst_fallasarranque.moc"
