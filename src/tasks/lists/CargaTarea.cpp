#include "tasks/lists/CargaTarea.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/ModGlobal.h"
#include "tasks/lists/ListaTareas.h"
#include "workorders/lifecycle/ABM_Varios.h"

#include "platform/core/TextoRtf.h"
#include "platform/widgets/ClsConsultas.h"
#include "shared/Controles.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>

#include <cmath>

namespace tarvisol::tareas {

QString DatosTarea::Campo(const QString &dataField) const
{
    for (const auto &c : campos)
        if (c.first.compare(dataField, Qt::CaseInsensitive) == 0)
            return c.second;
    return {};
}

QString MinutosATexto(const QString &minutos)
{
    const double m = std::nearbyint(ClsUtilidades::Val(minutos.trimmed()));
    const qlonglong total = qlonglong(m);
    const qlonglong horas = total / 60;
    const qlonglong resto = total % 60;
    auto dos = [](qlonglong n) {
        return (n < 0 ? QStringLiteral("-") : QString())
            + QString::number(qAbs(n)).rightJustified(2, QLatin1Char('0'));
    };
    return dos(horas) + QLatin1Char(':') + dos(resto);
}

DatosTarea LeeTarea(const QString &id, bool diarios)
{
    DatosTarea d;
    bool numero = false;
    const qlonglong clave = id.trimmed().toLongLong(&numero);
    if (!numero)
        return d;
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    const int erroresAntes = base.Errors().Count();
    const db::Recordset rs = base.AbrirRecordset(diarios
            ? QStringLiteral("SELECT T.*, 0 AS SECUENCIA_T, "
                             "C.CUENTA AS CUENTA_OT, C.MATRICULA AS MATRICULA_OT, "
                             "T.FECHAINICIO AS INICIO_T, T.MINUTOS AS MINUTOS_T "
                             "FROM V_MV_DIARIOS T INNER JOIN V_MV_CPTE C ON T.TC = C.TC AND "
                             "T.IDCOMPROBANTE = C.IDCOMPROBANTE AND "
                             "T.IDCOMPLEMENTO = C.IDCOMPLEMENTO WHERE T.IDDIARIO = ?")
            : QStringLiteral("SELECT T.*, T.SECUENCIA AS SECUENCIA_T, "
                             "C.CUENTA AS CUENTA_OT, C.MATRICULA AS MATRICULA_OT, "
                             "T.FECHAESTINICIO AS INICIO_T, T.HORAS AS MINUTOS_T "
                             "FROM V_MV_CPTETAREAS T INNER JOIN V_MV_CPTE C ON T.TC = C.TC AND "
                             "T.IDCOMPROBANTE = C.IDCOMPROBANTE AND "
                             "T.IDCOMPLEMENTO = C.IDCOMPLEMENTO WHERE T.ID = ?"),
        { clave });
    if (base.Errors().Count() > erroresAntes) {
        d.error = true;
        return d;
    }
    if (rs.Eof())
        return d;
    d.encontrada = true;
    auto texto = [&](const char *campo) { return rs.Texto(QLatin1String(campo)); };
    auto pon = [&](const char *campo, const QString &valor) {
        d.campos.append({ QLatin1String(campo), valor });
    };
    const QString cpte = texto("IDCOMPROBANTE");
    pon("SUCURSAL", cpte.left(4));
    pon("NUMERO", cpte.mid(4, 8));
    pon("LETRA", cpte.mid(12, 1));
    pon("IDCOMPLEMENTO", texto("IDCOMPLEMENTO"));
    const QString cuenta = texto("CUENTA_OT");
    pon("CUENTA", cuenta);

    // Names are looked up by the codes as stored; a code missing from its
    // catalogue gives an empty name, and a missing catalogue no error.
    const db::ErroresConexion errores = base.Errors();
    d.cliente = base.BuscaValor(QStringLiteral("VT_CLIENTES"), cuenta,
        QStringLiteral("RAZON_SOCIAL"), QStringLiteral("CODIGO"));
    auto nombre = [&](const QString &codigo) {
        return base.BuscaValor(QStringLiteral("V_TA_TECNICOS"), codigo, QStringLiteral("NOMBRE"),
            QStringLiteral("IDTECNICO"));
    };
    pon("MATRICULA", texto("MATRICULA_OT"));
    pon("IDTecnico", texto("IDTECNICO").trimmed());
    pon("IDTecnico2", texto("IDTECNICO2").trimmed());
    d.tecnicos = nombre(texto("IDTECNICO"));
    const QString segundo = nombre(texto("IDTECNICO2"));
    if (d.tecnicos.trimmed().isEmpty())
        d.tecnicos = segundo;
    else if (!segundo.isEmpty())
        d.tecnicos += QStringLiteral(" y ") + segundo;

    const QVariant inicio = rs.Valor(QStringLiteral("INICIO_T"));
    pon("FECHA", TextoFecha(inicio));
    pon("TiempoEstimado", MinutosATexto(texto("MINUTOS_T")));
    // The time of day of the start, none at midnight.
    QString hora;
    const QString fecha = TextoFecha(inicio);
    if (!diarios && fecha.size() > 10)
        hora = fecha.mid(11, 5);
    pon("HoraInicio", hora);
    d.textoRtf = diarios ? texto("OBSERVACIONES") : texto("DESCRIPCIONADICIONAL");
    pon("IdTarea", texto("IDTAREA").trimmed());
    pon("Descripcion", texto("DESCRIPCION"));
    pon("equipo", texto("EQUIPO"));
    pon("MARCA", texto("MARCA"));
    pon("MODELO", texto("MODELO"));
    pon("PARTE", texto("PARTE"));
    pon("SERIE", texto("SERIE"));
    d.noOficial = ModGlobal::ConvierteBooleano(texto("NOOFICIAL"), false);
    pon("VALORHORA_S_IVA",
        diarios ? QStringLiteral("0") : texto("VALORHORA_S_IVA"));
    d.prioridad = texto("PRIORIDAD");
    pon("CodigoEstado",
        ABM_Varios::ObtenerEstadoActual(texto("TC"), cpte, texto("IDTAREA"),
            ClsUtilidades::Val(texto("SECUENCIA_T"))));
    base.Errors() = errores;
    return d;
}

} // namespace tarvisol::tareas

namespace tarvisol::tareas {

namespace {

namespace ctl = tarvisol::controles;

const char *const CamposEditor[] = { "SUCURSAL", "NUMERO", "LETRA", "IDCOMPLEMENTO", "CUENTA",
    "MATRICULA", "IDTecnico", "IDTecnico2", "FECHA", "TiempoEstimado", "HoraInicio", "IdTarea",
    "Descripcion", "equipo", "MARCA", "MODELO", "PARTE", "SERIE", "VALORHORA_S_IVA",
    "CodigoEstado" };

QLineEdit *campo(const QList<QWidget *> &campos, const QString &dataField)
{
    const int i = ClsNavegaCampos::IndiceCampo(dataField, campos);
    return i >= 0 ? qobject_cast<QLineEdit *>(campos.at(i)) : nullptr;
}

void ponRtf(QWidget *raiz, const QString &texto)
{
    auto *caja = raiz->findChild<QTextEdit *>(QStringLiteral("rtxtFields"));
    if (!caja)
        return;
    // The box keeps the stored rich text as it came, and shows its text.
    caja->setProperty("TextoRtf", texto);
    caja->setPlainText(rtf::TextoPlano(texto).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

void ponEtiqueta(QWidget *raiz, const char *nombre, const QString &texto)
{
    if (auto *l = raiz->findChild<QLabel *>(QLatin1String(nombre)))
        l->setText(texto);
}

} // namespace

void VaciaEstadoEditor(QWidget *raiz)
{
    if (!raiz)
        return;
    ponRtf(raiz, QString());
    if (QLineEdit *e = campo(ctl::Arreglo(raiz, QStringLiteral("TxtFields")),
            QStringLiteral("CodigoEstado")))
        e->clear();
    if (auto *l = raiz->findChild<QLabel *>(QStringLiteral("LblEstado"))) {
        l->setText(QString());
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, QColor(255, 255, 255));
        l->setPalette(p);
    }
}

void VaciaEditor(QWidget *raiz)
{
    if (!raiz)
        return;
    VaciaEstadoEditor(raiz);
    const QList<QWidget *> campos = ctl::Arreglo(raiz, QStringLiteral("TxtFields"));
    for (const char *c : CamposEditor)
        if (QLineEdit *e = campo(campos, QLatin1String(c)))
            e->clear();
    ponEtiqueta(raiz, "lblCliente", QString());
    ponEtiqueta(raiz, "lblTecnico", QString());
    if (auto *c = raiz->findChild<QCheckBox *>(QStringLiteral("ChkNoOficial")))
        c->setChecked(false);
}

void PonTareaEnEditor(QWidget *raiz, const DatosTarea &d)
{
    if (!raiz)
        return;
    const QList<QWidget *> campos = ctl::Arreglo(raiz, QStringLiteral("TxtFields"));
    for (const auto &[nombre, valor] : d.campos) {
        if (nombre == QLatin1String("CodigoEstado"))
            continue; // the status comes last
        if (QLineEdit *e = campo(campos, nombre))
            e->setText(valor);
        if (nombre == QLatin1String("CUENTA"))
            ponEtiqueta(raiz, "lblCliente", d.cliente);
        else if (nombre == QLatin1String("IDTecnico2"))
            ponEtiqueta(raiz, "lblTecnico", d.tecnicos);
        else if (nombre == QLatin1String("HoraInicio"))
            ponRtf(raiz, d.textoRtf);
    }
    if (auto *c = raiz->findChild<QCheckBox *>(QStringLiteral("ChkNoOficial")))
        c->setChecked(d.noOficial);
    // A priority outside 1 to 4 leaves the options as they were.
    static const char *const opciones[] = { "OptAlta", "optIntermedia", "OptBaja", "OptFinalizada" };
    const int p = d.prioridad.trimmed().toInt();
    if (p >= 1 && p <= 4 && d.prioridad.trimmed() == QString::number(p)) {
        if (auto *r = raiz->findChild<QRadioButton *>(QLatin1String(opciones[p - 1])))
            r->setChecked(true);
    }
    if (QLineEdit *e = campo(campos, QStringLiteral("CodigoEstado")))
        e->setText(d.Campo(QStringLiteral("CodigoEstado")));
}

} // namespace tarvisol::tareas
