#pragma once

#include "freeaddress.h"
#include "settingssave.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct AddressCoverage;
struct LinkInterface;
struct ReceiveLosses;
struct CsvRefusal;
struct SettingsFileRefusal;
struct SettingsChange;
struct WebVerdict;

// korvelctl's words for the layers' outcomes: fixed English, which the manual names where scripts may
// rely on it.
namespace CtlWording {

// IPv4 settings

// Items in a sentence: "a", "a and b", "a, b and c"; empty for none.
QString listed(const QStringList &items);
// One sentence: what would cut the device off, or which value it would read as no address.
QString askReason(const AskReason &reason);
// One sentence: who else would take the settings.
QString twins(const TwinsReached &twins);
// How far a stopped change had got: "not sent", "sent", "confirmed", "not yet confirmed".
QByteArray progressWord(SaveProgress progress);
// Why nothing of a send went out: the system's reason, or that no interface can reach devices.
QString sendFailure(const SendFailure &failure);
// What was sent, and what the device reports, that it has not answered, or who else answers to its ID.
QString unconfirmed(const SettingsChange &sent, const SaveOutcome &outcome);
// Why there is no proposal, as a sentence.
QString noProposal(const NoProposal &reason);
// What the free-address check cannot rule out, as a sentence.
QString freeAddressCaveat(const AddressProposal &proposal);
// Why the link's default gateway is not in the proposal, as a sentence.
QString leftOutGateway(const CutOff &gateway);

// Search and inspection

QByteArray webVerdict(const WebVerdict &verdict);
// "302 of 3001 addresses tried"
QByteArray addressCoverage(const AddressCoverage &coverage);
// "37 replies were lost: the receive buffer was full; the search was sent 3 times"
QString lostReplies(const ReceiveLosses &losses, int requests);
// "the link eth1 went away during the search"
QString goneLinks(const QList<LinkInterface> &links);
// "enx0 is connected but has no IPv4 address: devices on it cannot answer"
QString linkWithoutIPv4(const QString &link);

// set --from: the settings file and its CSV

// "line 2: a double quote that is never closed"
QByteArray csvRefusal(const CsvRefusal &refusal);
// What follows "korvelctl: FILE: ", in UTF-8.
QByteArray settingsFileRefusal(const SettingsFileRefusal &refusal);

} // namespace CtlWording
