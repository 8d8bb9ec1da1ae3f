// The XFA datasets: data values matched to fields by their indexed names, repeated elements,
// extra levels of the field names, pieces of one text, pretty-printed data, empty elements and
// data that name no field.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Expat/XMLParser.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "PDF/Forms/XFAParser.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"
#include "Tests/PDF/FormTestSupport.h"

namespace qel {
namespace PDF {
namespace {

using namespace testing;

// A form whose fields have the given dotted names, each part a node of its own.
void AddFields(PDFDoc& doc, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        // Each name starts a new chain from the top, even when it shares a prefix with another:
        // "form1[0].f[0]" and "form1[0].f[1]" give two top fields called "form1[0]".
        SDF::Obj* parent = nullptr;
        std::size_t start = 0;
        // The last part sets start to size + 1, which ends the loop. With <= an empty name still
        // makes one node, so parent is not null after the loop.
        while (start <= name.size()) {
            // A backslash does not protect a dot here: "a\.b[0]" becomes the nodes "a\" and
            // "b[0]", which read the same once joined by a dot. SplitDottedName divides names the
            // same way.
            std::size_t dot = name.find('.', start);
            if (dot == std::string::npos) {
                dot = name.size();
            }
            SDF::Obj* node = Node(doc, name.substr(start, dot - start).c_str());
            if (parent == nullptr) {
                Fields(doc)->PushBack(node);
            } else {
                AddKid(parent, node);
            }
            parent = node;
            start = dot + 1;
        }
        parent->PutName("FT", "Tx");
    }
}

// The data go in unchecked, so a test can pass elements that are never closed.
std::string Packet(const std::string& data) {
    return "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data>" + data +
           "</xfa:data></xfa:datasets>";
}

// The result lists everything in pending afterwards, including values the caller put there before.
// When reading raises there is no result, but the caller's map keeps what was stored up to then.
std::map<std::string, std::string> Import(PDFDoc& doc, const std::string& packet,
                                          SDF::PendingFieldValues& pending) {
    Filters::ExtBufInputFilter input(reinterpret_cast<const std::uint8_t*>(packet.data()),
                                     static_cast<std::uint32_t>(packet.size()));
    Filters::FilterReader reader(&input);
    ReadXFADatasets(doc.GetSDFDoc(), reader, pending);
    std::map<std::string, std::string> values;
    for (const auto& [name, value] : pending) {
        UString text;
        value->GetAsPDFText(text);
        values[UStringToStdString(name)] = UStringToStdString(text);
    }
    return values;
}

TEST(XFAParserTest, DataValuesFindTheirFields) {
    using Values = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        std::vector<std::string> fields;
        const char* data;
        Values expected;
    };
    // Indexes count equal names below one parent and start again below the next, so the second s
    // holds "f[0].s[1].x[0]". In the pretty-printed row the empty b takes index 0 without giving a
    // value, and the 2 belongs to b[1], which is no field; only a is expected. The row with an
    // entity matters because Expat may deliver one text in several calls, which have to be joined.
    const Case cases[] = {
        {"plain",
         {"form1[0].TextField1[0]"},
         "<form1><TextField1>abc</TextField1></form1>",
         {{"form1[0].TextField1[0]", "abc"}}},
        {"repeated elements",
         {"form1[0].f[0]", "form1[0].f[1]"},
         "<form1><f>1</f><f>2</f></form1>",
         {{"form1[0].f[0]", "1"}, {"form1[0].f[1]", "2"}}},
        {"extra level in the field name",
         {"form1[0].#subform[0].TextField1[0]"},
         "<form1><TextField1>x</TextField1></form1>",
         {{"form1[0].#subform[0].TextField1[0]", "x"}}},
        {"text in pieces",
         {"form1[0].t[0]"},
         "<form1><t>a&amp;b</t></form1>",
         {{"form1[0].t[0]", "a&b"}}},
        {"pretty printed",
         {"form1[0].a[0]", "form1[0].b[0]"},
         "\n  <form1>\n    <a>1</a>\n    <b/>\n    <b>2</b>\n  </form1>\n",
         {{"form1[0].a[0]", "1"}}},
        {"nested levels",
         {"f[0].s[0].x[0]", "f[0].s[1].x[0]", "f[0].y[0]"},
         "<f><s><x>1</x></s><s><x>2</x></s><y>3</y></f>",
         {{"f[0].s[0].x[0]", "1"}, {"f[0].s[1].x[0]", "2"}, {"f[0].y[0]", "3"}}},
        {"a dot in a data name",
         {"form1[0].a\\.b[0]"},
         "<form1><a.b>v</a.b></form1>",
         {{"form1[0].a\\.b[0]", "v"}}},
        {"UTF-8 text",
         {"form1[0].t[0]"},
         "<form1><t>\xC3\xA9</t></form1>",
         {{"form1[0].t[0]", "\xC3\xA9"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PDFDoc doc;
        AddFields(doc, c.fields);
        SDF::PendingFieldValues pending;
        EXPECT_EQ(c.expected, Import(doc, Packet(c.data), pending));
    }
}

TEST(XFAParserTest, EmptyElementsAndUnknownData) {
    PDFDoc doc;
    AddFields(doc, {"form1[0].a[0]", "form1[0].b[0]"});
    SDF::PendingFieldValues pending;
    // Both fields start with a value, so that a removed value (a) can be told from one left alone
    // (b).
    pending[U("form1[0].a[0]")] = std::make_unique<SDF::Str>(U("old a"));
    pending[U("form1[0].b[0]")] = std::make_unique<SDF::Str>(U("old b"));
    WarningRecorder warnings;
    // A start and an end tag remove the value; an empty-element tag changes nothing; text
    // right below the data element, and data of no field, are reported.
    const auto values =
        Import(doc, Packet("<form1><a></a><b/><zz>1</zz></form1><top>t</top>"), pending);
    EXPECT_EQ((std::map<std::string, std::string>{{"form1[0].b[0]", "old b"}}), values);
    std::vector<std::string> messages;
    for (const auto& warning : warnings.Get()) {
        messages.push_back(warning.message);
        EXPECT_EQ("ProcessChildElementAndValue", warning.function);
    }
    EXPECT_EQ((std::vector<std::string>{"Couldn't find XFA node: form1[0].zz[0]",
                                        "Couldn't find XFA node: top[0]"}),
              messages);
}

TEST(XFAParserTest, DamagedPacketsRaiseAndKeepWhatWasRead) {
    PDFDoc doc;
    AddFields(doc, {"form1[0].a[0]"});
    SDF::PendingFieldValues pending;
    // The end tag of form1 does not match the open b and raises, but a was complete by then and
    // its value stays in pending.
    EXPECT_THROW(Import(doc, Packet("<form1><a>1</a><b></form1>"), pending), Common::Exception);
    ASSERT_EQ(1u, pending.size());
    EXPECT_EQ("1", TextOf(pending.begin()->second.get()));
    // Data nested without end are refused before they cost more than a bounded walk.
    std::string deep;
    // None of the 300 elements is closed, so the end tag added by Packet would be an error too.
    // The exact message below shows that the depth limit stops the walk first.
    for (int i = 0; i < 300; ++i) {
        deep += "<d>";
    }
    SDF::PendingFieldValues nested;
    try {
        Import(doc, Packet("<form1><a>2</a>" + deep), nested);
        ADD_FAILURE();
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("XFA data nest too deeply", e.GetMessage());
    }
    // As above, the value of a, read before the deep part, survives the exception.
    ASSERT_EQ(1u, nested.size());
    // No data element: the walk reads past the end of the input.
    SDF::PendingFieldValues none;
    EXPECT_THROW(Import(doc, "<xfa:datasets xmlns:xfa=\"urn:other\"/>", none), Common::Exception);
    EXPECT_TRUE(none.empty());
}

TEST(XFAParserTest, SplitDottedNameDropsEmptyParts) {
    const auto parts = [](const char* name) {
        std::vector<std::string> texts;
        for (const UString& part : SplitDottedName(U(name))) {
            texts.push_back(UStringToStdString(part));
        }
        return texts;
    };
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), parts(".a..b."));
    // The backslash stays at the end of the first part and the dot after it still splits.
    EXPECT_EQ((std::vector<std::string>{"x\\", "y"}), parts("x\\.y"));
    EXPECT_TRUE(parts("").empty());
}

}  // namespace
}  // namespace PDF
}  // namespace qel
