#pragma once

#include "platform/database/ClsBaseDatos.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "voucherbase/Grillas.h"
#include "vouchers/numbering/FixtureNumeracion.h"

#include <QString>
#include <functional>
#include <memory>
#include <QStringList>
#include <QVariantMap>

namespace prueba {

// Every character as wide as every other: 100 twips, so that "n X" is n * 100.
class MedidorFijo : public tarvisol::comprobantes::Medidor
{
public:
    int TextWidth(const QString &texto) const override { return int(texto.size()) * 100; }
};

// A voucher type with its system and stock side ("E", "S" or empty).
inline bool InsertaTipo(tarvisol::db::ClsBaseDatos &s, const QString &codigo,
    const QString &sistema, const QString &es = QString())
{
    return s.Ejecutar(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, SISTEMA, ES) "
                                     "VALUES (?, 1, ?, ?)"),
        { codigo, sistema, es.isEmpty() ? QVariant() : QVariant(es) });
}

// Configuration keys from "KEY=value" items.
inline void PoneClaves(const QStringList &claves)
{
    for (const QString &c : claves) {
        const int igual = c.indexOf(QLatin1Char('='));
        ModGlobal::GrabaDfg(c.left(igual), c.mid(igual + 1), QString(), false,
            QStringLiteral("DATOS"), false);
    }
}

// The visible columns of a grid as "column:width" items in column order.
inline QString Visibles(const tarvisol::comprobantes::ModeloGrilla &g)
{
    QStringList r;
    for (int c = 0; c < g.Cols(); ++c) {
        if (g.ColWidth(c) > 0)
            r << QStringLiteral("%1:%2").arg(c).arg(g.ColWidth(c));
    }
    return r.join(QLatin1Char(' '));
}

// Fills a grid's data rows from rows of cells ("" leaves a cell empty);
// column numbers are given once for all rows.
inline void Llena(tarvisol::comprobantes::ModeloGrilla &g, const QList<int> &columnas,
    const QList<QStringList> &filas)
{
    g.setRows(int(filas.size()) + 1);
    for (int f = 0; f < filas.size(); ++f) {
        for (int i = 0; i < columnas.size(); ++i)
            g.setTextMatrix(f + 1, columnas.at(i), filas.at(f).value(i));
    }
}

// A row of a table from column = value pairs, the values bound.
inline bool Inserta(tarvisol::db::ClsBaseDatos &s, const QString &tabla, const QVariantMap &valores)
{
    QStringList marcas;
    for (int i = 0; i < valores.size(); ++i)
        marcas << QStringLiteral("?");
    return s.Ejecutar(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tabla, valores.keys().join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
        valores.values());
}

// The grids a stored voucher is loaded into, empty as the layout leaves
// them: a header row and one empty row.
struct GrillasDeCarga
{
    GrillasDeCarga()
    {
        tareas.setCols(24);
        tareas.setRows(2);
        articulos.setCols(97);
        articulos.setRows(2);
        otros.setCols(7);
        otros.setRows(2);
    }
    tarvisol::comprobantes::ModeloGrilla tareas { QStringLiteral("MSFlexGrid1") };
    tarvisol::comprobantes::ModeloGrilla articulos { QStringLiteral("MSFlexGrid2") };
    tarvisol::comprobantes::ModeloGrilla otros { QStringLiteral("MSFlexGrid3") };
};

// Ends the test when `abierta` is false: skipped when the engine is not
// there, failed with the database's first error when the seeding failed.
#define REQUIERE_SEMBRADA(abierta, sembrada)                                                       \
    do {                                                                                           \
        if (!(abierta)) {                                                                          \
            REQUIERE_BASE(*(sembrada).base);                                                       \
            QFAIL(prueba::PrimerError(ModGlobal::BaseDatos()).constData());                        \
        }                                                                                          \
    } while (false)

// One seeded database per engine, kept while the rows of that engine run,
// opened as the process's main session.
class BaseSembrada
{
public:
    using Siembra = std::function<bool(tarvisol::db::ClsBaseDatos &)>;
    explicit BaseSembrada(Siembra siembra) : m_siembra(std::move(siembra)) { }

    // True when the engine's database is open and seeded.
    bool abre(const QString &motor)
    {
        if (base && base->motor == motor)
            return m_sembrada;
        base.reset();
        ModGlobal::ReiniciaProceso();
        base = std::make_unique<BaseDePrueba>(motor);
        m_sembrada = base->valida() && AbreSesionGlobal(*base) && m_siembra(ModGlobal::BaseDatos());
        return m_sembrada;
    }
    void cierra()
    {
        base.reset();
        ModGlobal::ReiniciaProceso();
    }

    std::unique_ptr<BaseDePrueba> base;

private:
    Siembra m_siembra;
    bool m_sembrada = false;
};

} // namespace prueba
