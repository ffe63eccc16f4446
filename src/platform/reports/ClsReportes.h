#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace tarvisol {

// Log-on data of a report's connection.
struct ConexionReporte
{
    QString fuente; // data source ("DSN=")
    QString usuario; // "UID="
    QString clave; // "PWD=": never shown nor logged
};

// A sub-report whose connection (and, optionally, selection formula) is set.
struct SubReporte
{
    QString nombre;
    QString formulaSeleccion; // empty: left as the report file has it
    bool conConexion = false; // the main connection is given to it
};

// Everything a report run needs: the report file, its connection, its
// selection formula, the numbered formulas, the sort fields and the
// sub-reports, and where the result goes.
struct PeticionReporte
{
    enum class Destino { Pantalla, Impresora, Archivo };

    QString archivo; // full path of the report file
    QString conexion; // whole connection text; empty: the report's own
    ConexionReporte logon; // its parts, when `conexion` is given
    QString formulaSeleccion;
    QMap<int, QString> formulas; // formula index (0 to 4) -> text; absent ones untouched
    QStringList orden; // sort fields, in order
    QList<SubReporte> subreportes;
    Destino destino = Destino::Pantalla;
    // Formula assignments ("Name = 'value'") prepared for every run, before
    // the numbered ones, which win on the same name.
    QStringList parametros;
    QString impresora; // printer name for Destino::Impresora; empty: the default one
    QString archivoSalida; // file for Destino::Archivo; empty: the temporary folder
    int formatoSalida = 31; // its format: an export format code of ClsReportes
    int copias = 1;
};

// How a report run ended; numero and descripcion name the error.
struct ResultadoReporte
{
    bool ok = false;
    long numero = 0;
    QString descripcion;
};

// The report runner: checks a request and hands it to the rendering engine.
// Report files are looked up in Carpeta. Between runs it keeps the state
// that voucher printing sets: destination, printer, prepared formulas, mode.
class ClsReportes
{
public:
    QString Carpeta;

    // Destination codes; 0, the screen, is also what an unknown code selects.
    static constexpr int DestinoPantalla = 0;
    static constexpr int DestinoImpresora = 1;
    static constexpr int DestinoArchivo = 2;
    static constexpr int DestinoCorreo = 3; // a PDF file, as the file destination
    int Destino = DestinoPantalla;
    QString ImpresoraNombre;
    QString ImpresoraDriver;
    QString ImpresoraPuerto;
    QString ArchivoSalida; // file of the file and mail destinations
    // The format of that file, by export format code: 31 PDF (also for any
    // unknown code), 22 HTML, 15 RTF, 25 spreadsheet (.xlsx), 7 the report
    // saved with its data.
    static constexpr int FormatoRpt = 7;
    static constexpr int FormatoRtf = 15;
    static constexpr int FormatoHtml = 22;
    static constexpr int FormatoXls = 25;
    static constexpr int FormatoPdf = 31;
    int FormatoArchivo = FormatoPdf;
    // The report properties the mail dispatch sets: "PrintFileName" (the
    // output file) and "PrintFileType" (its format code); others are ignored.
    void PropiedadReporte(const QString &nombre, const QVariant &valor);
    int Modo = 0;

    // The formula assignments applied to every later run (until the next call).
    void PreparaParametros(const QStringList &formulas, int = 0);
    const QStringList &Parametros() const { return m_parametros; }

    // Runs `archivo` to the current destination: the sort list, the selection
    // formula, the connection text, up to five formula assignments (absent
    // ones not set) and up to three sub-reports (blank names ignored).
    ResultadoReporte Ejecuta(const QString &archivo, const QStringList &orden,
        const QString &formula, const QString &conexion,
        const QList<QString> &formulas = {}, const QString &sr1 = {},
        const QString &sr2 = {}, const QString &sr3 = {}) const;
    // The request Ejecuta would run.
    PeticionReporte ArmaPeticion(const QString &archivo, const QStringList &orden,
        const QString &formula, const QString &conexion, const QList<QString> &formulas,
        const QStringList &subreportes) const;

    // The engine that renders a request; installed by the printing code (or a
    // test). Without one, a run ends with an error that says so.
    using Motor = std::function<ResultadoReporte(const PeticionReporte &)>;
    static void InstalaMotor(Motor motor);

    // Runs the request. A report file that does not exist is refused with a
    // message that names it.
    ResultadoReporte Imprime(const PeticionReporte &peticion) const;

    // Formula assignments ("Nombre = 'valor'") quote their value with
    // apostrophes and double those inside it; the reader undoes both, so a
    // value arrives as written ("D'Alessandro & Hijos"). Every writer and the
    // renderer use these two.
    static QString TextoFormula(const QString &valor);
    static QString LeeTextoFormula(const QString &texto);

    // The parts of a connection text "DSN=...; UID=...; PWD=...", keys in any
    // case; the password is the whole rest after "PWD=", so it may hold ";".
    static ConexionReporte LeeConexion(const QString &texto);

private:
    QStringList m_parametros;
};

} // namespace tarvisol
