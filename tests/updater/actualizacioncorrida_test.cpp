// The updater's window and the end of its runs: the status line and its
// texts, Salir, what a failed installation says of every program, a
// program in use, the partial downloads a killed or closed run leaves, a
// site too slow, the lock's holder named, the folder's path changed during
// a download, and the sale point's start.

#include "actualizacionprueba.h"
#include "esperacorta.h"
#include "sinconexion.h"

using namespace actualizacionprueba;

namespace {

// Copies /bin/sleep over the program's file and runs it for 300 seconds, so the file is busy while
// the run tries to replace it. The test expects two requests to close it, then success, with the
// file ending up as the served body.
TEST_F(ActualizacionTest, AProgramInUseIsReplacedOnceTheUserHasClosedIt)
{
    const Programa& p = programa(0);
    const QString enUso = ruta(p.archivo);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), enUso));
    // Owner read, write and execute, so that QProcess can start the copy under the program's name.
    QFile(enUso).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess corriendo;
    corriendo.start(enUso, {QStringLiteral("300")});
    ASSERT_TRUE(corriendo.waitForStarted());
    const QByteArray cuerpo = paqueteQueSeCopia(p);
    sitio_.sirveCuerpo(p.rutapaquete, cuerpo);
    const QString Cierre = QStringLiteral("Por favor cierre la aplicación para poder actualizarla");
    int avisos = 0;
    // Called for every recorded box. Only boxes whose prompt is Cierre count, because the ||
    // short-circuits before ++avisos. The first one returns with avisos at 1, so the program is
    // still running when the updater looks again.
    rec_.onShow([&](const testsupport::RecordedBox& caja) {
        if (caja.prompt != Cierre || ++avisos < 2)
            return;
        // The user closes the program at the second request, then answers.
        corriendo.kill();
        // A wait with no timeout, so the process is gone before the box returns and the updater
        // checks once more.
        corriendo.waitForFinished(-1);
    });

    Form1 v;
    actualiza(v);

    // The order matters: both requests to close come before the success box, and the run still
    // ends in Exito.
    EXPECT_EQ(rec_.prompts(), (QStringList{Cierre, Cierre, Exito}));
    EXPECT_EQ(rec_.boxes()[0].style, platform::msg::Critical);
    EXPECT_EQ(rec_.boxes()[0].title, Atencion);
    EXPECT_EQ(lee(enUso), cuerpo);
    // Beyond the replaced program, no package or partial file may remain in the folder.
    EXPECT_EQ(archivos(), QStringList{p.archivo});
}

// Notes the status line's text each time it is painted, and whether the
// package had run by then.
class PinturasDeEstado : public QObject {
public:
    // marca is the path of a file whose existence means the package has run; its absence marks
    // paints as coming before the package.
    PinturasDeEstado(QLabel* estado, QString marca) : estado_(estado), marca_(std::move(marca))
    {
        // The filter sits on the label itself, so each of its paint events passes through
        // eventFilter before the label paints.
        estado_->installEventFilter(this);
    }
    QStringList antesDelPaquete; // the texts painted before it ran

protected:
    // Records only the watched label's paints, and only while the marker file is absent. Returning
    // false lets every event go on to the label unchanged.
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto == estado_ && evento->type() == QEvent::Paint && !QFile::exists(marca_))
            antesDelPaquete << estado_->text();
        return false;
    }

private:
    // Not owned. In the test it belongs to a Form1 declared before this object, so it outlives the
    // filter, which is destroyed first.
    QLabel* estado_;
    QString marca_;
};

TEST_F(ActualizacionTest, TheStatusLineShowsActualizandoBeforeThePackageRuns)
{
    const Programa& p = programa(1);
    // The marker lives in its own temporary folder, apart from the program folder.
    QTemporaryDir marcas;
    const QString corrio = marcas.filePath(QStringLiteral("corrio"));
    // The package's script first creates the empty marker with ": >", then copies itself ($0) to
    // the unpacked name. The marker's appearance therefore splits the paints into before and after
    // the package started.
    instalado(
        1, paquete(": > '" + QFile::encodeName(corrio) + "'; cp \"$0\" '" + p.desempacado.toLatin1() + "'"));

    Form1 v;
    // Shown modeless so it can paint. The filter is installed only once the window is visible.
    v.showModeless();
    ASSERT_TRUE(ventanasprueba::espera([&] { return v.isVisible(); }));
    PinturasDeEstado pinturas(v.Label1, corrio);
    actualiza(v);

    EXPECT_EQ(rec_.prompts(), QStringList{Exito});
    ASSERT_TRUE(QFile::exists(corrio));
    // The window blocks while the package runs: the last text painted
    // before it is what the user sees meanwhile.
    ASSERT_FALSE(pinturas.antesDelPaquete.isEmpty());
    // On failure, every text painted before the package is printed, joined with '|'.
    EXPECT_EQ(pinturas.antesDelPaquete.last(), QStringLiteral("Actualizando...."))
        << pinturas.antesDelPaquete.join(QLatin1Char('|')).toStdString();
}

TEST_F(ActualizacionTest, TheWindowOpensIdleWithEveryTextWhole)
{
    Form1 v;
    v.showModeless();

    EXPECT_EQ(v.windowTitle(), QStringLiteral("Actualización de Quorvelin"));
    EXPECT_EQ(v.Command1->text(), QStringLiteral("Actualizar"));
    EXPECT_EQ(v.XPButton1->text(), QStringLiteral("Salir"));
    EXPECT_TRUE(v.Command1->isEnabled());
    EXPECT_TRUE(v.ProgressBar1->isHidden());
    // At idle the status line is empty and the progress bar is hidden.
    EXPECT_EQ(v.Label1->text(), QString());
    EXPECT_FALSE(v.Image1->pixmap().isNull());
    // saveScreenshot returns the path it wrote; an empty string means no capture was taken.
    const QString captura = testsupport::saveScreenshot(&v, QStringLiteral("pelvanto-Form1"));
    EXPECT_FALSE(captura.isEmpty());

    // The longest status and the heading fit their labels.
    v.Label1->setText(QStringLiteral("Actualizando...."));
    // The bar is shown at 40 so that the layout is measured in its busy state.
    v.ProgressBar1->setVisible(true);
    v.ProgressBar1->setValue(40);
    // Widths are measured with each label's own font against its contents rectangle, which
    // excludes margins and frame.
    for (const QLabel* l : {v.Label6, v.Label1})
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width())
            << l->text().toStdString();
    // Showing the bar does not move the buttons.
    const QPoint boton = v.Command1->pos();
    // Lets any layout pass triggered by showing the bar run before the button's position is
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(v.Command1->pos(), boton);
    testsupport::saveScreenshot(&v, QStringLiteral("pelvanto-Form1-actualizando"));
}

TEST_F(ActualizacionTest, SalirEndsTheProgram)
{
    Form1 v;
    // salir does not return normally: it throws ProgramEnded, and the recorder counts exactly one
    // end of the program.
    EXPECT_THROW(v.salir(), platform::ProgramEnded);
    EXPECT_EQ(rec_.programEnds(), 1);
}

// Each case makes a different row's package leave no file. Rows before it must be installed, and
// the failing row and those after it must keep their old content. Everything is reported in a
// single box.
TEST_F(ActualizacionTest, WhenAnInstallationFailsTheMessageSaysWhatBecameOfEveryProgram)
{
    struct Caso {
        int falla; // the row whose package leaves nothing
        QStringList dice;
    };
    // For example, with falla 1, Taquilla is updated, Consulta fails and Duroz is never tried. The
    // lines are joined with "\r\n" into a single prompt.
    const Caso casos[] = {
        {0,
         {QStringLiteral(
              "No se pudo instalar la actualización de Quorvelin Taquilla.exe: el paquete upqt.exe no "
              "dejó el archivo QT.exe."),
          QStringLiteral("El programa anterior sigue en su lugar."),
          QStringLiteral("Quorvelin Consulta.exe: no se intentó; sigue el programa anterior."),
          QStringLiteral("Quorvelin Duroz.exe: no se intentó; sigue el programa anterior.")}},
        {1,
         {QStringLiteral(
              "No se pudo instalar la actualización de Quorvelin Consulta.exe: el paquete upqc.exe no "
              "dejó el archivo QC.exe."),
          QStringLiteral("El programa anterior sigue en su lugar."),
          QStringLiteral("Quorvelin Taquilla.exe: actualizado."),
          QStringLiteral("Quorvelin Duroz.exe: no se intentó; sigue el programa anterior.")}},
        {2,
         {QStringLiteral(
              "No se pudo instalar la actualización de Quorvelin Duroz.exe: el paquete upqb.exe no dejó "
              "el archivo QB.exe."),
          QStringLiteral("El programa anterior sigue en su lugar."),
          QStringLiteral("Quorvelin Taquilla.exe: actualizado."),
          QStringLiteral("Quorvelin Consulta.exe: actualizado.")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.falla);
        // Each case gets its own folder, site and cleared recorder, so no package or prompt from
        // an earlier case can leak into it.
        QTemporaryDir dir;
        Sitio sitio;
        apunta(dir, sitio);
        rec_.clear();
        QHash<int, QByteArray> nuevos;
        QStringList programas;
        for (int fila = 0; fila < 3; ++fila) {
            const Programa& p = programa(fila);
            // paquete("true") runs and exits without producing the program's file, which is the
            // failure being reported.
            nuevos[fila] = fila == c.falla ? paquete("true") : paqueteQueSeCopia(p);
            // Each old file carries its own name, so the check can tell which program was
            // replaced.
            escribe(dir.filePath(p.archivo), "viejo " + p.archivo.toUtf8());
            sitio.sirveCuerpo(p.rutapaquete, nuevos[fila]);
            programas << p.archivo;
        }

        Form1 v;
        actualiza(v);

        EXPECT_EQ(rec_.prompts(), QStringList{c.dice.join(QStringLiteral("\r\n"))});
        for (int fila = 0; fila < 3; ++fila) {
            const Programa& p = programa(fila);
            // For falla 2, rows 0 and 1 hold their new bodies and row 2 keeps "viejo QB.exe"-style
            // content.
            EXPECT_EQ(lee(dir.filePath(p.archivo)),
                      fila < c.falla ? nuevos[fila] : "viejo " + p.archivo.toUtf8())
                << fila;
        }
        // Sorted to match entradas. The folder must hold exactly the three programs: no package,
        // partial file or lock left behind.
        programas.sort();
        EXPECT_EQ(entradas(dir.path()), programas);
        // Called before v goes out of scope at the end of each case.
        esperaReposo(v);
    }
}

// DUROZ_HOME is pointed at a missing path, a path under a missing path, a regular file and a path
// under that file. Each must be refused before anything is downloaded.
TEST_F(ActualizacionTest, AProgramFolderThatDoesNotExistIsNamedAsSuch)
{
    const QString archivo = ruta(QStringLiteral("un archivo"));
    escribe(archivo, "no es una carpeta");
    const QString noExiste = ruta(QStringLiteral("no existe"));
    const QString falta = QStringLiteral("la carpeta de los programas %1 no existe");
    const QString esArchivo = QStringLiteral(
        "la carpeta de los programas %1 no existe: en esa ruta hay un archivo");
    struct Caso {
        QString carpeta; // DUROZ_HOME
        QString dice;
    };
    const Caso casos[] = {
        {noExiste, falta},
        {noExiste + QStringLiteral("/tampoco"), falta},
        {archivo, esArchivo},
        {archivo + QStringLiteral("/dentro"), esArchivo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.carpeta.toStdString());
        qputenv("DUROZ_HOME", c.carpeta.toUtf8());
        rec_.clear();

        Form1 v;
        actualiza(v);

        EXPECT_EQ(rec_.prompts(),
                  QStringList{QStringLiteral("No se pudo comenzar la actualización: ") +
                              c.dice.arg(c.carpeta) + QStringLiteral(".\r\nNingún programa ha cambiado.")});
        // value(0) yields a default box when none was recorded, so this line cannot index past the
        // end.
        EXPECT_EQ(rec_.boxes().value(0).style, platform::msg::Critical);
        // No request reached the site: the folder is checked before any download begins.
        EXPECT_EQ(sitio_.pedidos(), QStringList());
        // The run must not create the missing folder.
        EXPECT_FALSE(QFileInfo::exists(noExiste));
        // The file standing where a folder was expected is left untouched.
        EXPECT_EQ(lee(archivo), QByteArray("no es una carpeta"));
        esperaReposo(v);
    }
}

// An answer that announces `largo` bytes and sends 1000 of them at once,
// then one every ten seconds: a download under way for as long as a test
// needs.
void sirveSinFin(Sitio& sitio, const Programa& p, qint64 largo = 100000)
{
    const QByteArray cabecera = Sitio::cabecera(largo);
    // The body is 1100 bytes of 'a'. The head plus 1000 of them go out at once, then one byte
    // every 10000 ms. The last 100 bytes take 1000 seconds and the announced 100000 are never
    // reached.
    sitio.sirveDespacio(p.rutapaquete, cabecera + QByteArray(1000 + 100, 'a'), cabecera.size() + 1000, 1,
                        10000);
}

TEST_F(ActualizacionTest, ThePartialDownloadOfAKilledUpdaterIsRemovedByTheNextRun)
{
    const Programa& p = programa(0);
    struct Caso {
        const char* porque;
        bool instala; // else the next run's download is refused
    };
    const Caso casos[] = {{"the next run installs", true}, {"the next run's download is refused", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        QTemporaryDir dir;
        Sitio sitio;
        apunta(dir, sitio);
        escribe(dir.filePath(p.archivo), "viejo T");
        sirveSinFin(sitio, p);

        // The updater runs as a separate process, so a SIGKILL ends it alone and not the test.
        QProcess updater;
        updater.start(QStringLiteral(ACTUALIZA_UNA_VEZ));
        ASSERT_TRUE(updater.waitForStarted()) << updater.errorString().toStdString();
        // esperaParcial gives the partial file's path, or an empty string if no download showed
        // up.
        const QString enCurso = esperaParcial(dir.path(), p.paquete, updater);
        ASSERT_FALSE(enCurso.isEmpty()) << "the download never began";
        updater.kill(); // SIGKILL, as a power cut
        ASSERT_TRUE(updater.waitForFinished(-1));
        // The kill must leave the partial file behind, otherwise the next run would have nothing
        // to clean.
        ASSERT_TRUE(QFileInfo::exists(enCurso)) << "the kill left no partial file to remove";

        rec_.clear();
        const QByteArray nuevo = paqueteQueSeCopia(p);
        // The second run either gets the whole package or a 404 answer.
        if (c.instala)
            sitio.sirveCuerpo(p.rutapaquete, nuevo);
        else
            sitio.sirve(p.rutapaquete, Sitio::respuesta("404 Not Found", "no existe"));
        Form1 v;
        actualiza(v);

        // Even when the download is refused, the partial file from the killed run is gone and only
        // the program remains.
        EXPECT_EQ(entradas(dir.path()), QStringList{p.archivo});
        EXPECT_EQ(lee(dir.filePath(p.archivo)), c.instala ? nuevo : QByteArray("viejo T"));
        ASSERT_EQ(rec_.boxes().size(), 1);
        if (c.instala)
            EXPECT_EQ(rec_.prompts()[0], Exito);
        else
            EXPECT_TRUE(rec_.prompts()[0].contains(QStringLiteral("el sitio respondió 404 (no existe)")))
                << rec_.prompts()[0].toStdString();
    }
}

// Removed names have the form dot, package name, dot, eight lowercase hex digits, ".descarga".
// This covers a regular file, a link to a file outside and a dangling link. Names that differ by a
// missing hex part, uppercase hex, an extra suffix, nine digits, no leading dot or a name that is
// not a package all stay, as does a matching folder.
TEST_F(ActualizacionTest, OnlyTheUpdatersOwnPartialDownloadsAreRemovedAtTheStart)
{
    QTemporaryDir fuera;
    const QString ajeno = fuera.filePath(QStringLiteral("ajeno"));
    escribe(ajeno, "de otro");
    const QStringList quitados{QStringLiteral(".upqt.exe.0123abcd.descarga"),
                               QStringLiteral(".upqc.exe.89abcdef.descarga"),
                               QStringLiteral(".upqb.exe.deadbeef.descarga")};
    const QStringList quedan{
        QStringLiteral(".upqt.exe.descarga"),
        QStringLiteral(".upqt.exe.0123ABCD.descarga"),
        QStringLiteral(".upqt.exe.0123abcd.descarga.bak"),
        QStringLiteral(".upqt.exe.0123abcd9.descarga"),
        QStringLiteral("upqt.exe.0123abcd.descarga"),
        QStringLiteral(".server.txt.0123abcd.descarga"),
        QStringLiteral(".upqb.exe.00000000.descarga"), // a folder
    };
    escribe(ruta(quitados[0]), "a medias");
    // A link to a file outside the folder: removing it must delete the link, not its target (see
    // the check on ajeno).
    ASSERT_TRUE(QFile::link(ajeno, ruta(quitados[1])));
    // A dangling link must be removed too.
    ASSERT_TRUE(QFile::link(fuera.filePath(QStringLiteral("no existe")), ruta(quitados[2])));
    // Every kept name but the last becomes a regular file; the last becomes a folder holding a
    // file.
    for (const QString& nombre : quedan.mid(0, quedan.size() - 1))
        escribe(ruta(nombre), "ajeno");
    ASSERT_TRUE(QDir(carpeta_.path()).mkdir(quedan.last()));
    escribe(ruta(quedan.last() + QStringLiteral("/dentro")), "de la carpeta");
    const Programa& p = programa(0);
    const QByteArray nuevo = paqueteQueSeCopia(p);
    instalado(0, nuevo);

    Form1 v;
    actualiza(v);

    EXPECT_EQ(rec_.prompts(), QStringList{Exito});
    EXPECT_EQ(lee(ruta(p.archivo)), nuevo);
    // The folder should hold the kept names plus the installed program, sorted to match entradas.
    QStringList esperadas = quedan;
    esperadas << p.archivo;
    esperadas.sort();
    EXPECT_EQ(entradas(carpeta_.path()), esperadas);
    EXPECT_EQ(lee(ajeno), QByteArray("de otro"));
    EXPECT_EQ(lee(ruta(quedan.last() + QStringLiteral("/dentro"))), QByteArray("de la carpeta"));
}

TEST_F(ActualizacionTest, SalirOrClosingTheWindowDuringADownloadLeavesNothingTheRunDownloaded)
{
    const Programa& t = programa(0);
    const Programa& c = programa(1);
    // Each action is passed to the child along with the marker's path.
    for (const char* accion : {"salir", "cierra"}) {
        SCOPED_TRACE(accion);
        QTemporaryDir dir;
        QTemporaryDir marcas;
        Sitio sitio;
        apunta(dir, sitio);
        escribe(dir.filePath(t.archivo), "viejo T");
        escribe(dir.filePath(c.archivo), "viejo C");
        // The first package arrives whole; the second is under way when the
        // user leaves.
        sitio.sirveCuerpo(t.rutapaquete, paqueteQueSeCopia(t));
        // The second package announces more than it ever sends, so its download is still under way
        // when the user leaves.
        sirveSinFin(sitio, c);
        const QString marca = marcas.filePath(QStringLiteral("ya"));

        QProcess updater;
        updater.start(QStringLiteral(ACTUALIZA_UNA_VEZ), {QString::fromLatin1(accion), marca});
        ASSERT_TRUE(updater.waitForStarted()) << updater.errorString().toStdString();
        ASSERT_FALSE(esperaParcial(dir.path(), c.paquete, updater).isEmpty())
            << "the second download never began";
        ASSERT_TRUE(QFileInfo::exists(dir.filePath(t.paquete))) << "the first package is not there";
        // The marker is written only after the first package is in place and the second download
        // has begun.
        escribe(marca, "");
        ASSERT_TRUE(ventanasprueba::espera([&] { return updater.state() == QProcess::NotRunning; }))
            << "the updater did not end";

        // A normal exit with code 0: leaving is not treated as a failure.
        EXPECT_EQ(updater.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(updater.exitCode(), 0);
        // Ended by the user, with no message of a failure.
        EXPECT_EQ(updater.readAllStandardOutput(), QByteArray());
        // Neither package, nor the partial file, nor the lock file.
        EXPECT_EQ(entradas(dir.path()), (QStringList{c.archivo, t.archivo}));
        // The first package had arrived whole, yet neither program was replaced.
        EXPECT_EQ(lee(dir.filePath(t.archivo)), QByteArray("viejo T"));
        EXPECT_EQ(lee(dir.filePath(c.archivo)), QByteArray("viejo C"));
    }
}

TEST_F(ActualizacionTest, ADownloadSlowerThanTheLowestRateEndsTheRunAndFreesTheFolder)
{
    // The rule as it is, averaged over 3 seconds instead of a minute.
    constexpr qint64 Minimo = 2048;
    constexpr int Ventana = 3000;
    const Programa& p = programa(0);
    // The head announces 64 MiB, which is far more than any case sends, so only the rate can end
    // those downloads.
    const QByteArray cabecera = Sitio::cabecera(64 * 1024 * 1024);
    const QByteArray anuncio = cabecera + QByteArray(100 * 1024, 'a');
    // The good case sends 8 KiB every 250 ms, which is 32 KiB/s. Its 160 KiB takes about 20
    // batches, or 5 seconds, which is longer than the window but above the minimum.
    const QByteArray bueno = paqueteQueSeCopia(p, 160 * 1024);
    struct Caso {
        const char* porque;
        QByteArray respuesta;
        qsizetype inicio; // sent at once
        qsizetype tanda;  // then this much
        int cadaMs;       // this often
        bool instala;
        // Redirections before the answer, each held back cadaMs but for its
        // last byte; the answer then comes at once.
        int saltos = 0;
    };
    // At 1 byte per 500 ms the rate is 2 bytes per second. In the third case, the 64 KiB sent at
    // once must not keep the run alive in later windows.
    const Caso casos[] = {
        {"a byte every half second after the head", anuncio, cabecera.size(), 1, 500, false},
        {"the head itself a byte at a time", anuncio, 0, 1, 500, false},
        {"fast at first, then a byte every half second", anuncio, cabecera.size() + 64 * 1024, 1, 500, false},
        {"slow, but above the lowest rate, for longer than the window", Sitio::respuesta("200 OK", bueno), 0,
         8 * 1024, 250, true},
        // Each shorter than the window, all of them far longer: a count
        // that started again at each would never end the run, which would
        // then get the package.
        {"slow redirections, then the package at once", Sitio::respuesta("200 OK", bueno), 0, 1, 2000, false,
         platform::net::FileDownload::RedireccionesMaximas},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        QTemporaryDir dir;
        Sitio sitio;
        apunta(dir, sitio);
        rec_.clear();
        escribe(dir.filePath(p.archivo), "viejo T");
        // saltos holds the package path followed by /salto1 to /saltoN. Hop i redirects to hop
        // i+1, so only the last entry answers with the package.
        QStringList saltos{p.rutapaquete};
        for (int i = 1; i <= c.saltos; ++i)
            saltos << QStringLiteral("/salto%1").arg(i);
        for (int i = 0; i < c.saltos; ++i) {
            const QByteArray salto = "HTTP/1.1 302 Found\r\nLocation: " + saltos[i + 1].toLatin1() +
                                     "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            // All but the last byte of each redirection go out at once; the last byte comes cadaMs
            // later.
            sitio.sirveDespacio(saltos[i], salto, salto.size() - 1, 1, c.cadaMs);
        }
        if (c.saltos > 0)
            sitio.sirve(saltos.last(), c.respuesta);
        else
            sitio.sirveDespacio(p.rutapaquete, c.respuesta, c.inicio, c.tanda, c.cadaMs);

        Form1 v;
        v.setRitmoMinimo(Minimo, Ventana);
        actualiza(v);

        // In every case the folder ends up holding only the program: no partial file or lock.
        EXPECT_EQ(entradas(dir.path()), QStringList{p.archivo});
        esperaReposo(v);
        if (c.instala) {
            EXPECT_EQ(rec_.prompts(), QStringList{Exito});
            EXPECT_EQ(lee(dir.filePath(p.archivo)), bueno);
            continue;
        }
        EXPECT_EQ(lee(dir.filePath(p.archivo)), QByteArray("viejo T"));
        ASSERT_EQ(rec_.boxes().size(), 1);
        const QString& dice = rec_.prompts()[0];
        // The message names the package's first address, even when redirections followed it.
        EXPECT_TRUE(dice.startsWith(QStringLiteral("No se pudo descargar la actualización: http://") +
                                    sitio.direccion() + p.rutapaquete +
                                    QStringLiteral(": la descarga es demasiado lenta: llegaron ")))
            << dice.toStdString();
        EXPECT_TRUE(dice.endsWith(QStringLiteral(" segundos, menos del mínimo de 2048 bytes por segundo.\r\n"
                                                 "Ningún programa ha cambiado.")))
            << dice.toStdString();
        EXPECT_EQ(rec_.boxes()[0].style, platform::msg::Critical);
        // The end of a chain of redirections was never asked for.
        if (c.saltos > 0) {
            // The run ended during the redirections, before the last hop was ever requested.
            EXPECT_FALSE(sitio.pedidos().contains(saltos.last())) << sitio.pedidos().join(u' ').toStdString();
        }
    }
}

TEST_F(ActualizacionTest, ASiteSendingAByteEveryTenSecondsEndsTheRunWithinFiveMinutes)
{
    // The real limits: this run lasts about a minute.
    const Programa& p = programa(2);
    escribe(ruta(p.archivo), "viejo B");
    const QByteArray cabecera = Sitio::cabecera(64 * 1024 * 1024);
    // One byte every 10 seconds after a head announcing 64 MiB, with the default limits left in
    // place.
    sitio_.sirveDespacio(p.rutapaquete, cabecera + QByteArray(100, 'a'), cabecera.size(), 1, 10000);

    Form1 v;
    // Started with actualizar, then awaited through descargando, rather than through actualiza.
    v.actualizar();
    ASSERT_TRUE(ventanasprueba::espera([&] { return !v.descargando(); }))
        << "the run did not end within five minutes";

    ASSERT_EQ(rec_.boxes().size(), 1);
    EXPECT_TRUE(rec_.prompts()[0].contains(QStringLiteral("la descarga es demasiado lenta: llegaron ")))
        << rec_.prompts()[0].toStdString();
    EXPECT_TRUE(rec_.prompts()[0].contains(QStringLiteral("menos del mínimo de 2048 bytes por segundo")));
    EXPECT_EQ(entradas(carpeta_.path()), QStringList{p.archivo});
    EXPECT_EQ(lee(ruta(p.archivo)), QByteArray("viejo B"));
    esperaReposo(v);
}

// The folder locked as flock(1)'s manual shows ("exec 9<F; flock 9; job &"):
// the flock process took the lock and ended; the job holds it on its
// descriptor 9. The message names the job alone, never the taker's number,
// which /proc/locks still gives.
TEST_F(ActualizacionTest, ALockWhoseTakerHasEndedNamesTheProcessThatHoldsItNow)
{
    const Programa& p = programa(0);
    instalado(0, paqueteQueSeCopia(p), "viejo T");
    // The job is a sleep that the test ends; the shell waits until it runs
    // as sleep, then prints the taker's number and the job's, and ends.
    QProcess sh;
    // The shell opens the folder on descriptor 9 and runs flock 9 in the background. It waits for
    // flock, exiting with 1 if it failed, then starts sleep, which inherits descriptor 9. It spins
    // until /proc reports the child's name as sleep, then prints flock's pid and sleep's pid.
    sh.start(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral("exec 9<\"$1\"; flock 9 & f=$!; wait $f || exit 1; sleep 100000 >/dev/null 2>&1 & "
                        "s=$!; while [ \"$(cat /proc/$s/comm)\" != sleep ]; do :; done; echo $f $s"),
         QStringLiteral("sh"), carpeta_.path()});
    ASSERT_TRUE(sh.waitForFinished(-1));
    ASSERT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();
    // simplified collapses the trailing newline, so the split yields exactly the two pids.
    const QStringList pids = QString::fromLatin1(sh.readAllStandardOutput()).simplified().split(u' ');
    ASSERT_EQ(pids.size(), 2);
    const pid_t trabajo = pid_t(pids[1].toLongLong());
    ASSERT_GT(trabajo, 0);
    // The destructor kills the sleep on every way out of the test, including the early returns of
    // a failed ASSERT.
    const struct Fin {
        pid_t pid;
        ~Fin() { ::kill(pid, SIGKILL); }
    } fin{trabajo};

    Form1 v;
    v.actualizar();

    // The expected message names the folder, the sleep's pid and the name "sleep", never flock's
    // pid.
    EXPECT_EQ(rec_.prompts(),
              QStringList{sitiopaquetes::enCurso(carpeta_.path(), trabajo, QStringLiteral("sleep"))});
    EXPECT_EQ(lee(ruta(p.archivo)), QByteArray("viejo T"));
    esperaReposo(v);
}

// A process that holds the folder's lock may give itself any name, a line
// break and what reads as an order included: the message shows the name
// escaped, and the box copies no order of it.
TEST_F(ActualizacionTest, AHoldersNameCannotPutAnOrderIntoTheMessage)
{
    const Programa& p = programa(0);
    instalado(0, paqueteQueSeCopia(p), "viejo T");
    // The shell takes the lock, renames itself and waits on its input.
    QProcess sh;
    // The shell takes the lock on descriptor 9 itself, sets its own name to "x", a newline, then "
    // touch y" through /proc/$$/comm, prints "listo", and blocks reading its input.
    sh.start(QStringLiteral("sh"),
             {QStringLiteral("-c"),
              QStringLiteral(
                  "exec 9<\"$1\" && flock 9 && printf 'x\\n    touch y' > /proc/$$/comm && echo listo && "
                  "read fin"),
              QStringLiteral("sh"), carpeta_.path()});
    ASSERT_TRUE(sh.waitForStarted());
    // Kills the shell and waits for it on every way out of the test.
    const struct Fin {
        QProcess& sh;
        ~Fin()
        {
            sh.kill();
            sh.waitForFinished(-1);
        }
    } fin{sh};
    // Waits for the "listo" line or for the shell to end. The next check requires that it is still
    // running, and prints its errors otherwise.
    ASSERT_TRUE(
        ventanasprueba::espera([&] { return sh.canReadLine() || sh.state() == QProcess::NotRunning; }));
    ASSERT_EQ(sh.state(), QProcess::Running) << sh.readAllStandardError().toStdString();

    Form1 v;
    v.actualizar();

    ASSERT_EQ(rec_.prompts().size(), 1);
    const QString dice = rec_.prompts()[0];
    // The newline must appear as the two characters backslash and n, right after the holder's pid.
    EXPECT_TRUE(dice.contains(QStringLiteral("la tiene el proceso %1, x\\n    touch y").arg(sh.processId())))
        << dice.toStdString();
    // Whatever ordenesDeLaCaja extracts from the message must not include touch.
    EXPECT_FALSE(ordenesDeLaCaja(dice).contains(QStringLiteral("touch"))) << dice.toStdString();
    EXPECT_EQ(lee(ruta(p.archivo)), QByteArray("viejo T"));
    esperaReposo(v);
}

TEST_F(ActualizacionTest, AChangeAtTheFoldersPathDuringTheDownloadIsToldForWhatItIs)
{
    const Programa& p = programa(0);
    // Two changes at the folder's path: the link that is the path is pointed at another folder, or
    // the folder itself is removed and made again.
    enum class Cambio { EnlaceReapuntado, BorradaYRehecha };
    for (const Cambio cambio : {Cambio::EnlaceReapuntado, Cambio::BorradaYRehecha}) {
        SCOPED_TRACE(cambio == Cambio::EnlaceReapuntado ? "the link that is the folder's path re-pointed"
                                                        : "the folder removed and made again");
        QTemporaryDir base;
        const QString una = base.filePath(QStringLiteral("una"));
        const QString otra = base.filePath(QStringLiteral("otra"));
        const QString enlace = base.filePath(QStringLiteral("enlace"));
        ASSERT_TRUE(QDir().mkdir(una));
        escribe(una + QLatin1Char('/') + p.archivo, "viejo A");
        QString carpeta = una;
        if (cambio == Cambio::EnlaceReapuntado) {
            ASSERT_TRUE(QDir().mkdir(otra));
            escribe(otra + QLatin1Char('/') + p.archivo, "viejo B");
            // The run is given the link, which leads to una when the run starts.
            ASSERT_TRUE(QFile::link(una, enlace));
            carpeta = enlace;
        }
        const QByteArray nuevo = paqueteQueSeCopia(p, 256 * 1024);
        Sitio sitio;
        Form1 v;
        comienzaRetenida(v, sitio, carpeta, una, nuevo);
        // An ASSERT failure inside the helper returns only from the helper, so it is checked here
        // before going on.
        ASSERT_FALSE(HasFailure());
        // The path is changed between the start and the release of the package's answer by
        // sitio.suelta.
        if (cambio == Cambio::EnlaceReapuntado) {
            ASSERT_TRUE(QFile::remove(enlace));
            ASSERT_TRUE(QFile::link(otra, enlace));
        } else {
            ASSERT_TRUE(QDir(una).removeRecursively());
            ASSERT_TRUE(QDir().mkdir(una));
            escribe(una + QLatin1Char('/') + p.archivo, "viejo B");
        }
        sitio.suelta(p.rutapaquete);
        // Waits until the download has ended.
        ASSERT_TRUE(ventanasprueba::espera([&] { return !v.descargando(); }));

        ASSERT_EQ(rec_.prompts().size(), 1);
        const QString dice = rec_.prompts()[0];
        if (cambio == Cambio::EnlaceReapuntado) {
            // Nothing moved: the path leads elsewhere; the work is where the
            // folder always was.
            EXPECT_EQ(dice, Exito + QStringLiteral("\r\nLa ruta %1 lleva ahora a otra carpeta: durante la "
                                                   "actualización se cambió un enlace o un montaje en ella. "
                                                   "La carpeta de los programas no se movió; lo hecho está "
                                                   "en %2, a la que llevaba la ruta al comenzar.")
                                        .arg(enlace, una));
            // The new program went to una, where the path led at the start; otra keeps "viejo B".
            EXPECT_EQ(lee(una + QLatin1Char('/') + p.archivo), nuevo);
            EXPECT_EQ(lee(otra + QLatin1Char('/') + p.archivo), QByteArray("viejo B"));
        } else {
            // The download's own failure, and why, as the installation says it.
            EXPECT_TRUE(dice.startsWith(QStringLiteral("No se pudo descargar la actualización: ")))
                << dice.toStdString();
            EXPECT_TRUE(dice.endsWith(
                QStringLiteral(
                    "\r\nNingún programa ha cambiado.\r\nLa carpeta de los programas %1 se borró o "
                    "se reemplazó durante la actualización; lo hecho fue en la carpeta que estaba "
                    "allí al comenzar.")
                    .arg(una)))
                << dice.toStdString();
            // The folder made again keeps only its own "viejo B": nothing was written into it.
            EXPECT_EQ(entradas(una), QStringList{p.archivo});
            EXPECT_EQ(lee(una + QLatin1Char('/') + p.archivo), QByteArray("viejo B"));
        }
        esperaReposo(v);
    }
}

TEST_F(ActualizacionTest, TheSalePointStartReadsTheSettingsOfTheFolderItHeldNotOfThePath)
{
    const Programa& p = programa(0);
    // A server nobody answers at: reading these settings shows the
    // opener's message, which says which file was read.
    const QString sinServidor = direccionSinSitio();
    // The port is the part after the first colon of an address where no server listens, so reading
    // the settings fails to connect.
    qputenv("PELVANTO_PUERTO", sinServidor.section(u':', 1).toLatin1());
    const QByteArray ini = "[Comunicaciones]\r\nBDONLine=duroz\r\nDIRIP_1=127.0.0.1\r\n"
                           "[Usuario Actual]\r\nUsuario=U7\r\nVendedor=00042\r\n";
    const QString noConecta = testsupport::noConecta(
        testsupport::nadieEscuchaEn(sinServidor.section(u':', 1)), true);
    // The report's wait for a server coming back, shortened to its one try.
    const testsupport::EsperaCorta corta;
    struct Caso {
        const char* porque;
        bool enLaTomada; // TAQUILLA.INI in the folder the run held
        bool enLaNueva;  // in the folder put at its path meanwhile
    };
    const Caso casos[] = {
        {"only the folder held has the file", true, false},
        {"only the folder now at the path has it", false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        QTemporaryDir base;
        const QString carpeta = base.filePath(QStringLiteral("carpeta"));
        const QString movida = base.filePath(QStringLiteral("movida"));
        ASSERT_TRUE(QDir().mkdir(carpeta));
        escribe(carpeta + QLatin1Char('/') + p.archivo, "viejo A");
        if (c.enLaTomada)
            escribe(carpeta + QStringLiteral("/TAQUILLA.INI"), ini);
        const QByteArray nuevo = paqueteQueSeCopia(p, 256 * 1024);
        Sitio sitio;
        Form1 v(QStringLiteral("/1"));
        // The folder is both the path and the folder the run takes.
        comienzaRetenida(v, sitio, carpeta, carpeta, nuevo);
        ASSERT_FALSE(HasFailure());
        // The held folder moves to movida, and a new empty folder takes its path.
        ASSERT_TRUE(QDir().rename(carpeta, movida));
        ASSERT_TRUE(QDir().mkdir(carpeta));
        if (c.enLaNueva)
            escribe(carpeta + QStringLiteral("/TAQUILLA.INI"), ini);
        sitio.suelta(p.rutapaquete);
        ASSERT_TRUE(ventanasprueba::espera([&] { return !v.descargando(); }));

        // The success box names the move from carpeta to movida.
        QStringList esperados{Exito + QStringLiteral("\r\nLa carpeta de los programas se movió de %1 a %2 "
                                                     "durante la actualización; lo hecho está en %2.")
                                          .arg(carpeta, movida)};
        // The connection failure appears only when the held folder, now movida, has TAQUILLA.INI.
        // A file only in the new folder at the path is never read.
        if (c.enLaTomada)
            esperados << noConecta;
        EXPECT_EQ(rec_.prompts(), esperados);
        EXPECT_EQ(lee(movida + QLatin1Char('/') + p.archivo), nuevo);
    }
    // Removes the port variable after both cases.
    qunsetenv("PELVANTO_PUERTO");
}

} // namespace
