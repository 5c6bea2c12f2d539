// The program on an office desktop (an X screen that a window manager,
// openbox, manages) while a save waits on its server: all through the
// wait the window manager's pings are answered, so that it never takes the
// program for hung and offers to end it in the middle of the save, and a
// window laid over the window that waits and taken away leaves it drawn
// again; the save then ends as it would have.

#include "core/form43.h"
#include "core/registerwindows.h"
#include "core/sesion.h"
#include "platform/ui/serverwaitwindow.h"
#include "messagerecorder.h"
#include "otroclientex.h"
#include "sessiontest.h"
#include "testdb.h"
#include "ventanasprueba.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

using core::Form43;
using platform::ui::windowRegistry;
using testsupport::MessageRecorder;
using testsupport::OtroClienteX;
using testsupport::TestDatabase;

namespace {

const QString Grabado = QStringLiteral("Registro grabado sin Problemas!");
// No deadline: the X server takes what the machine's load makes it take; a
// wait for good ends with the test's time limit.
constexpr int SinPlazo = std::numeric_limits<int>::max();

class EsperaEscritorioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_TEST_CLUSTER();
        ASSERT_TRUE(home_.isValid());
        qputenv("DUROZ_HOME", home_.path().toUtf8());
        db_ = std::make_unique<TestDatabase>();
        testsupport::conectaSesion(*db_);
        platform::ui::installServerWaitWindow();
        ventanasprueba::limpiaVentanas();
        core::registerWindows(windowRegistry());
        // The launcher starts the window manager beside the test.
        OtroClienteX x;
        while (!x.hayGestorDeVentanas())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    void TearDown() override
    {
        ventanasprueba::limpiaVentanas();
        qunsetenv("DUROZ_HOME");
    }

    // Until a session of the program waits on a lock, or `terminado`.
    void esperaBloqueada(const std::atomic<bool>& terminado)
    {
        while (!terminado && db_->poll(QStringLiteral(
                                 "SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                 "current_database() AND usename = 'duroz' AND wait_event_type = 'Lock'")) ==
                                 QStringLiteral("0"))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    std::unique_ptr<TestDatabase> db_;
    QTemporaryDir home_;
    MessageRecorder rec_;
};

} // namespace

// Form43's save waits on a lock another session holds, the program's
// thread blocked in the call: meanwhile another client sends the window
// the window manager's ping five times, each once the last was answered,
// and lays a magenta window over its first box and takes it away. Every
// ping is answered, and the box is drawn again, while the save still
// waits (the lock is let go only after); the save then ends as it would
// have.
TEST_F(EsperaEscritorioTest, WhileASaveWaitsThePingsAreAnsweredAndAnUncoveredWindowIsDrawnAgain)
{
    db_->exec(
        QStringLiteral("INSERT INTO parametrosbanca (id, msgticket, tiempo_anula, name_duroz, "
                       "tasa_venta, tasa_premio, montom) VALUES (1, 'Suerte', 5, 'BANCA', 12.5, 3, 1.5)"));
    auto* w = windowRegistry().get<Form43>(QStringLiteral("Form43"));
    ASSERT_NE(w, nullptr);
    w->showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w, SinPlazo));
    const uint32_t ventana = uint32_t(w->winId());
    const QPoint caja = w->Text1->mapToGlobal(w->Text1->rect().center());
    OtroClienteX x;
    // The box as the program drew it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.color(caja.x(), caja.y()) == Qt::white; }, SinPlazo));

    db_->exec(QStringLiteral("BEGIN; LOCK TABLE parametrosbanca IN SHARE MODE"));
    std::atomic<bool> terminado = false;
    int contestados = 0;
    bool redibujada = false;
    std::thread otro([&] {
        esperaBloqueada(terminado);
        OtroClienteX lado;
        for (uint32_t id = 1; id <= 5 && !terminado; ++id)
            contestados += lado.ping(ventana, id, terminado) ? 1 : 0;
        lado.pasaPorEncima(QRect(caja - QPoint(40, 15), QSize(80, 30)), 0xff00ff);
        while (!terminado && !redibujada)
            redibujada = lado.color(caja.x(), caja.y()) == Qt::white;
        db_->exec(QStringLiteral("COMMIT"));
    });
    w->Grabar->click();
    terminado = true;
    otro.join();
    EXPECT_EQ(contestados, 5);
    EXPECT_TRUE(redibujada);
    EXPECT_EQ(rec_.prompts(), QStringList{Grabado});
}
