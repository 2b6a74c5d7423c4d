#pragma once

#include <QtGlobal>

// How much the endpoint keeps of what arrives. The program uses the defaults;
// tests shrink them to show what happens at the edge.
struct QueueLimits
{
    int kernelBytes = 1 << 20;   // asked of the system for each socket; it may grant less
    qsizetype datagrams = 32768; // kept in the endpoint's own queue
    qsizetype bytes = 16 << 20;  // payload bytes kept there
};

// Datagrams that reached the workstation but were not kept, by where they were lost.
struct ReceiveLosses
{
    quint64 receiveBuffer = 0; // the system dropped them: the socket's receive buffer was full
    quint64 queue = 0;         // the endpoint's own queue was full

    quint64 total() const { return receiveBuffer + queue; }
    // Those lost after the earlier count was taken.
    ReceiveLosses since(const ReceiveLosses &earlier) const
    {
        return {receiveBuffer - earlier.receiveBuffer, queue - earlier.queue};
    }
    friend bool operator==(const ReceiveLosses &, const ReceiveLosses &) = default;
};
