// The walk of a content tree: document order, each element before its children, with depth and
// index, and an acceptor that ends the walk early.
#include "Layout/FlowDocument/Model/Private/ElementWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"

namespace qel {
namespace Layout {
namespace {

// Each element as "<text or -> <depth> <index>", ending the walk after `limit` elements.
class RecordingAcceptor final : public iElementAcceptor {
public:
    explicit RecordingAcceptor(std::size_t limit = 100) : m_limit(limit) {}
    void Visit(const iConstElement& element, std::int32_t depth, std::int32_t index) override {
        const iTextRun* run = element.AsConst<iTextRun>();
        m_seen.push_back((run != nullptr ? run->GetText().ToString() : "-") + " " +
                         std::to_string(depth) + " " + std::to_string(index));
    }
    bool IsDone() const override { return m_seen.size() >= m_limit; }

    std::vector<std::string> m_seen;

private:
    std::size_t m_limit;
};

class ElementWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        SimpleParagraph* first = m_document.AddParagraph();
        first->AddTextRun("a");
        first->AddTextRun("b");
        m_document.AddParagraph()->AddTextRun("c");
    }
    SimpleFlowDocument m_document;
};

TEST_F(ElementWalkTest, VisitsEachElementBeforeItsChildrenInDocumentOrder) {
    RecordingAcceptor acceptor;
    AcceptPreorder(m_document.GetBody(), acceptor);
    // Body, section, first paragraph with its runs, second paragraph with its run.
    const std::vector<std::string> expected{"- 0 0", "- 1 1", "- 2 2", "a 3 3",
                                            "b 3 4", "- 2 5", "c 3 6"};
    EXPECT_EQ(expected, acceptor.m_seen);
}

TEST_F(ElementWalkTest, AnAcceptorThatIsDoneEndsTheWalk) {
    RecordingAcceptor acceptor(4);
    AcceptPreorder(m_document.GetBody(), acceptor);
    const std::vector<std::string> expected{"- 0 0", "- 1 1", "- 2 2", "a 3 3"};
    EXPECT_EQ(expected, acceptor.m_seen);
}

TEST_F(ElementWalkTest, AMutableRootGivesMutableElements) {
    ForEachPreorder(m_document.GetBody(), [](iContentElement& element, std::int32_t depth) {
        element.AssignFlags(depth == 3 ? iContentElement::kChangedMark : 0);
        return true;
    });
    std::int32_t marked = 0;
    const SimpleGroup& body = m_document.GetBody();
    ForEachPreorder(body, [&](const iContentElement& element, std::int32_t) {
        marked += (element.GetFlags() & iContentElement::kChangedMark) != 0 ? 1 : 0;
        return true;
    });
    EXPECT_EQ(3, marked);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
