/*
 * Checks how long device texts are shortened for display: cut limits the visible text to 256
 * UTF-16 units, and toolTip supplies the whole text when something was cut off. The last test
 * checks that show applies both to labels and list entries, and that no old tooltip stays behind.
 */
#include "displaytext.h"

#include <QLabel>
#include <QListWidgetItem>
#include <QTest>
#include <QTextDocumentFragment>

class TestDisplayText : public QObject
{
    Q_OBJECT

private slots:
    void cut_keepsAtMost256CharactersEndingInAnEllipsis_data();
    void cut_keepsAtMost256CharactersEndingInAnEllipsis();
    void toolTip_holdsALongTextWholeAsPlainText();
    void labelAndListEntry_showTheCutAndClearingDropsTheToolTip();
};

void TestDisplayText::cut_keepsAtMost256CharactersEndingInAnEllipsis_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("short") << QStringLiteral("Reception") << QStringLiteral("Reception");
    QTest::newRow("256 characters") << QStringLiteral("a").repeated(256) << QStringLiteral("a").repeated(256);
    // One character over the limit costs two, as the ellipsis takes a place: 255 letters and the
    // ellipsis make 256.
    QTest::newRow("257 characters") << QStringLiteral("a").repeated(257) << QStringLiteral("a").repeated(255) + u'…';
    // 51 repeats of five characters make 255, so this cut falls exactly after a space, which is
    // kept.
    QTest::newRow("60,000 characters") << QStringLiteral("word ").repeated(12000)
                                       << QStringLiteral("word ").repeated(51) + u'…';
    // A character outside the BMP is two UTF-16 units: the cut never splits one.
    QTest::newRow("pair across the cut") << QStringLiteral("a").repeated(254) + QStringLiteral("😀").repeated(10)
                                         << QStringLiteral("a").repeated(254) + u'…';
}

void TestDisplayText::cut_keepsAtMost256CharactersEndingInAnEllipsis()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(DisplayText::cut(text), shown);
}

void TestDisplayText::toolTip_holdsALongTextWholeAsPlainText()
{
    // A text that fits needs no tooltip, even if it looks like markup.
    QCOMPARE(DisplayText::toolTip(QStringLiteral("<b>short</b>")), QString());
    const QString markup = QStringLiteral("<b>hostile</b> <img src=x> &amp; ").repeated(20);
    const QString toolTip = DisplayText::toolTip(markup);
    // Qt will treat this tooltip as rich text, so the device's own markup has to be escaped in it,
    // or its tags would take effect.
    QVERIFY(Qt::mightBeRichText(toolTip));
    // Read as the tooltip reads it, the markup comes back as the text it was.
    QCOMPARE(QTextDocumentFragment::fromHtml(toolTip).toPlainText(), markup);
}

void TestDisplayText::labelAndListEntry_showTheCutAndClearingDropsTheToolTip()
{
    // 500 characters, well over the limit, so both label and entry need a tooltip.
    const QByteArray name = QByteArray("name ").repeated(100);
    QLabel label;
    DisplayText::show(&label, name);
    QCOMPARE(label.text(), DisplayText::cut(QString::fromUtf8(name)));
    QCOMPARE(label.text().size(), 256);
    QVERIFY(!label.toolTip().isEmpty());
    DisplayText::clear(&label);
    QCOMPARE(label.text(), QString());
    QCOMPARE(label.toolTip(), QString());

    QListWidgetItem item;
    DisplayText::show(&item, name);
    QCOMPARE(item.text().size(), 256);
    QVERIFY(!item.toolTip().isEmpty());
    // Showing a short text on the same entry has to remove the tooltip of the long one.
    DisplayText::show(&item, "short");
    QCOMPARE(item.text(), QStringLiteral("short"));
    QCOMPARE(item.toolTip(), QString());
}

QTEST_MAIN(TestDisplayText)
#include "tst_displaytext.moc"
