#pragma once
// What the updater window's tests share: the program folder of each case
// with the site that serves its packages, the window's run and its
// messages, and the readings of what the updater says.

#include "capturas.h"
#include "messagerecorder.h"
#include "sitiopaquetes.h"
#include "../platform/ui/boxlines.h"
#include "platform/ui/messagebox.h"
#include "updater/cerrojo.h"
#include "updater/instalacion.h"
#include "updater/montajes.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSslError>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>
#include <sys/stat.h>

namespace actualizacionprueba {

using namespace sitiopaquetes;
using testsupport::MessageRecorder;
using updater::Form1;
using updater::Programa;

inline const QString Atencion = QStringLiteral("Atención!");

// The first English text of the system or of Qt's network found in
// `mensaje` (the C library's error texts, the certificate errors); empty
// when there is none.
inline QString textoEnIngles(const QString& mensaje)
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

// The orders a message tells the user to type, as the message box the
// updater shows it in copies them.
inline QString ordenesDeLaCaja(const QString& dice)
{
    const auto caja = platform::ui::createMessageBox(dice, platform::msg::Information, Atencion);
    return boxlines::copiedOrders(*caja);
}

} // namespace actualizacionprueba
