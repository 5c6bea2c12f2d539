#pragma once
// The instant messages (Form18) whose sending was cut and could not be
// learnt, kept until the program learns what became of each: in the
// program's memory, and in a file of the program folder beside DUROZ.INI
// (ENDUDA.DAT), so that the next session finds them whoever logs in, after
// the window closed or the program was quit and started again.
//
// - Each doubt belongs to its database, known by the identity the database
//   itself tells (proc.identidad_base), whatever address, port or pooler
//   it was reached through; it is asked after only there. A database
//   restored from it or copied from it by template (its identity with
//   another number on its server), or a physical copy of its server made
//   before the press (the same identity, without the witness the press
//   stored first), cannot tell whether the message went, nor can the
//   database such a copy came from of a doubt left in the copy: there the
//   doubt is never decided nor dropped, and the same message goes only
//   once the operator was told so in that database.
// - Each doubt is kept on its own, with the copy of the program that made
//   it: several copies running from one program folder (a shared folder, a
//   terminal server, one operator who opened the program twice) keep
//   theirs side by side. A copy decides its own doubts, and another's only
//   once that copy has ended (its lock on ENDUDA.LCK gone) and only for the
//   same message typed again: the message that would go twice. The same
//   message in doubt in a copy still running is that copy's to decide, and
//   is not sent meanwhile.
// - The file is read again at every question, and changed (read, changed
//   and written) under the lock of ENDUDA.LCK, so that no copy's write
//   undoes another's; a question reads it without the lock, as it is only
//   ever replaced at once. It is written whole or not at all, found whole on the disk before it
//   replaces the old one (platform/wholefile.h); a decided doubt is removed
//   from it alone, and the file once no doubt is left.
// - Every system user who may use the program folder uses the lock: it is
//   made with the folder's rights, whatever the umask, and a copy that
//   cannot open it says so rather than take the others for ended; a
//   change of the file that fails is told, and nothing is sent then.
// - Whatever cannot be read as the program writes it (an entry lacking
//   anything it needs, a folder in the file's place, a file it may not
//   open) stops every message: taken for no doubt, it could send one twice.

#include "platform/db/outcomeunknown.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

namespace core {

// To whom, what, what identifies its work on the server, and when it fell
// in doubt (this workstation's clock; not valid for a doubt kept without
// it).
struct MensajeEnDuda {
    QString codigo;
    QString mensaje;
    platform::db::UnknownWork trabajo;
    QDateTime fecha;
    // The witness its press stored before the message went (identidadBase):
    // its mark, its transaction number, and when (the server's clock,
    // seconds since 1970); 0 for a doubt kept without one.
    qint64 testigo = 0;
    qint64 testigoDesde = 0;
    qint64 testigoHora = 0;
    // Each database, a copy of the doubt's, where the operator was told
    // that the message fell in doubt in the database it came from: its
    // identity, and the witness of the press that told it (a physical copy
    // keeps its original's identity: the witness is what tells them apart).
    struct Aviso {
        QString base;
        qint64 testigo = 0;
        qint64 desde = 0;
        bool operator==(const Aviso&) const = default;
    };
    std::vector<Aviso> avisos;
};

// The file's name in the program folder, and the lock's beside it.
inline const QString ArchivoEnDuda = QStringLiteral("ENDUDA.DAT");
inline const QString CerrojoEnDuda = QStringLiteral("ENDUDA.LCK");

// The file is there but cannot be read as the program writes it (its
// rights, a folder in its place, or a text edited or cut by hand): whether
// a message is in doubt cannot be told, and the file is left as it is.
// what() names the file.
class EnDudaIlegible : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ENDUDA.LCK is there but cannot be opened or its locks tested (its
// rights): whether the copy that left a doubt still runs cannot be told.
// what() names the lock file.
class CerrojoInaccesible : public EnDudaIlegible {
public:
    using EnDudaIlegible::EnDudaIlegible;
};

// What this run of the program keeps of its doubts (Sesion::enduda).
struct DudasDeLaCopia {
    // The copy's own number, and its hold on ENDUDA.LCK while it runs,
    // taken with its first doubt.
    qint64 copia = 0;
    std::shared_ptr<const int> vive;
    // Its doubts, each with its database's identity.
    struct Duda {
        QString base;
        MensajeEnDuda mensaje;
    };
    std::vector<Duda> dudas;
    // The identity of the session's database, as last learnt, and the
    // witness its last press stored there, at `ahora` (the server's clock,
    // seconds since 1970).
    QString base;
    qint64 testigo = 0;
    qint64 testigoDesde = 0;
    qint64 ahora = 0;
};

// Learns the identity of the session's database from the server and
// stores there, in a transaction of its own, a fresh witness of this press
// (one call on the shared connection: throws DbError); keeps both for the
// doubts made on it.
QString identidadBase();

// The doubts a press of (`codigo`, `mensaje`) on the session's database
// must decide before it sends, in order: this copy's own, then the same
// message left in doubt by a copy that has ended; and whether a copy still
// running holds the same message in doubt (its own to decide: the press
// sends nothing meanwhile). Besides, the same message in doubt in another
// database whose identity tells that the session's came from it, or it
// from the session's (restored, or copied by template): never decided
// here, nor dropped; the operator is told before it goes. Throws
// EnDudaIlegible, or CerrojoInaccesible when whether that copy still runs
// cannot be told.
struct DudasPorDecidir {
    std::vector<MensajeEnDuda> dudas;
    std::vector<MensajeEnDuda> deOtraBase;
    bool enOtraCopia = false;
};
DudasPorDecidir dudasPorDecidir(const QString& codigo, const QString& mensaje);
// Whether such a press may have a doubt to decide: one is there, or the
// file cannot be read. Never throws.
bool puedeHaberEnDuda(const QString& codigo, const QString& mensaje);
// Keeps `duda` as a doubt of this copy on the session's database, in
// memory and in the file; false when the file could not be read or written
// (it is kept in memory alone, the file left as it was).
bool guardaEnDuda(const MensajeEnDuda& duda);
// The operator was told of `duda` on the session's database, a copy of
// its own: noted, with the witness of this press, in memory and in the
// file (false when the file could not be changed).
bool avisadaEnDuda(const MensajeEnDuda& duda);
// `duda` was decided: forgotten, in memory and in the file, every other
// doubt kept; false when the file keeps it and could not be changed (its
// lock or the file not writable by this user, a full disk: the file is
// left as it is).
bool olvidaEnDuda(const MensajeEnDuda& duda);
// Every doubt of this copy forgotten; false as above.
bool olvidaEnDuda();

} // namespace core
