#pragma once

#include <QDate>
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

    // Selects the period (when not empty) as a user's choice would, then shows
    // each date that is a valid date in its box; the texts above stay.
    void CargarPeriodo(const QString &Periodo, const QString &FechaD, const QString &FechaH);

    QComboBox *CmbComboFH() const { return m_periodos; }
    QLineEdit *txtFechas(int indice) const { return indice == 0 ? m_desde : m_hasta; }

    // The first and last day of a named period counted from `hoy`; false for
    // an unknown name. Week periods use the short date format, month and year
    // periods "dd/mm/yyyy".
    static bool CalculaPeriodo(
        const QString &periodo, const QDate &hoy, QString *desde, QString *hasta);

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
