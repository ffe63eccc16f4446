#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The spell checker of the observations: hunspell with a Spanish dictionary
// from the system's folder (/usr/share/hunspell), the regional one first.
class Ortografia
{
public:
    // Looks for the dictionaries named in `idiomas`, in order, under `carpeta`.
    explicit Ortografia(const QStringList &idiomas = { QStringLiteral("es_AR"),
                            QStringLiteral("es_ES"), QStringLiteral("es") },
        const QString &carpeta = QStringLiteral("/usr/share/hunspell"));
    ~Ortografia();
    Ortografia(const Ortografia &) = delete;
    Ortografia &operator=(const Ortografia &) = delete;

    // A dictionary was found; without one every word passes.
    bool Disponible() const;
    QString Idioma() const { return m_idioma; }
    bool Correcta(const QString &palabra) const;
    QStringList Sugerencias(const QString &palabra) const;

    // A misspelt word of a text: where it starts and how long it is.
    struct Error
    {
        int inicio = 0;
        int largo = 0;
        QString palabra;
    };
    // The misspelt words of `texto`, in order. Words are runs of letters
    // (apostrophes inside them included); numbers are not checked.
    QList<Error> Errores(const QString &texto) const;

private:
    struct Datos;
    std::unique_ptr<Datos> m_datos;
    QString m_idioma;
};
