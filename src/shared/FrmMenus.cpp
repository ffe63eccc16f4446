/*
 * Builds a fixed table of popup menus, turns it into Qt menus owned by one hidden-by-default form,
 * and reports the user's choice as a text. ArmaMenus writes the table, the constructor walks it
 * through CreaMenu and AgregaItem, and ConectaItem gives plain entries a handler that writes
 * m_respuesta. Emergente clears that member, pops up a menu by name and returns what the handler
 * left, so an empty answer means that nothing was chosen or that the entry carries no key. Some
 * entries are templates of an array: AgregaElemento adds siblings at run time that behave as the
 * template does.
 */
#include "shared/FrmMenus.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace tarvisol {

namespace {

// The base of the builders below. Fields it does not set keep the defaults of ItemMenu, and the
// others start from its result and override what differs.
ItemMenu Clave(const QString &nombre, const QString &titulo, const QString &clave)
{
    ItemMenu i;
    i.nombre = nombre;
    i.titulo = titulo;
    i.clave = clave;
    return i;
}

// An item without a handler: choosing it changes nothing.
ItemMenu Nada(const QString &nombre, const QString &titulo)
{
    ItemMenu i = Clave(nombre, titulo, QString());
    i.accion = AccionItem::Ninguna;
    return i;
}

// A separator still needs a name, because AgregaItem sets it as the object name by which Item can
// find and hide the line.
ItemMenu Sep(const QString &nombre)
{
    return Nada(nombre, QStringLiteral("-"));
}

// An entry that opens a nested menu. Its name goes to both the nested QMenu and the QAction that
// opens it, so Menu and Item each find their own object under it.
ItemMenu Sub(const QString &nombre, const QString &titulo, const QVector<ItemMenu> &hijos)
{
    ItemMenu i = Nada(nombre, titulo);
    i.hijos = hijos;
    return i;
}

// The template of a run-time array. `accion` decides what an element answers: its tag (Etiqueta)
// or its trimmed title (TituloRecortado). The name is what Elementos and AgregaElemento take to
// find the array.
ItemMenu Arreglo(const QString &nombre, const QString &titulo, AccionItem accion)
{
    ItemMenu i = Nada(nombre, titulo);
    i.accion = accion;
    i.arreglo = true;
    return i;
}

// Takes and returns the item by value, as Marcado and Oculto do, so that the calls can be nested
// around any builder. The entry also hides the form after it is chosen.
ItemMenu Sale(ItemMenu i)
{
    i.salir = true;
    return i;
}

// The entry starts checked and is checked again after each choice, so clicking it does not leave
// it unchecked.
ItemMenu Marcado(ItemMenu i)
{
    i.marcado = true;
    i.marcaAlElegir = true;
    return i;
}

// The entry is created but not visible; a host can get it through Item and show it.
ItemMenu Oculto(ItemMenu i)
{
    i.oculto = true;
    return i;
}

// The table of all menus. Menu and item names are the object names used for lookup and must match
// exactly, case included, while the keys are the answers a host compares with EsRespuesta. A key
// may recur in several menus ("Eliminar", "Editar"), since a host knows which menu it popped up. A
// cancel entry with an empty key, or one built with Nada, gives the same empty answer as
// dismissing the menu.
QVector<DefinicionMenu> ArmaMenus()
{
    using S = QString;
    const S c = QStringLiteral("Cancelar");
    QVector<DefinicionMenu> m;

    // clang-format off

    // The menus that this program's own windows pop up.
    m.append({S("MNU_EmergenteXII"), {
        Clave(S("EmergenteXII_EditarOrden"), S("Editar Orden"), S("EditarOrden")),
        Clave(S("EmergenteXII_FinalizarOrden"), S("Finalizar Orden"), S("FinalizarOrden")),
        Clave(S("EmergenteXII_Print"), S("Imprimir Orden de Trabajo"), S("ImprimirOT")),
        Clave(S("mnuImprTodo"), S("Imprimir Autorización"), S("ImprimirTodo")),
        Clave(S("mnuImprSol"), S("Imprimir Solicitud de Trabajo"), S("ImprimirSolicitud")),
        Clave(S("MnuOTUnificada"), S("Imprimir Orden de Trabajo Unificada"), S("ImprimirUnif")),
        Clave(S("EmergenteXII_NuevaOrden"), S("Nueva Orden"), S("NuevaOrden")),
        Clave(S("EmergenteXII_CargarTareaDiaria"), S("Cargar Tarea"), S("CargarTareasDiarias")),
        Sep(S("EmergenteXII_Sept")),
        Clave(S("EmergenteXII_CambiarFechas"), S("Cambiar Fechas  Cronograma"),
              S("CambiarFechas")),
        Clave(S("EmergenteXII_CambiarCronograma"), S("Cambiar Cronograma "),
              S("CambiarCronograma")),
        Clave(S("EmergenteXII_CambiarOrigen"), S("Cambiar Comprobante Origen"),
              S("CambiarOrigen")),
        Sep(S("EmergenteXII_Sept22")),
        Clave(S("EmergenteXII_CambiarEstado"), S("Cambiar Estado"), S("CambiarEstado")),
        Clave(S("EmergenteXII_HistorialEstados"), S("Ver Historial Estados"),
              S("HistorialEstados")),
        Sep(S("EmergenteXII_Sept2")),
        Clave(S("EmergenteXII_Eliminar"), S("Eliminar Ordenes Seleccionadas "),
              S("EliminarOrdenes")),
        Sep(S("EmergenteXII_sep44")),
        Clave(S("EmergenteXII_SeleccionarTodas"), S("Seleccionar Todas"), S("SeleccionarTodas")),
        Sep(S("EmergenteXII_sep444")),
        Clave(S("EmergenteXII_Cancelar"), c, S()),
    }});
    // Go by the keys here, not by what names and titles suggest: "&Modificar" answers NP_Finalizar
    // and "&Nueva" answers NP_Cancelar. The menu has no entry that cancels; dismissing it gives
    // the empty answer. The "&" marks the keyboard mnemonic.
    m.append({S("mnu_emergenteXXXII"), {
        Clave(S("mnu_emergenteXXXII_Finalizar"), S("&Modificar"), S("NP_Finalizar")),
        Clave(S("mnu_emergenteXXXII_Nueva"), S("&Generar OT"), S("NP_Nueva")),
        Clave(S("mnu_emergenteXXXII_Print"), S("&Imprimir Solicitud de Trabajo"),
              S("ImprimirSolicitud")),
        Clave(S("mnu_emergenteXXXII_Cancelar"), S("&Nueva"), S("NP_Cancelar")),
    }});
    // The name of the "Cargar &Tarea" entry begins with "Mnu" and the others with "mnu"; Item
    // tells them apart, so it has to be asked for as written.
    m.append({S("mnu_emergenteXXXIII"), {
        Clave(S("mnu_emergenteXXXIII_Finalizar"), S("&Finalizar Tarea (Completada)"),
              S("FinalizarTarea")),
        Clave(S("mnu_emergenteXXXIII_Insertar"), S("&Insertar Tarea"), S("Insertar")),
        Clave(S("mnu_emergenteXXXIII_Editar"), S("&Editar Tarea Original"), S("Editar")),
        Clave(S("mnu_emergenteXXXIII_Usuario"), S("Cambiar &Técnico"), S("CambiaTecnico")),
        Clave(S("mnu_emergenteXXXIII_Imprimir"), S("&Imprimir Tarea"), S("Imprimir")),
        Sep(S("mnu_emergenteXXXIII_Sep1")),
        Clave(S("Mnu_emergenteXXXIII_Cargar"), S("Cargar &Tarea"), S("CargarTareasDiarias")),
        Sep(S("mnu_emergenteXXXIII_sep2")),
        Clave(S("mnu_emergenteXXXIII_CambiarEstado"), S(" Cambiar Estado"), S("CambiarEstado")),
        Clave(S("mnu_emergenteXXXIII_VerHistorial"), S("Ver Historial"), S("HistorialEstados")),
        Sep(S("mnu_emergenteXXXIII_sep3")),
        Nada(S("mnu_emergenteXXXIII_Cancelar"), S("&Cancelar")),
    }});
    m.append({S("mnu_EmergenteXXXIIV"), {
        Clave(S("mnu_EmergenteXXXIIV_Nuevo"), S("&Nueva Novedad"), S("Nuevo")),
        Clave(S("mnu_EmergenteXXXIIV_Edit"), S("&Editar Novedad"), S("Edit")),
        Sep(S("mnu_EmergenteXXXIIV_Sep")),
        Clave(S("mnu_EmergenteXXXIIV_ConvertirTarea"), S("&Convertir en Tarea"),
              S("ConvertirTarea")),
        Sep(S("mnu_EmergenteXXXIIV_Sep2")),
        Clave(S("mnu_EmergenteXXXIIV_Cancelar"), S("&Cancelar"), S()),
    }});
    // Cancel answers "Cancelar" here, not an empty text, so a host must not take every non-empty
    // answer for a command. mnu_EmergenteZ1 and mnuBerantI do the same.
    m.append({S("MNU_EmergenteXXVI"), {
        Clave(S("MNU_EmergenteXXVI_Editar"), S("Editar"), S("Editar")),
        Sep(S("MNU_EmergenteXXVI_Sep1")),
        Clave(S("MNU_EmergenteXXVI_Cancelar"), c, c),
    }});
    m.append({S("MNU_CRM"), {
        Clave(S("MNU_CRM_Reimpresion"), S("Reimprimir Comprobante por Pantalla"),
              S("Reimpresion")),
        Clave(S("MNU_CRM_Cancelar_Click"), c, S()),
    }});
    m.append({S("MNU_EmergenteXIV"), {
        Clave(S("MNU_EmergenteXIV_Agenda"), S("Abrir Agenda"), S("Agenda")),
        Clave(S("MNU_EmergenteXIV_Propiedades"), S("Propiedades del Monitor"),
              S("Propiedades")),
        Clave(S("MNU_EmergenteXIV_Sistema"), S("Información del Sistema"), S("Sistema")),
        Clave(S("MNU_EmergenteXIV_Red"), S("Nuevo PDV"), S("Red")),
        Clave(S("MNU_EmergenteXIV_QuillonUpdate"), S("Quillon Update"), S("QuillonUpdate")),
        Clave(S("MNU_EmergenteXIV_Apagar"), S("Apagar el Monitor"), S("Apagar")),
        Sep(S("MNU_EmergenteXIV_Sept")),
        Nada(S("MNU_EmergenteXIV_Cancelar"), c),
    }});

    // Menus kept for the other programs of the suite; nothing here pops them up.
    m.append({S("mnu_Emergente"), {
        Sale(Clave(S("mnu_Emergente_Eliminar"), S("Eliminar"), S("Eliminar"))),
        Sale(Clave(S("mnu_Emergente_Ejecutar"), S("Ejecutar"), S("Ejecutar"))),
        Sep(S("mnu_Emergente_Sep")),
        Sale(Clave(S("mnu_Emergente_Cancelar"), c, S())),
    }});
    m.append({S("MNU_EmergenteII"), {
        Sale(Clave(S("MNU_EmergenteII_Consultar"), S("Consultar - Visualizar"), S("Consultar"))),
        Sale(Clave(S("MNU_EmergenteII_Reimprimir"), S("Reimprimir"), S("Reimprimir"))),
        Sep(S("MNU_EmergenteII_Sep")),
        Sale(Nada(S("MNU_EmergenteII_Cancelar"), c)),
    }});
    // The elements answer with their own titles. The template "(Tecnico)" is an ordinary, visible
    // entry: while a host leaves it as it is, choosing it answers "(Tecnico)".
    m.append({S("MNU_EmergenteIII"), {
        Sale(Arreglo(S("MNU_EmergenteIII_Tecnicos"), S("(Tecnico)"),
                     AccionItem::TituloRecortado)),
        Sep(S("MNU_EmergenteIII_Sep")),
        Sale(Clave(S("MNU_EmergenteIII_Cancelar"), c, S())),
    }});
    m.append({S("MNU_EmergenteIV"), {
        Clave(S("MNU_EmergenteIV_EditarSolicitud"), S("Editar Solicitud"), S("EditarSolicitud")),
        Sep(S("MNU_EmergenteIV_Sep")),
        Nada(S("MNU_EmergenteIV_Cancelar"), S("&Cancelar")),
    }});
    // Some keys here carry underscores. EsRespuesta ignores case but not those:
    // "seleccionar_todas" does not equal the "SeleccionarTodas" of MNU_EmergenteXII.
    m.append({S("MNU_EmergenteV"), {
        Clave(S("MNU_EmergenteV_Citar"), S("Citar"), S("Citar")),
        Clave(S("MNU_EmergenteV_SeleccionarTodas"), S("Seleccionar Todas"),
              S("seleccionar_todas")),
        Clave(S("MNU_EmergenteV_DeseleccionarTodas"), S("Deseleccionar Todas"),
              S("deseleccionar_todas")),
        Clave(S("MNU_EmergenteV_EditarPostulante"), S("Editar Postulante"),
              S("Editar_Postulante")),
        Clave(S("MNU_EmergenteV_EliminarResultado"), S("Eliminar Resultado de Búsqueda"),
              S("EliminarResultadoBusqueda")),
        Sep(S("MNU_EmergenteV_Sep")),
        Clave(S("MNU_EmergenteV_Cancelar"), c, S()),
    }});
    // "Aprobar" shows a check mark from the start; its name has no underscore before "Aprobar",
    // unlike its neighbours.
    m.append({S("MNU_EmergenteVI"), {
        Marcado(Clave(S("MNU_EmergenteVIAprobar"), S("Aprobar"), S("Aprobar"))),
        Clave(S("MNU_EmergenteVI_CitarEvaluar"), S("Citar / Evaluar"), S("CitarEvaluar")),
        Clave(S("MNU_EmergenteVI_AnularActual"), S("Anular Actual"), S("AnularActual")),
        Clave(S("MNU_EmergenteVI_AnularTodas"), S("Anular Todas"), S("AnularTodas")),
        Clave(S("MNU_EmergenteVI_EditaFicha"), S("Editar Ficha del Postulante"),
              S("EditaFichaPostulante")),
        Sep(S("MNU_EmergenteVI_Sep")),
        Nada(S("MNU_EmergenteVI_Cancelar"), c),
    }});
    m.append({S("MNU_EmergenteVII"), {
        Clave(S("MNU_EmergenteVII_Presentar"), S("Presentar al Cliente"),
              S("PresentarAlCliente")),
        Marcado(Clave(S("MNU_EmergenteVII_Contratar"), S("Contratar"), S("Contratar"))),
        Clave(S("MNU_EmergenteVII_AnularActual"), S("Anular Actual"), S("AnularActual")),
        Clave(S("MNU_EmergenteVII_AnularTodas"), S("Anular Todas"), S("AnularTodas")),
        Clave(S("MNU_EmergenteVII_VerEntrevistas"), S("Ver Entrevistas"), S("VerEntrevistas")),
        Clave(S("MNU_EmergenteVII_VerEvaluaciones"), S("Ver Evaluaciones"),
              S("VerEvaluaciones")),
        Clave(S("MNU_EmergenteVII_VerAmbas"), S("Ver Entrevistas y Evaluaciones"),
              S("VerEntrevistasEvaluaciones")),
        Sep(S("MNU_EmergenteVII_Sep")),
        Nada(S("MNU_EmergenteVII_Cancelar"), c),
    }});
    m.append({S("MNU_EmergenteVIII"), {
        Clave(S("MNU_EmergenteVIII_Buscar"), S("Buscar"), S("Buscar")),
        Clave(S("MNU_EmergenteVIII_Abrir"), S("Abrir"), S("Abrir")),
        Sep(S("MNU_EmergenteVIII_Sep")),
        Clave(S("MNU_EmergenteVIII_Cancelar"), c, S()),
    }});
    m.append({S("MNU_EmergenteIX"), {
        Clave(S("MNU_EmergenteIX_EliminarEntrevista"), S("Eliminar Entrevista"),
              S("EliminarEntrevista")),
        Clave(S("MNU_EmergenteIX_EliminarEvaluacion"), S("Eliminar Evaluación"),
              S("EliminarEvaluacion")),
        Sep(S("MNU_EmergenteIX_Sep")),
        Clave(S("MNU_EmergenteIX_Cancelar"), c, S()),
    }});
    m.append({S("mnu_EmergenteX"), {
        Clave(S("mnu_EmergenteX_Eliminar"), S("Eliminar"), S("Eliminar")),
        Sep(S("mnu_EmergenteX_Sep")),
        Nada(S("mnu_EmergenteX_Cancelar"), c),
    }});
    // The nested array answers with tags. The template "(Menu)" has no tag, so choosing it gives
    // an empty answer, while an element added with the tag "12" answers "12".
    m.append({S("MNU_EmergenteXI"), {
        Sub(S("MNU_EmergenteXI_EliminarMenu"), S("Eliminar Menu"), {
            Arreglo(S("MNU_EmergenteXIMenu"), S("(Menu)"), AccionItem::Etiqueta),
        }),
        Clave(S("MNU_EmergenteXI_EliminarTodos"), S("Eliminar Todos"), S("EliminarTodos")),
        Sep(S("MNU_EmergenteXI_Sep")),
        Clave(S("MNU_EmergenteXI_Cancelar"), c, S()),
    }});
    // Three separate arrays, each extended under its own template name. The answer is just the
    // tag, with nothing to say which array it came from, so tags that must be told apart have to
    // differ across the three.
    m.append({S("MNU_EmergenteXIII"), {
        Sub(S("MNU_EmergenteXIII_Campos"), S("Campos"), {
            Arreglo(S("Mnu_Campo"), S("..."), AccionItem::Etiqueta),
        }),
        Sub(S("MNU_EmergenteXIII_Operadores"), S("Operadores"), {
            Arreglo(S("MNU_Operador"), S("..."), AccionItem::Etiqueta),
        }),
        Sub(S("MNU_EmergenteXIII_OperadoresLogicos"), S("Operadores Lógicos"), {
            Arreglo(S("MNU_OperadorLogico"), S("..."), AccionItem::Etiqueta),
        }),
        Sep(S("MNU_EmergenteXIII_Sep")),
        Clave(S("MNU_EmergenteXIII_Cancelar"), c, S()),
    }});
    // The key "IconosPequeños" has the "ñ" that the item's name lacks. The comparison does not
    // treat "ñ" as "n", so a host must spell the key with it.
    m.append({S("MNU_EmergenteXV"), {
        Sub(S("MNU_EmergenteXV_Vistas"), S("Vistas"), {
            Clave(S("MNU_EmergenteXV_Iconos"), S("Icono"), S("Iconos")),
            Clave(S("MNU_EmergenteXV_IconosPequenos"), S("Iconos Pequeños"),
                  S("IconosPequeños")),
            Clave(S("MNU_EmergenteXV_Lista"), S("Lista"), S("Lista")),
            Clave(S("MNU_EmergenteXV_Reporte"), S("Reporte"), S("Reporte")),
        }),
    }});
    m.append({S("MNU_Emergente_XVI"), {
        Clave(S("MNU_Emergente_XVI_Insertar"), S("Insertar"), S("Insertar")),
        Sub(S("MNU_Emergente_XVI_Eliminar"), S("Eliminar Ventana Personalizada"), {
            Arreglo(S("MNU_VentanaPersonalizada"), S("(Vacio...)"), AccionItem::Etiqueta),
        }),
        Sep(S("MNU_Emergente_XVI_Sep")),
        Clave(S("MNU_Emergente_XVI_Cancelar"), c, S()),
    }});
    // Not the same menu as MNU_EmergenteXV: the underscore is the whole difference between the
    // names, and the lookup is exact. "Modificar" stays out of sight until a host shows it.
    m.append({S("MNU_Emergente_XV"), {
        Clave(S("MNU_Emergente_XV_VerDetalle"), S("Ver Detalle"), S("VerDetalle")),
        Clave(S("MNU_Emergente_XV_Anular"), S("Anular"), S("Anular")),
        Oculto(Clave(S("MNU_Emergente_XV_Modificar"), S("Modificar"), S("Modificar"))),
        Sep(S("MNU_Emergente_XV_Sep")),
        Clave(S("MNU_Emergente_XV_Cancelar"), c, S()),
    }});
    m.append({S("MNU_EmergenteXViIIi"), {
        Clave(S("MNU_EmergenteXViIIi_Default"), S("Establecer por Defecto"),
              S("EstablecerDefault")),
        Sep(S("MNU_EmergenteXViIIi_Sep")),
        Nada(S("MNU_EmergenteXViIIi_Cancelar"), c),
    }});
    m.append({S("MNU_EmergenteXXV"), {
        Clave(S("MNU_EmergenteXXV_Depositar"), S("Depositar"), S("Depositar")),
        Sep(S("MNU_EmergenteXXV_Sep")),
        Clave(S("MNU_EmergenteXXV_Cancelar"), c, S()),
    }});
    // "Aplicar" answers CambiarImporte, whereas the entry titled "Cambiar Importe" in
    // mnu_EmergenteXXX answers "cambiar".
    m.append({S("MNU_EmergenteXXVIII"), {
        Clave(S("MNU_EmergenteXXVIII_Aplicar"), S("Aplicar"), S("CambiarImporte")),
        Sep(S("MNU_EmergenteXXVIII_Sep")),
        Clave(S("MNU_EmergenteXXVIII_Cancelar"), c, S()),
    }});
    m.append({S("MNU_EmergenteXXIX"), {
        Clave(S("MNU_EmergenteXXIX_Reimprimir"), S("Reimprimir"), S("Reimprimir")),
        Clave(S("MNU_EmergenteXXIX_EditarParte"), S("Editar Parte"), S("EditarParte")),
        Sep(S("MNU_EmergenteXXIX_Sep")),
        Clave(S("MNU_EmergenteXXIX_Cancelar"), c, S()),
    }});
    m.append({S("mnu_EmergenteXXXI"), {
        Nada(S("mnu_EmergenteXXXI_VerAsiento"), S("&Ver Asiento")),
        Nada(S("mnu_EmergenteXXXI_Rechazar"), S("&Rechazar")),
        Sep(S("mnu_EmergenteXXXI_Sep")),
        Nada(S("mnu_EmergenteXXXI_Cancelar"), S("&Cancelar")),
    }});
    m.append({S("mnu_EmergenteXXX"), {
        Clave(S("mnu_EmergenteXXX_Cambiar"), S("Cambiar Importe"), S("cambiar")),
        Sep(S("mnu_EmergenteXXX_Sep")),
        Nada(S("mnu_EmergenteXXX_Cancelar"), c),
    }});
    m.append({S("mnu_EmergenteXXXIV"), {
        Clave(S("mnu_EmergenteXXXIV_ArtSustituto"), S("Artículo Sustituto"),
              S("ArtSustituto")),
        Sep(S("mnu_EmergenteXXXIV_Sep")),
        Clave(S("mnu_EmergenteXXXIV_Cancelar"), c, S()),
    }});
    // The odd capitals of "MarCarSel" do no harm as long as hosts compare with EsRespuesta, which
    // ignores case; a plain == would need this exact spelling.
    m.append({S("mnu_EmergenteZ1"), {
        Clave(S("mnu_EmergenteZ1_MarcarSel"), S("Marcar Seleccionados"), S("MarCarSel")),
        Clave(S("mnu_EmergenteZ1_QuitarSel"), S("Quitar Selección"), S("QuitarSel")),
        Clave(S("mnu_EmergenteZ1_VerComprobante"), S("Ver Comprobante"), S("VerComprobante")),
        Sep(S("mnu_EmergenteZ1_Sep")),
        Clave(S("mnu_EmergenteZ1_Cancelar"), c, c),
    }});
    m.append({S("mnuBerantI"), {
        Clave(S("mnuBerantI_CopiarA"), S("Copiar a..."), S("CopiarA")),
        Sep(S("mnuBerantI_Sep")),
        Clave(S("mnuBerantI_Cancelar"), c, c),
    }});
    m.append({S("mnuEmergenteConcBancarias"), {
        Clave(S("mnuEmergenteConcBancarias_Cargar"), S("Cargar"), S("Cargar")),
        Clave(S("mnuEmergenteConcBancarias_VerAsiento"), S("Ver Asiento"), S("VerAsiento")),
        Clave(S("mnuEmergenteConcBancarias_Exportar"), S("Exportar"), S("Exportar")),
        Sep(S("mnuEmergenteConcBancarias_Sep")),
        Clave(S("mnuEmergenteConcBancarias_Cancelar"), c, S()),
    }});
    // "CancelarReserva" is a command of its own; the entry that leaves the menu is the last one,
    // with the empty key.
    m.append({S("mnuTavorin"), {
        Clave(S("mnuTavorin_ImprimirComanda"), S("Imprimir Comanda"), S("ImprimirComanda")),
        Clave(S("mnuTavorin_Cerrar"), S("Cerrar"), S("Cerrar")),
        Clave(S("mnuTavorin_Cobrar"), S("Cobrar"), S("Cobrar")),
        Clave(S("mnuTavorin_Reservar"), S("Reservar"), S("Reservar")),
        Clave(S("mnuTavorin_CancelarReserva"), S("Cancelar Reserva"), S("CancelarReserva")),
        Clave(S("mnuTavorin_Unificar"), S("Unificar"), S("Unificar")),
        Clave(S("mnuTavorin_CambiarMesa"), S("Cambiar Mesa"), S("CambiarMesa")),
        Sep(S("mnuTavorin_Sep")),
        Clave(S("mnuTavorin_Cancelar"), c, S()),
    }});
    m.append({S("mnu_Reparto"), {
        Clave(S("mnu_Reparto_Modificar"), S("Modificar"), S("Modificar")),
        Clave(S("mnu_Reparto_Anular"), S("Anular"), S("Anular")),
        Clave(S("mnu_Reparto_GenerarRM"), S("Generar RM"), S("GenerarRM")),
        Sep(S("mnu_Reparto_Sep")),
        Clave(S("mnu_Reparto_Cancelar"), c, S()),
    }});
    m.append({S("MENU_EMERGENTE_CONSULTA_SALDOS"), {
        Clave(S("MENU_EMERGENTE_CONSULTA_SALDOS_Comprobantes"),
              S("Detalle de Comprobantes Pendientes"), S("ACCESO_A_COMPROBANTES")),
        Clave(S("MENU_EMERGENTE_CONSULTA_CTACTE"), S("Cuenta Corriente"),
              S("MENU_EMERGENTE_CONSULTA_CTACTE")),
        Clave(S("MENU_EMERGENTE_CONSULTA_CTACTERES"), S("Cuenta Corriente Resumida"),
              S("MENU_EMERGENTE_CONSULTA_CTACTERES")),
        Clave(S("MENU_EMERGENTE_CONSULTA_SALDOS_Cheques"), S("Cheques en Cartera"),
              S("ACCESO_A_CHEQUES_EN_CARTERA")),
        Clave(S("MENU_EMERGENTE_CONSULTA_SALDOS_Pagos"), S("Pagos y Cobranzas"),
              S("ACCESO_A_PAGOS_COBRANZAS")),
        Clave(S("MENU_EMERGENTE_CONSULTA_SALDOS_Cuenta"), S("Ingreso a Cuenta"),
              S("ACCESO_A_CUENTA")),
        Clave(S("MENU_EMERGENTE_CONSULTA_SALDOS_CRM"), S("CRM"), S("ACCESO_A_CRM")),
        Clave(S("MENU_EMERGENTE_CONSULTA_SALDOS_EMAIL"), S("Enviar por E-mail"),
              S("MENU_EMERGENTE_CONSULTA_SALDOS_EMAIL")),
        Sep(S("MENU_EMERGENTE_CONSULTA_SALDOS_Sep")),
        Clave(S("MENU_EMERGENTE_CONSULTA_SALDOS_Cancelar"), c, S()),
    }});
    // Has no entries, so Emergente returns an empty answer without popping it up until something
    // is added to the QMenu. AgregaElemento cannot do that, as there is no template to copy; a
    // host has to go through Menu.
    m.append({S("MNU_EMERGENTE_COBRANZAS_GLOBALES"), {}});
    m.append({S("MNU_EMERGENTE_COMANDA_RESERVAS"), {
        Clave(S("MNU_EMERGENTE_COMANDA_RESERVAS_Confirmada"), S("Confirmada"), S("Confirmada")),
        Clave(S("MNU_EMERGENTE_COMANDA_RESERVAS_Cancelada"), S("Cancelada"), S("Cancelada")),
        Clave(S("MNU_EMERGENTE_COMANDA_RESERVAS_AsignarMesa"), S("Asginar Mesa"),
              S("AsignarMesa")),
    }});
    // clang-format on
    return m;
}

// Properties kept on each QAction so that the handler and AgregaElemento know
// what the entry is without looking the table up again.
const char *const kArreglo = "arreglo";

// Searches depth first, each item before its children, and returns null when the name is absent.
// The pointer refers into the vector passed in, so it stays good just as long as that vector is
// neither changed nor destroyed.
const ItemMenu *BuscaItem(const QVector<ItemMenu> &items, const QString &nombre)
{
    for (const ItemMenu &i : items) {
        if (i.nombre == nombre)
            return &i;
        if (const ItemMenu *h = BuscaItem(i.hijos, nombre))
            return h;
    }
    return nullptr;
}

// One function for the whole program, empty until set. Being a local static, it exists from its
// first use, so it can be replaced before the form is created.
FrmMenus::FuncionEmergente &FuncionActual()
{
    static FrmMenus::FuncionEmergente f;
    return f;
}

} // namespace

// Built on the first call and constant from then on, which is why references to it and pointers
// from BuscaItem may be kept.
const QVector<DefinicionMenu> &DefinicionMenus()
{
    static const QVector<DefinicionMenu> menus = ArmaMenus();
    return menus;
}

// Ignores case: "MarCarSel" equals "marcarsel". An empty answer equals an empty key, so comparing
// with a cancel entry's empty key is also true for a dismissed menu.
bool EsRespuesta(const QString &respuesta, const QString &clave)
{
    return QString::compare(respuesta, clave, Qt::CaseInsensitive) == 0;
}

FrmMenus &FrmMenus::Instancia()
{
    // Top-level widgets are deleted by QApplication on its way out.
    static QPointer<FrmMenus> instancia;
    // The QPointer turns null once the form is deleted, so a later call makes a new form instead
    // of returning a dead one. QApplication must exist by then, as for any widget.
    if (!instancia)
        instancia = new FrmMenus;
    return *instancia;
}

FrmMenus::FrmMenus()
{
    setObjectName(QStringLiteral("FrmMenus"));
    // Everything is created up front as descendants of the form, which lets Menu and Item find
    // objects by name before any menu has been popped up.
    for (const DefinicionMenu &d : DefinicionMenus())
        CreaMenu(d.nombre, d.items, this);
}

// Calls AgregaItem, which calls back here for a nested menu, so the depth follows the table. The
// parent widget owns the menu and deletes it.
QMenu *FrmMenus::CreaMenu(const QString &nombre, const QVector<ItemMenu> &items, QWidget *padre)
{
    auto *menu = new QMenu(padre);
    menu->setObjectName(nombre);
    for (const ItemMenu &item : items)
        AgregaItem(menu, item);
    return menu;
}

void FrmMenus::AgregaItem(QMenu *menu, const ItemMenu &item)
{
    QAction *accion = nullptr;
    // Separators and entries that open a nested menu get no handler; plain entries alone can set
    // the answer.
    if (item.EsSeparador()) {
        accion = menu->addSeparator();
    } else if (item.EsSubmenu()) {
        // Its parent is the enclosing menu, so the recursive findChild of the form still reaches
        // it.
        QMenu *sub = CreaMenu(item.nombre, item.hijos, menu);
        sub->setTitle(item.titulo);
        accion = menu->addMenu(sub);
    } else {
        accion = menu->addAction(item.titulo);
        ConectaItem(accion, item);
    }
    // Done for all three kinds, after the branches, since addMenu returns the nested menu's own
    // action.
    accion->setObjectName(item.nombre);
    // An entry with marcaAlElegir but not marcado starts unchecked and gains its mark when first
    // chosen.
    if (item.marcado || item.marcaAlElegir) {
        accion->setCheckable(true);
        accion->setChecked(item.marcado);
    }
    accion->setVisible(!item.oculto);
    // The property holds the array's name, not a flag, so Elementos can pick one array's elements
    // out of a menu that also has other entries.
    if (item.arreglo)
        accion->setProperty(kArreglo, item.nombre);
}

void FrmMenus::ConectaItem(QAction *accion, const ItemMenu &item)
{
    // A checkable action flips its own mark on trigger; the handler only ever sets it.
    const ItemMenu it = item;
    connect(accion, &QAction::triggered, this, [this, accion, it] {
        switch (it.accion) {
        case AccionItem::Clave:
            m_respuesta = it.clave;
            break;
        case AccionItem::Etiqueta:
            // The tag that AgregaElemento stored. A template has none unless a host sets it, and
            // then answers an empty text.
            m_respuesta = accion->data().toString();
            break;
        case AccionItem::TituloRecortado:
            // Read at the moment of the choice, so a title changed by the host is the one
            // answered. An "&" in the title comes back with it.
            m_respuesta = accion->text().trimmed();
            break;
        case AccionItem::Ninguna:
            break;
        }
        // By now Qt has flipped the mark: a checked entry arrives unchecked, and this line checks
        // it again.
        if (it.marcaAlElegir)
            accion->setChecked(true);
        if (it.salir)
            Salir();
    });
}

// Concerns the form itself, not the popup, which closes on its own when an entry is chosen.
// Nothing happens while the form is hidden.
void FrmMenus::Salir()
{
    if (!isHidden())
        hide();
}

// Searches all levels, so a nested menu can be fetched or popped up by its own name too. Null when
// no menu has the name.
QMenu *FrmMenus::Menu(const QString &nombre) const
{
    return findChild<QMenu *>(nombre);
}

// The elements of an array share one name, and this returns just one of them; use Elementos to get
// them all.
QAction *FrmMenus::Item(const QString &nombre) const
{
    return findChild<QAction *>(nombre);
}

// Any one element is enough to start from, because they share the parent menu whose actions are
// then filtered. The result follows the order on screen and includes the template and hidden
// elements. It is empty for an unknown name.
QVector<QAction *> FrmMenus::Elementos(const QString &arreglo) const
{
    QVector<QAction *> elementos;
    const QAction *primero = Item(arreglo);
    // Rejects the name of an ordinary entry: "mnu_EmergenteX_Eliminar" finds an action, but its
    // property is unset and reads as an empty text.
    if (!primero || primero->property(kArreglo).toString() != arreglo)
        return elementos;
    const auto *menu = qobject_cast<const QMenu *>(primero->parent());
    if (!menu)
        return elementos;
    for (QAction *a : menu->actions()) {
        if (a->property(kArreglo).toString() == arreglo)
            elementos.append(a);
    }
    return elementos;
}

// Adds an element after the last one of the array and returns it, or null when no array has that
// name. `tag` becomes the answer in an Etiqueta array; in a TituloRecortado array the title does.
// The menu owns the new action.
QAction *FrmMenus::AgregaElemento(const QString &arreglo, const QString &titulo, const QString &tag)
{
    const QVector<QAction *> elementos = Elementos(arreglo);
    if (elementos.isEmpty())
        return nullptr;
    auto *menu = qobject_cast<QMenu *>(elementos.first()->parent());
    if (!menu)
        return nullptr;
    ItemMenu item;
    // The template's definition is fetched again because the handler needs its kind of answer and
    // whether it hides the form, which the existing action does not carry.
    for (const DefinicionMenu &d : DefinicionMenus()) {
        if (const ItemMenu *i = BuscaItem(d.items, arreglo)) {
            item = *i;
            break;
        }
    }
    item.titulo = titulo;

    const QList<QAction *> todas = menu->actions();
    const int despues = int(todas.indexOf(elementos.last()));
    // Keeps the array together: with template, separator, cancel, the last element is at 0 and the
    // new one goes before the separator at 1. When the array ends the menu there is no action
    // after it, and insertAction with null appends.
    QAction *antes = despues + 1 < todas.size() ? todas.at(despues + 1) : nullptr;
    auto *accion = new QAction(titulo, menu);
    menu->insertAction(antes, accion);
    // Name and property match the template's, so Elementos counts this element and the next
    // addition lands after it.
    accion->setObjectName(arreglo);
    accion->setData(tag);
    accion->setProperty(kArreglo, arreglo);
    ConectaItem(accion, item);
    return accion;
}

QString FrmMenus::Emergente(const QString &nombre, const QPoint &pos)
{
    // Cleared before anything else, so that an unknown name, a menu with nothing to show or a
    // dismissed popup cannot return the previous choice.
    m_respuesta.clear();
    QMenu *menu = Menu(nombre);
    if (!menu)
        return m_respuesta;
    bool algoQueMostrar = false;
    // Separators do not count as content. A host may have hidden the other entries, and a menu
    // left with just its lines is not popped up.
    for (const QAction *a : menu->actions())
        algoQueMostrar = algoQueMostrar || (a->isVisible() && !a->isSeparator());
    if (!algoQueMostrar)
        return m_respuesta;

    // A function set by EstableceFuncionEmergente takes the place of exec. It has to trigger one
    // of the menu's actions before it returns for the answer to be anything but empty.
    if (FuncionActual())
        FuncionActual()(menu, pos);
    else
        menu->exec(pos);
    return m_respuesta;
}

// Applies to later calls of Emergente. An empty function brings back the normal popup.
void FrmMenus::EstableceFuncionEmergente(FuncionEmergente funcion)
{
    FuncionActual() = std::move(funcion);
}

} // namespace tarvisol
