// The program's words for a session the server did not open: every
// SQLSTATE a login may get has a sentence of its own, its class's or the
// general one, and none is a sentence of the server's.
#include "loginrechazado.h"
#include "platform/db/pgerror.h"
#include "qtprint.h"

#include <gtest/gtest.h>

using platform::db::detail::openingWords;

// Runs each SQLSTATE through openingWords and checks the start of its sentence: some codes share
// one sentence (57P01 and 57P02, 53200 and 53100, 58P01 and F0000), while XX000, 0A000 and the
// empty string all get the general sentence.
TEST(OpeningWordsTest, EverySqlStateALoginMayGetHasTheProgramsSentenceForItsCodeOrClass)
{
    struct Caso {
        const char* sqlState;
        // Only the start of the sentence is compared, so openingWords may add more text after it.
        const char* comienzo;
    };
    const Caso casos[] = {
        {"57P03", "El servidor de datos se está iniciando, se está deteniendo o se está recuperando"},
        {"57P01", "El servidor de datos interrumpió la conexión mientras se abría la sesión"},
        {"57P02", "El servidor de datos interrumpió la conexión mientras se abría la sesión"},
        {"53300", "El servidor no admite más conexiones en este momento"},
        {"53200", "El servidor de datos no tiene recursos suficientes"},
        {"53100", "El servidor de datos no tiene recursos suficientes"},
        {"28P01", "El servidor de datos no aceptó el usuario o la clave"},
        {"28000", "El servidor de datos no autoriza la conexión de este equipo"},
        {"3D000", "La base de datos pedida no existe en el servidor de datos"},
        {"08P01", "Falló la comunicación con el servidor de datos"},
        {"08004", "Falló la comunicación con el servidor de datos"},
        {"55000", "La base de datos no acepta conexiones en este momento"},
        {"42501", "El usuario de la base de datos no tiene permiso para conectarse"},
        {"58P01", "El servidor de datos no pudo preparar la sesión por un problema de su configuración"},
        {"F0000", "El servidor de datos no pudo preparar la sesión por un problema de su configuración"},
        {"XX000", "El servidor de datos no abrió la sesión. Avise al administrador."},
        {"0A000", "El servidor de datos no abrió la sesión. Avise al administrador."},
        {"", "El servidor de datos no abrió la sesión. Avise al administrador."},
    };
    for (const Caso& c : casos) {
        // Puts the code in any failure message, so a failing row among the eighteen cases can be
        // told apart.
        SCOPED_TRACE(c.sqlState);
        // SQLSTATE codes are plain ASCII, so reading them as Latin-1 keeps them unchanged; the
        // empty case passes an empty QString.
        const QString palabras = openingWords(QString::fromLatin1(c.sqlState));
        EXPECT_TRUE(palabras.startsWith(QString::fromUtf8(c.comienzo))) << palabras.toStdString();
        // Besides its start, the sentence must contain none of the server's own wording, as judged
        // by testsupport::tienePalabrasDelServidor.
        EXPECT_FALSE(testsupport::tienePalabrasDelServidor(palabras)) << palabras.toStdString();
    }
}
