#pragma once
// Helpers of the login and main-menu window tests: stand-in windows that
// record which names were asked for, waiting for the event loop, and a
// clean slate of windows between tests.

#include "platform/ui/window.h"
#include "platform/ui/windowregistry.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace ventanasprueba {

// A window registered under a name, that notes every one made.
class Sonda : public platform::ui::Window {
public:
    explicit Sonda(const QString& nombre) { creadas().append(nombre); }
    static QStringList& creadas()
    {
        static QStringList lista;
        return lista;
    }
};

inline void registraSondas(platform::ui::WindowRegistry& registro, const QStringList& nombres)
{
    for (const QString& nombre : nombres)
        registro.add(nombre, [nombre] { return new Sonda(nombre); });
}

// Runs the event loop until `listo` holds (and then returns true). No clock: real work (a process,
// a download, a window's query) takes what the machine's load makes it
// take, and a deadline shorter than that would fail a sound run; a wait
// that never ends is ended by the time limit of the test's own CTest entry.
// The loop sleeps between its looks (a short timer), so the wait leaves
// the processors to the work it waits for. A wait for something that can
// no longer happen says so in `listo` (a process that ended first).
inline bool espera(const std::function<bool()>& listo)
{
    while (!listo()) {
        QEventLoop vuelta;
        QTimer::singleShot(10, &vuelta, &QEventLoop::quit);
        vuelta.exec();
    }
    return true;
}

// Runs `accion` on the window registered as `nombre` as soon as the event
// loop turns: on a modal window, once it shows. A modal window the action
// leaves open (a save it expected to close the window refused) would hold
// the test in its loop for good: once the loop has run what was queued by
// then, such a window is a failure of the test, and is hidden so that its
// loop ends and the test goes on to report it.
template <class T> void enModal(const QString& nombre, std::function<void(T*)> accion)
{
    QTimer::singleShot(0, [nombre, accion] {
        T* w = qobject_cast<T*>(platform::ui::windowRegistry().find(nombre));
        if (!w) {
            ADD_FAILURE() << "no window " << nombre.toStdString();
            return;
        }
        // Taken before: what `accion` sets off may delete the window.
        const QPointer<T> ventana(w);
        accion(w);
        if (!ventana || !ventana->isVisible() || !ventana->isModal())
            return;
        QTimer::singleShot(0, [ventana, nombre] {
            if (!ventana || !ventana->isVisible() || !ventana->isModal())
                return;
            ADD_FAILURE() << "the modal window " << nombre.toStdString() << " stayed open";
            ventana->hide();
        });
    });
}

// Destroys every window and forgets every registration.
inline void limpiaVentanas()
{
    platform::ui::windowRegistry().clear();
    QList<QPointer<QWidget>> restantes;
    for (QWidget* w : QApplication::topLevelWidgets())
        restantes.append(w);
    for (const QPointer<QWidget>& w : std::as_const(restantes))
        delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Sonda::creadas().clear();
}

} // namespace ventanasprueba
