#pragma once

#include <QString>

namespace tarvisol::rtf {

// True when the text is a rich-text (RTF) document: it begins with "{\rtf".
bool EsRtf(const QString &texto);

// The plain text of a rich-text document, as a rich-text box reads it back:
// paragraphs and line breaks end in CR LF, tabs stay tabs, escaped and
// Unicode characters are decoded (code page 1252 for "\'hh"), and the font,
// colour and style tables, pictures and other hidden groups are left out.
// A text that is not RTF comes back unchanged.
QString TextoPlano(const QString &texto);

} // namespace tarvisol::rtf
