#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace prueba {

// Stands in for the desktop's opener: install it with
// QDesktopServices::setUrlHandler("file", &abridor, "abre") and read what
// the program asked to open.
class Abridor : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> abiertos;
public slots:
    void abre(const QUrl &url) { abiertos << url; }
};

} // namespace prueba
