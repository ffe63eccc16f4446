#include "notes/NotasPendientes.h"

#include "calendar/storage/FrmMemo_Aviso.h"
#include "calendar/storage/SQLDataHelper.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/ErrorDeBase.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace tarvisol::notas {

namespace {

constexpr int ColNota = 0;
constexpr int ColClave = 1;
constexpr int ColAviso = 2;
constexpr int RolAlarma = Qt::UserRole + 1;
constexpr int RolMarcado = Qt::UserRole + 2;

// The markers are written day first (2 January 1949 marks a finished note):
// read so on every workstation, whatever its short date, so that all of them
// store and find the same day.
QDateTime marcador(const QString &texto)
{
    return QDateTime(ModGlobal::LeeFechaGuardada(texto).date(), QTime(0, 0));
}

// The alarm as a date is written: the workstation's short date, with the
// time when it is not midnight.
QString textoAlarma(const QDateTime &alarma)
{
    return ModGlobal::TextoFechaLista(alarma);
}

} // namespace

bool GrabaNotas(db::ClsBaseDatos &base, const QString &Campo, const QString &id,
    const QString &FHESTADO, const QString &FechaAlarma, bool quitaAlarma, QString *motivo)
{
    const QString agenda = ModGlobal::AgendaActual;
    const QString texto = ClsUtilidades::TextoNoNulo(Campo);
    if (motivo)
        motivo->clear();
    // The same rule as for the agenda's events: a shared agenda is for seeing.
    if (!calendar::SQLDataHelper::PuedeEscribir(agenda, &base)) {
        if (motivo)
            *motivo = calendar::SQLDataHelper::MotivoSoloLectura(agenda);
        return false;
    }
    // The "Recordar" dialog's date and time, in the workstation's short date
    // as it shows them.
    const QDateTime alarma = FechaAlarma.trimmed().isEmpty()
        ? QDateTime()
        : ModGlobal::LeeFechaTexto(FechaAlarma.trimmed());
    // An alarm that is no date and time cannot be written: the note stays
    // as it is stored, rather than losing the alarm that was typed for it.
    if (!FechaAlarma.trimmed().isEmpty() && !alarma.isValid()) {
        if (motivo)
            *motivo = QStringLiteral("La fecha o la hora del aviso no es válida.");
        return false;
    }
    // Each save is a transaction of its own: a lost answer is asked after,
    // so that a note kept is never told unsaved and saved a second time.
    if (id.trimmed() == QLatin1String("0")) {
        // A new note is always pending.
        const QString creada = QDateTime::currentDateTime().toString(
            ModGlobal::ObtieneFormatoFechaHora());
        // An empty note is an empty text: a Null text marks a day slot.
        QVariantList valores { texto, agenda, marcador(MarcaPendiente), creada };
        QString columnas = QStringLiteral("NOTASDELDIA, NOMBREAGENDA, FECHA, MENSAJE");
        QString marcas = QStringLiteral("?, ?, ?, ?");
        if (alarma.isValid()) {
            columnas += QStringLiteral(", FECHAALARMA");
            marcas += QStringLiteral(", ?");
            valores << alarma;
        }
        return db::EjecutarEnTransaccion(base,
            QStringLiteral("INSERT INTO MV_AGENDA (") + columnas + QStringLiteral(") VALUES (")
                + marcas + QLatin1Char(')'),
            valores);
    }
    bool esNumero = false;
    const int numero = id.trimmed().toInt(&esNumero);
    const QDateTime estado = marcador(FHESTADO);
    if (!esNumero || !estado.isValid())
        return false;
    if (alarma.isValid())
        return db::EjecutarEnTransaccion(base,
            QStringLiteral("UPDATE MV_AGENDA SET NOTASDELDIA = ?, FECHA = ?, FECHAALARMA = ? "
                           "WHERE ID = ? AND NOMBREAGENDA = ?"),
            { texto, estado, alarma, numero, agenda });
    if (quitaAlarma && FechaAlarma.trimmed().isEmpty())
        return db::EjecutarEnTransaccion(base,
            QStringLiteral("UPDATE MV_AGENDA SET NOTASDELDIA = ?, FECHA = ?, FECHAALARMA = NULL "
                           "WHERE ID = ? AND NOMBREAGENDA = ?"),
            { texto, estado, numero, agenda });
    return db::EjecutarEnTransaccion(base,
        QStringLiteral("UPDATE MV_AGENDA SET NOTASDELDIA = ?, FECHA = ? "
                       "WHERE ID = ? AND NOMBREAGENDA = ?"),
        { texto, estado, numero, agenda });
}

bool CargarNotasPendientes(QTreeWidget *Lstv, bool finalizadas, db::ClsBaseDatos &base)
{
    if (!Lstv)
        return true;
    const QSignalBlocker bloqueo(Lstv);
    Lstv->clear();
    Lstv->setColumnCount(3);
    Lstv->setHeaderLabels({ QStringLiteral("NOTAS"), QStringLiteral("KEY"),
        QStringLiteral("Aviso") });
    Lstv->setRootIsDecorated(false);
    QHeaderView *cabecera = Lstv->header();
    cabecera->setStretchLastSection(false);
    cabecera->setSectionResizeMode(ColNota, QHeaderView::Stretch);
    Lstv->setColumnHidden(ColClave, true);
    Lstv->setColumnWidth(
        ColAviso, Lstv->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00")) + 16);

    const QString marca = finalizadas ? MarcaFinalizada : MarcaPendiente;
    db::Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT ID, NOTASDELDIA, FECHAALARMA FROM MV_AGENDA "
                       "WHERE FECHA = ? AND NOMBREAGENDA = ? ORDER BY ID"),
        { marcador(marca), ModGlobal::AgendaActual });
    const auto agrega = [Lstv](const QString &clave, const QString &texto,
                            const QDateTime &alarma, bool marcado) {
        auto *item = new QTreeWidgetItem(Lstv, { texto, clave, textoAlarma(alarma) });
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ColNota, marcado ? Qt::Checked : Qt::Unchecked);
        item->setData(ColNota, RolMarcado, marcado);
        item->setData(ColNota, RolAlarma, alarma);
    };
    for (; !rs.Eof(); rs.MoveNext()) {
        agrega(QStringLiteral("K") + rs.Texto(QStringLiteral("ID")).trimmed(),
            rs.Texto(QStringLiteral("NOTASDELDIA")).trimmed(),
            rs.Fecha(QStringLiteral("FECHAALARMA")), finalizadas);
    }
    if (!finalizadas)
        agrega(QStringLiteral("K0"), QString(), QDateTime(), false);
    return rs.Abierto();
}

ListaNotas::ListaNotas(QTreeWidget *Lstv, QCheckBox *Chkfinalizada, db::ClsBaseDatos *base)
    : QObject(Lstv)
    , m_lstv(Lstv)
    , m_chkFinalizada(Chkfinalizada)
    , m_base(base)
{
    MuestraAviso = [](calendar::FrmMemo_Aviso &dialogo) { dialogo.exec(); };
    m_lstv->installEventFilter(this);
    m_lstv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_lstv, &QTreeWidget::itemChanged, this,
        [this](QTreeWidgetItem *item, int columna) {
            if (columna == ColNota)
                ItemCheck(item);
        });
    connect(m_lstv, &QTreeWidget::itemDoubleClicked, this, [this] { TeclaNota(13); });
    if (m_chkFinalizada)
        connect(m_chkFinalizada, &QCheckBox::toggled, this,
            &ListaNotas::CargarNotasPendientes);
}

db::ClsBaseDatos &ListaNotas::base() const
{
    return m_base ? *m_base : ModGlobal::BaseDatos();
}

void ListaNotas::CargarNotasPendientes()
{
    // "Todos" mixes agendas: a note would not know whose it is.
    // Without an agenda (no program user for the personal one) there is none.
    const bool propia
        = ModGlobal::AgendaActual.compare(QLatin1String("Todos"), Qt::CaseInsensitive) != 0
        && !ModGlobal::AgendaActual.trimmed().isEmpty();
    m_lstv->setEnabled(propia);
    if (m_chkFinalizada)
        m_chkFinalizada->setEnabled(propia);
    // A list that cannot be read goes to the error dialog: Retry reads it
    // again; given up, it shows no note (a new one can still be typed).
    db::ClsBaseDatos &s = base();
    if (ModGlobal::ReintentaLectura(
            s,
            [&] {
                return notas::CargarNotasPendientes(
                    m_lstv, m_chkFinalizada && m_chkFinalizada->isChecked(), s);
            },
            18, QStringLiteral("CargarNotasPendientes"))
        != 0)
        s.Errors().Clear();
}

void ListaNotas::ItemCheck(QTreeWidgetItem *item)
{
    const bool marcado = item->checkState(ColNota) == Qt::Checked;
    if (marcado == item->data(ColNota, RolMarcado).toBool())
        return; // another change than the tick
    item->setData(ColNota, RolMarcado, marcado);
    // A line without text (the empty last one) is no note to tick: nothing
    // is stored and the tick goes, as a refused one does.
    const bool grabada = !item->text(ColNota).isEmpty()
        && graba(item->text(ColNota), item->text(ColClave).mid(1),
            marcado ? MarcaFinalizada : MarcaPendiente, QString(), false);
    if (!grabada) {
        // Not stored: the tick shows what the agenda holds.
        const QSignalBlocker bloqueo(m_lstv);
        item->setCheckState(ColNota, marcado ? Qt::Unchecked : Qt::Checked);
        item->setData(ColNota, RolMarcado, !marcado);
    }
}

bool ListaNotas::graba(const QString &Campo, const QString &id, const QString &FHESTADO,
    const QString &FechaAlarma, bool quitaAlarma)
{
    db::ClsBaseDatos &s = base();
    s.Errors().Clear();
    QString motivo;
    if (GrabaNotas(s, Campo, id, FHESTADO, FechaAlarma, quitaAlarma, &motivo))
        return true;
    if (!motivo.isEmpty()) {
        tarvisol::MsgBox(motivo, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Aviso al operador"));
        return false;
    }
    // Its COMMIT went and its answer was lost: the note may be stored
    // already, and typing it again could store it twice.
    if (db::DesenlaceUltimoGuardado(s) == db::DesenlaceGuardado::Incierto) {
        tarvisol::MsgBox(db::TextoGuardadoIncierto(s, QStringLiteral("la nota")),
            vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Aviso al operador"));
        return false;
    }
    tarvisol::MsgBox(QStringLiteral("No se pudo grabar la nota.\n")
            + s.Errors().PrimeraDescripcion(QStringLiteral("Error desconocido")),
        vb::vbOKOnly | vb::vbCritical, QStringLiteral("Aviso al operador"));
    return false;
}

void ListaNotas::TeclaNota(int caracter)
{
    QTreeWidgetItem *item = m_lstv->currentItem();
    if (!item || !m_lstv->isEnabled())
        return;
    const bool imprimible = caracter >= 48 && caracter <= 122;
    if (!imprimible && caracter != 13)
        return;

    calendar::FrmMemo_Aviso dialogo(m_lstv->window(), m_base);
    dialogo.EsAgenda = false;
    dialogo.DesdeAgenda = true;
    // A typed character goes on from the note's text, as in any text box.
    dialogo.TxtAvisos()->setPlainText(
        imprimible ? item->text(ColNota) + QChar(caracter) : item->text(ColNota));
    dialogo.TxtAvisos()->moveCursor(QTextCursor::End);
    const QDateTime alarma = item->data(ColNota, RolAlarma).toDateTime();
    if (alarma.isValid()) {
        // As the dialog shows its dates: the workstation's short date.
        dialogo.txtfields(0)->setText(ModGlobal::TextoFechaCaja(alarma.date()));
        dialogo.txtfields(1)->setText(alarma.time().toString(QStringLiteral("HH:mm")));
    }
    MuestraAviso(dialogo);

    const QString nota = dialogo.TxtAvisos()->toPlainText();
    const QString fecha = dialogo.txtfields(0)->text();
    const QString aviso = fecha.trimmed().isEmpty()
        ? QString()
        : fecha + QLatin1Char(' ') + dialogo.txtfields(1)->text();
    if (nota.isEmpty() || !dialogo.Aceptar)
        return; // nothing stored, so the list keeps what is stored
    const QString id = item->text(ColClave).mid(1);
    if (!graba(nota, id, MarcaPendiente, aviso, true))
        return;
    if (id == QLatin1String("0")) {
        CargarNotasPendientes(); // the new note gets its own item
        return;
    }
    const QSignalBlocker bloqueo(m_lstv);
    item->setText(ColNota, nota);
    const QDateTime nueva = aviso.isEmpty() ? QDateTime() : ModGlobal::LeeFechaTexto(aviso);
    // The line shows the alarm as it was typed until the next load.
    if (nueva.isValid() || aviso.isEmpty()) {
        item->setText(ColAviso, aviso);
        item->setData(ColNota, RolAlarma, nueva);
    }
}

bool ListaNotas::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_lstv && evento->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            TeclaNota(13);
            return true;
        }
        const QString t = k->text();
        if (t.size() == 1 && t.at(0).unicode() >= 48 && t.at(0).unicode() <= 122) {
            TeclaNota(t.at(0).unicode());
            return true;
        }
    }
    return QObject::eventFilter(objeto, evento);
}

} // namespace tarvisol::notas
