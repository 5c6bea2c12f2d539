// Another copy of the program on the same program folder (DUROZ_HOME), in a
// process of its own, that keeps messages in doubt in ENDUDA.DAT as the
// instant-message window keeps them, and runs until told to end:
//
//   copiaenduda BASE MENSAJE CUANTAS DESDE
//
// BASE, the database's identity; MENSAJE, the text to every seller (with
// " N" after it, N from 1, when CUANTAS is more than one); DESDE, the
// transaction the work is no older than. Each doubt's work is one that
// never committed: a mark the server never kept, on a server process long
// gone. Waits for a line on its input before it starts, so that several
// copies start at once; writes "guardadas K" (K, the doubts the file was
// told to keep) and then waits for its input to end. Ends with 0.

#include "core/enduda.h"
#include "core/sesion.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5)
        return 2;
    const QString mensaje = QString::fromUtf8(argv[2]);
    const int cuantas = std::stoi(argv[3]);
    core::sesion().enduda.base = QString::fromUtf8(argv[1]);
    std::string linea;
    std::getline(std::cin, linea);
    int guardadas = 0;
    for (int i = 1; i <= cuantas; ++i) {
        platform::db::UnknownWork trabajo;
        trabajo.mark = qint64(QRandomGenerator::system()->bounded(quint64(1) << 62)) + 1;
        trabajo.key = qint64(QRandomGenerator::system()->generate64());
        trabajo.pid = 4190000;
        trabajo.started = "1700000000.5";
        trabajo.since = std::stoll(argv[4]);
        const QString texto = cuantas > 1 ? mensaje + QStringLiteral(" %1").arg(i) : mensaje;
        guardadas += core::guardaEnDuda(
            {QStringLiteral("@@@@@"), texto, trabajo, QDateTime::currentDateTime()});
    }
    std::printf("guardadas %d\n", guardadas);
    std::fflush(stdout);
    while (std::getline(std::cin, linea)) {
    }
    return 0;
}
