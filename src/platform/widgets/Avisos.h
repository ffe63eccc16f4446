#pragma once

#include <QString>

class QWidget;

namespace tarvisol {

// Message-box styles and answers as the program's routines use them: a
// routine's error handler acts on the numeric answer (3 leave, 4 retry,
// 5 go on), so the values are part of the program's contract.
namespace vb {
enum Botones {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};
enum Respuesta {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};
} // namespace vb

// Every message box and input box of the program goes through this one
// interface, so that a test can read what was shown and give the answers.
class Avisos
{
public:
    virtual ~Avisos() = default;
    virtual int MsgBox(const QString &texto, int botones, const QString &titulo) = 0;
    // Returns the typed text; `aceptado` false when the box was cancelled
    // (the text is then empty).
    virtual QString InputBox(const QString &texto, const QString &titulo,
                             const QString &defecto, bool *aceptado) = 0;
};

// The installed implementation (message boxes on screen unless replaced).
Avisos &avisos();
// Installs another implementation (not owned) and returns the one it
// replaces (nullptr for the default), so that it can be put back.
Avisos *instalarAvisos(Avisos *a);

int MsgBox(const QString &texto, int botones = vb::vbOKOnly, const QString &titulo = QString());
QString InputBox(const QString &texto, const QString &titulo = QString(),
                 const QString &defecto = QString(), bool *aceptado = nullptr);

// The message boxes of the windowing toolkit.
class AvisosEnPantalla : public Avisos
{
public:
    int MsgBox(const QString &texto, int botones, const QString &titulo) override;
    QString InputBox(const QString &texto, const QString &titulo, const QString &defecto,
                     bool *aceptado) override;
};

} // namespace tarvisol
