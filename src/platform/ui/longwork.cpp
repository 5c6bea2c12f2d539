#include "platform/ui/longwork.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFrame>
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

// The small window saying what runs. A tool window of its own, and one
// whose frame and title the window manager does not draw: a manager
// frames a titled window its own way, some with minimise, maximise and
// close buttons whatever the window asks (the notice would answer none of
// them), a resize strip under it, and the title cut to the window's width.
// It draws its own frame and its title, the program's name, in a strip
// across its top, and is exactly as large as its title and text need. It
// answers no close (Alt+F4 of a window manager): it goes when the work
// ends.
class Notice : public QFrame {
public:
    Notice(const QString& what, QWidget* owner) : QFrame(owner, Qt::Tool | Qt::FramelessWindowHint)
    {
        setAttribute(Qt::WA_DeleteOnClose, false);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setWindowTitle(QApplication::applicationName());
        auto* title = new QLabel(windowTitle(), this);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setAlignment(Qt::AlignCenter);
        title->setAutoFillBackground(true);
        title->setBackgroundRole(QPalette::Highlight);
        title->setForegroundRole(QPalette::HighlightedText);
        title->setMargin(3);
        auto* text = new QLabel(what, this);
        text->setAlignment(Qt::AlignCenter);
        auto* textArea = new QVBoxLayout;
        textArea->setContentsMargins(24, 18, 24, 18);
        textArea->addWidget(text);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addWidget(title);
        layout->addLayout(textArea);
    }

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

QWidget* makeNotice(const QString& what, QWidget* owner)
{
    if (owner)
        owner = owner->window();
    auto* notice = new Notice(what, owner);
    centreOver(notice, owner);
    return notice;
}

// Shows the notice and waits until the window system shows it, handling
// no key or click meanwhile (those wait for the end of the work). It takes
// the keyboard: a key pressed meanwhile is the notice's, and goes with it,
// never reaching the window beneath once the work ends.
void showNow(QWidget* notice)
{
    notice->show();
    notice->activateWindow();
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
