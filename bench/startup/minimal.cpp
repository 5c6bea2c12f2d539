// The least a Qt Widgets program does to put a window on the screen: the
// application object, one main window (the main menu's size) shown and
// painted, and out. bench/startup-bench times it as a whole process exactly
// as it times the program's start, alternating the two, so that the
// program's figure can be read against what the same machine, at the same
// moment, charges any Qt Widgets program to start.
// Prints the moment the window was painted (Unix time in nanoseconds).

#include "startup/momento.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow ventana;
    ventana.resize(820, 520);
    ventana.show();

    int resultado = 1;
    QTimer::singleShot(0, [&] {
        if (!ventana.isVisible()) {
            std::fprintf(stderr, "the window was not shown\n");
            QApplication::exit(1);
            return;
        }
        ventana.repaint(); // on the screen, not merely asked for
        std::printf("painted_ns=%lld\n", startup::ahoraNs());
        resultado = 0;
        QApplication::exit(0);
    });
    QApplication::exec();
    return resultado;
}
