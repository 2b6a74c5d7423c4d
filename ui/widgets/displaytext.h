#pragma once

#include <QString>

class QByteArray;
class QLabel;
class QListWidgetItem;

// What the window shows of a device's text: decoded, and cut to at most
// MaxShownLength characters ending in "…", so that a hostile length costs no
// layout; the whole text is in the tooltip. Records keep every byte.
namespace DisplayText {

constexpr qsizetype MaxShownLength = 256;

QString cut(const QString &text);
// Plain text, however it looks; empty when the text is shown whole.
QString toolTip(const QString &text);

void show(QLabel *label, const QByteArray &text);
void show(QListWidgetItem *item, const QByteArray &text);
void clear(QLabel *label);

} // namespace DisplayText
