#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

// Turns SIGINT and SIGTERM into a Qt signal, so the event loop can end normally.
// The handler only writes a byte to a socket pair; everything else happens in
// the event loop. Only one instance may exist at a time.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;
    Q_DISABLE_COPY_MOVE(TerminationSignals)

signals:
    void received();

private:
    void drain();

    std::unique_ptr<QSocketNotifier> notifier;
};
