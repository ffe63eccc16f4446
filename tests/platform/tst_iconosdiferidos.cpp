#include "platform/widgets/IconosDiferidos.h"

#include <QApplication>
#include <QPainter>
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

QTEST_MAIN(TstIconosDiferidos)
#include "tst_iconosdiferidos.moc"
