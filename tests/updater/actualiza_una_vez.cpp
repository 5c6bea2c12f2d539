// The updater's window pressed "Actualizar" once in the program folder that
// DUROZ_HOME names, run until the run is over, its messages recorded rather
// than shown and written to standard output, each followed by a NUL byte: a
// separate process the updater's tests can kill in the middle of an
// installation, or give a full disk of its own.
#include "messagerecorder.h"
#include "updater/form1.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testsupport::MessageRecorder mensajes;
    updater::Form1 ventana;
    try {
        ventana.actualizar();
    } catch (const platform::ProgramEnded&) {
        return 2;
    }
    while (ventana.descargando())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (const QString& mensaje : mensajes.prompts()) {
        const QByteArray texto = mensaje.toUtf8();
        std::fwrite(texto.constData(), 1, size_t(texto.size() + 1), stdout); // with its NUL
    }
    return 0;
}
