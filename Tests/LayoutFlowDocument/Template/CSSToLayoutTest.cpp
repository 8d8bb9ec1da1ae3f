// The CSS subset of markup input: lengths, colours, text decorations, list styles and the
// declarations that set them.
#include <gtest/gtest.h>

#include <functional>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/Model/ListStyle.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Layout/FlowDocument/Template/CSSToLayout.h"

namespace qel {
namespace Template {
namespace {

// Hands back the text of a TemplateException. The fallback text makes a call that did not throw
// fail the comparison with a readable result; an exception of another type is not caught here.
std::string ErrorOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const Layout::TemplateException& e) {
        return e.GetMessage();
    }
    return "no exception";
}

TEST(CSSLength, UnitsAndErrors) {
    Layout::SimpleTextStyle em;
    em.SetFontSize(10);
    struct Case {
        const char* value;
        double points;
    };
    // A bare number takes the default unit in the last argument: 12 is 12px and, at 0.75 points a
    // pixel, 9. The mm case is 10 * 72 / 25.4. Both style arguments are the same 10 pt style, so
    // 1.5em gives 15 and 2rem gives 20 without telling the two apart. In 1e1pt the e belongs to
    // the number.
    for (const Case& c : {Case{"12", 9}, Case{"12pt", 12}, Case{" 1IN ", 72}, Case{"2pc", 24},
                          Case{"10mm", 28.34645669291339}, Case{"1.5em", 15}, Case{"2rem", 20},
                          Case{"-4px", -3}, Case{"1e1pt", 10}}) {
        EXPECT_DOUBLE_EQ(ReadCSSLength(c.value, &em, &em, "px"), c.points) << c.value;
    }
    // Without a style to measure against, a font-relative length is 0 and no error.
    EXPECT_EQ(ReadCSSLength("3em", nullptr, nullptr, "px"), 0);
    struct Bad {
        const char* value;
        const char* message;
    };
    // The number ends at the first character that cannot continue it: 0x10pt reads as 0 with the
    // unit x10pt. Space between number and unit is refused, though outer space is not. The
    // messages for a missing number end in a newline.
    for (const Bad& c : {Bad{"", "Template error: Invalid CSS length (empty)."},
                         Bad{"12 pt", "Template error: Invalid CSS length: '12 pt'."},
                         Bad{"50%", "Template error: Cannot use relative CSS lengths: '50%'."},
                         Bad{"pt", "Template error: Expecting number, got: 'pt'\n"},
                         Bad{"inf", "Template error: Expecting number, got: 'inf'\n"},
                         Bad{"nanpt", "Template error: Expecting number, got: 'nanpt'\n"},
                         Bad{"0x10pt", "Template error: Unrecognized CSS unit: 'x10pt'."},
                         Bad{"3ft", "Template error: Unrecognized CSS unit: 'ft'."}}) {
        EXPECT_EQ(ErrorOf([&] { ReadCSSLength(c.value, nullptr, nullptr, "px"); }), c.message)
            << c.value;
    }
}

TEST(CSSColor, FormsAndErrors) {
    struct Case {
        const char* value;
        std::uint32_t color;
    };
    // Colours are packed as 0xAARRGGBB. A three-digit form doubles each digit, so #ABC is AABBCC;
    // alpha 0.5 is 127.5 of 255, cut down to 0x7F. An unknown name gives opaque black and no
    // exception.
    for (const Case& c :
         {Case{"#ABC", 0xFFAABBCC}, Case{"#10ff20", 0xFF10FF20}, Case{"rgb(1, 2, 3)", 0xFF010203},
          Case{"rgba(255,0,0,0.5)", 0x7FFF0000}, Case{"rgba(0, 0, 255, 1) ", 0xFF0000FF},
          Case{"MediumVioletRed", 0xFFC71585}, Case{"grey", 0xFF808080},
          Case{"rebeccapurple", 0xFF663399}, Case{"transparent", 0xFF000000},
          Case{"hsl(0, 100%, 50%)", 0xFF000000}, Case{"nosuchcolour", 0xFF000000}}) {
        EXPECT_EQ(ReadCSSColor(c.value), c.color) << c.value;
    }
    for (const char* bad : {"#ab", "#abcd", "#gggggg", "#xyz", "rgb(256, 0, 0)", "rgb(1, 2)",
                            "rgb(1, 2, 3) x", "rgba(1, 2, 3, 1.5)", "rgba(1, 2, 3, nan)"}) {
        EXPECT_EQ(ErrorOf([&] { ReadCSSColor(bad); }),
                  std::string("Template error: Invalid CSS color: '") + bad + "'.")
            << bad;
    }
    EXPECT_EQ(ErrorOf([] { ReadCSSColor(""); }), "Template error: Invalid CSS color (empty).");
}

TEST(ApplyCSS, TextProperties) {
    Layout::SimpleTextStyle style;
    style.SetFontSize(10);
    // The em is measured against the style's own size, here 10, so 2em gives 20. The doubled
    // semicolon leaves an empty declaration, which is passed over.
    ApplyCSS(
        "font-size: 2em; font-weight: bold; font-style: oblique; color: red;"
        " background-color: #00f; font-family: 'Courier New', monospace;;",
        &style, nullptr, nullptr);
    EXPECT_EQ(style.GetFontSize(), 20);
    EXPECT_TRUE(style.GetBold());
    EXPECT_TRUE(style.GetItalic());
    EXPECT_EQ(style.GetColor().m_color, 0xFFFF0000u);
    EXPECT_EQ(style.GetTextBackgroundColor(), 0xFF0000FFu);
    // A quoted first family is taken alone, while the unquoted list further down is kept whole,
    // comma included.
    EXPECT_EQ(style.GetFontFace(), StringRef("Courier New"));

    ApplyCSS("font-family: Times, Serif; font-weight: 700; font-style: normal", &style, nullptr,
             nullptr);
    EXPECT_EQ(style.GetFontFace(), StringRef("Times, Serif"));
    EXPECT_FALSE(style.GetBold());
    EXPECT_FALSE(style.GetItalic());

    // An empty family leaves the face; a face may never be empty.
    ApplyCSS("font-family: ''", &style, nullptr, nullptr);
    EXPECT_EQ(style.GetFontFace(), StringRef("Times, Serif"));

    EXPECT_EQ(ErrorOf([&] { ApplyCSS("color: a:b", &style, nullptr, nullptr); }),
              "Template error: CSS parse error: 'a:b'");
    // Declarations before the bad one stay applied.
    EXPECT_NE(
        ErrorOf([&] { ApplyCSS("font-size: 12pt; font-size: 1 pt", &style, nullptr, nullptr); }),
        "no exception");
    EXPECT_EQ(style.GetFontSize(), 12);
}

TEST(ApplyCSS, TextDecoration) {
    struct Case {
        const char* value;
        std::int32_t underline;
        std::uint32_t underline_color;
        bool strike;
    };
    // The words are read by position: line, colour, line style. In underline wavy the second word
    // is therefore taken as a colour, is no known name and gives black, and the style stays at the
    // plain 2.
    for (const Case& c :
         {Case{"underline red wavy", 65536, 0xFFFF0000, false},
          Case{"underline wavy", 2, 0xFF000000, false}, Case{"underline", 2, 0, false},
          Case{"line-through", 0, 0, true}, Case{"overline", 0, 0, false}}) {
        Layout::SimpleTextStyle style;
        // Set beforehand so that the cases expecting false show the declaration clearing it.
        style.SetStrikethrough(true);
        ApplyCSS(std::string("text-decoration: ") + c.value, &style, nullptr, nullptr);
        EXPECT_EQ(style.GetUnderlineStyle(), c.underline) << c.value;
        // 0 in the table means that the colour is not checked; opaque black is 0xFF000000 and so
        // still is.
        if (c.underline_color != 0) {
            EXPECT_EQ(style.GetUnderlineColor(), c.underline_color) << c.value;
        }
        EXPECT_EQ(style.GetStrikethrough(), c.strike) << c.value;
    }
}

TEST(ApplyCSS, ListStyles) {
    struct Case {
        const char* value;
        std::uint8_t format;
        std::vector<std::pair<std::int32_t, std::string>> segments;
    };
    // A segment pairs a level with text: level 2 with a full stop stands for that level's number
    // and the stop, while -1 marks literal text without a number. An unknown name ends up
    // numbered, none has no segments.
    for (const Case& c : {Case{"upper-roman", 3, {{2, "."}}}, Case{"'-'", 1, {{-1, "-"}}},
                          Case{"disc", 1, {{-1, "\xE2\x80\xA2"}}}, Case{"none", 1, {}},
                          Case{"unknown", 1, {{2, "."}}}}) {
        Layout::SimpleListStyle list;
        Layout::SimpleListStyleLevel& level = list.GetOrCreateLevel(2);
        ApplyCSS(std::string("list-style-type: ") + c.value, nullptr, &level, nullptr);
        EXPECT_EQ(level.GetNumberFormat(), c.format) << c.value;
        std::vector<std::pair<std::int32_t, std::string>> segments;
        for (const Layout::FormatSegment& s : level.GetFormatSegments()) {
            segments.emplace_back(s.m_level, s.m_text);
        }
        EXPECT_EQ(segments, c.segments) << c.value;
    }
}

}  // namespace
}  // namespace Template
}  // namespace qel
