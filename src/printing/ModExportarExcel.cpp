#include "printing/ModExportarExcel.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/core/LocaleDelHilo.h"
#include "platform/sistema/ArchivoEntero.h"
#include "platform/sistema/ArchivosPrivados.h"
#include "platform/widgets/Avisos.h"
#include "platform/widgets/ClsProgreso.h"
#include "platform/widgets/OrdenLista.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "shared/cFindFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTableWidget>

#include <xlsxwriter.h>

#include <cmath>

namespace ModExportarExcel {

namespace {

// Columns this narrow (twips) are hidden ones: they stay out of the sheet.
constexpr int AnchoMinimo = 50;
constexpr lxw_color_t Gris = 0xC0C0C0;
constexpr lxw_color_t Azul = 0x0000FF;
constexpr lxw_color_t Rojo = 0xFF0000;

lxw_datetime aFechaLibro(const QDateTime &f)
{
    lxw_datetime d;
    d.year = f.date().year();
    d.month = f.date().month();
    d.day = f.date().day();
    d.hour = f.time().hour();
    d.min = f.time().minute();
    d.sec = f.time().second();
    return d;
}

} // namespace

double NumeroDeValor(const QVariant &valor)
{
    if (!tarvisol::EsValorNumerico(valor))
        return qQNaN();
    const double n = valor.toDouble();
    return std::isfinite(n) ? n : qQNaN();
}

QDateTime FechaDeValor(const QVariant &valor)
{
    if (valor.isNull())
        return {};
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return valor.toDate().startOfDay();
    case QMetaType::QDateTime:
        return valor.toDateTime();
    default:
        return {};
    }
}

Grilla DeTabla(const QTableWidget *tabla)
{
    Grilla g;
    for (int c = 0; c < tabla->columnCount(); ++c) {
        const QTableWidgetItem *h = tabla->horizontalHeaderItem(c);
        g.titulos << (h ? h->text() : QString());
        g.anchos << (tabla->isColumnHidden(c) ? 0 : tabla->columnWidth(c) * 15);
    }
    for (int f = 0; f < tabla->rowCount(); ++f) {
        QStringList fila;
        QList<double> numeros;
        QList<QDateTime> fechas;
        QList<EstiloCelda> estilos;
        for (int c = 0; c < tabla->columnCount(); ++c) {
            const QTableWidgetItem *i = tabla->item(f, c);
            const QVariant valor = i ? i->data(tarvisol::RolValorOrden) : QVariant();
            fila << (i ? i->text() : QString());
            numeros << NumeroDeValor(valor);
            fechas << FechaDeValor(valor);
            EstiloCelda e;
            if (i) {
                if (i->background().style() != Qt::NoBrush)
                    e.fondo = i->background().color();
                const QVariant fuente = i->data(Qt::FontRole);
                if (fuente.isValid()) {
                    const QFont f = fuente.value<QFont>();
                    e.puntos = f.pointSizeF() > 0 ? f.pointSizeF() : 0;
                    e.negrita = f.bold();
                }
            }
            estilos << e;
        }
        g.filas << fila;
        g.numeros << numeros;
        g.fechas << fechas;
        g.estilos << estilos;
    }
    g.tamanioLetra = tabla->font().pointSizeF() > 0 ? tabla->font().pointSizeF() : 8;
    return g;
}

bool EscribeLibro(const QString &ruta, const Grilla &grilla, const QString &titulo1,
    const QString &titulo2, const QDateTime &fechaServidor, QString *error,
    const std::function<void(int fila, int columna, const QString &texto)> &avance)
{
    // The library writes the name it is given in place: a new file beside
    // the one there, which takes its place only when whole.
    tarvisol::sistema::ArchivoEntero salida(ruta);
    const QString temporal = salida.Temporal();
    // The library writes numbers, date serials and widths with printf.
    const tarvisol::NumerosEnC numerosEnC;
    lxw_workbook *libro
        = temporal.isEmpty() ? nullptr : workbook_new(QFile::encodeName(temporal).constData());
    if (!libro) {
        if (error)
            *error = !salida.Motivo().isEmpty()
                ? salida.Motivo()
                : QStringLiteral("No se pudo crear el archivo ") + ruta;
        return false;
    }
    lxw_worksheet *hoja = workbook_add_worksheet(libro, nullptr);

    lxw_format *base = workbook_add_format(libro);
    format_set_font_size(base, 8);
    lxw_format *titulo = workbook_add_format(libro);
    format_set_font_size(titulo, 16);
    format_set_bold(titulo);
    format_set_font_color(titulo, Rojo);
    lxw_format *tituloFecha = workbook_add_format(libro);
    format_set_font_size(tituloFecha, 16);
    format_set_bold(tituloFecha);
    format_set_font_color(tituloFecha, Rojo);
    // A date value with the spreadsheet's own date and time format (built-in
    // 22), which the reading program shows in its regional form.
    format_set_num_format_index(tituloFecha, 22);
    lxw_format *encabezado = workbook_add_format(libro);
    format_set_font_size(encabezado, 8);
    format_set_border(encabezado, LXW_BORDER_THIN);
    format_set_bg_color(encabezado, Gris);
    format_set_font_color(encabezado, Azul);
    // The data cells' formats, one per look and kind of value, made once.
    enum Clase { Texto, Numero, Fecha, FechaHora, TextoFijo };
    QHash<QString, lxw_format *> formatos;
    auto formato = [&](const EstiloCelda &e, Clase clase) {
        const QString clave = QStringLiteral("%1|%2|%3|%4")
                                  .arg(e.fondo.isValid() ? e.fondo.rgb() : 0xFFFFFFFFu)
                                  .arg(e.puntos)
                                  .arg(e.negrita)
                                  .arg(int(clase));
        lxw_format *&f = formatos[clave];
        if (f)
            return f;
        f = workbook_add_format(libro);
        if (grilla.aspectoDeCeldas) {
            format_set_font_name(f, "Tahoma");
            format_set_font_size(f, e.puntos > 0 ? e.puntos : grilla.tamanioLetra);
            if (e.negrita)
                format_set_bold(f);
            if (e.fondo.isValid() && e.fondo != Qt::white) {
                format_set_pattern(f, LXW_PATTERN_SOLID);
                format_set_bg_color(f, e.fondo.rgb() & 0xFFFFFF);
            }
        } else {
            format_set_font_size(f, 8);
        }
        if (clase == Fecha)
            format_set_num_format(f, "dd/mm/yyyy");
        else if (clase == FechaHora)
            format_set_num_format(f, "dd/mm/yyyy hh:mm");
        else if (clase == TextoFijo)
            format_set_num_format(f, "@");
        return f;
    };

    QList<int> columnas; // grid columns that go out, in order
    for (int c = 0; c < grilla.titulos.size(); ++c) {
        if (grilla.anchos.value(c) > AnchoMinimo)
            columnas << c;
    }
    // The width of sheet column k (from 0), in characters.
    const auto anchoDe = [&](int k) {
        return grilla.ultimaSinAncho && k == columnas.size() - 1
            ? LXW_DEF_COL_WIDTH
            : grilla.anchos.at(columnas.at(k)) / 90.0;
    };
    lxw_row_t fila = 0;
    if (!titulo1.isEmpty()) {
        worksheet_write_string(hoja, fila, 0, titulo1.toUtf8().constData(), titulo);
        if (fechaServidor.isValid()) {
            const lxw_col_t ultima = lxw_col_t(qMax(0, int(columnas.size()) - 1));
            lxw_datetime d = aFechaLibro(fechaServidor);
            worksheet_write_datetime(hoja, fila, ultima, &d, tituloFecha);
        }
        ++fila;
    }
    if (!titulo2.isEmpty()) {
        worksheet_write_string(hoja, fila, 0, titulo2.toUtf8().constData(), titulo);
        ++fila;
    }
    QSet<int> conFechas; // sheet columns that got a date
    for (int k = 0; k < columnas.size(); ++k) {
        const int c = columnas.at(k);
        worksheet_write_string(
            hoja, fila, lxw_col_t(k), grilla.titulos.at(c).toUtf8().constData(), encabezado);
        // A text column is text before anything goes in.
        lxw_format *deColumna = grilla.columnasTexto.contains(k + 1)
            ? formato(EstiloCelda(), TextoFijo)
            : base;
        worksheet_set_column(hoja, lxw_col_t(k), lxw_col_t(k), anchoDe(k), deColumna);
    }
    // The rest of the sheet in 8 points too, at the default width.
    if (columnas.size() < LXW_COL_MAX)
        worksheet_set_column(
            hoja, lxw_col_t(columnas.size()), LXW_COL_MAX - 1, LXW_DEF_COL_WIDTH, base);
    fila += lxw_row_t(qMax(0, grilla.filasEnBlanco));
    for (int r = 0; r < grilla.filas.size(); ++r) {
        const QStringList &celdas = grilla.filas.at(r);
        ++fila;
        for (int k = 0; k < columnas.size(); ++k) {
            const QString texto = celdas.value(columnas.at(k)).trimmed();
            if (avance)
                avance(r, columnas.at(k), texto);
            const EstiloCelda estilo = grilla.estilos.value(r).value(columnas.at(k));
            const lxw_col_t col = lxw_col_t(k);
            if (grilla.columnasTexto.contains(k + 1)) {
                worksheet_write_string(
                    hoja, fila, col, texto.toUtf8().constData(), formato(estilo, TextoFijo));
                continue;
            }
            // What the cell holds, never its text read back: the text a
            // desktop writes a number or a date in is read by no rule that
            // tells a code ("0001", "20.123.456") from an amount.
            const QDateTime fecha = grilla.fechas.value(r).value(columnas.at(k));
            const double numero = grilla.numeros.value(r).value(columnas.at(k), qQNaN());
            if (fecha.isValid()) {
                // The cell keeps the moment read; a grid exported with its
                // format shows it as the date alone.
                const bool sinHora = grilla.fechasSinHora || fecha.time() == QTime(0, 0);
                lxw_datetime d = aFechaLibro(fecha);
                worksheet_write_datetime(
                    hoja, fila, col, &d, formato(estilo, sinHora ? Fecha : FechaHora));
                conFechas.insert(k);
            } else if (!std::isnan(numero)) {
                worksheet_write_number(hoja, fila, col, numero, formato(estilo, Numero));
            } else if (texto.isEmpty()) {
                worksheet_write_blank(hoja, fila, col, formato(estilo, Texto));
            } else {
                worksheet_write_string(
                    hoja, fila, col, texto.toUtf8().constData(), formato(estilo, Texto));
            }
        }
    }
    // A column of dates is at least as wide as a date and time.
    for (int k : std::as_const(conFechas)) {
        if (anchoDe(k) < 16)
            worksheet_set_column(hoja, lxw_col_t(k), lxw_col_t(k), 16, base);
    }
    if (grilla.apaisado) {
        worksheet_set_landscape(hoja);
        worksheet_fit_to_pages(hoja, 1, 0);
    }
    // The pages as they will print, where the spreadsheet program shows it.
    if (grilla.vistaPrevia)
        worksheet_set_page_view(hoja);
    // A book the library could not close is cut short, whatever its end.
    const lxw_error resultado = workbook_close(libro);
    if (salida.Termina(resultado == LXW_NO_ERROR ? &tarvisol::sistema::ArchivoEntero::ZipCompleto
                                                 : [](QFile &) { return false; }))
        return true;
    if (error) {
        *error = !salida.Motivo().isEmpty()
            ? salida.Motivo()
            : QStringLiteral("No se pudo grabar el archivo %1: la biblioteca de planillas no "
                             "pudo cerrarlo (código %2). Vuelva a intentarlo.")
                  .arg(ruta)
                  .arg(int(resultado));
    }
    return false;
}

namespace {

// Whether the user takes the office suite of the configuration ("USAEXCEL"
// set and not exactly "SI") rather than the spreadsheet program.
bool PrefiereOtraSuite(bool forzarExcel)
{
    if (forzarExcel)
        return false;
    // Blank (or missing) is the spreadsheet; so is "SI" exactly as written.
    // Any other answer, a lower-case "si" among them, asks.
    const QString usaExcel = ModGlobal::Cfg(QStringLiteral("USAEXCEL"));
    if (usaExcel.trimmed().isEmpty() || usaExcel == QLatin1String("SI"))
        return false;
    return tarvisol::MsgBox(
               QStringLiteral("Su configuración actual indica que abrira el reporte en formato "
                              "Open Office.\r\n¿Desea abrir el reporte en Open Office[Aceptar] "
                              "o en Excel[Cancelar]?"),
               tarvisol::vb::vbInformation | tarvisol::vb::vbOKCancel,
               QStringLiteral("Aviso al Operador"))
        == tarvisol::vb::vbOK;
}

// Opens an exported file in the office suite's spreadsheet, when it is
// installed, else with the desktop's program for its type. `filtro` names
// the suite's import filter for a file whose name does not tell its format.
bool AbreEnSuite(const QString &ruta, const QString &filtro = QString())
{
    // The file goes as one argument, never through a shell.
    QStringList argumentos { QStringLiteral("--calc") };
    if (!filtro.isEmpty())
        argumentos << QStringLiteral("--infilter=") + filtro;
    argumentos << ruta;
    for (const char *programa : { "libreoffice", "soffice", "localc" }) {
        const QString ejecutable = QStandardPaths::findExecutable(QLatin1String(programa));
        if (!ejecutable.isEmpty()
            && tarvisol::sistema::IniciaSinSecretos(ejecutable, argumentos))
            return true;
    }
    return AbreArchivoExportado(ruta);
}

} // namespace

bool AbreArchivoExportado(const QString &ruta)
{
    // The desktop opener starts whatever it finds and says nothing when no
    // program takes the type: ask for one first.
    if (!cFindFiles::GetExecutable(ruta).isEmpty()
        && tarvisol::ClsInfoSistema::AbreArchivo(QStringLiteral("open"), ruta) > 32)
        return true;
    tarvisol::MsgBox(QStringLiteral("No hay un programa para abrir el archivo. Quedó grabado en:\n")
            + QDir::toNativeSeparators(ruta),
        tarvisol::vb::vbInformation, QStringLiteral("Aviso al Operador"));
    return false;
}

QString EscribeLibroTemporal(
    const QString &prefijo, const Grilla &grilla, const QString &titulo1, const QString &titulo2)
{
    const QDir carpeta(tarvisol::ClsInfoSistema::CarpetaTemporalPrivada());
    const QString base = prefijo + QTime::currentTime().toString(QStringLiteral("Hmmss"));
    QString ruta = carpeta.filePath(base + QStringLiteral(".xlsx"));
    for (int n = 1; QFileInfo::exists(ruta); ++n)
        ruta = carpeta.filePath(
            base + QLatin1Char('_') + QString::number(n) + QStringLiteral(".xlsx"));
    const QString fase = QStringLiteral("Exportando a Excel");
    tarvisol::ClsProgreso &progreso = ModGlobal::Progreso();
    progreso.Muestra(fase, 0);
    const QString total = QString::number(grilla.filas.size());
    QString error;
    const bool escrito = EscribeLibro(ruta, grilla, titulo1, titulo2,
        ModGlobal::ObtieneFechaServidor(), &error, [&](int fila, int, const QString &texto) {
            progreso.Avanza(fase, QStringLiteral("Espere Por Favor"),
                grilla.avancePorFila ? QString::number(fila + 1) + QStringLiteral(" de ") + total
                                     : texto);
        });
    progreso.Cierra();
    if (!escrito) {
        tarvisol::MsgBox(error, tarvisol::vb::vbCritical, QStringLiteral("Aviso al Operador"));
        return QString();
    }
    return ruta;
}

QString ExportarGrilla(const QTableWidget *grilla, bool vistaPrevia, const QString &titulo1,
    const QString &titulo2, bool forzarExcel)
{
    if (!PrefiereOtraSuite(forzarExcel)) {
        Grilla g = DeTabla(grilla);
        g.aspectoDeCeldas = true;
        g.vistaPrevia = vistaPrevia;
        g.ultimaSinAncho = true;
        const QString ruta = EscribeLibroTemporal(QStringLiteral("PL"), g, titulo1, titulo2);
        if (!ruta.isEmpty())
            AbreArchivoExportado(ruta);
        return ruta;
    }
    // The office suite takes the grid as an HTML table page, named as its
    // spreadsheets are so that the desktop hands it to the suite.
    tarvisol::ClsProgreso &progreso = ModGlobal::Progreso();
    progreso.Muestra(QStringLiteral("Procesando"), 0);
    int detener = 0;
    progreso.Avanza(detener, QStringLiteral("Procesando datos"), QStringLiteral("Exportando"),
        QStringLiteral("Espere porfavor..."));
    const QTime ahora = QTime::currentTime();
    const QString ruta = QDir(tarvisol::ClsInfoSistema::CarpetaTemporalPrivada())
                             .filePath(QStringLiteral("PL%1%2%3.ods")
                                           .arg(ahora.hour())
                                           .arg(ahora.minute())
                                           .arg(ahora.second()));
    QString error;
    const bool escrita = GeneraHTML(ruta, DeTabla(grilla), titulo1, &error);
    progreso.Cierra();
    if (!escrita) {
        tarvisol::MsgBox(error, tarvisol::vb::vbCritical, QStringLiteral("Aviso al Operador"));
        return QString();
    }
    AbreEnSuite(ruta, QStringLiteral("HTML (StarCalc)"));
    return ruta;
}

QString ExportarGrillaConFormato(const QTableWidget *grilla, bool vistaPrevia,
    const QString &titulo1, const QString &titulo2, int colTexto1, int colTexto2, int colTexto3)
{
    Grilla g = DeTabla(grilla);
    g.vistaPrevia = vistaPrevia;
    g.avancePorFila = true;
    g.ultimaSinAncho = true;
    g.fechasSinHora = true;
    for (int c : { colTexto1, colTexto2, colTexto3 }) {
        if (c > 0)
            g.columnasTexto << c;
    }
    const QString ruta = EscribeLibroTemporal(QStringLiteral("PL"), g, titulo1, titulo2);
    if (!ruta.isEmpty())
        AbreArchivoExportado(ruta);
    return ruta;
}

} // namespace ModExportarExcel
