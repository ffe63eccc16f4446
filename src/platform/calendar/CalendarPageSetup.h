#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;
class QPrinter;
class QRadioButton;

namespace tarvisol::calendar {

// "Configurar página": the days a print-out covers, the page's orientation
// and, through Qt's own dialog, the printer's paper.
class CalendarPageSetup : public QDialog
{
    Q_OBJECT

public:
    CalendarPageSetup(QPrinter *printer, const QDate &desde, const QDate &hasta,
        QWidget *parent = nullptr);

    QDate Desde() const;
    QDate Hasta() const;
    QDateEdit *editorDesde() const { return m_desde; }
    QDateEdit *editorHasta() const { return m_hasta; }

private:
    void acepta();

    QPrinter *m_printer;
    QDateEdit *m_desde;
    QDateEdit *m_hasta;
    QRadioButton *m_vertical;
    QRadioButton *m_apaisada;
};

} // namespace tarvisol::calendar
