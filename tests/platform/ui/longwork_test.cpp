// The small window a long work shows beside the window that runs it: the
// server wait's ("Esperando al servidor de datos…", shown through the data
// layer's wait hook) and a processing notice. On a real X screen of its own:
// a tool window a window manager frames and titles (it can be dragged) and
// gives no button, exactly as large as its text, beside the window that
// waits or over it where it covers none of its fields, holding the
// keyboard and answering no close, Esc or Alt+F4. While the program waits
// its windows are drawn again and nothing else of it runs.

#include "otroclientex.h"
#include "teclasx.h"

#include "platform/db/serverwait.h"
#include "platform/ui/longwork.h"
#include "platform/ui/serverwaitwindow.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <ostream>
#include <poll.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

const QString ProgramName = QStringLiteral("Quorvelin Duroz");
const QString OwnerTitle = QStringLiteral("Bienvenido a Quorvelin On Line Back Office");
const QString Processing = QStringLiteral("Espere por Favor, Procesando...");

// No deadline: the X server takes what the machine's load makes it take; a
// wait for good ends with the test's time limit.
constexpr int NoDeadline = std::numeric_limits<int>::max();

struct Case {
    const char* name;
    // The server wait (the data layer retries); otherwise a processing.
    bool serverWait;
    QString text;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class NoticeTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        QApplication::setApplicationName(ProgramName);
        platform::ui::installServerWaitWindow();
        // The window that runs the work: a box Esc would close, with a text
        // box a typed key would fill.
        owner_ = new QDialog;
        owner_->setWindowTitle(OwnerTitle);
        (new QVBoxLayout(owner_))->addWidget(box_ = new QLineEdit);
        owner_->resize(700, 450);
        owner_->show();
        owner_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(owner_, NoDeadline));
    }

    void TearDown() override
    {
        ends();
        delete owner_.data();
    }

    // Begins the work; its notice.
    QWidget* shows()
    {
        if (GetParam().serverWait) {
            serverWait_.emplace();
            serverWait_->retrying();
            return platform::ui::serverWaitWindow();
        }
        work_.emplace(GetParam().text, box_);
        return work_->notice();
    }

    void ends()
    {
        serverWait_.reset();
        work_.reset();
    }

    QPointer<QDialog> owner_;
    QLineEdit* box_ = nullptr;
    std::optional<platform::db::detail::ServerWaitScope> serverWait_;
    std::optional<platform::ui::LongWork> work_;
};

QLabel* labelShowing(const QWidget& notice, const QString& text)
{
    for (QLabel* label : notice.findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}

} // namespace

// The colour of the screen at `p` (screen coordinates), as the X server
// holds it.
QColor enPantalla(const QPoint& p)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, p.x(), p.y(), 1, 1).toImage().pixelColor(0, 0);
}

// Waits `ms` as the data layer waits on the server (its paint hook called
// meanwhile), on a pipe nothing is written to.
void esperaComoLaCapaDeDatos(int ms)
{
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    pollfd fd{tubo[0], POLLIN, 0};
    EXPECT_EQ(platform::db::detail::pollPainting(&fd, 1, ms), 0);
    ::close(tubo[0]);
    ::close(tubo[1]);
}

// Another program's window, of one colour, shown over `area` (screen
// coordinates) and taken away again, as a window dragged across: what it
// covered is left for its owner to draw again.
void pasaPorEncima(const QRect& area)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(c), 0);
    const xcb_screen_t* pantalla = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t valores[] = {0xff00ff, 1}; // magenta; no window manager's
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, pantalla->root, int16_t(area.x()), int16_t(area.y()),
                      uint16_t(area.width()), uint16_t(area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      pantalla->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, valores);
    const auto idaYVuelta = [c] { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); };
    xcb_map_window(c, w);
    idaYVuelta();
    xcb_unmap_window(c, w);
    xcb_destroy_window(c, w);
    idaYVuelta();
    xcb_disconnect(c);
}

TEST_P(NoticeTest, IsAToolWindowTheWindowManagerFramesBesideTheWindowThatWaits)
{
    QWidget* notice = shows();
    ASSERT_NE(notice, nullptr);
    // Shown and drawn on the screen at once, without the program handling
    // any event, the pointer the wait cursor.
    EXPECT_TRUE(notice->isVisible());
    const QImage dibujado = notice->grab().toImage();
    const QRect dondeEsta(notice->mapToGlobal(QPoint()), notice->size());
    const QImage enLaPantalla = QGuiApplication::primaryScreen()
                                    ->grabWindow(0, dondeEsta.x(), dondeEsta.y(), dondeEsta.width(),
                                                 dondeEsta.height())
                                    .toImage();
    EXPECT_EQ(enLaPantalla.convertToFormat(QImage::Format_RGB32),
              dibujado.convertToFormat(QImage::Format_RGB32));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // A tool window the window manager frames and titles, so that the
    // operator may drag it aside, and that asks for no button.
    EXPECT_EQ(notice->windowType(), Qt::Tool);
    EXPECT_FALSE(notice->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(notice->windowFlags().testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(notice->windowFlags().testFlag(Qt::WindowTitleHint));
    for (const Qt::WindowType button : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                        Qt::WindowCloseButtonHint, Qt::WindowSystemMenuHint})
        EXPECT_FALSE(notice->windowFlags().testFlag(button)) << button;
    EXPECT_EQ(notice->parentWidget(), owner_.data());
    // Its own title, the program's name, never the owner's.
    EXPECT_EQ(notice->windowTitle().toStdString(), ProgramName.toStdString());

    // The text as it is, with as much room on either side and above as
    // below.
    const QRect inside = notice->contentsRect();
    const QLabel* text = labelShowing(*notice, GetParam().text);
    ASSERT_NE(text, nullptr);
    EXPECT_GE(text->width(), text->sizeHint().width());
    const QRect t = text->geometry();
    EXPECT_EQ(t.left() - inside.left(), inside.right() - t.right());
    EXPECT_EQ(t.top() - inside.top(), inside.bottom() - t.bottom());
    EXPECT_GT(t.left() - inside.left(), 0);
    // The window exactly as large as that, and of a fixed size: no room
    // beyond it, and nothing for a window manager to resize.
    EXPECT_EQ(notice->size(), notice->sizeHint());
    EXPECT_EQ(notice->minimumSize(), notice->maximumSize());

    // Beside the window that waits, where the screen has room: it hides
    // none of it.
    EXPECT_FALSE(notice->frameGeometry().intersects(owner_->frameGeometry()));
    EXPECT_TRUE(notice->screen()->availableGeometry().contains(notice->frameGeometry()));

    // It holds the keyboard: a key pressed while it shows is its own.
    EXPECT_TRUE(QTest::qWaitForWindowActive(notice, NoDeadline));
}

// A window that waits fills the screen, its fields all about it (as a
// large editor on a small screen): the notice stands over it where it
// covers none of its fields, whether they lie at its head (the room left
// at its foot) or at its foot, where the notice stands when it can.
TEST_P(NoticeTest, OverAWindowThatFillsTheScreenItCoversNoField)
{
    const QRect pantalla = QGuiApplication::primaryScreen()->availableGeometry();
    for (const bool alPie : {false, true}) {
        SCOPED_TRACE(alPie ? "fields at its foot" : "fields at its head");
        ends();
        auto* cajas = new QGridLayout;
        const int primera = alPie ? 1 : 0;
        for (int fila = 0; fila < 6; ++fila)
            for (int columna = 0; columna < 3; ++columna)
                cajas->addWidget(fila + columna == 0 ? box_ : new QLineEdit, primera + fila * 2, columna);
        auto* texto = new QTextEdit;
        cajas->addWidget(texto, primera + 12, 0, 1, 3);
        cajas->setRowStretch(alPie ? 0 : 13, 1);
        for (QWidget* viejo : owner_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (viejo != box_)
                delete viejo;
        delete owner_->layout();
        owner_->setLayout(cajas);
        owner_->setGeometry(pantalla);
        cajas->activate();
        QCoreApplication::processEvents();
        QWidget* notice = shows();
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(pantalla.contains(notice->frameGeometry()));
        for (const QWidget* campo : owner_->findChildren<QWidget*>()) {
            if (qobject_cast<const QLineEdit*>(campo) || qobject_cast<const QTextEdit*>(campo)) {
                EXPECT_FALSE(
                    notice->frameGeometry().intersects(QRect(campo->mapToGlobal(QPoint()), campo->size())))
                    << campo->metaObject()->className();
            }
        }
    }
}

// While the program waits nothing else of it runs: a timer due and a call
// posted before the wait run after it, never during it; they are kept.
TEST_P(NoticeTest, NothingElseOfTheProgramRunsWhileItWaitsAndAllRunsAfter)
{
    bool temporizador = false;
    bool llamada = false;
    QTimer::singleShot(0, [&] { temporizador = true; });
    QMetaObject::invokeMethod(
        qApp, [&] { llamada = true; }, Qt::QueuedConnection);
    ASSERT_NE(shows(), nullptr);
    if (serverWait_)
        serverWait_->retrying(); // another try
    esperaComoLaCapaDeDatos(300);
    EXPECT_FALSE(temporizador);
    EXPECT_FALSE(llamada);
    ends();
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(temporizador);
    EXPECT_TRUE(llamada);
}

// Another program's window dragged across the window that waits, during
// the wait: what it uncovered is drawn again as it was, before the wait
// ends.
TEST_P(NoticeTest, AWindowUncoveredWhileTheProgramWaitsIsDrawnAgain)
{
    const QColor verde(0, 160, 0);
    QWidget propia;
    propia.setWindowTitle(OwnerTitle);
    QPalette colores = propia.palette();
    colores.setColor(QPalette::Window, verde);
    propia.setPalette(colores);
    propia.setAutoFillBackground(true);
    propia.setGeometry(40, 40, 400, 300);
    propia.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&propia, NoDeadline));
    const QPoint dentro = propia.mapToGlobal(QPoint(200, 150));
    ASSERT_TRUE(QTest::qWaitFor([&] { return enPantalla(dentro) == verde; }, NoDeadline));

    ASSERT_NE(shows(), nullptr);
    ASSERT_NO_FATAL_FAILURE(pasaPorEncima(QRect(dentro - QPoint(50, 50), QSize(100, 100))));
    // The program has not drawn it yet: what is there is not its own.
    EXPECT_NE(enPantalla(dentro), verde);
    esperaComoLaCapaDeDatos(300);
    EXPECT_EQ(enPantalla(dentro), verde);
    ends();
}

// The window manager's ping (_NET_WM_PING), sent by another client to the
// window that waits, is answered while the program waits as the data layer
// does: the wait ends only once the answer came (a program that answers
// only after its wait never ends it; the test's time limit does).
TEST_P(NoticeTest, TheWindowManagersPingIsAnsweredWhileTheProgramWaits)
{
    ASSERT_NE(shows(), nullptr);
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    const uint32_t ventana = uint32_t(owner_->winId());
    std::atomic<bool> basta = false;
    bool contestado = false;
    std::thread otro([&] {
        testsupport::OtroClienteX x;
        contestado = x.ping(ventana, 7, basta);
        EXPECT_EQ(::write(tubo[1], "x", 1), 1);
    });
    pollfd fd{tubo[0], POLLIN, 0};
    EXPECT_EQ(platform::db::detail::pollPainting(&fd, 1, -1), 1);
    basta = true;
    otro.join();
    EXPECT_TRUE(contestado);
    ::close(tubo[0]);
    ::close(tubo[1]);
}

TEST_P(NoticeTest, AnswersNoCloseEscOrAltF4AndGoesWhenTheWorkEnds)
{
    const QPointer<QWidget> notice = shows();
    ASSERT_FALSE(notice.isNull());
    // What a window manager's close asks of the window.
    EXPECT_FALSE(notice->windowHandle()->close());
    EXPECT_TRUE(notice->isVisible());
    // Real keys, handled as they come (as when a box of the program runs
    // its loop meanwhile): neither closes the notice nor reaches the window
    // beneath.
    ASSERT_NO_FATAL_FAILURE(testsupport::teclasX(
        notice, {QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("alt+F4")}));
    ASSERT_FALSE(notice.isNull());
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(owner_->isVisible());
    EXPECT_EQ(box_->text(), QString());

    ends();
    EXPECT_TRUE(notice.isNull());
    EXPECT_EQ(platform::ui::serverWaitWindow(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(owner_->isVisible());
}

// A wait that follows another at once (the outcome check's opening, then
// the reconnection's) stands over the same window, though the first
// notice had the keyboard and no window may be active yet when the second
// shows: never hidden behind the window that waits.
TEST_P(NoticeTest, AWaitRightAfterAnotherStandsOverTheSameWindow)
{
    const QPointer<QWidget> first = shows();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->parentWidget(), owner_.data());
    ends();
    EXPECT_TRUE(first.isNull());
    const QPointer<QWidget> second = shows();
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(second->parentWidget(), owner_.data());
    EXPECT_TRUE(second->isVisible());
}

// A long work left by an exception gives the pointer back and its notice
// goes, as when it ends.
TEST(LongWorkTest, AWorkLeftByAnExceptionGivesThePointerBack)
{
    for (const bool conAviso : {false, true}) {
        SCOPED_TRACE(conAviso ? "with a notice" : "the pointer alone");
        QPointer<QWidget> aviso;
        try {
            // One work inside another, as a handler's inside the server's wait.
            const platform::ui::LongWork fuera;
            std::optional<platform::ui::LongWork> trabajo;
            if (conAviso)
                trabajo.emplace(Processing, nullptr);
            else
                trabajo.emplace();
            aviso = trabajo->notice();
            ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
            throw std::runtime_error("falla");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(aviso.isNull());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Notices, NoticeTest,
    ::testing::Values(Case{"ServerWait", true, QString::fromUtf8(platform::ui::ServerWaitText)},
                      Case{"Processing", false, Processing}),
    [](const ::testing::TestParamInfo<Case>& caso) { return std::string(caso.param.name); });
