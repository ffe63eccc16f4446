/*
 * Drives ModTarvisol::ActualizarBase on test databases and checks what it creates, what it leaves
 * as the users set it, and when it writes its stamp, the FECHAUPDATE key of TA_CONFIGURACION. A
 * test makes a BaseDePrueba, opens the main session on it with abre(), puts an AvisosGuionados in
 * place to record messages and give answers, and then runs the upgrade. The session, the script
 * folder and the settings live in ModGlobal for the whole process, so init() and cleanup() reset
 * them around each run. abre() has to come first, since cuenta(), Cfg() and GrabaDfg() work on the
 * session it opens.
 */
#include "platform/core/ClsArchivoIni.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "session/ModTarvisol.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"

#include <QSqlQuery>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;

// The tables and views that a new database has after the upgrade.
const char *const ObjetosDeLaActualizacion[] = {
    "V_TA_UNIDADNEGOCIO", "V_TA_CAJAS", "V_TA_CPTE", "TA_Comprobantes", "V_TA_TECNICOS",
    "V_TA_TAREAS", "V_TA_VENDEDORES", "MA_CUENTASADIC", "V_MV_CPTEINSUMOS",
    "V_MV_CPTE_OBSERV", "V_MV_DIARIOS", "SS_V_TA_CAJAS", "SS_MA_CUENTAS",
    "MV_AGENDASCOMPARTIDAS", "MV_AGENDANOVEDADES", "V_MA_MANTENIMIENTOS",
    "MA_PROGRAMACION_MANTENIMIENTO", "TA_CONFIG_FORM", "V_MV_CRONOGRAMA", "MV_ALERTA",
    "V_OT_PENDIENTES_SEGUNTAREAS", "V_OT_Pendientes", "TA_CONFIG_IMP_CPTE", "V_MA_EMAIL",
    "V_MA_EMAILMOV", "V_MV_STATUS", "VT_CLIENTES", "VT_PROVEEDORES", "V_TA_TPV",
};

// QtTest pairs a slot with its data by name, so renaming a test means renaming its _data slot too.
// Tests fed by motores_data() run once per engine row; those without it name "sqlite" themselves.
class TstActualizarBase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void baseNueva_data() { prueba::motores_data(); }
    void baseNueva();
    void segundoArranqueSoloLeeElSello_data() { prueba::motores_data(); }
    void segundoArranqueSoloLeeElSello();
    void selloVaciadoEsInofensivo_data() { prueba::motores_data(); }
    void selloVaciadoEsInofensivo();
    void sellos_data();
    void sellos();
    void selloQueNoSeGrabaNoRepite();
    void scriptQueFalta();
    void sinScriptsNoSellaYElSiguienteArranqueCrea_data() { prueba::motores_data(); }
    void sinScriptsNoSellaYElSiguienteArranqueCrea();
    void codigoDeAccesoPorScript();

private:
    // The reference is to ModGlobal's main session, which no test owns; it must not be kept past
    // the test, because cleanup() resets the process.
    ClsBaseDatos &abre(prueba::BaseDePrueba &b);
    QString copiaScripts(const QString &sin = QString());
    int cuenta(const QString &sql);
    // One folder for the whole class: data and ini files put there stay from one test to the next.
    QTemporaryDir m_dir;
    // Replaced by init() for each run; assigning the new one deletes the previous folder with its
    // copied scripts.
    std::unique_ptr<QTemporaryDir> m_temporal;
};

void TstActualizarBase::init()
{
    ModGlobal::ReiniciaProceso();
    ClsBaseDatos::setCarpetaDatos(m_dir.path());
    tarvisol::ClsArchivoIni::setCarpeta(m_dir.path());
    m_temporal = std::make_unique<QTemporaryDir>();
    // TEMP belongs to the process environment, so it keeps pointing here until the next init() or
    // a test changes it.
    qputenv("TEMP", m_temporal->path().toUtf8());
}

void TstActualizarBase::cleanup()
{
    // Runs even when a failed QVERIFY made the test return early, so the next one does not inherit
    // its session.
    ModGlobal::ReiniciaProceso();
}

int TstActualizarBase::cuenta(const QString &sql)
{
    // Takes the first column of the first row, so `sql` should be a single COUNT; toInt() turns a
    // null or non-numeric value into 0.
    return ModGlobal::BaseDatos().AbrirRecordset(sql).Valor(0).toInt();
}

// Opens the main session on `b` (the base schema made).
ClsBaseDatos &TstActualizarBase::abre(prueba::BaseDePrueba &b)
{
    QString conexion;
    {
        // A message while the session opens fails the test instead of waiting.
        prueba::AvisosGuionados avisos;
        // The result is not looked at here; baseNueva() checks Conectado() itself. Messages from
        // the opening go to this block's own recorder and are logged, so they do not count in the
        // one the test makes later.
        ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3);
        for (const auto &m : avisos.mostrados)
            qWarning() << "IniciaSesion:" << m.texto;
    }
    // Overwrites the script folder, so a test that needs another one must set it after calling
    // abre().
    ModGlobal::CarpetaPrograma = QStringLiteral(TARVISOL_CARPETA_ACTUALIZACION);
    // Logged script errors would show a message: the tests see them.
    ModGlobal::ParametroAdicional.clear();
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Errors left from the opening must not be taken for errors of the upgrade.
    s.Errors().Clear();
    return s;
}

// Copies the scripts to "programa" under this run's temporary folder, leaving out the one named
// `sin`, and returns that path. With the default argument all are copied, as no file name equals
// an empty string.
QString TstActualizarBase::copiaScripts(const QString &sin)
{
    const QString destino = m_temporal->filePath("programa");
    QDir().mkpath(destino);
    const QDir origen(QStringLiteral(TARVISOL_CARPETA_ACTUALIZACION));
    for (const QString &f : origen.entryList(QDir::Files)) {
        // The name must match exactly, case included. QFile::copy() does not overwrite, so a
        // second call in the same test would keep the files already there.
        if (f != sin)
            QFile::copy(origen.filePath(f), destino + '/' + f);
    }
    return destino;
}

// A new database gets every table, the upgrade columns, the four statuses,
// the default status key and the stamp, without a message.
void TstActualizarBase::baseNueva()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = abre(b);
    QVERIFY(s.Conectado());
    prueba::AvisosGuionados avisos;
    ModTarvisol::ActualizarBase();
    // Logged before the check, so that a failure shows which messages came up.
    for (const auto &m : avisos.mostrados)
        qWarning() << m.titulo << m.texto;
    QVERIFY(avisos.mostrados.isEmpty());

    for (const char *o : ObjetosDeLaActualizacion)
        QVERIFY2(s.ExisteTabla(o), o);

    // Pairs of table and column.
    const char *columnas[][2] = {
        { "TA_CONFIGURACION", "ValorAux" }, { "CONTROL_ACCESO", "NombreUsuario" },
        { "V_TA_CAJAS", "IdCajas" }, { "V_TA_CAJAS", "UnidadNegocio" },
        { "TA_USUARIOS", "UNegocio" }, { "V_TA_CPTE", "VENCER" }, { "V_TA_CPTE", "EXTERNO" },
        { "V_TA_TECNICOS", "OcultarCliente" }, { "V_TA_TAREAS", "IDTAREACOMPLEMENTARIA7" },
        { "V_TA_TAREAS", "Transmision" }, { "V_MV_CPTE", "CodigoMant" },
        { "V_MV_CPTE", "PRVENTA" }, { "V_MV_CPTEINSUMOS", "SECUENCIA" },
        { "V_MV_CPTE_OBSERV", "SECUENCIA" }, { "V_MV_CPTETAREAS", "DescripcionAdicional" },
        { "V_MV_CPTETAREAS", "SubTarea" }, { "V_MV_DIARIOS", "IdTecnico2" },
        { "V_MV_STATUS", "Secuencia" },
    };
    for (const auto &c : columnas)
        QVERIFY2(s.ExisteCampo(c[0], c[1]), c[1]);

    // Columns added to an existing table take their defaults.
    QVERIFY(s.Ejecutar("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO) "
                       "VALUES ('OT', '0001000000001X', 0)"));
    // The INSERT named just three columns, so the values read below do not come from the test.
    tarvisol::db::Recordset rs = s.AbrirRecordset("SELECT * FROM V_MV_CPTETAREAS");
    QCOMPARE(rs.Numero("AlicIVA"), 0.0);
    QCOMPARE(rs.Numero("KM"), 0.0);
    QVERIFY(rs.Texto("Equipo").isEmpty());

    rs = s.AbrirRecordset("SELECT CODIGOESTADO, DESCRIPCION, COLOR, TIPO FROM V_TA_STATUS "
                          "ORDER BY CODIGOESTADO");
    QStringList estados;
    for (; !rs.Eof(); rs.MoveNext()) {
        // Each row becomes one string such as "   1|PENDIENTE|32896|P", so a single comparison
        // covers the row count, the order and the four fields. The codes are text, right-aligned
        // in four characters.
        estados << rs.Texto(0) + '|' + rs.Texto(1) + '|' + rs.Texto(2) + '|' + rs.Texto(3);
    }
    QCOMPARE(estados, QStringList({ "   1|PENDIENTE|32896|P", "   2|INICIADO|4227327|E",
                                    "   3|FINALIZADO|32768|F", "   4|ANULADO|255|A" }));
    // The setting holds the code without padding, "1", while the table holds "   1".
    QCOMPARE(ModGlobal::Cfg("CodigoEstadoDefault"), QStringLiteral("1"));
    QCOMPARE(ModGlobal::Cfg("FECHAUPDATE"), QStringLiteral("17/11/2014"));
    // The arguments are table, value sought, column returned and column searched: this reads the
    // GRUPO of the row whose CLAVE is FECHAUPDATE.
    QCOMPARE(s.BuscaValor("TA_CONFIGURACION", "FECHAUPDATE", "GRUPO", "CLAVE"),
             QStringLiteral("DATOS"));
}

// With the stamp in place nothing but the stamp is read: not even the
// scripts are looked for.
void TstActualizarBase::segundoArranqueSoloLeeElSello()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = abre(b);
    prueba::AvisosGuionados avisos;
    ModTarvisol::ActualizarBase();
    QVERIFY(s.Ejecutar("UPDATE V_TA_STATUS SET DESCRIPCION = 'OTRA' WHERE CODIGOESTADO = '   1'"));
    QVERIFY(s.Ejecutar("DELETE FROM V_TA_STATUS WHERE CODIGOESTADO = '   4'"));
    // Counted after the first upgrade, so settings rows added by the second run would show.
    const int filas = cuenta("SELECT COUNT(*) FROM TA_CONFIGURACION");

    // This folder is never created. If the second run looked for scripts it would report them
    // missing, and the check for no messages would fail.
    ModGlobal::CarpetaPrograma = m_temporal->filePath("vacia");
    ModTarvisol::ActualizarBase();
    QVERIFY(avisos.mostrados.isEmpty());
    // Four statuses less the deleted one: a run that filled the table again would give 4.
    QCOMPARE(cuenta("SELECT COUNT(*) FROM V_TA_STATUS"), 3);
    QCOMPARE(s.BuscaValor("V_TA_STATUS", "   1", "DESCRIPCION", "CODIGOESTADO"),
             QStringLiteral("OTRA"));
    QCOMPARE(cuenta("SELECT COUNT(*) FROM TA_CONFIGURACION"), filas);
}

// Emptying the stamp runs the upgrade again without duplicating or
// changing what the users set since.
void TstActualizarBase::selloVaciadoEsInofensivo()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = abre(b);
    prueba::AvisosGuionados avisos;
    // Both rows go in before the first upgrade, so they stand for data that existed before the new
    // columns did.
    QVERIFY(s.Ejecutar("INSERT INTO V_TA_CAJAS (IdCaja, Descripcion) VALUES ('   7', 'CAJA 7')"));
    QVERIFY(s.Ejecutar("INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, PideKM, KM) "
                       "VALUES ('   1', 'VISITA', 1, 12)"));
    ModTarvisol::ActualizarBase();
    // The upgrade has to fill the new columns of the old row: the unit with '   1' and IdCajas
    // with the row's own IdCaja.
    QCOMPARE(s.BuscaValor("V_TA_CAJAS", "   7", "UnidadNegocio", "IdCaja"), QStringLiteral("   1"));
    QCOMPARE(s.BuscaValor("V_TA_CAJAS", "   7", "IdCajas", "IdCaja"), QStringLiteral("   7"));

    // Moves the boxes off the '   1' the first upgrade gave them; a second run that filled the
    // column without looking would put it back.
    QVERIFY(s.Ejecutar("UPDATE V_TA_CAJAS SET UnidadNegocio = '   2'"));
    QVERIFY(s.Ejecutar("UPDATE V_TA_STATUS SET DESCRIPCION = 'OTRA' WHERE CODIGOESTADO = '   1'"));
    ModGlobal::GrabaDfg("CodigoEstadoDefault", "3");
    ModGlobal::GrabaDfg("FECHAUPDATE", "");
    QCOMPARE(ModGlobal::Cfg("FECHAUPDATE"), QString());

    ModTarvisol::ActualizarBase();
    QVERIFY(avisos.mostrados.isEmpty());
    QCOMPARE(cuenta("SELECT COUNT(*) FROM V_TA_STATUS"), 4);
    QCOMPARE(s.BuscaValor("V_TA_STATUS", "   1", "DESCRIPCION", "CODIGOESTADO"),
             QStringLiteral("OTRA"));
    QCOMPARE(ModGlobal::Cfg("CodigoEstadoDefault"), QStringLiteral("3"));
    QCOMPARE(s.BuscaValor("V_TA_CAJAS", "   7", "UnidadNegocio", "IdCaja"), QStringLiteral("   2"));
    // Compared as a number, so "12" and "12.0" count as equal. The 12 was set before the first
    // upgrade and has to outlast both.
    QCOMPARE(s.BuscaValor("V_TA_TAREAS", "   1", "KM", "IDTAREA").toDouble(), 12.0);
    QCOMPARE(cuenta("SELECT COUNT(*) FROM V_TA_UNIDADNEGOCIO"), 1);
    QCOMPARE(ModGlobal::Cfg("FECHAUPDATE"), QStringLiteral("17/11/2014"));
}

void TstActualizarBase::sellos_data()
{
    QTest::addColumn<QString>("sello");
    QTest::addColumn<bool>("actualiza");
    QTest::newRow("blanks only") << "   " << true;
    QTest::newRow("stamp with blanks around") << "  17/11/2014  " << false;
    // Shows that the stamp is not compared as a date or with the current value: an older one also
    // stops the upgrade.
    QTest::newRow("another stamp") << "01/01/2000" << false;
}

// The stamp is read trimmed; only an empty one upgrades.
void TstActualizarBase::sellos()
{
    QFETCH(QString, sello);
    QFETCH(bool, actualiza);
    prueba::BaseDePrueba b("sqlite");
    REQUIERE_BASE(b);
    ClsBaseDatos &s = abre(b);
    // "DATOS" is the group under which baseNueva() finds the stamp.
    ModGlobal::GrabaDfg("FECHAUPDATE", sello, QString(), false, "DATOS", false);
    prueba::AvisosGuionados avisos;
    ModTarvisol::ActualizarBase();
    // The base schema leaves V_TA_STATUS empty, so 0 rows means that the upgrade did not run.
    QCOMPARE(cuenta("SELECT COUNT(*) FROM V_TA_STATUS"), actualiza ? 4 : 0);
    // When nothing is upgraded the stored text stays as it was, with the blanks around "
    // 17/11/2014  " still in place.
    QCOMPARE(ModGlobal::Cfg("FECHAUPDATE"), actualiza ? QStringLiteral("17/11/2014") : sello);
    QCOMPARE(s.ExisteTabla("V_TA_TPV"), actualiza);
}

// A stamp that cannot be written ends the procedure after one upgrade.
void TstActualizarBase::selloQueNoSeGrabaNoRepite()
{
    prueba::BaseDePrueba b("sqlite");
    REQUIERE_BASE(b);
    ClsBaseDatos &s = abre(b);
    // Triggers hold ";" inside: they go to the connection whole.
    QSqlQuery q(s.baseQt());
    // Aborts the insertion of the stamp's row alone; the other settings are still written. upper()
    // catches the key in any case.
    QVERIFY(q.exec("CREATE TRIGGER sin_sello BEFORE INSERT ON TA_CONFIGURACION "
                       "WHEN upper(NEW.CLAVE) = 'FECHAUPDATE' "
                       "BEGIN SELECT RAISE(ABORT, 'no'); END"));
    QVERIFY(s.Ejecutar("CREATE TABLE VUELTAS (N INTEGER)"));
    // Adds a row to VUELTAS for each insertion of the default status key, a step of the upgrade
    // that can be counted from outside.
    QVERIFY(q.exec("CREATE TRIGGER vueltas AFTER INSERT ON TA_CONFIGURACION "
                       "WHEN upper(NEW.CLAVE) = 'CODIGOESTADODEFAULT' "
                       "BEGIN INSERT INTO VUELTAS VALUES (1); END"));
    prueba::AvisosGuionados avisos;
    ModTarvisol::ActualizarBase();
    // Cfg() gives one blank here, not the empty string it returns in selloVaciadoEsInofensivo()
    // after "" was stored, so the two are not interchangeable in a comparison.
    QCOMPARE(ModGlobal::Cfg("FECHAUPDATE"), QStringLiteral(" "));
    QCOMPARE(cuenta("SELECT COUNT(*) FROM V_TA_STATUS"), 4);
    QCOMPARE(cuenta("SELECT COUNT(*) FROM VUELTAS"), 1);
}

// A missing script is reported once, with the folder; the rest of the
// upgrade runs, but the stamp stays empty so that the next start makes what
// it lacks.
void TstActualizarBase::scriptQueFalta()
{
    prueba::BaseDePrueba b("sqlite");
    REQUIERE_BASE(b);
    ClsBaseDatos &s = abre(b);
    ModGlobal::CarpetaPrograma = copiaScripts("V_MA_EMAIL.sql");
    prueba::AvisosGuionados avisos;
    // Ignore lets the upgrade go on past the missing script.
    avisos.respuestaPorDefecto = tarvisol::vb::vbIgnore;
    ModTarvisol::ActualizarBase();
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.at(0).texto.contains("V_MA_EMAIL.sql"));
    QVERIFY(avisos.mostrados.at(0).texto.contains(ModGlobal::CarpetaPrograma));
    QVERIFY(!s.ExisteTabla("V_MA_EMAIL"));
    QVERIFY(s.ExisteTabla("V_MA_EMAILMOV"));
    QVERIFY(s.ExisteCampo("V_MV_STATUS", "Secuencia"));
    QCOMPARE(cuenta("SELECT COUNT(*) FROM V_TA_STATUS"), 4);
    QCOMPARE(ModGlobal::Cfg("FECHAUPDATE"), QStringLiteral(" "));
}

// Without the scripts beside the program one message names the folder,
// nothing is asked, no empty result file is left in the temporary folder and
// nothing is stamped; once they are back, the next start makes every object
// they make.
void TstActualizarBase::sinScriptsNoSellaYElSiguienteArranqueCrea()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = abre(b);
    QTemporaryDir vacia;
    QTemporaryDir temporal;
    const QByteArray temp = qgetenv("TEMP");
    // A folder of its own, so that the listing below can hold nothing but what the upgrade left
    // behind.
    qputenv("TEMP", QFile::encodeName(temporal.path()));
    ModGlobal::CarpetaPrograma = vacia.path();
    {
        prueba::AvisosGuionados avisos;
        avisos.respuestaPorDefecto = tarvisol::vb::vbIgnore;
        ModTarvisol::ActualizarBase();
        QCOMPARE(avisos.mostrados.size(), 1);
        QVERIFY(avisos.mostrados.at(0).texto.contains(vacia.path()));
    }
    // Put back before `temporal` is deleted at the end of the test. If a check above returns
    // early, the next init() sets TEMP again.
    qputenv("TEMP", temp);
    QCOMPARE(QDir(temporal.path()).entryList(QDir::Files), QStringList());
    QCOMPARE(ModGlobal::Cfg("FECHAUPDATE"), QStringLiteral(" "));
    QVERIFY(!s.ExisteTabla("V_TA_TPV"));

    ModGlobal::CarpetaPrograma = QStringLiteral(TARVISOL_CARPETA_ACTUALIZACION);
    prueba::AvisosGuionados avisos;
    ModTarvisol::ActualizarBase();
    QVERIFY(avisos.mostrados.isEmpty());
    QCOMPARE(ModGlobal::Cfg("FECHAUPDATE"), QStringLiteral("17/11/2014"));
    for (const char *o : ObjetosDeLaActualizacion)
        QVERIFY2(s.ExisteTabla(o), o);
    QCOMPARE(cuenta("SELECT COUNT(*) FROM V_TA_STATUS"), 4);
}

// Scripts run with access granted drop without a question; the others ask,
// and a wrong code skips that script alone (and leaves the stamp empty).
void TstActualizarBase::codigoDeAccesoPorScript()
{
    prueba::BaseDePrueba b("sqlite");
    REQUIERE_BASE(b);
    ClsBaseDatos &s = abre(b);
    const QString carpeta = copiaScripts();
    // The two scripts get the same ending but differ in access: V_MA_EMAIL.sql runs with it
    // granted, V_TA_TPV.sql has to ask.
    for (const char *nombre : { "V_MA_EMAIL.sql", "V_TA_TPV.sql" }) {
        QFile f(carpeta + '/' + nombre);
        QVERIFY(f.open(QIODevice::Append));
        // GO makes the DROP a batch of its own at the end of the script. NADA does not exist, and
        // IF EXISTS keeps the statement from failing where it does run.
        f.write("\nGO\nDROP TABLE IF EXISTS NADA\n");
    }
    ModGlobal::CarpetaPrograma = carpeta;
    prueba::AvisosGuionados avisos;
    // The answer typed at the code question, a wrong code. One is enough, since only one script
    // asks.
    avisos.textos << "no la sé";
    ModTarvisol::ActualizarBase();
    QCOMPARE(avisos.mostrados.size(), 2); // the question and the refusal
    QVERIFY(avisos.mostrados.at(0).texto.endsWith("DROP TABLE IF EXISTS NADA"));
    QVERIFY(s.ExisteTabla("V_MA_EMAIL"));
    // The DROP is the last batch, yet the table is missing: the refusal stops the whole script,
    // not just that statement.
    QVERIFY(!s.ExisteTabla("V_TA_TPV"));
    QCOMPARE(ModGlobal::Cfg("FECHAUPDATE"), QStringLiteral(" "));
}

// The .moc include below is needed because the Q_OBJECT class is declared in this .cpp and not in
// a header.
QTEST_MAIN(TstActualizarBase)
#include "tst_actualizarbase.moc"
