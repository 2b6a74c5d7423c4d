#pragma once

#include "metrics.h"

#include <QCommandLineParser>
#include <QString>

#include <functional>
#include <map>

// One measurement, run in a process of its own so that every run starts from
// a fresh program. It throws BenchFailure when it cannot measure.
using Scenario = std::function<void(Metrics &, const QCommandLineParser &)>;

// Scenario names with what they run; their options are declared in
// addScenarioOptions().
const std::map<QString, Scenario> &scenarios();
void addScenarioOptions(QCommandLineParser &parser);

int optionNumber(const QCommandLineParser &parser, const QString &name);

void measureStartup(Metrics &metrics, const QCommandLineParser &parser);
void measureStartupInNamespace(Metrics &metrics, const QCommandLineParser &parser);
void measureSelection(Metrics &metrics, const QCommandLineParser &parser);
void measureListScaling(Metrics &metrics, const QCommandLineParser &parser);
void measureHostileSizes(Metrics &metrics, const QCommandLineParser &parser);
void measureIdle(Metrics &metrics, const QCommandLineParser &parser);
void measureCapacity(Metrics &metrics, const QCommandLineParser &parser);
void measureCtlWaits(Metrics &metrics, const QCommandLineParser &parser);
