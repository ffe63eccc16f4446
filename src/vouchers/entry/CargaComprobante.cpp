#include "vouchers/entry/CargaComprobante.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"
#include "vouchers/entry/BuscaArticulo.h"
#include "vouchers/entry/ClsCmnCptes.h"
#include "vouchers/entry/Comunes.h"
#include "vouchers/entry/LineaArticulo.h"
#include "vouchers/entry/Redondeo.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRegularExpression>

#include <limits>

using namespace tarvisol;
using namespace tarvisol::comprobantes;

namespace tarvisol::comprobantes {

const QStringList &ColumnasFiltroTareas()
{
    static const QStringList columnas = { QStringLiteral("IDTAREA"), QStringLiteral("SUBTAREA"),
        QStringLiteral("IDTECNICO"), QStringLiteral("IDTECNICO2"), QStringLiteral("PRIORIDAD"),
        QStringLiteral("NOOFICIAL"), QStringLiteral("SECUENCIA"), QStringLiteral("USUARIO"),
        QStringLiteral("NROEXP"), QStringLiteral("FECHAESTINICIO"), QStringLiteral("FECHAESTFIN"),
        QStringLiteral("FECHAREALINICIO"), QStringLiteral("FECHAREALFIN"),
        QStringLiteral("FHENTREGA") };
    return columnas;
}

} // namespace tarvisol::comprobantes

namespace {

const QString TituloAvisoHojas = QStringLiteral("Aviso al operador");

// Printed lines per sheet when the destination has none configured: no limit
// in practice, and no warning.
constexpr int SinLimiteDeHoja = 9999;

// A number as the stored fields are read: the leading number of the text.
// A stored number as the server's columns keep it (an SQLite row written
// elsewhere may hold a fifth decimal), as the line's cells are written.
double numeroDe(const db::Recordset &rs, const QString &campo)
{
    return ModGlobal::RedondeoGuardado(ClsUtilidades::Val(rs.Texto(campo).trimmed()));
}

double numeroDe(const db::Recordset &rs, int indice)
{
    return ModGlobal::RedondeoGuardado(ClsUtilidades::Val(rs.Texto(indice).trimmed()));
}

// A field compared as a number; a null field matches no number.
bool valeNumero(const db::Recordset &rs, const QString &campo, double numero)
{
    return !rs.Valor(campo).isNull() && numeroDe(rs, campo) == numero;
}

// The amount of a field, converted by the header's exchange rate when asked,
// rounded to the configured decimals.
QString importeDe(const db::Recordset &rs, const QString &campo, const EstadoCarga &e)
{
    Moneda m = AMoneda(rs.Texto(campo));
    if (e.ConvertirMoneda)
        m = MultiplicaMoneda(m, AMoneda(e.Cabecera.Texto(QStringLiteral("Cotizacion"))));
    return ModGlobal::FmtMoneda(QString::number(MonedaADoble(m), 'f', 4), -1, false);
}

// The amounts `campos` of a task line or other concept, as importeDe writes
// them. Under conversion the header's rate and each amount must read as
// numbers first: false, with the article lines' reason, when one does not,
// so that no line is priced at zero for what could not be read.
bool importesDe(const db::Recordset &rs, std::initializer_list<const char *> campos,
    const EstadoCarga &e, QStringList &textos, QString &error)
{
    textos.clear();
    if (e.ConvertirMoneda) {
        double n = 0;
        if (!LeeCotizacion(e.Cabecera.Valor(QStringLiteral("Cotizacion")), n, error))
            return false;
        for (const char *campo : campos) {
            const QString t = rs.Texto(QLatin1String(campo));
            if (!LeeNumero(t, n)) {
                error = MotivoNoEsNumero(t, campo);
                return false;
            }
        }
    }
    for (const char *campo : campos)
        textos << importeDe(rs, QLatin1String(campo), e);
    return true;
}

// A stored date as every list writes a moment: the workstation's short date,
// and the time when it is not midnight. A value that is no date is written as
// it stands.
QString textoFecha(const db::Recordset &rs, const QString &campo)
{
    const QVariant v = rs.Valor(campo);
    if (v.isNull())
        return QString();
    const QString t = ModGlobal::TextoFechaLista(v);
    return t.isEmpty() ? db::Recordset::ATexto(v) : t;
}

bool esNumeroDeMinutos(const QString &texto)
{
    static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    return numero.match(texto).hasMatch();
}

QString nombreLinea(const QString &que, int n, const QString &codigo)
{
    return QStringLiteral("%1 %2 (%3)").arg(que).arg(n).arg(codigo);
}

// Type codes bound in one statement: well within what both engines take.
constexpr int CodigosPorSentencia = 500;

// What vouchers made from a stored one (of type "RM" or "NP" and number
// `numero`, cancelled ones aside) brought of the article `codigo`, or of
// every article with an empty `codigo`: the rows that the view
// VT_V_MV_INSUMOS_APLICACION groups, summed alike, one per origin type and
// article, those made from the stored voucher's own type `tc` first. Read
// through the view, SQLite grouped every line of every voucher made from
// another before filtering (it does not take a filter on case-insensitive
// columns into a grouped view).
db::Recordset leeAplicadas(db::ClsBaseDatos &s, const QString &tc, const QString &numero,
    const QString &codigo = QString())
{
    QVariantList valores = { QStringLiteral("RM"), QStringLiteral("NP"), numero };
    if (!codigo.isNull())
        valores << codigo;
    valores << tc;
    return s.AbrirRecordset(
        QStringLiteral("SELECT I.IDARTICULO, SUM(I.CANTIDAD) AS CantidadAplicada FROM V_MV_CPTE C "
                       "JOIN V_MV_CPTEINSUMOS I ON I.TC = C.TC "
                       "AND I.IDCOMPROBANTE = C.IDCOMPROBANTE "
                       "AND I.IDCOMPLEMENTO = C.IDCOMPLEMENTO "
                       "WHERE (C.TCORIGEN = ? OR C.TCORIGEN = ?) AND C.COMPROBANTEORIGEN = ? ")
            + (codigo.isNull() ? QString() : QStringLiteral("AND I.IDARTICULO = ? "))
            + QStringLiteral("AND COALESCE(C.ANULADA, 0) = 0 "
                             "GROUP BY C.TCORIGEN, C.COMPROBANTEORIGEN, I.IDARTICULO "
                             "ORDER BY CASE WHEN C.TCORIGEN = ? THEN 0 ELSE 1 END, C.TCORIGEN"),
        valores);
}

// The grid a load works on: a copy of the caller's, handed back whole at the
// end, so that a load that stops leaves the caller's grid as it was and the
// window is told of the change once.
class CopiaGrilla
{
public:
    explicit CopiaGrilla(ModeloGrilla *original)
        : m_original(original)
    {
        if (m_original) {
            m_copia = *m_original;
            m_copia.Cambio = nullptr;
        }
    }
    bool existe() const { return m_original != nullptr; }
    ModeloGrilla &grilla() { return m_copia; }
    void entrega()
    {
        if (!m_original)
            return;
        const std::function<void()> aviso = m_original->Cambio;
        *m_original = m_copia;
        m_original->Cambio = aviso;
        if (aviso)
            aviso();
    }

private:
    ModeloGrilla *m_original;
    ModeloGrilla m_copia;
};

// One call of AsignarDatosComprobante.
class Carga
{
public:
    Carga(ClsCmnCptes &cptes, EstadoCarga &e)
        : m_cptes(cptes)
        , m_e(e)
    {
    }

    ResultadoCarga resultado;

    // Opens the stored voucher; false (the result says why) when the load
    // cannot start.
    bool abre(const QString &IdComplemento, const FiltroTareas &filtro, QString &letra);
    void cargaTareas(ModeloGrilla &g);
    void cargaArticulos(ModeloGrilla &g);
    void cargaOtrosConceptos(ModeloGrilla &g);

    db::Recordset tareas;
    db::Recordset otros;

private:
    bool detiene(const QString &mensaje)
    {
        resultado.estado = ResultadoCarga::Detenida;
        resultado.Mensaje = mensaje;
        return false;
    }
    bool falloDeBase(const QString &que)
    {
        return detiene(QStringLiteral("No se pudo leer %1 del comprobante: %2")
                           .arg(que, m_s.Errors().PrimeraDescripcion()));
    }
    bool lineasPorHoja();
    QString colaArticulos() const;
    void avisoDeHojas();
    bool llenaTarea(ModeloGrilla &g, int fila, QString &error);
    bool cantidades(QString &error);
    bool aplicadasPorLinea() const;
    // A field of the current article line, found by name once a load.
    int campoLinea(const char *nombre) { return m_e.IndicesLineas.indice(m_e.Lineas, nombre); }
    // Whether the load leaves the current line out: marked -999 in RECEPCION
    // while an order is split over sheets (NPP_Cliente set). The mark is read
    // only then.
    bool recibida()
    {
        return !m_cptes.NPP_Cliente.isEmpty()
            && numeroDe(m_e.Lineas, campoLinea("RECEPCION")) == -999;
    }
    void leeParaTodas();
    double pendienteDeLaLinea(const QString &codigo, double &movida, bool &ok, QString &error);

    ClsCmnCptes &m_cptes;
    EstadoCarga &m_e;
    db::ClsBaseDatos &m_s = ModGlobal::BaseDatos();
    QString m_prefijo;
    // Which voucher: the WHERE of its queries and its values.
    QString m_condicion;
    QVariantList m_valores;
    // The header's delivery state, the same for every line of the load.
    bool m_repartoParcial = false;
    bool m_sinReparto = false;
};

bool Carga::lineasPorHoja()
{
    const db::Recordset rs = m_s.AbrirRecordset(
        QStringLiteral("SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC = ? AND LETRA = ? "
                       "ORDER BY ID"),
        { m_e.CpteDestino, m_e.LetraDestino });
    if (!rs.Abierto())
        return falloDeBase(QStringLiteral("las líneas por hoja"));
    if (rs.Eof()) {
        m_e.LineasPorHoja = SinLimiteDeHoja;
        return true;
    }
    const qint64 lineas = RedondeaPar(ClsUtilidades::ConvierteAMoneda(rs.Texto(0)));
    m_e.LineasPorHoja = int(qBound(
        qint64(std::numeric_limits<int>::min()), lineas, qint64(std::numeric_limits<int>::max())));
    return true;
}

// How the article lines are chosen and ordered. Ties keep the stored order,
// so that both engines bring the lines alike.
QString Carga::colaArticulos() const
{
    const bool pedido = IgualTexto(m_e.TC, "NP");
    if (CfgSi("FacturaNPPreparadas")) {
        if (pedido && m_e.CasoFacturacion)
            return QStringLiteral(" AND Cantidad >= Cantidadpreparada AND CANTIDADAFACTURAR > 0 "
                                  "ORDER BY PALLETS, ID");
        if (pedido)
            return QStringLiteral(" ORDER BY PALLETS, ID");
        return QStringLiteral(" ORDER BY ID");
    }
    if (CfgSi("OrdenaPorCodigo"))
        return QStringLiteral(" ORDER BY IDARTICULO, ID");
    return QStringLiteral(" ORDER BY ID");
}

bool Carga::abre(const QString &IdComplemento, const FiltroTareas &filtro, QString &letra)
{
    m_e.StockRemitos = CfgSi("DescargaStockRemitos");
    if (!lineasPorHoja())
        return false;
    m_e.EntregaParcial = ModGlobal::ConvierteBooleano(
        ModGlobal::Cfg(QStringLiteral("EntregaParcialRemito")), true);
    m_prefijo = m_e.Compras ? QStringLiteral("C_") : QStringLiteral("V_");

    // Which voucher: type, number and complement (or supplier), all bound.
    QString condicion = QStringLiteral(" WHERE TC = ? AND IDCOMPROBANTE = ?");
    QVariantList valores = { TipoGuardado(m_e.TC), m_e.SucNroLetra.trimmed() };
    if (m_e.Compras) {
        condicion += QStringLiteral(" AND CUENTA = ?");
        valores << m_e.Proveedor;
    } else {
        qlonglong complemento = 0;
        if (!ComplementoEntero(IdComplemento, complemento))
            return detiene(QStringLiteral("El complemento \"%1\" del comprobante no es un número.")
                               .arg(IdComplemento));
        condicion += QStringLiteral(" AND IdComplemento = ?");
        valores << complemento;
    }

    m_condicion = condicion;
    m_valores = valores;
    QString condicionTareas;
    QVariantList valoresTareas = valores;
    for (const CondicionTarea &c : filtro) {
        const QStringList &columnas = ColumnasFiltroTareas();
        const int i = columnas.indexOf(c.Columna.trimmed().toUpper());
        if (i < 0)
            return detiene(
                QStringLiteral("Las tareas no se pueden filtrar por \"%1\".").arg(c.Columna));
        if (c.Valor.isNull()) {
            condicionTareas
                += QStringLiteral(" AND ") + columnas.at(i) + QStringLiteral(" IS NULL");
        } else {
            condicionTareas += QStringLiteral(" AND ") + columnas.at(i) + QStringLiteral(" = ?");
            valoresTareas << c.Valor;
        }
    }

    m_s.Errors().Clear();
    const QString sistema = m_s.BuscaValor(QStringLiteral("V_TA_CPTE"), TipoGuardado(m_e.TC),
        QStringLiteral("SISTEMA"), QStringLiteral("Codigo"));
    if (!m_s.Errors().isEmpty())
        return falloDeBase(QStringLiteral("el tipo"));
    m_e.EsTipoCompra = IgualTexto(sistema.trimmed(), "COMPRAS");

    m_e.CasoFacturacion = IgualTexto(m_e.CpteDestino, "FC")
        || (IgualTexto(m_e.CpteDestino, "FP") && IgualTexto(m_e.TC, "NP"));

    const QString desde = QStringLiteral("SELECT * FROM ") + m_prefijo;
    m_e.Cabecera = m_s.AbrirRecordset(
        desde + QStringLiteral("MV_CPTE") + condicion + QStringLiteral(" ORDER BY ID"), valores);
    if (!m_e.Cabecera.Abierto())
        return falloDeBase(QStringLiteral("la cabecera"));
    if (m_e.Cabecera.Eof())
        return detiene(QStringLiteral("No se encontró el comprobante %1 %2.")
                           .arg(m_e.TC.trimmed(), m_e.SucNroLetra.trimmed()));
    tareas = m_s.AbrirRecordset(desde + QStringLiteral("MV_CPTETAREAS") + condicion
            + condicionTareas + QStringLiteral(" ORDER BY ID"),
        valoresTareas);
    if (!tareas.Abierto())
        return falloDeBase(QStringLiteral("las tareas"));
    m_e.Lineas = m_s.AbrirRecordset(
        desde + QStringLiteral("MV_CPTEINSUMOS") + condicion + colaArticulos(), valores);
    if (!m_e.Lineas.Abierto())
        return falloDeBase(QStringLiteral("los artículos"));
    otros = m_s.AbrirRecordset(desde + QStringLiteral("MV_CPTE_Observ") + condicion
            + QStringLiteral(" AND TIPO_OBS = ? ORDER BY ID"),
        QVariantList(valores) << QStringLiteral("OC"));
    if (!otros.Abierto())
        return falloDeBase(QStringLiteral("los otros conceptos"));

    // After the sheet's lines were looked up with the letter as given.
    if (m_e.CasoFacturacion && letra.isEmpty())
        letra = QStringLiteral("A");
    return true;
}

// ------------------------------------------------------------------ tasks

bool Carga::llenaTarea(ModeloGrilla &g, int fila, QString &error)
{
    const db::Recordset &t = tareas;
    // The values that may not convert, checked before the row is touched.
    const QString horas = t.Texto(QStringLiteral("Horas")).trimmed();
    if (!horas.isEmpty() && !esNumeroDeMinutos(horas)) {
        error = QStringLiteral("las horas \"%1\" no son un número de minutos").arg(horas);
        return false;
    }
    QStringList importes;
    if (!importesDe(t, { "ValorHora", "valorHora_S_Iva", "Total" }, m_e, importes, error))
        return false;
    const auto texto = [&t](const char *campo) { return t.Texto(QLatin1String(campo)).trimmed(); };
    const QString codigo = texto("IDTAREA");
    g.setTextMatrix(fila, 0, codigo);
    g.setTextMatrix(fila, 11, codigo);
    g.setTextMatrix(fila, 1, texto("Descripcion"));
    g.setTextMatrix(
        fila, 2, ModGlobal::ConvierteMinutosAHora(ClsUtilidades::ConvierteAMoneda(horas)));
    g.setTextMatrix(fila, 3, importes.at(0));
    g.setTextMatrix(fila, 6, importes.at(1));
    g.setTextMatrix(fila, 4, importes.at(2));
    if (m_e.Compras)
        return true;
    g.setTextMatrix(fila, 7, texto("descripcionadicional"));
    g.setTextMatrix(fila, 8, textoFecha(t, QStringLiteral("fechaestinicio")).trimmed());
    g.setTextMatrix(fila, 9, textoFecha(t, QStringLiteral("fechaestfin")).trimmed());
    g.setTextMatrix(fila, 10, texto("IdTecnico"));
    g.setTextMatrix(fila, 12, textoFecha(t, QStringLiteral("FechaREALInicio")).trimmed());
    g.setTextMatrix(fila, 13, textoFecha(t, QStringLiteral("FechaREALFin")).trimmed());
    g.setTextMatrix(fila, 15,
        TextoCantidad(AMoneda(QString::number(ClsUtilidades::Val(texto("Prioridad")), 'f', 4))));
    g.setTextMatrix(fila, 16, t.Texto(QStringLiteral("Usuario")));
    g.setTextMatrix(fila, 17, textoFecha(t, QStringLiteral("FHPRESENTACION")));
    g.setTextMatrix(fila, 18, textoFecha(t, QStringLiteral("FHEMISION")));
    g.setTextMatrix(fila, 19, t.Texto(QStringLiteral("NROEXP")));
    g.setTextMatrix(fila, 20, textoFecha(t, QStringLiteral("FhEntrega")));
    return true;
}

void Carga::cargaTareas(ModeloGrilla &g)
{
    if (tareas.Eof())
        return;
    bool primera = true;
    int n = 0;
    for (tareas.MoveFirst(); !tareas.Eof(); tareas.MoveNext()) {
        ++n;
        // A line that fails takes no row: the next one goes where it would have.
        const int filas = g.Rows();
        if (!primera)
            g.setRows(g.Rows() + 1);
        QString error;
        if (!llenaTarea(g, g.Rows() - 1, error)) {
            g.setRows(filas);
            resultado.LineasFallidas << nombreLinea(QStringLiteral("Tarea"), n,
                                            tareas.Texto(QStringLiteral("IDTAREA")).trimmed())
                    + QStringLiteral(": ") + error;
            continue;
        }
        primera = false;
    }
    if (!primera)
        g.setRows(g.Rows() + 1);
}

// ------------------------------------------------------------------ articles

void Carga::avisoDeHojas()
{
    const int porHoja = m_e.LineasPorHoja;
    const int lineas = m_e.Lineas.RecordCount();
    if (!IgualTexto(m_e.TC, "NP")
        || !(IgualTexto(m_e.CpteDestino, "FC") || IgualTexto(m_e.CpteDestino, "FP"))
        || lineas <= porHoja || porHoja == SinLimiteDeHoja || porHoja <= 0)
        return;
    m_cptes.NPP_Cliente = m_e.Cabecera.Texto(QStringLiteral("Cuenta"));
    m_cptes.NPP_IDCpte = m_e.Cabecera.Texto(QStringLiteral("IdComprobante"));
    const int hojas = lineas / porHoja + (lineas % porHoja ? 1 : 0);
    MsgBox(QStringLiteral("Recuerde que para facturar este pedido completo necesita %1 Hojas "
                          "(El sistema tiene configurado %2 por hoja)")
               .arg(hojas)
               .arg(porHoja),
        vb::vbOKOnly | vb::vbInformation, TituloAvisoHojas);
}

double Carga::pendienteDeLaLinea(const QString &codigo, double &movida, bool &ok, QString &error)
{
    // CantRepartoPend answers 0 when its queries fail; the session tells.
    m_s.Errors().Clear();
    const double pendiente = m_cptes.CantRepartoPend(m_e.TC, m_e.SucNroLetra, codigo, movida);
    ok = m_s.Errors().isEmpty();
    if (!ok)
        error
            = QStringLiteral("no se pudo leer lo pendiente: ") + m_s.Errors().PrimeraDescripcion();
    return pendiente;
}

// What is still open of the current line (Pendiente) and what of its stored
// quantity is not brought again (Aplicada).
bool Carga::cantidades(QString &error)
{
    EstadoCarga &e = m_e;
    const db::Recordset &l = e.Lineas;
    const QString codigo = l.Texto(campoLinea("IdArticulo"));
    const QString tc = e.TC.trimmed();
    const bool repartoParcial = m_repartoParcial;
    const bool sinReparto = m_sinReparto;
    const QVariant cantidadLeida = l.Valor(campoLinea("Cantidad"));
    const double cantidad = numeroDe(l, campoLinea("Cantidad"));
    const auto sinCantidad = [&]() {
        if (!cantidadLeida.isNull())
            return false;
        error = QStringLiteral("la línea no tiene cantidad");
        return true;
    };
    const auto limitada = [cantidad](double p) { return p > cantidad ? cantidad : p; };
    const QVariant preparadaLeida = l.Valor(campoLinea("Cantidadpreparada"));
    const double preparada = numeroDe(l, campoLinea("Cantidadpreparada"));
    bool ok = true;

    if ((IgualTexto(tc, "RM") || IgualTexto(tc, "NP")) && e.EntregaParcial && !e.Compras
        && !e.StockRemitos) {
        if (repartoParcial) {
            double movida = 0;
            const double pendiente = pendienteDeLaLinea(codigo, movida, ok, error);
            if (!ok)
                return false;
            // The voucher-entry program brings what is pending, which needs
            // no stored quantity; a line without one is no returned line.
            if (!cantidadLeida.isNull() && cantidad < 0 && IgualTexto(tc, "RM") && pendiente == 0) {
                e.Aplicada = 0;
                e.Pendiente = cantidad;
            } else if (EnEntradaComprobantes()) {
                e.Pendiente = pendiente;
                e.Aplicada = movida;
            } else {
                if (sinCantidad())
                    return false;
                e.Pendiente = limitada(pendiente);
                e.Aplicada = cantidad - e.Pendiente;
            }
            return true;
        }
        // What later vouchers made from this one already brought: read for
        // every line at once when it could be, else for this line alone.
        const QString clave = ClsUtilidades::FormatoCodigo(codigo.trimmed(), 25);
        if (e.Leido.AplicadasLeidas.contains(LeidoPorCarga::Clave(clave))) {
            // An article nothing was applied of brings its whole quantity.
            e.Aplicada = ClsUtilidades::ConvierteAMoneda(
                e.Leido.Aplicadas.value(LeidoPorCarga::Clave(clave), QStringLiteral("0")));
            return true;
        }
        const db::Recordset rs = leeAplicadas(m_s, tc, e.SucNroLetra.trimmed(), clave);
        if (!rs.Abierto()) {
            error = QStringLiteral("no se pudo leer lo aplicado: ")
                + m_s.Errors().PrimeraDescripcion();
            return false;
        }
        e.Aplicada = rs.Eof()
            ? 0
            : ClsUtilidades::ConvierteAMoneda(rs.Texto(QStringLiteral("CantidadAplicada")));
        // Paints and timers only: the user cannot act on the window mid-load.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    }
    if (e.Compras)
        return true;
    if (IgualTexto(tc, "FP") || IgualTexto(tc, "FC")) {
        if (sinCantidad())
            return false;
        e.Pendiente = cantidad;
        if (repartoParcial) {
            double movida = 0;
            const double pendiente = pendienteDeLaLinea(codigo, movida, ok, error);
            if (!ok)
                return false;
            e.Pendiente = limitada(pendiente);
            e.Aplicada = cantidad - e.Pendiente;
        }
        return true;
    }
    if (repartoParcial && !e.StockRemitos) {
        double movida = 0;
        const double pendiente = pendienteDeLaLinea(codigo, movida, ok, error);
        if (!ok || sinCantidad())
            return false;
        // Limited as in the other rules: never more than the line holds.
        e.Pendiente = limitada(pendiente);
        e.Aplicada = cantidad - e.Pendiente;
        return true;
    }
    if (repartoParcial && IgualTexto(e.TC, "PR")) {
        if (sinCantidad())
            return false;
        if (preparadaLeida.isNull()) {
            e.Pendiente = cantidad;
        } else {
            e.Pendiente = limitada(cantidad - preparada);
            e.Aplicada = preparada;
        }
        return true;
    }
    if (sinReparto) {
        if (sinCantidad())
            return false;
        if (preparadaLeida.isNull()) {
            e.Pendiente = cantidad;
            e.Aplicada = 0;
            return true;
        }
        const double aFacturar
            = ClsUtilidades::ConvierteAMoneda(l.Texto(campoLinea("CANTIDADAFACTURAR")));
        if (aFacturar > 0) {
            e.Aplicada = cantidad - aFacturar;
            e.Pendiente = cantidad - preparada;
        } else {
            e.Pendiente = limitada(cantidad - preparada);
            e.Aplicada = preparada;
        }
    }
    return true;
}

// Whether the lines' applied quantity is what later vouchers brought of
// them (a delivery note or order delivered in part, not yet followed by its
// stock movements): the same for every line of the load.
bool Carga::aplicadasPorLinea() const
{
    const QString tc = m_e.TC.trimmed();
    return (IgualTexto(tc, "RM") || IgualTexto(tc, "NP")) && m_e.EntregaParcial && !m_e.Compras
        && !m_e.StockRemitos && !valeNumero(m_e.Cabecera, QStringLiteral("IdReparto"), -1);
}

// Reads for the lines the loop will take, in a few statements, what each
// line's row would otherwise read for itself: its article by its own code,
// the article's type and what later vouchers brought of it. A read that
// fails is left to the lines, whose own reads then say why.
void Carga::leeParaTodas()
{
    EstadoCarga &e = m_e;
    LeidoPorCarga &leido = e.Leido;
    db::Recordset &l = e.Lineas;
    if (!l.ExisteCampo(QStringLiteral("IdArticulo")))
        return;

    // The codes of the lines the loop can reach, as their lookups bind them.
    QSet<QString> vistos;
    int candidatas = 0;
    for (l.MoveFirst(); !l.Eof(); l.MoveNext()) {
        if (recibida())
            continue;
        if (e.LineasPorHoja > 0 && ++candidatas > e.LineasPorHoja)
            break;
        const QString codigo = ClsUtilidades::FormatoCodigo(
            TextoValor(l.Valor(campoLinea("IdArticulo"))).trimmed(), 25);
        vistos.insert(LeidoPorCarga::Clave(codigo));
    }
    l.MoveFirst();

    // A read that fails is not retried; the lines it did not cover read for
    // themselves, and the session's error is theirs to report.
    bool fallo = false;
    const auto porTandas = [&fallo](const QStringList &todos, const auto &lee) {
        for (qsizetype i = 0; i < todos.size(); i += CodigosPorSentencia) {
            if (!lee(todos.mid(i, CodigosPorSentencia))) {
                fallo = true;
                return;
            }
        }
    };

    // What later vouchers brought, of every article at once: they are few
    // beside the lines, and the stored codes compare as the keys do.
    if (aplicadasPorLinea()) {
        db::Recordset rs = leeAplicadas(m_s, e.TC.trimmed(), e.SucNroLetra.trimmed());
        if (rs.Abierto()) {
            for (; !rs.Eof(); rs.MoveNext()) {
                const QString clave = LeidoPorCarga::Clave(rs.Texto(QStringLiteral("IDARTICULO")));
                if (!leido.Aplicadas.contains(clave))
                    leido.Aplicadas.insert(clave, rs.Texto(QStringLiteral("CantidadAplicada")));
            }
            leido.AplicadasLeidas = vistos;
        } else {
            fallo = true;
        }
        // Paints and timers only: the user cannot act on the window mid-load.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    // The articles of the voucher's lines by their stored codes: a line
    // whose lookup binds its code otherwise (not at its stored width) finds
    // no row here under its own code and looks it up itself.
    QStringList tipos;
    QSet<QString> tiposVistos;
    const auto leeArticulos = [&]() {
        db::Recordset rs = m_s.AbrirRecordset(ConsultaArticulos()
                + QStringLiteral(" WHERE IDARTICULO IN (SELECT IDARTICULO FROM ") + m_prefijo
                + QStringLiteral("MV_CPTEINSUMOS") + m_condicion + QLatin1Char(')'),
            m_valores);
        if (!rs.Abierto())
            return false;
        leido.CamposArticulo = rs.Campos();
        const bool conTipo = rs.ExisteCampo(QStringLiteral("IdTipo"));
        for (; !rs.Eof(); rs.MoveNext()) {
            leido.Articulos.insert(LeidoPorCarga::Clave(rs.Texto(QStringLiteral("IDARTICULO"))),
                rs.Filas().at(rs.AbsolutePosition() - 1));
            if (!conTipo)
                continue;
            const QString tipo = ClsUtilidades::FormatoCodigo(
                TextoValor(rs.Valor(QStringLiteral("IdTipo"))).trimmed(), 4);
            if (!tiposVistos.contains(LeidoPorCarga::Clave(tipo))) {
                tiposVistos.insert(LeidoPorCarga::Clave(tipo));
                tipos << tipo;
            }
        }
        return true;
    };
    if (!vistos.isEmpty() && !leeArticulos())
        fallo = true;

    porTandas(tipos, [&](const QStringList &tanda) {
        db::Recordset rs = m_s.AbrirRecordset(
            QStringLiteral("SELECT Tipo, Descripcion FROM V_TA_TIPOARTICULO WHERE Tipo IN (")
                + db::ClsBaseDatos::Marcas(int(tanda.size())) + QLatin1Char(')'),
            QVariantList(tanda.cbegin(), tanda.cend()));
        if (!rs.Abierto())
            return false;
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString clave = LeidoPorCarga::Clave(rs.Texto(QStringLiteral("Tipo")));
            if (!leido.Tipos.contains(clave))
                leido.Tipos.insert(clave, rs.Texto(QStringLiteral("Descripcion")));
        }
        for (const QString &c : tanda)
            leido.TiposLeidos.insert(LeidoPorCarga::Clave(c));
        return true;
    });
    if (fallo)
        m_s.Errors().Clear();
}

void Carga::cargaArticulos(ModeloGrilla &g)
{
    EstadoCarga &e = m_e;
    if (e.Lineas.RecordCount() == 0)
        return;
    e.MSFlexGrid2 = &g;
    avisoDeHojas();

    const auto codigo = [&]() { return e.Lineas.Texto(campoLinea("IdArticulo")).trimmed(); };

    // Settings and the lines' lookups, once for the whole load.
    e.DepositoPorLinea = CfgSi("PideDepositoEnCptes");
    m_repartoParcial = valeNumero(e.Cabecera, QStringLiteral("IdReparto"), -1);
    m_sinReparto = valeNumero(e.Cabecera, QStringLiteral("IdReparto"), 0);
    leeParaTodas();

    // The codes already in the grid, as ExisteEnGrid compares them (blanks
    // and case aside), kept as the lines go in: a line is checked against
    // them instead of a scan of the grid each, and the grid is scanned only
    // for a code they hold. A line writes the code of its own row only (a
    // merge changes the earlier row's amounts, not its code).
    QSet<QString> enGrilla;
    const auto anota = [&](int desde) {
        for (int f = qMax(1, desde); f < g.Rows(); ++f) {
            const QString c = g.TextMatrix(f, 0).trimmed();
            if (!c.isEmpty())
                enGrilla.insert(c.toCaseFolded());
        }
    };
    anota(1);

    e.LineasCargadas = 0;
    e.ModoUnidadNegocio = 0;
    bool primera = true;
    int n = 0;
    for (e.Lineas.MoveFirst(); !e.Lineas.Eof(); e.Lineas.MoveNext()) {
        ++n;
        if (recibida())
            continue;
        const int filasAntes = g.Rows();
        // The row left empty by a line of another business unit takes this one.
        if (e.ModoUnidadNegocio == 2)
            primera = true;
        // A line that fails leaves the grid and the count as they were.
        MarcaGrilla antes(g);
        const bool primeraAntes = primera;
        const int cargadasAntes = e.LineasCargadas;
        const qint16 modoAntes = e.ModoUnidadNegocio;

        if (primera) {
            primera = false;
        } else {
            if (EnEntradaComprobantes() && enGrilla.contains(codigo().toCaseFolded())
                && m_cptes.ExisteEnGrid(g, codigo()))
                continue;
            g.setRows(g.Rows() + 1);
        }
        ++e.LineasCargadas;
        if (e.LineasPorHoja > 0 && e.LineasCargadas > e.LineasPorHoja) {
            // The sheet is full: this line and the ones after it stay out,
            // and the window is told which.
            for (; !e.Lineas.Eof(); e.Lineas.MoveNext(), ++n) {
                if (!recibida())
                    resultado.LineasOmitidas << nombreLinea(QStringLiteral("Línea"), n, codigo());
            }
            break;
        }

        if (!g.TextMatrix(g.Rows() - 1, 0).trimmed().isEmpty())
            g.setRows(g.Rows() + 1);
        e.Aplicada = 0;
        e.Pendiente = 0;
        QString error;
        const FilaArticulo fila
            = cantidades(error) ? LlenaFilaArticulo(m_cptes, e, error) : FilaArticulo::Fallida;
        if (fila == FilaArticulo::Fallida) {
            antes.Deshace();
            primera = primeraAntes;
            e.LineasCargadas = cargadasAntes;
            e.ModoUnidadNegocio = modoAntes;
            resultado.LineasFallidas
                << nombreLinea(QStringLiteral("Línea"), n, codigo()) + QStringLiteral(": ") + error;
        } else {
            anota(filasAntes - 1);
        }
    }
    g.setRows(g.Rows() + 1);
}

// ------------------------------------------------------------------ other concepts

void Carga::cargaOtrosConceptos(ModeloGrilla &g)
{
    if (otros.Eof())
        return;
    bool primera = true;
    int n = 0;
    for (otros.MoveFirst(); !otros.Eof(); otros.MoveNext()) {
        ++n;
        const QString observacion = otros.Texto(QStringLiteral("Observacion")).trimmed();
        // A concept that fails takes no row: the next one goes where it would have.
        QStringList importes;
        QString error;
        if (!importesDe(otros, { "Importe", "Importe_S_IVA" }, m_e, importes, error)) {
            resultado.LineasFallidas << nombreLinea(QStringLiteral("Concepto"), n, observacion)
                    + QStringLiteral(": ") + error;
            continue;
        }
        if (!primera)
            g.setRows(g.Rows() + 1);
        primera = false;
        const int fila = g.Rows() - 1;
        g.setTextMatrix(fila, 0, observacion);
        g.setTextMatrix(fila, 2, importes.at(0));
        g.setTextMatrix(fila, 1, importes.at(1));
    }
    if (!primera)
        g.setRows(g.Rows() + 1);
}

} // namespace

ClsCmnCptes::ResultadoCarga ClsCmnCptes::AsignarDatosComprobante(const QString &TC,
    const QString &SucNroLetra, const QString &IdComplemento, ModeloGrilla *MSFlexGrid1,
    ModeloGrilla *MSFlexGrid2, ModeloGrilla *MSFlexGrid3, bool /*Inicializar*/,
    db::Recordset *LrcsCpte, bool Compras, const QString &Proveedor, qint16 &IdRepartoRM,
    bool ConvertirMoneda, const FiltroTareas &WhrTareas, const QString &CpteDestino,
    QString &LetraDestino)
{
    // What the previous load found belongs to it, not to this one.
    NPP_Cliente.clear();
    NPP_IDCpte.clear();

    EstadoCarga e;
    e.TC = TC;
    e.SucNroLetra = SucNroLetra;
    e.IdComplemento = IdComplemento;
    e.Compras = Compras;
    e.Proveedor = Proveedor;
    e.ConvertirMoneda = ConvertirMoneda;
    e.CpteDestino = CpteDestino;
    e.LetraDestino = LetraDestino;
    e.Reversion = IdRepartoRM == -98;

    Carga carga(*this, e);
    QString letra = LetraDestino;
    if (!carga.abre(IdComplemento, WhrTareas, letra))
        return carga.resultado;

    // The voucher's delivery state goes back to the caller, except for a
    // purchase type, whose header does not keep one.
    qint16 reparto = IdRepartoRM;
    if (!e.EsTipoCompra) {
        const qint64 leido
            = RedondeaPar(ClsUtilidades::Val(e.Cabecera.Texto(QStringLiteral("IdReparto"))));
        if (leido >= std::numeric_limits<qint16>::min()
            && leido <= std::numeric_limits<qint16>::max())
            reparto = qint16(leido);
    }

    CopiaGrilla tareas(MSFlexGrid1);
    CopiaGrilla articulos(MSFlexGrid2);
    CopiaGrilla otros(MSFlexGrid3);
    if (tareas.existe())
        carga.cargaTareas(tareas.grilla());
    if (articulos.existe())
        carga.cargaArticulos(articulos.grilla());
    if (otros.existe())
        carga.cargaOtrosConceptos(otros.grilla());

    tareas.entrega();
    articulos.entrega();
    otros.entrega();
    IdRepartoRM = reparto;
    LetraDestino = letra;
    if (LrcsCpte) {
        e.Cabecera.MoveFirst();
        *LrcsCpte = e.Cabecera;
    }
    ResultadoCarga r = carga.resultado;
    if (!r.LineasFallidas.isEmpty()) {
        r.estado = ResultadoCarga::Parcial;
        r.Mensaje = QStringLiteral("Algunas líneas del comprobante no se pudieron cargar.");
    }
    return r;
}

ClsCmnCptes::ResultadoCarga ClsCmnCptes::AsignarDatosComprobante(const QString &TC,
    const QString &SucNroLetra, const QString &IdComplemento, ModeloGrilla *MSFlexGrid1,
    ModeloGrilla *MSFlexGrid2, ModeloGrilla *MSFlexGrid3)
{
    qint16 reparto = 0;
    QString letra;
    return AsignarDatosComprobante(TC, SucNroLetra, IdComplemento, MSFlexGrid1, MSFlexGrid2,
        MSFlexGrid3, false, nullptr, false, QString(), reparto, false, {}, QString(), letra);
}
