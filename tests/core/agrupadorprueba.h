#pragma once
// The program behind a real connection pooler (pgbouncer, started by each
// case, tests/support/agrupador.h): the suites' fixture. A case that
// restarts or stops the server runs on a cluster of its own
// (agrupadorreinicio_test.cpp); the others on the suite's shared cluster,
// each on its own copy of the template.

#include "agrupador.h"
#include "carpetaprograma.h"
#include "quizashecha.h"
#include "sinconexion.h"
#include "cortealesperar.h"
#include "esperacorta.h"
#include "messagerecorder.h"
#include "proxycorte.h"
#include "sessiontest.h"
#include "testdb.h"
#include "ventanasprueba.h"

#include "core/conexion.h"
#include "core/form18.h"
#include "core/form21.h"
#include "core/registerwindows.h"
#include "core/sesion.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/serverwait.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <optional>
#include <thread>
#include <vector>

namespace agrupadorprueba {

using core::Form18;
using platform::ui::windowRegistry;
using testsupport::Agrupador;
using testsupport::Cliente;
using testsupport::MessageRecorder;
using testsupport::TestDatabase;

inline const QString Enviado = QStringLiteral("Mensaje enviado con exito!");

class AgrupadorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_TEST_CLUSTER();
        db_ = std::make_unique<TestDatabase>();
        db_->exec(QStringLiteral(
            "INSERT INTO vendedor (codvendedor, nombre_vend, estado_vend)"
            " SELECT lpad(g::text, 5, '0'), 'VENDEDOR ' || g, '1' FROM generate_series(1, 30) g"));
        testsupport::conectaSesion(*db_);
        core::sesion().usuarioactual = QStringLiteral("ADMIN");
        ventanasprueba::limpiaVentanas();
        core::registerWindows(windowRegistry());
    }

    void TearDown() override
    {
        ventanasprueba::limpiaVentanas();
        core::sesion() = core::Sesion();
        qunsetenv("DUROZ_PUERTO");
        qunsetenv("DUROZ_SSLMODE");
    }

    // The shared session, and every window that opens its own, through
    // the pooler (or through a proxy in front of it, at `puerto`), opened
    // anew.
    static bool conectaPorAgrupador(const Agrupador& a) { return conectaPor(a.puerto()); }
    static bool conectaPor(const QString& puerto)
    {
        qputenv("DUROZ_PUERTO", puerto.toLatin1());
        core::sesion().servidor = Agrupador::host();
        core::sesion().puerto = puerto;
        core::reconstruyecadenaconexion();
        return core::abreconexion(core::sesion().conexion, 0, 3);
    }

    // The program's connection-string text through the pooler.
    QString cadenaPor(const Agrupador& a) const
    {
        return QStringLiteral("Provider=sqloledb;Network Library=DBMSSOCN;Data Source=%1,%2;"
                              "Initial Catalog=%3;User id=%4;Password=%5")
            .arg(Agrupador::host(), a.puerto(), db_->name(), QLatin1String(testsupport::ProductRole),
                 QLatin1String(testsupport::ProductPassword));
    }

    // A session of the program through the pooler, opened within
    // `segundos`, or the words of its refusal; `comoElPrograma`, opened as
    // the program opens its own sessions: waiting for a server that is not
    // taking sessions yet, and showing it.
    QString refusalThrough(const Agrupador& a, int segundos = 15, bool comoElPrograma = false)
    {
        platform::db::Connection c;
        try {
            if (comoElPrograma)
                c.openWaiting(cadenaPor(a), segundos);
            else
                c.open(cadenaPor(a), segundos);
        } catch (const platform::db::DbError& e) {
            return e.description();
        }
        return {};
    }

    // The pooler's clients of the suite's database kept waiting for a
    // server connection of its room.
    int enEspera(const Agrupador& a)
    {
        Cliente admin(a, QStringLiteral("pgbouncer"), "postgres", "postgres");
        int esperan = 0;
        for (const auto& fila : admin.filas("SHOW POOLS"))
            if (fila.value(QStringLiteral("database")) == db_->name())
                esperan += fila.value(QStringLiteral("cl_waiting")).toInt();
        return esperan;
    }

    Form18* abreParaTodos()
    {
        auto* w = windowRegistry().get<Form18>(QStringLiteral("Form18"));
        if (!w)
            return nullptr;
        w->showModeless();
        w->Combo1->setCurrentIndex(w->Combo1->count() - 1);
        w->Text1->setText(QStringLiteral("Cierre temprano"));
        return w;
    }

    // Every commit waits for a synchronous standby that never connects;
    // taken by the server (a new process starts with what it took), so the
    // program's process takes it before its next statement.
    void retieneLosCommits()
    {
        db_->exec(QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = 'nadie'"));
        db_->exec(QStringLiteral("SELECT pg_reload_conf()"));
        while (db_->poll(QStringLiteral("SELECT setting FROM pg_file_settings WHERE name = "
                                        "'synchronous_standby_names' AND applied")) !=
               QStringLiteral("nadie"))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // The program logged in through the pooler, Form18 open to every
    // seller, and every commit held (retieneLosCommits): the window, or
    // none when it could not log in or open.
    Form18* abreConLosCommitsRetenidos(const Agrupador& a)
    {
        if (!conectaPorAgrupador(a))
            return nullptr;
        Form18* w = abreParaTodos();
        if (w)
            retieneLosCommits();
        return w;
    }

    // Until the program's commit waits for the standby, or `terminado`.
    void esperaUnCommitRetenido(const std::atomic<bool>& terminado)
    {
        QString pid;
        while (pid.isEmpty() && !terminado) {
            pid = db_->poll(QStringLiteral("SELECT min(pid) FROM pg_stat_activity WHERE usename = 'duroz'"
                                           " AND wait_event = 'SyncRep'"));
            if (pid.isEmpty())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // An administrator's trigger on the messages that takes every advisory
    // lock of its process away, the session's key too, and then waits on
    // the test's lock 104104 (held with pg_advisory_lock) before it ends.
    void trabajaSinLlaves()
    {
        db_->exec(QStringLiteral(
            "CREATE FUNCTION public.trabaja_sin_llaves() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
            "  PERFORM pg_catalog.pg_advisory_unlock_all();"
            "  PERFORM pg_catalog.pg_advisory_lock_shared(104104);"
            "  PERFORM pg_catalog.pg_advisory_unlock_shared(104104);"
            "  RETURN NULL; END $$;"
            "CREATE TRIGGER trabaja_sin_llaves AFTER INSERT ON mensajes"
            "  FOR EACH STATEMENT EXECUTE FUNCTION public.trabaja_sin_llaves()"));
    }

    // Until `cuantos` of the program's processes wait on the test's lock,
    // or `terminado`.
    void esperanLaLlave(int cuantos, const std::atomic<bool>& terminado)
    {
        while (!terminado && db_->poll(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                                      "current_database() AND usename = 'duroz' AND "
                                                      "wait_event = 'advisory'")) != QString::number(cuantos))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    const testsupport::CarpetaPrograma carpeta_;
    std::unique_ptr<TestDatabase> db_;
    MessageRecorder rec_;
};

inline const QString FallaConexion = QStringLiteral("Ocurrieron Errores al Intentar Conectarse!...");

// The reason beneath the box of a pooler that does not reach its server:
// both causes, and where its administrator reads which.
inline QString noLlega(const Agrupador& a)
{
    return testsupport::agrupadorNoLlega(a.puerto(), Agrupador::host());
}

// What may hold a session the pooler took and gives no server process:
// its room full, or its own logins to the server failing, never one
// alone, and what tells them apart.
inline const QString SalaOIngresoDelAgrupador = QStringLiteral(
    "o su sala está llena (el administrador le da más lugar con default_pool_size y max_client_conn en su "
    "configuración, server/README.md), o no logra iniciar sus propias sesiones en el servidor de datos (el "
    "límite de conexiones del usuario, ALTER ROLE … CONNECTION LIMIT, que cuenta las del agrupador; "
    "pg_hba.conf del servidor; la clave de su lista de usuarios). SHOW POOLS en su consola lo distingue: con "
    "tantos procesos del servidor (sv_active, sv_idle) como default_pool_size su sala está llena; con menos "
    "y clientes en espera (cl_waiting), su registro dice por qué no inicia sesión (sus líneas \"login "
    "failed\").");

// The reason beneath the box of a session the pooler at `a` took and
// left without a server process for the opening's `segundos`.
inline QString sinAtender(const Agrupador& a, int segundos)
{
    return QStringLiteral("El servidor de datos en %1, puerto %2 aceptó la sesión pero no la atendió en %3 "
                          "segundos. Si es un agrupador de conexiones (entre el programa y el servidor): %4 "
                          "Si no, la red dejó de pasar datos.")
        .arg(Agrupador::host(), a.puerto())
        .arg(segundos)
        .arg(SalaOIngresoDelAgrupador);
}
inline const QString TituloBackOffice = QStringLiteral("Quorvelin 2007 - BACK OFFICE");

// The login window (Form21) behind the pooler.
class AgrupadorIngresoTest : public AgrupadorTest {
protected:
    void SetUp() override
    {
        AgrupadorTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(home_.isValid());
        qputenv("DUROZ_HOME", home_.path().toUtf8());
    }

    void TearDown() override
    {
        AgrupadorTest::TearDown();
        qunsetenv("DUROZ_HOME");
    }

    // The login window, opened with the pooler's port as the program's,
    // the operator's login typed in and "Conectar" pressed.
    core::Form21* ingresaPor(const Agrupador& a) { return ingresaPor(a.puerto()); }
    // The same through `puerto` of the pooler's address.
    core::Form21* ingresaPor(const QString& puerto)
    {
        qputenv("DUROZ_PUERTO", puerto.toLatin1());
        auto* login = qobject_cast<core::Form21*>(windowRegistry().show(QStringLiteral("Form21")));
        if (!login)
            return nullptr;
        // As the window read it when it loaded, the first time.
        core::sesion().puerto = puerto;
        login->Text1->setText(QStringLiteral("ADMIN"));
        login->Text2->setText(QStringLiteral("admin2007"));
        login->Text3->setEditText(Agrupador::host());
        login->Text4->setText(db_->name());
        login->Command1->click();
        return login;
    }

    QTemporaryDir home_;
};

} // namespace agrupadorprueba
