#pragma once
// Every registered window of the program over the demo data, opened one at
// a time in front of the main menu, as an operator with every permission
// opens them: the fixture, and the walk the suites over every window share.

#include "app/registerallwindows.h"
#include "core/form1.h"
#include "core/sesion.h"
#include "platform/ui/window.h"
#include "platform/ui/windowregistry.h"
#include "recorridomenu.h"
#include "serverscripts.h"
#include "sessiontest.h"
#include "ventanasprueba.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace ventanasdemo {

class VentanasDemoTest : public testsupport::SessionTest {
protected:
    void siembra(testsupport::TestDatabase& db) override
    {
        QString salida;
        ASSERT_EQ(serverscripts::loadDemo(db.name(), &salida), 0) << salida.toStdString();
    }

    void SetUp() override
    {
        ASSERT_TRUE(carpeta_.isValid());
        qputenv("DUROZ_HOME", carpeta_.path().toUtf8());
        SessionTest::SetUp();
        if (HasFatalFailure())
            return;
        ventanasprueba::limpiaVentanas();
        app::registerAllWindows(platform::ui::windowRegistry());
        core::sesion().permisoactual = recorridomenu::todosLosPermisos();
    }

    void TearDown() override
    {
        ventanasprueba::limpiaVentanas();
        SessionTest::TearDown();
        qunsetenv("DUROZ_HOME");
    }

    // Whatever the window left open besides the menu (a window it opened).
    static void cierraOtras(QWidget* menu)
    {
        QList<QPointer<QWidget>> abiertas;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != menu && w->isVisible())
                abiertas.append(w);
        }
        for (const QPointer<QWidget>& w : std::as_const(abiertas)) {
            if (w)
                w->close();
            if (w)
                w->hide();
        }
        platform::ui::doEvents();
    }

    // Opens every registered window but the menu, one at a time in front of
    // the menu, and runs `revisa` on each one that shows; each is closed
    // after, with whatever it opened. Answers how many showed.
    int recorre(const std::function<void(const QString&, platform::ui::Window*, QWidget* menu)>& revisa)
    {
        auto* menu = platform::ui::windowRegistry().get<core::Form1>(QStringLiteral("Form1"));
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return 0;
        menu->showModeless();
        platform::ui::doEvents();
        int abiertas = 0;
        for (const QString& nombre : platform::ui::windowRegistry().names()) {
            if (nombre.compare(QStringLiteral("Form1"), Qt::CaseInsensitive) == 0)
                continue;
            SCOPED_TRACE(nombre.toStdString());
            menu->showModeless(); // the menu in front opens each
            platform::ui::Window* ventana = platform::ui::windowRegistry().get(nombre);
            if (!ventana)
                continue; // closed itself at its load
            ventana->showModeless();
            platform::ui::doEvents();
            if (ventana->isVisible()) {
                revisa(nombre, ventana, menu);
                ++abiertas;
            }
            if (platform::ui::Window* sigue = platform::ui::windowRegistry().find(nombre))
                sigue->close();
            platform::ui::doEvents();
            cierraOtras(menu);
        }
        return abiertas;
    }

    QTemporaryDir carpeta_;
};

} // namespace ventanasdemo
