#pragma once

#include <QString>
#include <QStringList>

// Items in a sentence: "a", "a and b", "a, b and c"; empty for none.
QString listed(const QStringList &items);
