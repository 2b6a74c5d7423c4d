#pragma once

#include <QString>

#include <optional>

struct AddressCoverage;
struct SearchStatus;
struct WebVerdict;

// The window's words for the outcomes the libraries hand back, translatable in the context "Wording".
namespace Wording {

// Search and inspection

QString searchStatus(const SearchStatus &status);
QString webVerdict(const WebVerdict &verdict);
// "302 of 3001 addresses tried"
QString addressCoverage(const AddressCoverage &coverage);

} // namespace Wording
