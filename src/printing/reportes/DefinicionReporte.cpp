/*
 * Turns a report definition, HTML cut up by "<!--@...-->" markers, into the filled body of a
 * printout. LeeArchivo joins the shared parts and passes the text to Lee, which files each stretch
 * between markers as a template of the DefinicionReporte. Rellena then builds the SQL for the main
 * records and for the bands under each of them, reads the rows through the given LectorFilas and
 * passes the templates to Sustituye, which fills in the {...} fields. Values reach the SQL as
 * bound parameters, so the order in which conditions are built must match that of their "?" marks.
 */
#include "printing/reportes/DefinicionReporte.h"

#include "platform/widgets/OrdenLista.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace tarvisol::reportes {

namespace {

// The words of a marker: the first plain word, then key=value pairs
// (values may be double-quoted).
struct Marca
{
    QString nombre;
    QString palabra;
    // Keys in lower case; a key given twice keeps its last value.
    QMap<QString, QString> atributos;
};

Marca leeMarca(const QString &nombre, const QString &resto)
{
    Marca m;
    m.nombre = nombre.toLower();
    // A name is an identifier: a row condition may name a column such as COLUMNA8.
    static const QRegularExpression re(
        QStringLiteral("([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*(\"([^\"]*)\"|(\\S+))|(\\S+)"));
    // The pair is tried before the loose word, so in VENTAS orden="FECHA,-NUMERO" the first match
    // is the word VENTAS and the second the pair orden. Loose words after the first are ignored.
    for (auto it = re.globalMatch(resto); it.hasNext();) {
        const auto x = it.next();
        if (!x.captured(5).isEmpty()) {
            if (m.palabra.isEmpty())
                m.palabra = x.captured(5);
            continue;
        }
        // Group 3 is the quoted value and group 4 the bare one; the test on the opening quote
        // keeps a quoted empty value as an empty text.
        m.atributos.insert(x.captured(1).toLower(),
            x.captured(3).isEmpty() && !x.captured(2).startsWith(QLatin1Char('"')) ? x.captured(4)
                                                                                   : x.captured(3));
    }
    return m;
}

// "FIELD:COLUMN,FIELD2:COLUMN2" of a columnas attribute; a "+" in a column
// stands for a blank of its name (the column is then quoted).
bool leeColumnas(const QString &texto, QMap<QString, QString> &columnas)
{
    // An empty attribute is valid and adds nothing. On false the map may already hold earlier
    // pairs, which does no harm because Lee then gives up the whole definition.
    for (const QString &par : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList d = par.split(QLatin1Char(':'));
        if (d.size() != 2 || !EsIdentificador(d[0].trimmed()))
            return false;
        const QString columna = d[1].trimmed();
        if (EsIdentificador(columna)) {
            columnas.insert(d[0].trimmed().toUpper(), columna);
            continue;
        }
        // This copy serves the check alone; the stored name is built from the original.
        // "ALTA:Fecha+Alta" is checked as "FechaAlta" and stored under ALTA as "Fecha Alta" within
        // double quotes.
        QString sinBlancos = columna;
        if (!EsIdentificador(sinBlancos.remove(QLatin1Char('+'))))
            return false;
        columnas.insert(d[0].trimmed().toUpper(),
            QLatin1Char('"') + QString(columna).replace(QLatin1Char('+'), QLatin1Char(' ')) + QLatin1Char('"'));
    }
    return true;
}

// "CAMPO=TABLA.COLUMNA(CLAVE),…" of a busca attribute.
bool leeBusquedas(const QString &texto, QList<BusquedaReporte> &busquedas)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*([A-Za-z0-9_]+)\\s*=\\s*([A-Za-z0-9_]+)\\.([A-Za-z0-9_]+)\\s*\\(\\s*([A-Za-z0-9_]+)\\s*\\)\\s*$"));
    for (const QString &parte : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto m = re.match(parte);
        if (!m.hasMatch())
            return false;
        // The field and the table go to upper case, as rows and tables are looked up; the column
        // and the key keep their case, since they are just written into the SQL.
        const BusquedaReporte b { m.captured(1).toUpper(), m.captured(2).toUpper(), m.captured(3),
            m.captured(4) };
        if (!EsIdentificador(b.campo) || !EsIdentificador(b.tabla) || !EsIdentificador(b.columna)
            || !EsIdentificador(b.clave))
            return false;
        busquedas << b;
    }
    return true;
}

// A field's value as a moment: the date the query gave, or its ISO text.
QDateTime fechaDe(const QVariant &v)
{
    // The readings are tried in turn. When all fail the result is invalid, and callers must test
    // it: textoDe then prints the raw text and valorParaLibro gives no value.
    QDateTime d = v.toDateTime();
    if (!d.isValid())
        d = QDateTime::fromString(v.toString(), Qt::ISODate);
    if (!d.isValid())
        d = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return d;
}

// A field's value as a number of an amount or a whole number, its decimal
// mark either "," or ".".
double numeroDe(const QVariant &v)
{
    // Expects no grouping symbols; a text that does not parse counts as 0.
    return v.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// Formats a value by the word after "|" in its field. A null gives an empty text, which lets the
// field's "?" alternative step in, and a format not listed here prints the value as with none.
QString textoDe(const QVariant &v, const QString &formato)
{
    if (v.isNull())
        return QString();
    const QString f = formato.trimmed().toLower();
    const QLocale es(QLocale::Spanish, QLocale::Argentina);
    if (f == QLatin1String("fecha")) {
        const QDateTime d = fechaDe(v);
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
    }
    if (f == QLatin1String("fechahora")) {
        const QDateTime d = fechaDe(v);
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : v.toString();
    }
    if (f == QLatin1String("hora")) {
        const QDateTime d = fechaDe(v);
        return d.isValid() ? d.toString(QStringLiteral("hh:mm")) : v.toString();
    }
    // Argentine form whatever the workstation's settings: 1234.5 prints as "1.234,50".
    if (f == QLatin1String("importe"))
        return es.toString(numeroDe(v), 'f', 2);
    if (f == QLatin1String("horas")) {
        // Stored minutes, written as the program writes worked time.
        bool ok = false;
        const double minutos = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok ? ModGlobal::ConvierteMinutosAHora(minutos) : v.toString();
    }
    if (f == QLatin1String("entero"))
        return QString::number(qRound64(numeroDe(v)));
    if (f == QLatin1String("mayusculas"))
        return v.toString().toUpper();
    if (f == QLatin1String("rtf") || f == QLatin1String("debajo")) {
        // The print data's description: a rich-text header, the description,
        // a line break and the additional text. Printed as plain lines.
        static const QString cabecera = QStringLiteral("{\\rtf1\\ansi\\deff0 ");
        QString t = v.toString();
        if (t.startsWith(cabecera))
            t = t.mid(cabecera.size());
        // The closing brace goes only when the header was there, so a plain description ending in
        // "}" keeps it. The value is read again because t has already lost its header.
        if (t.endsWith(QLatin1Char('}')) && v.toString().startsWith(cabecera))
            t.chop(1);
        // The leading line break, made a <br> by Sustituye, puts the text below what precedes it;
        // a blank text gets none, so it takes up no line.
        if (f == QLatin1String("debajo") && !t.trimmed().isEmpty())
            t.prepend(QLatin1Char('\n'));
        return f == QLatin1String("debajo") && t.trimmed().isEmpty() ? QString() : t;
    }
    QString t = v.toString();
    if (v.typeId() == QMetaType::QDateTime)
        t = v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    return t;
}

// What a field's cell holds in the report's workbook, written in the span
// around its text (MarcaValorReporte): "n:" and the number as the program
// writes numbers (a decimal point, no groups), "f:" and the day or "fh:"
// and the day and time (ISO); "" for a text, which the workbook keeps as
// it is printed. A value printed as an amount is the amount printed,
// rounded to its two decimals; one printed bare, its number as stored.
QString valorParaLibro(const QVariant &v, const QString &formato)
{
    if (v.isNull() || !v.isValid())
        return QString();
    const QString f = formato.trimmed().toLower();
    // An infinite or undefined number gives "", so the cell stays a text.
    const auto numero = [](double n) {
        return std::isfinite(n) ? QStringLiteral("n:") + ModGlobal::TextoDecimal(n) : QString();
    };
    if (f == QLatin1String("fecha") || f == QLatin1String("fechahora")) {
        const QDateTime d = fechaDe(v);
        if (!d.isValid())
            return QString();
        return f == QLatin1String("fecha")
            ? QStringLiteral("f:") + d.date().toString(Qt::ISODate)
            : QStringLiteral("fh:") + d.toString(QStringLiteral("yyyy-MM-ddTHH:mm"));
    }
    // Rounded by way of its two-decimal text so that the workbook and the page agree: 10.456 gives
    // 10.46.
    if (f == QLatin1String("importe"))
        return numero(QString::number(numeroDe(v), 'f', 2).toDouble());
    if (f == QLatin1String("entero"))
        return numero(double(qRound64(numeroDe(v))));
    // The remaining formats print texts, worked hours among them, so they carry no value. Past
    // this point the field has no format and the type of the variant decides.
    if (!f.isEmpty())
        return QString();
    if (EsValorNumerico(v)) {
        // Whole numbers as they are stored, past what a double keeps too.
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
            return QStringLiteral("n:") + QString::number(v.toLongLong());
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
            return QStringLiteral("n:") + QString::number(v.toULongLong());
        default:
            return numero(v.toDouble());
        }
    }
    if (v.typeId() == QMetaType::QDateTime)
        return QStringLiteral("fh:") + v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm"));
    if (v.typeId() == QMetaType::QDate)
        return QStringLiteral("f:") + v.toDate().toString(Qt::ISODate);
    return QString();
}

// Whether `posicion` of a template lies inside a tag (a field in an
// attribute's value), where no markup may be put.
bool dentroDeMarca(const QString &plantilla, qsizetype posicion)
{
    // Inside a tag the nearest "<" to the left comes after the nearest ">". In <td
    // width="{T.ANCHO}"> no ">" precedes the field, so it is inside; with neither sign both
    // searches give -1 and it is outside.
    return plantilla.lastIndexOf(QLatin1Char('<'), posicion - 1)
        > plantilla.lastIndexOf(QLatin1Char('>'), posicion - 1);
}

// Finds a field by its table: the band's row comes first, so it wins when the band reads the same
// table as the main record. A table that is neither is looked for by field name alone, in the row
// and then in the main record; a field found nowhere is an invalid value and prints empty.
QVariant buscaCampo(const QString &tabla, const QString &campo, const RegistroDe &principal,
    const RegistroDe &fila)
{
    const QString c = campo.toUpper();
    if (!fila.tabla.isEmpty() && fila.tabla == tabla)
        return fila.valores.value(c);
    if (principal.tabla == tabla)
        return principal.valores.value(c);
    if (fila.valores.contains(c))
        return fila.valores.value(c);
    return principal.valores.value(c);
}

// The template of a row: the first conditional one it meets, else `comun`.
const QString &plantillaDe(
    const QString &comun, const QList<PlantillaCondicional> &condicionales, const Registro &fila)
{
    // All columns of a condition must match, and the first match in definition order wins, so a
    // narrower condition has to stand before a wider one. A column the row lacks compares as an
    // empty text.
    for (const PlantillaCondicional &p : condicionales) {
        bool cumple = true;
        for (auto it = p.condicion.cbegin(); it != p.condicion.cend() && cumple; ++it) {
            cumple = fila.value(it.key()).toString().trimmed().compare(
                         it.value().trimmed(), Qt::CaseInsensitive)
                == 0;
        }
        if (cumple)
            return p.texto;
    }
    return comun;
}

} // namespace

// Reads the definition in one pass over its markers. `destino` is the template opened by the
// previous marker, and the text up to the next one is added to it; while it is null, as after
// @reporte, @fuente or @fin, the text is dropped. `detalle` is the open band, null outside any.
DefinicionReporte DefinicionReporte::Lee(const QString &texto, QString *error)
{
    DefinicionReporte d;
    static const QRegularExpression marca(QStringLiteral("<!--@([A-Za-z]+)([^>]*?)-->"));
    QString *destino = nullptr;
    DetalleReporte *detalle = nullptr;
    int desde = 0;
    // Gives back an empty definition, so a half-read one never leaves here.
    auto falla = [&](const QString &por) {
        if (error)
            *error = por;
        return DefinicionReporte {};
    };
    bool alguna = false;
    for (auto it = marca.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        // Must come before the marker is handled: the handling may append to the lists that
        // `destino` points into, and a pointer taken before an append may no longer hold after it.
        if (destino)
            *destino += texto.mid(desde, m.capturedStart() - desde);
        desde = m.capturedEnd();
        const Marca k = leeMarca(m.captured(1), m.captured(2));
        destino = nullptr;
        if (k.nombre == QLatin1String("reporte")) {
            alguna = true;
            d.titulo = k.atributos.value(QStringLiteral("titulo"));
            d.apaisado = k.atributos.value(QStringLiteral("orientacion")).toLower()
                == QLatin1String("apaisada");
            if (k.atributos.contains(QStringLiteral("margen")))
                d.margenMm = k.atributos.value(QStringLiteral("margen")).toDouble();
            // Only "no" turns off the page break between main records; a missing attribute or any
            // other word leaves it on.
            d.paginaPorRegistro = k.atributos.value(QStringLiteral("saltos"), QStringLiteral("si"))
                                      .toLower()
                != QLatin1String("no");
        } else if (k.nombre == QLatin1String("fuente")) {
            if (!EsIdentificador(k.palabra))
                return falla(QStringLiteral("Tabla no válida en @fuente: ") + k.palabra);
            d.fuente = k.palabra.toUpper();
            d.orden = k.atributos.value(QStringLiteral("orden"));
            if (!leeColumnas(k.atributos.value(QStringLiteral("columnas")), d.columnas))
                return falla(QStringLiteral("Columnas no válidas en @fuente"));
        } else if (k.nombre == QLatin1String("encabezado")) {
            destino = &d.encabezado;
        } else if (k.nombre == QLatin1String("pie")) {
            destino = &d.pie;
        } else if (k.nombre == QLatin1String("cabecera")) {
            destino = &d.cabecera;
        } else if (k.nombre == QLatin1String("final")) {
            destino = &d.final;
        } else if (k.nombre == QLatin1String("sindatos")) {
            // Within a band this is the band's own text for no rows, outside it the report's. The
            // flag is set even if the text turns out empty, since Rellena uses it to skip the
            // band's heading and totals.
            if (detalle)
                detalle->conVacio = true;
            destino = detalle ? &detalle->vacio : &d.vacio;
        } else if (k.nombre == QLatin1String("detalle")) {
            DetalleReporte n;
            if (!EsIdentificador(k.palabra))
                return falla(QStringLiteral("Tabla no válida en @detalle: ") + k.palabra);
            n.tabla = k.palabra.toUpper();
            for (const QString &e :
                k.atributos.value(QStringLiteral("enlace")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                if (!EsIdentificador(e.trimmed()))
                    return falla(QStringLiteral("Enlace no válido en @detalle: ") + e);
                n.enlace << e.trimmed();
            }
            n.orden = k.atributos.value(QStringLiteral("orden"));
            n.grupo = k.atributos.value(QStringLiteral("grupo"));
            n.subreporte = k.atributos.value(QStringLiteral("subreporte"));
            if (!n.grupo.isEmpty() && !EsIdentificador(n.grupo))
                return falla(QStringLiteral("Grupo no válido en @detalle: ") + n.grupo);
            if (!leeColumnas(k.atributos.value(QStringLiteral("columnas")), n.columnas))
                return falla(QStringLiteral("Columnas no válidas en @detalle"));
            if (!leeBusquedas(k.atributos.value(QStringLiteral("busca")), n.busquedas))
                return falla(QStringLiteral("Búsqueda no válida en @detalle: ")
                    + k.atributos.value(QStringLiteral("busca")));
            d.detalles << n;
            // Taken after the append, because growing the list may move its elements.
            detalle = &d.detalles.last();
            destino = &detalle->antes;
        } else if ((k.nombre == QLatin1String("grupo") || k.nombre == QLatin1String("fila")
                       || k.nombre == QLatin1String("fingrupo"))
            && detalle) {
            // These markers need an open band; outside one they fall through to the unknown-marker
            // error, as @total does.
            const bool grupo = k.nombre == QLatin1String("grupo");
            const bool fila = k.nombre == QLatin1String("fila");
            // Without attributes the marker opens the common template; with them, as in @fila
            // TIPO=A, it opens one for the rows that meet the condition.
            if (k.atributos.isEmpty()) {
                destino = grupo ? &detalle->cabeceraGrupo : fila ? &detalle->fila : &detalle->pieGrupo;
            } else {
                PlantillaCondicional c;
                for (auto it = k.atributos.cbegin(); it != k.atributos.cend(); ++it) {
                    if (!EsIdentificador(it.key()))
                        return falla(QStringLiteral("Condición no válida en @") + k.nombre);
                    // leeMarca put the names in lower case, while the fields of a row are looked
                    // up in upper case.
                    c.condicion.insert(it.key().toUpper(), it.value());
                }
                QList<PlantillaCondicional> &lista
                    = grupo ? detalle->gruposPor : fila ? detalle->filasPor : detalle->finesPor;
                lista << c;
                // Points at the element just appended; the next append to this list comes after
                // its text has been added.
                destino = &lista.last().texto;
            }
        } else if (k.nombre == QLatin1String("total") && detalle) {
            destino = &detalle->despues;
        } else if (k.nombre == QLatin1String("fin")) {
            // Closes the band: a @sindatos after this belongs to the report again.
            detalle = nullptr;
        } else {
            // A misspelt marker stops the reading instead of silently losing the text under it.
            return falla(QStringLiteral("Marca desconocida: @") + k.nombre);
        }
    }
    // No marker follows the last stretch, so it is added here.
    if (destino)
        *destino += texto.mid(desde);
    // Tested at the end, so @reporte may stand anywhere in the text.
    if (!alguna)
        return falla(QStringLiteral("El archivo no es una definición de reporte (falta @reporte)"));
    return d;
}

DefinicionReporte DefinicionReporte::LeeArchivo(const QString &ruta, QString *error)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("No se puede leer el reporte ") + ruta;
        return {};
    }
    // Parts shared by several definitions ("<!--@incluye Parte.html-->") are
    // files of the same folder, named without any folder of their own.
    static const QRegularExpression incluye(
        QStringLiteral("<!--@incluye\\s+([A-Za-z0-9_-]+\\.html)\\s*-->\\n?"));
    const QString texto = QString::fromUtf8(f.readAll());
    QString completo;
    int desde = 0;
    // Only the main text is searched, so a part cannot include another: its marker would reach Lee
    // and be refused as unknown. A part that cannot be opened fails the whole report.
    for (auto it = incluye.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        completo += texto.mid(desde, m.capturedStart() - desde);
        desde = m.capturedEnd();
        QFile parte(QFileInfo(ruta).dir().filePath(m.captured(1)));
        if (!parte.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("No se puede leer la parte ") + m.captured(1)
                    + QStringLiteral(" del reporte ") + ruta;
            return {};
        }
        completo += QString::fromUtf8(parte.readAll());
    }
    completo += texto.mid(desde);
    return Lee(completo, error);
}

// Fills the fields of one template. `fila` is the band's row, empty outside the rows, and `filas`
// are the rows that suma: and cuenta work on: the group's at its foot, the band's in its heading
// and totals. A call for a single row passes none.
QString Sustituye(const QString &plantilla, const RegistroDe &principal, const RegistroDe &fila,
    const QMap<QString, QString> &formulas, const QList<Registro> &filas)
{
    // A field is a name, an optional "|format" and an optional "?text" for when it is empty, as in
    // {VENTAS.TOTAL|importe?sin total}. Braces that do not fit this stay in the output as they
    // are.
    static const QRegularExpression re(QStringLiteral(
        "\\{(@[A-Za-z0-9_ ]+|suma:[A-Za-z0-9_]+\\.[A-Za-z0-9_]+|cuenta|fecha|hora|[A-Za-z0-9_]+\\.[A-Za-z0-9_]+)(\\|[a-z]+)?(\\?[^}]*)?\\}"));
    QString r;
    int desde = 0;
    // Read once, so {fecha} and {hora} in one template come from the same moment.
    const QDateTime ahora = QDateTime::currentDateTime();
    for (auto it = re.globalMatch(plantilla); it.hasNext();) {
        const auto m = it.next();
        r += plantilla.mid(desde, m.capturedStart() - desde);
        desde = m.capturedEnd();
        const QString que = m.captured(1);
        const QString formato = m.captured(2).mid(1);
        QVariant v;
        if (que.startsWith(QLatin1Char('@'))) {
            // Formula names are looked up trimmed and in upper case, so the keys of the map must
            // be in upper case.
            v = formulas.value(que.mid(1).trimmed().toUpper());
        } else if (que.startsWith(QLatin1String("suma:"))) {
            // The table name before the point is not used: the sum runs over `filas`, whatever
            // table it names.
            const QString campo = que.mid(que.indexOf(QLatin1Char('.')) + 1).toUpper();
            double suma = 0;
            bool alguno = false;
            for (const Registro &f : filas) {
                const QString valor = f.value(campo).toString().trimmed();
                alguno = alguno || !valor.isEmpty();
                suma += QString(valor).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            }
            // Values all left empty (hidden) sum to nothing, not to zero.
            if (alguno || filas.isEmpty())
                v = suma;
        } else if (que == QLatin1String("cuenta")) {
            v = filas.size();
        } else if (que == QLatin1String("fecha")) {
            v = ahora.toString(QStringLiteral("dd/MM/yyyy"));
        } else if (que == QLatin1String("hora")) {
            v = ahora.toString(QStringLiteral("hh:mm"));
        } else {
            const int punto = que.indexOf(QLatin1Char('.'));
            v = buscaCampo(que.left(punto).toUpper(), que.mid(punto + 1), principal, fila);
        }
        QString texto = textoDe(v, formato);
        QString valor = valorParaLibro(v, formato);
        // The alternative replaces the value as well, so the workbook does not keep a number where
        // the page shows the text. "?" with nothing after it leaves the field empty.
        if (texto.trimmed().isEmpty() && m.capturedLength(3) > 0) {
            texto = m.captured(3).mid(1);
            valor.clear();
        }
        // Escaped first: in the other order the <br> tags would be escaped too and print as text.
        texto = texto.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        // A number or a date goes with what it is, for the workbook; the
        // page shows the span as its text alone.
        if (!valor.isEmpty() && !dentroDeMarca(plantilla, m.capturedStart()))
            texto = QStringLiteral("<span %1=\"%2\">%3</span>")
                        .arg(QLatin1String(MarcaValorReporte), valor, texto);
        r += texto;
    }
    r += plantilla.mid(desde);
    return r;
}

namespace {

// Builds the ORDER BY of one table. Fields requested for that table replace the definition's order
// altogether; otherwise "FECHA,-NUMERO" becomes " ORDER BY FECHA, NUMERO DESC". `ok` is only ever
// set to false, so the caller must start it as true.
QString ordenSql(const QString &orden, const QList<CampoOrden> &pedido, const QString &tabla,
    bool &ok)
{
    QStringList partes;
    for (const CampoOrden &o : pedido) {
        if (o.tabla == tabla)
            partes << o.campo + (o.descendente ? QStringLiteral(" DESC") : QString());
    }
    if (partes.isEmpty() && !orden.isEmpty()) {
        for (QString c : orden.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            c = c.trimmed();
            const bool desc = c.startsWith(QLatin1Char('-'));
            if (desc || c.startsWith(QLatin1Char('+')))
                c = c.mid(1);
            if (!EsIdentificador(c)) {
                ok = false;
                return {};
            }
            partes << c + (desc ? QStringLiteral(" DESC") : QString());
        }
    }
    return partes.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + partes.join(QStringLiteral(", "));
}

// The condition that limits every read of `tabla` to the rows of its own
// (DatosReporte::propias), its value appended to `valores`; "" for none.
QString condicionPropia(const DatosReporte &datos, const QString &tabla, QVariantList &valores)
{
    const auto it = datos.propias.constFind(tabla.toUpper());
    if (it == datos.propias.cend() || !EsIdentificador(it->first))
        return QString();
    // Appended at the end, so callers must place this condition after those whose values are
    // already in the list.
    valores << it->second;
    return it->first + QStringLiteral(" = ?");
}

// What a band reads of each row: every column of its table, and its
// looked-up fields, each one subquery of the same statement.
QString columnasDeBanda(const DetalleReporte &b)
{
    // With lookups the "*" has to be qualified by the band's table, as other columns follow it.
    if (b.busquedas.isEmpty())
        return QStringLiteral("*");
    QString r = b.tabla + QStringLiteral(".*");
    int n = 0;
    for (const BusquedaReporte &x : b.busquedas) {
        const QString alias = QStringLiteral("B_%1").arg(++n);
        const QString propia = b.tabla + QLatin1Char('.') + x.clave;
        // For CLIENTE=CLIENTES.NOMBRE(CODIGO) in band VENTAS this reads the NOMBRE whose CODIGO
        // equals VENTAS.CODIGO, as CLIENTE. MAX keeps the subquery to one value when several rows
        // share the key, COALESCE falls back to the key itself when none is found, and the
        // numbered alias lets one table be looked up several times.
        r += QStringLiteral(", COALESCE((SELECT MAX(%1.%2) FROM %3 %1 WHERE %1.%4 = %5), %5) AS %6")
                 .arg(alias, x.columna, x.tabla, x.clave, propia, x.campo);
    }
    return r;
}

} // namespace

// Builds the body: one block for each main record, holding its heading, its bands and its closing
// text. `primero` receives the first main record. On false, `cuerpo` may hold the part built so
// far and is not to be printed.
bool Rellena(const DefinicionReporte &d, const DatosReporte &datos, const LectorFilas &lector,
    QString &cuerpo, Registro &primero, QString *error)
{
    cuerpo.clear();
    primero.clear();
    QList<Registro> principales;
    // Without a source table one empty record stands in, so the heading, the bands and the closing
    // text are still written once.
    if (d.fuente.isEmpty()) {
        principales << Registro();
    } else {
        QVariantList valores;
        QString donde = datos.seleccion.Sql(d.fuente, valores, d.columnas);
        const QString propia = condicionPropia(datos, d.fuente, valores);
        // The parentheses keep an OR in the selection from reaching rows outside the table's own
        // ones.
        if (!propia.isEmpty())
            donde = donde.isEmpty() ? propia
                                    : QLatin1Char('(') + donde + QStringLiteral(") AND ") + propia;
        bool ok = true;
        const QString orden = ordenSql(d.orden, datos.orden, d.fuente, ok);
        if (!ok) {
            if (error)
                *error = QStringLiteral("Orden no válido en la definición");
            return false;
        }
        const QString sql = QStringLiteral("SELECT * FROM ") + d.fuente
            + (donde.isEmpty() ? QString() : QStringLiteral(" WHERE ") + donde) + orden;
        if (!lector(sql, valores, principales, error))
            return false;
    }
    // No main rows is not a failure: the body is the @sindatos text or a stock sentence, and
    // `primero` stays empty.
    if (principales.isEmpty()) {
        cuerpo = Sustituye(d.vacio.isEmpty() ? QStringLiteral("<p>No hay datos para imprimir.</p>") : d.vacio,
            {}, {}, datos.formulas);
        return true;
    }
    primero = principales.first();
    bool primeraPagina = true;
    for (const Registro &r : principales) {
        const RegistroDe principal { d.fuente, r };
        if (!primeraPagina && d.paginaPorRegistro)
            cuerpo += QStringLiteral("<div style=\"page-break-before: always\"></div>");
        primeraPagina = false;
        cuerpo += Sustituye(d.cabecera, principal, {}, datos.formulas);
        for (const DetalleReporte &b : d.detalles) {
            // A band that names a subreport prints only when the caller asked for that subreport,
            // in any letter case; a band without a name is not held back.
            if (!b.subreporte.isEmpty()
                && !datos.subreportes.contains(b.subreporte, Qt::CaseInsensitive))
                continue;
            QVariantList valores;
            QStringList donde;
            // A link column has the same name in the band and in the main record, whose value is
            // bound. The selection, the subreport's own selection and the table's own-row
            // condition follow, each adding its text and its values in the same order.
            for (const QString &e : b.enlace) {
                donde << e + QStringLiteral(" = ?");
                valores << r.value(e.toUpper());
            }
            const QString filtro = datos.seleccion.Sql(b.tabla, valores, b.columnas);
            if (!filtro.isEmpty())
                donde << QLatin1Char('(') + filtro + QLatin1Char(')');
            const FormulaSeleccion propia
                = datos.seleccionSubreporte.value(b.subreporte.toUpper());
            const QString filtroPropio = propia.Sql(b.tabla, valores, b.columnas);
            if (!filtroPropio.isEmpty())
                donde << QLatin1Char('(') + filtroPropio + QLatin1Char(')');
            const QString deLaTabla = condicionPropia(datos, b.tabla, valores);
            if (!deLaTabla.isEmpty())
                donde << deLaTabla;
            bool ok = true;
            const QString orden = ordenSql(b.orden, datos.orden, b.tabla, ok);
            if (!ok) {
                if (error)
                    *error = QStringLiteral("Orden no válido en la definición");
                return false;
            }
            QList<Registro> filas;
            const QString sql = QStringLiteral("SELECT ") + columnasDeBanda(b) + QStringLiteral(" FROM ") + b.tabla
                + (donde.isEmpty() ? QString() : QStringLiteral(" WHERE ") + donde.join(QStringLiteral(" AND ")))
                + orden;
            if (!lector(sql, valores, filas, error))
                return false;
            // Without a @sindatos of its own, an empty band still writes its heading and totals.
            if (filas.isEmpty() && b.conVacio) {
                cuerpo += Sustituye(b.vacio, principal, {}, datos.formulas);
                continue;
            }
            cuerpo += Sustituye(b.antes, principal, {}, datos.formulas, filas);
            QList<Registro> grupo;
            QVariant valorGrupo;
            const QString campoGrupo = b.grupo.toUpper();
            // Writes the foot of the rows gathered so far: its fields and its condition look at
            // the group's last row, its sums and counts at the whole group. Called with no rows it
            // writes nothing.
            auto cierraGrupo = [&]() {
                if (!grupo.isEmpty() && !campoGrupo.isEmpty())
                    cuerpo += Sustituye(plantillaDe(b.pieGrupo, b.finesPor, grupo.last()), principal,
                        { b.tabla, grupo.last() }, datos.formulas, grupo);
                grupo.clear();
            };
            for (const Registro &f : filas) {
                // Groups are runs of equal values, so the band's order has to bring them together:
                // A, A, B, A gives three groups. The test for an empty group opens the first one
                // even when its value equals the still unset valorGrupo.
                if (!campoGrupo.isEmpty() && (grupo.isEmpty() || f.value(campoGrupo) != valorGrupo)) {
                    cierraGrupo();
                    valorGrupo = f.value(campoGrupo);
                    cuerpo += Sustituye(plantillaDe(b.cabeceraGrupo, b.gruposPor, f), principal,
                        { b.tabla, f }, datos.formulas);
                }
                grupo << f;
                cuerpo += Sustituye(plantillaDe(b.fila, b.filasPor, f), principal, { b.tabla, f },
                    datos.formulas);
            }
            // No change of value follows the last group, so it is closed here, before the totals.
            cierraGrupo();
            // The totals see the fields of the band's last row.
            cuerpo += Sustituye(b.despues, principal,
                filas.isEmpty() ? RegistroDe {} : RegistroDe { b.tabla, filas.last() }, datos.formulas,
                filas);
        }
        // Written once for each main record, not once for the whole report.
        cuerpo += Sustituye(d.final, principal, {}, datos.formulas);
    }
    return true;
}

} // namespace tarvisol::reportes
