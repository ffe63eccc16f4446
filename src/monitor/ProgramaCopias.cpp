/*
 * Runs the command line that shows or changes the backup schedule kept in the database's
 * configuration. The words are checked first and turned into one key and one value, so a badly
 * written command ends before a session is opened. Then the session is opened, the pair is stored
 * if there is one, and the schedule is printed. Keys are built from the upper-cased machine name
 * plus a folder or weekday suffix, and the writing and listing code must build them alike.
 */
#include "monitor/ProgramaCopias.h"

#include "monitor/Desatendido.h"
#include "monitor/TmrLqdcn.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

using namespace tarvisol;

namespace ProgramaCopias {

namespace {

const QString Uso = QStringLiteral(
    "Uso:\n"
    "  tarvisol-monitor --copias [PARÁMETROS]                 muestra las copias de este equipo\n"
    "  tarvisol-monitor --copias carpeta RUTA [PARÁMETROS]    pone la carpeta de las copias\n"
    "  tarvisol-monitor --copias DÍA HH:MM [PARÁMETROS]       pone la hora de la copia del día\n"
    "DÍA es lunes, martes, miércoles, jueves, viernes, sábado o domingo; 00:00 es un día sin\n"
    "copia. PARÁMETROS, el texto de parámetros del programa (\"@Server=...;@DbName=...\"); sin\n"
    "él, la base del programa en este equipo.\n");

// 1 (Monday) ... 7 for a weekday's name, written with or without its
// accent, in any case; 0 for any other word.
int diaDeLaSemana(const QString &palabra)
{
    // Lower case and the two accent replacements are applied to the typed word, and the same
    // replacements to the known name, so MIERCOLES and miércoles both give 3. The known name is
    // not lowered here: NombreDiaSemana has to return lower case for a match.
    QString p = palabra.trimmed().toLower();
    p.replace(QChar(0xE9), QLatin1Char('e')).replace(QChar(0xE1), QLatin1Char('a'));
    for (int d = 1; d <= 7; ++d) {
        QString nombre = TmrLqdcn::NombreDiaSemana(d);
        nombre.replace(QChar(0xE9), QLatin1Char('e')).replace(QChar(0xE1), QLatin1Char('a'));
        if (p == nombre)
            return d;
    }
    return 0;
}

// "hh:mm" of an hour written "h:mm" or "hh:mm"; empty when it is none.
QString horaLeida(const QString &texto)
{
    // The hour may have one or two digits but the minutes need two: 7:05 passes, 7:5 does not. The
    // pattern lets 24:00 or 12:75 through, which the range test below rejects.
    static const QRegularExpression patron(QStringLiteral("^([0-9]{1,2}):([0-9]{2})$"));
    const QRegularExpressionMatch m = patron.match(texto.trimmed());
    if (!m.hasMatch())
        return QString();
    const int h = m.captured(1).toInt();
    const int min = m.captured(2).toInt();
    if (h > 23 || min > 59)
        return QString();
    // Both numbers are padded to two digits, so 7:05 is stored as 07:05.
    return QStringLiteral("%1:%2")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(min, 2, 10, QLatin1Char('0'));
}

// The schedule as it stands.
void muestra(QTextStream &salida, const QString &maquina, const QString &base)
{
    const auto valor = [](const QString &clave) {
        // A missing key reads as one blank.
        const QString v = ModGlobal::Cfg(clave);
        return v == QLatin1String(" ") ? QString() : v.trimmed();
    };
    salida << "Copias de seguridad del equipo " << maquina << " (base " << base << "):\n";
    const QString carpeta = valor(maquina + QStringLiteral("_DESTINO_BCK"));
    salida << "  carpeta (" << maquina << "_DESTINO_BCK): "
           << (carpeta.isEmpty() ? QStringLiteral("sin carpeta: no se hacen copias") : carpeta)
           << '\n';
    // 1 January 2024 was a Monday, so adding d days walks from Monday to Sunday while d + 1 is the
    // matching day number: d = 2 gives 3 January, a Wednesday, and name 3. Only the weekday of
    // these dates matters.
    const QDate lunes(2024, 1, 1);
    for (int d = 0; d < 7; ++d) {
        const QString clave = maquina + QLatin1Char('_') + TmrLqdcn::SufijoDia(lunes.addDays(d));
        const QString hora = valor(clave);
        salida << "  " << TmrLqdcn::NombreDiaSemana(d + 1) << " (" << clave << "): ";
        // Three cases are kept apart: nothing stored, a stored text that HoraBackup does not
        // accept as a time, shown as it is and marked as a day without copy, and a usable hour.
        if (hora.isEmpty())
            salida << QStringLiteral("sin hora: el monitor avisa que ese día no hace la copia");
        else if (!TmrLqdcn::HoraBackup(hora).isValid())
            salida << hora << QStringLiteral(" (sin copia ese día)");
        else
            salida << hora;
        salida << '\n';
    }
    // These two keys carry no machine name, unlike the folder and the hours, so the last copy
    // shown belongs to the database as a whole.
    const QString ultimo = valor(QStringLiteral("ULTIMO_BCK"));
    const QString estado = valor(QStringLiteral("ULTIMO_BCK_ESTADO"));
    salida << QStringLiteral("  última copia (ULTIMO_BCK): ")
           << (ultimo.isEmpty() ? QStringLiteral("ninguna") : ultimo)
           << ", estado (ULTIMO_BCK_ESTADO): " << (estado.isEmpty() ? QStringLiteral("-") : estado)
           << '\n';
}

} // namespace

// Returns 0 when the schedule was shown, 1 when the session, the machine check or the store fails,
// and 2 for a wrongly written command. Results go to salida and faults to errores.
int Ejecuta(const QStringList &argumentos, QTextStream &salida, QTextStream &errores)
{
    // The parameter text begins with "@"; the rest is the command.
    QStringList palabras, parametros;
    for (const QString &a : argumentos)
        (a.startsWith(QLatin1Char('@')) ? parametros : palabras) << a;
    // An empty clave means that nothing is to be stored: with no command words it stays empty and
    // the run only lists the schedule.
    QString clave, valor;
    const QString maquina = ClsInfoSistema::NombreMaquina().toUpper();
    // The word carpeta must be written exactly so, in lower case, while weekdays are taken in any
    // case.
    if (palabras.size() == 2 && palabras.first() == QLatin1String("carpeta")) {
        if (palabras.at(1).trimmed().isEmpty()) {
            errores << Uso;
            return 2;
        }
        clave = maquina + QStringLiteral("_DESTINO_BCK");
        // The monitor runs in a folder of its own: a relative name is this
        // command's, as the shell completed it.
        valor = QDir::cleanPath(QDir::current().absoluteFilePath(palabras.at(1).trimmed()));
    } else if (palabras.size() == 2 && diaDeLaSemana(palabras.first()) != 0) {
        valor = horaLeida(palabras.at(1));
        if (valor.isEmpty()) {
            errores << QStringLiteral("La hora ") << palabras.at(1)
                    << QStringLiteral(" no es válida: escríbala como HH:MM, de 00:00 a 23:59 "
                                      "(00:00: sin copia ese día).\n");
            return 2;
        }
        // The day number less one is the offset from Monday 1 January 2024: viernes is 5, so 5
        // January, a Friday, gives the suffix.
        clave = maquina + QLatin1Char('_')
            + TmrLqdcn::SufijoDia(QDate(2024, 1, 1).addDays(diaDeLaSemana(palabras.first()) - 1));
    } else if (!palabras.isEmpty()) {
        errores << Uso;
        return 2;
    }

    // The program's session, as the monitor opens it: a database file that
    // does not exist is not made. What would ask in a box is told here.
    const TmrLqdcn::Desatendido desatendido(
        [&errores](const QString &titulo, const QString &texto, bool) {
            errores << (titulo.trimmed().isEmpty() ? QString()
                                                   : titulo.trimmed() + QStringLiteral(": "))
                    << texto << '\n';
        });
    // Must come before IniciaSesion, which is handed no parameters in its arguments here. Several
    // @ arguments are joined with blanks.
    ModGlobal::setLineaComando(parametros.join(QLatin1Char(' ')));
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    base.CreaArchivo = false;
    QString conexion;
    const bool abierta = ModGlobal::IniciaSesion(false, QString(), conexion, 3);
    // Put back before the result is looked at, so the shared database object gets the flag again
    // on the failing path too.
    base.CreaArchivo = true;
    if (!abierta) {
        errores << ModGlobal::MotivoSinSesion() << '\n';
        // The hint is added only for a SQLite database whose file path is known and does not
        // exist; other failures show just the reason.
        if (base.motor() == db::Motor::SQLite && !base.RutaArchivo().isEmpty()
            && !QFileInfo::exists(base.RutaArchivo()))
            errores << "Inicie primero el programa, que la crea, o indique el archivo con "
                       "@DbName=.\n";
        return 1;
    }
    const bool embebida = base.motor() == db::Motor::SQLite;
    const QString nombreBase = embebida ? base.RutaArchivo() : base.BaseDeDatos;
    // The monitor copies only on the database's machine: another's keys
    // would schedule nothing.
    const QString servidor
        = TmrLqdcn::MaquinaDelServidor(base.Servidor, embebida, ClsInfoSistema::NombreMaquina());
    // The machine is compared only when there is something to store, so the schedule can be listed
    // from another machine. Case is ignored in the comparison.
    if (!clave.isEmpty()
        && servidor.compare(ClsInfoSistema::NombreMaquina(), Qt::CaseInsensitive) != 0) {
        errores << "Este equipo (" << maquina << ") no es el de la base de datos (" << servidor
                << QStringLiteral("): el monitor hace las copias sólo en el equipo de la base. "
                                  "Ejecute la orden allí.\n");
        return 1;
    }
    if (!clave.isEmpty()) {
        QString motivo;
        if (!ModGlobal::GrabaConfiguracion(base, clave, valor, QString(), false,
                QStringLiteral("DATOS"), true, false, &motivo)) {
            errores << "No se pudo guardar " << clave << ": " << motivo;
            if (!embebida)
                errores << QStringLiteral(". La hora y la carpeta de las copias las guarda el "
                                          "login dueño de las tablas de la empresa "
                                          "(docs/monitor.md)");
            errores << ".\n";
            return 1;
        }
        salida << "Guardado " << clave << " = " << valor << ".\n";
        // A missing folder is only a notice: the key is already stored and the command still ends
        // with 0. The suffix test keeps the notice away from weekday keys, whose value is an hour.
        if (clave.endsWith(QLatin1String("_DESTINO_BCK")) && !QFileInfo(valor).isDir())
            salida << "La carpeta " << valor
                   << QStringLiteral(" todavía no existe: el monitor la crea en su primera "
                                     "copia, si existe la carpeta que la contiene.\n");
    }
    muestra(salida, maquina, nombreBase);
    return 0;
}

} // namespace ProgramaCopias
