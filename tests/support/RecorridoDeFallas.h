#pragma once

// Walks a flow's statements one by one: the flow runs once as it is, then
// once for each statement it sends, with that statement failed as the
// engine fails it, and each error box answered Abort, Retry and Ignore in
// turn. The database is put back between runs. After each run it checks
// what must hold whatever failed:
// - someone was told (a box, a line of the error log, or what the flow
//   reports through `otrosAvisos`);
// - no table holds a row that neither the database before the flow nor the
//   run without failure holds (a value not read, written over a stored one),
//   nor lacks one that the run without failure kept;
// - after Retry the database is as the run without failure leaves it;
// - after Abort, for a flow of one operation, as it was before;
// - no box is shown while a transaction is open, none is left open.
// On PostgreSQL a walk of missing tables also runs each statement refused
// for a right the login lacks, the server's messages in English, Spanish
// and German in turn, answered Abort: every box it brings says in the
// program's words what was refused on an object the statement names and
// that the administrator gives the right, never in the server's words,
// which go to the error log.

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/ObservadorSentencias.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <memory>

namespace prueba {

// The rows of the program's tables, to put a database back and to compare.
class FotoDeBase
{
public:
    // Reads `tablas` (every table of the database when empty) through `s`.
    static FotoDeBase Toma(tarvisol::db::ClsBaseDatos &s, const QStringList &tablas = {});
    // Puts back the rows of `tablas` (those of the photo that are there) as
    // they were, and the tables' counters of new ids.
    bool Restaura(tarvisol::db::ClsBaseDatos &s, const QStringList &tablas) const;
    QStringList Tablas() const { return m_tablas.keys(); }

    struct Tabla
    {
        QStringList columnas;
        QVector<QVariantList> filas;
        QStringList identidad; // columns whose values the database gives
    };
    const Tabla *tabla(const QString &nombre) const;

private:
    QHash<QString, Tabla> m_tablas; // by lower-case name
    QHash<QString, QString> m_nombres; // lower-case name -> name as the engine has it
    QHash<QString, QPair<qint64, bool>> m_secuencias; // PostgreSQL: sequence -> value
};

class RecorridoDeFallas
{
public:
    enum Respuesta { Abortar, Reintentar, Ignorar };

    // `sesion` is the program's session; `base` a connection of the test's
    // own to the same database, for the photos.
    RecorridoDeFallas(tarvisol::db::ClsBaseDatos &sesion, tarvisol::db::ClsBaseDatos &base);

    // The flow's name in the report (TARVISOL_INFORME_FALLAS).
    QString nombre;
    // What is walked. Only statements whose text matches `patron` are
    // failed (all when it is empty).
    QRegularExpression patron;
    tarvisol::db::ClaseDeFalla clase = tarvisol::db::ClaseDeFalla::SinTabla;
    // The flow is one operation: Abort leaves the database as it was.
    bool unaOperacion = false;
    // Answers the flow's own boxes (those with no Abort or Retry); by default
    // the affirmative one.
    std::function<int(const QString &texto, int botones)> responde;
    // Answers input boxes; by default accepts what is proposed.
    std::function<QString(const QString &texto, const QString &propuesta, bool *aceptado)>
        respondeTexto;
    // What the flow told besides boxes and the log (a notice, a status line).
    std::function<QStringList()> otrosAvisos;
    // Columns whose values differ between runs by nature (beyond the ids the
    // database gives and the moment the run took place, which are left out).
    void ignoraColumna(const QString &tabla, const QString &columna);
    // Tables left out of the comparison (written by design on every run, as
    // a log of accesses).
    void ignoraTabla(const QString &tabla);

    // Runs `flujo` (which opens its windows, acts and closes them) as said
    // above; returns the faults found, one line each (empty: none).
    QStringList Recorre(const std::function<void()> &flujo);

    // How many statements the run without failure sent (after Recorre).
    int Sentencias() const { return m_sentencias; }

private:
    struct Corrida;
    Corrida corre(const std::function<void()> &flujo, quint64 posicion, Respuesta respuesta,
        tarvisol::db::ClaseDeFalla claseDeLaCorrida, const QString &idiomaServidor = QString());
    // The faults of a run whose statement was refused a right.
    QStringList revisaNegativa(const Corrida &c) const;
    QStringList compara(const FotoDeBase &final, Respuesta respuesta, bool huboCaja) const;
    QString clave(const QString &tabla, const QStringList &columnas, const QVariantList &fila,
        const QDateTime &desde, const QDateTime &hasta) const;

    tarvisol::db::ClsBaseDatos &m_sesion;
    tarvisol::db::ClsBaseDatos &m_base;
    QHash<QString, QStringList> m_ignoradas;
    QStringList m_tablasIgnoradas;
    FotoDeBase m_inicial;
    // Each table's texts before the flow ran ("tabla\x1fcolumna" -> texts): a
    // moment already stored is no moment a run took.
    QHash<QString, QSet<QString>> m_textosIniciales;
    FotoDeBase m_limpia;
    QDateTime m_desdeLimpia, m_hastaLimpia;
    QStringList m_textosLimpios;
    int m_sentencias = 0;
    QStringList m_escritas;
    // The moments of the run being compared.
    mutable QDateTime m_desde, m_hasta;
};

// The tables a list of statements writes (INSERT, UPDATE, DELETE), in lower case.
QStringList TablasEscritas(const QStringList &sentencias);

} // namespace prueba
