// The progress object of one layout run, made by the caller: the cancellation flag that another
// thread may set while pages are produced, the run information sink that collects the run's
// diagnostics, the phase timer and the progress value within its range.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "Layout/FlowDocument/RunInfoSink.h"

namespace qel {
namespace Layout {

// The time spent in each phase of a run: entering a phase charges the time since the last mark
// to the phase on top of the stack, leaving charges it to the top phase and removes it.
class PhaseTimer {
public:
    // What one phase was charged: the number of charges, the least and greatest charge and their
    // sum, in seconds.
    struct Totals {
        std::uint32_t m_count = 0;
        double m_min = 0;
        double m_max = 0;
        double m_total = 0;
    };
    // Seconds on a monotonic scale.
    using Clock = std::function<double()>;

    // A timer on the steady clock.
    PhaseTimer();
    explicit PhaseTimer(Clock clock);

    void Enter(std::int32_t phase);
    // Leaves the top phase; nothing when no phase is open.
    void Leave();
    // The totals of a phase, zero for a phase never charged.
    Totals GetTotals(std::int32_t phase) const;

private:
    // Charges the time since the last mark to the top phase and moves the mark.
    void ChargeTop();

    Clock m_clock;
    double m_mark = 0;
    std::vector<std::int32_t> m_stack;
    std::map<std::int32_t, Totals> m_totals;
};

// Enters a phase for the life of the scope, so that an exception leaves it too.
class PhaseScope {
public:
    PhaseScope(PhaseTimer& timer, std::int32_t phase) : m_timer(timer) { m_timer.Enter(phase); }
    ~PhaseScope() { m_timer.Leave(); }
    PhaseScope(const PhaseScope&) = delete;
    PhaseScope& operator=(const PhaseScope&) = delete;

private:
    PhaseTimer& m_timer;
};

class LayoutProgress {
public:
    LayoutProgress() = default;
    explicit LayoutProgress(PhaseTimer::Clock clock) : m_timer(std::move(clock)) {}
    LayoutProgress(const LayoutProgress&) = delete;
    LayoutProgress& operator=(const LayoutProgress&) = delete;

    // The cancellation flag: any thread may set it; placement reads it before each child and
    // each table row and stops placing once it is set.
    void Cancel() { m_cancelled.store(1); }
    bool IsCancelled() const { return m_cancelled.load() != 0; }

    RunInfoSink& GetRunInfoSink() { return m_sink; }
    PhaseTimer& GetPhaseTimer() { return m_timer; }

    // The progress value, which moves from 0 towards the width of the range (end − start).
    double GetValue() const { return m_value; }
    void SetValue(double value) { m_value = value; }
    double GetRangeStart() const { return m_range_start; }
    double GetRangeEnd() const { return m_range_end; }
    void SetRange(double start, double end) {
        m_range_start = start;
        m_range_end = end;
    }

private:
    // First, as callers that share the object's address with other threads expect.
    std::atomic<std::uint8_t> m_cancelled{0};
    RunInfoSink m_sink;
    PhaseTimer m_timer;
    double m_value = 0;
    double m_range_start = 0;
    double m_range_end = 1;
};

}  // namespace Layout
}  // namespace qel
