#pragma once

#include <QByteArray>

struct AddressCoverage;
struct CsvRefusal;
struct SettingsFileRefusal;
struct WebVerdict;

// korvelctl's fixed English lines for the outcomes the libraries hand back; the manual page says which
// of them scripts may read.
namespace CtlWording {

// Search and inspection

QByteArray webVerdict(const WebVerdict &verdict);
// "302 of 3001 addresses tried"
QByteArray addressCoverage(const AddressCoverage &coverage);

// set --from: the settings file and its CSV

// "line 2: a double quote that is never closed"
QByteArray csvRefusal(const CsvRefusal &refusal);
// What follows "korvelctl: FILE: ", in UTF-8.
QByteArray settingsFileRefusal(const SettingsFileRefusal &refusal);

} // namespace CtlWording
