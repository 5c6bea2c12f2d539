#pragma once
// What the error trap says of work sent when the connection was lost and
// what became of it could not be learnt: it may have been done, and is to
// be checked before it is repeated.

#include <QString>

namespace testsupport {

inline const QString QuizasHecha = QStringLiteral(
    "Se perdió la conexión con el servidor y no se pudo saber si la operación se completó: puede haber "
    "quedado hecha. Verifique el resultado antes de repetirla.");

// What the instant-message window says instead of a message whose sending
// could not be learnt: the next press, once the server answers, finds out.
inline const QString MensajeEnDuda = QStringLiteral(
    "Se perdió la conexión con el servidor y no se pudo saber si el mensaje fue enviado. Cuando el "
    "servidor responda, presione de nuevo Enviar Mensaje: primero se averiguará si el mensaje salió, y "
    "no se enviará dos veces.");

} // namespace testsupport
