#pragma once
// Keys as an operator's keyboard sends them: real X key events (xdotool,
// through the XTest extension) to the window that has the focus, on the X
// screen the test runs on (xvfb-run), so that what the program sees of a
// key (a Ctrl+letter as a control character too) is what a keyboard gives.
// A test that cannot send them fails: it never passes without its keys.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <functional>
#include <limits>
#include <gtest/gtest.h>

namespace testsupport {

// Sends `argumentos` to xdotool ("key ctrl+a", "type 2,5") with the focus
// on `caja`'s window, then runs the program's events until `listo` holds
// (the keys reached the box).
inline void teclasX(QWidget* caja, const QStringList& argumentos, const std::function<bool()>& listo)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "not on an X screen";
    QWidget* ventana = caja->window();
    ventana->activateWindow();
    // No deadline (Qt's own is five seconds): the X server and the program
    // take what the machine's load makes them take; a wait for good is ended
    // by the time limit of the test's CTest entry.
    constexpr int SinPlazo = std::numeric_limits<int>::max();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana, SinPlazo)) << "the window never became active";
    caja->setFocus();
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), argumentos);
    ASSERT_TRUE(xdotool.waitForStarted()) << "xdotool cannot run: " << xdotool.errorString().toStdString();
    while (!xdotool.waitForFinished(10))
        QCoreApplication::processEvents();
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
    ASSERT_TRUE(QTest::qWaitFor(listo, SinPlazo)) << "the keys never reached the box";
}

} // namespace testsupport
