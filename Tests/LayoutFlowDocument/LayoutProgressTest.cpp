// The progress object of a layout run: the phase timer's charges on a fake clock, and the
// cancellation flag set from another thread while the paginating thread reads it.
#include "Layout/FlowDocument/LayoutProgress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"

namespace qel {
namespace Layout {
namespace {

TEST(PhaseTimer, ChargesTheTimeSinceTheLastMarkToTheTopPhase) {
    double now = 10;
    PhaseTimer timer([&now] { return now; });
    now = 11;  // no phase open: charged to nothing
    timer.Enter(5);
    now = 13;
    timer.Enter(7);  // 2 s to phase 5
    now = 14;
    timer.Leave();  // 1 s to phase 7
    now = 18;
    timer.Leave();  // 4 s to phase 5
    timer.Leave();  // nothing open
    const PhaseTimer::Totals five = timer.GetTotals(5);
    EXPECT_EQ(2u, five.m_count);
    EXPECT_DOUBLE_EQ(2, five.m_min);
    EXPECT_DOUBLE_EQ(4, five.m_max);
    EXPECT_DOUBLE_EQ(6, five.m_total);
    EXPECT_EQ(1u, timer.GetTotals(7).m_count);
    EXPECT_DOUBLE_EQ(1, timer.GetTotals(7).m_total);
    EXPECT_EQ(0u, timer.GetTotals(3).m_count);
}

TEST(PhaseTimer, AScopeLeavesItsPhaseWhenAnExceptionPasses) {
    double now = 0;
    PhaseTimer timer([&now] { return now; });
    try {
        PhaseScope scope(timer, 5);
        now = 3;
        throw 1;
    } catch (int) {
    }
    now = 10;
    timer.Enter(6);  // the 7 s since the leave go to no phase
    EXPECT_DOUBLE_EQ(3, timer.GetTotals(5).m_total);
}

TEST(LayoutProgress, ACancelFromAnotherThreadReachesThePaginationContext) {
    SimpleFlowDocument document;
    LayoutProgress progress;
    PaginationContext context(document, document.GetPaginationDescription(), nullptr, &progress);
    EXPECT_EQ(&progress.GetRunInfoSink(), context.GetRunInfoSink());
    EXPECT_FALSE(context.IsCancelled());
    std::atomic<bool> started{false};
    std::thread canceller([&] {
        while (!started.load()) {
            std::this_thread::yield();
        }
        progress.Cancel();
    });
    started.store(true);
    while (!context.IsCancelled()) {
        std::this_thread::yield();
    }
    canceller.join();
    EXPECT_TRUE(progress.IsCancelled());
}

TEST(LayoutProgress, WithoutAProgressObjectNothingCancelsAndNothingIsReported) {
    SimpleFlowDocument document;
    PaginationContext context(document, document.GetPaginationDescription(), nullptr, nullptr);
    EXPECT_FALSE(context.IsCancelled());
    EXPECT_EQ(nullptr, context.GetRunInfoSink());
    EXPECT_EQ(nullptr, context.GetProgress());
}

}  // namespace
}  // namespace Layout
}  // namespace qel
