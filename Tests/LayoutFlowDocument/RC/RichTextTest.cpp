// The rich-text converter of annotation text: paragraphs and runs from XML and plain text, the
// style declarations, the defaults, line breaks restored from the plain contents, right-to-left
// paragraphs and vertical alignment.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Layout/FlowDocument/Model/SimpleFloatingBox.h"
#include "Layout/FlowDocument/Model/SimpleSignal.h"
#include "Layout/FlowDocument/RC/RC2Flow.h"
#include "Tests/LayoutFlowDocument/MarkupFixtures.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::DescribeParagraphs;

// The colour carries its alpha in the top byte, here fully opaque; StyleDeclarations shows how an
// opacity replaces it.
RichTextDefaults Plain() {
    RichTextDefaults defaults;
    defaults.m_default_font_name = "Helvetica";
    defaults.m_font_size = 10;
    defaults.m_color = 0xFF102030;
    return defaults;
}

// Collects the text runs that are direct children of the section's paragraphs, in reading order,
// and passes over other elements such as line-break signals. Each child of the section must be a
// node, as AsNode() is used unchecked. The pointers belong to the document, so the RC2Flow has to
// outlive them.
std::vector<const iTextRun*> RunsOf(SimpleFlowDocument& document) {
    std::vector<const iTextRun*> runs;
    for (iContentElement* p = document.GetCurrentSection().FirstChild(); p != nullptr;
         p = p->Next()) {
        for (iContentElement* e = p->AsNode()->FirstChild(); e != nullptr; e = e->Next()) {
            if (const iTextRun* run = e->As<iTextRun>()) {
                runs.push_back(run);
            }
        }
    }
    return runs;
}

TEST(RichText, ParagraphsFromXmlAndPlainText) {
    struct Case {
        const char* rich_text;
        const char* contents;
        const char* paragraphs;
    };
    // In the expected text each bracket pair is a paragraph and a bar parts its runs. The XML
    // cases end in an extra empty paragraph. In plain text "\r\n" is one break, and "\r" or "\n"
    // alone is one too. Plain text is taken from the contents when there are any, so "ignored"
    // does not show up, and the newline at the end of "line2\n" opens one more, empty paragraph.
    for (const Case& c : {
             Case{"<body><p>Hi</p></body>", "", "[Hi][]"},
             Case{"<body xmlns='http://www.w3.org/1999/xhtml'><p>a</p><p>b</p></body>", "",
                  "[a][b][]"},
             Case{"<body><p>x<sup>2</sup>y</p></body>", "", "[x|2|y][]"},
             Case{"one\r\ntwo\rthree\nfour", "", "[one][two][three][four]"},
             Case{"", "", ""},
             Case{"ignored", "line1\nline2\n", "[line1][line2][]"},
             // The parser hands the text around a reference over in pieces; none is decoded
             // twice.
             Case{"<body><p>&amp;amp;</p></body>", "", "[&|amp;][]"},
         }) {
        RichTextDefaults defaults = Plain();
        defaults.m_contents = c.contents;
        RC2Flow flow(c.rich_text, defaults);
        EXPECT_EQ(DescribeParagraphs(flow.GetFlowDocument().GetCurrentSection()), c.paragraphs)
            << c.rich_text;
    }
    // Markup that is not well formed is not taken as plain text instead: the unclosed paragraph
    // makes the constructor throw.
    EXPECT_THROW(RC2Flow("<body><p>open</body>", Plain()), Common::Exception);
}

TEST(RichText, TheProviderSharesTheDocumentBeyondItsLife) {
    std::shared_ptr<SimpleFlowDocument> shared;
    {
        // The converter lives only in this inner block, so what is read after it rests on the
        // shared pointer alone.
        const auto flow = std::make_unique<RC2Flow>("<body><p>kept</p></body>", Plain());
        const iFlowDocumentProvider& provider = *flow;
        shared = provider.ShareFlowDocument();
        EXPECT_EQ(&provider.GetFlowDocument(), shared.get());
    }
    EXPECT_EQ(DescribeParagraphs(shared->GetCurrentSection()), "[kept][]");
}

TEST(RichText, ContentsRestoreLineBreaks) {
    RichTextDefaults defaults = Plain();
    // The markup has lost the break that the plain contents still hold. Matching the two splits
    // the single run "firstsecond" after "first" and puts a signal of kind 3 between the halves,
    // within the same paragraph.
    defaults.m_contents = "first\nsecond";
    RC2Flow flow("<body><p>firstsecond</p></body>", defaults);
    iContentNode* paragraph = flow.GetFlowDocument().GetCurrentSection().FirstChild()->AsNode();
    std::vector<std::string> pieces;
    for (iContentElement* e = paragraph->FirstChild(); e != nullptr; e = e->Next()) {
        if (const iTextRun* run = e->As<iTextRun>()) {
            pieces.push_back(run->GetText().ToString());
        } else if (const SimpleSignal* signal = e->As<SimpleSignal>()) {
            pieces.push_back("signal " + std::to_string(signal->GetSignalKind()));
        }
    }
    EXPECT_EQ(pieces, (std::vector<std::string>{"first", "signal 3", "second"}));
}

// Rich text of hostile shapes: spans nested far deeper than any stack could recurse, and plain
// contents of many line breaks, stay one paragraph of the text they hold.
TEST(RichText, DeepNestingAndManyLineBreaksStayOneParagraph) {
    std::string nested = "<body><p>";
    for (int i = 0; i < 20000; ++i) {
        nested += "<span style='font-weight:bold'>";
    }
    nested += "deep";
    for (int i = 0; i < 20000; ++i) {
        nested += "</span>";
    }
    nested += "</p></body>";
    RC2Flow deep(nested, Plain());
    // The asterisks mark a bold run. The 20000 spans add neither runs nor paragraphs of their own,
    // since only the innermost holds text.
    EXPECT_EQ(DescribeParagraphs(deep.GetFlowDocument().GetCurrentSection()), "[*deep*][]");

    constexpr int kBreaks = 5000;
    RichTextDefaults defaults = Plain();
    std::string data = "<body><p>";
    for (int i = 0; i < kBreaks; ++i) {
        data += "w";
        defaults.m_contents += "w\n";
    }
    data += "</p></body>";
    RC2Flow breaks(data, defaults);
    iContentNode* paragraph = breaks.GetFlowDocument().GetCurrentSection().FirstChild()->AsNode();
    int runs = 0;
    int signals = 0;
    for (iContentElement* e = paragraph->FirstChild(); e != nullptr; e = e->Next()) {
        runs += e->As<iTextRun>() != nullptr ? 1 : 0;
        signals += e->As<SimpleSignal>() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(kBreaks, runs);
    EXPECT_EQ(kBreaks, signals);
}

TEST(RichText, StyleDeclarations) {
    RichTextDefaults defaults = Plain();
    // Opacity goes into the alpha byte and is cut, not rounded: 0.5 x 255 = 127.5 becomes 0x7F. It
    // applies to the default colour and to colours set by a style alike, so #FF0000 comes out as
    // 0x7FFF0000.
    defaults.m_opacity = 0.5;
    RC2Flow flow(
        "<body><p style='text-align: center'>"
        "<span style='font: italic bold 14pt Courier; color: #FF0000'>a</span>b"
        "<span style='text-decoration: underline line-through; vertical-align: +3pt;"
        " font-family: Times-BoldItalic'>c</span></p></body>",
        defaults);
    SimpleFlowDocument& document = flow.GetFlowDocument();
    EXPECT_EQ(document.GetDefaultStyle().GetColor().m_color, 0x7F102030u);
    const std::vector<const iTextRun*> runs = RunsOf(document);
    ASSERT_EQ(runs.size(), 3u);
    // The font shorthand sets slant, weight, size and face in one declaration.
    const iTextStyle& a = *runs[0]->GetTextStyle();
    EXPECT_TRUE(a.GetItalic());
    EXPECT_TRUE(a.GetBold());
    EXPECT_EQ(a.GetFontSize(), 14);
    EXPECT_EQ(a.GetFontFace(), StringRef("Courier"));
    EXPECT_EQ(a.GetColor().m_color, 0x7FFF0000u);
    // Text after the closed span is back to the defaults, with nothing left over from the first
    // span.
    const iTextStyle& b = *runs[1]->GetTextStyle();
    EXPECT_FALSE(b.GetBold());
    EXPECT_EQ(b.GetFontFace(), StringRef("Helvetica"));
    // A positive vertical-align length makes the run superscript. The face name "Times-BoldItalic"
    // is taken apart: its suffix turns into the bold and italic settings, and "Times" is left as
    // the face.
    const iTextStyle& c = *runs[2]->GetTextStyle();
    EXPECT_EQ(c.GetUnderlineStyle(), 2);
    EXPECT_TRUE(c.GetStrikethrough());
    EXPECT_TRUE(c.GetSuperscript());
    EXPECT_TRUE(c.GetBold());
    EXPECT_TRUE(c.GetItalic());
    EXPECT_EQ(c.GetFontFace(), StringRef("Times"));
    // Alignment is a matter of the paragraph's style, not of its runs; centred text is value 3.
    EXPECT_EQ(document.GetCurrentSection().FirstChild()->AsNode()->GetStyle().GetJustification(),
              3);
}

TEST(RichText, DefaultsWithoutAStyleSetScalingLineHeightAndSpacing) {
    // Character spacing goes into 1/40 pt, a half to the even neighbour, a spacing past the
    // 32-bit range to its end.
    const std::pair<double, std::int32_t> spacings[] = {
        {0.5, 20}, {0.0125, 0}, {0.0375, 2}, {1e12, INT32_MAX}};
    // Worked through: 0.5 x 40 = 20, 0.0125 x 40 = 0.5 goes to 0, and 0.0375 x 40 = 1.5 goes to 2.
    // The horizontal scaling is a percentage, so 80 is read back as the factor 0.8, while the line
    // height stays in points.
    for (const auto& spacing : spacings) {
        RichTextDefaults defaults = Plain();
        defaults.m_horizontal_scaling = 80;
        defaults.m_line_height = 14;
        defaults.m_char_spacing = spacing.first;
        RC2Flow flow("x", defaults);
        const iParagraphStyle& style = flow.GetFlowDocument().GetDefaultStyle();
        EXPECT_DOUBLE_EQ(style.GetXScaling(), 0.8);
        EXPECT_EQ(style.GetLineHeightExactly(), 14);
        EXPECT_EQ(style.GetSpacingAdjustment(), spacing.second) << spacing.first;
    }
}

TEST(RichText, FontNames) {
    struct Case {
        const char* name;
        const char* face;
        bool bold;
        bool italic;
    };
    // A suffix that is wholly a style name is cut off the face. "-Boldface" still counts as bold
    // but stays in the name, and "-Light" changes nothing. "-Bold" alone leaves no face, and then
    // Arial stands in, not the default font name Helvetica.
    for (const Case& c :
         {Case{"Arial-BoldOblique", "Arial", true, true},
          Case{"Arial-Boldface", "Arial-Boldface", true, false},
          Case{"Arial-Italic", "Arial", false, true},
          Case{"Arial-Light", "Arial-Light", false, false}, Case{"-Bold", "Arial", true, false}}) {
        RichTextDefaults defaults = Plain();
        defaults.m_descriptor_present = true;
        defaults.m_descriptor_font_name = c.name;
        RC2Flow flow("x", defaults);
        const iTextStyle& style = flow.GetFlowDocument().GetDefaultStyle();
        EXPECT_EQ(style.GetFontFace(), StringRef(c.face)) << c.name;
        EXPECT_EQ(style.GetBold(), c.bold) << c.name;
        EXPECT_EQ(style.GetItalic(), c.italic) << c.name;
    }
    // A descriptor without any name falls back to the default font name.
    RichTextDefaults defaults = Plain();
    // The descriptor is marked present but its name is left unset, unlike in the cases above.
    defaults.m_descriptor_present = true;
    defaults.m_default_font_name = "Courier";
    RC2Flow flow("x", defaults);
    EXPECT_EQ(flow.GetFlowDocument().GetDefaultStyle().GetFontFace(), StringRef("Courier"));
}

TEST(RichText, VerticalAlignment) {
    RC2Flow bottom("<body style='text-valign: bottom'><p>x</p></body>", Plain());
    EXPECT_FALSE(bottom.IsTopAligned());
    EXPECT_FALSE(bottom.IsVerticallyCentred());
    // With bottom alignment the section's first child is a floating box instead of the paragraph
    // itself, and the box carries the alignment, value 3.
    auto* box = bottom.GetFlowDocument().GetCurrentSection().FirstChild()->As<SimpleFloatingBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetVerticalAlignment(), 3);

    RichTextDefaults defaults = Plain();
    // The default style is enough to centre the text: the rich text here is plain and has no
    // declarations of its own.
    defaults.m_default_style = "text-vertical-align: center";
    RC2Flow centred("x", defaults);
    EXPECT_TRUE(centred.IsVerticallyCentred());

    // The declaration stands on the second paragraph, too late to count, so the text remains
    // aligned to the top.
    RC2Flow late("<body><p>x</p><p style='text-valign: bottom'>y</p></body>", Plain());
    EXPECT_TRUE(late.IsTopAligned());
}

TEST(RichText, RightToLeftParagraphs) {
    // Each character-data chunk here is one Hebrew letter (the comments split the data).
    RC2Flow hebrew("<body><p>\xD7\x90<!---->\xD7\x91<!---->a</p></body>", Plain());
    // Two Hebrew letters stand against one Latin letter, each handed over on its own, and the
    // paragraph runs right to left.
    iContentNode& section = hebrew.GetFlowDocument().GetCurrentSection();
    EXPECT_TRUE(section.FirstChild()->AsNode()->GetStyle().GetDisplayRtl());
    // The reverse case: two Latin letters come before a single Hebrew one, and the paragraph stays
    // left to right.
    RC2Flow latin("<body><p>ab\xD7\x90</p></body>", Plain());
    EXPECT_FALSE(latin.GetFlowDocument()
                     .GetCurrentSection()
                     .FirstChild()
                     ->AsNode()
                     ->GetStyle()
                     .GetDisplayRtl());
    // Two letters in one chunk are two right-to-left characters, as a word of them is.
    RC2Flow pair("<body><p>\xD7\x90\xD7\x91</p></body>", Plain());
    EXPECT_TRUE(pair.GetFlowDocument()
                    .GetCurrentSection()
                    .FirstChild()
                    ->AsNode()
                    ->GetStyle()
                    .GetDisplayRtl());
}

}  // namespace
}  // namespace Layout
}  // namespace qel
