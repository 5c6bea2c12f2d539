// The updater's window pressed "Actualizar" once in the program folder that
// DUROZ_HOME names, run until the run is over, its messages recorded rather
// than shown and written to standard output, each followed by a NUL byte: a
// separate process the updater's tests can kill in the middle of a download
// or of an installation, or give a full disk of its own.
//
// "actualiza_una_vez salir <marca>" presses the window's "Salir" once the
// file <marca> exists, and the program then ends as it really does, at once;
// "actualiza_una_vez cierra <marca>" closes the window instead.
#include "messagerecorder.h"
#include "updater/form1.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testsupport::MessageRecorder mensajes;
    const QString accion = app.arguments().value(1);
    const QString marca = app.arguments().value(2);
    if (accion == QLatin1String("salir"))
        platform::setEndProgramHandler(nullptr); // the real end of the program
    // A window lives on the heap: closing it deletes it.
    QPointer<updater::Form1> ventana = new updater::Form1;
    try {
        ventana->actualizar();
    } catch (const platform::ProgramEnded&) {
        return 2;
    }
    while (ventana && ventana->descargando()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (marca.isEmpty() || !QFile::exists(marca))
            continue;
        if (accion == QLatin1String("salir"))
            ventana->XPButton1->click();
        else if (accion == QLatin1String("cierra"))
            ventana->close();
    }
    for (const QString& mensaje : mensajes.prompts()) {
        const QByteArray texto = mensaje.toUtf8();
        std::fwrite(texto.constData(), 1, size_t(texto.size() + 1), stdout); // with its NUL
    }
    return 0;
}
