// HTML markup input: the tokenizer's events and warnings, and what the markup writer builds from
// them (paragraphs, runs, links, headings, lists, rules).
#include <gtest/gtest.h>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/Model/ListItemInfo.h"
#include "Layout/FlowDocument/Model/ListStyle.h"
#include "Layout/FlowDocument/Model/Lists.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Template/MarkupWriter.h"
#include "Tests/LayoutFlowDocument/MarkupFixtures.h"

namespace qel {
namespace Template {
namespace {

using TestFixtures::DescribeParagraphs;
using TestFixtures::MarkupDocument;
using TestFixtures::TakeWarnings;

// Outcome of one insertion. An empty m_error means that no TemplateException was thrown; the other
// two fields are filled either way.
struct Inserted {
    std::string m_paragraphs;
    std::vector<std::string> m_warnings;
    std::string m_error;
};

// Inserts HTML, which is kind 1, into a new document; the tail is text that stands after the
// insertion point. Paragraphs and warnings are read after the catch, so a test can also see what a
// failed insertion warned about.
Inserted InsertHtml(StringRef html, StringRef tail = StringRef()) {
    MarkupDocument fixture(tail);
    Layout::RunInfoSink sink;
    Inserted result;
    try {
        InsertMarkup(html, 1, fixture.m_document, fixture.Path(), &sink);
    } catch (const Layout::TemplateException& e) {
        result.m_error = e.GetMessage();
    }
    result.m_paragraphs = DescribeParagraphs(fixture.m_document.GetCurrentSection());
    result.m_warnings = TakeWarnings(sink);
    return result;
}

TEST(HTMLInput, TextAndWhiteSpace) {
    struct Case {
        const char* html;
        const char* paragraphs;
    };
    // Text in the style of the run before it joins that run.
    for (const Case& c : {
             // In the expected text square brackets enclose a paragraph, a bar parts runs,
             // asterisks mark bold, slashes italics, and angle brackets a link followed by its
             // target. Here the two spaces after a collapse into one in the plain run, the space
             // opening the b element adds none, and the white space around its end tag becomes the
             // single space before c.
             Case{"a  <b> x </b>  c", "[a |*x*| c]"},
             Case{"  lead and trail  ", "[lead and trail]"},
             Case{"<P>one</P><p>two</p>", "[][one][two]"},
             Case{"<b>bo<i>th</i></b>", "[*bo*|/*th*/]"},
             Case{"<foo>plain</bar>", "[plain]"},
             // White space after an inline start tag keeps the words apart, collapsed with the
             // white space before the tag; at a block's start it is dropped.
             Case{"a<i> b</i>", "[a|/ b/]"},
             Case{"a <i> b</i>", "[a |/b/]"},
             Case{"a <i>\n<b> b</b></i>", "[a |/*b*/]"},
             Case{"<p><i> a</i></p>", "[][/a/]"},
             Case{"<i> a</i>", "[/a/]"},
             Case{"a<a href='#x'>\nb</a>", "[a| |<b>#x]"},
             Case{"x<br>y<br/>z", "[x\ny\nz]"},
             // Text after a heading is body text of its own paragraph.
             Case{"<h2>Head</h2>more", "[][Head][more]"},
             // A paragraph takes the look of the elements it lies in.
             Case{"<b><p>bold</p></b>", "[][*bold*]"},
             Case{"a<hr>b", "[a][---][b]"},
             Case{"<br style='color:red'>", "[\n]"},
             Case{"<!-- note -->x<!doctype html>y", "[xy]"},
             Case{"<a href='u'>two words</a>!", "[<two>u| |<words>u|!]"},
             // Element and attribute names in any case; a style sheet's text is no content.
             Case{"<A HREF='u'>x</A><Style>p {}</STYLE>y", "[<x>u|y]"},
         }) {
        const Inserted result = InsertHtml(c.html);
        EXPECT_EQ(result.m_error, "") << c.html;
        EXPECT_EQ(result.m_paragraphs, c.paragraphs) << c.html;
    }
}

TEST(HTMLInput, TextAfterTheInsertionPointStaysLast) {
    // The block leaves the insertion paragraph empty, and the loose text after it shares the last
    // paragraph with the tail, as a separate run.
    EXPECT_EQ(InsertHtml("<p>one</p>two", "TAIL").m_paragraphs, "[][one][two|TAIL]");
    EXPECT_EQ(InsertHtml("in", "TAIL").m_paragraphs, "[in|TAIL]");
}

TEST(HTMLInput, CharacterReferences) {
    struct Case {
        const char* html;
        const char* text;
        const char* warning;
    };
    // A reference that cannot be decoded stays in the text as written; an unknown name with its
    // semicolon does so without a warning. A missing semicolon is accepted silently for amp and
    // copy, brings a warning for a decoded number, and leaves yuml undecoded. Hex 41 is 4 * 16 + 1
    // = 65, so the first case gives A twice.
    for (const Case& c : {
             Case{"&#x41;&#65;", "[AA]", nullptr},
             Case{"&amp &copy x", "[& \xC2\xA9 x]", nullptr},
             Case{"&AMP;&apos;&nosuch;", "[&&apos;&nosuch;]", nullptr},
             Case{"&#128;", "[&#128;]", "Invalid numeric character reference (out of range)."},
             Case{"&#x110000;", "[&#x110000;]",
                  "Invalid numeric character reference (out of range)."},
             Case{"&#65", "[A]", "Character reference doesn't have semicolon terminator."},
             Case{"&#xZ;", "[&#xZ;]", "Invalid hex numeric character reference."},
             Case{"&#;", "[&#;]", "Invalid decimal numeric character reference."},
             Case{"&yuml", "[&yuml]",
                  "Character named reference doesn't have semicolon terminator."},
         }) {
        const Inserted result = InsertHtml(c.html);
        EXPECT_EQ(result.m_paragraphs, c.text) << c.html;
        // A null warning means that none at all may appear; otherwise the first one is compared
        // and later ones are not looked at.
        if (c.warning != nullptr) {
            ASSERT_FALSE(result.m_warnings.empty()) << c.html;
            EXPECT_EQ(result.m_warnings[0], std::string("HTML parse error: ") + c.warning)
                << c.html;
        } else {
            EXPECT_TRUE(result.m_warnings.empty()) << c.html;
        }
    }
}

TEST(HTMLInput, ErrorsAndWarnings) {
    // One stray bracket shows up twice: as a warning in the sink and as the exception that ends
    // the insertion.
    EXPECT_EQ(InsertHtml("a <").m_error, "Template error: Unclosed HTML tag.");
    EXPECT_EQ(InsertHtml("a <").m_warnings,
              std::vector<std::string>{"HTML parse error: Invalid opening tag"});
    EXPECT_EQ(InsertHtml("x</b>").m_error, "Template error: Mismatched HTML tags.");
    // An end tag has to match the innermost open element; the i is still open when the end tag of
    // b arrives.
    EXPECT_EQ(InsertHtml("<b><i>x</b></i>").m_error, "Template error: Mismatched HTML tags.");
    EXPECT_EQ(InsertHtml("<b>x").m_error, "Template error: Unclosed HTML tag.");
    struct Case {
        const char* html;
        const char* warning;
    };
    // These cases compare the first warning and do not examine m_error, so they say nothing about
    // whether the insertion also threw.
    for (const Case& c : {Case{"a</br>b", "Void element end tag."},
                          Case{"<b>x</b class=y>", "End tag contains extra characters."},
                          Case{"<b/>x", "Self-closing non-void element"},
                          Case{"<span =x>y</span>", "Invalid attribute name."},
                          Case{"<span style='color:red>y", "Unclosed quoted attribute value."},
                          Case{"<span style=>y</span>", "Empty unquoted attribute value."},
                          Case{"<ol start=two><li>x</li></ol>",
                               "List numbering start attribute is not a number"}}) {
        const Inserted result = InsertHtml(c.html);
        ASSERT_FALSE(result.m_warnings.empty()) << c.html;
        EXPECT_EQ(result.m_warnings[0], std::string("HTML parse error: ") + c.warning) << c.html;
    }
    // The style attribute goes through the CSS reader, whose exception leaves InsertMarkup with
    // its message unchanged.
    EXPECT_EQ(InsertHtml("<span style='font-size: 1 pt'>x</span>").m_error,
              "Template error: Invalid CSS length: '1 pt'.");
}

// Text that is not UTF-8 (ISO-8859-1 "é") is refused before anything is inserted, the error
// naming the offset of its first bad byte; a byte-order mark is not refused.
TEST(MarkupInput, TextThatIsNotUtf8IsRefusedAtItsFirstBadByte) {
    // Offsets count bytes from 0 and include a byte-order mark. In the first case the p tag fills
    // bytes 0 to 2 and caf bytes 3 to 5, so the bad byte is 6; in the second the mark takes the
    // place of the tag's three bytes. The second literal is split after the mark because c, a and
    // f are hex digits and would otherwise extend the last escape.
    const struct {
        std::int32_t kind;
        const char* text;
        const char* message;
        // File and line of the place that throws, different for each kind. Adding or removing
        // lines above that place changes the number, which must then be updated here.
        const char* file;
        std::int32_t line;
    } cases[] = {
        {1, "<p>caf\xE9</p>", "The HTML text is not valid UTF-8 at byte 6.", "MarkupWriter", 476},
        {2,
         "\xEF\xBB\xBF"
         "caf\xE9\n",
         "The Markdown text is not valid UTF-8 at byte 6.", "MarkdownToLayout", 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        MarkupDocument fixture;
        const std::string before = DescribeParagraphs(fixture.m_document.GetCurrentSection());
        try {
            InsertMarkup(c.text, c.kind, fixture.m_document, fixture.Path(), nullptr);
            ADD_FAILURE() << "not refused";
        } catch (const Uni::UnicodeException& e) {
            EXPECT_STREQ(e.GetMessage(), c.message);
            EXPECT_EQ(e.GetFileName(), c.file);
            EXPECT_EQ(e.GetLine(), c.line);
            // The condition is the source text of the check, so even a rewording that keeps its
            // meaning fails here.
            EXPECT_EQ(e.GetCondition(), "!FindInvalidUtf8(text)");
        }
        EXPECT_EQ(DescribeParagraphs(fixture.m_document.GetCurrentSection()), before);
    }
    MarkupDocument fixture;
    InsertMarkup("\xEF\xBB\xBF<p>caf\xC3\xA9</p>", 1, fixture.m_document, fixture.Path(), nullptr);
    EXPECT_NE(DescribeParagraphs(fixture.m_document.GetCurrentSection()).find("caf\xC3\xA9"),
              std::string::npos);
    EXPECT_EQ(DescribeParagraphs(fixture.m_document.GetCurrentSection()).find("\xEF\xBB\xBF"),
              std::string::npos);
}

TEST(HTMLInput, StylesOfElements) {
    MarkupDocument fixture;
    InsertMarkup("<span style='color: red'>r<u>u</u></span>b<a href='l'>k</a>", 1,
                 fixture.m_document, fixture.Path(), nullptr);
    std::vector<const Layout::iTextStyle*> styles;
    for (Layout::iContentElement* e = fixture.m_paragraph->FirstChild(); e != nullptr;
         e = e->Next()) {
        // As gives null for an element of another type. Runs without text are passed over too, so
        // the indexes below count just the four visible pieces: r, u, b and k.
        const Layout::iTextRun* run = e->As<Layout::iTextRun>();
        if (run != nullptr && !run->GetText().IsEmpty()) {
            styles.push_back(run->GetTextStyle());
        }
    }
    ASSERT_EQ(styles.size(), 4u);
    EXPECT_EQ(styles[0]->GetColor().m_color, 0xFFFF0000u);
    EXPECT_EQ(styles[1]->GetColor().m_color, 0xFFFF0000u);
    // The u element sets the same plain underline, 2, as the CSS text-decoration does, and keeps
    // the red taken from the span.
    EXPECT_EQ(styles[1]->GetUnderlineStyle(), 2);
    EXPECT_NE(styles[2]->GetColor().m_color, 0xFFFF0000u);
    EXPECT_EQ(styles[3]->GetColor().m_color, 0xFF0000FFu);
    EXPECT_EQ(styles[3]->GetUnderlineStyle(), 2);
}

TEST(HTMLInput, ListsAndListItemsOutsideLists) {
    EXPECT_EQ(InsertHtml("<ul><li>a</li><li>b</li></ul>c").m_paragraphs, "[][a][b][c]");
    // A list directly inside a list, with no item between, and a negative start are both accepted;
    // just the absence of an exception is checked.
    EXPECT_EQ(InsertHtml("<ol start='-3'><li>a</li><ol start=4><li>b</li></ol></ol>").m_error, "");
    // An item outside a list is a plain paragraph.
    EXPECT_EQ(InsertHtml("<li>x</li>y").m_paragraphs, "[][x][y]");
}

// Each paragraph of the section as its text, then ":" and the list id and level of its item,
// or ":-" when it is no list item; the paragraphs joined with " ".
std::string DescribeListItems(Layout::iContentNode& section) {
    std::string out;
    for (Layout::iContentElement* e = section.FirstChild(); e != nullptr; e = e->Next()) {
        Layout::SimpleParagraph* paragraph = e->As<Layout::SimpleParagraph>();
        if (paragraph == nullptr) {
            continue;
        }
        std::string text;
        for (Layout::iContentElement* c = paragraph->FirstChild(); c != nullptr; c = c->Next()) {
            if (const Layout::iTextRun* run = c->As<Layout::iTextRun>()) {
                text += run->GetText().ToString();
            }
        }
        const Layout::SimpleListItemInfo* item = paragraph->GetListInfo();
        // Having item info is not enough: HasList must hold too before the id and level are read.
        // An item c in list 1 at level 1 gives c:1/1, a plain paragraph d gives d:-.
        out += (out.empty() ? "" : " ") + text + ":" +
               (item != nullptr && item->HasList() ? std::to_string(item->GetListId()) + "/" +
                                                         std::to_string(item->GetIndentationLevel())
                                                   : "-");
    }
    return out;
}

TEST(HTMLInput, ListItemsJoinTheirListAtTheirLevel) {
    MarkupDocument fixture;
    InsertMarkup("<ul><li>a</li><li>b<ul><li>c</li></ul></li></ul>d<ol><li>e</li></ol>f", 1,
                 fixture.m_document, fixture.Path(), nullptr);
    // One list for the outer list and its nested one, a new list after the first ends, and no
    // item after a list.
    EXPECT_EQ(DescribeListItems(fixture.m_document.GetCurrentSection()),
              ":- a:1/0 b:1/0 c:1/1 d:- e:2/0 f:-");

    MarkupDocument numbered;
    InsertMarkup("<ol><li>x</li><li>y</li></ol>", 1, numbered.m_document, numbered.Path(), nullptr);
    // The last paragraph is the second item. Its label holds the count, the full stop and a tab,
    // and the 2 shows that both items number in one list.
    Layout::iContentElement* second = numbered.m_document.GetCurrentSection().LastChild();
    ASSERT_NE(second->As<Layout::SimpleParagraph>()->GetListInfo(), nullptr);
    EXPECT_EQ(second->As<Layout::SimpleParagraph>()->GetListInfo()->GetLabelTextUtf8(), "2.\t");
}

TEST(HTMLInput, ListsNestedPastTheLevelLimitShareTheLastLevel) {
    std::string html;
    // Opens five lists more than there are levels; the loop further down closes as many, since an
    // unclosed element would raise an exception.
    for (std::int32_t i = 0; i < Layout::kMaxListLevels + 5; ++i) {
        html += "<ul>";
    }
    html += "<li>deep</li>";
    for (std::int32_t i = 0; i < Layout::kMaxListLevels + 5; ++i) {
        html += "</ul>";
    }
    MarkupDocument fixture;
    InsertMarkup(html, 1, fixture.m_document, fixture.Path(), nullptr);
    const Layout::SimpleListItemInfo* item = fixture.m_document.GetCurrentSection()
                                                 .LastChild()
                                                 ->As<Layout::SimpleParagraph>()
                                                 ->GetListInfo();
    ASSERT_NE(item, nullptr);
    // Levels count from 0, so the deepest is one less than the limit, and the style gains no level
    // for the extra lists.
    EXPECT_EQ(item->GetIndentationLevel(), Layout::kMaxListLevels - 1);
    EXPECT_EQ(item->GetList()->GetListStyle()->GetLevelCount(), Layout::kMaxListLevels);
}

TEST(HTMLInput, ElementsNestedPastTheBoundAreFlattenedWithOneWarning) {
    // Past the bound, inline elements add nothing and a paragraph still starts its own, in the
    // look of the elements below the bound that it lies in (bold).
    const std::size_t depth = Template::HTMLToLayout::kMaxNesting + 10;
    std::string html;
    for (std::size_t i = 0; i < depth; ++i) {
        html += "<b>";
    }
    html += "x<p>y</p><i>z</i>";
    for (std::size_t i = 0; i < depth; ++i) {
        html += "</b>";
    }
    const Inserted inserted = InsertHtml(html);
    // The end tags of flattened elements still pair up with their start tags, so nothing is
    // reported as mismatched.
    EXPECT_EQ("", inserted.m_error);
    EXPECT_EQ("[*x*][*yz*]", inserted.m_paragraphs);
    // A single warning covers all the elements past the bound, and it lacks the HTML parse error
    // prefix that the markup warnings above carry.
    EXPECT_EQ(std::vector<std::string>{"Markup nested deeper than 4096 levels is flattened"},
              inserted.m_warnings);
}

TEST(HTMLInput, HeadingsTakeTheNearestNamedHeadingStyle) {
    MarkupDocument fixture;
    Layout::iStyleManager& store = fixture.m_document.GetStyleManager();
    // Levels 1 and 3 get sizes that differ from each other and from the default, so each size
    // below tells which style was taken.
    store.GetOrAddNamedParagraphStyle("Heading1").Resolve()->SetFontSize(20);
    store.GetOrAddNamedParagraphStyle("Heading3").Resolve()->SetFontSize(14);
    InsertMarkup("<h1>a</h1><h2>b</h2><h4>c</h4><h6>d</h6><p>e</p>", 1, fixture.m_document,
                 fixture.Path(), nullptr);
    std::vector<double> sizes;
    // Collects one size for each element of the section. The first 11 belongs to the insertion
    // paragraph, which stays before the first heading; then h1 and h2 give 20 from Heading1, h4
    // and h6 give 14 from Heading3.
    for (Layout::iContentElement* e = fixture.m_document.GetCurrentSection().FirstChild();
         e != nullptr; e = e->Next()) {
        sizes.push_back(e->AsNode()->GetStyle().GetFontSize());
    }
    // A level without its own style takes the nearest lower level's; body text the base style
    // (the default 11 pt).
    EXPECT_EQ(sizes, (std::vector<double>{11, 20, 20, 14, 14, 11}));
}

// Body text after a heading takes the base style once: the document's store gets no more
// paragraph styles from a heading and the paragraph after it than from two paragraphs, in HTML
// and in Markdown.
TEST(HTMLInput, AHeadingAddsNoMoreParagraphStylesThanAParagraph) {
    // Counts the paragraph styles that one insertion adds. Each call builds its own document, so
    // styles made for one text cannot be reused by the next.
    const auto added = [](const std::string& text, std::int32_t kind) {
        MarkupDocument fixture;
        const Layout::iStyleManager& store = fixture.m_document.GetStyleManager();
        const std::int32_t before = store.GetParagraphStyleCount();
        InsertMarkup(text, kind, fixture.m_document, fixture.Path(), nullptr);
        return store.GetParagraphStyleCount() - before;
    };
    // Both begin alike: the first block goes into the insertion point's own paragraph.
    std::string html_headings = "<p>lead</p>";
    std::string html_paragraphs = html_headings;
    std::string markdown_headings = "lead\n\n";
    std::string markdown_paragraphs = markdown_headings;
    // The two texts of a pair have the same number of blocks, so a style made anew for each
    // heading would show as a higher count on the heading side.
    for (int i = 0; i < 20; ++i) {
        html_headings += "<h2>title</h2><p>text</p>";
        html_paragraphs += "<p>title</p><p>text</p>";
        markdown_headings += "## title\n\ntext\n\n";
        markdown_paragraphs += "title\n\ntext\n\n";
    }
    EXPECT_EQ(added(html_paragraphs, 1), added(html_headings, 1));
    EXPECT_EQ(added(markdown_paragraphs, 2), added(markdown_headings, 2));
}

TEST(HTMLInput, ListItemsLoseTheirSpaceAfterButTheLastGetsTheBaseOne) {
    MarkupDocument fixture;
    // 7 differs from the 0 expected between items, which makes the base value recognisable. The
    // result lists the insertion paragraph with 7, item a with 0 and the last item b with 7 again.
    fixture.m_paragraph->GetStyle().SetSpaceAfter(7);
    InsertMarkup("<ul><li>a</li><li>b</li></ul>", 1, fixture.m_document, fixture.Path(), nullptr);
    std::vector<double> space_after;
    for (Layout::iContentElement* e = fixture.m_document.GetCurrentSection().FirstChild();
         e != nullptr; e = e->Next()) {
        space_after.push_back(e->AsNode()->GetStyle().GetSpaceAfter());
    }
    EXPECT_EQ(space_after, (std::vector<double>{7, 0, 7}));
}

TEST(MarkupWriter, ListLevelsAndHeadingLevels) {
    MarkupDocument fixture;
    HTMLToLayout writer(fixture.m_document, fixture.Path(), nullptr);
    const char* markers[] = {"\xE2\x80\xA2", "o", "\xE2\x96\xAA", "\xE2\x80\xA2"};
    for (int level = 0; level < 4; ++level) {
        // No list is ended between the calls, so each one opens a list a level deeper. The markers
        // repeat after three: level 3 has the bullet of level 0.
        Layout::SimpleListStyleLevel* made = writer.BeginList(false);
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(made->GetFormatSegments().size(), 1u);
        EXPECT_EQ(made->GetFormatSegments()[0].m_text, markers[level]) << level;
        // Each level starts 36 further in, so the four give 36, 72, 108 and 144, while the text
        // indent is -18 at all of them.
        EXPECT_EQ(made->GetParagraphStyle().Resolve()->GetStartIndent(), 36.0 * (level + 1));
        EXPECT_EQ(made->GetParagraphStyle().Resolve()->GetTextIndent(), -18);
    }
    // The test names no heading style in this document, so the search from level 3 downwards ends
    // with the style of the insertion paragraph.
    EXPECT_EQ(writer.ResolveHeadingStyle(3).GetId(), fixture.m_paragraph->GetStyleHandle().GetId());
    try {
        writer.ResolveHeadingStyle(7);
        FAIL() << "no exception";
    } catch (const Layout::LayoutAssertException& e) {
        // Level 7 is outside the range and raises an assertion rather than falling back to a lower
        // heading. The text compared includes the outer parentheses.
        EXPECT_EQ(e.GetCondition(), "(1 <= level && level <= 6)");
    }
}

TEST(MarkupWriter, OrderedLevelsCycleNumberFormats) {
    MarkupDocument fixture;
    HTMLToLayout writer(fixture.m_document, fixture.Path(), nullptr);
    // Number formats by depth, repeating after three, so the fourth nested list has format 1 like
    // the first.
    const std::uint8_t formats[] = {1, 4, 2, 1};
    for (int level = 0; level < 4; ++level) {
        Layout::SimpleListStyleLevel* made = writer.BeginList(true);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetNumberFormat(), formats[level]) << level;
        EXPECT_TRUE(made->IsOrdered());
    }
}

TEST(MarkupWriter, OtherKindsInsertNothing) {
    MarkupDocument fixture;
    // Kind 3 is neither HTML (1) nor Markdown (2): the call returns without an exception and the
    // insertion paragraph stays empty.
    InsertMarkup("<b>x</b>", 3, fixture.m_document, fixture.Path(), nullptr);
    EXPECT_EQ(DescribeParagraphs(fixture.m_document.GetCurrentSection()), "[]");
}

}  // namespace
}  // namespace Template
}  // namespace qel
