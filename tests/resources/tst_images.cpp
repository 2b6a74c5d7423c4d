/*
 * Checks that the pictures and icons all show one design: a teal square reaching into the
 * lower-right corner of a grey field. The PNG files are compared pixel by pixel with positions
 * from a data table, the .ico is compared with the application icon, and the SVG is checked
 * through its XML elements without being drawn. Two further tests read raw header bytes, because a
 * decoded image no longer shows how the file stored it. A change of colour or proportion therefore
 * has to be made in every picture and in the constants and tables here.
 */
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// qRgb sets alpha to 255, so a pixel compared with these colours must also be opaque. The SVG test
// spells the same two colours as #565656 and #0d4950.
const QRgb Grey = qRgb(86, 86, 86);
const QRgb Teal = qRgb(13, 73, 80);

const QString DevicePicture = QStringLiteral(":/images/device.png");
const QString AppIcon = QStringLiteral(":/images/korvel-admin.png");
// The macro must be a string literal set by the build, as QStringLiteral takes nothing else. It
// names a directory, unlike the resource paths above.
const QString ThemeIcons = QStringLiteral(KORVEL_THEME_ICONS);

QString themeIcon(int size)
{
    return QStringLiteral("%1/com.korvel.administrator-%2.png").arg(ThemeIcons).arg(size);
}

QString describe(QRgb pixel)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(qRed(pixel))
        .arg(qGreen(pixel))
        .arg(qBlue(pixel))
        .arg(qAlpha(pixel));
}

// A file that cannot be opened gives an empty array, the same as an empty file, so callers check
// the size before they look at the bytes.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

class TestImages : public QObject
{
    Q_OBJECT

private slots:
    void designPixels_data();
    void designPixels();
    void squareCorner_data();
    void squareCorner();
    void appIconIsTwentyFourBitWithoutAlpha();
    void icoHeadersDescribeOneTwentyFourBitEntry();
    void icoShowsTheAppIcon();
    void scalableIconDrawsTheDesign();
};

void TestImages::designPixels_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("squareStart");

    // squareStart is the first column and row of the square, that is the side less the square's
    // side. For 32 pixels the square is 32 * 43 / 67 = 20.5, rounded to 21, which leaves 11; for
    // 67 it is 67 - 43 = 24.
    QTest::newRow("device picture") << DevicePicture << 32 << 11;
    QTest::newRow("application icon") << AppIcon << 67 << 24;
    // The icon theme's sizes keep the icon's proportion: a square of 43/67 of the side, rounded.
    const QList<std::pair<int, int>> themeSquareStarts = {{16, 6},  {22, 8},  {24, 9},   {32, 11},
                                                          {48, 17}, {64, 23}, {128, 46}, {256, 92}};
    for (const auto &[size, squareStart] : themeSquareStarts)
        QTest::addRow("theme icon %d", size) << themeIcon(size) << size << squareStart;
}

void TestImages::designPixels()
{
    QFETCH(QString, path);
    QFETCH(int, size);
    QFETCH(int, squareStart);

    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), QSize(size, size));

    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // No upper bound is needed, as the square runs to the right and bottom edges.
            const bool inSquare = x >= squareStart && y >= squareStart;
            const QRgb expected = inSquare ? Teal : Grey;
            const QRgb actual = image.pixel(x, y);
            // Compared by hand so that the first wrong pixel is reported with its place and both
            // colours.
            if (actual != expected) {
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(describe(actual), describe(expected))));
            }
        }
    }
}

void TestImages::squareCorner_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QRgb>("expected");

    // The points lie on both sides of the square's edges. A point at (10, 31) fails only the test
    // on x and one at (31, 10) only the test on y, so a shift in either direction shows up by
    // name.
    QTest::newRow("device: corner") << DevicePicture << QPoint(11, 11) << Teal;
    QTest::newRow("device: diagonal outside") << DevicePicture << QPoint(10, 10) << Grey;
    QTest::newRow("device: left of square, bottom row") << DevicePicture << QPoint(10, 31) << Grey;
    QTest::newRow("device: above square, right column") << DevicePicture << QPoint(31, 10) << Grey;
    QTest::newRow("device: bottom-right") << DevicePicture << QPoint(31, 31) << Teal;
    QTest::newRow("device: top-left") << DevicePicture << QPoint(0, 0) << Grey;

    QTest::newRow("icon: corner") << AppIcon << QPoint(24, 24) << Teal;
    QTest::newRow("icon: diagonal outside") << AppIcon << QPoint(23, 23) << Grey;
    QTest::newRow("icon: left of square, bottom row") << AppIcon << QPoint(23, 66) << Grey;
    QTest::newRow("icon: above square, right column") << AppIcon << QPoint(66, 23) << Grey;
    QTest::newRow("icon: bottom-right") << AppIcon << QPoint(66, 66) << Teal;
    QTest::newRow("icon: top-left") << AppIcon << QPoint(0, 0) << Grey;
}

void TestImages::squareCorner()
{
    QFETCH(QString, path);
    QFETCH(QPoint, point);
    QFETCH(QRgb, expected);

    const QImage image(path);
    // Also catches a picture that did not load, since no point is valid in a null image.
    QVERIFY2(image.valid(point), qPrintable(path));
    QCOMPARE(describe(image.pixel(point)), describe(expected));
}

void TestImages::appIconIsTwentyFourBitWithoutAlpha()
{
    const QByteArray png = readAll(AppIcon);
    // IHDR is the first chunk: bit depth at byte 24, colour type at byte 25.
    QVERIFY(png.size() > 26);
    // The chunk type follows the 8-byte signature and a 4-byte length. Width and height take bytes
    // 16 to 23, which puts the depth at 24.
    QCOMPARE(png.mid(12, 4), QByteArray("IHDR"));
    QCOMPARE(int(png.at(24)), 8);
    // Colour type 2 is plain RGB, so with 8 bits per channel a pixel takes 24 bits.
    QCOMPARE(int(png.at(25)), 2);

    QImageReader reader(AppIcon);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    // Not covered by the colour type: a PNG of type 2 can still carry a transparency chunk, which
    // would give the decoded image an alpha channel.
    QVERIFY(!image.hasAlphaChannel());
}

void TestImages::icoHeadersDescribeOneTwentyFourBitEntry()
{
    const QByteArray ico = readAll(QStringLiteral(KORVEL_ICON_ICO));
    QVERIFY(!ico.isEmpty());

    QDataStream in(ico);
    // QDataStream reads big-endian unless told otherwise, while .ico files are little-endian; a
    // count of 1 would come out as 256.
    in.setByteOrder(QDataStream::LittleEndian);
    quint16 reserved, type, count;
    in >> reserved >> type >> count;
    QCOMPARE(reserved, quint16(0));
    // Type 1 is an icon; 2 would be a cursor.
    QCOMPARE(type, quint16(1));
    QCOMPARE(count, quint16(1));

    quint8 width, height, colours, entryReserved;
    quint16 planes, bitCount;
    quint32 bytes, offset;
    in >> width >> height >> colours >> entryReserved >> planes >> bitCount >> bytes >> offset;
    QCOMPARE(width, quint8(67));
    QCOMPARE(height, quint8(67));
    QCOMPARE(bitCount, quint16(24));
    // The image data must end exactly where the file ends. The sum is made in 64 bits so that it
    // cannot wrap.
    QCOMPARE(qint64(offset) + bytes, qint64(ico.size()));

    // The stream stands at byte 22, after 6 bytes of file header and 16 of the entry. The image
    // data starts at offset, and a negative distance makes skipRawData return -1.
    QVERIFY(in.skipRawData(int(offset) - 22) >= 0);
    quint32 headerSize;
    qint32 bmpWidth, bmpHeight;
    quint16 bmpPlanes, bmpBitCount;
    quint32 compression;
    in >> headerSize >> bmpWidth >> bmpHeight >> bmpPlanes >> bmpBitCount >> compression;
    // One check covers all the reads so far, since a stream that has run past its end keeps that
    // status.
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(headerSize, quint32(40));
    QCOMPARE(bmpWidth, 67);
    // The bitmap header in an icon counts the colour rows and the mask rows together, hence twice
    // the visible height.
    QCOMPARE(bmpHeight, 2 * 67);
    QCOMPARE(bmpBitCount, quint16(24));
    // Zero means uncompressed, which the size below relies on: 40 + 13668 + 804 = 14512 bytes.
    QCOMPARE(compression, quint32(0));
    // Colour rows of 67 * 3 bytes and mask rows of 67 bits, each padded to 4 bytes.
    QCOMPARE(bytes, quint32(40 + 67 * 204 + 67 * 12));
}

void TestImages::icoShowsTheAppIcon()
{
    QImageReader reader(QStringLiteral(KORVEL_ICON_ICO), "ico");
    const QImage ico = reader.read();
    QVERIFY2(!ico.isNull(), qPrintable(reader.errorString()));
    const QImage png(AppIcon);
    // Has to come before the loop, which takes its bounds from the PNG and uses them on both
    // images. It also fails if the PNG did not load.
    QCOMPARE(ico.size(), png.size());

    for (int y = 0; y < png.height(); ++y) {
        for (int x = 0; x < png.width(); ++x) {
            // pixel() includes alpha, so a mask that hides part of the icon counts as a difference
            // too.
            if (ico.pixel(x, y) != png.pixel(x, y)) {
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3 in the .ico, %4 in the .png")
                                     .arg(x)
                                     .arg(y)
                                     .arg(describe(ico.pixel(x, y)), describe(png.pixel(x, y)))));
            }
        }
    }
}

void TestImages::scalableIconDrawsTheDesign()
{
    QFile file(ThemeIcons + QStringLiteral("/com.korvel.administrator.svg"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QXmlStreamReader svg(&file);
    QVERIFY(svg.readNextStartElement());
    QCOMPARE(svg.name(), QStringLiteral("svg"));
    QCOMPARE(svg.attributes().value(QStringLiteral("viewBox")), QStringLiteral("0 0 67 67"));

    QStringList rects;
    while (svg.readNextStartElement()) {
        const QXmlStreamAttributes a = svg.attributes();
        // A missing attribute gives an empty string, so the grey field without x and y reads as
        // rect followed by three spaces. Writing x="0" in the SVG would look the same but fail
        // here.
        rects << QStringList{svg.name().toString(),
                             a.value(QStringLiteral("x")).toString(),
                             a.value(QStringLiteral("y")).toString(),
                             a.value(QStringLiteral("width")).toString(),
                             a.value(QStringLiteral("height")).toString(),
                             a.value(QStringLiteral("fill")).toString()}
                     .join(QLatin1Char(' '));
        // Moves past the end of this element. Otherwise the next readNextStartElement would meet
        // that end tag, return false and stop the loop after the first shape.
        svg.skipCurrentElement();
    }
    // Broken XML ends the loop just as the closing svg tag does, so the two are told apart here.
    QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
    // Painted in order: the grey field, then the teal square over its lower-right corner.
    QCOMPARE(rects, (QStringList{QStringLiteral("rect   67 67 #565656"), QStringLiteral("rect 24 24 43 43 #0d4950")}));
}

// A core application is enough, because QImage and its readers work without a display.
QTEST_GUILESS_MAIN(TestImages)
#include "tst_images.moc"
