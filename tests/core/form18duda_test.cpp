// The instant-message window when a message's sending falls in doubt: an
// answer lost, a path cut or frozen, a pooler in between, a long lock; the
// file that keeps the doubt, another copy of the program, a full disk.

#include "form18prueba.h"

// The file that keeps a message in doubt is there but is not what the
// program writes (cut, or edited by hand: an entry of this database or of
// another lacking what the program needs to ask after it, or with no server
// process), or is no file it can read (a folder in its place, a link to
// nothing): whether a message is in doubt cannot be told, so nothing is
// sent, the window names the file, says what taking it away costs, and
// leaves it as it is; once the administrator takes it away, the message
// goes.
TEST_F(Form18Test, ADoubtFileThatCannotBeReadSendsNothingAndNamesIt)
{
    Form18* w = abre();
    const QString archivo = carpeta_.ruta() + QStringLiteral("/ENDUDA.DAT");
    const QString base = core::identidadBase();
    struct Caso {
        std::string nombre;
        QByteArray contenido;
    };
    std::vector<Caso> casos = {{"cut", "{\"dudas\": [{\"servidor\""},
                               {"not an object", "[1, 2]"},
                               {"no list of doubts", "{\"dudas\": 5}"}};
    const auto archivoCon = [](const QJsonObject& duda) {
        return QJsonDocument(QJsonObject{{QStringLiteral("dudas"), QJsonArray{duda}}}).toJson();
    };
    for (const char* campo :
         {"copia", "fecha", "vendedor", "mensaje", "marca", "llave", "proceso", "inicio", "desde"}) {
        QJsonObject duda = dudaDe(base, QStringLiteral("Feliz dia"));
        duda.remove(QLatin1String(campo));
        casos.push_back({std::string("this database's, without ") + campo, archivoCon(duda)});
    }
    for (const int proceso : {0, -5}) {
        QJsonObject duda = dudaDe(base, QStringLiteral("Feliz dia"));
        duda.insert(QStringLiteral("proceso"), proceso);
        casos.push_back({"this database's, process " + std::to_string(proceso), archivoCon(duda)});
    }
    // Its press's witness, or where the operator was told of it in a copy
    // of its database, kept in part.
    const QJsonObject testigo{{QStringLiteral("testigo"), QStringLiteral("5")},
                              {QStringLiteral("testigo_desde"), QStringLiteral("900")},
                              {QStringLiteral("testigo_hora"), QStringLiteral("1700000000")}};
    for (const char* campo : {"testigo_desde", "testigo_hora"}) {
        QJsonObject duda = dudaDe(base, QStringLiteral("Feliz dia"));
        for (auto it = testigo.begin(); it != testigo.end(); ++it)
            if (it.key() != QLatin1String(campo))
                duda.insert(it.key(), it.value());
        casos.push_back({std::string("this database's, its witness without ") + campo, archivoCon(duda)});
    }
    const QJsonValue avisos[] = {QJsonValue(5), QJsonArray{5},
                                 QJsonArray{QJsonObject{{QStringLiteral("base"), base}}}};
    for (const QJsonValue& aviso : avisos) {
        QJsonObject duda = dudaDe(base, QStringLiteral("Feliz dia"));
        duda.insert(QStringLiteral("avisos"), aviso);
        casos.push_back(
            {"this database's, told in a copy as " + QJsonDocument(QJsonObject{{QStringLiteral("a"), aviso}})
                                                         .toJson(QJsonDocument::Compact)
                                                         .toStdString(),
             archivoCon(duda)});
    }
    QJsonObject otra = dudaDe(QStringLiteral("otra-base/1"), QStringLiteral("Feliz dia"));
    otra.remove(QStringLiteral("marca"));
    casos.push_back({"another database's, without marca", archivoCon(otra)});
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        rec_.clear();
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(caso.contenido);
        f.close();
        w->Combo1->setCurrentIndex(w->Combo1->count() - 1);
        w->Text1->setText(QStringLiteral("Feliz dia"));
        w->Command1->click();
        EXPECT_EQ(rec_.prompts(), QStringList{DudaIlegible.arg(archivo)});
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("0"));
        EXPECT_EQ(contenido(archivo), caso.contenido);
    }
    ASSERT_TRUE(QFile::remove(archivo));

    // No file the program can open there.
    struct EnSuLugar {
        const char* nombre;
        std::function<bool()> pon;
    };
    const EnSuLugar enSuLugar[] = {
        {"a folder", [&] { return QDir().mkdir(archivo); }},
        {"a link to nothing",
         [&] { return QFile::link(carpeta_.ruta() + QStringLiteral("/no-hay"), archivo); }},
    };
    for (const EnSuLugar& caso : enSuLugar) {
        SCOPED_TRACE(caso.nombre);
        rec_.clear();
        ASSERT_TRUE(caso.pon());
        w->Text1->setText(QStringLiteral("Feliz dia"));
        w->Command1->click();
        EXPECT_EQ(rec_.prompts(), QStringList{DudaIlegible.arg(archivo)});
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("0"));
        ASSERT_TRUE(QFileInfo(archivo).isDir() ? QDir().rmdir(archivo) : QFile::remove(archivo));
    }

    rec_.clear();
    w->Text1->setText(QStringLiteral("Feliz dia"));
    w->Command1->click();
    EXPECT_EQ(rec_.prompts(), QStringList{Enviado});
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("3"));
}

// Doubts as the earlier release kept them, by the address the session was
// given (server, port, database), with no identity, copy nor date: taken
// up at that address by the press of the same message. Its mark there: told
// sent, and not sent again. Its mark missing: how old it is cannot be
// told, so neither can whether it went; said so, and nothing is sent.
TEST_F(Form18Test, ADoubtKeptByTheEarlierReleaseIsDecidedAtItsAddress)
{
    Form18* w = abre();
    ASSERT_NE(w, nullptr);
    struct Caso {
        const char* nombre;
        bool marcaGuardada;
        QString dice;
    };
    const Caso casos[] = {
        {"its mark there", true, AnteriorEnviado},
        {"its mark missing", false,
         QStringLiteral(
             "No se puede saber si el mensaje anterior (\"Feliz dia\", para todos los vendedores), que "
             "quedó en duda, fue enviado: el servidor ya no guarda con qué averiguarlo, y no se envió "
             "nada. Antes de enviarlo de nuevo, pregunte a los vendedores si lo recibieron: si presiona "
             "de nuevo Enviar Mensaje, se enviará, y si ya había salido llegará dos veces.")},
    };
    qint64 marca = 555000;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        rec_.clear();
        ++marca;
        db_->exec(
            QStringLiteral("DELETE FROM mensajes; INSERT INTO mensajes (codvendedor, mensaje, vend_envia, "
                           "modo, leido, fechahora) SELECT codvendedor, 'Feliz dia', '*****', '0', 'N', "
                           "now() FROM vendedor WHERE estado_vend = '1'"));
        if (caso.marcaGuardada)
            db_->exec(QStringLiteral("INSERT INTO marcas_llamadas (marca) VALUES (%1)").arg(marca));
        guardaDudas(
            {dudaAnterior(marca), dudaDe(QStringLiteral("otra-base/1"), QStringLiteral("Feliz dia"))});
        w->Combo1->setCurrentIndex(w->Combo1->count() - 1);
        w->Text1->setText(QStringLiteral("Feliz dia"));
        w->Command1->click();
        EXPECT_EQ(rec_.prompts(), QStringList{caso.dice});
        EXPECT_EQ(porMensaje(), QStringLiteral("Feliz dia:2/2"));
        EXPECT_EQ(dudasGuardadas(),
                  QJsonArray{dudaDe(QStringLiteral("otra-base/1"), QStringLiteral("Feliz dia"))});
    }
}

// ENDUDA.DAT a link to a file elsewhere (an office's shared folder, its
// name with an accent and a blank): once its last doubt is decided, the
// link stays and the file it names keeps no doubt, so that no other
// program folder linked to it finds that doubt again.
TEST_F(Form18Test, ADoubtFileReachedThroughALinkKeepsTheLinkOnceItsLastDoubtIsDecided)
{
    Form18* w = abre();
    ASSERT_NE(w, nullptr);
    const QString real = QFileInfo(archivoEnDuda()).absolutePath() + QStringLiteral("/Dudas común.dat");
    const qint64 marca = 556001;
    db_->exec(QStringLiteral("INSERT INTO marcas_llamadas (marca) VALUES (%1)").arg(marca));
    guardaDudas({dudaAnterior(marca)});
    ASSERT_TRUE(QFile::rename(archivoEnDuda(), real));
    ASSERT_TRUE(QFile::link(real, archivoEnDuda()));
    w->Combo1->setCurrentIndex(w->Combo1->count() - 1);
    w->Text1->setText(QStringLiteral("Feliz dia"));
    w->Command1->click();
    EXPECT_EQ(rec_.prompts(), QStringList{AnteriorEnviado});
    EXPECT_TRUE(QFileInfo(archivoEnDuda()).isSymLink());
    const QJsonDocument queda = QJsonDocument::fromJson(contenido(real));
    EXPECT_TRUE(queda.object().value(QStringLiteral("dudas")).isArray()) << contenido(real).toStdString();
    EXPECT_EQ(queda.object().value(QStringLiteral("dudas")).toArray(), QJsonArray());
    QFile::remove(archivoEnDuda());
    QFile::remove(real);
}

// A message to all thirty sellers whose answer is lost around its commit
// (an administrator ends the session while the commit waits for a standby,
// or the connection drops once the commit is through): the window learns
// what became of it. Committed: "Mensaje enviado con exito!", as if the
// answer had arrived, and it is not sent again. Not committed: it is sent
// again, once. Either way every seller gets it once, and the wait for the
// server shows from the loss on, however short.
TEST_F(Form18Test, AMessageWhoseAnswerIsLostAroundItsCommitGoesOnceToEverySeller)
{
    testsupport::ProxyCorte proxy;
    Form18* w = abreConTreintaPorProxy(proxy);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Combo1->count(), 31);
    using Corte = testsupport::ProxyCorte::Corte;
    for (const Corte corte : {Corte::TrasCommit, Corte::AntesDelCommit}) {
        SCOPED_TRACE(corte == Corte::TrasCommit ? "after the commit" : "before the commit");
        rec_.clear();
        db_->exec(QStringLiteral("DELETE FROM mensajes"));
        proxy.arma(corte, QByteArrayLiteral("Cierre temprano"));
        w->Combo1->setCurrentIndex(w->Combo1->count() - 1);
        w->Text1->setText(QStringLiteral("Cierre temprano"));
        const int antes = proxy.conexionesAceptadas();
        {
            const testsupport::EsperaVisible visible([&proxy] { return proxy.conexionesAceptadas(); });
            w->Command1->click();
            // Once the press's session (its one connection) is lost, the
            // wait for the server shows at once, before the session that
            // learns what became of the message is opened.
            EXPECT_TRUE(visible.palabrasCon(antes + 1));
        }
        EXPECT_TRUE(proxy.cortado());
        // Cut before its commit, the message is sent again, said first.
        const QStringList mensajes = corte == Corte::TrasCommit
                                         ? QStringList{Enviado}
                                         : QStringList{testsupport::Reintento, Enviado};
        EXPECT_EQ(rec_.prompts(), mensajes);
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("30"));
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(DISTINCT codvendedor) FROM mensajes")),
                  QStringLiteral("30"));
        EXPECT_TRUE(w->Text1->text().isEmpty());
    }
    testsupport::dejaElProxy();
}

// The same message, when only the program's side of its connection is cut
// (a tunnel or a NAT that drops it) and the server's process goes on:
// - while a statement waits on a lock another session holds;
// - while its commit is still in progress: every answer up to the commit
//   has arrived, and the commit waits (a deferred check takes a lock
//   another session holds), so that the work, asked then, is neither
//   committed nor rolled back yet.
// The window does not send it again beside that process, nor take the
// commit in progress for rolled back: the process is ended first, and the
// message, sent again, goes once to every seller. Where the server refuses
// the new session that would ask what became of it, the window cannot
// tell: it says the connection was lost, never that the message went, and
// does not send it again; the old process sends it once the lock is free.
TEST_F(Form18Test, AMessageCutOnTheProgramsSideWhileItWaitsGoesOnceToEverySeller)
{
    using Sesiones = testsupport::CorteAlEsperar::Sesiones;
    testsupport::ProxyCorte proxy;
    Form18* w = abreConTreintaPorProxy(proxy);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Combo1->count(), 31);
    db_->exec(QStringLiteral(
        "CREATE FUNCTION public.espera_al_confirmar() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$"
        " BEGIN PERFORM pg_advisory_xact_lock(77); RETURN NULL; END $$;"
        "CREATE CONSTRAINT TRIGGER al_confirmar AFTER INSERT ON mensajes DEFERRABLE INITIALLY DEFERRED"
        " FOR EACH ROW EXECUTE FUNCTION public.espera_al_confirmar()"));
    const QString enLaTabla = QStringLiteral("LOCK TABLE mensajes IN SHARE MODE");
    const QString alConfirmar = QStringLiteral("SELECT pg_advisory_xact_lock(77)");
    struct Caso {
        const char* nombre;
        QString bloqueo;
        Sesiones sesiones;
        QStringList mensajes;
        bool limpia;
    };
    const Caso casos[] = {
        {"a statement waiting", enLaTabla, Sesiones::Admitidas, {testsupport::Reintento, Enviado}, true},
        {"a statement waiting, no new session to ask on", enLaTabla, Sesiones::Rechazadas, {EnDuda}, false},
        {"its commit in progress", alConfirmar, Sesiones::Admitidas, {testsupport::Reintento, Enviado}, true},
        {"its commit in progress, no new session to ask on",
         alConfirmar,
         Sesiones::Rechazadas,
         {EnDuda},
         false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        paraTodos(w, proxy);
        testsupport::CorteAlEsperar corte(*db_, proxy, caso.bloqueo, caso.sesiones);
        w->Command1->click();
        corte.termina();
        EXPECT_EQ(rec_.prompts(), caso.mensajes);
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("30"));
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(DISTINCT codvendedor) FROM mensajes")),
                  QStringLiteral("30"));
        EXPECT_EQ(w->Text1->text().isEmpty(), caso.limpia);
    }
    testsupport::dejaElProxy();
}

// The same message, cut on the program's side while it waits on a lock,
// when the program cannot reach the server again until the old process has
// sent it (the lock freed, its commit done, its answers dropped with the
// connection): the window learns it was sent, says so, and does not send
// it again; what the server answered never arrived, so the window's own
// success does not run. The next message goes as usual.
TEST_F(Form18Test, AMessageSentOnTheServerAfterItsConnectionWasCutIsToldDoneAndNotSentAgain)
{
    testsupport::ProxyCorte proxy;
    Form18* w = abreConTreintaPorProxy(proxy);
    ASSERT_NE(w, nullptr);
    w->Combo1->setCurrentIndex(w->Combo1->count() - 1);
    w->Text1->setText(QStringLiteral("Cierre temprano"));
    db_->exec(QStringLiteral("BEGIN; LOCK TABLE mensajes IN SHARE MODE"));
    // Each wait of the server's side also ends once the window's handler
    // has returned, so that a window that went another way fails the test
    // instead of holding it.
    std::atomic<bool> terminado = false;
    std::thread servidor([&] {
        const QString pid = pidEnBloqueo(terminado);
        const int intentos = proxy.conexionesAceptadas();
        proxy.rechazaNuevas(true);
        proxy.cortaLadoPrograma();
        while (proxy.conexionesAceptadas() == intentos && !terminado)
            std::this_thread::yield();
        db_->exec(QStringLiteral("COMMIT"));
        // The old process has sent the message: its commit is done.
        while (db_->poll(QStringLiteral("SELECT state FROM pg_stat_activity WHERE pid = %1").arg(pid)) !=
                   QStringLiteral("idle") &&
               !terminado)
            std::this_thread::yield();
        proxy.rechazaNuevas(false);
    });
    w->Command1->click();
    terminado = true;
    servidor.join();
    EXPECT_EQ(rec_.prompts(), QStringList{core::HechaSinRespuesta});
    // Known done: the box asks for no check the operator cannot make.
    EXPECT_TRUE(rec_.prompts().join(QLatin1Char(' ')).contains(QStringLiteral("quedó hecha")));
    EXPECT_FALSE(rec_.prompts().join(QLatin1Char(' ')).contains(QStringLiteral("Verifique")));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("30"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(DISTINCT codvendedor) FROM mensajes")),
              QStringLiteral("30"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("Cierre temprano"));
    EXPECT_TRUE(core::sesion().conexion.isOpen());

    rec_.clear();
    w->Combo1->setCurrentIndex(0);
    w->Text1->setText(QStringLiteral("Otra"));
    w->Command1->click();
    EXPECT_EQ(rec_.prompts(), QStringList{Enviado});
    testsupport::dejaElProxy();
}

// The same message when the path to the server freezes instead, closing
// nothing: a tunnel or a proxy on the program's machine whose far side
// stops passing data, while its own end answers the socket's probes. The
// window finds out within its bounds, by a second session, that the
// server's process no longer works at the message, and tells truly what
// became of it. Frozen once its commit is through: sent, said so, not sent
// again. Frozen before: sent again, once. Frozen while no new session can
// pass either: the window cannot tell; it says the connection was lost and
// does not send it again. Every seller gets it once. While the window
// waits, the pointer is the wait cursor (looked at as the call's wait
// ends, past the opening of a second session that cannot pass), and it is
// the normal one again afterwards.
TEST_F(Form18Test, AMessageWhoseAnswersStopOnAFrozenPathIsToldTrulyAndGoesOnce)
{
    using Corte = testsupport::ProxyCorte::Corte;
    using Fin = testsupport::ProxyCorte::Fin;
    testsupport::ProxyCorte proxy;
    Form18* w = abreConTreintaPorProxy(proxy);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Combo1->count(), 31);
    // The program's wait cursor and window, as its message-box service
    // installs them, taken away at the test's end, whatever its end.
    struct SinAvisos {
        ~SinAvisos()
        {
            platform::db::setServerWaitHook({});
            platform::db::setAnswerWaitHook({});
        }
    } const sinAvisos;
    platform::ui::installServerWaitWindow();
    // The pointer as the first wait of a case ends (the frozen call's),
    // looked at on the thread that waits, before the program's hook puts it
    // back: it was the wait cursor all along, the second session's opening
    // included.
    std::optional<bool> cursorEspera;
    const testsupport::AvisosDeRespuesta avisos(
        [&](bool esperando, const platform::db::AnswerWaitHook& programa) {
            if (!esperando && !cursorEspera) {
                const QCursor* cursor = QGuiApplication::overrideCursor();
                cursorEspera = cursor && cursor->shape() == Qt::WaitCursor;
            }
            if (programa)
                programa(esperando);
        });
    struct Caso {
        const char* nombre;
        Corte corte;
        Fin fin;
        QStringList mensajes;
        bool limpia;
    };
    const Caso casos[] = {
        {"frozen once its commit is through", Corte::TrasCommit, Fin::Congela, {Enviado}, true},
        {"frozen before its commit",
         Corte::AntesDelCommit,
         Fin::Congela,
         {testsupport::Reintento, Enviado},
         true},
        {"frozen, no new session passes either", Corte::TrasCommit, Fin::CongelaNuevas, {EnDuda}, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Where no new session passes, the program waits its whole bound for
        // the server: shortened there, so that the test sees it pass soon.
        // Elsewhere the server answers, and the program's own bound stays:
        // ending the old process and asking after the message take what
        // they take on a busy machine.
        std::optional<testsupport::EsperaCorta> corta;
        if (caso.fin == Fin::CongelaNuevas)
            corta.emplace(std::chrono::seconds(2));
        paraTodos(w, proxy);
        proxy.arma(caso.corte, QByteArrayLiteral("Cierre temprano"), {}, caso.fin);
        cursorEspera.reset();
        EXPECT_FALSE(proxy.cortaSiTarda(std::chrono::seconds(150), [&] { w->Command1->click(); }));
        if (caso.fin == Fin::CongelaNuevas) {
            EXPECT_EQ(cursorEspera, std::optional<bool>(true));
        }
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(proxy.cortado());
        EXPECT_EQ(rec_.prompts(), caso.mensajes);
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("30"));
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(DISTINCT codvendedor) FROM mensajes")),
                  QStringLiteral("30"));
        EXPECT_EQ(w->Text1->text().isEmpty(), caso.limpia);
    }
    proxy.cortaTodas();
    testsupport::dejaElProxy();
}

// A message to every seller cut on the program's side while it waits on a
// lock, the server refusing new sessions: the window cannot learn what
// became of it, says so, and says that the next press finds out first.
// Pressed while sessions are still refused, nothing goes, and it says so
// again. Once sessions pass, the next press asks after the old process's
// work and tells what became of it, the lock freed first (the old process
// sent it) or still held (the press ends the old process: not sent). Sent,
// the same message is not sent again, and another one goes; not sent, the
// message typed goes. Every seller holds each message once. The doubts the
// program folder kept besides (another database's, another copy's of the
// program on this one) are kept as they were, the new doubt beside them,
// and the decided one alone removed.
TEST_F(Form18Test, AMessageInDoubtIsAskedAfterByTheNextPressAndNeverGoesTwice)
{
    testsupport::ProxyCorte proxy;
    Form18* w = abreConTreintaPorProxy(proxy);
    ASSERT_NE(w, nullptr);
    const QString Otro = QStringLiteral("Otro aviso");
    struct Caso {
        const char* nombre;
        bool enviadoAntes; // the lock freed, so the old process sent it, before the next press
        QString luego;     // the message typed for the next press
        QStringList dice;
        const char* quedan;
    };
    const Caso casos[] = {
        {"sent, the same message",
         true,
         QStringLiteral("Cierre temprano"),
         {AnteriorEnviado},
         "Cierre temprano:30/30"},
        {"not sent, the same message",
         false,
         QStringLiteral("Cierre temprano"),
         {Enviado},
         "Cierre temprano:30/30"},
        {"sent, another message",
         true,
         Otro,
         {QStringLiteral(
              "El mensaje anterior (\"Cierre temprano\", para todos los vendedores) sí fue enviado "
              "antes de perderse la conexión."),
          Enviado},
         "Cierre temprano:30/30,Otro aviso:30/30"},
        {"not sent, another message",
         false,
         Otro,
         {QStringLiteral(
              "El mensaje anterior (\"Cierre temprano\", para todos los vendedores) no fue enviado."),
          Enviado},
         "Otro aviso:30/30"},
    };
    // New sessions admitted again, the lock still held: said on a session of
    // the test's own (the helper's thread asks on the database's meanwhile).
    const auto admiteSesiones = [this] {
        PGconn* c = PQconnectdb(QStringLiteral("dbname=%1").arg(db_->name()).toUtf8().constData());
        PGresult* r = PQexec(c, QStringLiteral("ALTER DATABASE \"%1\" CONNECTION LIMIT -1")
                                    .arg(db_->name())
                                    .toUtf8()
                                    .constData());
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(c);
        PQclear(r);
        PQfinish(c);
    };
    const QJsonArray otras = {dudaDe(QStringLiteral("otra-base/1"), QStringLiteral("De otra base")),
                              dudaDe(core::identidadBase(), QStringLiteral("De otra copia"), 78)};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        paraTodos(w, proxy);
        guardaDudas(otras);
        testsupport::CorteAlEsperar corte(*db_, proxy, QStringLiteral("LOCK TABLE mensajes IN SHARE MODE"),
                                          testsupport::CorteAlEsperar::Sesiones::Rechazadas);
        w->Command1->click();
        EXPECT_EQ(rec_.prompts(), QStringList{EnDuda});
        EXPECT_EQ(w->Text1->text(), QStringLiteral("Cierre temprano"));
        const QJsonArray guardadas = dudasGuardadas();
        ASSERT_EQ(guardadas.size(), 3);
        EXPECT_EQ(guardadas[0], otras[0]);
        EXPECT_EQ(guardadas[1], otras[1]);
        EXPECT_EQ(guardadas[2].toObject().value(QStringLiteral("mensaje")),
                  QStringLiteral("Cierre temprano"));

        rec_.clear();
        w->Command1->click();
        ASSERT_FALSE(rec_.prompts().isEmpty());
        EXPECT_EQ(rec_.prompts().last(), SigueEnDuda);
        EXPECT_FALSE(rec_.prompts().contains(Enviado));

        if (caso.enviadoAntes)
            corte.termina();
        else
            admiteSesiones();
        rec_.clear();
        w->Text1->setText(caso.luego);
        w->Command1->click();
        corte.termina();
        EXPECT_EQ(rec_.prompts(), caso.dice);
        EXPECT_EQ(db_->scalar(QStringLiteral(
                      "SELECT string_agg(mensaje || ':' || n || '/' || v, ',' ORDER BY mensaje) FROM "
                      "(SELECT mensaje, count(*) n, count(DISTINCT codvendedor) v FROM mensajes GROUP BY "
                      "mensaje) m")),
                  QString::fromLatin1(caso.quedan));
        EXPECT_TRUE(w->Text1->text().isEmpty());
        EXPECT_FALSE(core::puedeHaberEnDuda(QStringLiteral("@@@@@"), QStringLiteral("Cierre temprano")));
        EXPECT_EQ(dudasGuardadas(), otras);
    }
    testsupport::dejaElProxy();
}

// Two copies of the program run from one program folder (a shared folder,
// a terminal server, an operator who opened it twice), each leaves a
// message in doubt, each sent by the server meanwhile: the folder keeps
// both, the second written beside the first while the first copy still
// runs. The first copy's message pressed in the second while the first
// runs is the first's to decide: said so, and nothing sent. Both quit;
// each started again and pressing its own message again is told it went
// and sends nothing again: every seller holds each message once, and no
// doubt is left.
TEST_F(Form18Test, TwoCopiesOnOneProgramFolderEachKeepTheirDoubtAndEachMessageGoesOnce)
{
    testsupport::ProxyCorte proxy;
    Form18* w = abreConTreintaPorProxy(proxy);
    ASSERT_NE(w, nullptr);
    paraTodos(w, proxy);
    EXPECT_EQ(dejaEnDuda(w, proxy, QStringLiteral("Aviso de A")), QStringList{EnDuda});
    // The first copy goes on running while the second starts.
    std::shared_ptr<const int> primera = core::sesion().enduda.vive;
    ASSERT_NE(primera, nullptr);
    w = reinicia(proxy);
    EXPECT_EQ(dejaEnDuda(w, proxy, QStringLiteral("Aviso de B")), QStringList{EnDuda});
    const QJsonArray guardadas = dudasGuardadas();
    ASSERT_EQ(guardadas.size(), 2);
    EXPECT_EQ(guardadas[0].toObject().value(QStringLiteral("mensaje")), QStringLiteral("Aviso de A"));
    EXPECT_EQ(guardadas[1].toObject().value(QStringLiteral("mensaje")), QStringLiteral("Aviso de B"));
    EXPECT_EQ(porMensaje(), QStringLiteral("Aviso de A:30/30,Aviso de B:30/30"));
    rec_.clear();
    w->Text1->setText(QStringLiteral("Aviso de A"));
    w->Command1->click();
    EXPECT_EQ(rec_.prompts(), QStringList{EnOtraCopia});
    EXPECT_EQ(porMensaje(), QStringLiteral("Aviso de A:30/30,Aviso de B:30/30"));
    EXPECT_EQ(dudasGuardadas(), guardadas);

    primera.reset();
    for (const QString& texto : {QStringLiteral("Aviso de A"), QStringLiteral("Aviso de B")}) {
        SCOPED_TRACE(texto.toStdString());
        w = reinicia(proxy);
        w->Text1->setText(texto);
        w->Command1->click();
        EXPECT_EQ(rec_.prompts(), QStringList{AnteriorEnviado});
        EXPECT_TRUE(w->Text1->text().isEmpty());
    }
    EXPECT_EQ(porMensaje(), QStringLiteral("Aviso de A:30/30,Aviso de B:30/30"));
    EXPECT_FALSE(QFile::exists(archivoEnDuda()));
    testsupport::dejaElProxy();
}

// A message in doubt made through one port (a forwarder before the server),
// the program started again on another port to the same database: the
// doubt is that database's, asked after there; the same text pressed again
// is told sent and not sent again.
TEST_F(Form18Test, ADoubtMadeThroughOnePortIsDecidedThroughAnotherToTheSameDatabase)
{
    testsupport::ProxyCorte proxy;
    Form18* w = abreConTreintaPorProxy(proxy);
    ASSERT_NE(w, nullptr);
    paraTodos(w, proxy);
    EXPECT_EQ(dejaEnDuda(w, proxy, QStringLiteral("Cierre temprano")), QStringList{EnDuda});
    testsupport::ProxyCorte otroPuerto;
    ASSERT_NE(otroPuerto.puerto(), proxy.puerto());
    w = reinicia(otroPuerto);
    w->Text1->setText(QStringLiteral("Cierre temprano"));
    w->Command1->click();
    EXPECT_EQ(rec_.prompts(), QStringList{AnteriorEnviado});
    EXPECT_EQ(porMensaje(), QStringLiteral("Cierre temprano:30/30"));
    EXPECT_FALSE(QFile::exists(archivoEnDuda()));
    testsupport::dejaElProxy();
}

// A message in doubt, sent by the server meanwhile, pressed again a day
// and more later, once the server has removed its mark with the old ones:
// whether it went can no longer be told. The window says so, naming the
// message and when it fell in doubt, sends nothing, and says how to find
// out and what pressing again costs; the doubt is over. The same text
// pressed after the program was quit and started again, or another text in
// the same run: nothing is stored by that press. Another text then goes at
// the next press, as said.
TEST_F(Form18Test, ADoubtWhoseMarkTheServerNoLongerKeepsIsToldAndNeverSentTwice)
{
    testsupport::ProxyCorte proxy;
    Form18* w = abreConTreintaPorProxy(proxy);
    ASSERT_NE(w, nullptr);
    struct Caso {
        const char* nombre;
        bool reinicia;
        QString luego;
        const char* alFinal;
    };
    const Caso casos[] = {
        {"the same message, started again", true, QStringLiteral("Cierre temprano"), "Cierre temprano:30/30"},
        {"another message, the same run", false, QStringLiteral("Otro aviso"),
         "Cierre temprano:30/30,Otro aviso:30/30"},
    };
    qint64 purga = 1000000;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        paraTodos(w, proxy);
        EXPECT_EQ(dejaEnDuda(w, proxy, QStringLiteral("Cierre temprano")), QStringList{EnDuda});
        // A day and more passes: the mark as old as that, and a writing
        // call removes the marks older than a day.
        const QJsonArray dudas = dudasGuardadas();
        ASSERT_EQ(dudas.size(), 1);
        const QJsonObject duda = dudas[0].toObject();
        const QDateTime fecha = QDateTime::fromString(duda.value(QStringLiteral("fecha")).toString(),
                                                      Qt::ISODate);
        db_->exec(QStringLiteral("UPDATE marcas_llamadas SET anotada = anotada - interval '26 hours'"
                                 " WHERE marca = %1")
                      .arg(duda.value(QStringLiteral("marca")).toString()));
        db_->exec(
            QStringLiteral("BEGIN; SELECT pg_current_xact_id(); SELECT proc.anota_llamada(64 * %1); COMMIT")
                .arg(++purga));
        ASSERT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM marcas_llamadas WHERE marca = %1")
                                  .arg(duda.value(QStringLiteral("marca")).toString())),
                  QStringLiteral("0"));

        if (caso.reinicia)
            w = reinicia(proxy);
        rec_.clear();
        w->Text1->setText(caso.luego);
        w->Command1->click();
        EXPECT_EQ(rec_.prompts(),
                  QStringList{DudaOlvidada.arg(fecha.toString(QStringLiteral("dd/MM/yyyy hh:mm")))});
        EXPECT_EQ(porMensaje(), QStringLiteral("Cierre temprano:30/30"));
        EXPECT_EQ(w->Text1->text(), caso.luego);
        EXPECT_FALSE(QFile::exists(archivoEnDuda()));
        if (caso.luego != QStringLiteral("Cierre temprano")) {
            rec_.clear();
            w->Command1->click();
            EXPECT_EQ(rec_.prompts(), QStringList{Enviado});
        }
        EXPECT_EQ(porMensaje(), QString::fromLatin1(caso.alFinal));
    }
    testsupport::dejaElProxy();
}

// The program folder on a full disk, holding the settings and another
// database's doubt: a message in doubt cannot be kept there, and the window
// says so; neither file is touched (never left empty nor cut), nothing is
// left beside them, and the settings cannot be written either. This run
// remembers the doubt: the next press tells the message sent and sends
// nothing again.
TEST_F(Form18Test, AProgramFolderOnAFullDiskIsToldTheDoubtCannotBeKeptAndNoFileIsLeftEmpty)
{
    const testsupport::DiscoLleno disco;
    if (!disco.montado())
        GTEST_SKIP()
            << "no tmpfs can be mounted here (mount -t tmpfs needs root): a full disk cannot be made";
    qputenv("DUROZ_HOME", disco.ruta().toUtf8());
    testsupport::ProxyCorte proxy;
    Form18* w = abreConTreintaPorProxy(proxy);
    ASSERT_NE(w, nullptr);
    paraTodos(w, proxy);
    const QString ini = platform::programFile(QStringLiteral("DUROZ.INI"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Comunicaciones]\r\nBDONLine=duroz\r\nDIRIP_1=192.168.0.10\r\n");
    }
    guardaDudas({dudaDe(QStringLiteral("otra-base/1"), QStringLiteral("De otra base"))});
    const QByteArray antesIni = contenido(ini);
    const QByteArray antesDudas = contenido(archivoEnDuda());
    ASSERT_TRUE(disco.llena());

    EXPECT_EQ(dejaEnDuda(w, proxy, QStringLiteral("Cierre temprano")), QStringList{EnDuda + DudaSinGuardar});
    core::escribeini(ini, QStringLiteral("Usuario Actual"), QStringLiteral("Usuario"),
                     QStringLiteral("OTRO"));
    EXPECT_EQ(contenido(archivoEnDuda()), antesDudas);
    EXPECT_EQ(contenido(ini), antesIni);
    EXPECT_EQ(QDir(disco.ruta()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              QStringList({QStringLiteral("DUROZ.INI"), core::ArchivoEnDuda, core::CerrojoEnDuda,
                           QStringLiteral("relleno")}));

    rec_.clear();
    w->Command1->click();
    EXPECT_EQ(rec_.prompts(), QStringList{AnteriorEnviado});
    EXPECT_EQ(porMensaje(), QStringLiteral("Cierre temprano:30/30"));
    EXPECT_EQ(contenido(archivoEnDuda()), antesDudas);
    testsupport::dejaElProxy();
}

// A message to every seller (given a time-out of 150 s) waits 40 s on a
// lock another session holds, behind a pooler whose room is full: the
// call's own connection passes both ways, and every new connection is taken
// and held. The second session that asks after the call never opens, which
// proves nothing: the call is not cut, and once the lock goes it completes
// with its own answer, every seller getting the message once.
TEST_F(Form18Test, AMessageBehindAPoolerThatHoldsNewConnectionsCompletesWithItsOwnAnswer)
{
    testsupport::ProxyCorte proxy;
    ASSERT_NE(abreConTreintaPorProxy(proxy), nullptr);
    db_->exec(QStringLiteral("BEGIN; LOCK TABLE mensajes IN SHARE MODE"));
    // Each wait of the server's side also ends once the window's handler
    // has returned, so that a window that went another way fails the test
    // instead of holding it.
    std::atomic<bool> terminado = false;
    std::thread servidor([&] {
        pidEnBloqueo(terminado);
        const QDeadlineTimer cuarentaSegundos(std::chrono::seconds(40));
        proxy.retieneNuevas(true);
        // The program asks after the call, on a session that is held.
        while (proxy.conexionesRetenidas() == 0 && !terminado)
            std::this_thread::yield();
        while (!cuarentaSegundos.hasExpired() && !terminado)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        db_->exec(QStringLiteral("COMMIT"));
    });
    QString respuesta;
    std::optional<DbError> error;
    EXPECT_FALSE(proxy.cortaSiTarda(std::chrono::seconds(150), [&] {
        try {
            respuesta = envia(QStringLiteral("@@@@@"), QStringLiteral("Espera tras el pool"),
                              QStringLiteral("*****"), 150);
        } catch (const DbError& e) {
            error = e;
        }
    }));
    terminado = true;
    servidor.join();
    EXPECT_GE(proxy.conexionesRetenidas(), 1);
    proxy.cortaTodas();
    EXPECT_FALSE(error.has_value()) << qPrintable(error ? error->description() : QString());
    EXPECT_EQ(respuesta, QStringLiteral("0"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("30"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(DISTINCT codvendedor) FROM mensajes")),
              QStringLiteral("30"));
    testsupport::dejaElProxy();
}

// A message to every seller waits on a lock another session holds when the
// path to the server freezes both ways and holds every new connection (a
// tunnel or forwarder that stopped). Second sessions that never open prove
// nothing, so the program asks again until its bound; within about a
// minute and a half of the press it tells what it knows: with no server to
// ask it cannot tell what became of the message, so it says the connection
// was lost and does not send it again. The wait shows all along after its
// first moment. Meanwhile the lock went and the server sent the message,
// once.
TEST_F(Form18Test, AMessageFrozenWithNoWayToTheServerIsToldTrulyWithinAMinuteAndAHalf)
{
    testsupport::ProxyCorte proxy;
    Form18* w = abreConTreintaPorProxy(proxy);
    ASSERT_NE(w, nullptr);
    paraTodos(w, proxy);
    db_->exec(QStringLiteral("BEGIN; LOCK TABLE mensajes IN SHARE MODE"));
    // Each wait of the server's side also ends once the window's handler
    // has returned, so that a window that went another way fails the test
    // instead of holding it.
    std::atomic<bool> terminado = false;
    std::thread servidor([&] {
        pidEnBloqueo(terminado);
        proxy.congelaTodas(true);
        // The lock goes once the program asks after the frozen call.
        const int antes = proxy.conexionesAceptadas();
        while (proxy.conexionesAceptadas() == antes && !terminado)
            std::this_thread::yield();
        db_->exec(QStringLiteral("COMMIT"));
    });
    bool siempreVisible = false;
    QElapsedTimer reloj;
    reloj.start();
    {
        const testsupport::EsperaVisible visible([&proxy] { return proxy.conexionesAceptadas(); });
        EXPECT_FALSE(proxy.cortaSiTarda(std::chrono::seconds(150), [w] { w->Command1->click(); }));
        siempreVisible = visible.siempreVisible();
    }
    const qint64 tardo = reloj.elapsed();
    terminado = true;
    servidor.join();
    proxy.cortaTodas();
    EXPECT_LE(tardo, 100'000);
    EXPECT_TRUE(siempreVisible);
    EXPECT_EQ(rec_.prompts(), QStringList{EnDuda});
    EXPECT_EQ(w->Text1->text(), QStringLiteral("Cierre temprano"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("30"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(DISTINCT codvendedor) FROM mensajes")),
              QStringLiteral("30"));
    testsupport::dejaElProxy();
}

// A message to every seller whose call (given a time-out of 150 s) waits
// 90 s on a lock another session holds, the path to the server whole, is
// no silence: the program asks after the server's process again and again
// while no answer comes, finds it at work each time, and waits for the
// call's own answer; the message goes once.
TEST_F(Form18Test, AMessageWaitingLongOnALockIsNotCut)
{
    testsupport::ProxyCorte proxy;
    ASSERT_NE(abreConTreintaPorProxy(proxy), nullptr);
    db_->exec(QStringLiteral("BEGIN; LOCK TABLE mensajes IN SHARE MODE"));
    // The lock is held until the program has asked six times, 15 s of
    // silence apart (90 s), or until its handler has ended. Each question
    // opens a session of its own through the proxy, which counts every
    // connection it takes, however short its life.
    const int antes = proxy.conexionesAceptadas();
    std::atomic<bool> terminado = false;
    std::atomic<int> preguntas = 0;
    std::thread servidor([&] {
        while ((preguntas = proxy.conexionesAceptadas() - antes) < 6 && !terminado)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        db_->exec(QStringLiteral("COMMIT"));
    });
    QString respuesta;
    std::optional<DbError> error;
    const bool cortado = proxy.cortaSiTarda(std::chrono::seconds(150), [&] {
        try {
            respuesta = envia(QStringLiteral("@@@@@"), QStringLiteral("Espera larga"),
                              QStringLiteral("*****"), 150);
        } catch (const DbError& e) {
            error = e;
        }
    });
    terminado = true;
    servidor.join();
    EXPECT_FALSE(cortado);
    EXPECT_EQ(preguntas.load(), 6);
    EXPECT_FALSE(error.has_value()) << qPrintable(error ? error->description() : QString());
    EXPECT_EQ(respuesta, QStringLiteral("0"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("30"));
    testsupport::dejaElProxy();
}

// The press's first call (the database's identity, which stores the
// press's witness in a transaction of its own) has its answer lost around
// its commit: nothing of the message went, whatever became of the witness.
// The window never says it was done nor that it may have been: it says the
// operation did not complete and runs again, and the message goes once;
// where no new session passes either (a path frozen both ways), it says
// that the server cannot be reached and the operation did not complete,
// and nothing is stored.
TEST_F(Form18Test, APressWhoseFirstCallIsCutIsNeverToldDoneAndTheMessageGoesOnce)
{
    testsupport::ProxyCorte proxy;
    Form18* w = abreConTreintaPorProxy(proxy);
    ASSERT_NE(w, nullptr);
    using Corte = testsupport::ProxyCorte::Corte;
    using Fin = testsupport::ProxyCorte::Fin;
    struct Caso {
        const char* nombre;
        Corte corte;
        Fin fin;
        QStringList dice;
        const char* quedan;
    };
    const Caso casos[] = {
        {"after the commit",
         Corte::TrasCommit,
         Fin::Cierra,
         {testsupport::Reintento, Enviado},
         "Cierre temprano:30/30"},
        {"before the commit",
         Corte::AntesDelCommit,
         Fin::Cierra,
         {testsupport::Reintento, Enviado},
         "Cierre temprano:30/30"},
        {"frozen once its commit is through, no new session passes",
         Corte::TrasCommit,
         Fin::CongelaNuevas,
         {core::NoCompletada},
         ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Where no new session passes, the program waits its whole bound
        // for the server: shortened there.
        std::optional<testsupport::EsperaCorta> corta;
        if (caso.fin == Fin::CongelaNuevas)
            corta.emplace(std::chrono::seconds(2));
        paraTodos(w, proxy);
        proxy.arma(caso.corte, QByteArrayLiteral("identidad_base"), {}, caso.fin);
        EXPECT_FALSE(proxy.cortaSiTarda(std::chrono::seconds(150), [w] { w->Command1->click(); }));
        EXPECT_TRUE(proxy.cortado());
        proxy.cortaTodas();
        // With no server to reach again, the reconnection's own failure is
        // told first, as for any work known not done.
        if (caso.fin == Fin::CongelaNuevas) {
            ASSERT_FALSE(rec_.prompts().isEmpty());
            EXPECT_EQ(rec_.prompts().last(), caso.dice.last());
        } else {
            EXPECT_EQ(rec_.prompts(), caso.dice);
        }
        EXPECT_FALSE(rec_.prompts().join(QLatin1Char(' ')).contains(QStringLiteral("hecha")))
            << rec_.prompts().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(porMensaje(), QString::fromLatin1(caso.quedan));
        EXPECT_FALSE(QFile::exists(archivoEnDuda()));
    }
    testsupport::dejaElProxy();
}
