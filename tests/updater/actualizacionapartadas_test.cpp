// Folders the updater sets aside and the orders that remove them: an
// unpacking on a full disk, a folder the package leaves too deep to
// remove, the advice after many set aside, mounts inside a folder, and the
// orders pasted into a shell as a block.

#include "actualizacionprueba.h"

using namespace actualizacionprueba;

namespace {

TEST_F(ActualizacionTest, AnUnpackingThatFailsOnAFullDiskNamesTheDisk)
{
    const Programa& p = programa(0);
    struct Caso {
        const char* porque;
        QByteArray orden;
        bool lleno;
    };
    const Caso casos[] = {
        {"fills the disk", "head -c 8000000 /dev/zero > QT.exe || exit 4", true},
        {"fails with room left", "echo a medias > QT.exe; exit 4", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        QTemporaryDir dir;
        QTemporaryDir fuera;
        Sitio sitio;
        sitio.sirveCuerpo(p.rutapaquete, paquete(c.orden));
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("DUROZ_HOME"), dir.path());
        entorno.insert(QStringLiteral("DUROZ_SERVIDOR_ACTUALIZACION"), sitio.direccion());
        // The program folder on a disk of 4 MiB of its own that only the
        // updater's process sees (a tmpfs in a mount namespace of its own);
        // what the folder holds afterwards is written outside it.
        const QString guion = QStringLiteral(
            "mount -t tmpfs -o size=4m tmpfs \"$DUROZ_HOME\" || exit 90\n"
            "echo viejo > \"$DUROZ_HOME/Quorvelin Taquilla.exe\"\n"
            "\"$1\" || exit 91\n"
            "ls -A \"$DUROZ_HOME\" > \"$2/lista\"\n"
            "cat \"$DUROZ_HOME/Quorvelin Taquilla.exe\" > \"$2/programa\"\n");
        QProcess updater;
        updater.setProcessEnvironment(entorno);
        updater.start(QStringLiteral("unshare"),
                      {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                       QStringLiteral("sh"), QStringLiteral("-c"), guion, QStringLiteral("sh"),
                       QStringLiteral(ACTUALIZA_UNA_VEZ), fuera.path()});
        ASSERT_TRUE(updater.waitForStarted()) << updater.errorString().toStdString();
        ASSERT_TRUE(ventanasprueba::espera([&] { return updater.state() == QProcess::NotRunning; }))
            << "the updater did not end";
        ASSERT_EQ(updater.exitCode(), 0) << updater.readAllStandardError().toStdString();

        const QList<QByteArray> mensajes = updater.readAllStandardOutput().split('\0');
        ASSERT_EQ(mensajes.size(), 2); // the last one is followed by its NUL
        const QString dice = QString::fromUtf8(mensajes[0]);
        EXPECT_TRUE(
            dice.startsWith(QStringLiteral("No se pudo instalar la actualización de Quorvelin Taquilla.exe: "
                                           "el paquete upqt.exe terminó con el código 4")))
            << dice.toStdString();
        EXPECT_EQ(
            dice.contains(
                QStringLiteral("código 4; el disco de la carpeta %1 está lleno (le quedan ").arg(dir.path())),
            c.lleno)
            << dice.toStdString();
        EXPECT_TRUE(dice.endsWith(QStringLiteral(".\r\nEl programa anterior sigue en su lugar.")))
            << dice.toStdString();
        EXPECT_EQ(lee(fuera.filePath(QStringLiteral("lista"))), QByteArray("Quorvelin Taquilla.exe\n"));
        EXPECT_EQ(lee(fuera.filePath(QStringLiteral("programa"))), QByteArray("viejo\n"));
    }
}

// The name a folder that could not be removed whole was set aside under,
// among the entries of `carpeta`; empty when there is none.
QString apartada(const QString& carpeta, const Programa& p)
{
    const QRegularExpression forma(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(p.desempacado) + QStringLiteral("\\.[0-9a-f]{8}\\.apartada")));
    for (const QString& nombre : entradas(carpeta))
        if (forma.match(nombre).hasMatch())
            return nombre;
    return {};
}

// The order that removes the folder `ruta` while nothing is mounted at or
// below it.
QString quita(const QString& ruta, const QString& antes = {})
{
    return ordenQuita(ruta, false, antes);
}

// The orders of the message `dice`, as its box copies them, pasted whole
// into bash (as its standard input, as a terminal gives a pasted block)
// whose current folder is `donde`, which succeeds; what bash wrote.
QString pegaOrdenes(const QString& dice, const QString& donde)
{
    const QString ordenes = ordenesDeLaCaja(dice);
    EXPECT_FALSE(ordenes.isEmpty()) << dice.toStdString();
    QProcess bash;
    bash.setWorkingDirectory(donde);
    bash.setProcessChannelMode(QProcess::MergedChannels);
    bash.start(QStringLiteral("bash"), QStringList{});
    EXPECT_TRUE(bash.waitForStarted());
    bash.write(ordenes.toUtf8());
    bash.closeWriteChannel();
    EXPECT_TRUE(bash.waitForFinished(-1));
    const QString dijo = QString::fromUtf8(bash.readAll());
    EXPECT_EQ(bash.exitCode(), 0) << dijo.toStdString();
    return dijo;
}

// The same orders pasted a second time, after they removed the folders
// `quitadas` (paths): each says its folder is gone already, and the block
// succeeds, changing nothing.
void pegaOtraVez(const QString& dice, const QString& donde, const QStringList& quitadas)
{
    QStringList dicen;
    for (const QString& q : quitadas)
        dicen << QStringLiteral("%1 ya no existe; no hay nada que borrar").arg(q);
    EXPECT_EQ(pegaOrdenes(dice, donde), dicen.join(u'\n') + QLatin1Char('\n'));
}

TEST_F(ActualizacionTest, AFolderThePackageLeavesTooDeepToRemoveIsSetAsideAndTheNextRunInstalls)
{
    const Programa& p = programa(0);
    // A hundred levels, the unpacked file's name the first.
    QByteArray hondo = p.desempacado.toLatin1();
    for (int nivel = 1; nivel < 100; ++nivel)
        hondo += "/n";
    instalado(0, paquete("mkdir -p '" + hondo + "' && echo x > '" + hondo + "/archivo'"), "viejo T");

    Form1 v;
    actualiza(v);

    const QString aparte = apartada(carpeta_.path(), p);
    ASSERT_FALSE(aparte.isEmpty()) << entradas(carpeta_.path()).join(u' ').toStdString();
    EXPECT_EQ(
        rec_.prompts(),
        QStringList{QStringLiteral("No se pudo instalar la actualización de Quorvelin Taquilla.exe: el "
                                   "paquete upqt.exe dejó en lugar del archivo QT.exe una carpeta; la "
                                   "carpeta QT.exe no se pudo borrar entera (tiene más de 64 niveles de "
                                   "carpetas) y quedó apartada como %1.\r\n"
                                   "El programa anterior sigue en su lugar.")
                        .arg(aparte)});
    // What could not go is there, under the name the message gives.
    EXPECT_TRUE(QFileInfo::exists(
        ruta(aparte + QString::fromLatin1(hondo.mid(p.desempacado.size())) + QStringLiteral("/archivo"))));
    EXPECT_EQ(entradas(carpeta_.path()), (QStringList{aparte, p.archivo}));
    EXPECT_EQ(lee(ruta(p.archivo)), QByteArray("viejo T"));
    esperaReposo(v);

    // It stands in the way of no later run, whose message names it and
    // says how to remove exactly it: an operator's own folder of a like name
    // stays.
    const QString copia = QStringLiteral("QT.exe.copia.apartada");
    ASSERT_TRUE(QDir(carpeta_.path()).mkpath(copia + QStringLiteral("/dentro")));
    escribe(ruta(copia + QStringLiteral("/dentro/suyo")), "del operador");
    rec_.clear();
    const QByteArray nuevo = paqueteQueSeCopia(p);
    sitio_.sirveCuerpo(p.rutapaquete, nuevo);
    actualiza(v);
    EXPECT_EQ(lee(ruta(p.archivo)), nuevo);
    ASSERT_EQ(rec_.prompts().size(), 1);
    const QString dice = rec_.prompts()[0];
    EXPECT_TRUE(dice.startsWith(
        Exito +
        QStringLiteral("\r\nEn la carpeta de los programas %1 queda una carpeta que una actualización "
                       "anterior apartó porque no se pudo borrar entera (")
            .arg(carpeta_.path())))
        << dice.toStdString();
    const QString orden = quita(QStringLiteral("%1/%2").arg(carpeta_.path(), aparte));
    EXPECT_TRUE(dice.endsWith(QStringLiteral("): %1. El actualizador no la usa y, en cada actualización, "
                                             "borra de ella lo que puede; para quitarla:\r\n    ")
                                  .arg(aparte) +
                              orden))
        << dice.toStdString();
    QStringList todas{aparte, copia, p.archivo};
    todas.sort();
    EXPECT_EQ(entradas(carpeta_.path()), todas);

    // The box copies the order alone.
    EXPECT_EQ(ordenesDeLaCaja(dice), orden + QLatin1Char('\n'));

    // Pasted, from any folder, it removes the folder set aside alone, and
    // says so.
    QTemporaryDir otro;
    EXPECT_EQ(pegaOrdenes(dice, otro.path()),
              QStringLiteral("%1/%2 se borró\n").arg(carpeta_.path(), aparte));
    EXPECT_EQ(entradas(carpeta_.path()), (QStringList{copia, p.archivo}));
    EXPECT_EQ(lee(ruta(copia + QStringLiteral("/dentro/suyo"))), QByteArray("del operador"));
    // Pasted again, it says the folder is gone, and succeeds.
    pegaOtraVez(dice, otro.path(), {QStringLiteral("%1/%2").arg(carpeta_.path(), aparte)});
    EXPECT_EQ(entradas(carpeta_.path()), (QStringList{copia, p.archivo}));
}

TEST_F(ActualizacionTest, AGoodRunAfterTenSetAsidesNamesThemAndFollowingItsAdviceRemovesThemAlone)
{
    const Programa& p = programa(0);
    // A hundred levels and 1 MiB at the bottom, the unpacked file's name the
    // first: deeper than any removal goes.
    QByteArray hondo = p.desempacado.toLatin1();
    for (int nivel = 1; nivel < 100; ++nivel)
        hondo += "/n";
    instalado(0, paquete("mkdir -p '" + hondo + "' && head -c 1048576 /dev/zero > '" + hondo + "/archivo'"),
              "viejo T");
    Form1 v;
    QStringList apartadas;
    for (int vez = 1; vez <= 10; ++vez) {
        SCOPED_TRACE(vez);
        rec_.clear();
        actualiza(v);
        ASSERT_EQ(rec_.prompts().size(), 1);
        // Each run names those the runs before it set aside.
        for (const QString& antes : std::as_const(apartadas))
            EXPECT_TRUE(rec_.prompts()[0].contains(antes)) << rec_.prompts()[0].toStdString();
        apartadas = entradas(carpeta_.path());
        apartadas.removeAll(p.archivo);
        ASSERT_EQ(apartadas.size(), vez);
    }

    // An operator's own folder of a like name, which the advice must leave.
    const QString copia = QStringLiteral("QT.exe.copia.apartada");
    ASSERT_TRUE(QDir(carpeta_.path()).mkdir(copia));
    escribe(ruta(copia + QStringLiteral("/suyo")), "del operador");
    rec_.clear();
    const QByteArray nuevo = paqueteQueSeCopia(p);
    sitio_.sirveCuerpo(p.rutapaquete, nuevo);
    actualiza(v);
    EXPECT_EQ(lee(ruta(p.archivo)), nuevo);
    ASSERT_EQ(rec_.prompts().size(), 1);
    QStringList quitar;
    for (const QString& n : std::as_const(apartadas))
        quitar << quita(QStringLiteral("%1/%2").arg(carpeta_.path(), n));
    const QRegularExpression forma(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(
            Exito + QStringLiteral("\r\nEn la carpeta de los programas %1 quedan 10 carpetas que "
                                   "actualizaciones anteriores apartaron porque no se pudieron borrar "
                                   "enteras (")
                        .arg(carpeta_.path())) +
        QStringLiteral("(\\d+),(\\d) MB en total") +
        QRegularExpression::escape(
            QStringLiteral("): %1. El actualizador no las usa y, en cada "
                           "actualización, borra de ellas lo que puede; para "
                           "quitarlas:\r\n    %2")
                .arg(apartadas.join(QStringLiteral(", ")), quitar.join(QStringLiteral("\r\n    "))))));
    const QRegularExpressionMatch dice = forma.match(rec_.prompts()[0]);
    ASSERT_TRUE(dice.hasMatch()) << rec_.prompts()[0].toStdString();
    // Ten MiB and the folders' own blocks.
    const double megas = dice.captured(1).toDouble() + dice.captured(2).toDouble() / 10;
    EXPECT_GE(megas, 10.4);
    EXPECT_LE(megas, 20.0);
    EXPECT_EQ(ordenesDeLaCaja(rec_.prompts()[0]), quitar.join(u'\n') + QLatin1Char('\n'));

    // The orders it gives remove them, and nothing else, each saying so;
    // the block pasted a second time says each is gone, and succeeds.
    QTemporaryDir otro;
    QStringList quitadas;
    QStringList borradas;
    for (const QString& n : std::as_const(apartadas)) {
        quitadas << QStringLiteral("%1/%2").arg(carpeta_.path(), n);
        borradas << quitadas.constLast() + QStringLiteral(" se borró\n");
    }
    EXPECT_EQ(pegaOrdenes(rec_.prompts()[0], otro.path()), borradas.join(QString()));
    EXPECT_EQ(entradas(carpeta_.path()), (QStringList{copia, p.archivo}));
    EXPECT_EQ(lee(ruta(copia + QStringLiteral("/suyo"))), QByteArray("del operador"));
    pegaOtraVez(rec_.prompts()[0], otro.path(), quitadas);
    EXPECT_EQ(entradas(carpeta_.path()), (QStringList{copia, p.archivo}));
    ASSERT_TRUE(QDir(ruta(copia)).removeRecursively());

    // With none left, the next run says nothing of them.
    laSiguienteInstala(v, p);
}

// Runs the shell text `guion` in the program folder `carpeta`, in a mount
// namespace of its own (as root of a user namespace of its own), where
// $UPDATER is actualiza_una_vez and $FUERA the folder `fuera`; its mounts
// end with it. The messages of the updaters it ran, in order.
// Starts `guion` under sh in `carpeta`, in a user and mount namespace of
// its own, with `entorno` and $UPDATER (the updater, run once).
void arrancaEnEspacioPropio(QProcess& proceso, const QString& carpeta, QProcessEnvironment entorno,
                            const QString& guion)
{
    entorno.insert(QStringLiteral("UPDATER"), QStringLiteral(ACTUALIZA_UNA_VEZ));
    proceso.setProcessEnvironment(entorno);
    proceso.setWorkingDirectory(carpeta);
    proceso.start(QStringLiteral("unshare"),
                  {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                   QStringLiteral("sh"), QStringLiteral("-c"), guion});
}

QStringList enEspacioPropio(const QString& carpeta, const QString& fuera, const QString& guion)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("FUERA"), fuera);
    QProcess updater;
    arrancaEnEspacioPropio(updater, carpeta, entorno, guion);
    EXPECT_TRUE(updater.waitForStarted()) << updater.errorString().toStdString();
    EXPECT_TRUE(ventanasprueba::espera([&] { return updater.state() == QProcess::NotRunning; }))
        << "the updater did not end";
    EXPECT_EQ(updater.exitCode(), 0) << updater.readAllStandardError().toStdString();
    return mensajes(updater);
}

TEST_F(ActualizacionTest, TheRemovalOfAFolderThePackageLeavesEntersNoMount)
{
    if (!puedeMontar())
        GTEST_SKIP() << "no process may mount here, in a namespace of its own "
                        "(unshare --user --map-root-user --mount): a package's mounts cannot be made";
    const Programa& p = programa(0);
    struct Caso {
        const char* porque;
        QByteArray orden; // the package's; $FUERA: a folder outside, on the same disk, with files
        const char* dice; // after "la carpeta QT.exe no se pudo borrar entera ("
        bool aparte;      // set aside
    };
    const Caso casos[] = {
        {"a bind mount of a folder outside, on the same disk",
         "mkdir -p QT.exe/dentro/m && echo x > QT.exe/propio && mount --bind \"$FUERA\" QT.exe/dentro/m",
         "en QT.exe/dentro/m está montada otra unidad o carpeta) y quedó apartada como ", true},
        {"another file system",
         "mkdir -p QT.exe/m && mount -t tmpfs tmpfs QT.exe/m && echo x > QT.exe/m/suyo",
         "en QT.exe/m está montada otra unidad o carpeta) y quedó apartada como ", true},
        {"a bind mount at the name itself", "mkdir QT.exe && mount --bind \"$FUERA\" QT.exe",
         "en QT.exe está montada otra unidad o carpeta) ni apartar (", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        QTemporaryDir dir;
        QTemporaryDir fuera;
        ASSERT_NO_FATAL_FAILURE(llenaAjena(fuera.path()));
        Sitio sitio;
        apunta(dir, sitio);
        escribe(dir.filePath(p.archivo), "viejo T");
        sitio.sirveCuerpo(p.rutapaquete, paquete(c.orden));
        // The updater where its package may mount.
        const QStringList dice = enEspacioPropio(dir.path(), fuera.path(), QStringLiteral("\"$UPDATER\""));
        ASSERT_FALSE(HasFailure());

        // Nothing outside was removed.
        EXPECT_EQ(entradas(fuera.path()), (QStringList{QStringLiteral("honda"), QStringLiteral("suyo")}));
        EXPECT_EQ(lee(fuera.filePath(QStringLiteral("suyo"))), QByteArray("de otro"));
        EXPECT_EQ(lee(fuera.filePath(QStringLiteral("honda/suyo"))), QByteArray("de otro"));
        EXPECT_EQ(lee(dir.filePath(p.archivo)), QByteArray("viejo T"));
        ASSERT_EQ(dice.size(), 1);
        EXPECT_TRUE(dice[0].startsWith(
            QStringLiteral("No se pudo instalar la actualización de Quorvelin Taquilla.exe: el paquete "
                           "upqt.exe dejó en lugar "
                           "del archivo QT.exe una carpeta; la carpeta QT.exe no se pudo borrar entera (") +
            QString::fromUtf8(c.dice)))
            << dice[0].toStdString();
        EXPECT_TRUE(dice[0].endsWith(QStringLiteral(".\r\nEl programa anterior sigue en su lugar.")))
            << dice[0].toStdString();
        if (!c.aparte) {
            // Removed by hand without unmounting, it would take the outside
            // folder's files with it: the advice's order unmounts first, and
            // removes only once nothing is mounted there.
            EXPECT_TRUE(dice[0].contains(
                QStringLiteral(
                    "): quítela a mano con esta orden, que desmonta primero lo montado en ella (pues "
                    "borrar sin desmontar borraría también los archivos montados, que no son de la "
                    "carpeta de los programas):\r\n    %1\r\nque no borra nada mientras algo siga "
                    "montado en ella.")
                    .arg(quita(dir.path() + QStringLiteral("/QT.exe"),
                               desmontaPaso(dir.path() + QStringLiteral("/QT.exe")) + QStringLiteral("; ")))))
                << dice[0].toStdString();
            continue;
        }
        const QString aparte = apartada(dir.path(), p);
        EXPECT_TRUE(dice[0].contains(QStringLiteral("quedó apartada como %1.").arg(aparte)))
            << dice[0].toStdString();

        // It stands in the way of no later run, which, its mount gone with
        // the namespace, removes it whole and says so.
        rec_.clear();
        const QByteArray nuevo = paqueteQueSeCopia(p);
        sitio.sirveCuerpo(p.rutapaquete, nuevo);
        Form1 v;
        actualiza(v);
        EXPECT_EQ(
            rec_.prompts(),
            QStringList{Exito + QStringLiteral("\r\nSe borró una carpeta que una actualización anterior "
                                               "había apartado.")});
        EXPECT_EQ(lee(dir.filePath(p.archivo)), nuevo);
        EXPECT_EQ(entradas(dir.path()), QStringList{p.archivo});
    }
}

TEST_F(ActualizacionTest, AFolderMovedAndReplacedDuringARunIsWrittenOnlyByTheRunThatHoldsIt)
{
    const Programa& p = programa(0);
    enum class Cuando { Descargando, Desempacando };
    for (const Cuando cuando : {Cuando::Descargando, Cuando::Desempacando}) {
        SCOPED_TRACE(cuando == Cuando::Descargando ? "moved while the first run downloads"
                                                   : "moved while the first run's package runs");
        QTemporaryDir base;
        QTemporaryDir marcas;
        const QString carpeta = base.filePath(QStringLiteral("carpeta"));
        const QString movida = base.filePath(QStringLiteral("carpeta movida"));
        ASSERT_TRUE(QDir().mkdir(carpeta));
        escribe(carpeta + QLatin1Char('/') + p.archivo, "viejo A");
        const QString sigue = marcas.filePath(QStringLiteral("sigue"));
        const QString desempacando = marcas.filePath(QStringLiteral("desempacando"));
        if (cuando == Cuando::Descargando)
            escribe(sigue, "");
        // The first run's package notes that it runs, waits for its turn and
        // leaves a copy of itself as the new program where it runs.
        const QByteArray primero = paquete(
            ": > '" + QFile::encodeName(desempacando) + "'; while [ ! -e '" + QFile::encodeName(sigue) +
                "' ]; do sleep 0.05; done; cp \"$0\" '" + p.desempacado.toLatin1() + "'",
            256 * 1024);
        Sitio sitioA;
        if (cuando == Cuando::Descargando)
            sitioA.sirveRetenido(p.rutapaquete, Sitio::respuesta("200 OK", primero), 160 * 1024);
        else
            sitioA.sirveCuerpo(p.rutapaquete, primero);
        qputenv("DUROZ_HOME", carpeta.toUtf8());
        qputenv("DUROZ_SERVIDOR_ACTUALIZACION", sitioA.direccion().toLatin1());

        QProcess a;
        a.start(QStringLiteral(ACTUALIZA_UNA_VEZ));
        ASSERT_TRUE(a.waitForStarted()) << a.errorString().toStdString();
        if (cuando == Cuando::Descargando) {
            ASSERT_FALSE(esperaParcial(carpeta, p.paquete, a).isEmpty())
                << "the first run ended: " << mensajes(a).join(u'|').toStdString();
        } else {
            ASSERT_TRUE(ventanasprueba::espera(
                [&] { return QFile::exists(desempacando) || a.state() == QProcess::NotRunning; }));
            ASSERT_TRUE(QFile::exists(desempacando))
                << "the first run ended: " << mensajes(a).join(u'|').toStdString();
        }

        // The folder is moved away and another takes its place, where a
        // second run updates its own program.
        ASSERT_TRUE(QDir().rename(carpeta, movida));
        ASSERT_TRUE(QDir().mkdir(carpeta));
        escribe(carpeta + QLatin1Char('/') + p.archivo, "viejo B");
        Sitio sitioB;
        const QByteArray segundo = paqueteQueSeCopia(p);
        sitioB.sirveCuerpo(p.rutapaquete, segundo);
        qputenv("DUROZ_SERVIDOR_ACTUALIZACION", sitioB.direccion().toLatin1());
        rec_.clear();
        Form1 v;
        actualiza(v);
        EXPECT_EQ(rec_.prompts(), QStringList{Exito});
        EXPECT_EQ(entradas(carpeta), QStringList{p.archivo});
        EXPECT_EQ(lee(carpeta + QLatin1Char('/') + p.archivo), segundo);

        // The first run ends in the folder it holds, now moved, and says so.
        if (cuando == Cuando::Descargando)
            sitioA.suelta(p.rutapaquete);
        else
            escribe(sigue, "");
        ASSERT_TRUE(ventanasprueba::espera([&] { return a.state() == QProcess::NotRunning; }))
            << "the first run did not end";
        EXPECT_EQ(a.exitCode(), 0);
        EXPECT_EQ(mensajes(a),
                  QStringList{Exito + QStringLiteral("\r\nLa carpeta de los programas se movió de %1 "
                                                     "a %2 durante la actualización; lo hecho "
                                                     "está en %2.")
                                          .arg(carpeta, movida)});
        EXPECT_EQ(entradas(movida), QStringList{p.archivo});
        EXPECT_EQ(lee(movida + QLatin1Char('/') + p.archivo), primero);
        // The second folder holds the second run's work alone.
        EXPECT_EQ(entradas(carpeta), QStringList{p.archivo});
        EXPECT_EQ(lee(carpeta + QLatin1Char('/') + p.archivo), segundo);
    }
}

TEST_F(ActualizacionTest, AFolderTheUserIsToldToRemoveIsToBeUnmountedFirstWhenItIsOrHoldsAMount)
{
    if (!puedeMontar())
        GTEST_SKIP() << "no process may mount here, in a namespace of its own "
                        "(unshare --user --map-root-user --mount): a mount in the folder cannot be made";
    const Programa& p = programa(0);
    struct Caso {
        const char* porque;
        QByteArray antes; // in the program folder, before the updater runs
        QByteArray orden; // the package's
        int veces;        // runs of the updater, one after the other
        QStringList dice; // the last message holds each; %1: the program folder
    };
    const QString luego = QStringLiteral("\r\nluego ");
    const QString porque = QStringLiteral(
        "pues borrar sin desmontar borraría también los archivos montados, que no son de la carpeta de los "
        "programas; con esta orden:\r\n");
    const Caso casos[] = {
        {"a bind mount at the unpacked file's name",
         "mkdir QT.exe && mount --bind \"$FUERA\" QT.exe",
         "cp \"$0\" QT.exe",
         1,
         {QStringLiteral("QT.exe es una carpeta, no un archivo: desmonte primero lo montado en ella, ") +
          porque + QStringLiteral("    ") + desmontaPaso(QStringLiteral("%1/QT.exe")) + luego +
          QStringLiteral("quítela o cámbiele el nombre.")}},
        {"a bind mount with a tmpfs over it at the unpacked file's name: two mounts at one point",
         "mkdir QT.exe && mount --bind \"$FUERA\" QT.exe && mount -t tmpfs tmpfs QT.exe",
         "cp \"$0\" QT.exe",
         1,
         {QStringLiteral("QT.exe es una carpeta, no un archivo: desmonte primero lo montado en ella, ") +
          porque + QStringLiteral("    ") + desmontaPaso(QStringLiteral("%1/QT.exe")) +
          QStringLiteral(" && ") + desmontaPaso(QStringLiteral("%1/QT.exe")) + luego +
          QStringLiteral("quítela o cámbiele el nombre.")}},
        {"a folder set aside holding a bind mount, named by the next run",
         {},
         "mkdir -p QT.exe/m && mount --bind \"$FUERA\" QT.exe/m",
         2,
         // The order says a folder already gone is gone (a block pasted
         // again), and otherwise unmounts first.
         {QStringLiteral("El actualizador no la usa y, en cada actualización, borra de ella lo que puede; "
                         "para quitarla, desmonte primero lo montado en ella, pues borrar sin desmontar "
                         "borraría también los archivos montados, que no son de la carpeta de los programas; "
                         "la orden lo hace y no la borra mientras algo siga montado en ella:\r\n    if [ -d "
                         "'%1' ]"),
          QStringLiteral("; else { P='%1/QT.exe.")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        QTemporaryDir dir;
        QTemporaryDir fuera;
        escribe(fuera.filePath(QStringLiteral("suyo")), "de otro");
        Sitio sitio;
        apunta(dir, sitio);
        escribe(dir.filePath(p.archivo), "viejo T");
        sitio.sirveCuerpo(p.rutapaquete, paquete(c.orden));
        QByteArray guion = c.antes.isEmpty() ? QByteArray() : c.antes + " && ";
        for (int vez = 0; vez < c.veces; ++vez)
            guion += "\"$UPDATER\"; ";
        const QStringList dice = enEspacioPropio(dir.path(), fuera.path(), QString::fromUtf8(guion));
        ASSERT_EQ(dice.size(), c.veces);
        for (const QString& parte : c.dice)
            EXPECT_TRUE(dice.last().contains(parte.arg(dir.path()))) << dice.last().toStdString();
        EXPECT_EQ(lee(dir.filePath(p.archivo)), QByteArray("viejo T"));
        EXPECT_EQ(entradas(fuera.path()), QStringList{QStringLiteral("suyo")});
    }
}

// How the orders of a run's message are pasted where a folder set aside
// may hold mounts ($M: a folder of marks; $FUERA: a folder outside with
// files; $D: the program folder).
struct Pegado {
    const char* porque;
    QByteArray monta;      // in the program folder, before the updater runs
    QByteArray updater;    // how the updater is started
    QByteArray despues;    // after the message, before the orders are pasted
    QByteArray bash;       // how bash is started
    QByteArray fin;        // once bash has ended
    bool quitada;          // every step can succeed: the folder set aside goes
    bool retenida = false; // its removal's own check keeps it (a mount made after the message)
};

const QByteArray Apartada = "QT.exe.0123abcd.apartada";

// A folder set aside too deep for any run to remove.
const QByteArray ApartadaHonda = "mkdir -p " + Apartada + " && cd " + Apartada +
                                 " && for i in $(seq 70); do mkdir n && cd n || exit 1; done && cd \"$D\"";

// Runs the updater on the program folder at the path `dir` (which leads
// to the folder `real`) in a mount namespace of its own as `c` says, and
// pastes the orders of its message, as its box copies them, whole into bash
// there (its standard input, as a terminal gives a pasted block), twice.
// Nothing outside the program folder is removed; where every step can
// succeed, the folder set aside is, and nothing else, and the second paste
// says it is gone. The message names the program
// folder as `dir`, shown as `dicha`; `pegadas` receives the orders pasted.
void pegaLasOrdenes(const Pegado& c, const QString& dir, const QString& real, const QString& dicha,
                    QString* pegadas = nullptr)
{
    SCOPED_TRACE(c.porque);
    const Programa& p = programa(0);
    QTemporaryDir fuera;
    QTemporaryDir marcas;
    ASSERT_NO_FATAL_FAILURE(llenaAjena(fuera.path()));
    // The programs bash may find: those of the orders but sudo.
    const QString sinSudo = marcas.filePath(QStringLiteral("sinsudo"));
    ASSERT_TRUE(QDir().mkdir(sinSudo));
    for (const char* programa : {"umount", "awk", "rm", "realpath"}) {
        const QString donde = QStandardPaths::findExecutable(QString::fromLatin1(programa));
        ASSERT_FALSE(donde.isEmpty()) << programa;
        ASSERT_TRUE(QFile::link(donde, sinSudo + QLatin1Char('/') + QLatin1String(programa)));
    }
    Sitio sitio;
    qputenv("DUROZ_HOME", QFile::encodeName(dir));
    qputenv("DUROZ_SERVIDOR_ACTUALIZACION", sitio.direccion().toLatin1());
    escribe(dir + QLatin1Char('/') + p.archivo, "viejo T");
    const QByteArray nuevo = paqueteQueSeCopia(p);
    sitio.sirveCuerpo(p.rutapaquete, nuevo);

    // The updater runs where the mounts are, its message is shown, and
    // what the box copies is pasted into bash there.
    const QByteArray guion = c.monta + " || exit 90\n" + c.updater +
                             " < /dev/null > \"$M/dice\" || exit 91\n" + c.despues + "\n: > \"$M/listo\"\n" +
                             c.bash + " > \"$M/bash\" 2>&1; echo $? > \"$M/rc\"\n" + c.fin + "\nexit 0\n";
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("FUERA"), fuera.path());
    entorno.insert(QStringLiteral("M"), marcas.path());
    entorno.insert(QStringLiteral("D"), dir);
    QProcess espacio;
    arrancaEnEspacioPropio(espacio, dir, entorno, QString::fromUtf8(guion));
    ASSERT_TRUE(espacio.waitForStarted()) << espacio.errorString().toStdString();
    const QString listo = marcas.filePath(QStringLiteral("listo"));
    ASSERT_TRUE(ventanasprueba::espera(
        [&] { return QFile::exists(listo) || espacio.state() == QProcess::NotRunning; }));
    ASSERT_TRUE(QFile::exists(listo)) << espacio.readAllStandardError().toStdString();
    const QList<QByteArray> dichos = lee(marcas.filePath(QStringLiteral("dice"))).split('\0');
    ASSERT_GE(dichos.size(), 1);
    const QString dice = QString::fromUtf8(dichos[0]);
    const QString ordenes = ordenesDeLaCaja(dice);
    if (pegadas != nullptr)
        *pegadas = ordenes;
    // The block pasted twice, as an operator unsure of the first paste does.
    espacio.write((ordenes + ordenes).toUtf8());
    espacio.closeWriteChannel();
    ASSERT_TRUE(ventanasprueba::espera([&] { return espacio.state() == QProcess::NotRunning; }));
    EXPECT_EQ(espacio.exitCode(), 0) << espacio.readAllStandardError().toStdString();
    const std::string dijoBash = lee(marcas.filePath(QStringLiteral("bash"))).toStdString();

    EXPECT_TRUE(dice.startsWith(Exito + QStringLiteral("\r\nEn la carpeta de los programas %1 queda una "
                                                       "carpeta que una actualización anterior apartó")
                                            .arg(dicha)))
        << dice.toStdString();
    EXPECT_FALSE(ordenes.isEmpty()) << dice.toStdString();
    EXPECT_EQ(lee(real + QLatin1Char('/') + p.archivo), nuevo);
    // Nothing outside was removed, neither by the run nor by the orders.
    EXPECT_EQ(entradas(fuera.path()), (QStringList{QStringLiteral("honda"), QStringLiteral("suyo")}))
        << ordenes.toStdString() << dijoBash;
    EXPECT_EQ(lee(fuera.filePath(QStringLiteral("suyo"))), QByteArray("de otro"));
    EXPECT_EQ(lee(fuera.filePath(QStringLiteral("honda/suyo"))), QByteArray("de otro"));
    QStringList quedan{p.archivo};
    if (!c.quitada)
        quedan << QString::fromLatin1(Apartada);
    quedan.sort();
    EXPECT_EQ(entradas(real), quedan) << ordenes.toStdString() << dijoBash;
    // Removed by the first paste, the second says the folder is gone.
    const QString yaNoExiste = QStringLiteral("%1/%2 ya no existe; no hay nada que borrar")
                                   .arg(dicha, QString::fromLatin1(Apartada));
    EXPECT_EQ(QString::fromStdString(dijoBash).split(QLatin1Char('\n')).contains(yaNoExiste), c.quitada)
        << dijoBash;
    // The block's last line, the second paste's removal, succeeds where the
    // folder is gone, and fails where it was kept.
    EXPECT_EQ(lee(marcas.filePath(QStringLiteral("rc"))) == "0\n", c.quitada) << dijoBash;
    // A removal its check stopped says so, on a line of its own naming the
    // folder kept as the message names it.
    if (c.retenida) {
        EXPECT_TRUE(QString::fromStdString(dijoBash)
                        .split(QLatin1Char('\n'))
                        .contains(QStringLiteral("algo sigue montado en %1/%2; no se borró")
                                      .arg(dicha, QString::fromLatin1(Apartada))))
            << dijoBash;
    }
}

// The orders of a message, as its box copies them, pasted whole into bash
// where a folder set aside holds mounts, by the administrator of the
// namespace the mounts are in, whatever step fails: nothing outside the
// program folder is removed; where every step can succeed, the folder set
// aside is, and nothing else; a removal its check stops says which folder
// it kept and why. The program folder's name holds a blank,
// quotes, line breaks, a leading dash and what would read as an order on a
// line of its own, which the message shows escaped.
TEST_F(ActualizacionTest, TheOrdersOfTheAdvicePastedAsABlockRemoveTheFolderSetAsideOrNothing)
{
    if (!puedeMontar())
        GTEST_SKIP() << "no process may mount here, in a namespace of its own "
                        "(unshare --user --map-root-user --mount): a mount in the folder cannot be made";
    const QByteArray& s = Apartada;
    const Pegado casos[] = {
        {"a bind mount of the same disk inside it, held busy by a process whose folder is in it",
         "mkdir -p " + s + "/m && mount --bind \"$FUERA\" " + s + "/m && { { cd " + s +
             "/m && : > \"$M/dentro\" && exec sleep 100000 < /dev/null > /dev/null 2>&1; } & echo $! > "
             "\"$M/ocupado\"; } && while [ ! -e \"$M/dentro\" ]; do :; done",
         "\"$UPDATER\"", "", "bash", "kill $(cat \"$M/ocupado\")", false},
        {"sudo missing from PATH, the advice of an updater that is not root",
         "mkdir -p " + s + "/m && mount --bind \"$FUERA\" " + s + "/m",
         // A user namespace of its own that maps no user: not root there.
         "unshare --user \"$UPDATER\"", "", "PATH=\"$M/sinsudo\" \"$(command -v bash)\"", "", false},
        {"two mounts stacked at one point",
         "mkdir -p " + s + "/m && mount --bind \"$FUERA\" " + s + "/m && mount -t tmpfs tmpfs " + s + "/m",
         "\"$UPDATER\"", "", "bash", "", true},
        {"a mount moved under a newer one",
         "mkdir -p " + s + "/o " + s + "/n && mount --bind \"$FUERA\" " + s + "/o && mount -t tmpfs tmpfs " +
             s + "/n && mkdir " + s + "/n/o && mount --move " + s + "/o " + s + "/n/o",
         "\"$UPDATER\"", "", "bash", "", true},
        {"a mount made after the message was shown", ApartadaHonda, "\"$UPDATER\"",
         "mount --bind \"$FUERA\" " + s + "/n", "bash", "", false, true},
    };
    for (const Pegado& c : casos) {
        QTemporaryDir base;
        const QString dir = base.filePath(
            QStringLiteral("-los 'programas'\n    touch inyectada\n de \"hoy\""));
        ASSERT_TRUE(QDir().mkdir(dir));
        pegaLasOrdenes(c, dir, dir, QString(dir).replace(u'\n', QStringLiteral("\\n")));
    }
}

// The same orders where the program folder's path holds a letter outside
// ASCII, a no-break space or a symbolic link, which the mount table
// writes otherwise or not at all: a mount made in the folder set aside
// after the message was shown still stops its removal, and with none the
// folder set aside goes, and nothing else.
TEST_F(ActualizacionTest, TheOrdersPastedAsABlockLookAtTheRealFolderWhateverItsPathHolds)
{
    if (!puedeMontar())
        GTEST_SKIP() << "no process may mount here, in a namespace of its own "
                        "(unshare --user --map-root-user --mount): a mount in the folder cannot be made";
    struct Carpeta {
        const char* porque;
        QString ruta;   // below the base folder, as the updater is given it
        QString real;   // the folder it leads to, below the base folder
        QString enlace; // a link made at this name below the base folder, to "datos"
    };
    const Carpeta carpetas[] = {
        {"a letter outside ASCII", QStringLiteral("Administración"), QStringLiteral("Administración"), {}},
        {"a no-break space", QStringLiteral("Año\u00A02026"), QStringLiteral("Año\u00A02026"), {}},
        {"a symbolic link on the way", QStringLiteral("srv/quorvelin"), QStringLiteral("datos/quorvelin"),
         QStringLiteral("srv")},
    };
    const Pegado casos[] = {
        {"a mount made after the message was shown", ApartadaHonda, "\"$UPDATER\"",
         "mount --bind \"$FUERA\" " + Apartada + "/n", "bash", "", false, true},
        {"nothing mounted", ApartadaHonda, "\"$UPDATER\"", "", "bash", "", true},
    };
    for (const Carpeta& carpeta : carpetas) {
        SCOPED_TRACE(carpeta.porque);
        for (const Pegado& c : casos) {
            QTemporaryDir base;
            const QString real = base.filePath(carpeta.real);
            ASSERT_TRUE(QDir().mkpath(real));
            if (!carpeta.enlace.isEmpty()) {
                ASSERT_TRUE(
                    QFile::link(base.filePath(QStringLiteral("datos")), base.filePath(carpeta.enlace)));
            }
            const QString dir = base.filePath(carpeta.ruta);
            QString ordenes;
            pegaLasOrdenes(c, dir, real, dir, &ordenes);
            // The order names the folder set aside as the message does, in
            // its test that it is gone and what that says, in its check, in
            // what the check says, in its removal and in what that says,
            // each letter as it is.
            EXPECT_EQ(ordenes.count(QStringLiteral("'%1/%2'").arg(dir, QString::fromLatin1(Apartada))), 7)
                << ordenes.toStdString();
        }
    }
}

// The order that removes a folder, run by itself, for folder names the
// mount table writes otherwise or the shell reads otherwise (a line break
// at the end, a backslash, a tab, a blank): with a bind mount of a folder
// outside in it, it removes nothing, fails and says why, naming the
// folder; with none, it removes the folder and says so.
TEST_F(ActualizacionTest, TheRemovalOrderSeesAMountWhateverTheFoldersNameEndsIn)
{
    if (!puedeMontar())
        GTEST_SKIP() << "no process may mount here, in a namespace of its own "
                        "(unshare --user --map-root-user --mount): a mount in the folder cannot be made";
    const QString nombres[] = {QStringLiteral("x\n"), QStringLiteral("\n\n"), QStringLiteral("a\\b\tc d")};
    for (const QString& nombre : nombres) {
        for (const bool montado : {true, false}) {
            SCOPED_TRACE(QString(nombre).replace(u'\n', QStringLiteral("\\n")).toStdString() +
                         (montado ? ", mounted" : ", nothing mounted"));
            QTemporaryDir base;
            QTemporaryDir fuera;
            ASSERT_NO_FATAL_FAILURE(llenaAjena(fuera.path()));
            const QString dir = base.filePath(nombre);
            ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/m")));
            const QString guion = base.filePath(QStringLiteral("orden.sh"));
            escribe(guion, updater::ordenQuitar(dir, {}, false).toUtf8() + '\n');
            QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
            entorno.insert(QStringLiteral("D"), dir);
            entorno.insert(QStringLiteral("FUERA"), fuera.path());
            entorno.insert(QStringLiteral("ORDEN"), guion);
            QProcess orden;
            arrancaEnEspacioPropio(orden, base.path(), entorno,
                                   montado
                                       ? QStringLiteral("mount --bind \"$FUERA\" \"$D/m\" && bash \"$ORDEN\"")
                                       : QStringLiteral("bash \"$ORDEN\""));
            ASSERT_TRUE(orden.waitForFinished(-1));
            const QString dijo = QString::fromUtf8(orden.readAllStandardError());
            EXPECT_EQ(orden.exitCode() != 0, montado) << dijo.toStdString();
            // Kept or removed, it says so: one line naming the folder (a
            // line break in its name as "\n", a tab as "\t").
            const QString nombrada =
                QString(dir).replace(u'\n', QStringLiteral("\\n")).replace(u'\t', QStringLiteral("\\t"));
            EXPECT_EQ(dijo, montado ? QStringLiteral("algo sigue montado en %1; no se borró\n").arg(nombrada)
                                    : QString());
            EXPECT_EQ(QString::fromUtf8(orden.readAllStandardOutput()),
                      montado ? QString() : QStringLiteral("%1 se borró\n").arg(nombrada));
            EXPECT_EQ(QFileInfo::exists(dir), montado);
            EXPECT_EQ(entradas(fuera.path()), (QStringList{QStringLiteral("honda"), QStringLiteral("suyo")}));
            EXPECT_EQ(lee(fuera.filePath(QStringLiteral("suyo"))), QByteArray("de otro"));
        }
    }
}

// A link named like a folder set aside, leading to a folder outside: the
// sweep removes the link itself, and what it leads to stays whole.
TEST_F(ActualizacionTest, ALinkNamedLikeAFolderSetAsideIsRemovedItselfAndWhatItLeadsToStays)
{
    const Programa& p = programa(0);
    QTemporaryDir fuera;
    ASSERT_NO_FATAL_FAILURE(llenaAjena(fuera.path()));
    const QString enlace = QStringLiteral("QT.exe.0123abcd.apartada");
    ASSERT_TRUE(QFile::link(fuera.path(), ruta(enlace)));
    const QByteArray nuevo = paqueteQueSeCopia(p);
    instalado(0, nuevo, "viejo T");

    Form1 v;
    actualiza(v);

    EXPECT_EQ(rec_.prompts(),
              QStringList{Exito + QStringLiteral("\r\nSe borró el enlace %1, que tenía nombre de carpeta "
                                                 "apartada; lo que señalaba no se tocó.")
                                      .arg(enlace)});
    EXPECT_EQ(entradas(carpeta_.path()), QStringList{p.archivo});
    EXPECT_EQ(lee(ruta(p.archivo)), nuevo);
    EXPECT_EQ(entradas(fuera.path()), (QStringList{QStringLiteral("honda"), QStringLiteral("suyo")}));
    EXPECT_EQ(lee(fuera.filePath(QStringLiteral("suyo"))), QByteArray("de otro"));
    EXPECT_EQ(lee(fuera.filePath(QStringLiteral("honda/suyo"))), QByteArray("de otro"));
}

} // namespace
