#pragma once

#include <QDate>
#include <QDateTime>
#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace Ui {
class FrmMemo_Aviso;
}

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::calendar {

// "Recordar": a note's text and the date and time of its alarm.
//
// Return mode (DesdeAgenda true), the one the day agenda's checklist uses:
// the dialog only collects the three texts and says in Aceptar whether it
// was accepted; the caller stores the note. Writing mode (DesdeAgenda
// false): on acceptance the dialog itself adds the alarm to the day agenda
// (MV_AGENDA) of the agenda on show, as an agenda message (EsAgenda) or a
// note of the day, unless that agenda already has one of that kind at that
// moment.
//
// F2 accepts and Esc cancels wherever the focus is.
class FrmMemo_Aviso : public QDialog
{
    Q_OBJECT

public:
    // `base` is the session written in writing mode (ModGlobal::BaseDatos()
    // when null).
    explicit FrmMemo_Aviso(QWidget *parent = nullptr, db::ClsBaseDatos *base = nullptr);
    ~FrmMemo_Aviso() override;

    bool Aceptar = false;
    bool EsAgenda = false;
    bool DesdeAgenda = false;

    // The note (at most 255 characters), the alarm date (field 0) and time
    // (field 1).
    QPlainTextEdit *TxtAvisos() const;
    QLineEdit *txtfields(int indice) const;

    // The date picker of the "Consultar Fecha" button; nothing when the user
    // picks none. Defaults to a month calendar.
    std::function<std::optional<QDate>(QWidget *parent)> EligeFecha;
    // The server's clock, which proposes the date and time of empty fields.
    std::function<QDateTime()> FechaServidor;

    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void ImgConsulta_Click();

    // Esc and the window's close box cancel.
    void reject() override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // Whether the alarm's date and time read as a moment (or no date is
    // given); refused in Spanish with the caret back otherwise.
    bool AlarmaLegible();
    bool GrabaAviso();
    void cierra(bool aceptado);
    db::ClsBaseDatos &base() const;

    std::unique_ptr<Ui::FrmMemo_Aviso> ui;
    db::ClsBaseDatos *m_base;
};

} // namespace tarvisol::calendar
