#pragma once

#include "freeaddress.h"
#include "networkfit.h"
#include "settingssave.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

struct AddressCoverage;
struct JournalFailure;
struct ReceiveLosses;
struct SearchStatus;
struct SettingsChange;
struct WebVerdict;

// The window's words for the layers' outcomes, translatable in the context "Wording".
class Wording
{
    Q_DECLARE_TR_FUNCTIONS(Wording)

public:
    // IPv4 settings

    // Items in a sentence: "a, b and c" in English, as the locale joins them otherwise; empty for none.
    static QString listed(const QStringList &items);
    // What would cut the device off, or which value it would read as no address.
    static QString askReason(const AskReason &reason);
    // Who else would take the settings.
    static QString twins(const TwinsReached &twins);
    // What became of a save of the change sent.
    static QString saveOutcome(const SettingsChange &sent, const SaveOutcome &outcome);
    // For a device that reports other settings than those sent: which values differ, with both; under DHCP only
    // the flag was sent. Empty when nothing differs.
    static QString differences(const SettingsChange &sent, const Ipv4Settings &reported);
    // Why there is no proposal.
    static QString noProposal(const NoProposal &reason);
    // What was filled in, why the link's default gateway was left out if it was, and what the free-address
    // check cannot rule out.
    static QString proposalNote(const AddressProposal &proposal);
    // Why nothing of a send went out: the system's reason, or that no interface can reach devices.
    static QString sendFailure(const SendFailure &failure);
    // Why the workstation cannot reach the device, for its entry's tooltip.
    static QString misfit(const Misfit &misfit);
    // Settings as a sentence names them: "DHCP", "static address a, subnet mask m, gateway g".
    static QString settings(const Ipv4Settings &settings);
    // That the journal could not be written, before the send (nothing was sent) or after it (not all recorded).
    static QString journalFailure(const JournalFailure &failure, bool sent);

    // Search and inspection

    static QString searchStatus(const SearchStatus &status);
    // "37 replies were lost: the receive buffer was full. Search again to hear them."
    static QString lostReplies(const ReceiveLosses &losses);
    static QString webVerdict(const WebVerdict &verdict);
    // "302 of 3001 addresses tried"
    static QString addressCoverage(const AddressCoverage &coverage);

    // A device's MAC address with its maker: "00:1b:21:0a:0b:0c (Intel Corporate)", the address alone when no
    // registry names one; empty for none.
    static QString macAddress(const QByteArray &address);
};
