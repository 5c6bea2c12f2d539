#pragma once
// What the operator's messages call a box: the name a reader of the window
// knows it by.

#include <QString>

class QWidget;

namespace platform::ui {

// The box's accessible name, else the caption of the label that stands for
// it in its window (the label whose buddy it is), without its mnemonic
// mark; "" when it has neither.
QString boxCaption(const QWidget& box);

} // namespace platform::ui
