#pragma once

#include <QFont>

#include <QDate>
#include <QVariant>
#include <QWidget>

class QComboBox;
class QLineEdit;

// The date-range control: a list of named periods and two date boxes. The
// range is kept in three texts the host reads when it needs them.
class FhOcx : public QWidget
{
    Q_OBJECT
public:
    explicit FhOcx(QWidget *parent = nullptr);

    QString Fh_Desde;
    QString Fh_Hasta;
    QString PeriodoSeleccionado;
    // Whether the range is one somebody chose: the user picked a period or
    // typed a date, or a stored range was loaded. A new control shows
    // "Fecha" with empty boxes, which is no choice: a host that keeps the
    // range stores none then. A typed date leaves no named period
    // (PeriodoSeleccionado empty): the range is the boxes' dates.
    bool RangoElegido = false;

    // The end of the period "Todo": the same open end the range's readers
    // use for an empty bound, so that "everything" reaches past today.
    static constexpr const char *FinTodo = "01/01/2200";

    // Selects the period (when not empty) as a user's choice would, then shows
    // each date that is a valid date in its box and takes it as the range.
    void CargarPeriodo(const QString &Periodo, const QString &FechaD, const QString &FechaH);

    // The date box of the first bound of the range (Fh_Desde, Fh_Hasta)
    // that holds a text that is no date; nullptr when each is a date or
    // nothing, an open end. A search would run without such a bound.
    QLineEdit *CajaIlegible() const;
    // Refuses that box as Enter refuses a text that is no date: the message,
    // and the caret in the box with its text selected.
    void RechazaFecha(QLineEdit *caja);

    // The background colour, as the program stores colours (0x00BBGGRR); 0
    // stands for the colour of button faces.
    void DefineColorFondo(long color);

    QComboBox *CmbComboFH() const { return m_periodos; }
    QLineEdit *txtFechas(int indice) const { return indice == 0 ? m_desde : m_hasta; }

    // The font of every text of the control: Calibri 9.75 pt, with the
    // metric-compatible Carlito where Calibri is not installed.
    static QFont FuenteDelControl();
    // The first and last day of a named period counted from `hoy`; false for
    // an unknown name. Every period but "Todo" writes its days as the date
    // boxes do (ModGlobal::TextoFechaCaja: the short date with the four-digit
    // year, "dd/MM/yyyy" where it is "dd/MM/yy"); "Todo" gives two fixed texts.
    static bool CalculaPeriodo(
        const QString &periodo, const QDate &hoy, QString *desde, QString *hasta);
    // The day of the week of a date as text, Sunday "1" to Saturday "7"; ""
    // when the value is not a date.
    static QString fDiaSem(const QVariant &fecha);
    // The last day of a month (28 to 31); 0 when the texts are no month and year.
    static int fUltimoDiaDelMes(const QString &Mes, const QString &Anio);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void EligePeriodo();
    void CopiaFechas();
    bool ValidaCaja(int indice);

    QComboBox *m_periodos;
    QLineEdit *m_desde;
    QLineEdit *m_hasta;
};
