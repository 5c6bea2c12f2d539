// The updater's window without a database: which programs it finds, what it
// downloads and installs, what the folder holds afterwards, and what a
// failed or refused download (incomplete, too long, too large, an https
// site not trusted), a failed unpacking, a program in use, links planted in
// the folder, anything planted at the name earlier versions locked, an
// update in course in the folder, a folder at a name the
// installation needs and an updater killed in the middle leave behind, and
// that every failure is told in Spanish.

#include "capturas.h"
#include "messagerecorder.h"
#include "sitiopaquetes.h"
#include "../platform/ui/boxlines.h"
#include "platform/ui/messagebox.h"
#include "updater/cerrojo.h"
#include "updater/instalacion.h"
#include "updater/montajes.h"

#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QProgressBar>
#include <QPushButton>

#include <QSslError>

#include <csignal>
#include <cstring>
#include <sys/stat.h>

using namespace sitiopaquetes;
using testsupport::MessageRecorder;
using updater::Form1;
using updater::Programa;

namespace {

const QString Atencion = QStringLiteral("Atención!");

// The first English text of the system or of Qt's network found in
// `mensaje` (the C library's error texts, the certificate errors); empty
// when there is none.
QString textoEnIngles(const QString& mensaje)
{
    QStringList ingles;
    for (int numero = 1; numero < 134; ++numero)
        ingles << QString::fromLocal8Bit(std::strerror(numero));
    for (int error = 1; error <= int(QSslError::OcspStatusUnknown); ++error)
        ingles << QSslError(QSslError::SslError(error)).errorString();
    for (const QString& texto : std::as_const(ingles))
        if (!texto.startsWith(QStringLiteral("Unknown error")) && mensaje.contains(texto))
            return texto;
    return {};
}

class ActualizacionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(carpeta_.isValid());
        apunta(carpeta_, sitio_);
    }

    void TearDown() override
    {
        qunsetenv("DUROZ_HOME");
        qunsetenv("DUROZ_SERVIDOR_ACTUALIZACION");
        qunsetenv("DUROZ_CA_ACTUALIZACION");
    }

    QString ruta(const QString& nombre) const { return carpeta_.filePath(nombre); }
    // A later run of the window installs a fresh package of the program.
    void laSiguienteInstala(updater::Form1& v, const updater::Programa& p)
    {
        rec_.clear();
        const QByteArray nuevo = paqueteQueSeCopia(p);
        sitio_.sirveCuerpo(p.rutapaquete, nuevo);
        actualiza(v);
        EXPECT_EQ(rec_.prompts(), QStringList{Exito});
        EXPECT_EQ(lee(ruta(p.archivo)), nuevo);
    }
    QStringList archivos() const { return QDir(carpeta_.path()).entryList(QDir::Files, QDir::Name); }

    // The program's old file, and its package on the site.
    void instalado(int fila, const QByteArray& paquete, const QByteArray& viejo = "viejo")
    {
        escribe(ruta(programa(fila).archivo), viejo);
        sitio_.sirveCuerpo(programa(fila).rutapaquete, paquete);
    }

    // Starts a run of `v` on the program folder at the path `carpeta`, the
    // package `nuevo` of the first program held back by `sitio` in the middle
    // of its download; returns once the download is under way in `dondeEsta`,
    // the folder the path leads to.
    void comienzaRetenida(Form1& v, Sitio& sitio, const QString& carpeta, const QString& dondeEsta,
                          const QByteArray& nuevo)
    {
        const Programa& p = programa(0);
        sitio.sirveRetenido(p.rutapaquete, Sitio::respuesta("200 OK", nuevo), 160 * 1024);
        qputenv("DUROZ_HOME", carpeta.toUtf8());
        qputenv("DUROZ_SERVIDOR_ACTUALIZACION", sitio.direccion().toLatin1());
        rec_.clear();
        v.actualizar();
        ASSERT_TRUE(ventanasprueba::espera([&] { return !parcial(dondeEsta, p.paquete, 1000).isEmpty(); }))
            << "the download never began: " << rec_.prompts().join(u'|').toStdString();
    }

    // What the window shows when it is ready for another run.
    static void esperaReposo(const Form1& v)
    {
        EXPECT_TRUE(v.Command1->isEnabled());
        EXPECT_EQ(v.Label1->text(), QString());
        EXPECT_EQ(v.ProgressBar1->value(), 0);
    }

    QTemporaryDir carpeta_;
    Sitio sitio_;
    MessageRecorder rec_;
};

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

TEST_F(ActualizacionTest, AProgramInUseIsReplacedOnceTheUserHasClosedIt)
{
    const Programa& p = programa(0);
    const QString enUso = ruta(p.archivo);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), enUso));
    QFile(enUso).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess corriendo;
    corriendo.start(enUso, {QStringLiteral("300")});
    ASSERT_TRUE(corriendo.waitForStarted());
    const QByteArray cuerpo = paqueteQueSeCopia(p);
    sitio_.sirveCuerpo(p.rutapaquete, cuerpo);
    const QString Cierre = QStringLiteral("Por favor cierre la aplicación para poder actualizarla");
    int avisos = 0;
    rec_.onShow([&](const testsupport::RecordedBox& caja) {
        if (caja.prompt != Cierre || ++avisos < 2)
            return;
        // The user closes the program at the second request, then answers.
        corriendo.kill();
        corriendo.waitForFinished(-1);
    });

    Form1 v;
    actualiza(v);

    EXPECT_EQ(rec_.prompts(), (QStringList{Cierre, Cierre, Exito}));
    EXPECT_EQ(rec_.boxes()[0].style, platform::msg::Critical);
    EXPECT_EQ(rec_.boxes()[0].title, Atencion);
    EXPECT_EQ(lee(enUso), cuerpo);
    EXPECT_EQ(archivos(), QStringList{p.archivo});
}

// Notes the status line's text each time it is painted, and whether the
// package had run by then.
class PinturasDeEstado : public QObject {
public:
    PinturasDeEstado(QLabel* estado, QString marca) : estado_(estado), marca_(std::move(marca))
    {
        estado_->installEventFilter(this);
    }
    QStringList antesDelPaquete; // the texts painted before it ran

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto == estado_ && evento->type() == QEvent::Paint && !QFile::exists(marca_))
            antesDelPaquete << estado_->text();
        return false;
    }

private:
    QLabel* estado_;
    QString marca_;
};

TEST_F(ActualizacionTest, TheStatusLineShowsActualizandoBeforeThePackageRuns)
{
    const Programa& p = programa(1);
    QTemporaryDir marcas;
    const QString corrio = marcas.filePath(QStringLiteral("corrio"));
    instalado(
        1, paquete(": > '" + QFile::encodeName(corrio) + "'; cp \"$0\" '" + p.desempacado.toLatin1() + "'"));

    Form1 v;
    v.showModeless();
    ASSERT_TRUE(ventanasprueba::espera([&] { return v.isVisible(); }));
    PinturasDeEstado pinturas(v.Label1, corrio);
    actualiza(v);

    EXPECT_EQ(rec_.prompts(), QStringList{Exito});
    ASSERT_TRUE(QFile::exists(corrio));
    // The window blocks while the package runs: the last text painted
    // before it is what the user sees meanwhile.
    ASSERT_FALSE(pinturas.antesDelPaquete.isEmpty());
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
    EXPECT_EQ(v.Label1->text(), QString());
    EXPECT_FALSE(v.Image1->pixmap().isNull());
    const QString captura = testsupport::saveScreenshot(&v, QStringLiteral("pelvanto-Form1"));
    EXPECT_FALSE(captura.isEmpty());

    // The longest status and the heading fit their labels.
    v.Label1->setText(QStringLiteral("Actualizando...."));
    v.ProgressBar1->setVisible(true);
    v.ProgressBar1->setValue(40);
    for (const QLabel* l : {v.Label6, v.Label1})
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width())
            << l->text().toStdString();
    // Showing the bar does not move the buttons.
    const QPoint boton = v.Command1->pos();
    QCoreApplication::processEvents();
    EXPECT_EQ(v.Command1->pos(), boton);
    testsupport::saveScreenshot(&v, QStringLiteral("pelvanto-Form1-actualizando"));
}

TEST_F(ActualizacionTest, SalirEndsTheProgram)
{
    Form1 v;
    EXPECT_THROW(v.salir(), platform::ProgramEnded);
    EXPECT_EQ(rec_.programEnds(), 1);
}

TEST_F(ActualizacionTest, WhenAnInstallationFailsTheMessageSaysWhatBecameOfEveryProgram)
{
    struct Caso {
        int falla; // the row whose package leaves nothing
        QStringList dice;
    };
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
        QTemporaryDir dir;
        Sitio sitio;
        apunta(dir, sitio);
        rec_.clear();
        QHash<int, QByteArray> nuevos;
        QStringList programas;
        for (int fila = 0; fila < 3; ++fila) {
            const Programa& p = programa(fila);
            nuevos[fila] = fila == c.falla ? paquete("true") : paqueteQueSeCopia(p);
            escribe(dir.filePath(p.archivo), "viejo " + p.archivo.toUtf8());
            sitio.sirveCuerpo(p.rutapaquete, nuevos[fila]);
            programas << p.archivo;
        }

        Form1 v;
        actualiza(v);

        EXPECT_EQ(rec_.prompts(), QStringList{c.dice.join(QStringLiteral("\r\n"))});
        for (int fila = 0; fila < 3; ++fila) {
            const Programa& p = programa(fila);
            EXPECT_EQ(lee(dir.filePath(p.archivo)),
                      fila < c.falla ? nuevos[fila] : "viejo " + p.archivo.toUtf8())
                << fila;
        }
        programas.sort();
        EXPECT_EQ(entradas(dir.path()), programas);
        esperaReposo(v);
    }
}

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
        EXPECT_EQ(rec_.boxes().value(0).style, platform::msg::Critical);
        EXPECT_EQ(sitio_.pedidos(), QStringList());
        EXPECT_FALSE(QFileInfo::exists(noExiste));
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

        QProcess updater;
        updater.start(QStringLiteral(ACTUALIZA_UNA_VEZ));
        ASSERT_TRUE(updater.waitForStarted()) << updater.errorString().toStdString();
        const QString enCurso = esperaParcial(dir.path(), p.paquete, updater);
        ASSERT_FALSE(enCurso.isEmpty()) << "the download never began";
        updater.kill(); // SIGKILL, as a power cut
        ASSERT_TRUE(updater.waitForFinished(-1));
        ASSERT_TRUE(QFileInfo::exists(enCurso)) << "the kill left no partial file to remove";

        rec_.clear();
        const QByteArray nuevo = paqueteQueSeCopia(p);
        if (c.instala)
            sitio.sirveCuerpo(p.rutapaquete, nuevo);
        else
            sitio.sirve(p.rutapaquete, Sitio::respuesta("404 Not Found", "no existe"));
        Form1 v;
        actualiza(v);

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
    ASSERT_TRUE(QFile::link(ajeno, ruta(quitados[1])));
    ASSERT_TRUE(QFile::link(fuera.filePath(QStringLiteral("no existe")), ruta(quitados[2])));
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
        sirveSinFin(sitio, c);
        const QString marca = marcas.filePath(QStringLiteral("ya"));

        QProcess updater;
        updater.start(QStringLiteral(ACTUALIZA_UNA_VEZ), {QString::fromLatin1(accion), marca});
        ASSERT_TRUE(updater.waitForStarted()) << updater.errorString().toStdString();
        ASSERT_FALSE(esperaParcial(dir.path(), c.paquete, updater).isEmpty())
            << "the second download never began";
        ASSERT_TRUE(QFileInfo::exists(dir.filePath(t.paquete))) << "the first package is not there";
        escribe(marca, "");
        ASSERT_TRUE(ventanasprueba::espera([&] { return updater.state() == QProcess::NotRunning; }))
            << "the updater did not end";

        EXPECT_EQ(updater.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(updater.exitCode(), 0);
        // Ended by the user, with no message of a failure.
        EXPECT_EQ(updater.readAllStandardOutput(), QByteArray());
        // Neither package, nor the partial file, nor the lock file.
        EXPECT_EQ(entradas(dir.path()), (QStringList{c.archivo, t.archivo}));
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
    const QByteArray cabecera = Sitio::cabecera(64 * 1024 * 1024);
    const QByteArray anuncio = cabecera + QByteArray(100 * 1024, 'a');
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
        QStringList saltos{p.rutapaquete};
        for (int i = 1; i <= c.saltos; ++i)
            saltos << QStringLiteral("/salto%1").arg(i);
        for (int i = 0; i < c.saltos; ++i) {
            const QByteArray salto = "HTTP/1.1 302 Found\r\nLocation: " + saltos[i + 1].toLatin1() +
                                     "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            sitio.sirveDespacio(saltos[i], salto, salto.size() - 1, 1, c.cadaMs);
        }
        if (c.saltos > 0)
            sitio.sirve(saltos.last(), c.respuesta);
        else
            sitio.sirveDespacio(p.rutapaquete, c.respuesta, c.inicio, c.tanda, c.cadaMs);

        Form1 v;
        v.setRitmoMinimo(Minimo, Ventana);
        actualiza(v);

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
    sitio_.sirveDespacio(p.rutapaquete, cabecera + QByteArray(100, 'a'), cabecera.size(), 1, 10000);

    Form1 v;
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

// The orders a message tells the user to type, as the message box the
// updater shows it in copies them.
QString ordenesDeLaCaja(const QString& dice)
{
    const auto caja = platform::ui::createMessageBox(dice, platform::msg::Information, Atencion);
    return boxlines::copiedOrders(*caja);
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
    sh.start(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral("exec 9<\"$1\"; flock 9 & f=$!; wait $f || exit 1; sleep 100000 >/dev/null 2>&1 & "
                        "s=$!; while [ \"$(cat /proc/$s/comm)\" != sleep ]; do :; done; echo $f $s"),
         QStringLiteral("sh"), carpeta_.path()});
    ASSERT_TRUE(sh.waitForFinished(-1));
    ASSERT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();
    const QStringList pids = QString::fromLatin1(sh.readAllStandardOutput()).simplified().split(u' ');
    ASSERT_EQ(pids.size(), 2);
    const pid_t trabajo = pid_t(pids[1].toLongLong());
    ASSERT_GT(trabajo, 0);
    const struct Fin {
        pid_t pid;
        ~Fin() { ::kill(pid, SIGKILL); }
    } fin{trabajo};

    Form1 v;
    v.actualizar();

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
    sh.start(QStringLiteral("sh"),
             {QStringLiteral("-c"),
              QStringLiteral(
                  "exec 9<\"$1\" && flock 9 && printf 'x\\n    touch y' > /proc/$$/comm && echo listo && "
                  "read fin"),
              QStringLiteral("sh"), carpeta_.path()});
    ASSERT_TRUE(sh.waitForStarted());
    const struct Fin {
        QProcess& sh;
        ~Fin()
        {
            sh.kill();
            sh.waitForFinished(-1);
        }
    } fin{sh};
    ASSERT_TRUE(
        ventanasprueba::espera([&] { return sh.canReadLine() || sh.state() == QProcess::NotRunning; }));
    ASSERT_EQ(sh.state(), QProcess::Running) << sh.readAllStandardError().toStdString();

    Form1 v;
    v.actualizar();

    ASSERT_EQ(rec_.prompts().size(), 1);
    const QString dice = rec_.prompts()[0];
    EXPECT_TRUE(dice.contains(QStringLiteral("la tiene el proceso %1, x\\n    touch y").arg(sh.processId())))
        << dice.toStdString();
    EXPECT_FALSE(ordenesDeLaCaja(dice).contains(QStringLiteral("touch"))) << dice.toStdString();
    EXPECT_EQ(lee(ruta(p.archivo)), QByteArray("viejo T"));
    esperaReposo(v);
}

TEST_F(ActualizacionTest, AChangeAtTheFoldersPathDuringTheDownloadIsToldForWhatItIs)
{
    const Programa& p = programa(0);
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
            ASSERT_TRUE(QFile::link(una, enlace));
            carpeta = enlace;
        }
        const QByteArray nuevo = paqueteQueSeCopia(p, 256 * 1024);
        Sitio sitio;
        Form1 v;
        comienzaRetenida(v, sitio, carpeta, una, nuevo);
        ASSERT_FALSE(HasFailure());
        if (cambio == Cambio::EnlaceReapuntado) {
            ASSERT_TRUE(QFile::remove(enlace));
            ASSERT_TRUE(QFile::link(otra, enlace));
        } else {
            ASSERT_TRUE(QDir(una).removeRecursively());
            ASSERT_TRUE(QDir().mkdir(una));
            escribe(una + QLatin1Char('/') + p.archivo, "viejo B");
        }
        sitio.suelta(p.rutapaquete);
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
    qputenv("PELVANTO_PUERTO", sinServidor.section(u':', 1).toLatin1());
    const QByteArray ini = "[Comunicaciones]\r\nBDONLine=duroz\r\nDIRIP_1=127.0.0.1\r\n"
                           "[Usuario Actual]\r\nUsuario=U7\r\nVendedor=00042\r\n";
    const QString noConecta = QStringLiteral(
        "No se puede Conectar con el Servidor de Datos Remotos... Finalizando");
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
        comienzaRetenida(v, sitio, carpeta, carpeta, nuevo);
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(QDir().rename(carpeta, movida));
        ASSERT_TRUE(QDir().mkdir(carpeta));
        if (c.enLaNueva)
            escribe(carpeta + QStringLiteral("/TAQUILLA.INI"), ini);
        sitio.suelta(p.rutapaquete);
        ASSERT_TRUE(ventanasprueba::espera([&] { return !v.descargando(); }));

        QStringList esperados{Exito + QStringLiteral("\r\nLa carpeta de los programas se movió de %1 a %2 "
                                                     "durante la actualización; lo hecho está en %2.")
                                          .arg(carpeta, movida)};
        if (c.enLaTomada)
            esperados << noConecta;
        EXPECT_EQ(rec_.prompts(), esperados);
        EXPECT_EQ(lee(movida + QLatin1Char('/') + p.archivo), nuevo);
    }
    qunsetenv("PELVANTO_PUERTO");
}

} // namespace
