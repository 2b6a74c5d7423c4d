#include "kernelsockets.h"
#include "loopbackdevice.h"
#include "main_dlg.h"
#include "messageboxwatcher.h"
#include "shortdevicetimings.h"
#include "shortsearchtimings.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

#include <unistd.h>

#include <cctype>
#include <functional>

namespace {

constexpr int FloodSize = 10000;
constexpr qsizetype LargestDatagram = 65507;
constexpr quint32 Seed = 20240607;
// A chunk stays far below the smallest receive queue Linux grants by default
// (2 x 212992 bytes): at most 64 datagrams, and none after a big one.
constexpr int ChunkDatagrams = 64;
constexpr qsizetype BigDatagram = 16384;
// Generous: what the window keeps of the flood is a list of a few hundred
// short captions; the flood itself is about 15 MB.
constexpr double MemoryGrowthBoundMb = 8;
// AddressSanitizer keeps freed memory in quarantine, so resident memory says
// nothing there; its leak check at exit takes the place of the bound.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool ResidentMemoryMeansSomething = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool ResidentMemoryMeansSomething = false;
#else
constexpr bool ResidentMemoryMeansSomething = true;
#endif
#else
constexpr bool ResidentMemoryMeansSomething = true;
#endif
// Nothing listens on port 9 of loopback; no web probe runs here anyway.
constexpr quint16 ClosedWebPort = 9;

QStringList captions(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return double(statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs the real event loop, not QTest::qWait's sleeping one, so that a poll
// timer with interval 0 ticks as fast as it can.
bool spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(1);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

// The window logs every reply whose ID is not hexadecimal; thousands of those
// lines would bury the test's own output.
QtMessageHandler previousHandler = nullptr;
void dropIgnoredReplyWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("Ignored a device reply")))
        return;
    previousHandler(type, context, message);
}

// Hostile and valid datagrams in a reproducible mix. Keeps the captions the
// valid ones must get, in the order they were made.
class Flood
{
public:
    QByteArray next()
    {
        const quint32 kind = random.bounded(100);
        if (kind < 30)
            return garbage(random.bounded(1, 1473));
        if (kind < 34)
            return {};
        if (kind < 36)
            return garbage(LargestDatagram);
        if (kind < 40)
            return zeroBytes();
        if (kind < 44)
            return unclosedQuote();
        if (kind < 70)
            return invalidId();
        if (kind < 98)
            return duplicate();
        return valid(QByteArray("flood device ") + QByteArray::number(known.size()));
    }

    // A valid reply of a device not listed yet, with this name.
    QByteArray valid(const QByteArray &name)
    {
        const QByteArray id = mixedCase(QByteArray::number(0x100000 + known.size(), 16));
        known << id;
        expected << QString::fromUtf8(name);
        return id + " 1 127.0.0.1 255.0.0.0 127.0.0.1 " + name;
    }

    // Each valid device's caption, in the order the replies were made.
    QStringList expected;

private:
    static bool mayStartGarbage(char byte)
    {
        return !std::isxdigit(static_cast<unsigned char>(byte)) && !QByteArrayView(" \r\n'\"", 6).contains(byte);
    }

    QByteArray mixedCase(QByteArray id)
    {
        for (char &c : id)
            if (random.bounded(2))
                c = char(std::toupper(static_cast<unsigned char>(c)));
        return id;
    }

    // Random bytes that never make a device: the first token starts with a
    // byte that is no hexadecimal digit, so it is no ID.
    QByteArray garbage(qsizetype size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char &byte : bytes)
            byte = char(random.bounded(256));
        while (!mayStartGarbage(bytes[0]))
            bytes[0] = char(random.bounded(256));
        return bytes;
    }

    QByteArray zeroBytes()
    {
        switch (random.bounded(4)) {
        case 0:
        case 1:
            return QByteArray(random.bounded(1, 600), '\0');
        case 2: // the text ends inside the address, leaving three tokens
            return QByteArray("AB 1 127.0.0.1") + '\0' + " 255.0.0.0 127.0.0.1 cut";
        default: // what follows the zero byte is ignored, so this one is valid
            return valid(QByteArray("zero ") + QByteArray::number(known.size())) + QByteArray(1, '\0') + "1 2 3 4 5 6";
        }
    }

    QByteArray unclosedQuote()
    {
        if (random.bounded(4)) // the run swallows the last three tokens: too few remain
            return mixedCase(QByteArray::number(0x900000 + random.bounded(1000), 16))
                   + " 1 '127.0.0.1 255.0.0.0 127.0.0.1 quoted";
        // In the name, the run lasts to the end and the name keeps it as it is.
        return valid(QByteArray("printer's  room ") + QByteArray::number(known.size()) + "\r\n");
    }

    QByteArray invalidId()
    {
        static const QByteArrayList ids{"12G4",      "123456789", "0x1F", "-1",  "1.5", QByteArray(300, 'F'),
                                        "ffffffff0", "\xc3\xa9",  "zz",   "'AB'"};
        return ids[random.bounded(int(ids.size()))] + " 1 127.0.0.1 255.0.0.0 127.0.0.1 invalid";
    }

    QByteArray duplicate()
    {
        if (known.isEmpty())
            return invalidId();
        QByteArray id = known[random.bounded(int(known.size()))];
        for (char &c : id)
            c = char(random.bounded(2) ? std::tolower(static_cast<unsigned char>(c))
                                       : std::toupper(static_cast<unsigned char>(c)));
        return id + " 0 127.0.0.99 255.255.255.0 127.0.0.1 impostor";
    }

    QRandomGenerator random{Seed};
    QByteArrayList known;
};

} // namespace

class TestFlood : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void flood_leavesEveryValidDeviceListedOnceAndTheWindowWorking();
    void burstBeyondTheQueue_leavesTheWindowAnsweringAndSearchStartsClean();

private:
    QListWidget *list() const { return window->findChild<QListWidget *>("Devices_LV"); }
    quint16 windowPort() const { return quint16(device->lastRequest.senderPort()); }
    void send(const QByteArray &datagram);
    void clickSearchAndTakeRequest();

    std::unique_ptr<LoopbackDevice> device;
    std::unique_ptr<TMain_Dlg> window;
    std::unique_ptr<MessageBoxWatcher> boxes;
};

void TestFlood::initTestCase()
{
    previousHandler = qInstallMessageHandler(dropIgnoredReplyWarnings);
}

void TestFlood::cleanupTestCase()
{
    qInstallMessageHandler(previousHandler);
}

void TestFlood::init()
{
    device = std::make_unique<LoopbackDevice>();
    DeviceNetwork network = device->network();
    network.webPort = ClosedWebPort;
    window = std::make_unique<TMain_Dlg>(network, ShortSearchTimings, ShortDeviceTimings);
    boxes = std::make_unique<MessageBoxWatcher>();
    window->show();
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
}

void TestFlood::cleanup()
{
    window.reset();
    boxes.reset();
    device.reset();
}

void TestFlood::send(const QByteArray &datagram)
{
    const qint64 sent = device->socket.writeDatagram(datagram, QHostAddress::LocalHost, windowPort());
    QVERIFY2(sent == datagram.size(), qPrintable(device->socket.errorString()));
}

void TestFlood::clickSearchAndTakeRequest()
{
    const quint16 before = windowPort();
    QTest::mouseClick(window->findChild<QPushButton *>("Search_BTN"), Qt::LeftButton);
    QCOMPARE(device->take().data(), QByteArray("0 1 "));
    QVERIFY(windowPort() != before);
}

// Every datagram of the flood goes through the tick handler: the test sends
// it in chunks the receive queue holds, each closed by a new valid device, and
// lets the poll timer run without its pause (ten thousand ticks at the
// program's 500 ms would take over an hour) until that device is listed: datagrams are read in
// arrival order, so the window has then read the whole chunk.
void TestFlood::flood_leavesEveryValidDeviceListedOnceAndTheWindowWorking()
{
    Flood flood;
    for (int i = 0; i < 3; ++i)
        device->answer(flood.valid(QByteArray("before ") + QByteArray::number(i)));
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 3, 5000);
    const double residentBefore = residentMegabytes();
    QVERIFY2(KernelSockets::queueOf(windowPort()).bytes == 0,
             "the window's socket is not in /proc/net/udp, or not read empty");

    auto *pollTimer = window->findChild<QTimer *>("PollTimer1");
    QVERIFY(pollTimer);
    pollTimer->setInterval(0);
    qint64 floodBytes = 0;
    int closings = 0;
    for (int sent = 0; sent < FloodSize;) {
        for (int inChunk = 0; inChunk < ChunkDatagrams && sent < FloodSize; ++inChunk) {
            const QByteArray datagram = flood.next();
            floodBytes += datagram.size();
            send(datagram);
            ++sent;
            if (datagram.size() > BigDatagram)
                break;
        }
        const QByteArray closing = flood.valid(QByteArray("chunk end ") + QByteArray::number(sent));
        floodBytes += closing.size();
        send(closing);
        ++closings;
        QVERIFY2(spinUntil([&] { return list()->count() == flood.expected.size(); }, 10000),
                 qPrintable(QStringLiteral("the window left its queue unread after %1 datagrams").arg(sent)));
    }
    pollTimer->setInterval(ShortSearchTimings.pollInterval);
    qInfo("Flood of %d datagrams and %d closing ones, %lld bytes; %lld valid devices", FloodSize, closings, floodBytes,
          qint64(flood.expected.size()));
    QCOMPARE(KernelSockets::queueOf(windowPort()).drops, 0);

    QVERIFY(boxes->seen.isEmpty());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(captions(list()), flood.expected);
    const double growth = residentMegabytes() - residentBefore;
    qInfo("Resident memory grew by %.1f MB", growth);
    if (ResidentMemoryMeansSomething)
        QVERIFY2(growth < MemoryGrowthBoundMb, qPrintable(QStringLiteral("grew by %1 MB").arg(growth)));

    clickSearchAndTakeRequest();
    QCOMPARE(list()->count(), 0);
}

// Sent at once, most of the flood finds the receive queue full and is lost.
// The window still answers the next click at once, and the search's renewal
// drops the backlog, so only the new search's devices are listed.
void TestFlood::burstBeyondTheQueue_leavesTheWindowAnsweringAndSearchStartsClean()
{
    Flood flood;
    for (int i = 0; i < FloodSize; ++i)
        send(flood.next());
    QVERIFY(KernelSockets::queueOf(windowPort()).drops > 0);

    clickSearchAndTakeRequest();
    Flood fresh;
    const QByteArray first = fresh.valid("after one");
    device->answer(first);
    device->answer(first.toLower());
    device->answer(fresh.valid("after two"));
    QTRY_COMPARE_WITH_TIMEOUT(list()->count(), 2, 5000);
    QCOMPARE(captions(list()), fresh.expected);
    QVERIFY(boxes->seen.isEmpty());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

QTEST_MAIN(TestFlood)
#include "tst_flood.moc"
