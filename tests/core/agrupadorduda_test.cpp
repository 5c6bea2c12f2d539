// A message in doubt behind a real connection pooler (pgbouncer, started by
// the test in front of the suite's shared cluster): the message's process,
// its key taken away by an administrator's trigger, waits on a lock when the
// program's side of its connection is cut. The program cannot tell then
// whether it went, nor while that process is still at work; once it has
// ended its work and the pooler has handed it on to the program's next
// session, the next press asks on that very process, learns that the
// message went, and says so: every seller holds it once. So too after the
// program was quit and started again, the doubt read from where it was
// kept. Straight to the server: a doubt is asked after on its own database
// alone, and one the program folder cannot keep is told so.

#include "agrupadorprueba.h"
#include "esperavisible.h"

using namespace agrupadorprueba;

namespace {

const QString SigueEnDuda = QStringLiteral(
    "Todavía no se puede saber si el mensaje anterior fue enviado, y no se envió nada. Presione de nuevo "
    "Enviar Mensaje más tarde: primero se averiguará si el mensaje salió, y no se enviará dos veces.");
const QString AnteriorEnviado = QStringLiteral(
    "El mensaje anterior sí fue enviado antes de perderse la conexión; no se envió otra vez.");

class AgrupadorDudaTest : public AgrupadorTest {
protected:
    // The program's process waiting on the test's lock, once it waits.
    QString pidEnLaLlave(const std::atomic<bool>& terminado)
    {
        esperanLaLlave(1, terminado);
        return db_->poll(
            QStringLiteral("SELECT min(pid) FROM pg_stat_activity WHERE datname = "
                           "current_database() AND usename = 'duroz' AND wait_event = 'advisory'"));
    }

    // Presses Enviar Mensaje while the messages' table is locked, the
    // program's side cut and no new session let through: a message in
    // doubt.
    void presionaConElCaminoCortado(testsupport::ProxyCorte& proxy, Form18* w)
    {
        testsupport::CorteAlEsperar corte(*db_, proxy, QStringLiteral("LOCK TABLE mensajes IN SHARE MODE"),
                                          testsupport::CorteAlEsperar::Sesiones::Rechazadas);
        w->Command1->click();
        corte.termina();
    }

    // Presses Enviar Mensaje within a wait of `cota` for the server; the
    // test's lock 104104 goes if a second process of the program waits on
    // it (a message sent again beside the first, which must never be).
    void presionaConLaLlaveTomada(Form18* w, std::chrono::milliseconds cota,
                                  const std::function<void(const std::atomic<bool>&)>& mientras = {})
    {
        std::atomic<bool> terminado = false;
        std::thread servidor([&] {
            if (mientras)
                mientras(terminado);
            esperanLaLlave(2, terminado);
            if (!terminado)
                db_->exec(QStringLiteral("SELECT pg_advisory_unlock(104104)"));
        });
        {
            const testsupport::EsperaCorta corta(cota);
            w->Command1->click();
        }
        terminado = true;
        servidor.join();
    }

    // The pooler's server connection to process `pid`, once idle in its
    // pool (cleared, waiting for its next client).
    void esperaEnElPool(const Agrupador& a, const QString& pid)
    {
        Cliente consola(a, QStringLiteral("pgbouncer"), "postgres", "postgres");
        for (;;) {
            for (const auto& fila : consola.filas("SHOW SERVERS"))
                if (fila.value(QStringLiteral("remote_pid")) == pid &&
                    fila.value(QStringLiteral("state")) == QStringLiteral("idle"))
                    return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    QString filas()
    {
        return db_->scalar(QStringLiteral("SELECT count(*) || '/' || count(DISTINCT codvendedor) || '/' || "
                                          "count(DISTINCT xmin::text) FROM mensajes"));
    }
};

// The press in doubt shows the wait for the server all along while it asks
// after the process without its key; a press while that process is still at
// work sends nothing and says so; once the process has committed, its
// connection closed and the pooler holds it for the next client, the same
// text pressed again (on that process) is told sent, within the action's
// bound and showing its wait, and not sent again. With the program quit and
// started again between (its state and the window made anew, another
// operator logged in), the same.
TEST_F(AgrupadorDudaTest, AMessageInDoubtIsDecidedOnTheProcessThePoolerHandsOnAndGoesOnce)
{
    trabajaSinLlaves();
    struct Caso {
        const char* nombre;
        bool preguntaEnMedio; // pressed again while its process is still at work
        bool reinicia;        // the program quit and started again before the last press
    };
    const Caso casos[] = {
        {"pressed again once its process is handed on", false, false},
        {"pressed while at work, then the program started again", true, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        rec_.clear();
        db_->exec(QStringLiteral("DELETE FROM mensajes"));
        const Agrupador agrupador;
        testsupport::ProxyCorte proxy(Agrupador::host(), agrupador.puerto());
        ASSERT_TRUE(conectaPor(proxy.puerto()));
        Form18* w = abreParaTodos();
        ASSERT_NE(w, nullptr);
        db_->exec(QStringLiteral("SELECT pg_advisory_lock(104104)"));

        QString pid;
        std::atomic<qint64> cortadoEn = -1;
        qint64 dicho = -1;
        {
            const testsupport::EsperaVisible visible([&proxy] { return proxy.conexionesAceptadas(); });
            rec_.onShow([&](const testsupport::RecordedBox&) { dicho = visible.ahora(); });
            presionaConLaLlaveTomada(w, std::chrono::seconds(3), [&](const std::atomic<bool>& terminado) {
                pid = pidEnLaLlave(terminado);
                proxy.cortaLadoPrograma();
                cortadoEn = visible.ahora();
            });
            rec_.onShow({});
            ASSERT_GE(cortadoEn.load(), 0);
            ASSERT_GE(dicho, cortadoEn.load());
            // From the cut to the words, the wait for the server shows,
            // but for the moments between one of its steps and the next.
            EXPECT_LT(visible.mayorTramoSinPalabras(cortadoEn, dicho), 1000);
        }
        EXPECT_EQ(rec_.prompts(), QStringList{testsupport::MensajeEnDuda});
        EXPECT_EQ(filas(), QStringLiteral("0/0/0"));

        if (caso.preguntaEnMedio) {
            rec_.clear();
            presionaConLaLlaveTomada(w, std::chrono::seconds(3));
            EXPECT_EQ(rec_.prompts(), QStringList{SigueEnDuda});
            EXPECT_EQ(filas(), QStringLiteral("0/0/0"));
        }
        if (caso.reinicia) {
            // Quit: the program's sessions end, its state goes.
            core::sesion().conexion.close();
            ventanasprueba::limpiaVentanas();
            core::sesion() = core::Sesion();
        }
        // The lock goes; the message's process commits, and its connection
        // is closed: the pooler clears it and holds it for its next client.
        db_->exec(QStringLiteral("SELECT pg_advisory_unlock(104104)"));
        while (db_->poll(QStringLiteral("SELECT state FROM pg_stat_activity WHERE pid = %1").arg(pid)) !=
               QStringLiteral("idle"))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        proxy.cortaTodas();
        esperaEnElPool(agrupador, pid);
        if (caso.reinicia) {
            // Started again, another operator logged in: the window made
            // anew.
            core::sesion().basedatos = db_->name();
            core::sesion().usuarioactual = QStringLiteral("OTRO");
            core::registerWindows(windowRegistry());
            ASSERT_TRUE(conectaPor(proxy.puerto()));
            w = abreParaTodos();
            ASSERT_NE(w, nullptr);
        }

        rec_.clear();
        w->Text1->setText(QStringLiteral("Cierre temprano"));
        const testsupport::EsperaVisible visible([&proxy] { return proxy.conexionesAceptadas(); });
        // Decided by the question itself, not by the action's wait running
        // out (a minute, then "cannot tell"): told sent, and sent once.
        w->Command1->click();
        EXPECT_TRUE(visible.palabrasCon(proxy.conexionesAceptadas()));
        EXPECT_EQ(rec_.prompts(), QStringList{AnteriorEnviado});
        EXPECT_EQ(filas(), QStringLiteral("30/30/1"));
        EXPECT_TRUE(w->Text1->text().isEmpty());
        ventanasprueba::limpiaVentanas();
        core::registerWindows(windowRegistry());
        core::sesion().conexion.close();
    }
    db_->exec(QStringLiteral("SELECT pg_advisory_unlock_all()"));
}

// A message whose path freezes (nothing passes either way on its
// connection; new connections pass) while its process, its key taken away,
// waits on a lock: the program's questions find that process at work
// without its key, and their answers never lengthen the action's wait.
// Past its bound (3 s here) the window says it cannot tell, having asked a
// few times, not once a second until the call's own time-out, and sends
// nothing again: once the lock goes, every seller holds the message once.
TEST_F(AgrupadorDudaTest, QuestionsAboutAProcessWithoutItsKeyKeepTheActionsBound)
{
    trabajaSinLlaves();
    const Agrupador agrupador;
    testsupport::ProxyCorte proxy(Agrupador::host(), agrupador.puerto());
    ASSERT_TRUE(conectaPor(proxy.puerto()));
    Form18* w = abreParaTodos();
    ASSERT_NE(w, nullptr);
    db_->exec(QStringLiteral("SELECT pg_advisory_lock(104104)"));
    std::atomic<int> antes = -1;
    presionaConLaLlaveTomada(w, std::chrono::seconds(3), [&](const std::atomic<bool>& terminado) {
        esperanLaLlave(1, terminado);
        proxy.congelaTodas();
        antes = proxy.conexionesAceptadas();
    });
    const int preguntas = proxy.conexionesAceptadas() - antes;
    db_->exec(QStringLiteral("SELECT pg_advisory_unlock_all()"));
    EXPECT_EQ(rec_.prompts(), QStringList{testsupport::MensajeEnDuda});
    // About three questions a second apart, and the session that found out.
    EXPECT_LE(preguntas, 8);
    // Until the message's process has ended its transaction.
    while (db_->poll(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                    " AND usename = 'duroz' AND state <> 'idle'")) != QStringLiteral("0"))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    proxy.cortaTodas();
    EXPECT_EQ(filas(), QStringLiteral("30/30/1"));
}

// A message in doubt on one database (straight to the server: its new
// sessions refused until the message's process, left waiting, has sent
// it): logged into another database of the same server, the program asks
// nothing after it there and sends that database's message as usual; quit
// and started again on the first database, the same text is told sent and
// not sent again.
TEST_F(AgrupadorDudaTest, AMessageInDoubtIsAskedAfterOnItsOwnDatabaseAlone)
{
    testsupport::ProxyCorte proxy;
    testsupport::conectaPorProxy(proxy);
    Form18* w = abreParaTodos();
    ASSERT_NE(w, nullptr);
    presionaConElCaminoCortado(proxy, w);
    EXPECT_EQ(rec_.prompts(), QStringList{testsupport::MensajeEnDuda});
    EXPECT_EQ(filas(), QStringLiteral("30/30/1"));

    // The program started again on each database in turn, as the next
    // operator of this workstation would log in.
    const auto entra = [&](const QString& base) {
        ventanasprueba::limpiaVentanas();
        core::sesion() = core::Sesion();
        core::sesion().servidor = TestDatabase::host();
        core::sesion().basedatos = base;
        core::sesion().usuarioactual = QStringLiteral("ADMIN");
        core::registerWindows(windowRegistry());
        testsupport::conectaPorProxy(proxy);
        return abreParaTodos();
    };
    TestDatabase otra;
    // Made on its own, as a new database is (createdb and server/load), it
    // has an identity of its own; the suite's databases are copies of one
    // template, which would make each a copy of the other.
    otra.exec(QStringLiteral("UPDATE identidad_base SET identidad = gen_random_uuid()"));
    otra.exec(
        QStringLiteral("INSERT INTO vendedor (codvendedor, nombre_vend, estado_vend)"
                       " SELECT lpad(g::text, 5, '0'), 'VENDEDOR ' || g, '1' FROM generate_series(1, 3) g"));
    rec_.clear();
    w = entra(otra.name());
    ASSERT_NE(w, nullptr);
    w->Command1->click();
    EXPECT_EQ(rec_.prompts(), QStringList{Enviado});
    EXPECT_EQ(otra.scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("3"));

    rec_.clear();
    w = entra(db_->name());
    ASSERT_NE(w, nullptr);
    w->Command1->click();
    EXPECT_EQ(rec_.prompts(), QStringList{AnteriorEnviado});
    EXPECT_EQ(filas(), QStringLiteral("30/30/1"));
    core::sesion().conexion.close();
}

// The same doubt where the program folder cannot be written: the window
// says that only this run of the program remembers it, and it does: the
// next press, once the message's process has sent it, says it went and
// sends nothing again.
TEST_F(AgrupadorDudaTest, ADoubtThatCannotBeKeptInTheProgramFolderIsToldAndRememberedByThisRun)
{
    qputenv("DUROZ_HOME", "/dev/null/duroz");
    testsupport::ProxyCorte proxy;
    testsupport::conectaPorProxy(proxy);
    Form18* w = abreParaTodos();
    ASSERT_NE(w, nullptr);
    presionaConElCaminoCortado(proxy, w);
    EXPECT_EQ(
        rec_.prompts(),
        QStringList{testsupport::MensajeEnDuda +
                    QStringLiteral(" No se pudo guardar esta duda en la carpeta del programa: no cierre "
                                   "el programa antes de presionar de nuevo Enviar Mensaje.")});
    rec_.clear();
    w->Command1->click();
    EXPECT_EQ(rec_.prompts(), QStringList{AnteriorEnviado});
    EXPECT_EQ(filas(), QStringLiteral("30/30/1"));
    core::sesion().conexion.close();
}

} // namespace
