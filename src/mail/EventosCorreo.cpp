/*
 * Reads, stores and deletes rows of V_MA_EMAIL, and translates between a stored CodigoActivador
 * and marks over the editor's list. TiposDeComprobante builds the entries, MarcasDe turns a stored
 * text into marks paired with them by position, and EActivador turns marks back into text.
 * GrabaEvento and BorraEvento hand their SQL to ejecutaEnTransaccion, which returns a refusal as a
 * FalloEvento. The functions that use the database share the session's error collection, so an
 * error has to be read before the next step clears it.
 */
#include "mail/EventosCorreo.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"

namespace tarvisol::correo {

namespace {

// A blank text becomes a Null that keeps the string type, so it still binds as text; " a " is
// bound as "a".
QVariant textoONulo(const QString &t)
{
    return t.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t.trimmed());
}

// The session's refusal explained as the user can act on it.
FalloEvento explica(db::ClsBaseDatos &base)
{
    // Number and description are copied out first, because the Clear() below empties the
    // collection they come from.
    const long numero = base.Errors().PrimerNumero();
    const QString descripcion = QStringLiteral("Descripcion del Error: ") + QString::number(numero)
        + QStringLiteral(" - ") + base.Errors().PrimeraDescripcion();
    base.Errors().Clear();
    switch (numero) {
    case db::NativeError::ClaveDuplicada:
        return { descripcion
                + QStringLiteral("\r\n\r\nLa grabacion se ha cancelado... Cambie el campo "
                                 "principal e intente grabar nuevamente"),
            QStringLiteral("Clave Duplicada") };
    case db::NativeError::NuloNoPermitido:
        return { descripcion, QStringLiteral("Error en conversion de datos - NULOS NO PERMITIDO") };
    case db::NativeError::TextoTruncado:
    case db::NativeError::ConversionNumero:
        return { descripcion, QStringLiteral("Error en conversion de datos") };
    default:
        return { descripcion, QStringLiteral("Actualizar Datos") };
    }
}

// Runs the statements in one transaction, each until one changes a row
// (or the last one); a refusal rolls the whole back.
bool ejecutaEnTransaccion(const QStringList &sentencias, const QVariantList &valores,
    FalloEvento *fallo)
{
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    // An error left by earlier work would otherwise be the first one explica finds.
    base.Errors().Clear();
    bool ok = base.IniciarTransaccion();
    // All statements get the same `valores`, so their placeholders must follow one order.
    for (int i = 0; ok && i < sentencias.size(); ++i) {
        int filas = 0;
        ok = base.Ejecutar(sentencias.at(i), valores, &filas);
        // An UPDATE that matches no row leaves filas at 0 and lets the INSERT run. If the last
        // statement changes nothing, ok stays true, so deleting an absent event counts as success.
        if (ok && filas > 0)
            break;
    }
    if (ok && base.ConfirmarTransaccion())
        return true;
    // A failed begin, statement or commit ends here. The reason is taken before the rollback,
    // which works on the same session; after a failed begin there may be no transaction to undo.
    const FalloEvento f = explica(base);
    if (base.EnTransaccion())
        base.DeshacerTransaccion();
    base.Errors().Clear();
    if (fallo)
        *fallo = f;
    return false;
}

} // namespace

QString EntradaCierreCaja()
{
    return QStringLiteral("CIERRE DE CAJA") + QLatin1String(SeparadorTipo) + QStringLiteral("@CJA");
}

QStringList TiposDeComprobante(bool *leido)
{
    QStringList r;
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    base.Errors().Clear();
    const db::Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT DESCRIPCION, CODIGO FROM VT_TA_CPTE ORDER BY SISTEMA, CODIGO"));
    // The list is filled whatever fails, without a box: the failure is logged.
    if (!rs.Abierto())
        ModGlobal::AnotaLog(QStringLiteral("CargaCpte2"),
            base.Errors().PrimeraDescripcion(QStringLiteral("no se leyeron los comprobantes")));
    if (leido)
        *leido = rs.Abierto();
    base.Errors().Clear();
    // The separator ends in four blanks, so CodigoDeEntrada pads a short code on the left: for
    // "FC" the last four characters are "  FC".
    for (const QVariantList &f : rs.Filas())
        r << db::Recordset::ATexto(f.value(0)) + QLatin1String(SeparadorTipo)
                + db::Recordset::ATexto(f.value(1)).toUpper();
    r << EntradaCierreCaja();
    return r;
}

QString CodigoDeEntrada(const QString &entrada)
{
    return entrada.right(4);
}

QString EActivador(const QStringList &entradas, const QList<bool> &marcadas)
{
    QStringList codigos;
    // value() gives false past the end of `marcadas`, so a shorter list leaves the remaining
    // entries unmarked.
    for (int i = 0; i < entradas.size(); ++i)
        if (marcadas.value(i))
            codigos << CodigoDeEntrada(entradas.at(i));
    return codigos.join(QLatin1Char(','));
}

QStringList CodigosActivadores(const QString &codigoActivador)
{
    QStringList r;
    for (const QString &c : codigoActivador.split(QLatin1Char(',')))
        if (!c.trimmed().isEmpty())
            r << c.trimmed();
    return r;
}

QList<bool> MarcasDe(const QStringList &entradas, const QString &codigoActivador)
{
    QList<bool> r;
    const QStringList partes = codigoActivador.split(QLatin1Char(','));
    const QStringList codigos = CodigosActivadores(codigoActivador);
    for (const QString &e : entradas) {
        const QString codigo = CodigoDeEntrada(e);
        // Without a comma the stored text is compared with its blanks: "  FC" marks the entry of
        // FC, "FC" does not. With a comma both sides are trimmed, so "FC,NC" marks both.
        if (partes.size() == 1)
            r << (!codigoActivador.isEmpty()
                && codigo.compare(codigoActivador, Qt::CaseInsensitive) == 0);
        else
            r << codigos.contains(codigo.trimmed(), Qt::CaseInsensitive);
    }
    return r;
}

bool BuscaEvento(const QString &nombre, EventoCorreo &e, bool *leido)
{
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    const db::Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT Evento, De, Para, Asunto, Mensaje, Baja, SinConfirmacion, "
                       "CodigoActivador FROM V_MA_EMAIL WHERE Evento = ?"),
        { nombre.trimmed() });
    if (leido)
        *leido = rs.Abierto();
    // A refused read keeps its error on the session for a caller that asks.
    if (rs.Abierto() || !leido)
        base.Errors().Clear();
    if (rs.Eof())
        return false;
    e.Evento = rs.Texto(0).trimmed();
    e.De = rs.Texto(1).trimmed();
    e.Para = rs.Texto(2).trimmed();
    e.Asunto = rs.Texto(3).trimmed();
    e.Mensaje = rs.Texto(4).trimmed();
    e.Baja = rs.Entero(QStringLiteral("Baja")) != 0;
    e.SinConfirmacion = rs.Entero(QStringLiteral("SinConfirmacion")) != 0;
    // Left untrimmed, unlike the other texts, because MarcasDe needs the leading blanks of a
    // single code such as "  FC".
    e.CodigoActivador = rs.Texto(7);
    return true;
}

bool GrabaEvento(const EventoCorreo &e, bool modificacion, FalloEvento *fallo)
{
    // Evento goes last: it fills the WHERE of the UPDATE and the last column of the INSERT, so one
    // list serves both.
    const QVariantList valores { textoONulo(e.De), textoONulo(e.Para), textoONulo(e.Asunto),
        textoONulo(e.Mensaje), e.Baja ? 1 : 0, e.SinConfirmacion ? 1 : 0,
        // No type marked is stored as an empty text, not as Null.
        e.CodigoActivador.isNull() ? QStringLiteral("") : e.CodigoActivador, e.Evento.trimmed() };
    QStringList sentencias;
    // An event deleted meanwhile by another workstation is stored again
    // rather than lost.
    if (modificacion) {
        sentencias << QStringLiteral("UPDATE V_MA_EMAIL SET De = ?, Para = ?, Asunto = ?, "
                                     "Mensaje = ?, Baja = ?, SinConfirmacion = ?, "
                                     "CodigoActivador = ? WHERE Evento = ?");
    }
    sentencias << QStringLiteral("INSERT INTO V_MA_EMAIL (De, Para, Asunto, Mensaje, Baja, "
                                 "SinConfirmacion, CodigoActivador, Evento) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    return ejecutaEnTransaccion(sentencias, valores, fallo);
}

bool BorraEvento(const QString &nombre, FalloEvento *fallo)
{
    return ejecutaEnTransaccion(
        { QStringLiteral("DELETE FROM V_MA_EMAIL WHERE Evento = ?") }, { nombre.trimmed() }, fallo);
}

} // namespace tarvisol::correo
