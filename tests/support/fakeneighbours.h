#pragma once

#include "neighbourprobe.h"

#include <QHash>
#include <QStringList>

#include <chrono>
#include <optional>
#include <utility>

// A link whose hosts answer the kernel's ARP requests as each is told, in time that passes only while the
// probe pauses, so that no test waits the kernel's seconds.
class FakeNeighbours : public NeighbourProbe
{
public:
    // What becomes of an address's entry once it is touched: from each time on, a state, or no entry at all.
    using Course = QList<std::pair<std::chrono::milliseconds, std::optional<NeighbourState>>>;

    explicit FakeNeighbours(std::chrono::milliseconds cycle = std::chrono::milliseconds(3000))
        : cycle(cycle)
    {
    }

    // Nobody answers: the kernel asks its cycle long, then gives up.
    Course silent() const { return {{{}, NeighbourState::Incomplete}, {cycle, NeighbourState::Failed}}; }
    static Course answersAfter(std::chrono::milliseconds time)
    {
        return {{{}, NeighbourState::Incomplete}, {time, NeighbourState::Reachable}};
    }

    void touch(const LinkInterface &link, const QHostAddress &address) override
    {
        touched.append(address.toString());
        touchedAt.insert(address.toIPv4Address(), now);
        linkIndex = link.index;
    }
    std::optional<QList<NeighbourEntry>> neighbours() override
    {
        ++reads;
        if (unreadable)
            return std::nullopt;
        QList<NeighbourEntry> table = others;
        for (auto it = touchedAt.cbegin(); it != touchedAt.cend(); ++it) {
            std::optional<NeighbourState> state;
            for (const auto &[from, then] : courses.value(it.key(), silent())) {
                if (now - it.value() >= from)
                    state = then;
            }
            if (state)
                table.append(
                    {QHostAddress(it.key()), linkIndex, *state,
                     *state == NeighbourState::Reachable ? QByteArray("\x02\x00\x5e\x00\x53\x01", 6) : QByteArray()});
        }
        return table;
    }
    std::chrono::milliseconds resolutionCycle(const LinkInterface &) override { return cycle; }
    void pause(std::chrono::milliseconds time) override { now += time; }

    std::chrono::milliseconds cycle;
    // By address; an address without a course is silent().
    QHash<quint32, Course> courses;
    // Entries in the table besides those of the touched addresses.
    QList<NeighbourEntry> others;
    bool unreadable = false;

    QStringList touched;
    std::chrono::milliseconds now{0};
    int reads = 0;

private:
    QHash<quint32, std::chrono::milliseconds> touchedAt;
    int linkIndex = 0;
};
