// The reference for the start-up figures: a bare Qt Widgets window of the
// main window's size, started and shown as the program shows its own. With
// --controls it also holds one control of each kind the main window is made
// of: what Qt itself costs to start such a window.
#include "firstexposure.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

void addOneControlOfEachKind(QWidget &window)
{
    (new QPushButton(QStringLiteral("Search"), &window))->setGeometry(8, 8, 115, 25);
    auto *list = new QListWidget(&window);
    list->setGeometry(0, 48, 130, 421);
    list->setViewMode(QListView::IconMode);
    auto *pages = new QTabWidget(&window);
    pages->setGeometry(135, 48, 932, 421);
    auto *information = new QWidget;
    auto *heading = new QLabel(QStringLiteral("Serial number"), information);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    (new QLabel(QStringLiteral("Device name"), information))->move(134, 40);
    pages->addTab(information, QStringLiteral("Information"));
    auto *configuration = new QWidget;
    new QRadioButton(QStringLiteral("YES"), configuration);
    (new QLineEdit(configuration))->move(12, 32);
    pages->addTab(configuration, QStringLiteral("IP Configuration"));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1067, 469);
    window.setWindowTitle(QStringLiteral("Korvel Administrator - v1.0"));
    if (QCoreApplication::arguments().contains(QStringLiteral("--controls")))
        addOneControlOfEachKind(window);
    const FirstExposure exposure;
    window.show();
    return printPeakMemory(QApplication::exec());
}
