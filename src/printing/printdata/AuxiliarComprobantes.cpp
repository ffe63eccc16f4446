/*
 * Builds the auxiliary print rows of a set of vouchers of one type, stored under the key of the
 * workstation. GeneraAuxiliarComprobantes turns its arguments into a bound condition, reads the
 * configuration, and only then lets ReemplazaFilasPuesto run the callback that reads the voucher
 * headers. Each header goes to CorridaComprobantes::comprobante, which sets the number,
 * complement, amount in words and header text, and then calls the section methods. Those methods
 * query with that state and start each row from fila, so the state must be set before any of them
 * runs. The loops stop as soon as the writer is no longer ok.
 */
#include "printing/printdata/AuxiliarComprobantes.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "printing/printdata/FilasAuxiliares.h"
#include "printing/printdata/ImporteEnLetras.h"
#include "printing/printdata/SeriesLotes.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"

namespace {

using tarvisol::db::Recordset;
using tarvisol::impresion::EscritorAuxiliar;
using tarvisol::impresion::FilaAuxiliar;
using tarvisol::impresion::Igual;
using tarvisol::impresion::Importe;
namespace Util = tarvisol::ClsUtilidades;

// The keys the run reads, read before its transaction opens (a failed
// read's dialog must not come while it is open).
struct Claves
{
    // Takes effect only on task rows of type "OT"; other types print their time whatever this
    // says.
    bool ocultaHoras = false;
    bool retail = false;
    bool robaIva = false;
    bool ignoraCeros = false;
    QString separadorHora;
};

// False when a read failed, whatever its dialog was answered (Retry reads
// again): the run then writes nothing, rather than print data shaped by a
// setting not read (amounts shown that the company hides).
bool leeClaves(Claves &c)
{
    tarvisol::db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    bool leida = true;
    // Once a read has failed, the test of `leida` skips the remaining ones, so one failure does
    // not bring a dialog for each key and a later read cannot set the flag back to true.
    auto si = [&](const char *clave) {
        return leida
            && Igual(ModGlobal::LeeConfiguracion(base, QLatin1String(clave), nullptr,
                         QStringLiteral("GeneraAuxiliarComprobantes"), nullptr, &leida),
                "SI");
    };
    c.ocultaHoras = si("NoMostrarImportesEnOT");
    c.retail = si("RETAIL");
    c.robaIva = si("RobaIvaProforma");
    c.ignoraCeros = si("IgnoraImportesCeroEnOC");
    if (leida)
        c.separadorHora = ModGlobal::SeparadorHora(ModGlobal::LeeConfiguracion(base,
            QStringLiteral("SeparadorHora"), nullptr, QStringLiteral("GeneraAuxiliarComprobantes"),
            nullptr, &leida));
    return leida;
}

// The selection of the run's vouchers: its condition and bound values.
struct Seleccion
{
    QString condicion;
    QVariantList valores;
};

// Three ways to select, the first that applies wins: the list of voucher numbers, the list of IDs,
// then the range. Each condition starts with "TC = ?", so the type is the first bound value, and
// the others must be appended in the order of their markers.
Seleccion seleccion(const QString &tc, const QString &sucursalDesde, const QString &numeroDesde,
    const QString &letraDesde, const QString &complementoDesde, const QString &sucursalHasta,
    const QString &numeroHasta, const QString &letraHasta, const QString &complementoHasta,
    const QString &listaId, const QString &listaComprobantes)
{
    Seleccion s;
    s.valores << tc;
    if (!listaComprobantes.isEmpty()) {
        QVariantList numeros;
        for (QString n : listaComprobantes.split(QLatin1Char(','))) {
            n = n.trimmed();
            // Items may come quoted, as for an SQL list. They are bound as values here, so the
            // quotes must go: '000100001234A' in quotes becomes 000100001234A. The size test keeps
            // a lone quote from counting as both the opening and the closing one.
            if (n.size() >= 2 && n.startsWith(QLatin1Char('\'')) && n.endsWith(QLatin1Char('\'')))
                n = n.mid(1, n.size() - 2);
            numeros << n;
        }
        s.condicion = QStringLiteral("TC = ? AND IDCOMPROBANTE IN (")
            + tarvisol::impresion::Marcadores(int(numeros.size())) + QLatin1Char(')');
        // Appends the elements one by one, not the list as a single value, which gives one value
        // for each marker.
        s.valores << numeros;
        return s;
    }
    if (!listaId.trimmed().isEmpty()) {
        // IDs as whole numbers; an item that is not one selects nothing.
        QVariantList ids;
        for (const QString &i : listaId.split(QLatin1Char(','))) {
            bool ok = false;
            const qlonglong id = i.trimmed().toLongLong(&ok);
            // Items that do not parse are dropped and the rest still count: "12, x, 15" selects
            // the IDs 12 and 15.
            if (ok)
                ids << id;
        }
        // With no usable ID the condition is made false. Going on would either write an empty IN
        // list or fall into the range below and select vouchers nobody asked for. The type stays
        // bound to its one marker.
        if (ids.isEmpty()) {
            s.condicion = QStringLiteral("TC = ? AND 1 = 0");
            return s;
        }
        s.condicion = QStringLiteral("TC = ? AND ID IN (") + tarvisol::impresion::Marcadores(int(ids.size()))
            + QLatin1Char(')');
        s.valores << ids;
        return s;
    }
    // The parts are joined as they come and compared with IDCOMPROBANTE, so the caller must pass
    // them already padded: "0001", "00001234" and "A" give "000100001234A", the 4 + 8 + 1 layout
    // that comprobante also reads.
    const QString desde = (sucursalDesde + numeroDesde + letraDesde).trimmed();
    const QString hasta = (sucursalHasta + numeroHasta + letraHasta).trimmed();
    // Number and complement are limited by separate conditions, not as a pair: a range with
    // complement 0 at both ends takes only the vertically matching complement 0 of the numbers in
    // between.
    s.condicion = QStringLiteral("TC = ? AND IDCOMPROBANTE >= ? AND IDCOMPLEMENTO >= ?");
    s.valores << FilaAuxiliar::NoNulo(desde) << Util::ConvierteALargo(complementoDesde);
    if (desde.isEmpty() && hasta.isEmpty())
        return s;
    // An empty end repeats the start as the upper limit, so giving only "000100001234A" with
    // complement 0 selects that one voucher. Only when both ends are empty is there no upper limit
    // at all.
    s.condicion += QStringLiteral(" AND IDCOMPROBANTE <= ? AND IDCOMPLEMENTO <= ?");
    if (hasta.isEmpty())
        s.valores << FilaAuxiliar::NoNulo(desde) << Util::ConvierteALargo(complementoDesde);
    else
        s.valores << hasta << Util::ConvierteALargo(complementoHasta);
    return s;
}

// The rows of one run: the vouchers one after the other.
class CorridaComprobantes
{
public:
    CorridaComprobantes(EscritorAuxiliar &e, const QString &clave, const QString &tc,
        int lineasTitulo, const QString &idTarea, const Claves &claves)
        : e(e)
        , clave(clave)
        , tc(tc)
        , lineasTitulo(lineasTitulo)
        , idTarea(idTarea)
        , claves(claves)
        , ocultaHoras(claves.ocultaHoras)
    {
    }

    void comprobante(const Recordset &cpte);

private:
    FilaAuxiliar fila(const char *tipo) const;
    void titulo(const QString &seccion);
    Recordset lineas(const char *tabla, const QString &mas = QString(), const QVariantList &extra = {});
    void tareas();
    void tarea(const Recordset &rs, bool diario);
    void insumos(const Recordset &cpte);
    FilaAuxiliar filaInsumo(const Recordset &rs) const;
    void pendientesSolicitud(const Recordset &cpte);
    void otrosConceptos();

    // Held by reference: the writer is the one handed to the callback of ReemplazaFilasPuesto, so
    // a run must not outlive that callback.
    EscritorAuxiliar &e;
    const QString clave;
    const QString tc;
    const int lineasTitulo;
    // Not empty: the run prints this one task, and the general row, supplies, other concepts and
    // page foot are left out.
    const QString idTarea;
    const Claves claves;
    const bool ocultaHoras;

    // The voucher being written.
    QString numero; // branch, number and letter
    qlonglong complemento = 0;
    QString letras; // amount in words
    QString encabezado;
};

// The columns every row shares; callers chain their own onto the result and insert it. The types
// in use are "" for the general and page foot rows, "M" and "3" for a title and its spacers, "TA"
// for tasks, "IN" for supplies, "ZZ" for the lot summary and "OC" for other concepts. A new
// section needs its type known to whatever prints the rows.
FilaAuxiliar CorridaComprobantes::fila(const char *tipo) const
{
    FilaAuxiliar f;
    f.pon("USUARIO", clave)
        .pon("TC", tc)
        .pon("IDCOMPROBANTE", numero)
        .pon("IDCOMPLEMENTO", complemento)
        .pon("TIPO", QLatin1String(tipo))
        .pon("IMPORTEENLETRAS", QLatin1Char(' ') + letras);
    // The header observation heads every row, unless one task is printed.
    if (idTarea.isEmpty())
        f.pon("ENCABEZADO", encabezado);
    return f;
}

// The heading block: `lineasTitulo` rows (at least one), the title in the
// middle one, spacers around it.
void CorridaComprobantes::titulo(const QString &seccion)
{
    // Integer division places the title: 3 lines give spacer, title, spacer; 2 give spacer, title.
    // With 1 or 0 the title stands alone, because the do loop runs once before its test.
    const int lineaTitulo = lineasTitulo / 2;
    int linea = 0;
    do {
        if (linea == lineaTitulo)
            e.inserta(fila("M").pon("SECCION", seccion));
        else
            e.inserta(fila("3"));
        ++linea;
    } while (linea < lineasTitulo);
}

// Reads the current voucher's rows of a table or view. `mas` is added to the statement as it
// stands, so it must be fixed text; values go in `extra`, in the order of their markers, after the
// three of the voucher.
Recordset CorridaComprobantes::lineas(const char *tabla, const QString &mas, const QVariantList &extra)
{
    return e.lee(QStringLiteral("SELECT * FROM ") + QLatin1String(tabla)
            + QStringLiteral(" WHERE TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?") + mas,
        QVariantList { tc, numero, complemento } + extra);
}

// Writes all the rows of one voucher: general row, tasks, supplies, pending request lines, other
// concepts, page foot. The amount in words and the header text come first because fila copies them
// into each row at the moment it is built.
void CorridaComprobantes::comprobante(const Recordset &cpte)
{
    const QString id = cpte.Texto(QStringLiteral("IDCOMPROBANTE")).trimmed();
    // Cuts the identifier into 4 + 8 + 1 characters, "0001", "00001234" and "A", and joins them
    // again; anything after the 13th character is dropped. The section queries look for this
    // value, not for the one read.
    numero = id.left(4) + id.mid(4, 8) + id.mid(12, 1);
    complemento = cpte.Entero(QStringLiteral("IDCOMPLEMENTO"));

    // The words say the amount as the voucher prints it, rounded alike; a
    // voucher without amount reads "cero".
    const QString moneda = cpte.Texto(QStringLiteral("MONEDA"));
    QString palabraMoneda = QStringLiteral("Pesos");
    // A currency code of 1 or less keeps "Pesos"; only higher codes are looked up in TA_MONEDAS.
    if (Util::ConvierteAMoneda(moneda) > 1) {
        palabraMoneda = e.base().BuscaValor(QStringLiteral("TA_MONEDAS"),
            Util::FormatoCodigo(moneda, 4), QStringLiteral("DESCRIPCION"), QStringLiteral("Codigo"));
        e.vigila(); // no amount in words of a currency that could not be read
    }
    QString monto = cpte.Texto(QStringLiteral("IMPORTE"));
    if (monto.trimmed().isEmpty())
        monto = QStringLiteral("0");
    letras = ModGlobal::ConvierteImporteALetras(
        Importe(monto), 0, palabraMoneda, QStringLiteral("Centavos"));

    const bool unaTarea = !idTarea.isEmpty();
    if (!unaTarea) {
        const Recordset en = lineas("V_MV_CPTE_OBSERV", QStringLiteral(" AND TIPO_OBS = 'EN' ORDER BY ID"));
        // Only the first "EN" observation by ID is used, and "." stands in when there is none. The
        // general row inserted next is written even for a voucher without any detail, so such a
        // voucher still has a row.
        encabezado = en.Eof() ? QStringLiteral(".") : en.Texto(QStringLiteral("OBSERVACION"));
        e.inserta(fila(""));
    }
    tareas();
    if (!unaTarea)
        insumos(cpte);
    // This section does not depend on `idTarea`, unlike its neighbours: a run for one task writes
    // it too when the type is "RM" and the retail key is set.
    if (Igual(tc, "RM") && claves.retail)
        pendientesSolicitud(cpte);
    if (!unaTarea) {
        otrosConceptos();
        const Recordset pp = lineas("V_MV_CPTE_OBSERV", QStringLiteral(" AND TIPO_OBS = 'PP' ORDER BY ID"));
        if (!pp.Eof())
            e.inserta(fila("").pon("PIEDEPAGINA", pp.Texto(QStringLiteral("OBSERVACION"))));
    }
}

// Writes the voucher's tasks, or the one asked for. Only a run for one task falls back to
// V_MV_DIARIOS; a whole voucher without tasks gets no title and no rows here.
void CorridaComprobantes::tareas()
{
    const QString seccion = Igual(tc.trimmed(), "PR") || Igual(tc.trimmed(), "OT")
        ? QStringLiteral("Detalles de Tareas a Realizar")
        : QStringLiteral("Detalles de Tareas Realizadas");
    const bool unaTarea = !idTarea.isEmpty();
    Recordset rs = unaTarea
        ? lineas("V_MV_CPTETAREAS", QStringLiteral(" AND IDTAREA = ? ORDER BY ID"), { idTarea })
        : lineas("V_MV_CPTETAREAS", QStringLiteral(" ORDER BY ID"));
    if (!rs.Eof()) {
        titulo(seccion);
        for (; !rs.Eof() && e.ok(); rs.MoveNext())
            tarea(rs, false);
        return;
    }
    // A failed read can also leave the recordset at its end. Testing the writer keeps that from
    // being taken for a task that is not on the voucher.
    if (!unaTarea || !e.ok())
        return;
    // The task is not on the voucher: what the technicians recorded of it.
    rs = lineas("V_MV_DIARIOS", QStringLiteral(" AND IDTAREA = ? ORDER BY IdDiario"), { idTarea });
    titulo(seccion);
    for (; !rs.Eof() && e.ok(); rs.MoveNext())
        tarea(rs, true);
}

// Builds the same "TA" row from either source; `diario` chooses the column names, since the diary
// keeps the additional text in OBSERVACIONES and the time in MINUTOS.
void CorridaComprobantes::tarea(const Recordset &rs, bool diario)
{
    const QString descripcion = rs.Texto(QStringLiteral("DESCRIPCION")).trimmed();
    const QString adicional
        = rs.Texto(diario ? QStringLiteral("OBSERVACIONES") : QStringLiteral("DESCRIPCIONADICIONAL"));
    // With an additional text the description is a rich-text fragment that
    // the report prints on two lines.
    const QString texto = adicional.trimmed().isEmpty()
        ? descripcion
        : QStringLiteral("{\\rtf1\\ansi\\deff0 ") + descripcion + QStringLiteral("\r\n ") + adicional;
    // HORAS holds minutes in spite of its name: a value of 90 goes to ConvierteMinutosAHora as
    // ninety minutes for COLUMNA4, and as "90" to COLUMNA8.
    const double minutos = rs.Numero(diario ? QStringLiteral("MINUTOS") : QStringLiteral("HORAS"));
    const bool oculta = Igual(tc, "OT") && ocultaHoras;
    const QString horas = oculta ? QStringLiteral("      ")
                                 : ModGlobal::ConvierteMinutosAHora(minutos, claves.separadorHora);
    FilaAuxiliar f = fila("TA");
    // The minutes themselves go along (empty when the time is hidden), so
    // that the form's total of hours is summed, not read back from texts.
    f.pon("COLUMNA1", rs.Texto(QStringLiteral("IDTAREA")).trimmed())
        .pon("COLUMNA2", texto)
        .pon("COLUMNA3", QStringLiteral(" "))
        .pon("COLUMNA4", horas)
        .pon("COLUMNA8", oculta ? QString() : QString::number(qRound64(minutos)));
    // Diary rows carry zeros in the three price columns. Voucher tasks fill them in the layout
    // supplies use: price, total, price without VAT.
    if (diario) {
        f.pon("COLUMNA5", QStringLiteral("0")).pon("COLUMNA6", QStringLiteral("0")).pon("COLUMNA7", QStringLiteral("0"));
    } else {
        f.pon("COLUMNA5", Importe(rs.Texto(QStringLiteral("VALORHORA"))))
            .pon("COLUMNA6", Importe(rs.Texto(QStringLiteral("TOTAL"))))
            .pon("COLUMNA7", Importe(rs.Texto(QStringLiteral("VALORHORA_S_IVA"))));
    }
    e.inserta(f);
}

// The columns a supply line and a pending request line share.
FilaAuxiliar CorridaComprobantes::filaInsumo(const Recordset &rs) const
{
    using tarvisol::impresion::NumeroRegional;
    // Both callers get type "IN" and must add COLUMNA4 to COLUMNA8 and CANTIDAD_ORIGEN themselves,
    // as those differ between a supplied line and a pending one.
    FilaAuxiliar f = fila("IN");
    f.pon("COLUMNA1", rs.Texto(QStringLiteral("IDARTICULO")).trimmed())
        .pon("COLUMNA2", rs.Texto(QStringLiteral("DESCRIPCION")).trimmed())
        .pon("COLUMNA3", rs.Texto(QStringLiteral("IDUNIDAD")))
        .pon("COLUMNA9", Util::QuitaCaracter(rs.Texto(QStringLiteral("NRO_SERIE")), QStringLiteral("|")))
        .pon("COLUMNA10", NumeroRegional(rs.Numero(QStringLiteral("PORCDTO"))))
        .pon("COLUMNA11", NumeroRegional(rs.Numero(QStringLiteral("IMPUESTOS"))))
        // Read as an amount and written back whole, as the regional
        // settings write numbers (never in exponent form).
        .pon("COLUMNA12", NumeroRegional(Util::ConvierteAMoneda(rs.Texto(QStringLiteral("CONTROLADOPOR")))))
        .pon("COLUMNA13", NumeroRegional(rs.Numero(QStringLiteral("CANTIDADUD"))))
        .pon("COLUMNA14", rs.Texto(QStringLiteral("IDUNIDADBASE")))
        .pon("COLUMNA15", NumeroRegional(rs.Numero(QStringLiteral("EQUIV_UDBASE"))));
    return f;
}

void CorridaComprobantes::insumos(const Recordset &cpte)
{
    // Without lines nothing is written, not even the title.
    Recordset rs = lineas("V_MV_CPTEINSUMOS", QStringLiteral(" ORDER BY ID"));
    if (rs.Eof())
        return;
    titulo(Igual(tc.trimmed(), "PR") || Igual(tc.trimmed(), "OT")
            ? QStringLiteral("Insumos - Materiales a Utilizar - Productos")
            : QStringLiteral("Insumos - Materiales Utilizados - Productos"));
    // Pro-forma prices stored without their VAT print with it in retail
    // installations that ask so, for customers of VAT condition 1.
    const bool robaIva = claves.retail && claves.robaIva
        && cpte.Texto(QStringLiteral("CONDICIONIVA")).trimmed() == QLatin1String("1");
    QString resumenLotes;
    for (; !rs.Eof() && e.ok(); rs.MoveNext()) {
        const QString tcLinea = rs.Texto(QStringLiteral("TC"));
        const double precio = rs.Numero(QStringLiteral("IMPORTE"));
        const double alicuota = rs.Numero(QStringLiteral("ALICIVA"));
        QString col5 = rs.Texto(QStringLiteral("IMPORTE"));
        QString col6 = rs.Texto(QStringLiteral("TOTAL"));
        // A price equal to its price without VAT is one stored without the tax. At a rate of 21, a
        // price of 100 with 100 in IMPORTE_S_IVA goes out as 121 and its total of 200 as 242; a
        // price of 121 against 100 stays as it is. Null prices are ruled out first, so that two
        // missing values do not pass for equal ones. COLUMNA7 keeps the stored price without VAT.
        if (robaIva && (Igual(tcLinea, "FP") || Igual(tcLinea, "NCFP"))
            && !rs.Valor(QStringLiteral("IMPORTE")).isNull()
            && !rs.Valor(QStringLiteral("IMPORTE_S_IVA")).isNull()
            && precio == rs.Numero(QStringLiteral("IMPORTE_S_IVA")) && alicuota > 0) {
            const double total = rs.Numero(QStringLiteral("TOTAL"));
            col5 = ModGlobal::RedondeaTextoDecimal(
                ModGlobal::TextoDecimal(precio + precio * alicuota / 100), 4);
            col6 = ModGlobal::RedondeaTextoDecimal(
                ModGlobal::TextoDecimal(total + total * alicuota / 100), 4);
        }
        const QString lotes = ModGlobal::Cuenta_Series_Lotes(
            rs.Texto(QStringLiteral("NRO_LOTE")), rs.Texto(QStringLiteral("NRO_SERIE")))
                                  .trimmed();
        // A line without lots adds just a blank. The trim after the loop leaves the summary empty
        // when no line had any, and then no "ZZ" row is written.
        resumenLotes += QLatin1Char(' ') + lotes;
        FilaAuxiliar f = filaInsumo(rs);
        f.pon("COLUMNA4", tarvisol::impresion::NumeroRegional(rs.Numero(QStringLiteral("CANTIDAD"))))
            .pon("COLUMNA5", Importe(col5))
            .pon("COLUMNA6", Importe(col6))
            .pon("COLUMNA7", Importe(rs.Texto(QStringLiteral("IMPORTE_S_IVA"))))
            .pon("COLUMNA8", lotes)
            .pon("CANTIDAD_ORIGEN", rs.Numero(QStringLiteral("CANTIDAD_ORIGEN")));
        if (ModGlobal::Maderera) {
            f.pon("COLUMNA16", rs.Texto(QStringLiteral("UD_PR")))
                .pon("COLUMNA17", tarvisol::impresion::NumeroRegional(rs.Numero(QStringLiteral("IMPORTE_UD"))));
        }
        e.inserta(f);
    }
    resumenLotes = resumenLotes.trimmed();
    // After a failure the loop has stopped early and the summary would cover only some of the
    // lines.
    if (!resumenLotes.isEmpty() && e.ok())
        e.inserta(fila("ZZ").pon("SECCION", resumenLotes));
}

// For a voucher that comes from an "NP" one, lists the lines of that origin still found in the
// pending view, under a title of their own.
void CorridaComprobantes::pendientesSolicitud(const Recordset &cpte)
{
    const QVariant origen = cpte.Valor(QStringLiteral("COMPROBANTEORIGEN"));
    if (origen.isNull() || !Igual(cpte.Texto(QStringLiteral("TCORIGEN")).trimmed(), "NP"))
        return;
    // The origin is looked up by number alone, so lines of each of its complements come back; the
    // pending check below uses the complement of each line.
    Recordset rs = e.lee(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS WHERE TC = 'NP' AND "
                                        "IDCOMPROBANTE = ? ORDER BY ID"),
        { origen.toString() });
    if (rs.Eof())
        return;
    // Written as soon as the origin has lines, before any is known to be pending, so the title can
    // stand without rows under it.
    titulo(QStringLiteral("Insumos - Materiales Utilizados - Productos (Sin Preparación)"));
    for (; !rs.Eof() && e.ok(); rs.MoveNext()) {
        // Matches by article, not by line: when an article is on two lines of the same request,
        // one pending row lets both through.
        const Recordset pendiente = e.lee(QStringLiteral("SELECT 1 FROM VT_V_MV_Insumos_NPPendiente "
                                                         "WHERE TC = 'NP' AND IDCOMPROBANTE = ? AND "
                                                         "IDCOMPLEMENTO = ? AND IDARTICULO = ?"),
            { rs.Texto(QStringLiteral("IDCOMPROBANTE")), rs.Entero(QStringLiteral("IDCOMPLEMENTO")),
                rs.Texto(QStringLiteral("IDARTICULO")) });
        if (pendiente.Eof())
            continue;
        FilaAuxiliar f = filaInsumo(rs);
        // COLUMNA4 is where supplies carry their quantity. Here it is zero and the requested
        // quantity goes to CANTIDAD_ORIGEN: a pending line of 5 prints "0" with an origin of 5.
        f.pon("COLUMNA4", QStringLiteral("0"))
            .pon("COLUMNA5", Importe(rs.Texto(QStringLiteral("IMPORTE"))))
            .pon("COLUMNA6", Importe(rs.Texto(QStringLiteral("TOTAL"))))
            .pon("COLUMNA7", Importe(rs.Texto(QStringLiteral("IMPORTE_S_IVA"))))
            .pon("COLUMNA8", Util::QuitaCaracter(rs.Texto(QStringLiteral("NRO_LOTE")), QStringLiteral("|")).trimmed())
            .pon("CANTIDAD_ORIGEN", rs.Numero(QStringLiteral("CANTIDAD")));
        e.inserta(f);
    }
}

void CorridaComprobantes::otrosConceptos()
{
    const bool ignoraCeros = claves.ignoraCeros;
    Recordset rs = lineas("V_MV_CPTE_OBSERV", QStringLiteral(" AND TIPO_OBS = 'OC' ORDER BY ID"));
    if (rs.Eof())
        return;
    titulo(QStringLiteral("Otros Conceptos - Observaciones - Comentarios"));
    // What an empty value reads as a number: the columns the form keeps blank.
    const QString vacio = e.base().ValorSQL(QString(), QStringLiteral("@"));
    // With the key set, an amount that reads as zero leaves its column empty; otherwise it is
    // formatted like the rest.
    auto monto = [&](const QString &texto) {
        return ignoraCeros && Util::ConvierteAMoneda(texto) == 0 ? QString() : Importe(texto);
    };
    for (; !rs.Eof() && e.ok(); rs.MoveNext()) {
        // Letter "A" vouchers print the amounts without VAT.
        const bool sinIva = rs.Texto(QStringLiteral("IDCOMPROBANTE")).endsWith(QLatin1Char('A'), Qt::CaseInsensitive);
        const QString sinImpuesto = rs.Texto(QStringLiteral("IMPORTE_S_IVA"));
        FilaAuxiliar f = fila("OC");
        // For amounts of 121 with VAT and 100 without, a voucher ending in "A" gets 100 in both
        // COLUMNA6 and COLUMNA7, while one ending in "B" gets 121 and 100.
        f.pon("COLUMNA1", QString())
            .pon("COLUMNA2", rs.Texto(QStringLiteral("OBSERVACION")).trimmed())
            .pon("COLUMNA3", vacio)
            .pon("COLUMNA4", vacio)
            .pon("COLUMNA5", vacio)
            .pon("COLUMNA6", monto(sinIva ? sinImpuesto : rs.Texto(QStringLiteral("IMPORTE"))))
            .pon("COLUMNA7", monto(sinImpuesto))
            .pon("COLUMNA8", vacio);
        e.inserta(f);
    }
}

} // namespace

namespace ModGlobal {

// The key that marks the rows of one workstation, in USUARIO, and that ReemplazaFilasPuesto works
// on. A key already set is used as it is; otherwise machine and user are joined, as in "PC01|ANA",
// in capitals and cut to 50 characters. Two users whose joined names agree in those 50 characters
// would share their rows.
QString ClaveImpresion()
{
    if (!ClaveMaquina.isEmpty())
        return ClaveMaquina;
    return (tarvisol::ClsInfoSistema::NombreMaquina() + QLatin1Char('|') + tarvisol::ClsInfoSistema::UsuarioWindows()).toUpper().left(50);
}

// Returns false without touching the stored rows when a configuration key could not be read;
// otherwise the result is that of ReemplazaFilasPuesto.
bool GeneraAuxiliarComprobantes(const QString &TC, const QString &SucursalDesde,
    const QString &NumeroDesde, const QString &LetraDesde, const QString &ComplementoDesde,
    int LineasTitulo, const QString &SucursalHasta, const QString &NumeroHasta,
    const QString &LetraHasta, const QString &ComplementoHasta, const QString &ListaId,
    const QString &ListaComprobantes, const QString &IdTarea)
{
    const QString tc = Util::FormatoCodigo(TC, 4);
    const QString clave = ClaveImpresion();
    const Seleccion s = seleccion(tc, SucursalDesde, NumeroDesde, LetraDesde, ComplementoDesde,
        SucursalHasta, NumeroHasta, LetraHasta, ComplementoHasta, ListaId, ListaComprobantes);
    Claves claves;
    if (!leeClaves(claves))
        return false;
    return tarvisol::impresion::ReemplazaFilasPuesto(clave, "GeneraAuxiliarComprobantes",
        [&](EscritorAuxiliar &e) {
            // The condition holds only fixed text and markers, so it can be joined into the
            // statement; what the caller passed travels in `s.valores`.
            Recordset cptes = e.lee(QStringLiteral("SELECT * FROM V_MV_CPTE WHERE ") + s.condicion
                    + QStringLiteral(" ORDER BY IDCOMPROBANTE, IDCOMPLEMENTO"),
                s.valores);
            CorridaComprobantes corrida(e, clave, tc, LineasTitulo, IdTarea, claves);
            for (; !cptes.Eof() && e.ok(); cptes.MoveNext())
                corrida.comprobante(cptes);
        });
}

} // namespace ModGlobal
