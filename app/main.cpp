#include "applicationshell.h"
#include "workstationlinks.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvel-admin"));
    QApplication::setApplicationVersion(QStringLiteral(KORVEL_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/korvel-admin.png")));
    return runMainWindow({workstationLinks()});
}
