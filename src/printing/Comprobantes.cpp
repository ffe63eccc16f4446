/*
 * Prints one voucher: works out which report form, selection formula, company texts, printer,
 * copies and destination apply, then runs the form through the shared report runner or hands the
 * voucher to the kitchen printer module. Both public printing functions at the end build a
 * temporary Impresion and call imprime, which classifies the voucher, gathers formulas, reads the
 * printer settings, lets seleccion pick formula and forms, and then prints copy by copy.
 * Accounting vouchers branch off early and print their ledger entries instead. Reads go through
 * the main session, whose error list is shared, so the helpers clear it around their reads. Read
 * and run failures mostly end in an error dialog whose answer (Retry, Ignore, Abort) steers the
 * control flow. Several arguments are references, so the choices made here reach the caller.
 */
#include "printing/Comprobantes.h"

#include "printing/printdata/AuxiliarComprobantes.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/core/ErrObject.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/reports/ClsReportes.h"
#include "platform/widgets/Avisos.h"
#include "printing/Comanderas.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/ErrorDeBase.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"

#include <QDir>
#include <QFileInfo>
#include <QtMath>

#include <functional>

using tarvisol::ClsInfoSistema::NombreMaquina;
using tarvisol::ClsInfoSistema::UsuarioWindows;
namespace vb = tarvisol::vb;
namespace ClsUtilidades = tarvisol::ClsUtilidades;
using tarvisol::ClsReportes;
using tarvisol::db::ClsBaseDatos;
using tarvisol::db::Recordset;

namespace {

// Letter case is ignored but blanks count: "fc" equals "FC", while "FC " does not. Callers trim
// first where stored padding may occur.
bool igual(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Compares with `igual`, so the same rule on blanks holds for each word of the list.
bool unoDe(const QString &valor, std::initializer_list<const char *> lista)
{
    for (const char *x : lista) {
        if (igual(valor, x))
            return true;
    }
    return false;
}

// Opens a read of the main session; a failure goes to the error dialog under
// `rutina`, whose Retry reads again. Any other answer gives a closed set;
// Abort also sets `abandona`, for a caller that then leaves with what it has.
Recordset lee(const QString &sql, const QVariantList &valores, const char *rutina,
    bool *abandona = nullptr)
{
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    for (;;) {
        // The error list belongs to the session, so it is emptied first; otherwise the number read
        // below could come from an earlier statement.
        base.Errors().Clear();
        Recordset rs = base.AbrirRecordset(sql, valores);
        if (rs.Abierto())
            return rs;
        tarvisol::ErrObject e;
        e.Number = base.Errors().PrimerNumero();
        e.Description = base.Errors().PrimeraDescripcion(QStringLiteral("Error de lectura"));
        base.Errors().Clear();
        // A failure without a number is shown as 1, so that the dialog does not receive 0 as an
        // error number.
        if (e.Number == 0)
            e.Number = 1;
        const int respuesta = ModGlobal::MuestraError(e, 18, QLatin1String(rutina));
        if (respuesta == tarvisol::AccionError::Reintentar)
            continue;
        // Written only when a read has failed. A successful read leaves it untouched, so callers
        // must set it to false before the first call.
        if (abandona)
            *abandona = respuesta == tarvisol::AccionError::Salir;
        return Recordset();
    }
}

// A stored copies or lines count: its number, read as a typed one is,
// rounded to a whole one halves away from zero; 0 for a blank; none when it
// is no number or falls outside `minimo` to 32767.
std::optional<int> enteroDeImpresion(const QString &texto, int minimo)
{
    // The blank test comes before the range test, so a blank gives 0 whatever `minimo` is.
    if (texto.trimmed().isEmpty())
        return 0;
    const std::optional<QString> decimal = ModGlobal::LeeDecimalTecleado(texto);
    if (!decimal)
        return std::nullopt;
    bool cabe = false;
    // Rounding comes before the range check: "2,5" or "2.5", if accepted as a typed decimal,
    // becomes 3, and 32767 and a half becomes 32768 and is refused below.
    const int n = ModGlobal::RedondeaTextoDecimal(*decimal, 0).toInt(&cabe);
    if (!cabe || n < minimo || n > 32767)
        return std::nullopt;
    return n;
}

// Tells in the error dialog, under `rutina`, that a stored count (`que`,
// the setting that holds it) is no number from `minimo` to 32767; the
// operator's answer.
int cantidadRechazada(const QString &que, const QString &texto, int minimo, const char *rutina)
{
    tarvisol::ErrObject e;
    // 6 goes with a text that reads as a number but lies outside the range, 13 with a text that is
    // no number.
    e.Number = ModGlobal::LeeDecimalTecleado(texto) ? 6 : 13;
    e.Description = QStringLiteral("La cantidad de %1, «%2», no es un número de %3 a 32767")
                        .arg(que, texto.trimmed(), QString::number(minimo));
    return ModGlobal::MuestraError(e, 18, QLatin1String(rutina));
}

// Ends in a separator, so callers append the file name directly.
QString carpetaPrograma()
{
    return ClsUtilidades::AgregaBarra(ModGlobal::CarpetaPrograma);
}

// A path as written on the forms' home system, with backslashes.
QString ruta(const QString &texto)
{
    QString r = texto;
    return r.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The name is resolved first, so a file that differs from the request in letter case still counts
// as present. A folder of that name does not.
bool existeEnCarpeta(const QString &archivo)
{
    return QFileInfo(tarvisol::impresion::ResuelveMayusculas(archivo)).isFile();
}

// Runs `lee`, a read of the main session that leaves its failure in the
// session's errors. A failure goes to the error dialog under `rutina`, whose
// Retry reads again; true goes on (with the value read, or after Ignore
// with none); false for any other answer, whose caller leaves.
bool leeValor(const char *rutina, const std::function<void()> &lee)
{
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    // An answer of 0 means the read succeeded. The errors list, not a return value of `lee`,
    // decides success, so the lambda must leave its failure there.
    const int respuesta = ModGlobal::ReintentaLectura(
        base,
        [&] {
            lee();
            return base.Errors().isEmpty();
        },
        18, QLatin1String(rutina));
    // Emptied whatever the answer, so that a failure the operator chose to ignore is not taken for
    // one of the next read.
    base.Errors().Clear();
    return respuesta == 0 || respuesta == tarvisol::AccionError::Continuar;
}

// The form check reports nothing but a missing form: a failed read of the
// type's system is taken as none, and goes to the error log.
QString sistemaDelTipo(const QString &codigo)
{
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    // A leftover error would be logged below as a failure of this lookup.
    base.Errors().Clear();
    const QString sistema = base.BuscaValor(
        QStringLiteral("V_TA_CPTE"), codigo, QStringLiteral("SISTEMA"), QStringLiteral("CODIGO"));
    if (!base.Errors().isEmpty()) {
        ModGlobal::AnotaLog(QStringLiteral("VerificaReporte"), base.Errors().PrimeraDescripcion());
        base.Errors().Clear();
    }
    return sistema;
}

// Whether the voucher is an electronic one; false with `sigue` false when
// its read failed and the error dialog was answered other than Retry or
// Ignore.
bool esElectronico(const QString &tc, const QString &idComprobante, const char *rutina, bool &sigue)
{
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    bool electronico = false;
    sigue = leeValor(rutina, [&] {
        // The number goes into the extra condition as text, hence ValorSQL to turn it into a
        // literal; the type travels as the key value.
        electronico = base.ExisteRegistro(QStringLiteral("V_MV_CPTE_ELECTRONICOS"), tc,
            QStringLiteral("TC"), QStringLiteral("IDCOMPROBANTE = ") + base.ValorSQL(idComprobante));
    });
    return electronico;
}

// Fills the main form from Archivo and, when the caller wants them, slots 1 to 4 from the four
// columns. An empty column either repeats the slot before it (`repiteVacias`) or falls back to the
// form named after `nombre`. With repetition on, Archivo2 empty, Archivo3 "B" and Archivo4 empty
// give slot 2 the form of slot 1, and slots 3 and 4 the form of B.
void filaReportes(const Recordset &rs, const QString &nombre, QString &resultado,
    ModGlobal::ArchivosCopias *archivos, bool repiteVacias)
{
    resultado = ModGlobal::VerificaReporte(rs.Texto(QStringLiteral("Archivo")), nombre);
    if (!archivos)
        return;
    (*archivos)[1] = ModGlobal::VerificaReporte(rs.Texto(QStringLiteral("Archivo")), nombre);
    // Index k - 2 maps slot 2 to Archivo2 and slot 4 to Archivo4. The slots must be filled in
    // rising order, as a repeated one copies its predecessor.
    const char *columnas[] = { "Archivo2", "Archivo3", "Archivo4" };
    for (int k = 2; k <= 4; ++k) {
        const QString valor = rs.Texto(QLatin1String(columnas[k - 2]));
        if (repiteVacias && valor.isEmpty())
            (*archivos)[k] = (*archivos)[k - 1];
        else
            (*archivos)[k] = ModGlobal::VerificaReporte(valor, nombre);
    }
}

} // namespace

namespace tarvisol::impresion {

// Finds a file whose stored name differs in letter case, for file systems that tell cases apart.
// An exact match wins; otherwise the folder's files are compared ignoring case, so "FC-A.RPT"
// finds "fc-a.rpt". Only the last part of the path is matched this way: the folder must already be
// written correctly. Without a match the path comes back with forward slashes, so callers still
// have to test that the file exists.
QString ResuelveMayusculas(const QString &camino)
{
    const QString r = ruta(camino);
    const QFileInfo f(r);
    if (f.exists() || f.fileName().isEmpty())
        return r;
    const QDir carpeta = f.absoluteDir();
    for (const QString &n : carpeta.entryList(QDir::Files)) {
        if (n.compare(f.fileName(), Qt::CaseInsensitive) == 0)
            return carpeta.filePath(n);
    }
    return r;
}

} // namespace tarvisol::impresion

namespace ModGlobal {

// Workstation key in the form machine|user. It is the prefix of the names in TA_REPORTES and the
// USUARIO value in TA_CONFIG_IMP_CPTE, so a change of format would orphan the rows stored there.
QString TextoPuesto()
{
    return NombreMaquina() + QLatin1Char('|') + UsuarioWindows();
}

// Turns a configured form, or an empty one, into a full path. An empty value is searched by steps:
// the file named after `Nombre`, the file of its type alone, and the common purchases form when
// the type belongs to "Compras". Whatever results gets folder and extension if it lacks the
// extension, and a missing file is announced and replaced by the form called `Nombre` in the
// program folder.
QString VerificaReporte(const QString &ArchivoReporte, const QString &Nombre)
{
    const QString carpeta = carpetaPrograma();
    QString valor = ArchivoReporte;
    if (valor.isEmpty()) {
        valor = carpeta + Nombre + QStringLiteral(".rpt");
        if (!existeEnCarpeta(valor)) {
            const int n = Nombre.size();
            int largoTipo = 0;
            // Accepts a type of two to four characters, a hyphen and a single letter. "FC-A" has 4
            // characters with the hyphen at index 2, so the type is "FC" and FC.RPT is tried;
            // "NCFP-A" has 6, which gives NCFP.RPT.
            if (n == 4 && Nombre.at(2) == QLatin1Char('-'))
                largoTipo = 2;
            else if (n == 5 && Nombre.at(3) == QLatin1Char('-'))
                largoTipo = 3;
            else if (n == 6 && Nombre.at(4) == QLatin1Char('-'))
                largoTipo = 4;
            if (largoTipo > 0) {
                valor = carpeta + Nombre.left(largoTipo) + QStringLiteral(".RPT");
                if (!existeEnCarpeta(valor))
                    valor.clear();
            } else {
                // Without that shape the whole name is looked up as a type code.
                valor = igual(sistemaDelTipo(Nombre), "Compras")
                    ? carpeta + QStringLiteral("CpteCompras.RPT")
                    : QString();
            }
        }
        // Reached with an empty value when the type's own form is absent too. For "NCC-A" the
        // lookup is made with "NCC", the part before the hyphen.
        if (valor.isEmpty()) {
            const int guion = Nombre.indexOf(QLatin1Char('-'));
            const QString tipo = guion < 0 ? Nombre : Nombre.left(guion);
            if (igual(sistemaDelTipo(tipo), "Compras"))
                valor = carpeta + QStringLiteral("CpteCompras.RPT");
        }
    }
    // A value that already ends in .rpt, in either case, is kept as a path. Anything else is taken
    // as a bare name in the program folder: "Factura" becomes that folder plus Factura.rpt.
    if (!valor.trimmed().endsWith(QLatin1String(".RPT"), Qt::CaseInsensitive))
        valor = carpeta + valor + QStringLiteral(".rpt");
    valor = tarvisol::impresion::ResuelveMayusculas(valor);
    if (!ExisteArchivo(valor)) {
        tarvisol::MsgBox(QStringLiteral("No se encuentra el Archivo ") + valor + QStringLiteral(" (")
                + Nombre + QStringLiteral(")")
                + QStringLiteral(" por favor verifique la configuración de Reportes\r\n")
                + QStringLiteral(" Se tomara en su lugar el formulario ") + carpeta + Nombre
                + QStringLiteral(".rpt"),
            vb::vbCritical | vb::vbOKOnly, QStringLiteral("Aviso al Operador"));
        // The substitute is not tested here, so the returned path may name a file that does not
        // exist. imprimeForma checks the form it receives before running it.
        valor = tarvisol::impresion::ResuelveMayusculas(carpeta + Nombre + QStringLiteral(".rpt"));
    }
    return valor;
}

// Searches TA_REPORTES from the most specific row to the most general: the workstation's row, the
// row of the plain name, the payment rows for "LiqOpg", and finally the default form by name. An
// electronic voucher then overrides the result with a form from the electronic folder, if one is
// configured. `Archivos` is optional and receives the forms of copies 1 to 4.
QString NombreReporte(const QString &Nombre, const QString &Usuario, ArchivosCopias *Archivos,
    const QString &IdComprobante)
{
    // A name without a hyphen leaves the type empty for the electronic check, unlike
    // VerificaReporte, which takes the whole name as the type.
    const int guion = Nombre.indexOf(QLatin1Char('-'));
    const QString tipo = guion < 0 ? QString() : Nombre.left(guion);
    QString resultado;
    // Abort in the error dialog leaves with the forms found so far.
    bool sigue = true;
    const bool electronico = esElectronico(tipo, IdComprobante.trimmed(), "NombreReporte$", sigue);
    if (!sigue)
        return resultado;
    // A blank user asks for the workstation's row, keyed for instance machine|user|FC-A. With a
    // user given, the key is the plain name: the user's text itself takes no part in it.
    const QString clave = Usuario.trimmed().isEmpty()
        ? TextoPuesto() + QLatin1Char('|') + Nombre
        : Nombre;
    // Ordered by ID, so that when a name is stored more than once the row with the lowest ID is
    // the one read.
    static const QString consulta = QStringLiteral("SELECT * FROM TA_REPORTES WHERE NOMBRE = ? ORDER BY ID");
    bool abandona = false;
    Recordset rs = lee(consulta, { clave.trimmed() }, "NombreReporte$", &abandona);
    if (abandona)
        return resultado;
    if (!rs.Eof()) {
        // In a workstation row an empty copy column means the default form by name; in the general
        // row below it means the same form as the previous copy.
        filaReportes(rs, Nombre, resultado, Archivos, false);
    } else {
        rs = lee(consulta, { Nombre.trimmed() }, "NombreReporte$", &abandona);
        if (abandona)
            return resultado;
        if (!rs.Eof()) {
            filaReportes(rs, Nombre, resultado, Archivos, true);
        } else {
            bool hallado = false;
            // seleccion asks for this name when printing payments. Case is ignored, so its
            // "LiqOPG" matches. Without a row of its own, the first row of OPG-X or PG-X serves.
            if (igual(Nombre, "LiqOpg")) {
                rs = lee(QStringLiteral("SELECT * FROM TA_REPORTES WHERE NOMBRE = 'OPG-X' OR NOMBRE = "
                                        "'PG-X' ORDER BY ID"),
                    {}, "NombreReporte$", &abandona);
                if (abandona)
                    return resultado;
                if (!rs.Eof()) {
                    filaReportes(rs, Nombre, resultado, Archivos, false);
                    hallado = true;
                }
            }
            // No row at all: an empty file name sends VerificaReporte through its search by name,
            // for the main form and for each copy.
            if (!hallado) {
                resultado = VerificaReporte(QString(), Nombre);
                if (Archivos) {
                    for (int k = 1; k <= 4; ++k)
                        (*Archivos)[k] = VerificaReporte(QString(), Nombre);
                }
            }
        }
    }
    // Comes after the table lookup because it replaces that result. Without a configured folder
    // the form found above stays.
    if (electronico) {
        QString carpeta;
        const QString numero = IdComprobante.trimmed();
        if (!numero.isEmpty()) {
            // The point of sale is the first four characters of the number: "000100001234A" asks
            // for "0001".
            const Recordset pdv = lee(QStringLiteral("SELECT * FROM V_TA_UNIDADNEGOCIO WHERE LTRIM(PDV) = ?"),
                { numero.left(4).trimmed() }, "NombreReporte$", &abandona);
            if (abandona)
                return resultado;
            if (!pdv.Eof()) {
                const QString usa = pdv.Texto(QStringLiteral("usaefc")).trimmed();
                const QString r = pdv.Texto(QStringLiteral("ruta_reporte")).trimmed();
                // The flag may be stored as 1 or as the word true. The point of sale's folder
                // counts only with the flag on and a path present; otherwise the general setting
                // is tried.
                if ((usa == QLatin1String("1") || igual(usa, "true")) && !r.isEmpty())
                    carpeta = r;
            }
        }
        if (carpeta.isEmpty()) {
            const QString cfg = Cfg(QStringLiteral("RUTA_FORMULARIOS_EFACTURA")).trimmed();
            if (!cfg.isEmpty())
                carpeta = cfg;
        }
        if (!carpeta.isEmpty()) {
            // Electronic forms carry an "e" before the name: "FC-A" becomes eFC-A.RPT in that
            // folder. If it is missing, VerificaReporte tells the operator and falls back to the
            // plain FC-A.rpt of the program folder.
            resultado = VerificaReporte(ClsUtilidades::AgregaBarra(ruta(carpeta)) + QLatin1Char('e')
                    + Nombre + QStringLiteral(".RPT"),
                Nombre);
            if (Archivos) {
                // An electronic voucher uses one form for every copy; the copies differ by the
                // label that imprimeForma passes.
                for (int k = 1; k <= 4; ++k)
                    (*Archivos)[k] = resultado;
            }
        }
    }
    return resultado;
}

// Reads the settings for a type and letter: first the row of the workstation, or of the given
// user, then the one without a user. The outputs are written one after another, so leaving halfway
// can leave the printer updated and the counts as the caller had them.
void ObtieneImpresoraComprobante(const QString &TC, const QString &Letra, QString &Impresora,
    int &CantCopias, int &CantLineas, QString &DestinoDefault, const QString &Usuario)
{
    const QString puesto = Usuario.trimmed().isEmpty() ? TextoPuesto() : Usuario;
    // Abort in the error dialog leaves the outputs as they stand; Retry
    // reads the settings again, so a value mended meanwhile is taken.
    for (;;) {
        bool abandona = false;
        Recordset rs = lee(QStringLiteral("SELECT * FROM TA_CONFIG_IMP_CPTE WHERE TC = ? AND "
                                          "LETRA = ? AND USUARIO = ? ORDER BY ID"),
            { TC, Letra, puesto }, "ObtieneImpresoraComprobante", &abandona);
        if (abandona)
            return;
        if (rs.Eof()) {
            // A row whose USUARIO is NULL is the general setting and is asked for only when there
            // is no specific one.
            rs = lee(QStringLiteral("SELECT * FROM TA_CONFIG_IMP_CPTE WHERE TC = ? AND LETRA = ? "
                                    "AND USUARIO IS NULL ORDER BY ID"),
                { TC, Letra }, "ObtieneImpresoraComprobante", &abandona);
            if (abandona)
                return;
        }
        // Nothing configured: no printer and 0 copies, which imprime later raises to 1. The line
        // count and the default destination keep the caller's values.
        if (rs.Eof()) {
            Impresora = QStringLiteral(" ").trimmed();
            CantCopias = 0;
            return;
        }
        Impresora = rs.Texto(QStringLiteral("Impresora")).trimmed();
        // A count that is no number or beyond its range goes to the error
        // dialog; Ignore leaves the caller's value (no copies configured
        // prints one), never a number that was not stored.
        bool otraVez = false;
        // Returns true to go on, either with the count stored in `salida` or, after Ignore, with
        // `salida` untouched. False means leave, or start over when `otraVez` is set.
        const auto entero = [&](const char *columna, const char *que, int minimo, int &salida) {
            const QString texto = rs.Texto(QLatin1String(columna));
            const std::optional<int> n = enteroDeImpresion(texto, minimo);
            if (n) {
                salida = *n;
                return true;
            }
            const int respuesta = cantidadRechazada(
                QStringLiteral("%1 configurada para %2 letra %3")
                    .arg(QString::fromUtf8(que), TC.trimmed(), Letra.trimmed()),
                texto, minimo, "ObtieneImpresoraComprobante");
            otraVez = respuesta == tarvisol::AccionError::Reintentar;
            return respuesta == tarvisol::AccionError::Continuar;
        };
        if (!entero("CantCopias", "copias", 0, CantCopias)) {
            if (otraVez)
                continue;
            return;
        }
        // Its lower limit admits negative values, unlike the copies.
        if (!entero("CantLineas", "líneas", -32768, CantLineas)) {
            if (otraVez)
                continue;
            return;
        }
        DestinoDefault = rs.Texto(QStringLiteral("DestinoDefault")).trimmed();
        return;
    }
}

// Builds the recipients as one text separated by semicolons, from the account's contacts that
// accept this kind of voucher. If no contact qualifies, the address stored with the account itself
// is used.
QString ObtieneEmailDestinatarios(const QString &TC, const QString &Cuenta)
{
    QString lista;
    // An address of blanks is none, as an empty one.
    const Recordset rs = lee(QStringLiteral("SELECT * FROM MA_CONTACTOS WHERE CuentaRel = ? AND "
                                            "eMail IS NOT NULL AND TRIM(eMail) <> '' ORDER BY ID"),
        { Cuenta }, "ObtieneEmailDestinatarios");
    // For these types a contact must be marked MAILPGCB. OT and OC have marks of their own, and
    // for other types each contact with an address is taken.
    const bool pagos = unoDe(TC, { "PG", "OPG", "PGFP", "CB", "CBFP", "CBCT" });
    for (int i = 0; i < rs.Filas().size(); ++i) {
        Recordset fila = rs;
        // Positions count from 1, the loop from 0. The row is read through a copy because `rs` is
        // const.
        fila.setAbsolutePosition(i + 1);
        auto marcado = [&](const char *campo) { return fila.Entero(QLatin1String(campo)) != 0; };
        bool toma = true;
        if (pagos)
            toma = marcado("MAILPGCB");
        else if (igual(TC, "OT"))
            toma = marcado("MAILOT");
        else if (igual(TC, "OC"))
            toma = marcado("MAILOC");
        if (toma)
            lista += fila.Texto(QStringLiteral("eMail")) + QLatin1Char(';');
    }
    // Also reached when contacts exist but none bears the mark, so an unmarked contact does not
    // block the account's address.
    if (lista.trimmed().isEmpty()) {
        leeValor("ObtieneEmailDestinatarios", [&] {
            lista = BaseDatos().BuscaValor(QStringLiteral("MA_CUENTASADIC"), Cuenta,
                QStringLiteral("mail"), QStringLiteral("CODIGO"));
        });
    }
    // Each contact adds a closing semicolon; only the last is dropped, so "x;y;" becomes "x;y".
    if (!lista.trimmed().isEmpty() && lista.trimmed().endsWith(QLatin1Char(';')))
        lista = lista.trimmed().chopped(1);
    return lista;
}

// Prints on screen each ledger entry that belongs to a voucher. One voucher can have several
// entries, told apart by entry number, operative month and period; each gets a run of
// ast::ImprimeAsiento.
void ImprimeAsientoComprobante(const QString &TC, const QString &SucNroLetra,
    const QString &Fecha, bool ConCentroCosto)
{
    // The voucher key has fixed positions: four characters of branch, eight of number, one of
    // letter. "000100001234A" splits into 0001, 00001234 and A.
    const QString sucursal = SucNroLetra.mid(0, 4);
    const QString numero = SucNroLetra.mid(4, 8);
    const QString letra = SucNroLetra.mid(12, 1);
    // The voucher date as the user's text ("dd/mm/yyyy") or the stored one
    // (ISO); the entries of that whole day.
    QDate dia = QDate::fromString(Fecha.trimmed().left(10), QStringLiteral("dd/MM/yyyy"));
    // Only the first ten characters are parsed, so a time after the date does no harm. The order
    // matters little: a text in one format does not parse in the other.
    if (!dia.isValid())
        dia = QDate::fromString(Fecha.trimmed().left(10), Qt::ISODate);
    // Without a valid date the day's range cannot be built, and the call ends without printing or
    // notice.
    if (!dia.isValid())
        return;
    // An entry the report engine refuses goes to voucher printing's error
    // dialog, as a failure of the whole printout of the entries: Retry prints
    // them again from the first, any other answer ends the printout.
    for (;;) {
        // The range runs from midnight up to, but not including, the next midnight, so entries
        // stored with a time are found. GROUP BY reduces the lines of an entry to one row; without
        // it the entry would be printed once for each line.
        const Recordset rs = lee(QStringLiteral("SELECT TC, SUCURSAL, NUMERO, LETRA, \"numero asiento\", "
                                                "Mes_Operativo, PERIODO FROM MV_ASIENTOS WHERE TC = ? AND "
                                                "SUCURSAL = ? AND NUMERO = ? AND LETRA = ? AND FECHA >= ? AND "
                                                "FECHA < ? GROUP BY TC, SUCURSAL, NUMERO, LETRA, "
                                                "\"numero asiento\", Mes_Operativo, PERIODO"),
            { TC, sucursal, numero, letra, QDateTime(dia, QTime(0, 0)),
                QDateTime(dia.addDays(1), QTime(0, 0)) },
            "ImprimirComprobante");
        bool otraVez = false;
        for (int i = 0; i < rs.Filas().size() && !otraVez; ++i) {
            Recordset fila = rs;
            fila.setAbsolutePosition(i + 1);
            QString error;
            if (ast::ImprimeAsiento(TC, sucursal, numero, letra,
                    fila.Texto(QStringLiteral("Mes_Operativo")),
                    fila.Texto(QStringLiteral("numero asiento")),
                    fila.Texto(QStringLiteral("PERIODO")), ConCentroCosto, true, &error))
                continue;
            tarvisol::ErrObject e;
            e.Number = 1;
            e.Description = error.isEmpty() ? QStringLiteral("Error desconocido") : error;
            if (MuestraError(e, 18, QStringLiteral("ImprimirComprobante"))
                != tarvisol::AccionError::Reintentar)
                return;
            // Ends the row loop; the outer loop then reads the entries again and starts from the
            // first, so entries already shown are shown once more.
            otraVez = true;
        }
        if (!otraVez)
            return;
    }
}

} // namespace ModGlobal

namespace ast {

// Prints one ledger entry with its own form and selection formula on the runner shared with
// voucher printing. The runner's destination is changed and left so, while its prepared parameters
// are put back. `error` may be null and is written only on failure.
bool ImprimeAsiento(const QString &TC, const QString &Sucursal, const QString &Numero,
    const QString &Letra, const QString &MesOperativo, const QString &NumeroAsiento,
    const QString &Periodo, bool ConCentroCosto, bool Pantalla, QString *error)
{
    ClsReportes &reportes = ModGlobal::Reportes();
    reportes.Destino = Pantalla ? ClsReportes::DestinoPantalla : ClsReportes::DestinoImpresora;
    // An empty file name makes VerificaReporte look for this name in the program folder, without
    // consulting TA_REPORTES.
    const QString nombre = ConCentroCosto ? QStringLiteral("AsientoCCosto") : QStringLiteral("Asientos");
    auto texto = [](const QString &v) { return ClsReportes::TextoFormula(v); };
    // An entry kept without its period is found by the rest of its key.
    QString formula;
    if (!Periodo.trimmed().isEmpty())
        formula = QStringLiteral("{MV_ASIENTOS.PERIODO} = ") + texto(Periodo) + QStringLiteral(" AND ");
    // Text fields go through TextoFormula as quoted literals. Month and entry number are numeric
    // in the report, so they are written bare; a text that is no number becomes 0.
    formula += QStringLiteral("{MV_ASIENTOS.TC} = ") + texto(TC.trimmed())
        + QStringLiteral(" AND {MV_ASIENTOS.SUCURSAL} = ") + texto(Sucursal.trimmed())
        + QStringLiteral(" AND {MV_ASIENTOS.NUMERO} = ") + texto(Numero.trimmed())
        + QStringLiteral(" AND {MV_ASIENTOS.LETRA} = ") + texto(Letra.trimmed())
        + QStringLiteral(" AND {MV_ASIENTOS.MES_OPERATIVO} = ") + QString::number(MesOperativo.trimmed().toLongLong())
        + QStringLiteral(" AND {MV_ASIENTOS.NUMEROASIENTO} = ") + QString::number(NumeroAsiento.trimmed().toLongLong());
    // The runner reads through the open session: no connection text, so no
    // credentials, travel with the request. The voucher's prepared formulas
    // are not the entry's.
    const QStringList previos = reportes.Parametros();
    // Emptied for this run and restored right after it, before the result is examined, so a failed
    // run gives the voucher's formulas back as well.
    reportes.PreparaParametros({});
    const tarvisol::ResultadoReporte r = reportes.Ejecuta(ModGlobal::VerificaReporte(QString(), nombre),
        { QString() }, formula, QString(),
        { QStringLiteral("EMPRESA = ") + texto(ModGlobal::Cfg(QStringLiteral("NOMBRE"))),
            QStringLiteral("ENQUEMONEDA = '1'") },
        ConCentroCosto ? QStringLiteral("AsientoSueldosCC") : QString());
    reportes.PreparaParametros(previos);
    reportes.Modo = 10;
    if (!r.ok && error)
        *error = r.descripcion;
    return r.ok;
}

} // namespace ast

namespace {

// One voucher printout; `cliente` is the customer variant.
class Impresion
{
public:
    // Texts are copied, but order, formula, destination, flags and the remaining arguments are
    // held as references. Changes such as a resolved Destino or EsContable therefore reach the
    // caller, and the object must not outlive those variables; both public functions use it as a
    // temporary.
    Impresion(bool cliente, const QString &TC, const QString &SucNroLetra,
        const QString &IdComplemento, QString NomRept, QStringList &MOrden, QString &mFormula,
        QStringList &OTROSParametros, int &Destino, bool &NoFiltraCpte, QString &Fecha,
        QString &Formulario, bool &EsContable, bool &PorMail)
        : cliente(cliente)
        , TC(TC)
        , SucNroLetra(SucNroLetra)
        , IdComplemento(IdComplemento)
        , NomRept(std::move(NomRept))
        , MOrden(MOrden)
        , mFormula(mFormula)
        , OTROSParametros(OTROSParametros)
        , Destino(Destino)
        , NoFiltraCpte(NoFiltraCpte)
        , Fecha(Fecha)
        , Formulario(Formulario)
        , EsContable(EsContable)
        , PorMail(PorMail)
    {
    }

    // Meant for one call per object: it appends to `formulas` and `mFormula`, so a second call
    // would repeat terms.
    void imprime();

private:
    // Joins terms with AND. The test for a blank formula avoids a leading AND, and it also means
    // that a formula supplied by the caller is narrowed rather than replaced, unless a branch
    // clears it first.
    void agrega(const QString &termino)
    {
        if (!mFormula.trimmed().isEmpty())
            mFormula += QStringLiteral(" AND ");
        mFormula += termino;
    }
    // Overwrites NomRept and `copias` together. `nombre` may be NomRept itself: the assignment
    // happens after NombreReporte has returned, so the reference is still good during the search.
    // A voucher number is passed where the electronic forms should be considered.
    void busca(const QString &nombre, const QString &usuario, const QString &numero)
    {
        NomRept = ModGlobal::NombreReporte(nombre, usuario, &copias, numero);
    }
    QString cfg(const char *clave) const { return ModGlobal::Cfg(QLatin1String(clave)); }
    void seleccion();
    bool ponImpresora();
    // A run; false when the operator leaves the routine after a failure.
    bool ejecuta(const QString &archivo, const QList<QString> &formulas, const QString &sr1 = {},
        const QString &sr2 = {}, const QString &sr3 = {});
    // The run of one form by the rules of the copies; false to end the loop
    // (`salir` when the routine is left).
    bool imprimeForma(const QString &forma, bool unaSola, bool &salir);

    // The customer variant skips the classification and the electronic check, so `esStock` and
    // `electronico` stay false in it.
    const bool cliente;
    const QString TC;
    const QString SucNroLetra;
    const QString IdComplemento;
    // Starts as the caller's name and may become a full path once `busca` has run. Tests on the
    // caller's name after that point need nomReptEntrada.
    QString NomRept;
    QStringList &MOrden;
    QString &mFormula;
    QStringList &OTROSParametros;
    int &Destino;
    bool &NoFiltraCpte;
    QString &Fecha;
    QString &Formulario;
    bool &EsContable;
    bool &PorMail;

    // Holds an empty last place at all times; agregaFormula fills it and adds a new one.
    QStringList formulas { QString() };
    // Form of each copy, in slots 1 to 4. The slots stay empty when seleccion makes no lookup.
    ModGlobal::ArchivosCopias copias;
    QString impresora;
    int cantCopias = 0;
    int cantLineas = 0;
    // Configured destination as text. Besides screen, printer and mail it can hold words that
    // switch printing off or send the voucher to a kitchen printer.
    QString destinoDefault;
    bool esStock = false;
    bool electronico = false;
    QString encabezados[4];
    // Name as the caller gave it, saved before seleccion can replace it with a path.
    QString nomReptEntrada;
    // Copy label of an electronic voucher, set for each copy in imprime just before imprimeForma
    // reads it.
    QString etiqueta;
};

// Adds the terms that limit the report to this voucher and picks the form, by voucher type.
// Branches differ in the view they filter, in whether they keep the caller's formula, and in
// whether NoFiltraCpte can drop the number. A type that matches no branch keeps what imprime
// prepared, which is how other stock types retain their STK5 form.
void Impresion::seleccion()
{
    const QString tc = TC.trimmed();
    const QString tipo = ClsUtilidades::FormatoCodigo(TC, 4);
    const QString numero = SucNroLetra.trimmed();
    // The letter is the thirteenth character of the number, so FC with "000100001234A" gives the
    // form name "FC-A".
    const QString tipoLetra = TC + QLatin1Char('-') + SucNroLetra.mid(12, 1);
    // The print data's rows are read under the key their run wrote them with.
    const QString puesto = ModGlobal::ClaveImpresion();
    // Replaces the first sort field and keeps later ones. The list may arrive empty, hence the
    // element added before the assignment.
    auto orden0 = [&](const QString &texto) {
        if (MOrden.isEmpty())
            MOrden << QString();
        MOrden[0] = texto;
    };
    // The complement is compared as a number, without quotes, so IdComplemento must hold one.
    const QString terminoNumero = QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + numero
        + QStringLiteral("' AND {V_MV_CPTE.IDCOMPLEMENTO} = ") + IdComplemento;
    if (unoDe(tc, { "OT", "PR", "RM", "FC", "NC", "NCFP", "ND", "FP", "NP", "GF", "TK", "TKFC" })) {
        // Must be read before `busca`, which overwrites NomRept.
        const bool ot2 = igual(NomRept.trimmed(), "OT2");
        agrega(QStringLiteral(" {V_MV_CPTE.TC} = '") + tipo + QLatin1Char('\''));
        if (cliente) {
            if (!NoFiltraCpte)
                agrega(terminoNumero);
            // The customer variant normally keeps the caller's form and leaves `copias` empty;
            // imprimeForma then runs NomRept. The OT2 form is looked up even here.
            if (!ot2)
                return;
            busca(tipoLetra, QString(), QString());
        } else {
            // The print data table holds rows of several users, so the key of this run is part of
            // the filter; without it the report would mix in other printouts.
            if (!NoFiltraCpte)
                agrega(terminoNumero + QStringLiteral(" AND {Aux_MV_CPte.USUARIO} = '") + puesto + QLatin1Char('\''));
            busca(tipoLetra, QString(), numero);
        }
        if (ot2) {
            // Swaps the four characters of the extension for "2.rpt": "OT-X.rpt" becomes
            // "OT-X2.rpt". An empty slot stays empty, as there is no extension to cut.
            auto dos = [](const QString &f) { return f.isEmpty() ? f : f.chopped(4) + QStringLiteral("2.rpt"); };
            NomRept = dos(NomRept);
            for (int k = 1; k <= 4; ++k)
                copias[k] = dos(copias[k]);
        }
    } else if (igual(tc, "OP")) {
        agrega(QStringLiteral(" {V_MV_CPTE.TC} = '") + tipo + QLatin1Char('\''));
        if (!NoFiltraCpte)
            agrega(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + numero + QStringLiteral("' "));
        // The form prints the print data: this workstation's rows only.
        agrega(QStringLiteral("{AUX_MV_CPTE.USUARIO} = '") + puesto + QLatin1Char('\''));
        orden0(QStringLiteral("+{V_Mv_CpteInsumos.Id}"));
        busca(tipoLetra, QString(), QString());
    } else if (igual(tc, "PE")) {
        orden0(QString());
        busca(QStringLiteral("ParteConsumoPE"), QString(), QString());
    } else if (igual(tc, "IR")) {
        agrega(QStringLiteral(" {V_MV_STOCK.TC} = 'IR'"));
        if (!NoFiltraCpte)
            agrega(QStringLiteral("{V_MV_STOCK.IDCOMPROBANTE} = '") + numero + QStringLiteral("' "));
        orden0(QString());
        busca(QStringLiteral("IR-OC"), QString(), QString());
    } else if (unoDe(tc, { "PEC", "PECO", "PEBA" })) {
        if (igual(tc, "PEC")) {
            ModGlobal::Reportes().Destino = igual(destinoDefault, "Impresora")
                ? ClsReportes::DestinoImpresora
                : ClsReportes::DestinoPantalla;
        }
        // The three order slips differ in form, but the voucher is stored under type PE.
        // NoFiltraCpte has no effect here.
        agrega(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + numero
            + QStringLiteral("' AND {V_MV_CPTE.TC} = 'PE'"));
        busca(igual(tc, "PEC") ? QStringLiteral("COMANDA")
                : igual(tc, "PECO") ? QStringLiteral("COMANDA_COCINA")
                                    : QStringLiteral("COMANDA_BAR"),
            QString(), QString());
    } else if (igual(tc, "T3")) {
        if (!NoFiltraCpte) {
            // Assigned, not added: the caller's formula is lost. With NoFiltraCpte set it is kept
            // whole. The rows selected are those of type OT, not T3.
            mFormula = QStringLiteral("({v_mv_cpte.tc} = 'OT') and (") + QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '")
                + numero + QStringLiteral("' ") + QStringLiteral(")");
        }
        // Passing a user makes NombreReporte search by the plain form name and skip the
        // workstation's own row.
        busca(QStringLiteral("RP_MV_3ros"), ModGlobal::ClaveMaquina, QString());
    } else if (igual(tc, "LQ")) {
        // Filters by number even with NoFiltraCpte, and replaces the caller's formula.
        mFormula = QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + numero + QStringLiteral("' AND {V_MV_CPTE.TC} = 'OT'");
        busca(QStringLiteral("RP_Liq_Com"), ModGlobal::ClaveMaquina, QString());
    } else if (unoDe(tc, { "STK5", "STK7" })) {
        // The customer form keeps the name it came with; no lookup may overwrite it.
        if (!igual(NomRept, "STK5CLIENTE"))
            busca(tipoLetra, QString(), QString());
    } else if (igual(tc, "OPG")) {
        mFormula.clear();
        agrega(QStringLiteral("{V_MV_CPTE.TC} = '") + tipo + QLatin1Char('\''));
        // A withholding certificate keeps the form named by the caller. Other payment orders look
        // theirs up and, as they print the print data, are also limited to this machine's rows.
        if (!unoDe(NomRept, { "RETIGAN", "RETIBR", "RETIVA" })) {
            busca(tipoLetra, QString(), QString());
            if (!NoFiltraCpte) {
                agrega(QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = '") + numero + QLatin1Char('\'')
                    + QStringLiteral(" and {AUX_MV_CPTE.USUARIO} = '") + ModGlobal::ClaveMaquina + QLatin1Char('\''));
            }
        } else if (!NoFiltraCpte) {
            agrega(QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = '") + numero + QLatin1Char('\''));
        }
    } else if (unoDe(tc, { "PG", "PGFP" })) {
        mFormula.clear();
        // Certificates read the voucher view; the payment itself reads the print data and prints
        // the common "LiqOPG" form. The name is searched again here, so NomRept may turn into a
        // path, and imprimeForma recognises the certificate by nomReptEntrada.
        if (unoDe(NomRept, { "RETIGAN", "RETIBR", "RETIVA", "RETSUSS" })) {
            agrega(QStringLiteral("{V_MV_CPTE.TC} = '") + tipo + QLatin1Char('\''));
            if (!NoFiltraCpte)
                agrega(QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = '") + numero + QLatin1Char('\''));
            busca(NomRept, QString(), QString());
        } else {
            agrega(QStringLiteral("{AUX_MV_CPTE.TC} = '") + tipo + QLatin1Char('\''));
            agrega(QStringLiteral("{AUX_MV_CPTE.USUARIO} = '") + ModGlobal::ClaveMaquina + QLatin1Char('\''));
            if (!NoFiltraCpte) {
                agrega(QStringLiteral(" {AUX_MV_CPTE.IDCOMPROBANTE} = '") + numero
                    + QStringLiteral("' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = ") + IdComplemento);
            }
            busca(QStringLiteral("LiqOPG"), QString(), QString());
        }
    } else if (unoDe(tc, { "CB", "CBCT", "CBFP" })) {
        // The caller's sort fields are all discarded, not just the first as with orden0. The
        // number filter below also applies regardless of NoFiltraCpte.
        MOrden = QStringList { QString() };
        agrega(QStringLiteral(" {AUX_MV_CPTE.TC} = '") + tipo + QLatin1Char('\''));
        agrega(QStringLiteral(" {AUX_MV_CPTE.IDCOMPROBANTE} = '") + numero
            + QStringLiteral("' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = ") + IdComplemento);
        agrega(QStringLiteral(" {AUX_MV_CPTE.USUARIO} = '") + ModGlobal::ClaveMaquina + QLatin1Char('\''));
        busca(tipoLetra, QString(), QString());
    } else if (igual(tc, "AutOt")) {
        // The authorisation form prints a voucher stored as type OT, so the filter names OT
        // instead of the type received.
        agrega(QStringLiteral(" {V_MV_CPTE.TC} = '") + ClsUtilidades::FormatoCodigo(QStringLiteral("OT"), 4)
            + QLatin1Char('\''));
        if (!NoFiltraCpte)
            agrega(terminoNumero + QStringLiteral(" AND {Aux_MV_CPte.USUARIO} = '") + puesto + QLatin1Char('\''));
        orden0(QStringLiteral("+{Aux_Mv_Cpte.ID}"));
        busca(QStringLiteral("AutOT"), QString(), QString());
        // All four copies take the main form, whatever the copy columns of the row say.
        for (int k = 1; k <= 4; ++k)
            copias[k] = NomRept;
    } else if (unoDe(tc, { "RMC", "OC", "FCC", "NCC", "NCCP", "NDC", "FPC" })) {
        busca(tipoLetra, QString(), QString());
        // Purchase vouchers live in a view of their own, C_MV_CPTE, and compare the trimmed type.
        // The number is part of the filter in each case.
        agrega(QStringLiteral("{C_MV_CPTE.IDCOMPROBANTE} = '") + numero + QStringLiteral("' AND {C_MV_CPTE.TC} = '")
            + tc + QLatin1Char('\''));
    }
}

// Hands the configured printer to the runner. The setting has the form name|port: "Caja|LPT1:"
// gives the name "Caja" and the port "LPT1:". A blank setting clears the runner's printer fields,
// so that none remains from an earlier printout. False means the operator left from the dialog.
bool Impresion::ponImpresora()
{
    ClsReportes &reportes = ModGlobal::Reportes();
    QString nombre;
    QString puerto;
    for (;;) {
        const QString texto = impresora.trimmed();
        if (texto.isEmpty())
            break;
        const int barra = texto.indexOf(QLatin1Char('|'));
        // The name is what stands before the bar (all of it without one).
        nombre = texto.left(barra).trimmed();
        if (barra >= 0) {
            puerto = texto.mid(barra + 1).trimmed();
            break;
        }
        tarvisol::ErrObject e;
        e.Number = 9;
        e.Description = QStringLiteral("La impresora configurada \"") + texto
            + QStringLiteral("\" no tiene la forma nombre|puerto");
        const int r = ModGlobal::MuestraError(e, 18, QStringLiteral("ImprimirComprobante"));
        // Ignore goes on with the name and without a port.
        if (r == tarvisol::AccionError::Continuar)
            break;
        if (r != tarvisol::AccionError::Reintentar)
            return false;
    }
    reportes.ImpresoraNombre = nombre;
    reportes.ImpresoraDriver = nombre;
    reportes.ImpresoraPuerto = puerto;
    return true;
}

// Runs one form until it succeeds or the operator decides. Ignore returns true, as a success does,
// so the remaining copies still go ahead; any answer other than Retry or Ignore returns false and
// ends the printout.
bool Impresion::ejecuta(const QString &archivo, const QList<QString> &formulasRun,
    const QString &sr1, const QString &sr2, const QString &sr3)
{
    for (;;) {
        const tarvisol::ResultadoReporte r = ModGlobal::Reportes().Ejecuta(
            archivo, MOrden, mFormula, ModGlobal::ConexionReportes, formulasRun, sr1, sr2, sr3);
        if (r.ok)
            return true;
        tarvisol::ErrObject e;
        // Keeps the runner's number, or 1 when it gave none.
        e.Number = r.numero != 0 ? r.numero : 1;
        e.Description = r.descripcion;
        const int respuesta = ModGlobal::MuestraError(e, 18, QStringLiteral("ImprimirComprobante"));
        if (respuesta == tarvisol::AccionError::Continuar)
            return true;
        if (respuesta != tarvisol::AccionError::Reintentar)
            return false;
    }
}

// Picks the subreports and formulas for one run. The return value tells the copy loop whether to
// continue, while `salir` tells imprime to leave altogether. The order of the tests matters:
// third-party, purchase and certificate rules come before the shortcut for a single form, which
// skips the rest.
bool Impresion::imprimeForma(const QString &forma, bool unaSola, bool &salir)
{
    const QString tc = TC.trimmed();
    // An empty name is not reported as missing. The customer variant relies on this, since its
    // copies can be empty while NomRept holds the form to run.
    auto faltante = [&](const QString &f) {
        if (f.trimmed().isEmpty() || QFileInfo(tarvisol::impresion::ResuelveMayusculas(f)).isFile())
            return false;
        tarvisol::MsgBox(QStringLiteral("No se encuentra el Formulario ") + f, vb::vbInformation,
            QStringLiteral("Atención"));
        return true;
    };
    auto corre = [&](const QString &archivo, const QList<QString> &f, const QString &a = {},
                     const QString &b = {}, const QString &c = {}) {
        if (!ejecuta(archivo, f, a, b, c))
            salir = true;
        return !salir;
    };
    if (unoDe(tc, { "T3", "LQ" })) {
        // True skips this copy but lets the loop try the next one, which may use another form.
        if (faltante(forma))
            return true;
        return corre(forma,
            { QStringLiteral("Empresa=") + ClsReportes::TextoFormula(cfg("Nombre")), encabezados[0],
                encabezados[1], encabezados[2], encabezados[3] });
    }
    if (faltante(forma))
        return true;
    if (unoDe(TC, { "RMC", "OC", "FCC", "NCC", "NDC", "FPC" }))
        return corre(forma, {}, QStringLiteral("RP_CPTESER"), QString(), QStringLiteral("RP_CpteObs"));
    // With a single form the test looks at the current NomRept; in the copy loop it looks at the
    // name first received, because seleccion may have replaced NomRept by a path.
    const bool retencion = unaSola ? unoDe(NomRept, { "RETIGAN", "RETIBR", "RETIVA", "STK5CLIENTE" })
                                   : unoDe(nomReptEntrada, { "RETIGAN", "RETIBR", "RETIVA", "RETSUSS", "STK5CLIENTE" });
    if (retencion) {
        // Certificates print once: false stops the loop whatever number of copies is configured.
        corre(NomRept, {});
        return false;
    }
    if (unaSola)
        return corre(forma, {});
    if (unoDe(tc, { "OPG", "PG" })) {
        // A setting decides whether the payment form is run with its subreport.
        return igual(cfg("ImpresionPagosConSubReporte"), "SI")
            ? corre(forma, {}, QStringLiteral("OPGSR"))
            : corre(forma, {});
    }
    if (igual(TC, "OP"))
        return corre(forma, {}, QStringLiteral("opSub"));
    // Runs NomRept rather than the copy's form, so each customer copy uses the same form.
    if (cliente)
        return corre(NomRept, {});
    if (electronico) {
        auto t = [&](const char *clave) { return cfg(clave).trimmed(); };
        auto f = [](const char *nombre, const QString &valor) {
            return QLatin1String(nombre) + ClsReportes::TextoFormula(valor);
        };
        // Electronic forms reuse the header formulas with other contents: Localidad carries the
        // gross income number, Direccion the start of activities, and CodigoPostal the copy label,
        // such as "DUPLICADO". Renaming one of them here would need the same change in the forms.
        return corre(forma,
            { f("NombreEmpresa=", t("NOMBRE")),
                f("Localidad=", QStringLiteral("Ingresos Brutos: ") + t("NROINGRESOSBRUTOS")),
                f("Direccion=", QStringLiteral("Inicio de Actividades: ") + t("INICIOACTIVIDADES")),
                f("Encabezado=",
                    t("CALLE") + QLatin1Char(' ') + t("NUMERO") + QStringLiteral(" (") + t("CPOSTAL")
                        + QStringLiteral(") ") + t("Localidad") + QStringLiteral(" - ") + t("PROVINCIA")
                        + QStringLiteral(" Tel:") + t("TELEFONO")),
                f("CodigoPostal=", etiqueta) });
    }
    return corre(forma, {});
}

// Follows a fixed order: classify, build formulas, read printer settings, adjust the copies,
// select, set up the runner, print. Settings come before seleccion, which reads destinoDefault,
// and before Destino is resolved from it. An early return leaves the voucher unprinted or partly
// printed.
void Impresion::imprime()
{
    ClsReportes &reportes = ModGlobal::Reportes();
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    // Must stay ahead of seleccion, whose lookups replace NomRept.
    nomReptEntrada = NomRept;
    const QString tc = TC.trimmed();
    // 2. Classification.
    // A failed read goes to the error dialog: Ignore goes on as if the type
    // were not of that system, any other answer ends the printout.
    auto lee = [&](const std::function<void()> &lectura) {
        // Within this method the lambda hides the record set reader of the same name.
        return leeValor("ImprimirComprobante", lectura);
    };
    if (!cliente) {
        bool contable = false;
        if (!lee([&] {
                contable = base.ExisteRegistro(QStringLiteral("V_TA_CPTE"), TC,
                    QStringLiteral("CODIGO"), QStringLiteral("SISTEMA = 'CONTABLE'"));
            }))
            return;
        // Only ever raised here: a true from the caller stands even if the type is not an
        // accounting one, and the change goes back to the caller.
        if (contable || unoDe(TC, { "NCPE", "RN" }))
            EsContable = true;
        if (!lee([&] {
                esStock = base.ExisteRegistro(QStringLiteral("V_TA_CPTE"), TC,
                    QStringLiteral("CODIGO"), QStringLiteral("SISTEMA = 'STOCK'"));
            }))
            return;
        // Accounting vouchers are printed as ledger entries, so no form, printer or copies are
        // worked out for them.
        if (EsContable) {
            ModGlobal::ImprimeAsientoComprobante(
                TC, SucNroLetra, Fecha, igual(Formulario, "Asientos con Centro de Costo"));
            return;
        }
    }
    // The customer variant does not divert accounting vouchers; it prints the form, but without
    // company, tax or caller formulas.
    const bool sinFormulas = cliente && EsContable;
    // 3. Company formulas.
    auto direccion = [&]() {
        return QStringLiteral("Direccion = ")
            + ClsReportes::TextoFormula(cfg("CALLE") + QLatin1Char(' ') + cfg("NUMERO")
                + QStringLiteral("  ") + cfg("PISO") + QLatin1Char(' ') + cfg("Departamento"));
    };
    auto agregaFormula = [&](const QString &f) {
        // Fills the empty last place and opens another: a list of one empty text becomes the first
        // formula followed by an empty text.
        formulas.last() = f;
        formulas << QString();
    };
    if (!igual(tc, "IR") && !esStock && !sinFormulas) {
        agregaFormula(QStringLiteral("NombreEmpresa = ") + ClsReportes::TextoFormula(cfg("NOMBRE")));
        agregaFormula(direccion());
        agregaFormula(QStringLiteral("Localidad= ") + ClsReportes::TextoFormula(cfg("LOCALIDAD")));
        agregaFormula(QStringLiteral("CodigoPostal= ") + ClsReportes::TextoFormula(cfg("CPOSTAL")));
        agregaFormula(QStringLiteral("Telefono= ")
            + ClsReportes::TextoFormula(QStringLiteral("Telefono:") + cfg("TELEFONO").trimmed()));
    }
    // 4. Header texts of the "T3" and "LQ" reports.
    if (!esStock) {
        // Built even when the company formulas are skipped, as imprimeForma passes these texts
        // directly to the T3 and LQ reports.
        encabezados[0] = direccion();
        encabezados[1] = QStringLiteral("Localidad= ") + ClsReportes::TextoFormula(cfg("LOCALIDAD"));
        encabezados[2] = QStringLiteral("CodigoPostal= ") + ClsReportes::TextoFormula(cfg("CPOSTAL"));
        encabezados[3] = QStringLiteral("Telefono= ")
            + ClsReportes::TextoFormula(QStringLiteral("Telefono:") + cfg("TELEFONO").trimmed());
    }
    // 5. Tax formulas.
    if (!unoDe(NomRept.trimmed(), { "STK5", "STK7", "RMC", "STK5CLIENTE" }) && !unoDe(TC, { "T3", "IR" })
        && !esStock && !sinFormulas) {
        const QString condicion = cfg("CONDIVA");
        QString descripcion;
        if (!lee([&] {
                descripcion = base.BuscaValor(QStringLiteral("TA_CONDIVA"), condicion,
                    QStringLiteral("DESCRIPCION"), QStringLiteral("Codigo"));
            }))
            return;
        agregaFormula(QStringLiteral("Condicion IVA= ")
            + ClsReportes::TextoFormula(QStringLiteral("IVA:") + descripcion));
        agregaFormula(QStringLiteral("CUIT= ")
            + ClsReportes::TextoFormula(QStringLiteral("CUIT:") + cfg("CUIT").trimmed()));
    }
    // 6. The caller's formulas.
    if (!esStock && !sinFormulas) {
        // Added after the company and tax formulas, so the caller's come last in the list.
        for (const QString &f : OTROSParametros)
            agregaFormula(f);
    }
    // 7. Printer settings.
    ModGlobal::ObtieneImpresoraComprobante(!cliente && igual(TC, "PEC") ? QStringLiteral("PE") : TC,
        SucNroLetra.mid(12, 1), impresora, cantCopias, cantLineas, destinoDefault, QString());
    // 8. Electronic vouchers.
    bool sigue = true;
    // Settles the copy count and the labels. The choice of an electronic form is made separately,
    // in NombreReporte. For the customer variant the read is skipped and `sigue` remains true.
    const bool esUnoElectronico
        = !cliente && esElectronico(TC, SucNroLetra, "ImprimirComprobante", sigue);
    if (!sigue)
        return;
    if (esUnoElectronico) {
        electronico = true;
        // Read as the type's own copies are: a value no count holds is told,
        // and Ignore keeps the type's copies rather than another number.
        for (;;) {
            const QString texto = cfg("copias_efactura");
            if (const std::optional<int> n = enteroDeImpresion(texto, 0)) {
                // A blank or 0 prints one copy; "3" replaces the type's own count by 3.
                cantCopias = *n == 0 ? 1 : *n;
                break;
            }
            const int respuesta = cantidadRechazada(
                QStringLiteral("copias de los comprobantes electrónicos"), texto, 0,
                "ImprimirComprobante");
            if (respuesta == tarvisol::AccionError::Reintentar)
                continue;
            if (respuesta != tarvisol::AccionError::Continuar)
                return;
            break;
        }
    }
    // 9. E-mail.
    if (PorMail)
        cantCopias = 1;
    // 10. Stock selection.
    if (esStock) {
        agrega(QStringLiteral(" {V_MV_STOCK.TC} = '") + TC + QLatin1Char('\''));
        if (!NoFiltraCpte)
            agrega(QStringLiteral("{V_MV_STOCK.IDCOMPROBANTE} = '") + SucNroLetra.trimmed() + QStringLiteral("' "));
        if (MOrden.isEmpty())
            MOrden << QString();
        // Any sort field of the caller in first place is dropped for stock vouchers.
        MOrden[0].clear();
        // Default for stock types. seleccion runs afterwards and can still choose another form for
        // types it knows.
        NomRept = ModGlobal::NombreReporte(QStringLiteral("STK5"), QString(), &copias, QString());
    }
    // 11. Selection formula and report file.
    seleccion();
    // 12. Report runner set-up.
    reportes.PreparaParametros(formulas, 0);
    // -1 asks for the configured destination. It is resolved in the caller's variable, so the
    // caller sees which one was used.
    if (Destino == -1) {
        if (unoDe(destinoDefault, { "Pantalla", "Ninguno" }))
            Destino = ClsReportes::DestinoPantalla;
        else if (igual(destinoDefault, "Impresora"))
            Destino = ClsReportes::DestinoImpresora;
        else if (igual(destinoDefault, "E-M@ail"))
            Destino = ClsReportes::DestinoCorreo;
    }
    // The configured text matched none of the known words, so the destination becomes 0.
    if (Destino == -1)
        Destino = 0;
    reportes.Destino = Destino;
    if (reportes.Destino == ClsReportes::DestinoImpresora && !ponImpresora())
        return;
    // No configured copies still prints one. This comes after the e-mail and electronic rules,
    // which set counts of their own.
    if (cantCopias == 0)
        cantCopias = 1;
    // 13. Printing.
    const bool fiscal = igual(destinoDefault, "Controlador Fiscal:");
    // "Selectivo" prints nothing. The fiscal controller destination prints nothing either, except
    // in the program with this executable name, where it goes on to the branches below.
    if (igual(destinoDefault, "Selectivo")
        || (fiscal && !igual(ModGlobal::NombreEjecutable(), "ZI_VUDODERU"))) {
        // nothing is printed
    } else if (destinoDefault.contains(QLatin1String("Comandera"), Qt::CaseInsensitive)) {
        // The order slips are all sent as type PE; the two flags tell the kitchen (PECO) and bar
        // (PEBA) slips from the plain one. Any type beginning with PE takes this path.
        if (TC.left(2).compare(QLatin1String("PE"), Qt::CaseInsensitive) == 0) {
            ModImprimeEnComandera::ImprimeEnComandera(QStringLiteral("PE"), SucNroLetra, destinoDefault,
                igual(TC, "PECO"), igual(TC, "PEBA"));
        } else {
            ModImprimeEnComandera::ImprimeEnComandera(TC, SucNroLetra, destinoDefault, false, false);
        }
    } else if (Formulario.trimmed().isEmpty() || igual(Formulario.trimmed(), "Todos")) {
        int contador = 0;
        // On screen one view is enough, whatever the copies configured. The customer variant keeps
        // its count.
        if (!cliente && reportes.Destino == ClsReportes::DestinoPantalla)
            cantCopias = 1;
        static const char *etiquetas[] = { "ORIGINAL", "DUPLICADO", "TRIPLICADO" };
        for (int k = 1; k <= cantCopias; ++k) {
            // The printer is set again before each copy, in addition to the set-up above; leaving
            // its dialog ends the remaining copies.
            if (reportes.Destino == ClsReportes::DestinoImpresora && !ponImpresora())
                return;
            // There are four form slots, so the fifth copy and later ones reuse slot 4.
            contador = qMin(contador + 1, 4);
            // Copy 1 is ORIGINAL, 2 DUPLICADO, and from the third on TRIPLICADO. Other vouchers
            // carry no label.
            etiqueta = electronico ? QLatin1String(etiquetas[qMin(k, 3) - 1]) : QString();
            bool salir = false;
            const bool sigue = imprimeForma(copias[contador], false, salir);
            if (salir)
                return;
            if (!sigue)
                break;
        }
    } else {
        bool salir = false;
        // A form named by the caller is run once; the copy count is not applied, and its return
        // value has no loop to stop.
        imprimeForma(Formulario, true, salir);
        if (salir)
            return;
    }
    // 14.
    reportes.Modo = 30;
}

} // namespace

namespace ModGlobal {

// Standard entry: accounting vouchers are diverted to their entries, and stock and electronic
// rules apply. MOrden, mFormula, Destino and EsContable may come back changed, so a caller that
// prints several vouchers should set them again for each one.
void ImprimirComprobante(const QString &TC, const QString &SucNroLetra,
    const QString &IdComplemento, QString NomRept, QStringList &MOrden, QString &mFormula,
    QStringList &OTROSParametros, int &Destino, bool &NoFiltraCpte, QString &Fecha,
    QString &Formulario, bool &EsContable, bool &PorMail)
{
    Impresion(false, TC, SucNroLetra, IdComplemento, std::move(NomRept), MOrden, mFormula,
        OTROSParametros, Destino, NoFiltraCpte, Fecha, Formulario, EsContable, PorMail)
        .imprime();
}

} // namespace ModGlobal

namespace tarvisol::impresion {

// Customer entry, with the same arguments and the same effects on the caller's variables. It skips
// classification and electronic handling, and for the common sales types runs the form named in
// NomRept instead of looking one up.
void ImprimirComprobanteTANU(const QString &TC, const QString &SucNroLetra,
    const QString &IdComplemento, QString NomRept, QStringList &MOrden, QString &mFormula,
    QStringList &OTROSParametros, int &Destino, bool &NoFiltraCpte, QString &Fecha,
    QString &Formulario, bool &EsContable, bool &PorMail)
{
    Impresion(true, TC, SucNroLetra, IdComplemento, std::move(NomRept), MOrden, mFormula,
        OTROSParametros, Destino, NoFiltraCpte, Fecha, Formulario, EsContable, PorMail)
        .imprime();
}

} // namespace tarvisol::impresion
