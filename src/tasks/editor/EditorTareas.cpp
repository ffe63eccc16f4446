#include "tasks/editor/EditorTareas.h"

#include "calendar/storage/Rt_Agenda.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/ErrorDeBase.h"
#include "session/FormatoRegional.h"
#include "session/Lotes.h"
#include "session/ModGlobal.h"
#include "tasks/editor/Duraciones.h"
#include "vouchers/numbering/Numeracion.h"
#include "workorders/lifecycle/ABM_Varios.h"

#include <QAction>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QToolBar>
#include <QVariant>

namespace tarvisol::tareas {

using db::ClsBaseDatos;
using db::Recordset;

namespace {

const QString TituloError = QStringLiteral("Aviso al operador!!!");
const QString TituloUsuario = QStringLiteral("Aviso al Usuario");
const QString FechaIncorrecta = QStringLiteral("El formato de fecha informado es incorrecto!!!");
const QString HoraIncorrecta = QStringLiteral("La hora de inicio informada es incorrecta!!!");

// A start time as the save reads it after the date (LeeFechaTexto of the
// date, a blank and the time: "H:mm" or "H:mm:ss"), whatever the date.
bool esHoraDeInicio(const QString &hora)
{
    return ModGlobal::LeeFechaEnOrden(
        QStringLiteral("01/01/2000 ") + hora.trimmed(), ModGlobal::OrdenFecha::DiaMesAnio)
        .isValid();
}

// Why a typed estimated time is refused, as the editor's checks say it; ""
// for a time it takes.
QString rechazoTiempo(const TiempoTarea &t)
{
    switch (t.estado) {
    case TiempoTarea::NoTiempo:
        return QStringLiteral("El tiempo estimado informado es incorrecto!!!");
    case TiempoTarea::Negativo:
        return QStringLiteral("El tiempo estimado no puede ser negativo!!!");
    case TiempoTarea::Excede:
        return QStringLiteral("El tiempo estimado supera el máximo que se puede guardar (%1)!!!")
            .arg(MinutosATexto(QString::number(MinutosMaximos)));
    case TiempoTarea::Minutos:
        break;
    }
    return QString();
}

bool igual(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Amounts in ten-thousandths, so that sums and the tax come out exact: 128
// bits hold any amount a column keeps, and the tax's products.
using Decimal4 = __int128;

// The largest amount an amount column keeps (15 whole digits and four
// decimals), in ten-thousandths.
constexpr Decimal4 MaximoImporte = Decimal4(1000000000000000LL) * 10000 - 1;

// A plain decimal text rounded to ten-thousandths ("[-]W.FFFF", as
// ModGlobal::RedondeaTextoDecimal writes it) in ten-thousandths.
Decimal4 diezMilesimosDe(const QString &guardado)
{
    Decimal4 v = 0;
    for (const QChar c : guardado) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            v = v * 10 + (c.unicode() - '0');
    }
    return guardado.startsWith(QLatin1Char('-')) ? -v : v;
}

// An amount as the database hands it back ("250.5000", "250.5", or a double's
// text with an exponent), at the ten-thousandths its column keeps.
Decimal4 leeGuardado(const QString &texto)
{
    const QString t = texto.trimmed();
    static const QRegularExpression plano(QStringLiteral("^[+-]?[0-9]*\\.?[0-9]*$"));
    if (plano.match(t).hasMatch())
        return diezMilesimosDe(ModGlobal::RedondeaTextoDecimal(t, 4));
    bool ok = false;
    const double d = QLocale::c().toDouble(t, &ok);
    return ok ? diezMilesimosDe(ModGlobal::RedondeaTextoDecimal(ModGlobal::TextoDecimal(d), 4)) : 0;
}

QString textoDecimal(Decimal4 v)
{
    const bool negativo = v < 0;
    unsigned __int128 a = negativo ? -static_cast<unsigned __int128>(v) : v;
    QString cifras;
    do {
        cifras.prepend(QLatin1Char(char('0' + int(a % 10))));
        a /= 10;
    } while (a != 0);
    cifras = cifras.rightJustified(5, QLatin1Char('0'));
    cifras.insert(cifras.size() - 4, QLatin1Char('.'));
    return negativo ? QLatin1Char('-') + cifras : cifras;
}

// x * y / 100 for amounts and rates in ten-thousandths, rounded half away
// from zero to the fourth place.
Decimal4 porcentaje(Decimal4 x, Decimal4 y)
{
    const Decimal4 divisor = 100 * 10000;
    const Decimal4 p = x * y;
    const Decimal4 q = p / divisor;
    const Decimal4 r = p % divisor;
    if (2 * (r < 0 ? -r : r) >= divisor)
        return q + (p < 0 ? -1 : 1);
    return q;
}

// The hourly value typed in its box, read as its column keeps it.
ModGlobal::NumeroTecleado leeImporte(const QString &texto)
{
    return ModGlobal::LeeNumeroTecleado(texto, ModGlobal::ColumnaImporte);
}

// Why the typed hourly value is refused, as the editor's checks say it.
QString rechazoImporte(const ModGlobal::NumeroTecleado &n)
{
    return QStringLiteral("El importe informado es incorrecto: %1!!!").arg(n.motivo);
}

QString primerError(ClsBaseDatos &s, const QString &porDefecto)
{
    return s.Errors().PrimeraDescripcion(porDefecto);
}

// A task as the user tells it from the others when a save's outcome is
// told later: its code, its description (shortened) and its order,
// "la tarea 5 «Cambio de aceite» de la Orden de Trabajo 000100000001X".
QString nombreDeTarea(const QString &codigo, const QString &descripcion, const QString &orden)
{
    constexpr int Largo = 40;
    QString d = descripcion.simplified();
    if (d.size() > Largo)
        d = d.left(Largo - 1).trimmed() + QChar(0x2026);
    QString nombre = QStringLiteral("la tarea");
    if (!codigo.trimmed().isEmpty())
        nombre += QLatin1Char(' ') + codigo.trimmed();
    if (!d.isEmpty())
        nombre += QStringLiteral(" «") + d + QStringLiteral("»");
    if (!orden.trimmed().isEmpty())
        nombre += QStringLiteral(" de la Orden de Trabajo ") + orden.trimmed();
    return nombre;
}

// The header of a new work order "OT" (the generic one included) with no
// amounts yet, tax rate 21 and the customer's name.
bool insertaCabeceraOrden(ClsBaseDatos &s, const QString &idComprobante, const QString &cuenta,
    const QString &matricula, const QVariant &tecnico, const QDateTime &fecha,
    const QDateTime &fechaEstFin)
{
    const int erroresAntes = s.Errors().Count();
    const QString nombre = s.BuscaValor(QStringLiteral("MA_CUENTAS"), cuenta,
        QStringLiteral("Descripcion"), QStringLiteral("Codigo"));
    // A name that cannot be read is not stored as none: the header is not made.
    if (s.Errors().Count() > erroresAntes)
        return false;
    return db::EjecutarEnTransaccion(s,
        QStringLiteral(
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, SUCURSALCUENTA, "
            "FECHA, FECHAESTINICIO, FECHAESTFIN, TELEFONO, CONDICIONIVA, MATRICULA, MODELO, "
            "SERIE, COMENTARIOS, IDTECNICO, CLASEPRECIO, NOMBRE, CODIGOPOSTAL, DOMICILIO, "
            "LOCALIDAD, IDLISTA, IMPORTESERVICIOS, IMPORTEINSUMOS, IMPORTEOTROSCONCEPTOS, "
            "IMPORTE, IMPORTE_S_IVA, ALICIVA, IMPORTEIVA, ALICIVAREC, IMPORTEIVAREC, ALICIVA2, "
            "IMPORTEIVA2, IMPORTEIMPUESTOSINTERNOS, NETOGRAVADO, NETONOGRAVADO, "
            "EXENTOIVASERVICIOS, EXENTOIVAARTICULOS, EXENTOIVAOTROS, IDPROVINCIA, "
            "DOCUMENTOTIPO, DOCUMENTONUMERO, MONEDA, COTIZACION, UNEGOCIO, UNEGOCIO_DESTINO, "
            "SUCURSAL, NUMERO, LETRA) VALUES ('OT', ?, 0, ?, '0', ?, ?, ?, NULL, '   3', ?, "
            "NULL, NULL, NULL, ?, 1, ?, '', '', '', '', 0, 0, 0, 0, 0, 21, 0, 0, 0, 0, 0, 0, "
            "0, 0, 0, 0, 0, NULL, NULL, NULL, '1', 1, '', '', ?, ?, ?)"),
        { idComprobante, ClsUtilidades::TextoNoNulo(cuenta), fecha, fecha, fechaEstFin,
            matricula.isNull() ? QVariant() : QVariant(matricula), tecnico,
            ClsUtilidades::TextoNoNulo(nombre), idComprobante.left(4), idComprobante.mid(4, 8),
            idComprobante.mid(12, 1) });
}

// Whether the generic order's header exists; `leido` false when the database
// refused the read (it is then no answer at all).
bool existeOrdenGenerica(ClsBaseDatos &s, bool *leido)
{
    const Recordset rs = s.AbrirRecordset(QStringLiteral("SELECT 1 AS SI FROM V_MV_CPTE WHERE "
                                                         "TC = 'OT' AND IDCOMPROBANTE = ? AND "
                                                         "IDCOMPLEMENTO = 0"),
        { QString::fromLatin1(OrdenGenerica) });
    *leido = rs.Abierto();
    return !rs.Eof();
}

// Runs `lee` (true when its statement was read) under the error dialog of the
// routine `rutina`: Retry reads again. False, with the session's errors
// cleared, when the dialog was answered otherwise.
bool leeOAvisa(ClsBaseDatos &s, const QString &rutina, const std::function<bool()> &lee)
{
    if (ModGlobal::ReintentaLectura(s, lee, 18, rutina) == 0)
        return true;
    s.Errors().Clear();
    return false;
}

// A configuration key a save or a check depends on, read under the error
// dialog of `rutina` (Retry reads again); false when it was given up.
bool leeClave(ClsBaseDatos &s, const char *clave, QString &valor,
    const QString &rutina = QStringLiteral("GrabarTarea"))
{
    return leeOAvisa(s, rutina, [&] {
        bool leido = false;
        valor = ModGlobal::IntentaLeerConfiguracion(s, QLatin1String(clave), nullptr, &leido)
                    .trimmed();
        return leido;
    });
}

// The separator of hours and minutes (ModGlobal::SeparadorHora), false when
// its key could not be read: a time is never read with another separator
// than the configured one.
bool separadorHora(ClsBaseDatos &s, QString &separador, const QString &rutina)
{
    if (!leeClave(s, "SeparadorHora", separador, rutina))
        return false;
    if (separador.isEmpty())
        separador = QStringLiteral(":");
    return true;
}

} // namespace

QString RellenaCeros(const QString &texto, int digitos)
{
    const QString t = texto.trimmed();
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok || n < 0)
        return texto;
    return QStringLiteral("%1").arg(n, digitos, 10, QLatin1Char('0'));
}

QString CodigoAncho4(const QString &texto)
{
    return ModGlobal::CodigoAncho4(texto);
}

// ---- Toolbar and clearing ------------------------------------------------

void ConfigurarBotonesTareas(QToolBar *tbarTareas)
{
    if (!tbarTareas)
        return;
    struct Boton
    {
        const char *clave;
        const char *ayuda;
    };
    static const Boton botones[] = {
        { "Nuevo", "[F3] Nuevo" },
        { "Borrar", "[F10] Borrar" },
        { "Consultar", "[F5] Consultar" },
        { "Guardar", "[F2] Guardar" },
        { "Cancelar", "[Esc] Cancelar" },
        { nullptr, nullptr },
        { "Izquierda", "Acoplar a la Izquierda" },
        { "Derecha", "Acoplar a la Derecha" },
        { "Arriba", "Acoplar Arriba" },
        { "Abajo", "Acoplar Abajo" },
        { nullptr, nullptr },
        { "Buscar", "[Ctrl + F] Buscar" },
        { "Exportar", "Exportar a Excel" },
        { "OutLook", "Exportar Tareas al OutLook" },
        { "Finalizar Seleccionadas", "Finalizar Tareas Seleccionadas" },
    };
    tbarTareas->clear();
    for (const Boton &b : botones) {
        if (!b.clave) {
            tbarTareas->addSeparator();
            continue;
        }
        QAction *a = tbarTareas->addAction(QString::fromUtf8(b.clave));
        a->setObjectName(QString::fromUtf8(b.clave));
        a->setToolTip(QString::fromUtf8(b.ayuda));
    }
    for (QAction *a : tbarTareas->actions())
        if (a->objectName() == QLatin1String("Borrar"))
            a->setEnabled(false);
}

const QList<CampoEditor> &CamposEditor()
{
    static const QList<CampoEditor> campos = {
        { 0, "SUCURSAL", "comprobantes", 0 },
        { 1, "NUMERO", "comprobantes", 0 },
        { 2, "LETRA", "comprobantes", 1 },
        // The complement as its INTEGER column keeps it ("-2147483648" the
        // longest): one character cut the picked order's 12 to 1.
        { 3, "IDCOMPLEMENTO", "comprobantes", 11 },
        { 4, "FECHA", "fecha", 10 },
        { 5, "CUENTA", "Vt_Clientes", 0 },
        // The plate as wide as the order's column: the box is filled from
        // the order and saved back to a new one, and would cut it.
        { 6, "MATRICULA", "Matricula", 50 },
        { 7, "IDTecnico", "v_ta_tecnicos", 0 },
        { 8, "IdTarea", "v_ta_tareas", 4 },
        { 9, "Descripcion", "", 100 },
        { 10, "TiempoEstimado", "", LargoTiempo() },
        { 14, "IDTecnico2", "v_ta_tecnicos", 0 },
        { 15, "MARCA", "", 100 },
        { 16, "MODELO", "", 100 },
        { 17, "PARTE", "", 100 },
        { 18, "equipo", "", 100 },
        { 19, "CodigoEstado", "V_TA_STATUS", 4 },
        { 24, "SERIE", "", 100 },
        { 27, "VALORHORA_S_IVA", "", 0 },
        { 28, "HoraInicio", "FMTHORA", 5 },
    };
    return campos;
}

std::optional<int> LeeComplemento(const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return 0;
    const ModGlobal::NumeroTecleado n = ModGlobal::LeeNumeroTecleado(texto, ModGlobal::ColumnaEntera);
    if (!n.esNumero())
        return std::nullopt;
    return int(n.valor);
}

// ---- The editor ------------------------------------------------------------

EditorTarea::EditorTarea()
{
    for (const CampoEditor &c : CamposEditor())
        m_campos.insert(QString::fromLatin1(c.campo).toUpper(), QString());
}

QString EditorTarea::Texto(const QString &campo) const
{
    return m_campos.value(campo.trimmed().toUpper());
}

void EditorTarea::PonTexto(const QString &campo, const QString &texto)
{
    const QString k = campo.trimmed().toUpper();
    if (m_campos.value(k) == texto && m_campos.contains(k))
        return;
    m_campos.insert(k, texto);
    Cambio(k);
}

void EditorTarea::CargaTarea(const QString &tabla, const QString &id,
    const QMap<QString, QString> &campos, const QString &prioridad, const QString &observaciones)
{
    for (auto it = campos.constBegin(); it != campos.constEnd(); ++it)
        PonTexto(it.key(), it.value());
    Observaciones = observaciones;
    TablaActual = tabla;
    IdTareaActual = id;
    EstadoCargado = CodigoAncho4(Texto(QStringLiteral("CodigoEstado")));
    PrioridadActual = prioridad.trimmed().isEmpty() ? QStringLiteral("2") : prioridad.trimmed();
    Prioridad = PrioridadActual;
    m_tareaSinLeer = false;
    m_importeEscrito = Texto(QStringLiteral("VALORHORA_S_IVA"));
}

bool EditorTarea::CambiaEstado() const
{
    const QString estado = CodigoAncho4(Texto(QStringLiteral("CodigoEstado")));
    if (estado.trimmed().isEmpty())
        return false;
    return IdTareaActual.isEmpty() || !igual(estado, EstadoCargado);
}

void EditorTarea::Cambio(const QString &campo)
{
    const QString k = campo.trimmed().toUpper();
    if (k == QLatin1String("SUCURSAL") || k == QLatin1String("NUMERO")
        || k == QLatin1String("LETRA")) {
        Generica = Texto(QStringLiteral("SUCURSAL")) == QLatin1String("9990")
            && Texto(QStringLiteral("NUMERO")) == QLatin1String("00000000")
            && igual(Texto(QStringLiteral("LETRA")), QStringLiteral("X"));
        BorrarHabilitado = Generica;
    }
    if (!ListaPendientes)
        BorrarHabilitado = false;
}

void EditorTarea::LimpiarTarea()
{
    for (auto it = m_campos.begin(); it != m_campos.end(); ++it)
        it.value().clear();
    Cambio(QStringLiteral("SUCURSAL"));
    Observaciones.clear();
    Foco = QStringLiteral("SUCURSAL");
    SeleccionaFoco = false;
    lblCliente = QStringLiteral("...");
    lblTecnico = QStringLiteral("...");
    IdTareaActual.clear();
    TablaActual.clear();
    EstadoCargado.clear();
    m_tareaSinLeer = false;
    m_importeEscrito.clear();
}

void EditorTarea::falla(const QString &mensaje)
{
    HayError = true;
    MsgBox(mensaje, vb::vbCritical | vb::vbOKOnly, TituloError);
}

void EditorTarea::fallaEn(const char *campo, const QString &mensaje)
{
    falla(mensaje);
    Foco = QLatin1String(campo);
    SeleccionaFoco = true;
}

bool EditorTarea::leeParaValidar(Recordset &rs, const std::function<Recordset()> &lectura)
{
    // A check the database will not read goes to the error dialog: Retry
    // reads again. Left there, the field is refused without a word more,
    // never called missing nor let through unchecked.
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const int respuesta = ModGlobal::ReintentaLectura(
        s,
        [&] {
            rs = lectura();
            return rs.Abierto();
        },
        18, QStringLiteral("CampoValida"));
    if (respuesta == 0)
        return true;
    s.Errors().Clear();
    HayError = true;
    return false;
}

void EditorTarea::vaciaTarea()
{
    for (const char *c : { "IdTarea", "Descripcion", "TiempoEstimado" })
        PonTexto(QLatin1String(c), QString());
    Observaciones.clear();
    m_tareaSinLeer = false;
}

// ---- Validation ----------------------------------------------------------

void EditorTarea::Campo_Valida(const QString &campo)
{
    HayError = false;
    const QString k = campo.trimmed().toUpper();
    const QString valor = Texto(k).trimmed();
    ClsBaseDatos &s = ModGlobal::BaseDatos();

    if (k == QLatin1String("SUCURSAL")) {
        PonTexto(k, RellenaCeros(Texto(k), 4));
    } else if (k == QLatin1String("NUMERO")) {
        PonTexto(k, RellenaCeros(Texto(k), 8));
    } else if (k == QLatin1String("LETRA")) {
        validaOrden();
    } else if (k == QLatin1String("IDCOMPLEMENTO")) {
        if (valor.isEmpty())
            PonTexto(k, QStringLiteral("0"));
        else if (!LeeComplemento(valor))
            falla(QString::fromUtf8(ComplementoIncorrecto));
    } else if (k == QLatin1String("CUENTA")) {
        lblCliente = QStringLiteral("...");
        if (valor.isEmpty())
            return;
        // Customers only: a supplier's account is no task's customer.
        Recordset rs;
        if (!leeParaValidar(rs, [&] {
                return s.AbrirRecordset(
                    QStringLiteral("SELECT RAZON_SOCIAL FROM VT_CLIENTES WHERE CODIGO = ?"),
                    { valor });
            }))
            return;
        if (rs.Eof()) {
            falla(QStringLiteral("El cliente informado es inexistente!!!"));
            return;
        }
        lblCliente = rs.Texto(QStringLiteral("RAZON_SOCIAL")).trimmed();
    } else if (k == QLatin1String("IDTECNICO") || k == QLatin1String("IDTECNICO2")) {
        validaTecnicos();
    } else if (k == QLatin1String("FECHA")) {
        if (valor.isEmpty()) {
            // Today as a date is written: the workstation's short date, as
            // a loaded task's date stands in this box.
            PonTexto(k, ModGlobal::TextoFechaLista(QDate::currentDate().startOfDay(), false));
            return;
        }
        if (!ModGlobal::LeeFechaTexto(valor).isValid())
            falla(FechaIncorrecta);
    } else if (k == QLatin1String("HORAINICIO")) {
        // Kept as typed or refused: a time the save cannot read would
        // store the task with no start at all.
        if (!valor.isEmpty() && !esHoraDeInicio(valor))
            falla(HoraIncorrecta);
    } else if (k == QLatin1String("IDTAREA")) {
        validaTarea(valor);
    } else if (k == QLatin1String("TIEMPOESTIMADO")) {
        // A time that is no hours and minutes, or that its column cannot
        // give back, is refused, not kept as another.
        QString separador;
        if (!separadorHora(s, separador, QStringLiteral("CampoValida"))) {
            HayError = true;
            return;
        }
        const TiempoTarea t = LeeTiempoTarea(valor, separador);
        if (!t.leido())
            fallaEn("TiempoEstimado", rechazoTiempo(t));
        else if (!valor.isEmpty())
            PonTexto(k, MinutosATexto(QString::number(t.minutos)));
    } else if (k == QLatin1String("VALORHORA_S_IVA")) {
        // A typed amount is kept as typed or refused, never stored as another.
        const ModGlobal::NumeroTecleado n = importeDeLaCaja();
        if (ImporteVisible && n.rechazado())
            fallaEn("VALORHORA_S_IVA", rechazoImporte(n));
    }
}

bool EditorTarea::validaOrden()
{
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QString numero = RellenaCeros(Texto(QStringLiteral("SUCURSAL")), 4)
        + RellenaCeros(Texto(QStringLiteral("NUMERO")), 8) + Texto(QStringLiteral("LETRA")).trimmed();
    // The order of the complement as typed, never of another one.
    const std::optional<int> complemento = LeeComplemento(Texto(QStringLiteral("IDCOMPLEMENTO")));
    if (!complemento) {
        falla(QString::fromUtf8(ComplementoIncorrecto));
        return false;
    }
    Recordset rs;
    if (!leeParaValidar(rs, [&] {
            return s.AbrirRecordset(
                QStringLiteral("SELECT ANULADA, FINALIZADA, MATRICULA, CUENTA, NOMBRE FROM "
                               "V_MV_CPTE WHERE IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ? AND TC = ?"),
                { numero.trimmed(), *complemento, CodigoAncho4(QStringLiteral("OT")) });
        }))
        return false;
    if (rs.Eof()) {
        PonTexto(QStringLiteral("MATRICULA"), QString());
        PonTexto(QStringLiteral("CUENTA"), QString());
        lblCliente = QStringLiteral("...");
        falla(QStringLiteral("La Orden de Trabajo informada no existe!!!"));
        return false;
    }
    if (rs.Entero(QStringLiteral("ANULADA")) != 0) {
        falla(QStringLiteral("La Orden de Trabajo informada fue anulada previamente!!!"));
        return false;
    }
    if (rs.Entero(QStringLiteral("FINALIZADA")) != 0
        && !igual(numero, QString::fromLatin1(OrdenGenerica)))
        MsgBox(QStringLiteral("La Orden de trabajo se encuentra finalizada.."), vb::vbInformation,
            QStringLiteral("Aviso al operador"));
    if (ValidandoTarea)
        return true;
    PonTexto(QStringLiteral("MATRICULA"), rs.Texto(QStringLiteral("MATRICULA")).trimmed());
    PonTexto(QStringLiteral("CUENTA"), rs.Texto(QStringLiteral("CUENTA")).trimmed());
    lblCliente = rs.Texto(QStringLiteral("NOMBRE")).trimmed();
    PonTexto(QStringLiteral("IDTecnico"), TecnicoUsuario.trimmed());
    // A name that cannot be read is told; given up, the label shows none.
    Recordset nombre;
    lblTecnico = leeOAvisa(s, QStringLiteral("CampoValida"),
                     [&] {
                         nombre = s.AbrirRecordset(
                             QStringLiteral("SELECT NOMBRE FROM V_TA_TECNICOS WHERE IDTECNICO = ?"),
                             { CodigoAncho4(TecnicoUsuario) });
                         return nombre.Abierto();
                     })
        ? nombre.Texto(QStringLiteral("NOMBRE"))
        : QStringLiteral("...");
    vaciaTarea();
    IdTareaActual.clear();
    TablaActual.clear();
    EstadoCargado.clear();
    return true;
}

bool EditorTarea::validaTecnicos()
{
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    lblTecnico = QStringLiteral("...");
    // False when the technician is missing (told) or could not be read.
    auto nombre = [&](const QString &codigo, QString *n) {
        Recordset rs;
        if (!leeParaValidar(rs, [&] {
                return s.AbrirRecordset(
                    QStringLiteral("SELECT NOMBRE FROM V_TA_TECNICOS WHERE IDTECNICO = ?"),
                    { CodigoAncho4(codigo) });
            }))
            return false;
        if (rs.Eof()) {
            falla(QStringLiteral("El técnico informado es inexistente!!!"));
            return false;
        }
        *n = rs.Texto(QStringLiteral("NOMBRE")).trimmed();
        return true;
    };
    const QString primero = Texto(QStringLiteral("IDTECNICO")).trimmed();
    if (!primero.isEmpty()) {
        QString n;
        if (!nombre(primero, &n))
            return false;
        lblTecnico = n;
    }
    const QString segundo = Texto(QStringLiteral("IDTECNICO2")).trimmed();
    if (segundo.isEmpty())
        return true;
    QString n;
    if (!nombre(segundo, &n))
        return false;
    const bool hayPrimero = !lblTecnico.isEmpty() && lblTecnico != QLatin1String("...");
    lblTecnico = hayPrimero ? lblTecnico + QStringLiteral(" y ") + n : n;
    return true;
}

bool EditorTarea::validaTarea(const QString &valor)
{
    // The task's description and time go with its code; a code that could
    // not be checked leaves them as they are.
    const auto vacia = [this] {
        if (ValidandoTarea)
            return;
        PonTexto(QStringLiteral("Descripcion"), QString());
        PonTexto(QStringLiteral("TiempoEstimado"), QString());
    };
    if (valor.isEmpty()) {
        vacia();
        falla(QStringLiteral("Debe informar un código de tarea!!!"));
        return false;
    }
    Recordset rs;
    if (!leeParaValidar(rs, [&] {
            return ModGlobal::BaseDatos().AbrirRecordset(
                QStringLiteral("SELECT * FROM V_TA_TAREAS WHERE IDTAREA = ?"),
                { CodigoAncho4(valor) });
        })) {
        if (!ValidandoTarea)
            m_tareaSinLeer = true;
        return false;
    }
    vacia();
    if (rs.Eof()) {
        falla(QStringLiteral("El código de tarea informado es inexistente!!!"));
        return false;
    }
    if (ValidandoTarea) {
        // The save checks the code only; one whose check was given up has
        // not brought its time in: 0 minutes would be stored for it.
        if (m_tareaSinLeer) {
            fallaEn("IdTarea",
                QStringLiteral("No se pudo comprobar el código de tarea: confírmelo con Enter "
                               "para traer su descripción y su tiempo!!!"));
            return false;
        }
        return true;
    }
    // The customer's hourly value is read before any box is filled: a value
    // that cannot be read refuses the field rather than put the task's own
    // value in its place.
    QString valorHora;
    if (!leeOAvisa(ModGlobal::BaseDatos(), QStringLiteral("CampoValida"), [&] {
            bool leido = false;
            valorHora = ValorHoraT(rs, &leido);
            return leido;
        })) {
        HayError = true;
        m_tareaSinLeer = true;
        return false;
    }
    m_tareaSinLeer = false;
    PonTexto(QStringLiteral("Descripcion"), rs.Texto(QStringLiteral("DESCRIPCION")));
    PonTexto(QStringLiteral("TiempoEstimado"),
        ModGlobal::ConvierteMinutosAHora(rs.Numero(QStringLiteral("HorasEstimadas"))));
    PonTexto(QStringLiteral("VALORHORA_S_IVA"), ModGlobal::FmtMoneda(valorHora, -1, false));
    m_importeEscrito = Texto(QStringLiteral("VALORHORA_S_IVA"));
    return true;
}

ModGlobal::NumeroTecleado EditorTarea::importeDeLaCaja() const
{
    const QString texto = Texto(QStringLiteral("VALORHORA_S_IVA"));
    // What the program wrote there and nobody changed is saved as it
    // stands, every digit of it, also where a double could not tell it
    // (999999999999999.9999 on the server) and a number typed so would be
    // refused: an untouched save writes back what was stored.
    if (!m_importeEscrito.trimmed().isEmpty() && texto == m_importeEscrito) {
        if (const std::optional<QString> decimal = ModGlobal::LeeDecimalTecleado(texto)) {
            ModGlobal::NumeroTecleado n;
            n.estado = ModGlobal::NumeroTecleado::Numero;
            n.decimal = ModGlobal::RedondeaTextoDecimal(*decimal, 4);
            n.valor = ModGlobal::ValorGuardado(n.decimal);
            return n;
        }
    }
    return leeImporte(texto);
}

QString EditorTarea::ValorHoraT(const Recordset &tarea, bool *leido) const
{
    auto columna = [&](const QString &c) {
        return tarea.ExisteCampo(c) ? tarea.Texto(c) : QString();
    };
    QString valor = columna(QStringLiteral("ValorHora"));
    const QString cuenta = Texto(QStringLiteral("CUENTA")).trimmed();
    const Recordset clase = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT CLASE FROM MA_CUENTASADIC WHERE CODIGO = ?"), { cuenta });
    if (leido)
        *leido = clase.Abierto();
    if (clase.Eof() || clase.Valor(QStringLiteral("CLASE")).isNull())
        return valor.isEmpty() ? QStringLiteral("0") : valor;
    const qlonglong n = clase.Entero(QStringLiteral("CLASE"));
    if (n == 0)
        valor = columna(QStringLiteral("ValorCosto"));
    else if (n >= 2 && n <= 8)
        valor = columna(QStringLiteral("ValorHora%1").arg(n));
    return valor.isEmpty() ? QStringLiteral("0") : valor;
}

bool EditorTarea::ValidarTarea()
{
    ValidandoTarea = true;
    HayError = false;
    for (const CampoEditor &c : CamposEditor()) {
        Campo_Valida(QString::fromLatin1(c.campo));
        if (HayError)
            break;
    }
    if (!HayError && CambiaEstado()) {
        const QString refusal = ABM_Varios::ValidarEstadoPrevio(QStringLiteral("OT"),
            Texto(QStringLiteral("SUCURSAL")) + Texto(QStringLiteral("NUMERO"))
                + Texto(QStringLiteral("LETRA")),
            Texto(QStringLiteral("IdTarea")), Texto(QStringLiteral("CodigoEstado")));
        if (!refusal.isEmpty()) {
            HayError = true;
            MsgBox(refusal, vb::vbInformation, QStringLiteral("Atención"));
        }
    }
    ValidandoTarea = false;
    return !HayError;
}

// ---- New task and deletion on the generic order ---------------------------

bool EditorTarea::NuevaTarea()
{
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // A header that cannot be looked for is not taken for a missing one (a
    // second header would be made): no new task without the answer.
    bool existe = false;
    if (!leeOAvisa(s, QStringLiteral("NuevaTarea"), [&] {
            bool leido = false;
            existe = existeOrdenGenerica(s, &leido);
            return leido;
        }))
        return false;
    if (!existe) {
        const QString cuenta = ModGlobal::Cfg(QStringLiteral("CuentaConsunmidorFinal")).trimmed();
        if (cuenta.isEmpty()) {
            MsgBox(QStringLiteral("Debe informar la Cuenta de Consumidor Final en la "
                                  "Configuración del Sistema Solapa Ventas!!!\n"
                                  "Revise la configuración y vuelva a intentarlo"),
                vb::vbInformation, TituloUsuario);
            return false;
        }
        QString tecnico = CodigoAncho4(Texto(QStringLiteral("IDTecnico")));
        if (tecnico.trimmed().isEmpty())
            tecnico = CodigoAncho4(TecnicoUsuario);
        const QDateTime ahora = QDateTime::currentDateTime();
        s.Errors().Clear();
        insertaCabeceraOrden(s, QString::fromLatin1(OrdenGenerica), cuenta, QString(),
            tecnico.trimmed().isEmpty() ? QVariant() : QVariant(tecnico), ahora, ahora);
        bool leido = false;
        if (!existeOrdenGenerica(s, &leido)) {
            MsgBox(primerError(s, QStringLiteral("No se pudo crear la Orden de Trabajo genérica")),
                vb::vbCritical, TituloError);
            return false;
        }
    }
    PonTexto(QStringLiteral("SUCURSAL"), QStringLiteral("9990"));
    PonTexto(QStringLiteral("NUMERO"), QStringLiteral("00000000"));
    PonTexto(QStringLiteral("LETRA"), QStringLiteral("X"));
    PonTexto(QStringLiteral("IDCOMPLEMENTO"), QStringLiteral("0"));
    Campo_Valida(QStringLiteral("LETRA"));

    const QString porDefecto = ModGlobal::Cfg(QStringLiteral("CodigoTareaDefault")).trimmed();
    PonTexto(QStringLiteral("IdTarea"), porDefecto);
    if (!porDefecto.isEmpty())
        Campo_Valida(QStringLiteral("IdTarea"));

    const QDateTime servidor = ModGlobal::ObtieneFechaServidor();
    // The server's day as the box's other dates are written (a loaded
    // task's, today's): the workstation's short date, which the save reads.
    PonTexto(
        QStringLiteral("FECHA"), ModGlobal::TextoFechaLista(servidor.date().startOfDay(), false));
    PonTexto(QStringLiteral("HoraInicio"), servidor.toString(ModGlobal::ObtieneFormatoHora()));
    Foco = porDefecto.isEmpty() ? QStringLiteral("IdTarea") : QStringLiteral("Descripcion");
    SeleccionaFoco = !porDefecto.isEmpty();
    return true;
}

void EditorTarea::EliminarTarea()
{
    const QString numero = Texto(QStringLiteral("SUCURSAL")) + Texto(QStringLiteral("NUMERO"))
        + Texto(QStringLiteral("LETRA"));
    if (!igual(numero, QString::fromLatin1(OrdenGenerica))) {
        MsgBox(QStringLiteral(
                   "Las únicas tareas que se pueden eliminar son las de la OT 9990-00000000-X"),
            vb::vbInformation, TituloUsuario);
        return;
    }
    // A daily record loaded in the editor is no task of the order.
    if (IdTareaActual.isEmpty() || !igual(TablaActual, QString::fromLatin1(TablaTareas))) {
        MsgBox(QStringLiteral("No ha seleccionado ninguna tarea para eliminar o la tarea actual "
                              "aun no ha sido guardada"),
            vb::vbInformation, TituloUsuario);
        return;
    }
    if (MsgBox(QStringLiteral("¿Está seguro de querer eliminar la tarea actual?"),
            vb::vbQuestion | vb::vbYesNo, QStringLiteral("Atención"))
        != vb::vbYes)
        return;

    ClsBaseDatos &s = ModGlobal::BaseDatos();
    s.Errors().Clear();
    bool ok = s.IniciarTransaccionEscritura();
    const Recordset fila = ok
        ? s.AbrirRecordset(QStringLiteral("SELECT IDTAREA, SECUENCIA FROM V_MV_CPTETAREAS "
                                          "WHERE ID = ? AND TC = 'OT' AND IDCOMPROBANTE = ?"),
              { IdTareaActual.toLongLong(), QString::fromLatin1(OrdenGenerica) })
        : Recordset();
    if (ok && !fila.Eof()) {
        // The task's own status movements go with it (those of its sequence).
        ok = s.Ejecutar(QStringLiteral("DELETE FROM V_MV_STATUS WHERE TC = 'OT' AND "
                                       "IDCOMPROBANTE = ? AND IDTAREA = ? AND SECUENCIA = ?"),
                 { QString::fromLatin1(OrdenGenerica), CodigoAncho4(fila.Texto(QStringLiteral("IDTAREA"))),
                     fila.Entero(QStringLiteral("SECUENCIA")) + 1 })
            && s.Ejecutar(QStringLiteral("DELETE FROM V_MV_CPTETAREAS WHERE ID = ?"),
                { IdTareaActual.toLongLong() });
    }
    ok = ok && s.Errors().Count() == 0 && s.ConfirmarTransaccion();
    if (!ok) {
        const QString texto = primerError(s, QStringLiteral("No se pudo eliminar la tarea"));
        if (s.EnTransaccion())
            s.DeshacerTransaccion();
        MsgBox(texto, vb::vbCritical, TituloError);
        return;
    }
    LimpiarTarea();
    if (CargarListTareas)
        CargarListTareas();
}

// ---- Priority -------------------------------------------------------------

void EditorTarea::ActualizaPrioridadTarea(const QString &prioridad)
{
    Prioridad = prioridad;
    if (IdTareaActual.isEmpty() || prioridad == PrioridadActual)
        return;
    const QString anterior = PrioridadActual;
    PrioridadActual = prioridad;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    s.Errors().Clear();
    // The id belongs to its own table: a daily record keeps its priority there.
    const QString sql = igual(TablaActual, QString::fromLatin1(TablaDiarios))
        ? QStringLiteral("UPDATE V_MV_DIARIOS SET PRIORIDAD = ? WHERE IDDIARIO = ?")
        : QStringLiteral("UPDATE V_MV_CPTETAREAS SET PRIORIDAD = ? WHERE ID = ?");
    if (!db::EjecutarEnTransaccion(s, sql, { prioridad.toInt(), IdTareaActual.toLongLong() })) {
        // Not stored: the same priority chosen again stores it. One that
        // may have been kept stays the current one, not to be sent twice.
        if (db::DesenlaceUltimoGuardado(s) != db::DesenlaceGuardado::Incierto)
            PrioridadActual = anterior;
        // Named before anything else runs: what became of it is told later
        // by the task and the priority chosen.
        const QString orden = RellenaCeros(Texto(QStringLiteral("SUCURSAL")), 4)
            + RellenaCeros(Texto(QStringLiteral("NUMERO")), 8)
            + Texto(QStringLiteral("LETRA")).trimmed();
        const QString texto = db::MotivoGuardadoFallido(s,
            QStringLiteral("la prioridad %1 de ").arg(prioridad.trimmed())
                + nombreDeTarea(Texto(QStringLiteral("IdTarea")),
                    Texto(QStringLiteral("Descripcion")), orden),
            QString());
        MsgBox(texto, vb::vbOKOnly, QString());
    }
    if (CargarListTareas)
        CargarListTareas();
}

// ---- Saving -----------------------------------------------------------------

bool ActualizaTotalesOrden(const QString &idComprobante, int idComplemento, QString *motivo)
{
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const Recordset tareas = s.AbrirRecordset(
        QStringLiteral("SELECT VALORHORA_S_IVA, DESCRIPCION FROM V_MV_CPTETAREAS WHERE TC = 'OT' "
                       "AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ? ORDER BY ID"),
        { idComprobante, idComplemento });
    if (!tareas.Abierto())
        return false;
    if (tareas.Eof())
        return true;
    Decimal4 servicios = 0;
    QString comentario;
    for (const QVariantList &f : tareas.Filas()) {
        servicios += leeGuardado(Recordset::ATexto(f.value(0)));
        comentario = Recordset::ATexto(f.value(1));
    }
    const Recordset orden = s.AbrirRecordset(
        QStringLiteral("SELECT IMPORTEINSUMOS, IMPORTEOTROSCONCEPTOS, ALICIVA FROM V_MV_CPTE "
                       "WHERE TC = 'OT' AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?"),
        { idComprobante, idComplemento });
    if (!orden.Abierto())
        return false;
    if (orden.Eof())
        return true;
    const Decimal4 neto = servicios + leeGuardado(orden.Texto(QStringLiteral("IMPORTEINSUMOS")))
        + leeGuardado(orden.Texto(QStringLiteral("IMPORTEOTROSCONCEPTOS")));
    // A total past what its column keeps is refused on both engines alike
    // (the server would refuse it, SQLite keep it), before the tax is worked out.
    const auto cabe = [](Decimal4 v) { return v <= MaximoImporte && v >= -MaximoImporte; };
    const Decimal4 iva
        = cabe(neto) ? porcentaje(neto, leeGuardado(orden.Texto(QStringLiteral("ALICIVA")))) : 0;
    if (!cabe(servicios) || !cabe(neto) || !cabe(iva) || !cabe(neto + iva)) {
        if (motivo)
            *motivo = QStringLiteral("El importe total de la Orden de Trabajo %1 tendría más de "
                                     "las 15 cifras enteras que guarda la base de datos. No se "
                                     "grabó la tarea.")
                          .arg(idComprobante);
        return false;
    }
    return s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET COMENTARIOS = ?, IMPORTESERVICIOS = ?, "
                                     "IMPORTE_S_IVA = ?, NETOGRAVADO = ?, IMPORTEIVA = ?, "
                                     "IMPORTE = ? WHERE TC = 'OT' AND IDCOMPROBANTE = ? AND "
                                     "IDCOMPLEMENTO = ?"),
        { ClsUtilidades::TextoNoNulo(comentario), textoDecimal(servicios), textoDecimal(neto),
            textoDecimal(neto), textoDecimal(iva), textoDecimal(neto + iva), idComprobante,
            idComplemento });
}

bool EditorTarea::GrabarTarea(bool limpiar)
{
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const bool cargada = !IdTareaActual.isEmpty();
    if (cargada && !igual(TablaActual, QString::fromLatin1(TablaTareas))) {
        MsgBox(QStringLiteral("El registro cargado es una tarea realizada (diario), no una tarea "
                              "de la Orden de Trabajo: no se graba."),
            vb::vbInformation, QStringLiteral("Atención"));
        return true;
    }
    // The hourly value as typed and the estimated time as the task code's
    // check wrote it (with the configured separator), or nothing written:
    // refused here too for the callers that save without the boxes' check.
    const ModGlobal::NumeroTecleado importe = importeDeLaCaja();
    if (ImporteVisible && importe.rechazado()) {
        fallaEn("VALORHORA_S_IVA", rechazoImporte(importe));
        return true;
    }
    QString separador;
    if (!separadorHora(s, separador, QStringLiteral("GrabarTarea"))) {
        HayError = true;
        return true;
    }
    const TiempoTarea tiempo = LeeTiempoTarea(Texto(QStringLiteral("TiempoEstimado")), separador);
    if (!tiempo.leido()) {
        fallaEn("TiempoEstimado", rechazoTiempo(tiempo));
        return true;
    }
    // The start's date and time as the boxes hold them, or refused: never a
    // task stored without the start that was typed.
    const QString fechaTecleada = Texto(QStringLiteral("FECHA")).trimmed();
    if (!fechaTecleada.isEmpty() && !ModGlobal::LeeFechaTexto(fechaTecleada).isValid()) {
        fallaEn("FECHA", FechaIncorrecta);
        return true;
    }
    const QString horaTecleada = Texto(QStringLiteral("HoraInicio")).trimmed();
    if (!horaTecleada.isEmpty() && !esHoraDeInicio(horaTecleada)) {
        fallaEn("HoraInicio", HoraIncorrecta);
        return true;
    }

    const QString orden = RellenaCeros(Texto(QStringLiteral("SUCURSAL")), 4)
        + RellenaCeros(Texto(QStringLiteral("NUMERO")), 8) + Texto(QStringLiteral("LETRA")).trimmed();
    const std::optional<int> leido = LeeComplemento(Texto(QStringLiteral("IDCOMPLEMENTO")));
    if (!leido) {
        fallaEn("IDCOMPLEMENTO", QString::fromUtf8(ComplementoIncorrecto));
        return true;
    }
    const int complemento = *leido;
    const bool generica = igual(orden, QString::fromLatin1(OrdenGenerica));
    const QString cuenta = Texto(QStringLiteral("CUENTA")).trimmed();
    // What the save reads before it writes goes to the error dialog when it
    // cannot be read (Retry reads again): given up, nothing is saved and the
    // editor keeps its entries, never a task saved on a guess (a generic
    // task moved to a new order, a final status not finishing).
    const auto dejaDeGrabar = [this] {
        HayError = true;
        return true;
    };
    QString cuentaGenerica;
    if (generica) {
        Recordset rs;
        if (!leeOAvisa(s, QStringLiteral("GrabarTarea"), [&] {
                rs = s.AbrirRecordset(QStringLiteral("SELECT CUENTA FROM V_MV_CPTE WHERE "
                                                     "IDCOMPROBANTE = ? AND TC = 'OT'"),
                    { QString::fromLatin1(OrdenGenerica) });
                return rs.Abierto();
            }))
            return dejaDeGrabar();
        cuentaGenerica = rs.Eof() ? QString() : rs.Texto(QStringLiteral("CUENTA")).trimmed();
    }
    const bool mueve = generica && !igual(cuentaGenerica, cuenta);
    if (mueve && cuenta.isEmpty()) {
        MsgBox(QStringLiteral("Debe informar el cliente: la tarea pasa a una Orden de Trabajo "
                              "propia."),
            vb::vbInformation, QStringLiteral("Atención"));
        HayError = true;
        return true;
    }

    // Every save records the box's status; a final one finishes every open
    // line of the order with the task's code, and the order when no other
    // line of it is left open: that is asked first, as the status window
    // asks.
    const QString estado = CodigoAncho4(Texto(QStringLiteral("CodigoEstado")));
    const QString idTarea = CodigoAncho4(Texto(QStringLiteral("IdTarea")));
    const bool cambiaEstado = CambiaEstado();
    bool estadoFinal = false;
    if (!estado.trimmed().isEmpty()) {
        Recordset st;
        if (!leeOAvisa(s, QStringLiteral("GrabarTarea"), [&] {
                st = s.AbrirRecordset(
                    QStringLiteral("SELECT TIPO FROM V_TA_STATUS WHERE CODIGOESTADO = ?"),
                    { estado });
                return st.Abierto();
            }))
            return dejaDeGrabar();
        const QString tipo = st.Eof() ? QString() : st.Texto(QStringLiteral("TIPO")).trimmed();
        estadoFinal = igual(tipo, QStringLiteral("F")) || igual(tipo, QStringLiteral("T"));
    }
    // The keys the save goes by are read before it starts: a key that cannot
    // be read gives the save up rather than go by an empty value.
    QString noFinalizar;
    QString agendar;
    if (!leeClave(s, "OTNoFinalizarConTarea", noFinalizar) || !leeClave(s, "OTAgendar", agendar))
        return dejaDeGrabar();
    if (estadoFinal && (mueve || !generica) && !igual(noFinalizar, QStringLiteral("SI"))) {
        bool terminaOrden = mueve;
        if (!terminaOrden) {
            // An open order whose open lines, this one aside, are all of the
            // task's code.
            Recordset abierta;
            if (!leeOAvisa(s, QStringLiteral("GrabarTarea"), [&] {
                    abierta = s.AbrirRecordset(
                        QStringLiteral(
                            "SELECT 1 FROM V_MV_CPTE O WHERE O.TC = 'OT' AND "
                            "O.IDCOMPROBANTE = ? AND O.IDCOMPLEMENTO = ? AND "
                            "COALESCE(O.FINALIZADA, 0) = 0 AND COALESCE(O.ANULADA, 0) = 0 AND "
                            "NOT EXISTS (SELECT 1 FROM V_MV_CPTETAREAS T WHERE T.TC = 'OT' "
                            "AND T.IDCOMPROBANTE = O.IDCOMPROBANTE AND T.FECHAREALFIN IS NULL "
                            "AND T.ID <> ? AND COALESCE(T.IDTAREA, '') <> ?)"),
                        { orden, complemento, cargada ? IdTareaActual.toLongLong() : qlonglong(-1),
                            idTarea });
                    return abierta.Abierto();
                }))
                return dejaDeGrabar();
            terminaOrden = !abierta.Eof();
        }
        if (terminaOrden
            && MsgBox(QStringLiteral("El estado elegido finaliza la tarea y, por ser la última "
                                     "pendiente, la Orden de Trabajo completa.\r\n"
                                     "¿Desea continuar?"),
                   vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2, QStringLiteral("Atención"))
                != vb::vbYes)
            return true;
    }

    QStringList hecho; // what ran, for the error log
    // The finishing's notes on lines finished already: shown once the save's
    // transaction has ended, never while another workstation would wait.
    QStringList notas;
    // A finishing that can no longer be done (the line or the order
    // finished, by another workstation, since the user chose the status):
    // nothing of the save is kept, as no status is kept without its
    // finishing, and the user is told once the transaction has ended. No
    // error of the database: nothing goes to the error log.
    auto rechaza = [&](numeracion::TransaccionNumeracion &t, const QString &motivo) {
        t.Deshacer();
        s.Errors().Clear();
        HayError = true;
        ABM_Varios::MuestraAvisos(notas);
        MsgBox(motivo + QStringLiteral("\nImposible finalizar!!!\nNo se grabó la tarea."),
            vb::vbCritical, QStringLiteral("Atención"));
        return true;
    };
    auto falla = [&](numeracion::TransaccionNumeracion &t, const QString &porDefecto) {
        const QString texto = !porDefecto.isEmpty()
            ? porDefecto
            : primerError(s, QStringLiteral("No se pudo grabar la tarea"));
        const long numero = s.Errors().Count() > 0 ? s.Errors().Item(0).NativeError : 0;
        t.Deshacer();
        QString proceso;
        ModGlobal::GrabaErrorSQL(hecho.join(QLatin1Char('\r')), proceso, numero, texto);
        s.Errors().Clear();
        HayError = true;
        ABM_Varios::MuestraAvisos(notas);
        MsgBox(texto, vb::vbCritical, QStringLiteral("Aviso al Operador!"));
        return true;
    };

    s.Errors().Clear();
    numeracion::TransaccionNumeracion t(s);
    if (!t.Abierta())
        return falla(t, QStringLiteral("No se pudo iniciar la grabación"));
    // The order's row before its task rows, the status numbering and its
    // header, as the finishing takes them: a finishing of the same order on
    // another workstation waits for this save, or this save for it.
    if (!ABM_Varios::TomaOrden(s, QStringLiteral("OT"), orden))
        return falla(t, QString());
    // The user chose a final status for a line he saw open; with the order
    // held, whether it still is open is read again: two workstations
    // finishing the same line finish it once, the second one told. (The
    // order finished meanwhile is the finishing's own refusal, below.)
    const bool finaliza = estadoFinal && cambiaEstado;
    if (finaliza && cargada) {
        const Recordset linea = s.AbrirRecordset(
            QStringLiteral("SELECT FECHAREALFIN FROM V_MV_CPTETAREAS WHERE ID = ?"),
            { IdTareaActual.toLongLong() });
        if (!linea.Abierto())
            return falla(t, QString());
        const QDateTime fin = linea.Fecha(QStringLiteral("FECHAREALFIN"));
        if (!linea.Eof() && fin.isValid())
            return rechaza(t, ABM_Varios::TareaYaFinalizada + ModGlobal::TextoFechaLista(fin));
    }

    QString idComprobante = orden;
    if (mueve) {
        numeracion::PedidoNumero pedido;
        pedido.TC = QStringLiteral("OT");
        pedido.avisar = false;
        const numeracion::NumeroComprobante n = numeracion::Obtener_Nro_Comprobante(s, pedido);
        if (!n.ok)
            return falla(t, n.mensaje);
        idComprobante = n.IdComprobante();
        hecho << QStringLiteral("INSERT INTO V_MV_CPTE ") + idComprobante;
        QString tecnico = CodigoAncho4(Texto(QStringLiteral("IDTecnico")));
        if (tecnico.trimmed().isEmpty())
            tecnico = CodigoAncho4(TecnicoUsuario);
        const QDateTime servidor = ModGlobal::ObtieneFechaServidor();
        // The plate as typed, an empty text when there is none (only the
        // generic order's header leaves it Null).
        if (!insertaCabeceraOrden(s, idComprobante, cuenta,
                ClsUtilidades::TextoNoNulo(Texto(QStringLiteral("MATRICULA"))),
                tecnico.trimmed().isEmpty() ? QVariant() : QVariant(tecnico),
                QDateTime(QDate::currentDate(), QTime(0, 0)),
                QDateTime(servidor.date(), QTime(0, 0))))
            return falla(t, QString());
        numeracion::PedidoRegistro registro
            = numeracion::PedidoRegistro::De(n, QStringLiteral("PRODUCCIÓN"));
        registro.avisar = false;
        const numeracion::RegistroNumero r = numeracion::RegistraNumeroComprobante(s, registro);
        if (!r.ok)
            return falla(t, r.mensaje);
        hecho << QStringLiteral("UPDATE V_TA_CPTE ") + n.Siguiente();
    }

    // The task line, every text as typed (an empty box is an empty text).
    const auto texto = [this](const char *campo, bool recortado) {
        const QString t = Texto(QLatin1String(campo));
        return ClsUtilidades::TextoNoNulo(recortado ? t.trimmed() : t);
    };
    const QString horaInicio = Texto(QStringLiteral("HoraInicio")).trimmed();
    const QDateTime inicio
        = ModGlobal::LeeFechaTexto(Texto(QStringLiteral("FECHA")) + QLatin1Char(' ') + horaInicio);
    QStringList columnas = { QStringLiteral("TC"), QStringLiteral("IDCOMPROBANTE"),
        QStringLiteral("IDCOMPLEMENTO"), QStringLiteral("IDTAREA"), QStringLiteral("DESCRIPCION"),
        QStringLiteral("HORAS"), QStringLiteral("DESCRIPCIONADICIONAL"),
        QStringLiteral("IDTECNICO"), QStringLiteral("IDTECNICO2"),
        QStringLiteral("FECHAESTINICIO"), QStringLiteral("PRIORIDAD"), QStringLiteral("EQUIPO"),
        QStringLiteral("MARCA"), QStringLiteral("MODELO"), QStringLiteral("SERIE"),
        QStringLiteral("PARTE"), QStringLiteral("NOOFICIAL") };
    const QString prioridad = QStringLiteral("1234").contains(Prioridad) && Prioridad.size() == 1
        ? Prioridad
        : QStringLiteral("4");
    QVariantList valores = { QStringLiteral("OT"), idComprobante, complemento,
        CodigoAncho4(Texto(QStringLiteral("IdTarea"))), texto("Descripcion", false), tiempo.minutos,
        ClsUtilidades::TextoNoNulo(Observaciones), CodigoAncho4(Texto(QStringLiteral("IDTecnico"))),
        CodigoAncho4(Texto(QStringLiteral("IDTecnico2"))),
        inicio.isValid() ? QVariant(inicio) : QVariant(), prioridad.toInt(), texto("equipo", true),
        texto("MARCA", true), texto("MODELO", true), texto("SERIE", true), texto("PARTE", true),
        NoOficial ? 1 : 0 };
    if (ImporteVisible) {
        columnas << QStringLiteral("VALORHORA_S_IVA");
        valores << (importe.estado == ModGlobal::NumeroTecleado::Vacio ? QVariant()
                                                                       : QVariant(importe.decimal));
    }
    double secuencia = 0;
    qlonglong idLinea = cargada ? IdTareaActual.toLongLong() : 0;
    if (cargada) {
        QString set;
        for (const QString &c : columnas)
            set += (set.isEmpty() ? QString() : QStringLiteral(", ")) + c + QStringLiteral(" = ?");
        hecho << QStringLiteral("UPDATE V_MV_CPTETAREAS ") + IdTareaActual;
        int filas = 0;
        if (!s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTETAREAS SET ") + set
                    + QStringLiteral(" WHERE ID = ?"),
                valores << IdTareaActual.toLongLong(), &filas))
            return falla(t, QString());
        if (filas == 0)
            return falla(t, QStringLiteral("La tarea cargada ya no existe: fue eliminada por "
                                           "otro puesto."));
        const Recordset sec = s.AbrirRecordset(
            QStringLiteral("SELECT SECUENCIA FROM V_MV_CPTETAREAS WHERE ID = ?"),
            { IdTareaActual.toLongLong() });
        // The status movement names the line by its sequence: one not read
        // fails the save, never a movement of another line.
        if (!sec.Abierto())
            return falla(t, QString());
        secuencia = sec.Eof() ? 0 : sec.Numero(QStringLiteral("SECUENCIA"));
    } else {
        // The next sequence reads the order's lines: one not read fails the
        // save, never a line given another's number.
        bool leida = false;
        secuencia = ABM_Varios::ObtenerProximaSecuencia(
            QStringLiteral("OT"), idComprobante, QStringLiteral("v_mv_cptetareas"), &leida);
        if (!leida)
            return falla(t, QString());
        columnas << QStringLiteral("USUARIO") << QStringLiteral("SECUENCIA");
        valores << ModGlobal::UsuarioSesion << qlonglong(secuencia);
        hecho << QStringLiteral("INSERT INTO V_MV_CPTETAREAS ") + idComprobante;
        const QVariant nuevo = s.InsertarDevolviendoId(QStringLiteral("INSERT INTO V_MV_CPTETAREAS (")
                + columnas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                + db::ClsBaseDatos::Marcas(int(columnas.size())) + QLatin1Char(')'),
            valores);
        if (!nuevo.isValid() || nuevo.isNull())
            return falla(t, QString());
        idLinea = nuevo.toLongLong();
    }

    // The status movement of the save and, for a final status, the
    // finishing of the task's open lines (of the order too when none is left).
    double nroMov = 0;
    QString observaciones;
    QString fecha;
    QString motivo;
    hecho << QStringLiteral("INSERT INTO V_MV_STATUS ") + estado;
    // Its refusal is told once, by the save's own failure after the rollback.
    if (ABM_Varios::RegistrarEstado(nroMov, idComprobante, idTarea, estado, cuenta, observaciones,
            QStringLiteral("OT"), secuencia, fecha, &motivo, false)
        == ABM_Varios::Registro::Error)
        return falla(t, motivo);

    bool finalizadas = false;
    // The finishing's refusal of a line whose status was not changed (the
    // box kept the loaded line's final status), told after the commit.
    QString rechazo;
    if (estadoFinal) {
        if (generica && !mueve) {
            if (!s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTETAREAS SET FECHAREALFIN = ? "
                                           "WHERE ID = ?"),
                    { ModGlobal::ObtieneFechaServidor(), idLinea }))
                return falla(t, QString());
        } else {
            QString motivoFin;
            QString fin;
            s.Errors().Clear();
            hecho << QStringLiteral("FinalizarOT ") + idComprobante;
            // The notes on lines finished already are shown after the commit.
            finalizadas = ABM_Varios::FinalizarOT(QStringLiteral("OT"), idComprobante,
                QString::number(complemento), motivoFin, idTarea, QString(), fin, false, true,
                &notas);
            if (!finalizadas) {
                if (s.Errors().Count() > 0)
                    return falla(t, motivoFin);
                // A final status chosen now is never stored on a line left
                // open: the order finished or annulled meanwhile, or a task
                // lacking what its type asks for, refuses the whole save.
                if (finaliza)
                    return rechaza(t, motivoFin);
                rechazo = motivoFin;
            }
        }
    }

    // The order's amounts and its calendar entry, for a real order.
    const QString descripcion = Texto(QStringLiteral("Descripcion"));
    if (mueve || !generica) {
        hecho << QStringLiteral("UPDATE V_MV_CPTE ") + idComprobante;
        QString excede;
        if (!ActualizaTotalesOrden(idComprobante, complemento, &excede))
            return falla(t, excede);
        if (igual(agendar, QStringLiteral("SI"))) {
            hecho << QStringLiteral("DELETE CalendarEvents ") + idComprobante;
            if (!s.Ejecutar(QStringLiteral("DELETE FROM CalendarEvents WHERE TC = 'OT' AND "
                                           "IDCOMPROBANTE = ?"),
                    { idComprobante }))
                return falla(t, QString());
            if (!estadoFinal) {
                QString sql;
                const QString hora = horaInicio.isEmpty() ? QStringLiteral("10:00:00") : horaInicio;
                if (!Rt_Agenda::InsertAgendaEvent(descripcion, lblCliente,
                        Texto(QStringLiteral("FECHA")) + QLatin1Char(' ') + hora,
                        QStringLiteral("QUILLON"), QStringLiteral("OT"), idComprobante,
                        QString(), cuenta, true, sql, &s))
                    return falla(t, QStringLiteral("La fecha de la tarea no es válida para la "
                                                   "agenda."));
                hecho << sql;
                if (!s.Ejecutar(sql))
                    return falla(t, QString());
            }
        }
    }

    // The session's reason: a COMMIT whose answer was lost may have been
    // kept, and the user must read that before saving again. The save is
    // named by its task, for the words that tell later what became of it.
    if (!t.Confirmar())
        return falla(t,
            db::MotivoGuardadoFallido(s,
                nombreDeTarea(idTarea, descripcion, idComprobante),
                QStringLiteral("No se pudo confirmar la grabación")));
    HayError = false;

    ABM_Varios::MuestraAvisos(notas);
    if (!rechazo.isEmpty())
        MsgBox(rechazo + QStringLiteral("\nImposible finalizar!!!"), vb::vbCritical,
            QStringLiteral("Atención"));

    // The lists show what was stored: a plain edit rewrites its row; a new
    // line, a status change or a finishing reads the list again. The orders'
    // amounts and statuses changed too.
    if (cargada && !cambiaEstado && !finalizadas && limpiar && RefrescarTareaLista) {
        RefrescarTareaLista();
    } else if (CargarListTareas) {
        // Only the reload this save asks for goes without its progress
        // window; every other load shows it.
        TareaGrabada = true;
        CargarListTareas();
        TareaGrabada = false;
    }
    if (RecargarOrdenes)
        RecargarOrdenes();
    if (limpiar) {
        IdTareaActual.clear();
        TablaActual.clear();
        EstadoCargado.clear();
        for (const char *c : { "IdTarea", "Descripcion", "TiempoEstimado" })
            PonTexto(QLatin1String(c), QString());
        Observaciones.clear();
        for (const char *c : { "equipo", "MARCA", "VALORHORA_S_IVA", "MODELO", "SERIE", "PARTE" })
            PonTexto(QLatin1String(c), QString());
        if (generica && !mueve)
            NuevaTarea();
        else
            Foco = QStringLiteral("IdTarea");
    }
    return false;
}

// ---- Finishing the checked tasks ----------------------------------------------

void EditorTarea::FinalizarSeleccionadas(const QList<FilaMarcada> &filas)
{
    if (!filas.isEmpty()
        && MsgBox(QStringLiteral("¿Desea finalizar las %1 tareas seleccionadas?").arg(filas.size()),
               vb::vbQuestion | vb::vbYesNo, QStringLiteral("Atención"))
            != vb::vbYes)
        return;
    QStringList rechazos;
    for (const FilaMarcada &f : filas) {
        const QString tc = f.clave.left(4).trimmed();
        const QString numero = f.clave.mid(4, 4) + f.clave.mid(8, 8) + f.clave.mid(16, 1);
        QString motivo;
        QString fecha;
        // The list's cell is in the workstation's short date; the status is
        // handed its day in the day-first form the finishing reads. A cell
        // that is no date goes as it is, to be refused.
        const QDateTime inicio = ModGlobal::LeeFechaTexto(f.fhEstInicio);
        const QString dia
            = inicio.isValid() ? ModGlobal::TextoFechaPropuesta(inicio.date()) : f.fhEstInicio;
        // Only the checked task (its row, by its code and id), with its final
        // status dated with its estimated start; both or neither are stored.
        if (!ABM_Varios::FinalizarTarea(
                tc, numero, CodigoAncho4(f.tarea), f.id, fecha, dia, true, motivo)) {
            rechazos << QStringLiteral("%1-%2-%3 tarea %4: %5")
                            .arg(numero.left(4), numero.mid(4, 8), numero.mid(12), f.tarea.trimmed(),
                                motivo.trimmed());
        }
    }
    if (!rechazos.isEmpty())
        MsgBox(QStringLiteral("No se pudieron finalizar estas tareas:\n") + rechazos.join('\n'),
            vb::vbInformation, QStringLiteral("Atención"));
    if (CargarListTareas)
        CargarListTareas();
    if (RecargarOrdenes)
        RecargarOrdenes();
}

void MantienePrioridad(db::ClsBaseDatos &base)
{
    if (base.ExisteCampo(QStringLiteral("V_MV_Diarios"), QStringLiteral("Prioridad")))
        return;
    for (const char *tabla : { "V_MV_Diarios", "V_MV_CpteTareas" }) {
        const int errores = base.Conexion().Errors.Count();
        base.AgregaColumna(QLatin1String(tabla), QStringLiteral("Prioridad"),
            QStringLiteral("{ENTERO}"), QStringLiteral("2"));
        // At the start nobody is asked; the error log keeps why older rows
        // kept no priority (the lists read none as 2).
        if (base.Conexion().Errors.Count() == errores
            && !db::EjecutarEnTransaccion(base,
                QStringLiteral("UPDATE ") + QLatin1String(tabla)
                    + QStringLiteral(" SET Prioridad = 2 WHERE Prioridad IS NULL")))
            ModGlobal::AnotaLog(QStringLiteral("MantienePrioridad"),
                base.Errors().PrimeraDescripcion());
    }
}

} // namespace tarvisol::tareas
