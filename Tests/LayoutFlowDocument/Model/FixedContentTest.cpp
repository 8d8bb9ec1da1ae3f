// Fixed content elements: their settings written, copied with their recording, and replayed.
#include <gtest/gtest.h>

#include <cstring>

#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFixedContentElement.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Tests/LayoutFlowDocument/DocumentFixtures.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::PropertiesOf;
using TestFixtures::TopLevelKeysOf;

// Keeps the last view handed to AddElements.
class ElementsHandler : public NullContentStream {
public:
    void AddElements(ElementSpan els) override {
        m_data = els.GetData();
        m_count = els.GetCount();
        ++m_calls;
    }
    const uStreamContent* m_data = reinterpret_cast<const uStreamContent*>(this);
    std::uint32_t m_count = 99;
    int m_calls = 0;
};

SimpleFixedContentElement& NewFixed(SimpleFlowDocument& doc) {
    return *doc.GetCurrentSection().AddFixedContentElement(ChildPosition::AtEnd());
}

TEST(SimpleFixedContentElement, WritesOnlyWhatIsSetUnlessAskedForAll) {
    SimpleFlowDocument doc;
    SimpleFixedContentElement& fixed = NewFixed(doc);
    EXPECT_TRUE(PropertiesOf(fixed, 0).empty());
    const std::vector<std::string> keys = TopLevelKeysOf(fixed, 1);
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 4),
              (std::vector<std::string>{"186", "74", "75", "123"}));
    const std::vector<std::string> all = PropertiesOf(fixed, 1);
    EXPECT_NE(std::find(all.begin(), all.end(), "S 123"), all.end());

    fixed.SetMargin(2, 40);
    fixed.SetVerticalJustification(3);
    fixed.SetAlias("logo");
    EXPECT_EQ(PropertiesOf(fixed, 0),
              (std::vector<std::string>{"{ 186", "I 13 40", "}", "I 75 3", "S 123 logo"}));
}

TEST(SimpleFixedContentElement, ACopyReplaysTheSameRecording) {
    SimpleFlowDocument doc;
    SimpleFixedContentElement& fixed = NewFixed(doc);
    fixed.GetContentBuffer().MoveRelative(10, 20);
    fixed.GetContentBuffer().LineRelative(5, 0);
    fixed.GetContentBuffer().SetFillColor(0xFF0000FFu);
    PaddingX4 bounds(1, 2, 3, 4);
    fixed.SetBoundsRecord(&bounds);
    fixed.SetMargin(0, 7);
    SimpleFixedContentElement* copy =
        fixed.CloneInto(doc.GetCurrentSection(), 0, ChildPosition::AtEnd())
            ->As<SimpleFixedContentElement>();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetId(), fixed.GetId());
    EXPECT_EQ(copy->GetMargin(0), 7);
    ASSERT_NE(copy->GetBoundsRecord(), nullptr);
    EXPECT_EQ(copy->GetBoundsRecord()->m_bottom, 4);

    ElementsHandler original;
    ElementsHandler copied;
    fixed.WriteContentTo(original);
    copy->WriteContentTo(copied);
    ASSERT_EQ(original.m_count, copied.m_count);
    ASSERT_GT(original.m_count, 0u);
    EXPECT_NE(original.m_data, copied.m_data);
    EXPECT_EQ(
        std::memcmp(original.m_data, copied.m_data, original.m_count * sizeof(uStreamContent)), 0);

    // CopyFrom keeps a record the source lacks, and no recording.
    SimpleFixedContentElement& other = NewFixed(doc);
    other.SetBoundsRecord(&bounds);
    other.CopyFrom(NewFixed(doc));
    EXPECT_NE(other.GetBoundsRecord(), nullptr);
    other.SetBoundsRecord(nullptr);
    EXPECT_EQ(other.GetBoundsRecord(), nullptr);
}

TEST(SimpleFixedContentElement, AClearedRecordingHandsOnAnEmptyView) {
    SimpleFlowDocument doc;
    SimpleFixedContentElement& fixed = NewFixed(doc);
    fixed.GetContentBuffer().ClosePath();
    fixed.ClearContent();
    ElementsHandler handler;
    fixed.WriteContentTo(handler);
    EXPECT_EQ(handler.m_calls, 1);
    EXPECT_EQ(handler.m_data, nullptr);
    EXPECT_EQ(handler.m_count, 0u);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
