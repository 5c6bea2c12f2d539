#pragma once
// Keys as an operator's keyboard sends them: real X key events (xdotool,
// through the XTest extension) to the window that has the focus, on the X
// screen the test runs on (tests/support/pantalla-propia), so that what the
// program sees of a key (a Ctrl+letter as a control character too) is what
// a keyboard gives.
// A test that cannot send them fails: it never passes without its keys.
//
// The X screen must run without auto-repeat (Xvfb -r): on a loaded machine
// the server may read a key's release long after its press, and a key
// held that long would otherwise come again as a new one.

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <limits>
#include <gtest/gtest.h>

namespace testsupport {

// Counts the keys that come back up anywhere in the program: a key other
// than a modifier on its own, each time it is let go (never a repeat).
// Each one is counted once, as it reaches its window, whichever box then
// takes it: a key that went to another box than the test's still ends the
// wait, and the test's check on the box fails instead of waiting for good.
class TeclasSoltadas : public QObject {
public:
    TeclasSoltadas() { QCoreApplication::instance()->installEventFilter(this); }
    ~TeclasSoltadas() override { QCoreApplication::instance()->removeEventFilter(this); }
    int cuenta() const { return cuenta_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto->isWindowType() && evento->type() == QEvent::KeyRelease) {
            const auto* tecla = static_cast<QKeyEvent*>(evento);
            if (!tecla->isAutoRepeat() && !esModificador(tecla->key()))
                ++cuenta_;
        }
        return false;
    }

private:
    static bool esModificador(int tecla)
    {
        return tecla == Qt::Key_Shift || tecla == Qt::Key_Control || tecla == Qt::Key_Alt ||
               tecla == Qt::Key_Meta || tecla == Qt::Key_AltGr;
    }

    int cuenta_ = 0;
};

// The keys `argumentos` names: one per character of "type TEXT", one per
// combination of "key COMBO..." (a modifier and its key are one).
inline int teclasNombradas(const QStringList& argumentos)
{
    if (argumentos.value(0) == QStringLiteral("type"))
        return static_cast<int>(argumentos.mid(1).join(QString()).size());
    if (argumentos.value(0) == QStringLiteral("key"))
        return static_cast<int>(argumentos.size() - 1);
    return -1;
}

// Runs xdotool with `argumentos` to its end; what it prints goes to
// `salida` when asked for. Nothing xdotool does waits on the program, so
// the program's events wait meanwhile: run beside it, they could see the
// process end, after which QProcess::waitForFinished answers false for
// good and a loop on it would never end.
inline void xdotool(const QStringList& argumentos, QByteArray* salida = nullptr)
{
    QProcess proceso;
    proceso.start(QStringLiteral("xdotool"), argumentos);
    ASSERT_TRUE(proceso.waitForStarted()) << "xdotool cannot run: " << proceso.errorString().toStdString();
    ASSERT_TRUE(proceso.waitForFinished(-1)) << "xdotool did not end";
    ASSERT_EQ(proceso.exitStatus(), QProcess::NormalExit) << "xdotool ended abnormally";
    ASSERT_EQ(proceso.exitCode(), 0) << proceso.readAllStandardError().toStdString();
    if (salida)
        *salida = proceso.readAllStandardOutput();
}

// Gives `ventana` the X focus and returns once the X server names it as
// the window with the focus. xdotool asks for it as of the server's
// current time, which the server never refuses, and asks again until the
// server has it.
inline void daFocoX(QWidget* ventana)
{
    const QString id = QString::number(ventana->winId());
    for (;;) {
        QByteArray enfocada;
        ASSERT_NO_FATAL_FAILURE(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id,
                                         QStringLiteral("getwindowfocus"), QStringLiteral("-f")},
                                        &enfocada));
        if (enfocada.trimmed() == id.toLatin1())
            return;
    }
}

// Sends `argumentos` to xdotool ("key ctrl+a", "type 2,5") with the focus
// on `caja`, then runs the program's events until every key sent has come
// back up and the program has done what they left it to do.
// What the keys did is the caller's to check: a key that did something
// else fails there, it never makes the test wait.
//
// The keys go out only once the X server has given the box's window the
// focus. The program's own word is not enough: a window opened modal over
// another counts as active in the program as soon as the other has the
// focus, before the X server has even shown it, and keys sent then go to
// the window beneath, which the modal one blocks: they would be lost.
inline void teclasX(QWidget* caja, const QStringList& argumentos)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "not on an X screen";
    const int teclas = teclasNombradas(argumentos);
    ASSERT_GT(teclas, 0) << "xdotool arguments name no key: "
                         << argumentos.join(QLatin1Char(' ')).toStdString();
    QWidget* ventana = caja->window();
    // No deadline (Qt's own is five seconds): the X server and the program
    // take what the machine's load makes them take; a wait for good is ended
    // by the time limit of the test's CTest entry.
    constexpr int SinPlazo = std::numeric_limits<int>::max();
    // Only a window on the screen can take the X focus.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana, SinPlazo)) << "the window never showed";
    ASSERT_NO_FATAL_FAILURE(daFocoX(ventana));
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana, SinPlazo)) << "the window never became active";
    caja->setFocus();
    TeclasSoltadas soltadas;
    ASSERT_NO_FATAL_FAILURE(xdotool(argumentos));
    ASSERT_TRUE(QTest::qWaitFor([&] { return soltadas.cuenta() >= teclas; }, SinPlazo))
        << "the keys never reached the program";
    // What the keys left the program to do next (a refusal it tells once
    // the box is done with the key) is done before the caller looks.
    QCoreApplication::sendPostedEvents();
}

} // namespace testsupport
