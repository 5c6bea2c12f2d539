// Every window of the program, on the smallest screen it is used on
// (1280×800, the offscreen platform set by this test's configuration): each
// opens inside the screen and centred over the window it was opened from,
// moved in only as far as the screen's edge asks, as wide as its whole
// title, its grids at their first column with every caption whole and its
// text boxes showing the start of what it filled them with.
#include "app/registerallwindows.h"
#include "core/form1.h"
#include "core/grillacatalogo.h"
#include "core/sesion.h"
#include "lineup/form51.h"
#include "capturas.h"
#include "qtprint.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/placement.h"
#include "platform/ui/textwidth.h"
#include "platform/ui/window.h"
#include "platform/ui/windowregistry.h"
#include "recorridomenu.h"
#include "serverscripts.h"
#include "sessiontest.h"
#include "ventanasdemo.h"
#include "ventanasprueba.h"

#include <QApplication>
#include <QGuiApplication>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::ui::Window;
using platform::ui::windowRegistry;

std::string texto(const QRect& r)
{
    return QStringLiteral("%1×%2 at %3,%4")
        .arg(r.width())
        .arg(r.height())
        .arg(r.x())
        .arg(r.y())
        .toStdString();
}

class UbicacionTest : public ventanasdemo::VentanasDemoTest {
protected:
    // The window inside the screen's available area, and where the opener
    // would have it: centred over the opener, moved in.
    static void compruebaUbicacion(const QString& nombre, const QWidget* ventana, const QWidget* abridor)
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect marco = ventana->frameGeometry();
        EXPECT_TRUE(area.contains(marco))
            << nombre.toStdString() << ": " << texto(marco) << " on " << texto(area);
        const QRect sobre = abridor ? abridor->frameGeometry() : area;
        const QPoint esperada = platform::ui::openingPosition(marco.size(), sobre, area);
        // A pixel of rounding (a window that grows once shown keeps its
        // centre by halves); opened from no window, it is placed before the
        // desktop has framed any: off by the frame's margins at most.
        const int holgura = abridor ? 1 : 4;
        EXPECT_LE((marco.topLeft() - esperada).manhattanLength(), holgura)
            << nombre.toStdString() << ": " << texto(marco) << " over " << texto(sobre);
        // Centred whenever it fits where the opener is.
        QRect centrada(QPoint(), marco.size());
        centrada.moveCenter(sobre.center());
        if (area.contains(centrada)) {
            EXPECT_LE((marco.center() - sobre.center()).manhattanLength(), 2 + holgura)
                << nombre.toStdString();
        }
    }

    // What the window shows cut: its title in the desktop's bar, a grid not
    // at its first column or a caption wider than its column, a box the
    // window filled that shows the end of its value.
    static QStringList cortes(const QWidget* ventana)
    {
        QStringList cortes;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // A window's title bar: close, minimise and maximise.
        const int titulo = qMin(platform::ui::titleBarWidth(*ventana, ventana->windowTitle(), 3),
                                area.width() - (ventana->frameGeometry().width() - ventana->width()));
        if (ventana->width() < titulo)
            cortes << QStringLiteral("title %1 in %2").arg(titulo).arg(ventana->width());
        for (const platform::ui::DataGrid* grilla : ventana->findChildren<platform::ui::DataGrid*>()) {
            if (!grilla->isVisibleTo(ventana))
                continue;
            if (grilla->horizontalScrollBar()->value() != grilla->horizontalScrollBar()->minimum())
                cortes << QStringLiteral("%1 scrolled sideways").arg(grilla->objectName());
            // Its columns in view, unless they are wider than the screen allows.
            if (grilla->horizontalHeader()->length() > grilla->viewport()->width() &&
                ventana->frameGeometry().width() < area.width())
                cortes << QStringLiteral("%1 columns %2 wide in %3")
                              .arg(grilla->objectName())
                              .arg(grilla->horizontalHeader()->length())
                              .arg(grilla->viewport()->width());
            const auto* catalogo = qobject_cast<const core::GrillaCatalogo*>(grilla);
            QFont negrita = grilla->horizontalHeader()->font();
            negrita.setBold(true);
            for (int columna = 0; columna < grilla->model()->columnCount(); ++columna) {
                if (grilla->isColumnHidden(columna))
                    continue;
                const QString leyenda = catalogo
                                            ? catalogo->titulo(columna)
                                            : grilla->model()->headerData(columna, Qt::Horizontal).toString();
                if (grilla->columnWidth(columna) <= QFontMetrics(negrita).horizontalAdvance(leyenda))
                    cortes
                        << QStringLiteral("caption %1 in %2").arg(leyenda).arg(grilla->columnWidth(columna));
            }
        }
        for (const QLineEdit* caja : ventana->findChildren<QLineEdit*>()) {
            const QWidget* dueno = caja->parentWidget();
            if (qobject_cast<const QAbstractSpinBox*>(dueno) || qobject_cast<const QComboBox*>(dueno) ||
                caja->hasFocus() || caja->isModified())
                continue;
            if (caja->cursorPosition() != 0)
                cortes << QStringLiteral("box showing the end of %1").arg(caja->text());
        }
        return cortes;
    }
};

} // namespace

TEST_F(UbicacionTest, TheScreenIsTheSmallestOneTheProgramIsUsedOn)
{
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 800));
}

TEST_F(UbicacionTest, EveryRegisteredWindowOpensInsideTheScreenCentredOverItsOpener)
{
    auto* menu = windowRegistry().get<core::Form1>(QStringLiteral("Form1"));
    ASSERT_NE(menu, nullptr);
    menu->showModeless();
    platform::ui::doEvents();
    compruebaUbicacion(QStringLiteral("Form1"), menu, nullptr);

    const int abiertas = recorre([](const QString& nombre, Window* ventana, QWidget* abridor) {
        compruebaUbicacion(nombre, ventana, abridor);
        EXPECT_EQ(cortes(ventana), QStringList())
            << nombre.toStdString() << ": " << ventana->windowTitle().toStdString();
    });
    EXPECT_GE(abiertas, windowRegistry().names().size() * 3 / 4) << "most windows must open";
}

TEST_F(UbicacionTest, AWindowOpenedFromOneNearTheEdgeIsMovedInWhole)
{
    auto* menu = windowRegistry().get<core::Form1>(QStringLiteral("Form1"));
    ASSERT_NE(menu, nullptr);
    menu->showModeless();
    platform::ui::doEvents();
    menu->move(1280 - menu->frameGeometry().width(), 800 - menu->frameGeometry().height());
    platform::ui::doEvents();
    Window* grafico = windowRegistry().show(QStringLiteral("Form29"));
    ASSERT_NE(grafico, nullptr);
    platform::ui::doEvents();
    compruebaUbicacion(QStringLiteral("Form29"), grafico, menu);
    EXPECT_EQ(grafico->frameGeometry().bottomRight(), QPoint(1279, 799));
}

// The line-up of the demo data's thirty sellers: every column whole, and as
// many rows as the screen has room for.
TEST_F(UbicacionTest, TheLineUpShowsItsColumnsWholeAndTheRowsTheScreenHasRoomFor)
{
    auto* menu = windowRegistry().get<core::Form1>(QStringLiteral("Form1"));
    ASSERT_NE(menu, nullptr);
    menu->showModeless();
    platform::ui::doEvents();
    auto* lineup = qobject_cast<lineup::Form51*>(windowRegistry().show(QStringLiteral("Form51")));
    ASSERT_NE(lineup, nullptr);
    platform::ui::doEvents();
    lineup::GrillaLineup* grilla = lineup->DataGrid1;
    const int filas = grilla->model()->rowCount();
    ASSERT_GE(filas, 30);

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(lineup->frameGeometry())) << texto(lineup->frameGeometry());
    // Every column inside the grid's view, none cut by its right edge.
    EXPECT_LE(grilla->horizontalHeader()->length(), grilla->viewport()->width());
    // The rows it shows: all of them, or as many as fill the screen's height.
    const int alto = grilla->verticalHeader()->defaultSectionSize();
    const int visibles = grilla->viewport()->height() / alto;
    if (visibles < filas) {
        EXPECT_GE(lineup->frameGeometry().height(), area.height() - alto) << visibles << " rows of " << filas;
    }
    EXPECT_GE(visibles, qMin(filas, 20));
    testsupport::saveScreenshot(lineup, QStringLiteral("Form51-1280x800"));
}
