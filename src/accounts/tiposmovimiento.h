#pragma once
// The movement types and payment kinds the movement editors offer, the
// installation rule that withholds the loan types, and the amount box's
// key filters.

#include <QString>
#include <QStringList>

namespace accounts {

// "0.- Pago Vendedor a Duroz" … "4.- Couta diaria Presamo": the five types
// an editor may send (type 5 only reaches an editor to be modified).
const QStringList& tiposmovimiento();
// "0 - Efectivo", "1 - Cheque", "2 - Baucher".
const QStringList& tipospago();

// Whether the loan types (2, 3 and 4) are offered to operator `usuario` on
// database `basedatos`. Configuration: DUROZ_PRESTAMOS_BASES names, comma
// separated, the databases where only the operators listed in
// DUROZ_PRESTAMOS_OPERADORES get them; both compare exactly (case
// matters). Their defaults, "quilmara,Quilmara,QUILMARA" and
// "VAMO7,vamo7,Vamo7", give the house's own rule (loans only on its loan databases, only by its loan
// officers); an empty DUROZ_PRESTAMOS_BASES offers them everywhere.
bool ofrecePrestamos(const QString& basedatos, const QString& usuario);

// The key code the older dialog's amount box lets through: every key, as
// typed (a letter, a sign, a blank, Ctrl+A…), as a text box takes it: the
// box's amount limit keeps what is typed and its save reads the whole text
// or refuses it naming the box. None is dropped, so the keys after one
// never form another number.
int filtromontopunto(int tecla);
// The movement editor's, for the box's text without what the key replaces:
// the same, but a "." typed where the text holds no mark yet is the decimal
// mark and comes back as ",", as the program writes it.
int filtromontocoma(const QString& texto, int tecla);

} // namespace accounts
