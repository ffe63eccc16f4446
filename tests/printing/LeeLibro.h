#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace prueba {

// One cell of a sheet read back: its type ("s" text, "n" number) and value
// (the text itself for texts, shared or inline).
struct CeldaLibro
{
    QString tipo;
    QString valor;
    QString estilo;
};

// A part of a zip file (an .xlsx), read with the unzip program.
inline QByteArray ParteDeZip(const QString &archivo, const QString &parte)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), { QStringLiteral("-p"), archivo, parte });
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput();
}

// The cells of the first sheet of a workbook, by reference ("A1").
inline QMap<QString, CeldaLibro> LeeHoja(const QString &archivo)
{
    QStringList compartidos;
    QXmlStreamReader x(ParteDeZip(archivo, QStringLiteral("xl/sharedStrings.xml")));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("si"))
            compartidos << QString();
        else if (x.isStartElement() && x.name() == QLatin1String("t") && !compartidos.isEmpty())
            compartidos.last() += x.readElementText();
    }
    QMap<QString, CeldaLibro> celdas;
    QXmlStreamReader h(ParteDeZip(archivo, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    CeldaLibro actual;
    while (!h.atEnd()) {
        h.readNext();
        if (h.isStartElement() && h.name() == QLatin1String("c")) {
            ref = h.attributes().value(QLatin1String("r")).toString();
            actual = CeldaLibro();
            actual.tipo = h.attributes().value(QLatin1String("t")).toString();
            actual.estilo = h.attributes().value(QLatin1String("s")).toString();
            if (actual.tipo.isEmpty())
                actual.tipo = QStringLiteral("n");
        } else if (h.isStartElement()
            && (h.name() == QLatin1String("v") || h.name() == QLatin1String("t"))) {
            actual.valor = h.readElementText();
            if (actual.tipo == QLatin1String("s"))
                actual.valor = compartidos.value(actual.valor.toInt());
            if (actual.tipo == QLatin1String("inlineStr"))
                actual.tipo = QStringLiteral("s");
        } else if (h.isEndElement() && h.name() == QLatin1String("c")) {
            celdas.insert(ref, actual);
        }
    }
    return celdas;
}

} // namespace prueba
