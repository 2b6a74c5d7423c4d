#pragma once

#include <QString>

// Why nothing of a send went out: there was no interface to send on, or the system refused every copy.
struct SendFailure
{
    enum class Kind { NoInterface, Refused };
    Kind kind = Kind::NoInterface;
    QString systemReason; // Refused: the system's reason for the first copy

    friend bool operator==(const SendFailure &, const SendFailure &) = default;
};
