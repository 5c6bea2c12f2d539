#pragma once
// Date boxes take a whole date however it arrives. A date box edits its
// text a part at a time (the day, the month, the year): a key typed over a
// selection of more than one part, or a separator after a part it already
// filled, would otherwise go to another part or be dropped, and the box
// would keep an old date without a word ("14/12/2026" typed over the whole
// text leaves 16/12/2026; "14/11/2025" typed over the day alone, 14/12/2026).
//
// So the first key typed (or a paste, by key or from the box's pop-up menu)
// makes the box a plain text box until the entry ends: the operator leaves
// the box, presses a key that is no editing key (Enter, Tab, an arrow up or
// down, a function key), clicks elsewhere or steps the date. Meanwhile the
// box's date follows each text that gives one, the text staying as typed.
// When the entry ends the box takes the date of the text typed over the selection when that text is a
// whole date by itself, else the date its whole text reads ("d/m/yyyy"),
// within the box's range. A text that is no date is refused: the box shows
// its date as it was, the operator is told naming the box ("El campo
// <caja> no contiene una fecha válida"), and the key or click that ended
// the entry is dropped, so that no action runs on a date the operator did
// not give.

class QDateTimeEdit;
class QWidget;

namespace platform::ui {

// Every date box of `window` (a box of the program's date format, day,
// month and year) takes whole dates. Calling it again takes in the boxes
// made since.
void takeWholeDates(QWidget* window);

// The same for one box.
void takeWholeDate(QDateTimeEdit* box);

} // namespace platform::ui
