// Opening and closing windows as an operator does, over the demo data: the
// line-up from the main menu twenty times, and every registered window
// several times each way it closes (its own "Regresar", the title bar's
// close box, Esc). An ordinary opening and closing shows no message.

#include "core/conexion.h"
#include "core/form1.h"
#include "lineup/form51.h"
#include "messagerecorder.h"
#include "testmain.h"
#include "platform/ui/application.h"
#include "ventanasdemo.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <optional>

namespace {

using platform::ui::Window;
using platform::ui::windowRegistry;

enum class Cierre { Boton, Aspa, Esc };

const char* nombre(Cierre como)
{
    switch (como) {
    case Cierre::Boton: return "its own button";
    case Cierre::Aspa: return "the title bar's close box";
    case Cierre::Esc: return "Esc";
    }
    return "";
}

// The window's own button that closes it, if it has one.
QPushButton* botonDeCierre(Window* ventana)
{
    for (QPushButton* boton : ventana->findChildren<QPushButton*>()) {
        const QString texto = boton->text().remove(QLatin1Char('&')).trimmed();
        if ((texto == QStringLiteral("Regresar") || texto == QStringLiteral("Salir")) &&
            boton->isVisibleTo(ventana) && boton->isEnabled())
            return boton;
    }
    return nullptr;
}

// Lets every pending event run, deferred deletions included, as the event
// loop does once the handler that closed a window returns.
void despacha()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Closes the window that way: false when it has no such way (no button of
// its own; Esc is not its key).
bool cierra(Window* ventana, Cierre como)
{
    const QPointer<Window> viva(ventana);
    // The headers of its grids still due for a layout, as a desktop often
    // leaves them: the closing lays them out.
    for (QHeaderView* encabezado : ventana->findChildren<QHeaderView*>()) {
        if (encabezado->model() && encabezado->count() > 0)
            encabezado->headerDataChanged(encabezado->orientation(), 0, encabezado->count() - 1);
    }
    switch (como) {
    case Cierre::Boton:
        if (QPushButton* boton = botonDeCierre(ventana)) {
            // Clicked as the mouse does: the focus moves to the button.
            QTest::mouseClick(boton, Qt::LeftButton);
            break;
        }
        return false;
    case Cierre::Aspa:
        // What the desktop does with a click on the close box.
        ventana->windowHandle()->close();
        break;
    case Cierre::Esc: QTest::keyClick(ventana->windowHandle(), Qt::Key_Escape); break;
    }
    despacha();
    return !viva || viva->isUnloaded() || !viva->isVisible();
}

class CierresTest : public ventanasdemo::VentanasDemoTest {};

} // namespace

// "16 .- Line Up" from the main menu, closed by "Regresar", the close box
// and Esc in turn, twenty times: no message at the closing, nor at the next
// opening, and the next window opens.
TEST_F(CierresTest, TheLineUpOpenedAndClosedTwentyTimesShowsNoMessage)
{
    auto* menu = windowRegistry().get<core::Form1>(QStringLiteral("Form1"));
    ASSERT_NE(menu, nullptr);
    menu->showModeless();
    despacha();
    const Cierre formas[] = {Cierre::Boton, Cierre::Aspa, Cierre::Esc};
    for (int vez = 0; vez < 20; ++vez) {
        const Cierre como = formas[vez % 3];
        SCOPED_TRACE(std::to_string(vez) + ": " + nombre(como));
        rec().clear();
        menu->boton(QStringLiteral("Command2"))->click();
        despacha();
        auto* lineup = qobject_cast<lineup::Form51*>(windowRegistry().find(QStringLiteral("Form51")));
        ASSERT_NE(lineup, nullptr);
        ASSERT_TRUE(lineup->isVisible());
        // The operator clicks a row before leaving.
        lineup::GrillaLineup* grilla = lineup->DataGrid1;
        QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {},
                          grilla->visualRect(grilla->model()->index(vez % 5, 1)).center());
        despacha();
        ASSERT_EQ(grilla->currentIndex().row(), vez % 5);
        // On a desktop the headers' layout is often still due when the
        // window closes (their captions are set at the activation, and the
        // desktop's resizes and exposures come late), and hiding the window
        // lays them out. Left due here, as a caption change leaves it.
        grilla->horizontalHeader()->headerDataChanged(Qt::Horizontal, 0, grilla->model()->columnCount() - 1);
        EXPECT_TRUE(cierra(lineup, como));
        EXPECT_EQ(windowRegistry().find(QStringLiteral("Form51")), nullptr);
        EXPECT_EQ(rec().prompts(), QStringList());
    }
}

// Every registered window but the login and the main menu (closing them
// ends the program), opened in front of the menu and closed each way it
// closes, three times: no message at any opening or closing.
TEST_F(CierresTest, EveryWindowOpenedAndClosedEachWayShowsNoMessage)
{
    auto* menu = windowRegistry().get<core::Form1>(QStringLiteral("Form1"));
    ASSERT_NE(menu, nullptr);
    menu->showModeless();
    despacha();
    int cierres = 0;
    QStringList vistas;
    for (const QString& nombreVentana : windowRegistry().names()) {
        if (nombreVentana.compare(QStringLiteral("Form1"), Qt::CaseInsensitive) == 0 ||
            nombreVentana.compare(QStringLiteral("Form21"), Qt::CaseInsensitive) == 0)
            continue;
        for (int vuelta = 0; vuelta < 3; ++vuelta) {
            for (const Cierre como : {Cierre::Boton, Cierre::Aspa, Cierre::Esc}) {
                SCOPED_TRACE(nombreVentana.toStdString() + " closed by " + nombre(como) + ", round " +
                             std::to_string(vuelta));
                rec().clear();
                menu->showModeless();
                Window* ventana = windowRegistry().get(nombreVentana);
                if (!ventana)
                    break; // closed itself at its load
                ventana->showModeless();
                despacha();
                if (ventana->isVisible()) {
                    if (!vistas.contains(nombreVentana))
                        vistas << nombreVentana;
                    if (cierra(ventana, como))
                        ++cierres;
                }
                EXPECT_EQ(rec().prompts(), QStringList());
                if (Window* sigue = windowRegistry().find(nombreVentana))
                    sigue->close();
                cierraOtras(menu);
                despacha();
            }
        }
    }
    EXPECT_GE(vistas.size(), 40) << vistas.join(u' ').toStdString();
    EXPECT_GE(cierres, 3 * 2 * vistas.size())
        << "each window closes by its close box and at least one other way";
}

// The program's own application object, with its report of an error that
// escapes a handler, as main() makes them: such an error shows its message.
int main(int argc, char** argv)
{
    std::optional<platform::ui::Application> app;
    if (!testsupport::listsCases(argc, argv)) {
        app.emplace(argc, argv);
        core::installEscapedErrorReport();
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
