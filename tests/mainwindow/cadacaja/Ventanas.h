#pragma once

// The windows of the walk, each opened with its fixture: what it opens and
// in which order is the opener's; every group's windows are walked in one
// run on one engine and one workstation.

#include "Cajas.h"

namespace cadacaja {

// The main window: the orders, requests, day notes and notices tabs.
void AbrePrincipal(Contexto &x, const Camina &camina);
// The main window's tasks tab with its task panel.
void AbrePrincipalTareas(Contexto &x, const Camina &camina);
// The work orders' date, schedule, origin, status and settings windows.
void AbreCiclo(Contexto &x, const Camina &camina);
// "Insertar Tareas", the additional text and "Tareas Finalizadas".
void AbreDialogosTareas(Contexto &x, const Camina &camina);

// A notice on an account's equipment.
void AbreNotas(Contexto &x, const Camina &camina);

// The calendar's event, recurrence, reminders and settings windows and its
// small dialogs.
void AbreCalendario(Contexto &x, const Camina &camina);

// Find in list, change of user, the lookup, the voucher picker, mail, the
// memo's alarm and the data sheet.
void AbreCompartidos(Contexto &x, const Camina &camina);
// The program's input prompt where it asks for a date, a search value and
// the access key.
void AbrePreguntasDelPrograma(Contexto &x, const Camina &camina);

} // namespace cadacaja
