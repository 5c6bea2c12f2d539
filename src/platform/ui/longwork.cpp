#include "platform/ui/longwork.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

namespace platform::ui {

namespace {

// How many works are running, one inside another.
int running = 0;

// How long the notice is waited for to appear on the screen: the window
// system shows it at once; the bound is for one that never does.
constexpr int NoticeWaitMs = 1000;

bool withWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Paints every shown window now, without going back to the event loop: the
// place a closed box covered is drawn again before the work blocks the
// program.
void paintAll()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !w->isMinimized())
            w->repaint();
    }
}

void centreOver(QWidget* notice, const QWidget* owner)
{
    notice->adjustSize();
    QRect area;
    if (owner)
        area = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        notice->move(area.center() - notice->rect().center());
}

QWidget* makeNotice(const QString& what, QWidget* owner)
{
    if (owner)
        owner = owner->window();
    auto* notice = new QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    notice->setAttribute(Qt::WA_DeleteOnClose, false);
    notice->setWindowTitle(owner ? owner->windowTitle() : QApplication::applicationName());
    auto* text = new QLabel(what, notice);
    text->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(notice);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(text);
    centreOver(notice, owner);
    return notice;
}

// Shows the notice and waits until the window system shows it, handling
// no key or click meanwhile (those wait for the end of the work).
void showNow(QWidget* notice)
{
    notice->show();
    QElapsedTimer waited;
    waited.start();
    while (!notice->windowHandle()->isExposed() && waited.elapsed() < NoticeWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!notice->windowHandle()->isExposed())
            QThread::msleep(5);
    }
}

} // namespace

LongWork::LongWork()
{
    if (!withWidgets())
        return;
    active_ = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (running++ == 0)
        paintAll();
}

LongWork::LongWork(const QString& what, QWidget* owner) : LongWork()
{
    if (!active_)
        return;
    notice_ = makeNotice(what, owner);
    showNow(notice_);
    paintAll();
}

LongWork::~LongWork()
{
    if (!active_)
        return;
    delete notice_.data();
    --running;
    QGuiApplication::restoreOverrideCursor();
}

} // namespace platform::ui
