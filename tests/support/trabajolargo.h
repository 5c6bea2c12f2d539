#pragma once
// What the program shows while a long call of its runs: the call is made
// to wait on a lock a side session holds, and once the server shows a
// session waiting on it, the screen is looked at (the pointer, whether the
// window that asked was painted again after its last question, the small
// windows shown) before the lock is let go. No timing: the look is taken
// in the state, however long the program takes to reach it.
// Header-only: suites that include it link libpq through the test support.

#include "messagerecorder.h"
#include "testdb.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <functional>
#include <libpq-fe.h>
#include <stdexcept>
#include <thread>

namespace testsupport {

struct VistoEsperando {
    // The server showed the call waiting (false: the action never waited).
    bool espero = false;
    // The pointer over every window is the wait cursor.
    bool cursorEspera = false;
    // The window that asked was painted after its last question was
    // answered: the question is gone from the screen.
    bool pintadaTrasPregunta = false;
    // The texts of the shown windows besides the one that asked.
    QStringList avisos;
    // For each message box, in order: whether the pointer was the wait
    // cursor while it was shown (a question or an answer is read with the
    // normal pointer).
    QList<bool> esperaEnMensajes;
    // After the action: the pointer is its own again and no small window
    // is left.
    bool cursorDevuelto = false;
    QStringList avisosAlFinal;
};

namespace detalle {

// Counts the paints of a window since the last box was shown.
class Pinturas : public QObject {
public:
    std::atomic<bool> pintada{false};
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Paint)
            pintada = true;
        return QObject::eventFilter(objeto, evento);
    }
};

inline QStringList avisosVisibles(const QWidget* ventana)
{
    QStringList textos;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == ventana || !w->isVisible())
            continue;
        // A window's own title, drawn in it, is no text it shows.
        for (const QLabel* l : w->findChildren<QLabel*>())
            if (l->text() != w->windowTitle())
                textos << l->text();
    }
    return textos;
}

// Waits until the window is on the screen: only a window on the screen is
// painted. No deadline: a wait for good ends with the test's time limit.
inline void esperaEnPantalla(const QWidget* ventana)
{
    while (!ventana->windowHandle() || !ventana->windowHandle()->isExposed()) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

inline PGconn* conecta(const TestDatabase& db)
{
    const QByteArray datos = QStringLiteral("dbname=%1").arg(db.name()).toUtf8();
    PGconn* c = PQconnectdb(datos.constData());
    if (PQstatus(c) != CONNECTION_OK)
        throw std::runtime_error(std::string("side session: ") + PQerrorMessage(c));
    return c;
}

} // namespace detalle

// Runs `accion` (the click that asks and runs the call) while a side
// session of `db` holds what `bloqueo` takes in an open transaction, and
// looks at the screen once a session of the database waits on a lock.
inline VistoEsperando observaEspera(const TestDatabase& db, const QString& bloqueo, QWidget* ventana,
                                    MessageRecorder& rec, const std::function<void()>& accion)
{
    detalle::esperaEnPantalla(ventana);
    PGconn* lado = detalle::conecta(db);
    PGconn* mira = detalle::conecta(db);
    const QByteArray toma = (QStringLiteral("BEGIN; ") + bloqueo).toUtf8();
    PQclear(PQexec(lado, toma.constData()));
    const QByteArray espera = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                             "current_database() AND wait_event_type = 'Lock' AND pid <> %1")
                                  .arg(PQbackendPID(lado))
                                  .toUtf8();
    detalle::Pinturas pinturas;
    const QPointer<QWidget> pintada(ventana);
    ventana->installEventFilter(&pinturas);
    std::atomic<bool> terminado{false};
    VistoEsperando visto;
    rec.onShow([&pinturas, &visto](const RecordedBox&) {
        pinturas.pintada = false;
        visto.esperaEnMensajes << (QGuiApplication::overrideCursor() != nullptr);
    });
    std::thread observador([&] {
        while (!terminado) {
            PGresult* r = PQexec(mira, espera.constData());
            const bool esperando = PQresultStatus(r) == PGRES_TUPLES_OK && atoi(PQgetvalue(r, 0, 0)) > 0;
            PQclear(r);
            if (esperando) {
                // The program's thread is blocked in the call: its windows
                // stand still while they are looked at.
                const QCursor* cursor = QGuiApplication::overrideCursor();
                visto.espero = true;
                visto.cursorEspera = cursor && cursor->shape() == Qt::WaitCursor;
                visto.pintadaTrasPregunta = pinturas.pintada;
                visto.avisos = detalle::avisosVisibles(ventana);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        PQclear(PQexec(lado, "ROLLBACK"));
    });
    accion();
    terminado = true;
    observador.join();
    visto.cursorDevuelto = QGuiApplication::overrideCursor() == nullptr;
    visto.avisosAlFinal = detalle::avisosVisibles(pintada);
    rec.onShow({});
    if (pintada)
        pintada->removeEventFilter(&pinturas);
    PQfinish(lado);
    PQfinish(mira);
    return visto;
}

} // namespace testsupport
