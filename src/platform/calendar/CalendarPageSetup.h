#pragma once

#include <QDate>
#include <QDialog>

#include <functional>

class QLineEdit;
class QPrinter;
class QRadioButton;

namespace tarvisol::calendar {

// How the page set-up's date boxes write a date and read one typed: the host
// gives the workstation's rules (its short date, a two-digit year in the
// nearest century), so that these boxes read a date as every other date
// box of the program does. Without them, day first with the year in four
// digits.
struct CalendarDateTexts
{
    std::function<QString(const QDate &)> write;
    // An invalid date for a text that is no date.
    std::function<QDate(const QString &)> read;
};

// "Configurar página": the days a print-out covers, the page's orientation
// and, through Qt's own dialog, the printer's paper.
//
// Enter in a date box checks it and goes on to the next control; Aceptar
// checks both: a blank, a text that is no date or an end before the start
// is refused in Spanish with the caret back in its box, nothing taken.
class CalendarPageSetup : public QDialog
{
    Q_OBJECT

public:
    CalendarPageSetup(QPrinter *printer, const QDate &desde, const QDate &hasta,
        QWidget *parent = nullptr, CalendarDateTexts fechas = {});

    // The days the boxes hold, as read (invalid for a box that holds no
    // date); once accepted, the days chosen.
    QDate Desde() const;
    QDate Hasta() const;
    QLineEdit *editorDesde() const { return m_desde; }
    QLineEdit *editorHasta() const { return m_hasta; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void acepta();
    // Enter's check of a box; refuses in Spanish, the caret back in it.
    bool validaCaja(QLineEdit *caja);
    QDate lee(const QLineEdit *caja) const;

    QPrinter *m_printer;
    CalendarDateTexts m_fechas;
    QLineEdit *m_desde;
    QLineEdit *m_hasta;
    QRadioButton *m_vertical;
    QRadioButton *m_apaisada;
};

} // namespace tarvisol::calendar
