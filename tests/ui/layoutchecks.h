#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSize>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

// What a window test asserts of the controls shown, whatever the font, language or size: none overlaps another,
// none is cut (by its own size or by its parent's edge), and the window fits the screen. Each check returns what
// it found wrong, one line per fault, so a failure names the controls.
namespace LayoutChecks {

// The window's own controls, as shown now: the named ones, without the parts Qt builds inside them.
inline QList<QWidget *> shownControls(QWidget *window)
{
    QList<QWidget *> controls;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        const QString name = widget->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || !widget->isVisible())
            continue;
        if (qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget)
            || qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractItemView *>(widget)
            || qobject_cast<QTabWidget *>(widget))
            controls.append(widget);
    }
    return controls;
}

inline QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// An empty label takes room but shows nothing that could be run into.
inline bool showsSomething(const QWidget *widget)
{
    const auto *label = qobject_cast<const QLabel *>(widget);
    return !label || !label->text().isEmpty() || !label->pixmap().isNull();
}

inline QStringList overlaps(QWidget *window)
{
    QStringList faults;
    const QList<QWidget *> controls = shownControls(window);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            QWidget *one = controls[i];
            QWidget *other = controls[j];
            if (one->isAncestorOf(other) || other->isAncestorOf(one) || !showsSomething(one) || !showsSomething(other))
                continue;
            if (const QRect common = inWindow(one).intersected(inWindow(other)); !common.isEmpty())
                faults << QStringLiteral("%1 overlaps %2 by %3x%4")
                              .arg(one->objectName(), other->objectName())
                              .arg(common.width())
                              .arg(common.height());
        }
    }
    return faults;
}

inline QString sizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// A text needs its size hint; a wrapped one the height for its width. A control reaching past its parent's edge
// is cut there.
inline QStringList cuts(QWidget *window)
{
    QStringList faults;
    for (QWidget *control : shownControls(window)) {
        const QString name = control->objectName();
        if (auto *label = qobject_cast<QLabel *>(control); label && !label->text().isEmpty()) {
            if (label->wordWrap()) {
                if (const int needed = label->heightForWidth(label->width()); needed > label->height())
                    faults << QStringLiteral("%1 needs %2 px height for its text, has %3")
                                  .arg(name)
                                  .arg(needed)
                                  .arg(label->height());
            } else if (const QSize needed = label->sizeHint();
                       needed.width() > label->width() || needed.height() > label->height()) {
                faults << QStringLiteral("%1 needs %2 for its text, has %3")
                              .arg(name, sizeText(needed), sizeText(label->size()));
            }
        }
        if (auto *button = qobject_cast<QAbstractButton *>(control)) {
            if (const QSize needed = button->sizeHint();
                needed.width() > button->width() || needed.height() > button->height())
                faults << QStringLiteral("%1 needs %2 for its caption, has %3")
                              .arg(name, sizeText(needed), sizeText(button->size()));
        }
        if (auto *tabs = qobject_cast<QTabWidget *>(control)) {
            const QTabBar *bar = tabs->tabBar();
            if (bar->sizeHint().width() > bar->width())
                faults << QStringLiteral("%1 needs %2 px for its tabs, has %3")
                              .arg(name)
                              .arg(bar->sizeHint().width())
                              .arg(bar->width());
        }
        if (const QWidget *parent = control->parentWidget(); parent && !parent->rect().contains(control->geometry()))
            faults << QStringLiteral("%1 at %2,%3 %4 reaches past %5 (%6)")
                          .arg(name)
                          .arg(control->x())
                          .arg(control->y())
                          .arg(sizeText(control->size()), parent->objectName(), sizeText(parent->size()));
    }
    return faults;
}

// The window takes no more than the screen, and can be made as small as it.
inline QStringList misfits(const QWidget *window, QSize screen)
{
    QStringList faults;
    const auto check = [&](const char *what, QSize size) {
        if (size.width() > screen.width() || size.height() > screen.height())
            faults << QStringLiteral("the window's %1 %2 exceeds %3")
                          .arg(QLatin1String(what), sizeText(size), sizeText(screen));
    };
    check("size", window->size());
    check("minimum size", window->minimumSize());
    check("minimum size hint", window->minimumSizeHint());
    return faults;
}

} // namespace LayoutChecks
