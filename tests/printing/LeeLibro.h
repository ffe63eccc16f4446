#pragma once

#include <QList>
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

// The look of a cell style of a workbook: its number format ("@" text),
// font and fill.
struct FormatoLibro
{
    QString numero;
    QString letra;
    double puntos = 0;
    bool negrita = false;
    QString fondo; // "RRGGBB" of a solid fill; empty: none
};

// The cell styles of a workbook, by the index a cell's "s" names.
inline QList<FormatoLibro> LeeFormatos(const QString &archivo)
{
    // The built-in formats the workbooks use, under their standard codes.
    QMap<QString, QString> numeros { { QStringLiteral("0"), QStringLiteral("General") },
        { QStringLiteral("22"), QStringLiteral("m/d/yy h:mm") },
        { QStringLiteral("49"), QStringLiteral("@") } };
    struct Letra
    {
        QString nombre;
        double puntos = 0;
        bool negrita = false;
    };
    QList<Letra> letras;
    QStringList fondos;
    QList<FormatoLibro> formatos;
    QXmlStreamReader x(ParteDeZip(archivo, QStringLiteral("xl/styles.xml")));
    QString seccion;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto a = x.attributes();
        const QStringView n = x.name();
        if (n == QLatin1String("fonts") || n == QLatin1String("fills")
            || n == QLatin1String("cellXfs") || n == QLatin1String("cellStyleXfs"))
            seccion = n.toString();
        else if (n == QLatin1String("numFmt"))
            numeros.insert(a.value(QLatin1String("numFmtId")).toString(),
                a.value(QLatin1String("formatCode")).toString());
        else if (n == QLatin1String("font"))
            letras << Letra();
        else if (n == QLatin1String("b") && seccion == QLatin1String("fonts"))
            letras.last().negrita = true;
        else if (n == QLatin1String("sz") && seccion == QLatin1String("fonts"))
            letras.last().puntos = a.value(QLatin1String("val")).toDouble();
        else if (n == QLatin1String("name") && seccion == QLatin1String("fonts"))
            letras.last().nombre = a.value(QLatin1String("val")).toString();
        else if (n == QLatin1String("fill"))
            fondos << QString();
        else if (n == QLatin1String("fgColor") && seccion == QLatin1String("fills"))
            fondos.last() = a.value(QLatin1String("rgb")).toString().right(6);
        else if (n == QLatin1String("xf") && seccion == QLatin1String("cellXfs")) {
            FormatoLibro f;
            f.numero = numeros.value(a.value(QLatin1String("numFmtId")).toString());
            const Letra l = letras.value(a.value(QLatin1String("fontId")).toInt());
            f.letra = l.nombre;
            f.puntos = l.puntos;
            f.negrita = l.negrita;
            f.fondo = fondos.value(a.value(QLatin1String("fillId")).toInt());
            formatos << f;
        }
    }
    return formatos;
}

} // namespace prueba
