#pragma once

// A long test program run as several processes, each with a share of its test
// functions, so that ctest runs the shares side by side and each has its own
// time limit. CMake's tarvisol_add_test(... PARTES n) registers the shares and
// hands each its number in TARVISOL_TEST_PARTE ("k/n").

#include <QByteArray>
#include <QMetaMethod>
#include <QObject>
#include <QStringList>
#include <QtGlobal>
#include <QtTest/qtest.h>

namespace prueba {

// The test functions of `prueba` in the order they are declared: the slots
// QTest runs, without the fixture's own and the data functions.
inline QStringList FuncionesDePrueba(const QObject &prueba)
{
    static const QStringList propias { QStringLiteral("initTestCase"),
        QStringLiteral("cleanupTestCase"), QStringLiteral("init"), QStringLiteral("cleanup") };
    const QMetaObject *meta = prueba.metaObject();
    QStringList funciones;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.methodType() != QMetaMethod::Slot || m.access() != QMetaMethod::Private
            || m.parameterCount() != 0)
            continue;
        const QString nombre = QString::fromLatin1(m.name());
        if (propias.contains(nombre) || nombre.endsWith(QLatin1String("_data")))
            continue;
        funciones << nombre;
    }
    return funciones;
}

// The command line for this process: as it was given, or, when
// TARVISOL_TEST_PARTE says "k/n" and the line names no function, the k-th of
// n shares of the functions, dealt in turn in the order they are declared, so
// that every function runs in exactly one share.
inline QStringList ArgumentosDeParte(const QObject &prueba, int argc, char **argv)
{
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    const QByteArray parte = qgetenv("TARVISOL_TEST_PARTE");
    if (parte.isEmpty() || argumentos.size() > 1)
        return argumentos;
    const QList<QByteArray> kn = parte.split('/');
    bool okK = false, okN = false;
    const int k = kn.value(0).toInt(&okK);
    const int n = kn.size() == 2 ? kn.value(1).toInt(&okN) : 0;
    const QStringList funciones = FuncionesDePrueba(prueba);
    if (!okK || !okN || n < 1 || k < 1 || k > n || n > funciones.size())
        qFatal("TARVISOL_TEST_PARTE=%s no es una parte de las %lld funciones de la prueba",
            parte.constData(), static_cast<long long>(funciones.size()));
    for (int i = k - 1; i < funciones.size(); i += n)
        argumentos << funciones.at(i);
    return argumentos;
}

} // namespace prueba

// QTEST_MAIN for a program registered in shares.
#define TARVISOL_QTEST_MAIN_EN_PARTES(TestObject)                                           \
    int main(int argc, char *argv[])                                                       \
    {                                                                                      \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                 \
        QTEST_MAIN_SETUP()                                                                 \
        TestObject tc;                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                         \
        return QTest::qExec(&tc, prueba::ArgumentosDeParte(tc, argc, argv));               \
    }
