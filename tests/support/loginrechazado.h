#pragma once
// Logins the server itself refuses, each made on the test's own database,
// and the error-details box an opener shows for them: "Error Nro:" with the
// refused login's number, "Descripción:" with the server's reason (or the
// program's own words where it has some), "BASE DE DATOS Origen:".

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
    // What the box's description holds.
    QString razon;
};

inline const LoginRechazado LoginsRechazados[] = {
    {"a database that does not exist", "", "", "no_existe_74", QStringLiteral("no_existe_74")},
    {"a library the database loads at login that does not exist",
     "ALTER DATABASE %1 SET session_preload_libraries = 'nohay'",
     "ALTER DATABASE %1 RESET session_preload_libraries", "", QStringLiteral("nohay")},
    {"too many connections", "ALTER DATABASE %1 CONNECTION LIMIT 0", "ALTER DATABASE %1 CONNECTION LIMIT -1",
     "", SinCupo},
};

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
           prompt.contains(razon) &&
           prompt.endsWith(crlf + QStringLiteral("BASE DE DATOS Origen:duroz database") + crlf);
}

inline const QString TituloRechazo = QStringLiteral("Error al Abrir Conexión...(Korvast)");

// `caja` is the error-details box of a refused session whose reason holds
// `razon`: the details, the critical icon, its title.
inline void esCajaDeRechazo(const RecordedBox& caja, const QString& razon)
{
    EXPECT_TRUE(detallesDeRechazo(caja.prompt, razon)) << caja.prompt.toStdString();
    EXPECT_EQ(caja.title, TituloRechazo);
    EXPECT_EQ(caja.style, 16);
}

} // namespace testsupport
