// The boxes of a notice on an account's equipment and of a memo's alarm,
// each text saved as the user saves it and read back from what was stored.

#include "Cajas.h"
#include "Ventanas.h"

#include "calendar/storage/FrmMemo_Aviso.h"
#include "notes/EditorNovedades.h"
#include "notes/FrmNovedades.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using tarvisol::db::Recordset;

namespace cadacaja {

namespace {

// An hours counter of an INTEGER column; a blank stores none.
const TablaLectura HorasEnteras = { { "1.000", "x", "1" }, { "1,000", "1", "x" },
    { "negativo", "-3", "-3" }, { "cero", "0", "0" }, { "vacío", "", "" },
    { "comienzo de 30", "3", "3" }, { "12, End y 45", "1245", "1245" } };
// A time of the day the notice is for: a blank is the day's start.
const TablaLectura HoraDelDia = { { "vacío", "00:00", "00:00" }, { "cero", "00:00", "00:00" },
    { "hora", "10:30", "10:30" }, { "comienzo de 30", "03:00", "03:00" } };
// A notice's text: it must be given.
const TablaLectura Detalle = [] {
    TablaLectura t = Texto;
    for (Lectura &l : t)
        if (qstrcmp(l.texto, "vacío") == 0)
            l.coma = l.punto = "x";
    return t;
}();

// A notice about account C0001 on its equipment EQ1, saved with F2 for
// every text; the window clears itself after a save and takes the other
// boxes' good values again before the next text.
void AbreNovedad(Contexto &x, const Camina &camina)
{
    tarvisol::db::ClsBaseDatos &s = x.s;
    // The account alerts the account's check reads, as the schema's upgrade
    // makes them.
    QVERIFY(s.Ejecutar(s.AdaptarDDL(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS MV_ALERTA (ID {ID}, CUENTA {TEXTO(15)} NOT NULL, "
        "ACTIVO {BIT} DEFAULT 1, Mensaje {MEMO}, FECHAHORA {FECHA}, USUARIO {TEXTO(50)})"))));
    for (const char *sql : {
             "INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista) VALUES ('C0001', "
             "'Cliente Uno', 'C')",
             "INSERT INTO V_MA_MANTENIMIENTOS (CODIGO, DESCRIPCION, CUENTA, HsActuales, "
             "HsSemanales, HsMantenimiento, HsMantenimientoEsp) VALUES ('EQ1', 'Compresor', "
             "'C0001', 100, 40, 250, 500)" })
        QVERIFY2(s.Ejecutar(QLatin1String(sql)), sql);
    tarvisol::notas::FrmNovedades v;
    v.CodigoMant = QStringLiteral("EQ1");
    v.show();
    v.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    const QString hoy = ModGlobal::TextoFechaCaja(QDate::currentDate());
    const QString ayer = ModGlobal::TextoFechaCaja(QDate::currentDate().addDays(-1));
    // Every box but the one walked holds a good value.
    const std::pair<const char *, QString> buenos[] = { { "Fecha", hoy },
        { "Hora", QStringLiteral("09:00") }, { "Cuenta", QStringLiteral("C0001") },
        { "IdTarea", QString() }, { "CodigoEstado", QString() },
        { "CodigoMant", QStringLiteral("EQ1") }, { "HsActuales", QStringLiteral("100") },
        { "HsMantenimiento", QStringLiteral("250") }, { "HsSemanales", QStringLiteral("40") },
        { "FhUltimoMantenimiento", ayer }, { "FhProximoMantenimiento", hoy },
        { "HsMantenimientoEsp", QStringLiteral("500") }, { "FhUltimoMantenimientoEsp", ayer },
        { "FhProximoMantenimientoEsp", hoy }, { "ConceptoNuevo", QStringLiteral("Volver") },
        { "FechaNueva", hoy }, { "HoraNueva", QStringLiteral("11:00") },
        { "Detalle", QStringLiteral("Revisión") } };
    const auto llena = [&v, &buenos](const QString &salvo) {
        for (const auto &[campo, valor] : buenos)
            if (salvo.compare(QLatin1String(campo), Qt::CaseInsensitive) != 0)
                v.PonTexto(QLatin1String(campo), valor);
    };
    // Each text's notice is the table's first row (the walk empties it after
    // each text); its follow-up, when one was stored, the second.
    const auto fila = [&s](const char *columnas, int n) {
        Recordset rs = s.AbrirRecordset(
            QStringLiteral("SELECT %1 FROM MV_AGENDANOVEDADES ORDER BY ID").arg(QLatin1String(columnas)));
        for (int i = 0; i < n && !rs.Eof(); ++i)
            rs.MoveNext();
        return rs;
    };
    const auto novedad = [fila](const char *columna) { return fila(columna, 0); };
    const auto equipo = [&s](const char *columna) {
        return s.AbrirRecordset(
            QStringLiteral("SELECT %1 FROM V_MA_MANTENIMIENTOS WHERE CODIGO = 'EQ1'")
                .arg(QLatin1String(columna)));
    };
    // What a refusal must leave as it was: the rows stored and the equipment.
    const auto guardado = [&s] {
        const Recordset n = s.AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM MV_AGENDANOVEDADES"));
        const Recordset e = s.AbrirRecordset(QStringLiteral(
            "SELECT HsActuales, HsMantenimiento, HsSemanales, HsMantenimientoEsp, "
            "FhUltimoMantenimiento, FhProximoMantenimiento, FhUltimoMantenimientoEsp, "
            "FhProximoMantenimientoEsp FROM V_MA_MANTENIMIENTOS WHERE CODIGO = 'EQ1'"));
        QStringList r { n.Texto(0) };
        for (int i = 0; i < e.FieldCount(); ++i)
            r << e.Texto(i);
        return r.join(QLatin1Char('|'));
    };
    Recorrido r;
    r.ventana = QStringLiteral("FrmNovedades");
    const auto caja = [&](const char *campo, const TablaLectura &tabla,
                          std::function<QString()> valor) {
        QWidget *w = v.Campo(QLatin1String(campo));
        QVERIFY2(w, campo);
        Caja c;
        c.nombre = w->objectName();
        c.widget = w;
        c.tabla = &tabla;
        const QString nombre = QLatin1String(campo);
        c.escribe = [&v, llena, w, nombre](const QString &texto, prueba::Tecleo modo) {
            if (!v.isVisible()) {
                v.show();
                v.activateWindow();
                (void)QTest::qWaitForWindowActive(&v);
            }
            llena(nombre);
            prueba::Escribe(w, texto, modo);
        };
        // Enter checks a line box; F2 saves the notice.
        c.confirma = [&x, &v, w] {
            if (qobject_cast<QLineEdit *>(w))
                QTest::keyClick(w, Qt::Key_Return);
            if (x.avisos.mostrados.isEmpty())
                QTest::keyClick(&v, Qt::Key_F2);
        };
        c.guardado = guardado;
        c.valor = std::move(valor);
        // Each text's notice alone in the table, so that what is read back
        // is its own.
        c.repone = [&x] { (void)x.s.Ejecutar(QStringLiteral("DELETE FROM MV_AGENDANOVEDADES")); };
        r.cajas.push_back(c);
    };
    caja("Fecha", FechaRequerida, [novedad] { return DiaISO(novedad("FECHAHORA").Fecha(QStringLiteral("FECHAHORA"))); });
    caja("Hora", HoraDelDia, [novedad] {
        const QDateTime d = novedad("FECHAHORA").Fecha(QStringLiteral("FECHAHORA"));
        return d.isValid() ? d.time().toString(QStringLiteral("HH:mm")) : QStringLiteral("(sin hora)");
    });
    for (const char *campo : { "Cuenta", "IdTarea", "CodigoEstado", "CodigoMant" })
        caja(campo, Codigo, [novedad, campo] { return novedad(campo).Texto(0).trimmed(); });
    caja("HsActuales", HorasEnteras, [equipo] { return equipo("HsActuales").Texto(0); });
    for (const char *campo : { "HsMantenimiento", "HsSemanales", "HsMantenimientoEsp" })
        caja(campo, Real, [equipo, campo] { return equipo(campo).Texto(0); });
    for (const char *campo : { "FhUltimoMantenimiento", "FhProximoMantenimiento",
             "FhUltimoMantenimientoEsp", "FhProximoMantenimientoEsp" })
        caja(campo, FechaFiltro, [equipo, campo] {
            const QDateTime d = equipo(campo).Fecha(QLatin1String(campo));
            return d.isValid() ? DiaISO(d) : QString();
        });
    // The follow-up: its concept is its text, on its day and time.
    const auto seguimiento = [fila]() { return fila("DETALLE, FECHAHORA", 1); };
    caja("ConceptoNuevo", Texto, [seguimiento] { return seguimiento().Texto(0); });
    caja("FechaNueva", FechaFiltro, [seguimiento] {
        const Recordset rs = seguimiento();
        return rs.Eof() ? QString() : DiaISO(rs.Fecha(QStringLiteral("FECHAHORA")));
    });
    caja("HoraNueva", HoraDelDia, [seguimiento] {
        const QDateTime d = seguimiento().Fecha(QStringLiteral("FECHAHORA"));
        return d.isValid() ? d.time().toString(QStringLiteral("HH:mm")) : QStringLiteral("(sin hora)");
    });
    caja("Detalle", Detalle, [novedad] { return novedad("DETALLE").Texto(0); });
    camina(r);
}

} // namespace

void AbreNotas(Contexto &x, const Camina &camina)
{
    AbreNovedad(x, camina);
}

} // namespace cadacaja
