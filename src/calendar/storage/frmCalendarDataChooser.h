#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QRadioButton;

namespace Ui {
class frmCalendarDataChooser;
}

namespace tarvisol::calendar {

// "Select data provider and data file": where the calendar is kept, one of
// five provider types, each with its own file name or connection text, which
// the dialog remembers per user (section "Provider" of the calendar options).
// The caller shows it modally and, unless Cancelled, reads ProviderType and
// ConnectionString.
//
// The desktop database file (type 2) and the mail client's calendar (type 3)
// have no form on Linux: the dialog says so when one is picked and does not
// let it be chosen.
class frmCalendarDataChooser : public QDialog
{
    Q_OBJECT

public:
    enum Tipo { Memoria = 1, Access = 2, MAPI = 3, SQLServer = 4, MySQL = 5 };

    // `tipoActivo` is the type of the storage now open (preselected).
    explicit frmCalendarDataChooser(int tipoActivo, QWidget *parent = nullptr);
    ~frmCalendarDataChooser() override;

    bool Cancelled = false;
    int ProviderType() const;
    QString ConnectionString() const;

    // Whether a provider type can be opened here.
    static bool DisponibleEnLinux(int tipo);
    // The connection text of a type for a file or text `f`, the program's
    // folder being `carpeta`.
    static QString TextoConexion(int tipo, const QString &f, const QString &carpeta);

    void ShowProviderRecord(int tipo);
    void StoreConnectionText();
    QRadioButton *Opcion(int tipo) const;

private:
    struct Registro
    {
        int tipo = 0;
        QString superior;
        QString inferior;
        QString conexion;
    };
    Registro *FindProviderRecord(int tipo);
    const Registro *FindProviderRecord(int tipo) const;
    void btnOK_Click();

    std::unique_ptr<Ui::frmCalendarDataChooser> ui;
    QList<Registro> m_registros;
    int m_tipo = 0;
};

} // namespace tarvisol::calendar
