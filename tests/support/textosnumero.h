#pragma once
// The texts an operator puts into a number box, the program's own figures
// among them ("25,125", "1.234,56"), each with the number it means under the
// one reading; and what a box of a given room and sign must make of each,
// however the text arrives (pasted from the menu, pasted with Ctrl+V, typed
// key by key): that number, or a refusal naming the box.

#include "core/filtros.h"
#include "lecturasnumero.h"
#include "pegado.h"
#include "platform/decimal.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace testsupport {

// Every way a text reaches a box.
inline const Entrada Entradas[] = {Entrada::Pegada, Entrada::PegadaCtrlV, Entrada::Tecleada};

// The number a box of that room and sign must read from the text: none when
// the text means no number, or one the box has no room or sign for.
inline std::optional<platform::Decimal> significa(const TextoNumero& t, core::EscalaNumero escala, bool signo)
{
    if (!t.numero)
        return std::nullopt;
    const auto numero = platform::Decimal::parse(QString::fromLatin1(t.numero));
    if (!numero || (numero->isNegative() && !signo))
        return std::nullopt;
    const QString digitos = numero->normalized().toString().remove(QLatin1Char('-'));
    const qsizetype punto = digitos.indexOf(QLatin1Char('.'));
    QString enteros = punto < 0 ? digitos : digitos.left(punto);
    enteros.remove(QRegularExpression(QStringLiteral("^0+")));
    const qsizetype decimales = punto < 0 ? 0 : digitos.size() - punto - 1;
    if (enteros.size() > escala.precision - escala.escala || decimales > escala.escala)
        return std::nullopt;
    return numero;
}

// What one save of a text through a window's box did: the number stored
// (none: nothing stored) and the messages shown from the entry on.
struct Grabacion {
    std::optional<platform::Decimal> guardado;
    QStringList mensajes;
};

// Judges the saves of one text through one box, the ways it arrived in the
// order of Entradas: each stored the number the text means, or stored
// nothing and told why naming the box (or with one of `otros`, the
// window's own refusals of a number it read); and a typed or Ctrl+V text
// fares as the pasted one. Never another number, never silently, never the
// lost-connection message. A window that refused a paste is not asked to
// save: the box kept what it held before.
class JuezGrabacion {
public:
    JuezGrabacion(QString caja, QStringList otros = {}) : caja_(std::move(caja)), otros_(std::move(otros)) {}

    void juzga(const TextoNumero& t, Entrada como, const Grabacion& g,
               const std::optional<platform::Decimal>& esperado)
    {
        const std::string caso = caja_.toStdString() + ": \"" + t.texto + "\" " + nombre(como);
        for (const QString& m : g.mensajes)
            EXPECT_FALSE(m.contains(QStringLiteral("perdida de conexión"))) << caso;
        if (*t.texto == 0) {
            // What a blank box means is the window's to say.
        } else if (g.guardado) {
            ASSERT_TRUE(esperado) << caso << ": stored " << g.guardado->toString().toStdString()
                                  << " where the box must refuse it";
            EXPECT_EQ(*g.guardado, *esperado) << caso << ": stored " << g.guardado->toString().toStdString();
        } else {
            // Refused when it went in (a paste) or at the save, naming the
            // box; or by the window's own check of a number it read.
            ASSERT_FALSE(g.mensajes.isEmpty()) << caso << ": nothing stored and nothing said";
            const QString nombra = QStringLiteral("El campo %1 ").arg(caja_);
            const bool nombraCaja = std::any_of(g.mensajes.cbegin(), g.mensajes.cend(),
                                                [&nombra](const QString& m) { return m.startsWith(nombra); });
            EXPECT_TRUE(nombraCaja || (esperado && otros_.contains(g.mensajes.constLast())))
                << caso << ": " << g.mensajes.join(QLatin1String(" / ")).toStdString();
        }
        if (como == Entrada::Pegada)
            pegado_ = g.guardado.has_value();
        else {
            EXPECT_EQ(g.guardado.has_value(), pegado_) << caso << ": fares otherwise than pasted";
        }
    }

private:
    QString caja_;
    QStringList otros_;
    bool pegado_ = false;
};

} // namespace testsupport
