/*
 * Words the calendar's storage failures and shows them to the user. Refused saves, saves with an
 * unknown outcome and failed reads each have their own message, and the two uncertain ones share a
 * closing text. Only the read warning keeps state between calls, in a string that the caller owns.
 */
#include "calendar/storage/FallosAgenda.h"

#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"

namespace tarvisol::calendar {

QString MotivoEventoBorrado()
{
    return QStringLiteral("El evento ya no existe: otro puesto lo ha borrado.");
}

QString MotivoYaEsSerie()
{
    return QStringLiteral("Otro puesto ha convertido este evento en una serie mientras tanto: "
                          "vuelva a abrirlo para ver su repetición.");
}

void AvisaEventoNoGuardado(const QString &motivo)
{
    tarvisol::MsgBox(QStringLiteral("No se pudo guardar el evento.\n") + motivo,
        vb::vbOKOnly | vb::vbExclamation);
}

void AvisaCambioNoGuardado(const QString &motivo)
{
    tarvisol::MsgBox(QStringLiteral("No se pudo guardar el cambio en la agenda.\n") + motivo,
        vb::vbOKOnly | vb::vbExclamation);
}

namespace {

// Shared ending of both uncertain warnings: it follows the reason on a new line and tells the user
// that saving again unchanged is harmless.
QString puedeQueSeGuardara(const QString &motivo)
{
    return motivo
        + QStringLiteral("\nPuede que se haya guardado: el calendario lo mostrará cuando el "
                         "servidor vuelva a responder. Si lo vuelve a guardar sin cambios, no "
                         "quedará dos veces.");
}

} // namespace

void AvisaEventoIncierto(const QString &motivo)
{
    tarvisol::MsgBox(QStringLiteral("No se sabe si el evento se guardó: la respuesta del "
                                    "servidor no llegó.\n")
            + puedeQueSeGuardara(motivo),
        vb::vbOKOnly | vb::vbExclamation);
}

void AvisaCambioIncierto(const QString &motivo)
{
    tarvisol::MsgBox(QStringLiteral("No se sabe si el cambio en la agenda se guardó: la "
                                    "respuesta del servidor no llegó.\n")
            + puedeQueSeGuardara(motivo),
        vb::vbOKOnly | vb::vbExclamation);
}

// With an empty memory, "Timeout\nSELECT a" opens the box and stores "Timeout". A following
// "Timeout\nSELECT b" has the same first line and is only logged, while "Access denied" opens a
// box again.
void AvisaLecturaFallida(const db::ErrorConexion &error, QString &ultimaCausa)
{
    // The cause is the first line: a server adds the statement's own text
    // after it.
    const QString causa = error.Description.section(QLatin1Char('\n'), 0, 0).trimmed();
    // Told already: the calendar reads at each redraw, a box at each one
    // would stop the user. Still written to the error log.
    if (causa == ultimaCausa) {
        ModGlobal::AnotaLog(QStringLiteral("Calendario"),
            QStringLiteral("No se pudo leer la agenda de la base de datos: ")
                + error.Description);
        return;
    }
    // Stored before the box opens, so a redraw that reads again while it is showing finds the
    // cause already told.
    ultimaCausa = causa;
    ModGlobal::MuestraError(
        { error.NativeError,
            QStringLiteral("No se pudo leer la agenda de la base de datos: ") + error.Description,
            QStringLiteral("Agenda"), error.TextoMotor },
        vb::vbOKOnly | vb::vbCritical, QStringLiteral("Calendario"));
}

} // namespace tarvisol::calendar
