#include "workorders/requests/ListaSolicitudes.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/ClsProgreso.h"
#include "platform/widgets/OrdenLista.h"
#include "session/ErrorDeBase.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "shared/ConfigFormulario.h"
#include "shared/Tecnicos.h"

#include <QApplication>
#include <QHash>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>

namespace tarvisol::solicitudes {

namespace {

// The date columns the load may order by in the database; any other
// criterion is a column caption, sorted by the list itself.
const QStringList OrdenesDeFecha = { QStringLiteral("V_MV_CPTE.FECHA"),
    QStringLiteral("V_MV_CPTE.FECHAESTINICIO"), QStringLiteral("V_MV_CPTE.FECHAESTFIN") };

// A stored date as the work-order and task lists show theirs, in `columna`
// of the item. A header click compares it as written, character by
// character, not by the date.
void fecha(QTreeWidgetItem *item, int columna, const db::Recordset &rs, const char *campo)
{
    const QString texto = ModGlobal::TextoFechaLista(rs.Valor(QLatin1String(campo)));
    item->setText(columna, texto);
    item->setData(columna, RolValorOrden, texto);
}

// Whether the list sorts itself, and by which column: kept on the list until
// the next load, as a header click leaves them.
const char *const PropiedadOrdenada = "ordenadaPorLista";
const char *const PropiedadColumnaOrden = "columnaOrdenLista";

QIcon iconoEstado(int estado)
{
    QStyle *estilo = QApplication::style();
    switch (estado) {
    case 2:
        return estilo->standardIcon(QStyle::SP_DialogApplyButton);
    case 3:
        return estilo->standardIcon(QStyle::SP_DialogYesButton);
    default:
        return estilo->standardIcon(QStyle::SP_FileIcon);
    }
}

} // namespace

void InicializaNP(QWidget *formulario, QTreeWidget *LvwNP)
{
    const QList<ModGlobal::ColumnaLista> columnas {
        { QStringLiteral("Nota de Pedido"), 1800 },
        { QStringLiteral("Asunto"), 1000 },
        { QStringLiteral("Cliente"), 3400 },
        { QStringLiteral("Fh.Carga"), 1100 },
        { QStringLiteral("Fh.Inicio"), 1100 },
        { QStringLiteral("Fh. Fin"), 1100 },
        { QStringLiteral("Responsable"), 1100 },
        { QStringLiteral("Estado"), 1100 },
        { QStringLiteral("Matricula"), 1500 },
    };
    ModGlobal::ConfiguraColumnas(formulario, LvwNP, columnas);
}

void OrdenaPorColumna(QTreeWidget *LvwNP, int columna)
{
    if (!LvwNP)
        return;
    LvwNP->setProperty(PropiedadOrdenada, true);
    LvwNP->setProperty(PropiedadColumnaOrden, columna);
    LvwNP->sortItems(columna, Qt::AscendingOrder);
}

int ObtieneIndiceColumna(const QString &titulo, const QTreeWidget *lista)
{
    if (!lista)
        return 1;
    const QString buscado = titulo.trimmed();
    const QTreeWidgetItem *cabecera = lista->headerItem();
    for (int i = 0; i < lista->columnCount(); ++i) {
        if (cabecera->text(i).trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return lista->columnCount() + 1;
}

QString FnVendedores(const QListWidget *LstVen)
{
    return tecnicos::FnTecnicos(LstVen);
}

EstadoSolicitud DecideEstado(bool finalizada, const QString &aplicacion)
{
    EstadoSolicitud e { 1, QStringLiteral("Pendiente") };
    if (finalizada)
        e = { 3, QStringLiteral("Finalizada") };
    if (!aplicacion.isEmpty())
        e = { 2, QStringLiteral("Facturada en ") + aplicacion };
    return e;
}

QString ClaveSolicitud(const QString &idComprobante, const QString &idComplemento)
{
    return QStringLiteral("  NP") + idComprobante + QLatin1Char(' ') + idComplemento;
}

int CargarNP(QWidget *formulario, QTreeWidget *LvwNP, const FiltroSolicitudes &filtro,
    db::ClsBaseDatos &s)
{
    if (!LvwNP)
        return -1;
    InicializaNP(formulario, LvwNP);

    QString sql = QStringLiteral(
        "SELECT V_MV_Cpte.*, MV_APLICACION.TC AS AP_TC, MV_APLICACION.IDComprobante AS AP_IDCPTE "
        "FROM MV_APLICACION RIGHT OUTER JOIN V_MV_Cpte "
        "ON MV_APLICACION.IDComprobante_Origen = V_MV_Cpte.IDCOMPROBANTE "
        "AND MV_APLICACION.TCO_ORIGEN = V_MV_Cpte.TC WHERE (V_MV_Cpte.TC = 'NP')");
    QVariantList valores;
    // The salespeople and the plate travel as bound values.
    if (!filtro.todosVendedores && !filtro.vendedores.isEmpty()) {
        QStringList marcas;
        for (const QString &v : filtro.vendedores) {
            marcas << QStringLiteral("?");
            valores << v;
        }
        sql += QStringLiteral(" AND (V_MV_Cpte.IDVENDEDOR IN (") + marcas.join(QLatin1Char(','))
            + QStringLiteral("))");
    }
    switch (filtro.estado) {
    case 0:
        sql += QStringLiteral(" AND V_MV_Cpte.FINALIZADA = 0 AND MV_APLICACION.TC IS NULL");
        break;
    case 1:
        sql += QStringLiteral(" AND V_MV_Cpte.FINALIZADA = 1 AND MV_APLICACION.TC IS NULL");
        break;
    case 2:
        sql += QStringLiteral(" AND NOT MV_APLICACION.TC IS NULL");
        break;
    default:
        break;
    }
    const QString matricula = filtro.matricula.trimmed();
    if (!matricula.isEmpty()) {
        sql += QStringLiteral(" AND V_MV_CPTE.MATRICULA = ?");
        valores << matricula;
    }

    const QString orden = filtro.ordenColumna.trimmed();
    bool ordenDeFecha = false;
    for (const QString &f : OrdenesDeFecha) {
        if (orden.compare(f, Qt::CaseInsensitive) == 0) {
            sql += QStringLiteral(" ORDER BY ") + f + QStringLiteral(", V_MV_CPTE.IDCOMPROBANTE");
            ordenDeFecha = true;
        }
    }
    if (!ordenDeFecha) {
        // The list sorts itself by a column's text; a criterion that names no
        // column keeps the column it sorted by.
        const int indice = orden.isEmpty() ? 0 : ObtieneIndiceColumna(orden, LvwNP);
        const int columna = indice >= 1 && indice <= LvwNP->columnCount()
            ? indice - 1
            : LvwNP->property(PropiedadColumnaOrden).toInt();
        LvwNP->setProperty(PropiedadOrdenada, true);
        LvwNP->setProperty(PropiedadColumnaOrden, columna);
    }

    // The progress window shows only when the load lasts; its "Cancelar"
    // ends the load with the requests listed so far.
    ClsProgreso &progreso = ModGlobal::Progreso();
    const QString espere = QStringLiteral("Espere por Favor...");
    int detener = 0;
    db::Recordset rs;
    for (;;) {
        progreso.MuestraTrasEspera(QStringLiteral("Cargando Datos"), 1);
        progreso.Avanza(detener, QString(), espere);
        if (detener) {
            progreso.Cierra();
            return 0;
        }
        s.Errors().Clear();
        rs = s.AbrirRecordset(sql, valores);
        if (rs.Abierto())
            break;
        // As the work-order list: no requests of another filter stay on
        // screen, and the operator reads again, goes on with none or stops.
        progreso.Cierra();
        LvwNP->clear();
        const int respuesta = ModGlobal::MuestraErrorDeBase(s);
        if (respuesta == AccionError::Reintentar)
            continue;
        return respuesta == AccionError::Continuar ? 0 : -1;
    }

    LvwNP->clear();
    QSet<QString> claves;
    QHash<QString, QString> vendedores;
    int n = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        progreso.Avanza(detener, QString(), espere);
        if (detener)
            break;
        if (rs.Valor(QStringLiteral("ANULADA")).isNull() || rs.Numero(QStringLiteral("ANULADA")))
            continue;
        const QString comprobante = rs.Texto(QStringLiteral("IDCOMPROBANTE"));
        const QString complemento = rs.Texto(QStringLiteral("IDCOMPLEMENTO"));
        const QString clave = ClaveSolicitud(comprobante, complemento);
        if (claves.contains(clave))
            continue; // the same request applied by a second voucher
        claves.insert(clave);

        const QString aplicacion = (rs.Texto(QStringLiteral("AP_TC")) + QLatin1Char(' ')
            + rs.Texto(QStringLiteral("AP_IDCPTE")))
                                       .trimmed();
        const bool finalizada = rs.Numero(QStringLiteral("FINALIZADA")) != 0;
        const EstadoSolicitud estado = DecideEstado(finalizada, aplicacion);

        const QString idVendedor = rs.Texto(QStringLiteral("IDVENDEDOR"));
        if (!vendedores.contains(idVendedor)) {
            // A name that cannot be read goes to the error dialog: Retry
            // reads it again, Ignore lists the request without it, any
            // other answer ends the load with the requests listed so far.
            QString nombre;
            const int respuesta = ModGlobal::ReintentaLectura(s, [&] {
                nombre = s.BuscaValor(QStringLiteral("v_ta_vendedores"), idVendedor,
                    QStringLiteral("nombre"), QStringLiteral("IdVendedor"));
                return s.Errors().isEmpty();
            });
            if (respuesta != 0) {
                s.Errors().Clear();
                if (respuesta != AccionError::Continuar)
                    break;
            }
            vendedores.insert(idVendedor, nombre);
        }

        auto *item = new ItemOrdenTexto(LvwNP);
        item->setText(0, comprobante + QLatin1Char(' ') + complemento);
        item->setData(0, Qt::UserRole, clave);
        item->setIcon(0, iconoEstado(estado.numero));
        item->setCheckState(0, finalizada ? Qt::Checked : Qt::Unchecked);
        item->setText(1, rs.Texto(QStringLiteral("COMENTARIOS")));
        item->setText(2, rs.Texto(QStringLiteral("NOMBRE")));
        fecha(item, 3, rs, "FECHA");
        fecha(item, 4, rs, "FECHAESTINICIO");
        fecha(item, 5, rs, "FECHAESTFIN");
        item->setText(6, vendedores.value(idVendedor));
        item->setText(7, estado.texto);
        item->setText(8, rs.Texto(QStringLiteral("MATRICULA")));
        ++n;
    }
    progreso.Cierra();
    if (LvwNP->property(PropiedadOrdenada).toBool())
        LvwNP->sortItems(LvwNP->property(PropiedadColumnaOrden).toInt(), Qt::AscendingOrder);
    return n;
}

SolicitudElegida SolicitudSeleccionada(const QTreeWidget *LvwNP)
{
    SolicitudElegida r;
    const QTreeWidgetItem *item = LvwNP ? LvwNP->currentItem() : nullptr;
    if (!item)
        return r;
    // The item text is the number, one blank and the complement; the split at
    // the last blank also reads a complement of several digits.
    const QString texto = item->text(0);
    const int blanco = texto.lastIndexOf(QLatin1Char(' '));
    if (blanco < 0)
        return r;
    r.idComprobante = texto.left(blanco);
    r.idComplemento = texto.mid(blanco + 1).trimmed();
    return r;
}

} // namespace tarvisol::solicitudes
