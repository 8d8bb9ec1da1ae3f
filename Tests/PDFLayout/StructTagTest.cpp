// The structure tags of tagged layout output: opening and closing, anchors and content drawn
// elsewhere, the end-of-page clean-up, the single-kid collapse and list grouping, and the
// teardown of deep trees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PDF/Layout/StructTag.h"
#include "PDF/Layout/StructTagTree.h"
#include "PDF/Layout/TagDescriptor.h"

namespace qel {
namespace PDF {
namespace {

TagDescriptor Desc(const char* type, const char* label = "", const char* detail = "",
                   std::int32_t flags = 0) {
    TagDescriptor d;
    d.m_type = type;
    d.m_label = label;
    d.m_detail = detail;
    d.m_flags = flags;
    return d;
}

// The tree below `tag` as "type(kid kid ...)", labels after "|" when not empty.
std::string Shape(const StructTag& tag) {
    std::string text(tag.GetTypeText().DataOrEmpty(), tag.GetTypeText().Length());
    if (!tag.GetLabel().IsEmpty()) {
        text += "|" + std::string(tag.GetLabel().Data(), tag.GetLabel().Length());
    }
    if (!tag.Kids().empty()) {
        text += "(";
        for (std::size_t i = 0; i < tag.Kids().size(); ++i) {
            text += (i == 0 ? "" : " ") + Shape(*tag.Kids()[i]);
        }
        text += ")";
    }
    return text;
}

TEST(StructTagTree, ClosingATagClosesTheTagsOpenedAfterIt) {
    StructTagTree tree;
    EXPECT_EQ(nullptr, tree.Current());
    ASSERT_TRUE(tree.OpenTag(Desc("A")));
    ASSERT_TRUE(tree.OpenTag(Desc("B", "l", "d")));
    ASSERT_TRUE(tree.OpenTag(Desc("C")));
    EXPECT_FALSE(tree.CloseTag(Desc("X")));
    EXPECT_EQ(4u, tree.OpenTags().size());
    EXPECT_TRUE(tree.CloseTag(Desc("B", "l", "d")));
    ASSERT_EQ(2u, tree.OpenTags().size());
    EXPECT_EQ("A", tree.Current()->GetTypeText());
    EXPECT_TRUE(tree.CloseTag(Desc("A")));
    EXPECT_EQ(nullptr, tree.Current());
    EXPECT_FALSE(tree.CloseTag(Desc("document")));
    EXPECT_FALSE(tree.OpenTag(Desc("")));
    EXPECT_EQ("document(A(B|l(C)))", Shape(tree.Root()));
}

TEST(StructTagTree, AnchorsAndContentElsewhereMeetOnOnePage) {
    // The anchor first: the content reopens the anchor's kid.
    StructTagTree tree;
    tree.OpenTag(Desc("Sect"));
    ASSERT_TRUE(tree.OpenTag(Desc("Figure", "f", "1", TagDescriptor::kAnchor)));
    tree.CloseTag(Desc("Figure", "f", "1"));
    tree.OpenTag(Desc("P"));
    ASSERT_TRUE(tree.OpenTag(Desc("Figure", "f", "1", TagDescriptor::kContentElsewhere)));
    tree.OpenTag(Desc("Span"));
    EXPECT_EQ("document(Sect(Figure|f(Span) P))", Shape(tree.Root()));

    // The content first: the anchor adopts the detached tag.
    StructTagTree other;
    ASSERT_TRUE(other.OpenTag(Desc("Note", "", "7", TagDescriptor::kContentElsewhere)));
    other.OpenTag(Desc("P"));
    other.CloseTag(Desc("Note", "", "7"));
    other.OpenTag(Desc("Sect"));
    ASSERT_TRUE(other.OpenTag(Desc("Note", "", "7", TagDescriptor::kAnchor)));
    EXPECT_EQ("document(Sect(Note(P)))", Shape(other.Root()));
}

TEST(StructTagTree, UnmetAnchorsAndContentAreDestroyedAtThePageEnd) {
    StructTagTree tree;
    tree.OpenTag(Desc("Sect"));
    tree.OpenTag(Desc("Figure", "", "1", TagDescriptor::kAnchor));
    tree.OpenTag(Desc("Span"));
    tree.OpenTag(Desc("Note", "", "2", TagDescriptor::kContentElsewhere));
    StructTag* path_tag = tree.Current();
    StructTag* link_tag = tree.OpenTags()[3];
    StructTag* kept = tree.OpenTags()[1];
    tree.ResolvePending({&path_tag, &link_tag, &kept});
    // The destroyed tags left the open tags and the caller's pointers first.
    EXPECT_EQ(nullptr, path_tag);
    EXPECT_EQ(nullptr, link_tag);
    ASSERT_NE(nullptr, kept);
    ASSERT_EQ(2u, tree.OpenTags().size());
    EXPECT_EQ(kept, tree.Current());
    EXPECT_EQ("document(Sect)", Shape(tree.Root()));
    // The anchor is gone with its kid: content of its key is detached again.
    ASSERT_TRUE(tree.OpenTag(Desc("Figure", "", "1", TagDescriptor::kContentElsewhere)));
    EXPECT_EQ("document(Sect)", Shape(tree.Root()));
}

TEST(StructTagTree, OpenTagsAreNotPushedTwiceAndContentNeverAdoptsItself) {
    StructTagTree tree;
    tree.OpenTag(Desc("Note", "", "1", TagDescriptor::kContentElsewhere));
    EXPECT_FALSE(tree.OpenTag(Desc("Note", "", "1", TagDescriptor::kContentElsewhere)));
    // The anchor would make the open detached tag a kid of itself.
    EXPECT_FALSE(tree.OpenTag(Desc("Note", "", "1", TagDescriptor::kAnchor)));
    EXPECT_EQ(2u, tree.OpenTags().size());
    EXPECT_EQ("document", Shape(tree.Root()));
}

TEST(StructTag, ParagraphWithOneKidAndNoIdsBecomesTheKid) {
    StructTag page("Page", "1", "");
    StructTag& p = page.AddKid("P", "", "");
    p.AddKid("Link", "", "9");
    StructTag& kept = page.AddKid("P", "", "");
    kept.AddKid("Span", "", "");
    kept.AddMarkedContentId(3);
    std::vector<std::pair<StructTag*, StructTag*>> moved;
    page.Normalize([&moved](StructTag* gone, StructTag* heir) { moved.emplace_back(gone, heir); });
    EXPECT_EQ("Page|1(Link P(Span))", Shape(page));
    EXPECT_EQ("9", page.Kids()[0]->GetDetail());
    ASSERT_EQ(1u, moved.size());
    EXPECT_EQ(page.Kids()[0], moved[0].second);
}

TEST(StructTag, ListItemRunsBecomeNestedLists) {
    struct Case {
        std::vector<const char*> labels;
        const char* shape;
    };
    const Case cases[] = {
        {{"", "UL|0_a", "UL|0_a", "UL|1_a", ""},
         "Sect(P UL(LI(LBody(P)) LI(LBody(P)) UL(LI(LBody(P)))) P)"},
        {{"UL|0_a", "UL|0_b"}, "Sect(UL(LI(LBody(P))) UL(LI(LBody(P))))"},
        {{"OL|0_a", "OL|2_a"}, "Sect(OL(LI(LBody(P)) OL(OL(LI(LBody(P))))))"},
        {{"", "UL|0_a"}, "Sect(P UL(LI(LBody(P))))"},
        {{"UL|x_a", "UL|0_", "XL|0_a", "UL|65_a"}, "Sect(P|UL|x_a P|UL|0_ P|XL|0_a P|UL|65_a)"},
    };
    for (const Case& c : cases) {
        StructTag sect("Sect", "", "");
        for (const char* label : c.labels) {
            sect.AddKid("P", label, "");
        }
        sect.Normalize();
        EXPECT_EQ(c.shape, Shape(sect)) << c.labels.size();
    }
    StructTag sect("Sect", "", "");
    sect.AddKid("P", "UL|0_3", "");
    sect.Normalize();
    EXPECT_EQ("0_3", sect.Kids()[0]->GetDetail());
}

TEST(StructTag, IdsKeepTheirPlaceAmongTheKidsThroughTheRewrites) {
    // Ids 0 and 1 before the first item, 2 between the items, 3 after them, 4 after the last
    // kid; the anchor kid that goes at the page end held nothing.
    StructTag sect("Sect", "", "");
    sect.AddMarkedContentId(0);
    sect.AddMarkedContentId(1);
    sect.AddKid("P", "UL|0_a", "");
    sect.AddMarkedContentId(2);
    sect.AddKid("P", "UL|0_a", "");
    sect.AddMarkedContentId(3);
    sect.AddKid("Figure", "", "gone");
    sect.AddKid("P", "", "");
    sect.AddMarkedContentId(4);
    sect.DestroyKid("Figuregone");
    sect.Normalize();
    ASSERT_EQ("Sect(UL(LI(LBody(P)) LI(LBody(P))) P)", Shape(sect));
    EXPECT_EQ((std::vector<std::int32_t>{0, 1, 2, 3, 4}), sect.MarkedContentIds());
    EXPECT_EQ((std::vector<std::size_t>{0, 0, 1, 1, 2}), sect.MarkedContentSlots());

    // A paragraph that becomes its only kid takes the kid's ids with their places.
    StructTag page("Page", "", "");
    StructTag& p = page.AddKid("P", "", "");
    StructTag& span = p.AddKid("Span", "", "");
    span.AddKid("Link", "", "");
    span.AddMarkedContentId(7);
    page.Normalize();
    ASSERT_EQ("Page(Span(Link))", Shape(page));
    EXPECT_EQ(std::vector<std::size_t>{1}, page.Kids()[0]->MarkedContentSlots());
}

TEST(ParseListMarker, ReadsTypeLevelAndId) {
    ListMarker marker;
    ASSERT_TRUE(ParseListMarker("OL|12_list", marker));
    EXPECT_EQ(12u, marker.m_level);
    EXPECT_EQ("list", marker.m_id);
    for (const char* bad : {"", "UL|", "UL|_a", "UL|1a", "UL|1_", "ul|1_a", "UL|99999999999_a"}) {
        EXPECT_FALSE(ParseListMarker(bad, marker)) << bad;
    }
}

TEST(StructTag, TypeTestsAndEmptiness) {
    StructTag h("H12", "", "");
    EXPECT_TRUE(h.IsParagraphOrHeading());
    EXPECT_FALSE(StructTag("Hx", "", "").IsParagraphOrHeading());
    // The type test that the flow output's jump targets use too: only "P" and numbered
    // headings, not every type that starts with "H".
    for (const char* type : {"P", "H1", "H6"}) {
        EXPECT_TRUE(IsParagraphOrHeadingType(type)) << type;
    }
    for (const char* type : {"", "H", "HTML", "Hyphen", "Header", "TH", "Part", "p", "h1"}) {
        EXPECT_FALSE(IsParagraphOrHeadingType(type)) << type;
    }
    EXPECT_TRUE(StructTag("TH", "", "").IsTableCell());
    EXPECT_TRUE(StructTag("Decorative", "", "").IsDecorative());
    StructTag table("Table", "", "");
    table.SetExtra("{cs:2}");
    EXPECT_TRUE(table.IsEmpty());
    StructTag p("P", "", "");
    EXPECT_TRUE(p.IsEmpty());
    p.SetExtra("x");
    EXPECT_FALSE(p.IsEmpty());
}

TEST(StructTag, TableRecordsAddAndReorderChildren) {
    StructTag row("TR", "", "4");
    row.SetExtra("{spacer_cols:[1;]}");
    Layout::iStructTagRecord& record = row;
    EXPECT_EQ("4", record.GetIdText());
    EXPECT_EQ("{spacer_cols:[1;]}", record.GetAttributeText());
    record.AddChild("TD", "[2,4]", "");
    record.AddChild("TD", "[1,4]", "{cs:1}");
    const std::uint32_t order[] = {1, 0};
    record.ReorderChildren(order);
    ASSERT_EQ(2u, record.GetChildCount());
    EXPECT_EQ("[1,4]", record.GetChild(0).GetIdText());
    EXPECT_EQ("{cs:1}", record.GetChild(0).GetAttributeText());
    EXPECT_EQ("[2,4]", record.GetChild(1).GetIdText());
}

TEST(DestroyStructNodeArray, DeepAndWideTreesGoWithoutRecursion) {
    std::vector<StructTag*> tags;
    for (int i = 0; i < 3; ++i) {
        tags.push_back(new StructTag("P", "", ""));
        tags.back()->AddKid("Span", "", "").AddKid("Span", "", "");
    }
    StructTag* deepest = tags.back();
    for (int i = 0; i < 100000; ++i) {
        deepest = &deepest->AddKid("Div", "", "");
    }
    DestroyStructNodeArray(tags);
    EXPECT_TRUE(tags.empty());

    // A tag owns its kids: destroying a deep tree's root goes the same way, and so does its
    // rewrite.
    StructTag root("Sect", "", "");
    StructTag* tag = &root;
    for (int i = 0; i < 100000; ++i) {
        tag = &tag->AddKid(i % 2 == 0 ? "P" : "Div", "", "");
    }
    root.Normalize();
}

}  // namespace
}  // namespace PDF
}  // namespace qel
