/*
 * Takes a report request from its definition file to finished pages. Ejecuta has Llena read the
 * definition, parse the formulas and fill the body with rows queried through leeFilas, then sends
 * the result to a file, a printer or the preview. Paginas settles header and footer once from the
 * first record, and painting ends in the Pinta overload that takes those pages. A printer needs
 * its page set up before Pinta, which measures everything by the printer's layout and resolution.
 * Failures travel up as text through optional error pointers until Ejecuta wraps them in its
 * result.
 */
#include "printing/reportes/MotorReportes.h"

#include "printing/printdata/FilasAuxiliares.h"
#include "printing/reportes/SalidaReporte.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/impresion/ImpresionEntera.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

namespace tarvisol::reportes {

namespace {

// Passed to Rellena as its row reader. Rows are appended to whatever `filas` already holds, and a
// failed query leaves the list as it was.
bool leeFilas(const QString &sql, const QVariantList &valores, QList<Registro> &filas,
    QString *error)
{
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    // The session's error list is shared, so it is emptied first: a description read after a
    // failure then belongs to this query. It is emptied again once that text has been taken.
    base.Errors().Clear();
    const db::Recordset rs = base.AbrirRecordset(sql, valores);
    if (!rs.Abierto()) {
        if (error)
            *error = base.Errors().PrimeraDescripcion(QStringLiteral("No se pudieron leer los datos del reporte"));
        base.Errors().Clear();
        return false;
    }
    QStringList campos;
    for (const QString &c : rs.Campos())
        campos << c.toUpper();
    for (const QVariantList &f : rs.Filas()) {
        Registro r;
        // Stops at the shorter of the two lists, so a row with fewer values than there are columns
        // simply lacks the last fields.
        for (int i = 0; i < campos.size() && i < f.size(); ++i) {
            r.insert(campos.at(i), f.at(i));
            // A column whose name holds blanks is also bound by the name without them.
            if (campos.at(i).contains(QLatin1Char(' ')))
                r.insert(QString(campos.at(i)).remove(QLatin1Char(' ')), f.at(i));
        }
        filas << r;
    }
    return true;
}

// Each placeholder is matched with its closing brace, so replacing "{pagina}" cannot touch
// "{paginas}".
QString conPagina(const QString &html, int pagina, int paginas)
{
    QString r = html;
    r.replace(QLatin1String("{pagina}"), QString::number(pagina));
    r.replace(QLatin1String("{paginas}"), QString::number(paginas));
    return r;
}

// The paint device must be set for the 9 point font to be laid out at that device's resolution,
// the unit `ancho` is also in. Measuring and drawing both go through here, which keeps their
// heights equal.
void preparaDocumento(QTextDocument &doc, QPaintDevice *dispositivo, double ancho)
{
    doc.documentLayout()->setPaintDevice(dispositivo);
    doc.setDocumentMargin(0);
    QFont fuente(QStringLiteral("DejaVu Sans"));
    fuente.setPointSizeF(9);
    doc.setDefaultFont(fuente);
    doc.setTextWidth(ancho);
}

} // namespace

// On failure `reporte` may be partly filled, since the definition is stored before the later steps
// run; use it only when this returns true.
bool Llena(const PeticionReporte &peticion, ReporteLleno &reporte, QString *error)
{
    QString e;
    reporte.definicion = DefinicionReporte::LeeArchivo(peticion.archivo, &e);
    if (!e.isEmpty()) {
        if (error)
            *error = e;
        return false;
    }
    DatosReporte datos;
    datos.seleccion = LeeFormula(peticion.formulaSeleccion);
    if (!datos.seleccion.ok) {
        if (error)
            *error = datos.seleccion.error;
        return false;
    }
    // Parameters go in before formulas because LeeAsignaciones lets a later name win: a formula
    // overrides a parameter of the same name. Only the map's values are read, as each text carries
    // its own name.
    QStringList asignaciones = peticion.parametros;
    for (auto it = peticion.formulas.cbegin(); it != peticion.formulas.cend(); ++it)
        asignaciones << it.value();
    datos.formulas = LeeAsignaciones(asignaciones);
    datos.orden = LeeOrden(peticion.orden);
    for (const SubReporte &s : peticion.subreportes) {
        // Every subreport is listed, but only one with a non-blank formula gets a selection, under
        // its name in upper case.
        datos.subreportes << s.nombre;
        if (!s.formulaSeleccion.trimmed().isEmpty()) {
            const FormulaSeleccion f = LeeFormula(s.formulaSeleccion);
            if (!f.ok) {
                if (error)
                    *error = f.error;
                return false;
            }
            datos.seleccionSubreporte.insert(s.nombre.toUpper(), f);
        }
    }
    // The print work table is read only for this program session's run.
    datos.propias.insert(QString::fromLatin1(impresion::TablaImpresion),
        { QString::fromLatin1(impresion::ColumnaSesion), impresion::SesionImpresion() });
    reporte.formulas = datos.formulas;
    Registro primero;
    if (!Rellena(reporte.definicion, datos, leeFilas, reporte.cuerpo, primero, error))
        return false;
    reporte.primero = { reporte.definicion.fuente, primero };
    return true;
}

PaginasReporte Paginas(const ReporteLleno &reporte)
{
    const DefinicionReporte &d = reporte.definicion;
    PaginasReporte r;
    r.titulo = d.titulo;
    r.apaisado = d.apaisado;
    r.margenMm = d.margenMm;
    r.encabezado = Sustituye(d.encabezado, reporte.primero, {}, reporte.formulas);
    r.pie = Sustituye(d.pie, reporte.primero, {}, reporte.formulas);
    r.cuerpo = reporte.cuerpo;
    return r;
}

int Pinta(QPrinter &impresora, const ReporteLleno &reporte)
{
    return Pinta(impresora, Paginas(reporte));
}

int Pinta(QPrinter &impresora, const PaginasReporte &reporte)
{
    QPainter p;
    if (!p.begin(&impresora))
        return 0;
    const QRectF area = impresora.pageLayout().paintRectPixels(impresora.resolution());
    const double ancho = area.width();
    const double separacion = impresora.resolution() / 10.0; // 2.5 mm between bands

    const QString &encabezado = reporte.encabezado;
    const QString &pie = reporte.pie;
    // Band heights are needed before the page count is known, so they are measured with 999 in
    // both places, leaving room for numbers of up to three digits.
    QTextDocument medida;
    preparaDocumento(medida, &impresora, ancho);
    double altoEncabezado = 0;
    if (!encabezado.trimmed().isEmpty()) {
        medida.setHtml(conPagina(encabezado, 999, 999));
        altoEncabezado = medida.size().height() + separacion;
    }
    double altoPie = 0;
    if (!pie.trimmed().isEmpty()) {
        medida.setHtml(conPagina(pie, 999, 999));
        altoPie = medida.size().height() + separacion;
    }

    QTextDocument cuerpo;
    preparaDocumento(cuerpo, &impresora, ancho);
    cuerpo.setHtml(reporte.cuerpo);
    // The body keeps at least a quarter of the page, so tall bands cannot leave it without height.
    // With an area of 4000 and bands of 300 and 200 it gets 3500; with bands adding up to 3500 it
    // gets 1000, not 500.
    const double altoCuerpo = qMax(area.height() - altoEncabezado - altoPie, area.height() / 4);
    // The page height makes the layout break the body into pages, so the total for "{paginas}" is
    // known before the first page is painted.
    cuerpo.setPageSize(QSizeF(ancho, altoCuerpo));
    const int paginas = cuerpo.pageCount();

    for (int n = 0; n < paginas; ++n) {
        // Beginning the painter already opened the first page.
        if (n > 0)
            impresora.newPage();
        if (altoEncabezado > 0) {
            QTextDocument doc;
            preparaDocumento(doc, &impresora, ancho);
            doc.setHtml(conPagina(encabezado, n + 1, paginas));
            doc.drawContents(&p);
        }
        p.save();
        p.translate(0, altoEncabezado);
        // The clip is set between the two shifts, while the origin is the top of the body band.
        // The second shift then brings up this page's slice: for n = 2 and a height of 3500,
        // document positions 7000 to 10500 land in the band.
        p.setClipRect(QRectF(0, 0, ancho, altoCuerpo));
        p.translate(0, -n * altoCuerpo);
        QAbstractTextDocumentLayout::PaintContext contexto;
        contexto.clip = QRectF(0, n * altoCuerpo, ancho, altoCuerpo);
        cuerpo.documentLayout()->draw(&p, contexto);
        p.restore();
        if (altoPie > 0) {
            QTextDocument doc;
            preparaDocumento(doc, &impresora, ancho);
            doc.setHtml(conPagina(pie, n + 1, paginas));
            p.save();
            // Placed by its real height, without the separation counted in `altoPie`, so the
            // footer touches the bottom and the gap stays above it.
            p.translate(0, area.height() - doc.size().height());
            doc.drawContents(&p);
            p.restore();
        }
    }
    return p.end() ? paginas : 0;
}

namespace {

// Only the page settings are copied; the texts stay empty because PreparaImpresora does not read
// them.
void preparaImpresora(QPrinter &impresora, const DefinicionReporte &d)
{
    PaginasReporte p;
    p.titulo = d.titulo;
    p.apaisado = d.apaisado;
    p.margenMm = d.margenMm;
    PreparaImpresora(impresora, p);
}

ResultadoReporte falla(const QString &descripcion)
{
    return { false, 20500, descripcion };
}

} // namespace

void PreparaImpresora(QPrinter &impresora, const PaginasReporte &d)
{
    impresora.setPageSize(QPageSize(QPageSize::A4));
    impresora.setPageOrientation(d.apaisado ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Margins follow size and orientation because Qt checks them against the page then in force.
    impresora.setPageMargins(QMarginsF(d.margenMm, d.margenMm, d.margenMm, d.margenMm),
        QPageLayout::Millimeter);
    impresora.setDocName(d.titulo.isEmpty() ? QStringLiteral("Reporte") : d.titulo);
}

ResultadoReporte Ejecuta(const PeticionReporte &peticion)
{
    ReporteLleno reporte;
    QString error;
    if (!Llena(peticion, reporte, &error))
        return falla(error);
    switch (peticion.destino) {
    case PeticionReporte::Destino::Archivo: {
        QString salida = peticion.archivoSalida;
        // Without an output path the file goes to the temporary folder under the definition's base
        // name: "ventas.v2.xml" written as PDF becomes "ventas.v2.pdf". Repeating the same report
        // and format uses the same path again.
        if (salida.trimmed().isEmpty()) {
            salida = ClsUtilidades::AgregaBarra(QDir::tempPath())
                + QFileInfo(peticion.archivo).completeBaseName() + QLatin1Char('.')
                + ExtensionDeFormato(peticion.formatoSalida);
        }
        if (!EscribePaginas(Paginas(reporte), peticion.formatoSalida, salida, &error))
            return falla(error);
        return { true, 0, {} };
    }
    case PeticionReporte::Destino::Impresora: {
        QPrinter impresora(QPrinter::HighResolution);
        if (!peticion.impresora.isEmpty())
            impresora.setPrinterName(peticion.impresora);
        // QPrinter can fall back to PDF output when no printer exists, so the installed list is
        // checked as well as the object itself.
        if (!impresora.isValid() || QPrinterInfo::availablePrinters().isEmpty()) {
            return falla(peticion.impresora.isEmpty()
                    ? QStringLiteral("No hay ninguna impresora instalada en este equipo")
                    : QStringLiteral("No se encuentra la impresora ") + peticion.impresora);
        }
        preparaImpresora(impresora, reporte.definicion);
        impresora.setCopyCount(qMax(1, peticion.copias));
        if (Pinta(impresora, reporte) == 0)
            return falla(QStringLiteral("No se pudo imprimir en ") + impresora.printerName());
        return { true, 0, {} };
    }
    case PeticionReporte::Destino::Pantalla:
        break;
    }
    // Success here means the preview was shown and closed, not that anything was printed.
    VistaPrevia(Paginas(reporte));
    return { true, 0, {} };
}

// The paint handler holds `paginas` by reference, which works because exec() does not return until
// the window closes; a non-modal window would need its own copy.
void VistaPrevia(const PaginasReporte &paginas)
{
    QPrinter impresora(QPrinter::HighResolution);
    PreparaImpresora(impresora, paginas);
    QPrintPreviewDialog vista(&impresora);
    vista.setWindowTitle(paginas.titulo.isEmpty()
            ? QStringLiteral("Vista previa")
            : QStringLiteral("Vista previa - ") + paginas.titulo);
    // The same request draws the preview's pages and prints them from its
    // print button, to a printer or a file.
    QObject::connect(
        &vista, &QPrintPreviewDialog::paintRequested, &vista, [&paginas](QPrinter *destino) {
            // Preview pages are drawn directly, while a real print goes through ImprimeEntero,
            // with Pinta as its callback and 0 as the sign of failure.
            if (impresion::EsVistaPrevia(*destino)) {
                Pinta(*destino, paginas);
                return;
            }
            QString motivo;
            if (impresion::ImprimeEntero(
                    *destino, [&paginas](QPrinter &p) { return Pinta(p, paginas); }, &motivo)
                == 0)
                MsgBox(motivo, vb::vbCritical, QStringLiteral("Aviso al Operador"));
        });
    vista.resize(900, 700);
    vista.exec();
}

void InstalaMotorReportes()
{
    ClsReportes::InstalaMotor(&Ejecuta);
}

} // namespace tarvisol::reportes
