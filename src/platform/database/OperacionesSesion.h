#pragma once

#include <QString>
#include <QVariantList>

namespace tarvisol::db {

class ClsBaseDatos;

// Runs one statement on `s` as ClsBaseDatos::Ejecutar does, but without
// waiting for a lock that another workstation holds: it fails at once with
// EsperaBloqueo instead. For rows that may as well be written later, such as
// a failed batch's error row, which must not wait a second time.
bool EjecutarSinEspera(ClsBaseDatos &s, const QString &sql, const QVariantList &valores = {});

// Checks the SQLite file of `s` for damage with a quick check of its pages
// and indexes, cut short after a few seconds on a large file: empty when
// sound (or when the check was cut short), else the engine's account of the
// damage, one finding a line, at most `hallazgos` of them. Always empty on a
// server, which keeps its own files sound.
QString CompruebaArchivo(ClsBaseDatos &s, int hallazgos = 20);

} // namespace tarvisol::db
