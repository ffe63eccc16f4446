// The boxes of the work orders' and tasks' dialogs, each opened as its
// caller opens it, on the walk's order.

#include "Cajas.h"
#include "Ventanas.h"

#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "tasks/analysis/FrmTareasFinalizadas.h"
#include "tasks/editor/DescAdicional.h"
#include "tasks/editor/Duraciones.h"
#include "tasks/editor/frmDescAdicional.h"
#include "tasks/editor/frmTareaAdd.h"
#include "workorders/lifecycle/Comunes.h"
#include "workorders/lifecycle/FrmConfig.h"
#include "workorders/lifecycle/FrmFechas.h"
#include "workorders/lifecycle/FrmOTCronoAuto.h"
#include "workorders/lifecycle/FrmOTCronograma.h"
#include "workorders/lifecycle/FrmOTOrigen.h"
#include "workorders/lifecycle/FrmStatusChange.h"
#include "workorders/lifecycle/TmrLqdcnOT.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using tarvisol::db::Recordset;

namespace cadacaja {

namespace {

Caja Linea(const QString &nombre, QWidget *w, const TablaLectura &tabla = Texto)
{
    Caja c;
    c.nombre = nombre;
    c.widget = w;
    c.tabla = &tabla;
    return c;
}

// A box of a window whose fields Enter checks one by one.
Caja Campo(const QString &nombre, QLineEdit *l, const TablaLectura &tabla)
{
    Caja c = Linea(nombre, l, tabla);
    c.confirma = [l] { QTest::keyClick(l, Qt::Key_Return); };
    if (&tabla == &Codigo || &tabla == &Complemento)
        c.valor = [l] { return l->text().trimmed(); };
    return c;
}

QString Leido(tarvisol::db::ClsBaseDatos &s, const QString &sql, const QVariantList &v)
{
    const Recordset rs = s.AbrirRecordset(sql, v);
    return rs.Eof() ? QStringLiteral("(sin fila)") : rs.Texto(0).trimmed();
}

// The order's date and time, as the work-order list asks for them: the
// other box holds a good value, Accept takes both; the window opens again
// for the next text.
void AbreFechas(Contexto &, const Camina &camina)
{
    tarvisol::ciclo::FrmFechas v;
    Recorrido r;
    r.ventana = QStringLiteral("FrmFechas");
    for (int i = 0; i < 2; ++i) {
        QLineEdit *l = v.Txtfields(i);
        QLineEdit *otra = v.Txtfields(1 - i);
        Caja c = Linea(l->objectName(), l, i == 0 ? FechaRequerida : HoraRequerida);
        c.escribe = [&v, l, otra, i](const QString &texto, prueba::Tecleo modo) {
            if (!v.isVisible())
                (void)MuestraVentana(&v);
            otra->setText(
                i == 0 ? QStringLiteral("10:00") : ModGlobal::TextoFechaCaja(FechaDePrueba()));
            prueba::Escribe(l, texto, modo);
        };
        c.confirma = [&v] { v.findChild<QPushButton *>(QStringLiteral("CmdAceptar"))->click(); };
        if (i == 0) {
            c.valor = [&v] { return DiaISO(ModGlobal::LeeFechaTexto(v.FhFecha)); };
        } else {
            c.valor = [&v] {
                const QTime h = QTime::fromString(v.FhHora.trimmed(), QStringLiteral("H:mm"));
                return h.isValid() ? h.toString(QStringLiteral("HH:mm"))
                                   : QStringLiteral("(no es hora)");
            };
        }
        // The date proposed, as the list hands it.
        c.prepara = [&v, i] {
            v.FhFecha = ModGlobal::TextoFechaCaja(QDate::currentDate());
            v.FhHora = QStringLiteral("09:00");
            (void)MuestraVentana(&v);
        };
        r.cajas.push_back(c);
    }
    camina(r);
}

// An order's schedule: the principal row and three repetitions, the first
// with its order (so that it outlives the rebuild).
void AbreCronograma(Contexto &x, const Camina &camina)
{
    tarvisol::db::ClsBaseDatos &s = x.s;
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, Principal, "
                                      "Frecuencia, Cada, Repeticiones, Total_Repeticiones, "
                                      "Fecha_Inicio, Cuenta) VALUES (?, 1, 'M', 1, 3, 0, ?, "
                                      "'C0001')"),
        { x.ot, x.inicio }));
    for (int k = 1; k <= 3; ++k)
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, "
                                          "IdComprobanteOrigen, Frecuencia, Cada, Repeticiones, "
                                          "Total_Repeticiones, Fecha_Inicio, Cuenta) VALUES "
                                          "(?, ?, 'M', 1, 3, ?, ?, 'C0001')"),
            { k == 1 ? QStringLiteral("000100000009X") : QStringLiteral("0"), x.ot, k,
                x.inicio.addMonths(k) }));
    tarvisol::ciclo::FrmOTCronograma v;
    v.NroOT = x.ot;
    QVERIFY(MuestraVentana(&v));
    Recorrido r;
    r.ventana = QStringLiteral("FrmOTCronograma");
    const auto cargar = [&v] { v.findChild<QPushButton *>("CmdCargar")->click(); };
    for (int i = 0; i < 2; ++i) {
        QLineEdit *l = v.TxtFields(i);
        QLineEdit *otra = v.TxtFields(1 - i);
        Caja c = Linea(l->objectName(), l, i == 0 ? Entero : EnteroNoNegativo);
        c.escribe = [l, otra, i](const QString &texto, prueba::Tecleo modo) {
            otra->setText(i == 0 ? QStringLiteral("3") : QStringLiteral("1"));
            prueba::Escribe(l, texto, modo);
        };
        // Enter checks the box; what it lets through is stored.
        c.confirma = [&x, l, cargar] {
            QTest::keyClick(l, Qt::Key_Return);
            if (x.avisos.mostrados.isEmpty())
                cargar();
        };
        const QString columna = i == 0 ? QStringLiteral("Cada") : QStringLiteral("Repeticiones");
        c.valor = [&x, columna] {
            return Leido(x.s,
                QStringLiteral("SELECT %1 FROM V_MV_CRONOGRAMA WHERE IdComprobante = ?")
                    .arg(columna),
                { x.ot });
        };
        r.cajas.push_back(c);
    }
    {
        QTableWidget *g = v.MSFlexGrid1();
        auto *l = v.findChild<QLineEdit *>(QStringLiteral("TxtEdit"));
        QVERIFY(g && l && g->rowCount() > 0);
        const QString id = g->item(0, 0)->text();
        const QString repeticion = g->item(0, 3)->text();
        Caja c = Linea(QStringLiteral("TxtEdit"), l, CeldaNoNegativa);
        // The grid lists the repetitions by date and number: a number
        // stored moves its row among those the rebuild made anew.
        const auto filaDe = [g, id] {
            for (int f = 0; f < g->rowCount(); ++f)
                if (g->item(f, 0) && g->item(f, 0)->text() == id)
                    return f;
            return 0;
        };
        // Enter on the cell opens its box; Enter in the box puts the text
        // into the cell; "Cargar" stores the schedule.
        c.escribe = [g, l, filaDe](const QString &texto, prueba::Tecleo modo) {
            g->setFocus();
            g->setCurrentCell(filaDe(), 3);
            QTest::keyClick(g, Qt::Key_Return);
            prueba::Escribe(l, texto, modo);
            QTest::keyClick(l, Qt::Key_Return);
        };
        c.confirma = cargar;
        c.enFoco = [g, filaDe] {
            return g->hasFocus() && g->currentRow() == filaDe() && g->currentColumn() == 3;
        };
        c.valor = [&x, id] {
            return Leido(x.s,
                QStringLiteral("SELECT Total_Repeticiones FROM V_MV_CRONOGRAMA WHERE ID = ?"),
                { id.toLongLong() });
        };
        // Each text typed over the cell's own: what a refused text left in
        // the grid goes.
        c.repone = [g, l, repeticion, filaDe] {
            if (l->isVisible())
                QTest::keyClick(l, Qt::Key_Escape);
            g->item(filaDe(), 3)->setText(repeticion);
        };
        r.cajas.push_back(c);
        // The start of a repetition that has no order yet, found by its id
        // (the grid lists the repetitions by date); the schedule stepped as
        // at the start, since the boxes above may have changed it.
        auto idFecha = std::make_shared<QString>();
        auto inicio = std::make_shared<QString>();
        const auto fila = [g, idFecha] {
            for (int f = 0; f < g->rowCount(); ++f)
                if (g->item(f, 0) && g->item(f, 0)->text() == *idFecha)
                    return f;
            return -1;
        };
        Caja f = c;
        f.tabla = &FechaRequerida;
        f.prepara = [&v, g, cargar, idFecha, inicio] {
            v.TxtFields(0)->setText(QStringLiteral("1"));
            v.TxtFields(1)->setText(QStringLiteral("3"));
            cargar();
            for (int k = 0; k < g->rowCount() && idFecha->isEmpty(); ++k) {
                if (g->item(k, 1) && g->item(k, 1)->text().trimmed() == QLatin1String("0")) {
                    *idFecha = g->item(k, 0)->text();
                    *inicio = g->item(k, 2)->text();
                }
            }
        };
        f.escribe = [g, l, fila](const QString &texto, prueba::Tecleo modo) {
            g->setFocus();
            g->setCurrentCell(fila(), 2);
            QTest::keyClick(g, Qt::Key_Return);
            prueba::Escribe(l, texto, modo);
            QTest::keyClick(l, Qt::Key_Return);
        };
        // The schedule stored, the orders due are generated: what the
        // walk's order lacks for them is told, and is no refusal of the
        // date.
        f.confirma = [&x, cargar] {
            cargar();
            if (x.avisos.mostrados.size() == 1
                && x.avisos.mostrados.first().texto.startsWith(
                    QStringLiteral("El cronograma se guardó, pero")))
                x.avisos.mostrados.clear();
        };
        f.enFoco = [g, fila] {
            return g->hasFocus() && g->currentRow() == fila() && g->currentColumn() == 2;
        };
        f.repone = [g, l, fila, inicio] {
            if (l->isVisible())
                QTest::keyClick(l, Qt::Key_Escape);
            if (fila() >= 0)
                g->item(fila(), 2)->setText(*inicio);
        };
        f.valor = [&x, idFecha] {
            const Recordset rs = x.s.AbrirRecordset(
                QStringLiteral("SELECT Fecha_Inicio FROM V_MV_CRONOGRAMA WHERE ID = ?"),
                { idFecha->toLongLong() });
            return rs.Eof() ? QStringLiteral("(sin fila)")
                            : DiaISO(rs.Fecha(QStringLiteral("Fecha_Inicio")));
        };
        r.cajas.push_back(f);
    }
    camina(r);
}

// The automatic generation's limit date, read when "Aceptar" runs: the run
// is the walk's own, which records the limit and generates nothing.
void AbreCronoAuto(Contexto &x, const Camina &camina)
{
    QVERIFY(x.s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, Principal, "
                                        "Frecuencia, Cada, Repeticiones, Fecha_Inicio, Cuenta) "
                                        "VALUES (?, 1, 'M', 1, 12, ?, 'C0001')"),
        { x.ot, x.inicio }));
    tarvisol::ciclo::FrmOTCronoAuto v;
    QString limite;
    bool corrido = false;
    v.Genera = [&](const QString &, const QString &l) {
        limite = l;
        corrido = true;
        return TmrLqdcnOT::ResultadoGeneracion();
    };
    QVERIFY(MuestraVentana(&v));
    Recorrido r;
    r.ventana = QStringLiteral("FrmOTCronoAuto");
    QLineEdit *l = v.Txtfields(0);
    Caja c = Linea(l->objectName(), l, FechaRequerida);
    c.escribe = [&v, l](const QString &texto, prueba::Tecleo modo) {
        if (!v.isVisible()) {
            v.Aceptar = false;
            (void)MuestraVentana(&v);
        }
        prueba::Escribe(l, texto, modo);
    };
    // Enter checks the box; "Aceptar" runs with the limit. The run's
    // summary is no refusal.
    c.confirma = [&] {
        corrido = false;
        limite.clear();
        QTest::keyClick(l, Qt::Key_Return);
        if (x.avisos.mostrados.isEmpty())
            v.CmdAceptar()->click();
        if (corrido)
            x.avisos.mostrados.clear();
    };
    c.valor = [&] {
        return corrido ? DiaISO(tarvisol::ciclo::LeeFecha(limite)) : QStringLiteral("(no corrió)");
    };
    r.cajas.push_back(c);
    {
        // Every listed schedule has its order: its start cannot be typed.
        QTableWidget *g = v.MSFlexGrid1();
        auto *e = v.findChild<QLineEdit *>(QStringLiteral("TxtEdit"));
        QVERIFY(g && e && g->rowCount() > 0);
        // Nothing typed leaves the cell as it was.
        static const TablaLectura SoloNada = [] {
            TablaLectura t = Rehusado;
            for (Lectura &l : t)
                if (qstrcmp(l.texto, "vacío") == 0)
                    l.coma = l.punto = "";
            return t;
        }();
        Caja celda = Linea(QStringLiteral("TxtEdit"), e, SoloNada);
        const QString inicio = g->item(0, 2)->text();
        celda.escribe = [&v, g, e](const QString &texto, prueba::Tecleo modo) {
            if (!v.isVisible()) {
                v.Aceptar = false;
                (void)MuestraVentana(&v);
            }
            g->setFocus();
            g->setCurrentCell(0, 2);
            if (texto.isEmpty())
                return;
            if (modo != prueba::Tecleo::Pegado) {
                QTest::keyClicks(g, texto.left(1));
                if (e->isVisible())
                    prueba::Teclea(e, texto.mid(1));
            } else {
                QTest::keyClick(g, Qt::Key_Return);
                if (e->isVisible())
                    prueba::Escribe(e, texto, prueba::Tecleo::Pegado);
            }
        };
        celda.enFoco = [g] { return g->hasFocus(); };
        celda.valor = [g, inicio] {
            const QString t = g->item(0, 2)->text();
            return t == inicio ? QString() : t;
        };
        r.cajas.push_back(celda);
    }
    camina(r);
}

// The origin of an account's orders: the account preset, the order typed.
void AbreOrigen(Contexto &x, const Camina &camina)
{
    tarvisol::ciclo::FrmOTOrigen v;
    v.txtFields(3)->setText(QStringLiteral("C0001"));
    v.ConsultaComprobantes = [](const QString &, const QVariantList &) { return QString(); };
    QVERIFY(MuestraVentana(&v));
    Recorrido r;
    r.ventana = QStringLiteral("FrmOTOrigen");
    Q_UNUSED(x)
    r.cajas.push_back(Campo(QStringLiteral("txtFields_3"), v.txtFields(3), Codigo));
    for (int i = 0; i < 2; ++i) {
        Caja c = Campo(v.txtFields(i)->objectName(), v.txtFields(i), Codigo);
        QLineEdit *l = v.txtFields(i);
        c.valor = [l] { return SinCerosALaIzquierda(l->text().trimmed()); };
        c.normaliza = SinCerosALaIzquierda;
        r.cajas.push_back(c);
    }
    r.cajas.push_back(Campo(QStringLiteral("txtFields_2"), v.txtFields(2), Codigo));
    camina(r);
}

// The status change of an order: the code typed, its detail.
void AbreCambioEstado(Contexto &x, const Camina &camina)
{
    tarvisol::ciclo::FrmStatusChange v;
    v.pOT = x.ot;
    QVERIFY(MuestraVentana(&v));
    Recorrido r;
    r.ventana = QStringLiteral("FrmStatusChange");
    auto *codigo = v.findChild<QLineEdit *>(QStringLiteral("txtIdStatus"));
    Caja c = Linea(QStringLiteral("txtIdStatus"), codigo, Codigo);
    // Enter leaves the code, which checks it; "Guardar" records it.
    c.confirma = [&x, &v, codigo] {
        QTest::keyClick(codigo, Qt::Key_Return);
        if (!x.avisos.mostrados.isEmpty())
            return;
        v.findChild<QPushButton *>(QStringLiteral("cmdGuardar"))->click();
        // The movement recorded is told; that is no refusal.
        if (x.avisos.mostrados.size() == 1
            && x.avisos.mostrados.first().texto == QStringLiteral("Estado grabado con éxito!!!"))
            x.avisos.mostrados.clear();
    };
    const auto movimientos = [&x] {
        return Leido(x.s,
            QStringLiteral("SELECT COUNT(*) FROM V_MV_STATUS WHERE IDCOMPROBANTE = ?"), { x.ot });
    };
    c.guardado = movimientos;
    c.valor = [&x] {
        return Leido(x.s,
            QStringLiteral("SELECT IDESTADO FROM V_MV_STATUS WHERE IDCOMPROBANTE = ? ORDER BY "
                           "NROMOV DESC"),
            { x.ot });
    };
    // The window moves the caret on from a code it refuses; the code stays
    // in the box and "Guardar" refuses it again.
    c.focoSigue = true;
    r.cajas.push_back(c);
    r.cajas.push_back(Linea(
        QStringLiteral("txtDetalle"), v.findChild<QPlainTextEdit *>(QStringLiteral("txtDetalle"))));
    camina(r);
}

// The work orders' settings: a code typed, stored with OK.
void AbreConfig(Contexto &x, const Camina &camina)
{
    auto v = std::make_unique<tarvisol::ciclo::FrmConfig>();
    // OK closes it: it opens again for the next text, as the main window's
    // command opens it again.
    v->setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(MuestraVentana(v.get()));
    Recorrido r;
    r.ventana = QStringLiteral("FrmConfig");
    for (const auto &[nombre, clave] : { std::pair { "txtfields_287", "CodigoTareaDefault" },
             std::pair { "txtfields_326", "CodigoEstadoDefault" } }) {
        auto *l = v->findChild<QLineEdit *>(QLatin1String(nombre));
        QVERIFY(l);
        Caja c = Linea(QLatin1String(nombre), l, Codigo);
        const QString k = QLatin1String(clave);
        c.confirma = [&v] {
            if (!v->isVisible())
                (void)MuestraVentana(v.get());
            v->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        };
        c.escribe = [&v, l](const QString &texto, prueba::Tecleo modo) {
            if (!v->isVisible())
                (void)MuestraVentana(v.get());
            prueba::Escribe(l, texto, modo);
        };
        c.guardado = [&x, k] {
            return Leido(
                x.s, QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = ?"), { k });
        };
        c.valor = c.guardado;
        r.cajas.push_back(c);
    }
    camina(r);
}

// "Insertar Tareas" on the order, as the task list opens it.
void AbreTareaAdd(Contexto &x, const Camina &camina)
{
    tarvisol::tareas::frmTareaAdd v;
    QVERIFY(MuestraVentana(&v));
    v.PonTexto(v.IndiceCampo(QStringLiteral("SUCURSAL")), x.ot.left(4));
    v.PonTexto(v.IndiceCampo(QStringLiteral("NUMERO")), x.ot.mid(4, 8));
    v.PonTexto(v.IndiceCampo(QStringLiteral("LETRA")), x.ot.right(1));
    v.PonTexto(v.IndiceCampo(QStringLiteral("IDCOMPLEMENTO")), QStringLiteral("0"));
    v.txtFields_KeyDown(2, 13, 0);
    QVERIFY(v.EnEntrada());
    Recorrido r;
    r.ventana = QStringLiteral("frmTareaAdd");
    const auto campo = [&](const char *nombre, const TablaLectura &tabla) -> Caja & {
        auto *l = qobject_cast<QLineEdit *>(v.Campo(v.IndiceCampo(QLatin1String(nombre))));
        r.cajas.push_back(Campo(l->objectName(), l, tabla));
        return r.cajas.back();
    };
    // The order's boxes, its account and plate are never enabled: the
    // window takes them from the list's order.
    {
        Caja &c = campo("FECHA", FechaRequerida);
        auto *l = qobject_cast<QLineEdit *>(c.widget);
        c.valor = [l] { return DiaISO(ModGlobal::LeeFechaTexto(l->text())); };
    }
    campo("IDTecnico", Codigo);
    campo("IdTarea", Codigo);
    {
        Caja &c = campo("TiempoEstimado", Duracion);
        auto *l = qobject_cast<QLineEdit *>(c.widget);
        c.valor = [l] {
            const tarvisol::tareas::TiempoTarea t = tarvisol::tareas::LeeTiempoTarea(l->text());
            return t.leido() ? QString::number(t.minutos) : QStringLiteral("(no es tiempo)");
        };
    }
    {
        QWidget *o = v.Campo(v.IndiceCampo(QStringLiteral("Observaciones")));
        r.cajas.push_back(Linea(o->objectName(), o));
    }
    camina(r);
}

// The additional text of a task line, stored with "Aceptar".
void AbreDescAdicional(Contexto &x, const Camina &camina)
{
    const QVariant id = x.s.InsertarDevolviendoId(
        QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, "
                       "DESCRIPCION, DESCRIPCIONADICIONAL, HORAS, USUARIO) VALUES ('OT', ?, 0, "
                       "'   1', 'Revisar', 'Detalle', 90, 'ana')"),
        { x.ot }, QStringLiteral("ID"));
    QVERIFY(id.toLongLong() > 0);
    tarvisol::tareas::frmDescAdicional v;
    v.Tabla = QStringLiteral("V_MV_CpteTareas");
    v.id = id.toString();
    QVERIFY(MuestraVentana(&v));
    Recorrido r;
    r.ventana = QStringLiteral("frmDescAdicional");
    Caja c = Linea(QStringLiteral("txtAdic"), v.txtAdic);
    c.escribe = [&v](const QString &texto, prueba::Tecleo modo) {
        if (!v.isVisible())
            (void)MuestraVentana(&v);
        prueba::Escribe(v.txtAdic, texto, modo);
    };
    c.confirma = [&v] { v.findChild<QPushButton *>(QStringLiteral("cmdAceptar"))->click(); };
    const QString columna = tarvisol::tareas::ColumnaDescAdicional(v.Tabla);
    c.guardado = [&x, id, columna] {
        return x.s
            .AbrirRecordset(
                QStringLiteral("SELECT %1 FROM V_MV_CPTETAREAS WHERE ID = ?").arg(columna), { id })
            .Texto(0);
    };
    c.valor = c.guardado;
    r.cajas.push_back(c);
    camina(r);
}

// "Tareas Finalizadas": the period's dates read by "Buscar", and the
// client typed.
void AbreTareasFinalizadas(Contexto &, const Camina &camina)
{
    auto *v = new tarvisol::tareas::FrmTareasFinalizadas;
    std::unique_ptr<tarvisol::tareas::FrmTareasFinalizadas> dueno(v);
    QVERIFY(MuestraVentana(v));
    Recorrido r;
    r.ventana = QStringLiteral("FrmTareasFinalizadas");
    // "Buscar" clicked: the caret leaves the date box for the button.
    const auto buscar = [v] {
        QTest::mouseClick(v->findChild<QPushButton *>(QStringLiteral("CmdBuscar")), Qt::LeftButton);
    };
    for (const char *nombre : { "txtFechas_0", "txtFechas_1" }) {
        auto *l = v->findChild<QLineEdit *>(QLatin1String(nombre));
        QVERIFY(l);
        // A blank bound is no bound: the search counts without it.
        Caja c = Linea(QLatin1String(nombre), l, FechaFiltro);
        // A date the search can take in the box first, as the window
        // opens with its period.
        c.prepara = [l] { l->setText(ModGlobal::TextoFechaCaja(FechaDePrueba().addDays(-1))); };
        c.confirma = buscar;
        c.valor = [l] {
            return l->text().trimmed().isEmpty() ? QString()
                                                 : DiaISO(ModGlobal::LeeFechaTexto(l->text()));
        };
        r.cajas.push_back(c);
    }
    auto *cliente = v->findChild<QLineEdit *>(QStringLiteral("Txtfields_0"));
    QVERIFY(cliente);
    Caja c = Campo(QStringLiteral("Txtfields_0"), cliente, Codigo);
    r.cajas.push_back(c);
    camina(r);
}

} // namespace

void AbreCiclo(Contexto &x, const Camina &camina)
{
    AbreEnOrden(x, camina,
        { AbreFechas, AbreCronograma, AbreCronoAuto, AbreOrigen, AbreCambioEstado, AbreConfig });
}

void AbreDialogosTareas(Contexto &x, const Camina &camina)
{
    AbreEnOrden(x, camina, { AbreTareaAdd, AbreDescAdicional, AbreTareasFinalizadas });
}

} // namespace cadacaja
