/*
 * Checks the pop-up menus held by the one FrmMenus window: their items, the keyword a choice
 * leaves in PRespuesta, and what a caller gets back from Emergente. Casos is the expected content;
 * Recorre turns a real menu into the same notation, and DefinicionMenus is used to prove that no
 * menu is left out. Most pop-up tests replace the showing of the menu through
 * EstableceFuncionEmergente, so that Emergente returns without a user; the last two use the real
 * pop-up. The window is shared by all tests, so elements added and keywords stored by one are
 * still there for the next.
 */
#include "shared/FrmMenus.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QTimer>
#include <QtTest>

using tarvisol::FrmMenus;

namespace {

// What a caller sees of a menu, one entry per action: "caption|keyword" (keyword
// "~" when the item has no handler), "-" a separator, "caption>" ... "<" a
// sub-menu; "!" in front marks a hidden item, "[x]" a checked one.
QStringList Recorre(FrmMenus &f, QMenu *menu)
{
    // Works on the live menu: it triggers its items, so PRespuesta ends up with whatever the last
    // one left. Tests that care about the keyword set it again afterwards.
    QStringList r;
    for (QAction *a : menu->actions()) {
        // Read before the item is triggered, so "[x]" tells the state the menu had on arrival.
        const QString marca = QString(a->isVisible() ? "" : "!")
                              + QString(a->isChecked() ? "[x]" : "");
        if (a->isSeparator()) {
            r << marca + "-";
        } else if (a->menu()) {
            // The items of the sub-menu go into the same flat list between its caption and "<", as
            // in "Eliminar Menu>", "(Menu)|", "<".
            r << marca + a->text() + ">";
            r << Recorre(f, a->menu());
            r << "<";
        } else {
            // The "~" is put in before each item and survives only if nothing overwrites it. That
            // separates an item without a handler, "Cancelar|~", from one that stores the empty
            // text, "Cancelar|". Hidden items are triggered too, so their keywords can be checked.
            f.setPRespuesta(QStringLiteral("~"));
            a->trigger();
            r << marca + a->text() + "|" + f.PRespuesta();
        }
    }
    return r;
}

// Stands in for QMenu::exec: a user who picks the item of that name (if it can be
// picked at all) or dismisses the menu when the name is empty.
void Elige(const QString &item)
{
    // The function runs later, from inside Emergente, when the argument of Elige may be gone;
    // hence the name is captured by value.
    FrmMenus::EstableceFuncionEmergente([item](QMenu *menu, const QPoint &) {
        if (item.isEmpty())
            return;
        // The search goes down into sub-menus, so an item such as MNU_EmergenteXV_Reporte is found
        // from the top menu.
        auto *a = menu->findChild<QAction *>(item);
        QVERIFY2(a, qPrintable(item));
        // trigger alone would also run a hidden item, as Recorre relies on, so the limits a user
        // meets are applied here.
        if (a->isVisible() && a->isEnabled() && !a->isSeparator())
            a->trigger();
    });
}

// One expected menu: nombre labels the test row and may carry a remark, menu is the name given to
// FrmMenus::Menu, and esperado is in the notation of Recorre.
struct Caso
{
    QString nombre;
    QString menu;
    QStringList esperado;
};

// Lets a case be written as label << menu << items. The first << only notes the menu name; the
// second appends the finished case and returns nothing, which ends the chain. A Fila without the
// second << adds no case.
struct Fila
{
    QString nombre;
    QString menu;
    // Not owned; the vector must outlive the Fila.
    QVector<Caso> *destino;
    Fila &operator<<(const char *m)
    {
        menu = QString::fromUtf8(m);
        return *this;
    }
    void operator<<(const QStringList &esperado) { destino->append({nombre, menu, esperado}); }
};

} // namespace

class TstFrmMenus : public QObject
{
    Q_OBJECT

private slots:
    // An empty function brings the real pop-up back. It also drops functions that hold references
    // to a finished test's local variables.
    void cleanup() { FrmMenus::EstableceFuncionEmergente({}); }

    // Qt Test runs the slots in the order declared here. This comparison has to come before
    // elementosAgregados, which leaves extra elements in the shared menus that the table does not
    // list.
    void itemsDeCadaMenu_data();
    void itemsDeCadaMenu();
    void todosLosMenusEstanEnLaTabla();
    void eleccionDejaLaClave_data();
    void eleccionDejaLaClave();
    void cerrarSinElegirDejaVacio_data();
    void cerrarSinElegirDejaVacio();
    void menuSinItemsNoSeMuestra();
    void marcaDeDisenoSeConserva_data();
    void marcaDeDisenoSeConserva();
    void elementosAgregados_data();
    void elementosAgregados();
    void elementoDeArregloDesconocido();
    void salirOcultaYConserva();
    void menuRealOcultaItemYSeCierraConEsc();
    void menuRealEligeConTeclado();
};

namespace {

// The menus as the user sees them, one case each.
QVector<Caso> Casos()
{
    QVector<Caso> v;
    // Hands out a Fila that points at v, so it may be used only while v is still being filled.
    auto fila = [&v](const char *nombre) { return Fila{QString::fromUtf8(nombre), {}, &v}; };
    // The closing item comes in two kinds: c has a handler that stores the empty text, cn has none
    // and leaves the "~" of Recorre in place. Both read as empty to a caller of Emergente.
    const QString c = "Cancelar|";
    const QString cn = "Cancelar|~";

    // clang-format off

    fila("MNU_EmergenteXII") << "MNU_EmergenteXII" << QStringList{
        "Editar Orden|EditarOrden", "Finalizar Orden|FinalizarOrden",
        "Imprimir Orden de Trabajo|ImprimirOT", "Imprimir Autorización|ImprimirTodo",
        "Imprimir Solicitud de Trabajo|ImprimirSolicitud",
        "Imprimir Orden de Trabajo Unificada|ImprimirUnif", "Nueva Orden|NuevaOrden",
        "Cargar Tarea|CargarTareasDiarias", "-", "Cambiar Fechas  Cronograma|CambiarFechas",
        "Cambiar Cronograma |CambiarCronograma", "Cambiar Comprobante Origen|CambiarOrigen", "-",
        "Cambiar Estado|CambiarEstado", "Ver Historial Estados|HistorialEstados", "-",
        "Eliminar Ordenes Seleccionadas |EliminarOrdenes", "-",
        "Seleccionar Todas|SeleccionarTodas", "-", c};
    // Captions and keywords do not match by name here: "&Nueva" leaves NP_Cancelar. Callers
    // compare the keyword, so a change to either side must be made knowingly.
    fila("mnu_emergenteXXXII") << "mnu_emergenteXXXII" << QStringList{
        "&Modificar|NP_Finalizar", "&Generar OT|NP_Nueva",
        "&Imprimir Solicitud de Trabajo|ImprimirSolicitud", "&Nueva|NP_Cancelar"};
    fila("mnu_emergenteXXXIII") << "mnu_emergenteXXXIII" << QStringList{
        "&Finalizar Tarea (Completada)|FinalizarTarea", "&Insertar Tarea|Insertar",
        "&Editar Tarea Original|Editar", "Cambiar &Técnico|CambiaTecnico",
        "&Imprimir Tarea|Imprimir", "-", "Cargar &Tarea|CargarTareasDiarias", "-",
        " Cambiar Estado|CambiarEstado", "Ver Historial|HistorialEstados", "-", "&Cancelar|~"};
    fila("mnu_EmergenteXXXIIV") << "mnu_EmergenteXXXIIV" << QStringList{
        "&Nueva Novedad|Nuevo", "&Editar Novedad|Edit", "-",
        "&Convertir en Tarea|ConvertirTarea", "-", "&Cancelar|"};
    fila("MNU_EmergenteXXVI: Cancelar comes back as Cancelar")
        << "MNU_EmergenteXXVI" << QStringList{"Editar|Editar", "-", "Cancelar|Cancelar"};
    fila("MNU_CRM") << "MNU_CRM" << QStringList{
        "Reimprimir Comprobante por Pantalla|Reimpresion", c};
    fila("MNU_EmergenteXIV") << "MNU_EmergenteXIV" << QStringList{
        "Abrir Agenda|Agenda", "Propiedades del Monitor|Propiedades",
        "Información del Sistema|Sistema", "Nuevo PDV|Red", "Quillon Update|QuillonUpdate",
        "Apagar el Monitor|Apagar", "-", cn};

    fila("mnu_Emergente") << "mnu_Emergente" << QStringList{
        "Eliminar|Eliminar", "Ejecutar|Ejecutar", "-", c};
    fila("MNU_EmergenteII") << "MNU_EmergenteII" << QStringList{
        "Consultar - Visualizar|Consultar", "Reimprimir|Reimprimir", "-", cn};
    // This first element stores its own caption, whereas the first elements of the lists in
    // MNU_EmergenteXI and MNU_EmergenteXIII store the empty text.
    fila("MNU_EmergenteIII") << "MNU_EmergenteIII" << QStringList{
        "(Tecnico)|(Tecnico)", "-", c};
    fila("MNU_EmergenteIV") << "MNU_EmergenteIV" << QStringList{
        "Editar Solicitud|EditarSolicitud", "-", "&Cancelar|~"};
    fila("MNU_EmergenteV") << "MNU_EmergenteV" << QStringList{
        "Citar|Citar", "Seleccionar Todas|seleccionar_todas",
        "Deseleccionar Todas|deseleccionar_todas", "Editar Postulante|Editar_Postulante",
        "Eliminar Resultado de Búsqueda|EliminarResultadoBusqueda", "-", c};
    fila("MNU_EmergenteVI") << "MNU_EmergenteVI" << QStringList{
        "[x]Aprobar|Aprobar", "Citar / Evaluar|CitarEvaluar", "Anular Actual|AnularActual",
        "Anular Todas|AnularTodas", "Editar Ficha del Postulante|EditaFichaPostulante", "-", cn};
    fila("MNU_EmergenteVII") << "MNU_EmergenteVII" << QStringList{
        "Presentar al Cliente|PresentarAlCliente", "[x]Contratar|Contratar",
        "Anular Actual|AnularActual", "Anular Todas|AnularTodas",
        "Ver Entrevistas|VerEntrevistas", "Ver Evaluaciones|VerEvaluaciones",
        "Ver Entrevistas y Evaluaciones|VerEntrevistasEvaluaciones", "-", cn};
    fila("MNU_EmergenteVIII") << "MNU_EmergenteVIII" << QStringList{
        "Buscar|Buscar", "Abrir|Abrir", "-", c};
    fila("MNU_EmergenteIX") << "MNU_EmergenteIX" << QStringList{
        "Eliminar Entrevista|EliminarEntrevista", "Eliminar Evaluación|EliminarEvaluacion", "-",
        c};
    fila("mnu_EmergenteX") << "mnu_EmergenteX" << QStringList{
        "Eliminar|Eliminar", "-", cn};
    // "(Menu)" is the one element the sub-menu starts with; entries added at run time go in after
    // it.
    fila("MNU_EmergenteXI") << "MNU_EmergenteXI" << QStringList{
        "Eliminar Menu>", "(Menu)|", "<", "Eliminar Todos|EliminarTodos", "-", c};
    fila("MNU_EmergenteXIII") << "MNU_EmergenteXIII" << QStringList{
        "Campos>", "...|", "<", "Operadores>", "...|", "<", "Operadores Lógicos>", "...|", "<",
        "-", c};
    // The whole menu is a single sub-menu, with no separator and no "Cancelar".
    fila("MNU_EmergenteXV") << "MNU_EmergenteXV" << QStringList{
        "Vistas>", "Icono|Iconos", "Iconos Pequeños|IconosPequeños", "Lista|Lista",
        "Reporte|Reporte", "<"};
    fila("MNU_Emergente_XVI") << "MNU_Emergente_XVI" << QStringList{
        "Insertar|Insertar", "Eliminar Ventana Personalizada>", "(Vacio...)|", "<", "-", c};
    // The hidden item is still part of the menu and keeps its place and keyword, so it is listed
    // with "!".
    fila("MNU_Emergente_XV: Modificar hidden") << "MNU_Emergente_XV" << QStringList{
        "Ver Detalle|VerDetalle", "Anular|Anular", "!Modificar|Modificar", "-", c};
    fila("MNU_EmergenteXViIIi") << "MNU_EmergenteXViIIi" << QStringList{
        "Establecer por Defecto|EstablecerDefault", "-", cn};
    fila("MNU_EmergenteXXV") << "MNU_EmergenteXXV" << QStringList{
        "Depositar|Depositar", "-", c};
    fila("MNU_EmergenteXXVIII") << "MNU_EmergenteXXVIII" << QStringList{
        "Aplicar|CambiarImporte", "-", c};
    fila("MNU_EmergenteXXIX") << "MNU_EmergenteXXIX" << QStringList{
        "Reimprimir|Reimprimir", "Editar Parte|EditarParte", "-", c};
    // Not one of these items has a handler, so a choice here cannot be told from dismissing the
    // menu.
    fila("mnu_EmergenteXXXI: no handlers") << "mnu_EmergenteXXXI" << QStringList{
        "&Ver Asiento|~", "&Rechazar|~", "-", "&Cancelar|~"};
    fila("mnu_EmergenteXXX") << "mnu_EmergenteXXX" << QStringList{
        "Cambiar Importe|cambiar", "-", cn};
    fila("mnu_EmergenteXXXIV") << "mnu_EmergenteXXXIV" << QStringList{
        "Artículo Sustituto|ArtSustituto", "-", c};
    fila("mnu_EmergenteZ1") << "mnu_EmergenteZ1" << QStringList{
        "Marcar Seleccionados|MarCarSel", "Quitar Selección|QuitarSel",
        "Ver Comprobante|VerComprobante", "-", "Cancelar|Cancelar"};
    fila("mnuBerantI") << "mnuBerantI" << QStringList{
        "Copiar a...|CopiarA", "-", "Cancelar|Cancelar"};
    fila("mnuEmergenteConcBancarias") << "mnuEmergenteConcBancarias" << QStringList{
        "Cargar|Cargar", "Ver Asiento|VerAsiento", "Exportar|Exportar", "-", c};
    fila("mnuTavorin") << "mnuTavorin" << QStringList{
        "Imprimir Comanda|ImprimirComanda", "Cerrar|Cerrar", "Cobrar|Cobrar",
        "Reservar|Reservar", "Cancelar Reserva|CancelarReserva", "Unificar|Unificar",
        "Cambiar Mesa|CambiarMesa", "-", c};
    fila("mnu_Reparto") << "mnu_Reparto" << QStringList{
        "Modificar|Modificar", "Anular|Anular", "Generar RM|GenerarRM", "-", c};
    fila("MENU_EMERGENTE_CONSULTA_SALDOS") << "MENU_EMERGENTE_CONSULTA_SALDOS"
        << QStringList{
        "Detalle de Comprobantes Pendientes|ACCESO_A_COMPROBANTES",
        "Cuenta Corriente|MENU_EMERGENTE_CONSULTA_CTACTE",
        "Cuenta Corriente Resumida|MENU_EMERGENTE_CONSULTA_CTACTERES",
        "Cheques en Cartera|ACCESO_A_CHEQUES_EN_CARTERA",
        "Pagos y Cobranzas|ACCESO_A_PAGOS_COBRANZAS", "Ingreso a Cuenta|ACCESO_A_CUENTA",
        "CRM|ACCESO_A_CRM", "Enviar por E-mail|MENU_EMERGENTE_CONSULTA_SALDOS_EMAIL", "-", c};
    // The menu exists but has no actions, so Recorre gives an empty list; menuSinItemsNoSeMuestra
    // builds on this.
    fila("MNU_EMERGENTE_COBRANZAS_GLOBALES: empty")
        << "MNU_EMERGENTE_COBRANZAS_GLOBALES" << QStringList{};
    fila("MNU_EMERGENTE_COMANDA_RESERVAS") << "MNU_EMERGENTE_COMANDA_RESERVAS"
        << QStringList{"Confirmada|Confirmada", "Cancelada|Cancelada",
                       "Asginar Mesa|AsignarMesa"};
    // clang-format on
    return v;
}

} // namespace

void TstFrmMenus::itemsDeCadaMenu_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("esperado");
    // The label names the row rather than the menu name, so that a failure shows the remark as
    // well.
    for (const Caso &c : Casos())
        QTest::newRow(qPrintable(c.nombre)) << c.menu << c.esperado;
}

// Every menu shows its items in order with their exact captions, and each item
// leaves its own keyword (or nothing, for items without a handler).
void TstFrmMenus::itemsDeCadaMenu()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, esperado);
    FrmMenus &f = FrmMenus::Instancia();
    QMenu *m = f.Menu(menu);
    // Checked first because Recorre goes through the menu without testing for null.
    QVERIFY(m);
    // Compared letter for letter, with "&", double blanks and blanks at the ends included. Any
    // change to a caption in the menus needs the same change in Casos.
    QCOMPARE(Recorre(f, m), esperado);
}

// The table above covers every menu the window holds, and the window holds 37.
void TstFrmMenus::todosLosMenusEstanEnLaTabla()
{
    // As sets, the order of the menus and repeated names play no part in the comparison.
    QSet<QString> probados;
    for (const Caso &c : Casos())
        probados.insert(c.menu);
    QSet<QString> definidos;
    for (const auto &d : tarvisol::DefinicionMenus()) {
        definidos.insert(d.nombre);
        QVERIFY2(FrmMenus::Instancia().Menu(d.nombre), qPrintable(d.nombre));
    }
    // Fails both for a defined menu without a case and for a case whose menu is not defined.
    QCOMPARE(definidos, probados);
    QCOMPARE(definidos.size(), 37);
    // The set would be smaller than the list if a name were defined twice, so both sizes together
    // show that the names are unique. A new menu needs a case in Casos and both numbers raised.
    QCOMPARE(tarvisol::DefinicionMenus().size(), 37);
}

void TstFrmMenus::eleccionDejaLaClave_data()
{
    // item is the object name of the action, not its caption. clave is the exact text expected
    // back, and comparaComo the spelling a caller might use in its comparison.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("comparaComo");

    QTest::newRow("work-order list compares in another case")
        << "MNU_EmergenteXII" << "mnuImprTodo" << "ImprimirTodo" << "imprimirtodo";
    QTest::newRow("work-request list: Nueva stores NP_Cancelar")
        << "mnu_emergenteXXXII" << "mnu_emergenteXXXII_Cancelar" << "NP_Cancelar"
        << "NP_CANCELAR";
    QTest::newRow("task list: Cancelar without handler")
        << "mnu_emergenteXXXIII" << "mnu_emergenteXXXIII_Cancelar" << "" << "";
    QTest::newRow("contacts: Cancelar stores Cancelar")
        << "MNU_EmergenteXXVI" << "MNU_EmergenteXXVI_Cancelar" << "Cancelar" << "cancelar";
    QTest::newRow("monitor: Nuevo PDV stores Red")
        << "MNU_EmergenteXIV" << "MNU_EmergenteXIV_Red" << "Red" << "RED";
    QTest::newRow("monitor: Cancelar without handler")
        << "MNU_EmergenteXIV" << "MNU_EmergenteXIV_Cancelar" << "" << "";
    QTest::newRow("balance detail: reprint")
        << "MNU_CRM" << "MNU_CRM_Reimpresion" << "Reimpresion" << "reimpresion";
    QTest::newRow("notices: convert")
        << "mnu_EmergenteXXXIIV" << "mnu_EmergenteXXXIIV_ConvertirTarea" << "ConvertirTarea"
        << "CONVERTIRTAREA";
    QTest::newRow("balances: Ingreso a Cuenta")
        << "MENU_EMERGENTE_CONSULTA_SALDOS" << "MENU_EMERGENTE_CONSULTA_SALDOS_Cuenta"
        << "ACCESO_A_CUENTA" << "acceso_a_cuenta";
    QTest::newRow("item of a sub-menu")
        << "MNU_EmergenteXV" << "MNU_EmergenteXV_Reporte" << "Reporte" << "reporte";
    // Elige does not trigger it, so the result is empty even though the item has a keyword of its
    // own.
    QTest::newRow("hidden item cannot be chosen")
        << "MNU_Emergente_XV" << "MNU_Emergente_XV_Modificar" << "" << "";
    QTest::newRow("separator cannot be chosen")
        << "MNU_EmergenteXII" << "EmergenteXII_Sept" << "" << "";
}

// The protocol: a stale keyword of an earlier pop-up never survives, the chosen
// item's keyword comes back and callers match it in any letter case.
void TstFrmMenus::eleccionDejaLaClave()
{
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, clave);
    QFETCH(QString, comparaComo);
    FrmMenus &f = FrmMenus::Instancia();
    // Plays the keyword left by an earlier pop-up. Emergente must clear it before the menu shows;
    // otherwise the rows whose item has no handler would return "EditarOrden" instead of the empty
    // text.
    f.setPRespuesta(QStringLiteral("EditarOrden"));
    Elige(item);
    const QString r = f.Emergente(menu);
    QCOMPARE(r, clave);
    QCOMPARE(f.PRespuesta(), clave);
    // For the rows with an empty clave this also requires two empty texts to count as equal.
    QVERIFY(tarvisol::EsRespuesta(r, comparaComo));
    // Works because no row of the table expects "EditarOrden"; a row added with that keyword would
    // fail here.
    if (!clave.isEmpty())
        QVERIFY(!tarvisol::EsRespuesta(r, QStringLiteral("EditarOrden")));
}

void TstFrmMenus::cerrarSinElegirDejaVacio_data()
{
    QTest::addColumn<QString>("menu");
    for (const auto &d : tarvisol::DefinicionMenus())
        QTest::newRow(qPrintable(d.nombre)) << d.nombre;
    // A name that no menu has must give the empty text as well, and clear the old keyword.
    QTest::newRow("unknown menu") << "MNU_NoExiste";
}

// Esc or a click elsewhere runs no handler: the caller reads the empty text even
// when the previous pop-up left a keyword.
void TstFrmMenus::cerrarSinElegirDejaVacio()
{
    QFETCH(QString, menu);
    FrmMenus &f = FrmMenus::Instancia();
    f.setPRespuesta(QStringLiteral("NuevaOrden"));
    Elige(QString());
    QCOMPARE(f.Emergente(menu), QString());
    QCOMPARE(f.PRespuesta(), QString());
}

// A menu with nothing to show is not popped up at all.
void TstFrmMenus::menuSinItemsNoSeMuestra()
{
    int veces = 0;
    FrmMenus::EstableceFuncionEmergente([&veces](QMenu *, const QPoint &) { ++veces; });
    FrmMenus &f = FrmMenus::Instancia();
    // The old keyword must go even though nothing is shown.
    f.setPRespuesta(QStringLiteral("x"));
    QCOMPARE(f.Emergente(QStringLiteral("MNU_EMERGENTE_COBRANZAS_GLOBALES")), QString());
    QCOMPARE(veces, 0);
    f.Emergente(QStringLiteral("MNU_CRM"));
    // The same counter does rise for a menu with items, so the 0 above is not due to a function
    // that was never installed.
    QCOMPARE(veces, 1);
}

void TstFrmMenus::marcaDeDisenoSeConserva_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("clave");
    // Item names do not follow one pattern, with an underscore before the last part in one row and
    // none in the other, so they have to be written exactly as defined.
    QTest::newRow("Aprobar") << "MNU_EmergenteVI" << "MNU_EmergenteVIAprobar" << "Aprobar";
    QTest::newRow("Contratar")
        << "MNU_EmergenteVII" << "MNU_EmergenteVII_Contratar" << "Contratar";
}

// Choosing an item that carries a check mark keeps the mark on (never toggles it
// off), however often it is chosen.
void TstFrmMenus::marcaDeDisenoSeConserva()
{
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, clave);
    FrmMenus &f = FrmMenus::Instancia();
    QAction *a = f.Item(item);
    QVERIFY(a);
    QVERIFY(a->isChecked());
    Elige(item);
    // A checkable action flips when triggered: a plain toggle would be off after the first choice
    // and on again after the second. Checking inside the loop catches the first.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(f.Emergente(menu), clave);
        QVERIFY(a->isChecked());
    }
}

void TstFrmMenus::elementosAgregados_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("arreglo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("clave");
    // Tells whether the choice also hides the window.
    QTest::addColumn<bool>("sale");

    QTest::newRow("field stores its tag")
        << "MNU_EmergenteXIII" << "Mnu_Campo" << "Cliente" << "V_TA_CLIENTES.CODIGO"
        << "V_TA_CLIENTES.CODIGO" << false;
    QTest::newRow("operator stores its tag")
        << "MNU_EmergenteXIII" << "MNU_Operador" << "Mayor que" << ">" << ">" << false;
    QTest::newRow("logical operator stores its tag")
        << "MNU_EmergenteXIII" << "MNU_OperadorLogico" << "Y" << "AND" << "AND" << false;
    QTest::newRow("menu entry stores its tag")
        << "MNU_EmergenteXI" << "MNU_EmergenteXIMenu" << "Ventas" << "12" << "12" << false;
    QTest::newRow("custom window stores its tag")
        << "MNU_Emergente_XVI" << "MNU_VentanaPersonalizada" << "Mi ventana" << "7" << "7"
        << false;
    // The odd one out: the keyword comes from the caption without its outer blanks, the tag "3" is
    // not used, and the window is hidden.
    QTest::newRow("technician stores its trimmed caption and leaves")
        << "MNU_EmergenteIII" << "MNU_EmergenteIII_Tecnicos" << "  Juan Pérez   " << "3"
        << "Juan Pérez" << true;
}

// Elements added at run time follow the list's last element and answer like it.
void TstFrmMenus::elementosAgregados()
{
    QFETCH(QString, menu);
    QFETCH(QString, arreglo);
    QFETCH(QString, titulo);
    QFETCH(QString, tag);
    QFETCH(QString, clave);
    QFETCH(bool, sale);
    FrmMenus &f = FrmMenus::Instancia();
    // Counted on the spot instead of assumed, because added elements stay in the shared window.
    const int antes = f.Elementos(arreglo).size();
    // There must be a last element to follow, and elementos.at(antes - 1) below needs it too.
    QVERIFY(antes >= 1);
    QAction *nuevo = f.AgregaElemento(arreglo, titulo, tag);
    QVERIFY(nuevo);
    const QVector<QAction *> elementos = f.Elementos(arreglo);
    QCOMPARE(elementos.size(), antes + 1);
    QCOMPARE(elementos.last(), nuevo);
    // Right after the previous last element, inside the same (sub-)menu.
    const QList<QAction *> hermanos = qobject_cast<QMenu *>(nuevo->parent())->actions();
    // For the technicians, "(Tecnico)" is at 0, so the new action must be at 1 and the separator
    // moves on to 2.
    QCOMPARE(hermanos.indexOf(nuevo), hermanos.indexOf(elementos.at(antes - 1)) + 1);
    // The menu shows the caption as given, outer blanks included; the trimming concerns only the
    // keyword.
    QCOMPARE(nuevo->text(), titulo);

    // Shown first, since on a window that is already hidden isHidden would be true whatever the
    // choice did.
    f.show();
    // Triggers the new action directly, because it was not looked up by name as Elige does.
    FrmMenus::EstableceFuncionEmergente([nuevo](QMenu *, const QPoint &) { nuevo->trigger(); });
    QCOMPARE(f.Emergente(menu), clave);
    QCOMPARE(f.isHidden(), sale);
    // Leaves the window hidden for the next row, whether the choice hid it or not.
    f.hide();
}

void TstFrmMenus::elementoDeArregloDesconocido()
{
    FrmMenus &f = FrmMenus::Instancia();
    // An unknown list gives null and no action is created for it.
    QVERIFY(!f.AgregaElemento(QStringLiteral("MNU_NoExiste"), QStringLiteral("x")));
    // An ordinary item is not a list of like items.
    QVERIFY(!f.AgregaElemento(QStringLiteral("MNU_CRM_Reimpresion"), QStringLiteral("x")));
    QVERIFY(f.Elementos(QStringLiteral("MNU_CRM_Reimpresion")).isEmpty());
}

// Salir hides the window, does nothing when hidden, and the window stays loaded
// with its keyword.
void TstFrmMenus::salirOcultaYConserva()
{
    FrmMenus &f = FrmMenus::Instancia();
    f.show();
    Elige(QStringLiteral("MNU_EmergenteII_Consultar"));
    QCOMPARE(f.Emergente(QStringLiteral("MNU_EmergenteII")), QStringLiteral("Consultar"));
    // Choosing this item has already hidden the window, so the call to Salir that follows meets a
    // hidden one.
    QVERIFY(f.isHidden());
    f.Salir();
    QVERIFY(f.isHidden());
    QCOMPARE(&FrmMenus::Instancia(), &f);
    // Hiding, twice over, must not clear the keyword, because a caller may read it after the
    // window has gone.
    QCOMPARE(f.PRespuesta(), QStringLiteral("Consultar"));
}

// With the real pop-up: the hidden item takes no room, Esc closes without a choice.
void TstFrmMenus::menuRealOcultaItemYSeCierraConEsc()
{
    FrmMenus &f = FrmMenus::Instancia();
    QMenu *m = f.Menu(QStringLiteral("MNU_Emergente_XV"));
    QAction *oculto = f.Item(QStringLiteral("MNU_Emergente_XV_Modificar"));
    QAction *visible = f.Item(QStringLiteral("MNU_Emergente_XV_Anular"));
    bool visto = false;
    QRect rOculto, rVisible;
    // Emergente blocks while the real menu is open, so what happens inside has to be queued
    // beforehand; the timer fires once the menu's event loop runs. It only records what it sees,
    // because a failed check in here would leave before Esc and keep the menu open.
    QTimer::singleShot(0, m, [&] {
        visto = m->isVisible();
        rOculto = m->actionGeometry(oculto);
        rVisible = m->actionGeometry(visible);
        QTest::keyClick(m, Qt::Key_Escape);
    });
    // m is captured by value because this may fire after the test has returned; closing a menu
    // that is already closed does nothing.
    QTimer::singleShot(5000, m, [m] { m->close(); }); // never hang the run
    // Esc must give the empty text, not this earlier keyword.
    f.setPRespuesta(QStringLiteral("Anular"));
    QCOMPARE(f.Emergente(QStringLiteral("MNU_Emergente_XV"), QPoint(10, 10)), QString());
    // Without this the empty rectangle of the hidden item would prove nothing, since rOculto
    // starts out empty and would stay so if the timer never ran.
    QVERIFY(visto);
    QVERIFY(rOculto.isEmpty());
    QVERIFY(!rVisible.isEmpty());
}

void TstFrmMenus::menuRealEligeConTeclado()
{
    FrmMenus &f = FrmMenus::Instancia();
    QMenu *m = f.Menu(QStringLiteral("mnu_emergenteXXXII"));
    QAction *a = f.Item(QStringLiteral("mnu_emergenteXXXII_Print"));
    // Queued before the call for the same reason as in the Esc test. Making the item active first
    // lets Return choose it without depending on its place in the menu.
    QTimer::singleShot(0, m, [&] {
        m->setActiveAction(a);
        QTest::keyClick(m, Qt::Key_Return);
    });
    QTimer::singleShot(5000, m, [m] { m->close(); });
    // Here the keyword comes through Qt's own menu handling and not from a direct trigger, so it
    // shows that the real pop-up reaches the same handler.
    QCOMPARE(f.Emergente(QStringLiteral("mnu_emergenteXXXII"), QPoint(10, 10)),
             QStringLiteral("ImprimirSolicitud"));
}

QTEST_MAIN(TstFrmMenus)
#include "tst_frmmenus.moc"
