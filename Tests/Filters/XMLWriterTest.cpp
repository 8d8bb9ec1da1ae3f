/*
 * Checks the exact text an XML writer emits and its test for plain ASCII. Most cases pass a
 * callback to Produced, which runs it on a writer layered over a memory filter and returns the
 * collected bytes as a string. The plain ASCII check is static and needs no writer.
 */
#include "Filters/XMLWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Filters/ExtBufInputFilter.h"
#include "Filters/MemoryFilter.h"

namespace qel {
namespace {

// The text `write` produces through a writer over memory.
std::string Produced(bool omit_declaration, bool indent,
                     const std::function<void(XMLWriter&)>& write) {
    Filters::MemoryFilter memory(64, false);
    Filters::FilterWriter output(&memory);
    {
        // The writer's scope ends before the output is flushed and the memory is read, so anything
        // written on destruction is part of the result.
        XMLWriter writer(output, omit_declaration, indent);
        write(writer);
    }
    // The flush must precede the read of the memory, or text still held in the output's window
    // could be missing.
    output.Flush();
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.Count());
}

TEST(XMLWriter, ElementsAttributesAndIndentation) {
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><BOOL VAL=\"true\" KEY=\"Open\" />",
              Produced(false, false, [](XMLWriter& w) {
                  // Attributes are given before the element they belong to, and they come out last
                  // added first: KEY is added before VAL but printed after it.
                  w.AddAttribute("KEY", "Open").AddAttribute("VAL", "true").StartElement("BOOL");
                  w.EndElement();
              }));
    EXPECT_EQ("\n<DICT>\n\t<NULL />\n</DICT>", Produced(true, true, [](XMLWriter& w) {
                  w.StartElement("DICT").StartElement("NULL");
                  w.EndElement();
                  w.EndElement();
              }));
    EXPECT_EQ("<a n=\"&quot;&#10;\"><b><c /><t>x&amp;</t></b></a>",
              Produced(true, false, [](XMLWriter& w) {
                  // The line feed in the value becomes a character reference. After c is closed, t
                  // is written as its sibling inside b, and EndAll then closes both b and a.
                  w.AddAttribute("n", "\"\n").StartElement("a").StartElement("b").StartElement("c");
                  w.EndElement();
                  w.WriteTextElement("t", "x&", true);
                  w.EndAll();
              }));
}

TEST(XMLWriter, ChildElementsWithContent) {
    // The final false turns escaping off, so the bare < reaches the output; the T element below
    // passes true and gets &lt;.
    EXPECT_EQ("<p style=\"x\">a<b</p>", Produced(true, false, [](XMLWriter& w) {
                  w.AddAttribute("style", "x").WriteTextElement("p", "a<b", false);
              }));
    // Indentation puts a line feed before the root element too; substr(1) drops it. The first flag
    // of WriteDataElement selects hexadecimal, turning the three bytes into 00FF41.
    EXPECT_EQ("<d>\n\t<DATA>00FF41</DATA>\n\t<T>&lt;</T>\n</d>",
              Produced(true, true, [](XMLWriter& w) {
                  w.StartElement("d");
                  Filters::ExtBufInputFilter bytes{StringRef("\x00\xFF\x41", 3)};
                  Filters::FilterReader reader(&bytes);
                  w.WriteDataElement("DATA", reader, true, false);
                  Filters::ExtBufInputFilter text{StringRef("<")};
                  Filters::FilterReader text_reader(&text);
                  w.WriteDataElement("T", text_reader, false, true);
                  w.EndElement();
              }).substr(1));
    // An empty std::function throws this exception when called, and the writer lets it through to
    // the caller.
    EXPECT_THROW(Produced(true, false, [](XMLWriter& w) { w.WriteElement("e", nullptr); }),
                 std::bad_function_call);
}

TEST(XMLWriter, LongNamesAreCutInTheStartTag) {
    const std::string name(5000, 'n');
    const std::string text = Produced(true, false, [&](XMLWriter& w) {
        w.StartElement(name);
        w.EndElement();
    });
    // With the leading <, the cut start tag holds 4095 characters. The element has no content, so
    // the name appears just once.
    EXPECT_EQ("<" + name.substr(0, 4094) + " />", text);
}

TEST(XMLWriter, PlainAscii) {
    const auto plain = [](const std::string& s) {
        return XMLWriter::IsPlainAscii(reinterpret_cast<const std::uint8_t*>(s.data()),
                                       static_cast<std::uint32_t>(s.size()));
    };
    EXPECT_TRUE(plain(""));
    EXPECT_TRUE(plain("Hello\t\r\n~ "));
    for (const char* bad : {"a<b", "\"", "&", ">", "\x7F", "\x01", "\xC3\xA9"}) {
        EXPECT_FALSE(plain(bad)) << bad;
    }
    // Length alone decides here: 4095 harmless characters pass and one more fails.
    EXPECT_TRUE(plain(std::string(4095, 'a')));
    EXPECT_FALSE(plain(std::string(4096, 'a')));
}

}  // namespace
}  // namespace qel
