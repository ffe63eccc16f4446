/*
 * Loads Qt's Spanish catalogue and installs it, remembering the translator so that later calls
 * succeed without loading again.
 */
#include "shared/TraduccionesQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace tarvisol {

bool CargaTraduccionesQt(QCoreApplication *aplicacion)
{
    if (!aplicacion)
        return false;
    // Owned by the application; one per application.
    static QPointer<QTranslator> traductor;
    if (traductor)
        return true;
    auto *t = new QTranslator(aplicacion);
    if (!t->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    aplicacion->installTranslator(t);
    // Set only after a successful load, so a call that failed can be repeated.
    traductor = t;
    return true;
}

} // namespace tarvisol
