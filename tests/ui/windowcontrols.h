#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QListWidget>
#include <QRegularExpression>
#include <QStringList>
#include <QTextDocumentFragment>
#include <QToolTip>

// What the window tests look for, by the names the window gives its controls.
namespace WindowControls {

// The twelve value labels of the Information page, in the order a search empties them.
inline const QStringList ValueLabels = {
    QStringLiteral("Serial_ST"),       QStringLiteral("Name_ST"),           QStringLiteral("IPv4DHCP_ST"),
    QStringLiteral("IPv4Address_ST"),  QStringLiteral("IPv4SubnetMask_ST"), QStringLiteral("IPv4Gateway_ST"),
    QStringLiteral("IPv4Status_ST"),   QStringLiteral("IPv4WebLink_ST"),    QStringLiteral("IPv6Address1_ST"),
    QStringLiteral("IPv6Address2_ST"), QStringLiteral("IPv6Status_ST"),     QStringLiteral("IPv6WebLink_ST")};

inline const QColor Green(0, 128, 0);
// The red of the verdicts, which reads at body size; a refused edit's background is pure red.
inline const QColor Red(200, 0, 0);
inline const QColor RefusedBackground(255, 0, 0);

// A caption as it reads: its mnemonic marker only underlines the letter after it.
inline QString withoutMnemonic(QString caption)
{
    static const QRegularExpression marker(QStringLiteral("&(.)"));
    return caption.replace(marker, QStringLiteral("\\1"));
}

// The tooltip an entry of the list shows, as plain text: asked for as the mouse resting there asks.
inline QString toolTipAt(QListWidget *list, int row)
{
    QToolTip::hideText();
    const QPoint position = list->visualItemRect(list->item(row)).center();
    QHelpEvent event(QEvent::ToolTip, position, list->viewport()->mapToGlobal(position));
    QCoreApplication::sendEvent(list->viewport(), &event);
    return QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText();
}

} // namespace WindowControls
