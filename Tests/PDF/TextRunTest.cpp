// Text runs of the element record and of the overlay: the characters MeasureText places with
// the font and the text state, and the Unicode text of the run.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Content/ShadowElement.h"
#include "SDF/Dict.h"
#include "SDF/Str.h"
#include "Tests/PDF/WideTestFont.h"

namespace qel {
namespace PDF {
namespace {

std::vector<double> Positions(const Element& element) {
    std::vector<double> x;
    for (CharCodeIterator it = element.CharactersBegin(); !it.AtEnd(); it.Next()) {
        x.push_back(it.GetPosition().x);
    }
    return x;
}

std::string Text(Element& element) {
    const UString text = element.GetUnicodeText();
    std::string result;
    for (std::uint32_t i = 0; i < text.GetLength(); ++i) {
        result.push_back(static_cast<char>(text.GetAt(i)));
    }
    return result;
}

TEST(TextRunTest, MeasureTextPlacesEveryCharacterWithTheTextState) {
    SDF::Dict font_dict;
    const Font font(new WideTestFont(&font_dict));
    ElementBuilderImpl element;
    element.Reset();
    GStateImpl& gstate = element.GetGStateImpl();
    gstate.SetFont(font, 10);
    gstate.SetCharSpacing(1);
    gstate.SetWordSpacing(2);
    gstate.SetHorizontalScale(50);
    SDF::Str run(reinterpret_cast<const std::uint8_t*>("a b"), 3);
    element.MakeTextRun(&run);
    // 500 / 1000 * 10 + 1 for a and b, and 2 more for the space, at half width.
    EXPECT_EQ((std::vector<double>{-999, -996, -992}), Positions(element));
    EXPECT_EQ(10, element.GetTextLength());
    double x = 0;
    double y = 0;
    element.GetRunEndPoint(x, y);
    EXPECT_EQ(-989, x);
    EXPECT_EQ("a b", Text(element));

    // The overlay measures its own text from the base's run start.
    ShadowElement shadow(&element);
    shadow.SetTextData(reinterpret_cast<const std::uint8_t*>("xy"), 2);
    EXPECT_EQ("a b", Text(shadow));
    shadow.MeasureText();
    EXPECT_EQ((std::vector<double>{-999, -996}), Positions(shadow));
    EXPECT_EQ(6, shadow.GetTextLength());
    EXPECT_EQ("xy", Text(shadow));
    EXPECT_EQ(10, element.GetTextLength());
    EXPECT_EQ("a b", Text(element));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
