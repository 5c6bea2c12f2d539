// A report window's date box under real X key events (xdotool through
// XTest, on the X screen of the test's own), as an operator's keyboard and
// mouse send them: a whole date typed or pasted over the box's selection,
// however the selection was made, is the date the window shows and
// Generar sends; a text that is no date is refused naming the box, and the
// window sends the date the box showed before.

#include "teclasx.h"

#include "core/sesion.h"
#include "messagerecorder.h"
#include "platform/ui/windowregistry.h"
#include "reports/ventanareporte.h"
#include "sessiontest.h"
#include "testdb.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

using platform::db::RecordSet;
using platform::ui::windowRegistry;

namespace {

QString s(const char* texto)
{
    return QString::fromUtf8(texto);
}

// A member with a range of dates whose report is the server's date; its
// heading carries the dates Generar sends.
class Sonda : public reports::VentanaReporte {
public:
    Sonda() : VentanaReporte({.titulo = s("Sonda")}) {}

protected:
    RecordSet consulta() override { return core::sesion().conexion.execute(s("Retornafecha")); }
    void fijaEncabezados() override
    {
        core::sesion().reportelinea1 = fechatexto(Desdes->date()) + s(" - ") + fechatexto(Hastas->date());
    }
    void escribe(RecordSet&, const QString&) override {}
};

using Paso = std::function<void(QDateEdit*)>;

// Keys through xdotool ("key ctrl+a", "type 14/12/2026").
Paso teclas(const char* orden, const char* argumento)
{
    return [orden, argumento](QDateEdit* caja) {
        ASSERT_NO_FATAL_FAILURE(testsupport::teclasX(caja, {s(orden), s(argumento)}));
    };
}

// The clipboard holds `texto`, as an operator copied it from elsewhere.
Paso copia(const char* texto)
{
    return [texto](QDateEdit*) { QApplication::clipboard()->setText(s(texto)); };
}

// The box's whole text selected with the mouse: pressed at its left end,
// dragged past its right end, let go; returns once the box holds that
// selection.
void arrastraTodo(QDateEdit* caja)
{
    auto* texto = caja->findChild<QLineEdit*>();
    ASSERT_NE(texto, nullptr);
    const QPoint desde = texto->mapToGlobal(QPoint(2, texto->height() / 2));
    const QPoint hasta = texto->mapToGlobal(QPoint(texto->width() - 2, texto->height() / 2));
    ASSERT_NO_FATAL_FAILURE(testsupport::xdotool(
        {s("mousemove"), QString::number(desde.x()), QString::number(desde.y()), s("mousedown"), s("1"),
         s("mousemove"), QString::number(hasta.x()), QString::number(hasta.y()), s("mouseup"), s("1")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return texto->selectedText() == texto->text(); },
                                std::numeric_limits<int>::max()))
        << "the drag never selected the whole text";
}

// The pop-up menu's Paste: the menu key opens it and, once it is up, its
// "P" pastes. The menu runs its own loop until it is done.
void pegaDelMenu(QDateEdit* caja)
{
    QTimer abierto;
    QObject::connect(&abierto, &QTimer::timeout, &abierto, [&abierto] {
        QWidget* menu = QApplication::activePopupWidget();
        if (!menu || !menu->isVisible())
            return;
        abierto.stop();
        testsupport::xdotool({s("key"), s("p")});
    });
    abierto.start(0);
    ASSERT_NO_FATAL_FAILURE(testsupport::teclasX(caja, {s("key"), s("Menu")}));
    ASSERT_TRUE(
        QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, std::numeric_limits<int>::max()))
        << "the menu never closed";
}

// The day selected, as the box shows it when the operator tabs into it.
void diaSeleccionado(QDateEdit* caja)
{
    caja->clearFocus();
    caja->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(caja->findChild<QLineEdit*>()->selectedText(), s("16"));
}

struct Caso {
    const char* nombre;
    std::vector<Paso> pasos;
    const char* enviada;           // the date Generar sends, and the box shows
    const char* mensaje = nullptr; // what the operator is told, if anything
};

class FechasXTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::haveTestCluster()) << "needs the test cluster: run scripts/test";
        db_ = std::make_unique<testsupport::TestDatabase>();
        db_->setServerClock(s("2026-12-16 10:00:00"));
        testsupport::conectaSesion(*db_);
        windowRegistry().clear();
        windowRegistry().add(s("Sonda"), [] { return new Sonda; });
    }

    void TearDown() override
    {
        windowRegistry().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::sesion() = core::Sesion();
    }

    // Runs each case on "Desde" showing 16/12/2026: its steps, then Tab to
    // leave the box, then Generar.
    void corre(const std::vector<Caso>& casos)
    {
        auto* v = windowRegistry().get<Sonda>(s("Sonda"));
        ASSERT_NE(v, nullptr);
        v->showModeless();
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.nombre);
            v->Desdes->setDate(QDate(2026, 12, 16));
            v->Desdes->setFocus();
            rec_.clear();
            for (const Paso& paso : caso.pasos)
                ASSERT_NO_FATAL_FAILURE(paso(v->Desdes));
            ASSERT_NO_FATAL_FAILURE(testsupport::teclasX(v->Desdes, {s("key"), s("Tab")}));
            EXPECT_EQ(rec_.prompts(), caso.mensaje ? QStringList{s(caso.mensaje)} : QStringList());
            // Tab leaves a box that took the date; a refused one keeps the focus.
            EXPECT_EQ(v->Desdes->hasFocus(), caso.mensaje != nullptr);
            EXPECT_EQ(v->Desdes->text(), s(caso.enviada));
            v->Command1->click();
            EXPECT_EQ(core::sesion().reportelinea1, s(caso.enviada) + s(" - 16/12/2026"));
        }
        v->close();
    }

    std::unique_ptr<testsupport::TestDatabase> db_;
    testsupport::MessageRecorder rec_;
};

const char* const NoEsFecha = "El campo Desde no contiene una fecha válida";

} // namespace

// Typed key by key over the selection, however it was made.
TEST_F(FechasXTest, AWholeDateTypedOverTheSelectionIsTheDateSent)
{
    corre({
        {"Ctrl+A, the whole date", {teclas("key", "ctrl+a"), teclas("type", "14/12/2026")}, "14/12/2026"},
        {"Ctrl+A, without leading zeros",
         {teclas("key", "ctrl+a"), teclas("type", "1/3/2025")},
         "01/03/2025"},
        {"over the day", {diaSeleccionado, teclas("type", "14/11/2025")}, "14/11/2025"},
        {"over the day alone, the day", {diaSeleccionado, teclas("type", "14")}, "14/12/2026"},
        {"Shift+Home from the end",
         {teclas("key", "End"), teclas("key", "shift+Home"), teclas("type", "03/01/2027")},
         "03/01/2027"},
        {"Shift+Left within the entry",
         {teclas("key", "ctrl+a"), teclas("type", "14/12/2025"), teclas("key", "shift+Left"),
          teclas("type", "6")},
         "14/12/2026"},
        {"a mouse selection", {arrastraTodo, teclas("type", "14/12/2026")}, "14/12/2026"},
        {"no date: refused, the old one kept",
         {teclas("key", "ctrl+a"), teclas("type", "14/13/2026")},
         "16/12/2026",
         NoEsFecha},
        {"half a date: refused",
         {teclas("key", "ctrl+a"), teclas("type", "14/12/20")},
         "16/12/2026",
         NoEsFecha},
    });
}

// Pasted over the selection, each way a paste reaches the box.
TEST_F(FechasXTest, AWholeDatePastedOverTheSelectionIsTheDateSent)
{
    corre({
        {"Ctrl+V over Ctrl+A, with blanks and a line end",
         {copia(" 14/12/2026\n"), teclas("key", "ctrl+a"), teclas("key", "ctrl+v")},
         "14/12/2026"},
        {"typed, the rest pasted with Ctrl+V",
         {copia("2026"), teclas("key", "ctrl+a"), teclas("type", "14/12/"), teclas("key", "ctrl+v")},
         "14/12/2026"},
        {"Shift+Insert over the day",
         {copia("14/11/2025"), diaSeleccionado, teclas("key", "shift+Insert")},
         "14/11/2025"},
        {"the pop-up menu over the day", {copia("02/01/2027"), diaSeleccionado, pegaDelMenu}, "02/01/2027"},
        {"the pop-up menu over Ctrl+A",
         {copia("02/01/2027"), teclas("key", "ctrl+a"), pegaDelMenu},
         "02/01/2027"},
        {"no date: refused",
         {copia("hola"), teclas("key", "ctrl+a"), teclas("key", "ctrl+v")},
         "16/12/2026",
         NoEsFecha},
        {"no date from the menu: refused", {copia("31/02/2026"), pegaDelMenu}, "16/12/2026", NoEsFecha},
    });
}

// The entry ended by a real click on Generar, the box still holding what
// was typed: a whole date is sent; a text that is no date is refused and
// the click runs no report.
TEST_F(FechasXTest, AClickOnGenerarSendsTheTypedDateOrNothing)
{
    struct Clic {
        const char* tecleado;
        const char* enviada; // "" for no report
        const char* mensaje;
    };
    auto* v = windowRegistry().get<Sonda>(s("Sonda"));
    ASSERT_NE(v, nullptr);
    v->showModeless();
    for (const Clic& clic :
         {Clic{"14/12/2026", "14/12/2026 - 16/12/2026", nullptr}, Clic{"14/12/20", "", NoEsFecha}}) {
        SCOPED_TRACE(clic.tecleado);
        v->Desdes->setDate(QDate(2026, 12, 16));
        core::sesion().reportelinea1.clear();
        rec_.clear();
        ASSERT_NO_FATAL_FAILURE(testsupport::teclasX(v->Desdes, {s("key"), s("ctrl+a")}));
        ASSERT_NO_FATAL_FAILURE(testsupport::teclasX(v->Desdes, {s("type"), s(clic.tecleado)}));
        const QPoint centro = v->Command1->mapToGlobal(v->Command1->rect().center());
        ASSERT_NO_FATAL_FAILURE(testsupport::xdotool(
            {s("mousemove"), QString::number(centro.x()), QString::number(centro.y()), s("click"), s("1")}));
        // What the click left: the report's heading, or the refusal told.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !core::sesion().reportelinea1.isEmpty() || !rec_.boxes().isEmpty(); },
            std::numeric_limits<int>::max()));
        EXPECT_EQ(core::sesion().reportelinea1, s(clic.enviada));
        EXPECT_EQ(rec_.prompts(), clic.mensaje ? QStringList{s(clic.mensaje)} : QStringList());
        EXPECT_EQ(v->Desdes->text(), clic.mensaje ? s("16/12/2026") : s("14/12/2026"));
    }
    v->close();
}
