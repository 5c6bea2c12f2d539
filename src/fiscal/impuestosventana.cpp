#include "fiscal/impuestosventana.h"

#include "core/filtros.h"

#include <QLineEdit>

namespace fiscal {

bool cabeCampo(const QString& texto, int ancho, const QString& campo)
{
    return core::cabeTexto(texto, ancho, campo);
}

void preparaPorcentaje(QLineEdit* caja)
{
    core::conectafiltrodecimal(caja);
    core::conectaLimite(caja, AnchoPorcentaje);
    core::conectaLimiteImporte(caja, EscalaPorcentaje);
}

platform::Decimal porcentajeDe(const QString& texto)
{
    // Read as the box reads it ("12,5" and "12.5" are 12.5); a blank box
    // is 0, and one that holds no number its save has refused already.
    return core::leeImporte(texto).value_or(platform::Decimal());
}

} // namespace fiscal
