#pragma once
// What the tax windows share: the length check their saves run before
// sending (a text longer than its column is refused naming its box, before
// the data layer would refuse it naming the parameter), the percentage as
// its box holds it, and the two list texts of where a tax applies.

#include "core/filtros.h"
#include "platform/decimal.h"

#include <QString>
#include <QStringList>

class QLineEdit;

namespace fiscal {

// Column widths of the tax tables.
inline constexpr int AnchoCodigoImpuesto = 4;
inline constexpr int AnchoDescripcionImpuesto = 30;
inline constexpr int AnchoObservacionImpuesto = 60;
inline constexpr int AnchoAplicaImpuesto = 10;
// A percentage box takes at most five characters: digits and one ".".
inline constexpr int AnchoPorcentaje = 5;
// The room of a tax's percentage (numeric(9,3)).
inline constexpr core::EscalaNumero EscalaPorcentaje{9, 3};

// False, after telling the operator "El campo <campo> no puede tener más de
// <ancho> caracteres", when `texto` is longer than `ancho`.
bool cabeCampo(const QString& texto, int ancho, const QString& campo);

// A percentage box: the decimal key filter, the five-character limit and
// the decimals of the percentage.
void preparaPorcentaje(QLineEdit* caja);
// The percentage a box of preparaPorcentaje holds, read as the box reads
// it ("12,5" and "12.5" are 12.5); 0 for a blank box or a text that is no
// number (which the save's check refuses before).
platform::Decimal porcentajeDe(const QString& texto);

} // namespace fiscal
