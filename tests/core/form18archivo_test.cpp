// The instant-message window and the file that keeps its messages in doubt
// (ENDUDA.DAT) with its lock (ENDUDA.LCK): several copies of the program
// at once, in processes of their own and run by several system users of
// one program folder; doubts read back from the file after the program
// started again.

#include "form18prueba.h"

#include <QProcess>
#include <QSet>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two operators' accounts of the machine and the group that shares the
// program folder: numbers no account of the system uses.
constexpr uid_t OperadorA = 40711;
constexpr uid_t OperadorB = 40712;
constexpr gid_t Operadores = 40710;

// Another copy of the program (copiaenduda) keeping `cuantas` doubts of
// `mensaje` to every seller on the database `base`, each of work that never
// committed (its transaction no older than `desde`); run as the account
// `usuario` of the group Operadores with the umask `mascara`, when given.
class OtraCopia {
public:
    OtraCopia(const QString& base, const QString& mensaje, int cuantas, const QString& desde,
              std::optional<uid_t> usuario = std::nullopt, const QString& mascara = QStringLiteral("022"))
    {
        const QStringList args{base, mensaje, QString::number(cuantas), desde};
        if (usuario)
            p_.start(QStringLiteral("setpriv"),
                     QStringList{QStringLiteral("--reuid=%1").arg(*usuario),
                                 QStringLiteral("--regid=%1").arg(Operadores),
                                 QStringLiteral("--clear-groups"), QStringLiteral("--"), QStringLiteral("sh"),
                                 QStringLiteral("-c"),
                                 QStringLiteral("umask %1; exec \"$0\" \"$@\"").arg(mascara),
                                 QStringLiteral(COPIA_ENDUDA)} +
                         args);
        else
            p_.start(QStringLiteral(COPIA_ENDUDA), args);
    }
    ~OtraCopia() { termina(); }

    // Lets it keep its doubts.
    void empieza()
    {
        p_.write("\n");
        p_.waitForBytesWritten(-1);
    }
    // How many it was told kept, once it says ("" if it ended first).
    QString guardadas()
    {
        while (!p_.canReadLine() && p_.state() != QProcess::NotRunning)
            p_.waitForReadyRead(-1);
        return QString::fromUtf8(p_.readLine()).trimmed();
    }
    // Ends it, and waits for its end.
    void termina()
    {
        p_.closeWriteChannel();
        if (p_.state() != QProcess::NotRunning)
            p_.waitForFinished(-1);
    }

private:
    QProcess p_;
};

// The window's files checked as the system user `usuario` of the group
// Operadores (this thread's file rights, as the second operator's copy of
// the program would have them) while it lives.
class ComoOperador {
public:
    explicit ComoOperador(uid_t usuario)
    {
        ::setfsgid(Operadores);
        ::setfsuid(usuario);
    }
    ~ComoOperador()
    {
        ::setfsuid(0);
        ::setfsgid(0);
    }
    ComoOperador(const ComoOperador&) = delete;
    ComoOperador& operator=(const ComoOperador&) = delete;
    // Whether the thread's file rights are the user's now.
    static bool es(uid_t usuario) { return uid_t(::setfsuid(uid_t(-1))) == usuario; }
};

mode_t derechos(const QString& archivo)
{
    struct stat st {};
    return ::stat(QFile::encodeName(archivo).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

uid_t dueno(const QString& archivo)
{
    struct stat st {};
    return ::stat(QFile::encodeName(archivo).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

} // namespace

// Two copies of the program in processes of their own keep 150 messages in
// doubt each, at once, in one program folder: the file keeps all 300, each
// once, and nothing is left beside it.
TEST(Form18ArchivoTest, TwoProcessesKeepingManyDoubtsAtOnceLoseNone)
{
    const testsupport::CarpetaPrograma carpeta;
    OtraCopia a(QStringLiteral("base-de-prueba/1"), QStringLiteral("Aviso de A"), 150,
                QStringLiteral("1000"));
    OtraCopia b(QStringLiteral("base-de-prueba/1"), QStringLiteral("Aviso de B"), 150,
                QStringLiteral("1000"));
    a.empieza();
    b.empieza();
    EXPECT_EQ(a.guardadas(), QStringLiteral("guardadas 150"));
    EXPECT_EQ(b.guardadas(), QStringLiteral("guardadas 150"));
    a.termina();
    b.termina();
    QFile f(platform::programFile(core::ArchivoEnDuda));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonArray dudas =
        QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("dudas")).toArray();
    QSet<QString> textos;
    for (const QJsonValue& v : dudas)
        textos.insert(v.toObject().value(QStringLiteral("mensaje")).toString());
    EXPECT_EQ(dudas.size(), 300);
    EXPECT_EQ(textos.size(), 300);
    EXPECT_EQ(QDir(carpeta.ruta()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              QStringList({core::ArchivoEnDuda, core::CerrojoEnDuda}));
}

namespace {

// A doubt decided that could not be taken out of the file: nothing goes.
QString dudaSinQuitar()
{
    return QStringLiteral(
               " Pero no se pudo quitar esa duda del archivo %1, y no se envió nada: el disco está lleno, o "
               "este usuario no puede escribir en la carpeta del programa o en el archivo %2. El "
               "administrador libera espacio o da a todos los usuarios del programa derecho de escritura "
               "sobre ellos; después presione de nuevo Enviar Mensaje.")
        .arg(platform::programFile(core::ArchivoEnDuda), platform::programFile(core::CerrojoEnDuda));
}

// ENDUDA.LCK cannot be opened: nothing goes.
QString sinCerrojo()
{
    return QStringLiteral(
               "No se puede abrir el archivo %1, con el que el programa sabe si otra copia suya que dejó "
               "este mismo mensaje en duda sigue abierta, y no se envió nada: el administrador debe dar a "
               "todos los usuarios del programa derecho de lectura y escritura sobre ese archivo. Después "
               "presione de nuevo Enviar Mensaje.")
        .arg(platform::programFile(core::CerrojoEnDuda));
}

} // namespace

// The program folder shared by a group (mode 2775, setgid), two operators'
// accounts with the default umask (022). The first operator's copy leaves
// a message to every seller in doubt, work that did not commit, and goes on
// running; the second operator's copy presses the same text: it sends
// nothing and says why (the first copy still open, or the lock file not
// open to it). Once the first copy has ended, the second's press decides
// the doubt and sends the message; where it cannot take the doubt out of
// the file (an earlier release's lock file with the umask's rights, a
// folder where only a file's owner may remove a file), or cannot open the
// lock at all, it says so and sends nothing until the administrator has
// run README.md's command in the program folder. The message is stored
// once.
TEST_F(Form18Test, TwoSystemUsersOnAGroupSharedProgramFolderSendAMessageInDoubtOnce)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "two operators' accounts on one program folder need root";
    struct Caso {
        const char* nombre;
        mode_t carpeta;
        // ENDUDA.LCK as the first operator left it beforehand, if so.
        std::optional<mode_t> cerrojo;
        // Whether the second operator's copy can open the lock.
        bool abre;
        // README.md's command for the administrator, if needed.
        const char* administrador;
        // The first operator's umask.
        QString mascara = QStringLiteral("022");
    };
    const Caso casos[] = {
        {"the lock made by this release", 02775, std::nullopt, true, nullptr},
        {"the lock made by an earlier release, with the umask's rights", 02775, 0644, true,
         "chmod g+rw ENDUDA.LCK"},
        {"the lock readable by its owner alone", 02775, 0600, false, "chmod g+rw ENDUDA.LCK"},
        {"a folder where only a file's owner may remove it", 03775, std::nullopt, true, "chmod -t ."},
        {"the first operator's umask keeping every file to its owner", 02775, std::nullopt, true, nullptr,
         QStringLiteral("077")},
    };
    testsupport::ProxyCorte proxy;
    Form18* w = abreConTreintaPorProxy(proxy);
    ASSERT_NE(w, nullptr);
    const QString base = core::identidadBase();
    const QString carpeta = QFileInfo(carpeta_.ruta()).canonicalFilePath();
    const QString cerrojo = platform::programFile(core::CerrojoEnDuda);
    ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(carpeta).absolutePath()).constData(), 0755), 0);
    // The administrator's command, as README.md gives it, run in the
    // program folder.
    const auto administra = [&carpeta](const QString& orden) {
        QProcess administrador;
        administrador.setWorkingDirectory(carpeta);
        administrador.start(QStringLiteral("sh"), {QStringLiteral("-c"), orden});
        ASSERT_TRUE(administrador.waitForFinished(-1));
        ASSERT_EQ(administrador.exitCode(), 0) << administrador.readAllStandardError().toStdString();
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        paraTodos(w, proxy);
        for (const QString& archivo : QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System))
            ASSERT_TRUE(QFile::remove(carpeta + u'/' + archivo));
        ASSERT_EQ(::chown(QFile::encodeName(carpeta).constData(), 0, Operadores), 0);
        administra(QStringLiteral("chmod 2775 ."));
        EXPECT_EQ(derechos(carpeta), mode_t(02775));
        if (caso.carpeta != 02775) {
            ASSERT_EQ(::chmod(QFile::encodeName(carpeta).constData(), caso.carpeta), 0);
        }
        if (caso.cerrojo) {
            QFile f(cerrojo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.close();
            ASSERT_EQ(::chown(QFile::encodeName(cerrojo).constData(), OperadorA, Operadores), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(cerrojo).constData(), *caso.cerrojo), 0);
        }
        const QString desde = db_->scalar(QStringLiteral("SELECT pg_snapshot_xmax(pg_current_snapshot())"));
        OtraCopia primera(base, QStringLiteral("Cierre temprano"), 1, desde, OperadorA, caso.mascara);
        primera.empieza();
        ASSERT_EQ(primera.guardadas(), QStringLiteral("guardadas 1"));
        EXPECT_EQ(dueno(platform::programFile(core::ArchivoEnDuda)), OperadorA);
        EXPECT_EQ(derechos(platform::programFile(core::ArchivoEnDuda)), mode_t(0664));
        if (!caso.cerrojo) {
            EXPECT_EQ(dueno(cerrojo), OperadorA);
            EXPECT_EQ(derechos(cerrojo), mode_t(0664));
        }
        const auto presiona = [&] {
            const ComoOperador segundo(OperadorB);
            EXPECT_TRUE(ComoOperador::es(OperadorB));
            rec_.clear();
            w->Command1->click();
            return rec_.prompts();
        };
        EXPECT_EQ(presiona(), QStringList{caso.abre ? EnOtraCopia : sinCerrojo()});
        EXPECT_EQ(porMensaje(), QString());

        primera.termina();
        if (caso.administrador) {
            EXPECT_EQ(presiona(),
                      QStringList{caso.abre ? QStringLiteral("El mensaje anterior no fue enviado.") +
                                                  dudaSinQuitar()
                                            : sinCerrojo()});
            EXPECT_EQ(porMensaje(), QString());
            administra(QString::fromLatin1(caso.administrador));
        }
        EXPECT_EQ(presiona(), QStringList{Enviado});
        EXPECT_EQ(porMensaje(), QStringLiteral("Cierre temprano:30/30"));
        EXPECT_FALSE(QFile::exists(archivoEnDuda()));
    }
    testsupport::dejaElProxy();
}

// A message to every seller left in doubt, its work rolled back meanwhile
// (the next press ends the server process that held it), read back from
// the file after the program was quit and started again: the doubt keeps
// the transaction its work was no older than, so it is told not sent and
// the message goes once, never "cannot be known".
TEST_F(Form18Test, ARolledBackMessageReadBackAfterARestartIsSentOnce)
{
    testsupport::ProxyCorte proxy;
    Form18* w = abreConTreintaPorProxy(proxy);
    ASSERT_NE(w, nullptr);
    paraTodos(w, proxy);
    testsupport::CorteAlEsperar corte(*db_, proxy, QStringLiteral("LOCK TABLE mensajes IN SHARE MODE"),
                                      testsupport::CorteAlEsperar::Sesiones::Rechazadas);
    w->Command1->click();
    EXPECT_EQ(rec_.prompts(), QStringList{EnDuda});
    // New sessions admitted again, the lock still held: said on a session
    // of the test's own (the helper's thread asks on the database's).
    {
        PGconn* c = PQconnectdb(QStringLiteral("dbname=%1").arg(db_->name()).toUtf8().constData());
        PGresult* r = PQexec(c, QStringLiteral("ALTER DATABASE \"%1\" CONNECTION LIMIT -1")
                                    .arg(db_->name())
                                    .toUtf8()
                                    .constData());
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(c);
        PQclear(r);
        PQfinish(c);
    }
    w = reinicia(proxy);
    w->Text1->setText(QStringLiteral("Cierre temprano"));
    w->Command1->click();
    corte.termina();
    EXPECT_EQ(rec_.prompts(), QStringList{Enviado});
    EXPECT_EQ(porMensaje(), QStringLiteral("Cierre temprano:30/30"));
    EXPECT_FALSE(QFile::exists(archivoEnDuda()));
    testsupport::dejaElProxy();
}

// A message in doubt, sent by the server meanwhile, whose work was the
// session's first transaction (the doubt's transaction is the work's own),
// pressed again after the program started again, once its mark was
// removed with the old ones: the newest transaction whose mark was removed
// is that very one, so whether it went cannot be known. Said so, naming
// it; nothing is sent again.
TEST_F(Form18Test, ADoubtWhoseRemovedMarkIsTheNewestRemovedIsToldCannotBeKnown)
{
    testsupport::ProxyCorte proxy;
    Form18* w = abreConTreintaPorProxy(proxy);
    ASSERT_NE(w, nullptr);
    paraTodos(w, proxy);
    EXPECT_EQ(dejaEnDuda(w, proxy, QStringLiteral("Cierre temprano")), QStringList{EnDuda});
    QJsonArray dudas = dudasGuardadas();
    ASSERT_EQ(dudas.size(), 1);
    QJsonObject duda = dudas[0].toObject();
    const QString marca = duda.value(QStringLiteral("marca")).toString();
    db_->exec(
        QStringLiteral("UPDATE marcas_llamadas SET anotada = anotada - interval '26 hours' WHERE marca = %1")
            .arg(marca));
    db_->exec(QStringLiteral(
        "BEGIN; SELECT pg_current_xact_id(); SELECT proc.anota_llamada(64 * 1000001); COMMIT"));
    ASSERT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM marcas_llamadas WHERE marca = %1").arg(marca)),
              QStringLiteral("0"));
    duda.insert(QStringLiteral("desde"), db_->scalar(QStringLiteral("SELECT proc.marcas_quitadas_hasta()")));
    guardaDudas({duda});
    const QDateTime fecha = QDateTime::fromString(duda.value(QStringLiteral("fecha")).toString(),
                                                  Qt::ISODate);

    w = reinicia(proxy);
    w->Text1->setText(QStringLiteral("Cierre temprano"));
    w->Command1->click();
    EXPECT_EQ(rec_.prompts(),
              QStringList{DudaOlvidada.arg(fecha.toString(QStringLiteral("dd/MM/yyyy hh:mm")))});
    EXPECT_EQ(porMensaje(), QStringLiteral("Cierre temprano:30/30"));
    EXPECT_FALSE(QFile::exists(archivoEnDuda()));
    testsupport::dejaElProxy();
}

// A message in doubt read back from the file after the program started
// again, pressed again while the server cannot be reached: besides the
// lost connection, the window says that whether that message went still
// cannot be known, and sends nothing. Once the server answers, the press
// tells it sent, and it is stored once.
TEST_F(Form18Test, ADoubtReadFromTheFileIsToldStillInDoubtWhileTheServerIsOutOfReach)
{
    testsupport::ProxyCorte proxy;
    Form18* w = abreConTreintaPorProxy(proxy);
    ASSERT_NE(w, nullptr);
    paraTodos(w, proxy);
    EXPECT_EQ(dejaEnDuda(w, proxy, QStringLiteral("Cierre temprano")), QStringList{EnDuda});
    w = reinicia(proxy);
    w->Text1->setText(QStringLiteral("Cierre temprano"));
    {
        const testsupport::EsperaCorta corta(std::chrono::seconds(2));
        proxy.rechazaNuevas(true);
        proxy.cortaTodas();
        w->Command1->click();
        proxy.rechazaNuevas(false);
    }
    ASSERT_FALSE(rec_.prompts().isEmpty());
    EXPECT_EQ(rec_.prompts().last(), SigueEnDuda);
    EXPECT_FALSE(rec_.prompts().contains(Enviado));
    EXPECT_EQ(porMensaje(), QStringLiteral("Cierre temprano:30/30"));

    rec_.clear();
    w->Command1->click();
    EXPECT_EQ(rec_.prompts(), QStringList{AnteriorEnviado});
    EXPECT_EQ(porMensaje(), QStringLiteral("Cierre temprano:30/30"));
    EXPECT_FALSE(QFile::exists(archivoEnDuda()));
    testsupport::dejaElProxy();
}
