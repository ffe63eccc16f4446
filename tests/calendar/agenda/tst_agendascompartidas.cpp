/*
 * Runs the sharing of agendas between users against the database engines the test support lists:
 * which agendas a chooser entry stands for, what the calendar then shows, and how permissions are
 * rewritten. The database tests open the process session on a fresh database as USR1, insert
 * owner-to-viewer rows and compare what the agenda functions return or leave in
 * MV_AGENDASCOMPARTIDAS. Dialogs are never answered by hand: a callback stands in for the user
 * chooser, and scripted notices record the error messages. Session state is global to the process,
 * so it is reset before and after each test row. The window, title and tooltip tests at the end
 * need no database.
 */
#include "calendar/agenda/AgendasCompartidas.h"
#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/agenda/FrmCompartirAgenda.h"
#include "calendar/storage/providerSQLServer.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace tarvisol;
using db::ClsBaseDatos;

namespace {

// Owner -> user who may see the owner's agenda.
using Permisos = QList<QPair<QString, QString>>;

// Adds the rows in the order given and stops at the first insert that fails. No transaction is
// opened here, so rows inserted before the failure stay. Bound values let a name such as O'BRIEN
// go in without escaping its quote.
bool Comparte(ClsBaseDatos &s, const Permisos &permisos)
{
    for (const auto &p : permisos)
        if (!s.Ejecutar(QStringLiteral("INSERT INTO MV_AGENDASCOMPARTIDAS (USUARIO, "
                                       "USUARIOCOMPARTIDO) VALUES (?, ?)"),
                { p.first, p.second }))
            return false;
    return true;
}

// Reads the whole table, whoever the owner is, so a comparison also notices rows of other users
// that should not have been touched. The ORDER BY makes the result independent of insertion order;
// expected lists must therefore be written sorted by owner, then viewer.
Permisos Filas(ClsBaseDatos &s)
{
    Permisos r;
    auto rs = s.AbrirRecordset(QStringLiteral("SELECT USUARIO, USUARIOCOMPARTIDO FROM "
                                              "MV_AGENDASCOMPARTIDAS "
                                              "ORDER BY USUARIO, USUARIOCOMPARTIDO"));
    for (; !rs.Eof(); rs.MoveNext())
        r.append({ rs.Texto(QStringLiteral("USUARIO")),
            rs.Texto(QStringLiteral("USUARIOCOMPARTIDO")) });
    return r;
}

// Works on its own copy, so the caller's list keeps its order. Duplicates are kept: an agenda
// returned twice makes a comparison with the expected list fail.
QStringList Ordenada(QStringList l)
{
    l.sort(Qt::CaseInsensitive);
    return l;
}

QStringList Entradas(const QComboBox &c)
{
    QStringList r;
    for (int i = 0; i < c.count(); ++i)
        r << c.itemText(i);
    return r;
}

} // namespace

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once per row,
// with init() and cleanup() around each row. Renaming one of the pair without the other breaks
// that link.
class tst_AgendasCompartidas : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at separate test locations, so the user's own settings are
    // neither read nor overwritten.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        // A session left by the previous row would otherwise still be reachable through
        // ModGlobal::BaseDatos().
        ModGlobal::ReiniciaProceso();
        ClsBaseDatos::setCarpetaDatos(m_datos.path());
    }
    // Qt Test also calls this after a row that failed halfway, so a broken test does not hand its
    // session to the next one.
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void filtro_data();
    void filtro();
    void calendarioMuestraLasAgendasElegidas_data() { prueba::motores_data(); }
    void calendarioMuestraLasAgendasElegidas();
    void compartir_data() { prueba::motores_data(); }
    void compartir();
    void usuariosIlegibles_data() { prueba::motores_data(); }
    void usuariosIlegibles();
    void errorDeshaceYAvisa_data() { prueba::motores_data(); }
    void errorDeshaceYAvisa();
    void permisosIlegibles_data() { prueba::motores_data(); }
    void permisosIlegibles();
    void ventanaDeUsuarios();
    void titulo_data();
    void titulo();
    void toolTips();

private:
    // Opens the process session on a new database with the session user USR1.
    bool AbreSesion(prueba::BaseDePrueba &b)
    {
        // IniciaSesion needs this as an output argument; the tests do not use its value.
        QString conexion;
        if (!ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3))
            return false;
        // Set once the session is open, so the tests run under the name their permission rows use,
        // whatever user the login left.
        ModGlobal::UsuarioSesion = QStringLiteral("USR1");
        return true;
    }

    // Lives as long as the test object, so the rows share one data folder, which is deleted at the
    // end.
    QTemporaryDir m_datos;
};

void tst_AgendasCompartidas::filtro_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("posicion");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QStringList>("esperado");
    // One choice in the agenda list: posicion is the entry's index (0 group, 1 personal, 2 all,
    // from 3 on a shared agenda, -1 none), texto its caption and usuario the session user.
    struct Caso
    {
        const char *nombre;
        int posicion;
        const char *texto;
        const char *usuario;
        QStringList esperado;
    };
    const Caso casos[] = {
        { "grupal", 0, "Agenda Grupal", "USR1", { "QUILLON" } },
        { "personal", 1, "Agenda Personal", "USR1", { "USR1" } },
        // Only the personal entry falls back to the database user.
        { "personal sin usuario", 1, "Agenda Personal", "  ", { "BASEUSR" } },
        { "todos con permisos", 2, "Todos", "USR1", { "USR2", "USR3", "USR1", "QUILLON" } },
        { "todos sin permisos", 2, "Todos", "USR9", { "USR9", "QUILLON" } },
        { "todos sin usuario", 2, "Todos", "", { "", "QUILLON" } },
        { "agenda compartida", 3, "USR2", "USR1", { "USR2" } },
        // A user called "todos" is taken for the whole choice.
        { "usuario llamado todos", 4, "todos", "USR1", { "USR2", "USR3", "USR1", "QUILLON" } },
        { "nombre con comilla", 5, "O'BRIEN", "USR1", { "O'BRIEN" } },
        { "sin entrada", -1, "", "USR1", { "" } },
    };
    // Engines and cases are crossed here because a row needs both; the tests that vary only by
    // engine use prueba::motores_data() instead.
    for (const QString &motor : prueba::motores())
        for (const Caso &c : casos)
            QTest::addRow("%s %s", qPrintable(motor), c.nombre)
                << motor << c.posicion << QString::fromUtf8(c.texto)
                << QString::fromUtf8(c.usuario) << c.esperado;
}

void tst_AgendasCompartidas::filtro()
{
    QFETCH(QString, motor);
    QFETCH(int, posicion);
    QFETCH(QString, texto);
    QFETCH(QString, usuario);
    QFETCH(QStringList, esperado);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(AbreSesion(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(Comparte(s, { { "USR2", "USR1" }, { "USR3", "USR1" }, { "USR1", "USR4" } }));
    // Both sides are sorted because the order in which the agendas come back is not part of what
    // is checked.
    QCOMPARE(Ordenada(agenda::FiltrarAgenda(s, posicion, texto, usuario,
                 QStringLiteral("BASEUSR"))),
        Ordenada(esperado));
}

// The calendar shows the events of the agendas of the entry chosen when the
// storage was opened, and only those.
void tst_AgendasCompartidas::calendarioMuestraLasAgendasElegidas()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(AbreSesion(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Only the first two rows share something with USR1. The third gives USR1's agenda away and
    // the fourth concerns two other users, so neither USR3 nor USR4 may turn up below.
    QVERIFY(Comparte(s, { { "USR2", "USR1" }, { "O'BRIEN", "USR1" }, { "USR1", "USR3" },
                          { "USR4", "USR5" } }));

    calendar::CalendarControl control;
    // The day comes from the control itself, so the events inserted next fall inside the range it
    // loads.
    const QDate dia = control.DaysShown().value(0);
    QVERIFY(dia.isValid());
    // The subject repeats the agenda name, so the subjects shown tell directly which agendas
    // passed the filter.
    for (const char *agenda : { "USR1", "USR2", "USR3", "USR4", "QUILLON", "O'BRIEN" })
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO CalendarEvents (Subject, StartDateTime, "
                                          "EndDateTime, NombreAgenda) VALUES (?, ?, ?, ?)"),
            { QString::fromLatin1(agenda), QDateTime(dia, QTime(9, 0)),
                QDateTime(dia, QTime(10, 0)), QString::fromLatin1(agenda) }));

    // The control and this combo box are declared before cal, which is given their addresses; cal
    // is therefore destroyed first.
    QComboBox cbo;
    agenda::CalendarioAgenda cal;
    cal.setControl(&control);
    cal.setCboAgendas(&cbo);
    // Filling the list reloads the day agenda once, for the personal agenda.
    QSignalSpy elegidas(&cbo, &QComboBox::currentIndexChanged);
    // The three fixed entries come first, then the owners who share with the user, in order of
    // name. Index 1, the personal agenda, ends up selected.
    cal.CargarAgendas(&cbo, ModGlobal::UsuarioSesion);
    QCOMPARE(Entradas(cbo),
        QStringList({ "Agenda Grupal", "Agenda Personal", "Todos", "O'BRIEN", "USR2" }));
    QCOMPARE(cbo.currentIndex(), 1);
    // QComboBox selects index 0 by itself when the first item enters an empty box. A count of one
    // means that this intermediate change does not reach the listeners, only the final selection
    // of index 1.
    QCOMPARE(elegidas.count(), 1);
    QCOMPARE(elegidas.at(0).at(0).toInt(), 1);

    // Reads the events already loaded, without a Reload, so the loop below also checks that
    // OpenProvider loads them on its own.
    const auto muestra = [&] {
        QStringList r;
        for (const calendar::CalendarEvent &e : control.Events())
            r << e.Subject;
        return Ordenada(r);
    };
    const QString conexion = QStringLiteral("Provider=Custom;DSN=tarvisol");
    const QList<QPair<int, QStringList>> casos = {
        { 1, { "USR1" } },
        { 0, { "QUILLON" } },
        { 2, { "O'BRIEN", "QUILLON", "USR1", "USR2" } },
        { 3, { "O'BRIEN" } },
        { 4, { "USR2" } },
    };
    // The index must be set before OpenProvider, because the filter is taken from the chosen entry
    // at that moment. Position 2, for example, yields USR1's own events, QUILLON and the two
    // owners O'BRIEN and USR2.
    for (const auto &[posicion, esperado] : casos) {
        cbo.setCurrentIndex(posicion);
        QVERIFY(cal.OpenProvider(4, conexion));
        QCOMPARE(muestra(), Ordenada(esperado));
    }
    // Choosing another entry alone leaves the calendar as it was opened.
    cbo.setCurrentIndex(0);
    // The reload asks the storage again. The loop ended on position 4, so USR2 must remain
    // although the box now stands on the group agenda: the filter belongs to the opened provider,
    // not to the box.
    control.Reload();
    QCOMPARE(muestra(), QStringList({ "USR2" }));
    QCOMPARE(cal.Proveedor()->FiltroAgenda, QStringList({ "USR2" }));
}

void tst_AgendasCompartidas::compartir()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(AbreSesion(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // USR2 has a row for two programs; GRUPO is a group.
    QVERIFY(s.Ejecutar(QStringLiteral(
        "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO) VALUES ('USR3', 'A', 0), "
        "('USR1', 'A', 0), ('USR2', 'A', 0), ('USR2', 'B', 0), ('GRUPO', 'A', 1)")));
    // The second row belongs to USR4 and serves as a witness: saving USR1's choice must leave it
    // alone.
    QVERIFY(Comparte(s, { { "USR1", "USR3" }, { "USR4", "USR1" } }));

    // The callback below captures these by reference, so assigning respuesta changes what the next
    // call answers. An unset value means cancelled, while a set but empty list means that nobody
    // was chosen.
    QStringList candidatos, actuales;
    std::optional<QStringList> respuesta;
    const agenda::EligeUsuarios elige = [&](const QStringList &c, const QStringList &a) {
        candidatos = c;
        actuales = a;
        return respuesta;
    };

    // Cancelled: nothing changes.
    QVERIFY(!agenda::CompartirAgenda(s, QStringLiteral("USR1"), elige));
    // The session user is not offered to himself, USR2 appears once despite his two rows, and the
    // group is left out.
    QCOMPARE(candidatos, QStringList({ "USR2", "USR3" }));
    QCOMPARE(actuales, QStringList({ "USR3" }));
    const Permisos antes = { { "USR1", "USR3" }, { "USR4", "USR1" } };
    QCOMPARE(Filas(s), antes);

    // The choice replaces the session user's rows only; twice is the same.
    respuesta = QStringList({ "USR2", "USR3" });
    const Permisos elegidos = { { "USR1", "USR2" }, { "USR1", "USR3" }, { "USR4", "USR1" } };
    // The second pass saves a choice that is already stored, which must neither fail nor duplicate
    // rows.
    for (int vez = 0; vez < 2; ++vez) {
        QVERIFY(agenda::CompartirAgenda(s, QStringLiteral("USR1"), elige));
        QCOMPARE(Filas(s), elegidos);
    }
    // These were captured in the second pass, so they show that the chooser starts from what the
    // first pass wrote.
    QCOMPARE(actuales, QStringList({ "USR2", "USR3" }));

    // USR2's chooser now offers USR1's agenda.
    QComboBox cbo;
    agenda::CalendarioAgenda::CargarAgendas(&cbo, QStringLiteral("USR2"));
    QCOMPARE(Entradas(cbo), QStringList({ "Agenda Grupal", "Agenda Personal", "Todos", "USR1" }));
    QCOMPARE(agenda::FiltrarAgenda(s, 3, cbo.itemText(3), QStringLiteral("USR2"), QString()),
        QStringList({ "USR1" }));

    // Choosing nobody removes every permission of the session user.
    respuesta = QStringList();
    // An empty choice still counts as carried out and returns true, unlike the cancelled call
    // above.
    QVERIFY(agenda::CompartirAgenda(s, QStringLiteral("USR1"), elige));
    QCOMPARE(Filas(s), Permisos({ { "USR4", "USR1" } }));
    agenda::CalendarioAgenda::CargarAgendas(&cbo, QStringLiteral("USR2"));
    // Loading the same box again replaces its entries: the four from before shrink to the three
    // fixed ones.
    QCOMPARE(cbo.count(), 3);
}

// Users that cannot be read end the command before its window (an OK on a
// window offering nobody would erase the permissions), told in the error
// dialog.
void tst_AgendasCompartidas::usuariosIlegibles()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(AbreSesion(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(Comparte(s, { { "USR1", "USR3" }, { "USR4", "USR1" } }));
    // Only the users become unreadable; the permissions table stays intact, so its rows can still
    // be compared afterwards.
    QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE TA_USUARIOS RENAME TO TA_USUARIOS_FUERA")));

    prueba::AvisosGuionados avisos;
    bool mostrada = false;
    // If it were called, this would answer with an empty choice, the very reply that wipes the
    // user's permissions.
    const agenda::EligeUsuarios elige = [&](const QStringList &, const QStringList &) {
        mostrada = true;
        return std::optional<QStringList>(QStringList());
    };
    QVERIFY(!agenda::CompartirAgenda(s, QStringLiteral("USR1"), elige));
    QVERIFY(!mostrada);
    QCOMPARE(Filas(s), Permisos({ { "USR1", "USR3" }, { "USR4", "USR1" } }));
    QCOMPARE(avisos.mostrados.size(), 1);
    // The low four bits of a message box style hold the button set; the mask drops the icon and
    // default-button bits before comparing.
    QCOMPARE(avisos.mostrados.first().botones & 0xF, int(tarvisol::vb::vbAbortRetryIgnore));
    QVERIFY(!s.EnTransaccion());
}

// A failing statement leaves the old permissions and tells why.
void tst_AgendasCompartidas::errorDeshaceYAvisa()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(AbreSesion(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(s.Ejecutar(QStringLiteral("DROP TABLE MV_AGENDASCOMPARTIDAS")));
    // The table is rebuilt with a CHECK that refuses one name, which gives a failure in the middle
    // of a save on demand. AdaptarDDL turns the parts in braces into the engine's own types.
    QVERIFY(s.Ejecutar(s.AdaptarDDL(QStringLiteral(
        "CREATE TABLE MV_AGENDASCOMPARTIDAS (ID {ID}, USUARIO {TEXTO(50)} NOT NULL, "
        "USUARIOCOMPARTIDO {TEXTO(50)} NOT NULL CHECK (USUARIOCOMPARTIDO <> 'PROHIBIDO'))"))));
    QVERIFY(Comparte(s, { { "USR1", "USR3" } }));

    prueba::AvisosGuionados avisos;
    // The acceptable name comes first, so the refusal arrives with the save already under way.
    // Afterwards USR3 must be there and USR2 must not, which holds only if the whole save is
    // undone.
    QVERIFY(!agenda::GrabaAgendasCompartidas(s, QStringLiteral("USR1"),
        { QStringLiteral("USR2"), QStringLiteral("PROHIBIDO") }));
    QCOMPARE(Filas(s), Permisos({ { "USR1", "USR3" } }));
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.at(0).titulo, QStringLiteral("Atención"));
    QVERIFY(avisos.mostrados.at(0).botones & vb::vbCritical);
    QVERIFY(!avisos.mostrados.at(0).texto.isEmpty());
    // A transaction left open would draw later statements of the shared session into it.
    QVERIFY(!s.EnTransaccion());
}

// Permissions that cannot be read are told, and "Todos" still shows the own
// and the group agenda, never every agenda.
void tst_AgendasCompartidas::permisosIlegibles()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(AbreSesion(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Dropping the table makes any read of the permissions fail, while the own and group agendas
    // can still be worked out without it.
    QVERIFY(s.Ejecutar(QStringLiteral("DROP TABLE MV_AGENDASCOMPARTIDAS")));
    prueba::AvisosGuionados avisos;
    QCOMPARE(agenda::FiltrarAgenda(s, agenda::EntradaTodos, QStringLiteral("Todos"),
                 QStringLiteral("USR1"), QStringLiteral("BASEUSR")),
        (QStringList { "USR1", "QUILLON" }));
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.first().texto.startsWith(
        QStringLiteral("No se pudieron leer las agendas compartidas")));
    // The fixed entries never read them.
    QCOMPARE(agenda::FiltrarAgenda(s, agenda::EntradaPersonal, QStringLiteral("Agenda Personal"),
                 QStringLiteral("USR1"), QStringLiteral("BASEUSR")),
        QStringList { "USR1" });
    // The list of notices is cumulative, so a size still at one means that this second call
    // reported nothing.
    QCOMPARE(avisos.mostrados.size(), 1);
}

void tst_AgendasCompartidas::ventanaDeUsuarios()
{
    // The current user is given in lower case on purpose: he must match the candidate BETO without
    // regard to case, and the result uses the candidate's spelling.
    agenda::FrmCompartirAgenda w({ "ANA", "BETO", "CARLA" }, { "beto" });
    QCOMPARE(w.Seleccionados(), QStringList({ "BETO" }));
    auto *lista = w.findChild<QListWidget *>(QStringLiteral("LstUsuarios"));
    QVERIFY(lista);
    QCOMPARE(lista->count(), 3);
    lista->item(2)->setCheckState(Qt::Checked);
    // Marca reports whether the name is in the list, so an unknown one gives false and changes
    // nothing. With CARLA ticked through the item and BETO unticked here, only CARLA remains.
    QVERIFY(w.Marca(QStringLiteral("BETO"), false));
    QVERIFY(!w.Marca(QStringLiteral("NADIE"), true));
    QCOMPARE(w.Seleccionados(), QStringList({ "CARLA" }));

    // The modal chooser: OK gives the ticks, Cancel gives nothing.
    const auto pulsa = [](QDialogButtonBox::StandardButton boton) {
        // The zero timer fires once an event loop runs, which is inside the modal window, so pulsa
        // must be called before elige blocks. The button is captured by value because pulsa has
        // returned by then.
        QTimer::singleShot(0, [boton] {
            auto *v = qobject_cast<agenda::FrmCompartirAgenda *>(
                QApplication::activeModalWidget());
            QVERIFY(v);
            // ANA is ticked before either button is pressed, so the Cancel case shows that a
            // changed selection is thrown away.
            v->Marca(QStringLiteral("ANA"), true);
            v->findChild<QDialogButtonBox *>(QStringLiteral("Botones"))->button(boton)->click();
        });
    };
    const agenda::EligeUsuarios elige = agenda::FrmCompartirAgenda::Elector(nullptr);
    pulsa(QDialogButtonBox::Ok);
    QCOMPARE(elige({ "ANA", "BETO" }, { "BETO" }), std::optional(QStringList({ "ANA", "BETO" })));
    pulsa(QDialogButtonBox::Cancel);
    QVERIFY(!elige({ "ANA", "BETO" }, { "BETO" }).has_value());
}

void tst_AgendasCompartidas::titulo_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("esperado");
    // The personal entry is replaced by the database user, matched without regard to case. Other
    // captions are appended whole, which is why the group entry reads "Agenda de Agenda Grupal".
    QTest::newRow("personal") << "Agenda Personal" << "Agenda de BASEUSR";
    QTest::newRow("personal en minusculas") << "agenda personal" << "Agenda de BASEUSR";
    QTest::newRow("grupal") << "Agenda Grupal" << "Agenda de Agenda Grupal";
    QTest::newRow("compartida") << "USR2" << "Agenda de USR2";
}

void tst_AgendasCompartidas::titulo()
{
    QFETCH(QString, entrada);
    QFETCH(QString, esperado);
    QCOMPARE(agenda::CalendarioAgenda::TituloAgenda(entrada, QStringLiteral("BASEUSR")), esperado);
}

void tst_AgendasCompartidas::toolTips()
{
    calendar::CalendarControl control;
    agenda::CalendarioAgenda cal;
    cal.setControl(&control);
    QCOMPARE(cal.ToolTips_Mode(), 0);
    // The mode switches the tips on and off and leaves the view settings'
    // "new tooltip" box alone.
    calendar::CalendarViewOptions o = control.ViewOptions();
    // Turned off beforehand, so a mode that wrongly switched this option on would show in the
    // loop.
    o.TooltipEnabled = false;
    control.SetViewOptions(o);
    // Modes 0 and 1 show tips and 2 hides them; only mode 1 uses the calendar's own. Starting and
    // ending on 2 covers switching off both from the initial mode and after the tips were turned
    // back on.
    for (const int modo : { 2, 1, 0, 2 }) {
        cal.setToolTips_Mode(modo);
        QCOMPARE(cal.ToolTips_Mode(), modo);
        QCOMPARE(control.ToolTipsEnabled(), modo < 2);
        QVERIFY(!control.ViewOptions().TooltipEnabled);
        QCOMPARE(cal.ToolTipsPropios(), modo == 1);
    }
}

// Supplies main() with the application object that the widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_AgendasCompartidas)
#include "tst_agendascompartidas.moc"
