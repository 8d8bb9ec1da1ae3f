/*
 * Charges elapsed time to the phase on top of a stack, so an outer phase is not charged for its
 * inner ones.
 */
#include "Layout/FlowDocument/LayoutProgress.h"

#include <algorithm>
#include <chrono>

namespace qel {
namespace Layout {

namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

PhaseTimer::PhaseTimer() : PhaseTimer(SteadySeconds) {}

// m_clock is declared before m_mark, so it is ready when the first mark is read from it.
PhaseTimer::PhaseTimer(Clock clock) : m_clock(std::move(clock)), m_mark(m_clock()) {}

void PhaseTimer::Enter(std::int32_t phase) {
    ChargeTop();
    m_stack.push_back(phase);
}

void PhaseTimer::Leave() {
    if (m_stack.empty()) {
        return;
    }
    ChargeTop();
    m_stack.pop_back();
}

PhaseTimer::Totals PhaseTimer::GetTotals(std::int32_t phase) const {
    const auto found = m_totals.find(phase);
    return found == m_totals.end() ? Totals() : found->second;
}

// Must run before the stack changes. Entering phase 1 at 0 and phase 2 at 3, then leaving at 5 and
// 6, charges phase 1 with 3 and 1, and phase 2 with 2.
void PhaseTimer::ChargeTop() {
    const double now = m_clock();
    const double spent = now - m_mark;
    m_mark = now;
    if (m_stack.empty()) {
        return;
    }
    Totals& totals = m_totals[m_stack.back()];
    totals.m_min = totals.m_count == 0 ? spent : std::min(totals.m_min, spent);
    totals.m_max = totals.m_count == 0 ? spent : std::max(totals.m_max, spent);
    totals.m_total += spent;
    ++totals.m_count;
}

}  // namespace Layout
}  // namespace qel
