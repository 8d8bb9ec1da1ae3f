/*
 * Runs the XFDF attribute converters on scratch annotation dictionaries and compares the result as
 * written PDF text. Converted sets up a dictionary and a parser pointing at it, calls one
 * converter and passes what is left to Written, which serializes it. The table covers converters
 * one call at a time; the last test calls two in a row on one dictionary, because line endings
 * share a single array.
 */
#include "FDF/XfdfValueConverters.h"

#include <gtest/gtest.h>

#include <string>

#include "Common/Exception.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "Tests/FDF/XfdfTestSupport.h"

namespace qel {
namespace FDF {
namespace {

std::string Written(SDF::Obj& obj) {
    Filters::MemoryFilter memory(64, false);
    Filters::FilterWriter writer(&memory);
    obj.Write(writer, nullptr);
    // The writer may still hold bytes, so it is flushed before the buffer is read; the explicit
    // count is needed because the buffer is not taken as null-terminated.
    writer.Flush();
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.Count());
}

// The annotation dictionary after the converter has written the text into it.
std::string Converted(XfdfConverter convert, const char* text, const char* subtype = "Line") {
    SDF::Dict annot;
    annot.PutName("Subtype", subtype);
    // No XFDF text is parsed here; the reader only supplies the parser that a converter takes as
    // its first argument.
    TestXfdf::Reader reader("");
    reader.m_parser.m_annot = &annot;
    convert(reader.m_parser, annot, text);
    // The subtype only steers the converter, so it is removed and the expected texts show just
    // what was written.
    annot.Erase(SDF::Name("Subtype"));
    return Written(annot);
}

TEST(XfdfValueConverters, EachConverter) {
    struct Case {
        XfdfConverter convert;
        const char* text;
        const char* expected;
    };
    // Flag words are matched whole: "lockedcontents" gives 512 without the 128 of "locked", so
    // with print (4) the sum is 516. Unknown words fall back to a default, as "Center" does to 0.
    // Pages count from 1 in the text and from 0 in the dictionary, so " 3x" gives 2.
    const Case cases[] = {
        {ConvertXfdfFlags, "print,locked", "<</F 132>>"},
        {ConvertXfdfFlags, "print,lockedcontents", "<</F 516>>"},
        {ConvertXfdfFlags, "togglenoview", "<</F 256>>"},
        {ConvertXfdfFlags, "hidden,noview", "<</F 34>>"},
        {ConvertXfdfFlags, "lockedcontents,locked", "<</F 640>>"},
        {ConvertXfdfFlags, "invisible,nozoom,norotate,readonly", "<</F 89>>"},
        {ConvertXfdfJustification, "centered", "<</Q 1>>"},
        {ConvertXfdfJustification, "Center", "<</Q 0>>"},
        {ConvertXfdfJustification, "Right-justified", "<</Q 2>>"},
        {ConvertXfdfPage, "1", "<</Page 0>>"},
        {ConvertXfdfPage, " 3x", "<</Page 2>>"},
        {ConvertXfdfIntensity, "2", "<</BE<</I 2>>>>"},
        {ConvertXfdfReplyType, "group", "<</RT/Group>>"},
        {ConvertXfdfReplyType, "REPLY", "<</RT/Reply>>"},
        {ConvertXfdfSymbol, "paragraph", "<</Sy/P>>"},
        {ConvertXfdfSymbol, "Paragraph", "<</Sy/None>>"},
        {ConvertXfdfAppearanceState, "On", "<</AS/On>>"},
        {ConvertXfdfAppearanceState, "_DEFAULT", "<<>>"},
        {ConvertXfdfHead, "OpenArrow", "<</LE[/OpenArrow /None]>>"},
        {ConvertXfdfTail, "Circle", "<</LE[/None /Circle]>>"},
        {ConvertXfdfCaptionOffsetV, "5", "<</CO[0 5]>>"},
        {ConvertXfdfCaptionOffsetH, "-1.5", "<</CO[-1.5 0]>>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.expected, Converted(c.convert, c.text));
    }
}

// Each line ending fills its own place in LE, the head first, and keeps what the other call wrote;
// a place not yet set holds None. A FreeText annotation stores the head as a plain name and
// ignores the tail.
TEST(XfdfValueConverters, LineEndingsAddUpAndFreeTextTakesOneName) {
    SDF::Dict line;
    line.PutName("Subtype", "Line");
    TestXfdf::Reader reader("");
    reader.m_parser.m_annot = &line;
    ConvertXfdfHead(reader.m_parser, line, "OpenArrow");
    ConvertXfdfTail(reader.m_parser, line, "Circle");
    EXPECT_EQ("<</LE[/OpenArrow /Circle]/Subtype/Line>>", Written(line));

    EXPECT_EQ("<</LE/OpenArrow>>", Converted(ConvertXfdfHead, "OpenArrow", "FreeText"));
    EXPECT_EQ("<<>>", Converted(ConvertXfdfTail, "Circle", "FreeText"));

    // An "LE" whose element is no name lets the object model's error through.
    SDF::Dict odd;
    odd.PutArray("LE")->PushBackNumber(1);
    // The parser's current annotation has to follow the dictionary that is passed in, as in
    // Converted.
    reader.m_parser.m_annot = &odd;
    EXPECT_THROW(ConvertXfdfHead(reader.m_parser, odd, "Circle"), Common::Exception);
    EXPECT_THROW(ConvertXfdfTail(reader.m_parser, odd, "Circle"), Common::Exception);
}

}  // namespace
}  // namespace FDF
}  // namespace qel
