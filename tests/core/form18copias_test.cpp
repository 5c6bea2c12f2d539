// The instant-message window when a message in doubt meets a copy of its
// database: restored from a backup under the same name as server/README.md
// says, copied by template, or a physical copy of the server made before
// the message (a rehearsal server). In a cluster of the suite's own, which
// the test may back up, restore and copy.

#include "clusterpropio.h"
#include "form18prueba.h"
#include "ordenesreadme.h"

namespace {

[[maybe_unused]] const auto* const cluster = ::testing::AddGlobalTestEnvironment(
    new testsupport::ClusterPropio);

const QString DelServidor = QStringLiteral("server/README.md");

// What the window says of "Cierre temprano" to every seller, in doubt in
// the database this one came from; %1, when it fell in doubt.
const QString DudaDeOtraBase = QStringLiteral(
    "El mensaje \"Cierre temprano\", para todos los vendedores, quedó en duda el %1 en otra base de datos, "
    "de la que esta es una copia o que es una copia de esta (restaurada de un respaldo, o copiada), y en "
    "esta no se puede saber si fue enviado: no se envió nada. Para saberlo, presione de nuevo Enviar Mensaje "
    "con el programa "
    "conectado a aquella base de datos, que lo averiguará, o pregunte a los vendedores si lo recibieron. Si "
    "presiona de nuevo Enviar Mensaje aquí, se enviará en esta base de datos.");

class Form18CopiasTest : public Form18Test {
protected:
    // "Cierre temprano" to every seller left in doubt through `proxy`, the
    // server storing it: the doubt the program folder keeps, and what the
    // window says of it in a copy of the database.
    QJsonObject dejaCierreEnDuda(Form18* w, testsupport::ProxyCorte& proxy)
    {
        paraTodos(w, proxy);
        EXPECT_EQ(dejaEnDuda(w, proxy, QStringLiteral("Cierre temprano")), QStringList{EnDuda});
        EXPECT_EQ(porMensaje(), QStringLiteral("Cierre temprano:30/30"));
        const QJsonArray dudas = dudasGuardadas();
        EXPECT_EQ(dudas.size(), 1);
        return dudas.isEmpty() ? QJsonObject() : dudas[0].toObject();
    }
    static QString dichoEnLaCopia(const QJsonObject& duda)
    {
        return DudaDeOtraBase.arg(
            QDateTime::fromString(duda.value(QStringLiteral("fecha")).toString(), Qt::ISODate)
                .toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    }

    // The program quit and started again, on the database `base` reached
    // through `proxy`, with the window and "Cierre temprano" typed.
    Form18* reiniciaEn(const testsupport::ProxyCorte& proxy, const QString& base)
    {
        core::sesion().conexion.close();
        ventanasprueba::limpiaVentanas();
        core::sesion() = core::Sesion();
        core::sesion().servidor = TestDatabase::host();
        core::sesion().basedatos = base;
        core::sesion().usuarioactual = QStringLiteral("ADMIN");
        core::registerWindows(windowRegistry());
        testsupport::conectaPorProxy(proxy);
        Form18* w = abre();
        w->Combo1->setCurrentIndex(w->Combo1->count() - 1);
        w->Text1->setText(QStringLiteral("Cierre temprano"));
        rec_.clear();
        return w;
    }

    // Each message stored in the database `base` of the server at `puerto`,
    // as porMensaje() tells them.
    static QString porMensajeEn(const QString& puerto, const QString& base)
    {
        const QByteArray info =
            QStringLiteral("host=localhost port=%1 dbname=%2 user=postgres").arg(puerto, base).toUtf8();
        PGconn* c = PQconnectdb(info.constData());
        PGresult* r = PQexec(
            c,
            "SELECT coalesce(string_agg(mensaje || ':' || n || '/' || v, ',' ORDER BY mensaje), '') FROM "
            "(SELECT mensaje, count(*) n, count(DISTINCT codvendedor) v FROM mensajes GROUP BY mensaje) m");
        const QString fila =
            PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1
                ? QString::fromUtf8(PQgetvalue(r, 0, 0))
                : QStringLiteral("(no se lee: %1)").arg(QString::fromUtf8(PQerrorMessage(c)));
        PQclear(r);
        PQfinish(c);
        return fila;
    }

    // The press of "Cierre temprano" in a copy of the database of `duda`:
    // nothing goes, the window says why and what pressing again does, and
    // the doubt is kept; pressed again, it goes there. `enLaCopia`, what
    // the copy then holds.
    void enLaCopia(Form18* w, const QJsonObject& duda, const std::function<QString()>& mensajes,
                   const QString& antes, const QString& despues)
    {
        w->Command1->click();
        EXPECT_EQ(rec_.prompts(), QStringList{dichoEnLaCopia(duda)});
        EXPECT_EQ(mensajes(), antes);
        const QJsonArray guardadas = dudasGuardadas();
        ASSERT_EQ(guardadas.size(), 1);
        EXPECT_EQ(guardadas[0].toObject().value(QStringLiteral("marca")),
                  duda.value(QStringLiteral("marca")));
        EXPECT_EQ(w->Text1->text(), QStringLiteral("Cierre temprano"));

        rec_.clear();
        w->Command1->click();
        EXPECT_EQ(rec_.prompts(), QStringList{Enviado});
        EXPECT_EQ(mensajes(), despues);
        EXPECT_EQ(dudasGuardadas().size(), 1);
    }
};

} // namespace

// A message to every seller left in doubt (the server stored it), the
// program quit; the database backed up (pg_dump -Fc), dropped, and restored
// under the same name with server/README.md's own restore line; the
// program started again at the same address. The same text pressed is not
// stored again: the window says that it fell in doubt in the database this
// one came from, when and to whom, what can be checked, and that pressing
// again sends it here; the doubt is kept. Pressed again, it goes, once.
TEST_F(Form18CopiasTest, ADoubtMeetingItsDatabaseRestoredAsTheReadmeSaysIsToldBeforeItGoes)
{
    testsupport::ProxyCorte proxy;
    Form18* w = abreConTreintaPorProxy(proxy);
    ASSERT_NE(w, nullptr);
    const QJsonObject duda = dejaCierreEnDuda(w, proxy);
    core::sesion().conexion.close();

    const ordenesreadme::Copia checkout;
    const QString base = db_->name();
    QString respaldo = ordenesreadme::enLinea(DelServidor, QStringLiteral("pg_dump -Fc -f duroz.dump"));
    ASSERT_TRUE(respaldo.endsWith(QStringLiteral(" duroz")));
    respaldo.chop(5);
    respaldo += base;
    QString restauracion = ordenesreadme::enLinea(
        DelServidor,
        QStringLiteral("source scripts/db-roles && create_product_role && createdb duroz_nueva"));
    restauracion.replace(QStringLiteral("duroz_nueva"), base);
    for (const QString& orden : {respaldo, QString(QStringLiteral("dropdb --force ") + base), restauracion}) {
        SCOPED_TRACE(orden.toStdString());
        const ordenesreadme::Salida hecha = ordenesreadme::corre(orden, checkout.ruta(),
                                                                 TestDatabase::port());
        ASSERT_EQ(hecha.codigo, 0) << hecha.texto.toStdString();
    }
    db_->reconecta();
    ASSERT_EQ(porMensaje(), QStringLiteral("Cierre temprano:30/30"));

    w = reiniciaEn(proxy, base);
    enLaCopia(
        w, duda, [this] { return porMensaje(); }, QStringLiteral("Cierre temprano:30/30"),
        QStringLiteral("Cierre temprano:60/30"));
    testsupport::dejaElProxy();
}

// The same doubt meeting a copy of its database made with CREATE DATABASE
// ... TEMPLATE: told there as in a restore, nothing sent until the operator
// presses again; back on the office's database the same text is told sent
// and not sent again.
TEST_F(Form18CopiasTest, ADoubtMeetingATemplateCopyOfItsDatabaseIsToldThereAndDecidedAtTheOffice)
{
    testsupport::ProxyCorte proxy;
    Form18* w = abreConTreintaPorProxy(proxy);
    ASSERT_NE(w, nullptr);
    const QJsonObject duda = dejaCierreEnDuda(w, proxy);
    core::sesion().conexion.close();
    db_->reconecta();
    const QString copia = db_->name() + QStringLiteral("_copia");
    const ordenesreadme::Salida hecha = ordenesreadme::corre(
        QStringLiteral("psql -X -q -v ON_ERROR_STOP=1 -d postgres -c \"SELECT pg_terminate_backend(pid) FROM "
                       "pg_stat_activity WHERE datname = '%2'\" -c 'CREATE DATABASE %1 TEMPLATE %2 OWNER %3'")
            .arg(copia, db_->name(), QLatin1String(testsupport::OwnerRole)),
        QDir::tempPath(), TestDatabase::port());
    ASSERT_EQ(hecha.codigo, 0) << hecha.texto.toStdString();
    struct Borra {
        QString base;
        ~Borra()
        {
            ordenesreadme::corre(QStringLiteral("dropdb --force ") + base, QDir::tempPath(),
                                 TestDatabase::port());
        }
    } const borra{copia};

    w = reiniciaEn(proxy, copia);
    const QString puerto = TestDatabase::port();
    enLaCopia(
        w, duda, [&] { return porMensajeEn(puerto, copia); }, QStringLiteral("Cierre temprano:30/30"),
        QStringLiteral("Cierre temprano:60/30"));

    w = reiniciaEn(proxy, db_->name());
    w->Command1->click();
    EXPECT_EQ(rec_.prompts(), QStringList{AnteriorEnviado});
    EXPECT_EQ(porMensaje(), QStringLiteral("Cierre temprano:30/30"));
    EXPECT_FALSE(QFile::exists(archivoEnDuda()));
    testsupport::dejaElProxy();
}

// A rehearsal server made with pg_basebackup before the message; the
// message then left in doubt on the office's server (stored there). The
// program started against the rehearsal server: another message goes there
// as usual; the same text is not decided there (its marks end before the
// message) nor dropped from the program folder; the window tells it, and
// pressed again it goes there. So too where the rehearsal server has run
// on and removed old marks of its own up to a transaction number past the
// message's (its numbers go on apart from the office's). Started against
// the office's server again: the same text is told sent, not sent again,
// and the doubt is over. The office's server holds the message once.
TEST_F(Form18CopiasTest, ADoubtMeetingAPhysicalCopyMadeBeforeItIsNotDecidedThereAndGoesOnceAtTheOffice)
{
    testsupport::ProxyCorte proxy;
    Form18* w = abreConTreintaPorProxy(proxy);
    ASSERT_NE(w, nullptr);
    for (const bool quitadas : {false, true}) {
        SCOPED_TRACE(quitadas ? "its own marks removed past the message's number" : "as it was made");
        db_->exec(QStringLiteral("DELETE FROM mensajes"));
        const testsupport::ClusterPropio::CopiaFisica ensayo;
        const QJsonObject duda = dejaCierreEnDuda(w, proxy);
        if (quitadas) {
            const ordenesreadme::Salida corrida = ordenesreadme::corre(
                QStringLiteral(
                    "psql -X -q -v ON_ERROR_STOP=1 -d %1 -c 'DO $$ BEGIN FOR i IN 1..500 LOOP PERFORM "
                    "pg_current_xact_id(); COMMIT; END LOOP; END $$' -c 'UPDATE marcas_llamadas_quitadas SET "
                    "hasta = pg_current_xact_id()' -At -c 'SELECT hasta::text::bigint >= %2 FROM "
                    "marcas_llamadas_quitadas'")
                    .arg(db_->name(), duda.value(QStringLiteral("testigo_desde")).toString()),
                QDir::tempPath(), ensayo.puerto());
            ASSERT_EQ(corrida.codigo, 0) << corrida.texto.toStdString();
            ASSERT_EQ(corrida.texto.trimmed(), QStringLiteral("t"));
        }

        testsupport::ProxyCorte alEnsayo(TestDatabase::host(), ensayo.puerto());
        w = reiniciaEn(alEnsayo, db_->name());
        // Another message goes there as usual, the doubt kept.
        w->Text1->setText(QStringLiteral("Ensayo"));
        w->Command1->click();
        EXPECT_EQ(rec_.prompts(), QStringList{Enviado});
        EXPECT_EQ(porMensajeEn(ensayo.puerto(), db_->name()), QStringLiteral("Ensayo:30/30"));
        EXPECT_EQ(dudasGuardadas().size(), 1);
        rec_.clear();
        w->Text1->setText(QStringLiteral("Cierre temprano"));
        enLaCopia(
            w, duda, [&] { return porMensajeEn(ensayo.puerto(), db_->name()); },
            QStringLiteral("Ensayo:30/30"), QStringLiteral("Cierre temprano:30/30,Ensayo:30/30"));

        w = reiniciaEn(proxy, db_->name());
        w->Command1->click();
        EXPECT_EQ(rec_.prompts(), QStringList{AnteriorEnviado});
        EXPECT_EQ(porMensaje(), QStringLiteral("Cierre temprano:30/30"));
        EXPECT_FALSE(QFile::exists(archivoEnDuda()));
    }
    testsupport::dejaElProxy();
}

// A message to every seller cut on the program's side while it waits on a
// lock; before the program reaches the server again, its database is
// dropped and made anew under the same name from a copy made before the
// message (as a restore would). The session opened again at the same
// address finds another database, whose marks tell nothing of the message:
// the window neither takes it for not sent nor sends it there; it says
// that it could not tell, and nothing is stored in the new database.
TEST_F(Form18CopiasTest, AMessageWhoseDatabaseIsReplacedBeforeItIsAskedAfterIsNotSentInTheNewOne)
{
    testsupport::ProxyCorte proxy;
    Form18* w = abreConTreintaPorProxy(proxy);
    ASSERT_NE(w, nullptr);
    paraTodos(w, proxy);
    // The database as it is before the message, kept aside.
    core::sesion().conexion.close();
    db_->reconecta();
    const QString base = db_->name();
    const QString antes = base + QStringLiteral("_antes");
    const auto psql = [](const QString& sql) {
        return ordenesreadme::corre(QStringLiteral("psql -X -q -v ON_ERROR_STOP=1 -d postgres") + sql,
                                    QDir::tempPath(), TestDatabase::port());
    };
    const ordenesreadme::Salida copia = psql(
        QStringLiteral(" -c \"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1'\""
                       " -c 'CREATE DATABASE %2 TEMPLATE %1 OWNER %3'")
            .arg(base, antes, QLatin1String(testsupport::OwnerRole)));
    ASSERT_EQ(copia.codigo, 0) << copia.texto.toStdString();
    struct Borra {
        QString base;
        ~Borra()
        {
            ordenesreadme::corre(QStringLiteral("dropdb --force ") + base, QDir::tempPath(),
                                 TestDatabase::port());
        }
    } const borra{antes};
    testsupport::conectaPorProxy(proxy);

    db_->exec(QStringLiteral("BEGIN; LOCK TABLE mensajes IN SHARE MODE"));
    // Each wait of the server's side also ends once the window's handler
    // has returned, so that a window that went another way fails the test
    // instead of holding it.
    std::atomic<bool> terminado = false;
    std::optional<ordenesreadme::Salida> reemplazo;
    std::thread servidor([&] {
        pidEnBloqueo(terminado);
        const int intentos = proxy.conexionesAceptadas();
        proxy.rechazaNuevas(true);
        proxy.cortaLadoPrograma();
        while (proxy.conexionesAceptadas() == intentos && !terminado)
            std::this_thread::yield();
        reemplazo = psql(
            QStringLiteral(" -c 'DROP DATABASE %1 WITH (FORCE)' -c 'CREATE DATABASE %1 TEMPLATE %2 "
                           "OWNER %3'")
                .arg(base, antes, QLatin1String(testsupport::OwnerRole)));
        proxy.rechazaNuevas(false);
    });
    w->Command1->click();
    terminado = true;
    servidor.join();
    ASSERT_TRUE(reemplazo.has_value());
    ASSERT_EQ(reemplazo->codigo, 0) << reemplazo->texto.toStdString();
    db_->reconecta();
    EXPECT_EQ(rec_.prompts(), QStringList{EnDuda});
    EXPECT_EQ(porMensaje(), QString());
    testsupport::dejaElProxy();
}
