/*
 * Builds the SELECT of a lookup on a table of the program, lets the user pick a row and hands the
 * row's key back to the caller. SubConsultaLike takes a snapshot of the settings, has
 * ArmaConsultaLike turn the table, typed text and condition into a query or a notice, then runs
 * the window and stores the pick. The column list comes from the catalogue file through
 * ObtieneColumnas, where "*" stands for no list. Typed text travels as bound values, while table,
 * columns and conditions are joined into the SQL text. The window function is shared static state,
 * so a replacement must be installed before the lookup that needs it.
 */
#include "shared/ConsultaLike.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/sistema/ArchivoEntero.h"
#include "platform/widgets/Avisos.h"
#include "platform/widgets/ClsConsultas.h"
#include "session/Configuracion.h"
#include "session/ErrorDeBase.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"

#include <cmath>

using tarvisol::db::ClsBaseDatos;

namespace tarvisol::mainwindow {

namespace {

const QString Articulos = QStringLiteral("V_MA_ARTICULOS");
const QString ArticulosStock = QStringLiteral("STK_MA_ARTICULOS");
const QString TituloAviso = QStringLiteral("Aviso al Operador");
const QString SinColumnas
    = QStringLiteral("No hay seleccionados campos personalizados para la consulta de ");

bool igual(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool esSi(const QString &valor)
{
    return igual(valor.trimmed(), QStringLiteral("SI"));
}

// The typed text goes into the patterns as typed: "%" and "_" keep their
// wildcard meaning.
QString comoEscrito(const QString &texto)
{
    return ClsBaseDatos::PatronComoEscrito(texto);
}

// Appended right after each "LIKE ?" of the queries below; the patterns bound there come from
// PatronComoEscrito, so the two have to stay in step.
const QString &Escape = ClsBaseDatos::EscapeLike;

// The first record of the catalogue whose table is one of `tablas`, with the
// name it matched.
std::optional<ModGlobal::RegistroConsulta> primerRegistro(
    const QString &ruta, const QStringList &tablas)
{
    if (tablas.size() == 1)
        return ModGlobal::BuscaRegistroConsulta(ruta, tablas.first());
    // Read as the one table's search reads it: what is no file (a pipe
    // there would hold the lookup for ever) holds no record.
    int error = 0;
    const QByteArray datos = sistema::LeeArchivo(ruta, &error);
    if (error != 0)
        return std::nullopt;
    // The file is a run of records of one fixed length. Past the end mid() gives an empty array,
    // so the test for fewer than 200 bytes ends the loop, also on a cut last record.
    for (qsizetype desde = 0;; desde += ModGlobal::LargoRegistroConsulta) {
        const QByteArray registro = datos.mid(desde, ModGlobal::LargoRegistroConsulta);
        if (registro.size() < 200)
            return std::nullopt;
        // The table name lies in bytes 100 to 199; zero and 0xFF padding is dropped before the
        // comparison, since trimmed() would not remove 0xFF.
        QByteArray tabla = registro.mid(100, 100);
        tabla.replace('\0', QByteArray());
        tabla.replace('\xff', QByteArray());
        const QString nombre = QString::fromLatin1(tabla).trimmed();
        // File order decides, not the order of `tablas`: with two names given, whichever record
        // stands first in the file is the one returned.
        for (const QString &t : tablas) {
            if (igual(nombre, t.trimmed()))
                return ModGlobal::BuscaRegistroConsulta(ruta, t);
        }
    }
}

QString limite(int n)
{
    return QStringLiteral(" LIMIT ") + QString::number(n);
}

// " AND (C)" when C is not blank.
QString yCondicion(const QString &c)
{
    // The parentheses keep an OR inside the condition together; without them "x LIKE ? AND a OR b"
    // would let rows through on b alone.
    return c.trimmed().isEmpty() ? QString() : QStringLiteral(" AND (") + c + QLatin1Char(')');
}

QString dondeCondicion(const QString &c)
{
    return c.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE (") + c + QLatin1Char(')');
}

// Built on first use, so it can be set or read at any moment of start-up. Until something is
// installed it tests false and SubConsultaLike takes the program's own window.
VentanaConsulta &ventanaInstalada()
{
    static VentanaConsulta v;
    return v;
}

// Runs the lookup in the program's shared query window. It never returns FinConsulta::Error: read
// failures are answered inside by the ErrorDeLectura handler, so the retry loop of SubConsultaLike
// makes a single pass with it.
FinConsulta ventanaDelPrograma(const ConsultaLike &c, QString &valor, QString &)
{
    ClsConsultas &consultas = ModGlobal::Consultas();
    consultas.ColumnaClave = c.columnaClave;
    const QStringList formato = c.formatoColumnas ? consultas.Columnas : QStringList();
    // Errors left on the connection by earlier work are dropped first, so that they are not taken
    // for errors of this lookup.
    if (consultas.Sesion)
        consultas.Sesion->Conexion().Errors.Clear();
    // Rows the session refuses are told by the window, under this lookup's
    // name: Retry reads them again, any other answer picks nothing.
    const auto errorDeLaVentana = consultas.ErrorDeLectura;
    consultas.ErrorDeLectura = [](ClsBaseDatos &sesion) {
        return ModGlobal::MuestraErrorDeBase(sesion, 18, QStringLiteral("SubConsultaLike"));
    };
    const bool elegido = consultas.Muestra(c.sql, c.valores, formato);
    // The window object is shared with other users, so their handler goes back before the outcome
    // is looked at, on the cancelled path too.
    consultas.ErrorDeLectura = errorDeLaVentana;
    if (!elegido)
        return FinConsulta::Cancelado;
    valor = consultas.Valor();
    return FinConsulta::Elegido;
}

} // namespace

ContextoConsultaLike ContextoConsultaLike::Actual()
{
    // The row limit and the search form are read on every lookup; the rest
    // was loaded with the configuration globals at start-up.
    ContextoConsultaLike c;
    c.filas = FilasConsulta(ModGlobal::Cfg(QStringLiteral("TopConsArt")));
    c.usaConsultaLike = esSi(ModGlobal::Cfg(QStringLiteral("UsaConsultaLIKE")));
    c.tituloClientes = ModGlobal::TituloClientes.trimmed();
    c.tituloProveedores = ModGlobal::TituloProveedores.trimmed();
    c.exigeClaveArticulos = ModGlobal::ExigeClaveConsultaArticulos;
    c.mostrarStock = ModGlobal::MostrarStockEnConsultas;
    c.rutaCatalogo = ModGlobal::Consultas().ArchivoConsultas;
    if (c.rutaCatalogo.isEmpty())
        c.rutaCatalogo = ModGlobal::RutaCatalogoConsultas();
    return c;
}

// Turns the setting into a row limit above zero; zero, negative or blank values give 1000.
// nearbyint takes ties to the even number in the default rounding mode: 2.5 gives 2, 3.5 gives 4,
// and 0.5 gives 0 and therefore 1000.
int FilasConsulta(const QString &topConsArt)
{
    const int n = static_cast<int>(std::nearbyint(ClsUtilidades::Val(topConsArt)));
    return n > 0 ? n : 1000;
}

// Turns the catalogue's "|" separated columns into a SQL list, plus the first column, which the
// queries search. For articles each "|" also brings the table name: "|IDARTICULO|PRECIO|" becomes
// "V_MA_ARTICULOS.IDARTICULO,V_MA_ARTICULOS.PRECIO", with the first one as `primera`. The names
// are qualified because the article query may join the prices table, which shares column names
// with it.
ColumnasConsulta ObtieneColumnas(const QString &tabla, const ContextoConsultaLike &ctx)
{
    ColumnasConsulta r;
    const bool stock = igual(tabla.trimmed(), ArticulosStock);
    // The stock table may do without a record of its own: the articles record then serves, though
    // its columns are still qualified with the stock table's name.
    const auto registro = stock ? primerRegistro(ctx.rutaCatalogo, { tabla, Articulos })
                                : primerRegistro(ctx.rutaCatalogo, { tabla });
    QString lista;
    if (registro) {
        QString columnas = ClsUtilidades::ValorTexto(registro->Columnas);
        const QString tablaLista = igual(tabla.trimmed(), ArticulosStock)
            ? ArticulosStock
            : (igual(tabla.trimmed(), Articulos) ? Articulos : QString());
        if (!tablaLista.isEmpty()) {
            // The last bar has to go before the replacement, which would otherwise leave a table
            // name with a dot and no column at the end, out of reach of the comma clean-up below.
            if (columnas.endsWith(QLatin1Char('|')))
                columnas.chop(1);
            lista = columnas
                        .replace(QLatin1Char('|'), QLatin1Char(',') + tablaLista + QLatin1Char('.'))
                        .trimmed();
        } else {
            lista = columnas.replace(QLatin1Char('|'), QLatin1Char(',')).trimmed();
        }
        if (lista.startsWith(QLatin1Char(',')))
            lista.remove(0, 1);
        if (lista.endsWith(QLatin1Char(',')))
            lista.chop(1);
        // Taken before the stock columns are added and before "*" is put in, so with no list it is
        // empty and callers must test it or give a default.
        r.primera = lista.section(QLatin1Char(','), 0, 0);
        // The stock columns are added just when the list was borrowed from the articles record; a
        // record of the stock table itself is used as it is written.
        if (stock && igual(registro->Tabla, Articulos) && !lista.isEmpty()) {
            lista += ctx.mostrarStock ? QStringLiteral(",Deposito,Stock,PuntoPedido")
                                      : QStringLiteral(",Deposito");
        }
    }
    // "*" is the mark for no columns configured, which ArmaConsultaLike compares against to warn
    // or to use a built-in list.
    r.columnas = lista.trimmed().isEmpty() ? QStringLiteral("*") : lista;
    return r;
}

// Chooses the query by table name, comparing without regard to case, and runs nothing itself.
// `busqueda` is also an output: it is cleared when it equals one of the titles, and an article
// search by words changes its blanks to "%". Each "?" in the SQL needs its entry in `valores`, in
// the same order.
ConsultaLike ArmaConsultaLike(const QString &tablaLlamador, QString &busqueda, int porCodigo,
    const QString &condicion, const ContextoConsultaLike &ctx)
{
    ConsultaLike q;
    const QString n = QString::number(ctx.filas);
    QString c = condicion;
    // The stock table goes through the articles branch and takes the articles' catalogue
    // condition; `tabla0` restores the real table there.
    const QString tabla
        = igual(tablaLlamador.trimmed(), ArticulosStock) ? Articulos : tablaLlamador.trimmed();

    // Text equal to the configured title counts as no search at all, so the lookup lists rows
    // without a LIKE.
    if (!ctx.tituloClientes.isEmpty() && igual(busqueda, ctx.tituloClientes))
        busqueda.clear();
    if (!ctx.tituloProveedores.isEmpty() && igual(busqueda, ctx.tituloProveedores))
        busqueda.clear();

    // The catalogue's own condition for the table comes first.
    if (const auto registro = ModGlobal::BuscaRegistroConsulta(ctx.rutaCatalogo, tabla)) {
        QString e = ClsUtilidades::QuitaCaracter(
            registro->CondicionExtra, QString(QChar(0)) + QChar(0xFF))
                        .trimmed();
        // With "A = 1" in the catalogue and "B = 2" from the caller the result is "A = 1 and B =
        // 2"; either one alone is used unchanged.
        if (c.isEmpty())
            c = e;
        else if (!e.isEmpty())
            c = e + QStringLiteral(" and ") + c;
    }

    // Decided on the untrimmed text while `t` is trimmed, so blanks alone still take the branches
    // with a LIKE.
    const bool conBusqueda = !busqueda.isEmpty();
    const QString t = busqueda.trimmed();
    const QString contiene = QLatin1Char('%') + comoEscrito(t) + QLatin1Char('%');

    // Sets the notice and leaves `mostrar` alone: branches that return right after it open no
    // window, while the customers branch, which has already called mostrar(), shows both.
    auto avisoSinColumnas = [&](const QString &nombre) {
        q.aviso = SinColumnas + nombre;
        q.botonesAviso = vb::vbCritical | vb::vbOKOnly;
    };
    auto mostrar = [&](const QString &clave) {
        q.mostrar = true;
        q.tomarResultado = true;
        q.columnaClave = clave;
    };

    if (igual(tabla, QStringLiteral("VT_CLIENTES"))
        || igual(tabla, QStringLiteral("VT_CLIENTESvs"))) {
        // Customers marked as Dada_De_Baja are left out whatever the caller's condition is, unlike
        // suppliers below, where that filter is a default.
        c = c.trimmed().isEmpty() ? QStringLiteral("Dada_De_Baja = 0")
                                  : c + QStringLiteral(" and Dada_De_Baja = 0");
        // Both customer tables share the column list of VT_CLIENTES, though the rows are read from
        // the one asked for.
        const ColumnasConsulta cols = ObtieneColumnas(QStringLiteral("VT_CLIENTES"), ctx);
        mostrar(QStringLiteral("CODIGO"));
        if (cols.columnas == QLatin1String("*")) {
            avisoSinColumnas(QStringLiteral("Clientes"));
            // Without configured columns the rows are shown just for viewing: the query ignores
            // search and condition, and SubConsultaLike drops the pick.
            q.tomarResultado = false;
            q.sql = QStringLiteral("SELECT * FROM VT_CLIENTES") + limite(ctx.filas);
            return q;
        }
        if (conBusqueda && !cols.primera.isEmpty()) {
            // The two LIKEs need their own parentheses, as AND binds tighter than OR and the
            // condition would otherwise apply to the document number alone.
            q.sql = QStringLiteral("SELECT ") + cols.columnas + QStringLiteral(" FROM ") + tabla
                + QStringLiteral(" WHERE (") + cols.primera + QStringLiteral(" LIKE ?") + Escape
                + QStringLiteral(" OR NUMERO_DOCUMENTO LIKE ?") + Escape + QLatin1Char(')')
                + yCondicion(c) + limite(ctx.filas);
            q.valores = { contiene, contiene };
        } else {
            q.sql = QStringLiteral("SELECT ") + cols.columnas + QStringLiteral(" FROM ") + tabla
                + dondeCondicion(c) + limite(ctx.filas);
        }
        return q;
    }

    if (igual(tabla, QStringLiteral("VT_PROVEEDORES"))) {
        // Just a default: any condition from the caller or the catalogue takes its place, and must
        // name Dada_De_Baja itself to filter on it.
        if (c.trimmed().isEmpty())
            c = QStringLiteral("Dada_De_Baja = 0");
        const ColumnasConsulta cols = ObtieneColumnas(tabla, ctx);
        if (cols.columnas == QLatin1String("*")) {
            avisoSinColumnas(QStringLiteral("Proveedores"));
            return q;
        }
        mostrar(QStringLiteral("CODIGO"));
        if (conBusqueda && !cols.primera.isEmpty()) {
            q.sql = QStringLiteral("SELECT ") + cols.columnas
                + QStringLiteral(" FROM VT_PROVEEDORES WHERE ") + cols.primera
                + QStringLiteral(" LIKE ?") + Escape + yCondicion(c) + limite(ctx.filas);
            q.valores = { contiene };
        } else {
            q.sql = QStringLiteral("SELECT ") + cols.columnas
                + QStringLiteral(" FROM VT_PROVEEDORES") + dondeCondicion(c) + limite(ctx.filas);
        }
        return q;
    }

    if (igual(tabla, Articulos)) {
        const QString tabla0
            = igual(tablaLlamador.trimmed(), ArticulosStock) ? ArticulosStock : Articulos;
        // Tested on the trimmed text, so blanks do not count as part of a key. No window opens,
        // and a search by code is held to the same rule.
        if (t.isEmpty() && ctx.exigeClaveArticulos) {
            q.aviso = QStringLiteral("Atención, por la gran cantidad de Artículos existentes al "
                                     "consultar se debe ingresar al menos parte de la clave...");
            q.botonesAviso = vb::vbQuestion | vb::vbOKOnly;
            return q;
        }
        const QString join = c.contains(QLatin1String("idlista"), Qt::CaseInsensitive)
            ? QStringLiteral(" LEFT OUTER JOIN V_MA_Precios ON ") + tabla0
                + QStringLiteral(".IdArticulo = V_MA_Precios.IdArticulo")
            : QString();
        ColumnasConsulta cols;
        // Fills `cols` and, when the condition names idlista, takes the price from the joined
        // V_MA_Precios instead of the article's row. It sees `c` by reference, so `c` must have
        // its final value before the call.
        auto columnasConPrecio = [&] {
            cols = ObtieneColumnas(tabla0, ctx);
            if (c.contains(QLatin1String("idlista"), Qt::CaseInsensitive)) {
                QString l = cols.columnas;
                l.replace(QStringLiteral("STK_MA_ARTICULOS.PRECIO"),
                    QStringLiteral("V_MA_PRECIOS.PRECIO"), Qt::CaseInsensitive);
                l.replace(QStringLiteral("V_MA_ARTICULOS.PRECIO"),
                    QStringLiteral("V_MA_PRECIOS.PRECIO"), Qt::CaseInsensitive);
                cols.columnas = l.trimmed();
            }
        };
        mostrar(QStringLiteral("IDARTICULO"));
        q.formatoColumnas = true;
        QString patron;
        if (conBusqueda) {
            bool formaContiene = ctx.usaConsultaLike;
            if (porCodigo != 0) {
                // A search by code drops the caller's and the catalogue's conditions and filters
                // on SUSPENDIDO alone.
                c = QStringLiteral("SUSPENDIDO = 0");
                columnasConPrecio();
                // Has to follow columnasConPrecio(), which overwrites the whole of `cols`, the
                // first column included.
                cols.primera = QStringLiteral("IdArticulo");
                patron = formaContiene ? contiene : comoEscrito(t) + QLatin1Char('%');
            } else {
                columnasConPrecio();
                if (formaContiene) {
                    // The words are found in order with anything between them.
                    const QStringList palabras = busqueda.split(QLatin1Char(' '));
                    QStringList palabrasPatron;
                    for (const QString &p : palabras)
                        palabrasPatron << comoEscrito(p);
                    // The caller gets this text back: "tubo acero" returns as "tubo%acero", while
                    // the bound pattern is "%tubo%acero%". Split first, since afterwards there are
                    // no blanks left to split on.
                    busqueda.replace(QLatin1Char(' '), QLatin1Char('%'));
                    patron = QLatin1Char('%') + palabrasPatron.join(QLatin1Char('%'))
                        + QLatin1Char('%');
                } else {
                    patron = comoEscrito(t) + QLatin1Char('%');
                }
            }
            const QString buscada
                = cols.primera.isEmpty() ? QStringLiteral("IdArticulo") : cols.primera;
            q.sql = QStringLiteral("SELECT ") + cols.columnas + QStringLiteral(" FROM ") + tabla0
                + join + QStringLiteral(" WHERE ") + buscada + QStringLiteral(" LIKE ?") + Escape
                + yCondicion(c) + limite(ctx.filas);
            q.valores = { patron };
        } else {
            columnasConPrecio();
            q.sql = QStringLiteral("SELECT ") + cols.columnas + QStringLiteral(" FROM ") + tabla0
                + join + dondeCondicion(c) + limite(ctx.filas);
        }
        return q;
    }

    if (igual(tabla, QStringLiteral("MA_DESTINATARIOS"))) {
        // Fixed widths, so that the key splits into customer, recipient and branch.
        const QString id
            = QStringLiteral("SUBSTR(COALESCE(Cliente, '') || '    ', 1, 4) || "
                             "SUBSTR(COALESCE(Codigo, '') || '                ', 1, 16) || "
                             "SUBSTR(COALESCE(Sucursal, '') || '      ', 1, 6)");
        mostrar(QStringLiteral("ID"));
        q.formatoColumnas = true;
        // Tells SubConsultaLike to cut the key at 4 and 20 characters; those cuts and the widths
        // 4, 16 and 6 above must change together. COALESCE is needed because joining a NULL would
        // make the whole key NULL.
        q.destinatario = true;
        q.sql = QStringLiteral("SELECT Nombre, Domicilio, ") + id
            + QStringLiteral(" AS Id FROM ma_destinatarios");
        if (conBusqueda) {
            q.sql += QStringLiteral(" WHERE Nombre LIKE ?") + Escape + yCondicion(c);
            q.valores = { contiene };
        } else {
            q.sql += dondeCondicion(c);
        }
        return q;
    }

    if (igual(tabla, QStringLiteral("V_MA_EMAIL"))) {
        ColumnasConsulta cols = ObtieneColumnas(QStringLiteral("V_MA_EMAIL"), ctx);
        // A missing list needs no notice here: Evento serves as both the column shown and the one
        // searched.
        if (cols.columnas == QLatin1String("*"))
            cols.columnas = QStringLiteral("Evento");
        if (cols.primera.isEmpty())
            cols.primera = QStringLiteral("Evento");
        mostrar(QStringLiteral("EVENTO"));
        if (conBusqueda) {
            q.sql = QStringLiteral("SELECT ") + cols.columnas
                + QStringLiteral(" FROM V_MA_EMAIL WHERE ") + cols.primera
                + QStringLiteral(" LIKE ?") + Escape + yCondicion(c) + limite(ctx.filas);
            q.valores = { contiene };
        } else {
            q.sql = QStringLiteral("SELECT ") + cols.columnas + QStringLiteral(" FROM V_MA_EMAIL")
                + dondeCondicion(c) + limite(ctx.filas);
        }
        return q;
    }

    // Contacts, accounts, streets, localities and any other table of the catalogue.
    if (!ClsBaseDatos::EsIdentificador(tabla)) {
        avisoSinColumnas(tabla);
        return q;
    }
    ColumnasConsulta cols = ObtieneColumnas(tabla, ctx);
    // Stays empty for a catalogue table not named below, so such a lookup passes no key column
    // name to the window.
    QString clave;
    if (igual(tabla, QStringLiteral("MA_CONTACTOS"))) {
        if (cols.columnas == QLatin1String("*")) {
            avisoSinColumnas(QStringLiteral("Contactos"));
            return q;
        }
        clave = QStringLiteral("Nombre_Y_Apellido");
    } else if (igual(tabla, QStringLiteral("MA_CUENTAS"))) {
        if (cols.columnas == QLatin1String("*")) {
            avisoSinColumnas(QStringLiteral("Cuentas"));
            return q;
        }
        clave = QStringLiteral("CODIGO");
    } else if (igual(tabla, QStringLiteral("VT_MAPINFO_CALLES"))) {
        // Streets and localities have built-in columns, so they work without a catalogue list,
        // whereas contacts, accounts and other tables stop with a notice.
        if (cols.primera.isEmpty())
            cols.primera = QStringLiteral("STREET");
        if (cols.columnas == QLatin1String("*"))
            cols.columnas = QStringLiteral("STREET");
        clave = QStringLiteral("STREET");
    } else if (igual(tabla, QStringLiteral("MAPINFO_LOCALIDADES"))) {
        if (cols.primera.isEmpty())
            cols.primera = QStringLiteral("LOCALIDAD");
        if (cols.columnas == QLatin1String("*"))
            cols.columnas = QStringLiteral("LOCALIDAD,PARTIDO,Cod_postal");
        clave = QStringLiteral("LOCALIDAD");
    } else if (cols.columnas == QLatin1String("*")) {
        avisoSinColumnas(tabla);
        return q;
    }
    mostrar(clave);
    if (conBusqueda && !cols.primera.isEmpty()) {
        q.sql = QStringLiteral("SELECT ") + cols.columnas + QStringLiteral(" FROM ") + tabla
            + QStringLiteral(" WHERE ") + cols.primera + QStringLiteral(" LIKE ?") + Escape
            + yCondicion(c) + limite(ctx.filas);
        q.valores = { contiene };
    } else {
        q.sql = QStringLiteral("SELECT ") + cols.columnas + QStringLiteral(" FROM ") + tabla
            + dondeCondicion(c) + limite(ctx.filas);
    }
    return q;
}

// Replaces the window for all later lookups; passing an empty function brings the program's own
// window back.
void InstalaVentanaConsulta(VentanaConsulta ventana)
{
    ventanaInstalada() = std::move(ventana);
}

} // namespace tarvisol::mainwindow

namespace ModGlobal {

using namespace tarvisol;
using namespace tarvisol::mainwindow;

// Works for any catalogue table and reads the settings anew at each call. The last argument is
// ignored.
void ObtieneColumnasArticulos(const QString &Tabla, QString &Columnas, QString &PrimeraColumna, int)
{
    const ColumnasConsulta c = ObtieneColumnas(Tabla, ContextoConsultaLike::Actual());
    Columnas = c.columnas;
    PrimeraColumna = c.primera;
}

// Runs a whole lookup. The result arguments change just when a row is picked and may be taken; on
// a cancel, an error not retried or a notice without window they keep their values. `Busqueda` may
// have been rewritten by ArmaConsultaLike even then.
void SubConsultaLike(QString &Tabla, QString &Busqueda, QString &Resultado, int, int PorCodigo,
    const QString &Condicion, QString &SucursalDestinatario, QString &OtroDestinatario,
    QString &ClienteDestinatario)
{
    const ConsultaLike q
        = ArmaConsultaLike(Tabla, Busqueda, PorCodigo, Condicion, ContextoConsultaLike::Actual());
    if (!q.aviso.isEmpty())
        MsgBox(q.aviso, q.botonesAviso, QStringLiteral("Aviso al Operador"));
    if (!q.mostrar)
        return;

    const VentanaConsulta &instalada = ventanaInstalada();
    QString valor;
    FinConsulta fin;
    // Retry opens the window again with the same query. `valor` is cleared on each pass, so
    // nothing from a failed attempt reaches the result.
    for (;;) {
        QString error;
        valor.clear();
        fin = instalada ? instalada(q, valor, error) : ventanaDelPrograma(q, valor, error);
        if (fin != FinConsulta::Error)
            break;
        const int respuesta = MuestraError(
            { 5, error, QStringLiteral("SubConsultaLike") }, 18, QStringLiteral("SubConsultaLike"));
        if (respuesta != vb::vbRetry)
            return;
    }
    if (fin != FinConsulta::Elegido || !q.tomarResultado)
        return;

    const QString k = valor.trimmed();
    if (q.destinatario) {
        if (!k.isEmpty()) {
            // Cut from the untrimmed value, because trimming would shift the positions when the
            // customer is blank. Customer "12", recipient "7" and branch "3" come as "12" padded
            // to 4, "7" padded to 16 and "3" padded to 6, and are read from positions 0, 4 and 20.
            ClienteDestinatario = valor.mid(0, 4).trimmed();
            Resultado = valor.mid(4, 16).trimmed();
            SucursalDestinatario = valor.mid(20, 6).trimmed();
            OtroDestinatario.clear();
        }
        return;
    }
    // Unlike a recipient's, a blank key is stored here and so empties the caller's result.
    Resultado = k;
}

} // namespace ModGlobal
