#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarvisol::db {
class ClsBaseDatos;
}
namespace tarvisol::calendar {
class FrmMemo_Aviso;
}

namespace tarvisol::notas {

// Checklist notes are rows of MV_AGENDA whose FECHA holds a marker date
// instead of a slot: pending or done.
inline const QString MarcaPendiente = QStringLiteral("01/01/1949");
inline const QString MarcaFinalizada = QStringLiteral("02/01/1949");

// Stores one checklist note of the agenda on show (ModGlobal::AgendaActual).
// `id` "0" adds a new note, always pending, created now; any other id
// changes that note's text and marker (`FHESTADO`), and its alarm only when
// `FechaAlarma` holds one (the date in the workstation's short date, as the
// "Recordar" dialog shows it, and the time), or removes it when `quitaAlarma`
// and `FechaAlarma` is empty. An alarm text that is no date and time stores
// nothing (`motivo` says why). Every value travels bound. Returns false
// when nothing was stored.
// An agenda shared with the user to see gets nothing: `motivo` then holds
// the refusal to show (empty for a database error).
bool GrabaNotas(db::ClsBaseDatos &base, const QString &Campo, const QString &id,
    const QString &FHESTADO, const QString &FechaAlarma, bool quitaAlarma = false,
    QString *motivo = nullptr);

// Fills the checklist with the notes of the agenda on show: the done ones
// when `finalizadas`, else the pending ones followed by the empty item of a
// new note (key "K0"). Columns "NOTAS", "KEY" (hidden) and "Aviso". False
// when the notes could not be read.
bool CargarNotasPendientes(QTreeWidget *Lstv, bool finalizadas, db::ClsBaseDatos &base);

// The day agenda's checklist: ticking a note stores it as done or pending
// (a tick on a line without text, the empty item's, stores nothing and goes),
// Enter or a double click opens it in the reminder dialog, a typed letter or
// digit opens it too, with the note's text followed by what was typed (a new
// note on the empty item), "Mostrar Finalizadas" switches to the done notes.
// A note that cannot be stored is reported.
class ListaNotas : public QObject
{
    Q_OBJECT

public:
    // `base` is the session (ModGlobal::BaseDatos() when null).
    ListaNotas(QTreeWidget *Lstv, QCheckBox *Chkfinalizada, db::ClsBaseDatos *base = nullptr);

    // Reloads the list for the agenda on show; the list is off for "Todos".
    void CargarNotasPendientes();
    // A key typed on the selected note (its character code; Enter is 13).
    void TeclaNota(int caracter);

    // Shows the reminder dialog modally; tests answer it. Defaults to exec().
    std::function<void(calendar::FrmMemo_Aviso &dialogo)> MuestraAviso;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void ItemCheck(QTreeWidgetItem *item);
    bool graba(const QString &Campo, const QString &id, const QString &FHESTADO,
        const QString &FechaAlarma, bool quitaAlarma);
    db::ClsBaseDatos &base() const;

    QTreeWidget *m_lstv;
    QCheckBox *m_chkFinalizada;
    db::ClsBaseDatos *m_base;
};

} // namespace tarvisol::notas
