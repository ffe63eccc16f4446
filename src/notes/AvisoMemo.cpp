#include "notes/AvisoMemo.h"

#include "notes/DetalleMemo.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/sonido/ClsSonido.h"
#include "platform/widgets/Avisos.h"
#include "session/ErrorDeBase.h"
#include "session/MenuExes.h"
#include "session/ModGlobal.h"
#include "shared/Controles.h"

#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace tarvisol::notas {

namespace {

using controles::APixeles;

QPixmap dibujo(bool ver, int ancho, int alto)
{
    QPixmap p(ancho, alto);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    const QRectF r(2, 2, ancho - 4, alto - 4);
    pintor.setPen(QPen(QColor(0, 0, 102), 2));
    pintor.setBrush(QColor(255, 255, 255, 200));
    pintor.drawRoundedRect(r, 4, 4);
    if (ver) {
        pintor.drawEllipse(r.adjusted(3, r.height() / 4, -3, -r.height() / 4));
        pintor.setBrush(QColor(0, 0, 102));
        pintor.drawEllipse(r.center(), r.height() / 8, r.height() / 8);
    } else {
        pintor.setPen(QPen(QColor(0, 128, 0), 3));
        pintor.drawPolyline(QPolygonF({ QPointF(r.left() + 5, r.center().y()),
            QPointF(r.center().x() - 2, r.bottom() - 4), QPointF(r.right() - 4, r.top() + 4) }));
    }
    return p;
}

} // namespace

int MarcaMemosLeidos(db::ClsBaseDatos &base, const QString &sql)
{
    // A statement the database refuses goes to the error dialog: Retry runs
    // it again (a mark whose outcome is unknown only once the server says it
    // was not kept), Ignore goes on with the next memo, Abort leaves the rest
    // unread.
    const QString rutina = QStringLiteral("MarcaMemosLeidos");
    QList<qlonglong> ids;
    db::Recordset rs;
    if (ModGlobal::ReintentaLectura(
            base,
            [&] {
                rs = base.AbrirRecordset(sql);
                return rs.Abierto();
            },
            18, rutina)
        != 0) {
        base.Errors().Clear();
        return 0;
    }
    for (; !rs.Eof(); rs.MoveNext())
        ids << rs.Texto(QStringLiteral("id")).trimmed().toLongLong();
    int marcados = 0;
    for (const qlonglong id : std::as_const(ids)) {
        const int respuesta = ModGlobal::ReintentaGuardado(
            base, QStringLiteral("la marca de leído del memo ") + QString::number(id),
            [&] {
                return db::EjecutarEnTransaccion(base,
                    QStringLiteral("UPDATE MV_AGENDAMEMO SET FECHALEIDO = ? WHERE ID = ?"),
                    { QDateTime::currentDateTime(), id });
            },
            18, rutina);
        if (respuesta == 0) {
            ++marcados;
            continue;
        }
        base.Errors().Clear();
        if (respuesta != vb::vbIgnore)
            break;
    }
    return marcados;
}

FrmAvisoMemo::FrmAvisoMemo(QWidget *parent, db::ClsBaseDatos *base)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_image1(new QLabel(this))
    , m_lblAviso(new QLabel(this))
    , m_imgVer(new QLabel(this))
    , m_imgListo(new QLabel(this))
    , m_base(base)
{
    setWindowTitle(QStringLiteral("Aviso Memo"));
    setFixedSize(APixeles(2730), APixeles(1380));
    move(APixeles(9120), APixeles(7035));

    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setGeometry(0, 0, APixeles(2730), APixeles(1395));
    QPixmap fondo(m_image1->size());
    QPainter pintor(&fondo);
    QLinearGradient degradado(0, 0, 0, fondo.height());
    degradado.setColorAt(0, QColor(255, 250, 225));
    degradado.setColorAt(1, QColor(245, 215, 140));
    pintor.fillRect(fondo.rect(), degradado);
    pintor.end();
    m_image1->setPixmap(fondo);

    m_lblAviso->setObjectName(QStringLiteral("lblAviso"));
    m_lblAviso->setText(QStringLiteral("Tiene n Mensajes sin leer en su bandeja de mensajes!!!"));
    m_lblAviso->setAlignment(Qt::AlignCenter);
    m_lblAviso->setWordWrap(true);
    m_lblAviso->setAttribute(Qt::WA_TranslucentBackground);
    QFont letra(QStringLiteral("Arial"));
    letra.setPointSizeF(9.75);
    letra.setBold(true);
    m_lblAviso->setFont(letra);
    m_lblAviso->setGeometry(APixeles(60), APixeles(90), APixeles(2610), APixeles(720));

    m_imgVer->setObjectName(QStringLiteral("ImgVer"));
    m_imgVer->setToolTip(QStringLiteral("Ver"));
    m_imgVer->resize(APixeles(480), APixeles(480));
    m_imgVer->setPixmap(dibujo(true, m_imgVer->width(), m_imgVer->height()));
    ubica(m_imgVer, 2115, 850);
    m_imgListo->setObjectName(QStringLiteral("ImgListo"));
    m_imgListo->setToolTip(QStringLiteral("Listo"));
    m_imgListo->resize(APixeles(495), APixeles(405));
    m_imgListo->setPixmap(dibujo(false, m_imgListo->width(), m_imgListo->height()));
    ubica(m_imgListo, 50, 900);

    for (QLabel *l : { m_image1, m_lblAviso, m_imgVer, m_imgListo }) {
        if (l != m_image1)
            l->setCursor(Qt::PointingHandCursor);
        l->setAttribute(Qt::WA_Hover);
        l->installEventFilter(this);
    }
}

db::ClsBaseDatos &FrmAvisoMemo::base() const
{
    return m_base ? *m_base : ModGlobal::BaseDatos();
}

void FrmAvisoMemo::ubica(QLabel *control, int izquierda, int arriba)
{
    control->move(APixeles(izquierda), APixeles(arriba));
}

void FrmAvisoMemo::showEvent(QShowEvent *evento)
{
    if (!m_cargado) {
        m_cargado = true;
        ClsSonido::Reproduce(ModGlobal::CarpetaPrograma + QStringLiteral("NOTIFY.WAV"));
    }
    QDialog::showEvent(evento);
}

void FrmAvisoMemo::Sobre(QLabel *control)
{
    const auto subrayado = [this] { return m_lblAviso->font().underline(); };
    const auto pinta = [this](bool sobre) {
        QFont f = m_lblAviso->font();
        f.setUnderline(sobre);
        m_lblAviso->setFont(f);
        QPalette p = m_lblAviso->palette();
        p.setColor(QPalette::WindowText, sobre ? Qt::blue : Qt::black);
        m_lblAviso->setPalette(p);
    };
    if (control == m_lblAviso) {
        if (!subrayado())
            pinta(true);
    } else if (control == m_imgVer) {
        if (m_imgVer->y() != APixeles(800))
            ubica(m_imgVer, 2065, 800);
    } else if (control == m_imgListo) {
        if (m_imgListo->y() != APixeles(850))
            ubica(m_imgListo, 100, 850);
    } else if (control == m_image1) {
        if (subrayado())
            pinta(false);
        if (m_imgListo->y() != APixeles(900))
            ubica(m_imgListo, 50, 900);
        if (m_imgVer->y() != APixeles(850))
            ubica(m_imgVer, 2115, 850);
    }
}

void FrmAvisoMemo::Ver()
{
    hide();
    if (AbreLector) {
        AbreLector(SQL);
        return;
    }
    auto *lector = new FrmDetalleMemo(parentWidget(), m_base);
    lector->setAttribute(Qt::WA_DeleteOnClose);
    lector->SQL = SQL;
    lector->show();
}

void FrmAvisoMemo::Listo()
{
    MarcaMemosLeidos(base(), SQL);
    base().Errors().Clear();
    close();
    deleteLater();
}

void FrmAvisoMemo::ClickAviso()
{
    // The agenda program of the suite: this program.
    const QString programa = QStringLiteral("shell:tarvisol");
    if (Ejecuta) {
        Ejecuta(programa);
    } else {
        qint64 idTarea = 0;
        ModGlobal::MenuExes(programa, QString(), idTarea);
    }
    close();
    deleteLater();
}

bool FrmAvisoMemo::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *control = qobject_cast<QLabel *>(objeto);
    if (!control)
        return QDialog::eventFilter(objeto, evento);
    if (evento->type() == QEvent::Enter || evento->type() == QEvent::HoverMove) {
        Sobre(control);
    } else if (evento->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton) {
        if (control == m_imgVer)
            Ver();
        else if (control == m_imgListo)
            Listo();
        else if (control == m_lblAviso)
            ClickAviso();
        return control != m_image1;
    }
    return QDialog::eventFilter(objeto, evento);
}

} // namespace tarvisol::notas
