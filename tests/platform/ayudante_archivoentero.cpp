// A writer of a file whole or not at all, in a process of its own (another
// user's, or another machine's, as the test starts it). Its modes:
// - "bytes <ruta>": writes the first part of the file, says "a medias" and
//   waits for a line on its input (or to be killed), then ends the file;
// - "impresion <ruta>": the same with the first pages of a print;
// - "limitado <ruta> <bytes> <limite> [sigue]": writes <bytes> bytes, then
//   may make no file longer than <limite> bytes (the system kills a process
//   that tries, or, with "sigue", fails its write) and ends the file;
// - "graba <ruta> <texto>": writes the text as the whole file;
// - "lee <ruta>": reads the whole file, and says "hecho" and how many bytes
//   it read;
// - "limpia <carpeta>": the clean-up the program's start makes.
// It says "hecho" with what it wrote, or the reason it failed.
#include "platform/impresion/ImpresionEntera.h"
#include "platform/sistema/ArchivoEntero.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QTextStream>

#include <csignal>
#include <iostream>
#include <memory>
#include <string>

#include <sys/resource.h>

namespace {

void aMedias()
{
    std::cout << "a medias" << std::endl;
    std::string linea;
    std::getline(std::cin, linea);
}

int imprime(const QString &ruta, qint64 pid)
{
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(ruta);
    QString motivo;
    const int paginas = tarvisol::impresion::ImprimeEntero(
        impresora,
        [&](QPrinter &p) {
            QPainter pintor;
            if (!pintor.begin(&p))
                return 0;
            for (int i = 1; i <= 3; ++i) {
                if (i > 1)
                    p.newPage();
                pintor.drawText(
                    QPointF(200, 200), QStringLiteral("Página %1 del proceso %2").arg(i).arg(pid));
                if (i == 2)
                    aMedias();
            }
            return pintor.end() ? 3 : 0;
        },
        &motivo);
    QTextStream(stdout) << (paginas > 0 ? QStringLiteral("hecho") : motivo) << '\n';
    return paginas > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const QString modo = QString::fromLocal8Bit(argc > 1 ? argv[1] : "");
    // The print needs the GUI's fonts; the other modes run where the user
    // has no desktop.
    std::unique_ptr<QCoreApplication> app(modo == QLatin1String("impresion")
            ? new QGuiApplication(argc, argv)
            : new QCoreApplication(argc, argv));
    const QStringList args = app->arguments();
    const QString ruta = args.value(2);
    const qint64 pid = app->applicationPid();
    if (modo == QLatin1String("impresion"))
        return imprime(ruta, pid);

    QTextStream out(stdout);
    const QByteArray parte = QByteArray("escrito por ") + QByteArray::number(pid);
    bool hecho = false;
    QString motivo;
    if (modo == QLatin1String("limpia")) {
        tarvisol::sistema::LimpiaTemporales(ruta);
        hecho = true;
    } else if (modo == QLatin1String("lee")) {
        int error = 0;
        const QByteArray datos = tarvisol::sistema::LeeArchivo(ruta, &error);
        hecho = error == 0;
        if (hecho)
            out << "hecho " << datos.size() << '\n';
        else
            out << tarvisol::sistema::CausaDeLectura(error) << '\n';
        return hecho ? 0 : 1;
    } else if (modo == QLatin1String("graba")) {
        hecho = tarvisol::sistema::GrabaArchivoEntero(ruta, args.value(3).toUtf8(), &motivo);
    } else {
        tarvisol::sistema::ArchivoEntero archivo(ruta);
        if (modo == QLatin1String("bytes")) {
            hecho = archivo.Escribe(parte.repeated(4000)) && (aMedias(), true)
                && archivo.Escribe(parte);
        } else if (modo == QLatin1String("limitado")) {
            hecho = archivo.Escribe(QByteArray(args.value(3).toLongLong(), 'n'));
            if (args.value(5) == QLatin1String("sigue"))
                std::signal(SIGXFSZ, SIG_IGN);
            const rlimit sinVolcado { 0, 0 };
            ::setrlimit(RLIMIT_CORE, &sinVolcado);
            const rlim_t limite = args.value(4).toULongLong();
            const rlimit tamano { limite, limite };
            ::setrlimit(RLIMIT_FSIZE, &tamano);
        }
        hecho = hecho && archivo.Termina();
        motivo = archivo.Motivo();
    }
    out << (hecho ? QStringLiteral("hecho") : motivo) << '\n';
    return hecho ? 0 : 1;
}
