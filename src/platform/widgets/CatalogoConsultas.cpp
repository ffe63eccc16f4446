#include "platform/widgets/CatalogoConsultas.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/sistema/ArchivoEntero.h"
#include "platform/sistema/ArchivosPrivados.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

namespace ModGlobal {

namespace {

constexpr int LargoTitulo = 100;
constexpr int LargoTabla = 100;
constexpr int LargoColumnas = 500;
constexpr int LargoCondicion = 500;

// Texts are single-byte; what Latin-1 cannot hold becomes "?" as the ANSI code page would.
QByteArray Campo(const QString &texto, int largo)
{
    QByteArray bytes = texto.toLatin1().left(largo);
    bytes.append(QByteArray(largo - bytes.size(), ' '));
    return bytes;
}

QString TextoCampo(const QByteArray &registro, int desde, int largo)
{
    QByteArray bytes = registro.mid(desde, largo);
    bytes.replace('\0', QByteArray());
    bytes.replace('\xff', QByteArray());
    return QString::fromLatin1(bytes).trimmed();
}

struct Predeterminada
{
    const char *titulo;
    const char *tabla;
    const char *columnas;
};

const Predeterminada kPredeterminadas[] = {
    { "ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|" },
    { "CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|" },
    { "PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|" },
    { "CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|" },
    { "VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|" },
    { "TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|" },
    { "MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|" },
    { "CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|" },
    { "TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|" },
    { "UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|" },
    { "DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|" },
};

} // namespace

QString RutaCatalogoConsultas()
{
    return QDir(tarvisol::db::ClsBaseDatos::CarpetaDatos())
        .filePath(QStringLiteral("consultas.jxw"));
}

QByteArray CodificaRegistroConsulta(const RegistroConsulta &registro)
{
    QByteArray bytes;
    bytes.reserve(LargoRegistroConsulta);
    bytes += Campo(registro.Titulo.trimmed(), LargoTitulo);
    bytes += Campo(registro.Tabla, LargoTabla);
    bytes += Campo(registro.Columnas.trimmed(), LargoColumnas);
    bytes += Campo(registro.CondicionExtra, LargoCondicion);
    bytes += "\r\n";
    return bytes;
}

bool GeneraCatalogoConsultas(const QString &ruta, QString *motivo)
{
    // On a new machine the data folder may not exist yet (the database can
    // live elsewhere, or on a server); it holds the user's data, and the
    // catalogue is his: both are his alone from the moment they are made.
    // A link in its place is never followed.
    if (!tarvisol::sistema::CreaCarpetaPrivada(QFileInfo(ruta).absolutePath())
        || QFileInfo(ruta).isSymLink()) {
        if (motivo)
            *motivo = QStringLiteral("No se pudo grabar el catálogo de consultas ") + ruta
                + QStringLiteral(": no se pudo crear su carpeta, o en su lugar hay un enlace.");
        return false;
    }
    int error = 0;
    QByteArray datos = tarvisol::sistema::LeeArchivo(ruta, &error);
    if (error != 0) {
        if (motivo)
            *motivo = QStringLiteral("No se pudo leer el catálogo de consultas ") + ruta
                + QStringLiteral(": ") + tarvisol::sistema::CausaDeLectura(error)
                + QLatin1Char('.');
        return false;
    }
    // After the last complete record, so a torn tail is overwritten.
    datos.truncate(datos.size() / LargoRegistroConsulta * LargoRegistroConsulta);
    for (const Predeterminada &p : kPredeterminadas) {
        RegistroConsulta r;
        r.Titulo = QString::fromLatin1(p.titulo);
        r.Tabla = QString::fromLatin1(p.tabla);
        r.Columnas = QString::fromLatin1(p.columnas);
        datos += CodificaRegistroConsulta(r);
    }
    // Whole or not at all: a catalogue cut short would be taken for a whole
    // one at the next start, which only writes a missing one.
    return tarvisol::sistema::GrabaArchivoEntero(
        ruta, datos, motivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool GeneraCatalogoConsultas(QString *motivo)
{
    return GeneraCatalogoConsultas(RutaCatalogoConsultas(), motivo);
}

std::optional<RegistroConsulta> BuscaRegistroConsulta(const QString &ruta, const QString &tabla)
{
    // Read as every file the program reads: what is no file (a pipe, a
    // device) is neither waited for nor read without end.
    int error = 0;
    const QByteArray datos = tarvisol::sistema::LeeArchivo(ruta, &error);
    if (error != 0)
        return std::nullopt;
    const QString buscada = tabla.trimmed();
    for (qsizetype desde = 0; desde < datos.size(); desde += LargoRegistroConsulta) {
        QByteArray bytes = datos.mid(desde, LargoRegistroConsulta);
        // A short last record reads as if filled with NULs.
        bytes.append(QByteArray(LargoRegistroConsulta - bytes.size(), '\0'));
        const QString nombre = TextoCampo(bytes, LargoTitulo, LargoTabla);
        if (nombre.compare(buscada, Qt::CaseInsensitive) == 0) {
            RegistroConsulta r;
            r.Titulo = TextoCampo(bytes, 0, LargoTitulo);
            r.Tabla = nombre;
            r.Columnas = TextoCampo(bytes, LargoTitulo + LargoTabla, LargoColumnas);
            r.CondicionExtra
                = TextoCampo(bytes, LargoTitulo + LargoTabla + LargoColumnas, LargoCondicion);
            return r;
        }
    }
    return std::nullopt;
}

} // namespace ModGlobal
