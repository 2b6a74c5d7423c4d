#pragma once

#include <QLocale>
#include <QTranslator>

// The window's catalogue and Qt's own for the locale, installed in the application while this lives. A language
// without a catalogue leaves the window's English source texts and Qt's English.
class WindowLanguage
{
public:
    explicit WindowLanguage(const QLocale &locale);
    ~WindowLanguage();
    Q_DISABLE_COPY_MOVE(WindowLanguage)

    bool windowTranslated() const { return !window.isEmpty(); }
    bool qtTranslated() const { return !qt.isEmpty(); }

private:
    QTranslator qt;
    QTranslator window;
};
