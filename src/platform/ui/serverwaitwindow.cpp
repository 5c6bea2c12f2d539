#include "platform/ui/serverwaitwindow.h"

#include "platform/db/answerwait.h"
#include "platform/db/serverwait.h"
#include "platform/ui/longwork.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QString>
#include <QThread>

#include <memory>

namespace platform::ui {
namespace {

// The wait under way: the wait cursor, and the small window over the
// window whose handler waits.
std::unique_ptr<LongWork>& wait()
{
    static std::unique_ptr<LongWork> w;
    return w;
}

// The window the wait stands over: the active one. A wait's notice takes
// the keyboard, so right after one ends (a wait followed at once by
// another) no window may be active yet: then the modal window, or the one
// the last wait stood over, so that the notice never lies hidden behind
// the window that waits.
QWidget* waitingWindow()
{
    static QPointer<QWidget> last;
    QWidget* window = QApplication::activeWindow();
    if (!window)
        window = QApplication::activeModalWidget();
    if (!window)
        window = last;
    last = window;
    return window;
}

void shows()
{
    if (!wait())
        wait() = std::make_unique<LongWork>(QString::fromUtf8(ServerWaitText), waitingWindow());
    // Drawn, and nothing the operator does, nor anything else of the
    // program, runs meanwhile.
    paintWhileWaiting();
}

void hides()
{
    wait().reset();
}

} // namespace

void installServerWaitWindow()
{
    platform::db::setServerWaitHook([](bool waiting) { waiting ? shows() : hides(); });
    platform::db::setWaitPaintHook(paintWhileWaiting);
    // A call waiting for its answers: the wait cursor alone, set at once
    // without running the event loop, since the call's connection is in
    // the middle of its work and nothing else of the program may use it.
    platform::db::setAnswerWaitHook([](bool waiting) {
        const QCoreApplication* app = QCoreApplication::instance();
        if (!qobject_cast<const QGuiApplication*>(app) || QThread::currentThread() != app->thread())
            return;
        if (waiting)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
}

QWidget* serverWaitWindow()
{
    return wait() ? wait()->notice() : nullptr;
}

} // namespace platform::ui
