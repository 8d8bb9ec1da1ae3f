// The XML reader: pull stops by level, text capture, push events, namespaces, encodings and the
// refusal of anything external.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Expat/XMLParser.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"

namespace qel {
namespace XML {
namespace {

// A reader over the given bytes for the lifetime of the object.
struct Input {
    explicit Input(const std::string& bytes)
        : text(bytes),
          filter(reinterpret_cast<const std::uint8_t*>(text.data()),
                 static_cast<std::uint32_t>(text.size())),
          reader(&filter) {}
    std::string text;
    Filters::ExtBufInputFilter filter;
    Filters::FilterReader reader;
};

// Records every event as a line of text.
class Recorder : public XMLParser {
public:
    using XMLParser::XMLParser;
    void StartElement(const char* name, const char** attributes) override {
        std::string line = "<" + std::string(name);
        for (const char** a = attributes; *a != nullptr; a += 2) {
            line += " " + std::string(a[0]) + "=" + a[1];
        }
        events.push_back(line + " d" + std::to_string(m_depth));
    }
    void EndElement(const char* name) override {
        events.push_back("/" + std::string(name) + " d" + std::to_string(m_depth));
    }
    void CharacterData(const char* data, std::int32_t length) override {
        text += std::string(data, static_cast<std::size_t>(length));
    }
    std::vector<std::string> events;
    std::string text;
};

std::string ParseMessage(const std::string& bytes) {
    Input input(bytes);
    Recorder parser(input.reader, false);
    try {
        parser.ParseAll();
    } catch (const Common::Exception& e) {
        EXPECT_EQ("XMLParser", e.GetFileName());
        EXPECT_EQ("Advance", e.GetFunction());
        return e.GetMessage();
    }
    return "";
}

TEST(XMLParserTest, PullStopsAtEachEventOfTheTargetLevel) {
    for (const bool capture : {true, false}) {
        SCOPED_TRACE(capture);
        Input input("<a x=\"1\"><b/>abc</a>");
        XMLParser parser(input.reader, capture);
        ASSERT_TRUE(parser.Advance());
        EXPECT_EQ("a", parser.m_element_name);
        EXPECT_STREQ("x", parser.m_attributes[0]);
        EXPECT_STREQ("1", parser.m_attributes[1]);
        EXPECT_EQ(nullptr, parser.m_attributes[2]);
        EXPECT_EQ(0, parser.m_stop_depth);
        EXPECT_EQ(1, parser.m_depth);
        parser.m_target_depth = 1;
        ASSERT_TRUE(parser.Advance());
        EXPECT_EQ("b", parser.m_element_name);
        EXPECT_EQ(1, parser.m_stop_depth);
        // An empty-element tag has ended within its own stop.
        EXPECT_EQ(1, parser.m_depth);
        EXPECT_FALSE(parser.m_stopped_at_text);
        if (capture) {
            ASSERT_TRUE(parser.Advance());
            EXPECT_EQ("abc", parser.m_text);
            EXPECT_TRUE(parser.m_stopped_at_text);
        }
        EXPECT_FALSE(parser.Advance());
        EXPECT_TRUE(parser.m_finished);
        EXPECT_EQ(0, parser.m_depth);
        EXPECT_EQ("", parser.m_text);
        // Lowered again, the walk reads to the end of the input without failing.
        parser.m_target_depth = 0;
        EXPECT_FALSE(parser.Advance());
        EXPECT_TRUE(parser.m_finished);
    }
}

TEST(XMLParserTest, PushSeesEveryEventInOrder) {
    Input input("<r><s k=\"v\">t<u/></s>x</r>");
    Recorder parser(input.reader, false);
    parser.ParseAll();
    EXPECT_EQ((std::vector<std::string>{"<r d1", "<s k=v d2", "<u d3", "/u d2", "/s d1", "/r d0"}),
              parser.events);
    EXPECT_EQ("tx", parser.text);
}

TEST(XMLParserTest, NamespacedNamesCarryTheirURI) {
    Input input("<r xmlns=\"urn:d\" xmlns:p=\"urn:p\" p:a=\"1\" b=\"2\"><p:e/></r>");
    Recorder parser(input.reader, false);
    parser.ParseAll();
    EXPECT_EQ((std::vector<std::string>{"<urn:d@r urn:p@a=1 b=2 d1", "<urn:p@e d2", "/urn:p@e d1",
                                        "/urn:d@r d0"}),
              parser.events);
}

TEST(XMLParserTest, UTF16InputArrivesAsUTF8) {
    std::string utf16 = "\xFF\xFE";
    // The text above as UTF-16LE: every code point here fits one unit.
    const std::u16string units = u"<a v=\"\u00E9\">\u20AC</a>";
    for (const char16_t unit : units) {
        utf16 += static_cast<char>(unit & 0xFF);
        utf16 += static_cast<char>(unit >> 8);
    }
    Input input(utf16);
    Recorder parser(input.reader, false);
    parser.ParseAll();
    ASSERT_FALSE(parser.events.empty());
    EXPECT_EQ("<a v=\xC3\xA9 d1", parser.events[0]);
    EXPECT_EQ("\xE2\x82\xAC", parser.text);
}

TEST(XMLParserTest, InternalEntitiesExpandAndExternalOnesAreNeverRead) {
    Input input(
        "<!DOCTYPE r [<!ENTITY i \"inner\"><!ENTITY e SYSTEM \"/etc/passwd\">]><r>&i;&e;</r>");
    Recorder parser(input.reader, false);
    parser.ParseAll();
    EXPECT_EQ("inner", parser.text);
}

TEST(XMLParserTest, DamagedInputRaises) {
    struct Case {
        const char* input;
        const char* message;
    };
    const Case cases[] = {
        {"", "XML Parsing error"},
        {"<a>", "XML Parsing error"},
        {"<a></b>", "XML Parsing error"},
        {"<a>\xFF</a>", "XML Parsing error"},
        // An amplification beyond Expat's limits fails.
        {"<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d "
         "\"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
         "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g "
         "\"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>"
         "<r>&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;</r>",
         "XML Parsing error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(c.message, ParseMessage(c.input));
    }
}

TEST(XMLParserTest, AdvanceAfterTheEndRaisesForTheMissingBuffer) {
    Input input("<a/>");
    XMLParser parser(input.reader, false);
    parser.ParseAll();
    try {
        parser.Advance();
        FAIL();
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("could not allocate buffer to hold XML data", e.GetMessage());
        EXPECT_EQ("buffer", e.GetCondition());
    }
}

// A start tag far longer than one chunk is handled by Expat only in the final call, and the
// stop there is resumed to the end of the input instead of asking for another buffer.
TEST(XMLParserTest, ALongStartTagSeenOnlyInTheFinalCallParsesToTheEnd) {
    Input input("<a x=\"" + std::string(20000, 'y') + "\"><b/></a>");
    Recorder parser(input.reader, false);
    parser.ParseAll();
    EXPECT_EQ((std::vector<std::string>{"<a x=" + std::string(20000, 'y') + " d1", "<b d2", "/b d1",
                                        "/a d0"}),
              parser.events);
    EXPECT_TRUE(parser.m_finished);
}

// Raises from the event operation named by `where` at the element "b".
class Raiser : public XMLParser {
public:
    Raiser(Filters::FilterReader& reader, std::string where)
        : XMLParser(reader, true), m_where(std::move(where)) {}
    void StartElement(const char* name, const char**) override { Raise("start", name); }
    void EndElement(const char* name) override {
        Raise("end", name);
        ++m_ends;
    }
    void CharacterData(const char* data, std::int32_t length) override {
        Raise("text", std::string(data, static_cast<std::size_t>(length)));
    }
    void Raise(const std::string& where, const std::string& what) {
        if (where == m_where && what == "b") {
            throw Common::Exception("false", 1, "Test", "Raise", where.c_str());
        }
    }
    std::string m_where;
    int m_ends = 0;
};

TEST(XMLParserTest, AnEventOperationsExceptionEndsTheParseAndIsRaisedAgain) {
    for (const char* where : {"start", "end", "text"}) {
        SCOPED_TRACE(where);
        // Pull and push: the exception comes out of Advance (or ParseAll), and no later event
        // reaches the subclass.
        for (bool pull : {true, false}) {
            Input input("<a><b>b</b><c/></a>");
            Raiser parser(input.reader, where);
            parser.m_target_depth = pull ? 2 : 0;
            try {
                if (pull) {
                    while (parser.Advance()) {
                    }
                } else {
                    parser.ParseAll();
                }
                ADD_FAILURE() << "no exception";
            } catch (const Common::Exception& e) {
                EXPECT_STREQ(where, e.GetMessage());
            }
            EXPECT_EQ(0, parser.m_ends);  // not even the end of "a"
        }
    }
}

}  // namespace
}  // namespace XML
}  // namespace qel
