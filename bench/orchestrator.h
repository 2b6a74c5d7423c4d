#pragma once

#include <QString>

// Runs every scenario several times, each run in a process of its own,
// prints the medians as a table and writes them as JSON.
struct OrchestratorOptions
{
    int startupRuns = 20;
    int runs = 5;
    int slowRuns = 3;
    int idleSeconds = 60;
    bool quick = false;
    QString output;
};

int runAllBenchmarks(const OrchestratorOptions &options);
