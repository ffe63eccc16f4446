#pragma once

#include "calendar/agenda/frmEditEvent.h"

namespace tarvisol::agenda {

// Counts a calendar dialog as open for as long as it lives, so that the
// reminders and the resources manager wait while it is on screen.
class CuentaDialogoModal
{
public:
    CuentaDialogoModal() { ++ModalFormsRunningCounter; }
    ~CuentaDialogoModal() { --ModalFormsRunningCounter; }
    CuentaDialogoModal(const CuentaDialogoModal &) = delete;
    CuentaDialogoModal &operator=(const CuentaDialogoModal &) = delete;
};

} // namespace tarvisol::agenda
