#pragma once
// The instant message (Form18) whose sending was cut and could not be
// learnt, kept until the program learns what became of it: in the
// program's memory, and in a file of the program folder beside DUROZ.INI
// (ENDUDA.DAT), so that the next session of this workstation finds it
// whoever logs in, after the window closed or the program was quit and
// started again. Each doubt belongs to the server, port and database it was
// sent to: it is asked after only there, and the doubts of the others are
// kept as they are. The file is written whole or not at all (a new file
// renamed over the old), and a doubt is removed from it once decided.

#include "platform/db/outcomeunknown.h"

#include <QString>
#include <optional>
#include <stdexcept>

namespace core {

// To whom, what, and what identifies its work on the server.
struct MensajeEnDuda {
    QString codigo;
    QString mensaje;
    platform::db::UnknownWork trabajo;
};

// The file's name in the program folder.
inline const QString ArchivoEnDuda = QStringLiteral("ENDUDA.DAT");

// The file is there but cannot be read as the program writes it (its
// rights, or a text edited or cut by hand): whether a message is in doubt
// cannot be told, and the file is left as it is. what() names the file.
class EnDudaIlegible : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The doubt of the server, port and database of the session (Sesion's
// servidor, puerto and basedatos), or none. Throws EnDudaIlegible.
std::optional<MensajeEnDuda> mensajeEnDuda();
// Whether a message may be in doubt: one is, or the file cannot be read.
// Never throws.
bool puedeHaberEnDuda();
// Keeps `duda` as the session's doubt, in memory and in the file; false
// when the file could not be read or written (it is kept in memory alone,
// the file left as it was).
bool guardaEnDuda(const MensajeEnDuda& duda);
// The session's doubt was decided: forgotten, in memory and in the file
// (a file that cannot be read is left as it is).
void olvidaEnDuda();

} // namespace core
