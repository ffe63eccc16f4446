#include "platform/widgets/IconosDiferidos.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QToolBar>
#include <QStyleOption>
#include <QToolButton>
#include <QtTest>

using tarvisol::EstiloIconosDiferidos;

Q_DECLARE_METATYPE(QStyle::StandardPixmap)

// The style that reads its standard icons when first drawn draws and sizes
// them as the style beneath it does.
class TstIconosDiferidos : public QObject
{
    Q_OBJECT

private slots:
    void igualQueElEstilo_data();
    void igualQueElEstilo();
    void widgetQueYaNoEsta();
    void enUnBoton();
    void leidosEnReposo_data();
    void leidosEnReposo();
};

void TstIconosDiferidos::igualQueElEstilo_data()
{
    QTest::addColumn<QStyle::StandardPixmap>("icono");
    QTest::addColumn<bool>("conOpcion"); // asked with a plain option of a widget
    QTest::newRow("flecha del calendario") << QStyle::SP_ArrowLeft << false;
    QTest::newRow("vista de detalle") << QStyle::SP_FileDialogDetailedView << false;
    QTest::newRow("guardar") << QStyle::SP_DialogSaveButton << false;
    QTest::newRow("recargar") << QStyle::SP_BrowserReload << false;
    QTest::newRow("aviso") << QStyle::SP_MessageBoxWarning << false;
    QTest::newRow("extensión de barra, con opción")
        << QStyle::SP_ToolBarHorizontalExtensionButton << true;
    QTest::newRow("flecha, con opción") << QStyle::SP_ArrowRight << true;
}

void TstIconosDiferidos::igualQueElEstilo()
{
    QFETCH(QStyle::StandardPixmap, icono);
    QFETCH(bool, conOpcion);
    EstiloIconosDiferidos estilo;
    QStyle *base = estilo.baseStyle();
    QWidget w;
    QStyleOption opcion;
    opcion.initFrom(&w);
    opcion.palette.setColor(QPalette::ButtonText, Qt::red);
    const QStyleOption *o = conOpcion ? &opcion : nullptr;
    const QIcon diferido = estilo.standardIcon(icono, o);
    const QIcon directo = base->standardIcon(icono, o);
    // What the option said is kept, not read again when drawn.
    opcion.palette.setColor(QPalette::ButtonText, Qt::blue);
    QCOMPARE(diferido.isNull(), directo.isNull());
    QCOMPARE(diferido.availableSizes(), directo.availableSizes());
    for (const int lado : { 16, 20, 32 }) {
        const QSize tam(lado, lado);
        QCOMPARE(diferido.actualSize(tam), directo.actualSize(tam));
        for (const QIcon::Mode modo : { QIcon::Normal, QIcon::Disabled })
            QCOMPARE(diferido.pixmap(tam, modo).toImage(), directo.pixmap(tam, modo).toImage());
    }
    // A copy reads on its own and gives the same picture.
    const QIcon copia = QIcon(diferido);
    QCOMPARE(copia.pixmap(16).toImage(), directo.pixmap(16).toImage());
    // Painted into a rectangle as the style's own.
    QImage a(24, 24, QImage::Format_ARGB32_Premultiplied);
    QImage b = a;
    a.fill(Qt::transparent);
    b.fill(Qt::transparent);
    {
        QPainter p(&a);
        diferido.paint(&p, QRect(2, 2, 20, 20));
    }
    {
        QPainter p(&b);
        directo.paint(&p, QRect(2, 2, 20, 20));
    }
    QCOMPARE(a, b);
}

// An icon asked for a widget that is gone by the time it is drawn is still
// drawn.
void TstIconosDiferidos::widgetQueYaNoEsta()
{
    EstiloIconosDiferidos estilo;
    auto *w = new QWidget;
    const QIcon icono = estilo.standardIcon(QStyle::SP_ArrowRight, nullptr, w);
    delete w;
    QVERIFY(!icono.isNull());
    QCOMPARE(icono.pixmap(16).toImage(),
        estilo.baseStyle()->standardIcon(QStyle::SP_ArrowRight).pixmap(16).toImage());
}

// A button of the application's style takes the same room as with the style
// beneath.
void TstIconosDiferidos::enUnBoton()
{
    QToolButton directo;
    directo.setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton));
    directo.setText(QStringLiteral("Guardar"));
    directo.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const QSize antes = directo.sizeHint();
    tarvisol::InstalaIconosDiferidos();
    QToolButton diferido;
    diferido.setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton));
    diferido.setText(QStringLiteral("Guardar"));
    diferido.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QCOMPARE(diferido.sizeHint(), antes);
    QCOMPARE(diferido.grab().toImage(), directo.grab().toImage());
}

namespace {

// An icon that notes each picture asked of it: its size and mode.
class MotorContado : public QIconEngine
{
public:
    explicit MotorContado(QStringList *pedidos) : m_pedidos(pedidos) { }
    QIconEngine *clone() const override { return new MotorContado(m_pedidos); }
    void paint(QPainter *, const QRect &, QIcon::Mode, QIcon::State) override { }
    QPixmap pixmap(const QSize &tam, QIcon::Mode modo, QIcon::State) override
    {
        *m_pedidos << QStringLiteral("%1x%2 %3")
                          .arg(tam.width())
                          .arg(tam.height())
                          .arg(modo == QIcon::Disabled ? QStringLiteral("inactivo")
                                                       : QStringLiteral("normal"));
        QPixmap p(tam);
        p.fill(Qt::red);
        return p;
    }
    QPixmap scaledPixmap(
        const QSize &tam, QIcon::Mode modo, QIcon::State estado, qreal) override
    {
        return pixmap(tam, modo, estado);
    }

private:
    QStringList *m_pedidos;
};

} // namespace

void TstIconosDiferidos::leidosEnReposo_data()
{
    QTest::addColumn<bool>("duenoSeVa");
    QTest::newRow("hasta el final") << false;
    QTest::newRow("el dueño se va antes") << true;
}

// The icons of a window's tool bars and buttons are read at the size each
// shows them, as enabled and as disabled, in later turns of the event loop
// and each once; the reading ends with its owner, and says so either way.
void TstIconosDiferidos::leidosEnReposo()
{
    QFETCH(bool, duenoSeVa);
    QStringList a, b, c;
    const QIcon iconoA(new MotorContado(&a));
    const QIcon iconoB(new MotorContado(&b));
    const QIcon iconoC(new MotorContado(&c));
    QWidget ventana;
    auto *barra = new QToolBar(&ventana);
    barra->setIconSize(QSize(20, 20));
    barra->addAction(iconoA, QStringLiteral("uno"));
    barra->addAction(iconoA, QStringLiteral("dos"));
    barra->addAction(iconoB, QStringLiteral("tres"));
    barra->addAction(QStringLiteral("sin imagen"));
    auto *boton = new QToolButton(&ventana);
    boton->setIcon(iconoC);
    boton->setIconSize(QSize(16, 16));
    a.clear();
    b.clear();
    c.clear();

    const QList<QPair<QIcon, QSize>> iconos = tarvisol::IconosDeVentana(&ventana);
    auto *dueno = new QObject;
    bool hecho = false;
    tarvisol::LeeIconosEnReposo(dueno, iconos, [&] { hecho = true; });
    // Nothing is read before the event loop turns.
    QVERIFY(a.isEmpty() && b.isEmpty() && c.isEmpty());
    if (duenoSeVa) {
        delete dueno;
        QVERIFY(hecho);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(a.isEmpty() && b.isEmpty() && c.isEmpty());
        return;
    }
    QPointer<QObject> vigilado(dueno);
    QTRY_VERIFY_WITH_TIMEOUT(hecho, 60000);
    QVERIFY(vigilado); // the owner stays; the reader goes
    QCOMPARE(a, (QStringList { "20x20 normal", "20x20 inactivo" }));
    QCOMPARE(b, (QStringList { "20x20 normal", "20x20 inactivo" }));
    QCOMPARE(c, (QStringList { "16x16 normal", "16x16 inactivo" }));
    delete dueno;
}

QTEST_MAIN(TstIconosDiferidos)
#include "tst_iconosdiferidos.moc"
