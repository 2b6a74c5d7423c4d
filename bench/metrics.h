#pragma once

#include <QJsonObject>
#include <QString>

#include <stdexcept>

// A measurement that could not be taken; the run reports the reason instead
// of figures.
class BenchFailure : public std::runtime_error
{
public:
    explicit BenchFailure(const QString &reason)
        : std::runtime_error(reason.toStdString())
    {
    }
};

// What one run of a scenario measured, by name.
class Metrics
{
public:
    void set(const QString &name, double value) { values.insert(name, value); }
    void note(const QString &name, const QString &text) { values.insert(name, text); }
    const QJsonObject &json() const { return values; }

private:
    QJsonObject values;
};
