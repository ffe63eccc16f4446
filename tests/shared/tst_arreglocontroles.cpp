#include "shared/Controles.h"

#include <QLineEdit>
#include <QtTest>

// A control array: the widgets of one name and an "Index" property, in the
// order of their indexes, whatever the case of the name asked for.
class tst_ArregloControles : public QObject
{
    Q_OBJECT

private slots:
    void arreglo_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QStringList>("esperados");
        QTest::newRow("members by index, not by creation")
            << "TxtFields" << QStringList { "TxtFields_0", "TxtFields_2", "TxtFields_10" };
        QTest::newRow("any case") << "txtfields"
                                  << QStringList { "TxtFields_0", "TxtFields_2", "TxtFields_10" };
        // A name cut at its last underscore only.
        QTest::newRow("underscore inside the name")
            << "Txt_Otro" << QStringList { "Txt_Otro_1" };
        QTest::newRow("a member without underscore") << "Solo" << QStringList { "Solo" };
        // A leading underscore is no cut: the whole name is the array's.
        QTest::newRow("leading underscore") << "_3" << QStringList { "_3" };
        QTest::newRow("a longer name is another array") << "Txt" << QStringList {};
        QTest::newRow("unknown") << "Nada" << QStringList {};
    }

    void arreglo()
    {
        QFETCH(QString, nombre);
        QFETCH(QStringList, esperados);
        QWidget raiz;
        const auto caja = [&raiz](const char *n, QVariant indice, QWidget *padre = nullptr) {
            auto *w = new QLineEdit(padre ? padre : &raiz);
            w->setObjectName(QString::fromLatin1(n));
            if (indice.isValid())
                w->setProperty("Index", indice);
        };
        auto *marco = new QWidget(&raiz);
        caja("TxtFields_10", 10);
        caja("TxtFields_2", 2, marco); // deeper in the tree
        caja("TxtFields_0", 0);
        caja("TxtFields_5", QVariant()); // same name, no index: no member
        caja("TxtFieldsX_1", 1);
        caja("Txt_Otro_1", 1);
        caja("Solo", 0);
        caja("_3", 3);
        QStringList nombres;
        for (const QWidget *w : tarvisol::controles::Arreglo(&raiz, nombre))
            nombres << w->objectName();
        QCOMPARE(nombres, esperados);
    }
};

QTEST_MAIN(tst_ArregloControles)
#include "tst_arreglocontroles.moc"
