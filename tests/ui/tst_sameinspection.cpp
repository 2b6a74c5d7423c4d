/*
 * Runs the main window and korvelctl's show against the same simulated device and checks that both
 * report the same. Each data row gives the simulator's arguments and the addresses where a web
 * interface listens. shownByTheWindow and shownByKorvelctl start their program on that simulator
 * and reduce what it displays to a Shown, which is compared with the row's expected texts. The web
 * interfaces are opened before either program starts, because both are handed the port they listen
 * on. A separate test compares the two wording functions directly, without a simulator.
 */
#include "ctlrun.h"
#include "deviceinspection.h"
#include "main_dlg.h"
#include "shortdevicetimings.h"
#include "shortsearchtimings.h"
#include "simulatorprocess.h"
#include "webinterfaces.h"
// Both front-ends name their wording place alike.
#include "korvelctl/wording.h"
#include "ui/wording.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>

#include <cerrno>

// The window's details view and korvelctl's show inspect the same simulated devices and must agree on
// every verdict, link and IPv6 address.
class TestSameInspection : public QObject
{
    Q_OBJECT

private slots:
    void bothPrograms_giveTheSameVerdictsAndLinks_data();
    void bothPrograms_giveTheSameVerdictsAndLinks();
    void bothWordings_sayTheSameOfEveryVerdict();
    void bothPrograms_neverProbeTheWorkstationsOwnAddress_data();
    void bothPrograms_neverProbeTheWorkstationsOwnAddress();
};

namespace {

// What one program displayed, in a form that can be compared. An empty link means that none was
// offered. Both helpers fill it by position, so the order of the members matters.
struct Shown
{
    QString ipv4Status, ipv4Link, ipv6Status, ipv6Link;
    QStringList ipv6Addresses; // the first two
};

// The simulator's links, on a workstation that holds these addresses besides loopback's.
LinkSource linksHolding(const SimulatorProcess &simulator, const QList<QHostAddress> &ownAddresses)
{
    // The links are copied into the function, so it keeps no reference to the simulator. Each call
    // starts again from that copy, so the own addresses are added once however often the links are
    // read.
    return [links = simulator.links(), ownAddresses] {
        DeviceLinks held = links;
        held.ownAddresses += ownAddresses;
        return held;
    };
}

// Clicks the single listed device and reads the labels. Failures end in qFatal, because QVERIFY
// and QCOMPARE return without a value and so cannot be used in a function that returns one.
Shown shownByTheWindow(SimulatorProcess &simulator, quint16 webPort, const QList<QHostAddress> &ownAddresses = {})
{
    DeviceNetwork network = simulator.network(webPort);
    network.links = linksHolding(simulator, ownAddresses);
    // runKorvelctl is given the same route. With different routes the two programs would reach
    // different listeners for one reported address, and their verdicts could not be compared.
    network.webRoute = LoopbackRoute::targetWithLinkLocal;
    TMain_Dlg window(std::move(network), ShortSearchTimings, ShortDeviceTimings, [](const QUrl &) { return true; });
    window.show();
    auto *list = window.findChild<QListWidget *>("Devices_LV");
    // Relies on each data row describing exactly one device.
    if (!QTest::qWaitFor([&] { return list->count() == 1; }, 3500))
        qFatal("the window listed no device");
    // Counted before the click, so that the wait below needs a datagram which the click caused.
    // The search request that found the device is not enough: if one was received so far, the wait
    // is for a second.
    const qsizetype before = simulator.received().size();
    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QCoreApplication::processEvents(); // runs the click handler, which returns when done
    if (!simulator.waitForReceived(before + 1))
        qFatal("the window sent no IPv6 query");

    const auto text = [&](const char *name) { return window.findChild<QLabel *>(name)->text(); };
    Shown shown{text("IPv4Status_ST"), text("IPv4WebLink_ST"), text("IPv6Status_ST"), text("IPv6WebLink_ST"), {}};
    // Blank labels are left out, so a device with one address gives a list of one, as the row for
    // fe80::6 expects, and not a second empty entry.
    for (const char *name : {"IPv6Address1_ST", "IPv6Address2_ST"}) {
        if (!text(name).isEmpty())
            shown.ipv6Addresses << text(name);
    }
    return shown;
}

// Runs show once and returns its standard output. A run that does not succeed ends the test
// program with show's own error text, so callers parse only the output of a successful run.
QByteArray showOutput(const SimulatorProcess &simulator, quint16 webPort, const QString &id, const QString &format,
                      const QList<QHostAddress> &ownAddresses)
{
    const CtlRun show = runKorvelctl(linksHolding(simulator, ownAddresses), {"show", id, "--format", format}, webPort,
                                     LoopbackRoute::targetWithLinkLocal);
    if (show.status != Success)
        qFatal("show failed: %s", show.errors.constData());
    return show.output;
}

// The value of a captioned line of show's text format.
QString captioned(const QByteArray &text, const QByteArray &caption)
{
    // The first line that starts with the caption and a colon wins. The colon keeps a caption from
    // matching a longer one that begins alike. A line with nothing after the colon gives an empty
    // string, which is how a missing web link compares equal to an empty link from JSON.
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith(caption + ':'))
            return QString::fromUtf8(line.mid(caption.size() + 1).trimmed());
    }
    // qFatal does not return, so the function needs no value here.
    qFatal("show printed no line %s", caption.constData());
}

// Runs show twice, once for each format, and so also checks that the formats agree with each
// other. The statuses come from the text, the links and addresses from the JSON.
Shown shownByKorvelctl(const SimulatorProcess &simulator, quint16 webPort, const QString &id,
                       const QList<QHostAddress> &ownAddresses = {})
{
    const QByteArray text = showOutput(simulator, webPort, id, "text", ownAddresses);
    const QJsonObject json = QJsonDocument::fromJson(showOutput(simulator, webPort, id, "json", ownAddresses)).object();
    // A JSON value that is absent or not a string reads as an empty string, which here means no
    // link.
    Shown shown{captioned(text, "IPv4 status"),
                json.value(u"ipv4_url").toString(),
                captioned(text, "IPv6 status"),
                json.value(u"ipv6_url").toString(),
                {}};
    if (captioned(text, "IPv4 web link") != shown.ipv4Link || captioned(text, "IPv6 web link") != shown.ipv6Link)
        qFatal("show's two formats name different links");
    // The JSON flag must be true exactly when there is a link. An untested address therefore
    // counts as no web access, with false and an empty link.
    if (json.value(u"ipv4_web").toBool() != !shown.ipv4Link.isEmpty()
        || json.value(u"ipv6_web").toBool() != !shown.ipv6Link.isEmpty())
        qFatal("show's verdicts and links disagree");
    for (const QJsonValue &address : json.value(u"ipv6_addresses").toArray())
        shown.ipv6Addresses << address.toString();
    // The JSON may list more addresses than the window has labels for. With ::6, ::7 and ::8 this
    // keeps ::6 and ::7; a shorter list stays as it is.
    shown.ipv6Addresses = shown.ipv6Addresses.mid(0, 2);
    return shown;
}

// Written out here and not taken from either wording header, so a change made to both wordings
// alike still fails the rows.
const QString IPv4Yes = QStringLiteral("Web access via IPv4 possible");
const QString IPv4No = QStringLiteral("IPv4 unavailable or invalid configuration");
const QString IPv6Yes = QStringLiteral("Web access via IPv6 possible");
const QString IPv6No = QStringLiteral("IPv6 unavailable or invalid configuration");

} // namespace

// Every row must stream its values in the order and with the types of these columns. QtTest turns
// plain string literals into QString, so "" fits a QString column.
void TestSameInspection::bothPrograms_giveTheSameVerdictsAndLinks_data()
{
    QTest::addColumn<QStringList>("device");
    QTest::addColumn<QStringList>("webInterfaces");
    QTest::addColumn<QString>("ipv4Status");
    QTest::addColumn<QString>("ipv4Link");
    QTest::addColumn<QString>("ipv6Status");
    QTest::addColumn<QString>("ipv6Link");
    QTest::addColumn<QStringList>("ipv6Addresses");

    const QStringList reported{"2001:db8::6", "2001:db8::7"};
    // The first field of the device is its id, the 0A that the test later passes to show. The
    // third is the address whose web interface is tried.
    QTest::newRow("IPv4 accepting") << QStringList{"--device", "0A,1,192.0.2.5,255.255.255.0,192.0.2.1,x"}
                                    << QStringList{"192.0.2.5"} << IPv4Yes << "http://192.0.2.5" << IPv6No << ""
                                    << QStringList{};
    // The device reports .6 while the listener stands for .5, so the connection finds nobody.
    QTest::newRow("IPv4 refusing") << QStringList{"--device", "0A,1,192.0.2.6,255.255.255.0,192.0.2.1,x"}
                                   << QStringList{"192.0.2.5"} << IPv4No << "" << IPv6No << "" << QStringList{};
    // Both programs must read 002 as 2 and 005 as 5, and link the plain form of the address.
    QTest::newRow("IPv4 reported with leading zeros")
        << QStringList{"--device", "0A,0,192.000.002.005,255.255.255.0,192.0.2.1,x"} << QStringList{"192.0.2.5"}
        << IPv4Yes << "http://192.0.2.5" << IPv6No << "" << QStringList{};
    // The route leads 192.0.2.N and 2001:db8::N to one listener, so no row reports both.
    QTest::newRow("IPv6 first accepting")
        << QStringList{"--device", "0A,0,192.0.2.9,255.255.255.0,192.0.2.1,x", "--ipv6", "0A=2001:db8::6,2001:db8::7"}
        << QStringList{"2001:db8::6", "2001:db8::7"} << IPv4No << "" << IPv6Yes << "http://[2001:db8::6]" << reported;
    // Nobody listens for ::6, so the link has to move on to ::7. IPv4 uses .5, a number that
    // neither IPv6 address shares, which keeps its listener apart from theirs.
    QTest::newRow("IPv6 second accepting")
        << QStringList{"--device", "0A,0,192.0.2.5,255.255.255.0,192.0.2.1,x", "--ipv6", "0A=2001:db8::6,2001:db8::7"}
        << QStringList{"192.0.2.5", "2001:db8::7"} << IPv4Yes << "http://192.0.2.5" << IPv6Yes << "http://[2001:db8::7]"
        << reported;
    // The verdict and the link cover every reported address, the address list only the first two:
    // ::8 is linked although it is not among those shown.
    QTest::newRow("IPv6 third accepting, not shown")
        << QStringList{"--device", "0A,0,192.0.2.6,255.255.255.0,192.0.2.1,x", "--ipv6",
                       "0A=2001:db8::6,2001:db8::7,2001:db8::8"}
        << QStringList{"2001:db8::8"} << IPv4No << "" << IPv6Yes << "http://[2001:db8::8]" << reported;
    // Loopback holds no link-local address: the route leads fe80::N where it leads 2001:db8::N.
    QTest::newRow("IPv6 link-local accepting, linked with its interface")
        << QStringList{"--device", "0A,0,192.0.2.9,255.255.255.0,192.0.2.1,x", "--ipv6", "0A=fe80::6"}
        << QStringList{"2001:db8::6"} << IPv4No << "" << IPv6Yes << "http://[fe80::6%lo]/" << QStringList{"fe80::6"};
    // The addresses are expected although none accepts, since listing them does not depend on the
    // outcome of the probes.
    QTest::newRow("none accepting") << QStringList{"--device", "0A,0,192.0.2.6,255.255.255.0,192.0.2.1,x", "--ipv6",
                                                   "0A=2001:db8::6,2001:db8::7"}
                                    << QStringList{"192.0.2.5"} << IPv4No << "" << IPv6No << "" << reported;
    QTest::newRow("no IPv6 reply") << QStringList{"--device", "0A,0,192.0.2.6,255.255.255.0,192.0.2.1,x"}
                                   << QStringList{} << IPv4No << "" << IPv6No << "" << QStringList{};
}

// Compares both programs with the row's expectations and not only with each other, so a mistake
// they share fails as well.
void TestSameInspection::bothPrograms_giveTheSameVerdictsAndLinks()
{
    QFETCH(QStringList, device);
    QFETCH(QStringList, webInterfaces);
    QFETCH(QString, ipv4Status);
    QFETCH(QString, ipv4Link);
    QFETCH(QString, ipv6Status);
    QFETCH(QString, ipv6Link);
    QFETCH(QStringList, ipv6Addresses);

    WebInterfaces web;
    for (const QString &address : std::as_const(webInterfaces))
        QVERIFY(web.open(address));
    SimulatorProcess simulator(device);

    // The window is gone before show starts, as it is local to the helper. The two inspections
    // follow one another on the same simulator.
    const Shown window = shownByTheWindow(simulator, web.port());
    const Shown korvelctl = shownByKorvelctl(simulator, web.port(), QStringLiteral("0A"));
    for (const Shown &shown : {window, korvelctl}) {
        QCOMPARE(shown.ipv4Status, ipv4Status);
        QCOMPARE(shown.ipv4Link, ipv4Link);
        QCOMPARE(shown.ipv6Status, ipv6Status);
        QCOMPARE(shown.ipv6Link, ipv6Link);
        QCOMPARE(shown.ipv6Addresses, ipv6Addresses);
    }
}

// The window's English and korvelctl's lines word every verdict and every coverage note alike.
void TestSameInspection::bothWordings_sayTheSameOfEveryVerdict()
{
    for (const WebVerdict::Family family : {WebVerdict::Family::IPv4, WebVerdict::Family::IPv6}) {
        // Four outcomes for each of two families make eight comparisons. UntestedLocally also
        // carries an errno value, and EMFILE serves as the sample. A new outcome has to be added
        // here by hand to be compared.
        for (const WebVerdict &verdict :
             {WebVerdict{family, WebVerdict::Outcome::Possible}, WebVerdict{family, WebVerdict::Outcome::Unavailable},
              WebVerdict{family, WebVerdict::Outcome::UntestedLocally, EMFILE},
              WebVerdict{family, WebVerdict::Outcome::WorkstationAddress}})
            QCOMPARE(Wording::webVerdict(verdict), QString::fromUtf8(CtlWording::webVerdict(verdict)));
    }
    // Zero, one and larger numbers are where singular, plural and number formats could drift
    // apart.
    for (const AddressCoverage &coverage : {AddressCoverage{0, 1}, AddressCoverage{1, 1}, AddressCoverage{302, 3001}})
        QCOMPARE(Wording::addressCoverage(coverage), QString::fromUtf8(CtlWording::addressCoverage(coverage)));
}

void TestSameInspection::bothPrograms_neverProbeTheWorkstationsOwnAddress_data()
{
    QTest::addColumn<QStringList>("device");
    QTest::addColumn<QString>("webInterface"); // where the route leads the workstation's address: it would accept
    QTest::addColumn<QList<QHostAddress>>("ownAddresses");
    QTest::addColumn<QString>("ipv4Status");
    QTest::addColumn<QString>("ipv6Status");
    QTest::addColumn<QString>("linkElsewhere"); // on a workstation that does not hold the address

    const QString ownIPv4 = QStringLiteral(
        "Web access via IPv4 not tested: the device reports this workstation's own address");
    const QString ownIPv6 = QStringLiteral(
        "Web access via IPv6 not tested: the device reports this workstation's own address");
    // A link-local address is unique only on its link, so the own address names its interface too.
    // It is the same lo that appears in the link expected elsewhere.
    QHostAddress linkLocal(QStringLiteral("fe80::6"));
    linkLocal.setScopeId(QStringLiteral("lo"));
    // The same device and listener as in the row "IPv4 accepting". Only the workstation's own
    // address differs, and it alone turns "possible" into "not tested".
    QTest::newRow("own IPv4") << QStringList{"--device", "0A,1,192.0.2.5,255.255.255.0,192.0.2.1,x"}
                              << QStringLiteral("192.0.2.5")
                              << QList<QHostAddress>{QHostAddress(QStringLiteral("192.0.2.5"))} << ownIPv4 << IPv6No
                              << QStringLiteral("http://192.0.2.5");
    // The route leads fe80::6 where it leads 2001:db8::6.
    QTest::newRow("own link-local IPv6") << QStringList{"--device", "0A,0,192.0.2.9,255.255.255.0,192.0.2.1,x",
                                                        "--ipv6", "0A=fe80::6"}
                                         << QStringLiteral("2001:db8::6") << QList<QHostAddress>{linkLocal} << IPv4No
                                         << ownIPv6 << QStringLiteral("http://[fe80::6%lo]/");
}

// Checks the verdict and also that no connection was made, then repeats the inspection without the
// own address.
void TestSameInspection::bothPrograms_neverProbeTheWorkstationsOwnAddress()
{
    QFETCH(QStringList, device);
    QFETCH(QString, webInterface);
    QFETCH(QList<QHostAddress>, ownAddresses);
    QFETCH(QString, ipv4Status);
    QFETCH(QString, ipv6Status);
    QFETCH(QString, linkElsewhere);

    WebInterfaces web;
    QVERIFY(web.open(webInterface));
    SimulatorProcess simulator(device);

    const Shown window = shownByTheWindow(simulator, web.port(), ownAddresses);
    const Shown korvelctl = shownByKorvelctl(simulator, web.port(), QStringLiteral("0A"), ownAddresses);
    for (const Shown &shown : {window, korvelctl}) {
        QCOMPARE(shown.ipv4Status, ipv4Status);
        // QString compares null and empty as equal, so this accepts either form of no link.
        QCOMPARE(shown.ipv4Link, QString());
        QCOMPARE(shown.ipv6Status, ipv6Status);
        QCOMPARE(shown.ipv6Link, QString());
    }
    // Has to stand before the next run of show, which does connect to this listener.
    QCOMPARE(web.connectionsTo(webInterface), 0);

    // Where the workstation does not hold it, the same address is probed and linked.
    const Shown elsewhere = shownByKorvelctl(simulator, web.port(), QStringLiteral("0A"));
    QCOMPARE(elsewhere.ipv4Link + elsewhere.ipv6Link, linkElsewhere);
    // Shows that the listener could be reached all along, so the count of zero above comes from
    // not probing.
    QVERIFY(web.connectionsTo(webInterface) > 0);
}

// The window is a widget and needs the QApplication that this macro creates when Qt Widgets is in
// use.
QTEST_MAIN(TestSameInspection)
#include "tst_sameinspection.moc"
