#include "platform/core/TextoRtf.h"

#include <QStringDecoder>
#include <QVector>

namespace tarvisol::rtf {

namespace {

// Destinations whose text is never shown.
bool EsDestinoOculto(const QString &palabra)
{
    static const char *const ocultos[] = { "fonttbl", "colortbl", "stylesheet", "info", "pict",
        "object", "header", "footer", "headerl", "headerr", "footerl", "footerr", "xmlnstbl",
        "listtable", "listoverridetable", "rsidtbl", "generator", "themedata", "colorschememapping",
        "datastore", "latentstyles", "revtbl", "filetbl", "pntext", "pntxta", "pntxtb",
        "fldinst", "bkmkstart", "bkmkend", "template", "nonshppict", "mmathPr" };
    for (const char *o : ocultos)
        if (palabra == QLatin1String(o))
            return true;
    return false;
}

// Without a windows-1252 converter in Qt, the byte is taken as the code point itself, which gives
// the same character from 0xA0 to 0xFF: 0xE1 is "á" either way.
QChar DeCp1252(int byte)
{
    const char c = char(byte);
    QStringDecoder decoder("windows-1252");
    const QString s = decoder.isValid() ? decoder(QByteArrayView(&c, 1)) : QString();
    return s.isEmpty() ? QChar(byte) : s.at(0);
}

} // namespace

bool EsRtf(const QString &texto)
{
    return texto.trimmed().startsWith(QLatin1String("{\\rtf"));
}

QString TextoPlano(const QString &texto)
{
    if (!EsRtf(texto))
        return texto;
    struct Grupo
    {
        bool oculto = false;
        int uc = 1; // characters that stand in for each \u
    };
    QVector<Grupo> pila { Grupo() };
    QString r;
    int saltar = 0; // stand-in characters still to skip after a \u
    const int n = int(texto.size());
    int i = 0;
    auto agrega = [&](QChar c) {
        if (saltar > 0) {
            --saltar;
            return;
        }
        if (!pila.last().oculto)
            r += c;
    };
    while (i < n) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('{')) {
            // The new group starts as a copy of the enclosing one, so hidden text stays hidden in
            // nested groups, and closing the brace brings back the outer settings.
            pila.append(pila.last());
            saltar = 0;
            ++i;
            // "{\*\dest ...}": a destination a reader may ignore.
            if (texto.mid(i, 2) == QLatin1String("\\*"))
                pila.last().oculto = true;
            continue;
        }
        if (c == QLatin1Char('}')) {
            // The base group is never removed, even by a surplus closing brace, because
            // pila.last() needs an element.
            if (pila.size() > 1)
                pila.removeLast();
            saltar = 0;
            ++i;
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            ++i;
            continue;
        }
        if (c != QLatin1Char('\\')) {
            agrega(c);
            ++i;
            continue;
        }
        // A control word or symbol.
        ++i;
        if (i >= n)
            break;
        const QChar s = texto.at(i);
        if (!s.isLetter()) {
            ++i;
            if (s == QLatin1Char('\'')) {
                const int byte = texto.mid(i, 2).toInt(nullptr, 16);
                i += 2;
                agrega(DeCp1252(byte));
            } else if (s == QLatin1Char('\\') || s == QLatin1Char('{') || s == QLatin1Char('}')) {
                agrega(s);
            } else if (s == QLatin1Char('~')) {
                agrega(QChar(0x00A0));
            } else if (s == QLatin1Char('_')) {
                agrega(QLatin1Char('-'));
            } else if (s == QLatin1Char('\r') || s == QLatin1Char('\n')) {
                // A backslash before a line break ends a paragraph. With CR LF, the LF left over
                // is dropped as a bare line break, so just one break is added.
                if (!pila.last().oculto)
                    r += QLatin1String("\r\n");
            }
            continue;
        }
        const int inicio = i;
        while (i < n && texto.at(i).isLetter())
            ++i;
        const QString palabra = texto.mid(inicio, i - inicio);
        bool hayNumero = false;
        int numero = 0;
        const int inicioNumero = i;
        // The number belongs to the word: \fs20 is "fs" with 20. A lone "-" fails the conversion
        // and leaves hayNumero false.
        if (i < n && (texto.at(i) == QLatin1Char('-') || texto.at(i).isDigit())) {
            ++i;
            while (i < n && texto.at(i).isDigit())
                ++i;
            numero = texto.mid(inicioNumero, i - inicioNumero).toInt(&hayNumero);
        }
        if (i < n && texto.at(i) == QLatin1Char(' '))
            ++i; // the blank that ends a control word is part of it
        if (EsDestinoOculto(palabra)) {
            // Hides the rest of this group, up to its closing brace.
            pila.last().oculto = true;
        } else if (pila.last().oculto) {
            continue;
        } else if (palabra == QLatin1String("par") || palabra == QLatin1String("line")
            || palabra == QLatin1String("row")) {
            r += QLatin1String("\r\n");
        } else if (palabra == QLatin1String("tab") || palabra == QLatin1String("cell")) {
            r += QLatin1Char('\t');
        } else if (palabra == QLatin1String("uc") && hayNumero) {
            pila.last().uc = numero;
        } else if (palabra == QLatin1String("u") && hayNumero) {
            r += QChar(ushort(numero < 0 ? numero + 65536 : numero));
            saltar = pila.last().uc;
        } else if (palabra == QLatin1String("emdash")) {
            r += QChar(0x2014);
        } else if (palabra == QLatin1String("endash")) {
            r += QChar(0x2013);
        } else if (palabra == QLatin1String("bullet")) {
            r += QChar(0x2022);
        } else if (palabra == QLatin1String("lquote")) {
            r += QChar(0x2018);
        } else if (palabra == QLatin1String("rquote")) {
            r += QChar(0x2019);
        } else if (palabra == QLatin1String("ldblquote")) {
            r += QChar(0x201C);
        } else if (palabra == QLatin1String("rdblquote")) {
            r += QChar(0x201D);
        }
    }
    // A rich-text box gives back no line break after its last paragraph.
    if (r.endsWith(QLatin1String("\r\n")))
        r.chop(2);
    return r;
}

} // namespace tarvisol::rtf
