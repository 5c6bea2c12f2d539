// The updater's window without a database: which programs it finds, what it
// downloads and installs, what the folder holds afterwards, and what a
// failed or refused download (incomplete, too long, too large, an https
// site not trusted), a failed unpacking, links planted in the folder,
// anything planted at the name earlier versions locked, an update in
// course in the folder, a folder at a name the installation needs and an
// updater killed in the middle leave behind, and that every failure is
// told in Spanish.

#include "actualizacionprueba.h"

using namespace actualizacionprueba;

namespace {

TEST_F(ActualizacionTest, ProgramFilesAreFoundWithoutRegardToCaseAndOnlyAsOrdinaryFiles)
{
    escribe(ruta(QStringLiteral("quorvelin CONSULTA.exe")), "x");
    QDir(carpeta_.path()).mkdir(QStringLiteral("Quorvelin Duroz.exe"));
    escribe(ruta(QStringLiteral("Quorvelin Taquilla.exe.bak")), "x");

    EXPECT_EQ(updater::buscaarchivo(carpeta_.path(), QStringLiteral("Quorvelin Consulta.exe")),
              QStringLiteral("quorvelin CONSULTA.exe"));
    EXPECT_EQ(updater::buscaarchivo(carpeta_.path(), QStringLiteral("Quorvelin Duroz.exe")), QString());
    EXPECT_EQ(updater::buscaarchivo(carpeta_.path(), QStringLiteral("Quorvelin Taquilla.exe")), QString());
    const int dir = ::open(QFile::encodeName(carpeta_.path()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    const QList<Programa> presentes = updater::programaspresentes(dir);
    ::close(dir);
    ASSERT_EQ(presentes.size(), 1);
    EXPECT_EQ(presentes[0].archivo, QStringLiteral("Quorvelin Consulta.exe"));
}

TEST_F(ActualizacionTest, PackageAddressesAreTheConfiguredSitesPaths)
{
    struct Caso {
        const char* sitio;
        int fila;
        const char* url;
    };
    const Caso casos[] = {
        {"", 0, "http://127.0.0.1/update/QUORVET.EXE"},
        {"actualiza.ejemplo.com", 1, "http://actualiza.ejemplo.com/update/QUORVEC.EXE"},
        {"127.0.0.1:8080", 2, "http://127.0.0.1:8080/update/QUORVEB.EXE"},
        {"http://sitio.ejemplo/", 2, "http://sitio.ejemplo/update/QUORVEB.EXE"},
    };
    for (const Caso& c : casos) {
        qputenv("DUROZ_SERVIDOR_ACTUALIZACION", c.sitio);
        EXPECT_EQ(updater::urlpaquete(programa(c.fila)).toString(), QString::fromLatin1(c.url)) << c.sitio;
    }
}

TEST_F(ActualizacionTest, WithNoProgramInTheFolderTheUserIsToldAndTheProgramEnds)
{
    escribe(ruta(QStringLiteral("QT.exe")), "no es un programa de la tabla");
    Form1 v;
    EXPECT_THROW(v.actualizar(), platform::ProgramEnded);

    EXPECT_EQ(v.Label1->text(), QStringLiteral("Conectando...."));
    EXPECT_FALSE(v.Command1->isEnabled());
    ASSERT_EQ(rec_.boxes().size(), 1);
    EXPECT_EQ(rec_.boxes()[0].prompt, QStringLiteral("No hay sistemas que actualizar"));
    EXPECT_EQ(rec_.boxes()[0].title, Atencion);
    EXPECT_EQ(rec_.boxes()[0].style, platform::msg::Critical);
    EXPECT_EQ(rec_.programEnds(), 1);
    EXPECT_TRUE(sitio_.pedidos().isEmpty());
}

TEST_F(ActualizacionTest, AFolderAtAProgramsNameIsNamedWhenNoProgramIsFound)
{
    QDir(carpeta_.path()).mkdir(QStringLiteral("Quorvelin Taquilla.exe"));
    QDir(carpeta_.path()).mkdir(QStringLiteral("QUORVELIN DUROZ.EXE"));
    escribe(ruta(QStringLiteral("Quorvelin Taquilla.exe/dentro")), "de la carpeta");
    Form1 v;
    EXPECT_THROW(v.actualizar(), platform::ProgramEnded);

    ASSERT_EQ(rec_.boxes().size(), 1);
    EXPECT_EQ(
        rec_.prompts()[0],
        QStringLiteral("No hay sistemas que actualizar: Quorvelin Taquilla.exe es una carpeta, no un "
                       "archivo: quítela o cámbiele el nombre; QUORVELIN DUROZ.EXE es una carpeta, no un "
                       "archivo: quítela o cámbiele el nombre."));
    EXPECT_EQ(rec_.boxes()[0].style, platform::msg::Critical);
    EXPECT_EQ(rec_.programEnds(), 1);
    EXPECT_TRUE(sitio_.pedidos().isEmpty());
    EXPECT_EQ(lee(ruta(QStringLiteral("Quorvelin Taquilla.exe/dentro"))), QByteArray("de la carpeta"));
}

TEST_F(ActualizacionTest, EveryPresentProgramIsDownloadedIntoItsOwnPackageAndInstalled)
{
    struct Caso {
        QList<int> filas;
        QList<qsizetype> largos; // of each row's package
    };
    const Caso casos[] = {
        {{1}, {1025}},
        {{0, 2}, {1024, 3 * 1024}},
        {{0, 1, 2}, {2048, 1025, 700}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.filas.size());
        QTemporaryDir dir;
        Sitio sitio;
        apunta(dir, sitio);
        rec_.clear();
        QHash<int, QByteArray> paquetes;
        QStringList rutas;
        QStringList esperados;
        for (int i = 0; i < c.filas.size(); ++i) {
            const Programa& p = programa(c.filas[i]);
            paquetes[c.filas[i]] = paqueteQueSeCopia(p, c.largos[i]);
            ASSERT_EQ(paquetes[c.filas[i]].size(), c.largos[i]);
            escribe(dir.filePath(p.archivo), "viejo");
            sitio.sirveCuerpo(p.rutapaquete, paquetes[c.filas[i]]);
            rutas << p.rutapaquete;
            esperados << p.archivo;
        }

        Form1 v;
        actualiza(v);

        EXPECT_EQ(sitio.pedidos(), rutas);
        esperados.sort();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), esperados);
        for (int fila : c.filas)
            EXPECT_EQ(lee(dir.filePath(programa(fila).archivo)), paquetes[fila]) << fila;
        EXPECT_EQ(rec_.prompts(), QStringList{Exito});
        EXPECT_EQ(rec_.boxes().value(0).style, platform::msg::Information);
        EXPECT_EQ(rec_.boxes().value(0).title, Atencion);
        esperaReposo(v);
        EXPECT_FALSE(v.ProgressBar1->isHidden());
        // The bar measured the last package by its announced length.
        EXPECT_EQ(v.ProgressBar1->maximum(), c.largos.last());
    }
}

TEST_F(ActualizacionTest, APackageFileIsTheServedBodyAlsoOverALongerStaleOne)
{
    const Programa& p = programa(0);
    for (qsizetype largo : {qsizetype(1024), qsizetype(4 * 1024), qsizetype(1025)}) {
        SCOPED_TRACE(largo);
        rec_.clear();
        // A package that shows what it was, byte by byte, before it runs
        // its copy: the copy of the package file as the interpreter found it.
        const QByteArray cuerpo = paqueteQueSeCopia(p, largo);
        escribe(ruta(p.paquete), QByteArray(3 * largo, 'x'));
        instalado(0, cuerpo);

        Form1 v;
        actualiza(v);

        EXPECT_EQ(lee(ruta(p.archivo)), cuerpo);
        EXPECT_FALSE(QFile::exists(ruta(p.paquete)));
        EXPECT_EQ(rec_.prompts(), QStringList{Exito});
    }
}

TEST_F(ActualizacionTest, AProgramFoundInAnotherCaseIsReplacedUnderItsOwnName)
{
    const Programa& p = programa(1);
    escribe(ruta(QStringLiteral("QUORVELIN consulta.EXE")), "viejo");
    const QByteArray cuerpo = paqueteQueSeCopia(p);
    sitio_.sirveCuerpo(p.rutapaquete, cuerpo);

    Form1 v;
    actualiza(v);

    EXPECT_EQ(archivos(), QStringList{p.archivo});
    EXPECT_EQ(lee(ruta(p.archivo)), cuerpo);
}

TEST_F(ActualizacionTest, ASecondPressRepeatsTheDownloadAndTheInstallation)
{
    const Programa& p = programa(2);
    instalado(2, paqueteQueSeCopia(p));
    Form1 v;
    actualiza(v);
    const QByteArray segundo = paqueteQueSeCopia(p, 3000);
    sitio_.sirveCuerpo(p.rutapaquete, segundo);
    actualiza(v);

    EXPECT_EQ(sitio_.pedidos(), QStringList(2, p.rutapaquete));
    EXPECT_EQ(lee(ruta(p.archivo)), segundo);
    EXPECT_EQ(rec_.prompts(), QStringList(2, Exito));
    esperaReposo(v);
}

// Hidden files of a folder: what a download or an update in course would
// leave there.
QStringList ocultos(const QString& carpeta)
{
    return QDir(carpeta).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
}

TEST_F(ActualizacionTest, AFailedOrRefusedDownloadChangesNothingAndTheWindowCanTryAgain)
{
    constexpr qint64 Limite = 4096;
    const QByteArray bueno = paqueteQueSeCopia(programa(0));
    const QByteArray encabezado = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    struct Caso {
        const char* porque;
        QByteArray respuestaConsulta; // what the second program's package gets
        bool nadieEscucha;
        const char* dice; // the reason given
    };
    const Caso casos[] = {
        {"not found", Sitio::respuesta("404 Not Found", "no existe"), false,
         "el sitio respondió 404 (no existe)"},
        {"server error", Sitio::respuesta("500 Internal Server Error", "error"), false,
         "el sitio respondió 500 (error interno del sitio)"},
        {"an unusual refusal", Sitio::respuesta("418 I'm a teapot", "tetera"), false,
         "el sitio respondió 418 (pedido rechazado)"},
        {"body shorter than announced", encabezado + "Content-Length: 2000\r\n\r\n" + QByteArray(1000, 'a'),
         false, "llegaron 1000 de los 2000 bytes anunciados: el archivo está incompleto"},
        {"nobody listens", {}, true, "nadie atiende en 127.0.0.1:"},
        {"empty body", Sitio::respuesta("200 OK", ""), false, "el sitio envió un archivo vacío"},
        {"body longer than announced", encabezado + "Content-Length: 1000\r\n\r\n" + QByteArray(2000, 'a'),
         false, "el sitio envió más bytes que los 1000 que anunció"},
        {"body past the size limit", Sitio::respuesta("200 OK", QByteArray(Limite + 1, 'a')), false,
         "el archivo anunciado tiene 4097 bytes, más que el límite de 4096"},
        {"no length announced", encabezado + "\r\n" + bueno, false,
         "el sitio no anunció el tamaño del archivo (Content-Length)"},
        {"sent in chunks", encabezado + "Transfer-Encoding: chunked\r\n\r\n5\r\nhola!\r\n0\r\n\r\n", false,
         "el sitio envió el archivo por partes (Transfer-Encoding: chunked)"},
        {"sent in chunks with a length too",
         encabezado + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n5\r\nhola!\r\n0\r\n\r\n", false,
         "el sitio envió el archivo por partes (Transfer-Encoding: chunked) y a la vez anunció su tamaño "
         "(Content-Length: 5): una respuesta contradictoria"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        QTemporaryDir dir;
        qputenv("DUROZ_HOME", dir.path().toUtf8());
        Sitio sitio;
        qputenv("DUROZ_SERVIDOR_ACTUALIZACION",
                (c.nadieEscucha ? direccionSinSitio() : sitio.direccion()).toLatin1());
        rec_.clear();
        escribe(dir.filePath(programa(0).archivo), "viejo T");
        escribe(dir.filePath(programa(1).archivo), "viejo C");
        escribe(dir.filePath(programa(1).paquete), "paquete viejo");
        sitio.sirveCuerpo(programa(0).rutapaquete, bueno);
        sitio.sirve(programa(1).rutapaquete, c.respuestaConsulta);

        Form1 v;
        v.setLimitePaquete(Limite);
        actualiza(v);

        // Neither program changed, not even the one whose package arrived;
        // that package went, the one an earlier run left stays.
        EXPECT_EQ(lee(dir.filePath(programa(0).archivo)), QByteArray("viejo T"));
        EXPECT_EQ(lee(dir.filePath(programa(1).archivo)), QByteArray("viejo C"));
        EXPECT_EQ(lee(dir.filePath(programa(1).paquete)), QByteArray("paquete viejo"));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(programa(0).paquete)));
        EXPECT_EQ(ocultos(dir.path()), QStringList());
        EXPECT_EQ(textoEnIngles(rec_.prompts().value(0)), QString());
        ASSERT_EQ(rec_.boxes().size(), 1);
        EXPECT_TRUE(rec_.prompts()[0].startsWith(QStringLiteral("No se pudo descargar la actualización: ")))
            << rec_.prompts()[0].toStdString();
        EXPECT_TRUE(rec_.prompts()[0].contains(QString::fromUtf8(c.dice))) << rec_.prompts()[0].toStdString();
        EXPECT_TRUE(rec_.prompts()[0].endsWith(QStringLiteral("Ningún programa ha cambiado.")));
        EXPECT_EQ(rec_.boxes()[0].style, platform::msg::Critical);
        esperaReposo(v);
    }
}

TEST_F(ActualizacionTest, AFailedRunRemovesThePackagesItDownloadedAndNothingElse)
{
    const Programa& t = programa(0);
    const Programa& c = programa(1);
    const QByteArray buenoT = paqueteQueSeCopia(t);
    const QByteArray buenoC = paqueteQueSeCopia(c);
    struct Caso {
        const char* porque;
        QByteArray paqueteT; // the bodies served
        QByteArray paqueteC;
        QByteArray respuestaC; // instead of the body, when not empty
        QString carpeta;       // a folder standing at this name
        bool taquillaNueva;    // the point of sale got its new program
        const char* dice;
    };
    const Caso casos[] = {
        {"a refused answer",
         buenoT,
         buenoC,
         Sitio::respuesta("403 Forbidden", "no"),
         {},
         false,
         "el sitio respondió 403 (acceso prohibido)"},
        {"a folder at a package's name",
         buenoT,
         buenoC,
         {},
         c.paquete,
         false,
         "No se pudo comenzar la actualización: upqc.exe es una carpeta, no un archivo: quítela o cámbiele "
         "el "
         "nombre.\r\nNingún programa ha cambiado."},
        {"a bad package, first", paquete("exit 3"), buenoC, {}, {}, false, "terminó con el código 3"},
        {"a bad package, second", buenoT, paquete("true"), {}, {}, true, "no dejó el archivo QC.exe"},
        {"a folder at the unpacked file's name",
         buenoT,
         buenoC,
         {},
         c.desempacado,
         true,
         "QC.exe es una carpeta, no un archivo: quítela o cámbiele el nombre"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.porque);
        QTemporaryDir dir;
        Sitio sitio;
        apunta(dir, sitio);
        rec_.clear();
        escribe(dir.filePath(t.archivo), "viejo T");
        escribe(dir.filePath(c.archivo), "viejo C");
        // The package of a program not in the folder: no run of it.
        escribe(dir.filePath(programa(2).paquete), "de otra vez");
        if (!caso.carpeta.isEmpty()) {
            ASSERT_TRUE(QDir(dir.path()).mkdir(caso.carpeta));
            escribe(dir.filePath(caso.carpeta + QStringLiteral("/dentro")), "de la carpeta");
        }
        sitio.sirveCuerpo(t.rutapaquete, caso.paqueteT);
        if (caso.respuestaC.isEmpty())
            sitio.sirveCuerpo(c.rutapaquete, caso.paqueteC);
        else
            sitio.sirve(c.rutapaquete, caso.respuestaC);

        Form1 v;
        v.setEsperaDesempaque(5000);
        actualiza(v);

        QStringList quedan{t.archivo, c.archivo, programa(2).paquete};
        quedan.sort();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), quedan);
        EXPECT_EQ(lee(dir.filePath(t.archivo)), caso.taquillaNueva ? buenoT : QByteArray("viejo T"));
        EXPECT_EQ(lee(dir.filePath(c.archivo)), QByteArray("viejo C"));
        if (!caso.carpeta.isEmpty()) {
            EXPECT_EQ(lee(dir.filePath(caso.carpeta + QStringLiteral("/dentro"))),
                      QByteArray("de la carpeta"));
        }
        ASSERT_EQ(rec_.boxes().size(), 1);
        EXPECT_TRUE(rec_.prompts()[0].contains(QString::fromUtf8(caso.dice)))
            << rec_.prompts()[0].toStdString();
        EXPECT_EQ(textoEnIngles(rec_.prompts()[0]), QString()) << rec_.prompts()[0].toStdString();
        esperaReposo(v);
    }
}

TEST_F(ActualizacionTest, APackageAsLargeAsTheLimitIsInstalled)
{
    const Programa& p = programa(2);
    const QByteArray cuerpo = paqueteQueSeCopia(p, 4096);
    instalado(2, cuerpo);

    Form1 v;
    v.setLimitePaquete(cuerpo.size());
    actualiza(v);

    EXPECT_EQ(lee(ruta(p.archivo)), cuerpo);
    EXPECT_EQ(rec_.prompts(), QStringList{Exito});
}

TEST_F(ActualizacionTest, AnHttpsSiteIsUsedOnlyWithACertificateTrustedForItsName)
{
    QTemporaryDir certificados;
    const Certificado local = certificadoPropio(certificados.path(), QStringLiteral("127.0.0.1"));
    const Certificado otro = certificadoPropio(certificados.path(), QStringLiteral("otro.ejemplo"));
    const QString sinCertificados = certificados.filePath(QStringLiteral("vacio.pem"));
    escribe(sinCertificados, "no es un certificado\n");
    ASSERT_FALSE(HasFailure());
    const Programa& p = programa(1);
    struct Caso {
        const char* porque;
        const Certificado* delSitio;
        QString confiables; // DUROZ_CA_ACTUALIZACION; empty: unset, the system's store
        const char* dice;   // nullptr: installed
    };
    const Caso casos[] = {
        {"self-signed, in no trusted store", &local, {}, "no es de confianza"},
        {"trusted through DUROZ_CA_ACTUALIZACION", &local, local.archivo, nullptr},
        {"trusted, but made for another name", &otro, otro.archivo, "no es de confianza"},
        {"the trusted file holds no certificate", &local, sinCertificados, "no tiene certificados"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        QTemporaryDir dir;
        qputenv("DUROZ_HOME", dir.path().toUtf8());
        Sitio sitio;
        sitio.cifra(c.delSitio->certificado, c.delSitio->clave);
        qputenv("DUROZ_SERVIDOR_ACTUALIZACION", (QStringLiteral("https://") + sitio.direccion()).toLatin1());
        if (c.confiables.isEmpty())
            qunsetenv("DUROZ_CA_ACTUALIZACION");
        else
            qputenv("DUROZ_CA_ACTUALIZACION", c.confiables.toUtf8());
        rec_.clear();
        const QByteArray cuerpo = paqueteQueSeCopia(p);
        escribe(dir.filePath(p.archivo), "viejo C");
        sitio.sirveCuerpo(p.rutapaquete, cuerpo);

        Form1 v;
        actualiza(v);

        if (!c.dice) {
            EXPECT_EQ(sitio.pedidos(), QStringList{p.rutapaquete});
            EXPECT_EQ(lee(dir.filePath(p.archivo)), cuerpo);
            EXPECT_EQ(rec_.prompts(), QStringList{Exito});
            continue;
        }
        // Nothing was asked for over a connection the updater did not trust.
        EXPECT_EQ(sitio.pedidos(), QStringList());
        EXPECT_EQ(lee(dir.filePath(p.archivo)), QByteArray("viejo C"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{p.archivo});
        ASSERT_EQ(rec_.boxes().size(), 1);
        EXPECT_TRUE(
            rec_.prompts()[0].startsWith(QStringLiteral("No se pudo descargar la actualización: https://")))
            << rec_.prompts()[0].toStdString();
        EXPECT_TRUE(rec_.prompts()[0].contains(QString::fromUtf8(c.dice))) << rec_.prompts()[0].toStdString();
        EXPECT_EQ(textoEnIngles(rec_.prompts()[0]), QString()) << rec_.prompts()[0].toStdString();
        esperaReposo(v);
    }
}

TEST_F(ActualizacionTest, ALinkPlantedInTheFolderIsReplacedNeverFollowed)
{
    QTemporaryDir fuera;
    const QString ajeno = fuera.filePath(QStringLiteral("ajeno"));
    const QString noExiste = fuera.filePath(QStringLiteral("creado"));
    const Programa& p = programa(0);
    const QString otraGrafia = QStringLiteral("quorvelin taquilla.exe");
    struct Caso {
        QString nombre;  // of the link, in the program folder
        QString destino; // outside it
        QString viejo;   // the old program's name; empty: the link is the program
    };
    const Caso casos[] = {
        {p.paquete, ajeno, p.archivo},
        {p.paquete, noExiste, p.archivo},
        {p.desempacado, ajeno, p.archivo},
        {p.desempacado, noExiste, p.archivo},
        {updater::Instalacion::nombreRespaldo(p.archivo), ajeno, p.archivo},
        {updater::Instalacion::nombreRespaldo(p.archivo), noExiste, p.archivo},
        {p.archivo, ajeno, QString()},
        {p.archivo, noExiste, otraGrafia},
        {updater::Instalacion::nombreRespaldo(otraGrafia), noExiste, otraGrafia},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre.toStdString() + " -> " + c.destino.toStdString());
        QTemporaryDir dir;
        qputenv("DUROZ_HOME", dir.path().toUtf8());
        rec_.clear();
        escribe(ajeno, "de otro");
        QFile::remove(noExiste);
        ASSERT_TRUE(QFile::link(c.destino, dir.filePath(c.nombre)));
        if (!c.viejo.isEmpty())
            escribe(dir.filePath(c.viejo), "viejo");
        const QByteArray cuerpo = paqueteQueSeCopia(p, 2000);
        sitio_.sirveCuerpo(p.rutapaquete, cuerpo);

        Form1 v;
        actualiza(v);

        // Nothing outside the folder changed, nothing was made there.
        EXPECT_EQ(lee(ajeno), QByteArray("de otro"));
        EXPECT_FALSE(QFileInfo::exists(noExiste));
        EXPECT_FALSE(QFileInfo(noExiste).isSymLink());
        // The new program is a file of the folder, the only entry left.
        EXPECT_EQ(lee(dir.filePath(p.archivo)), cuerpo);
        EXPECT_FALSE(QFileInfo(dir.filePath(p.archivo)).isSymLink());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{p.archivo});
        EXPECT_EQ(rec_.prompts(), QStringList{Exito});
    }
}

TEST_F(ActualizacionTest, NothingAtTheOldLockFilesNameBlocksARunNorIsWrittenThroughOrRemoved)
{
    QTemporaryDir fuera;
    const QString ajeno = fuera.filePath(QStringLiteral("ajeno"));
    const QString noExiste = fuera.filePath(QStringLiteral("creado"));
    const Programa& p = programa(2);
    for (const Plantacion& c : plantaciones(ajeno, noExiste)) {
        SCOPED_TRACE(c.porque);
        QTemporaryDir dir;
        qputenv("DUROZ_HOME", dir.path().toUtf8());
        rec_.clear();
        escribe(ajeno, "de otro");
        const Plantado plantado(dir.path(), c.planta, c.destino, UsuarioA);
        ASSERT_FALSE(HasFailure());
        const QByteArray cuerpo = paqueteQueSeCopia(p);
        escribe(dir.filePath(p.archivo), "viejo B");
        sitio_.sirveCuerpo(p.rutapaquete, cuerpo);

        Form1 v;
        actualiza(v);

        EXPECT_EQ(lee(ajeno), QByteArray("de otro"));
        EXPECT_FALSE(QFileInfo::exists(noExiste));
        esperaReposo(v);
        EXPECT_EQ(rec_.prompts(), QStringList{Exito});
        EXPECT_EQ(lee(dir.filePath(p.archivo)), cuerpo);
        // What was planted stays as it was, and nothing else is left.
        plantado.sigueIgual();
        EXPECT_EQ(entradas(dir.path()), (QStringList{ArchivoCerrojoAnterior, p.archivo}));
    }
}

TEST_F(ActualizacionTest, AFolderAtANameTheInstallationNeedsIsNamedAndNothingChanges)
{
    const Programa& p = programa(0);
    struct Caso {
        QString carpeta; // standing at a name the installation writes
        QString viejo;   // the old program's name
    };
    const Caso casos[] = {
        {p.archivo, QStringLiteral("QUORVELIN TAQUILLA.EXE")},
        {updater::Instalacion::nombreRespaldo(p.archivo), p.archivo},
        {p.desempacado, p.archivo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.carpeta.toStdString());
        QTemporaryDir dir;
        qputenv("DUROZ_HOME", dir.path().toUtf8());
        rec_.clear();
        ASSERT_TRUE(QDir(dir.path()).mkdir(c.carpeta));
        escribe(dir.filePath(c.carpeta + QStringLiteral("/dentro")), "de la carpeta");
        escribe(dir.filePath(c.viejo), "viejo T");
        sitio_.sirveCuerpo(p.rutapaquete, paqueteQueSeCopia(p));

        Form1 v;
        actualiza(v);

        ASSERT_EQ(rec_.boxes().size(), 1);
        EXPECT_EQ(rec_.prompts()[0], QStringLiteral("No se pudo instalar la actualización de Quorvelin "
                                                    "Taquilla.exe: %1 es una carpeta, no un archivo: quítela "
                                                    "o cámbiele el nombre.\r\nEl programa anterior sigue en "
                                                    "su lugar.")
                                         .arg(c.carpeta));
        EXPECT_EQ(lee(dir.filePath(c.viejo)), QByteArray("viejo T"));
        EXPECT_EQ(QDir(dir.filePath(c.carpeta)).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("dentro")});
        // The package it downloaded went; the folder, inside, stays.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{c.viejo});
        esperaReposo(v);
    }
}

TEST_F(ActualizacionTest, OfTwoSpellingsOfAProgramOneIsUpdatedAndTheUserIsToldWhich)
{
    const Programa& p = programa(0);
    struct Caso {
        QStringList presentes;
        QString actualizado; // replaced by the new program, under the table's name
        QString sinCambio;   // left as it was
        const char* dice;
    };
    const Caso casos[] = {
        {{QStringLiteral("QUORVELIN TAQUILLA.EXE"), p.archivo},
         p.archivo,
         QStringLiteral("QUORVELIN TAQUILLA.EXE"),
         "Se actualizó Quorvelin Taquilla.exe; sin cambios: QUORVELIN TAQUILLA.EXE."},
        {{QStringLiteral("QUORVELIN TAQUILLA.EXE"), QStringLiteral("quorvelin taquilla.exe")},
         QStringLiteral("QUORVELIN TAQUILLA.EXE"),
         QStringLiteral("quorvelin taquilla.exe"),
         "Se actualizó QUORVELIN TAQUILLA.EXE (ahora Quorvelin Taquilla.exe); sin cambios: quorvelin "
         "taquilla.exe."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.actualizado.toStdString());
        QTemporaryDir dir;
        qputenv("DUROZ_HOME", dir.path().toUtf8());
        rec_.clear();
        for (const QString& nombre : c.presentes)
            escribe(dir.filePath(nombre), nombre.toUtf8());
        const QByteArray cuerpo = paqueteQueSeCopia(p);
        sitio_.sirveCuerpo(p.rutapaquete, cuerpo);

        Form1 v;
        actualiza(v);

        EXPECT_EQ(lee(dir.filePath(p.archivo)), cuerpo);
        EXPECT_EQ(lee(dir.filePath(c.sinCambio)), c.sinCambio.toUtf8());
        QStringList esperados{p.archivo, c.sinCambio};
        esperados.sort();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), esperados);
        ASSERT_EQ(rec_.boxes().size(), 2);
        EXPECT_EQ(
            rec_.prompts()[0],
            QStringLiteral("Hay más de un archivo de Quorvelin Taquilla.exe en la carpeta, con nombres que "
                           "solo difieren en mayúsculas y minúsculas. ") +
                QString::fromUtf8(c.dice));
        EXPECT_EQ(rec_.boxes()[0].style, platform::msg::Information);
        EXPECT_EQ(rec_.prompts()[1], Exito);
    }
}

TEST_F(ActualizacionTest, AnUpdateInCourseInTheFolderIsLeftAlone)
{
    const Programa& p = programa(1);
    // The folder held as an updater in course holds it.
    updater::CerrojoCarpeta enCurso;
    QString error;
    ASSERT_EQ(enCurso.toma(carpeta_.path(), error), updater::CerrojoCarpeta::Estado::Tomado)
        << error.toStdString();
    instalado(1, paqueteQueSeCopia(p), "viejo C");
    // The other run's backup and partial download are its own business.
    escribe(ruta(updater::Instalacion::nombreRespaldo(programa(2).archivo)), "apartado");
    const QString suDescarga = ruta(QStringLiteral(".upqb.exe.0123abcd.descarga"));
    escribe(suDescarga, "a medias");

    Form1 v;
    {
        // Should the run wait for the folder, it gets it once it waits, and
        // fails here instead of waiting for ever.
        const SiEsperaLaCarpeta siEspera(carpeta_.path(),
                                         [&enCurso] { ::flock(enCurso.descriptor(), LOCK_UN); });
        v.actualizar();
    }

    // The holder is named: this process.
    ASSERT_EQ(rec_.prompts(),
              QStringList{sitiopaquetes::enCurso(carpeta_.path(), QCoreApplication::applicationPid(),
                                                 QStringLiteral("actualizacion_t"))});
    EXPECT_EQ(sitio_.pedidos(), QStringList());
    EXPECT_EQ(archivos(),
              (QStringList{p.archivo, updater::Instalacion::nombreRespaldo(programa(2).archivo)}));
    EXPECT_EQ(lee(suDescarga), QByteArray("a medias"));
    esperaReposo(v);

    // Once it is over, the next run puts the backup back and updates it too.
    enCurso.suelta();
    QFile::remove(suDescarga);
    rec_.clear();
    const QByteArray duroz = paqueteQueSeCopia(programa(2));
    sitio_.sirveCuerpo(programa(2).rutapaquete, duroz);
    actualiza(v);
    EXPECT_EQ(rec_.prompts(), QStringList{Exito});
    EXPECT_EQ(lee(ruta(programa(2).archivo)), duroz);
    EXPECT_EQ(archivos(), (QStringList{p.archivo, programa(2).archivo}));
}

TEST_F(ActualizacionTest, ARunStartedWhileAnotherDownloadsIsRefusedAndTheOtherEndsWell)
{
    const Programa& p = programa(0);
    escribe(ruta(p.archivo), "viejo T");
    const QByteArray nuevo = paqueteQueSeCopia(p, 256 * 1024);
    // More than a minute's worth of the lowest rate at once: the download
    // in course is not too slow for a minute, far longer than the other run
    // takes.
    sitio_.sirveRetenido(p.rutapaquete, Sitio::respuesta("200 OK", nuevo), 160 * 1024);

    QProcess primero;
    primero.start(QStringLiteral(ACTUALIZA_UNA_VEZ));
    ASSERT_TRUE(primero.waitForStarted()) << primero.errorString().toStdString();
    const QString enCurso = esperaParcial(carpeta_.path(), p.paquete, primero);
    ASSERT_FALSE(enCurso.isEmpty()) << "the download never began";
    const std::optional<updater::Identidad> suyo = updater::identidad(enCurso);

    Form1 v;
    {
        // Should the run wait for the folder, the first run is ended once it
        // waits, and this one fails here instead of waiting for ever.
        const pid_t suPid = pid_t(primero.processId());
        const SiEsperaLaCarpeta siEspera(carpeta_.path(), [suPid] { ::kill(suPid, SIGKILL); });
        v.actualizar();
    }

    ASSERT_EQ(rec_.prompts(), QStringList{sitiopaquetes::enCurso(carpeta_.path(), primero.processId())});
    esperaReposo(v);
    // Its partial file is where it was, the same file.
    EXPECT_EQ(updater::identidad(enCurso), suyo);
    sitio_.suelta(p.rutapaquete);
    ASSERT_TRUE(ventanasprueba::espera([&] { return primero.state() == QProcess::NotRunning; }))
        << "the first run did not end";
    EXPECT_EQ(primero.exitCode(), 0);
    EXPECT_EQ(mensajes(primero), QStringList{Exito});
    EXPECT_EQ(entradas(carpeta_.path()), QStringList{p.archivo});
    EXPECT_EQ(lee(ruta(p.archivo)), nuevo);
    EXPECT_EQ(sitio_.pedidos(), QStringList{p.rutapaquete});
}

// A process that has not ended (a zombie has).
bool vivo(const QByteArray& pid)
{
    QFile estado(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid.trimmed())));
    if (pid.trimmed().isEmpty() || !estado.open(QIODevice::ReadOnly))
        return false;
    const QByteArray linea = estado.readAll();
    return linea.mid(linea.lastIndexOf(')') + 2, 1) != "Z";
}

TEST_F(ActualizacionTest, AnUpdaterKilledWhileAPackageUnpacksLeavesTheOldProgramInPlace)
{
    const Programa& p = programa(0);
    const QString respaldo = updater::Instalacion::nombreRespaldo(p.archivo);
    QTemporaryDir marcas;
    const QString listo = marcas.filePath(QStringLiteral("listo"));
    const QByteArray m = QFile::encodeName(marcas.path());
    // It notes its processes, leaves half a program and waits for ever.
    const QByteArray colgado = paquete("echo $$ > '" + m + "/interprete'; sleep 300 & echo $! > '" + m +
                                       "/fondo'; echo a medias > '" + p.desempacado.toLatin1() + "'; : > '" +
                                       m + "/listo'; wait");
    enum class Siguiente { Instala, Error500, NadieAtiende };
    struct Caso {
        const char* porque;
        Siguiente siguiente;
        const char* dice; // why the next run could not download
    };
    const Caso casos[] = {
        {"the next run installs", Siguiente::Instala, nullptr},
        {"the site answers 500", Siguiente::Error500, "el sitio respondió 500 (error interno del sitio)"},
        {"nobody listens", Siguiente::NadieAtiende, "nadie atiende en 127.0.0.1:"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        const bool sitioAtiende = c.siguiente == Siguiente::Instala;
        QTemporaryDir dir;
        Sitio sitio;
        apunta(dir, sitio);
        QFile::remove(listo);
        escribe(dir.filePath(p.archivo), "viejo T");
        sitio.sirveCuerpo(p.rutapaquete, colgado);

        QProcess updater;
        updater.start(QStringLiteral(ACTUALIZA_UNA_VEZ));
        ASSERT_TRUE(updater.waitForStarted()) << updater.errorString().toStdString();
        ASSERT_TRUE(ventanasprueba::espera([&] { return QFile::exists(listo); })) << "the package never ran";
        const QByteArray interprete = lee(marcas.filePath(QStringLiteral("interprete")));
        const QByteArray fondo = lee(marcas.filePath(QStringLiteral("fondo")));
        updater.kill(); // SIGKILL
        ASSERT_TRUE(updater.waitForFinished(-1));

        // The old program is where it was; its copy beside it.
        EXPECT_EQ(lee(dir.filePath(p.archivo)), QByteArray("viejo T"));
        EXPECT_EQ(lee(dir.filePath(respaldo)), QByteArray("viejo T"));
        // The package's processes ended with the updater.
        EXPECT_TRUE(ventanasprueba::espera([&] { return !vivo(interprete) && !vivo(fondo); }))
            << "package processes " << interprete.trimmed().toStdString() << " and "
            << fondo.trimmed().toStdString() << " outlived the updater";

        rec_.clear();
        const QByteArray nuevo = paqueteQueSeCopia(p);
        switch (c.siguiente) {
        case Siguiente::Instala: sitio.sirveCuerpo(p.rutapaquete, nuevo); break;
        case Siguiente::Error500:
            sitio.sirve(p.rutapaquete, Sitio::respuesta("500 Internal Server Error", "error"));
            break;
        case Siguiente::NadieAtiende:
            qputenv("DUROZ_SERVIDOR_ACTUALIZACION", direccionSinSitio().toLatin1());
            break;
        }
        Form1 v;
        actualiza(v);

        EXPECT_EQ(lee(dir.filePath(p.archivo)), sitioAtiende ? nuevo : QByteArray("viejo T"));
        EXPECT_FALSE(QFile::exists(dir.filePath(respaldo)));
        ASSERT_EQ(rec_.boxes().size(), 1);
        if (sitioAtiende) {
            EXPECT_EQ(rec_.prompts()[0], Exito);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{p.archivo});
        } else {
            // The program never left its place: nothing was put back.
            EXPECT_TRUE(
                rec_.prompts()[0].startsWith(QStringLiteral("No se pudo descargar la actualización: ")))
                << rec_.prompts()[0].toStdString();
            EXPECT_TRUE(rec_.prompts()[0].contains(QString::fromUtf8(c.dice)))
                << rec_.prompts()[0].toStdString();
            EXPECT_TRUE(rec_.prompts()[0].endsWith(QStringLiteral(".\r\nNingún programa ha cambiado.")))
                << rec_.prompts()[0].toStdString();
            // The killed run's package is not this run's to remove.
            EXPECT_EQ(lee(dir.filePath(p.paquete)), colgado);
        }
    }
}

TEST_F(ActualizacionTest, ProgramsPutBackAtTheStartAreNamedWhenTheRunFails)
{
    // Two programs an interrupted run set aside, then a refused download.
    for (int fila : {0, 2})
        escribe(ruta(updater::Instalacion::nombreRespaldo(programa(fila).archivo)), "apartado");
    sitio_.sirve(programa(0).rutapaquete, Sitio::respuesta("404 Not Found", "no existe"));

    Form1 v;
    actualiza(v);

    EXPECT_EQ(archivos(), (QStringList{programa(2).archivo, programa(0).archivo}));
    ASSERT_EQ(rec_.boxes().size(), 1);
    EXPECT_TRUE(rec_.prompts()[0].endsWith(QStringLiteral(
        "Se restauraron los programas anteriores Quorvelin Taquilla.exe y Quorvelin Duroz.exe, "
        "que una actualización interrumpida había dejado apartados. Ningún otro programa ha "
        "cambiado.")))
        << rec_.prompts()[0].toStdString();
}

TEST_F(ActualizacionTest, AFailedUnpackingPutsTheOldProgramBackAndSaysSo)
{
    const Programa& p = programa(1);
    struct Caso {
        const char* porque;
        QByteArray cuerpo;
        const char* dice;
    };
    const Caso casos[] = {
        {"leaves nothing", paquete("true"), "no dejó el archivo QC.exe"},
        {"fails after leaving the file", paquete("echo a medias > QC.exe; exit 3"),
         "terminó con el código 3"},
        {"never ends", paquete("sleep 30 & sleep 30"), "no terminó"},
        {"puts its file in the program's place",
         paquete("echo intruso > 'Quorvelin Consulta.exe'; cp \"$0\" QC.exe"),
         "no se pudo dar al archivo QC.exe el nombre del programa"},
        // The exit codes that have a meaning are told with it.
        {"is no program this machine can run",
         "\x7f"
         "ELF\x02\x01\x01 no es un programa",
         "el paquete upqc.exe terminó con el código 126 (no se pudo ejecutar)"},
        {"asks for an interpreter that is not there", "#!/no/existe\ncp \"$0\" QC.exe\n",
         "el paquete upqc.exe terminó con el código 127 (no se encontró el programa)"},
        {"is killed", paquete("kill -9 $$"), "lo terminó la señal 9"},
        {"leaves a dangling link", paquete("ln -s /no/existe QC.exe"),
         "el paquete upqc.exe dejó en lugar del archivo QC.exe un enlace a /no/existe, que no lleva a ningún "
         "archivo"},
        // What another user owns is not the package's doing (the tests run
        // as root, who may give a link away).
        {"leaves a link that another user owns", paquete("ln -s /no/existe QC.exe && chown -h 4242 QC.exe"),
         "en lugar del archivo QC.exe hay un enlace a /no/existe, que no lleva a ningún archivo, del usuario "
         "número 4242, no del que corrió el paquete upqc.exe"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        rec_.clear();
        instalado(1, c.cuerpo, "viejo C");
        // An unpacked file left by an interrupted run is never installed.
        escribe(ruta(p.desempacado), "de una vez anterior");

        Form1 v;
        // Only the package that never ends meets the wait's end: the others
        // end on their own, however slow the machine, under the usual wait.
        if (QByteArray(c.dice) == "no terminó")
            v.setEsperaDesempaque(1500);
        actualiza(v);

        // The package this run downloaded went with the rest, and whatever
        // the package left at the unpacked file's name.
        EXPECT_EQ(archivos(), QStringList{p.archivo});
        EXPECT_EQ(entradas(carpeta_.path()), QStringList{p.archivo});
        EXPECT_EQ(lee(ruta(p.archivo)), QByteArray("viejo C"));
        ASSERT_EQ(rec_.boxes().size(), 1);
        EXPECT_TRUE(rec_.prompts()[0].startsWith(
            QStringLiteral("No se pudo instalar la actualización de Quorvelin Consulta.exe: ")))
            << rec_.prompts()[0].toStdString();
        EXPECT_TRUE(rec_.prompts()[0].contains(QString::fromUtf8(c.dice))) << rec_.prompts()[0].toStdString();
        EXPECT_TRUE(rec_.prompts()[0].endsWith(QStringLiteral("El programa anterior sigue en su lugar.")));
        esperaReposo(v);
    }
}

TEST_F(ActualizacionTest, AFolderThePackageLeavesAtTheUnpackedNameIsNamedAndGoesWithTheRun)
{
    const Programa& p = programa(0);
    QTemporaryDir fuera;
    const QString ajeno = fuera.filePath(QStringLiteral("ajeno"));
    escribe(ajeno, "de otro");
    const QString ajena = fuera.filePath(QStringLiteral("ajena"));
    ASSERT_NO_FATAL_FAILURE(llenaAjena(ajena));
    // A folder, spelled as the table spells the file or not, holding a
    // folder, a file, a link to a file outside and links to a folder
    // outside that holds files (one among the package's own folders).
    for (const QString& nombre : {p.desempacado, p.desempacado.toLower()}) {
        SCOPED_TRACE(nombre.toStdString());
        rec_.clear();
        const QByteArray n = nombre.toLatin1();
        const QByteArray a = QFile::encodeName(ajena);
        instalado(0,
                  paquete("mkdir -p '" + n + "/dentro' && echo x > '" + n + "/dentro/archivo' && ln -s '" +
                          QFile::encodeName(ajeno) + "' '" + n + "/enlace' && ln -s '" + a + "' '" + n +
                          "/a una carpeta' && ln -s '" + a + "/' '" + n + "/dentro/a una carpeta'"),
                  "viejo T");

        Form1 v;
        actualiza(v);

        EXPECT_EQ(
            rec_.prompts(),
            QStringList{QStringLiteral("No se pudo instalar la actualización de Quorvelin Taquilla.exe: el "
                                       "paquete upqt.exe dejó en lugar del archivo %1 una carpeta.\r\n"
                                       "El programa anterior sigue en su lugar.")
                            .arg(nombre)});
        EXPECT_EQ(entradas(carpeta_.path()), QStringList{p.archivo});
        EXPECT_EQ(lee(ruta(p.archivo)), QByteArray("viejo T"));
        EXPECT_EQ(lee(ajeno), QByteArray("de otro"));
        EXPECT_EQ(entradas(ajena), (QStringList{QStringLiteral("honda"), QStringLiteral("suyo")}));
        EXPECT_EQ(lee(ajena + QStringLiteral("/suyo")), QByteArray("de otro"));
        EXPECT_EQ(lee(ajena + QStringLiteral("/honda/suyo")), QByteArray("de otro"));

        // Nothing of it stands in the way of the next run.
        laSiguienteInstala(v, p);
    }
}

TEST_F(ActualizacionTest, WhenTheOldProgramCannotBePutBackTheMessageNamesOnlyWhatIsThere)
{
    const Programa& p = programa(1);
    const QByteArray respaldo = updater::Instalacion::nombreRespaldo(p.archivo).toLatin1();
    const QByteArray archivo = p.archivo.toLatin1();
    struct Caso {
        const char* porque;
        QByteArray orden; // the package's, which then fails
        const char* dice; // of the old program
        QStringList quedan;
    };
    const Caso casos[] = {
        {"it puts a folder in the program's place", "rm '" + archivo + "' && mkdir '" + archivo + "'; exit 3",
         "El programa anterior quedó guardado como %1.",
         QStringList{p.archivo, QString::fromLatin1(respaldo)}},
        {"it removes the copy and writes over the program",
         "rm -f '" + respaldo + "'; echo intruso > '" + archivo + "'; exit 3",
         "No quedó en la carpeta el programa anterior ni una copia de él.", QStringList{p.archivo}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        QTemporaryDir dir;
        qputenv("DUROZ_HOME", dir.path().toUtf8());
        rec_.clear();
        escribe(dir.filePath(p.archivo), "viejo C");
        sitio_.sirveCuerpo(p.rutapaquete, paquete(c.orden));

        Form1 v;
        actualiza(v);

        EXPECT_EQ(
            rec_.prompts(),
            QStringList{QStringLiteral("No se pudo instalar la actualización de Quorvelin Consulta.exe: el "
                                       "paquete upqc.exe terminó con el código 3.\r\n") +
                        QString::fromUtf8(c.dice).replace(QStringLiteral("%1"),
                                                          dir.filePath(QString::fromLatin1(respaldo)))});
        EXPECT_EQ(entradas(dir.path()), c.quedan);
        if (c.quedan.contains(QString::fromLatin1(respaldo))) {
            EXPECT_EQ(lee(dir.filePath(QString::fromLatin1(respaldo))), QByteArray("viejo C"));
        }
    }
}

} // namespace
