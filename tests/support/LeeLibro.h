#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QtNumeric>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <optional>

// A reader of workbooks as strict as the spreadsheet programs and the
// workbook libraries of other languages: a number in the file is written as
// the file format writes numbers (a decimal point, an optional exponent),
// whatever the desktop the file was written on; "5734,5" is no number.
namespace prueba {

// A number as a workbook's XML writes it (xsd:double: an optional sign,
// digits with a decimal point, an optional exponent); nothing for any other
// text, a decimal comma or blanks among them.
inline std::optional<double> NumeroDeLibro(QStringView texto)
{
    static const QRegularExpression forma(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!forma.match(texto).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double n = texto.toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

// One cell of a sheet read back: its type ("s" text, "n" number) and value
// (the text itself for texts, shared or inline; a number's as the file
// holds it).
struct CeldaLibro
{
    QString tipo;
    QString valor;
    QString estilo;
    // The number of a number cell as a strict reader takes it; NaN for a
    // text cell and for a number a strict reader refuses.
    double numero() const
    {
        const std::optional<double> n
            = tipo == QLatin1String("n") ? NumeroDeLibro(valor) : std::nullopt;
        return n.value_or(qQNaN());
    }
};

// A date as the workbook keeps it: days since 30 December 1899 and the
// fraction of the day.
inline double SerialDeFecha(const QDateTime &f)
{
    return QDate(1899, 12, 30).daysTo(f.date()) + f.time().msecsSinceStartOfDay() / 86400000.0;
}

// Whether a cell holds the workbook's number for that date and time.
inline bool EsFechaDeLibro(const CeldaLibro &c, const QDateTime &f)
{
    return qAbs(c.numero() - SerialDeFecha(f)) < 1e-6;
}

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

// The column widths of the first sheet, by the first column of each
// <col> range (from 1), as a strict reader takes them: a width that is no
// number reads as -1.
inline QMap<int, double> AnchosDeLibro(const QString &archivo)
{
    QMap<int, double> anchos;
    QXmlStreamReader x(ParteDeZip(archivo, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != QLatin1String("col"))
            continue;
        const auto a = x.attributes();
        anchos.insert(a.value(QLatin1String("min")).toInt(),
            NumeroDeLibro(a.value(QLatin1String("width"))).value_or(-1));
    }
    return anchos;
}

// Every number of the workbook's sheet and styles that a strict reader
// refuses, as "part: element attribute «text»": the cells' values, the
// columns' widths, the rows' heights, the fonts' sizes, the page's margins
// and the sheet's default sizes. Empty for a workbook other programs read.
inline QStringList NumerosRechazados(const QString &archivo)
{
    // The attributes that hold a number, by element.
    const QMap<QString, QStringList> numericos {
        { QStringLiteral("col"), { QStringLiteral("width") } },
        { QStringLiteral("row"), { QStringLiteral("ht") } },
        { QStringLiteral("sz"), { QStringLiteral("val") } },
        { QStringLiteral("pageMargins"),
            { QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("top"),
                QStringLiteral("bottom"), QStringLiteral("header"), QStringLiteral("footer") } },
        { QStringLiteral("sheetFormatPr"),
            { QStringLiteral("defaultRowHeight"), QStringLiteral("defaultColWidth"),
                QStringLiteral("baseColWidth") } },
    };
    QStringList rechazados;
    for (const QString parte :
        { QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("xl/styles.xml") }) {
        const QByteArray xml = ParteDeZip(archivo, parte);
        if (xml.isEmpty()) {
            rechazados << parte + QStringLiteral(": no está");
            continue;
        }
        QXmlStreamReader x(xml);
        bool textoEnCelda = false;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            const QString nombre = x.name().toString();
            const auto a = x.attributes();
            if (nombre == QLatin1String("c")) {
                const QStringView t = a.value(QLatin1String("t"));
                textoEnCelda = !t.isEmpty() && t != QLatin1String("n");
            } else if (nombre == QLatin1String("v") && !textoEnCelda) {
                const QString v = x.readElementText();
                if (!NumeroDeLibro(v))
                    rechazados << parte + QStringLiteral(": v «") + v + QStringLiteral("»");
            }
            for (const QString &atributo : numericos.value(nombre)) {
                if (a.hasAttribute(atributo) && !NumeroDeLibro(a.value(atributo)))
                    rechazados << parte + QStringLiteral(": ") + nombre + QLatin1Char(' ')
                            + atributo + QStringLiteral(" «") + a.value(atributo).toString()
                            + QStringLiteral("»");
            }
        }
    }
    return rechazados;
}

} // namespace prueba
