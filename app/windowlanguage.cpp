#include "windowlanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>

WindowLanguage::WindowLanguage(const QLocale &locale)
{
    // Qt's catalogues come with the system's Qt (qt6-translations-l10n), the window's with the program.
    if (qt.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qt);
    if (window.load(locale, QStringLiteral("korvel-admin"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(&window);
}

WindowLanguage::~WindowLanguage()
{
    QCoreApplication::removeTranslator(&window);
    QCoreApplication::removeTranslator(&qt);
}
