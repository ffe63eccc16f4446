#pragma once

#include <QString>

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::mainwindow {

// The dock side of the task-entry panel, kept in TA_CONFIG_FORM per
// workstation, system account and program user. The side is read once for
// each key (a change of program user gives a new key) and written only when
// it changes, in one transaction.
class AcopleGuardado
{
public:
    explicit AcopleGuardado(db::ClsBaseDatos &base)
        : m_base(base)
    {
    }

    // Machine name, "|", system user, "|", program user, as they are.
    static QString ClaveAcople();

    // The side to dock on: the stored one, "Abajo" when there is none. When
    // the table cannot be read the side known so far stays (empty at first),
    // the error log says why, and the next call tries again; `leido` tells
    // which.
    QString Lado(bool *leido = nullptr);
    // Records `lado` as the side in use and stores it when it differs from
    // the stored one. Returns false when the write failed.
    bool Graba(const QString &lado);

    // The side in use, as last read or set.
    QString LadoActual() const { return m_lado; }

private:
    bool leeSiHaceFalta();

    db::ClsBaseDatos &m_base;
    QString m_clave; // the key the state below belongs to
    bool m_leido = false;
    bool m_hayFila = false;
    QString m_guardado; // the stored value, when there is a row
    QString m_lado;
};

} // namespace tarvisol::mainwindow
