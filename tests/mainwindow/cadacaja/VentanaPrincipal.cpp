// The main window's boxes: the orders, requests, day notes and notices
// tabs, and the tasks tab with its task panel.

#include "Cajas.h"
#include "Ventanas.h"

#include "mainwindow/frmMain.h"
#include "notes/EditorNovedades.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "shared/FhOcx.h"
#include "tasks/editor/Duraciones.h"
#include "tasks/editor/FrmCargaTareas.h"
#include "workorders/lists/ListaOrdenes.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QtTest>

using tarvisol::db::Recordset;

namespace cadacaja {

namespace {

// Searches all line edits below raiz, at whatever depth, and returns the first whose DataField
// property equals campo with case ignored, so "TOP" also finds "Top". The result is null when none
// carries that field.
QLineEdit *PorCampo(QWidget *raiz, const char *campo)
{
    for (QLineEdit *c : raiz->findChildren<QLineEdit *>())
        if (c->property("DataField").toString().compare(QLatin1String(campo), Qt::CaseInsensitive)
            == 0)
            return c;
    return nullptr;
}

// A task's time as the task boxes read it, in minutes.
QString MinutosTomados(const QString &texto)
{
    // The text goes through the task boxes' own reader, so two spellings of one time compare equal
    // as minutes. Text that is no time gives a marker that cannot be mistaken for a count of
    // minutes.
    const tarvisol::tareas::TiempoTarea t = tarvisol::tareas::LeeTiempoTarea(texto);
    return t.leido() ? QString::number(t.minutos) : QStringLiteral("(no es tiempo)");
}

// Reads the text by the column's rules and writes the value back in one decimal form, so
// differences in typing don't count. A blank gives an empty string before the reader sees it,
// which keeps "nothing typed" apart from text that is not a number.
QString NumeroTomado(const QString &texto, const ModGlobal::ColumnaNumerica &columna)
{
    if (texto.trimmed().isEmpty())
        return QString();
    const ModGlobal::NumeroTecleado n = ModGlobal::LeeNumeroTecleado(texto, columna);
    return n.esNumero() ? ModGlobal::TextoDecimal(n.valor) : QStringLiteral("(no es número)");
}

// A code box shows the code right-aligned at its width: the code typed is
// the same one.
QString CodigoMostrado(const QLineEdit *caja)
{
    // Trimming takes off the alignment's padding: "     C1" in the box reads as "C1".
    return caja->text().trimmed();
}

// Owns the main window for one walk. The window is null until abre() runs, and it is destroyed
// with this object, so the raw pointers that the boxes' callbacks capture hold only while the
// Principal is in scope.
struct Principal
{
    std::unique_ptr<frmMain> w;
    // Builds and shows the window, then succeeds only if it became active and reports itself
    // loaded. The wait comes first in the condition: a window that never gets active is not asked
    // whether it loaded. Focus and typed keys depend on the window being active.
    bool abre()
    {
        w = std::make_unique<frmMain>();
        w->resize(1200, 700);
        w->show();
        w->activateWindow();
        return QTest::qWaitForWindowActive(w.get()) && w->Cargado();
    }
};

// A box of a tab's filter, confirmed by the tab's own command.
Caja Filtro(const QString &nombre, QLineEdit *linea, const TablaLectura &tabla,
    std::function<void()> confirma)
{
    // Only the table's address is kept, so tabla must outlive the walk; a temporary would leave a
    // dangling pointer.
    Caja c;
    c.nombre = nombre;
    c.widget = linea;
    c.tabla = &tabla;
    c.confirma = std::move(confirma);
    // The table is recognised by address, not by content: a copy of Codigo would not get this
    // reading. For the other tables valor stays as Caja leaves it, unless the caller sets its own.
    if (&tabla == &Codigo)
        c.valor = [linea] { return CodigoMostrado(linea); };
    return c;
}

// The orders, requests, day notes and notices tabs.
void AbrePrincipalOrdenes(Contexto &x, const Camina &camina)
{
    Principal p;
    // A failed QVERIFY returns from this function at once, so camina is not called on a window
    // that did not open.
    QVERIFY(p.abre());
    frmMain *w = p.w.get();
    Recorrido r;
    r.ventana = QStringLiteral("frmMain");
    const auto refresca = [w] { w->findChild<QPushButton *>("CmdRefresh")->click(); };

    QLineEdit *top = PorCampo(w, "TOP");
    Caja c = Filtro(QStringLiteral("TxtFields_0"), top, Top, refresca);
    // Reads the limit as the filter itself would. Blank and 500 both come out as an empty string,
    // while an accepted limit of 20 gives "20"; a refused text gives the marker, whatever limit
    // came with it.
    c.valor = [top] {
        const tarvisol::ordenes::TopDeFiltro t = tarvisol::ordenes::LeeTopDeFiltro(top->text());
        return t.rechazado ? QStringLiteral("(rechazado)")
            : top->text().trimmed().isEmpty() || t.limite == 500
            ? QString()
            : QString::number(t.limite);
    };
    r.cajas.push_back(c);
    for (const auto &[nombre, campo] :
        { std::pair { "TxtFields_5", "FechaDesdeot" }, std::pair { "TxtFields_6", "FechaHastaot" } }) {
        QLineEdit *l = PorCampo(w, campo);
        Caja f = Filtro(QLatin1String(nombre), l, FechaFiltro, refresca);
        // A blank date means no bound and reads as empty, without going through the filter's
        // reader. Otherwise startOfDay() turns the day read into the date and time that DiaISO
        // takes.
        f.valor = [l] {
            return l->text().trimmed().isEmpty()
                ? QString()
                : DiaISO(tarvisol::ordenes::FechaDeFiltro(l->text()).startOfDay());
        };
        r.cajas.push_back(f);
    }
    r.cajas.push_back(Filtro(QStringLiteral("TxtFields_7"), PorCampo(w, "Clienteot"), Codigo, refresca));
    r.cajas.push_back(Filtro(QStringLiteral("TxtFields_8"), PorCampo(w, "MatriculaOT"), Texto, refresca));
    r.cajas.push_back(Filtro(QStringLiteral("TxtFields_9"), PorCampo(w, "Contenidoot"), Texto, refresca));
    r.cajas.push_back(Filtro(QStringLiteral("TXTSTATUS"), w->findChild<QLineEdit *>("TXTSTATUS"), Codigo,
        refresca));

    // The requests' plate filter.
    QLineEdit *sot = w->findChild<QLineEdit *>("TxtFields_MatriculaSOT");
    r.cajas.push_back(Filtro(QStringLiteral("TxtFields_MatriculaSOT"), sot, Texto, [w, sot] {
        w->SSTabInforme()->setCurrentIndex(frmMain::TabSolicitudes);
        w->findChild<QPushButton *>("cmdRefreshNP")->click();
    }));

    // A message typed over the day agenda's grid (before its search
    // leaves the grid showing what it found).
    auto *agenda = w->findChild<QTableWidget *>(QStringLiteral("MSFGAgenda"));
    auto *txtEdit = w->findChild<QLineEdit *>(QStringLiteral("TxtEdit"));
    // The lines below read row 0 of the grid, so at least one row must be there already.
    QVERIFY(agenda && txtEdit && agenda->rowCount() > 0);
    {
        Caja m;
        m.nombre = QStringLiteral("TxtEdit");
        m.widget = txtEdit;
        // The row's ID is taken once, before any typing, so the stored message is looked up by the
        // same key even if the grid is later filled anew or in another order.
        const QString id = agenda->item(0, 5)->text();
        // Typing over the grid's row opens the box on the row's message;
        // Enter stores it.
        m.escribe = [w, agenda, txtEdit](const QString &texto, prueba::Tecleo modo) {
            // The agenda's tab has to be in front before the grid can take the focus. Then the
            // cell is chosen and Space opens the box over it; only after that can the text be
            // typed into txtEdit.
            w->SSTabInforme()->setCurrentIndex(frmMain::TabCheques);
            agenda->setFocus();
            agenda->setCurrentCell(0, 2);
            QTest::keyClick(agenda, Qt::Key_Space);
            prueba::Escribe(txtEdit, texto, modo);
        };
        m.confirma = [txtEdit] { QTest::keyClick(txtEdit, Qt::Key_Return); };
        // Asks the database and not the grid, so only a message really stored counts.
        m.guardado = [&x, id] {
            return x.s.AbrirRecordset(QStringLiteral("SELECT MENSAJE FROM MV_AGENDA WHERE ID = ?"),
                           { id })
                .Texto(QStringLiteral("MENSAJE"));
        };
        // One query serves both uses: what a refused text must leave unchanged, and what an
        // accepted one must have become.
        m.valor = m.guardado;
        r.cajas.push_back(m);
    }

    // The day agenda's search.
    QLineEdit *buscar = w->findChild<QLineEdit *>("TxtBuscar");
    r.cajas.push_back(Filtro(QStringLiteral("TxtBuscar"), buscar, Texto, [w, buscar] {
        w->SSTabInforme()->setCurrentIndex(frmMain::TabCheques);
        QTest::keyClick(buscar, Qt::Key_Return);
    }));
    // The notices' filter.
    w->SSTabInforme()->setCurrentIndex(frmMain::TabNovedades);
    const auto ejecutaNov = [w] { w->findChild<QPushButton *>("cmdEjecutarNov")->click(); };
    for (const char *nombre : { "txtFieldsNov_0", "txtFieldsNov_1" }) {
        QLineEdit *l = w->findChild<QLineEdit *>(QLatin1String(nombre));
        Caja f = Filtro(QLatin1String(nombre), l, FechaHoy, ejecutaNov);
        // A blank box stands for today here, so it is read as the current day and not as an empty
        // string; other text goes through the notices' own date reader.
        f.valor = [l] {
            const QString t = l->text().trimmed();
            return DiaISO(t.isEmpty() ? QDate::currentDate().startOfDay()
                                      : tarvisol::notas::LeeFechaNovedad(t).startOfDay());
        };
        r.cajas.push_back(f);
    }
    r.cajas.push_back(Filtro(QStringLiteral("txtFieldsNov_2"),
        w->findChild<QLineEdit *>("txtFieldsNov_2"), Codigo, ejecutaNov));
    r.cajas.push_back(Filtro(QStringLiteral("txtFieldsNov_3"),
        w->findChild<QLineEdit *>("txtFieldsNov_3"), Codigo, ejecutaNov));
    // The walk must run before the window closes and while p is alive, since every box holds
    // pointers into that window.
    camina(r);
    w->close();
}

// The tasks tab: its filter, its date range and the task panel.
void AbrePrincipalTareasPanel(Contexto &, const Camina &camina)
{
    Principal p;
    QVERIFY(p.abre());
    frmMain *w = p.w.get();
    w->SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
    Recorrido r;
    r.ventana = QStringLiteral("frmMain");
    QAction *actualizar = nullptr;
    // The command is found by its object name among the toolbar's actions. If none matches, the
    // pointer stays null and the check below ends the function.
    for (QAction *a : w->findChild<QToolBar *>(QStringLiteral("TbarToolsTareas"))->actions())
        if (a->objectName() == QLatin1String("Refresh"))
            actualizar = a;
    QVERIFY(actualizar);
    const auto lista = [actualizar] { actualizar->trigger(); };
    auto *rango = w->findChild<FhOcx *>("FhOcx1");
    QVERIFY(rango);
    for (const char *nombre : { "txtFechas_0", "txtFechas_1" }) {
        QLineEdit *l = rango->findChild<QLineEdit *>(QLatin1String(nombre));
        // The last digit of the name picks the partner: txtFechas_0 gets txtFechas_1, and the
        // other way round.
        QLineEdit *otra = rango->findChild<QLineEdit *>(
            QLatin1String(nombre).endsWith('0') ? "txtFechas_1" : "txtFechas_0");
        // Each end of the range must be a date: a blank one is refused.
        Caja c = Filtro(QLatin1String(nombre), l, FechaRequerida, [l, lista] {
            // Enter checks the date; the list is read with it.
            QTest::keyClick(l, Qt::Key_Return);
            lista();
        });
        // The range's other end blank: only this box decides.
        c.escribe = [l, otra](const QString &texto, prueba::Tecleo modo) {
            otra->clear();
            prueba::Escribe(l, texto, modo);
        };
        // Reads the date back from the box itself after the confirmation; a blank gives an empty
        // string and not a failed date.
        c.valor = [l] {
            return l->text().trimmed().isEmpty() ? QString()
                                                 : DiaISO(ModGlobal::LeeFechaTexto(l->text()));
        };
        r.cajas.push_back(c);
    }
    r.cajas.push_back(Filtro(QStringLiteral("TxtFields_13"), w->findChild<QLineEdit *>("TxtFields_13"),
        Codigo, lista));
    r.cajas.push_back(Filtro(QStringLiteral("TxtFields_41"), w->findChild<QLineEdit *>("TxtFields_41"),
        Codigo, lista));
    r.cajas.push_back(Filtro(QStringLiteral("TxtFields_42"), w->findChild<QLineEdit *>("TxtFields_42"),
        Texto, lista));

    // The task panel: Enter checks each box and goes on to the next.
    tarvisol::tareas::FrmCargaTareas *panel = w->PanelTareas();
    QVERIFY(panel);
    // Adds a panel box confirmed by Enter and returns a reference to the stored element, so the
    // caller can still change it. Use that reference before the next call, as another push_back
    // may move the elements. For this reason the callbacks below capture the line edit and not the
    // Caja.
    const auto caja = [&](const char *campo, const TablaLectura &tabla) -> Caja & {
        QLineEdit *l = panel->Caja(QLatin1String(campo));
        Caja c;
        c.nombre = l->objectName();
        c.widget = l;
        c.tabla = &tabla;
        c.confirma = [l] { QTest::keyClick(l, Qt::Key_Return); };
        if (&tabla == &Codigo)
            c.valor = [l] { return CodigoMostrado(l); };
        r.cajas.push_back(c);
        return r.cajas.back();
    };
    // The order's branch and number are shown with the zeros of their
    // width: the number typed is the same one.
    for (const char *campo : { "SUCURSAL", "NUMERO" }) {
        Caja &c = caja(campo, Codigo);
        QLineEdit *l = qobject_cast<QLineEdit *>(c.widget);
        // Both the shown and the expected text lose their leading zeros, so 12 typed and 00000012
        // shown compare as the same number.
        c.valor = [l] { return SinCerosALaIzquierda(l->text().trimmed()); };
        c.normaliza = SinCerosALaIzquierda;
    }
    caja("LETRA", Codigo);
    caja("IDCOMPLEMENTO", Complemento);
    {
        Caja &c = caja("FECHA", FechaHoy);
        QLineEdit *l = qobject_cast<QLineEdit *>(c.widget);
        c.valor = [l] { return DiaISO(ModGlobal::LeeFechaTexto(l->text())); };
    }
    // The account and the plate are typed only on the generic order.
    const auto generica = [panel] {
        // Each part is typed and confirmed with Enter before the next one, in the order branch,
        // number, letter, so the panel handles them as it would a user's entry.
        for (const auto &[campo, valor] : { std::pair { "SUCURSAL", "9990" },
                 std::pair { "NUMERO", "00000000" }, std::pair { "LETRA", "X" } }) {
            QLineEdit *c = panel->Caja(QLatin1String(campo));
            prueba::Escribe(c, QLatin1String(valor), prueba::Tecleo::Teclas);
            QTest::keyClick(c, Qt::Key_Return);
        }
    };
    // The returned reference is used at once to attach the preparation, which CUENTA and MATRICULA
    // share.
    caja("CUENTA", Codigo).prepara = generica;
    caja("MATRICULA", Texto).prepara = generica;
    caja("IDTecnico", Codigo);
    caja("IdTarea", Codigo);
    caja("Descripcion", Texto);
    {
        Caja &c = caja("TiempoEstimado", Duracion);
        QLineEdit *l = qobject_cast<QLineEdit *>(c.widget);
        // Compared in minutes, since the box may show the time written differently from how it was
        // typed.
        c.valor = [l] { return MinutosTomados(l->text()); };
    }
    caja("IDTecnico2", Codigo);
    {
        Caja &c = caja("VALORHORA_S_IVA", Importe);
        QLineEdit *l = qobject_cast<QLineEdit *>(c.widget);
        c.valor = [l] { return NumeroTomado(l->text(), ModGlobal::ColumnaImporte); };
    }
    {
        Caja &c = caja("HoraInicio", Hora);
        QLineEdit *l = qobject_cast<QLineEdit *>(c.widget);
        // The box holds only a time, while the reader used here takes a full date, so a fixed day
        // is put in front and dropped again: "10:30" is read as "01/01/2000 10:30" and gives
        // "10:30". A blank leaves earlier, as the prefix alone would be a date with no time typed.
        c.valor = [l] {
            const QString t = l->text().trimmed();
            if (t.isEmpty())
                return QString();
            const QDateTime d = ModGlobal::LeeFechaEnOrden(
                QStringLiteral("01/01/2000 ") + t, ModGlobal::OrdenFecha::DiaMesAnio);
            return d.isValid() ? d.time().toString(QStringLiteral("HH:mm"))
                               : QStringLiteral("(no es hora)");
        };
    }
    caja("CodigoEstado", Codigo);
    for (const char *campo : { "equipo", "MARCA", "MODELO", "PARTE", "SERIE" })
        caja(campo, Texto);
    {
        // Built by hand because this widget comes from Observaciones() and not from a field name.
        // It is handed over with just its name and widget: no table, confirmation or reading of
        // its own.
        Caja c;
        c.nombre = QStringLiteral("rtxtFields");
        c.widget = panel->Observaciones();
        r.cajas.push_back(c);
    }
    camina(r);
    w->close();
}

} // namespace

void AbrePrincipal(Contexto &x, const Camina &camina)
{
    AbrePrincipalOrdenes(x, camina);
}

// Opens a main window of its own, so nothing typed or selected in the other walk's window carries
// over to the tasks tab.
void AbrePrincipalTareas(Contexto &x, const Camina &camina)
{
    AbrePrincipalTareasPanel(x, camina);
}

} // namespace cadacaja
