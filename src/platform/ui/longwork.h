#pragma once
// LongWork: what a handler holds while it runs a call that may take more
// than a moment (processing, a report, a bulk update). From the moment it
// is made, the pointer is the wait cursor and every window of the program
// has been painted anew, so that a question just answered is gone from the
// screen and the operator sees that the answer took. Made with a text, it
// also shows a small window over the window that runs the work, saying
// what runs, until it ends: a tool window titled with the program's name,
// without a button, that takes the keyboard and answers no close.
// Everything comes back however the work ends (an error passes through it).
//
//   {
//       platform::ui::LongWork espera(QStringLiteral("Espere por Favor, Procesando..."), this);
//       comando.execute();
//   }
//   msgbox(...); // the answer, with the normal pointer
//
// Nested works share the outer one's painting; each keeps its own notice.

#include <QPointer>
#include <QString>

class QWidget;

namespace platform::ui {

class LongWork {
public:
    LongWork();
    // `owner`: the window the notice stands over (none: the screen's centre).
    LongWork(const QString& what, QWidget* owner);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // The window saying what runs; null when the work has none.
    QWidget* notice() const { return notice_; }

private:
    QPointer<QWidget> notice_;
    bool active_ = false;
};

} // namespace platform::ui
