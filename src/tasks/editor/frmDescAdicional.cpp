/*
 * Edits the additional text of a task in a dialog, saves it and prints it. The caller sets the
 * table and the id that both saving and printing use. Accepting closes the window only after a row
 * was really written. Printing first reads the heading from the database, then lays out the page
 * through an ImpresoraTwips, taking the body from the text box.
 */
#include "tasks/editor/frmDescAdicional.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/widgets/Avisos.h"
#include "printing/ImpresoraTwips.h"
#include "session/BarraEstado.h"
#include "session/ErrorDeBase.h"
#include "session/ModGlobal.h"
#include "shared/Controles.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

namespace tarvisol::tareas {

namespace ctl = tarvisol::controles;

// Cuts the text into printable lines of at most `ancho` characters, without regard to words: a
// 10-character paragraph at width 4 gives pieces of 4, 4 and 2. Empty paragraphs stay as blank
// lines. `ancho` must be above zero, because the loop advances by it.
QStringList LineasCuerpo(const QString &texto, int ancho)
{
    if (texto.isEmpty())
        return { QString() };
    QStringList lineas;
    // The pair comes first in the pattern so that a Windows line end counts as one break;
    // otherwise it would add a blank line.
    static const QRegularExpression salto(QStringLiteral("\r\n|\r|\n"));
    for (const QString &parrafo : texto.split(salto)) {
        if (parrafo.isEmpty()) {
            lineas << QString();
            continue;
        }
        for (int i = 0; i < parrafo.size(); i += ancho)
            lineas << parrafo.mid(i, ancho);
    }
    return lineas;
}

void ImprimeDescAdicional(
    ImpresoraTwips &impresora, const EncabezadoDescAdicional &e, const QString &texto)
{
    // Positions are in twips, 1440 to the inch, so the body stops one inch above the bottom of the
    // printable area.
    const double limite = impresora.ScaleHeight() + impresora.ScaleTop() - 1440;
    const QString regla(108, QLatin1Char('_'));
    impresora.CurrentY = 1000;
    impresora.CurrentX = 100;
    impresora.Fuente(QStringLiteral("Arial"), 12);
    impresora.Imprime(QStringLiteral("Orden de Trabajo Nro. ") + e.idComprobante);
    impresora.Fuente(QStringLiteral("Arial"), 10);
    impresora.CurrentX = 100;
    impresora.Imprime(
        QStringLiteral("Responsable.. ") + e.tecnico + QStringLiteral(" - ") + e.nombreTecnico);
    impresora.CurrentX = 100;
    impresora.Imprime(
        QStringLiteral("Tarea........ ") + e.tarea + QStringLiteral(" - ") + e.descripcionTarea);
    impresora.Fuente(QStringLiteral("Arial"), 9);
    impresora.CurrentX = 100;
    impresora.Imprime(regla);
    impresora.Imprime();
    for (const QString &linea : LineasCuerpo(texto)) {
        impresora.CurrentX = 100;
        impresora.Imprime(linea);
        // Tested after printing, so the line that reaches the limit still belongs to this page and
        // the next one starts at the top of a new page. When that line is the last, the closing
        // rule goes on the new page.
        if (impresora.CurrentY >= limite) {
            impresora.NewPage();
            impresora.CurrentY = 1000;
        }
    }
    impresora.CurrentX = 100;
    impresora.Imprime(regla);
    impresora.EndDoc();
}

// `base` may be null; the dialog then works on the session's database.
frmDescAdicional::frmDescAdicional(QWidget *parent, db::ClsBaseDatos *base)
    : QDialog(parent)
    , m_base(base)
{
    txtAdic = new QPlainTextEdit(this);
    setObjectName(QStringLiteral("frmDescAdicional"));
    setWindowTitle(QStringLiteral("Edición de Tarea Original"));
    txtAdic->setObjectName(QStringLiteral("txtAdic"));
    txtAdic->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("cmdAceptar"));
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cmdCancelar"));
    auto *imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("CmdImprimir"));
    // The text takes the window less a narrow margin; the buttons keep their
    // places from the left edge whatever the window's width.
    auto *lay = new QGridLayout(this);
    lay->setContentsMargins(0, 0, ctl::APixeles(100), ctl::APixeles(120));
    lay->setVerticalSpacing(ctl::APixeles(200) - ctl::APixeles(255) / 2);
    lay->addWidget(txtAdic, 0, 0);
    auto *botones = new QHBoxLayout;
    botones->setSpacing(0);
    botones->addSpacing(ctl::APixeles(1729));
    for (QPushButton *b : { aceptar, cancelar, imprimir })
        b->setFixedWidth(ctl::APixeles(1260));
    botones->addWidget(aceptar);
    // The gaps come from the buttons' left edges, 1729, 3364 and 4961, less the width of 1260: 375
    // twips here and 337 before the third button.
    botones->addSpacing(ctl::APixeles(3364 - 1729 - 1260));
    botones->addWidget(cancelar);
    botones->addSpacing(ctl::APixeles(4961 - 3364 - 1260));
    botones->addWidget(imprimir);
    botones->addStretch();
    lay->addLayout(botones, 1, 0);
    resize(ctl::APixeles(7950), ctl::APixeles(4785));
    // It opens in the middle of the screen, wherever the main window stands.
    if (const QScreen *pantalla = screen())
        move(pantalla->availableGeometry().center() - rect().center());
    // When Aceptar returns false the window stays open, so the user can try again or copy the
    // text.
    connect(aceptar, &QPushButton::clicked, this, [this] {
        if (!Aceptar())
            return;
        hide();
        done(QDialog::Accepted);
    });
    connect(cancelar, &QPushButton::clicked, this, [this] {
        // Set before done() ends the dialog, so the code that opened it finds the flag in place.
        Cancelado = true;
        hide();
        done(QDialog::Rejected);
    });
    connect(imprimir, &QPushButton::clicked, this, &frmDescAdicional::Imprimir);
    ModGlobal::AplicaIconoYEstilo(this);
}

db::ClsBaseDatos &frmDescAdicional::base() const
{
    // Resolved at each call, so without a database of its own the dialog uses whatever the session
    // has at that moment.
    return m_base ? *m_base : ModGlobal::BaseDatos();
}

// Returns true only when the text was written to at least one row. The other outcomes, an
// uncertain commit, a failed write and a task that no longer exists, each show their own message
// and return false.
bool frmDescAdicional::Aceptar()
{
    db::ClsBaseDatos &s = base();
    int filas = 0;
    if (!GrabaDescAdicional(s, Tabla, id, txtAdic->toPlainText(), &filas)) {
        // The window stays open with the text, so nothing typed is lost.
        // Its COMMIT went and its answer was lost: the text may be stored.
        if (db::DesenlaceUltimoGuardado(s) == db::DesenlaceGuardado::Incierto) {
            tarvisol::MsgBox(db::TextoGuardadoIncierto(s, QStringLiteral("el texto adicional")),
                vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Aviso al operador"));
            return false;
        }
        // Reached only once an uncertain outcome has been ruled out, since this message would be
        // untrue if the text had been stored after all.
        tarvisol::MsgBox(QStringLiteral("No se pudo grabar el texto.\n")
                + s.Errors().PrimeraDescripcion(QStringLiteral("Error desconocido")),
            vb::vbOKOnly | vb::vbCritical, QStringLiteral("Aviso al operador"));
        return false;
    }
    // The statement ran without error but matched no row, which the return value alone does not
    // show.
    if (filas == 0) {
        tarvisol::MsgBox(QStringLiteral("No se pudo grabar el texto.\nLa tarea ya no existe."),
            vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Aviso al operador"));
        return false;
    }
    return true;
}

void frmDescAdicional::Imprimir()
{
    // A heading that cannot be read goes to the error dialog: Retry reads it
    // again; the other answers print nothing, rather than a page that names
    // no order, technician or task.
    db::ClsBaseDatos &s = base();
    EncabezadoDescAdicional e;
    // Every attempt fills the heading again, and `leido` tells whether it was read; an empty
    // heading alone would not.
    if (ModGlobal::ReintentaLectura(s,
            [&] {
                bool leido = false;
                e = LeeEncabezadoDescAdicional(s, Tabla, id, &leido);
                return leido;
            })
        != 0) {
        s.Errors().Clear();
        return;
    }
    // Holds a copy of the heading but takes the text from the box when it runs, so the page shows
    // what is on screen, saved or not.
    const auto imprime = [this, e](ImpresoraTwips &impresora) {
        ImprimeDescAdicional(impresora, e, txtAdic->toPlainText());
    };
    // Override cursors stack, so each one needs its own restore. The branch without a printer
    // restores it before its message, so the user does not answer under a wait cursor, and
    // returns; the other two reach the restore at the end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // When this function is set it receives the print job, and no system printer is looked for.
    if (Impresora) {
        Impresora(imprime);
    } else if (QPrinterInfo::defaultPrinter().isNull()) {
        QApplication::restoreOverrideCursor();
        tarvisol::MsgBox(QStringLiteral("No hay una impresora predeterminada instalada."),
            vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Aviso al operador"));
        return;
    } else {
        QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        ImpresoraTwips impresora(printer);
        imprime(impresora);
    }
    QApplication::restoreOverrideCursor();
}

} // namespace tarvisol::tareas
