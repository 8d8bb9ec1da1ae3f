// Text objects of the element record as the content reader drives them: one preparation a
// step, then operators until an element is ready; runs of strings and TJ arrays with their
// carried adjustments, line moves, the text matrix and the warnings of misplaced operators.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/PDFDoc.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Number.h"
#include "SDF/Str.h"
#include "Tests/PDF/WideTestFont.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

std::unique_ptr<SDF::Obj> Text(const char* text) {
    return std::make_unique<SDF::Str>(
        reinterpret_cast<const std::uint8_t*>(text),
        static_cast<std::uint32_t>(std::char_traits<char>::length(text)));
}

// A TJ array of strings and numbers given as texts ("A", "-250").
std::unique_ptr<SDF::Obj> Array(const std::vector<std::string>& items) {
    auto array = std::make_unique<SDF::Array>();
    for (const std::string& item : items) {
        if (!item.empty() && (item[0] == '-' || (item[0] >= '0' && item[0] <= '9'))) {
            array->PushBackNumber(std::stod(item));
        } else {
            array->PushBackString(reinterpret_cast<const std::uint8_t*>(item.data()),
                                  static_cast<std::uint32_t>(item.size()));
        }
    }
    return array;
}

std::string RunText(const Element& element) {
    return std::string(reinterpret_cast<const char*>(element.GetTextData()),
                       static_cast<std::size_t>(element.GetTextDataSize()));
}

class TextObjectsTest : public ::testing::Test {
protected:
    using Operator = std::function<void(ElementBuilderImpl&)>;

    void SetUp() override {
        m_font = Font(new WideTestFont(&m_font_dict));
        m_element.Reset();
        m_element.SetTextFont(m_font, 10);
    }
    // One step of the reader: a preparation, then operators until an element is ready. Gives
    // the element's kind, or e_null when the operators ran out first.
    Element::Type Next() {
        m_element.PrepareNewElement();
        while (!m_element.ElementReady() && !m_operators.empty()) {
            Operator op = m_operators.front();
            m_operators.erase(m_operators.begin());
            op(m_element);
        }
        return m_element.ElementReady() ? m_element.GetType() : Element::e_null;
    }

    SDF::Dict m_font_dict;
    Font m_font;
    ElementBuilderImpl m_element;
    std::vector<Operator> m_operators;
};

TEST_F(TextObjectsTest, TJArraysGiveOneRunAStringWithTheAdjustmentBeforeIt) {
    m_operators = {[](ElementBuilderImpl& e) { e.BT(); },
                   [](ElementBuilderImpl& e) {
                       e.TJ(Array({"A", "-250", "B"}));
                   }};
    EXPECT_EQ(Element::e_text_begin, Next());
    ASSERT_EQ(Element::e_text, Next());
    EXPECT_EQ("A", RunText(m_element));
    EXPECT_EQ(0, m_element.GetPosAdjustment());
    ASSERT_EQ(Element::e_text, Next());
    EXPECT_EQ("B", RunText(m_element));
    EXPECT_EQ(-250, m_element.GetPosAdjustment());
    double x = 0;
    double y = 0;
    m_element.GetRunStartPoint(x, y);
    EXPECT_EQ(5, x);
    EXPECT_EQ(Element::e_null, Next());
}

TEST_F(TextObjectsTest, TrailingNumbersCarryIntoTheNextRunButNotAcrossAnElement) {
    m_operators = {[](ElementBuilderImpl& e) { e.BT(); },
                   [](ElementBuilderImpl& e) {
                       e.TJ(Array({"A", "-250"}));
                   },
                   [](ElementBuilderImpl& e) { e.Tj(Text("B")); },
                   [](ElementBuilderImpl& e) { e.TJ(Array({"-100"})); },
                   [](ElementBuilderImpl& e) { e.SetTextFont(Font(e.GetGState()->GetFont()), 20); },
                   [](ElementBuilderImpl& e) { e.Tj(Text("C")); },
                   [](ElementBuilderImpl& e) { e.TJ(Array({"-300"})); },
                   [](ElementBuilderImpl& e) { e.BT(); },
                   [](ElementBuilderImpl& e) { e.Tj(Text("D")); }};
    Next();
    Next();
    ASSERT_EQ(Element::e_text, Next());
    EXPECT_EQ("B", RunText(m_element));
    EXPECT_EQ(-250, m_element.GetPosAdjustment());
    // A numbers-only array makes no element; the size change halves what it carries.
    ASSERT_EQ(Element::e_text, Next());
    EXPECT_EQ("C", RunText(m_element));
    EXPECT_EQ(-50, m_element.GetPosAdjustment());
    TestSupport::WarningRecorder warnings;
    EXPECT_EQ(Element::e_text_begin, Next());
    EXPECT_EQ(std::vector<std::string>{"Text objects can't nest"}, warnings.Messages());
    ASSERT_EQ(Element::e_text, Next());
    EXPECT_EQ(0, m_element.GetPosAdjustment());
}

TEST_F(TextObjectsTest, OffsetPairsOfATJArrayGoWithTheirRun) {
    m_operators = {[](ElementBuilderImpl& e) { e.BT(); },
                   [](ElementBuilderImpl& e) {
                       auto array = std::make_unique<SDF::Array>();
                       SDF::Array* const pair = array->PushBackArray();
                       pair->PushBackNumber(10);
                       pair->PushBackNumber(20);
                       pair->PushBackString(reinterpret_cast<const std::uint8_t*>("x"), 1);
                       array->PushBackString(reinterpret_cast<const std::uint8_t*>("A"), 1);
                       e.TJ(std::move(array));
                   }};
    Next();
    ASSERT_EQ(Element::e_text, Next());
    EXPECT_EQ("A", RunText(m_element));
    ASSERT_NE(nullptr, m_element.GetTJPairOffset());
    EXPECT_EQ(10, m_element.GetTJPairOffset()[0]);
    EXPECT_EQ(20, m_element.GetTJPairOffset()[1]);
    ASSERT_NE(nullptr, m_element.GetTJPairString());
    EXPECT_EQ(1u, m_element.GetTJPairString()->Size());
    EXPECT_EQ(0, m_element.GetPosAdjustment());
}

TEST_F(TextObjectsTest, LineMovesAndTheTextMatrix) {
    m_element.GetGState()->SetLeading(14);
    m_operators = {[](ElementBuilderImpl& e) { e.BT(); },
                   [](ElementBuilderImpl& e) { e.Tm(1, 0, 0, 1, 100, 700); },
                   [](ElementBuilderImpl& e) { e.Td(0, -14); },
                   [](ElementBuilderImpl& e) { e.Tj(Text("A")); },
                   [](ElementBuilderImpl& e) { e.TT(); },
                   [](ElementBuilderImpl& e) { e.TD(0, -20); },
                   [](ElementBuilderImpl& e) { e.Special2(Text("Q"), 2, 3); }};
    Next();
    ASSERT_EQ(Element::e_text_new_line, Next());
    EXPECT_TRUE(m_element.IsTextMatrixSet());
    EXPECT_EQ(700, m_element.GetTextMatrix().m_v);
    double dx = 0;
    double dy = 0;
    m_element.GetNewTextLineOffset(dx, dy);
    EXPECT_EQ(-14, dy);
    ASSERT_EQ(Element::e_text, Next());
    double x = 0;
    double y = 0;
    m_element.GetRunStartPoint(x, y);
    EXPECT_EQ(0, x);
    EXPECT_EQ(-14, y);
    ASSERT_EQ(Element::e_text_new_line, Next());
    m_element.GetNewTextLineOffset(dx, dy);
    EXPECT_EQ(-14, dy);
    ASSERT_EQ(Element::e_text_new_line, Next());
    EXPECT_EQ(20, m_element.GetGState()->GetLeading());
    // The double-quote operator: spacing first, a line move, then the run of its string.
    ASSERT_EQ(Element::e_text_new_line, Next());
    EXPECT_EQ(2, m_element.GetGState()->GetWordSpacing());
    EXPECT_EQ(3, m_element.GetGState()->GetCharSpacing());
    ASSERT_EQ(Element::e_text, Next());
    EXPECT_EQ("Q", RunText(m_element));
    m_element.GetRunStartPoint(x, y);
    EXPECT_EQ(-68, y);
}

TEST_F(TextObjectsTest, MisplacedOperatorsWarnAndGoOn) {
    TestSupport::WarningRecorder warnings;
    m_element.PrepareNewElement();
    m_element.Tj(Text("A"));
    EXPECT_EQ(Element::e_text, m_element.GetType());
    m_element.PrepareNewElement();
    m_element.TJ(Array({"1", "A"}));
    EXPECT_EQ((std::vector<std::string>{
                  "Bad text object", "text showing operators can appear only within text object",
                  "text showing operators can appear only within text object"}),
              warnings.Messages());
    // Without a font no run is made.
    m_element.GetGState()->SetFont(Font(), 10);
    m_element.PrepareNewElement();
    EXPECT_FALSE(m_element.Tj(Text("B")));
    EXPECT_FALSE(m_element.ElementReady());
}

TEST_F(TextObjectsTest, BuilderCreatesRunsFromBytesCodesAndUnicode) {
    ElementBuilder builder(&m_element);
    Element* element = builder.CreateTextBeginWithFont(m_font, 12);
    EXPECT_EQ(12, element->GetGState()->GetFontSize());
    const std::uint16_t codes[] = {0x4142};
    element = builder.CreateTextRun(codes, 1);
    EXPECT_EQ("AB", RunText(*element));
    element = builder.CreateTextRunFromCodePoint(0x1F600);
    EXPECT_EQ(std::string("\xD8\x3D\xDE\x00", 4), RunText(*element));
    // The test font maps no Unicode to a code: every unit becomes 0.
    element = builder.CreateUnicodeTextRun(UString("ab"), m_font);
    EXPECT_EQ(std::string("\0\0", 2), RunText(*element));
    SDF::Array array;
    array.PushBackString(reinterpret_cast<const std::uint8_t*>("Z"), 1);
    element = builder.CreateTextRunFromArray(&array);
    EXPECT_EQ("Z", RunText(*element));
    EXPECT_EQ(Element::e_text_end, builder.CreateTextEnd()->GetType());
}

// A library font whose codes are UTF-16 units gives a character above U+FFFF one two-byte code,
// the same from a code point and from text; a font that gives none keeps the surrogate pair.
TEST_F(TextObjectsTest, CharactersAboveTheBasicPlaneTakeTheCodeTheirFontGives) {
    PDFDoc doc;
    const Font made = Font::CreateByName(doc.GetSDFDoc(), "Helvetica", nullptr, 0);
    // A builder of its own, gone before the document whose fonts its state holds.
    ElementBuilder builder;
    builder.CreateTextBeginWithFont(made, 12);
    EXPECT_EQ(std::string("\xDC\x00", 2), RunText(*builder.CreateTextRunFromCodePoint(0x1F600)));
    const UString text(StringRef("a\xF0\x9F\x98\x80\xF0\x9D\x94\xB8\xF0\x9F\x98\x80"));
    EXPECT_EQ(std::string("\0a\xDC\x00\xDC\x01\xDC\x00", 8),
              RunText(*builder.CreateUnicodeTextRun(text, made)));
    // Without the identity ToUnicode map the codes are no UTF-16 units: the pair stays.
    const Font unmapped = Font::CreateByName(doc.GetSDFDoc(), "Helvetica", nullptr, -1);
    builder.CreateTextBeginWithFont(unmapped, 12);
    EXPECT_EQ(
        std::string("\0a\xD8\x3D\xDE\x00", 6),
        RunText(*builder.CreateUnicodeTextRun(UString(StringRef("a\xF0\x9F\x98\x80")), unmapped)));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
