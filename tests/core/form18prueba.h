#pragma once
// The instant-message window's fixture: the test's database with three
// sellers, the server's clock set, the shared session logged in and the
// windows registered; the window's words, and the ways to send, cut and
// start again that its cases share.

#include "core/conexion.h"
#include "core/enduda.h"
#include "core/form18.h"
#include "core/rutinas.h"
#include "core/registerwindows.h"
#include "core/sesion.h"
#include "platform/db/calltext.h"
#include "platform/db/command.h"
#include "platform/db/dberror.h"
#include "platform/db/answerwait.h"
#include "platform/db/serverwait.h"
#include "platform/programfolder.h"
#include "platform/ui/serverwaitwindow.h"
#include "carpetaprograma.h"
#include "cortealesperar.h"
#include "discolleno.h"
#include "messagerecorder.h"
#include "quizashecha.h"
#include "esperacorta.h"
#include "esperavisible.h"
#include "sessiontest.h"
#include "sinconexion.h"
#include "testdb.h"
#include "ventanasprueba.h"

#include <QComboBox>
#include <QFile>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <string>
#include <thread>
#include <vector>

using core::Form18;
using platform::db::DbError;
using platform::ui::windowRegistry;
using testsupport::MessageRecorder;
using testsupport::TestDatabase;

namespace {

const QString Enviado = QStringLiteral("Mensaje enviado con exito!");
const QString Llenar = QStringLiteral("Debe llenar todos los campos");
// What the window says of a message whose sending could not be learnt, and
// what the next press learnt of it.
const QString EnDuda = testsupport::MensajeEnDuda;
const QString SigueEnDuda = QStringLiteral(
    "Todavía no se puede saber si el mensaje anterior fue enviado, y no se envió nada. Presione de nuevo "
    "Enviar Mensaje más tarde: primero se averiguará si el mensaje salió, y no se enviará dos veces.");
const QString AnteriorEnviado = QStringLiteral(
    "El mensaje anterior sí fue enviado antes de perderse la conexión; no se envió otra vez.");
// The file that keeps the messages in doubt cannot be read: nothing goes,
// and the advice to take it away says what that costs.
const QString DudaIlegible = QStringLiteral(
    "No se puede leer el archivo %1, donde el programa guarda el mensaje cuyo envío quedó en duda, y no "
    "se envió nada: revise ese archivo o retírelo, y presione de nuevo Enviar Mensaje. Si lo retira, el "
    "programa ya no podrá averiguar si ese mensaje salió, y al escribirlo de nuevo podría enviarse dos "
    "veces: antes, pregunte a los vendedores si recibieron el último mensaje que se intentó enviar.");
// The same message is in doubt in another copy of the program, still running.
const QString EnOtraCopia = QStringLiteral(
    "Este mismo mensaje quedó en duda en otra copia del programa que sigue abierta, y no se envió nada: "
    "presione de nuevo Enviar Mensaje en esa copia, que averiguará si el mensaje salió y no lo enviará dos "
    "veces.");
// Said after EnDuda when the doubt could not be kept in the program folder.
const QString DudaSinGuardar = QStringLiteral(
    " No se pudo guardar esta duda en la carpeta del programa: no cierre el programa antes de presionar "
    "de nuevo Enviar Mensaje.");
// A message in doubt to every seller whose mark the server no longer keeps;
// %1, when it fell in doubt.
const QString DudaOlvidada = QStringLiteral(
    "No se puede saber si el mensaje anterior (\"Cierre temprano\", para todos los vendedores), que quedó en "
    "duda el %1, fue enviado: el servidor ya no guarda con qué averiguarlo, y no se envió nada. Antes de "
    "enviarlo de nuevo, pregunte a los vendedores si lo recibieron: si presiona de nuevo Enviar Mensaje, se "
    "enviará, y si ya había salido llegará dos veces.");
const QString Mensajes = QStringLiteral(
    "SELECT coalesce(string_agg(concat_ws('|', codvendedor, mensaje, vend_envia, modo, leido), "
    "',' ORDER BY codvendedor, idmensaje), '') FROM mensajes");

class Form18Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_TEST_CLUSTER();
        db_ = std::make_unique<TestDatabase>();
        db_->exec(QStringLiteral("INSERT INTO vendedor (codvendedor, nombre_vend, estado_vend) VALUES "
                                 "('00002', '  DOS  ', '1'), ('00001', 'UNO', '1'), ('00003', 'TRES', '2')"));
        db_->setServerClock(QStringLiteral("2026-03-04 10:11:12"));
        testsupport::conectaSesion(*db_);
        core::sesion().usuarioactual = QStringLiteral("ADMIN");
        ventanasprueba::limpiaVentanas();
        core::registerWindows(windowRegistry());
    }

    void TearDown() override { ventanasprueba::limpiaVentanas(); }

    static Form18* abre()
    {
        auto* w = windowRegistry().get<Form18>(QStringLiteral("Form18"));
        if (w)
            w->showModeless();
        return w;
    }

    static QStringList items(const QComboBox* combo)
    {
        QStringList l;
        for (int i = 0; i < combo->count(); ++i)
            l << combo->itemText(i);
        return l;
    }

    // mensajessp1 as the window calls it (or from another sender, or with
    // another time-out); its answer.
    static QString envia(const QString& codigo, const QString& mensaje,
                         const QString& remitente = QStringLiteral("*****"),
                         int espera = platform::db::Command::DefaultCommandTimeout)
    {
        platform::db::Command cmd(core::sesion().conexion, QStringLiteral("mensajessp1"));
        cmd.setCommandTimeout(espera);
        using platform::db::DataType;
        using platform::db::Direction;
        cmd.append(QStringLiteral("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
        cmd.append(QStringLiteral("@xcodigo_vend"), DataType::VarChar, Direction::Input, 50, codigo);
        cmd.append(QStringLiteral("@mensaje"), DataType::VarChar, Direction::Input, 1000, mensaje);
        cmd.append(QStringLiteral("@vend_envia"), DataType::VarChar, Direction::Input, 50, remitente);
        cmd.append(QStringLiteral("@xmodo"), DataType::VarChar, Direction::Input, 1, QStringLiteral("0"));
        cmd.execute();
        return cmd.value(QStringLiteral("@RETURN_VALUE")).toString();
    }

    QString mensajes() { return db_->scalar(Mensajes); }

    // Thirty active sellers, the shared session through `proxy`, and the window.
    Form18* abreConTreintaPorProxy(const testsupport::ProxyCorte& proxy)
    {
        db_->exec(QStringLiteral(
            "INSERT INTO vendedor (codvendedor, nombre_vend, estado_vend)"
            " SELECT lpad(g::text, 5, '0'), 'VENDEDOR ' || g, '1' FROM generate_series(4, 30) g"));
        testsupport::conectaPorProxy(proxy);
        return abre();
    }

    // Before each case of a message to every seller through `proxy`: no
    // message stored nor in doubt, nothing said, the shared session through
    // the proxy anew, and the message typed.
    void paraTodos(Form18* w, const testsupport::ProxyCorte& proxy)
    {
        rec_.clear();
        db_->exec(QStringLiteral("DELETE FROM mensajes"));
        core::olvidaEnDuda();
        testsupport::conectaPorProxy(proxy);
        w->Combo1->setCurrentIndex(w->Combo1->count() - 1);
        w->Text1->setText(QStringLiteral("Cierre temprano"));
    }

    // The program's server process once it waits on a lock, or none once
    // `terminado` (the window's handler returned).
    QString pidEnBloqueo(const std::atomic<bool>& terminado)
    {
        QString pid;
        while (pid.isEmpty() && !terminado)
            pid = db_->poll(
                QStringLiteral("SELECT min(pid) FROM pg_stat_activity WHERE datname = current_database()"
                               " AND usename = 'duroz' AND wait_event_type = 'Lock'"));
        return pid;
    }

    // Each message stored: its text, its rows, and to how many sellers.
    QString porMensaje()
    {
        return db_->scalar(QStringLiteral(
            "SELECT coalesce(string_agg(mensaje || ':' || n || '/' || v, ',' ORDER BY mensaje), '') FROM "
            "(SELECT mensaje, count(*) n, count(DISTINCT codvendedor) v FROM mensajes GROUP BY mensaje) m"));
    }

    // The file of the program folder that keeps the messages in doubt.
    static QString archivoEnDuda() { return platform::programFile(core::ArchivoEnDuda); }
    static QByteArray contenido(const QString& archivo)
    {
        QFile f(archivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no se lee)");
    }
    // The doubts it keeps (none without it).
    static QJsonArray dudasGuardadas()
    {
        return QJsonDocument::fromJson(QFile::exists(archivoEnDuda()) ? contenido(archivoEnDuda()) : "{}")
            .object()
            .value(QStringLiteral("dudas"))
            .toArray();
    }
    static void guardaDudas(const QJsonArray& dudas)
    {
        QFile f(archivoEnDuda());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(QJsonObject{{QStringLiteral("dudas"), dudas}}).toJson());
    }
    // A doubt as the program keeps it: of the database `base`, left by the
    // copy `copia` of the program (ended), its work on a server process
    // long gone.
    static QJsonObject dudaDe(const QString& base, const QString& mensaje, qint64 copia = 77)
    {
        return {{QStringLiteral("base"), base},
                {QStringLiteral("copia"), QString::number(copia)},
                {QStringLiteral("fecha"), QStringLiteral("2026-03-03T18:00:00.000")},
                {QStringLiteral("servidor"), QStringLiteral("otro")},
                {QStringLiteral("puerto"), QStringLiteral("5432")},
                {QStringLiteral("basedatos"), QStringLiteral("otra")},
                {QStringLiteral("vendedor"), QStringLiteral("@@@@@")},
                {QStringLiteral("mensaje"), mensaje},
                {QStringLiteral("marca"), QStringLiteral("123456789")},
                {QStringLiteral("llave"), QStringLiteral("987654321")},
                {QStringLiteral("proceso"), 4190000},
                {QStringLiteral("inicio"), QStringLiteral("1700000000.5")},
                {QStringLiteral("desde"), QStringLiteral("1700000000")}};
    }

    // A doubt on "Feliz dia" to every seller as the earlier release kept
    // it: by the session's address, its mark `marca`.
    static QJsonObject dudaAnterior(qint64 marca)
    {
        const core::Sesion& s = core::sesion();
        return {{QStringLiteral("servidor"), s.servidor.trimmed().toLower()},
                {QStringLiteral("puerto"), s.puerto.trimmed()},
                {QStringLiteral("basedatos"), s.basedatos.trimmed()},
                {QStringLiteral("vendedor"), QStringLiteral("@@@@@")},
                {QStringLiteral("mensaje"), QStringLiteral("Feliz dia")},
                {QStringLiteral("marca"), QString::number(marca)},
                {QStringLiteral("llave"), QStringLiteral("987654321")},
                {QStringLiteral("proceso"), 4190000},
                {QStringLiteral("inicio"), QStringLiteral("1700000000.5")}};
    }

    // Presses Enviar Mensaje on `texto` to every seller while the press's
    // path is cut and no new session passes: a message in doubt, which the
    // server then stores. What the window said.
    QStringList dejaEnDuda(Form18* w, testsupport::ProxyCorte& proxy, const QString& texto)
    {
        rec_.clear();
        w->Combo1->setCurrentIndex(w->Combo1->count() - 1);
        w->Text1->setText(texto);
        testsupport::CorteAlEsperar corte(*db_, proxy, QStringLiteral("LOCK TABLE mensajes IN SHARE MODE"),
                                          testsupport::CorteAlEsperar::Sesiones::Rechazadas);
        w->Command1->click();
        corte.termina();
        return rec_.prompts();
    }

    // The program quit and started again from the same folder, logged in
    // through `proxy`: its state and the window made anew. Whatever this
    // run held on the program folder goes with it.
    Form18* reinicia(const testsupport::ProxyCorte& proxy)
    {
        core::sesion().conexion.close();
        ventanasprueba::limpiaVentanas();
        core::sesion() = core::Sesion();
        core::sesion().servidor = TestDatabase::host();
        core::sesion().basedatos = db_->name();
        core::sesion().usuarioactual = QStringLiteral("ADMIN");
        core::registerWindows(windowRegistry());
        testsupport::conectaPorProxy(proxy);
        Form18* w = abre();
        w->Combo1->setCurrentIndex(w->Combo1->count() - 1);
        rec_.clear();
        return w;
    }

    const testsupport::CarpetaPrograma carpeta_;
    std::unique_ptr<TestDatabase> db_;
    MessageRecorder rec_;
};

} // namespace
