/*
 * Reads, checks and saves the repetition schedule of a work order, and lists the principal
 * schedules. Saving checks the boxes and grid rows first, then writes the order's own row, the
 * grid's edits and the rebuilt repetitions in one transaction. Orders already due are generated
 * after that transaction is confirmed, so a failure there does not undo the schedule. Database
 * errors, refusals and partial success come back to the caller as a notice whose guardado flag
 * tells whether the schedule was stored. Frequencies travel as single letters and are turned into
 * list items for display.
 */
#include "workorders/lifecycle/CronogramaOT.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "workorders/lifecycle/Comunes.h"
#include "workorders/lifecycle/TmrLqdcnOT.h"

namespace tarvisol::ciclo {

namespace {

// The order is tied to ItemsFrecuencia, which lists the same units one place later because its
// first item is blank. Change both together.
const QStringList Letras
    = { QStringLiteral("D"), QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("A") };

// A row and column of -1 mean that no grid cell is to blame. Both count from 0, unlike the row
// number in the message text.
AvisoCronograma rechazo(const QString &texto, int fila = -1, int columna = -1)
{
    return { texto, QStringLiteral("Aviso al Operador"), vb::vbInformation, false, fila,
        columna };
}

// Takes the text from the first source that has one: the error passed in, the session's first
// error, then a general sentence. Inside the save it runs before the guard's rollback, while the
// errors are still those of the failed step.
AvisoCronograma fallaBase(db::ClsBaseDatos &base, const QString &error = QString())
{
    QString texto = error.isEmpty() ? PrimerError(base) : error;
    if (texto.isEmpty())
        texto = QStringLiteral("No se pudo guardar el cronograma.");
    return { texto, QString(), vb::vbOKOnly, false };
}

// A row's key as the grid keeps it: the digits the table gave it.
bool claveDeFila(const QString &texto, qlonglong *valor)
{
    // "12" is accepted; an empty text, "0", "-3" and "12a" are not, so a row without a stored key
    // is caught before any write.
    bool ok = false;
    *valor = texto.trimmed().toLongLong(&ok);
    return ok && *valor > 0;
}

// A count typed in a box or a cell, read as every typed number is for the
// INTEGER column that keeps it ("1.000" is one on a workstation of decimal
// point and no number on one of decimal comma; a fraction or a count past
// the column is refused, never cut down to another); `motivo` says why it
// is refused, empty when it is no number at all.
bool entero(const QString &texto, qlonglong *valor, QString *motivo = nullptr)
{
    // A refused text leaves 0 in valor. The reason is passed on just for a number that exceeds the
    // column; otherwise it stays empty and rechazoDeCuenta falls back to its general wording.
    const ModGlobal::NumeroTecleado n
        = ModGlobal::LeeNumeroTecleado(texto, ModGlobal::ColumnaEntera);
    *valor = n.esNumero() ? qlonglong(n.valor) : 0;
    if (motivo)
        *motivo = n.estado == ModGlobal::NumeroTecleado::Excede ? n.motivo : QString();
    return n.esNumero();
}

// The refusal of a count's box: its name, then why.
QString rechazoDeCuenta(const char *caja, const QString &motivo)
{
    return QLatin1String(caja)
        + (motivo.isEmpty() ? QStringLiteral(": Se requiere un número entero")
                            : QStringLiteral(": ") + motivo);
}

} // namespace

// Gives an empty text when the value is acceptable. A field name not handled here is accepted as
// well, so a misspelled name switches its check off.
QString ValidaCampoCronograma(const QString &campo, const QString &texto)
{
    const QString t = texto.trimmed();
    qlonglong valor = 0;
    QString motivo;
    if (campo.compare(QLatin1String("Crono"), Qt::CaseInsensitive) == 0) {
        if (t.isEmpty())
            return QStringLiteral("Cada: Se requiere un valor");
        if (!entero(t, &valor, &motivo))
            return rechazoDeCuenta("Cada", motivo);
    } else if (campo.compare(QLatin1String("Repeticiones"), Qt::CaseInsensitive) == 0) {
        // Left empty it counts as none.
        if (!t.isEmpty() && !entero(t, &valor, &motivo))
            return rechazoDeCuenta("Repeticiones", motivo);
        // An empty box never reaches entero, so valor is still 0 and passes.
        if (valor < 0)
            return QStringLiteral("La repeticion no puede ser Menor a Cero");
    } else if (campo.compare(QLatin1String("Frecuencia"), Qt::CaseInsensitive) == 0) {
        // Takes letters, not list items: "m" passes and "Mes/es" is refused, so a list choice must
        // go through FrecuenciaDeItem first. The single space that function gives for a blank
        // choice is trimmed to empty and passes.
        if (!t.isEmpty() && !Letras.contains(t.toUpper()))
            return QStringLiteral("Frecuencia: elija Dia/s, Semana/s, Mes/es o Año/s");
    }
    return QString();
}

QStringList ItemsFrecuencia()
{
    return { QString(), QStringLiteral("Dia/s"), QStringLiteral("Semana/s"),
        QStringLiteral("Mes/es"), QStringLiteral("Año/s") };
}

QString ItemDeFrecuencia(const QString &letra)
{
    // The index moves by one to step over the blank item: "s" is at 1 in Letras and gives item 2,
    // "Semana/s". An unknown letter gives -1 and so a blank item.
    const int i = Letras.indexOf(letra.trimmed().toUpper());
    return i < 0 ? QString() : ItemsFrecuencia().at(i + 1);
}

QString FrecuenciaDeItem(const QString &item)
{
    // Relies on each item starting with its own letter: "Mes/es" gives "M". A blank choice becomes
    // one space, the same form the save writes for no frequency.
    const QString t = item.trimmed();
    return t.isEmpty() ? QStringLiteral(" ") : t.left(1);
}

OrdenCronograma LeeOrdenCronograma(const QString &nroOT)
{
    OrdenCronograma o;
    // An order may have several complements; the one with the lowest number speaks for it.
    const db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT FECHA, CUENTA, SUCURSALCUENTA, NOMBRE FROM V_MV_CPTE "
                       "WHERE TC = 'OT' AND IDCOMPROBANTE = ? ORDER BY IDCOMPLEMENTO LIMIT 1"),
        { nroOT });
    if (rs.Eof())
        return o;
    o.existe = true;
    o.fecha = ModGlobal::TextoFechaLista(rs.Fecha(QStringLiteral("FECHA")));
    o.cuenta = rs.Texto(QStringLiteral("CUENTA"));
    o.sucursalCuenta = rs.Texto(QStringLiteral("SUCURSALCUENTA"));
    o.nombre = rs.Texto(QStringLiteral("NOMBRE"));
    return o;
}

DatosCronograma LeeDatosCronograma(const QString &nroOT)
{
    DatosCronograma d;
    const db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT * FROM V_MV_CRONOGRAMA WHERE IdComprobante = ? ORDER BY ID LIMIT 1"),
        { nroOT });
    if (rs.Eof())
        return d;
    d.hayFila = true;
    d.cada = rs.Texto(QStringLiteral("Cada"));
    // The count passes through the amount helpers, so a blank column is read as 0.
    d.repeticiones = TextoMonto(Monto(rs.Texto(QStringLiteral("Repeticiones"))));
    d.frecuencia = rs.Texto(QStringLiteral("Frecuencia")).trimmed().toUpper();
    // An order is the origin of its schedule when it hangs from no other order and its row is
    // marked principal. A repetition fails the first test, since it names its parent.
    d.origen = rs.Texto(QStringLiteral("IdComprobanteOrigen")).isEmpty()
        && rs.Numero(QStringLiteral("Principal")) != 0;
    return d;
}

QList<FilaCronograma> LeeRepeticiones(const QString &nroOT)
{
    QList<FilaCronograma> filas;
    // The ID comes last in the sort so that rows with equal date and count keep a fixed order. It
    // also travels with the row, as the key by which the save finds it again.
    db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT ID, IdComprobante, Fecha_Inicio, Total_Repeticiones FROM "
                       "V_MV_CRONOGRAMA WHERE IdComprobanteOrigen = ? "
                       "ORDER BY Fecha_Inicio, Total_Repeticiones, ID"),
        { nroOT });
    for (; !rs.Eof(); rs.MoveNext()) {
        filas.append({ rs.Texto(QStringLiteral("ID")), rs.Texto(QStringLiteral("IdComprobante")),
            ModGlobal::TextoFechaLista(rs.Fecha(QStringLiteral("Fecha_Inicio"))),
            rs.Texto(QStringLiteral("Total_Repeticiones")) });
    }
    return filas;
}

AvisoCronograma ActualizaCronograma(
    const QString &nroOT, const DatosCronograma &datos, const QList<FilaCronograma> &filas)
{
    // Everything is checked before anything is written.
    for (const auto &[campo, texto] : { std::pair { "Crono", datos.cada },
             std::pair { "Frecuencia", datos.frecuencia },
             std::pair { "Repeticiones", datos.repeticiones } }) {
        // The first refusal ends the save, in the order the fields are listed.
        const QString error = ValidaCampoCronograma(QLatin1String(campo), texto);
        if (!error.isEmpty())
            return rechazo(error);
    }
    // The parsed form of a grid row. Keeping it means that the write loop further down has no text
    // left to interpret or refuse.
    struct Edicion
    {
        qlonglong id;
        qlonglong repeticion;
        QDateTime fecha;
    };
    QList<Edicion> ediciones;
    for (int i = 0; i < filas.size(); ++i) {
        const FilaCronograma &f = filas.at(i);
        const QString fila = QString::number(i + 1);
        Edicion e;
        if (!claveDeFila(f.id, &e.id)) {
            return rechazo(QStringLiteral("La fila %1 del cronograma no es una repetición "
                                          "guardada: quítela o vuelva a cargar el cronograma.")
                               .arg(fila));
        }
        e.fecha = LeeFecha(f.fecha);
        if (!e.fecha.isValid()) {
            // Column 2 is the date and column 3 the count, following the order in which
            // LeeRepeticiones fills a row. For the second row the message says 2 while the notice
            // carries index 1.
            return rechazo(QStringLiteral("La fecha de la fila %1 del cronograma no es válida: %2")
                               .arg(fila, f.fecha),
                i, 2);
        }
        // Zero is a valid count; a negative one is not.
        if (!entero(f.repeticion, &e.repeticion) || e.repeticion < 0) {
            return rechazo(QStringLiteral("La repetición de la fila %1 del cronograma no es "
                                          "válida: %2")
                               .arg(fila, f.repeticion),
                i, 3);
        }
        ediciones.append(e);
    }

    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    // Clears older errors so that fallaBase reports those of this save.
    base.Errors().Clear();
    const db::Recordset orden = base.AbrirRecordset(
        QStringLiteral("SELECT CUENTA, CODIGOMANT, FECHAESTINICIO FROM V_MV_CPTE WHERE TC = 'OT' "
                       "AND IDCOMPROBANTE = ? ORDER BY IDCOMPLEMENTO LIMIT 1"),
        { nroOT });
    if (!orden.Abierto())
        return fallaBase(base);
    if (orden.Eof())
        return { QStringLiteral("OT Inexistente"), QString(), vb::vbOKOnly, false };

    // From here until confirma, a return rolls back what was written, provided the guard began the
    // transaction. If the caller had one open, the guard merely joins it and undoing the work is
    // up to the caller.
    Transaccion t(base);
    if (!t.valida())
        return fallaBase(base);
    // Read before the write for two uses: its presence decides between INSERT and UPDATE, and its
    // old values show later whether the stepping changed.
    const db::Recordset previa = base.AbrirRecordset(
        QStringLiteral("SELECT * FROM V_MV_CRONOGRAMA WHERE IdComprobante = ? ORDER BY ID LIMIT 1"),
        { nroOT });
    if (!previa.Abierto())
        return fallaBase(base);

    const QDateTime inicio = orden.Fecha(QStringLiteral("FECHAESTINICIO"));
    // No frequency is stored as a single space, not as an empty text.
    const QString frecuencia = datos.frecuencia.trimmed().isEmpty()
        ? QStringLiteral(" ")
        : datos.frecuencia.trimmed().left(1).toUpper();
    qlonglong cada = 0;
    qlonglong repeticiones = 0;
    // Both texts passed the checks above, so the results are not tested again. An empty
    // repetitions box leaves 0.
    entero(datos.cada, &cada);
    entero(datos.repeticiones, &repeticiones);

    QStringList columnas = { QStringLiteral("Cuenta"), QStringLiteral("CodigoMant"),
        QStringLiteral("IdComprobante"), QStringLiteral("Medidas"), QStringLiteral("Fecha_Inicio"),
        QStringLiteral("km_inicial"), QStringLiteral("solodiaslaborables"),
        QStringLiteral("Principal") };
    // An order without a maintenance plan leaves an empty code, never Null.
    QString plan = orden.Texto(QStringLiteral("CODIGOMANT"));
    if (plan.isNull())
        plan = QStringLiteral("");
    // Values are bound by position, so this list must keep the order and length of columnas: eight
    // entries here, and eight more on each side for an origin.
    QVariantList valores = { orden.Texto(QStringLiteral("CUENTA")), plan, nroOT,
        QStringLiteral("F"),
        inicio.isValid() ? QVariant(inicio) : QVariant(), 0, 0, datos.origen ? 1 : 0 };
    // For an order that is not an origin these columns stay out of the statement, so an update
    // keeps its link to the parent order and its stored stepping.
    if (datos.origen) {
        columnas << QStringLiteral("IdComprobanteOrigen") << QStringLiteral("Total_Repeticiones")
                 << QStringLiteral("total_kilometros") << QStringLiteral("finalizado")
                 << QStringLiteral("actualizado") << QStringLiteral("Frecuencia")
                 << QStringLiteral("Cada") << QStringLiteral("Repeticiones");
        valores << QVariant() << 0 << QVariant() << 0 << QVariant() << frecuencia << cada
                << repeticiones;
    }
    bool ok;
    if (previa.Eof()) {
        QStringList marcas;
        for (int i = 0; i < columnas.size(); ++i)
            marcas << QStringLiteral("?");
        ok = base.Ejecutar(
            QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (%1) VALUES (%2)")
                .arg(columnas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
            valores);
    } else {
        QStringList pares;
        for (const QString &c : columnas)
            pares << c + QStringLiteral(" = ?");
        // The row's ID is appended last because its marker stands in the WHERE clause, after those
        // of the SET list.
        ok = base.Ejecutar(QStringLiteral("UPDATE V_MV_CRONOGRAMA SET %1 WHERE ID = ?")
                               .arg(pares.join(QStringLiteral(", "))),
            valores << previa.Valor(QStringLiteral("ID")));
    }
    if (!ok)
        return fallaBase(base);

    // The grid's edits go in before the repetitions are rebuilt, so that the
    // rebuild steps from them.
    for (const Edicion &e : ediciones) {
        // Matching the parent order as well as the ID confines the edit to this order's
        // repetitions; a key from another schedule matches no row.
        if (!base.Ejecutar(QStringLiteral("UPDATE V_MV_CRONOGRAMA SET Total_Repeticiones = ?, "
                                          "Fecha_Inicio = ?, Principal = 0 WHERE ID = ? "
                                          "AND IdComprobanteOrigen = ?"),
                { e.repeticion, e.fecha, e.id, nroOT }))
            return fallaBase(base);
    }

    // Pending repetitions are made anew only when the stepping changed.
    const bool mismoPaso = !previa.Eof() && previa.Numero(QStringLiteral("Principal")) != 0
        && datos.origen
        && previa.Texto(QStringLiteral("Frecuencia"))
                .trimmed()
                .compare(frecuencia.trimmed(), Qt::CaseInsensitive)
            == 0
        && previa.Entero(QStringLiteral("Cada")) == cada
        && previa.Entero(QStringLiteral("Repeticiones")) == repeticiones
        && previa.Fecha(QStringLiteral("Fecha_Inicio")) == inicio;
    QString error;
    // Still inside the transaction, so a failed rebuild also takes back the row and the grid
    // edits. mismoPaso is false on a first save, which has no earlier row, and when a value
    // differs, such as Cada going from 1 to 2 or the start date moving.
    if (!TmrLqdcnOT::GenerarRepeticiones(nroOT, false, mismoPaso, &error))
        return fallaBase(base, error);
    if (!t.confirma())
        return fallaBase(base);

    // The orders already due, each one in a transaction of its own.
    const TmrLqdcnOT::ResultadoGeneracion r = TmrLqdcnOT::GenerarOTsCronograma(nroOT, QString());
    AvisoCronograma hecho;
    // Set before the result is examined: the schedule is confirmed by now, so orders that could
    // not be generated turn the notice into a warning, not into a failed save.
    hecho.guardado = true;
    if (!r.ok()) {
        hecho.texto = QStringLiteral("El cronograma se guardó, pero no se generaron estas "
                                     "órdenes de trabajo:\r\n")
            + r.errores.join(QStringLiteral("\r\n"));
        hecho.titulo = QStringLiteral("Aviso al Operador");
        hecho.botones = vb::vbExclamation;
    }
    return hecho;
}

// Appends to filas without emptying it, so the caller decides what the list holds beforehand. The
// error pointer may be null; filas may not. The inner join drops a schedule whose work order is
// not found.
bool LeeCronogramasPrincipales(QList<CronogramaPrincipal> *filas, QString *error)
{
    // The order's customer comes from its first complement: one read for all.
    db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(QStringLiteral(
        "SELECT c.ID, c.IdComprobante, c.Fecha_Inicio, c.Repeticiones, c.Frecuencia, o.CUENTA, "
        "o.SUCURSALCUENTA, o.NOMBRE, o.DOMICILIO FROM V_MV_CRONOGRAMA c "
        "JOIN V_MV_CPTE o ON o.TC = 'OT' AND o.IDCOMPROBANTE = c.IdComprobante "
        "AND o.IDCOMPLEMENTO = (SELECT MIN(x.IDCOMPLEMENTO) FROM V_MV_CPTE x "
        "WHERE x.TC = 'OT' AND x.IDCOMPROBANTE = c.IdComprobante) "
        "WHERE c.Principal = 1 ORDER BY c.Cuenta, c.IdComprobante"));
    // Separates a failed read from a successful one with no rows, which returns true and adds
    // nothing.
    if (!rs.Abierto()) {
        if (error)
            *error = PrimerError(ModGlobal::BaseDatos());
        return false;
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        const QDateTime inicio = rs.Fecha(QStringLiteral("Fecha_Inicio"));
        // The start date and the repetitions go in twice, as display text and again as values at
        // the end of the row. The entries are positional and must follow the field order of
        // CronogramaPrincipal.
        filas->append({ rs.Texto(QStringLiteral("ID")), rs.Texto(QStringLiteral("IdComprobante")),
            ModGlobal::TextoFechaLista(inicio), rs.Texto(QStringLiteral("Repeticiones")),
            rs.Texto(QStringLiteral("Frecuencia")), rs.Texto(QStringLiteral("CUENTA")),
            rs.Texto(QStringLiteral("SUCURSALCUENTA")), rs.Texto(QStringLiteral("NOMBRE")),
            rs.Texto(QStringLiteral("DOMICILIO")), ModGlobal::MomentoFechaLista(inicio),
            rs.Valor(QStringLiteral("Repeticiones")) });
    }
    return true;
}

} // namespace tarvisol::ciclo
