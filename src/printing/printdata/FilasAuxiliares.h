#pragma once

#include "platform/database/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace tarvisol::db { class ClsBaseDatos; }

namespace tarvisol::impresion {

// One row of the print work table: its columns (names from the program's
// code) and their values, bound when the row is written.
struct FilaAuxiliar
{
    QStringList columnas;
    QVariantList valores;

    // A text, even an empty one, is written as a text; only an invalid
    // value leaves the column NULL.
    FilaAuxiliar &pon(const char *columna, const QVariant &valor)
    {
        columnas << QLatin1String(columna);
        valores << NoNulo(valor);
        return *this;
    }

    static QVariant NoNulo(const QVariant &valor)
    {
        if (valor.typeId() == QMetaType::QString && valor.toString().isNull())
            return QVariant(QStringLiteral(""));
        return valor;
    }
};

// The statements of one print-data run. The first failure is kept and every
// later call does nothing, so a run reads straight through and asks `ok()`
// where it must stop.
class EscritorAuxiliar
{
public:
    explicit EscritorAuxiliar(db::ClsBaseDatos &base) : m_base(base) { }

    bool ok() const { return m_ok; }
    db::ClsBaseDatos &base() { return m_base; }
    bool inserta(const FilaAuxiliar &fila);
    bool ejecuta(const QString &sql, const QVariantList &valores = {});
    db::Recordset lee(const QString &sql, const QVariantList &valores = {});
    // Marks the run failed by a check of its own (the session's errors say why).
    void falla() { m_ok = false; }
    // Takes a failed read made outside the writer (a lookup of the accounts)
    // as the run's failure; false when the run has failed.
    bool vigila();

private:
    db::ClsBaseDatos &m_base;
    bool m_ok = true;
};

// The program session whose print data this process writes: a text fixed for
// the process, unlike every other's. The rows of the print work table carry
// it (column ColumnaSesion) beside the workstation key, so that two instances
// of the program under one key (the same machine and user) each print their
// own run; every read of the table by a printout is limited to it. It is the
// main session's mark of life, so that the rows of a process that ended
// without closing (killed, crashed) are known as such.
QString SesionImpresion();
inline constexpr const char TablaImpresion[] = "AUX_MV_CPTE";
inline constexpr const char ColumnaSesion[] = "SESION";

// Replaces this session's rows of the print work table under the workstation
// key (and the key's rows that carry no session) by what `llena` writes, in
// one transaction; every row written carries the session. A failure rolls it
// back, is shown in the error dialog under `rutina` and returns false. Before
// it, the rows of every session whose process no longer lives go, whatever
// their key.
bool ReemplazaFilasPuesto(const QString &clave, const char *rutina,
    const std::function<void(EscritorAuxiliar &)> &llena);

// Codes and flags compared as the print data compares them: without regard
// to letter case.
bool Igual(const QString &a, const QString &b);
bool Igual(const QString &a, const char *b);

// An amount as the print data writes it: the configured decimals, no
// grouping.
QString Importe(const QString &texto);
QString Importe(double valor);

// "?, ?, ?" for n values.
QString Marcadores(int n);

// A stored number as every grid shows it (ModGlobal::TextoNumero): no
// grouping, the decimals it keeps, the regional decimal symbol.
QString NumeroRegional(double valor);
// A stored date as its text on the printout: the workstation's general date
// form, its short date and, when it is not midnight, its time
// (ModGlobal::TextoFechaGeneral); empty for none.
QString FechaRegional(const QVariant &valor);

} // namespace tarvisol::impresion
