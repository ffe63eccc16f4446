#include "platform/database/OrdenTexto.h"

#include <QChar>
#include <QVarLengthArray>

#include <cstdint>

namespace tarvisol::db {

namespace {

// A character's weights at the four levels of the C library's order, as its
// sort key has them: the letter (none for punctuation, two for "æ" or "ß"),
// the accents, the letter's forms, and the character itself (none for "ñ").
struct Peso
{
    char16_t minuscula;
    std::uint8_t n1;
    std::uint16_t primario[2];
    std::uint8_t n2;
    std::uint16_t secundario[4];
    std::uint8_t n3;
    std::uint8_t terciario[4];
    std::uint16_t cuarto; // 0: none
};

const Peso kPesos[] = {
#include "platform/database/TablaOrdenEspanol.inc"
};
constexpr char32_t kFinLatin = 0x370;
constexpr char32_t kInicioPuntuacion = 0x2000;
constexpr char32_t kFinPuntuacion = 0x20D0;
static_assert(std::size(kPesos) == kFinLatin + (kFinPuntuacion - kInicioPuntuacion));

// A character's weights, those of the table or, for any other character,
// its own: after every letter and sign of the table, by its lower-case code.
struct Elemento
{
    char32_t minuscula;
    int n1;
    std::uint32_t primario[2];
    int n2;
    std::uint16_t secundario[4];
    int n3;
    std::uint8_t terciario[4];
    std::uint32_t cuarto;
};

// Where the C library's Spanish locale maps a character otherwise than Qt's
// one-to-one mapping does (Qt leaves alone those whose full mapping is two
// characters): the server's answer.
struct Excepcion
{
    char32_t desde;
    char32_t hasta; // inclusive
    char32_t destino; // of `desde`; the rest follow it
};
constexpr Excepcion kMinusculasDelServidor[] = {
    { 0x0130, 0x0130, 0x0069 }, // İ
};
constexpr Excepcion kMayusculasDelServidor[] = {
    // Greek with ypogegrammeni: its title-case form.
    { 0x1F80, 0x1F87, 0x1F88 },
    { 0x1F90, 0x1F97, 0x1F98 },
    { 0x1FA0, 0x1FA7, 0x1FA8 },
    { 0x1FB3, 0x1FB3, 0x1FBC },
    { 0x1FC3, 0x1FC3, 0x1FCC },
    { 0x1FF3, 0x1FF3, 0x1FFC },
};

template<std::size_t N>
bool excepcion(const Excepcion (&tabla)[N], char32_t c, char32_t &r)
{
    for (const Excepcion &e : tabla) {
        if (c >= e.desde && c <= e.hasta) {
            r = e.destino + (c - e.desde);
            return true;
        }
    }
    return false;
}

const Peso *pesoDeTabla(char32_t c)
{
    if (c < kFinLatin)
        return &kPesos[c];
    if (c >= kInicioPuntuacion && c < kFinPuntuacion)
        return &kPesos[kFinLatin + (c - kInicioPuntuacion)];
    return nullptr;
}

// The weights a character sorts by: those of its lower case, as the server
// lowers a citext before it compares, so that a character and its lower
// case are equal ("K", the Kelvin sign, and "k"; "ẞ" and "ß"). A lower case
// the table lacks has them under its capital's place.
const Peso *pesoDeMinuscula(char32_t minuscula)
{
    if (const Peso *p = pesoDeTabla(minuscula))
        return p;
    const char32_t mayuscula = MayusculaDe(minuscula);
    if (mayuscula != minuscula && MinusculaDe(mayuscula) == minuscula)
        return pesoDeTabla(mayuscula);
    return nullptr;
}

Elemento elementoDe(char32_t c)
{
    Elemento e {};
    if (const Peso *p = pesoDeMinuscula(MinusculaDe(c))) {
        e.minuscula = MinusculaDe(c);
        e.n1 = p->n1;
        e.primario[0] = p->primario[0];
        e.primario[1] = p->primario[1];
        e.n2 = p->n2;
        for (int i = 0; i < 4; ++i) {
            e.secundario[i] = p->secundario[i];
            e.terciario[i] = p->terciario[i];
        }
        e.n3 = p->n3;
        e.cuarto = p->cuarto;
        return e;
    }
    e.minuscula = MinusculaDe(c);
    e.n1 = 1;
    e.primario[0] = 0x10000 + e.minuscula;
    e.n2 = 1;
    e.secundario[0] = 0x1E;
    e.n3 = 1;
    e.terciario[0] = 3;
    e.cuarto = 0x10000 + e.minuscula;
    return e;
}

using Caracteres = QVarLengthArray<char32_t, 128>;

// The weights of one level of a text, one after the other, as its sort key
// lays them out. The fourth level gives each character's weight after the
// count of characters since the previous one that had one.
class Nivel
{
public:
    Nivel(const Caracteres &c, int nivel)
        : m_c(c)
        , m_nivel(nivel)
    {
    }

    bool siguiente(std::uint32_t &peso)
    {
        if (m_pendiente) {
            peso = m_pendiente;
            m_pendiente = 0;
            return true;
        }
        while (m_i < m_c.size()) {
            if (m_k == 0)
                m_e = elementoDe(m_c[m_i]);
            if (m_nivel == 4) {
                ++m_i;
                ++m_saltados;
                if (m_e.cuarto) {
                    peso = m_saltados;
                    m_saltados = 0;
                    m_pendiente = m_e.cuarto;
                    return true;
                }
                continue;
            }
            const int n = m_nivel == 1 ? m_e.n1 : (m_nivel == 2 ? m_e.n2 : m_e.n3);
            if (m_k < n) {
                peso = m_nivel == 1 ? m_e.primario[m_k]
                                    : (m_nivel == 2 ? m_e.secundario[m_k] : m_e.terciario[m_k]);
                ++m_k;
                return true;
            }
            m_k = 0;
            ++m_i;
        }
        return false;
    }

private:
    const Caracteres &m_c;
    const int m_nivel;
    qsizetype m_i = 0;
    int m_k = 0;
    Elemento m_e {};
    std::uint32_t m_saltados = 0;
    std::uint32_t m_pendiente = 0;
};

int signo(std::int64_t d)
{
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// Level by level, the shorter run of weights first; then the lower-cased
// characters, as the server breaks a tie by their bytes.
int comparaCaracteres(const Caracteres &a, const Caracteres &b, int desde = 1)
{
    for (int nivel = desde; nivel <= 4; ++nivel) {
        Nivel na(a, nivel);
        Nivel nb(b, nivel);
        for (;;) {
            std::uint32_t pa = 0;
            std::uint32_t pb = 0;
            const bool ha = na.siguiente(pa);
            const bool hb = nb.siguiente(pb);
            if (!ha || !hb) {
                if (ha != hb)
                    return ha ? 1 : -1;
                break;
            }
            if (pa != pb)
                return pa < pb ? -1 : 1;
        }
    }
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t ma = elementoDe(a[i]).minuscula;
        const char32_t mb = elementoDe(b[i]).minuscula;
        if (ma != mb)
            return ma < mb ? -1 : 1;
    }
    return signo(std::int64_t(a.size()) - std::int64_t(b.size()));
}

// One character of UTF-8 read as SQLite reads it when it converts a text, a
// malformed sequence included; `z` moves past it.
char32_t unoDeUtf8(const unsigned char *&z, const unsigned char *fin)
{
    static const unsigned char primero[] = {
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e,
        0x0f, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d,
        0x1e, 0x1f, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c,
        0x0d, 0x0e, 0x0f, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x03,
        0x00, 0x01, 0x00, 0x00,
    };
    quint32 u = *z++;
    if (u >= 0xc0) {
        u = primero[u - 0xc0];
        while (z < fin && (*z & 0xc0) == 0x80)
            u = (u << 6) + (0x3f & *z++);
        if (u < 0x80 || (u & 0xFFFFF800) == 0xD800 || (u & 0xFFFFFFFE) == 0xFFFE)
            u = 0xFFFD;
    }
    return char32_t(u);
}

void deUtf8(const unsigned char *z, const unsigned char *fin, Caracteres &c)
{
    while (z < fin)
        c.append(unoDeUtf8(z, fin));
}

// The next character of a UTF-16 text; `i` moves past it.
char32_t unoDeUtf16(QStringView s, qsizetype &i)
{
    const QChar q = s[i++];
    if (q.isHighSurrogate() && i < s.size() && s[i].isLowSurrogate())
        return QChar::surrogateToUcs4(q, s[i++]);
    return q.unicode();
}

// The first level's weights of a text, one after the other, read straight
// from its UTF-8 bytes or UTF-16 units.
class PrimerNivel
{
public:
    PrimerNivel(const unsigned char *z, const unsigned char *fin)
        : m_z(z)
        , m_fin(fin)
    {
    }
    explicit PrimerNivel(QStringView s)
        : m_s(s)
    {
    }

    bool siguiente(std::uint32_t &peso)
    {
        if (m_pendiente) {
            peso = m_pendiente;
            m_pendiente = 0;
            return true;
        }
        for (;;) {
            char32_t c = 0;
            if (m_z) {
                if (m_z == m_fin)
                    return false;
                c = *m_z < 0x80 ? char32_t(*m_z++) : unoDeUtf8(m_z, m_fin);
            } else {
                if (m_i == m_s.size())
                    return false;
                c = unoDeUtf16(m_s, m_i);
            }
            if (c < 0x80) {
                const Peso &p = kPesos[c];
                if (!p.n1)
                    continue;
                peso = p.primario[0];
                return true;
            }
            const Elemento e = elementoDe(c);
            if (e.n1) {
                peso = e.primario[0];
                if (e.n1 > 1)
                    m_pendiente = e.primario[1];
                return true;
            }
        }
    }

private:
    const unsigned char *m_z = nullptr;
    const unsigned char *m_fin = nullptr;
    QStringView m_s;
    qsizetype m_i = 0;
    std::uint32_t m_pendiente = 0;
};

// -1, 0 or 1 from the first levels; 0 when they are the same.
int comparaPrimerNivel(PrimerNivel &a, PrimerNivel &b)
{
    for (;;) {
        std::uint32_t w1 = 0;
        std::uint32_t w2 = 0;
        const bool h1 = a.siguiente(w1);
        const bool h2 = b.siguiente(w2);
        if (!h1 || !h2)
            return h1 == h2 ? 0 : (h1 ? 1 : -1);
        if (w1 != w2)
            return w1 < w2 ? -1 : 1;
    }
}

void deUtf16(QStringView s, Caracteres &c)
{
    for (qsizetype i = 0; i < s.size();)
        c.append(unoDeUtf16(s, i));
}

template<char32_t (*Caso)(char32_t)>
QString conCaso(QStringView s)
{
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size();) {
        const char32_t c = unoDeUtf16(s, i);
        const char32_t m = Caso(c);
        if (QChar::requiresSurrogates(m)) {
            r.append(QChar::highSurrogate(m));
            r.append(QChar::lowSurrogate(m));
        } else {
            r.append(QChar(char16_t(m)));
        }
    }
    return r;
}

} // namespace

char32_t MinusculaDe(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
    char32_t r = 0;
    return excepcion(kMinusculasDelServidor, c, r) ? r : QChar::toLower(c);
}

char32_t MayusculaDe(char32_t c)
{
    if (c < 0x80)
        return c >= 'a' && c <= 'z' ? c - 0x20 : c;
    char32_t r = 0;
    return excepcion(kMayusculasDelServidor, c, r) ? r : QChar::toUpper(c);
}

QString Minusculas(QStringView s)
{
    return conCaso<MinusculaDe>(s);
}

QString Mayusculas(QStringView s)
{
    return conCaso<MayusculaDe>(s);
}

qsizetype PosicionSinCaso(QStringView texto, QStringView buscado)
{
    return Minusculas(texto).indexOf(Minusculas(buscado));
}

int ComparaOrdenTexto(QStringView a, QStringView b)
{
    PrimerNivel l1(a);
    PrimerNivel l2(b);
    if (const int r = comparaPrimerNivel(l1, l2))
        return r;
    Caracteres ca;
    Caracteres cb;
    deUtf16(a, ca);
    deUtf16(b, cb);
    return comparaCaracteres(ca, cb, 2);
}

int ComparaOrdenTextoUtf8(const char *a, int na, const char *b, int nb)
{
    const auto *p1 = reinterpret_cast<const unsigned char *>(a);
    const auto *p2 = reinterpret_cast<const unsigned char *>(b);
    // A common start of ASCII characters weighs the same in both at every
    // level (each of them has a weight at the fourth, NUL aside): the rests
    // decide.
    int i = 0;
    const int n = qMin(na, nb);
    while (i < n && p1[i] == p2[i] && p1[i] < 0x80 && p1[i] != 0)
        ++i;
    p1 += i;
    p2 += i;
    na -= i;
    nb -= i;
    // Most texts differ in a letter: their first level decides, read from
    // the bytes without converting them.
    PrimerNivel l1(p1, p1 + na);
    PrimerNivel l2(p2, p2 + nb);
    if (const int r = comparaPrimerNivel(l1, l2))
        return r;
    Caracteres c1;
    Caracteres c2;
    deUtf8(p1, p1 + na, c1);
    deUtf8(p2, p2 + nb, c2);
    return comparaCaracteres(c1, c2, 2);
}

} // namespace tarvisol::db
