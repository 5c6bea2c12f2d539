#include "platform/ui/wholedate.h"

#include "platform/messages.h"
#include "platform/regional.h"
#include "platform/ui/boxcaption.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

#include <algorithm>
#include <optional>

namespace platform::ui {
namespace {

constexpr char Watched[] = "duroz_takesWholeDates";

// A key that edits the text of a plain text box: a character typed, a move
// or deletion inside the text, a selection, undo, cut, copy and paste.
bool isEditingKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const QString text = key.text();
    if (!text.isEmpty() && !(key.modifiers() & commands) &&
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }))
        return true;
    switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: break;
    }
    for (const auto standard : {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Copy,
                                QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo})
        if (key.matches(standard))
            return true;
    return false;
}

// A key that only changes what the next one means: Shift held for a "/"
// (Shift+7 on a Spanish keyboard), Ctrl held for Ctrl+V.
bool isModifierKey(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock: return true;
    default: return false;
    }
}

// A key that starts an entry: one that changes the text.
bool startsEntry(const QKeyEvent& key)
{
    if (!isEditingKey(key))
        return false;
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: return false;
    default: break;
    }
    return !key.matches(QKeySequence::Copy) && !key.matches(QKeySequence::SelectAll) &&
           !key.matches(QKeySequence::Undo) && !key.matches(QKeySequence::Redo);
}

bool isPress(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: return true;
    default: return false;
    }
}

// The entry of one date box. While the operator types, the box's text is a
// plain text: its part-by-part validation is set aside and the box hears
// nothing of the text's changes (it would put its date back at the first
// move of the cursor), until the entry ends.
class WholeDate final : public QObject {
public:
    WholeDate(QDateTimeEdit* box, QLineEdit* edit) : QObject(box), box_(box), edit_(edit)
    {
        box_->installEventFilter(this);
    }

    ~WholeDate() override
    {
        if (watching_)
            QCoreApplication::instance()->removeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == box_ && !inMenu_) {
            if (event->type() == QEvent::KeyPress && entryKey(*static_cast<QKeyEvent*>(event)))
                return true;
            if (event->type() == QEvent::ContextMenu && !box_->isReadOnly() && !entering_)
                return menu(static_cast<QContextMenuEvent*>(event));
        }
        if (inMenu_ || !watching_)
            return false;
        if (swallowing_) {
            // Until the refusal is told, the presses that came with the
            // key or click that ended the entry go nowhere.
            if (!isPress(*event))
                return false;
            event->accept();
            return true;
        }
        if (!entering_ || !endsEntry(watched, *event))
            return false;
        if (finish()) {
            leaveBy(*event);
            return false;
        }
        if (!isPress(*event))
            return false;
        event->accept(); // a shortcut's key too: no shortcut runs on it
        return true;
    }

private:
    // A key the box itself receives: an editing key goes to the text as to
    // a plain text box, the first one that changes it starting the entry.
    bool entryKey(QKeyEvent& key)
    {
        if (entering_ ? !isEditingKey(key) && !isModifierKey(key) : box_->isReadOnly() || !startsEntry(key))
            return false;
        if (forwarding_ || isModifierKey(key))
            return true; // a key the text did not take comes back up to the box: it stays dropped
        if (!entering_)
            begin();
        forwarding_ = true;
        QCoreApplication::sendEvent(edit_, &key);
        forwarding_ = false;
        follow();
        return true;
    }

    // The box's pop-up menu, its Paste included, runs inside an entry; a
    // menu that changed the text ends it there.
    bool menu(QContextMenuEvent* event)
    {
        const QString before = edit_->text();
        begin();
        const QPointer<WholeDate> self(this);
        inMenu_ = true;
        QCoreApplication::sendEvent(box_, event);
        if (!self)
            return true;
        inMenu_ = false;
        if (!entering_)
            return true;
        if (edit_->text() == before)
            end(previous_);
        else if (finish()) // the cursor after what was pasted, as in a text box: Tab leaves
            box_->setCurrentSection(box_->sectionAt(box_->sectionCount() - 1));
        return true;
    }

    // An event that ends the entry: a press or a key that is no editing
    // key, a click or a wheel outside the text, the box losing the focus
    // within the program.
    bool endsEntry(QObject* watched, const QEvent& event) const
    {
        switch (event.type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride: {
            const auto& key = static_cast<const QKeyEvent&>(event);
            return !isEditingKey(key) && !isModifierKey(key);
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            // The press reaches the native window first, then the control
            // under the mouse: the control decides.
            return watched->isWidgetType() && watched != edit_;
        case QEvent::FocusOut: {
            const auto reason = static_cast<const QFocusEvent&>(event).reason();
            return watched == box_ && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        }
        default: return false;
        }
    }

    // Tab after a whole date leaves the box, as Shift+Tab does, instead of
    // moving to the date's next part.
    void leaveBy(const QEvent& event)
    {
        if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride)
            return;
        const int key = static_cast<const QKeyEvent&>(event).key();
        if (key == Qt::Key_Tab)
            box_->setCurrentSection(box_->sectionAt(box_->sectionCount() - 1));
        else if (key == Qt::Key_Backtab)
            box_->setCurrentSection(box_->sectionAt(0));
    }

    void begin()
    {
        entering_ = true;
        previous_ = box_->date();
        const QString text = edit_->text();
        const int start = edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
        const int end = start + static_cast<int>(edit_->selectedText().size());
        before_ = text.left(start);
        after_ = text.mid(end);
        validator_ = edit_->validator();
        edit_->setValidator(nullptr);
        edit_->blockSignals(true);
        tracking_ = box_->keyboardTracking();
        box_->setKeyboardTracking(false);
        watch(true);
    }

    // Gives the box back its part-by-part editing, showing `date`.
    void end(const QDate& date)
    {
        entering_ = false;
        edit_->blockSignals(false);
        edit_->setValidator(validator_);
        box_->setKeyboardTracking(tracking_);
        watch(false);
        box_->setDate(date); // the text shows the date again, as the box writes it
    }

    // The date the entry's text gives: the text typed over the selection
    // the entry began on, when it is a whole date by itself, else the
    // whole text.
    std::optional<QDate> entered() const
    {
        const QString text = edit_->text();
        std::optional<QDate> date;
        if (text.size() >= before_.size() + after_.size() && text.startsWith(before_) &&
            text.endsWith(after_))
            date = wholeDate(text.mid(before_.size(), text.size() - before_.size() - after_.size()));
        return date ? date : wholeDate(text);
    }

    // While the operator types, the box's date follows each text that
    // gives one, as a date box's does, the text staying as typed: whatever
    // reads the date meanwhile reads what the operator sees.
    void follow()
    {
        const auto date = entered();
        if (!date || *date == box_->date())
            return;
        const QString text = edit_->text();
        const int cursor = edit_->cursorPosition();
        box_->setDate(*date);
        edit_->setText(text);
        edit_->setCursorPosition(cursor);
    }

    // Ends the entry: true when the box took a date, false when it was
    // refused (the operator is told once the event that ended it is done).
    bool finish()
    {
        const auto date = entered();
        end(date.value_or(previous_));
        if (date)
            return true;
        swallowing_ = true;
        watch(true);
        QMetaObject::invokeMethod(
            this, [this] { tellRefusal(); }, Qt::QueuedConnection);
        return false;
    }

    std::optional<QDate> wholeDate(const QString& text) const
    {
        const auto date = regional::parseDate(text.trimmed());
        if (!date || *date < box_->minimumDate() || *date > box_->maximumDate())
            return std::nullopt;
        return date;
    }

    void tellRefusal()
    {
        swallowing_ = false;
        watch(false);
        QString caption = boxCaption(*box_);
        if (caption.endsWith(QLatin1Char(':')))
            caption.chop(1);
        caption = caption.trimmed();
        if (caption.isEmpty())
            caption = QStringLiteral("Fecha");
        msgbox(QStringLiteral("El campo %1 no contiene una fecha válida").arg(caption), msg::Critical,
               QStringLiteral("Atención!"));
    }

    // Every event of the program is looked at while an entry runs or a
    // refusal waits to be told, and only then.
    void watch(bool on)
    {
        if (on == watching_)
            return;
        watching_ = on;
        if (on)
            QCoreApplication::instance()->installEventFilter(this);
        else
            QCoreApplication::instance()->removeEventFilter(this);
    }

    QDateTimeEdit* box_;
    QLineEdit* edit_;
    QPointer<const QValidator> validator_;
    QDate previous_;
    QString before_; // the text before the selection the entry began on
    QString after_;  // and after it
    bool tracking_ = true;
    bool entering_ = false;
    bool inMenu_ = false;
    bool forwarding_ = false;
    bool swallowing_ = false;
    bool watching_ = false;
};

bool isDateBox(const QDateTimeEdit& box)
{
    return box.displayFormat() == regional::workstation().dateFormat;
}

} // namespace

void takeWholeDate(QDateTimeEdit* box)
{
    if (box->property(Watched).toBool() || !isDateBox(*box))
        return;
    auto* edit = box->findChild<QLineEdit*>();
    if (!edit)
        return;
    box->setProperty(Watched, true);
    new WholeDate(box, edit);
}

void takeWholeDates(QWidget* window)
{
    for (QDateTimeEdit* box : window->findChildren<QDateTimeEdit*>())
        takeWholeDate(box);
}

} // namespace platform::ui
