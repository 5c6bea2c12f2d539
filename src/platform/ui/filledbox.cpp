#include "platform/ui/filledbox.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>

namespace platform::ui {
namespace {

constexpr char Watched[] = "duroz_showsStartWhenFilled";

// setText() clears the box's modified flag and any selection, and typing
// sets the flag; the operator moves the cursor only in the box that has the
// focus. A box the operator is not in whose text (or cursor) changed without
// an edit of the operator's, and without a selection the program made on
// purpose, was filled by the program: it shows the start. The box the
// operator is in keeps the cursor where the program's fill left it, ready
// for typing.
void toStartWhenSetByProgram(QLineEdit* box)
{
    if (!box->hasFocus() && !box->isModified() && !box->hasSelectedText() && box->cursorPosition() != 0)
        box->setCursorPosition(0);
}

bool isPartOfAnotherControl(const QLineEdit* box)
{
    const QWidget* owner = box->parentWidget();
    return qobject_cast<const QAbstractSpinBox*>(owner) || qobject_cast<const QComboBox*>(owner);
}

} // namespace

void showStartWhenFilled(QLineEdit* box)
{
    if (box->property(Watched).toBool())
        return;
    box->setProperty(Watched, true);
    // A fill with the value the box holds already changes no text, only
    // the cursor.
    QObject::connect(box, &QLineEdit::textChanged, box, [box] { toStartWhenSetByProgram(box); });
    QObject::connect(box, &QLineEdit::cursorPositionChanged, box, [box] { toStartWhenSetByProgram(box); });
    toStartWhenSetByProgram(box);
}

void showStartOfFilledBoxes(QWidget* window)
{
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        if (!isPartOfAnotherControl(box))
            showStartWhenFilled(box);
    }
}

} // namespace platform::ui
