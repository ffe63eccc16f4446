// A writer of a file whole or not at all that stops half-way: writes the
// first part of the file ("bytes") or the first pages of a print to it
// ("impresion"), says "a medias" and waits for a line on its input (or to
// be killed), then ends the file and says "hecho" with what it wrote, or
// the reason it failed.
#include "platform/impresion/ImpresionEntera.h"
#include "platform/sistema/ArchivoEntero.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QTextStream>

#include <iostream>
#include <string>

namespace {

void aMedias()
{
    std::cout << "a medias" << std::endl;
    std::string linea;
    std::getline(std::cin, linea);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString modo = app.arguments().value(1);
    const QString ruta = app.arguments().value(2);
    QTextStream out(stdout);
    QString motivo;
    if (modo == QLatin1String("bytes")) {
        tarvisol::sistema::ArchivoEntero archivo(ruta);
        const QByteArray parte
            = QByteArray("escrito por ") + QByteArray::number(app.applicationPid());
        const bool hecho = archivo.Escribe(parte.repeated(4000)) && (aMedias(), true)
            && archivo.Escribe(parte) && archivo.Termina();
        out << (hecho ? QStringLiteral("hecho") : archivo.Motivo()) << '\n';
        return hecho ? 0 : 1;
    }
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(ruta);
    const int paginas = tarvisol::impresion::ImprimeEntero(
        impresora,
        [&](QPrinter &p) {
            QPainter pintor;
            if (!pintor.begin(&p))
                return 0;
            for (int i = 1; i <= 3; ++i) {
                if (i > 1)
                    p.newPage();
                pintor.drawText(QPointF(200, 200),
                    QStringLiteral("Página %1 del proceso %2").arg(i).arg(app.applicationPid()));
                if (i == 2)
                    aMedias();
            }
            return pintor.end() ? 3 : 0;
        },
        &motivo);
    out << (paginas > 0 ? QStringLiteral("hecho") : motivo) << '\n';
    return paginas > 0 ? 0 : 1;
}
