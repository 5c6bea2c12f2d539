#pragma once
// A call of the program's that waits on a lock a side session holds, cut
// on the program's side while it waits: a side transaction of the test
// takes the lock; once a session of the program waits on it, the proxy
// cuts the program's side of its connections (the server's process goes
// on waiting); once the program has ended that old process and a session
// of the program waits on the lock again (the work run again, on a new
// session), or once the window's handler has ended, the lock is freed.
// Each step waits for the server's state, never for a time: however slow
// the machine, the old process never gets the lock while it may still be
// ended, so the case is always the one it names. Watches the server's
// state in a thread of its own, so the window works on the main thread.
// Header-only.
//
// With Sesiones::Rechazadas the database refuses the program's new sessions
// from the cut until the handler has ended, so the program cannot ask what
// became of the work nor end the old process: the old process, left
// waiting, writes once the lock is freed.

#include "proxycorte.h"
#include "testdb.h"

#include <QString>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace testsupport {

class CorteAlEsperar {
public:
    enum class Sesiones { Admitidas, Rechazadas };
    // `bloqueo`: statements that take the lock, run in a transaction of
    // `db` left open.
    CorteAlEsperar(TestDatabase& db, ProxyCorte& proxy, const QString& bloqueo,
                   Sesiones sesiones = Sesiones::Admitidas)
        : db_(db)
    {
        db_.exec(QStringLiteral("BEGIN; ") + bloqueo);
        hilo_ = std::thread([this, &proxy, sesiones] {
            const QString primera = esperando(QStringLiteral("0"));
            if (!primera.isEmpty()) {
                if (sesiones == Sesiones::Rechazadas)
                    limiteSesiones(0);
                proxy.cortaLadoPrograma();
                if (sesiones == Sesiones::Admitidas)
                    terminada(primera);
                esperando(primera);
                if (sesiones == Sesiones::Rechazadas)
                    limiteSesiones(-1);
            }
            db_.exec(QStringLiteral("COMMIT"));
        });
    }
    // Call once the window's handler has returned: the lock is freed if no
    // session waited again; then the thread ends.
    // Then waits until no session of the program is at work any more, so
    // that what a process left running would still write is written.
    void termina()
    {
        terminado_ = true;
        if (!hilo_.joinable())
            return;
        hilo_.join();
        EXPECT_FALSE(repetidaJunto_) << "the work ran again beside its old server process, left running";
        while (
            db_.poll(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                    " AND usename = 'duroz' AND state = 'active'")) != QStringLiteral("0"))
            std::this_thread::yield();
    }
    ~CorteAlEsperar() { termina(); }
    CorteAlEsperar(const CorteAlEsperar&) = delete;
    CorteAlEsperar& operator=(const CorteAlEsperar&) = delete;

private:
    void limiteSesiones(int limite)
    {
        db_.poll(QStringLiteral("ALTER DATABASE \"%1\" CONNECTION LIMIT %2").arg(db_.name()).arg(limite));
    }

    // Returns once the server process `pid` is gone (the program ended it:
    // the lock it waited on is still held, so it cannot have ended its work
    // by itself), or once the handler has ended. A session of the program
    // waiting on a lock with the same statement while that process is still
    // there is the work run again beside it: noted, and the wait ends, so
    // that the test fails instead of holding both for good.
    void terminada(const QString& pid)
    {
        for (;;) {
            const QString estado = db_.poll(
                QStringLiteral(
                    "SELECT count(*) || '|' || count(o.pid) FROM pg_stat_activity v"
                    " LEFT JOIN pg_stat_activity o ON o.datname = v.datname AND o.usename = 'duroz'"
                    " AND o.wait_event_type = 'Lock' AND o.pid <> v.pid AND o.query = v.query"
                    " WHERE v.pid = %1")
                    .arg(pid));
            if (estado == QLatin1String("0|0") || terminado_)
                return;
            if (!estado.isEmpty() && !estado.endsWith(QLatin1String("|0"))) {
                repetidaJunto_ = true;
                return;
            }
            std::this_thread::yield();
        }
    }

    // The pid of a session of the program waiting on a lock, other than
    // `otra`; empty once the handler has ended.
    QString esperando(const QString& otra)
    {
        for (;;) {
            const QString pid = db_.poll(
                QStringLiteral("SELECT min(pid) FROM pg_stat_activity WHERE datname = current_database()"
                               " AND usename = 'duroz' AND wait_event_type = 'Lock' AND pid <> %1")
                    .arg(otra));
            if (!pid.isEmpty() || terminado_)
                return pid;
            std::this_thread::yield();
        }
    }

    TestDatabase& db_;
    std::thread hilo_;
    std::atomic<bool> terminado_ = false;
    std::atomic<bool> repetidaJunto_ = false;
};

} // namespace testsupport
