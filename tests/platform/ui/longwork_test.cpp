// The small window a long work shows over the window that runs it: the
// server wait's ("Esperando al servidor de datos…", shown through the data
// layer's wait hook) and a processing notice. On a real X screen (xvfb-run):
// a tool window the window manager neither frames nor titles, with its own
// title whole, exactly as large as its title and text, centred over the
// window that waits, holding the keyboard and answering no close, Esc or
// Alt+F4.

#include "teclasx.h"

#include "platform/db/serverwait.h"
#include "platform/ui/longwork.h"
#include "platform/ui/serverwaitwindow.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <optional>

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

TEST_P(NoticeTest, IsAToolWindowWithItsOwnTitleSizedToItsTextOverTheWindowThatWaits)
{
    QWidget* notice = shows();
    ASSERT_NE(notice, nullptr);
    // Shown and on the screen at once, the pointer the wait cursor.
    EXPECT_TRUE(notice->isVisible());
    ASSERT_NE(notice->windowHandle(), nullptr);
    EXPECT_TRUE(notice->windowHandle()->isExposed());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // A tool window the window manager draws no frame, title or button
    // for, and one that asks for no button either.
    EXPECT_EQ(notice->windowType(), Qt::Tool);
    EXPECT_TRUE(notice->windowFlags().testFlag(Qt::FramelessWindowHint));
    for (const Qt::WindowType button : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                        Qt::WindowCloseButtonHint, Qt::WindowSystemMenuHint})
        EXPECT_FALSE(notice->windowFlags().testFlag(button)) << button;
    EXPECT_EQ(notice->parentWidget(), owner_.data());

    // Its own title, the program's name, never the owner's; drawn whole in
    // a strip across its top.
    EXPECT_EQ(notice->windowTitle().toStdString(), ProgramName.toStdString());
    const QRect inside = notice->contentsRect();
    const QLabel* title = labelShowing(*notice, ProgramName);
    ASSERT_NE(title, nullptr);
    EXPECT_GE(title->width(), title->sizeHint().width());
    EXPECT_EQ(title->geometry().left(), inside.left());
    EXPECT_EQ(title->geometry().right(), inside.right());
    EXPECT_EQ(title->geometry().top(), inside.top());

    // The text as it is, as tall as its line, with as much room on either
    // side and above as below: no strip the text leaves empty.
    const QLabel* text = labelShowing(*notice, GetParam().text);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->height(), text->sizeHint().height());
    EXPECT_GE(text->width(), text->sizeHint().width());
    const QRect t = text->geometry();
    EXPECT_EQ(t.left() - inside.left(), inside.right() - t.right());
    EXPECT_EQ(t.top() - (title->geometry().bottom() + 1), inside.bottom() - t.bottom());
    EXPECT_GT(t.left() - inside.left(), 0);
    // The window exactly as large as that, and of a fixed size: no room
    // beyond it, and nothing for a window manager to resize.
    EXPECT_EQ(notice->size(), notice->sizeHint());
    EXPECT_EQ(notice->minimumSize(), notice->maximumSize());

    // Centred over the window that waits.
    const QPoint off = notice->frameGeometry().center() - owner_->frameGeometry().center();
    EXPECT_LE(off.manhattanLength(), 2) << off.x() << "," << off.y();

    // It holds the keyboard: a key pressed while it shows is its own.
    EXPECT_TRUE(QTest::qWaitForWindowActive(notice, NoDeadline));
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

INSTANTIATE_TEST_SUITE_P(
    Notices, NoticeTest,
    ::testing::Values(Case{"ServerWait", true, QString::fromUtf8(platform::ui::ServerWaitText)},
                      Case{"Processing", false, Processing}),
    [](const ::testing::TestParamInfo<Case>& caso) { return std::string(caso.param.name); });
