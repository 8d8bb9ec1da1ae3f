// HTML and Markdown input laid out and read back from the written file: backgrounds lie under
// the words they colour, what follows a heading is body text, a document's title, style sheet and
// scripts are not laid out, and words keep the spaces between them.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/Styles/StyleManager.h"
#include "Tests/PDFLayout/FlowDocumentFixture.h"
#include "Tests/PDFLayout/StructureReadBack.h"

namespace qel {
namespace PDF {
namespace {

// The pixels of a word's box on a render: how many are dark as glyphs are, and how many have the
// colour that a test tells.
struct WordInk {
    int m_dark = 0;
    int m_background = 0;
};

class FlowMarkupInputTest : public FlowDocumentToPDFTest {
protected:
    // The ink in the box of `word` on a render of `scale` pixels a point.
    template <class Background>
    static WordInk InkOf(const Raster& render, const Word& word, int scale,
                         Background is_background) {
        WordInk ink;
        for (int y = static_cast<int>(word.m_top * scale);
             y < static_cast<int>(word.m_bottom * scale); ++y) {
            for (int x = static_cast<int>(word.m_left * scale);
                 x < static_cast<int>(word.m_right * scale); ++x) {
                const unsigned char* rgb = render.At(x, y);
                ink.m_dark += rgb[0] + rgb[1] + rgb[2] < 3 * 100 ? 1 : 0;
                ink.m_background += is_background(rgb) ? 1 : 0;
            }
        }
        return ink;
    }

    // Lays out `markup` on one page and checks that each of `words` shows its glyphs over a yellow
    // background, and that `plain` (when given) has none.
    void ExpectWordsOverYellow(const char* markup, std::initializer_list<const char*> words,
                               const char* plain) {
        Markup(markup, 1);
        ASSERT_EQ(1, Paginate());
        const int scale = 2;
        const ExtractedText extracted = SaveCheckAndExtract(72 * scale);
        const auto yellow = [](const unsigned char* rgb) {
            return rgb[0] > 200 && rgb[1] > 200 && rgb[2] < 80;
        };
        for (const char* text : words) {
            SCOPED_TRACE(text);
            const Word word = OnlyWord(extracted, text);
            const WordInk ink = InkOf(extracted.m_render, word, scale, yellow);
            // The glyphs show over the background, and the background is there.
            EXPECT_GT(ink.m_dark, 20);
            EXPECT_GT(ink.m_background, 20);
        }
        if (plain != nullptr) {
            const Word word = OnlyWord(extracted, plain);
            EXPECT_EQ(0, InkOf(extracted.m_render, word, scale, yellow).m_background);
        }
    }

    // What each link of the first page does, by the word of `words` it lies over: "page N" for
    // a jump, else its action's type and URI.
    static std::map<std::string, std::string> LinkActions(
        const ExtractedText& extracted, std::initializer_list<const char*> words) {
        std::map<std::string, std::string> actions;
        const QpdfObjects objects(QpdfObjects::FromJson{}, extracted.m_json);
        const std::vector<std::string> page_refs = objects.PageRefs();
        if (page_refs.empty()) {
            ADD_FAILURE() << "no page";
            return actions;
        }
        JsonValue value;
        const JsonNode* annots = objects.Entry(objects.Object(page_refs.front()), "/Annots", value);
        if (annots == nullptr) {
            ADD_FAILURE() << "no links";
            return actions;
        }
        for (std::uint32_t i = 0; i < JsonDocument(annots).GetSize(); ++i) {
            JsonValue ref;
            EXPECT_EQ(kJsonString,
                      JsonDocument(annots).GetValue(static_cast<std::int32_t>(i), ref));
            const JsonNode* annot = objects.Object(ref.string);
            JsonValue rect;
            EXPECT_EQ(kJsonArray, JsonDocument(annot).GetValue("/Rect", rect));
            JsonValue left;
            JsonDocument(rect.node).GetValue(0, left);
            std::string word;
            for (const char* text : words) {
                if (std::abs(OnlyWord(extracted, text).m_left - left.number) < 1) {
                    word = text;
                }
            }
            const JsonNode* action = objects.Entry(annot, "/A", value);
            if (action == nullptr) {
                ADD_FAILURE() << "a link without an action over " << word;
                continue;
            }
            JsonValue type;
            JsonDocument(action).GetValue("/S", type);
            if (type.string == "/GoTo") {
                const JsonNode* destination = objects.Entry(action, "/D", value);
                if (destination == nullptr) {
                    ADD_FAILURE() << "a jump without a destination over " << word;
                    continue;
                }
                JsonValue page;
                JsonDocument(destination).GetValue(0, page);
                actions[word] =
                    "page " + std::to_string(objects.PageNumber(page.string.ToString()));
            } else {
                JsonValue uri;
                JsonDocument(action).GetValue("/URI", uri);
                actions[word] = type.string.ToString() + " " + uri.string.ToString();
            }
        }
        return actions;
    }
};

TEST_F(FlowMarkupInputTest, BackgroundsLieUnderTheirWords) {
    ExpectWordsOverYellow(
        "<p><span style=\"background-color: yellow\">Marked</span> plain "
        "<a href=\"https://example.org/\" style=\"background-color: yellow\">Linked</a></p>"
        "<div style=\"background-color: yellow\"><p>Boxed <b>Bolder</b></p>"
        "<ul><li>Listed</li></ul></div>",
        {"Marked", "Linked", "Boxed", "Bolder", "Listed"}, "plain");
}

TEST_F(FlowMarkupInputTest, ABodysBackgroundLiesUnderItsWords) {
    ExpectWordsOverYellow(
        "<html><body style=\"background-color: yellow\"><p>Opening "
        "<a href=\"https://example.org/\">Linked</a> <b>Bolder</b></p>"
        "<ul><li>Listed</li></ul></body></html>",
        {"Opening", "Linked", "Bolder", "Listed"}, nullptr);
}

// The font, size and colour of the first character of each word of mutool's structured text
// (words end at a space and at a line's end).
struct WordLook {
    std::string m_font;
    double m_size = 0;
    std::string m_colour;
};

std::map<std::string, WordLook> WordLooks(const std::string& characters) {
    std::map<std::string, WordLook> looks;
    const std::regex item(
        "<font name=\"([^\"]*)\" size=\"([0-9.]+)\">|<char [^>]*color=\"(#[0-9a-f]+)\" "
        "c=\"([^\"]*)\"/>|</line>");
    WordLook font;
    std::string word;
    WordLook first;
    const auto end_word = [&] {
        if (!word.empty()) {
            looks.emplace(word, first);
        }
        word.clear();
    };
    for (std::sregex_iterator it(characters.begin(), characters.end(), item), last; it != last;
         ++it) {
        const std::smatch& match = *it;
        if (match[1].matched) {
            font.m_font = match[1].str();
            font.m_size = std::stod(match[2].str());
            continue;
        }
        const std::string c = match[4].str();
        if (!match[4].matched || c == " ") {
            end_word();
            continue;
        }
        if (word.empty()) {
            first = font;
            first.m_colour = match[3].str();
        }
        word += c;
    }
    end_word();
    return looks;
}

struct LookCase {
    const char* m_name;
    const char* m_markup;
    // Each word with the font, size and colour it must be drawn in.
    std::vector<std::pair<const char*, WordLook>> m_words;
};

void PrintTo(const LookCase& look, std::ostream* out) {
    *out << look.m_name;
}

class ElementLookTest : public FlowMarkupInputTest,
                        public ::testing::WithParamInterface<LookCase> {};

// An element inside a paragraph starts from the paragraph's look, and a paragraph takes the look
// of the elements it lies in (a styled block, a bold element that loose text opens in) where its
// own style leaves the body's: a heading's size stays.
TEST_P(ElementLookTest, WordsTakeTheLookOfWhatTheyLieIn) {
    Layout::iParagraphStyle* heading =
        m_document.GetStyleManager().GetOrAddNamedParagraphStyle("Heading2").Resolve();
    heading->SetFontSize(20);
    Markup(GetParam().m_markup, 1);
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract(0, false, true);
    const std::map<std::string, WordLook> looks = WordLooks(extracted.m_characters);
    for (const auto& [word, look] : GetParam().m_words) {
        SCOPED_TRACE(word);
        const auto found = looks.find(word);
        ASSERT_NE(looks.end(), found) << extracted.m_characters;
        EXPECT_EQ(look.m_font, found->second.m_font);
        EXPECT_NEAR(look.m_size, found->second.m_size, 0.01);
        EXPECT_EQ(look.m_colour, found->second.m_colour);
    }
}

const WordLook kBody{"DejaVuSans", 12, "#000000"};
const WordLook kBold{"DejaVuSans-Bold", 12, "#000000"};
const WordLook kLink{"DejaVuSans", 12, "#0000ff"};
const WordLook kRed{"DejaVuSans", 12, "#ff0000"};
const WordLook kRedBold{"DejaVuSans-Bold", 12, "#ff0000"};

INSTANTIATE_TEST_SUITE_P(
    Markup, ElementLookTest,
    ::testing::Values(
        LookCase{"InAHeading",
                 "<h2>Head <b>Bolder</b> <a href=\"https://example.org/\">Linked</a> "
                 "tail</h2><p>Body</p>",
                 {{"Head", {"DejaVuSans", 20, "#000000"}},
                  {"Bolder", {"DejaVuSans-Bold", 20, "#000000"}},
                  {"Linked", {"DejaVuSans", 20, "#0000ff"}},
                  {"tail", {"DejaVuSans", 20, "#000000"}},
                  {"Body", kBody}}},
        LookCase{"InAStyledBlock",
                 "<div style=\"color: red\"><p>Opening <b>Bolder</b> tail</p>"
                 "<h2>Heading</h2></div><p>After <a href=\"https://example.org/\">Linked</a></p>",
                 {{"Opening", kRed},
                  {"Bolder", kRedBold},
                  {"tail", kRed},
                  {"Heading", {"DejaVuSans", 20, "#ff0000"}},
                  {"After", kBody},
                  {"Linked", kLink}}},
        LookCase{"LooseText",
                 "<b>Bolder</b> loose <span style=\"color: red\">Reddened</span>",
                 {{"Bolder", kBold}, {"loose", kBody}, {"Reddened", kRed}}}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.m_name); });

struct MarkupCase {
    const char* m_name;
    std::int32_t m_kind;
    const char* m_markup;
};

void PrintTo(const MarkupCase& markup, std::ostream* out) {
    *out << markup.m_name;
}

std::string CaseName(const ::testing::TestParamInfo<MarkupCase>& info) {
    return info.param.m_name;
}

class MarkupAfterHeadingTest : public FlowMarkupInputTest,
                               public ::testing::WithParamInterface<MarkupCase> {};

// A list, loose text and a paragraph after a heading are body text: one outline item and one
// heading tag for the heading alone, and every other word in the body's size.
TEST_P(MarkupAfterHeadingTest, OnlyTheHeadingIsAHeading) {
    Layout::iParagraphStyle* heading =
        m_document.GetStyleManager().GetOrAddNamedParagraphStyle("Heading2").Resolve();
    heading->SetFontFace("DejaVu Sans");
    heading->SetFontSize(20);
    heading->SetOutlineLevel(1);
    Markup(GetParam().m_markup, GetParam().m_kind);
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract(0, true);
    const QpdfObjects objects(QpdfObjects::FromJson{}, extracted.m_json);
    EXPECT_EQ(1, objects.OutlineItems());
    const StructNode tree = objects.StructTree();
    int headings = 0;
    for (const char* type : {"H", "H1", "H2", "H3"}) {
        headings += static_cast<int>(tree.All(type).size());
    }
    EXPECT_EQ(1, headings);
    const Word title = OnlyWord(extracted, "Title");
    const Word after = OnlyWord(extracted, "After");
    EXPECT_GT(title.m_bottom - title.m_top, 1.4 * (after.m_bottom - after.m_top));
    for (const char* text : {"First", "Second"}) {
        SCOPED_TRACE(text);
        const Word word = OnlyWord(extracted, text);
        EXPECT_NEAR(after.m_bottom - after.m_top, word.m_bottom - word.m_top, 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MarkupAfterHeadingTest,
    ::testing::Values(
        MarkupCase{"HtmlList", 1,
                   "<h2>Title</h2><ul><li>First</li><li>Second</li></ul><p>After</p>"},
        MarkupCase{"HtmlLooseText", 1, "<h2>Title</h2><ol><li>First</li></ol>Second<p>After</p>"},
        MarkupCase{"Markdown", 2, "## Title\n\n- First\n- Second\n\nAfter\n"}),
    CaseName);

// The character data of a title, a style sheet and a script is no content, also when it holds
// what looks like markup; the body is.
TEST_F(FlowMarkupInputTest, TitleStyleAndScriptAreNotLaidOut) {
    Markup(
        "<html><head><title>Hidden title</title>\n"
        "<style>p { color: red } /* <b> */</style>\n"
        "<SCRIPT type=\"text/javascript\">if (a < b) { document.write(\"</p>\"); }</SCRIPT>\n"
        "</head><body><p>Visible body</p></body></html>",
        1);
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    EXPECT_EQ((std::vector<std::string>{"Visible", "body"}), Words(extracted.m_text));
}

class SpaceAtElementEndTest : public FlowMarkupInputTest,
                              public ::testing::WithParamInterface<MarkupCase> {};

// A space or a line feed on either side of an inline element's start or end tag keeps the words
// apart, once.
TEST_P(SpaceAtElementEndTest, WordsStayApart) {
    Markup(GetParam().m_markup, GetParam().m_kind);
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    EXPECT_EQ((std::vector<std::string>{"one", "two", "three"}), Words(extracted.m_text));
    EXPECT_NE(std::string::npos, extracted.m_text.find("one two three")) << extracted.m_text;
}

INSTANTIATE_TEST_SUITE_P(
    Elements, SpaceAtElementEndTest,
    ::testing::Values(
        MarkupCase{"BoldInside", 1, "<p><b>one </b>two three</p>"},
        MarkupCase{"BoldOutside", 1, "<p><b>one</b> two three</p>"},
        MarkupCase{"BoldBoth", 1, "<p><b>one </b> two three</p>"},
        MarkupCase{"ItalicInside", 1, "<p>one <i>two </i>three</p>"},
        MarkupCase{"SpanInside", 1, "<p><span>one </span>two\n<span>three</span></p>"},
        MarkupCase{"NestedInside", 1, "<p><b><i>one </i></b>two three</p>"},
        MarkupCase{"LinkInside", 1, "<p><a href=\"https://example.org/\">one </a>two three</p>"},
        MarkupCase{"LinkOutside", 1, "<p>one <a href=\"https://example.org/\">two</a> three</p>"},
        MarkupCase{"MarkdownInlineHtml", 2, "<b>one </b>two three\n"},
        MarkupCase{"AfterStartTag", 1, "<p>one<i> two</i> three</p>"},
        MarkupCase{"BeforeAndAfterStartTag", 1, "<p>one <i> two</i> three</p>"},
        MarkupCase{"LineFeedAfterLinkStart", 1, "<p>one<a href=\"#x\">\ntwo</a> three</p>"},
        MarkupCase{"AfterStartTagAtBlockStart", 1, "<p><i> one</i> two three</p>"}),
    CaseName);

// A table of contents of fragment links: each link whose fragment names an element's id or an
// anchor's name jumps to the page where that element is laid out; one that names nothing keeps
// its URI.
TEST_F(FlowMarkupInputTest, FragmentLinksJumpToTheirTargets) {
    Layout::iParagraphStyle* heading =
        m_document.GetStyleManager().GetOrAddNamedParagraphStyle("Heading2").Resolve();
    heading->SetFontFace("DejaVu Sans");
    heading->SetFontSize(16);
    heading->SetOutlineLevel(1);
    std::string filler;
    for (int i = 0; i < 30; ++i) {
        filler += "Filler text that takes the room of a page. ";
    }
    Markup(StringRef("<p><a href=\"#second\">Second</a> <a href=\"#first\">First</a> "
                     "<a href=\"#third\">Third</a> <a href=\"#plain\">Plain</a> "
                     "<a href=\"#nowhere\">Nowhere</a></p>"
                     "<h2 id=\"first\">Chapter one</h2><p>" +
                     filler + "</p><h2 id=\"second\">Chapter two</h2><p>" + filler +
                     "</p><div id=\"third\"><h2>Chapter three</h2></div><p>" + filler +
                     "</p><p>The <a name=\"plain\">anchor</a> here.</p>"),
           1);
    const int pages = Paginate();
    ASSERT_GE(pages, 4);
    const ExtractedText extracted = SaveCheckAndExtract(0, true);
    // The page of each target as pdftotext reads it.
    std::vector<int> heading_pages;
    for (const Word& word : extracted.m_words) {
        if (word.m_text == "Chapter") {
            heading_pages.push_back(word.m_page);
        }
    }
    ASSERT_EQ(3u, heading_pages.size());
    EXPECT_LT(heading_pages[0], heading_pages[1]);
    EXPECT_LT(heading_pages[1], heading_pages[2]);
    const int anchor_page = OnlyWord(extracted, "anchor").m_page;

    const std::map<std::string, std::string> actions =
        LinkActions(extracted, {"Second", "First", "Third", "Plain", "Nowhere"});
    const std::map<std::string, std::string> expected = {
        {"Second", "page " + std::to_string(heading_pages[1])},
        {"First", "page " + std::to_string(heading_pages[0])},
        {"Third", "page " + std::to_string(heading_pages[2])},
        {"Plain", "page " + std::to_string(anchor_page)},
        {"Nowhere", "/URI u:#nowhere"}};
    EXPECT_EQ(expected, actions);
}

struct MarkCase {
    const char* m_name;
    std::int32_t m_kind;
    const char* m_markup;
    // The words pdftotext reads of the page.
    std::vector<std::string> m_words;
};

void PrintTo(const MarkCase& mark, std::ostream* out) {
    *out << mark.m_name;
}

class ByteOrderMarkTest : public FlowMarkupInputTest,
                          public ::testing::WithParamInterface<MarkCase> {};

// A byte-order mark that opens the text, as editors write it, is no content; U+FEFF (a zero-width
// no-break space) at a paragraph's end or inside one shows nothing and the paragraph is laid out
// on the one page it needs.
TEST_P(ByteOrderMarkTest, IsLaidOutAtOnce) {
    Markup(GetParam().m_markup, GetParam().m_kind);
    ASSERT_EQ(1, Paginate());
    EXPECT_EQ(GetParam().m_words, Words(SaveCheckAndExtract().m_text));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ByteOrderMarkTest,
    ::testing::Values(
        MarkCase{"HtmlLeading", 1, "\xEF\xBB\xBF<p>Hello world</p>", {"Hello", "world"}},
        MarkCase{"HtmlAtParagraphEnd",
                 1,
                 "<p>Hello world&#65279;</p><p>Next</p>",
                 {"Hello", "world", "Next"}},
        MarkCase{"HtmlInside", 1, "<p>Hello&#65279; world</p>", {"Hello", "world"}},
        MarkCase{"MarkdownLeading", 2, "\xEF\xBB\xBFHello world\n", {"Hello", "world"}},
        MarkCase{"MarkdownAtParagraphEnd",
                 2,
                 "Hello world\xEF\xBB\xBF\n\nNext\n",
                 {"Hello", "world", "Next"}},
        MarkCase{"MarkdownInside", 2, "Hello\xEF\xBB\xBF world\n", {"Hello", "world"}}),
    [](const ::testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.m_name); });

struct LinkCase {
    const char* m_name;
    // Markup in which a link "Jump" goes to "#there", which names the paragraph "Target".
    const char* m_markup;
    // Whether inserting the markup raises.
    bool m_raises;
};

void PrintTo(const LinkCase& link, std::ostream* out) {
    *out << link.m_name;
}

class InDocumentLinkTest : public FlowMarkupInputTest,
                           public ::testing::WithParamInterface<LinkCase> {};

// A link jumps to a target named by a self-closing anchor, and to a target inserted before an
// element that the input refuses: what was inserted stays, its links working.
TEST_P(InDocumentLinkTest, JumpsToItsTarget) {
    std::string filler;
    for (int i = 0; i < 30; ++i) {
        filler += "Filler text that takes the room of a page. ";
    }
    std::string markup = GetParam().m_markup;
    markup.replace(markup.find("FILLER"), 6, filler);
    bool raised = false;
    try {
        Markup(markup, 1);
    } catch (const Layout::TemplateException&) {
        raised = true;
    }
    EXPECT_EQ(GetParam().m_raises, raised);
    ASSERT_GE(Paginate(), 2);
    const ExtractedText extracted = SaveCheckAndExtract(0, true);
    const int target_page = OnlyWord(extracted, "Target").m_page;
    EXPECT_GT(target_page, 1);
    EXPECT_EQ((std::map<std::string, std::string>{{"Jump", "page " + std::to_string(target_page)}}),
              LinkActions(extracted, {"Jump"}));
}

INSTANTIATE_TEST_SUITE_P(
    Html, InDocumentLinkTest,
    ::testing::Values(
        LinkCase{"SelfClosingAnchor",
                 "<p><a href=\"#there\">Jump</a></p><p>FILLER</p><a name=\"there\"/><p>Target</p>",
                 false},
        LinkCase{"EmptyElementWithAnId",
                 "<p><a href=\"#there\">Jump</a></p><p>FILLER</p><p>Target<br id=\"there\"/></p>",
                 false},
        LinkCase{"BeforeARefusedElement",
                 "<p><a href=\"#there\">Jump</a></p><p>FILLER</p><h2 id=\"there\">Target</h2>"
                 "<p><span style=\"font-size: 1 pt\">refused</span></p>",
                 true}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.m_name); });

struct StyledWordCase {
    const char* m_name;
    // The word as pdftotext reads it, a part of it that no other word holds, and its markup.
    const char* m_word;
    const char* m_stem;
    const char* m_markup;
    bool m_hyphenation;
};

void PrintTo(const StyledWordCase& word, std::ostream* out) {
    *out << word.m_name;
}

class StyledWordTest : public FlowMarkupInputTest,
                       public ::testing::WithParamInterface<StyledWordCase> {};

// A word whose letters change style, and a word with the stop after it in another style, stand
// whole on one line wherever the line ends, or are hyphenated at a point of the word when
// hyphenation is on: paragraphs that start ever wider put the style change at the line's end
// in some of them.
TEST_P(StyledWordTest, IsNeverSplitAtTheStyleChange) {
    constexpr int kParagraphs = 40;
    m_document.GetPaginationOptions().SetAutoHyphenation(GetParam().m_hyphenation);
    m_document.GetDefaultStyle().SetLocale("en-US");
    std::string markup;
    for (int widening = 0; widening < kParagraphs; ++widening) {
        markup +=
            "<p>The fox " + std::string(widening, 'i') + " " + GetParam().m_markup + " runs</p>";
    }
    Markup(markup, 1);
    ASSERT_GE(Paginate(), 1);
    const ExtractedText extracted = SaveCheckAndExtract();
    const std::string word = GetParam().m_word;
    int whole = 0;
    // The start of a word hyphenated at a line's end, waiting for its rest.
    std::string start;
    for (const Word& read : extracted.m_words) {
        const std::string text = start + read.m_text;
        start.clear();
        if (GetParam().m_hyphenation && text.size() > 1 && text.back() == '-' &&
            word.compare(0, text.size() - 1, text, 0, text.size() - 1) == 0) {
            start = text.substr(0, text.size() - 1);
            continue;
        }
        EXPECT_TRUE(text.find(GetParam().m_stem) == std::string::npos || text == word) << text;
        whole += text == word ? 1 : 0;
    }
    EXPECT_EQ(kParagraphs, whole);
}

INSTANTIATE_TEST_SUITE_P(Html, StyledWordTest,
                         ::testing::Values(StyledWordCase{"BoldLetters", "quickly", "quick",
                                                          "<b>quick</b>ly", false},
                                           StyledWordCase{"ItalicWordAndStop", "quickly.", "quick",
                                                          "<i>quickly</i>.", false},
                                           StyledWordCase{"HyphenatedBoldLetters", "understanding",
                                                          "underst", "<b>understand</b>ing", true}),
                         [](const ::testing::TestParamInfo<StyledWordCase>& info) {
                             return std::string(info.param.m_name);
                         });

struct StyledWordWidthCase {
    const char* m_name;
    // The word as pdftotext reads it, and the markup of the word and of the rest of its
    // paragraph.
    const char* m_word;
    const char* m_markup;
};

void PrintTo(const StyledWordWidthCase& word, std::ostream* out) {
    *out << word.m_name;
}

class StyledWordWidthTest : public FlowMarkupInputTest,
                            public ::testing::WithParamInterface<StyledWordWidthCase> {};

// A word whose pieces have different styles stands whole on one line at every width of the line
// from 100 to 400 points: whatever ends it (the paragraph's end, a line break, a space in a later
// element, a stop or a bracket in another style) goes with its last piece, so that no width cuts
// it where a style changes. No read word is a piece of it, and it is read once per width.
TEST_P(StyledWordWidthTest, StandsWholeAtEveryWidth) {
    constexpr int kNarrowest = 100;
    constexpr int kWidest = 400;
    Layout::iSectionDescription& section =
        m_document.GetPaginationDescription().DefaultSectionDescription();
    section.SetPageSize(kWidest + 72, 2000);
    m_document.GetDefaultStyle().SetFontFace("DejaVu Sans");
    m_document.GetDefaultStyle().SetFontSize(12);
    for (int width = kNarrowest; width <= kWidest; ++width) {
        Layout::DocumentSection& body = m_document.GetCurrentSection();
        Layout::SimpleParagraph* paragraph = body.InsertParagraph(
            m_document.GetStyleManager().CreateParagraphStyle(), Layout::ChildPosition::AtEnd());
        paragraph->GetStyle().SetFontFace("DejaVu Sans");
        paragraph->GetStyle().SetFontSize(12);
        paragraph->GetStyle().SetEndIndent(kWidest - width);
        Layout::SimpleTextRun* run = paragraph->AddTextRun(StringRef());
        run->SetFlags(Layout::SimpleTemplateNode::kTemplateInserted);
        // The paragraph that the markup opens takes the width of the paragraph it goes into.
        Layout::RunInfoSink sink;
        Template::InsertMarkup(StringRef("<p>The lazy brown fox jumps over the dog then " +
                                         std::string(GetParam().m_markup)),
                               1, m_document, {&body, paragraph, run}, &sink);
    }
    ASSERT_GE(Paginate(), 1);
    const ExtractedText extracted = SaveCheckAndExtract();
    const std::string word = GetParam().m_word;
    int whole = 0;
    for (const Word& read : extracted.m_words) {
        const bool piece = read.m_text != word && !read.m_text.empty() &&
                           (word.compare(0, read.m_text.size(), read.m_text) == 0 ||
                            (read.m_text.size() < word.size() &&
                             word.compare(word.size() - read.m_text.size(), read.m_text.size(),
                                          read.m_text) == 0));
        EXPECT_FALSE(piece) << read.m_text << " on page " << read.m_page << " at " << read.m_top;
        whole += read.m_text == word ? 1 : 0;
    }
    EXPECT_EQ(kWidest - kNarrowest + 1, whole);
}

INSTANTIATE_TEST_SUITE_P(
    Html, StyledWordWidthTest,
    ::testing::Values(
        StyledWordWidthCase{"EndsTheParagraph", "quickly", "<b>quick</b>ly</p>"},
        StyledWordWidthCase{"BeforeALineBreak", "filename.", "<i>filename</i>.<br>next</p>"},
        StyledWordWidthCase{"SpaceInALaterElement", "quickly", "<i>quick</i><b>ly</b> next</p>"},
        StyledWordWidthCase{"ThreeRuns", "xyz", "<b>x</b>y<i>z</i> next</p>"},
        StyledWordWidthCase{"BracketsInAnotherStyle", "(word).", "(<i>word</i>). next</p>"}),
    [](const ::testing::TestParamInfo<StyledWordWidthCase>& info) {
        return std::string(info.param.m_name);
    });

struct JumpCase {
    const char* m_name;
    // Markup of one link "Jump" whose target holds the word "Target" at its start; FILLER
    // stands for text of more than a page.
    const char* m_markup;
    // When positive, the lines from the top of "Jump" to the top of "Target".
    int m_lines;
};

void PrintTo(const JumpCase& jump, std::ostream* out) {
    *out << jump.m_name;
}

class JumpTargetTest : public FlowMarkupInputTest,
                       public ::testing::WithParamInterface<JumpCase> {};

// The link of "Jump" is a jump whose destination, read from the written file, is the page and
// the line of "Target": an anchor inside a long paragraph is reached on its own line, pages
// after the paragraph's first; a percent-encoded fragment names the id it encodes; and empty
// paragraphs between the link and its target take no lines.
TEST_P(JumpTargetTest, LandsOnTheLineOfItsTarget) {
    std::string filler;
    for (int i = 0; i < 40; ++i) {
        filler += "Filler text that takes the room of a page. ";
    }
    std::string markup = GetParam().m_markup;
    for (std::size_t at = markup.find("FILLER"); at != std::string::npos;
         at = markup.find("FILLER")) {
        markup.replace(at, 6, filler);
    }
    Markup(markup, 1);
    ASSERT_GE(Paginate(), 1);
    const ExtractedText extracted = SaveCheckAndExtract(0, true);
    const Word jump = OnlyWord(extracted, "Jump");
    const Word target = OnlyWord(extracted, "Target");

    const QpdfObjects objects(QpdfObjects::FromJson{}, extracted.m_json);
    const std::vector<std::string> page_refs = objects.PageRefs();
    ASSERT_FALSE(page_refs.empty());
    JsonValue value;
    const JsonNode* annots = objects.Entry(objects.Object(page_refs.front()), "/Annots", value);
    ASSERT_NE(nullptr, annots);
    ASSERT_EQ(1u, JsonDocument(annots).GetSize());
    JsonValue ref;
    JsonDocument(annots).GetValue(0, ref);
    const JsonNode* action = objects.Entry(objects.Object(ref.string), "/A", value);
    ASSERT_NE(nullptr, action);
    JsonValue type;
    JsonDocument(action).GetValue("/S", type);
    ASSERT_EQ("/GoTo", type.string.ToString());
    const JsonNode* destination = objects.Entry(action, "/D", value);
    ASSERT_NE(nullptr, destination);
    JsonValue page;
    JsonValue top;
    JsonDocument(destination).GetValue(0, page);
    JsonDocument(destination).GetValue(3, top);
    EXPECT_EQ(target.m_page, objects.PageNumber(page.string.ToString()));
    // The destination's top is a font size above the baseline of the target's line, where
    // pdftotext's box of the word reaches 0.928 of it (DejaVu Sans at 12 points on pages 400
    // points high).
    const double page_height = 400;
    EXPECT_NEAR(page_height - top.number, target.m_top - 0.072 * 12, 0.5);
    if (GetParam().m_lines > 0) {
        EXPECT_NEAR(GetParam().m_lines * (jump.m_bottom - jump.m_top), target.m_top - jump.m_top,
                    0.1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Html, JumpTargetTest,
    ::testing::Values(
        JumpCase{"AnchorInsideALongParagraph",
                 "<p><a href=\"#deep\">Jump</a></p><p>FILLER <a name=\"deep\">Target</a> "
                 "FILLER</p>",
                 0},
        JumpCase{"IdInsideALongParagraph",
                 "<p><a href=\"#deep\">Jump</a></p><p>FILLER <b id=\"deep\">Target</b> FILLER</p>",
                 0},
        JumpCase{"PercentEncodedFragment",
                 "<p><a href=\"#caf%C3%A9\">Jump</a></p><p>FILLER</p><p id=\"caf\xC3\xA9\">"
                 "Target</p>",
                 0},
        JumpCase{"AcrossEmptyParagraphs",
                 "<p><a href=\"#t\">Jump</a></p><p></p><h3></h3><p> </p><p id=\"t\">Target</p>",
                 1}),
    [](const ::testing::TestParamInfo<JumpCase>& info) { return std::string(info.param.m_name); });

}  // namespace
}  // namespace PDF
}  // namespace qel
