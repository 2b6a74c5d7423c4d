// The floor korvel-admin's start-up is held to: the window's own form, as
// uic makes it from the layout description, with no handler bound, shown as
// the program shows its window, and one UDP socket open, as the program's
// search needs. Whatever korvel-admin costs above this is its own work.
// Reports as the bare window does (firstexposure.h).
#include "firstexposure.h"
#include "ui_main_dlg.h"

#include <QApplication>
#include <QScreen>
#include <QUdpSocket>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    Ui::TMain_Dlg form;
    form.setupUi(&window);
    // Bound, never sent on.
    QUdpSocket socket;
    if (!socket.bind(QHostAddress::AnyIPv4, 0)) {
        std::fprintf(stderr, "cannot bind a UDP socket\n");
        return 2;
    }
    const FirstExposure exposure;
    if (const QScreen *screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return printPeakMemory(QApplication::exec());
}
