#include "platform/core/ClsArchivoIni.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/Stuff3.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/FallaDeSentencia.h"
#include "support/UsuarioAjeno.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using tarvisol::db::ClsBaseDatos;

class TstStuff3 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lineaDestructiva_data();
    void lineaDestructiva();
    void marcas_data() { prueba::motores_data(); }
    void marcas();
    void rutaVaciaNoHaceNada();
    void separadoresYComentarios_data() { prueba::motores_data(); }
    void separadoresYComentarios();
    void reintentaMientrasFaltaUnObjeto_data() { prueba::motores_data(); }
    void reintentaMientrasFaltaUnObjeto();
    void loteFallidoQuedaEnElResultado_data();
    void loteFallidoQuedaEnElResultado();
    void objetoQueSiempreFaltaNoSeRegistra_data() { prueba::motores_data(); }
    void objetoQueSiempreFaltaNoSeRegistra();
    void codigoDeAcceso_data();
    void codigoDeAcceso();
    void codigoDeAccesoEsUnaClave_data() { prueba::motores_data(); }
    void codigoDeAccesoEsUnaClave();
    void scriptInexistente();
    void resultadoQueNoSeCrea();
    void resultadoConOtroEnSuNombre_data();
    void resultadoConOtroEnSuNombre();
    void resultadoVacioAjenoAlaCorrida();
    void confidencialidadIlegible_data() { prueba::motoresYRespuestas_data(); }
    void confidencialidadIlegible();
    void modoDirecto();
    void modoDirectoSentenciaRechazada_data();
    void modoDirectoSentenciaRechazada();

private:
    // Opens the main session on `b` and returns it.
    ClsBaseDatos &abre(prueba::BaseDePrueba &b);
    QString escribe(const QString &texto);
    QStringList nombresDeResultado() const;
    QTemporaryDir m_dir;
    std::unique_ptr<QTemporaryDir> m_temporal;
    int m_archivos = 0;
};

void TstStuff3::init()
{
    ModGlobal::ReiniciaProceso();
    ClsBaseDatos::setCarpetaDatos(m_dir.path());
    tarvisol::ClsArchivoIni::setCarpeta(m_dir.path());
    // Result files are named by the clock's second: each test its own folder.
    m_temporal = std::make_unique<QTemporaryDir>();
    qputenv("TEMP", m_temporal->path().toUtf8());
    ModGlobal::ParametroAdicional = QStringLiteral("Automatica");
}

void TstStuff3::cleanup()
{
    ModGlobal::ReiniciaProceso();
    ModGlobal::FormatoFechaSistema.clear();
    ModGlobal::ReiniciaRegional();
}

ClsBaseDatos &TstStuff3::abre(prueba::BaseDePrueba &b)
{
    QString conexion;
    {
        // A message while the session opens fails the test instead of waiting.
        prueba::AvisosGuionados avisos;
        ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3);
        for (const auto &m : avisos.mostrados)
            qWarning() << "IniciaSesion:" << m.texto;
    }
    ModGlobal::ParametroAdicional = QStringLiteral("Automatica");
    return ModGlobal::BaseDatos();
}

QString TstStuff3::escribe(const QString &texto)
{
    const QString ruta = m_dir.filePath(QStringLiteral("s%1.sql").arg(++m_archivos));
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(texto.toUtf8());
    return ruta;
}

// The names a run's result file takes in the temporary folder, one for
// each second of the next two minutes.
QStringList TstStuff3::nombresDeResultado() const
{
    QStringList r;
    const QTime ahora = QTime::currentTime();
    for (int s = 0; s < 120; ++s) {
        const QTime t = ahora.addSecs(s);
        r << QDir(m_temporal->path())
                 .filePath(QStringLiteral("Script%1%2%3.TXT")
                         .arg(t.hour())
                         .arg(t.minute())
                         .arg(t.second()));
    }
    return r;
}

void TstStuff3::lineaDestructiva_data()
{
    QTest::addColumn<QString>("linea");
    QTest::addColumn<bool>("destructiva");
    QTest::newRow("capitals") << "DROP TABLE x" << true;
    QTest::newRow("lower case") << "drop table x" << true;
    QTest::newRow("mixed case") << "Drop Table x" << true;
    QTest::newRow("blanks between") << "DROP \t TABLE x" << true;
    QTest::newRow("if exists") << "DROP TABLE IF EXISTS x;" << true;
    QTest::newRow("truncate") << "TRUNCATE TABLE x" << true;
    QTest::newRow("free work table") << "truncate table MA_CUENTAS_SALDOS" << false;
    QTest::newRow("free work table, capitals") << "TRUNCATE TABLE AC_VentasFormTStock" << false;
    QTest::newRow("temporary table") << "DROP TABLE #TTEmp" << false;
    QTest::newRow("free one hides another")
        << "TRUNCATE TABLE MA_CUENTAS_SALDOS; drop table x" << true;
    QTest::newRow("view") << "DROP VIEW v" << false;
    QTest::newRow("word inside a name") << "SELECT backdrop table FROM t" << false;
}

// Drops and truncates ask for the code whatever their letter case.
void TstStuff3::lineaDestructiva()
{
    QFETCH(QString, linea);
    QFETCH(bool, destructiva);
    QCOMPARE(stuff3::EsLineaDestructiva(linea), destructiva);
}

// The placeholders' dates go into SQL: each engine reads them as the dates
// they stand for, whatever the workstation's short date.
void TstStuff3::marcas()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = abre(b);
    ModGlobal::FormatoFechaSistema = QStringLiteral("M/d/yy");
    ModGlobal::Regional().FechaCorta = QStringLiteral("M/d/yy");
    const QDateTime ahora(QDate(2024, 2, 29), QTime(9, 5, 7));
    const QString r = stuff3::ReemplazaMarcas(
        "<DATABASE>|<DATE>|<NOW>|<DATE+YEAR>|<DATE-YEAR>|<date>", ahora, "erp");
    const QStringList partes = r.split('|');
    QCOMPARE(partes.at(0), QStringLiteral("ERP"));
    QCOMPARE(partes.at(5), QStringLiteral("<date>")); // letter case significant
    QVERIFY(s.Ejecutar(s.AdaptarDDL("CREATE TABLE MARCAS (N {ENTERO}, F {FECHA})")));
    for (int i = 1; i <= 4; ++i)
        QVERIFY2(s.Ejecutar("INSERT INTO MARCAS (N, F) VALUES (?, '" + partes.at(i) + "')", { i }),
            qPrintable(partes.at(i)));
    const QDateTime esperadas[] = { QDateTime(QDate(2024, 2, 29), QTime(0, 0)), ahora,
        QDateTime(QDate(2025, 2, 28), QTime(0, 0)), QDateTime(QDate(2023, 2, 28), QTime(0, 0)) };
    auto rs = s.AbrirRecordset("SELECT F FROM MARCAS ORDER BY N");
    for (const QDateTime &esperada : esperadas) {
        QVERIFY(!rs.Eof());
        QCOMPARE(rs.Fecha("F"), esperada);
        rs.MoveNext();
    }
}

void TstStuff3::rutaVaciaNoHaceNada()
{
    prueba::AvisosGuionados avisos;
    bool acceso = false;
    QCOMPARE(stuff3::Ejecutar(QString(), nullptr, QString(), acceso), QString());
    QVERIFY(avisos.mostrados.isEmpty());
    QVERIFY(QDir(m_temporal->path()).entryList({ "Script*" }).isEmpty());
}

// Batches split at "GO" and "/" lines (blanks around allowed); comment lines
// are dropped; "go" in lower case and "GO;" are no separators.
// A views script whose confidentiality setting cannot be read is left
// unrun (not whole: the upgrade runs it again), rather than writing the
// accounts' view open to every user; Retry reads it and runs it.
void TstStuff3::confidencialidadIlegible()
{
    QFETCH(QString, motor);
    QFETCH(int, respuesta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = abre(b);
    QVERIFY(s.Conectado());
    ModGlobal::GrabaDfg(QStringLiteral("SS_Confidencialidad"), QStringLiteral("SI"));
    const QString ruta = m_dir.filePath(QStringLiteral("VISTAS_PRUEBA.sql"));
    {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("CREATE TABLE T_VISTAS (A {ENTERO})\r\n");
    }
    prueba::AvisosGuionados avisos;
    avisos.respuestas << respuesta;
    bool acceso = true;
    bool completo = true;
    {
        prueba::FallaDeSentencia falla(QRegularExpression(QStringLiteral("\\bWHERE CLAVE = \\?")));
        stuff3::Ejecutar(ruta, nullptr, QString(), acceso, false, nullptr, &completo);
        QVERIFY(falla.Fin().fallo);
    }
    QCOMPARE(avisos.mostrados.size(), 1);
    const bool corrido = respuesta == tarvisol::vb::vbRetry;
    QCOMPARE(completo, corrido);
    s.Errors().Clear();
    QCOMPARE(s.ExisteTabla(QStringLiteral("T_VISTAS")), corrido);
}

void TstStuff3::separadoresYComentarios()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = abre(b);
    QVERIFY(s.Conectado());
    const QString ruta = escribe(
        "\xEF\xBB\xBF-- a comment line\r\n"
        "CREATE TABLE T1 (A {ENTERO})\r\n"
        "  GO  \r\n"
        "\r\n"
        "INSERT INTO T1 (A) VALUES (1) -- a comment after code stays\n"
        "/\n"
        "   -- another comment\n"
        "INSERT INTO T1 (A) VALUES (2)\n"
        "GO\n"
        "GO\n"
        "INSERT INTO T1 (A) VALUES (3)\n"
        "go\n"
        "GO\n"
        "INSERT INTO T1 (A) VALUES (4)\n");
    bool acceso = false;
    const QString resultado = stuff3::Ejecutar(ruta, nullptr, QString(), acceso);
    QVERIFY(!resultado.isEmpty());
    QCOMPARE(s.BuscaValor("T1", 1, "A", "A"), QStringLiteral("1"));
    QCOMPARE(s.BuscaValor("T1", 2, "A", "A"), QStringLiteral("2"));
    QCOMPARE(s.BuscaValor("T1", 3, "A", "A"), QString()); // "go" spoiled its batch
    QCOMPARE(s.BuscaValor("T1", 4, "A", "A"), QStringLiteral("4"));
    QFile f(resultado);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    QVERIFY2(texto.count("  Error 102 ") == 1, qPrintable(texto));
    QVERIFY(texto.contains("INSERT INTO T1 (A) VALUES (3)\r\ngo\r\n\r\n"));
    QVERIFY(texto.startsWith(QString(112, '*') + "\r\n"));
}

// A batch that needs an object made by a later batch runs in the next cycle;
// "drop " batches are not sent again; nothing is logged for the missing object.
void TstStuff3::reintentaMientrasFaltaUnObjeto()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = abre(b);
    const QString ruta = escribe(
        "CREATE TABLE CICLOS (N {ENTERO})\nGO\n"
        "INSERT INTO CICLOS (N) SELECT 5 FROM T2\nGO\n"
        "CREATE TABLE T2 (A {ENTERO}); INSERT INTO T2 (A) VALUES (1)\nGO\n"
        "INSERT INTO CICLOS (N) VALUES (1)\nGO\n"
        "INSERT INTO CICLOS (N) VALUES (3) -- drop \nGO\n"
        "INSERT INTO CICLOS (N) VALUES (2) -- FMT_ESTADISTICAFH\n");
    prueba::AvisosGuionados avisos;
    ModGlobal::ParametroAdicional.clear();
    bool acceso = false;
    const QString resultado = stuff3::Ejecutar(ruta, nullptr, QString(), acceso);
    auto cuenta = [&](int n) {
        return s.AbrirRecordset("SELECT COUNT(*) FROM CICLOS WHERE N = ?", { n }).Valor(0).toInt();
    };
    QCOMPARE(cuenta(5), 1);
    QCOMPARE(cuenta(1), 2);
    QCOMPARE(cuenta(3), 1);
    QCOMPARE(cuenta(2), 1);
    QCOMPARE(s.AbrirRecordset("SELECT COUNT(*) FROM T2").Valor(0).toInt(), 1);
    QVERIFY(avisos.mostrados.isEmpty());
    QCOMPARE(QFileInfo(resultado).size(), 0);
}

// A batch failing with another error is logged once per cycle it is sent,
// the run goes on, and the operator is told unless the run is automatic.
void TstStuff3::loteFallidoQuedaEnElResultado_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("fechaCorta");
    for (const QString &motor : prueba::motores()) {
        QTest::addRow("%s, dd/MM/yyyy", qPrintable(motor)) << motor << "dd/MM/yyyy";
        QTest::addRow("%s, d/M/yy", qPrintable(motor)) << motor << "d/M/yy";
    }
}

// A batch failing with another error is logged once per cycle it is sent,
// under the day written in the workstation's short date, the run goes on,
// and the operator is told unless the run is automatic.
void TstStuff3::loteFallidoQuedaEnElResultado()
{
    QFETCH(QString, motor);
    QFETCH(QString, fechaCorta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = abre(b);
    ModGlobal::FormatoFechaSistema = fechaCorta;
    // With the year's four digits, also where the short date has two.
    const auto dia = [&fechaCorta](const QDate &d) {
        return d.toString(fechaCorta == QLatin1String("d/M/yy") ? QStringLiteral("d/M/yyyy")
                                                                 : QStringLiteral("dd/MM/yyyy"));
    };
    const QDate antes = QDate::currentDate();
    const QString ruta = escribe("CREATE TABLE T1 (A {ENTERO})\nGO\n"
                                 "INSERT INTO T1 (A) SELECT A FROM T2\nGO\n"
                                 "SELEC nada\nGO\n"
                                 "CREATE TABLE T2 (A {ENTERO})\n");
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = tarvisol::vb::vbOK;
    bool acceso = false;
    QString resultado = stuff3::Ejecutar(ruta, nullptr, QString(), acceso);
    QVERIFY(s.ExisteTabla("T2"));
    QFile f(resultado);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    QVERIFY2(texto.count("  Error 102 ") == 2, qPrintable(texto));
    QCOMPARE(texto.count("SELEC nada\r\n\r\n"), 2);
    // Each error's second line: the day, " - " and the time.
    const QString asteriscos(112, QLatin1Char('*'));
    const QString linea = texto.section(QStringLiteral("\r\n"), 1, 1);
    const QRegularExpression hora(QStringLiteral(" - \\d{2}:\\d{2}:\\d{2}$"));
    QVERIFY2(
        texto.startsWith(asteriscos + "\r\n") && hora.match(linea).hasMatch(), qPrintable(linea));
    const QString escrito = linea.left(linea.indexOf(QStringLiteral(" - ")));
    QVERIFY2(escrito == dia(antes) || escrito == dia(QDate::currentDate()), qPrintable(linea));
    QVERIFY(avisos.mostrados.isEmpty()); // "Automatica"

    ModGlobal::ParametroAdicional = QStringLiteral("automatica");
    const QString otra = escribe("SELEC nada\n");
    resultado = stuff3::Ejecutar(otra, nullptr, QString(), acceso);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.at(0).texto,
             QStringLiteral("Se detectaron errores, consulte el archivo ") + resultado);
}

void TstStuff3::objetoQueSiempreFaltaNoSeRegistra()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = abre(b);
    QVERIFY(s.Ejecutar("CREATE TABLE CICLOS (N INTEGER)"));
    const QString ruta = escribe("INSERT INTO CICLOS (N) VALUES (1)\nGO\nSELECT * FROM NO_ESTA\n");
    bool acceso = false;
    const QString resultado = stuff3::Ejecutar(ruta, nullptr, QString(), acceso);
    QCOMPARE(s.AbrirRecordset("SELECT COUNT(*) FROM CICLOS").Valor(0).toInt(), 20);
    QVERIFY(!QFileInfo::exists(resultado)); // nothing logged: no file left behind
}

void TstStuff3::codigoDeAcceso_data()
{
    QTest::addColumn<QString>("linea");
    QTest::addColumn<bool>("concedido");
    QTest::addColumn<QString>("respuesta");
    QTest::addColumn<bool>("pregunta");
    QTest::addColumn<bool>("enviado");
    QTest::newRow("capitals, wrong code") << "DROP TABLE X" << false << "mork@" << true << false;
    QTest::newRow("lower case, wrong code") << "drop table x" << false << "" << true << false;
    QTest::newRow("lower case, right code") << "drop table x" << false << "MORK@" << true << true;
    QTest::newRow("capitals, right code") << "DROP TABLE x" << false << "MORK@" << true << true;
    QTest::newRow("access granted") << "DROP TABLE x" << true << "" << false << true;
}

// The code is asked for before any batch is sent; a wrong one sends nothing.
void TstStuff3::codigoDeAcceso()
{
    QFETCH(QString, linea);
    QFETCH(bool, concedido);
    QFETCH(QString, respuesta);
    QFETCH(bool, pregunta);
    QFETCH(bool, enviado);
    prueba::BaseDePrueba b("sqlite");
    REQUIERE_BASE(b);
    ClsBaseDatos &s = abre(b);
    QVERIFY(s.Ejecutar("CREATE TABLE X (A INTEGER)"));
    QVERIFY(s.Ejecutar("CREATE TABLE Y (A INTEGER)"));
    const QString ruta = escribe("INSERT INTO Y (A) VALUES (1)\nGO\n" + linea + "\n");
    prueba::AvisosGuionados avisos;
    avisos.textos.enqueue(respuesta);
    bool acceso = concedido;
    stuff3::Ejecutar(ruta, nullptr, QString(), acceso);
    QCOMPARE(!s.ExisteTabla("X"), enviado);
    QCOMPARE(s.BuscaValor("Y", 1, "A", "A").isEmpty(), !enviado);
    QCOMPARE(acceso, concedido || enviado);
    if (!pregunta) {
        QVERIFY(avisos.mostrados.isEmpty());
        return;
    }
    QVERIFY(!avisos.mostrados.isEmpty());
    QCOMPARE(avisos.mostrados.at(0).titulo, QStringLiteral("Atencion"));
    QCOMPARE(avisos.mostrados.at(0).texto,
             "Ingresa la Clave para permitir ejecutar este comando..\r\n" + linea);
    if (!enviado) {
        QCOMPARE(avisos.mostrados.size(), 2);
        QCOMPARE(avisos.mostrados.at(1).titulo, QStringLiteral("ATENCION!"));
        QVERIFY(avisos.mostrados.at(1).texto.endsWith("OPERACION ABORTADA!!!"));
    }
}

// The code comes from a configuration key when it is set.
void TstStuff3::codigoDeAccesoEsUnaClave()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = abre(b);
    QCOMPARE(stuff3::CodigoAcceso(), QStringLiteral("MORK@"));
    ModGlobal::GrabaDfg(stuff3::ClaveCodigoAcceso, "Otra#9");
    QVERIFY(s.Ejecutar("CREATE TABLE X (A INTEGER)"));
    const QString ruta = escribe("drop table x\n");
    prueba::AvisosGuionados avisos;
    avisos.textos << "MORK@" << "Otra#9";
    bool acceso = false;
    stuff3::Ejecutar(ruta, nullptr, QString(), acceso);
    QVERIFY(s.ExisteTabla("X"));
    stuff3::Ejecutar(ruta, nullptr, QString(), acceso);
    QVERIFY(!s.ExisteTabla("X"));
}

// A script that cannot be read goes to the error dialog; Retry reads again.
void TstStuff3::scriptInexistente()
{
    prueba::AvisosGuionados avisos;
    avisos.respuestas << tarvisol::vb::vbRetry << tarvisol::vb::vbIgnore;
    bool acceso = false;
    stuff3::Ejecutar(m_dir.filePath("no-esta.sql"), nullptr, QString(), acceso);
    QCOMPARE(avisos.mostrados.size(), 2);
    QVERIFY(avisos.mostrados.at(0).texto.contains("no-esta.sql"));
    QVERIFY(avisos.mostrados.at(0).titulo.contains("Ejecutar"));
}

// A results file the user may not make is told with the system's cause in
// Spanish, never its English words; Abort runs nothing.
void TstStuff3::resultadoQueNoSeCrea()
{
    const QString ruta = escribe(QStringLiteral("SELECT 1\n"));
    prueba::UsuarioAjeno otro(m_temporal->path());
    if (!otro.Activo())
        QSKIP("Solo como root: otro usuario no puede escribir en la carpeta temporal");
    prueba::AvisosGuionados avisos;
    avisos.respuestas << tarvisol::vb::vbAbort;
    bool acceso = false;
    QVERIFY(stuff3::Ejecutar(ruta, nullptr, QString(), acceso).isEmpty());
    otro.Termina();
    QCOMPARE(avisos.mostrados.size(), 1);
    const QString texto = avisos.mostrados.at(0).texto;
    QVERIFY2(texto.contains(QStringLiteral("No se puede escribir el archivo "))
            && texto.contains(QStringLiteral("permiso"))
            && !texto.contains(QStringLiteral("denied"), Qt::CaseInsensitive),
        qPrintable(texto));
}

void TstStuff3::resultadoConOtroEnSuNombre_data()
{
    QTest::addColumn<bool>("tuberia"); // else a file of another user's, open to all
    QTest::newRow("una tubería") << true;
    QTest::newRow("un archivo de otro usuario que todos pueden escribir") << false;
}

// What another user put in the shared temporary folder at the names the
// result file may take (a pipe, a file of his that anybody may write) is
// neither waited on nor written: the run writes its errors in a file of
// its own, readable by its owner only, and tells that file.
void TstStuff3::resultadoConOtroEnSuNombre()
{
    QFETCH(bool, tuberia);
    if (!tuberia && ::geteuid() != 0)
        QSKIP("another user's files are had only as root");
    prueba::BaseDePrueba b(QStringLiteral("sqlite"));
    REQUIERE_BASE(b);
    abre(b);
    const QString ruta = escribe(QStringLiteral("SELEC nada\n"));
    // At every name of the next two minutes. A pipe is held open for
    // reading, so that a run that opened it would write into it rather
    // than wait.
    QList<int> lectores;
    const auto cierra = qScopeGuard([&lectores] {
        for (const int fd : std::as_const(lectores))
            ::close(fd);
    });
    QStringList puestos;
    for (const QString &nombre : nombresDeResultado()) {
        const QByteArray c = QFile::encodeName(nombre);
        if (tuberia) {
            QVERIFY2(::mkfifo(c.constData(), 0666) == 0, strerrorname_np(errno));
            lectores << ::open(c.constData(), O_RDONLY | O_NONBLOCK);
            QVERIFY(lectores.last() >= 0);
        } else {
            QFile f(nombre);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            QCOMPARE(::chown(c.constData(), prueba::UsuarioAjeno::Uid, prueba::UsuarioAjeno::Uid),
                0);
            QCOMPARE(::chmod(c.constData(), 0666), 0);
        }
        puestos << nombre;
    }
    prueba::AvisosGuionados avisos;
    bool acceso = false;
    bool completo = true;
    const QString resultado
        = stuff3::Ejecutar(ruta, nullptr, QString(), acceso, false, nullptr, &completo);
    QVERIFY(!completo);
    QVERIFY2(!puestos.contains(resultado), qPrintable(resultado));
    QCOMPARE(QFileInfo(resultado).absolutePath(), QFileInfo(m_temporal->path()).absoluteFilePath());
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(resultado).constData(), &st), 0);
    QVERIFY(S_ISREG(st.st_mode));
    QCOMPARE(st.st_uid, ::geteuid());
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
    QFile f(resultado);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("SELEC nada"));
    // Nothing went into what was there.
    for (const int fd : std::as_const(lectores)) {
        char c;
        QCOMPARE(::read(fd, &c, 1), ssize_t(0));
    }
    for (const QString &p : std::as_const(puestos))
        QVERIFY(tuberia || QFileInfo(p).size() == 0);
}

// An empty file of this user's that stood at the result's name before the
// run (another run's of the same second, which may still write in it) is
// appended to, never removed by a run that logged nothing.
void TstStuff3::resultadoVacioAjenoAlaCorrida()
{
    prueba::BaseDePrueba b(QStringLiteral("sqlite"));
    REQUIERE_BASE(b);
    abre(b);
    const QString ruta = escribe(QStringLiteral("SELECT 1\n"));
    QStringList puestos;
    for (const QString &nombre : nombresDeResultado()) {
        QFile f(nombre);
        QVERIFY(f.open(QIODevice::WriteOnly));
        puestos << nombre;
    }
    prueba::AvisosGuionados avisos;
    bool acceso = false;
    bool completo = false;
    const QString resultado
        = stuff3::Ejecutar(ruta, nullptr, QString(), acceso, false, nullptr, &completo);
    QVERIFY(completo);
    QVERIFY2(puestos.contains(resultado), qPrintable(resultado));
    for (const QString &p : std::as_const(puestos))
        QVERIFY2(QFileInfo::exists(p), qPrintable(p));
}

// Direct mode joins a statement's lines without separators, starts a new
// statement at each "IF NOT EXISTS" line and drops "go" lines.
void TstStuff3::modoDirecto()
{
    prueba::BaseDePrueba b("sqlite");
    REQUIERE_BASE(b);
    ClsBaseDatos &s = abre(b);
    QVERIFY(s.Ejecutar("CREATE TABLE D1 (A INTEGER)"));
    const QString ruta = escribe("INSERT INTO D1 (A)\n VALUES (1)\ngo\n"
                                 "IF NOT EXISTS (SELECT 1) SELECT 2\n");
    prueba::AvisosGuionados avisos;
    bool acceso = false;
    stuff3::Ejecutar(ruta, nullptr, QString(), acceso, true);
    QCOMPARE(s.AbrirRecordset("SELECT COUNT(*) FROM D1").Valor(0).toInt(), 1);
    // The last statement's error: the error dialog, then its plain message.
    QCOMPARE(avisos.mostrados.size(), 2);
    QVERIFY(avisos.mostrados.at(0).titulo.contains("Ejecutar"));
    QVERIFY(!avisos.mostrados.at(1).texto.isEmpty());
}

void TstStuff3::modoDirectoSentenciaRechazada_data()
{
    using namespace tarvisol::vb;
    QTest::addColumn<QList<int>>("respuestas");
    QTest::addColumn<QStringList>("titulos");
    // Both statements fail; a title "!x" does not hold x (the plain message
    // at the end of the file).
    QTest::newRow("ignorar pregunta y sigue con la siguiente")
        << QList<int> { vbIgnore, vbNo, vbIgnore }
        << QStringList { "Ejecutar", "Atencion", "Ejecutar", "!Ejecutar" };
    QTest::newRow("abortar no manda nada más")
        << QList<int> { vbAbort } << QStringList { "Ejecutar" };
    QTest::newRow("reintentar la manda de nuevo")
        << QList<int> { vbRetry, vbAbort } << QStringList { "Ejecutar", "Ejecutar" };
}

// A statement the database rejects goes to the error dialog before the
// question whether to go on showing errors.
void TstStuff3::modoDirectoSentenciaRechazada()
{
    QFETCH(QList<int>, respuestas);
    QFETCH(QStringList, titulos);
    prueba::BaseDePrueba b("sqlite");
    REQUIERE_BASE(b);
    abre(b);
    const QString ruta = escribe("INSERT INTO NO_EXISTE (A) VALUES (1)\n"
                                 "IF NOT EXISTS (SELECT 1) SELECT 2\n");
    prueba::AvisosGuionados avisos;
    for (int r : respuestas)
        avisos.respuestas.enqueue(r);
    bool acceso = false;
    stuff3::Ejecutar(ruta, nullptr, QString(), acceso, true);
    QStringList vistos;
    for (const auto &m : avisos.mostrados)
        vistos << m.titulo;
    QCOMPARE(vistos.size(), titulos.size());
    for (int i = 0; i < titulos.size(); ++i) {
        if (titulos.at(i).startsWith('!'))
            QVERIFY2(!vistos.at(i).contains(titulos.at(i).mid(1)), qPrintable(vistos.at(i)));
        else
            QVERIFY2(vistos.at(i).contains(titulos.at(i)), qPrintable(vistos.at(i)));
    }
}

QTEST_MAIN(TstStuff3)
#include "tst_stuff3.moc"
