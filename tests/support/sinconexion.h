#pragma once
// The shared box of an opening that could not reach the server: the
// window's words, "No se puede Conectar con el Servidor de Datos
// Remotos..." (followed by " Finalizando" where the program then ends),
// and on the line beneath them the reason the data layer learnt.

#include <QString>

namespace testsupport {

inline QString noConecta(const QString& razon, bool termina = false)
{
    return QStringLiteral("No se puede Conectar con el Servidor de Datos Remotos...") +
           (termina ? QStringLiteral(" Finalizando") : QString()) + QStringLiteral("\r\n") + razon;
}

// The reason when nothing listens at `puerto` of `host` (this machine).
inline QString nadieEscuchaEn(const QString& puerto, const QString& host = QStringLiteral("127.0.0.1"))
{
    return QStringLiteral("No se pudo llegar al servidor de datos en %1, puerto %2: no responde, o esa "
                          "dirección no existe.")
        .arg(host, puerto);
}

// The reason when nothing answers at `puerto` of `host` within the
// opening's `segundos`.
inline QString nadieRespondeEn(const QString& puerto, int segundos,
                               const QString& host = QStringLiteral("127.0.0.1"))
{
    return QStringLiteral("El servidor de datos en %1, puerto %2 no respondió en %3 segundos.")
        .arg(host, puerto)
        .arg(segundos);
}

// The reason when the pooler at `puerto` of `host` does not reach the
// server behind it: both causes, and where its administrator reads which.
inline QString agrupadorNoLlega(const QString& puerto, const QString& host = QStringLiteral("127.0.0.1"))
{
    return QStringLiteral("El agrupador de conexiones en %1, puerto %2 no llega al servidor de datos por el "
                          "momento: el servidor está detenido o reiniciándose, o no acepta la sesión del "
                          "propio agrupador. Intente de nuevo en unos minutos; si sigue igual, avise al "
                          "administrador: el registro del agrupador dice cuál (\"connect failed\": el "
                          "servidor no responde; \"login failed\": lo rechaza, y por qué).")
        .arg(host, puerto);
}

// Whether `prompt` is the shared box with a reason beneath, whatever it is.
inline bool esNoConecta(const QString& prompt)
{
    return prompt.startsWith(noConecta({})) && prompt.size() > noConecta({}).size();
}

} // namespace testsupport
