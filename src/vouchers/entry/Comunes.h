#pragma once

#include "platform/core/ClsUtilidades.h"
#include "session/Configuracion.h"
#include "session/ParametrosGenerales.h"

#include <QString>

// Small readings the voucher routines share.
namespace tarvisol::comprobantes {

// Codes, system names and configuration values compare without regard to case.
inline bool IgualTexto(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// A configuration switch: on when its value is "SI", not trimmed.
inline bool CfgSi(const char *clave)
{
    return IgualTexto(ModGlobal::Cfg(QLatin1String(clave)), "SI");
}

// A voucher type at the width the database stores it.
inline QString TipoGuardado(const QString &TC)
{
    return ClsUtilidades::FormatoCodigo(TC.trimmed(), 4);
}

// A complement as it is stored, a whole number; false when the text is none.
inline bool ComplementoEntero(const QString &texto, qlonglong &valor)
{
    bool ok = false;
    valor = texto.trimmed().toLongLong(&ok);
    return ok;
}

// The copy of a stored voucher brings some quantities differently when the
// running program is the suite's voucher-entry program.
inline bool EnEntradaComprobantes()
{
    return ModGlobal::Rol == ModGlobal::RolPrograma::EntradaComprobantes;
}

} // namespace tarvisol::comprobantes
