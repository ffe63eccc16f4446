#pragma once

#include <QString>

#include <optional>

// The lookup catalogue "consultas.jxw": fixed records of 1202 bytes (title 100,
// table 100, columns 500, extra condition 500, CR LF), one byte per character,
// texts blank-filled to their width. Shared with the lookup window, so every
// writer keeps this layout.
namespace ModGlobal {

inline constexpr int LargoRegistroConsulta = 1202;

// One record of the catalogue, texts without their filling blanks.
struct RegistroConsulta
{
    QString Titulo;
    QString Tabla;
    QString Columnas; // "|FIRST|SECOND|": the first is the descriptive column
    QString CondicionExtra; // a WHERE term without the word WHERE; empty when none
};

// Full path of the lookup catalogue "consultas.jxw" in the program's data folder.
QString RutaCatalogoConsultas();

// Appends the eleven default lookups to the catalogue at `ruta` (created, with
// its folder, when absent), each one past the last complete record, writing
// the file whole or not at all. Returns false, with why in `motivo`, when it
// cannot be read or written; it then stays as it was.
bool GeneraCatalogoConsultas(const QString &ruta, QString *motivo = nullptr);
// The same at RutaCatalogoConsultas(); the start-up calls it only when no
// file exists (one not written is written at the next start). False, with
// why in `motivo`, when it was not written.
bool GeneraCatalogoConsultas(QString *motivo);

// The record bytes of `registro`: each text cut or blank-filled to its field.
QByteArray CodificaRegistroConsulta(const RegistroConsulta &registro);

// The first record of the catalogue at `ruta` whose table is `tabla` (both
// trimmed, NUL and 0xFF bytes ignored, any case). None when the file is
// missing, cannot be read (or is no file) or holds no such record.
std::optional<RegistroConsulta> BuscaRegistroConsulta(const QString &ruta, const QString &tabla);

} // namespace ModGlobal
