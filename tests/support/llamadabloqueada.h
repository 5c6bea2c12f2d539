#pragma once
// A typed call that waits on a lock the test holds, on a thread of its own:
// the procedure prueba_recargada(5), which takes the advisory lock 7 before
// it writes a row into the suite's table registro (procedimiento() creates
// it after the suite's own set-up). Made once the
// test holds the lock; it returns once the call's server process (`pid`)
// waits on it. espera() joins the call; then what became of it.
//
//   db.exec("BEGIN; SELECT pg_advisory_xact_lock(7)");
//   testsupport::LlamadaBloqueada llamada(c, db, pid);
//   ... the path freezes, the server restarts ...
//   llamada.espera();
//   EXPECT_EQ(int(*llamada.perdida()), int(LostWork::RolledBack));

#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "testdb.h"

#include <QString>
#include <optional>
#include <thread>

namespace testsupport {

class LlamadaBloqueada {
public:
    LlamadaBloqueada(platform::db::Connection& c, TestDatabase& db, const QString& pid)
        : hilo_([this, &c] { llama(c); })
    {
        const QString espera =
            QStringLiteral(
                "SELECT count(*) FROM pg_stat_activity WHERE pid = %1 AND wait_event_type = 'Lock'")
                .arg(pid.toLongLong());
        while (db.poll(espera) != QStringLiteral("1"))
            std::this_thread::yield();
    }
    ~LlamadaBloqueada() { espera(); }
    LlamadaBloqueada(const LlamadaBloqueada&) = delete;
    LlamadaBloqueada& operator=(const LlamadaBloqueada&) = delete;

    void espera()
    {
        if (hilo_.joinable())
            hilo_.join();
    }
    // The set-up of the procedure (as the owner role, as the loader makes
    // procedures), for after the suite's own.
    static QString procedimiento()
    {
        return QStringLiteral(
            "SET ROLE duroz_dueno;"
            "CREATE FUNCTION proc.prueba_recargada(xn integer, OUT return_value integer, OUT escrito integer)"
            " LANGUAGE plpgsql AS $$ BEGIN"
            "   PERFORM pg_advisory_xact_lock(7);"
            "   INSERT INTO registro VALUES (xn, 'recargada');"
            "   return_value := 0; escrito := xn;"
            " END $$;"
            "RESET ROLE;");
    }
    // Once it ended: the loss it was told, or the text of any other error.
    const std::optional<platform::db::LostWork>& perdida() const { return perdida_; }
    const QString& otroError() const { return otroError_; }

private:
    void llama(platform::db::Connection& c)
    {
        using namespace platform::db;
        try {
            Command cmd(c, QStringLiteral("prueba_recargada"));
            cmd.append(QStringLiteral("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
            cmd.append(QStringLiteral("@xn"), DataType::Integer, Direction::Input, 0, 5);
            cmd.append(QStringLiteral("@escrito"), DataType::Integer, Direction::Output);
            cmd.execute();
        } catch (const DbError& e) {
            if (e.connectionLost())
                perdida_ = e.lostWork();
            else
                otroError_ = e.description();
        }
    }

    std::optional<platform::db::LostWork> perdida_;
    QString otroError_;
    std::thread hilo_;
};

} // namespace testsupport
