#pragma once

#include <QString>
#include <QStringList>

// The items of a connection text ("Key=value;Key=value"). A value may be
// enclosed in braces or in double or single quotes, and then holds ";" and
// "=" as plain characters (a password "{a;b}" is one item).
namespace tarvisol::calendar {

// The items in order, each as written (enclosures kept); empty ones left out.
QStringList ItemsDeConexion(const QString &texto);

// The value of the first item whose key is one of `claves` (any letter
// case), trimmed and without its enclosing braces or quotes; "" when none.
QString ValorDeConexion(const QString &texto, const QStringList &claves);

// How long a calendar store opened with the text waits for its server: the
// whole seconds of its item "Timeout" when it gives some, else the stores'
// bound (db::EsperaServidorSegundos).
int EsperaDeConexion(const QString &texto);

// The text without the password items ("Pwd", "Password", "Passwd",
// "Clave", "Contraseña", any letter case), whole.
QString ConexionSinClave(const QString &texto);

} // namespace tarvisol::calendar
