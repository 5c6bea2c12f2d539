#pragma once
// Widths of text controls and windows by what they must show.

class QString;
class QWidget;

namespace platform::ui {

// Makes a text box (or list) at least wide enough to show `characters`
// capital letters of its font, frame included.
void showCharacters(QWidget* box, int characters);

// The width a window (or message box) needs for the desktop to show `title`
// whole in the bar above it, which cuts a title wider than the window
// ("Agrega... Cuenta"): the title in a bold face, as title bars draw it,
// centred in the bar with the room of the bar's `buttons` (close, minimise,
// maximise) on either side, and at least two buttons' room (the icon and
// the bar's margins).
int titleBarWidth(const QWidget& window, const QString& title, int buttons);

} // namespace platform::ui
