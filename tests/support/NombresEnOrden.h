#pragma once

#include "support/BaseDePrueba.h"

#include <QLocale>
#include <QStringList>
#include <QtTest>

#include <algorithm>
#include <clocale>

// Names as users write them, for the lists a header click sorts: the order
// they must come in is the Spanish one (case ignored, an accent only after
// the letters, "ñ" between "n" and "o") on every desktop, where Qt's own
// order put "Álvarez" after "Zapata" and "alvarez" after "Zapata", and a
// Turkish desktop folds "I" and "İ" its own way.
namespace prueba {

struct NombreEnOrden
{
    const char *nombre;
    int puesto; // its place in the order; equal places are equal names
};

// In the order they are loaded: equal names keep it.
inline const QList<NombreEnOrden> &NombresEnOrden()
{
    static const QList<NombreEnOrden> nombres = {
        { "Zapata", 8 },
        { "Oso", 7 },
        { "\u00d1and\u00fa", 6 }, // Ñandú
        { "alvarez", 1 },
        { "Nu\u00f1ez", 5 }, // Nuñez
        { "\u0130zmir", 4 }, // İzmir
        { "zapata", 8 },
        { "\u00c1lvarez", 2 }, // Álvarez
        { "Ismael", 3 },
        { "ZAPATA", 8 },
    };
    return nombres;
}

inline QStringList NombresCargados()
{
    QStringList r;
    for (const NombreEnOrden &n : NombresEnOrden())
        r << QString::fromUtf8(n.nombre);
    return r;
}

// The names as a sort shows them; descending reverses the places, equal
// names still in the order they were loaded.
inline QStringList NombresOrdenados(Qt::SortOrder orden = Qt::AscendingOrder)
{
    QList<NombreEnOrden> r = NombresEnOrden();
    std::stable_sort(r.begin(), r.end(), [orden](const NombreEnOrden &a, const NombreEnOrden &b) {
        return orden == Qt::AscendingOrder ? a.puesto < b.puesto : a.puesto > b.puesto;
    });
    QStringList nombres;
    for (const NombreEnOrden &n : r)
        nombres << QString::fromUtf8(n.nombre);
    return nombres;
}

// The desktop of one case, put back when it ends: Qt's default locale and
// the C library's, which a locale-aware comparison would follow.
class EscritorioDePrueba
{
public:
    explicit EscritorioDePrueba(const QString &idioma)
        : m_qt(QLocale())
        , m_c(std::setlocale(LC_ALL, nullptr))
    {
        QLocale::setDefault(QLocale(idioma));
        std::setlocale(LC_ALL, idioma.toLatin1().constData());
    }
    ~EscritorioDePrueba()
    {
        std::setlocale(LC_ALL, m_c.constData());
        QLocale::setDefault(m_qt);
    }
    EscritorioDePrueba(const EscritorioDePrueba &) = delete;
    EscritorioDePrueba &operator=(const EscritorioDePrueba &) = delete;

private:
    const QLocale m_qt;
    const QByteArray m_c;
};

// The desktops a sort is checked under: the column "idioma", a Turkish
// desktop (its own "I" and "İ") and C.
inline void EscritoriosDeOrden_data()
{
    QTest::addColumn<QString>("idioma");
    QTest::newRow("turco") << QStringLiteral("tr_TR.UTF-8");
    QTest::newRow("C") << QStringLiteral("C");
}

// The same for a list read from the database: the columns "motor" and
// "idioma", each engine under each desktop.
inline void MotoresYEscritoriosDeOrden_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("idioma");
    for (const QString &m : motores()) {
        QTest::addRow("%s, turco", qPrintable(m)) << m << QStringLiteral("tr_TR.UTF-8");
        QTest::addRow("%s, C", qPrintable(m)) << m << QStringLiteral("C");
    }
}

} // namespace prueba
