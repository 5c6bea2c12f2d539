#pragma once
// LongWork: what a handler holds while it runs a call that may take more
// than a moment (processing, a report, a bulk update). From the moment it
// is made, the pointer is the wait cursor and every window of the program
// has been painted anew, so that a question just answered is gone from the
// screen and the operator sees that the answer took. Made with a text, it
// also shows a small window beside the window that runs the work (or over
// it where it covers none of its fields), saying what runs, until it ends:
// a tool window the window manager frames and titles with the program's
// name, which the operator may drag aside, without a button, that takes
// the keyboard and answers no close. Everything comes back however the
// work ends (an error passes through it). While the work waits on the
// server, the program's windows are drawn again (paintWhileWaiting), and
// nothing else of the program runs.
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

// Serves the window system while the program waits: answers the window
// manager's pings (a manager takes a program that does not answer for hung
// and offers to end it) and draws every shown window of the program on the
// screen again, each painted anew, and runs nothing else: no event is
// handled, no timer fires, no posted call runs (they wait for the end of
// the work, and are kept). What the data layer calls while it waits on the
// server (platform::db::setWaitPaintHook).
void paintWhileWaiting();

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
