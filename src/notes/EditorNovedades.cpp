#include "notes/EditorNovedades.h"

#include "calendar/storage/Rt_Agenda.h"
#include "notes/Novedades.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/EscriturasSueltas.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace tarvisol::notas {

namespace {

// The maintenance area's fields in the order the equipment row has them.
const char *const ColumnasMant[] = { "HsActuales", "HsMantenimiento", "HsSemanales",
    "FhUltimoMantenimiento", "FhProximoMantenimiento", "HsMantenimientoEsp",
    "FhUltimoMantenimientoEsp", "FhProximoMantenimientoEsp" };

QString *CampoMant(MantenimientoNovedad &m, int i)
{
    QString *campos[] = { &m.HsActuales, &m.HsMantenimiento, &m.HsSemanales,
        &m.FhUltimoMantenimiento, &m.FhProximoMantenimiento, &m.HsMantenimientoEsp,
        &m.FhUltimoMantenimientoEsp, &m.FhProximoMantenimientoEsp };
    return campos[i];
}

// A stored notice's day as its box shows it: in the workstation's short
// date with the four-digit year, the order in which the box is read back.
QString TextoFecha(const QDate &d)
{
    return ModGlobal::TextoFechaCaja(d);
}

// A day as the equipment's fields show it: the workstation's short date.
QString DiaCorto(const QDate &d)
{
    return d.isValid() ? ModGlobal::TextoFechaLista(d.startOfDay(), false) : QString();
}

// The equipment's typed hours: the counter a whole number, the others as a
// floating column keeps them; what the refusal calls each.
struct FiguraEquipo
{
    const char *campo;
    QString MantenimientoNovedad::*miembro;
    ModGlobal::ColumnaNumerica columna;
    const char *nombre;
};
const FiguraEquipo FigurasEquipo[] = {
    { "HsActuales", &MantenimientoNovedad::HsActuales, ModGlobal::ColumnaEntera,
        "Las horas actuales" },
    { "HsMantenimiento", &MantenimientoNovedad::HsMantenimiento, ModGlobal::ColumnaReal,
        "Las horas entre visitas" },
    { "HsSemanales", &MantenimientoNovedad::HsSemanales, ModGlobal::ColumnaReal,
        "Las horas semanales" },
    { "HsMantenimientoEsp", &MantenimientoNovedad::HsMantenimientoEsp, ModGlobal::ColumnaReal,
        "Las horas del mantenimiento completo" },
};

const FiguraEquipo *figuraDe(const QString &campo)
{
    for (const FiguraEquipo &f : FigurasEquipo)
        if (campo.compare(QLatin1String(f.campo), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Why a typed figure is refused; empty when it is kept as typed (or blank).
QString rechazoFigura(const FiguraEquipo &f, const QString &texto)
{
    const ModGlobal::NumeroTecleado n = ModGlobal::LeeNumeroTecleado(texto, f.columna);
    return n.rechazado()
        ? QStringLiteral("%1 ingresadas no son válidas: %2.").arg(QLatin1String(f.nombre), n.motivo)
        : QString();
}

// A figure as the equipment row stores it: the number typed (refused before
// by rechazoFigura), or Null when blank.
QVariant Figura(const MantenimientoNovedad &m, const char *campo)
{
    const FiguraEquipo &f = *figuraDe(QLatin1String(campo));
    const ModGlobal::NumeroTecleado n = ModGlobal::LeeNumeroTecleado(m.*f.miembro, f.columna);
    if (f.columna.decimales == 0)
        return n.esNumero() ? QVariant(qlonglong(n.valor))
                            : QVariant(QMetaType::fromType<qlonglong>());
    return n.esNumero() ? QVariant(n.valor) : QVariant(QMetaType::fromType<double>());
}

// The dates a notice carries besides its own: the equipment's visits and
// the follow-up's day. A blank is none; any other text must be a day.
const std::pair<const char *, const char *> FechasNovedad[] = {
    { "FhUltimoMantenimiento", "La fecha de la última visita no es válida" },
    { "FhProximoMantenimiento", "La fecha de la próxima visita no es válida" },
    { "FhUltimoMantenimientoEsp", "La fecha del último mantenimiento completo no es válida" },
    { "FhProximoMantenimientoEsp", "La fecha del próximo mantenimiento completo no es válida" },
    { "FechaNueva", "La fecha de la nueva entrada no es válida" },
};
const char HoraNuevaNoValida[] = "La hora de la nueva entrada no es válida.";

// Why the date typed in the box `campo` is refused; empty when it is a day
// or blank (or the box is none of those dates).
QString rechazoFecha(const QString &campo, const QString &texto)
{
    for (const auto &[nombre, motivo] : FechasNovedad) {
        if (campo.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0) {
            return texto.trimmed().isEmpty() || LeeFechaNovedad(texto.trimmed()).isValid()
                ? QString()
                : QStringLiteral("%1: «%2».").arg(QString::fromUtf8(motivo), texto.trimmed());
        }
    }
    return QString();
}

QVariant Fecha(const QString &texto)
{
    const QDate d = LeeFechaNovedad(texto);
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0)))
                       : QVariant(QMetaType::fromType<QDateTime>());
}

QString DiaDe(const QVariant &v)
{
    const QDateTime d = v.toDateTime();
    return d.isValid() ? DiaCorto(d.date()) : QString();
}

// A stored figure as a number is written: no trailing zeros, the regional
// decimal symbol ("250", "12,5").
QString FiguraDe(const QVariant &v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return QString();
    return ModGlobal::TextoNumero(v.toDouble());
}

struct Fila
{
    QDateTime fechaHora;
    int prioridad = 2;
    QString numero;
};

// The row of one notice, and with an addressee its memo, in one transaction.
bool GrabaFila(db::ClsBaseDatos &base, const QString &id, const DatosNovedad &d, const Fila &f,
    const QString &detalle, const QString &usuario, const QString &unegocio, const QString &tipo,
    QString &error)
{
    const int prioridad
        = tipo.trimmed().compare(QLatin1String("F"), Qt::CaseInsensitive) == 0 ? 4 : f.prioridad;
    // Every text column is written as a text, empty when there is none (the
    // attachment always): never Null.
    using ClsUtilidades::TextoNoNulo;
    const QVariantList valores { f.fechaHora, TextoNoNulo(usuario),
        TextoNoNulo(ClsUtilidades::FormatoCodigo(d.idTarea, 4)), TextoNoNulo(d.cuenta),
        TextoNoNulo(detalle), QStringLiteral(""), TextoNoNulo(d.inicio), TextoNoNulo(d.fin),
        prioridad, TextoNoNulo(d.para.trimmed()), TextoNoNulo(d.tiempo),
        TextoNoNulo(ClsUtilidades::FormatoCodigo(d.codigoEstado, 4)),
        f.numero.trimmed().toLongLong(), TextoNoNulo(unegocio),
        TextoNoNulo(ClsUtilidades::FormatoCodigo(d.codigoMant, 25)) };
    static const QString columnas = QStringLiteral(
        "FECHAHORA, USUARIO, IDTAREA, CUENTA, DETALLE, ADJUNTO, INICIO, FIN, PRIORIDAD, PARA, "
        "TIEMPO, CodigoEstado, Numero, Unegocio, CodigoMant");
    bool esNumero = false;
    const qlonglong clave = id.trimmed().toLongLong(&esNumero);
    // Whether the notice is stored decides between rewriting it and adding
    // one: a look that fails stores nothing, never a second notice.
    base.Errors().Clear();
    const bool existe = esNumero && clave > 0
        && base.ExisteRegistro(QStringLiteral("MV_AGENDANOVEDADES"), clave, QStringLiteral("ID"));
    if (!base.Errors().isEmpty()) {
        error = base.Errors().PrimeraDescripcion(QStringLiteral("Error desconocido"));
        base.Errors().Clear();
        return false;
    }

    base.Errors().Clear();
    if (!base.IniciarTransaccionEscritura()) {
        error = base.Errors().PrimeraDescripcion(QStringLiteral("Error desconocido"));
        return false;
    }
    bool ok;
    if (existe) {
        QString sets = columnas;
        sets.replace(QLatin1String(", "), QLatin1String(" = ?, "));
        ok = base.Ejecutar(QStringLiteral("UPDATE MV_AGENDANOVEDADES SET ") + sets
                + QStringLiteral(" = ? WHERE ID = ?"),
            valores + QVariantList { clave });
    } else {
        ok = base.Ejecutar(QStringLiteral("INSERT INTO MV_AGENDANOVEDADES (") + columnas
                + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            valores);
    }
    if (ok && !d.para.trimmed().isEmpty())
        ok = JX_ENVIAR_MEMO_ADMIN(base, usuario, d.para.trimmed(),
            QStringLiteral("Nueva Novedad (Prioridad: ") + PalabraPrioridad(d.prioridad)
                + QLatin1Char(')'),
            TextoMemoNovedad(d.detalle));
    if (ok)
        ok = base.ConfirmarTransaccion();
    if (!ok) {
        error = db::MotivoGuardadoFallido(base,
            (QStringLiteral("la novedad ") + f.numero.trimmed()).trimmed(),
            QStringLiteral("Error desconocido"));
        base.DeshacerTransaccion();
    }
    return ok;
}

} // namespace

bool MantenimientoNovedad::Vacio() const
{
    MantenimientoNovedad copia = *this;
    for (int i = 0; i < 8; ++i)
        if (!CampoMant(copia, i)->trimmed().isEmpty())
            return false;
    return true;
}

QString PalabraPrioridad(int prioridad)
{
    switch (prioridad) {
    case 1:
        return QStringLiteral("Alta");
    case 2:
        return QStringLiteral("Intermedia");
    case 3:
        return QStringLiteral("Baja");
    default:
        return QStringLiteral("Finalizada");
    }
}

QString TextoMemoNovedad(const QString &detalle)
{
    return detalle.size() > 255 ? detalle.left(240) + QStringLiteral(" ...") : detalle;
}

QDate LeeFechaNovedad(const QString &texto)
{
    // A day alone, read as every date box is.
    const QDateTime d = ModGlobal::LeeFechaTexto(texto);
    return d.time() == QTime(0, 0) ? d.date() : QDate();
}

QTime LeeHoraNovedad(const QString &texto)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})(?::(\\d{1,2}))?(?::(\\d{1,2}))?\\s*$"));
    const QRegularExpressionMatch m = re.match(texto);
    if (!m.hasMatch())
        return {};
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

namespace {

// The last day a date box writes and reads back: its year has four digits.
const QDate UltimoDiaDeCaja(9999, 12, 31);

// The next visit from the last one: `horasEntre` / (`horasSemana` / 7) days
// later, the days rounded to whole ones, halves to the even day. Nothing,
// with why and the box to mend, when the weekly hours are no positive number,
// or the hours between visits (those of `figura`) no number, a negative one
// or one that takes the visit past the last day a date box holds.
std::optional<QDate> ProximaVisita(
    const QDate &ultima, const MantenimientoNovedad &m, const char *figura, RechazoVisitas *rechazo)
{
    const auto rechaza = [rechazo](const QString &campo, const QString &mensaje) {
        if (rechazo)
            *rechazo = { campo, mensaje };
        return std::nullopt;
    };
    const FiguraEquipo &semanales = *figuraDe(QStringLiteral("HsSemanales"));
    const FiguraEquipo &entre = *figuraDe(QLatin1String(figura));
    const QString textoEntre = m.*entre.miembro;
    if (const QString por = rechazoFigura(semanales, m.HsSemanales); !por.isEmpty())
        return rechaza(QLatin1String(semanales.campo), por);
    const float semana
        = float(ModGlobal::LeeNumeroTecleado(m.HsSemanales, semanales.columna).valor);
    if (!(semana > 0))
        return rechaza(QLatin1String(semanales.campo),
            QStringLiteral("Debe informar las horas semanales de uso del equipo."));
    if (const QString por = rechazoFigura(entre, textoEntre); !por.isEmpty())
        return rechaza(QLatin1String(entre.campo), por);
    const float horas = float(ModGlobal::LeeNumeroTecleado(textoEntre, entre.columna).valor);
    if (horas < 0)
        return rechaza(QLatin1String(entre.campo),
            QStringLiteral("%1 no pueden ser negativas: «%2».")
                .arg(QLatin1String(entre.nombre), textoEntre.trimmed()));
    const float cuenta = horas / (semana / 7.0f);
    // The count is rounded as its text reads (seven digits, as a single
    // precision figure is written), halves to the even day: 9 / (2 / 7) is
    // 31.5 days, though the binary figure lies just below it.
    const double dias = std::nearbyint(QString::number(double(cuenta), 'g', 7).toDouble());
    if (!(dias <= double(ultima.daysTo(UltimoDiaDeCaja))))
        return rechaza(QLatin1String(entre.campo),
            QStringLiteral("%1 llevan la próxima visita más allá del año %2: «%3» a %4 "
                           "horas semanales.")
                .arg(QLatin1String(entre.nombre), QString::number(UltimoDiaDeCaja.year()),
                    textoEntre.trimmed(), m.HsSemanales.trimmed()));
    return ultima.addDays(qint64(dias));
}

} // namespace

bool CalculaVisitas(MantenimientoNovedad &m, bool &sinUltima, RechazoVisitas *rechazo)
{
    // The weekly hours are needed only for a visit that has its last date.
    const QDate ultima = LeeFechaNovedad(m.FhUltimoMantenimiento);
    sinUltima = !ultima.isValid();
    if (ultima.isValid()) {
        const std::optional<QDate> proxima = ProximaVisita(ultima, m, "HsMantenimiento", rechazo);
        if (!proxima)
            return false;
        m.FhProximoMantenimiento = DiaCorto(*proxima);
    }
    const QDate ultimaEsp = LeeFechaNovedad(m.FhUltimoMantenimientoEsp);
    if (ultimaEsp.isValid()) {
        const std::optional<QDate> proxima
            = ProximaVisita(ultimaEsp, m, "HsMantenimientoEsp", rechazo);
        if (!proxima)
            return false;
        m.FhProximoMantenimientoEsp = DiaCorto(*proxima);
    }
    return true;
}

void Cronometro::Reinicia()
{
    *this = Cronometro();
}

void Cronometro::Play(const QTime &ahora)
{
    m_inicio = ahora.toString(QStringLiteral("HH:mm:ss"));
    m_fin = QStringLiteral("...");
    m_activo = true;
    m_pausado = false;
    m_pantalla = QStringLiteral("00:00:00");
    m_guardado.clear();
}

void Cronometro::Stop(const QTime &ahora)
{
    m_fin = ahora.toString(QStringLiteral("HH:mm:ss"));
    // Stopped in the blank half of a blink: the count is kept, not lost.
    if (m_pantalla.isEmpty())
        m_pantalla = m_guardado;
    m_activo = false;
    m_pausado = false;
}

void Cronometro::Tic()
{
    if (m_pausado) {
        if (!m_pantalla.isEmpty()) {
            m_guardado = m_pantalla;
            m_pantalla.clear();
        } else {
            m_pantalla = m_guardado;
        }
        return;
    }
    if (!m_activo)
        return;
    if (m_pantalla.isEmpty())
        m_pantalla = m_guardado;
    const QTime t = QTime::fromString(m_pantalla, QStringLiteral("HH:mm:ss"));
    m_pantalla = (t.isValid() ? t : QTime(0, 0)).addSecs(1).toString(QStringLiteral("HH:mm:ss"));
}

namespace {

// A stored stopwatch text as the labels show it: a time of hours, minutes
// and perhaps seconds ("9:05:03", "9:5") in "HH:mm:ss"; any other text
// ("..." of a notice saved while running, an empty one) as it is.
QString textoReloj(const QString &texto)
{
    static const QRegularExpression re(QStringLiteral("^\\s*\\d{1,2}:\\d{1,2}(?::\\d{1,2})?\\s*$"));
    if (!re.match(texto).hasMatch())
        return texto;
    const QTime t = LeeHoraNovedad(texto);
    return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : texto;
}

} // namespace

void Cronometro::Carga(const QString &inicio, const QString &fin, const QString &tiempo)
{
    *this = Cronometro();
    m_inicio = textoReloj(inicio);
    m_fin = textoReloj(fin);
    m_pantalla = textoReloj(tiempo);
}

ValidacionNovedad ValidaCampoNovedad(db::ClsBaseDatos &base, const QString &campo,
    const QString &texto, const QString &cuenta, const QString &codigoMant, bool obligatorioMant)
{
    ValidacionNovedad v;
    v.texto = texto;
    v.etiqueta = QStringLiteral("...");
    const QString t = texto.trimmed();
    const auto es = [&campo](const char *nombre) {
        return campo.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0;
    };
    const auto rechaza = [&v](const QString &mensaje) {
        v.ok = false;
        v.mensaje = mensaje;
        return v;
    };
    // A code that cannot be checked is refused with the database's reason,
    // never called missing nor let through.
    const auto ilegible = [&] {
        const QString motivo = base.Errors().PrimeraDescripcion(QStringLiteral("Error desconocido"));
        base.Errors().Clear();
        return rechaza(QStringLiteral("No se pudo comprobar el dato: ") + motivo);
    };
    if (es("Fecha")) {
        if (t.isEmpty())
            return rechaza(QStringLiteral("Debe ingresar una fecha!!!"));
        if (!LeeFechaNovedad(t).isValid())
            return rechaza(QStringLiteral("Debe ingresar un formato de fecha válido!!!"));
    } else if (es("Hora")) {
        // An empty time is the day's start; any other text must be a time.
        if (!t.isEmpty() && !LeeHoraNovedad(t).isValid())
            return rechaza(QString::fromUtf8(HoraNoValida));
    } else if (es("Cuenta")) {
        if (t.isEmpty())
            return v;
        // By its code first, then by its optional code.
        db::Recordset rs = base.AbrirRecordset(
            QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = ?"), { t });
        if (rs.Abierto() && rs.Eof())
            rs = base.AbrirRecordset(QStringLiteral(
                     "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS WHERE CODIGOOPCIONAL = ?"),
                { t });
        if (!rs.Abierto())
            return ilegible();
        if (rs.Eof())
            return rechaza(QStringLiteral("La cuenta ingresada es inexistente."));
        const QString codigo = rs.Texto(QStringLiteral("CODIGO")).trimmed();
        v.etiqueta = rs.Texto(QStringLiteral("DESCRIPCION"));
        v.texto = codigo;
        if (obligatorioMant && codigoMant.trimmed().isEmpty()) {
            const int antes = base.Errors().Count();
            v.codigoMant = base.BuscaValor(QStringLiteral("V_MA_MANTENIMIENTOS"), codigo,
                                   QStringLiteral("CODIGO"), QStringLiteral("CUENTA"))
                               .trimmed();
            if (base.Errors().Count() > antes)
                return ilegible();
        }
    } else if (es("IdTarea")) {
        if (t.isEmpty())
            return v;
        db::Recordset rs = base.AbrirRecordset(
            QStringLiteral("SELECT DESCRIPCION FROM V_TA_TAREAS WHERE IDTAREA = ? AND "
                           "UPPER(COALESCE(HABILITARPARA, '')) LIKE '%N%'"),
            { ClsUtilidades::FormatoCodigo(t, 4) });
        if (!rs.Abierto())
            return ilegible();
        if (rs.Eof())
            return rechaza(QStringLiteral("La tarea ingresada es inexistente."));
        v.etiqueta = rs.Texto(QStringLiteral("DESCRIPCION"));
    } else if (es("CodigoEstado")) {
        if (t.isEmpty())
            return v;
        db::Recordset rs = base.AbrirRecordset(
            QStringLiteral("SELECT DESCRIPCION FROM V_TA_STATUS WHERE CODIGOESTADO = ?"),
            { ClsUtilidades::FormatoCodigo(t, 4) });
        if (!rs.Abierto())
            return ilegible();
        if (rs.Eof())
            return rechaza(QStringLiteral("El codigo de estado ingresado es inexistente."));
        v.etiqueta = rs.Texto(QStringLiteral("DESCRIPCION"));
    } else if (const FiguraEquipo *f = figuraDe(campo)) {
        const QString motivo = rechazoFigura(*f, t);
        if (!motivo.isEmpty())
            return rechaza(motivo);
    } else if (const QString motivo = rechazoFecha(campo, t); !motivo.isEmpty()) {
        return rechaza(motivo);
    } else if (es("HoraNueva")) {
        if (!t.isEmpty() && !LeeHoraNovedad(t).isValid())
            return rechaza(QString::fromUtf8(HoraNuevaNoValida));
    } else if (es("CodigoMant")) {
        if (t.isEmpty()) {
            if (obligatorioMant)
                return rechaza(QStringLiteral("Debe ingresar el codigo de mantenimiento."));
            return v;
        }
        db::Recordset rs = base.AbrirRecordset(
            QStringLiteral("SELECT CUENTA FROM V_MA_MANTENIMIENTOS WHERE CODIGO = ?"), { t });
        if (!rs.Abierto())
            return ilegible();
        if (rs.Eof())
            return rechaza(QStringLiteral("El codigo de mantenimiento ingresado es inexistente."));
        const QString suya = rs.Texto(QStringLiteral("CUENTA"));
        if (suya.trimmed().compare(cuenta.trimmed(), Qt::CaseInsensitive) != 0)
            return rechaza(QStringLiteral("El codigo de cliente asociado (") + suya
                + QStringLiteral(") al mantenimiento es distinto al codigo de cliente ingresado!"));
    }
    return v;
}

bool LeeMantenimiento(db::ClsBaseDatos &base, const QString &codigo, MantenimientoNovedad &m,
    QString *cuenta, bool *leido)
{
    db::Recordset eq = base.AbrirRecordset(
        QStringLiteral("SELECT * FROM V_MA_MANTENIMIENTOS WHERE CODIGO = ?"), { codigo.trimmed() });
    if (leido)
        *leido = eq.Abierto();
    if (eq.Eof())
        return false;
    for (int i = 0; i < 8; ++i) {
        const QString columna = QLatin1String(ColumnasMant[i]);
        const QVariant v = eq.Valor(columna);
        *CampoMant(m, i) = columna.startsWith(QLatin1String("Fh")) ? DiaDe(v) : FiguraDe(v);
    }
    if (cuenta)
        *cuenta = eq.Texto(QStringLiteral("CUENTA"));
    return true;
}

bool LeeNovedad(db::ClsBaseDatos &base, const QString &id, DatosNovedad &d, bool *fallo)
{
    if (fallo)
        *fallo = false;
    bool esNumero = false;
    const qlonglong clave = id.trimmed().toLongLong(&esNumero);
    if (!esNumero)
        return false;
    db::Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT * FROM MV_AGENDANOVEDADES WHERE ID = ?"), { clave });
    if (!rs.Abierto() && fallo)
        *fallo = true;
    if (rs.Eof())
        return false;
    const QDateTime fh = rs.Fecha(QStringLiteral("FECHAHORA"));
    d.fecha = fh.isValid() ? TextoFecha(fh.date()) : QString();
    d.hora = fh.isValid() ? fh.time().toString(QStringLiteral("HH:mm:ss")) : QString();
    d.cuenta = rs.Texto(QStringLiteral("CUENTA"));
    d.idTarea = rs.Texto(QStringLiteral("IDTAREA")).trimmed();
    d.numero = rs.Texto(QStringLiteral("Numero")).trimmed();
    d.codigoEstado = rs.Texto(QStringLiteral("CODIGOESTADO")).trimmed();
    d.detalle = rs.Texto(QStringLiteral("DETALLE"));
    d.inicio = rs.Texto(QStringLiteral("INICIO"));
    d.fin = rs.Texto(QStringLiteral("FIN"));
    d.tiempo = rs.Texto(QStringLiteral("TIEMPO"));
    d.codigoMant = rs.Texto(QStringLiteral("CodigoMant")).trimmed();
    d.para = rs.Texto(QStringLiteral("PARA")).trimmed();
    const QString p = rs.Texto(QStringLiteral("PRIORIDAD")).trimmed();
    d.prioridad = (p == QLatin1String("1") || p == QLatin1String("2") || p == QLatin1String("3"))
        ? p.toInt()
        : 4;
    // Its equipment's figures are part of the notice: one not read fails
    // the read, never shown (and stored again) as no figures.
    bool equipoLeido = true;
    if (!d.codigoMant.isEmpty())
        LeeMantenimiento(base, d.codigoMant, d.mant, nullptr, &equipoLeido);
    if (!equipoLeido) {
        if (fallo)
            *fallo = true;
        return false;
    }
    return true;
}

bool JX_ENVIAR_MEMO_ADMIN(db::ClsBaseDatos &base, const QString &de, const QString &para,
    const QString &asunto, const QString &texto)
{
    return base.Ejecutar(QStringLiteral("INSERT INTO MV_AGENDAMEMO (FECHA, DE, PARA, ASUNTO, "
                                        "MENSAJE) VALUES (?, ?, ?, ?, ?)"),
        { QDateTime::currentDateTime(), de, para, asunto, texto });
}

ResultadoNovedad GrabaNovedad(db::ClsBaseDatos &base, const QString &id, const DatosNovedad &d,
    const QString &usuario, const QString &unegocio, const QString &usuarioBase)
{
    ResultadoNovedad r;
    const QDate dia = LeeFechaNovedad(d.fecha);
    if (!dia.isValid()) {
        r.error = QStringLiteral("Debe ingresar un formato de fecha válido!!!");
        return r;
    }
    // A time that is none is refused, not stored as midnight.
    const QTime hora = d.hora.trimmed().isEmpty() ? QTime(0, 0) : LeeHoraNovedad(d.hora);
    if (!hora.isValid()) {
        r.error = QString::fromUtf8(HoraNoValida);
        return r;
    }
    // The status's kind decides the priority stored: one that cannot be read
    // stores nothing, rather than the priority of a status of no kind.
    base.Errors().Clear();
    const QString tipo = base.BuscaValor(QStringLiteral("V_TA_STATUS"),
        ClsUtilidades::FormatoCodigo(d.codigoEstado, 4), QStringLiteral("TIPO"),
        QStringLiteral("CODIGOESTADO"));
    if (!base.Errors().isEmpty()) {
        r.error = base.Errors().PrimeraDescripcion(QStringLiteral("Error desconocido"));
        base.Errors().Clear();
        return r;
    }
    // The equipment's figures go with the notice only when there are figures:
    // a cleared editor never empties an equipment row. A figure that is no
    // number, or one its column cannot keep, stores nothing at all.
    const QString codigo = ClsUtilidades::FormatoCodigo(d.codigoMant, 25);
    const bool conFiguras = !codigo.isEmpty() && !d.mant.Vacio();
    for (const FiguraEquipo &f : FigurasEquipo) {
        r.error = conFiguras ? rechazoFigura(f, d.mant.*f.miembro) : QString();
        if (!r.error.isEmpty()) {
            r.campo = QLatin1String(f.campo);
            return r;
        }
    }
    // The equipment's dates and the follow-up's day and time are read
    // before anything is stored: a text that is no date is refused, never
    // stored as none, and no notice is stored without the follow-up typed
    // with it.
    const std::pair<const char *, const QString *> fechas[] = {
        { "FhUltimoMantenimiento", &d.mant.FhUltimoMantenimiento },
        { "FhProximoMantenimiento", &d.mant.FhProximoMantenimiento },
        { "FhUltimoMantenimientoEsp", &d.mant.FhUltimoMantenimientoEsp },
        { "FhProximoMantenimientoEsp", &d.mant.FhProximoMantenimientoEsp },
        { "FechaNueva", &d.fechaNueva },
    };
    for (const auto &[campo, texto] : fechas) {
        if (!conFiguras && QLatin1String(campo) != QLatin1String("FechaNueva"))
            continue;
        r.error = rechazoFecha(QLatin1String(campo), *texto);
        if (!r.error.isEmpty()) {
            r.campo = QLatin1String(campo);
            return r;
        }
    }
    if (!d.fechaNueva.trimmed().isEmpty() && !d.conceptoNuevo.trimmed().isEmpty()
        && !d.horaNueva.trimmed().isEmpty() && !LeeHoraNovedad(d.horaNueva).isValid()) {
        r.error = QString::fromUtf8(HoraNuevaNoValida);
        r.campo = QStringLiteral("HoraNueva");
        return r;
    }
    Fila fila;
    fila.fechaHora = QDateTime(dia, hora);
    fila.prioridad = d.prioridad;
    fila.numero = d.numero;
    // A new notice whose number its window could not read gets it now.
    if (fila.numero.trimmed().isEmpty()) {
        bool leido = false;
        fila.numero = UltimoEvento(base, unegocio, &leido);
        if (!leido) {
            r.error = base.Errors().PrimeraDescripcion(QStringLiteral("Error desconocido"));
            base.Errors().Clear();
            return r;
        }
    }
    if (!GrabaFila(base, id, d, fila, d.detalle, usuario, unegocio, tipo, r.error))
        return r;
    r.grabada = true;

    if (conFiguras) {
        base.Errors().Clear();
        const MantenimientoNovedad &m = d.mant;
        if (!db::EjecutarEnTransaccion(base,
                QStringLiteral(
                    "UPDATE V_MA_MANTENIMIENTOS SET HsActuales = ?, HsSemanales = ?, "
                    "HsMantenimiento = ?, FhUltimoMantenimiento = ?, FhProximoMantenimiento = ?, "
                    "FhProximoMantenimientoEsp = ?, FhUltimoMantenimientoEsp = ?, "
                    "HsMantenimientoEsp = ? WHERE CODIGO = ?"),
                { Figura(m, "HsActuales"), Figura(m, "HsSemanales"), Figura(m, "HsMantenimiento"),
                    Fecha(m.FhUltimoMantenimiento), Fecha(m.FhProximoMantenimiento),
                    Fecha(m.FhProximoMantenimientoEsp), Fecha(m.FhUltimoMantenimientoEsp),
                    Figura(m, "HsMantenimientoEsp"), codigo })) {
            r.mantenimientoFallo = true;
            r.errorMantenimiento = db::MotivoGuardadoFallido(base,
                QStringLiteral("las horas y fechas del equipo ") + codigo.trimmed(),
                QStringLiteral("Error desconocido"));
        }
    }

    // The follow-up, numbered after the unit's newest notice.
    const QDate diaNuevo = LeeFechaNovedad(d.fechaNueva);
    if (d.fechaNueva.trimmed().isEmpty() || d.conceptoNuevo.trimmed().isEmpty())
        return r;
    // Read above: a day, and an empty time is the day's start.
    const QTime horaNueva
        = d.horaNueva.trimmed().isEmpty() ? QTime(0, 0) : LeeHoraNovedad(d.horaNueva);
    Fila seguimiento;
    seguimiento.fechaHora = QDateTime(diaNuevo, horaNueva);
    seguimiento.prioridad = d.prioridad;
    // Numbered after the newest: a number that cannot be read stores no
    // follow-up under another's number.
    bool numeroLeido = false;
    seguimiento.numero = UltimoEvento(base, unegocio, &numeroLeido);
    if (!numeroLeido) {
        r.seguimientoFallo = true;
        r.error = base.Errors().PrimeraDescripcion(QStringLiteral("Error desconocido"));
        base.Errors().Clear();
        return r;
    }
    DatosNovedad nueva = d;
    if (!GrabaFila(base, QString(), nueva, seguimiento, d.conceptoNuevo, usuario, unegocio, tipo,
            r.error)) {
        r.seguimientoFallo = true;
        return r;
    }
    r.seguimiento = true;
    QString sql;
    if (!Rt_Agenda::InsertAgendaEvent(d.conceptoNuevo, d.conceptoNuevo,
            // The moment in the form every reader takes alike.
            ModGlobal::FechaSQL(QDateTime(diaNuevo, horaNueva)), usuarioBase,
            QStringLiteral("NVDD"), seguimiento.numero, codigo, d.cuenta.trimmed(), false, sql,
            &base))
        r.eventoFallo = true;
    return r;
}

} // namespace tarvisol::notas
