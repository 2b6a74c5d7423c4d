/*
 * Narrows a link source to the interfaces named on the command line, and words the refusal when a
 * name cannot be used. The function linksOn() returns filters the links afresh at each call, while
 * interfaceRefusal() judges one set of links. Links already filtered would leave its message no
 * alternatives beyond the names given.
 */
#include "interfacefilter.h"

#include "wording.h"

#include <algorithm>

namespace {

bool named(const LinkInterface &link, const QStringList &names)
{
    return names.contains(link.name);
}

} // namespace

LinkSource linksOn(LinkSource source, QStringList names)
{
    return [source = std::move(source), names = std::move(names)] {
        DeviceLinks links = source();
        links.interfaces.removeIf([&](const LinkInterface &link) { return !named(link, names); });
        // The links left out are none of this command's business.
        links.linksWithoutIPv4.removeIf([&](const QString &name) { return !names.contains(name); });
        return links;
    };
}

QString interfaceRefusal(const DeviceLinks &links, const QStringList &names)
{
    QStringList qualifying;
    for (const LinkInterface &link : links.interfaces)
        qualifying.append(link.name);
    // Only the first unknown name is reported: given eth0 and eth7, with eth0 and wlan0
    // qualifying, it is eth7. An empty list of names is accepted.
    const auto unknown = std::find_if(names.cbegin(), names.cend(),
                                      [&](const QString &name) { return !qualifying.contains(name); });
    if (unknown == names.cend())
        return {};
    if (links.linksWithoutIPv4.contains(*unknown))
        return QStringLiteral("--interface %1: %2").arg(*unknown, CtlWording::linkWithoutIPv4(*unknown));
    return QStringLiteral("--interface %1: not an interface that can reach devices (up, running, able to broadcast, "
                          "not loopback, holding an IPv4 address); %2")
        .arg(*unknown, qualifying.isEmpty() ? QStringLiteral("none can")
                                            : QStringLiteral("those that can: %1").arg(qualifying.join(u", ")));
}
