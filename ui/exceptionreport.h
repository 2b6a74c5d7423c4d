#pragma once

#include <QString>

#include <exception>

// Every handler of the window runs through ExceptionReport::run: Qt does not let
// an exception pass through its own frames, so this is where an escaped one is
// caught and shown to the administrator. Nothing else catches to report.
namespace ExceptionReport {

// The text of the report box for an exception with this message.
QString reportText(QString message);

// Shows the report box ("OK" goes on, "Cancel" ends the program with status 0);
// a second exception while the box is open ends the program at once.
void report(const QString &message);

// From now on exceptions are only logged: the program is on its way out.
void applicationEnding();

QString messageOf(const std::exception &exception);

template <typename Handler>
void run(Handler &&handler)
{
    try {
        handler();
    } catch (const std::exception &exception) {
        report(messageOf(exception));
    } catch (...) {
        report(QString());
    }
}

} // namespace ExceptionReport
