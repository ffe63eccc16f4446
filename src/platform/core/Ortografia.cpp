/*
 * Checks words against the first listed language whose .aff and .dic files both exist. Texts are
 * converted to the dictionary's own character set on the way into hunspell, and its suggestions
 * are converted back. Errores cuts a text into words and asks Correcta about each candidate. With
 * no dictionary loaded, nothing is reported as misspelt.
 */
#include "platform/core/Ortografia.h"

#include <hunspell.hxx>

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

struct Ortografia::Datos
{
    std::unique_ptr<Hunspell> hunspell;
    // Both converters keep state between calls and are used even from the const methods, so one
    // object must not serve two threads at once.
    QStringEncoder codifica;
    QStringDecoder decodifica;

    std::string aDiccionario(const QString &texto)
    {
        const QByteArray b = codifica.encode(texto);
        return std::string(b.constData(), size_t(b.size()));
    }
    QString deDiccionario(const std::string &texto)
    {
        return decodifica.decode(QByteArrayView(texto.data(), qsizetype(texto.size())));
    }
};

Ortografia::Ortografia(const QStringList &idiomas, const QString &carpeta)
{
    for (const QString &idioma : idiomas) {
        const QString base = carpeta + QLatin1Char('/') + idioma;
        if (!QFileInfo::exists(base + QStringLiteral(".aff"))
            || !QFileInfo::exists(base + QStringLiteral(".dic")))
            continue;
        auto datos = std::make_unique<Datos>();
        datos->hunspell = std::make_unique<Hunspell>(
            QFile::encodeName(base + QStringLiteral(".aff")).constData(),
            QFile::encodeName(base + QStringLiteral(".dic")).constData());
        const QString codificacion = QString::fromStdString(datos->hunspell->get_dict_encoding());
        datos->codifica = QStringEncoder(codificacion.toLatin1().constData());
        datos->decodifica = QStringDecoder(codificacion.toLatin1().constData());
        // Both directions fall back to UTF-8 together, even if just one converter is missing, so
        // that they agree on the character set.
        if (!datos->codifica.isValid() || !datos->decodifica.isValid()) {
            datos->codifica = QStringEncoder(QStringEncoder::Utf8);
            datos->decodifica = QStringDecoder(QStringDecoder::Utf8);
        }
        m_datos = std::move(datos);
        m_idioma = idioma;
        return;
    }
}

// Defined here because the unique_ptr can delete Datos only where that type is complete.
Ortografia::~Ortografia() = default;

bool Ortografia::Disponible() const
{
    return m_datos != nullptr;
}

bool Ortografia::Correcta(const QString &palabra) const
{
    if (!m_datos || palabra.isEmpty())
        return true;
    return m_datos->hunspell->spell(m_datos->aDiccionario(palabra));
}

QStringList Ortografia::Sugerencias(const QString &palabra) const
{
    QStringList r;
    if (!m_datos)
        return r;
    for (const std::string &s : m_datos->hunspell->suggest(m_datos->aDiccionario(palabra)))
        r << m_datos->deDiccionario(s);
    return r;
}

QList<Ortografia::Error> Ortografia::Errores(const QString &texto) const
{
    QList<Error> r;
    if (!m_datos)
        return r;
    int i = 0;
    const int n = int(texto.size());
    while (i < n) {
        if (!texto.at(i).isLetter()) {
            ++i;
            continue;
        }
        const int inicio = i;
        // Combining marks stay in the word, and an apostrophe only when a letter follows: "d'agua"
        // is one word, while the closing quote of 'casa' is left out. The scan has already moved
        // past the word, so skipping it below cannot loop forever.
        while (i < n
            && (texto.at(i).isLetter() || texto.at(i).isMark()
                || (texto.at(i) == QLatin1Char('\'') && i + 1 < n && texto.at(i + 1).isLetter())))
            ++i;
        // A word glued to digits ("3er", "A4") is a code, not a word.
        if ((inicio > 0 && texto.at(inicio - 1).isDigit()) || (i < n && texto.at(i).isDigit()))
            continue;
        const QString palabra = texto.mid(inicio, i - inicio);
        if (!Correcta(palabra))
            r.append({ inicio, i - inicio, palabra });
    }
    return r;
}
