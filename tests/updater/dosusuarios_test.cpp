// Two updaters run by two users of the machine on one program folder, with
// anything planted at the name earlier versions locked: one run at a time,
// the other refused with "otra actualización está en curso", the folder
// never without a program and left with nothing of either run; a partial
// download of another user that the updater cannot remove stops nothing.
// Each updater is actualiza_una_vez started as a user of its own, which
// needs the tests to run as root.

#include "sitiopaquetes.h"
#include "../platform/ui/boxlines.h"
#include "platform/ui/messagebox.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <atomic>
#include <csignal>
#include <iostream>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace sitiopaquetes;
using updater::Programa;

namespace {

// actualiza_una_vez started as the user `usuario` (and the group of that
// number, and no other), with `casa` for its home, by setpriv (util-linux).
void arrancaComo(QProcess& updater, uid_t usuario, const QString& casa)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("HOME"), casa);
    entorno.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    updater.setProcessEnvironment(entorno);
    updater.setWorkingDirectory(casa);
    updater.start(QStringLiteral("setpriv"),
                  {QStringLiteral("--reuid=%1").arg(usuario), QStringLiteral("--regid=%1").arg(usuario),
                   QStringLiteral("--clear-groups"), QStringLiteral("--"),
                   QStringLiteral(ACTUALIZA_UNA_VEZ)});
}

bool termino(const QProcess& updater)
{
    return updater.state() == QProcess::NotRunning;
}

// A folder every user may write in: `modo` 0777, or 01777 for one where
// only a file's owner may remove it.
void abierta(const QTemporaryDir& carpeta, mode_t modo = 0777)
{
    ASSERT_TRUE(carpeta.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(carpeta.path()).constData(), modo), 0);
}

void deUsuario(const QString& ruta, uid_t usuario, mode_t modo)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    ASSERT_EQ(::chown(nombre.constData(), usuario, usuario), 0);
    ASSERT_EQ(::chmod(nombre.constData(), modo), 0);
}

class DosUsuariosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "running updaters as two other users needs root";
        abierta(casa_);
    }

    void TearDown() override
    {
        qunsetenv("DUROZ_HOME");
        qunsetenv("DUROZ_SERVIDOR_ACTUALIZACION");
    }

    // One folder, its site and what is planted in it, for two updaters.
    struct Ronda {
        QTemporaryDir dir;
        QTemporaryDir marcas; // where the package notes what it saw
        Sitio sitio;
        std::unique_ptr<Plantado> plantado;
        QByteArray cuerpo; // the package served
    };

    // A folder every user may write in, holding the point of sale's old
    // program, the first user's, that anyone may write, and `c` planted.
    // The package notes what the folder holds while it unpacks, then leaves
    // a copy of itself as the new program once the file `sigue` exists (at
    // once when `sigue` is empty). Its download holds back all but its
    // first 160 KiB (more than a minute's worth of the lowest rate, so
    // never too slow meanwhile) until the site lets it go.
    void prepara(Ronda& r, const Plantacion& c, const QString& sigue = {}) const
    {
        abierta(r.dir);
        abierta(r.marcas);
        apunta(r.dir, r.sitio);
        escribe(r.dir.filePath(p_.archivo), "viejo T");
        deUsuario(r.dir.filePath(p_.archivo), UsuarioA, 0666);
        r.plantado = std::make_unique<Plantado>(r.dir.path(), c.planta, c.destino, UsuarioA);
        const QByteArray m = QFile::encodeName(r.marcas.path());
        QByteArray orden = "ls -A > '" + m + "/durante'; cat '" + p_.archivo.toLatin1() + "' > '" + m +
                           "/programa'; : > '" + m + "/desempacando'; ";
        if (!sigue.isEmpty())
            orden += "while [ ! -e '" + QFile::encodeName(sigue) + "' ]; do sleep 0.05; done; ";
        orden += "cp \"$0\" '" + p_.desempacado.toLatin1() + "'";
        r.cuerpo = paquete(orden, 256 * 1024);
        r.sitio.sirveRetenido(p_.rutapaquete, Sitio::respuesta("200 OK", r.cuerpo), 160 * 1024);
    }

    // After one run installed: the old program was in its place while the
    // package unpacked, the new one is there now, with what was planted
    // and nothing else, and only one run asked the site for anything.
    void unaInstalo(const Ronda& r) const
    {
        const QString durante = QString::fromUtf8(lee(r.marcas.filePath(QStringLiteral("durante"))));
        EXPECT_TRUE(durante.split(u'\n').contains(p_.archivo)) << durante.toStdString();
        EXPECT_EQ(lee(r.marcas.filePath(QStringLiteral("programa"))), QByteArray("viejo T"));
        EXPECT_EQ(lee(r.dir.filePath(p_.archivo)), r.cuerpo);
        EXPECT_EQ(entradas(r.dir.path()), (QStringList{ArchivoCerrojoAnterior, p_.archivo}));
        r.plantado->sigueIgual();
        EXPECT_EQ(r.sitio.pedidos(), QStringList{p_.rutapaquete});
    }

    const Programa& p_ = programa(0);
    QTemporaryDir casa_;
};

TEST_F(DosUsuariosTest, TwoUsersOnOneFolderRunOneAtATimeWhateverStandsAtTheOldLockName)
{
    QTemporaryDir fuera;
    const QString ajeno = fuera.filePath(QStringLiteral("ajeno"));
    const QString noExiste = fuera.filePath(QStringLiteral("creado"));
    escribe(ajeno, "de otro");
    for (const Plantacion& c : plantaciones(ajeno, noExiste)) {
        SCOPED_TRACE(c.porque);
        Ronda r;
        const QString sigue = r.marcas.filePath(QStringLiteral("sigue"));
        prepara(r, c, sigue);
        ASSERT_FALSE(HasFailure());

        // The first user's run, downloading.
        QProcess primero;
        arrancaComo(primero, UsuarioA, casa_.path());
        const QString enCurso = esperaParcial(r.dir.path(), p_.paquete, primero);
        ASSERT_FALSE(enCurso.isEmpty())
            << "the first run ended: " << mensajes(primero).join(u'|').toStdString();
        const std::optional<updater::Identidad> suyo = updater::identidad(enCurso);

        // The second user's, refused; the first one's partial file is where
        // it was, the same file.
        QProcess segundo;
        arrancaComo(segundo, UsuarioB, casa_.path());
        ASSERT_TRUE(ventanasprueba::espera([&] { return termino(segundo); }));
        EXPECT_EQ(mensajes(segundo), QStringList{sitiopaquetes::enCursoAjeno(r.dir.path())});
        EXPECT_EQ(updater::identidad(enCurso), suyo);

        // The first one installing: the second user's again refused.
        r.sitio.suelta(p_.rutapaquete);
        const QString desempacando = r.marcas.filePath(QStringLiteral("desempacando"));
        ASSERT_TRUE(ventanasprueba::espera([&] { return QFile::exists(desempacando) || termino(primero); }));
        ASSERT_TRUE(QFile::exists(desempacando))
            << "the first run ended: " << mensajes(primero).join(u'|').toStdString();
        QProcess tercero;
        arrancaComo(tercero, UsuarioB, casa_.path());
        ASSERT_TRUE(ventanasprueba::espera([&] { return termino(tercero); }));
        EXPECT_EQ(mensajes(tercero), QStringList{sitiopaquetes::enCursoAjeno(r.dir.path())});

        escribe(sigue, "");
        ASSERT_TRUE(ventanasprueba::espera([&] { return termino(primero); }));
        EXPECT_EQ(primero.exitCode(), 0);
        EXPECT_EQ(mensajes(primero), QStringList{Exito});
        unaInstalo(r);
        EXPECT_EQ(lee(ajeno), QByteArray("de otro"));
        EXPECT_FALSE(QFileInfo::exists(noExiste));
    }
}

TEST_F(DosUsuariosTest, APartialDownloadOfAnotherUserThatCannotBeRemovedStopsNothing)
{
    QTemporaryDir dir;
    Sitio sitio;
    // Only a file's owner may remove it here.
    abierta(dir, 01777);
    apunta(dir, sitio);
    escribe(dir.filePath(p_.archivo), "viejo T");
    deUsuario(dir.filePath(p_.archivo), UsuarioA, 0644);
    const QString ajeno = QStringLiteral(".upqt.exe.0123abcd.descarga");
    const QString propio = QStringLiteral(".upqc.exe.89abcdef.descarga");
    escribe(dir.filePath(ajeno), "de otro usuario");
    deUsuario(dir.filePath(ajeno), UsuarioC, 0644);
    escribe(dir.filePath(propio), "suyo");
    deUsuario(dir.filePath(propio), UsuarioA, 0644);
    const QByteArray nuevo = paqueteQueSeCopia(p_);
    sitio.sirveCuerpo(p_.rutapaquete, nuevo);
    ASSERT_FALSE(HasFailure());

    QProcess updater;
    arrancaComo(updater, UsuarioA, casa_.path());
    ASSERT_TRUE(ventanasprueba::espera([&] { return termino(updater); }));

    EXPECT_EQ(mensajes(updater), QStringList{Exito});
    EXPECT_EQ(lee(dir.filePath(p_.archivo)), nuevo);
    // The other user's stays, the updater's own went.
    EXPECT_EQ(entradas(dir.path()), (QStringList{ajeno, p_.archivo}));
    EXPECT_EQ(lee(dir.filePath(ajeno)), QByteArray("de otro usuario"));
}

TEST_F(DosUsuariosTest, AFolderTheUserMayNotReadIsSaidToBeUnreadableAndOneHeCannotReachUnreachable)
{
    QTemporaryDir base;
    abierta(base, 0700); // root's: no other user passes through it
    struct Caso {
        const char* porque;
        QString carpeta;
        mode_t modo;
        const char* dice;
    };
    const Caso casos[] = {
        {"his folder, that he may write but not read", casa_.filePath(QStringLiteral("sin leer")), 0333,
         "no se puede leer la carpeta de los programas %1: este usuario no tiene permiso para ver lo que "
         "contiene"},
        {"a folder inside one he may not pass through", base.filePath(QStringLiteral("dentro")), 0777,
         "no se puede llegar a la carpeta de los programas %1: no hay permiso para hacerlo"},
    };
    Sitio sitio;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        ASSERT_TRUE(QDir().mkdir(c.carpeta));
        escribe(c.carpeta + QStringLiteral("/") + p_.archivo, "viejo T");
        deUsuario(c.carpeta, UsuarioA, c.modo);
        qputenv("DUROZ_HOME", c.carpeta.toUtf8());
        qputenv("DUROZ_SERVIDOR_ACTUALIZACION", sitio.direccion().toLatin1());

        QProcess updater;
        arrancaComo(updater, UsuarioA, casa_.path());
        ASSERT_TRUE(ventanasprueba::espera([&] { return termino(updater); }));

        EXPECT_EQ(mensajes(updater), QStringList{QStringLiteral("No se pudo comenzar la actualización: ") +
                                                 QString::fromUtf8(c.dice).arg(c.carpeta) +
                                                 QStringLiteral(".\r\nNingún programa ha cambiado.")});
        EXPECT_EQ(sitio.pedidos(), QStringList());
        EXPECT_EQ(lee(c.carpeta + QStringLiteral("/") + p_.archivo), QByteArray("viejo T"));
    }
}

// Looks at the program's name without pause, from a thread of its own,
// until it is destroyed, and counts the looks that found no plain file
// there.
class Vigia {
public:
    explicit Vigia(const QString& programa)
        : nombre_(QFile::encodeName(programa))
        , hilo_([this] {
            while (!fin_) {
                struct stat st {};
                if (::lstat(nombre_.constData(), &st) != 0 || !S_ISREG(st.st_mode))
                    ++faltas_;
                ++miradas_;
                std::this_thread::yield();
            }
        })
    {
    }
    ~Vigia()
    {
        fin_ = true;
        hilo_.join();
    }
    Vigia(const Vigia&) = delete;
    Vigia& operator=(const Vigia&) = delete;

    long faltas() const { return faltas_; }
    long miradas() const { return miradas_; }

private:
    QByteArray nombre_;
    std::atomic<bool> fin_ = false;
    std::atomic<long> faltas_ = 0;
    std::atomic<long> miradas_ = 0;
    std::thread hilo_;
};

TEST_F(DosUsuariosTest, InTwentyRoundsOfTwoUsersStartedTogetherOneRunsAtATime)
{
    QTemporaryDir fuera;
    const QString ajeno = fuera.filePath(QStringLiteral("ajeno"));
    const QString noExiste = fuera.filePath(QStringLiteral("creado"));
    escribe(ajeno, "de otro");
    const QList<Plantacion> plantas = plantaciones(ajeno, noExiste);
    constexpr int Rondas = 20;
    int ganadas[2] = {0, 0};
    long miradas = 0;
    for (int ronda = 0; ronda < Rondas; ++ronda) {
        const Plantacion& c = plantas[ronda % plantas.size()];
        SCOPED_TRACE(ronda);
        SCOPED_TRACE(c.porque);
        Ronda r;
        prepara(r, c);
        ASSERT_FALSE(HasFailure());

        Vigia vigia(r.dir.filePath(p_.archivo));
        QProcess updaters[2];
        arrancaComo(updaters[0], UsuarioA, casa_.path());
        arrancaComo(updaters[1], UsuarioB, casa_.path());
        // The download is held until one run has ended: the two overlap,
        // whichever takes the folder first.
        ASSERT_TRUE(ventanasprueba::espera([&] { return termino(updaters[0]) || termino(updaters[1]); }));
        const int refusado = termino(updaters[0]) ? 0 : 1;
        const int ganador = 1 - refusado;
        EXPECT_EQ(mensajes(updaters[refusado]), QStringList{sitiopaquetes::enCursoAjeno(r.dir.path())});
        ASSERT_FALSE(esperaParcial(r.dir.path(), p_.paquete, updaters[ganador]).isEmpty())
            << "both runs ended: " << mensajes(updaters[ganador]).join(u'|').toStdString();
        r.sitio.suelta(p_.rutapaquete);
        ASSERT_TRUE(ventanasprueba::espera([&] { return termino(updaters[ganador]); }));
        EXPECT_EQ(mensajes(updaters[ganador]), QStringList{Exito});
        ++ganadas[ganador];
        unaInstalo(r);
        EXPECT_EQ(vigia.faltas(), 0) << "looks that found no program";
        miradas += vigia.miradas();
    }
    EXPECT_EQ(lee(ajeno), QByteArray("de otro"));
    EXPECT_FALSE(QFileInfo::exists(noExiste));
    std::cout << Rondas << " rounds: the first user's run went through in " << ganadas[0]
              << ", the second's in " << ganadas[1] << ", the other refused; " << miradas
              << " looks at the program's name, none without it\n";
}

// The advice of an updater run by a user who may not remove a folder set
// aside (the administrator's): its order removes it by sudo, and the words
// say that only the administrator can.
TEST_F(DosUsuariosTest, AFolderSetAsideTheUserMayNotRemoveIsLeftToTheAdministrator)
{
    QTemporaryDir dir;
    abierta(dir);
    const QString aparte = QStringLiteral("QT.exe.0123abcd.apartada");
    ASSERT_TRUE(QDir(dir.path()).mkpath(aparte + QStringLiteral("/dentro")));
    escribe(dir.filePath(aparte + QStringLiteral("/dentro/suyo")), "del administrador");
    escribe(dir.filePath(p_.archivo), "viejo T");
    deUsuario(dir.filePath(p_.archivo), UsuarioA, 0666);
    Sitio sitio;
    apunta(dir, sitio);
    sitio.sirveCuerpo(p_.rutapaquete, paqueteQueSeCopia(p_));
    QProcess updater;
    arrancaComo(updater, UsuarioA, casa_.path());
    ASSERT_TRUE(ventanasprueba::espera([&] { return termino(updater); }));
    const QStringList dice = mensajes(updater);
    ASSERT_EQ(dice.size(), 1);
    EXPECT_TRUE(dice[0].contains(
        QStringLiteral(
            "%1. El actualizador no la usa y, en cada actualización, borra de ella lo que puede. Solo "
            "el administrador puede borrarla: este usuario no tiene permiso para borrar todo lo que "
            "contiene; para quitarla:\r\n    ")
            .arg(aparte)))
        << dice[0].toStdString();
    const auto caja = platform::ui::createMessageBox(dice[0], platform::msg::Information,
                                                     QStringLiteral("Atención!"));
    EXPECT_EQ(boxlines::copiedOrders(*caja), ordenQuita(dir.filePath(aparte), true) + QLatin1Char('\n'));
    EXPECT_EQ(lee(dir.filePath(aparte + QStringLiteral("/dentro/suyo"))), QByteArray("del administrador"));
}

// The folder locked by another user's process, the updater run by a user
// who may not look at that user's processes: it names no process number
// it cannot confirm, and gives the order with which the administrator sees
// every process that holds the lock.
// - flock(1) run by another user: the flock process took the lock and its
//   child, which inherited the descriptor, holds it too.
// - The taker ended and its job holds the lock, and another process now
//   has the number /proc/locks gives for the taker (the test asks the
//   kernel for that number until some process has it).
TEST_F(DosUsuariosTest, ALockOfAnotherUsersProcessesNamesNoNumberItCannotConfirm)
{
    struct Caso {
        const char* porque;
        QByteArray cierra; // leaves the numbers of the holders in "$M/tienen", of its processes in "$M/matar"
    };
    const QByteArray comoA = "setpriv --reuid=" + QByteArray::number(UsuarioA) +
                             " --regid=" + QByteArray::number(UsuarioA) + " --clear-groups -- ";
    const Caso casos[] = {
        {"flock FILE sleep of another user",
         comoA + "flock \"$D\" sleep 100000 < /dev/null > /dev/null 2>&1 & f=$!; "
                 "while [ -z \"$(pgrep -P $f)\" ]; do :; done; echo $f $(pgrep -P $f) | tee \"$M/tienen\" > "
                 "\"$M/matar\""},
        {"a taker that ended, whose number another process now has",
         comoA +
             "sh -c 'exec 9<\"$D\"; flock 9 & f=$!; wait $f || exit 1; "
             "sleep 100000 < /dev/null > /dev/null 2>&1 & echo $f $! > \"$M/tomado\"' || exit 92; "
             "set -- $(cat \"$M/tomado\"); echo $2 | tee \"$M/tienen\" > \"$M/matar\"; "
             "while [ ! -e /proc/$1 ]; do echo $(($1 - 1)) > /proc/sys/kernel/ns_last_pid; " +
             comoA +
             "sleep 100000 9<&- < /dev/null > /dev/null 2>&1 & "
             "if [ $! = $1 ]; then echo $! >> \"$M/matar\"; else kill $!; fi; done"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        QTemporaryDir dir;
        QTemporaryDir marcas;
        abierta(dir);
        abierta(marcas);
        // Whatever happens, the processes the case started end with it.
        const struct Fin {
            QString matar;
            ~Fin()
            {
                for (const QByteArray& pid : lee(matar).simplified().split(' '))
                    if (pid.toLongLong() > 0)
                        ::kill(pid_t(pid.toLongLong()), SIGKILL);
            }
        } fin{marcas.filePath(QStringLiteral("matar"))};
        // The lock taken, then the updater run by the other user, then the
        // administrator's order run as the message gives it.
        const QByteArray comoB = "setpriv --reuid=" + QByteArray::number(UsuarioB) +
                                 " --regid=" + QByteArray::number(UsuarioB) + " --clear-groups -- ";
        const QByteArray guion = c.cierra + " || exit 90\n" + comoB +
                                 "\"$UPDATER\" < /dev/null > \"$M/dice\" || exit 91\n" +
                                 ": > \"$M/listo\"\nsh > \"$M/lista\" 2> /dev/null\n";
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("D"), dir.path());
        entorno.insert(QStringLiteral("M"), marcas.path());
        entorno.insert(QStringLiteral("HOME"), casa_.path());
        entorno.insert(QStringLiteral("DUROZ_HOME"), dir.path());
        entorno.insert(QStringLiteral("UPDATER"), QStringLiteral(ACTUALIZA_UNA_VEZ));
        QProcess espacio;
        espacio.setProcessEnvironment(entorno);
        espacio.setWorkingDirectory(casa_.path());
        espacio.start(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromUtf8(guion)});
        ASSERT_TRUE(espacio.waitForStarted()) << espacio.errorString().toStdString();
        const QString listo = marcas.filePath(QStringLiteral("listo"));
        ASSERT_TRUE(ventanasprueba::espera([&] { return QFile::exists(listo) || termino(espacio); }));
        ASSERT_TRUE(QFile::exists(listo))
            << espacio.exitCode() << espacio.readAllStandardError().toStdString();
        const QString dice = QString::fromUtf8(lee(marcas.filePath(QStringLiteral("dice"))).split('\0')[0]);
        EXPECT_EQ(dice, sitiopaquetes::enCursoAjeno(dir.path()));
        // The order as the box copies it, run by the administrator (root
        // already, so without sudo): it lists every holder.
        const auto caja = platform::ui::createMessageBox(dice, platform::msg::Critical,
                                                         QStringLiteral("Atención!"));
        QString orden = boxlines::copiedOrders(*caja);
        EXPECT_EQ(orden, QStringLiteral("sudo fuser -v '%1'\n").arg(dir.path()));
        espacio.write(orden.remove(QStringLiteral("sudo ")).toUtf8());
        espacio.closeWriteChannel();
        ASSERT_TRUE(ventanasprueba::espera([&] { return termino(espacio); }));
        const QStringList tienen =
            QString::fromLatin1(lee(marcas.filePath(QStringLiteral("tienen")))).simplified().split(u' ');
        const QStringList lista =
            QString::fromLatin1(lee(marcas.filePath(QStringLiteral("lista")))).simplified().split(u' ');
        for (const QString& pid : tienen) {
            EXPECT_FALSE(dice.contains(QStringLiteral("proceso %1").arg(pid))) << dice.toStdString();
            EXPECT_TRUE(lista.contains(pid)) << pid.toStdString() << ": " << lista.join(u' ').toStdString();
        }
    }
}

} // namespace
