#pragma once

#include <QString>
#include <QStringList>

class PrintRichText;

// The customer printouts of a work order and of a work request, printed with
// the customer's report forms of the program folder through the customer
// variant of voucher printing.
namespace tarvisol::impresion {

inline constexpr const char *FormularioOT = "VUZIZU-R.eda";
inline constexpr const char *FormularioSolicitud = "SVUZIZU-R.eda";

// What a printout hands to the customer voucher printing.
struct ImpresionCliente
{
    QString TC;
    QString SucNroLetra;
    QString NomRept; // the form's full path
    QString mFormula;
    QStringList OTROSParametros; // one element: the title formula or empty
};

// The work order `sucNroLetra` (branch, number and letter): only its
// official tasks when `oficial`, under `titulo` when it is not empty.
ImpresionCliente ImpresionOT(
    const QString &sucNroLetra, bool oficial, const QString &titulo, const QString &carpeta);

// The voucher of a list key (type in characters 1 to 4, branch 5 to 8,
// number 9 to 16, letter 17) of type `tc` ("NP" when blank), on the
// work-request form. The request titles leave the sub-tasks out.
ImpresionCliente ImpresionSolicitud(const QString &clave, const QString &tc, bool oficial,
    const QString &titulo, const QString &carpeta);

// Prints it, complement "0", to the report runner's current destination.
void Imprime(const ImpresionCliente &impresion);

// The task observations' printout: headings from the task list's key (type
// in characters 1 to 4, blanks kept; branch, number and letter) and the task
// editor's fields, all margins 1000 twips.
struct DatosTarea
{
    QString clave;
    QString fecha;
    QString cliente;
    QString idTarea;
    QString descripcion;
    QString tecnico;
};
void PreparaImpresionTarea(PrintRichText &impresor, const DatosTarea &tarea);

// The work order of a task list's key (type, branch, number, letter), on
// the "OT" report. The form prints the print data, which the run fills with
// the one task, so no selection term names the task.
ImpresionCliente ImpresionOrdenDeTarea(const QString &clave, const QString &idTarea);

// Prints it: the print work table filled with that task only (its code as
// the list shows it, taken to its stored width), then voucher printing to
// the report runner's current destination. Nothing is printed when the
// print data could not be written (the error dialog has told why).
void ImprimeOrdenDeTarea(const QString &clave, const QString &idTarea);

// The custom printout of the checked tasks: the folder and files that the
// installation's workbook reads.
inline constexpr const char *CarpetaPersonalizados = "rpts_personalizados";
inline constexpr const char *ArchivoSqlPorte = "CPORTESERV.SQL";
inline constexpr const char *LibroPorte = "CPORTESERV.xls";

// The three lines of the SQL file (each ended by CR LF): the session's
// server and database, and the condition on the task row IDs in list order.
// IDs that are not whole numbers are left out.
QByteArray TextoSqlPorte(const QString &servidor, const QString &base, const QStringList &ids);

// The custom folder's workbook made from the SQL file's rows: the checked
// task rows its third line names (whole-number IDs, bound), with their
// order, client, task, description, technician, start and hours, under the
// title "Carta de porte interna" and the database the second line names.
// False with the reason when the file cannot be read or the book written.
bool EscribeLibroPorte(
    const QString &archivoSql, const QString &libro, QString *error = nullptr);

// Writes the SQL file into the program folder's custom folder, makes the
// workbook from it there (EscribeLibroPorte) and opens it with its program.
// A file that cannot be written goes to the error dialog (Retry writes it
// again, Ignore goes on, any other answer stops); a workbook that cannot be
// made is told and stops. False when it stopped.
bool ImprimePorteServicio(const QStringList &ids, const QString &carpetaPrograma);

} // namespace tarvisol::impresion
