// Imported markup settling in the document: every source list becomes one document list per
// document list its items came in, nested source lists opened by an item stay in their item's
// list, and nodes whose last content is hidden are hidden.
#include <gtest/gtest.h>

#include <memory>

#include "Layout/FlowDocument/Model/ListItemInfo.h"
#include "Layout/FlowDocument/Model/Lists.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleSignal.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Template/ImportedLists.h"

namespace qel {
namespace Layout {
namespace {

TEST(ImportedLists, EachSourceListBecomesItsOwnDocumentList) {
    SimpleFlowDocument doc;
    const ListStyleHandle style = std::make_shared<SimpleListStyle>();
    SimpleParagraph* before = doc.AddParagraph();
    std::vector<SimpleParagraph*> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(doc.AddParagraph());
        items.back()->JoinList(1, style);
    }
    ListImportContext context;
    // Outside any source list an item keeps its list.
    MapImportedElement(*items[0], context);
    EXPECT_EQ(items[0]->GetListInfo()->GetListId(), 1);

    context.OpenSourceList(before);
    MapImportedElement(*items[1], context);
    // A source list that an item of the list opens is the item's own: its items go with the
    // outer source list's. The item is settled when it ends, after its nested list.
    context.OpenSourceList(items[2]);
    MapImportedElement(*items[3], context);
    context.CloseSourceList();
    MapImportedElement(*items[2], context);
    context.CloseSourceList();
    // The next source list gets a list of its own.
    context.OpenSourceList(before);
    MapImportedElement(*items[4], context);

    const std::int32_t first = items[1]->GetListInfo()->GetListId();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(items[2]->GetListInfo()->GetListId(), first);
    EXPECT_EQ(items[3]->GetListInfo()->GetListId(), first);
    EXPECT_EQ(items[4]->GetListInfo()->GetListId(), 3);
    SimpleList* made = doc.GetListManager().GetList(first);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetListStyle(), style);
    EXPECT_EQ(made->GetItems(), (std::vector<SimpleParagraph*>{items[1], items[2], items[3]}));
    EXPECT_EQ(doc.GetListManager().GetList(1)->GetItems(),
              (std::vector<SimpleParagraph*>{items[0]}));

    // A paragraph without list, or a list the context adopted, stays as it is.
    SimpleParagraph* plain = doc.AddParagraph();
    MapImportedElement(*plain, context);
    EXPECT_EQ(plain->GetListInfo(), nullptr);
    SimpleParagraph* own = doc.AddParagraph();
    SimpleList* started = own->StartNewList(style).GetList();
    context.AdoptList(*started);
    MapImportedElement(*own, context);
    EXPECT_EQ(own->GetListInfo()->GetList(), started);
}

TEST(ImportedLists, ANodeWhoseLastContentIsHiddenIsHidden) {
    SimpleFlowDocument doc;
    ListImportContext context;
    // Children: 'h' a hidden run, 's' a shown run, 'n' a control signal (neutral to lines).
    const struct {
        const char* children;
        bool hidden;
    } cases[] = {{"h", true},   {"nh", true},  {"hn", false},
                 {"sh", false}, {"hs", false}, {"", false}};
    for (const auto& c : cases) {
        SimpleParagraph* p = doc.AddParagraph();
        for (const char* k = c.children; *k != 0; ++k) {
            if (*k == 'n') {
                p->InsertSignal(8, ChildPosition::AtEnd());
            } else {
                SimpleTextRun* run = p->AddTextRun("x");
                if (*k == 'h') {
                    run->SetFlags(iContentElement::kHidden);
                }
            }
        }
        MapImportedElement(*p, context);
        EXPECT_EQ((p->GetFlags() & iContentElement::kHidden) != 0, c.hidden) << c.children;
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
