/*
 * Reads typed times as minutes and rebuilds the summary grid of a voucher from its detail grids.
 * Each visible tab adds a coloured line with its caption and line count; the first also totals
 * time and the second quantities. Below the second tab's line comes one line per group, with a
 * description looked up in the database. The groups live in m_grupos, which BuscaGrupo searches
 * and TotalizadorControl starts afresh whenever the second tab is visible. Task lines whose hours
 * cannot be read come back as texts for the caller.
 */
#include "vouchers/entry/ClsCmnCptes.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/ErrorDeBase.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "vouchers/entry/Redondeo.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTime>

using namespace tarvisol;
using namespace tarvisol::comprobantes;

namespace {

constexpr unsigned ColorPestana = 0xC0FFFF;
constexpr unsigned ColorGrupo = 0xC0E0FF;
constexpr unsigned ColorCierre = 0xFF0000;

// The key of a group as it is compared: without the padding character 255,
// trimmed.
QString claveComparable(const QString &clave)
{
    return ClsUtilidades::QuitaCaracter(clave, QString(QChar(0xFF))).trimmed();
}

} // namespace

// With esDuracion only the duration reader counts. Otherwise the text is tried as a clock time,
// then as a date with time, then as a duration, and a blank text falls back to the separate hours
// and minutes. Seconds are dropped: "13:45:30" gives 825. No value comes back only when the
// duration reader refuses the text.
std::optional<double> tarvisol::comprobantes::ConvierteHoraAMinutos(const QString &hora,
    const QString &horas, const QString &minutos, bool esDuracion, const QString &separador)
{
    // A duration is read as every typed one: "1,5" is an hour and a half on
    // any workstation, "1:3x" none, never its leading number.
    const auto duracion = [&]() -> std::optional<double> {
        const std::optional<qint64> m = ModGlobal::LeeMinutosTecleados(hora, separador);
        return m ? std::optional<double>(double(*m)) : std::nullopt;
    };
    if (esDuracion)
        return duracion();
    for (const char *formato : { "H:mm:ss", "H:mm" }) {
        const QTime t = QTime::fromString(hora.trimmed(), QLatin1String(formato));
        if (t.isValid())
            return t.hour() * 60 + t.minute();
    }
    const QDateTime fecha = ModGlobal::LeeFechaTexto(hora);
    if (fecha.isValid())
        return fecha.time().hour() * 60 + fecha.time().minute();
    // A text that is present but unreadable must end here without a value; falling through would
    // replace it with the other two boxes.
    if (!hora.trimmed().isEmpty())
        return duracion();
    const double h = ClsUtilidades::Val(horas);
    const double m = ClsUtilidades::Val(minutos);
    // Hours "2" and minutes "15" give 135; when neither is above zero the result is 0, not a
    // missing value.
    return h > 0 || m > 0 ? h * 60 + m : 0;
}

// Returns the position of the first group with that key, in any case, or -1. An empty key finds
// the empty group that TotalizadorControl puts at position 0.
int ClsCmnCptes::BuscaGrupo(const QString &Clave) const
{
    const QString buscada = Clave.trimmed();
    for (int i = 0; i < m_grupos.size(); ++i) {
        if (claveComparable(m_grupos.at(i).Clave).compare(buscada, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList ClsCmnCptes::TotalizadorControl(const ModeloGrilla *MSFlexGrid1,
    const ModeloGrilla *MSFlexGrid2, const ModeloGrilla *MSFlexGrid3, ModeloGrilla &MSFlexGrid4,
    const PestanasGrilla &SSTab1, bool AbiertoPorRubro, bool AbiertoPorTipo)
{
    QStringList rechazadas;
    ModeloGrilla &r = MSFlexGrid4;
    // Row 0 is left untouched, so the first line is written in row 1. From here on the last row is
    // the one being filled.
    r.setRows(2);
    const auto ultima = [&r] { return r.Rows() - 1; };
    // Painting comes before adding the row, because ultima() moves as soon as the grid grows. A
    // blank row is therefore waiting after each finished line.
    const auto cierraLinea = [&](unsigned color) {
        PintarFila(ultima(), r, color);
        r.setRows(r.Rows() + 1);
    };

    if (SSTab1.TabVisible[0]) {
        // Each line's hours and minutes, the minutes carried into hours at
        // the end ("3:90" is "4:30").
        qint64 minutos = 0;
        qint64 lineas = 0;
        // The hours column is written with the configured separator.
        const QString separador = ModGlobal::SeparadorHora();
        // A missing grid counts as one without lines, and row 0 is skipped as in the other two
        // grids.
        for (int f = 1; MSFlexGrid1 && f < MSFlexGrid1->Rows(); ++f) {
            const QString codigo = MSFlexGrid1->TextMatrix(f, 0).trimmed();
            if (codigo.isEmpty())
                continue;
            // Counted before the hours are read, so a rejected task still appears in the number of
            // lines.
            ++lineas;
            const QString horas = MSFlexGrid1->TextMatrix(f, 2);
            const std::optional<double> leidos
                = ConvierteHoraAMinutos(horas, QString(), QString(), true, separador);
            if (!leidos) {
                rechazadas << QStringLiteral("Tarea %1 (%2): las horas «%3» no son un tiempo en "
                                             "horas y minutos")
                                  .arg(f)
                                  .arg(codigo, horas.trimmed());
                continue;
            }
            minutos += RedondeaPar(*leidos);
        }
        r.setTextMatrix(ultima(), 0, SSTab1.TabCaption[0]);
        r.setTextMatrix(ultima(), 1, QString::number(lineas));
        // A total without the lines that could not be read would be another
        // total: none is shown.
        r.setTextMatrix(ultima(), 2,
            !rechazadas.isEmpty()
                ? QString()
                : QStringLiteral("%1:%2").arg(minutos / 60).arg(minutos % 60, 2, 10, QLatin1Char('0')));
        cierraLinea(ColorPestana);
    }

    if (SSTab1.TabVisible[1]) {
        // sumas runs parallel to m_grupos, position by position, so both start with one entry and
        // must grow together. The first group has an empty key and collects the lines that carry
        // none.
        m_grupos = { GrupoResumen() };
        QList<Moneda> sumas = { 0 };
        // When neither grouping is asked for, the key is the text of column 0 and the empty table
        // name turns the description lookup off. If both flags are set, AbiertoPorRubro wins.
        int columnaClave = 0;
        QString tabla;
        QString columnaTabla;
        if (AbiertoPorRubro) {
            columnaClave = 25;
            tabla = QStringLiteral("V_ta_Rubros");
            columnaTabla = QStringLiteral("IdRubro");
        } else if (AbiertoPorTipo) {
            columnaClave = 24;
            tabla = QStringLiteral("V_ta_TipoArticulo");
            columnaTabla = QStringLiteral("Tipo");
        }
        Moneda total = 0;
        qint64 lineas = 0;
        for (int f = 1; MSFlexGrid2 && f < MSFlexGrid2->Rows(); ++f) {
            if (MSFlexGrid2->TextMatrix(f, 0).trimmed().isEmpty())
                continue;
            const QString clave = MSFlexGrid2->TextMatrix(f, columnaClave).trimmed();
            const Moneda cantidad = AMoneda(MSFlexGrid2->TextMatrix(f, 7));
            int i = BuscaGrupo(clave);
            if (i < 0) {
                m_grupos.append({ clave, QString() });
                sumas.append(0);
                i = m_grupos.size() - 1;
            }
            sumas[i] += cantidad;
            // The group's text is rewritten from the running sum at each line: quantities 2 and 3
            // under one key leave the text of 5.
            m_grupos[i].Valor = TextoCantidad(sumas.at(i));
            total += cantidad;
            ++lineas;
        }
        r.setTextMatrix(ultima(), 0, SSTab1.TabCaption[1]);
        r.setTextMatrix(ultima(), 1, QString::number(lineas));
        r.setTextMatrix(ultima(), 2, TextoCantidad(total));
        cierraLinea(ColorPestana);
        // Without counted lines no group is listed and the database is not touched.
        if (lineas > 0) {
            db::ClsBaseDatos &s = ModGlobal::BaseDatos();
            for (const GrupoResumen &g : std::as_const(m_grupos)) {
                // A lookup that fails goes to the error dialog: retry it, go
                // on without the description, or leave the summary as it is.
                QString descripcion;
                // An answer of 0 means the description was read or there was no table to look in.
                const int respuesta = tabla.isEmpty() ? 0 : ModGlobal::ReintentaLectura(
                    s,
                    [&] {
                        descripcion = s.BuscaValor(tabla, claveComparable(g.Clave),
                            QStringLiteral("Descripcion"), columnaTabla);
                        return s.Errors().isEmpty();
                    },
                    vb::vbAbortRetryIgnore, QStringLiteral("TotalizadorControl"));
                // Leaving here keeps the lines already written but skips the third tab's line and
                // the closing colour.
                if (respuesta != 0 && respuesta != vb::vbIgnore)
                    return rechazadas;
                r.setTextMatrix(ultima(), 0, g.Clave + QStringLiteral("-") + descripcion);
                r.setTextMatrix(ultima(), 2, g.Valor);
                cierraLinea(ColorGrupo);
            }
        }
    }

    if (SSTab1.TabVisible[2]) {
        qint64 lineas = 0;
        for (int f = 1; MSFlexGrid3 && f < MSFlexGrid3->Rows(); ++f)
            lineas += MSFlexGrid3->TextMatrix(f, 0).trimmed().isEmpty() ? 0 : 1;
        r.setTextMatrix(ultima(), 0, SSTab1.TabCaption[2]);
        r.setTextMatrix(ultima(), 1, QString::number(lineas));
        cierraLinea(ColorPestana);
    }
    // The last row is the blank one left by the latest finished line, or row 1 when no tab is
    // visible.
    PintarFila(ultima(), r, ColorCierre);
    return rechazadas;
}
