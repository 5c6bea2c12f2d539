#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/textwidth.h"
#include "platform/ui/window.h"
#include "probewindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <utility>

using namespace platform::ui;

namespace {

class WindowTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        QList<QPointer<QWidget>> topLevels; // a window may take an owned one with it
        for (QWidget* widget : QApplication::topLevelWidgets())
            topLevels.append(widget);
        for (const QPointer<QWidget>& widget : std::as_const(topLevels))
            delete widget.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A window shown and active, as the operator finds it.
    static ProbeWindow* openWindow()
    {
        auto* window = new ProbeWindow;
        window->showModeless();
        doEvents();
        return window;
    }
};

TEST_F(WindowTest, KeyPreviewSeesEachKeyBeforeTheControlAndMaySwallowIt)
{
    ProbeWindow* window = openWindow();
    window->swallowedKeys = {Qt::Key_X, Qt::Key_F5, Qt::Key_Return};
    window->first->setFocus();

    struct Case {
        Qt::Key key;
        QString boxAfter;
    };
    const Case cases[] = {
        {Qt::Key_A, QStringLiteral("a")},  // let through: the box gets it
        {Qt::Key_X, QStringLiteral("a")},  // swallowed
        {Qt::Key_F5, QStringLiteral("a")}, // swallowed, whatever the control
        {Qt::Key_B, QStringLiteral("ab")}, {Qt::Key_Return, QStringLiteral("ab")},
    };
    for (const Case& c : cases) {
        QTest::keyClick(window->windowHandle(), c.key);
        EXPECT_EQ(window->first->text(), c.boxAfter) << "key " << c.key;
    }
    EXPECT_EQ(window->previewedKeys,
              QList<int>({Qt::Key_A, Qt::Key_X, Qt::Key_F5, Qt::Key_B, Qt::Key_Return}));
    // What the box held when the window saw each key: the window came first.
    EXPECT_EQ(window->firstBoxWhenPreviewed, QStringList({QString(), QStringLiteral("a"), QStringLiteral("a"),
                                                          QStringLiteral("a"), QStringLiteral("ab")}));
    EXPECT_TRUE(window->first->hasFocus());
}

TEST_F(WindowTest, ModalShowReturnsOnceTheWindowClosesAndBlocksTheOthersMeanwhile)
{
    ProbeWindow* owner = openWindow();
    auto* editor = new ProbeWindow;
    const QPointer<ProbeWindow> watched(editor);
    bool modalWhileOpen = false;
    bool ownerBlocked = true;
    QWindow* transientParent = nullptr;
    QTimer::singleShot(0, editor, [&] {
        modalWhileOpen = QApplication::activeModalWidget() == editor;
        transientParent = editor->windowHandle()->transientParent();
        QTest::keyClick(owner->windowHandle(), Qt::Key_A); // blocked: the owner gets nothing
        ownerBlocked = owner->previewedKeys.isEmpty() && owner->first->text().isEmpty();
        editor->close();
    });

    editor->showModal(owner);

    EXPECT_TRUE(modalWhileOpen);
    EXPECT_EQ(transientParent, owner->windowHandle());
    EXPECT_TRUE(ownerBlocked);
    EXPECT_EQ(editor->loads, 1);
    EXPECT_EQ(editor->activations, 1);
    EXPECT_TRUE(editor->isUnloaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

TEST_F(WindowTest, HidingAModalWindowEndsItsModalShowAndLeavesItLoaded)
{
    ProbeWindow* owner = openWindow();
    auto* editor = new ProbeWindow;
    QTimer::singleShot(0, editor, [editor] { editor->hide(); });

    editor->showModal(owner);

    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(editor->isUnloaded());
    EXPECT_EQ(editor->windowModality(), Qt::NonModal);
    // A later modeless showing is not modal.
    editor->showModeless();
    doEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(editor->loads, 1);
}

TEST_F(WindowTest, TheOwnerRunsItsActivationAgainWhenItsModalChildCloses)
{
    // The editor closes before or after the desktop has reported it active.
    for (const bool desktopCaughtUp : {false, true}) {
        SCOPED_TRACE(desktopCaughtUp ? "closed once active" : "closed at once");
        ProbeWindow* owner = openWindow();
        EXPECT_EQ(owner->activations, 1);
        auto* editor = new ProbeWindow;
        int ownerActivationsWhileModal = -1;
        int editorActivations = -1;
        QTimer::singleShot(0, editor, [&] {
            if (desktopCaughtUp)
                doEvents();
            ownerActivationsWhileModal = owner->activations;
            editorActivations = editor->activations;
            editor->close();
        });

        editor->showModal(owner);
        EXPECT_EQ(ownerActivationsWhileModal, 1);
        EXPECT_EQ(editorActivations, 1);
        EXPECT_EQ(owner->activations, 2); // before the opening handler goes on

        doEvents(); // the desktop's late reports run nothing again
        EXPECT_EQ(QApplication::activeWindow(), owner);
        EXPECT_EQ(owner->activations, 2);
        delete owner;
    }
}

TEST_F(WindowTest, NoActivationOnReturnFromAMessageBox)
{
    ProbeWindow* window = openWindow();
    EXPECT_EQ(window->activations, 1);
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });

    DialogMessageBoxes().show(QStringLiteral("Listo"), platform::msg::Information,
                              QStringLiteral("Atención!"));
    window->activateWindow(); // the desktop gives the focus back
    doEvents();

    EXPECT_EQ(QApplication::activeWindow(), window);
    EXPECT_EQ(window->activations, 1);
}

TEST_F(WindowTest, NoActivationOnReturnFromAWindowThatIsNotOneOfOurs)
{
    ProbeWindow* window = openWindow();
    auto* elsewhere = new QWidget; // stands for another application's window
    elsewhere->show();
    elsewhere->activateWindow();
    doEvents();
    ASSERT_EQ(QApplication::activeWindow(), elsewhere);

    window->activateWindow();
    doEvents();

    EXPECT_EQ(QApplication::activeWindow(), window);
    EXPECT_EQ(window->activations, 1);
}

TEST_F(WindowTest, ActivationRunsAgainAfterAnotherOfOurWindowsWasActive)
{
    auto* first = new ProbeWindow;
    auto* second = new ProbeWindow;
    first->showModeless();
    second->showModeless();
    EXPECT_EQ(first->activations, 1);
    EXPECT_EQ(second->activations, 1);
    doEvents(); // the desktop catching up with both showings runs nothing again
    EXPECT_EQ(QApplication::activeWindow(), second);
    EXPECT_EQ(first->activations, 1);
    EXPECT_EQ(second->activations, 1);

    first->showModeless();
    doEvents();
    EXPECT_EQ(first->activations, 2);

    // Hiding the active window hands the activation to the one behind it.
    first->hide();
    doEvents();
    EXPECT_EQ(QApplication::activeWindow(), second);
    EXPECT_EQ(second->activations, 2);
}

TEST_F(WindowTest, SendTabMovesTheFocusToTheNextControlOfTheActiveWindow)
{
    ProbeWindow* window = openWindow();
    window->second->setFocus();

    sendTab();

    EXPECT_TRUE(window->third->hasFocus());
    EXPECT_EQ(window->previewedKeys, QList<int>({Qt::Key_Tab}));
}

TEST_F(WindowTest, EnterSwallowedByThePreviewCanMoveOnWithATab)
{
    ProbeWindow* window = openWindow();
    window->swallowedKeys = {Qt::Key_Return};
    window->previewAction = [](QKeyEvent* event) {
        if (event->key() == Qt::Key_Return)
            sendTab();
    };
    window->first->setFocus();

    QTest::keyClick(window->windowHandle(), Qt::Key_Return);

    EXPECT_TRUE(window->second->hasFocus());
    EXPECT_EQ(window->previewedKeys, QList<int>({Qt::Key_Return, Qt::Key_Tab}));
}

// A window's title bar: close, minimise and maximise.
constexpr int BarButtons = 3;

// The frames a window may have: sized by the operator or fixed.
const Window::Frame Frames[] = {{}, {.fixedBorder = true, .maxButton = false}};

QPoint centreOf(const QWidget* window)
{
    return window->frameGeometry().center();
}

// The desktop cuts a title wider than its window ("Agrega... Cuenta"): a
// window opens at least as wide as its whole title, whatever its frame, and
// a title it takes once open widens it about its centre.
TEST_F(WindowTest, AWindowIsAtLeastAsWideAsItsWholeTitle)
{
    for (const Window::Frame& frame : Frames) {
        SCOPED_TRACE(frame.fixedBorder ? "fixed" : "sizable");
        auto* window = new ProbeWindow;
        window->setFrame(frame);
        window->setWindowTitle(QStringLiteral("Reporte de Movimientos Administrativos"));
        window->showModeless();
        doEvents();
        EXPECT_GE(window->width(), titleBarWidth(*window, window->windowTitle(), BarButtons));

        const QPoint centre = centreOf(window);
        window->setWindowTitle(QStringLiteral("Reporte de Consolidacion de saldos por Cuentas Bancarias"));
        doEvents();
        EXPECT_GE(window->width(), titleBarWidth(*window, window->windowTitle(), BarButtons));
        EXPECT_LE((centreOf(window) - centre).manhattanLength(), 1);
        if (frame.fixedBorder) {
            EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "still fixed";
        }
        window->close();
        doEvents();
    }
}

// A sizable window that asks for more than the screen has (the main menu
// asks for 820 pixels; a head office's screen may have 800) opens within
// the screen, frame included, so its right edge, its close button and its
// last button can be reached. It opens from another window (the main menu
// from the login window), whose frame tells the desktop's.
TEST_F(WindowTest, AWindowAskingForMoreThanTheScreenOpensWithinIt)
{
    openWindow();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    auto* window = new ProbeWindow;
    window->setWindowTitle(QStringLiteral("Menú"));
    window->resize(area.width() + 20, area.height() + 20);
    window->showModeless();
    doEvents();
    EXPECT_TRUE(area.contains(window->frameGeometry()))
        << window->frameGeometry().width() << "x" << window->frameGeometry().height() << " on "
        << area.width() << "x" << area.height();
}

// A list with columns `width` pixels wide in all, at 96 dots an inch.
platform::db::RecordSet wideList(int width)
{
    platform::db::RecordSet rs;
    for (int column = 0; column < 4; ++column)
        rs.appendField(QStringLiteral("c%1").arg(column), platform::db::DataType::VarChar, 10);
    rs.addNew();
    rs.setValue(0, QString(width / 8, QLatin1Char('x')));
    rs.update();
    rs.moveFirst();
    return rs;
}

// A window whose grid gets its list and columns at its first activation
// (after it was placed, as catalogues do) opens with room for every column,
// whatever its frame, centred over the window it was opened from.
TEST_F(WindowTest, AWindowOpensWithTheRoomItsFirstActivationFilledIn)
{
    ProbeWindow* opener = openWindow();
    for (const Window::Frame& frame : Frames) {
        SCOPED_TRACE(frame.fixedBorder ? "fixed" : "sizable");
        auto* window = new ProbeWindow;
        window->setFrame(frame);
        auto* grid = new DataGrid;
        window->layout()->addWidget(grid);
        window->activationAction = [grid](ProbeWindow&) {
            grid->setDataSource(wideList(700));
            for (int column = 0; column < 4; ++column)
                grid->setColumnWidth(column, 180);
        };
        window->showModeless();
        doEvents();
        EXPECT_GE(grid->viewport()->width(), grid->horizontalHeader()->length());
        EXPECT_LE((centreOf(window) - centreOf(opener)).manhattanLength(), 2);
        window->close();
        doEvents();
        opener->showModeless();
    }
}

// A box the window fills shows the start of its value, when the window
// fills it before it opens and afterwards; what the operator types keeps
// the cursor where the typing left it.
TEST_F(WindowTest, BoxesTheWindowFillsShowTheStartOfTheirValue)
{
    const QString value = QStringLiteral("Administrador del Sistema de la Banca");
    auto* window = new ProbeWindow;
    for (QLineEdit* box : {window->first, window->second})
        box->setFixedWidth(60);
    window->first->setText(value); // by its constructor
    window->loadAction = [&value](ProbeWindow& w) { w.second->setText(value); };
    window->showModeless();
    doEvents();
    EXPECT_EQ(window->first->cursorPosition(), 0);
    EXPECT_EQ(window->second->cursorPosition(), 0);

    window->third->setText(value); // once open
    EXPECT_EQ(window->third->cursorPosition(), 0);
    window->second->setText(value); // again, the same value
    EXPECT_EQ(window->second->cursorPosition(), 0);

    // The operator's typing and moving stay where the operator put them.
    window->third->setFocus();
    window->third->end(false);
    QTest::keyClicks(window->third, QStringLiteral("xyz"));
    EXPECT_EQ(window->third->text(), value + QStringLiteral("xyz"));
    EXPECT_EQ(window->third->cursorPosition(), value.size() + 3);
    QTest::keyClick(window->third, Qt::Key_Home);
    QTest::keyClick(window->third, Qt::Key_Right);
    EXPECT_EQ(window->third->cursorPosition(), 1);
    window->first->setFocus();
    window->third->setText(QStringLiteral("Gracias por su compra. Revise su ticket"));
    EXPECT_EQ(window->third->cursorPosition(), 0);

    // A selection the window makes stays, to be typed over.
    window->third->selectAll();
    EXPECT_EQ(window->third->selectedText(), window->third->text());
}

} // namespace
