#pragma once
// Text boxes the program fills show the start of their value. A box given
// its text by the program (QLineEdit::setText) has its cursor at the end,
// so a value wider than the box shows only its end ("istrador del
// Sistema"); the program's fills of a box the operator is not in put the
// cursor at the start instead. In the box that has the focus, what the
// operator types, pastes or moves, and what the program puts there, keep
// the cursor where they leave it.

class QLineEdit;
class QWidget;

namespace platform::ui {

// Every plain text box of `window` (not the boxes inside date pickers, spin
// boxes and lists, which place their own cursor) shows the start of the
// value the program gives it, now and from now on. Calling it again takes in
// the boxes made since.
void showStartOfFilledBoxes(QWidget* window);

// The same for one box.
void showStartWhenFilled(QLineEdit* box);

} // namespace platform::ui
