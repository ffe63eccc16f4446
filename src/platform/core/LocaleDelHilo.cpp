#include "platform/core/LocaleDelHilo.h"

namespace tarvisol {

void FijaNumerosEnC()
{
    setlocale(LC_NUMERIC, "C");
}

LocaleDelHilo::LocaleDelHilo(int mascara, const char *nombre)
{
    // A copy of what the thread uses now, with those categories replaced.
    m_anterior = uselocale(nullptr);
    const locale_t copia = duplocale(m_anterior);
    if (!copia)
        return;
    m_propio = newlocale(mascara, nombre, copia);
    if (!m_propio) {
        freelocale(copia);
        return;
    }
    uselocale(m_propio);
}

LocaleDelHilo::~LocaleDelHilo()
{
    if (!m_propio)
        return;
    uselocale(m_anterior);
    freelocale(m_propio);
}

} // namespace tarvisol
