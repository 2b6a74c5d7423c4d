// The reference for the start-up figures: a bare Qt Widgets window of the
// main window's size, started and shown as the program shows its own.
#include "firstexposure.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1067, 469);
    window.setWindowTitle(QStringLiteral("Korvel Administrator - v1.0"));
    const FirstExposure exposure;
    window.show();
    return printPeakMemory(QApplication::exec());
}
