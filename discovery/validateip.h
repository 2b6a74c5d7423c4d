#pragma once

#include <QString>

// Checks a dotted-quad text, under address rules or, with IsMask, under
// subnet-mask rules. When the text is accepted NormalizedIP receives it as
// "a.b.c.d" in plain decimal; when it is rejected NormalizedIP keeps its text.
bool ValidateIP(const QString &IPText, bool IsMask, QString &NormalizedIP);
