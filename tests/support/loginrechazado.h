#pragma once
// Logins the server itself refuses, each made on the test's own database,
// and the error-details box an opener shows for them: "Error Nro:" with the
// refused login's number, "Descripción:" with the program's words for the
// server's SQLSTATE followed by the server's reason (the SQLSTATE and the
// names its message quotes), never a sentence of the server's, "BASE DE
// DATOS Origen:".

#include "messagerecorder.h"
#include "testdb.h"

#include "platform/db/dberror.h"

#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

// The program's words for a server without room for another session.
inline const QString SinCupo = QStringLiteral(
    "El servidor no admite más conexiones en este momento. Intente de nuevo en unos minutos; si sigue "
    "igual, avise al administrador.");

struct LoginRechazado {
    const char* porque;
    // Run as superuser on the test's database (%1: its name), before the
    // login and after it.
    const char* prepara;
    const char* deshace;
    // The database the login asks for; empty: the test's own.
    const char* basedatos;
    // What the box's description holds: the program's words (or a name
    // the server quoted) and the server's SQLSTATE.
    QString razon;
    QString sqlState;
};

inline const LoginRechazado LoginsRechazados[] = {
    {"a database that does not exist", "", "", "no_existe_74",
     QStringLiteral("La base de datos pedida no existe en el servidor de datos. Verifique su nombre. (código "
                    "del servidor: 3D000; \"no_existe_74\")"),
     QStringLiteral("3D000")},
    {"a library the database loads at login that does not exist",
     "ALTER DATABASE %1 SET session_preload_libraries = 'nohay'",
     "ALTER DATABASE %1 RESET session_preload_libraries", "", QStringLiteral("\"nohay\""),
     QStringLiteral("58P01")},
    {"too many connections", "ALTER DATABASE %1 CONNECTION LIMIT 0", "ALTER DATABASE %1 CONNECTION LIMIT -1",
     "", SinCupo, QStringLiteral("53300")},
};

// The program's words for a login role at its own limit of sessions
// (ALTER ROLE … CONNECTION LIMIT), not the server's.
inline const QString LimiteDelLogin = QStringLiteral(
    "El usuario de la base de datos con que el programa se conecta llegó a su límite de conexiones: otras "
    "sesiones con ese usuario las ocupan todas. Intente de nuevo en unos minutos; si sigue igual, el "
    "administrador le da más con ALTER ROLE … CONNECTION LIMIT.");

// The program's words for a password the server does not take for the
// login role: a wrong one, or one past its expiry (VALID UNTIL), which the
// server tells alike; both named, each with its remedy.
inline const QString PalabrasClaveRechazada = QStringLiteral(
    "El servidor de datos no aceptó el usuario o la clave con que el programa se conecta a la base de datos: "
    "la clave no es la que el servidor tiene para ese usuario, o está vencida (pasó su fecha VALID UNTIL); "
    "el "
    "servidor no dice cuál. Avise al administrador: devuelve la clave del programa con ALTER ROLE … PASSWORD "
    "(con un agrupador de conexiones, también en la lista de usuarios de éste, su auth_file), y quita el "
    "vencimiento con ALTER ROLE … VALID UNTIL 'infinity' (o una fecha por venir).");
// Those words for the login role `login`, with the server's code.
inline QString claveRechazada(const QString& login)
{
    return PalabrasClaveRechazada + QStringLiteral(" (código del servidor: 28P01; \"%1\")").arg(login);
}
// A password the server does not take for the program's login role.
inline const QString ClaveRechazada = claveRechazada(QStringLiteral("duroz"));

// A server that takes no session now (starting up, shutting down, in
// recovery, a standby without hot standby).
inline const QString ServidorNoDisponible = QStringLiteral(
    "El servidor de datos se está iniciando, se está deteniendo o se está recuperando, y todavía "
    "no acepta conexiones. Intente de nuevo en unos momentos. (código del servidor: 57P03)");

// Words of the server's own messages at login: none may reach the
// operator.
inline bool tienePalabrasDelServidor(const QString& texto)
{
    for (const char* palabra :
         {"FATAL", "ERROR:", "database system", "does not exist", "authentication", "could not", "too many",
          "connections", "permission denied", "recovery", "standby"})
        if (texto.contains(QLatin1String(palabra), Qt::CaseInsensitive))
            return true;
    return false;
}

inline void aplica(TestDatabase& db, const char* sql)
{
    if (*sql)
        db.exec(QString::fromLatin1(sql).arg(db.name()));
}

inline QString basedatosDe(const LoginRechazado& caso, const TestDatabase& db)
{
    return *caso.basedatos ? QString::fromLatin1(caso.basedatos) : db.name();
}

// The error-details box's text for a refused session whose description
// holds `razon`: true when `prompt` is it.
inline bool detallesDeRechazo(const QString& prompt, const QString& razon)
{
    const QString crlf = QStringLiteral("\r\n");
    return prompt.startsWith(QStringLiteral("Error Nro:") + QString::number(platform::db::err::LoginFailed) +
                             crlf + QStringLiteral("Descripción:")) &&
           prompt.contains(razon) && !tienePalabrasDelServidor(prompt) &&
           prompt.endsWith(crlf + QStringLiteral("BASE DE DATOS Origen:duroz base de datos") + crlf);
}

inline const QString TituloRechazo = QStringLiteral("Error al Abrir Conexión...(Korvast)");

// `caja` is the error-details box of a refused session whose reason holds
// `razon` (and the server's SQLSTATE `sqlState`, when given): the details,
// the critical icon, its title.
inline void esCajaDeRechazo(const RecordedBox& caja, const QString& razon, const QString& sqlState = {})
{
    EXPECT_TRUE(detallesDeRechazo(caja.prompt, razon)) << caja.prompt.toStdString();
    if (!sqlState.isEmpty()) {
        EXPECT_TRUE(caja.prompt.contains(QStringLiteral("(código del servidor: ") + sqlState))
            << caja.prompt.toStdString();
    }
    EXPECT_EQ(caja.title, TituloRechazo);
    EXPECT_EQ(caja.style, 16);
}

// `caja` is the error-details box of a session refused for the login
// role `login`'s own limit of sessions.
inline void esCajaDeLimiteDelLogin(const RecordedBox& caja, const QString& login)
{
    esCajaDeRechazo(caja, LimiteDelLogin + QStringLiteral(" (código del servidor: 53300; \"%1\")").arg(login),
                    QStringLiteral("53300"));
}

// The boxes of a connection the server did not open, and then the failed
// connection's own message: the error-details box of `razon` and `sqlState`,
// then "Ocurrieron Errores al Intentar Conectarse!..."; the program goes
// on (and is not told it ends).
inline void esRechazoYFallaDeConexion(const MessageRecorder& rec, const QString& razon,
                                      const QString& sqlState)
{
    ASSERT_EQ(rec.boxes().size(), 2) << rec.prompts().join(QLatin1Char('|')).toStdString();
    esCajaDeRechazo(rec.boxes()[0], razon, sqlState);
    EXPECT_EQ(rec.prompts()[1], QStringLiteral("Ocurrieron Errores al Intentar Conectarse!..."));
    EXPECT_EQ(rec.programEnds(), 0);
}

} // namespace testsupport
