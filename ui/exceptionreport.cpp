/*
 * Logs an escaped exception and, unless the program is ending, asks the administrator whether to
 * go on. Two flags steer this: one silences the box for good once the end has begun, the other
 * marks a box still open.
 */
#include "exceptionreport.h"

#include "applicationidentity.h"
#include "plainmessagebox.h"

#include <QCoreApplication>
#include <QtDebug>

namespace ExceptionReport {

namespace {

bool ending = false;
bool boxOpen = false;

void endProgram()
{
    ending = true;
    QCoreApplication::exit(0);
}

} // namespace

QString reportText(QString message)
{
    if (!message.isEmpty() && !message.endsWith(u'.'))
        message.append(u'.');
    return message + QStringLiteral("\n\n")
           + QCoreApplication::translate("ExceptionReport", "Press OK to ignore and risk data corruption.") + u'\n'
           + QCoreApplication::translate("ExceptionReport", "Press Cancel to kill the program.");
}

void report(const QString &message)
{
    qWarning().noquote() << "Unhandled exception:" << message;
    if (ending || !QCoreApplication::instance())
        return;
    // box.exec() below runs its own event loop, so other handlers can fail and come back here
    // meanwhile.
    if (boxOpen) {
        endProgram();
        return;
    }

    PlainMessageBox box(QMessageBox::Critical, ApplicationIdentity::Title, reportText(message),
                        QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    boxOpen = true;
    const int choice = box.exec();
    boxOpen = false;
    if (choice == QMessageBox::Cancel)
        endProgram();
}

void applicationEnding()
{
    ending = true;
}

QString messageOf(const std::exception &exception)
{
    const QByteArray what(exception.what());
    // what() names no encoding, so bytes that are not valid UTF-8 are read in the locale's.
    return what.isValidUtf8() ? QString::fromUtf8(what) : QString::fromLocal8Bit(what);
}

} // namespace ExceptionReport
