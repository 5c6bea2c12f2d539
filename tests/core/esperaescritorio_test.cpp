// The program on an office desktop (an X screen that a window manager,
// openbox, manages) while a save or a message waits on its server: all
// through the wait the window manager's pings are answered, so that it
// never takes the program for hung and offers to end it in the middle of
// the save, and a window laid over the window that waits and taken away
// (the wait window showing beside it) leaves it drawn again, its fields
// too; the work then ends as it would have. A login a connection pooler
// holds is waited for the same way.

#include "agrupadorprueba.h"
#include "core/form18.h"
#include "core/form21.h"
#include "core/form43.h"
#include "core/registerwindows.h"
#include "core/sesion.h"
#include "platform/db/serverwait.h"
#include "platform/ui/longwork.h"
#include "platform/ui/serverwaitwindow.h"
#include "esperacorta.h"
#include "messagerecorder.h"
#include "otroclientex.h"
#include "proxycorte.h"
#include "quizashecha.h"
#include "sessiontest.h"
#include "testdb.h"
#include "ventanasprueba.h"

#include <QComboBox>
#include <QElapsedTimer>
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

using core::Form18;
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

constexpr uint32_t Magenta = 0xff00ff;

// Whether the program's wait window has shown, told by the program's own
// wait hook once it has shown and drawn it. Taken away at its end.
class VentanaDeEspera {
public:
    VentanaDeEspera() : programa_(platform::db::serverWaitHook())
    {
        platform::db::setServerWaitHook([this](bool esperando) {
            if (programa_)
                programa_(esperando);
            mostrada_ = mostrada_ || esperando;
        });
    }
    ~VentanaDeEspera() { platform::db::setServerWaitHook(programa_); }
    VentanaDeEspera(const VentanaDeEspera&) = delete;
    VentanaDeEspera& operator=(const VentanaDeEspera&) = delete;
    bool mostrada() const { return mostrada_; }
    // Until it has shown, or `terminado`.
    void esperaQueSeMuestre(const std::atomic<bool>& terminado) const
    {
        while (!mostrada_ && !terminado)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

private:
    platform::db::ServerWaitHook programa_;
    std::atomic<bool> mostrada_ = false;
};

// Counts the rounds in which the program draws its windows while it
// waits (its paint hook, paintWhileWaiting, which it runs about ten times
// a second); the program's own hook comes back at its end.
class Rondas {
public:
    Rondas()
    {
        platform::db::setWaitPaintHook([this] {
            platform::ui::paintWhileWaiting();
            ++hechas_;
        });
    }
    ~Rondas() { platform::db::setWaitPaintHook(platform::ui::paintWhileWaiting); }
    Rondas(const Rondas&) = delete;
    Rondas& operator=(const Rondas&) = delete;
    int hechas() const { return hechas_; }

private:
    std::atomic<int> hechas_ = 0;
};

// Lays a magenta window over `area` (a window of the program's, on the
// screen) and takes it away; true once the program has drawn the window
// again, leaving at most 5 per mille of it magenta, within ten of its
// drawing rounds (about a second of its wait), and before `terminado`
// (the wait it draws in ended).
bool descubreYRedibuja(OtroClienteX& lado, const QRect& area, const Rondas& rondas,
                       const std::atomic<bool>& terminado)
{
    lado.pasaPorEncima(area, Magenta);
    const int desde = rondas.hechas();
    for (;;) {
        const bool agotadas = rondas.hechas() >= desde + 10 || terminado;
        if (lado.porMilDe(area, Magenta) <= 5)
            return !terminado;
        if (agotadas)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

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
// the window manager's ping five times, each once the last was answered
// (each within ten of the program's drawing rounds), and, once the
// program shows its wait window (the call silent a while),
// lays a magenta window over the whole of Form43 and takes it away. Every
// ping is answered, and Form43 is drawn again, its fields too, leaving at
// most 5 per mille of it magenta, while the save still waits (the lock is
// let go only after); the save then ends as it would have.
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
    const QRect area(w->mapToGlobal(QPoint(0, 0)), w->size());
    OtroClienteX x;
    // The box as the program drew it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.color(caja.x(), caja.y()) == Qt::white; }, SinPlazo));
    const VentanaDeEspera espera;
    const Rondas rondas;

    db_->exec(QStringLiteral("BEGIN; LOCK TABLE parametrosbanca IN SHARE MODE"));
    std::atomic<bool> terminado = false;
    int contestados = 0;
    bool redibujada = false;
    std::thread otro([&] {
        esperaBloqueada(terminado);
        OtroClienteX lado;
        for (uint32_t id = 1; id <= 5 && !terminado; ++id) {
            const int desde = rondas.hechas();
            contestados += lado.ping(ventana, id, [&] { return terminado || rondas.hechas() >= desde + 10; })
                               ? 1
                               : 0;
        }
        espera.esperaQueSeMuestre(terminado);
        redibujada = descubreYRedibuja(lado, area, rondas, terminado);
        db_->exec(QStringLiteral("COMMIT"));
    });
    w->Grabar->click();
    terminado = true;
    otro.join();
    EXPECT_EQ(contestados, 5);
    EXPECT_TRUE(espera.mostrada());
    EXPECT_TRUE(redibujada);
    EXPECT_EQ(rec_.prompts(), QStringList{Grabado});
}

// A message to every seller waits on a lock when the path to the server
// freezes both ways and holds every new connection (a forwarder that
// stopped): the program waits for the frozen call, asks after it on second
// sessions that never open, and at the end of its wait (shortened here)
// says it cannot tell whether the message went. All through that wait,
// from the press to the answer, another client sends Form18 the window
// manager's ping again as soon as the last was answered: each is answered
// within a second. Once the wait window shows, a magenta window is laid
// over Form18 and taken away: Form18 is drawn again, its fields too,
// leaving at most 5 per mille of it magenta, while the wait goes on.
TEST_F(EsperaEscritorioTest, ThroughAFrozenMessageThePingsAreAnsweredAndTheWindowIsDrawnAgain)
{
    db_->exec(
        QStringLiteral("INSERT INTO vendedor (codvendedor, nombre_vend, estado_vend)"
                       " SELECT lpad(g::text, 5, '0'), 'VENDEDOR ' || g, '1' FROM generate_series(1, 30) g"));
    core::sesion().usuarioactual = QStringLiteral("ADMIN");
    testsupport::ProxyCorte proxy;
    testsupport::conectaPorProxy(proxy);
    auto* w = windowRegistry().get<Form18>(QStringLiteral("Form18"));
    ASSERT_NE(w, nullptr);
    w->showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w, SinPlazo));
    w->Combo1->setCurrentIndex(w->Combo1->count() - 1);
    w->Text1->setText(QStringLiteral("Cierre temprano"));
    const uint32_t ventana = uint32_t(w->winId());
    const QRect area(w->mapToGlobal(QPoint(0, 0)), w->size());
    db_->exec(QStringLiteral("BEGIN; LOCK TABLE mensajes IN SHARE MODE"));

    const VentanaDeEspera espera;
    const Rondas rondas;
    std::atomic<bool> terminado = false;
    std::atomic<bool> bloqueada = false;
    std::thread servidor([&] {
        esperaBloqueada(terminado);
        bloqueada = true;
        proxy.congelaTodas(true);
        // The lock goes once the program asks after the frozen call.
        const int antes = proxy.conexionesAceptadas();
        while (proxy.conexionesAceptadas() == antes && !terminado)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        db_->exec(QStringLiteral("COMMIT"));
    });
    int pings = 0;
    qint64 masLento = 0;
    std::thread pinger([&] {
        while (!bloqueada && !terminado)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        OtroClienteX lado;
        for (uint32_t id = 1; !terminado; ++id) {
            QElapsedTimer reloj;
            reloj.start();
            const bool contestado = lado.ping(ventana, id, terminado);
            masLento = std::max(masLento, reloj.elapsed());
            pings += contestado ? 1 : 0;
        }
    });
    bool redibujada = false;
    std::thread encima([&] {
        espera.esperaQueSeMuestre(terminado);
        OtroClienteX lado;
        redibujada = descubreYRedibuja(lado, area, rondas, terminado);
    });
    {
        const testsupport::EsperaCorta corta(std::chrono::seconds(3));
        EXPECT_FALSE(proxy.cortaSiTarda(std::chrono::seconds(150), [w] { w->Command1->click(); }));
    }
    terminado = true;
    servidor.join();
    pinger.join();
    encima.join();
    proxy.cortaTodas();
    testsupport::dejaElProxy();
    EXPECT_GT(pings, 0);
    EXPECT_LE(masLento, 1000);
    EXPECT_TRUE(espera.mostrada());
    EXPECT_TRUE(redibujada);
    EXPECT_EQ(rec_.prompts(), QStringList{testsupport::MensajeEnDuda});
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("30"));
}

// The login window's opening held by a connection pooler (pgbouncer) whose
// room is full, both its server connections held by other stations: the
// pooler takes the login at once and keeps its first call waiting. The
// operator's login is typed in and "Conectar" pressed before the window is
// drawn again (the event loop does not run between). The program's wait
// window is left out here (its hook records alone), so that what the
// screen shows is the wait's own drawing, as in the first second of every
// wait and all through a call's wait for its answers. All through the
// held opening the window manager's pings are answered, each within ten
// of the program's drawing rounds, and the login window shows the
// database's name as typed, not the empty box it showed before; once the
// other stations let go, the login goes in.
TEST_F(EsperaEscritorioTest, ALoginThePoolerHoldsAnswersThePingsAndShowsTheWindowAsItStands)
{
    db_->exec(QStringLiteral("INSERT INTO operador (operador, nombreope, claveope, permisooperador) VALUES "
                             "('ADMIN', 'Administrador  ', 'admin2007', '01-02-');"
                             "INSERT INTO parametrosbanca (id, name_duroz) VALUES (1, 'BANCA PRUEBA')"));
    const testsupport::Agrupador agrupador({QStringLiteral("default_pool_size = 2")});
    auto uno = std::make_unique<agrupadorprueba::Cliente>(agrupador, db_->name());
    auto dos = std::make_unique<agrupadorprueba::Cliente>(agrupador, db_->name());
    uno->filas("BEGIN");
    dos->filas("BEGIN");
    qputenv("DUROZ_PUERTO", agrupador.puerto().toLatin1());
    auto* login = qobject_cast<core::Form21*>(windowRegistry().show(QStringLiteral("Form21")));
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(login, SinPlazo));
    const uint32_t ventana = uint32_t(login->winId());
    const QRect caja(login->Text4->mapToGlobal(QPoint(0, 0)), login->Text4->size());
    OtroClienteX x;
    // The empty box as the program drew it: white, but for its frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.porMilDe(caja, 0xffffff) >= 500; }, SinPlazo));
    const int blancaVacia = x.porMilDe(caja, 0xffffff);

    const platform::db::ServerWaitHook programa = platform::db::serverWaitHook();
    platform::db::setServerWaitHook([](bool) {});
    const Rondas rondas;
    std::atomic<bool> terminado = false;
    int contestados = 0;
    int blancaEnEspera = -1;
    std::thread otro([&] {
        // Held: the program has drawn its windows ten times in the wait.
        while (rondas.hechas() < 10 && !terminado)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        OtroClienteX lado;
        for (uint32_t id = 1; id <= 5 && !terminado; ++id) {
            const int desde = rondas.hechas();
            contestados += lado.ping(ventana, id, [&] { return terminado || rondas.hechas() >= desde + 10; })
                               ? 1
                               : 0;
        }
        if (!terminado)
            blancaEnEspera = lado.porMilDe(caja, 0xffffff);
        uno.reset();
        dos.reset();
    });
    login->Text1->setText(QStringLiteral("ADMIN"));
    login->Text2->setText(QStringLiteral("admin2007"));
    login->Text3->setEditText(QStringLiteral("127.0.0.1"));
    login->Text4->setText(db_->name());
    login->Command1->click();
    terminado = true;
    otro.join();
    platform::db::setServerWaitHook(programa);
    qunsetenv("DUROZ_PUERTO");
    EXPECT_EQ(contestados, 5);
    EXPECT_GE(blancaEnEspera, 0);
    EXPECT_LT(blancaEnEspera, blancaVacia - 10) << blancaVacia;
    EXPECT_EQ(rec_.prompts(), QStringList());
    EXPECT_TRUE(core::sesion().conexion.isOpen());
}
