#pragma once

#include "freeaddress.h"
#include "settingssave.h"

#include <QString>
#include <QStringList>

struct TKorvelDevice;

// The window's words for the layers' outcomes, translatable in the context "Wording".
namespace Wording {

// IPv4 settings

// Items in a sentence: "a, b and c" in English, as the locale joins them otherwise; empty for none.
QString listed(const QStringList &items);
// What would cut the device off, or which value it would read as no address.
QString askReason(const AskReason &reason);
// Who else would take the settings.
QString twins(const TwinsReached &twins);
// What became of a save of the change sent.
QString saveOutcome(const TKorvelDevice &sent, const SaveOutcome &outcome);
// Why there is no proposal.
QString noProposal(const NoProposal &reason);
// What was filled in, and what the free-address check cannot rule out.
QString proposalNote(const AddressProposal &proposal);

} // namespace Wording
