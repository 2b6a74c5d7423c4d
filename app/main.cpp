#include "applicationshell.h"
#include "pngresource.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvel-admin"));
    QApplication::setApplicationVersion(QStringLiteral(KORVEL_VERSION));
    QApplication::setWindowIcon(pngResource(QStringLiteral(":/images/korvel-admin.png")));
    return runMainWindow();
}
