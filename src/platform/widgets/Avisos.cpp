/*
 * Routes message and input boxes through one replaceable object. The free functions fill in a
 * missing title and call whatever avisos() returns: the installed object, or a built-in one that
 * shows Qt dialogs. Button set, icon and default button travel packed in one integer, which the
 * on-screen box unpacks by masks before turning the clicked button back into a numeric answer. The
 * installed pointer is a plain global without locking.
 */
#include "platform/widgets/Avisos.h"

#include "platform/database/OperacionesSesion.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace tarvisol {

namespace {
// Null means the on-screen default. The object is not owned, so it must stay alive until another
// is installed.
Avisos *g_instalado = nullptr;

// A box given no title carries the program's, as every box of the program
// has one (whichever implementation shows it).
QString tituloDe(const QString &titulo)
{
    if (!titulo.trimmed().isEmpty())
        return titulo;
    const QString programa = QCoreApplication::applicationName();
    return programa.isEmpty() ? QStringLiteral("Tarvisol") : programa;
}
}

Avisos &avisos()
{
    static AvisosEnPantalla enPantalla;
    return g_instalado ? *g_instalado : enPantalla;
}

Avisos *instalarAvisos(Avisos *a)
{
    Avisos *anterior = g_instalado;
    g_instalado = a;
    return anterior;
}

int MsgBox(const QString &texto, int botones, const QString &titulo)
{
    const int respuesta = avisos().MsgBox(texto, botones, tituloDe(titulo));
    // Retry is the user asking for the server again, also within the action
    // that found it out of reach.
    const int tipo = botones & 0x7;
    // The answer counts only when the box offered a retry button, so an implementation that
    // returns 4 to a plain OK box does not trigger the call.
    if (respuesta == vb::vbRetry
        && (tipo == vb::vbAbortRetryIgnore || tipo == vb::vbRetryCancel))
        db::EsperaDeNuevoAlServidor();
    return respuesta;
}

QString InputBox(const QString &texto, const QString &titulo, const QString &defecto,
                 bool *aceptado)
{
    // A local flag, since `aceptado` may be null and the outcome is needed here to force an empty
    // result on cancel.
    bool ok = false;
    const QString r = avisos().InputBox(texto, tituloDe(titulo), defecto, &ok);
    if (aceptado)
        *aceptado = ok;
    return ok ? r : QString();
}

int AvisosEnPantalla::MsgBox(const QString &texto, int botones, const QString &titulo)
{
    QMessageBox caja(QApplication::activeWindow());
    caja.setWindowTitle(titulo.isEmpty() ? QApplication::applicationName() : titulo);
    // Messages break their lines with carriage returns, which a box would
    // show as blanks: each one (or a carriage return and line feed) is a
    // line end on screen.
    QString mostrado = texto;
    // Pairs go first: the other way round, a carriage return and line feed would become two line
    // ends instead of one.
    mostrado.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    mostrado.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    caja.setText(mostrado);
    // The icon is compared as a whole field, not bit by bit, because 48 is 16 and 32 together. A
    // value of 52 gives the warning icon here and, by its low three bits (4), the Yes and No
    // buttons below.
    switch (botones & 0x70) {
    case vb::vbCritical: caja.setIcon(QMessageBox::Critical); break;
    case vb::vbQuestion: caja.setIcon(QMessageBox::Question); break;
    case vb::vbExclamation: caja.setIcon(QMessageBox::Warning); break;
    case vb::vbInformation: caja.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Boton { const char *texto; int respuesta; QMessageBox::ButtonRole rol; };
    QList<Boton> lista;
    switch (botones & 0x7) {
    case vb::vbOKCancel:
        lista = { { "Aceptar", vb::vbOK, QMessageBox::AcceptRole },
                  { "Cancelar", vb::vbCancel, QMessageBox::RejectRole } };
        break;
    case vb::vbAbortRetryIgnore:
        lista = { { "&Abortar", vb::vbAbort, QMessageBox::RejectRole },
                  { "&Reintentar", vb::vbRetry, QMessageBox::AcceptRole },
                  { "&Ignorar", vb::vbIgnore, QMessageBox::AcceptRole } };
        break;
    case vb::vbYesNoCancel:
        lista = { { "&Sí", vb::vbYes, QMessageBox::YesRole }, { "&No", vb::vbNo, QMessageBox::NoRole },
                  { "Cancelar", vb::vbCancel, QMessageBox::RejectRole } };
        break;
    case vb::vbYesNo:
        lista = { { "&Sí", vb::vbYes, QMessageBox::YesRole }, { "&No", vb::vbNo, QMessageBox::NoRole } };
        break;
    case vb::vbRetryCancel:
        lista = { { "&Reintentar", vb::vbRetry, QMessageBox::AcceptRole },
                  { "Cancelar", vb::vbCancel, QMessageBox::RejectRole } };
        break;
    default:
        lista = { { "Aceptar", vb::vbOK, QMessageBox::AcceptRole } };
        break;
    }
    // The third-button flag wins if both are set. For 260 (4 + 256) the index is 1, so No becomes
    // the default.
    const int predeterminado = (botones & vb::vbDefaultButton3) ? 2 : (botones & vb::vbDefaultButton2) ? 1 : 0;
    QList<QPushButton *> creados;
    for (const Boton &b : lista)
        creados << caja.addButton(QString::fromUtf8(b.texto), b.rol);
    // An index beyond the list, such as 2 with two buttons, leaves the choice to Qt.
    if (predeterminado < creados.size())
        caja.setDefaultButton(creados.at(predeterminado));
    caja.exec();
    // Both lists share their order, so the index finds the answer wherever the style placed the
    // button.
    for (int i = 0; i < creados.size(); ++i) {
        if (caja.clickedButton() == creados.at(i))
            return lista.at(i).respuesta;
    }
    // Closed with Esc or the window's close box: the cancelling answer.
    for (const Boton &b : lista) {
        if (b.respuesta == vb::vbCancel)
            return vb::vbCancel;
    }
    return lista.size() == 1 ? vb::vbOK : lista.first().respuesta;
}

QString AvisosEnPantalla::InputBox(const QString &texto, const QString &titulo,
                                   const QString &defecto, bool *aceptado)
{
    return QInputDialog::getText(QApplication::activeWindow(),
                                 titulo.isEmpty() ? QApplication::applicationName() : titulo, texto,
                                 QLineEdit::Normal, defecto, aceptado);
}

} // namespace tarvisol
