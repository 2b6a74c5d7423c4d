#include "benchwindow.h"

#include "metrics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

constexpr int PollMs = 2;

// Answers the first message box with its first button and keeps its text.
class MessageBoxAnswerer : public QObject
{
public:
    MessageBoxAnswerer() { qApp->installEventFilter(this); }
    ~MessageBoxAnswerer() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(MessageBoxAnswerer)

    std::optional<BenchClock::time_point> shownAt;
    QString text;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(object);
        if (box && event->type() == QEvent::Show && !shownAt) {
            shownAt = BenchClock::now();
            text = box->text();
            QTimer::singleShot(0, box, [box] { box->buttons().constFirst()->click(); });
        }
        return QObject::eventFilter(object, event);
    }
};

} // namespace

bool runEventLoopUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(PollMs);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

EventStamp::EventStamp(QObject *watched, QEvent::Type type, std::function<bool()> condition)
    : watched(watched)
    , type(type)
    , condition(std::move(condition))
{
    watched->installEventFilter(this);
}

bool EventStamp::eventFilter(QObject *object, QEvent *event)
{
    if (object == watched && event->type() == type && !stamp && condition())
        stamp = BenchClock::now();
    return QObject::eventFilter(object, event);
}

BenchWindow::BenchWindow(const DeviceNetwork &network)
    : window(std::make_unique<TMain_Dlg>(network, [](const QUrl &) { return false; }))
    , list(window->findChild<QListWidget *>(QStringLiteral("Devices_LV")))
    , pages(window->findChild<QTabWidget *>(QStringLiteral("PageControl1")))
{
    if (!list || !pages)
        throw BenchFailure(QStringLiteral("the window has no Devices_LV or PageControl1"));
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list, [this](const QModelIndex &, int first, int last) {
        listedAt.insert(listedAt.end(), std::size_t(last - first + 1), BenchClock::now());
    });
}

BenchWindow::~BenchWindow() = default;

BenchClock::time_point BenchWindow::show()
{
    const EventStamp shown(window.get(), QEvent::Show);
    window->show();
    if (!shown.at())
        throw BenchFailure(QStringLiteral("the window got no show event"));
    return *shown.at();
}

BenchClock::time_point BenchWindow::waitForListed(int count, int timeoutMs)
{
    if (!runEventLoopUntil([&] { return list->count() >= count; }, timeoutMs))
        throw BenchFailure(QStringLiteral("%1 of %2 devices listed after %3 ms").arg(list->count()).arg(count).arg(timeoutMs));
    return listedAt.at(std::size_t(count - 1));
}

double BenchWindow::timeSelection(int row, int timeoutMs)
{
    const EventStamp handlerEnd(pages, QEvent::EnabledChange, [this] { return pages->isEnabled(); });
    const QPoint where = list->visualItemRect(list->item(row)).center();
    const BenchClock::time_point clicked = BenchClock::now();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where);
    if (!runEventLoopUntil([&] { return handlerEnd.at().has_value(); }, timeoutMs))
        throw BenchFailure(QStringLiteral("the selection did not end within %1 ms").arg(timeoutMs));
    return millisecondsBetween(clicked, *handlerEnd.at());
}

double BenchWindow::timeSave(const QString &expectedMessage)
{
    auto *save = window->findChild<QPushButton *>(QStringLiteral("IPv4Save_BTN"));
    if (!save || !save->isEnabled())
        throw BenchFailure(QStringLiteral("Save is not available"));
    const MessageBoxAnswerer answerer;
    const BenchClock::time_point clicked = BenchClock::now();
    QTest::mouseClick(save, Qt::LeftButton);
    if (!answerer.shownAt)
        throw BenchFailure(QStringLiteral("Save showed no message"));
    if (answerer.text != expectedMessage)
        throw BenchFailure(QStringLiteral("Save showed \"%1\"").arg(answerer.text));
    return millisecondsBetween(clicked, *answerer.shownAt);
}

double BenchWindow::timeListRepaint()
{
    const BenchClock::time_point started = BenchClock::now();
    list->doItemsLayout();
    list->viewport()->repaint();
    return millisecondsBetween(started, BenchClock::now());
}

QString BenchWindow::labelText(const char *name) const
{
    const auto *label = window->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}
