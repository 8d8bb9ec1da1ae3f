#include "Common/XMLUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/UString.h"

namespace qel {
namespace {

UString Units(const std::vector<Unicode>& units) {
    return UString(units.data(), static_cast<std::int32_t>(units.size()));
}

TEST(XMLUtils, ConvertUStringToUTF16XML) {
    EXPECT_EQ("&#xE9;&lt;&#x00FF;", XMLUtils::ConvertUStringToUTF16XML(Units({0xE9, 0x3C, 0xFF})));
    EXPECT_EQ("&#x09;", XMLUtils::ConvertUStringToUTF16XML(Units({0x09})));
    EXPECT_EQ("&#x1F600;", XMLUtils::ConvertUStringToUTF16XML(Units({0xD83D, 0xDE00})));
    EXPECT_EQ("a'&quot;&amp;&gt;&#x00FFFF;",
              XMLUtils::ConvertUStringToUTF16XML(Units({'a', '\'', '"', '&', '>', 0xFFFF})));
    // A lone high surrogate is written as a reference to itself; the next unit as usual.
    EXPECT_EQ("&#xD83D;b", XMLUtils::ConvertUStringToUTF16XML(Units({0xD83D, 'b'})));
}

TEST(XMLUtils, ConvertUStringToUTF8ReplacesWhatXmlForbids) {
    EXPECT_EQ("\ta\t\xC3\xA9", XMLUtils::ConvertUStringToUTF8(Units({0x01, 'a', 0xFFFF, 0xE9, 0})));
    EXPECT_EQ("", XMLUtils::ConvertUStringToUTF8(Units({0})));
    EXPECT_EQ("\t\n\r", XMLUtils::ConvertUStringToUTF8(Units({'\t', '\n', '\r'})));
    EXPECT_EQ("\xF0\x9F\x98\x80\tx\t",
              XMLUtils::ConvertUStringToUTF8(Units({0xD83D, 0xDE00, 0xD83D, 'x', 0xDE00})));
    EXPECT_EQ("a&lt;\t", XMLUtils::ConvertUStringToEscapedUTF8(Units({'a', '<', 0x02})));
}

TEST(XMLUtils, Escapes) {
    EXPECT_EQ("a&#13;\nb", XMLUtils::EscapeXMLText("a\r\nb"));
    EXPECT_EQ("a\rb", XMLUtils::EscapeXMLText("a\rb"));
    EXPECT_EQ("&#9;\t&quot;&amp;&lt;&gt;\xC3\xA9", XMLUtils::EscapeXMLText("\x01\t\"&<>\xC3\xA9"));
    EXPECT_EQ("&#9;", XMLUtils::EscapeXMLText(StringRef("\0", 1)));
    EXPECT_EQ("a&#13;b", XMLUtils::EscapeXMLAttribute("a\r\nb"));
    EXPECT_EQ("a&#10;b", XMLUtils::EscapeXMLAttribute("a\nb"));
    EXPECT_EQ("&#9;&#9;&#13;&quot;", XMLUtils::EscapeXMLAttribute("\t\x1F\r\""));
}

TEST(XMLUtils, UnescapeXMLEntities) {
    EXPECT_EQ("x < y && z AB", XMLUtils::UnescapeXMLEntities("x &lt; y &amp;&amp; z &#65;&#x42;"));
    EXPECT_EQ("&#zz;", XMLUtils::UnescapeXMLEntities("&#zz;"));
    EXPECT_EQ("\xC3\xA9\"&>", XMLUtils::UnescapeXMLEntities("&#233;&quot;&amp;&gt;"));
    EXPECT_EQ("a & b", XMLUtils::UnescapeXMLEntities("a & b"));
    EXPECT_EQ("&#xD800;&#x110000;", XMLUtils::UnescapeXMLEntities("&#xD800;&#x110000;"));
    // The replaced "&" is not read again.
    EXPECT_EQ("&lt;", XMLUtils::UnescapeXMLEntities("&amp;lt;"));
    // Entities are matched by their whole name.
    EXPECT_EQ("&other;'&ap;&g;", XMLUtils::UnescapeXMLEntities("&other;&apos;&ap;&g;"));
}

}  // namespace
}  // namespace qel
