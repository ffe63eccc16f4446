/*
 * Builds the Spanish messages that tell the user what became of a save when the connection was
 * lost while it was being confirmed. MotivoGuardadoFallido picks, for a save that did not succeed,
 * between the uncertain text and the session's own error. TextoGuardadoResuelto words the later
 * answer from a GuardadoResuelto. Wherever the outcome stays unknown, the text tells the user not
 * to save again blindly, since the data could then be stored twice. Nothing is kept here between
 * calls: the state lives in the session and in the arguments.
 */
#include "platform/database/DesenlaceGuardado.h"

#include "platform/database/ClsBaseDatos.h"

namespace tarvisol::db {

namespace {

QString conMayuscula(const QString &texto)
{
    // Only the first character changes, so capitals further on stay: "factura de Ana" gives
    // "Factura de Ana".
    return texto.isEmpty() ? texto : texto.left(1).toUpper() + texto.mid(1);
}

} // namespace

QString TextoGuardadoPerdido(const QString &motivo)
{
    // The added sentence starts with a space, so `motivo` must come as a finished sentence with
    // its own full stop.
    return motivo + QStringLiteral(" La operación en curso no se guardó.");
}

namespace {

QString nombreDe(const QString &que)
{
    // A blank name becomes a general phrase, so the sentence around it never has a gap. It is in
    // lower case because it lands mid-sentence.
    return que.trimmed().isEmpty() ? QStringLiteral("lo que estaba guardando") : que.trimmed();
}

QString perdidaAlConfirmar(const QString &destino)
{
    // Starts with the colon that follows the name and ends without punctuation: each caller
    // continues it with ".\n" or with a further clause.
    return QStringLiteral(": se perdió la conexión con el servidor de la base de datos (")
        + destino + QStringLiteral(") mientras se confirmaba");
}

} // namespace

QString TextoGuardadoIncierto(const QString &destino, const QString &que, bool seAveriguara)
{
    const QString nombre = nombreDe(que);
    const QString perdida = perdidaAlConfirmar(destino);
    if (seAveriguara) {
        return QStringLiteral("No se sabe todavía si se guardó ") + nombre + perdida
            + QStringLiteral(".\nPuede que se haya guardado: el programa se lo preguntará al "
                             "servidor en cuanto vuelva a responder y le avisará qué pasó. "
                             "Hasta entonces no lo guarde otra vez, para que no quede dos "
                             "veces.");
    }
    return QStringLiteral("No se sabe si se guardó ") + nombre + perdida
        + QStringLiteral(", y el servidor no puede decir si llegó a guardarse.\nPuede que se "
                         "haya guardado: vuelva a abrir lo que estaba guardando (o actualice la "
                         "lista) y compruebe si ya figura antes de guardarlo otra vez, para que "
                         "no quede dos veces.");
}

QString TextoGuardadoInciertoConReintento(const QString &destino, const QString &que)
{
    // The wording relies on the caller offering a choice labelled «Reintentar» that asks the
    // server before saving again; this function only writes the text.
    return QStringLiteral("No se sabe todavía si se guardó ") + nombreDe(que)
        + perdidaAlConfirmar(destino)
        + QStringLiteral(".\nPuede que se haya guardado. «Reintentar» le pregunta primero al "
                         "servidor qué pasó, y lo guarda otra vez solo si no llegó a guardarse; "
                         "mientras el servidor no responda, no lo guarda. Si elige otra opción, "
                         "el programa se lo preguntará al servidor en cuanto vuelva a responder "
                         "y le avisará qué pasó.");
}

QString TextoGuardadoIncierto(ClsBaseDatos &s, const QString &que)
{
    return TextoGuardadoIncierto(s.Destino(), que, NombraGuardadoPendiente(s, que));
}

QString MotivoGuardadoFallido(ClsBaseDatos &s, const QString &que, const QString &siVacia)
{
    // Tested before the error list is read, because an error alone would read as a plain failure
    // and invite a second save. `siVacia` plays no part in this case.
    if (DesenlaceUltimoGuardado(s) == DesenlaceGuardado::Incierto)
        return TextoGuardadoIncierto(s, que);
    return s.Errors().PrimeraDescripcion(siVacia);
}

QString TextoGuardadoResuelto(const GuardadoResuelto &r)
{
    const QString hora = r.hora.toString(QStringLiteral("HH:mm"));
    // Worded to fit both after "Lo que" and inside the parentheses behind a name, as in "La
    // factura 12 (se estaba guardando a las 10:05 …) se guardó".
    const QString cuando = QStringLiteral("se estaba guardando a las ") + hora
        + QStringLiteral(" cuando se perdió la conexión con el servidor de la base de datos (")
        + r.destino + QLatin1Char(')');
    const QString que = r.que.trimmed();
    // "se guardó" and "no se guardó" stand alone at the end of the first
    // sentence, whatever the name's gender or number.
    const QString sujeto = que.isEmpty()
        ? QStringLiteral("Lo que ") + cuando + QLatin1Char(',')
        : conMayuscula(que) + QStringLiteral(" (") + cuando + QLatin1Char(')');
    switch (r.desenlace) {
    case DesenlaceGuardado::Guardado:
        return sujeto
            + QStringLiteral(" se guardó: el servidor lo confirmó al volver a responder. No "
                             "hace falta guardarlo otra vez.");
    case DesenlaceGuardado::NoGuardado:
        return sujeto
            + QStringLiteral(" no se guardó: el servidor lo confirmó al volver a responder. "
                             "Vuelva a guardarlo.");
    // Leaves the switch because the texts below need the name mid-sentence, where the capitalised
    // `sujeto` would not fit.
    case DesenlaceGuardado::Incierto:
        break;
    }
    const QString nombre = que.isEmpty()
        ? QStringLiteral("lo que ") + cuando
        : que + QStringLiteral(" (") + cuando + QLatin1Char(')');
    if (r.pendiente) {
        // The program closes: nobody will ask the server again.
        return QStringLiteral("Al cerrar, todavía no se sabe si se guardó ") + nombre
            + QStringLiteral(": el servidor no respondió, y el programa ya no podrá "
                             "preguntárselo. Cuando vuelva a abrirlo, abra lo que estaba "
                             "guardando (o actualice la lista) y compruebe si ya figura antes "
                             "de guardarlo otra vez, para que no quede dos veces.");
    }
    // Here no further question is pending, so the user is sent to check now, not after reopening
    // the program.
    return QStringLiteral("No se pudo averiguar si se guardó ") + nombre
        + QStringLiteral(": el servidor ya no puede decirlo. Vuelva a abrir lo que estaba "
                         "guardando (o actualice la lista) y compruebe si ya figura antes de "
                         "guardarlo otra vez, para que no quede dos veces.");
}

} // namespace tarvisol::db
