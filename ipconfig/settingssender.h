#pragma once

#include "devicelinks.h"
#include "devicetimings.h"
#include "interruption.h"
#include "korveldevice.h"
#include "sendfailure.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

class UdpEndpoint;
// The command that gives a device the change's settings: the DHCP command, or the static one
// with the address, mask and gateway as their texts are.
QByteArray ipv4SettingsCommand(const SettingsChange &change);

// Where the commands and the confirmation for a device go: the interfaces its replies came in on,
// which keeps them off links where only a twin could hear them; of those, only the ones among the
// links handed in. A record that does not say where it was heard (the system did not tell) is
// reached out of every interface of the links.
QList<LinkInterface> interfacesOf(const SettingsChange &change, const DeviceLinks &links);

// The twins of the device that its commands reach: those heard on its interfaces.
QList<DeviceTwin> twinsReached(const SettingsChange &change);

// What became of one device's command.
struct SettingsSend
{
    bool sent = false;                  // at least one copy went out
    std::optional<SendFailure> failure; // not sent: the system's reason, or that there is no interface to send on;
                                        // none when the sends were stopped before its first copy
};

// How the sends of a fleet are paced on each link. Commands are broadcast, so every device on a link
// hears every row: at most SendBurstPerLink copies leave one interface back to back, then SendBurstPause
// lets the devices there take them in before the next burst.
// Measured with korvel-sim (bench/korvelctl-set.sh): with a stock Debian receive buffer (212992 bytes,
// net.core.rmem_max) its socket queues 512 commands and drops the rest of a burst it has not read yet,
// and it reads about 170 a millisecond. A burst of half that queue leaves room for the replies and
// requests around it; 10 ms between bursts is time for a device six times slower than the simulator.
inline constexpr int SendBurstPerLink = 250;
inline constexpr std::chrono::milliseconds SendBurstPause{10};

// One burst of a send pass: the devices whose copies go out back to back, in row order, then the pause
// before the next burst (none after the last one of all).
struct SendBurst
{
    int pass = 0;
    QList<qsizetype> devices;
    std::chrono::milliseconds pauseAfter{0};
};

// When each copy goes out: three passes, each carrying every device once in row order, cut into bursts of
// at most SendBurstPerLink copies out of any one interface, SendBurstPause apart; the pause after a pass is
// what makes the pauses between one device's copies add up to at least the given pause. interfaces[i]
// names the interface indexes device i's copies leave through.
QList<SendBurst> sendSchedule(const QList<QList<int>> &interfaces, std::chrono::milliseconds pause);

// The protocol has no acknowledgement, so each device's command goes out three times, at least pause
// apart, out of its interfaces, by sendSchedule(): a fleet takes little longer than one device. The
// interruption is asked before every copy: once it says stop, nothing more goes out. One entry per
// device, in order.
QList<SettingsSend> sendSettings(UdpEndpoint &endpoint, const QList<SettingsChange> &changes,
                                 std::chrono::milliseconds pause, const Interruption &interruption = {});
