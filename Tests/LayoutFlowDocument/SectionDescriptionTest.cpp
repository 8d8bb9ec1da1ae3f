// Section descriptions: lengths in points stored as 1/40-point units (halves to even, huge and
// NaN lengths kept in range), properties by id, the written form and its reading back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Common/BinaryKeyValueSerializer.h"
#include "Common/JsonSerializer.h"
#include "Layout/FlowDocument/PropertyName.h"
#include "Layout/FlowDocument/SectionDescription.h"
#include "Layout/FlowDocument/TreeSerializer.h"
#include "Tests/Common/SerializerCallLog.h"

namespace qel {
namespace Layout {
namespace {

using Testing::CallLog;

// Reads recorded properties back into a receiver as the tree reader does: integer-keyed numbers
// through SetProperty, nested objects through GetSubProperties, ends through EndProperties.
class PropertyReader final : public KeyValueSerializerBase {
public:
    // Keeps a plain pointer to the root, which must outlive the reader.
    explicit PropertyReader(iSettableProperties& root) : m_receivers{&root} {}

    // A number goes to the innermost open receiver, so key 11 means a side of the margins only
    // while the margin object is open.
    KeyValueSerializerBase& PutInt32At(std::int32_t key, std::int32_t value) override {
        m_receivers.back()->SetProperty(static_cast<std::uint16_t>(key),
                                        PropertyValue::Number(value));
        return *this;
    }
    // The nested receiver becomes the top of the stack and takes the numbers that follow, until
    // EndObject removes it.
    KeyValueSerializerBase& BeginObjectAt(std::int32_t key) override {
        m_receivers.push_back(
            m_receivers.back()->GetSubProperties(static_cast<std::uint16_t>(key), -1));
        return *this;
    }
    KeyValueSerializerBase& EndObject() override {
        // The receiver is told of its end before it is popped; afterwards back() would be its
        // parent.
        m_receivers.back()->EndProperties();
        m_receivers.pop_back();
        return *this;
    }
    // Nothing else is written by a section description.
    KeyValueSerializerBase& PutString(StringRef, StringRef) override { return Unexpected(); }
    KeyValueSerializerBase& PutNull(StringRef) override { return Unexpected(); }
    KeyValueSerializerBase& PutBool(StringRef, bool) override { return Unexpected(); }
    KeyValueSerializerBase& PutDouble(StringRef, double) override { return Unexpected(); }
    KeyValueSerializerBase& BeginArray(StringRef) override { return Unexpected(); }
    KeyValueSerializerBase& EndArray() override { return Unexpected(); }
    KeyValueSerializerBase& BeginObject(StringRef) override { return Unexpected(); }

private:
    // Fails the test but still returns the serialiser, so that chained calls can go on and the
    // rest of the replay is seen.
    KeyValueSerializerBase& Unexpected() {
        ADD_FAILURE() << "unexpected call";
        return *this;
    }

    // The receivers now open, outermost first; the last is the one being filled. None of them is
    // owned here.
    std::vector<iSettableProperties*> m_receivers;
};

// The calls of a serialisation with the property ids shown by their names.
std::vector<std::string> NamedCalls(const SimpleSectionDescription& description, bool write_all) {
    CallLog log;
    description.Serialize(log, write_all);
    std::vector<std::string> calls = log.Calls();
    for (std::string& call : calls) {
        // Turns "PutInt32At[#189]0" into "PutInt32At[PageWidth]0": the bracket is at 10 and its
        // end at 15, so the id is the 3 characters from 12, and the 4 characters "#189" from 11
        // are replaced. Calls without a numeric key, such as "EndObject[]", stay as they are.
        const std::size_t hash = call.find("[#");
        if (hash != std::string::npos) {
            const std::size_t end = call.find(']', hash);
            const int id = std::stoi(call.substr(hash + 2, end - hash - 2));
            call.replace(hash + 1, end - hash - 1,
                         PropertyName(static_cast<std::uint16_t>(id)).ToString());
        }
    }
    return calls;
}

// Compares the properties that Serialize writes. Page number format, padding, transform and flag
// are not among them, so a test that needs those checks them itself.
void ExpectSameProperties(const iSectionDescription& a, const iSectionDescription& b) {
    EXPECT_EQ(a.Margins().m_left, b.Margins().m_left);
    EXPECT_EQ(a.Margins().m_top, b.Margins().m_top);
    EXPECT_EQ(a.Margins().m_right, b.Margins().m_right);
    EXPECT_EQ(a.Margins().m_bottom, b.Margins().m_bottom);
    EXPECT_EQ(a.GetHeaderMargin(), b.GetHeaderMargin());
    EXPECT_EQ(a.GetFooterMargin(), b.GetFooterMargin());
    EXPECT_EQ(a.GetPageWidth(), b.GetPageWidth());
    EXPECT_EQ(a.GetPageHeight(), b.GetPageHeight());
    EXPECT_EQ(a.GetFirstPageNumber(), b.GetFirstPageNumber());
    EXPECT_EQ(a.GetChapterStyle(), b.GetChapterStyle());
    EXPECT_EQ(a.GetGridCharSpace(), b.GetGridCharSpace());
}

TEST(SectionDescription, StoresPointsAsRoundedUnits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double points;
        std::int32_t units;
    } cases[] = {{10.0125, 400},
                 {10.0375, 402},
                 {72, 2880},
                 {-0.0125, 0},
                 {-0.0375, -2},
                 {1e12, 2147483647},
                 {-1e12, -2147483647 - 1},
                 {nan, 0},
                 // 4294967297 units, whose low 32 bits would be 1.
                 {107374182.425, 2147483647}};
    // One point is 40 units: 10.0125 gives 400.5 and goes to the even 400, 10.0375 gives 401.5 and
    // goes to 402. Values out of range stop at the ends of the 32-bit range instead of wrapping,
    // and NaN becomes 0.
    for (const auto& c : cases) {
        SimpleSectionDescription description;
        description.SetLeftMargin(c.points);
        description.SetPageWidth(c.points);
        EXPECT_EQ(description.Margins().m_left, c.units) << c.points;
        // Margins are read in units, but the page width is given back in points, 0.025 to the
        // unit, and so shows the rounded value and not the one that was set.
        EXPECT_EQ(description.GetPageWidth(), c.units * 0.025) << c.points;
    }
}

TEST(SectionDescription, SetsPropertiesByIdInUnits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        std::uint16_t id;
        PropertyValue value;
        bool handled;
        std::vector<std::string> written;
    } cases[] = {
        {189, PropertyValue::Number(1e12), true, {"PutInt32At[PageWidth]2147483647"}},
        {189, PropertyValue::Number(4294967297.0), true, {"PutInt32At[PageWidth]2147483647"}},
        {189, PropertyValue::Number(nan), true, {"PutInt32At[PageWidth]0"}},
        {189, PropertyValue::Number(12000.9), true, {"PutInt32At[PageWidth]12000"}},
        {190, PropertyValue::String(StringRef()), true, {"PutInt32At[PageHeight]0"}},
        {187, PropertyValue::Number(-40.5), true, {"PutInt32At[HeaderMargin]-40"}},
        {188, PropertyValue::Number(80), true, {"PutInt32At[FooterMargin]80"}},
        {193, PropertyValue::Number(7), true, {"PutInt32At[GridCharSpace]7"}},
        {191, PropertyValue::Number(3e10), true, {"PutInt32At[FirstPageNumber]2147483647"}},
        // The smallest number is the mark of "not set".
        {191, PropertyValue::Number(-3e10), true, {}},
        {191, PropertyValue::Number(5.9), true, {"PutInt32At[FirstPageNumber]5"}},
        {192, PropertyValue::Number(9), true, {"PutInt32At[ChapterStyle]9"}},
        {192, PropertyValue::Number(10), true, {}},
        {192, PropertyValue::Number(4294967297.0), true, {}},
        {186, PropertyValue::Number(1), false, {}},
        {11, PropertyValue::Number(1), false, {}},
    };
    // Numbers set by id are units already and are cut towards zero, unlike the point setters,
    // which round: 12000.9 gives 12000 and -40.5 gives -40. The result tells whether the id is
    // known, not whether the value was taken: chapter style 10 is handled yet changes nothing, and
    // 4294967297 is not mistaken for 1. Id 186, the margins, is a nested object and so not
    // settable as a number.
    for (const auto& c : cases) {
        SimpleSectionDescription description;
        EXPECT_EQ(description.SetProperty(c.id, c.value), c.handled) << c.id;
        // Only properties that differ from their defaults are written, so the list shows just what
        // this one call changed.
        EXPECT_EQ(NamedCalls(description, false), c.written) << c.id;
    }
}

TEST(SectionDescription, ContentSizeIsThePageInsideTheMargins) {
    SimpleSectionDescription description;
    // A new description has a page of 612 x 792 points and no margins.
    EXPECT_EQ(description.GetContentWidth(), 612.0);
    EXPECT_EQ(description.GetContentHeight(), 792.0);
    // The order is left, top, right, bottom: 612 - 72 - 72 = 468 and 792 - 36 - 18 = 738.
    description.SetMargins(72, 36, 72, 18);
    EXPECT_EQ(description.GetContentWidth(), 468.0);
    EXPECT_EQ(description.GetContentHeight(), 738.0);
    // The lengths are clamped first: the width to the largest 32-bit number, both side margins to
    // the smallest. Subtracting the margins then adds to the width and goes beyond 32 bits, so the
    // sum needs a wider type.
    description.SetPageSize(1e12, -1e12);
    description.SetMargins(-1e12, 0, -1e12, 0);
    // No wrap: 2147483647 + 2 x 2147483648 units.
    EXPECT_EQ(description.GetContentWidth(), 6442450943.0 * 0.025);
}

TEST(SectionDescription, DefaultWritesNothingAndEverythingWithWriteAll) {
    SimpleSectionDescription description;
    EXPECT_TRUE(NamedCalls(description, false).empty());
    // With write_all the unset values are written as their marks, -2147483648 for the first page
    // number and -1 for the chapter style. The default page is 612 x 40 = 24480 by 792 x 40 =
    // 31680 units.
    EXPECT_EQ(
        NamedCalls(description, true),
        (std::vector<std::string>{"BeginObjectAt[Margin]", "PutInt32At[Left]0", "PutInt32At[Up]0",
                                  "PutInt32At[Right]0", "PutInt32At[Down]0", "EndObject[]",
                                  "PutInt32At[HeaderMargin]0", "PutInt32At[FooterMargin]0",
                                  "PutInt32At[PageWidth]24480", "PutInt32At[PageHeight]31680",
                                  "PutInt32At[FirstPageNumber]-2147483648",
                                  "PutInt32At[ChapterStyle]-1", "PutInt32At[GridCharSpace]0"}));

    // Reading the marks back must leave both properties unset, not turn them into real values.
    BinaryKeyValueSerializer recording;
    description.Serialize(recording, true);
    SimpleSectionDescription read;
    PropertyReader reader(read);
    recording.Replay(reader);
    ExpectSameProperties(read, description);
}

TEST(SectionDescription, WrittenPropertiesReadBackUnchanged) {
    SimpleSectionDescription description;
    // The top margin is 0, its default, so the short form below leaves out that side while the
    // margin object still holds the other three.
    description.SetMargins(10.0125, 0, 72, 0.5);
    description.SetHeaderMargin(20);
    description.SetFooterMargin(-1.25);
    description.SetPageSize(595.275, 841.875);
    description.SetFirstPageNumber(3);
    description.SetChapterStyle(2);
    description.SetGridCharSpace(10.5);
    // The values are points times 40: 595.275 gives 23811, 841.875 gives 33675, -1.25 gives -50
    // and 10.5 gives 420.
    EXPECT_EQ(NamedCalls(description, false),
              (std::vector<std::string>{
                  "BeginObjectAt[Margin]", "PutInt32At[Left]400", "PutInt32At[Right]2880",
                  "PutInt32At[Down]20", "EndObject[]", "PutInt32At[HeaderMargin]800",
                  "PutInt32At[FooterMargin]-50", "PutInt32At[PageWidth]23811",
                  "PutInt32At[PageHeight]33675", "PutInt32At[FirstPageNumber]3",
                  "PutInt32At[ChapterStyle]2", "PutInt32At[GridCharSpace]420"}));
    // In the short form the omitted properties rely on the defaults of the new description being
    // the same as those of the written one; with write_all each is set explicitly.
    for (const bool write_all : {false, true}) {
        BinaryKeyValueSerializer recording;
        description.Serialize(recording, write_all);
        SimpleSectionDescription read;
        PropertyReader reader(read);
        recording.Replay(reader);
        ExpectSameProperties(read, description);
    }
}

TEST(SectionDescription, CopiesEveryPropertyButAChapterStyleOutOfRange) {
    SimpleSectionDescription source;
    source.SetMargins(1, 2, 3, 4);
    source.SetHeaderMargin(5);
    source.SetFooterMargin(6);
    source.SetPageSize(100, 200);
    source.SetFirstPageNumber(7);
    source.SetChapterStyle(8);
    source.SetPageNumberFormat(3);
    source.SetPadding(PaddingX4(1, 2, 3, 4));
    source.SetTransform(Matrix2D(2, 0, 0, 2, 5, 6));
    source.SetGridCharSpace(9);
    source.SetFlag(1);
    // The cast picks the constructor that copies through the interface; without it the class's own
    // copy constructor would be chosen and the getters would go untested.
    const SimpleSectionDescription copy(static_cast<const iSectionDescription&>(source));
    ExpectSameProperties(copy, source);
    // The written properties are compared above; these four are not written, so they are checked
    // one by one.
    EXPECT_EQ(copy.GetPageNumberFormat(), 3);
    EXPECT_EQ(copy.GetPadding().m_bottom, 4);
    EXPECT_EQ(copy.GetTransform().m_h, 5);
    EXPECT_EQ(copy.GetFlag(), 1);

    // An unset chapter style is out of range, so the target's stays.
    SimpleSectionDescription target;
    // The source of the next copy is a fresh description whose chapter style is -1. Copying that
    // would wipe out the 4, so it is skipped.
    target.SetChapterStyle(4);
    target.CopyFrom(SimpleSectionDescription());
    EXPECT_EQ(target.GetChapterStyle(), 4);
    EXPECT_EQ(target.GetFirstPageNumber(), SimpleSectionDescription::kFirstPageNumberNotSet);
}

// Sections write their descriptions as nodes: equal descriptions are one resource.
TEST(SectionDescription, EqualDescriptionsOfSectionsAreOneResource) {
    SimpleSectionDescription a4;
    a4.SetPageSize(595.275, 841.875);
    SimpleSectionDescription margins;
    margins.SetMargins(72, 0, 72, 0);
    JsonSerializer json(false, false, true);
    SerializeAsTree("Document", json, [&](iTreeSerializer& tree, std::uint8_t) {
        // The page description is written twice, with another between. The third object must refer
        // to the first resource again instead of adding a third.
        for (const SimpleSectionDescription* description : {&a4, &margins, &a4}) {
            tree.BeginObject(StringRef());
            tree.BeginPropertyNode("SectionDescription", 185);
            description->Serialize(tree, false);
            tree.EndNode();
            tree.EndObject();
        }
    });
    // Each object holds just the name of its resource. The contents stand once under "Resources",
    // keyed by property id: 186 is the margin object, with 11 and 13 for left and right at 72 x 40
    // = 2880.
    EXPECT_EQ(json.GetText().ToString(),
              R"({"Type":"Document","Children":[{"SectionDescription":"SectionDescription1"},)"
              R"({"SectionDescription":"SectionDescription2"},)"
              R"({"SectionDescription":"SectionDescription1"}],"Resources":{)"
              R"("SectionDescription1":{"189":23811,"190":33675},)"
              R"("SectionDescription2":{"186":{"11":2880,"13":2880}}}})");
}

TEST(PaddingX4, SetsItsSidesByIdInUnits) {
    PaddingX4 padding;
    // As with section properties, the numbers are units, cut towards zero (10.9 to 10, -2.5 to -2)
    // and held to the 32-bit range. A value that is no number counts as 0 and is still handled,
    // while id 15 is not a side and is refused.
    EXPECT_TRUE(padding.SetProperty(11, PropertyValue::Number(10.9)));
    EXPECT_TRUE(padding.SetProperty(12, PropertyValue::Number(-2.5)));
    EXPECT_TRUE(padding.SetProperty(13, PropertyValue::Number(1e20)));
    EXPECT_TRUE(padding.SetProperty(14, PropertyValue::Bool(true)));
    EXPECT_FALSE(padding.SetProperty(15, PropertyValue::Number(1)));
    EXPECT_EQ(padding.m_left, 10);
    EXPECT_EQ(padding.m_top, -2);
    EXPECT_EQ(padding.m_right, 2147483647);
    EXPECT_EQ(padding.m_bottom, 0);
    // The sides are plain numbers, so even a valid side id has no nested receiver.
    EXPECT_EQ(padding.GetSubProperties(11, -1), nullptr);
    EXPECT_TRUE(padding.EndProperties());
}

}  // namespace
}  // namespace Layout
}  // namespace qel
