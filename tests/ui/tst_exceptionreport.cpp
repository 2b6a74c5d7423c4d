/*
 * Checks how an exception caught by ExceptionReport::run is put to the user and what the two
 * answers lead to. The message text is compared directly. OK is tested in-process, with a timer
 * that reads and clicks the modal box. Cancel ends the program, so it is tested in a separate
 * process and judged by exit status and output.
 */
#include "exceptionreport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

// Answers the report box as soon as it opens, so no test blocks on it.
struct BoxAnswer
{
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
    QString defaultButton;
};

// Call this before the code that opens the box: the timer needs a running event loop, which is the
// box's own. `seen` is captured by reference, so it must live until the box has closed.
void answerNextBox(BoxAnswer &seen, QMessageBox::StandardButton choice)
{
    QTimer::singleShot(0, qApp, [&seen, choice] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.format = box->textFormat();
        // The mnemonic mark is stripped, so a caption such as "&Cancel" compares equal to
        // "Cancel".
        for (QAbstractButton *button : box->buttons())
            seen.buttons << button->text().remove(u'&');
        seen.defaultButton = box->defaultButton()->text().remove(u'&');
        box->button(choice)->click();
    });
}

} // namespace

class TestExceptionReport : public QObject
{
    Q_OBJECT

private slots:
    void reportText_endsTheMessageWithOneFullStop_data();
    void reportText_endsTheMessageWithOneFullStop();
    void ok_goesOnAndTheNextHandlerRuns();
    void cancel_endsTheProgramWithStatusZero_data();
    void cancel_endsTheProgramWithStatusZero();
};

void TestExceptionReport::reportText_endsTheMessageWithOneFullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");

    const QString tail = QStringLiteral(
        "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.");
    QTest::newRow("no full stop") << "Disk full"
                                  << "Disk full." + tail;
    QTest::newRow("full stop kept single") << "Disk full."
                                           << "Disk full." + tail;
    // An empty message gets no full stop; the text is then just the tail, with its two leading
    // line breaks.
    QTest::newRow("empty stays empty") << "" << tail;
    // A question mark does not count as a full stop, so one is still added.
    QTest::newRow("other punctuation") << "Really?"
                                       << "Really?." + tail;
}

void TestExceptionReport::reportText_endsTheMessageWithOneFullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(ExceptionReport::reportText(message), text);
}

void TestExceptionReport::ok_goesOnAndTheNextHandlerRuns()
{
    BoxAnswer seen;
    answerNextBox(seen, QMessageBox::Ok);
    bool restRan = false;
    ExceptionReport::run([&] {
        throw std::runtime_error("<b>device</b> gone");
        restRan = true;
    });
    QVERIFY(!restRan);
    QCOMPARE(seen.title, QStringLiteral("Korvel admin"));
    // The tags must come through unchanged; together with the plain text format below, the user
    // sees them as typed.
    QCOMPARE(seen.text, ExceptionReport::reportText("<b>device</b> gone"));
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.buttons.size(), 2);
    QVERIFY(seen.buttons.contains("OK"));
    QVERIFY(seen.buttons.contains("Cancel"));
    QCOMPARE(seen.defaultButton, QStringLiteral("OK"));

    // A second run after an ignored exception must still call its handler.
    bool nextRan = false;
    ExceptionReport::run([&] { nextRan = true; });
    QVERIFY(nextRan);
}

void TestExceptionReport::cancel_endsTheProgramWithStatusZero_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("second exception while the box is open") << "nested";
}

void TestExceptionReport::cancel_endsTheProgramWithStatusZero()
{
    QFETCH(QString, mode);
    QProcess shell;
    // The mode is the shell program's single argument and picks the way the box comes to its end.
    shell.start(QStringLiteral(EXCEPTION_SHELL_PATH), {mode});
    QVERIFY(shell.waitForFinished(20000));
    const QByteArray output = shell.readAllStandardOutput();
    QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
    QCOMPARE(shell.exitCode(), 0);
    // Exit code 0 alone would not tell this ending from a run without a box, so the output is
    // checked too.
    QVERIFY2(output.contains("box shown"), output.constData());
    QVERIFY2(output.contains("window torn down"), output.constData());
    QVERIFY2(!output.contains("went on"), output.constData());
}

QTEST_MAIN(TestExceptionReport)
#include "tst_exceptionreport.moc"
