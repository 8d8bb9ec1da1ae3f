// The writers of the properties that inheriting styles set (for output and for the hash), the
// reading of what they write back into a store, and the transfer of set properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Common/JsonSerializer.h"
#include "Layout/FlowDocument/InliningTreeSerializer.h"
#include "Layout/FlowDocument/Model/TreeDeserializer.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/FrugalStyleManager.h"
#include "Layout/FlowDocument/Styles/InheritableParagraphStyle.h"
#include "Layout/FlowDocument/Styles/Private/InheritableTextStyle.h"
#include "Layout/FlowDocument/Styles/Private/StylePropertyTransfer.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/Styles/SimpleBoxBorder.h"
#include "Layout/FlowDocument/Styles/StylePropertySerialization.h"
#include "Layout/FlowDocument/TreeSerializer.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Common/SerializerCallLog.h"
#include "Tests/Support/TempFolder.h"

namespace qel {
namespace Layout {
namespace {

// The calls a style makes while writing itself, in order, one string per call, such as
// "PutBoolAt[#22]false". The inlining serializer passes them on to the log, so the tests can
// compare ids, values and order without parsing any output.
std::vector<std::string> Written(const iTextStyle& style, std::uint32_t flags) {
    Testing::CallLog log;
    InliningTreeSerializer serializer;
    serializer.SetImpl(&log);
    style.SerializeProperties(serializer, flags);
    return log.Calls();
}

// Counts by prefix: rfind with position 0 can only match at the start of the string, so a call
// that merely contains the text further on is not counted.
std::size_t Nulls(const std::vector<std::string>& calls) {
    return static_cast<std::size_t>(
        std::count_if(calls.begin(), calls.end(),
                      [](const std::string& c) { return c.rfind("PutNullAt", 0) == 0; }));
}

// The JSON text of what a write gives through the resource-keeping tree serializer.
template <class tWrite>
std::string TreeJson(tWrite write) {
    // The resources come last: the write only leaves references such as "PStyle1" in the tree, and
    // WriteResources then adds the "Resources" object they refer to. The text is taken after both.
    JsonSerializer json(false, false, true);
    TreeSerializer tree(json);
    write(tree);
    tree.WriteResources();
    return json.GetText().ToString();
}

// With no flags an unset property leaves no trace; with kSerializeAll each one appears as a null.
// The bases are the exception, written as an empty array rather than a null.
TEST(StylePropertySerialization, SerializeAllWritesANullForEveryUnsetProperty) {
    FrugalStyleManager store;
    const InheritableTextStyle text(&store);
    EXPECT_TRUE(Written(text, 0).empty());
    const std::vector<std::string> all_text = Written(text, kSerializeAll);
    // Stops the test here if the list is too short, since the next lines index its first three
    // entries.
    ASSERT_GE(all_text.size(), 3u);
    EXPECT_EQ(all_text[0], "BeginArrayAt[#10]");
    EXPECT_EQ(all_text[1], "EndArray[]");
    EXPECT_EQ(all_text[2], "PutNullAt[#34]");
    // 32 calls are the two of the empty bases array plus 30 nulls. The missing name gets no null
    // of its own: the entry after the array is already the null for 34.
    EXPECT_EQ(all_text.size(), 32u);
    EXPECT_EQ(Nulls(all_text), 30u);

    InheritableParagraphStyle paragraph(&store);
    paragraph.SetName("P");
    const std::vector<std::string> all_paragraph = Written(paragraph, kSerializeAll);
    EXPECT_EQ(all_paragraph[2], "PutStringAt[#8]P");
    EXPECT_EQ(Nulls(all_paragraph), 63u);
    // 66 calls are the two of the bases array, the name and 63 nulls.
    EXPECT_EQ(all_paragraph.size(), 66u);
}

TEST(StylePropertySerialization, SetPropertiesAreWrittenWithTheirValuesUnderTheirIds) {
    FrugalStyleManager store;
    // One setter and the exact calls it must lead to. The lambdas capture nothing, so they convert
    // to the plain function pointer.
    struct Case {
        const char* what;
        void (*set)(InheritableParagraphStyle&);
        std::vector<std::string> written;
    };
    // One setter can give several calls, because the properties that share an index are written
    // together: small caps also writes all caps (21) as false, and a line height writes 89, 90 and
    // the mode (91). Colours are written as decimal numbers, 0xff112233 being 4279312947, except
    // the automatic one, which is the string "auto". Removed borders count as set and are written
    // as a null.
    const Case cases[] = {
        {"bold false",
         [](InheritableParagraphStyle& s) { s.SetBold(false); },
         {"PutBoolAt[#22]false"}},
        {"size", [](InheritableParagraphStyle& s) { s.SetFontSize(9.5); }, {"PutDoubleAt[#34]9.5"}},
        {"automatic colour",
         [](InheritableParagraphStyle& s) { s.SetColor(0xff000000u, true); },
         {"PutCStringAt[#23]auto"}},
        {"colour",
         [](InheritableParagraphStyle& s) { s.SetColor(0xff112233u, false); },
         {"PutUInt32At[#23]4279312947"}},
        {"small caps",
         [](InheritableParagraphStyle& s) { s.SetSmallCaps(true); },
         {"PutBoolAt[#21]false", "PutBoolAt[#41]true"}},
        {"lines after",
         [](InheritableParagraphStyle& s) { s.SetSpaceAfterLines(2); },
         {"PutUInt32At[#70]2", "PutDoubleAt[#69]0"}},
        {"no borders", [](InheritableParagraphStyle& s) { s.RemoveBorders(); }, {"PutNullAt[#81]"}},
        {"tab stops",
         [](InheritableParagraphStyle& s) { s.AddTabStop(Tab(80)); },
         {"BeginArrayAt[#92]", "BeginObject[]", "PutInt32At[#109]80", "EndObject[]", "EndArray[]"}},
        {"line height",
         [](InheritableParagraphStyle& s) { s.SetLineHeightAtLeast(10); },
         {"PutDoubleAt[#89]10", "PutDoubleAt[#90]10", "PutInt32At[#91]2"}},
    };
    for (const Case& c : cases) {
        // A fresh style for each case, so that what an earlier setter marked does not show up in
        // the next list.
        InheritableParagraphStyle style(&store);
        c.set(style);
        EXPECT_EQ(Written(style, 0), c.written) << c.what;
    }
    // The borders as a node under 81.
    InheritableParagraphStyle bordered(&store);
    // Only the enclosing calls are checked, not the content of the node, so a change to how
    // borders write their members does not touch this test.
    bordered.GetMutableBorders().SetBackground(5);
    const std::vector<std::string> borders = Written(bordered, 0);
    ASSERT_FALSE(borders.empty());
    EXPECT_EQ(borders.front(), "BeginObjectAt[#81]");
    EXPECT_EQ(borders.back(), "EndObject[]");
}

// The base from the store is written as its name, while the one made through GetSubProperties has
// no name to refer to and so becomes the resource "PStyle1" with its own properties. It is a
// paragraph style even under a text style.
TEST(StylePropertySerialization, BasesAreWrittenByNameOrInlineAsTypedResources) {
    FrugalStyleManager store;
    const StyleHandle named = store.GetOrAddNamedTextStyle("Named");
    const StyleHandle style = store.CreateTextStyle();
    style.ResolveText()->SetPropertyAt(kPropBases, PropertyValue::String("Named"), 0);
    style.ResolveText()
        ->GetSubProperties(kPropBases, 1)
        ->SetProperty(kPropItalic, PropertyValue::Bool(true));
    const std::string json =
        TreeJson([&](iTreeSerializer& tree) { style.ResolveText()->SerializeProperties(tree, 0); });
    EXPECT_EQ(json, R"({"10":["Named","PStyle1"],"Resources":{"PStyle1":{"31":true}}})");
    EXPECT_EQ(style.ResolveText()->GetInheritance()->GetBaseName(), StringRef("Named"));
    // Italic comes from the anonymous base alone; filling that base must leave the named one
    // beside it as it was.
    EXPECT_TRUE(style.ResolveText()->GetItalic());
    EXPECT_FALSE(named.ResolveText()->GetItalic());
}

// The reader stands in the place of the output, so each writing call drives it directly and no
// text is produced in between.
TEST(StylePropertySerialization, WhatIsWrittenReadsBackIntoAnotherStore) {
    FrugalStyleManager source;
    source.GetOrAddNamedParagraphStyle("Body").Resolve()->SetStartIndent(4);
    const StyleHandle style = source.CreateParagraphStyle();
    iParagraphStyle& written = *style.Resolve();
    written.SetPropertyAt(kPropBases, PropertyValue::String("Body"), 0);
    written.GetSubProperties(kPropBases, 1)
        ->SetProperty(kPropKeepWithNext, PropertyValue::Bool(true));
    written.SetBold(true);
    written.AddTabStop(Tab(120));
    written.GetMutableBorders().MutableBorder(0).SetThickness(20);

    FrugalStyleManager target;
    // "Body" travels as a name only, so the target store needs its own style of that name. The
    // start indent of 4 read back below comes from this one, not from the source's.
    target.GetOrAddNamedParagraphStyle("Body").Resolve()->SetStartIndent(4);
    const StyleHandle copy = target.CreateParagraphStyle();
    TreeDeserializer reader(copy.Resolve());
    InliningTreeSerializer serializer;
    serializer.SetImpl(&reader);
    written.SerializeProperties(serializer, 0);
    const iParagraphStyle& read = *copy.Resolve();
    EXPECT_TRUE(read.ParagraphEquals(written));
    EXPECT_EQ(read.GetStartIndent(), 4.0);
    EXPECT_TRUE(read.GetKeepWithNext());
    EXPECT_EQ(read.GetInheritance()->GetParents().m_count, 2u);
    // Equality compares resolved values and can hold between styles that set different properties,
    // so the masks are compared as well.
    EXPECT_EQ(read.GetInheritance()->GetSetPropertyMask(false),
              written.GetInheritance()->GetSetPropertyMask(false));
}

// A property set to false must hash differently from one set to true, and two separate styles with
// the same settings must hash alike. Adding a base changes the hash even when the style's own
// properties stay the same.
TEST(StylePropertySerialization, HashesCoverEachSetPropertyAndTheBases) {
    FrugalStyleManager store;
    InheritableParagraphStyle plain(&store);
    InheritableParagraphStyle page_break(&store);
    page_break.SetPageBreakBefore(true);
    InheritableParagraphStyle page_break_off(&store);
    page_break_off.SetPageBreakBefore(false);
    InheritableTextStyle text(&store);
    InheritableTextStyle text_class(&store);
    text_class.SetTextClass(2);
    EXPECT_NE(plain.GetHash(), page_break.GetHash());
    EXPECT_NE(page_break.GetHash(), page_break_off.GetHash());
    EXPECT_NE(text.GetHash(), text_class.GetHash());
    InheritableTextStyle again(&store);
    again.SetTextClass(2);
    EXPECT_EQ(again.GetHash(), text_class.GetHash());
    text.SetName("base");
    again.AddBase(text, 1, 0);
    EXPECT_NE(again.GetHash(), text_class.GetHash());

    // For the hash the flag groups are one word.
    Testing::CallLog log;
    InliningTreeSerializer serializer;
    serializer.SetImpl(&log);
    InheritableTextStyle flags(&store);
    flags.SetBold(true);
    flags.SetItalic(true);
    flags.SetTextClass(4);
    // Bold and italic go out together as the one word 3, without an id. The text class is not part
    // of that word and keeps its own call under 51.
    SerializeSetTextProperties(flags, serializer, flags.GetOwnMask(), kSerializeForHashing);
    EXPECT_EQ(log.Calls(), (std::vector<std::string>{"PutUInt32[]3", "PutInt32At[#51]4"}));
}

// What the source leaves unset must survive in the destination: its name, the percent spacing of
// 30 and the borders. Double strikethrough does not survive, although only the single one was set
// on the source, since the two are carried over together.
TEST(StylePropertyTransfer, OnlyWhatTheSourceSetsIsCopied) {
    FrugalStyleManager store;
    InheritableParagraphStyle source(&store);
    source.SetSpaceBeforeLines(2);
    source.SetStrikethrough(true);
    SimpleParagraphStyle destination;
    destination.SetName("kept");
    destination.SetSpaceBeforePercent(30);
    destination.SetDoubleStrikethrough(true);
    // Creates borders, so that the first transfer can show they stay and the second that they go.
    destination.GetMutableBorders();
    TransferSetParagraphProperties(destination, source);
    EXPECT_EQ(destination.GetName(), StringRef("kept"));
    EXPECT_EQ(destination.GetSpaceBeforeLines(), 2);
    EXPECT_EQ(destination.GetSpaceBeforePercent(), 30.0);
    EXPECT_TRUE(destination.GetStrikethrough());
    EXPECT_FALSE(destination.GetDoubleStrikethrough());
    EXPECT_TRUE(destination.HasBorders());

    // A source whose borders index is set without borders takes the destination's away.
    source.RemoveBorders();
    TransferSetParagraphProperties(destination, source);
    EXPECT_FALSE(destination.HasBorders());

    // A plain source sets everything: border object and automatic colour included.
    SimpleTextStyle plain;
    // Every property of a plain style counts as set, the face included, and an inheriting style
    // refuses an empty face.
    plain.SetFontFace("Mono");
    plain.GetMutableTextBorder().SetThickness(3);
    InheritableTextStyle copy(&store);
    // A colour that is not automatic, so that the transfer has something to overwrite and the
    // check of m_auto means something.
    copy.SetColor(1, false);
    TransferSetTextProperties(copy, plain);
    // 0xFFFFFF is 24 bits, one for each text index from 0 to 23.
    EXPECT_EQ(copy.GetSetPropertyMask(false), 0xFFFFFFu);
    EXPECT_EQ(copy.GetTextBorder().GetThickness(), 3);
    EXPECT_TRUE(copy.GetColor().m_auto);
    EXPECT_TRUE(copy.Equals(plain));
}

TEST(FrugalStyleManager, TheStoreIsWrittenAsJsonThatReadsElsewhere) {
    FrugalStyleManager store;
    // The quotes in the name make the writer escape a key; unescaped, they would end the string
    // early and the parse below would fail.
    iParagraphStyle& heading = *store.GetOrAddNamedParagraphStyle("Heading \"1\"").Resolve();
    heading.SetBold(true);
    heading.GetMutableBorders().MutableBorder(3).SetThickness(10);
    heading.GetSubProperties(kPropBases, 0)->SetProperty(kPropFontSize, PropertyValue::Number(20));
    store.GetOrAddNamedTextStyle("Emphasis").ResolveText()->SetItalic(true);
    JsonSerializer json(true, false, true);
    InliningTreeSerializer serializer;
    serializer.SetImpl(&json);
    store.SerializeStyleTable(serializer);
    const std::string text = json.GetText().ToString();
    const TestSupport::TempFolder scratch_folder;
    const std::string path = scratch_folder.At("StyleStoreTest.json");
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the command opens it.
    std::ofstream(path, std::ios::binary) << text;
    std::string output;
    // An independent parser judges the text: json.tool exits with a code other than 0 when the
    // input is not valid JSON. The test needs python3 on the path.
    EXPECT_EQ(0, Testing::RunCommand("python3 -m json.tool " + path, output)) << output;
    std::remove(path.c_str());
    // The keys are looked up in what json.tool printed, not in the text written above. It escapes
    // quotes again, so the heading is searched for with its backslashes.
    for (const char* key : {"DefaultTextStyle", "DefaultParagraphStyle", "NamedTextStyles",
                            "NamedParagraphStyles", "Heading \\\"1\\\"", "Emphasis"}) {
        EXPECT_NE(output.find(key), std::string::npos) << key << "\n" << output;
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
