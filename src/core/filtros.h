#pragma once
// The one home of entry handling: the key and focus handlers every text box
// and window of the program repeats.
// - filtrodecimal: a box that takes a decimal amount lets through the
//   digits, Backspace, Enter and one "." (refused while the box's text holds
//   one, selected part included); every other typed key is dropped;
// - filtroentero: a whole-number box lets through the digits, Backspace and
//   Enter. A box carries them with its amount limit (conectaLimiteImporte),
//   which reads its number from the whole text at the save: there they drop
//   no key (see the amount limit below);
// - a length limit: a box whose text is sent in a text parameter holds no
//   more than that parameter, however the text arrives: a typed key beyond the
//   limit is dropped and the operator is told naming the box, a paste or a drop that would go beyond it is
//   refused whole (never cut) and the operator is told; a longer text the window itself puts in the box stays
//   whole, and the save refuses it with the same message (cabenLimites) instead of sending what the data
//   layer refuses;
// - a code limit: an editable list whose code (the text before the first
//   blank, `primerapalabra`) goes to a text parameter: its items may be
//   longer, but the save refuses a code longer than the parameter, typed or
//   picked, with the same message, so a typed code is never stored as
//   another;
// - an amount limit: an amount box sends a number written in the box's
//   format (FormatoImporte) and never more whole digits or more decimals
//   than the column or parameter it is sent to holds (its EscalaNumero).
//   What the operator types is read as what the operator pastes: an amount
//   box takes every key and shortcut a text box takes (letters, signs,
//   blanks, Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+Z, Delete…) and what is typed
//   stays as typed, also where it makes the text no number of the box or
//   a number beyond its room or its characters ("25,125" in a
//   whole-number box stays "25,125", "1a2" stays "1a2"), so the keys after
//   it never form another number from what is left; the save refuses such
//   a text naming the box (cabenLimites, importeDe). A box of blanks only
//   holds no number. A paste or a drop beyond it, or that is no number in the
//   box's format, is refused whole and the operator is told naming the
//   box; Ctrl+V and Shift+Insert paste through that same check. A value the
//   window itself puts in stays, and the save judges it alike. The save
//   reads the number as the box shows it (importeDe, leeImporte), so a
//   number is never stored other than the operator reads it in the box;
// - seleccionatodo: a box that receives the focus selects its whole text,
//   so that typing replaces the old value;
// - teclasventana: a window's own keys, seen before the focused control:
//   Esc closes the window, Enter runs its main action.
//
// Keys are handled as character codes of typed keys (8 Backspace, 13 Enter,
// 27 Esc, the character's code otherwise); a filter drops a key by answering
// 0. The key filters see only typed keys: pasted text is held by the limits
// alone. In an amount box no key rule drops a key: the number is read from
// the whole text at the save, never key by key.
//
// Every conecta… call on one box adds to the box's one handler: a box may
// take a key filter, a limit and the selection on focus together, and a key
// passes only when every rule of the box lets it through.

#include "platform/decimal.h"

#include <QString>
#include <functional>
#include <optional>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace core {

inline constexpr int TeclaBackspace = 8;
inline constexpr int TeclaEnter = 13;
inline constexpr int TeclaEsc = 27;

// The character code of a typed key (a Ctrl+letter its control code: 1 for
// Ctrl+A), or -1 for a key that types no
// character (arrows, Delete, Tab, function keys…), which no filter sees.
int codigotecla(const QKeyEvent& evento);

// The key code a decimal box lets through (0: dropped), for the box's text.
int filtrodecimal(const QString& texto, int tecla);
// The key code a whole-number box lets through (0: dropped).
int filtroentero(int tecla);

// The text a box would hold once a typed character replaces its selection
// (or goes in at the cursor).
QString textoTecleado(const QLineEdit& caja, QChar caracter);
// How many digits a numeric column or parameter holds: `precision` in all,
// `escala` of them after the decimal mark (numeric(9,3): six whole digits
// and three decimals). The one description of a number's room every amount
// and percentage box is limited by.
struct EscalaNumero {
    int precision;
    int escala;
};

// How an amount box reads its number: the one reading of every number the
// operator types or pastes (platform::regional::readNumber): "." and ","
// are both marks, a thousands mark only where the text cannot be read
// otherwise ("1.902,75", "1.234.567"), a lone mark a decimal mark ("12,5",
// "0.500", "25,125"), digits 0-9 only; no blank, no "+", no exponent.
// `signo`: a "-" may stand at the start. `soloCifras`: the number is
// written in figures alone, with no mark, as a server that takes the text
// as figures reads it ("12," or "1.5" is none there).
struct FormatoImporte {
    bool signo = false;
    bool soloCifras = false;
};

// True when `texto` may stand in an amount box of that format and scale
// while the operator edits it: blank, or on its way to a number (its
// thousands marks not yet grouped by three, a lone sign or mark) with at most precision - scale whole digits
// (leading zeros take no room) and at most scale decimals. Any other text does not fit.
bool cabeImporte(const QString& texto, int precision, int escala);
bool cabeImporte(const QString& texto, EscalaNumero escala, const FormatoImporte& formato = {});
// The number `texto` is in that format, read as the operator reads it;
// none when it is no number of the format (blank included).
std::optional<platform::Decimal> leeImporte(const QString& texto, const FormatoImporte& formato = {});

// Wire a handler to a box: the key filters drop refused keys before the
// box sees them; seleccionatodo selects the whole text on every focus.
// Puts a character into an amount box at its cursor as a key the operator
// typed (a window's own key handler that rewrites a key: the "." it shows
// as ","): it stays as typed, for the save to judge.
void tecleaEnCaja(QLineEdit* caja, QChar caracter);
void conectafiltrodecimal(QLineEdit* caja);
void conectafiltroentero(QLineEdit* caja);
void conectaseleccionatodo(QLineEdit* caja);
void conectaseleccionatodo(QComboBox* lista); // an editable list's text
// The length limit of a box whose text goes to a text parameter: at most
// `caracteres` characters, typed or pasted (what a typed character replaces
// of a selection counts as room). `campo` names the box in the message
// (its caption; by default the box's accessible name, or the text of the
// label whose buddy it is, as a form layout's rows have). `parametro`, when the
// parameter holds more than the box takes, is what the save allows of a
// text the window put in.
void conectaLimite(QLineEdit* caja, int caracteres, const QString& campo = {}, int parametro = 0);
// The code limit of an editable list whose `primerapalabra` is sent in a
// text parameter of `caracteres` characters; `campo` names the list in the
// message (by default as for conectaLimite). Only the save looks at it.
void conectaLimiteCodigo(QComboBox* lista, int caracteres, const QString& campo = {});
// The amount limit of a box whose number, written in `formato`, goes to a
// column or parameter of that scale: a paste that would give an amount
// beyond it, or a text that is no number of the format, is refused; typed
// keys stay as typed; and the save refuses a typed text or a value the
// window put in that does not fit or is no number. `campo` names the box in the message (by default as for
// conectaLimite).
void conectaLimiteImporte(QLineEdit* caja, int precision, int escala);
void conectaLimiteImporte(QLineEdit* caja, EscalaNumero escala, const FormatoImporte& formato = {},
                          const QString& campo = {});

// Whether a box holds nothing for its save to read: it is empty, or holds
// blanks the window itself put in (a record's blank column) and the
// operator has not edited it since. Blanks the operator typed or pasted
// are no empty box: they hold no number, and the save refuses them naming
// the box.
bool cajaVacia(const QLineEdit& caja);

// The number rule a box carries: the scale of its amount limit
// (conectaLimiteImporte), none for a box without one. `filtraNumero`: the box
// has a key filter of numbers (conectafiltrodecimal, conectafiltroentero),
// so its text is meant as a number. A box whose text the program reads as a
// number carries an amount limit, so that test may find every such box.
std::optional<EscalaNumero> escalaDe(QLineEdit* caja);
bool filtraNumero(QLineEdit* caja);
// What the messages call a box with a rule (its caption): "" for a box
// without a name or without a rule.
QString nombreCaja(QLineEdit* caja);

// The number an amount box (conectaLimiteImporte) holds, read in its
// format, for a save that sends it: none, after telling the operator
// naming the box and giving it the focus, when the box is blank, holds no
// number of its format ("El campo <campo> no contiene un número válido")
// or a number beyond its digits ("El campo <campo> no puede tener más de
// <enteros> enteros ni más de <escala> decimales", the limit that holds:
// a box of fewer characters than whole digits says its characters).
std::optional<platform::Decimal> importeDe(QLineEdit* caja);

// The save's check of a box whose number the window reads by a rule of its
// own (not an amount's reading): false, after telling the operator "El
// campo <campo> no contiene un número válido" (campo as nombreCaja) and
// giving the box the focus, when `valido` refuses the box's whole text.
bool numeroCabe(QLineEdit* caja, const std::function<bool(const QString&)>& valido);

// A box's text as a save sends it to a parameter that takes a number's
// text: the number the box reads, in the plain form the server reads
// ("1234.5" for "1.234,5", "25.125" for "25,125"); a text that is no number
// (blank included) as it is, for the procedure to refuse.
QString textoPlano(const QString& texto);

// The number of an amount box as a call text sends it, in the plain form
// the server reads ("1234.5", never the box's "1.234,5"): "" for a blank
// box (the procedure says what blank means); none, after telling the
// operator as importeDe does, when the box holds no number that fits.
std::optional<QString> importeTexto(QLineEdit* caja);

// False, after telling the operator "El campo <campo> no puede tener más de
// <ancho> caracteres", when `texto` is longer than `ancho`.
bool cabeTexto(const QString& texto, int ancho, const QString& campo);
// The check every save runs before it sends: false, after telling the
// operator (cabeTexto, importeDe) and giving the box the focus, when a box
// of `ventana` with a length, code or amount limit holds more than its
// parameter takes, or an amount box holds a text that is no number of its
// format (blanks the operator typed included). An empty amount box, or one
// holding blanks the window put in, passes: the window says what blank
// means.
bool cabenLimites(const QWidget* ventana);
// The same check for one editable list, for a save that sends it only in
// some of its paths: true when it has no code limit.
bool cabeLimite(QComboBox* lista);

// A window's key preview (platform::ui::Window::onKeyPreview): Esc runs
// `cerrar`, Enter runs `principal` when given. The key always goes on to
// the focused control (the answer is false, as the window lets it pass).
bool teclasventana(const QKeyEvent& evento, const std::function<void()>& cerrar,
                   const std::function<void()>& principal = {});

} // namespace core
