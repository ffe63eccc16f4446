#include "platform/impresion/ImpresionEntera.h"

#include "platform/sistema/ArchivoEntero.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPrinter>

namespace tarvisol::impresion {

bool EsVistaPrevia(const QPrinter &impresora)
{
    // A preview paints through an engine of its own, which records pictures.
    const QPaintEngine *motor = impresora.paintEngine();
    return motor && motor->type() == QPaintEngine::Picture;
}

bool ImprimeAArchivo(const QPrinter &impresora)
{
    // Whatever file a previewed printer names; a printer of the system given
    // a file name writes it as well.
    return !impresora.outputFileName().isEmpty() && !EsVistaPrevia(impresora);
}

int ImprimeEntero(QPrinter &impresora, const std::function<int(QPrinter &)> &pinta, QString *motivo)
{
    if (!ImprimeAArchivo(impresora)) {
        const int paginas = pinta(impresora);
        if (paginas > 0 && impresora.printerState() != QPrinter::Error)
            return paginas;
        if (motivo)
            *motivo = impresora.printerName().isEmpty()
                ? QStringLiteral("No se pudo imprimir: no hay ninguna impresora elegida.")
                : QStringLiteral("No se pudo imprimir en ") + impresora.printerName()
                    + QStringLiteral(". Revise la impresora y vuelva a intentarlo.");
        return 0;
    }
    const QString ruta = impresora.outputFileName();
    const QPrinter::OutputFormat formato = impresora.outputFormat();
    sistema::ArchivoEntero salida(ruta);
    const QString temporal = salida.Temporal();
    int paginas = 0;
    if (!temporal.isEmpty()) {
        impresora.setOutputFileName(temporal);
        paginas = pinta(impresora);
        const bool fallo = impresora.printerState() == QPrinter::Error;
        // The dialog shows the user's file again the next time.
        impresora.setOutputFileName(ruta);
        if (impresora.outputFormat() != formato)
            impresora.setOutputFormat(formato);
        if (fallo)
            paginas = 0;
    }
    if (paginas > 0 && salida.Termina(&sistema::ArchivoEntero::PdfCompleto))
        return paginas;
    // A painting that gave up half-way (the PDF writer reports no failed
    // write of its own, a full disk stops it at its next page or its end)
    // is told as any writer's: the new file is looked at, never put in
    // place, and a file cut short is the disk's doing.
    bool revisado = false;
    bool cortado = false;
    if (paginas == 0 && !temporal.isEmpty())
        salida.Termina([&](QFile &archivo) {
            revisado = true;
            cortado = !sistema::ArchivoEntero::PdfCompleto(archivo);
            return false;
        });
    if (motivo) {
        *motivo = revisado && !cortado ? QString() : salida.Motivo();
        if (motivo->isEmpty()) {
            *motivo = QStringLiteral("No se pudo imprimir en el archivo %1: la impresión no se "
                                     "completó. Vuelva a intentarlo.")
                          .arg(QDir::toNativeSeparators(ruta));
            if (QFileInfo::exists(ruta))
                *motivo += QStringLiteral(" El archivo anterior quedó como estaba.");
        }
    }
    return 0;
}

} // namespace tarvisol::impresion
