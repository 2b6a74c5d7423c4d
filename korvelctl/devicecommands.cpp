#include "devicecommands.h"

#include "detailsoutput.h"
#include "deviceinspection.h"
#include "devicelist.h"
#include "deviceprotocol.h"
#include "devicesearch.h"
#include "serialnumber.h"
#include "settingssave.h"
#include "textescape.h"
#include "udpendpoint.h"
#include "validateip.h"

#include <QFileDevice>
#include <QHash>
#include <QSet>

namespace {

QByteArray safe(const QString &text)
{
    return terminalSafe(text.toUtf8());
}

QByteArray describe(const TKorvelDevice &change)
{
    if (change.DHCP)
        return "DHCP";
    return "static " + change.IPv4Address + ' ' + change.IPv4SubnetMask + ' ' + change.IPv4Gateway;
}

// What the window probes once its editor holds the reported settings: the address normalised when it is valid.
TKorvelDevice asEdited(TKorvelDevice device)
{
    QString normalized;
    if (ValidateIP(QString::fromUtf8(device.IPv4Address), false, normalized))
        device.IPv4Address = normalized.toLatin1();
    return device;
}

// The lines that say what became of the search's copies: one per refused interface, or that
// there was no interface to send on. Empty when every copy went out.
QStringList sendRefusals(const SendResult &result)
{
    if (result.noInterface())
        return {QStringLiteral("no network interface can reach devices: none is up, running, able to broadcast, "
                               "not loopback and holding an IPv4 address")};
    QStringList refusals;
    for (const SendResult::Copy &copy : result.copies) {
        if (copy.refusal)
            refusals.append(QStringLiteral("%1: the system refused to send: %2").arg(copy.link.name, *copy.refusal));
    }
    return refusals;
}

// With several devices, the status that matters most: a refusal, then a missing confirmation.
int worse(int a, int b)
{
    const auto rank = [](int status) { return status == SendRefused ? 2 : status == NoConfirmation ? 1 : 0; };
    return rank(a) >= rank(b) ? a : b;
}

// How long the search goes on after every device named has answered.
constexpr std::chrono::milliseconds TwinGrace{100};

} // namespace

DeviceCommands::DeviceCommands(LinkSource linkSource, QIODevice &output, QIODevice &errors, quint16 webPort,
                               AddressRoute webRoute)
    : links(std::move(linkSource))
    , output(output)
    , errors(errors)
    , webPort(webPort)
    , webRoute(std::move(webRoute))
    , endpoint(std::make_unique<UdpEndpoint>())
{
}

DeviceCommands::~DeviceCommands() = default;

int DeviceCommands::run(const Invocation &invocation)
{
    return std::visit(
        [this](const auto &command) {
            using Command = std::decay_t<decltype(command)>;
            if constexpr (std::is_same_v<Command, ListInvocation>)
                return list(command);
            else if constexpr (std::is_same_v<Command, ShowInvocation>)
                return show(command);
            else
                return set(command);
        },
        invocation);
}

void DeviceCommands::print(const QByteArray &text)
{
    output.write(text);
    if (auto *file = qobject_cast<QFileDevice *>(&output))
        file->flush();
}

void DeviceCommands::complain(const QString &line)
{
    errors.write("korvelctl: " + safe(line) + '\n');
    if (auto *file = qobject_cast<QFileDevice *>(&errors))
        file->flush();
}

bool DeviceCommands::sendSearch()
{
    const SendResult sent = startSearch(*endpoint, links);
    for (const QString &refusal : sendRefusals(sent))
        complain(refusal);
    return sent.sentOnSome();
}

int DeviceCommands::list(const ListInvocation &invocation)
{
    if (!sendSearch())
        return SendRefused;
    DeviceList devices;
    const HeardDevices search = listRepliesUntil(*endpoint, devices, invocation.wait);
    if (search.full)
        complain(QStringLiteral("stopped reading replies at %1 devices").arg(HeardDevices::MaxDevices));
    if (search.devices.isEmpty())
        complain(QStringLiteral("no device answered within %1 s").arg(double(invocation.wait.count()) / 1000));
    print(formatDevices(search.devices, invocation.format));
    return Success;
}

int DeviceCommands::show(const ShowInvocation &invocation)
{
    if (!sendSearch())
        return SendRefused;
    DeviceList devices;
    const HeardDevices search = listRepliesUntil(*endpoint, devices, invocation.wait, [&](const ListedDevice &listed) {
        return DeviceProtocol::sameId(listed.device.ID, invocation.id);
    });
    if (search.devices.isEmpty() || !DeviceProtocol::sameId(search.devices.last().device.ID, invocation.id)) {
        complain(QStringLiteral("no device with the ID %1 answered within %2 s")
                     .arg(QString::fromLatin1(invocation.id))
                     .arg(double(invocation.wait.count()) / 1000));
        return NoConfirmation;
    }

    const ListedDevice listed = search.devices.last();
    const WebAccess access = inspectDevice(*endpoint, asEdited(listed.device), webPort, webRoute);
    print(invocation.format == ShowFormat::Json ? detailsJson(listed, access) : detailsText(listed, access));
    return Success;
}

int DeviceCommands::set(const SetInvocation &invocation)
{
    if (!sendSearch())
        return SendRefused;
    const qsizetype total = invocation.changes.size();
    DeviceList devices;
    // Rows are matched by the ID's value: a spreadsheet may have dropped its leading zeros.
    QSet<QByteArray> unheard;
    for (const TKorvelDevice &row : invocation.changes)
        unheard.insert(serialNumberFromId(row.ID).value_or(row.ID));
    listRepliesUntil(*endpoint, devices, invocation.wait, [&](const ListedDevice &listed) {
        unheard.remove(listed.device.Serial);
        return unheard.isEmpty();
    });
    // Replies to one broadcast come in a burst: a twin may still be on its way.
    if (unheard.isEmpty())
        listRepliesUntil(*endpoint, devices, TwinGrace);

    QHash<QByteArray, const TKorvelDevice *> bySerial;
    for (qsizetype i = devices.size() - 1; i >= 0; --i)
        bySerial.insert(devices.at(i)->Serial, devices.at(i));
    QList<const TKorvelDevice *> records;
    QStringList twinReasons;
    for (const TKorvelDevice &row : invocation.changes) {
        const TKorvelDevice *record = devices.findById(row.ID);
        if (!record)
            record = bySerial.value(serialNumberFromId(row.ID).value_or(QByteArray()));
        records.append(record);
        if (const std::optional<QString> twins = record ? twinsReason(*record) : std::nullopt)
            twinReasons.append(*twins);
    }
    if (!twinReasons.isEmpty() && !invocation.force) {
        for (const QString &reason : std::as_const(twinReasons))
            complain(reason);
        errors.write("Nothing was sent; --force sends these settings anyway.\n");
        return InvalidArguments;
    }

    // The commands carry each device's ID as it reported it; the lines name the row's.
    const QByteArray waited = QByteArray::number(double(invocation.wait.count()) / 1000);
    QList<std::optional<QByteArray>> lines(total);
    QList<int> statuses(total, Success);
    qsizetype printed = 0;
    const auto settle = [&](qsizetype row, int status, const QByteArray &line) {
        const QByteArray progress = invocation.fromFile
                                        ? '[' + QByteArray::number(row + 1) + '/' + QByteArray::number(total) + "] "
                                        : QByteArray();
        lines[row] = progress + invocation.changes[row].ID + ": " + line + '\n';
        statuses[row] = status;
        for (; printed < total && lines[printed]; ++printed)
            print(*lines[printed]);
    };

    QList<TKorvelDevice> changes;
    QList<qsizetype> rowOf;
    for (qsizetype row = 0; row < total; ++row) {
        if (!records[row]) {
            settle(row, NoConfirmation, "not found: no device with this ID answered within " + waited + " s");
            continue;
        }
        TKorvelDevice change = *records[row];
        const TKorvelDevice &wanted = invocation.changes[row];
        change.DHCP = wanted.DHCP;
        change.IPv4Address = wanted.IPv4Address;
        change.IPv4SubnetMask = wanted.IPv4SubnetMask;
        change.IPv4Gateway = wanted.IPv4Gateway;
        changes.append(change);
        rowOf.append(row);
    }
    saveSettings(*endpoint, changes, [&](qsizetype index, const SaveOutcome &outcome) {
        const qsizetype row = rowOf[index];
        switch (outcome.result) {
        case SaveOutcome::Result::Refused:
            return settle(row, SendRefused, "not sent: " + safe(outcome.refusal));
        case SaveOutcome::Result::Confirmed:
            return settle(row, Success, "confirmed " + describe(changes[index]));
        case SaveOutcome::Result::OtherSettings:
        case SaveOutcome::Result::NoReply:
        case SaveOutcome::Result::Twins:
            break;
        }
        settle(row, NoConfirmation, "not confirmed: " + safe(outcome.message));
    });

    int status = Success;
    for (const int rowStatus : std::as_const(statuses))
        status = worse(status, rowStatus);
    if (invocation.fromFile) {
        const auto count = [&](int wanted) { return QByteArray::number(statuses.count(wanted)); };
        print(QByteArray::number(total) + (total == 1 ? " device: " : " devices: ") + count(Success) + " confirmed, "
              + QByteArray::number(statuses.count(NoConfirmation) - (total - changes.size())) + " not confirmed, "
              + QByteArray::number(total - changes.size()) + " not found, " + count(SendRefused) + " not sent\n");
    }
    return status;
}
