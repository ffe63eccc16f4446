#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QtTest>

#include <locale.h>

// A file written for another program is the same on every desktop: the test
// that writes it runs its own function and row again in a child process of
// the same test program under another desktop language (LANG and LC_ALL, as
// a desktop session sets them, so that Qt and the C library both take it),
// which writes its files into a folder of the parent; the parent compares.
namespace prueba {

inline const char *VariableOtroEscritorio()
{
    return "TARVISOL_PRUEBA_OTRO_ESCRITORIO";
}

// Whether this run is the child of EscribeEnOtroEscritorio: it writes its
// files and leaves the comparing to its parent.
inline bool EsOtroEscritorio()
{
    return qEnvironmentVariableIsSet(VariableOtroEscritorio());
}

// The folder this run writes the files to be compared into: `propia` in the
// run of the suite, the parent's folder in the child's.
inline QString CarpetaDeEscritura(const QString &propia)
{
    return EsOtroEscritorio() ? qEnvironmentVariable(VariableOtroEscritorio()) : propia;
}

// Whether the machine has the locale `idioma` ("tr_TR.UTF-8"): without it
// the C library would quietly stay in C.
inline bool HayIdioma(const QString &idioma)
{
    const locale_t l = newlocale(LC_ALL_MASK, idioma.toLatin1().constData(), nullptr);
    if (l)
        freelocale(l);
    return l != nullptr;
}

// The desktop languages a written file is compared under: the users' own,
// C, and one whose case rules differ (Turkish: a dotless i): the column
// "idioma" and one row each.
inline void OtrosEscritorios_data()
{
    QTest::addColumn<QString>("idioma"); // the other desktop's
    QTest::newRow("español") << QStringLiteral("es_AR.UTF-8");
    QTest::newRow("C") << QStringLiteral("C");
    QTest::newRow("turco") << QStringLiteral("tr_TR.UTF-8");
}

// Runs the current test function and row again under the desktop language
// `idioma` ("C", "tr_TR.UTF-8"), writing into `carpeta`; `salida` receives
// what it printed (the reason of its failure). False when the language is
// not installed or the child did not pass.
inline bool EscribeEnOtroEscritorio(
    const QString &idioma, const QString &carpeta, QString *salida = nullptr)
{
    if (!HayIdioma(idioma)) {
        if (salida)
            *salida = QStringLiteral("El idioma %1 no está instalado (scripts/dependencias.sh)")
                          .arg(idioma);
        return false;
    }
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("LANG"), idioma);
    entorno.insert(QStringLiteral("LC_ALL"), idioma);
    entorno.remove(QStringLiteral("LANGUAGE"));
    entorno.remove(QStringLiteral("TARVISOL_TEST_PARTE"));
    entorno.insert(QLatin1String(VariableOtroEscritorio()), carpeta);
    QString funcion = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        funcion += QLatin1Char(':') + QString::fromUtf8(QTest::currentDataTag());
    QProcess hijo;
    hijo.setProcessEnvironment(entorno);
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    hijo.start(QCoreApplication::applicationFilePath(), { funcion });
    const bool termino = hijo.waitForFinished(120000);
    if (!termino)
        hijo.kill();
    hijo.waitForFinished(5000);
    if (salida)
        *salida = QString::fromLocal8Bit(hijo.readAll());
    return termino && hijo.exitStatus() == QProcess::NormalExit && hijo.exitCode() == 0;
}

} // namespace prueba
