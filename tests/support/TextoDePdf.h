#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace prueba {

// The text of a PDF as pdftotext lays it out: of page `pagina` alone, or of
// every page when it is 0; "" past the last page or without the program.
inline QString TextoDePdf(const QString &pdf, int pagina = 0)
{
    QStringList argumentos { QStringLiteral("-layout") };
    if (pagina > 0) {
        const QString n = QString::number(pagina);
        argumentos << QStringLiteral("-f") << n << QStringLiteral("-l") << n;
    }
    argumentos << pdf << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), argumentos);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace prueba
