#include "platform/ui/longwork.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

#include <QtGui/private/qtx11extras_p.h>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <xcb/xcb.h>

namespace platform::ui {

namespace {

// How many works are running, one inside another.
int running = 0;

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

// Room left between the notice and the window it stands beside.
constexpr int Gap = 8;
// The step of the search for a place over the window that covers no field.
constexpr int Step = 8;

// The places on the screen of the fields of `owner` (the boxes one types in
// or chooses from, and the grids): what the notice must leave in view.
QList<QRect> fieldsOf(const QWidget* owner)
{
    QList<QRect> fields;
    for (const QWidget* w : owner->findChildren<QWidget*>()) {
        const bool field = qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
                           qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
                           qobject_cast<const QPlainTextEdit*>(w) ||
                           qobject_cast<const QAbstractItemView*>(w);
        if (field && w->isVisible())
            fields << QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).adjusted(-2, -2, 2, 2);
    }
    return fields;
}

bool coversAny(const QRect& place, const QList<QRect>& fields)
{
    return std::any_of(fields.cbegin(), fields.cend(), [&](const QRect& f) { return f.intersects(place); });
}

// Where the notice's frame (of `size`, its window manager's frame
// included) stands: beside the window that waits where the screen has
// room (below it, above it, to its right, to its left), else over it where
// it covers none of its fields, nearest its foot; it never hides what the
// operator typed.
QPoint placeFor(const QSize& size, const QWidget* owner, const QRect& screen)
{
    const QRect o = owner->frameGeometry();
    const QList<QPoint> beside = {
        {o.center().x() - size.width() / 2, o.bottom() + 1 + Gap},
        {o.center().x() - size.width() / 2, o.top() - Gap - size.height()},
        {o.right() + 1 + Gap, o.center().y() - size.height() / 2},
        {o.left() - Gap - size.width(), o.center().y() - size.height() / 2},
    };
    for (QPoint p : beside) {
        // Slid along the window's side to stay on the screen.
        p.setX(std::clamp(p.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())));
        p.setY(std::clamp(p.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height())));
        const QRect place(p, size);
        if (screen.contains(place) && !place.intersects(o))
            return p;
    }
    const QList<QRect> fields = fieldsOf(owner);
    const QPoint foot(o.center().x() - size.width() / 2, o.bottom() - size.height());
    std::optional<QPoint> best;
    for (int y = screen.top(); y + size.height() <= screen.bottom() + 1; y += Step) {
        for (int x = screen.left(); x + size.width() <= screen.right() + 1; x += Step) {
            const QPoint p(x, y);
            if (coversAny(QRect(p, size), fields))
                continue;
            if (!best || (p - foot).manhattanLength() < (*best - foot).manhattanLength())
                best = p;
        }
    }
    return best.value_or(foot);
}

// Places the notice clear of the fields of the window that waits.
void placeBeside(QWidget* notice, const QWidget* owner)
{
    notice->adjustSize();
    QRect screen;
    if (const QScreen* s = owner ? owner->screen() : QGuiApplication::primaryScreen())
        screen = s->availableGeometry();
    if (!owner) {
        if (screen.isValid())
            notice->move(screen.center() - notice->rect().center());
        return;
    }
    // The window manager frames the notice as it framed the owner.
    const QRect inner = owner->geometry();
    const QRect outer = owner->frameGeometry();
    const QSize frame(outer.width() - inner.width(), outer.height() - inner.height());
    notice->move(placeFor(notice->size() + frame, owner, screen.isValid() ? screen : outer));
}

// The small window saying what runs: a tool window framed and titled by
// the window manager, with the program's name, so that the operator can
// drag it aside, and with no button (minimise, maximise, close) it would
// not answer; exactly as large as its text needs. It answers no close
// (Alt+F4 of a window manager): it goes when the work ends.
class Notice : public QFrame {
public:
    Notice(const QString& what, QWidget* owner)
        : QFrame(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setAttribute(Qt::WA_DeleteOnClose, false);
        setWindowTitle(QApplication::applicationName());
        auto* text = new QLabel(what, this);
        text->setAlignment(Qt::AlignCenter);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 18, 24, 18);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addWidget(text);
    }

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// The notice's X window, made now when it has none yet, and made alone:
// QWidget::winId() would otherwise make each widget of the window that
// waits (the notice's parent) a window of the window system's own too,
// which that window's drawing during a wait (paintWhileWaiting) never
// reaches: its fields would keep whatever was laid over them until the
// wait ends.
xcb_window_t windowOf(QWidget* notice)
{
    const bool before = QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    const WId id = notice->winId();
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, before);
    return xcb_window_t(id);
}

// Asks an X window manager for a frame it may move by and nothing else: a
// window that asks for no button still gets minimise, maximise and close
// from a manager told nothing of what it may do with the window (Qt tells
// the functions only with a button), and the notice would answer none. (A
// manager that keeps its buttons whatever the window asks, as Openbox
// does, gets a close the notice refuses.)
void onlyMoved(QWidget* notice)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    static const QByteArray name("_MOTIF_WM_HINTS");
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return;
    // Flags (functions, decorations), functions (move), decorations
    // (border, title), input mode, status.
    const uint32_t hints[5] = {1 | 2, 4, 2 | 8, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, windowOf(notice), atom->atom, atom->atom, 32, 5, hints);
    xcb_flush(c);
    std::free(atom);
}

QWidget* makeNotice(const QString& what, QWidget* owner)
{
    if (owner)
        owner = owner->window();
    auto* notice = new Notice(what, owner);
    placeBeside(notice, owner);
    return notice;
}

// Shows the notice and draws it at once, running nothing of the program
// meanwhile (no event is handled: keys and clicks wait for the end of the
// work). It takes the keyboard: a key pressed meanwhile is the notice's,
// and goes with it, never reaching the window beneath once the work ends.
void showNow(QWidget* notice)
{
    // Told before the window manager takes the window, and again once Qt
    // has set the window's own hints as it shows it.
    onlyMoved(notice);
    notice->show();
    onlyMoved(notice);
    notice->activateWindow();
    paintWhileWaiting();
}

// Draws the window `w` on the screen again, painted anew into its backing
// store first: the handler under way may have changed what the window
// shows since Qt last painted it (a button let go, a text set), and a
// window shown during the wait was never painted by Qt. Only the window's
// own painting runs. (What a window laid over it left on the screen goes
// with the store's copy alone; each widget of the window is drawn through
// it, none being a window of the window system's own: windowOf().)
void drawAgain(QWidget* w)
{
    QBackingStore* store = w->backingStore();
    const QWindow* window = w->windowHandle();
    if (!store || !window)
        return;
    const QRegion all(w->rect());
    store->resize(w->size());
    store->beginPaint(all);
    w->render(store->paintDevice(), QPoint(), all, QWidget::DrawWindowBackground | QWidget::DrawChildren);
    store->endPaint();
    store->flush(all);
}

// The atoms of the window manager's ping.
struct PingAtoms {
    xcb_connection_t* connection = nullptr;
    xcb_atom_t protocols = XCB_ATOM_NONE;
    xcb_atom_t ping = XCB_ATOM_NONE;
};

xcb_atom_t atomNamed(xcb_connection_t* c, const QByteArray& name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Answers `event` when it is the window manager's ping (_NET_WM_PING), as
// the window system's library answers it: sent back to the root window.
bool answerIfPing(xcb_generic_event_t* event, void* data)
{
    const auto* atoms = static_cast<const PingAtoms*>(data);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (message->format != 32 || message->type != atoms->protocols || message->data.data32[0] != atoms->ping)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(atoms->connection)).data->root;
    if (message->window == root)
        return false;
    xcb_client_message_event_t reply = *message;
    reply.response_type = XCB_CLIENT_MESSAGE;
    reply.window = root;
    xcb_send_event(atoms->connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&reply));
    return false; // every ping is looked at
}

// Answers the window manager's pings that reached the program since it
// last looked: a window manager takes a program that does not answer for
// hung, and offers to end it, in the middle of a save. Qt reads the X
// connection on a thread of its own but handles what it read only when
// the program goes back to its event loop, which a wait does not: the
// pings are read in Qt's queue, where they stay (Qt answers them again
// once the wait ends, which a window manager ignores), and nothing else
// of it is handled: no input, no close.
void answerPings()
{
    if (!QX11Info::isPlatformX11())
        return;
    static const PingAtoms atoms = [] {
        PingAtoms a;
        a.connection = QX11Info::connection();
        if (a.connection) {
            a.protocols = atomNamed(a.connection, "WM_PROTOCOLS");
            a.ping = atomNamed(a.connection, "_NET_WM_PING");
        }
        return a;
    }();
    static const qint32 peeker = QX11Info::generatePeekerId();
    if (!atoms.connection || atoms.ping == XCB_ATOM_NONE)
        return;
    QX11Info::peekEventQueue(answerIfPing, const_cast<PingAtoms*>(&atoms), QX11Info::PeekFromCachedIndex,
                             peeker);
    xcb_flush(atoms.connection);
}

} // namespace

void paintWhileWaiting()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!withWidgets() || QThread::currentThread() != app->thread())
        return;
    answerPings();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !w->isMinimized())
            drawAgain(w);
    }
}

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
