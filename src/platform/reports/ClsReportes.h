#pragma once

#include <QString>

namespace tarvisol {

// The report runner. Report files are looked up in Carpeta.
class ClsReportes
{
public:
    QString Carpeta;
};

} // namespace tarvisol
