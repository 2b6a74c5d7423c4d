#pragma once

#include "loopbackdevice.h"
#include "loopbacklinks.h"
#include "main_dlg.h"
#include "shortdevicetimings.h"
#include "shortsearchtimings.h"
#include "simulatorprocess.h"
#include "webinterfaces.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <memory>

// A device with a web interface over IPv4 only, listed and selected in the active window, in whatever language
// the window speaks. On a failure the window may be missing: the caller ends its test then.
inline void selectWebDevice(std::unique_ptr<WebInterfaces> &web, std::unique_ptr<SimulatorProcess> &simulator,
                            std::unique_ptr<TMain_Dlg> &window)
{
    web = std::make_unique<WebInterfaces>();
    QVERIFY(web->open("192.0.2.5"));
    simulator = std::make_unique<SimulatorProcess>(QStringList{
        "--device", "00a1b2,0,192.0.2.5,255.255.255.0,192.0.2.1,Server room", "--ipv6", "00a1b2=2001:db8::9"});
    window = std::make_unique<TMain_Dlg>(simulator->network(web->port()), ShortSearchTimings, ShortDeviceTimings,
                                         [](const QUrl &) { return true; });
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The active window's colours are the ones read.
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto *list = window->findChild<QListWidget *>("Devices_LV");
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 1, 3000);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QCoreApplication::processEvents();
}

// What the tests of the window's looks start from: the device above, so the page shows one green and one red
// verdict.
inline void showSelectedDevice(std::unique_ptr<WebInterfaces> &web, std::unique_ptr<SimulatorProcess> &simulator,
                               std::unique_ptr<TMain_Dlg> &window)
{
    selectWebDevice(web, simulator, window);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(window->findChild<QLabel *>("IPv4Status_ST")->text(), QStringLiteral("Web access via IPv4 possible"));
    QCOMPARE(window->findChild<QLabel *>("IPv6Status_ST")->text(),
             QStringLiteral("IPv6 unavailable or invalid configuration"));
}

// The window shown on one loopback device whose link holds 127.0.0.0/8, its first request heard; the test
// answers for the devices. On a failure the window may be missing: the caller ends its test then.
inline void openOnLoopbackNetwork(std::unique_ptr<LoopbackDevice> &device, std::unique_ptr<TMain_Dlg> &window,
                                  NeighbourLookupSource neighbours = {})
{
    device = std::make_unique<LoopbackDevice>();
    const DeviceLinks links = loopbackLinksWithNetwork(device->socket.localPort());
    DeviceNetwork network{[links] { return links; }};
    network.neighbourLookup = std::move(neighbours);
    window = std::make_unique<TMain_Dlg>(std::move(network), ShortSearchTimings, ShortDeviceTimings);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
}
