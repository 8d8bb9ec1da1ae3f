// The footnote start marker and the count of pooled layout-time elements.
#include <gtest/gtest.h>

#include <memory>

#include "Layout/FlowDocument/impl/DocumentSection.h"
#include "Layout/FlowDocument/impl/FootnoteStartCallback.h"
#include "Layout/FlowDocument/impl/PlacementStandIn.h"
#include "Layout/FlowDocument/impl/SimpleFlowDocument.h"
#include "Layout/FlowDocument/impl/SimpleGroup.h"

namespace qel {
namespace Layout {
namespace {

TEST(FootnoteStartCallback, CountsStartedFootnotesAndMakesTheLastCurrent) {
    PaginationState state;
    SimplePaginationOptions options;
    PlacementContext context(state, options);
    PlacementResult result;
    auto first = std::make_shared<FootnoteStartCallback>(3);
    auto second = std::make_shared<FootnoteStartCallback>(7);
    // Both markers act on the same context, so the order of the calls matters: the current
    // footnote is whichever was placed last.
    first->OnPlaced(context, nullptr, result);
    second->OnPlaced(context, nullptr, result);
    // The count goes up by one per placed marker and does not depend on the numbers 3 and 7 they
    // carry.
    EXPECT_EQ(context.m_started_footnotes, 2);
    EXPECT_EQ(context.m_current_footnote, 7);
    EXPECT_EQ(result.m_status, 4);
}

TEST(ObjectPoolManager, CountsTheElementsItHolds) {
    PaginationState state;
    SimplePaginationOptions options;
    PlacementContext context(state, options);
    // The baseline: a new context holds no pooled elements, so the later count comes from the two
    // calls alone.
    EXPECT_EQ(context.GetPools().CountPooledObjects(), 0);
    SimpleFlowDocument doc;
    SimpleGroup* group = doc.GetCurrentSection().AddGroup(ChildPosition::AtEnd());
    // The same group is passed twice on purpose: each call adds an element of its own, and equal
    // arguments are not merged into one.
    context.GetPools().MakeNullElement(group, nullptr);
    context.GetPools().MakeNullElement(group, nullptr);
    EXPECT_EQ(context.GetPools().CountPooledObjects(), 2);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
